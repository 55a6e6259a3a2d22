#include "zarn/net/EthernetDiscoveryService.h"
#include "zarn/net/EthernetDiscoveryServicePrivate.h"
#include "zarn/net/EthernetPresenceInfo.h"
#include "zarn/base/Exception.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/net/NetworkAdapterSource.h"
#include "zarn/net/Socket.h"
#include "zarn/net/SocketSet.h"
#include "zarn/net/UdpSocket.h"

#include "zarn/testing/LoggerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace zarn;

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

// Host byte order, first octet in the top byte. Code that fills a sockaddr_in has to pass it
// through htonl.
constexpr uint32_t kLoopback = 0x7F000001;
// Real time, not the faked service clock: how long a wait may last before it counts as failed. A
// passing test returns as soon as its condition holds, so a generous value costs nothing.
constexpr auto kPatience = std::chrono::seconds(5);

// A presence reply as a display would send it.
struct ReplyFields {
    std::string name = "Dash";
    uint32_t serial = 4711;
    std::string model = "Dash 7";
    std::string tag = "R2";
    // Length of the datagram sent. Below 100 the record is cut off, above 100 it gets trailing
    // bytes that are not part of the record.
    std::size_t size = 100;
    std::string head = "PRESENCE";
    DiscoveryIdentifier identifier = kDefaultPresenceReplyIdentifier;
    uint8_t tail = 0;  // fills bytes 84..99
};

// Lays the fields out at fixed offsets: head 0, identifier 8, model 24, tag 56, serial 64, name
// 68, tail 84 to 99. Text longer than its field is cut, and shorter text leaves zeros behind it. A
// text that fills its field has no terminator, which the key and model name tests rely on.
Bytes makeReply(const ReplyFields& fields)
{
    // At least 100 bytes even for a shorter reply, so that the writes below stay inside the
    // buffer. The resize at the end does the cutting.
    Bytes bytes(std::max<std::size_t>(fields.size, 100), 0);
    std::memcpy(bytes.data(), fields.head.data(), std::min<std::size_t>(fields.head.size(), 8));
    std::memcpy(bytes.data() + 8, fields.identifier.data(), 16);
    std::memcpy(bytes.data() + 24, fields.model.data(), std::min<std::size_t>(fields.model.size(), 32));
    std::memcpy(bytes.data() + 56, fields.tag.data(), std::min<std::size_t>(fields.tag.size(), 8));
    // Least significant byte first, whatever the host's byte order: 4711 is 0x1267 and becomes 67
    // 12 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[64 + i] = static_cast<uint8_t>(fields.serial >> (8 * i));
    std::memcpy(bytes.data() + 68, fields.name.data(), std::min<std::size_t>(fields.name.size(), 16));
    std::fill(bytes.begin() + 84, bytes.begin() + 100, fields.tail);
    // Gives the part past the record a content of its own, so a decoder that copied from the wrong
    // place would not find mere zeros there.
    for (std::size_t i = 100; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    bytes.resize(fields.size);
    return bytes;
}

// Goes through fromPacket, which builds a record from malformed bytes too, so tests can ask an
// invalid record whether it is valid. The time is fixed at 0, and equality ignores it anyway.
EthernetPresenceInfo infoFrom(const ReplyFields& fields, uint32_t address = kLoopback, uint16_t port = 5000)
{
    const Bytes bytes = makeReply(fields);
    return EthernetPresenceInfo::fromPacket(bytes.data(), bytes.size(), address, port, 0);
}

// Polls once per millisecond until the predicate holds or kPatience has passed. The predicate runs
// at least once, and often many times, so it must bear repetition. The result has to be checked by
// the caller, since a timeout just returns false.
template <typename Pred>
bool waitFor(Pred pred)
{
    const auto deadline = Clock::now() + kPatience;
    while (!pred()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A display on 127.0.0.1: answers each request with what the script gives.
class Responder {
public:
    using Script = std::function<std::vector<Bytes>(std::size_t index)>;

    // Binds to port 0, so the kernel picks a free port and test processes can run side by side.
    // The thread starts last, when the socket and the port are ready for it.
    Responder()
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(kLoopback);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            throw std::runtime_error("responder socket");
        // The bind call left the chosen port unknown, so it is read back here for port() to hand
        // out.
        socklen_t length = sizeof local;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length);
        port_ = ntohs(local.sin_port);
        thread_ = std::thread([this] { loop(); });
    }
    // The order matters: the loop has to end and be joined before the descriptor is closed, or it
    // could still poll a number that the process has since reused.
    ~Responder()
    {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }

    // Written before the thread starts and not changed afterwards, so it needs no lock.
    uint16_t port() const { return port_; }
    // May be called while the thread runs. A request that is being answered keeps the script it
    // has already copied, and the next one sees the new script.
    void setScript(Script script)
    {
        std::lock_guard lock(mutex_);
        script_ = std::move(script);
    }
    // Builds the datagram once and keeps it by value in the script, so the caller's fields may go
    // out of scope.
    void answerAlways(const ReplyFields& fields)
    {
        setScript([bytes = makeReply(fields)](std::size_t) { return std::vector<Bytes>{bytes}; });
    }
    std::size_t requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_.size();
    }
    std::vector<Bytes> requestsSeen() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // The count is the total since construction, not the number of further requests. Returns false
    // after kPatience, and does not pump, so signals stay queued while it waits.
    bool waitForRequests(std::size_t count) const
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return requests_.size() >= count; });
    }

private:
    // The script gets the number of requests counted before this one, so the first request has
    // index 0. Without a script the request is still counted but gets no answer, which suits tests
    // that look at timing alone.
    void loop()
    {
        std::vector<uint8_t> buffer(2048);
        while (!stop_) {
            // The 20 ms timeout lets the loop notice stop_ when no request arrives, and so bounds
            // how long the destructor waits in join.
            pollfd entry{fd_, POLLIN, 0};
            if (::poll(&entry, 1, 20) <= 0)
                continue;
            sockaddr_in sender{};
            socklen_t length = sizeof sender;
            const ssize_t n =
                ::recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&sender), &length);
            if (n < 0)
                continue;
            Script script;
            std::size_t index = 0;
            {
                // The script is copied under the lock but runs outside it, so building many
                // replies does not block a test that reads the request count.
                std::lock_guard lock(mutex_);
                script = script_;
                index = requests_.size();
            }
            // Replies go out before the request is counted, so a test that saw
            // the request finds the replies queued already.
            if (script) {
                for (const Bytes& reply : script(index))
                    ::sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&sender), length);
            }
            {
                std::lock_guard lock(mutex_);
                requests_.emplace_back(buffer.begin(), buffer.begin() + n);
            }
            changed_.notify_all();
        }
    }

    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    Script script_;
    std::vector<Bytes> requests_;
    std::thread thread_;
};

// A network adapter source driven by the test. The result codes are set and the call counters read
// directly as atomics, while the list, the throw flag and the signal share the mutex. The worker
// calls it on its own thread, so settings meant for its start have to be made before startThread.
class FakeAdapters : public NetworkAdapterSource {
public:
    explicit FakeAdapters(std::vector<NetworkAdapter> adapters) : adapters_(std::move(adapters)) {}

    bool getAdapterList(std::vector<NetworkAdapter>& adapters) override
    {
        std::lock_guard lock(mutex_);
        // Counted before the throw, so a failed query shows in listCalls() too.
        ++listCalls_;
        if (throwOnList_)
            throw std::runtime_error("adapter query failed");
        adapters = adapters_;
        return true;
    }
    uint32_t createChangeEvent() override { return createCode_.load(); }
    uint32_t requestChangeNotification() override
    {
        ++requestCalls_;
        return requestCode_.load();
    }
    // True if a change is signalled, false if the timeout passes first. The signal stays set until
    // resetChangeEvent, so one raised before the wait begins is not lost.
    bool waitForChange(int timeoutMs) override
    {
        ++waitCalls_;
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return signalled_; });
    }
    // Without this the next wait would return true at once and the same change would be handled
    // over and over.
    void resetChangeEvent() override
    {
        std::lock_guard lock(mutex_);
        signalled_ = false;
    }
    void cancelChangeRequest() override { ++cancelCalls_; }
    void closeChangeEvent() override { ++closeCalls_; }

    // Sets the flag under the lock, so a waiter cannot miss it between testing the flag and going
    // to sleep. The notification follows once the lock is free.
    void signalChange()
    {
        {
            std::lock_guard lock(mutex_);
            signalled_ = true;
        }
        changed_.notify_all();
    }
    void setThrowOnList(bool value)
    {
        std::lock_guard lock(mutex_);
        throwOnList_ = value;
    }
    int listCalls() const
    {
        std::lock_guard lock(mutex_);
        return listCalls_;
    }

    std::atomic<uint32_t> createCode_{0};
    std::atomic<uint32_t> requestCode_{0};
    std::atomic<int> requestCalls_{0};
    std::atomic<int> waitCalls_{0};
    std::atomic<int> cancelCalls_{0};
    std::atomic<int> closeCalls_{0};

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<NetworkAdapter> adapters_;
    int listCalls_ = 0;
    bool throwOnList_ = false;
    bool signalled_ = false;
};

NetworkAdapter adapter(uint32_t address)
{
    return NetworkAdapter{address, 0xFF000000u, address | 0x00FFFFFFu};
}

// Keeps what each signal delivered, in order. The vectors have no lock: the test thread both pumps
// the deliveries and reads them, so a test has to pump before it expects anything new here.
struct Recorder : GuardedObject {
    explicit Recorder(const EthernetDiscoveryService& service)
    {
        service.presenceReceived.connect(this, [this](const EthernetPresenceInfo& i) { received.push_back(i); });
        service.deviceFound.connect(this, [this](const EthernetPresenceInfo& i) { found.push_back(i); });
        service.deviceLost.connect(this, [this](const EthernetPresenceInfo& i) { lost.push_back(i); });
        service.deviceChanged.connect(this, [this](const EthernetPresenceInfo& i) { changed.push_back(i); });
        service.error.connect(this, [this](const String& text) { errors.push_back(text); });
    }
    std::vector<EthernetPresenceInfo> received, found, lost, changed;
    std::vector<String> errors;
};

// Holds the parts a service test needs. Call makeService first, then adjust the adapters or the
// script, then start the thread, because makeService replaces the adapters, the service and the
// recorder.
class EthernetDiscoveryTest : public ::testing::Test {
protected:
    // Close below the 32-bit wrap, so every test also crosses it.
    static constexpr uint32_t kClockBase = 0xFFFFF830u;

    // The message server outlives each test, so the dispatcher is reset for pumping by hand and
    // anything still queued by an earlier test is dropped.
    void SetUp() override
    {
        server().setDispatcher(nullptr);
        server().clearPending();
    }
    // Destroying the service first stops its worker, so nothing new is queued after the clearing
    // and nothing reaches the next test.
    void TearDown() override
    {
        service_.reset();
        server().clearPending();
    }

    static MessageDelegateServer& server() { return MessageDelegateServer::instance(); }

    // Points the service at the responder, which takes the place of a broadcast target. The
    // adapter object is shared with the settings, so a test can still steer it after the service
    // was made. The recorder connects before the thread starts and so misses no signal.
    EthernetDiscoveryService& makeService(std::vector<NetworkAdapter> adapters = {adapter(kLoopback)})
    {
        adapters_ = std::make_shared<FakeAdapters>(std::move(adapters));
        EthernetDiscoverySettings settings;
        settings.targetAddress = kLoopback;
        settings.targetPort = responder_.port();
        settings.adapters = adapters_;
        // The worker reads this while the test writes it, hence the atomic. The lambda uses the
        // fixture, so the service must not outlive it.
        settings.millisecondTimer = [this] { return timer_.load(); };
        service_ = std::make_unique<EthernetDiscoveryService>(settings);
        recorder_ = std::make_unique<Recorder>(*service_);
        return *service_;
    }
    EthernetDiscoveryServicePrivate& worker() { return service_->worker(); }

    // Takes milliseconds since the base and lets the sum wrap as a 32-bit counter does. The base
    // lies 2000 below the wrap, so 1000 gives 0xFFFFFC18, 2000 gives 0 and 3000 gives 1000. Times
    // the service reports are compared with the unwrapped value.
    void setClock(int64_t ms) { timer_ = static_cast<uint32_t>(kClockBase + static_cast<uint64_t>(ms)); }

    // Pumps before every look at the predicate, so signals queued by the worker reach the recorder
    // on the test's own thread. With waitFor alone the recorder's vectors would stay as they are.
    template <typename Pred>
    bool pumpUntil(Pred pred)
    {
        return waitFor([&] {
            server().manualDispatcher().pump();
            return pred();
        });
    }
    // Waits for further passes of the worker, counted from the call. The first step of the counter
    // may belong to a pass that began before the clock was moved, so a test asks for at least 2 to
    // be sure that one whole pass has seen the new time.
    bool waitForLoops(uint64_t count)
    {
        const uint64_t start = worker().loopCount();
        return waitFor([&] { return worker().loopCount() >= start + count; });
    }
    // Moves the clock to a sweep time and waits for the request and the replies.
    void sweepAt(int64_t ms, std::size_t requestsAfter, std::size_t receivedAfter)
    {
        setClock(ms);
        ASSERT_TRUE(responder_.waitForRequests(requestsAfter)) << "no sweep at " << ms;
        ASSERT_TRUE(pumpUntil([&] { return recorder_->received.size() >= receivedAfter; }))
            << "reply of the sweep at " << ms << " not processed";
    }

    // Members are destroyed from the last to the first, so the service goes before the recorder,
    // adapters, timer and responder that it works with.
    Responder responder_;
    std::atomic<uint32_t> timer_{kClockBase};
    std::shared_ptr<FakeAdapters> adapters_;
    std::unique_ptr<Recorder> recorder_;
    std::unique_ptr<EthernetDiscoveryService> service_;
};

// --- the reply record -------------------------------------------------------

TEST(EthernetPresenceInfoTest, FromPacketKeepsTheFirstHundredBytesAndTheSender)
{
    const Bytes longReply = makeReply({.size = 1024});
    const EthernetPresenceInfo info =
        EthernetPresenceInfo::fromPacket(longReply.data(), longReply.size(), 0x0A00FF01u, 37373, 1234);
    EXPECT_TRUE(std::equal(info.raw.begin(), info.raw.end(), longReply.begin()));
    EXPECT_EQ(info.address, "10.0.255.1");
    EXPECT_EQ(info.port, 37373);
    EXPECT_EQ(info.time, 1234);

    // Three bytes are fewer than the tag alone needs. The rest of the record is filled with zeros,
    // so it can be read without a length check, and the cut tag makes it invalid.
    const uint8_t shortReply[3] = {'P', 'R', 'E'};
    const EthernetPresenceInfo cut = EthernetPresenceInfo::fromPacket(shortReply, 3, 0, 1, 0);
    EXPECT_EQ(cut.raw[2], 'E');
    EXPECT_TRUE(std::all_of(cut.raw.begin() + 3, cut.raw.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_FALSE(cut.isValid());
}

TEST(EthernetPresenceInfoTest, ValidOnlyWithTagAndReplyIdentifier)
{
    // One flipped bit in the last byte shows that the whole identifier is compared, not just its
    // beginning.
    DiscoveryIdentifier other = kDefaultPresenceReplyIdentifier;
    other[15] ^= 1;
    const struct {
        ReplyFields fields;
        bool valid;
    } cases[] = {
        {{}, true},
        {{.head = "PRESENCe"}, false},
        {{.head = "DISCOVER"}, false},
        {{.identifier = kDefaultDiscoveryRequestIdentifier}, false},
        {{.identifier = other}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(infoFrom(c.fields).isValid(), c.valid) << c.fields.head;
    // The same bytes count as valid once the caller names the other identifier as the expected
    // one.
    EXPECT_TRUE(infoFrom({.identifier = other}).isValid(other));
    EXPECT_NE(kDefaultDiscoveryRequestIdentifier, kDefaultPresenceReplyIdentifier);
}

// The receive path's gate: what a datagram must be to become a record.
TEST(EthernetPresenceInfoTest, FromReplyTakesOnlyWholeValidReplies)
{
    DiscoveryIdentifier other = kDefaultPresenceReplyIdentifier;
    other[0] ^= 0x80;
    const struct {
        ReplyFields fields;
        bool taken;
    } cases[] = {
        {{}, true},
        {{.size = 1024}, true},
        {{.size = 99}, false},
        {{.size = 0}, false},
        {{.head = "ABSENCE!"}, false},
        {{.identifier = other}, false},
    };
    for (const auto& c : cases) {
        const Bytes bytes = makeReply(c.fields);
        const auto info = EthernetPresenceInfo::fromReply(bytes.data(), bytes.size(), kDefaultPresenceReplyIdentifier,
                                                          0x0A000001u, 37373, 55);
        ASSERT_EQ(info.has_value(), c.taken) << c.fields.size << " " << c.fields.head;
        if (info) {
            // Equality leaves out the time, so the time is checked on its own in the next line.
            EXPECT_EQ(*info, EthernetPresenceInfo::fromPacket(bytes.data(), bytes.size(), 0x0A000001u, 37373, 55));
            EXPECT_EQ(info->time, 55);
        }
    }
    // A null buffer is refused even though the length claims a whole record.
    EXPECT_FALSE(EthernetPresenceInfo::fromReply(nullptr, 100, kDefaultPresenceReplyIdentifier, 0, 0, 0));
    const Bytes mine = makeReply({.identifier = other});
    EXPECT_TRUE(EthernetPresenceInfo::fromReply(mine.data(), mine.size(), other, 0, 0, 0));
}

// The name is read up to its first zero byte or the end of its field, and then trimmed. If nothing
// remains, the serial number in decimal, read as unsigned, takes its place: 0xFFFFFFFF gives
// 4294967295, not -1.
TEST(EthernetPresenceInfoTest, KeyIsTheTrimmedNameElseTheSerialNumber)
{
    const struct {
        std::string name;
        uint32_t serial;
        std::string key;
    } cases[] = {
        {"Dash", 4711, "Dash"},
        {"  Pit wall \t", 4711, "Pit wall"},
        {"", 4711, "4711"},
        {"   ", 4711, "4711"},
        {std::string("\0Hidden", 7), 4711, "4711"},
        {"", 0xFFFFFFFFu, "4294967295"},
        {"", 0, "0"},
        // Sixteen bytes without a terminator: read up to the field's end only.
        {"ABCDEFGHIJKLMNOP", 1, "ABCDEFGHIJKLMNOP"},
    };
    for (const auto& c : cases) {
        ReplyFields fields{.name = c.name, .serial = c.serial};
        EXPECT_EQ(infoFrom(fields).key(), c.key) << c.name;
    }
    // The field stops at byte 84 even when the uninterpreted bytes are text.
    EXPECT_EQ(infoFrom({.name = "ABCDEFGHIJKLMNOP", .tail = 'Z'}).key(), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(infoFrom({.serial = 0x01020304}).serialNumber(), 0x01020304u);
}

TEST(EthernetPresenceInfoTest, TextFieldsAndDescription)
{
    const EthernetPresenceInfo info =
        infoFrom({.name = "", .serial = 99, .model = " Dash 7 ", .tag = "R2\0xx"}, 0xC0A80105u);
    EXPECT_EQ(info.modelName(), "Dash 7");
    EXPECT_EQ(info.modelTag(), "R2");
    EXPECT_EQ(info.description(), String(u"Dash 7 R2, #99 on 192.168.1.5"));

    // A model name filling its field, in UTF-8, and bad UTF-8 that must not hurt.
    const std::string fullModel = "\xC3\xBC" + std::string(30, 'm');
    EXPECT_EQ(infoFrom({.model = fullModel}).modelName(), fullModel);
    EXPECT_FALSE(infoFrom({.model = "\xFF\xC3", .tag = "\xE2\x82"}).description().empty());
}

TEST(EthernetPresenceInfoTest, EqualityIgnoresTheTimeOnly)
{
    const EthernetPresenceInfo base = infoFrom({});
    EthernetPresenceInfo later = base;
    // Each sweep's reply carries a new time. If that counted, a display that answers unchanged
    // would look like a new record every time.
    later.time = 99999;
    EXPECT_EQ(base, later);
    // Bytes 84 to 99 take part in the comparison, as do the sender's address and port in the
    // checks below.
    EXPECT_FALSE(base == infoFrom({.tail = 1}));
    EXPECT_FALSE(base == infoFrom({}, kLoopback + 1));
    EXPECT_FALSE(base == infoFrom({}, kLoopback, 5001));
}

TEST(NetworkAdapterSourceTest, AddressTexts)
{
    const struct {
        uint32_t address;
        const char* text;
    } cases[] = {{0, "0.0.0.0"}, {0x7F000001u, "127.0.0.1"}, {0xFFFFFFFFu, "255.255.255.255"}, {0x0A000A64u, "10.0.10.100"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatIPv4(c.address), c.text);
}

TEST(NetworkAdapterSourceTest, MachineListHoldsUsableAddresses)
{
    std::vector<NetworkAdapter> adapters{adapter(1)};
    ASSERT_TRUE(getAdapterList(adapters));
    for (const NetworkAdapter& a : adapters) {
        EXPECT_NE(a.address, 0u);
        // The broadcast address is the adapter's address with all host bits set.
        EXPECT_EQ(a.broadcast, a.address | ~a.mask);
    }
    SystemNetworkAdapterSource source;
    ASSERT_EQ(source.createChangeEvent(), 0u);
    EXPECT_EQ(source.requestChangeNotification(), 0u);
    source.resetChangeEvent();
    source.cancelChangeRequest();
    source.closeChangeEvent();
    // With the event closed there is nothing to wait on, and the call reports no change.
    EXPECT_FALSE(source.waitForChange(0));
}

// --- sockets ------------------------------------------------------------------

TEST(UdpSocketTest, OversizedDatagramIsDroppedAndTheSenderKept)
{
    SocketSet poller;
    UdpSocket receiver(&poller);
    UdpSocket sender;
    ASSERT_TRUE(receiver.open().ok());
    ASSERT_TRUE(receiver.setNonBlocking().ok());
    ASSERT_TRUE(receiver.bind(kLoopback, 0).ok());
    ASSERT_TRUE(sender.open().ok());
    ASSERT_TRUE(sender.bind(kLoopback, 0).ok());
    EXPECT_EQ(poller.size(), 1u);

    // With a timeout of 0 and nothing sent, the socket counts as polled but not as readable. The
    // two states are separate.
    EXPECT_FALSE(poller.poll(0));
    EXPECT_TRUE(receiver.wasPolled());
    EXPECT_FALSE(receiver.isReadable());

    uint8_t buffer[1024];
    // One byte more than the receive buffer. The read has to fail with EMSGSIZE rather than hand
    // out the first 1024 bytes as if they were the datagram.
    const Bytes big(1025, 7);
    ASSERT_EQ(sender.sendTo(big.data(), big.size(), kLoopback, receiver.localPort()).status, 1025);
    ASSERT_TRUE(poller.poll(5000));
    EXPECT_TRUE(receiver.isReadable());
    const SocketResult tooBig = receiver.receiveFrom(buffer, sizeof buffer);
    EXPECT_FALSE(tooBig.ok());
    EXPECT_EQ(tooBig.systemError, EMSGSIZE);
    EXPECT_FALSE(receiver.wasPolled());
    EXPECT_FALSE(receiver.isReadable());

    // Exactly the size of the buffer is still accepted. That this datagram is the next one read
    // also shows that the oversized one is gone.
    const Bytes fits(1024, 8);
    ASSERT_EQ(sender.sendTo(fits.data(), fits.size(), kLoopback, receiver.localPort()).status, 1024);
    ASSERT_TRUE(poller.poll(5000));
    EXPECT_EQ(receiver.receiveFrom(buffer, sizeof buffer).status, 1024);
    EXPECT_EQ(receiver.senderAddress(), kLoopback);
    EXPECT_EQ(receiver.senderPort(), sender.localPort());

    // Nothing left: a non-blocking read fails, a fresh poll finds nothing.
    EXPECT_FALSE(receiver.pollNow());
    EXPECT_FALSE(receiver.receiveFrom(buffer, sizeof buffer).ok());
}

TEST(UdpSocketTest, SocketsLeaveThePollerAndOversizedCallsAreInternalErrors)
{
    SocketSet poller;
    {
        UdpSocket socket(&poller);
        ASSERT_TRUE(socket.open().ok());
        ASSERT_TRUE(socket.open().ok());  // registered once only
        EXPECT_EQ(poller.size(), 1u);
        uint8_t byte = 0;
        // The length is one more than the largest 32-bit int, 2147483647. It has to be refused
        // before the buffer is used, since only one byte stands behind it.
        EXPECT_THROW(socket.receiveFrom(&byte, std::size_t{1} << 31), InternalException);
        EXPECT_THROW(socket.sendTo(&byte, std::size_t{1} << 31, kLoopback, 1), InternalException);
    }
    // Destruction takes the socket out of the set, which would otherwise go on to poll an object
    // that no longer exists.
    EXPECT_EQ(poller.size(), 0u);
}

// --- the service ------------------------------------------------------------

TEST_F(EthernetDiscoveryTest, FourSweepsOfOneDisplay)
{
    EthernetDiscoveryService& service = makeService();
    responder_.answerAlways({.name = "Dash"});
    EthernetDiscoveryServicePrivate::startThread(service);

    for (int sweep = 1; sweep <= 4; ++sweep)
        sweepAt(1000 * sweep, sweep, sweep);

    EXPECT_EQ(recorder_->found.size(), 1u);
    EXPECT_EQ(recorder_->changed.size(), 1u);
    EXPECT_EQ(recorder_->received.size(), 4u);
    EXPECT_TRUE(recorder_->lost.empty());
    EXPECT_TRUE(recorder_->errors.empty());
    ASSERT_EQ(worker().knownDevices().size(), 1u);
    EXPECT_EQ(worker().knownDevices()[0].key(), "Dash");
    EXPECT_EQ(worker().knownDevices()[0].address, "127.0.0.1");
    EXPECT_EQ(recorder_->received[2].time, 3000);
    // The copy other threads take is the same list.
    EXPECT_EQ(worker().knownDevicesCopy(), worker().knownDevices());

    // Each request is the tag and the request identifier, 24 bytes exactly.
    Bytes expected(24);
    std::memcpy(expected.data(), "DISCOVER", 8);
    std::memcpy(expected.data() + 8, kDefaultDiscoveryRequestIdentifier.data(), 16);
    for (const Bytes& request : responder_.requestsSeen())
        EXPECT_EQ(request, expected);

    // The sweeps are spent: time passing sends no fifth.
    EXPECT_EQ(worker().pendingSweeps(), 0);
    // Three seconds after the last sweep at 4000: late enough for a fifth sweep if one were
    // pending, too early for the display to age out.
    setClock(7000);
    ASSERT_TRUE(waitForLoops(3));
    server().manualDispatcher().pump();
    EXPECT_EQ(responder_.requests(), 4u);
    EXPECT_EQ(recorder_->found.size(), 1u);
    EXPECT_TRUE(recorder_->lost.empty());
}

TEST_F(EthernetDiscoveryTest, MalformedRepliesAreIgnored)
{
    makeService();
    const ReplyFields good{.name = "Good", .size = 1024};
    // Over loopback the replies arrive in the order sent, so once the two good ones are counted
    // the five before them have been dealt with. The two good ones share their first 100 bytes and
    // thus give two receptions but a single find.
    responder_.setScript([&](std::size_t) {
        return std::vector<Bytes>{
            makeReply({.size = 99}),
            makeReply({.head = "ABSENCE!"}),
            makeReply({.identifier = kDefaultDiscoveryRequestIdentifier}),
            makeReply({.size = 1025}),
            Bytes{},
            makeReply(good),  // after the bad ones, so they have been read when it arrives
            // Differs from the one before only past byte 100: the same record.
            makeReply({.name = "Good", .size = 500}),
        };
    });
    EthernetDiscoveryServicePrivate::startThread(*service_);
    sweepAt(1000, 1, 2);

    ASSERT_EQ(recorder_->received.size(), 2u);
    EXPECT_EQ(recorder_->found.size(), 1u);
    EXPECT_EQ(recorder_->changed.size(), 1u);
    const Bytes sent = makeReply(good);
    EXPECT_TRUE(std::equal(recorder_->received[0].raw.begin(), recorder_->received[0].raw.end(), sent.begin()));
    EXPECT_EQ(recorder_->received[0].key(), "Good");
}

TEST_F(EthernetDiscoveryTest, ChangedRecordIsFoundAgainAndTheOldOneAgesOut)
{
    makeService();
    const ReplyFields first{.name = "Dash", .model = "Dash 7"};
    const ReplyFields second{.name = "Dash", .model = "Dash 8"};
    // Index 0 is the first sweep, so the model changes from the second reply on. The name stays
    // the same, yet the changed record is found as a new one beside the old, which makes two known
    // records.
    responder_.setScript([&](std::size_t index) { return std::vector<Bytes>{makeReply(index == 0 ? first : second)}; });
    EthernetDiscoveryServicePrivate::startThread(*service_);
    for (int sweep = 1; sweep <= 4; ++sweep)
        sweepAt(1000 * sweep, sweep, sweep);

    ASSERT_EQ(recorder_->found.size(), 2u);
    ASSERT_EQ(recorder_->changed.size(), 2u);
    EXPECT_EQ(recorder_->changed[1].modelName(), "Dash 8");
    EXPECT_EQ(worker().knownDevices().size(), 2u);

    // Later than 5 s after the last sweep the pass ages, but only against that
    // sweep: both records are younger than its threshold.
    setClock(9001);
    ASSERT_TRUE(waitForLoops(2));
    server().manualDispatcher().pump();
    EXPECT_TRUE(recorder_->lost.empty());

    // A refresh: four sweeps more, the display answering with its new record.
    worker().requestRefresh();
    EXPECT_EQ(worker().lastSweepTime(), 9001);
    // The refresh at 9001 restarts the count, so the sweeps fall at 10001, 11001, 12001 and 13001
    // and bring requests 5 to 8.
    for (int sweep = 1; sweep <= 4; ++sweep)
        sweepAt(9001 + 1000 * sweep, 4 + sweep, 4 + sweep);
    EXPECT_EQ(recorder_->found.size(), 2u);
    EXPECT_EQ(recorder_->changed.size(), 2u);

    // Only the record nobody sent since the first sweep goes; the display that
    // kept answering stays.
    setClock(13001 + 5001);
    ASSERT_TRUE(pumpUntil([&] { return !recorder_->lost.empty(); }));
    ASSERT_EQ(recorder_->lost.size(), 1u);
    EXPECT_EQ(recorder_->lost[0].modelName(), "Dash 7");
    ASSERT_EQ(worker().knownDevices().size(), 1u);
    EXPECT_EQ(worker().knownDevices()[0].modelName(), "Dash 8");
    ASSERT_TRUE(waitForLoops(2));
    server().manualDispatcher().pump();
    EXPECT_EQ(recorder_->lost.size(), 1u);

    // Ten seconds after the last sweep discovery goes quiet.
    setClock(13001 + 10000);
    EXPECT_TRUE(waitFor([&] { return !worker().isDiscoveryActive(); }));
}

// A device list that stays open asks for sweeps every 2 s, so they never run
// out: a display that stopped answering must still go, and be out of the
// known list by the time its listeners hear of it.
TEST_F(EthernetDiscoveryTest, ADisplayThatStopsAnsweringIsLostWhileTheSweepsGoOn)
{
    makeService();
    responder_.setScript([](std::size_t index) {
        return index < 2 ? std::vector<Bytes>{makeReply({.name = "Gone"})} : std::vector<Bytes>{};
    });
    std::vector<bool> stillListed;
    // Looks at the list from inside the signal, because a check made afterwards could not tell
    // whether the record was removed before or after its listeners were told.
    service_->deviceLost.connect([&](const EthernetPresenceInfo& lost) {
        const auto listed = worker().knownDevicesCopy();
        stillListed.push_back(std::find(listed.begin(), listed.end(), lost) != listed.end());
    });
    EthernetDiscoveryServicePrivate::startThread(*service_);
    sweepAt(1000, 1, 1);
    sweepAt(2000, 2, 2);
    ASSERT_EQ(worker().knownDevices().size(), 1u);

    int64_t lostBy = 0;
    for (int64_t t = 3000; t <= 14000 && recorder_->lost.empty(); t += 1000) {
        // Asked for while sweeps are still pending, which tops them up and leaves their times
        // alone. After they had run out, a refresh this soon after a sweep would put the next one
        // two seconds after the last, and the count of one request per second would not be met.
        worker().requestRefresh();
        setClock(t);
        ASSERT_TRUE(responder_.waitForRequests(static_cast<std::size_t>(t / 1000))) << "no sweep at " << t;
        ASSERT_TRUE(waitForLoops(2));
        server().manualDispatcher().pump();
        lostBy = t;
    }
    ASSERT_EQ(recorder_->lost.size(), 1u) << "still listed while the sweeps go on";
    EXPECT_EQ(recorder_->lost[0].key(), "Gone");
    // Silent through the sweeps of more than the ageing time, no longer.
    EXPECT_GT(lostBy, 2000 + EthernetDiscoveryServicePrivate::kAgeingMs);
    EXPECT_LE(lostBy, 2000 + EthernetDiscoveryServicePrivate::kAgeingMs + 2 * EthernetDiscoveryServicePrivate::kSweepIntervalMs);
    EXPECT_TRUE(worker().knownDevices().empty());
    // One entry that is false: the signal came once, and the record was already out of the list.
    EXPECT_EQ(stillListed, (std::vector<bool>{false}));
}

// Each reply is merged with one look into the known records, not a walk
// through all of them.
TEST_F(EthernetDiscoveryTest, EachReplyLooksAtOneKnownRecord)
{
    makeService();
    constexpr uint32_t kDisplays = 200;
    responder_.setScript([](std::size_t) {
        std::vector<Bytes> replies;
        // An empty name makes the serial number the key, so the 200 replies are 200 different
        // displays.
        for (uint32_t serial = 1; serial <= kDisplays; ++serial)
            replies.push_back(makeReply({.name = "", .serial = serial}));
        return replies;
    });
    EthernetDiscoveryServicePrivate::startThread(*service_);
    sweepAt(1000, 1, kDisplays);
    sweepAt(2000, 2, 2 * kDisplays);
    EXPECT_EQ(worker().knownDevices().size(), kDisplays);
    EXPECT_EQ(recorder_->found.size(), kDisplays);
    // Two sweeps of 200 replies with one look each make 400. Walking the list would cost 0 + 1 +
    // ... + 199 = 19900 looks in the first sweep alone.
    EXPECT_EQ(worker().recordsLookedAt(), 2u * kDisplays);
}

TEST_F(EthernetDiscoveryTest, DisplaysAreKeyedByNameOrSerialNumber)
{
    makeService();
    responder_.setScript([](std::size_t index) {
        if (index > 0)
            return std::vector<Bytes>{};
        // The second name is blank and the third empty, so both fall back to the serial number.
        // The first and the last share a key but differ in the serial number, so the last counts
        // as a changed record.
        return std::vector<Bytes>{makeReply({.name = "Left", .serial = 1}), makeReply({.name = "  ", .serial = 2}),
                                  makeReply({.name = "", .serial = 3}), makeReply({.name = "Left", .serial = 4})};
    });
    EthernetDiscoveryServicePrivate::startThread(*service_);
    sweepAt(1000, 1, 4);

    EXPECT_EQ(recorder_->found.size(), 4u);
    std::vector<std::string> keys;
    for (const auto& record : recorder_->changed)
        keys.push_back(record.key());
    // The fourth reply replaces the record stored under "Left".
    EXPECT_EQ(keys, (std::vector<std::string>{"Left", "2", "3", "Left"}));
    EXPECT_EQ(recorder_->changed.back().serialNumber(), 4u);
}

TEST_F(EthernetDiscoveryTest, UnbindableAdapterIsReportedOnceUntilTheAdaptersChange)
{
    std::ifstream nonLocal("/proc/sys/net/ipv4/ip_nonlocal_bind");
    int allowed = 0;
    // With this kernel setting on, binding to a foreign address succeeds and the error under test
    // cannot occur.
    if (nonLocal >> allowed && allowed != 0)
        GTEST_SKIP() << "this machine binds to any address";

    test::ScopedMemoryLogger log(4);
    constexpr uint32_t kForeign = 0xC0000201u;  // 192.0.2.1, documentation range
    makeService({adapter(kForeign), adapter(kLoopback)});
    responder_.answerAlways({});
    EthernetDiscoveryServicePrivate::startThread(*service_);
    for (int sweep = 1; sweep <= 4; ++sweep)
        sweepAt(1000 * sweep, sweep, sweep);

    const String expected = String(u"Failed to bind device discovery network socket to 192.0.2.1: ") +
                            fromUtf8(formatSocketError(EADDRNOTAVAIL));
    ASSERT_TRUE(pumpUntil([&] { return !recorder_->errors.empty(); }));
    // The address failed to bind from the first sweep on, yet after four sweeps there is one
    // message.
    EXPECT_EQ(recorder_->errors, (std::vector<String>{expected}));

    adapters_->signalChange();
    // The refilled count is the sign that the change was handled. The calls and times below are
    // read at once without another wait, so the worker has to have finished them before it refills
    // the count.
    ASSERT_TRUE(waitFor([&] { return worker().pendingSweeps() == 4; }));
    EXPECT_EQ(adapters_->listCalls(), 2);
    // The last sweep time is moved ahead to 9000 although no sweep ran then. One second on from it
    // gives the next sweep at 10000, so 9999 must still be quiet.
    EXPECT_EQ(worker().lastSweepTime(), 4000 + 5000);
    EXPECT_GE(adapters_->cancelCalls_.load(), 1);
    EXPECT_EQ(adapters_->requestCalls_.load(), 2);

    // The first sweep after the change comes 6 s after the last one.
    setClock(9999);
    ASSERT_TRUE(waitForLoops(2));
    EXPECT_EQ(responder_.requests(), 4u);
    sweepAt(10000, 5, 5);
    ASSERT_TRUE(pumpUntil([&] { return recorder_->errors.size() == 2; }));
    EXPECT_EQ(recorder_->errors[1], expected);

    // A copy taken after the second error arrived, so the counts below cover both rounds of
    // binding.
    const auto lines = log.lines();
    auto count = [&](const std::string& text) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(count("Device discovery service: detected change to list of network adaptors."), 1);
    EXPECT_EQ(count("socket bound to 127.0.0.1"), 2);  // rebuilt after the change
    EXPECT_EQ(count(toUtf8(expected)), 2);
}

// Pending sweeps are used up even when there is no adapter to send on. With no request to wait
// for, the falling count is what shows progress: 3, 2, 1, 0.
TEST_F(EthernetDiscoveryTest, SweepsCountDownWithNoAdapter)
{
    makeService({});
    EthernetDiscoveryServicePrivate::startThread(*service_);
    for (int sweep = 1; sweep <= 4; ++sweep) {
        setClock(1000 * sweep);
        ASSERT_TRUE(waitFor([&] { return worker().pendingSweeps() == 4 - sweep; }));
    }
    EXPECT_EQ(worker().lastSweepTime(), 4000);
    EXPECT_EQ(responder_.requests(), 0u);
}

TEST_F(EthernetDiscoveryTest, RefreshTiming)
{
    const struct {
        int64_t requestAt;
        int64_t lastSweepAfter;
        int64_t nextSweep;
    } cases[] = {
        {4300, 5000, 6000},  // soon after a sweep: 2 s after that sweep
        {9000, 9000, 10000}, // long after: 1 s after the request
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requestAt);
        // Ends the old worker before the request count is taken, so that no late request can slip
        // in after it.
        service_.reset();
        responder_.setScript({});
        // Back to the base before the new service is made, since its times count from the clock
        // value it starts with.
        setClock(0);
        // The responder lives through both cases and keeps counting, so the numbers below are
        // relative to this one.
        const std::size_t before = responder_.requests();
        makeService();
        EthernetDiscoveryServicePrivate::startThread(*service_);
        for (int sweep = 1; sweep <= 4; ++sweep) {
            setClock(1000 * sweep);
            ASSERT_TRUE(responder_.waitForRequests(before + sweep));
        }
        // The responder can see the fourth request before the worker has noted the sweep's time,
        // and a refresh asked for in that gap would start from the wrong state.
        ASSERT_TRUE(waitFor([&] { return worker().lastSweepTime() == 4000; }));

        setClock(c.requestAt);
        worker().requestRefresh();
        EXPECT_EQ(worker().pendingSweeps(), 4);
        // In both cases the result is the later of the request time and one second after the last
        // sweep: 5000 for a request at 4300, 9000 for one at 9000. The next sweep follows a second
        // after that.
        EXPECT_EQ(worker().lastSweepTime(), c.lastSweepAfter);
        // Sweeps still pending: a second request leaves the time alone.
        worker().requestRefresh();
        EXPECT_EQ(worker().lastSweepTime(), c.lastSweepAfter);

        setClock(c.nextSweep - 1);
        ASSERT_TRUE(waitForLoops(2));
        EXPECT_EQ(responder_.requests(), before + 4);
        setClock(c.nextSweep);
        EXPECT_TRUE(responder_.waitForRequests(before + 5));
    }
}

TEST_F(EthernetDiscoveryTest, AddressChangeFailuresAreReported)
{
    // If creating the event fails there is nothing to close. If only the notification request
    // fails, the event exists by then and has to be closed once.
    const struct {
        uint32_t createCode;
        uint32_t requestCode;
        String text;
        int closes;
    } cases[] = {
        {5, 0, String(u"Failed to create address change event: ") + formatWinApiError(5), 0},
        {0, 50, String(u"Failed to notify address change: ") + formatWinApiError(50), 1},
    };
    for (const auto& c : cases) {
        service_.reset();
        makeService();
        // The codes have to be set after makeService, which brings new adapters, and before the
        // thread starts and asks for them.
        adapters_->createCode_ = c.createCode;
        adapters_->requestCode_ = c.requestCode;
        EthernetDiscoveryServicePrivate::startThread(*service_);
        ASSERT_TRUE(pumpUntil([&] { return !recorder_->errors.empty(); }));
        EXPECT_EQ(recorder_->errors, (std::vector<String>{c.text}));
        ASSERT_TRUE(waitForLoops(2));
        // Without an event the worker neither waits on it nor follows changes.
        EXPECT_EQ(adapters_->waitCalls_.load(), 0);
        EXPECT_EQ(adapters_->closeCalls_.load(), c.closes);
    }
}

// An exception in the worker must not leave its thread, as that would terminate the process. It
// comes out as an error signal and a log line, and the same service can be started again
// afterwards.
TEST_F(EthernetDiscoveryTest, WorkerExceptionEndsTheThreadAndStartThreadRestartsIt)
{
    test::ScopedMemoryLogger log;
    makeService();
    adapters_->setThrowOnList(true);
    EthernetDiscoveryServicePrivate::startThread(*service_);
    ASSERT_TRUE(pumpUntil([&] { return !recorder_->errors.empty(); }));
    EXPECT_EQ(recorder_->errors, (std::vector<String>{u"Exception in device discovery service thread: adapter query failed"}));
    // The error is queued before the thread has quite ended, so the end needs a wait of its own.
    // Starting again too early would find the old thread still running.
    ASSERT_TRUE(waitFor([&] { return !worker().isThreadRunning(); }));
    const auto lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("adapter query failed"), std::string::npos);

    adapters_->setThrowOnList(false);
    responder_.answerAlways({});
    EthernetDiscoveryServicePrivate::startThread(*service_);
    EXPECT_TRUE(worker().isThreadRunning());
    sweepAt(1000, 1, 1);
}

TEST_F(EthernetDiscoveryTest, ThreadStartsOnFirstUseAndStopsOnDestruction)
{
    makeService();
    responder_.answerAlways({});
    EXPECT_FALSE(worker().isThreadRunning());
    EXPECT_EQ(worker().pendingSweeps(), 4);
    EXPECT_TRUE(worker().isDiscoveryActive());

    // startThread hands back the service it was given, so it can be used in an expression.
    EXPECT_EQ(&EthernetDiscoveryServicePrivate::startThread(*service_), service_.get());
    EthernetDiscoveryServicePrivate::startThread(*service_);  // already running: nothing new
    EXPECT_TRUE(worker().isThreadRunning());
    sweepAt(1000, 1, 1);

    worker().stop();
    EXPECT_FALSE(worker().isThreadRunning());
    // After stop() the worker is gone, so moving the clock must not add a pass. The move to 2000
    // also makes a sweep due as soon as the thread is started again.
    const uint64_t loops = worker().loopCount();
    setClock(2000);
    EXPECT_EQ(worker().loopCount(), loops);
    EthernetDiscoveryServicePrivate::startThread(*service_);
    ASSERT_TRUE(responder_.waitForRequests(2));

    // Replies and wake-ups still queued for the GUI thread find nothing to call.
    setClock(3000);
    ASSERT_TRUE(responder_.waitForRequests(3));
    // Nothing has been pumped since the first sweep, so deliveries are certain to be waiting when
    // the service is destroyed.
    ASSERT_TRUE(waitFor([&] { return server().pendingCount() > 0; }));
    const std::size_t received = recorder_->received.size();
    service_.reset();
    server().manualDispatcher().pump();
    EXPECT_EQ(recorder_->received.size(), received);
}

TEST_F(EthernetDiscoveryTest, ProcessInstanceIsOneObject)
{
    // Never started here: it would broadcast onto the machine's networks.
    EthernetDiscoveryService& first = EthernetDiscoveryServicePrivate::instance();
    EXPECT_EQ(&first, &EthernetDiscoveryServicePrivate::instance());
    EXPECT_FALSE(first.worker().isThreadRunning());
}

TEST_F(EthernetDiscoveryTest, IdentifiersAreSettings)
{
    EthernetDiscoverySettings same;
    // With equal identifiers a request could not be told from a reply by its identifier, and the
    // constructor refuses such settings.
    same.replyIdentifier = same.requestIdentifier;
    EXPECT_THROW(EthernetDiscoveryService{same}, InternalException);

    DiscoveryIdentifier request{};
    DiscoveryIdentifier reply{};
    request.fill(0x11);
    reply.fill(0x22);
    // Built by hand because makeService has no way to pass identifiers, and the service takes its
    // settings when it is constructed.
    adapters_ = std::make_shared<FakeAdapters>(std::vector<NetworkAdapter>{adapter(kLoopback)});
    EthernetDiscoverySettings settings;
    settings.requestIdentifier = request;
    settings.replyIdentifier = reply;
    settings.targetAddress = kLoopback;
    settings.targetPort = responder_.port();
    settings.adapters = adapters_;
    settings.millisecondTimer = [this] { return timer_.load(); };
    service_ = std::make_unique<EthernetDiscoveryService>(settings);
    recorder_ = std::make_unique<Recorder>(*service_);
    responder_.setScript([&](std::size_t) {
        // The reply with the default identifier goes first, so it has been read and dropped by the
        // time the accepted one arrives.
        return std::vector<Bytes>{makeReply({.name = "Default"}), makeReply({.name = "Own", .identifier = reply})};
    });
    EthernetDiscoveryServicePrivate::startThread(*service_);
    sweepAt(1000, 1, 1);
    ASSERT_EQ(recorder_->received.size(), 1u);
    EXPECT_EQ(recorder_->received[0].key(), "Own");
    const Bytes request0 = responder_.requestsSeen().at(0);
    ASSERT_EQ(request0.size(), 24u);
    // The identifier follows the eight-byte tag and fills the remaining 16 of the 24 bytes.
    EXPECT_TRUE(std::equal(request.begin(), request.end(), request0.begin() + 8));
}

} // namespace

TEST(EthernetPresenceInfoTest, TheTcpPortIsReadLittleEndianFromBytes90And91)
{
    std::array<uint8_t, EthernetPresenceInfo::kSize> reply{};
    // Low byte first: 0x39 + 0x30 * 256 = 57 + 12288 = 12345. Read the other way round, the bytes
    // would give 14640.
    reply[90] = 0x39;
    reply[91] = 0x30;
    EXPECT_EQ(EthernetPresenceInfo::fromPacket(reply.data(), reply.size(), 0, 0, 0).tcpPort(), 12345);
    // A short packet leaves the port at 0: no TCP transport.
    EXPECT_EQ(EthernetPresenceInfo::fromPacket(reply.data(), 90, 0, 0, 0).tcpPort(), 0);
}
