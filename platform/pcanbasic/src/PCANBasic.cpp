/*
 * Implements the PCAN-Basic calls on the program's own CAN channel layer. CAN_Initialize maps a
 * handle to an interface, opens it and stores it in a process-wide map; the other channel calls
 * find it there, translate arguments and results, and CAN_Uninitialize removes it. Two levels of
 * locking are used: the library mutex covers the map, and a mutex in each entry covers that
 * channel's options and overrun count. Neither is held while frames are sent or received, so a
 * busy channel does not block the rest.
 */
#include "platform/vendor/PCANBasic.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/can/CanChannel.h"

namespace can = platform::can;

namespace {

// Shared between the map and the calls in progress, so uninitializing in one thread does not
// destroy the channel under a read in another.
struct OpenChannel {
    std::shared_ptr<can::Channel> channel;
    // Copy taken at opening, so the version text names the interface that was opened even if the
    // list changes later.
    can::InterfaceInfo info;
    std::mutex lock;  // guards the fields below
    bool autoReset = false;
    uint32_t filter = PCAN_FILTER_OPEN;
    // The overrun total already reported to the caller; CAN_Read compares the channel's running
    // total with it.
    uint64_t readOverruns = 0;
};

struct Library {
    std::mutex lock;
    std::map<TPCANHandle, std::shared_ptr<OpenChannel>> open;
};

// Never destroyed: ports may be closed during static destruction.
Library& library()
{
    static Library* instance = new Library;
    return *instance;
}

// Accepts handles that are valid in PCAN-Basic, whether or not hardware can stand behind them.
// This separates an illegal handle from a legal one that is not initialized.
bool knownHandle(TPCANHandle h)
{
    return (h >= 0x21 && h <= 0x28) || h == 0x31 || (h >= 0x41 && h <= 0x48) || (h >= 0x51 && h <= 0x58) ||
           h == 0x61 || h == 0x62;
}

// Handle 0x53 gives index 2, the third interface listed. The list is fetched anew on each call, so
// the answer follows the interfaces visible now. Returns false for handles outside the USB range
// or past the end of the list.
bool interfaceFor(TPCANHandle h, can::InterfaceInfo& out)
{
    if (h < PCAN_USBBUS1 || h > PCAN_USBBUS8)
        return false;
    auto list = can::listInterfaces();
    size_t index = h - PCAN_USBBUS1;
    if (index >= list.size())
        return false;
    out = list[index];
    return true;
}

// Copies the shared_ptr under the library lock and releases the lock on return, so callers work on
// the channel without it. An unknown handle gives ILLHW, a known but unopened one INITIALIZE.
TPCANStatus find(TPCANHandle h, std::shared_ptr<OpenChannel>& out)
{
    if (!knownHandle(h))
        return PCAN_ERROR_ILLHW;
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    auto it = lib.open.find(h);
    if (it == lib.open.end())
        return PCAN_ERROR_INITIALIZE;
    out = it->second;
    return PCAN_ERROR_OK;
}

// The results all fit in one byte, which CAN_Read relies on when it stores them in DATA[3].
TPCANStatus stateBits(can::BusState state)
{
    switch (state) {
    case can::BusState::Warning: return PCAN_ERROR_BUSLIGHT;
    case can::BusState::Passive: return PCAN_ERROR_BUSHEAVY;
    case can::BusState::BusOff: return PCAN_ERROR_BUSOFF;
    default: return PCAN_ERROR_OK;
    }
}

// Refuses a buffer that is too small and never cuts the text. The length must exceed the text to
// leave room for the NUL: 17 characters need 18 bytes.
TPCANStatus copyText(const std::string& text, void* buffer, uint32_t length)
{
    if (buffer == nullptr || length <= text.size())
        return PCAN_ERROR_ILLPARAMVAL;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return PCAN_ERROR_OK;
}

// Takes eight bytes when the buffer has them, or four with the sign extended, so a 32-bit -1
// arrives as -1. Anything shorter is refused. memcpy avoids any demand on the buffer's alignment.
TPCANStatus readValue(const void* buffer, uint32_t length, int64_t& value)
{
    if (buffer == nullptr)
        return PCAN_ERROR_ILLPARAMVAL;
    if (length >= sizeof(int64_t)) {
        std::memcpy(&value, buffer, sizeof value);
    } else if (length >= sizeof(int32_t)) {
        int32_t v = 0;
        std::memcpy(&v, buffer, sizeof v);
        value = v;
    } else {
        return PCAN_ERROR_ILLPARAMVAL;
    }
    return PCAN_ERROR_OK;
}

TPCANStatus writeValue(uint32_t value, void* buffer, uint32_t length)
{
    if (buffer == nullptr || length < sizeof value)
        return PCAN_ERROR_ILLPARAMVAL;
    std::memcpy(buffer, &value, sizeof value);
    return PCAN_ERROR_OK;
}

} // namespace

uint32_t pcanbasicBitRate(TPCANBaudrate btr0btr1)
{
    switch (btr0btr1) {
    case PCAN_BAUD_1M: return 1000000;
    case PCAN_BAUD_800K: return 800000;
    case PCAN_BAUD_500K: return 500000;
    case PCAN_BAUD_250K: return 250000;
    case PCAN_BAUD_125K: return 125000;
    case PCAN_BAUD_100K: return 100000;
    // The constant's name is rounded; the exact rate is returned, as for 83K, 47K and 33K below.
    case PCAN_BAUD_95K: return 95238;
    case PCAN_BAUD_83K: return 83333;
    case PCAN_BAUD_50K: return 50000;
    case PCAN_BAUD_47K: return 47619;
    case PCAN_BAUD_33K: return 33333;
    case PCAN_BAUD_20K: return 20000;
    case PCAN_BAUD_10K: return 10000;
    case PCAN_BAUD_5K: return 5000;
    default: return 0;
    }
}

bool pcanbasicLibraryPresent()
{
    return can::interfacesAvailable();
}

TPCANStatus CAN_Initialize(TPCANHandle channel, TPCANBaudrate btr0btr1, TPCANType, uint32_t, uint16_t)
{
    if (!knownHandle(channel))
        return PCAN_ERROR_ILLHW;
    {
        Library& lib = library();
        std::lock_guard guard(lib.lock);
        if (lib.open.count(channel))
            return PCAN_ERROR_HWINUSE;
    }
    uint32_t rate = pcanbasicBitRate(btr0btr1);
    // No known rate is 0, so 0 can only mean an unknown BTR0/BTR1 value.
    if (rate == 0)
        return PCAN_ERROR_ILLPARAMVAL;
    can::InterfaceInfo info;
    if (!interfaceFor(channel, info))
        return PCAN_ERROR_ILLHW;
    can::OpenResult result = can::OpenResult::Failed;
    auto opened = can::openChannel(info, result);
    if (!opened) {
        switch (result) {
        case can::OpenResult::NotFound: return PCAN_ERROR_ILLHW;
        case can::OpenResult::NoDriver: return PCAN_ERROR_NODRIVER;
        default: return PCAN_ERROR_UNKNOWN;
        }
    }
    uint32_t actual = 0;
    bool different = opened->setBitRate(rate, actual) == can::BitRateResult::Different;
    auto entry = std::make_shared<OpenChannel>();
    entry->channel = std::move(opened);
    entry->info = info;
    // Overruns counted before this point are taken as already reported, so the first read does not
    // fail for old losses.
    entry->readOverruns = entry->channel->status().overruns;
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    // Checked again because another thread may have opened the same handle while the lock was
    // free. The loser's entry is dropped and the winner's stays untouched.
    if (lib.open.count(channel))
        return PCAN_ERROR_HWINUSE;
    lib.open[channel] = std::move(entry);
    // Open, but the bus runs at the rate someone else gave it.
    return different ? PCAN_ERROR_CAUTION : PCAN_ERROR_OK;
}

TPCANStatus CAN_Uninitialize(TPCANHandle channel)
{
    // Outlives the guard below, so this reference to the channel is released after the library is
    // unlocked.
    std::shared_ptr<OpenChannel> closing;
    if (TPCANStatus s = find(channel, closing); s != PCAN_ERROR_OK)
        return s;
    // The caller may close its event descriptor after this call, while another thread can still
    // keep the channel alive; detaching first stops signals to a reused descriptor number.
    closing->channel->setNotifyFd(-1);
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    lib.open.erase(channel);
    return PCAN_ERROR_OK;
}

TPCANStatus CAN_Reset(TPCANHandle channel)
{
    std::shared_ptr<OpenChannel> c;
    if (TPCANStatus s = find(channel, c); s != PCAN_ERROR_OK)
        return s;
    c->channel->flushReceive();
    return PCAN_ERROR_OK;
}

TPCANStatus CAN_GetStatus(TPCANHandle channel)
{
    std::shared_ptr<OpenChannel> c;
    if (TPCANStatus s = find(channel, c); s != PCAN_ERROR_OK)
        return s;
    can::ChannelStatus st = c->channel->status();
    if (!st.present)
        return PCAN_ERROR_ILLHW;
    TPCANStatus bits = stateBits(st.state);
    bool autoReset = false;
    {
        std::lock_guard guard(c->lock);
        autoReset = c->autoReset;
    }
    // Recovery is started here when auto-reset is on, but the call still returns BUSOFF, so the
    // caller learns of the event.
    if (st.state == can::BusState::BusOff && autoReset)
        c->channel->recoverBusOff();
    return bits;
}

TPCANStatus CAN_Read(TPCANHandle channel, TPCANMsg* message, TPCANTimestamp* timestamp)
{
    std::shared_ptr<OpenChannel> c;
    if (TPCANStatus s = find(channel, c); s != PCAN_ERROR_OK)
        return s;
    if (message == nullptr)
        return PCAN_ERROR_ILLPARAMVAL;
    can::ChannelStatus st = c->channel->status();
    bool autoReset = false;
    uint32_t filter = PCAN_FILTER_OPEN;
    {
        std::lock_guard guard(c->lock);
        autoReset = c->autoReset;
        filter = c->filter;
        // The overrun is reported once, by the read that follows it; the
        // frames still queued stay there.
        if (st.overruns > c->readOverruns) {
            c->readOverruns = st.overruns;
            return PCAN_ERROR_QOVERRUN;
        }
    }
    can::Message m;
    // A closed filter discards data frames until a bus event or the end of the queue. Bus events
    // pass in either case.
    for (;;) {
        if (!c->channel->receive(m))
            return PCAN_ERROR_QRCVEMPTY;
        if (!m.error && filter == PCAN_FILTER_CLOSE)
            continue;
        break;
    }
    // Clears the caller's old contents, so a status message has ID 0 and a remote frame has zero
    // data.
    std::memset(message, 0, sizeof *message);
    if (m.error) {
        // Bus events come as status messages with the status in byte 3.
        TPCANStatus bits = stateBits(m.busState);
        // Combined with the bus state: passive (0x08) plus a controller overrun (0x02) gives 0x0A
        // in DATA[3].
        if (m.errorBits & can::errorbits::kControllerOverrun)
            bits |= PCAN_ERROR_OVERRUN;
        message->MSGTYPE = PCAN_MESSAGE_STATUS;
        message->LEN = 4;
        message->DATA[3] = static_cast<uint8_t>(bits);
        if (m.busState == can::BusState::BusOff && autoReset)
            c->channel->recoverBusOff();
    } else {
        message->ID = m.id;
        message->MSGTYPE = static_cast<TPCANMessageType>((m.extended ? PCAN_MESSAGE_EXTENDED : 0) |
                                                         (m.remote ? PCAN_MESSAGE_RTR : 0));
        message->LEN = m.length;
        if (!m.remote)
            std::memcpy(message->DATA, m.data.data(), 8);
    }
    if (timestamp) {
        // Splits microseconds into a 48-bit millisecond count and a rest. 5,000,001,234,567 us is
        // 5,000,001,234 ms, so millis is 705,033,938, millis_overflow 1 and micros 567.
        uint64_t ms = m.timeUs / 1000;
        timestamp->millis = static_cast<uint32_t>(ms);
        timestamp->millis_overflow = static_cast<uint16_t>(ms >> 32);
        timestamp->micros = static_cast<uint16_t>(m.timeUs % 1000);
    }
    return PCAN_ERROR_OK;
}

TPCANStatus CAN_Write(TPCANHandle channel, TPCANMsg* message)
{
    std::shared_ptr<OpenChannel> c;
    if (TPCANStatus s = find(channel, c); s != PCAN_ERROR_OK)
        return s;
    // Status messages only travel from the layer to the caller, so sending one is refused.
    if (message == nullptr || message->LEN > 8 || (message->MSGTYPE & PCAN_MESSAGE_STATUS))
        return PCAN_ERROR_ILLPARAMVAL;
    can::Message m;
    m.extended = (message->MSGTYPE & PCAN_MESSAGE_EXTENDED) != 0;
    m.remote = (message->MSGTYPE & PCAN_MESSAGE_RTR) != 0;
    // Standard identifiers have 11 bits and extended ones 29: 0x800 is refused as standard but
    // accepted as extended.
    if (message->ID > (m.extended ? 0x1FFFFFFFu : 0x7FFu))
        return PCAN_ERROR_ILLPARAMVAL;
    m.id = message->ID;
    m.length = message->LEN;
    if (!m.remote)
        std::memcpy(m.data.data(), message->DATA, 8);
    switch (c->channel->send(m)) {
    case can::SendResult::Ok: return PCAN_ERROR_OK;
    case can::SendResult::BufferFull: return PCAN_ERROR_QXMTFULL;
    case can::SendResult::BusOff: return PCAN_ERROR_BUSOFF;
    case can::SendResult::NoDevice: return PCAN_ERROR_ILLHW;
    default: return PCAN_ERROR_UNKNOWN;
    }
}

TPCANStatus CAN_GetValue(TPCANHandle channel, TPCANParameter parameter, void* buffer, uint32_t bufferLength)
{
    // Answered before the handle check, so the version can be asked for with any handle,
    // PCAN_NONEBUS included.
    if (parameter == PCAN_API_VERSION)
        return copyText("4.6.0 (SocketCAN)", buffer, bufferLength);
    if (!knownHandle(channel))
        return PCAN_ERROR_ILLHW;
    switch (parameter) {
    case PCAN_CHANNEL_CONDITION: {
        std::shared_ptr<OpenChannel> open;
        // An open channel reports occupied while its interface is present and unavailable once it
        // is gone. Handles not open here are judged by the interface list.
        if (find(channel, open) == PCAN_ERROR_OK) {
            uint32_t condition = open->channel->status().present ? PCAN_CHANNEL_OCCUPIED : PCAN_CHANNEL_UNAVAILABLE;
            return writeValue(condition, buffer, bufferLength);
        }
        can::InterfaceInfo info;
        bool available = interfaceFor(channel, info) && info.present;
        return writeValue(available ? PCAN_CHANNEL_AVAILABLE : PCAN_CHANNEL_UNAVAILABLE, buffer, bufferLength);
    }
    case PCAN_HARDWARE_NAME: {
        can::InterfaceInfo info;
        if (!interfaceFor(channel, info))
            return PCAN_ERROR_ILLHW;
        std::string text = info.description;
        // Shortened to fit, unlike the other texts: a 40-character name in a 33-byte buffer keeps
        // 32 characters and the NUL. A null or zero-length buffer is left for copyText to refuse.
        if (buffer != nullptr && bufferLength > 0 && text.size() >= bufferLength)
            text.resize(bufferLength - 1);
        return copyText(text, buffer, bufferLength);
    }
    case PCAN_CHANNEL_VERSION: {
        std::shared_ptr<OpenChannel> c;
        if (TPCANStatus s = find(channel, c); s != PCAN_ERROR_OK)
            return s;
        return copyText("PCAN-Basic over SocketCAN\nInterface " + c->info.name, buffer, bufferLength);
    }
    case PCAN_BUSOFF_AUTORESET:
    case PCAN_MESSAGE_FILTER: {
        std::shared_ptr<OpenChannel> c;
        if (TPCANStatus s = find(channel, c); s != PCAN_ERROR_OK)
            return s;
        std::lock_guard guard(c->lock);
        uint32_t value = parameter == PCAN_MESSAGE_FILTER ? c->filter : (c->autoReset ? 1u : 0u);
        return writeValue(value, buffer, bufferLength);
    }
    default:
        return PCAN_ERROR_ILLPARAMTYPE;
    }
}

TPCANStatus CAN_SetValue(TPCANHandle channel, TPCANParameter parameter, void* buffer, uint32_t bufferLength)
{
    std::shared_ptr<OpenChannel> c;
    if (TPCANStatus s = find(channel, c); s != PCAN_ERROR_OK)
        return s;
    int64_t value = 0;
    // The value is read before the parameter is examined, so a buffer that is too short gives
    // ILLPARAMVAL even for an unknown parameter.
    if (TPCANStatus s = readValue(buffer, bufferLength, value); s != PCAN_ERROR_OK)
        return s;
    switch (parameter) {
    case PCAN_RECEIVE_EVENT:
        c->channel->setNotifyFd(static_cast<int>(value));
        return PCAN_ERROR_OK;
    case PCAN_BUSOFF_AUTORESET: {
        std::lock_guard guard(c->lock);
        // Only the low 32 bits count, so the upper half of an eight-byte buffer does not affect
        // the option.
        c->autoReset = (value & 0xFFFFFFFF) != 0;
        return PCAN_ERROR_OK;
    }
    case PCAN_MESSAGE_FILTER: {
        // The mask turns -1 into 4294967295, so negative values are refused along with those above
        // 1.
        if ((value & 0xFFFFFFFF) > PCAN_FILTER_OPEN)
            return PCAN_ERROR_ILLPARAMVAL;
        std::lock_guard guard(c->lock);
        c->filter = static_cast<uint32_t>(value & 0xFFFFFFFF);
        return PCAN_ERROR_OK;
    }
    default:
        return PCAN_ERROR_ILLPARAMTYPE;
    }
}
