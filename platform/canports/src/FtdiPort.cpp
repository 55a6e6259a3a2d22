#include "platform/canports/FtdiPort.h"

#include "platform/vendor/ftd2xx.h"

#include <cstring>

#include "zarn/base/Format.h"

namespace zarn {

bool isFtdiLibraryPresent()
{
    return ftd2xxLibraryPresent();
}

std::vector<FtdiDeviceInfo> enumerateFtdiDevices()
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

uint32_t FtdiPort::open(int deviceIndex)
{
    std::lock_guard guard(portLock_);
    close();
    FT_HANDLE handle = nullptr;
    if (FT_Open(deviceIndex, &handle) != FT_OK)
        return commserror::kOpenFailed;
    // Flow control must be off on an FTDI port.
    if (settings_.flowControl != 0) {
        FT_Close(handle);
        return commserror::kUnsupportedSettings;
    }
    uint8_t wordLength = settings_.dataBits == 2 ? FT_BITS_7 : FT_BITS_8;
    uint8_t stopBits = settings_.stopBits == 2 ? FT_STOP_BITS_2 : FT_STOP_BITS_1;
    if (FT_SetBaudRate(handle, settings_.baudRate) != FT_OK ||
        FT_SetDataCharacteristics(handle, wordLength, stopBits, static_cast<uint8_t>(settings_.parity)) != FT_OK ||
        FT_SetFlowControl(handle, FT_FLOW_NONE, 0, 0) != FT_OK) {
        FT_Close(handle);
        return commserror::kConfigureFailed;
    }
    if (FT_SetTimeouts(handle, settings_.readTimeoutMs, settings_.writeTimeoutMs) != FT_OK) {
        FT_Close(handle);
        return commserror::kSetTimeoutFailed;
    }
    handle_ = handle;
    return 0;
}

void FtdiPort::close()
{
    std::lock_guard guard(portLock_);
    if (handle_ != nullptr) {
        FT_Close(handle_);
        handle_ = nullptr;
    }
}

bool FtdiPort::isOpen() const
{
    return handle_ != nullptr;
}

uint32_t FtdiPort::bytesWaiting()
{
    std::lock_guard guard(portLock_);
    if (handle_ == nullptr)
        return 0;
    uint32_t waiting = 0;
    return FT_GetQueueStatus(handle_, &waiting) == FT_OK ? waiting : 0;
}

uint32_t FtdiPort::read(uint8_t* buffer, size_t count, size_t& received, PortCanRunChecker& checker)
{
    std::lock_guard guard(portLock_);
    received = 0;
    if (handle_ == nullptr)
        return commserror::kNotOpen;
    if (count == 0)
        return 0;
    uint32_t status = 0;
    // One driver read already waits the whole time-out for the rest.
    if (checker.canRun()) {
        uint32_t got = 0;
        FT_STATUS s = FT_Read(handle_, buffer, static_cast<uint32_t>(count), &got);
        received = got;
        if (s != FT_OK)
            status |= commserror::kIoFailure;
    }
    if (received < count) {
        status |= commserror::kTimeout;
        if (received > 0)
            status |= commserror::kPartial;
    }
    return status;
}

uint32_t FtdiPort::write(const uint8_t* bytes, size_t count, size_t& written)
{
    std::lock_guard guard(portLock_);
    written = 0;
    if (handle_ == nullptr)
        return commserror::kNotOpen;
    uint32_t put = 0;
    FT_STATUS s = FT_Write(handle_, bytes, static_cast<uint32_t>(count), &put);
    written = put;
    if (s != FT_OK)
        return commserror::kIoFailure;
    if (put < count)
        return commserror::kTimeout | (put > 0 ? commserror::kPartial : 0);
    return 0;
}

} // namespace zarn
