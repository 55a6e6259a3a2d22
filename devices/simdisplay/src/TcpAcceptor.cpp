/*
 * Serves a simulated display over TCP on loopback and answers the discovery requests that lead a
 * client to it. One thread polls the listener, the discovery socket and a single client, passes
 * client bytes to SimDisplay::exchange() and sends the answers back. start() must come before
 * presence(), as it learns the ports that the reply names. discoverOnLoopback() is the asking side
 * of the same exchange.
 */
#include "devices/simdisplay/TcpAcceptor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "zarn/net/SocketSet.h"
#include "zarn/net/TcpSocket.h"
#include "zarn/net/UdpSocket.h"

namespace Display::simdisplay {

namespace {

constexpr uint32_t kAcceptorLoopback = 0x7F000001u;
constexpr uint32_t kAcceptorAnyAddress = 0;
constexpr size_t kDiscoveryRequestSize = 24;

// The discovery service broadcasts from each adapter's socket, so the request
// that reaches us over lo comes from 127/8. The copies from the machine's
// other addresses go unanswered: a reply to them would name an address whose
// TCP port is closed to us, and the network has no business here.
bool acceptorAnswers(uint32_t sender)
{
    return (sender >> 24) == 127;
}

} // namespace

// The set comes first because the sockets take its address when they are built; it is also
// destroyed last, after they are gone.
struct TcpAcceptor::Sockets {
    zarn::SocketSet set;
    zarn::TcpSocket listener{&set};
    zarn::UdpSocket discovery{&set};
    zarn::TcpSocket client{&set};
};

TcpAcceptor::TcpAcceptor(std::shared_ptr<SimDisplay> display, uint16_t discoveryPort)
    : display_(std::move(display)), discoveryPort_(discoveryPort), sockets_(std::make_unique<Sockets>())
{
}

TcpAcceptor::~TcpAcceptor()
{
    stop();
}

void TcpAcceptor::start()
{
    Sockets& s = *sockets_;
    // Port 0 lets the system choose, so displays can run side by side; the chosen number is read
    // back below. The listener takes loopback connections only.
    if (!s.listener.open().ok() || !s.listener.listen(kAcceptorLoopback, 0, 1).ok() ||
        !s.listener.setNonBlocking().ok())
        throw std::runtime_error("the simulated display cannot listen on TCP");
    tcpPort_ = s.listener.localPort();
    // Bound to every local address, since a request may arrive as a broadcast; acceptorAnswers()
    // then sorts the senders.
    if (!s.discovery.open().ok() || !s.discovery.setNonBlocking().ok() ||
        !s.discovery.bind(kAcceptorAnyAddress, discoveryPort_).ok())
        throw std::runtime_error("the simulated display cannot bind its discovery port");
    // Both ports are final before the thread starts, so run() can put them into replies without a
    // lock.
    discoveryPort_ = s.discovery.localPort();
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

// Ends the thread but leaves the sockets open; they go with sockets_. The thread notices within
// about one 20 ms poll.
void TcpAcceptor::stop()
{
    running_ = false;
    if (thread_.joinable())
        thread_.join();
}

// Fields have fixed places and the array starts zeroed, so a short model or version is followed by
// zeros and a long one is cut. Numbers are little-endian: port 50000, 0xC350, becomes 50 C3, and
// the 16-bit serial 7 widens to 07 00 00 00.
std::array<uint8_t, zarn::EthernetPresenceInfo::kSize> TcpAcceptor::presenceReply() const
{
    std::array<uint8_t, zarn::EthernetPresenceInfo::kSize> reply{};
    std::memcpy(reply.data(), "PRESENCE", 8);
    std::copy(zarn::kDefaultPresenceReplyIdentifier.begin(), zarn::kDefaultPresenceReplyIdentifier.end(),
              reply.begin() + 8);
    const std::string& model = display_->model();
    std::copy_n(model.begin(), std::min<size_t>(model.size(), zarn::EthernetPresenceInfo::kModelNameSize),
                reply.begin() + zarn::EthernetPresenceInfo::kModelNameOffset);
    const std::string& version = display_->version();
    std::copy_n(version.begin(), std::min<size_t>(version.size(), zarn::EthernetPresenceInfo::kModelTagSize),
                reply.begin() + zarn::EthernetPresenceInfo::kModelTagOffset);
    const uint32_t serial = display_->serial();
    for (int i = 0; i < 4; ++i)
        reply[zarn::EthernetPresenceInfo::kSerialNumberOffset + i] = static_cast<uint8_t>(serial >> (8 * i));
    reply[zarn::EthernetPresenceInfo::kTcpPortOffset] = static_cast<uint8_t>(tcpPort_);
    reply[zarn::EthernetPresenceInfo::kTcpPortOffset + 1] = static_cast<uint8_t>(tcpPort_ >> 8);
    return reply;
}

// Parses the very packet the discovery socket would send, so a link can skip the UDP round trip
// and still get the same data.
zarn::EthernetPresenceInfo TcpAcceptor::presence() const
{
    const auto reply = presenceReply();
    return zarn::EthernetPresenceInfo::fromPacket(reply.data(), reply.size(), kAcceptorLoopback, discoveryPort_, 0);
}

void TcpAcceptor::run()
{
    Sockets& s = *sockets_;
    std::vector<uint8_t> buffer(64 * 1024);
    std::vector<uint8_t> pending;  // answers the client has not taken yet
    uint64_t taken = 0;
    while (running_) {
        s.set.poll(20);
        if (s.discovery.isReadable()) {
            const zarn::SocketResult got = s.discovery.receiveFrom(buffer.data(), buffer.size());
            // The length goes first: the buffer is reused, and after a short datagram the compared
            // bytes could be left over from earlier input.
            if (got.status >= static_cast<int32_t>(kDiscoveryRequestSize) &&
                acceptorAnswers(s.discovery.senderAddress()) && std::memcmp(buffer.data(), "DISCOVER", 8) == 0 &&
                std::equal(zarn::kDefaultDiscoveryRequestIdentifier.begin(),
                           zarn::kDefaultDiscoveryRequestIdentifier.end(), buffer.begin() + 8)) {
                const auto reply = presenceReply();
                s.discovery.sendTo(reply.data(), reply.size(), s.discovery.senderAddress(), s.discovery.senderPort());
                ++discoveryRequests_;
            }
        }
        // One client at a time; another connection waits at the listener until this one closes.
        // Resetting taken makes the fault limits count per connection, and clearing pending keeps
        // old answers from the next client.
        if (s.listener.isReadable() && !s.client.isOpen()) {
            if (s.listener.accept(s.client).ok()) {
                ++connections_;
                pending.clear();
                taken = 0;
            }
        }
        if (!s.client.isOpen())
            continue;
        const SimFaults faults = display_->faults();
        // Answers go out as the client takes them.
        const auto sendPending = [&] {
            while (!pending.empty()) {
                const zarn::SocketResult sent = s.client.send(pending.data(), pending.size());
                // The socket takes no more now; the rest stays queued for a later pass, so a slow
                // reader does not block discovery or stop().
                if (sent.status <= 0)
                    break;
                pending.erase(pending.begin(), pending.begin() + sent.status);
            }
        };
        sendPending();
        // A stalled display stops reading, but answers already queued still go out above.
        if (taken >= faults.stallAfterInput)
            continue;
        // A client accepted in this pass was not yet open during the poll above, so it is asked
        // directly.
        if (!s.client.isReadable() && !s.client.pollNow(0))
            continue;
        // Reads no further than the nearer limit: with closeAfterInput 100 and 60 bytes taken,
        // room is 40.
        const uint64_t room = std::min<uint64_t>(buffer.size(), std::min(faults.closeAfterInput, faults.stallAfterInput) - taken);
        const zarn::SocketResult got = s.client.receive(buffer.data(), static_cast<size_t>(room));
        // Zero means the client closed its side. EAGAIN just means nothing has come yet, so the
        // connection stays.
        if (got.status == 0 || (got.status < 0 && got.systemError != EAGAIN)) {
            s.client.close();  // the client went; wait for the next one
            continue;
        }
        if (got.status < 0)
            continue;
        taken += static_cast<uint64_t>(got.status);
        std::vector<uint8_t> answer = display_->exchange(buffer.data(), static_cast<size_t>(got.status));
        pending.insert(pending.end(), answer.begin(), answer.end());
        // The display has recorded the last bytes, but their answer is lost: the connection closes
        // before it is sent, and the next accept clears it.
        if (taken >= faults.closeAfterInput) {
            s.client.close();
        } else {
            // At once, as a display answers: the client sends nothing more
            // until it has the answer, so the next poll would only wait.
            sendPending();
        }
    }
}

// Asks once and waits up to waitMs for one reply; a socket error or silence gives nullopt.
std::optional<zarn::EthernetPresenceInfo> discoverOnLoopback(uint16_t discoveryPort, int waitMs)
{
    zarn::SocketSet set;
    zarn::UdpSocket asker(&set);
    if (!asker.open().ok() || !asker.bind(kAcceptorLoopback, 0).ok())
        return std::nullopt;
    std::vector<uint8_t> request(kDiscoveryRequestSize);
    std::memcpy(request.data(), "DISCOVER", 8);
    std::copy(zarn::kDefaultDiscoveryRequestIdentifier.begin(), zarn::kDefaultDiscoveryRequestIdentifier.end(),
              request.begin() + 8);
    if (!asker.sendTo(request.data(), request.size(), kAcceptorLoopback, discoveryPort).ok() || !set.poll(waitMs))
        return std::nullopt;
    uint8_t reply[512];
    const zarn::SocketResult got = asker.receiveFrom(reply, sizeof reply);
    if (!got.ok())
        return std::nullopt;
    return zarn::EthernetPresenceInfo::fromReply(reply, static_cast<size_t>(got.status),
                                                 zarn::kDefaultPresenceReplyIdentifier, asker.senderAddress(),
                                                 asker.senderPort(), 0);
}

} // namespace Display::simdisplay
