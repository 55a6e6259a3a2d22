#include "platform/canports/FtdiPort.h"

#include "platform/vendor/ftd2xx.h"

#include <cstring>

#include "zarn/base/Format.h"

namespace zarn {

bool FtdiPort::isLibraryInstalled()
{
    return ftd2xxLibraryPresent();
}

std::vector<FtdiDeviceInfo> FtdiPort::listDevices()
{
    std::vector<FtdiDeviceInfo> devices;
    uint32_t count = 0;
    FT_STATUS status = FT_CreateDeviceInfoList(&count);
    if (status != FT_OK)
        throw FtdiEnumException(translate(u"FTDI device list failed with code %1.").arg(status), status);
    if (count == 0)
        return devices;
    std::vector<FT_DEVICE_LIST_INFO_NODE> nodes(count);
    status = FT_GetDeviceInfoList(nodes.data(), &count);
    if (status != FT_OK)
        throw FtdiEnumException(translate(u"FTDI device list failed with code %1.").arg(status), status);
    for (uint32_t i = 0; i < count && i < nodes.size(); ++i) {
        FtdiDeviceInfo info;
        info.index = static_cast<int>(i);
        info.description = fromUtf8(std::string_view(nodes[i].Description, strnlen(nodes[i].Description, 64)));
        info.serialNumber.assign(nodes[i].SerialNumber, strnlen(nodes[i].SerialNumber, 16));
        devices.push_back(std::move(info));
    }
    return devices;
}

FtdiPort::FtdiPort(const SerialPortSettings& settings) : SerialPortBase(settings) {}

FtdiPort::~FtdiPort()
{
    close();
}

template <typename Opener>
CommsStatus FtdiPort::openWith(Opener opener)
{
    std::lock_guard guard(portLock_);
    close();
    if (settings_.baudRate == 0)
        return CommsError::ConfigureFailed;
    FT_HANDLE handle = nullptr;
    if (opener(&handle) != FT_OK || handle == nullptr)
        return CommsError::NotOpen;
    handle_ = handle;
    isOpen_ = true;
    CommsStatus status = configure(settings_);
    if (status == 0) {
        pulseRts_ = settings_.pulseRtsAfterWrite;
        purgeInput();
    } else {
        FT_Close(handle_);
        handle_ = nullptr;
        isOpen_ = false;
    }
    return status;
}

CommsStatus FtdiPort::open(int deviceIndex)
{
    return openWith([deviceIndex](FT_HANDLE* handle) { return FT_Open(deviceIndex, handle); });
}

CommsStatus FtdiPort::openBySerial(const std::string& serialNumber)
{
    return openWith([&serialNumber](FT_HANDLE* handle) {
        return FT_OpenEx(serialNumber.c_str(), FT_OPEN_BY_SERIAL_NUMBER, handle);
    });
}

void FtdiPort::close()
{
    std::lock_guard guard(portLock_);
    if (isOpen_) {
        FT_Close(handle_);
        handle_ = nullptr;
        isOpen_ = false;
    }
}

bool FtdiPort::isOpen() const
{
    return isOpen_;
}

uint32_t FtdiPort::bytesAvailable()
{
    std::lock_guard guard(portLock_);
    if (!isOpen_)
        return 0;
    uint32_t waiting = 0;
    return FT_GetQueueStatus(handle_, &waiting) == FT_OK ? waiting : 0;
}

CommsStatus FtdiPort::status()
{
    size_t available = 0;
    return pollStatus(available);
}

CommsStatus FtdiPort::pollStatus(size_t& available)
{
    available = 0;
    if (!isOpen_)
        return CommsError::NotOpen;
    uint32_t rx = 0, tx = 0, events = 0;
    if (FT_GetStatus(handle_, &rx, &tx, &events) != FT_OK)
        return CommsError::IoFailure;
    available = rx;
    return 0;
}

void FtdiPort::purgeInput()
{
    if (isOpen_)
        FT_Purge(handle_, FT_PURGE_RX);
}

CommsStatus FtdiPort::read(uint8_t* buffer, size_t count, size_t& received, PortCanRunChecker&)
{
    received = 0;
    if (!isOpen_)
        return CommsError::NotOpen;
    // One driver read already waits the whole read time-out for the rest; the
    // checker is not asked.
    uint32_t got = 0;
    FT_STATUS result = count > 0 ? FT_Read(handle_, buffer, static_cast<uint32_t>(count), &got) : FT_OK;
    CommsStatus status = this->status();
    if (result != FT_OK)
        status |= CommsError::IoFailure;
    if (status != 0) {
        purgeInput();
    } else if (got >= count) {
        if (monitoring_)
            logTraffic(1, buffer, got, 0);
        received = got;
        return 0;
    } else {
        status = CommsError::Timeout | (got > 0 ? CommsError::Partial : 0);
        purgeInput();
        received = got;
    }
    if (monitoring_)
        logTraffic(1, nullptr, 0, status);
    return status;
}

CommsStatus FtdiPort::write(const uint8_t* bytes, size_t count, size_t& written)
{
    written = 0;
    if (!isOpen_)
        return CommsError::NotOpen;
    uint32_t put = 0;
    CommsStatus status = 0;
    if (FT_Write(handle_, bytes, static_cast<uint32_t>(count), &put) != FT_OK)
        status = this->status() | CommsError::IoFailure;
    else if (put < count)
        status = CommsError::Partial;
    if (monitoring_)
        logTraffic(0, bytes, put, status);
    if (pulseRts_ && settings_.flowControl == 0) {
        setLine(lineaction::kSetRts);
        setLine(lineaction::kClearRts);
    }
    written = put;
    return status;
}

CommsStatus FtdiPort::setTimeout(uint32_t ms)
{
    settings_.readTimeoutMs = ms;
    if (!isOpen_)
        return CommsError::NotOpen;
    return FT_SetTimeouts(handle_, ms, settings_.writeTimeoutMs) == FT_OK ? 0 : CommsError::SetTimeoutFailed;
}

uint32_t FtdiPort::timeout() const
{
    return settings_.readTimeoutMs;
}

CommsStatus FtdiPort::configure(const SerialPortSettings& settings)
{
    if (!isOpen_)
        return CommsError::NotOpen;
    FT_SetUSBParameters(handle_, 4096, 0);
    // 5- and 6-bit characters become 8, one and a half stop bits one.
    uint8_t wordLength = settings.dataBits == 2 ? FT_BITS_7 : FT_BITS_8;
    uint8_t stopBits = settings.stopBits == 2 ? FT_STOP_BITS_2 : FT_STOP_BITS_1;
    uint8_t parity = settings.parity >= 1 && settings.parity <= 4 ? static_cast<uint8_t>(settings.parity)
                     : settings.parity == 5                      ? FT_PARITY_SPACE
                                                                 : FT_PARITY_NONE;
    // The adapter is used without flow control.
    if (FT_SetDataCharacteristics(handle_, wordLength, stopBits, parity) != FT_OK ||
        FT_SetBaudRate(handle_, settings.baudRate) != FT_OK || settings.flowControl != 0)
        return CommsError::ConfigureFailed;
    FT_SetFlowControl(handle_, FT_FLOW_NONE, 0, 0);
    FT_SetTimeouts(handle_, settings.readTimeoutMs, settings.writeTimeoutMs);
    FT_SetLatencyTimer(handle_, 2);
    settings_ = settings;
    return 0;
}

CommsStatus FtdiPort::setLine(int action)
{
    if (!isOpen_)
        return CommsError::NotOpen;
    FT_STATUS result = FT_OTHER_ERROR;
    switch (action) {
    case lineaction::kClearBreak: result = FT_SetBreakOff(handle_); break;
    case lineaction::kClearDtr: result = FT_ClrDtr(handle_); break;
    case lineaction::kClearRts: result = FT_ClrRts(handle_); break;
    case lineaction::kSetBreak: result = FT_SetBreakOn(handle_); break;
    case lineaction::kSetDtr: result = FT_SetDtr(handle_); break;
    case lineaction::kSetRts: result = FT_SetRts(handle_); break;
    default: break;  // no XON/XOFF emulation on the adapter
    }
    return result == FT_OK ? 0 : CommsError::IoFailure;
}

uint32_t FtdiPort::modemStatus()
{
    std::lock_guard guard(portLock_);
    uint32_t bits = 0;
    if (!isOpen_ || FT_GetModemStatus(handle_, &bits) != FT_OK)
        return 0;
    return bits & 0xF0;
}

} // namespace zarn
