#include "platform/canports/PCanPort.h"

#include "platform/vendor/PCANBasic.h"

#include <algorithm>
#include <cstring>

#include "platform/can/Event.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"

namespace zarn {
namespace {

constexpr CanBitRateRow kPCanBitRates[] = {
    {0x0014, 1000000}, {0x0016, 800000}, {0x001C, 500000}, {0x011C, 250000}, {0x031C, 125000},
    {0x432F, 100000},  {0xC34E, 95238},  {0x4B14, 83333},  {0x472F, 50000},  {0x1414, 47619},
    {0x1D14, 33333},   {0x532F, 20000},  {0x672F, 10000},  {0x7F7F, 5000},
};

struct NamedHandle {
    uint16_t handle;
    const char16_t* name;
};

// Probed in this order.
constexpr NamedHandle kHandles[] = {
    {0x21, u"PCAN-ISA interface, channel 1"},   {0x22, u"PCAN-ISA interface, channel 2"},
    {0x23, u"PCAN-ISA interface, channel 3"},   {0x24, u"PCAN-ISA interface, channel 4"},
    {0x25, u"PCAN-ISA interface, channel 5"},   {0x26, u"PCAN-ISA interface, channel 6"},
    {0x27, u"PCAN-ISA interface, channel 7"},   {0x28, u"PCAN-ISA interface, channel 8"},
    {0x31, u"PCAN-Dongle/LPT interface, channel 1"},
    {0x41, u"PCAN-PCI interface, channel 1"},   {0x42, u"PCAN-PCI interface, channel 2"},
    {0x43, u"PCAN-PCI interface, channel 3"},   {0x44, u"PCAN-PCI interface, channel 4"},
    {0x45, u"PCAN-PCI interface, channel 5"},   {0x46, u"PCAN-PCI interface, channel 6"},
    {0x47, u"PCAN-PCI interface, channel 7"},   {0x48, u"PCAN-PCI interface, channel 8"},
    {0x51, u"PCAN-USB interface, channel 1"},   {0x52, u"PCAN-USB interface, channel 2"},
    {0x53, u"PCAN-USB interface, channel 3"},   {0x54, u"PCAN-USB interface, channel 4"},
    {0x55, u"PCAN-USB interface, channel 5"},   {0x56, u"PCAN-USB interface, channel 6"},
    {0x57, u"PCAN-USB interface, channel 7"},   {0x58, u"PCAN-USB interface, channel 8"},
    {0x61, u"PCAN-PC Card interface, channel 1"}, {0x62, u"PCAN-PC Card interface, channel 2"},
};

std::string textOf(const char* buffer, size_t size)
{
    return std::string(buffer, strnlen(buffer, size));
}

} // namespace

struct PCanPort::State {
    int8_t channel = -1;
    uint16_t openChannel = 0;
    platform::can::Event receiveEvent;
};

PCanPort::ChannelList PCanPort::availableChannels()
{
    ChannelList channels;
    if (!pcanbasicLibraryPresent())
        return channels;
    for (const NamedHandle& entry : kHandles) {
        uint32_t condition = 0;
        if (CAN_GetValue(entry.handle, PCAN_CHANNEL_CONDITION, &condition, sizeof condition) != PCAN_ERROR_OK ||
            condition == PCAN_CHANNEL_UNAVAILABLE)
            continue;
        char name[32] = {};
        CAN_GetValue(entry.handle, PCAN_HARDWARE_NAME, name, sizeof name);
        String text = fromCodePage(textOf(name, sizeof name), kAnsiCodePage);
        if (text.empty())
            text = channelName(entry.handle);
        channels.emplace_back(entry.handle, std::move(text));
    }
    return channels;
}

String PCanPort::channelName(int handle)
{
    for (const NamedHandle& entry : kHandles) {
        if (entry.handle == handle)
            return translate(entry.name);
    }
    return String();
}

std::span<const CanBitRateRow> PCanPort::bitRateTable()
{
    return kPCanBitRates;
}

PCanPort::PCanPort(int channel, const TimerClock& clock) : CanPort(clock), state_(std::make_unique<State>())
{
    state_->channel = static_cast<int8_t>(channel & 0xFF);
}

PCanPort::~PCanPort()
{
    close();
}

bool PCanPort::isOpen() const
{
    return state_->openChannel != 0;
}

uint64_t PCanPort::nearestBitRate(uint64_t rate) const
{
    return nearestCanBitRateRow(kPCanBitRates, rate).rate;
}

CanStatus PCanPort::open(uint64_t rate)
{
    const CanBitRateRow& row = nearestCanBitRateRow(kPCanBitRates, rate);
    char version[256] = {};
    if (CAN_GetValue(PCAN_NONEBUS, PCAN_API_VERSION, version, sizeof version) == PCAN_ERROR_OK) {
        std::string text = textOf(version, sizeof version);
        logging::info("PCAN API Version: ", text);
        logText(translate(u"API: %0").arg(fromUtf8(text)), 0);
    }
    if (isOpen())
        close();
    if (state_->channel < 0) {
        logging::info("PCanPort open: channel is invalid.");
        return canstatus::kInvalidParameter;
    }
    auto handle = static_cast<TPCANHandle>(state_->channel);
    TPCANStatus result = CAN_Initialize(handle, static_cast<TPCANBaudrate>(row.code), 0, 0, 0);
    logging::info("CAN_Initialize result: ", result);
    if (result == PCAN_ERROR_CAUTION) {
        logText(translate(u"CAUTION: Channel has been initialized but at a different bit rate to the "
                                 u"requested rate."),
                       1);
    } else if (result != PCAN_ERROR_OK) {
        return result;
    }
    state_->openChannel = handle;

    char driver[256] = {};
    TPCANStatus versionResult = CAN_GetValue(handle, PCAN_CHANNEL_VERSION, driver, sizeof driver);
    if (versionResult == PCAN_ERROR_OK) {
        std::string text = textOf(driver, sizeof driver);
        logging::info("PCAN Driver Version: ", text);
        logText(translate(u"Driver: %0").arg(fromUtf8(text.substr(0, text.find('\n')))), 0);
    } else {
        logging::info("CAN_GetValue(PCAN_CHANNEL_VERSION) failed with code: ", versionResult);
    }

    state_->receiveEvent.reset();
    CAN_Reset(handle);
    int64_t eventHandle = state_->receiveEvent.fd();
    CAN_SetValue(handle, PCAN_RECEIVE_EVENT, &eventHandle, sizeof eventHandle);
    uint32_t on = 1;
    CAN_SetValue(handle, PCAN_BUSOFF_AUTORESET, &on, sizeof on);
    uint32_t filterOpen = PCAN_FILTER_OPEN;
    CAN_SetValue(handle, PCAN_MESSAGE_FILTER, &filterOpen, sizeof filterOpen);
    return canstatus::kOk;
}

void PCanPort::close()
{
    if (!isOpen())
        return;
    CAN_Uninitialize(state_->openChannel);
    state_->openChannel = 0;
}

CanStatus PCanPort::reset()
{
    return CAN_Reset(state_->openChannel);
}

CanStatus PCanPort::status()
{
    return CAN_GetStatus(state_->openChannel);
}

CanStatus PCanPort::read(CanFrame* frame, uint64_t* timestampUs, uint32_t timeoutMs)
{
    TPCANMsg message{};
    TPCANTimestamp timestamp{};
    TPCANStatus result = CAN_Read(state_->openChannel, &message, &timestamp);
    if (result == PCAN_ERROR_QRCVEMPTY && timeoutMs != 0) {
        state_->receiveEvent.wait(static_cast<int>(std::min<uint32_t>(timeoutMs, 0x7FFFFFFF)));
        result = CAN_Read(state_->openChannel, &message, &timestamp);
    }
    if (result == PCAN_ERROR_OK) {
        uint8_t length = std::min<uint8_t>(message.LEN, 8);
        // Test the extended bit, so that an extended remote frame keeps its 29 bits here too.
        bool extended = (message.MSGTYPE & PCAN_MESSAGE_EXTENDED) != 0 && message.MSGTYPE != PCAN_MESSAGE_STATUS;
        logFrame(channel(), MonitorIdentifier::of(monitorIdentifierWord(message.ID, extended)), 1, message.DATA,
                     length, 0);
        if (frame) {
            frame->identifier = message.ID;
            frame->type = message.MSGTYPE;
            frame->length = message.LEN;
            std::memcpy(frame->data.data(), message.DATA, 8);
        }
        if (timestampUs) {
            uint64_t ms = (static_cast<uint64_t>(timestamp.millis_overflow) << 32) + timestamp.millis;
            *timestampUs = ms * 1000 + timestamp.micros;
        }
        return canstatus::kOk;
    }
    uint32_t monitorStatus = ((result & 0x42) ? 1u : 0u) + ((result & 0x1C00) ? 0x10000000u : 0u);
    if (monitorStatus == 0) {
        if (result == PCAN_ERROR_QRCVEMPTY)
            return result;
        monitorStatus = 0x1000000;
    }
    logFrame(channel(), MonitorIdentifier::none(), 1, nullptr, 0, monitorStatus);
    return result;
}

CanStatus PCanPort::write(const CanFrame& frame)
{
    TPCANMsg message{};
    message.ID = frame.identifier;
    message.MSGTYPE = static_cast<TPCANMessageType>(frame.type & 0xFF);
    message.LEN = frame.length;
    std::memcpy(message.DATA, frame.data.data(), 8);
    TPCANStatus result = CAN_Write(state_->openChannel, &message);
    uint32_t monitorStatus = 0;
    if (result != PCAN_ERROR_OK) {
        monitorStatus = 0x400 + ((result & 0x42) ? 0x2u : 0u) + ((result & 0x81) ? 0x100u : 0u) +
                        ((result & 0x1C00) ? 0x10000000u : 0u);
    }
    logFrame(channel(), MonitorIdentifier::of(monitorIdentifierWord(frame.identifier, frame.isExtended())), 0,
                 frame.data.data(), std::min<uint8_t>(frame.length, 8), monitorStatus);
    return result;
}

void PCanPort::interruptRead()
{
    state_->receiveEvent.set();
}

bool PCanPort::isAvailable()
{
    uint32_t condition = 0;
    return CAN_GetValue(state_->openChannel, PCAN_CHANNEL_CONDITION, &condition, sizeof condition) ==
               PCAN_ERROR_OK &&
           condition != PCAN_CHANNEL_UNAVAILABLE;
}

} // namespace zarn
