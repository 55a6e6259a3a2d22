#include "platform/canports/KvaserCanPort.h"

#include "platform/vendor/canlib.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/can/Event.h"
#include "zarn/base/Format.h"

namespace zarn {
namespace {

constexpr CanBitRateRow kKvaserBitRates[] = {
    {canBITRATE_1M, 1000000}, {canBITRATE_500K, 500000}, {canBITRATE_250K, 250000},
    {canBITRATE_125K, 125000}, {canBITRATE_100K, 100000}, {canBITRATE_83K, 83000},
    {canBITRATE_62K, 62000},   {canBITRATE_50K, 50000},   {canBITRATE_10K, 10000},
};

constexpr int kMaxChannels = 300;
// Bounds the draining in reset on a bus that never falls silent.
constexpr int kMaxDrainReads = 100000;

std::mutex canlibLock;
std::atomic<bool> canlibPresent{false};

// Loads CANlib at start-up and releases it at exit.
struct CanlibLoader {
    CanlibLoader()
    {
        try {
            loadCanlib();
        } catch (...) {
            // Start-up must not fail over an optional adapter library.
        }
    }
    ~CanlibLoader() { unloadCanlib(); }
} canlibLoader;

uint32_t kvaserIdentifierWord(uint32_t identifier, bool extended, bool remote)
{
    const uint32_t word = monitorIdentifierWord(identifier, extended);
    return remote ? (word | kMonitorRemoteBit) : word;
}

} // namespace

bool loadCanlib()
{
    std::lock_guard guard(canlibLock);
    if (canlibPresent)
        return true;
    if (!canlibLibraryPresent())
        return false;
    canInitializeLibrary();
    canlibPresent = true;
    return true;
}

void unloadCanlib()
{
    std::lock_guard guard(canlibLock);
    if (!canlibPresent)
        return;
    canlibPresent = false;
    canUnloadLibrary();
}

bool isCanlibPresent()
{
    return canlibPresent;
}

struct KvaserCanPort::State {
    int8_t channel = -1;
    canHandle handle = -1;
    bool recovery = true;
    platform::can::Event ownEvent;
    int driverEvent = -1;
};

CanStatus KvaserCanPort::mapCanlibStatus(int result)
{
    switch (result) {
    case canOK: return canstatus::kOk;
    case canERR_PARAM:
    case canERR_BUFFER_TOO_SMALL: return canstatus::kInvalidParameter;
    case canERR_NOTFOUND:
    case canERR_NOTINITIALIZED:
    case canERR_NOHANDLES:
    case canERR_INVHANDLE:
    case canERR_INIFILE:
    case canERR_DRIVER:
    case canERR_HARDWARE:
    case canERR_NOT_SUPPORTED:
    case canERR_DRIVERFAILED: return canstatus::kHardwareNotUsable;
    case canERR_DYNALOAD:
    case canERR_DYNALIB:
    case canERR_DYNAINIT:
    case canERR_DRIVERLOAD: return canstatus::kNoDriver;
    case canERR_TXBUFOFL: return canstatus::kTransmitBufferFull;
    case canERR_NOMSG:
    case canERR_TIMEOUT: return canstatus::kReceiveEmpty;
    case canERR_NOMEM:
    case canERR_NOCHANNELS: return canstatus::kNoResources;
    default: return canstatus::kUnknown;
    }
}

KvaserCanPort::ChannelList KvaserCanPort::availableChannels()
{
    ChannelList channels;
    if (!isCanlibPresent())
        return channels;
    int count = 0;
    if (canGetNumberOfChannels(&count) != canOK || count < 1 || count > kMaxChannels)
        count = 0;
    for (int i = 0; i < count; ++i)
        channels.emplace_back(i, channelName(i));
    return channels;
}

String KvaserCanPort::channelName(int index)
{
    char16_t description[256] = {};
    if (isCanlibPresent())
        canGetChannelData(index, canCHANNELDATA_DEVDESCR_UNICODE, description, sizeof description);
    description[255] = 0;
    String text(description);
    if (text.empty())
        text = translate(u"Kvaser CAN Port %0").arg(index + 1);
    return text;
}

bool KvaserCanPort::isVirtualChannel(int index)
{
    if (!isCanlibPresent())
        return false;
    uint32_t type = 0;
    canGetChannelData(index, canCHANNELDATA_CARD_TYPE, &type, sizeof type);
    return type == canHWTYPE_VIRTUAL;
}

std::span<const CanBitRateRow> KvaserCanPort::bitRateTable()
{
    return kKvaserBitRates;
}

KvaserCanPort::KvaserCanPort(int channel, const TimerClock& clock) : CanPort(clock), state_(std::make_unique<State>())
{
    state_->channel = static_cast<int8_t>(channel & 0xFF);
}

KvaserCanPort::~KvaserCanPort()
{
    close();
}

bool KvaserCanPort::busOffRecovery() const
{
    return state_->recovery;
}

void KvaserCanPort::setBusOffRecovery(bool on)
{
    state_->recovery = on;
}

bool KvaserCanPort::isOpen() const
{
    return state_->handle >= 0;
}

uint64_t KvaserCanPort::nearestBitRate(uint64_t rate) const
{
    return nearestCanBitRateRow(kKvaserBitRates, rate).rate;
}

CanStatus KvaserCanPort::open(uint64_t rate)
{
    if (!isCanlibPresent())
        return canstatus::kNoDriver;
    const CanBitRateRow& row = nearestCanBitRateRow(kKvaserBitRates, rate);
    if (isOpen())
        close();
    if (state_->channel < 0)
        return canstatus::kInvalidParameter;
    canHandle handle = canOpenChannel(state_->channel, canOPEN_EXCLUSIVE);
    if (handle < 0)
        return canstatus::kInitialize;
    state_->handle = handle;
    int64_t event = -1;
    state_->driverEvent = canIoCtl(handle, canIOCTL_GET_EVENTHANDLE, &event, sizeof event) == canOK
                              ? static_cast<int>(event)
                              : -1;
    // SocketCAN takes its bit timing from the system, which may differ.
    if (canSetBusParams(handle, static_cast<long>(row.code), 0, 0, 0, 0, 0) == canERR_NOT_SUPPORTED) {
        logText(translate(u"CAUTION: Channel has been initialized but at a different bit rate to the "
                                 u"requested rate."),
                       1);
    }
    canBusOn(handle);
    canSetAcceptanceFilter(handle, 0, 0, 1);
    canSetAcceptanceFilter(handle, 0, 0, 0);
    state_->ownEvent.reset();
    return canstatus::kOk;
}

void KvaserCanPort::close()
{
    if (!isOpen())
        return;
    if (isCanlibPresent()) {
        canBusOff(state_->handle);
        canClose(state_->handle);
    }
    state_->handle = -1;
    state_->driverEvent = -1;
}

CanStatus KvaserCanPort::reset()
{
    if (!isCanlibPresent())
        return canstatus::kOk;
    canFlushTransmitQueue(state_->handle);
    canFlushReceiveQueue(state_->handle);
    uint8_t data[8];
    long id = 0;
    unsigned dlc = 0, flags = 0;
    unsigned long time = 0;
    // Stop at any result but a message: a closed handle would never say "no message".
    for (int i = 0; i < kMaxDrainReads; ++i) {
        if (canRead(state_->handle, &id, data, &dlc, &flags, &time) != canOK)
            break;
    }
    return canstatus::kOk;
}

CanStatus KvaserCanPort::status()
{
    if (!isCanlibPresent())
        return canstatus::kNoDriver;
    unsigned long flags = 0;
    CanStatus result = mapCanlibStatus(canReadStatus(state_->handle, &flags));
    if (flags & canSTAT_BUS_OFF) {
        result |= canstatus::kBusOff;
        if (state_->recovery)
            canResetBus(state_->handle);
    }
    if (flags & (canSTAT_HW_OVERRUN | canSTAT_SW_OVERRUN))
        result |= canstatus::kOverrun;
    return result;
}

CanStatus KvaserCanPort::read(CanFrame* frame, uint64_t* timestampUs, uint32_t timeoutMs)
{
    if (!isCanlibPresent())
        return canstatus::kNoDriver;
    if (frame == nullptr)
        return canstatus::kInvalidParameter;
    long id = 0;
    unsigned dlc = 0, flags = 0;
    unsigned long time = 0;
    canHandle handle = state_->handle;
    int result;
    if (timeoutMs == 0) {
        result = canRead(handle, &id, frame->data.data(), &dlc, &flags, &time);
    } else if (state_->driverEvent >= 0) {
        result = canRead(handle, &id, frame->data.data(), &dlc, &flags, &time);
        if (result == canERR_NOMSG) {
            int which = platform::can::waitReadable({state_->ownEvent.fd(), state_->driverEvent},
                                                    static_cast<int>(std::min<uint32_t>(timeoutMs, 0x7FFFFFFF)));
            if (which == 0)
                state_->ownEvent.reset();
            result = canRead(handle, &id, frame->data.data(), &dlc, &flags, &time);
        }
    } else {
        result = canReadWait(handle, &id, frame->data.data(), &dlc, &flags, &time, timeoutMs);
    }
    CanStatus mapped = mapCanlibStatus(result);
    if (mapped == canstatus::kReceiveEmpty)
        return mapped;

    bool errorFrame = result == canOK && (flags & canMSG_ERROR_FRAME);
    if (errorFrame || mapped != canstatus::kOk) {
        uint32_t monitorStatus = 0;
        if (errorFrame) {
            canResetBus(handle);
            monitorStatus = 8;
            // Hand back a status frame rather than whatever the frame held before.
            frame->identifier = 0;
            frame->type = canframetype::kStatus;
            frame->length = 0;
        }
        if (flags & (canMSGERR_HW_OVERRUN | canMSGERR_SW_OVERRUN))
            monitorStatus += 0x2;
        if (flags & 0xF800)
            monitorStatus += 0x8;
        if (monitorStatus == 0)
            monitorStatus = 0x40000000;
        if (state_->recovery)
            status();
        logFrame(channel(), MonitorIdentifier::none(), 1, nullptr, 0, monitorStatus);
        return mapped;
    }

    if (timestampUs)
        *timestampUs = static_cast<uint64_t>(time) * 1000;
    bool remote = (flags & canMSG_RTR) != 0;
    bool extended = (flags & canMSG_EXT) != 0;
    // An extended remote frame keeps its 29-bit identifier.
    frame->identifier = static_cast<uint32_t>(id) & (extended ? 0x1FFFFFFFu : 0x7FFu);
    frame->type = (extended ? canframetype::kExtended : 0) | (remote ? canframetype::kRemote : 0);
    frame->length = static_cast<uint8_t>(dlc);
    logFrame(channel(), MonitorIdentifier::of(kvaserIdentifierWord(frame->identifier, extended, remote)), 1,
                 frame->data.data(), std::min<unsigned>(dlc, 8), 0);
    return canstatus::kOk;
}

CanStatus KvaserCanPort::write(const CanFrame& frame)
{
    if (!isCanlibPresent())
        return canstatus::kNoDriver;
    bool extended = frame.isExtended();
    bool remote = frame.isRemote();
    // Remote frames go out as remote frames.
    unsigned flags = (extended ? canMSG_EXT : 0u) | (remote ? canMSG_RTR : 0u);
    CanStatus mapped = mapCanlibStatus(canWrite(state_->handle, static_cast<long>(frame.identifier),
                                                const_cast<uint8_t*>(frame.data.data()), frame.length, flags));
    uint32_t monitorStatus = 0;
    if (mapped == canstatus::kTransmitBufferFull || mapped == canstatus::kTransmitQueueFull)
        monitorStatus = 0x100;
    else if (mapped == canstatus::kHardwareNotUsable)
        monitorStatus = 0x10000000;
    else if (mapped != canstatus::kOk)
        monitorStatus = 0x40000000;
    if (mapped != canstatus::kOk && state_->recovery)
        status();
    logFrame(channel(), MonitorIdentifier::of(kvaserIdentifierWord(frame.identifier, extended, remote)), 0,
                 frame.data.data(), std::min<uint8_t>(frame.length, 8), monitorStatus);
    return mapped;
}

void KvaserCanPort::interruptRead()
{
    state_->ownEvent.set();
}

bool KvaserCanPort::isAvailable()
{
    if (!isCanlibPresent())
        return false;
    if (status() & canstatus::kHardwareNotUsable)
        return false;
    return isOpen();
}

} // namespace zarn
