#include "platform/vendor/canlib.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/can/CanChannel.h"
#include "zarn/base/String.h"

namespace can = platform::can;

namespace {

struct OpenHandle {
    std::shared_ptr<can::Channel> channel;
    std::string interfaceName;
    bool exclusive = false;
    std::mutex lock;  // guards the fields below
    bool busOn = false;
    unsigned stdCode = 0, stdMask = 0, extCode = 0, extMask = 0;
    uint64_t readOverruns = 0;
    uint64_t statusOverruns = 0;
};

struct Library {
    std::mutex lock;
    bool initialized = false;
    int nextHandle = 0;
    std::map<int, std::shared_ptr<OpenHandle>> handles;
};

// Never destroyed: the release at exit may come after static destruction began.
Library& library()
{
    static Library* instance = new Library;
    return *instance;
}

std::atomic<uint64_t> callCount{0};

void count()
{
    callCount.fetch_add(1, std::memory_order_relaxed);
}

canStatus find(canHandle handle, std::shared_ptr<OpenHandle>& out)
{
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    if (!lib.initialized)
        return canERR_NOTINITIALIZED;
    auto it = lib.handles.find(handle);
    if (it == lib.handles.end())
        return canERR_INVHANDLE;
    out = it->second;
    return canOK;
}

bool initialized()
{
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    return lib.initialized;
}

long presetRate(long freq)
{
    switch (freq) {
    case canBITRATE_1M: return 1000000;
    case canBITRATE_500K: return 500000;
    case canBITRATE_250K: return 250000;
    case canBITRATE_125K: return 125000;
    case canBITRATE_100K: return 100000;
    case canBITRATE_62K: return 62500;
    case canBITRATE_50K: return 50000;
    case canBITRATE_83K: return 83333;
    case canBITRATE_10K: return 10000;
    default: return freq > 0 ? freq : 0;
    }
}

// How many of the first `room` code units can be copied without splitting a
// surrogate pair.
size_t cutUtf16(std::u16string_view text, size_t room)
{
    if (text.size() <= room)
        return text.size();
    if (room > 0 && text[room - 1] >= 0xD800 && text[room - 1] <= 0xDBFF)
        --room;
    return room;
}

// How many of the first `room` bytes can be copied without splitting a UTF-8
// sequence, so that a cut text still decodes.
size_t cutUtf8(std::string_view text, size_t room)
{
    if (text.size() <= room)
        return text.size();
    while (room > 0 && (static_cast<unsigned char>(text[room]) & 0xC0) == 0x80)
        --room;
    return room;
}

bool accepted(OpenHandle& h, const can::Message& m)
{
    std::lock_guard guard(h.lock);
    if (m.extended)
        return (m.id & h.extMask) == (h.extCode & h.extMask);
    return (m.id & h.stdMask) == (h.stdCode & h.stdMask);
}

unsigned errorFlags(uint32_t bits)
{
    unsigned flags = canMSG_ERROR_FRAME;
    if (bits & can::errorbits::kStuff)
        flags |= canMSGERR_STUFF;
    if (bits & can::errorbits::kForm)
        flags |= canMSGERR_FORM;
    if (bits & can::errorbits::kCrc)
        flags |= canMSGERR_CRC;
    if (bits & can::errorbits::kBit0)
        flags |= canMSGERR_BIT0;
    if (bits & can::errorbits::kBit1)
        flags |= canMSGERR_BIT1;
    if (bits & can::errorbits::kControllerOverrun)
        flags |= canMSGERR_HW_OVERRUN;
    return flags;
}

} // namespace

void canInitializeLibrary()
{
    count();
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    lib.initialized = true;
}

canStatus canUnloadLibrary()
{
    count();
    std::map<int, std::shared_ptr<OpenHandle>> closing;
    {
        Library& lib = library();
        std::lock_guard guard(lib.lock);
        closing.swap(lib.handles);
        lib.initialized = false;
    }
    return canOK;
}

canStatus canGetNumberOfChannels(int* channelCount)
{
    count();
    if (channelCount == nullptr)
        return canERR_PARAM;
    if (!initialized())
        return canERR_NOTINITIALIZED;
    *channelCount = static_cast<int>(can::listInterfaces().size());
    return canOK;
}

canStatus canGetChannelData(int channel, int item, void* buffer, size_t bufsize)
{
    count();
    if (!initialized())
        return canERR_NOTINITIALIZED;
    if (buffer == nullptr)
        return canERR_PARAM;
    auto list = can::listInterfaces();
    if (channel < 0 || static_cast<size_t>(channel) >= list.size())
        return canERR_NOTFOUND;
    const can::InterfaceInfo& info = list[channel];
    switch (item) {
    case canCHANNELDATA_CARD_TYPE: {
        if (bufsize < sizeof(uint32_t))
            return canERR_BUFFER_TOO_SMALL;
        uint32_t type = info.virtualKind ? canHWTYPE_VIRTUAL : canHWTYPE_NONE;
        std::memcpy(buffer, &type, sizeof type);
        return canOK;
    }
    case canCHANNELDATA_DEVDESCR_UNICODE: {
        if (bufsize < sizeof(char16_t))
            return canERR_BUFFER_TOO_SMALL;
        zarn::String text = zarn::fromUtf8(info.description);
        size_t length = cutUtf16(text, bufsize / sizeof(char16_t) - 1);
        text.resize(length);
        text.push_back(u'\0');
        std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
        return canOK;
    }
    case canCHANNELDATA_DEVDESCR_ASCII:
    case canCHANNELDATA_CHANNEL_NAME: {
        if (bufsize < 1)
            return canERR_BUFFER_TOO_SMALL;
        std::string text = item == canCHANNELDATA_CHANNEL_NAME ? info.name : info.description;
        text.resize(cutUtf8(text, bufsize - 1));
        std::memcpy(buffer, text.c_str(), text.size() + 1);
        return canOK;
    }
    default:
        return canERR_NOT_IMPLEMENTED;
    }
}

canHandle canOpenChannel(int channel, int flags)
{
    count();
    if (!initialized())
        return canERR_NOTINITIALIZED;
    auto list = can::listInterfaces();
    if (channel < 0 || static_cast<size_t>(channel) >= list.size())
        return canERR_NOTFOUND;
    const can::InterfaceInfo& info = list[channel];
    // As with Kvaser's own virtual channels: only on request.
    if (info.virtualKind && !(flags & canOPEN_ACCEPT_VIRTUAL))
        return canERR_NOTFOUND;
    bool exclusive = (flags & canOPEN_EXCLUSIVE) != 0;
    {
        Library& lib = library();
        std::lock_guard guard(lib.lock);
        for (auto& [number, open] : lib.handles) {
            if (open->interfaceName == info.name && (exclusive || open->exclusive))
                return canERR_NOCHANNELS;
        }
    }
    can::OpenResult result = can::OpenResult::Failed;
    auto opened = can::openChannel(info, result);
    if (!opened) {
        switch (result) {
        case can::OpenResult::NotFound: return canERR_NOTFOUND;
        case can::OpenResult::NoDriver: return canERR_DRIVERLOAD;
        default: return canERR_DRIVER;
        }
    }
    auto handle = std::make_shared<OpenHandle>();
    handle->channel = std::move(opened);
    handle->interfaceName = info.name;
    handle->exclusive = exclusive;
    handle->readOverruns = handle->statusOverruns = handle->channel->status().overruns;
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    if (!lib.initialized)
        return canERR_NOTINITIALIZED;
    int number = lib.nextHandle++;
    lib.handles[number] = std::move(handle);
    return number;
}

canStatus canClose(canHandle handle)
{
    count();
    std::shared_ptr<OpenHandle> closing;
    Library& lib = library();
    std::lock_guard guard(lib.lock);
    if (!lib.initialized)
        return canERR_NOTINITIALIZED;
    auto it = lib.handles.find(handle);
    if (it == lib.handles.end())
        return canERR_INVHANDLE;
    closing = std::move(it->second);
    lib.handles.erase(it);
    return canOK;
}

canStatus canSetBusParams(canHandle handle, long freq, unsigned, unsigned, unsigned, unsigned, unsigned)
{
    count();
    std::shared_ptr<OpenHandle> h;
    if (canStatus s = find(handle, h); s != canOK)
        return s;
    long rate = presetRate(freq);
    if (rate <= 0)
        return canERR_PARAM;
    uint32_t actual = 0;
    // SocketCAN takes its bit timing from the system's configuration; a
    // mismatch cannot be corrected from here.
    if (h->channel->setBitRate(static_cast<uint32_t>(rate), actual) == can::BitRateResult::Different)
        return canERR_NOT_SUPPORTED;
    return canOK;
}

canStatus canBusOn(canHandle handle)
{
    count();
    std::shared_ptr<OpenHandle> h;
    if (canStatus s = find(handle, h); s != canOK)
        return s;
    std::lock_guard guard(h->lock);
    h->busOn = true;
    return canOK;
}

canStatus canBusOff(canHandle handle)
{
    count();
    std::shared_ptr<OpenHandle> h;
    if (canStatus s = find(handle, h); s != canOK)
        return s;
    std::lock_guard guard(h->lock);
    h->busOn = false;
    return canOK;
}

canStatus canSetAcceptanceFilter(canHandle handle, unsigned code, unsigned mask, int isExtended)
{
    count();
    std::shared_ptr<OpenHandle> h;
    if (canStatus s = find(handle, h); s != canOK)
        return s;
    std::lock_guard guard(h->lock);
    if (isExtended) {
        h->extCode = code;
        h->extMask = mask;
    } else {
        h->stdCode = code;
        h->stdMask = mask;
    }
    return canOK;
}

canStatus canIoCtl(canHandle handle, unsigned func, void* buf, unsigned buflen)
{
    count();
    std::shared_ptr<OpenHandle> h;
    if (canStatus s = find(handle, h); s != canOK)
        return s;
    switch (func) {
    case canIOCTL_GET_EVENTHANDLE: {
        if (buf == nullptr || buflen < sizeof(int64_t))
            return canERR_PARAM;
        int64_t fd = h->channel->readyFd();
        std::memcpy(buf, &fd, sizeof fd);
        return canOK;
    }
    case canIOCTL_FLUSH_RX_BUFFER:
        h->channel->flushReceive();
        return canOK;
    case canIOCTL_FLUSH_TX_BUFFER:
        return canOK;
    default:
        return canERR_NOT_IMPLEMENTED;
    }
}

canStatus canRead(canHandle handle, long* id, void* msg, unsigned* dlc, unsigned* flag, unsigned long* time)
{
    count();
    std::shared_ptr<OpenHandle> h;
    if (canStatus s = find(handle, h); s != canOK)
        return s;
    can::Message m;
    for (;;) {
        if (!h->channel->receive(m))
            return canERR_NOMSG;
        // A bare state change is not an error frame; canReadStatus reports it.
        if (m.error && m.errorBits == can::errorbits::kBusState)
            continue;
        if (!m.error && !accepted(*h, m))
            continue;
        break;
    }
    unsigned flags = 0;
    if (m.error) {
        flags = errorFlags(m.errorBits);
    } else {
        flags = m.extended ? canMSG_EXT : canMSG_STD;
        if (m.remote)
            flags |= canMSG_RTR;
    }
    uint64_t overruns = h->channel->status().overruns;
    {
        std::lock_guard guard(h->lock);
        if (overruns > h->readOverruns) {
            flags |= canMSGERR_SW_OVERRUN;
            h->readOverruns = overruns;
        }
    }
    if (id)
        *id = m.error ? 0 : static_cast<long>(m.id);
    if (dlc)
        *dlc = m.error ? 0 : m.length;
    if (flag)
        *flag = flags;
    if (time)
        *time = static_cast<unsigned long>(m.timeUs / 1000);
    if (msg && !m.error && !m.remote)
        std::memcpy(msg, m.data.data(), m.length > 8 ? 8 : m.length);
    return canOK;
}

canStatus canReadWait(canHandle handle, long* id, void* msg, unsigned* dlc, unsigned* flag, unsigned long* time,
                      unsigned long timeout)
{
    count();
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
    for (;;) {
        canStatus s = canRead(handle, id, msg, dlc, flag, time);
        if (s != canERR_NOMSG)
            return s;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return canERR_NOMSG;
        std::shared_ptr<OpenHandle> h;
        if (canStatus f = find(handle, h); f != canOK)
            return f;
        can::waitReadable({h->channel->readyFd()}, static_cast<int>(left));
    }
}

canStatus canWrite(canHandle handle, long id, void* msg, unsigned dlc, unsigned flag)
{
    count();
    std::shared_ptr<OpenHandle> h;
    if (canStatus s = find(handle, h); s != canOK)
        return s;
    if (dlc > 8)
        return canERR_PARAM;
    {
        std::lock_guard guard(h->lock);
        if (!h->busOn)
            return canERR_NOTINITIALIZED;
    }
    can::Message m;
    m.extended = (flag & canMSG_EXT) != 0;
    m.remote = (flag & canMSG_RTR) != 0;
    m.id = static_cast<uint32_t>(id) & (m.extended ? 0x1FFFFFFFu : 0x7FFu);
    m.length = static_cast<uint8_t>(dlc);
    if (msg && !m.remote)
        std::memcpy(m.data.data(), msg, dlc);
    switch (h->channel->send(m)) {
    case can::SendResult::Ok: return canOK;
    case can::SendResult::BufferFull:
    case can::SendResult::BusOff: return canERR_TXBUFOFL;
    case can::SendResult::NoDevice: return canERR_HARDWARE;
    default: return canERR_INTERNAL;
    }
}

canStatus canReadStatus(canHandle handle, unsigned long* flags)
{
    count();
    std::shared_ptr<OpenHandle> h;
    if (canStatus s = find(handle, h); s != canOK)
        return s;
    if (flags == nullptr)
        return canERR_PARAM;
    can::ChannelStatus st = h->channel->status();
    unsigned long f = 0;
    switch (st.state) {
    case can::BusState::ErrorActive: f |= canSTAT_ERROR_ACTIVE; break;
    case can::BusState::Warning: f |= canSTAT_ERROR_WARNING; break;
    case can::BusState::Passive: f |= canSTAT_ERROR_PASSIVE; break;
    case can::BusState::BusOff: f |= canSTAT_BUS_OFF; break;
    }
    if (st.pending)
        f |= canSTAT_RX_PENDING;
    {
        std::lock_guard guard(h->lock);
        if (st.overruns > h->statusOverruns) {
            f |= canSTAT_SW_OVERRUN;
            h->statusOverruns = st.overruns;
        }
    }
    *flags = f;
    return st.present ? canOK : canERR_HARDWARE;
}

canStatus canResetBus(canHandle handle)
{
    count();
    std::shared_ptr<OpenHandle> h;
    if (canStatus s = find(handle, h); s != canOK)
        return s;
    if (!h->channel->status().present)
        return canERR_HARDWARE;
    switch (h->channel->reset()) {
    case can::ResetResult::Ok: return canOK;
    case can::ResetResult::NotSupported: return canERR_NOT_SUPPORTED;
    case can::ResetResult::NoDevice: return canERR_HARDWARE;
    default: return canERR_DRIVER;
    }
}

canStatus canFlushReceiveQueue(canHandle handle)
{
    count();
    std::shared_ptr<OpenHandle> h;
    if (canStatus s = find(handle, h); s != canOK)
        return s;
    h->channel->flushReceive();
    return canOK;
}

canStatus canFlushTransmitQueue(canHandle handle)
{
    count();
    std::shared_ptr<OpenHandle> h;
    // Frames leave at once, so there is nothing to drop.
    return find(handle, h);
}

bool canlibLibraryPresent()
{
    return can::interfacesAvailable();
}

uint64_t canlibCallCount()
{
    return callCount.load();
}
