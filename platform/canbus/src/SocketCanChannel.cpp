// SocketCAN backend: interfaces of type ARPHRD_CAN, a raw CAN socket per open
// channel and a reader thread that moves frames into the channel's queue.

#include <fcntl.h>
#include <linux/can.h>
#include <linux/can/error.h>
#include <linux/can/netlink.h>
#include <linux/can/raw.h>
#include <linux/if_link.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "Backends.h"

namespace platform::can {
namespace {

// Compared as decimal text with the first line of an interface's sysfs type file.
constexpr int kArphrdCan = 280;

struct LinkDetails {
    std::string kind;      // "can", "vcan", "vxcan"...
    uint32_t bitRate = 0;  // 0: not reported
};

// One RTM_GETLINK round trip; unprivileged, unlike changing the bit timing.
LinkDetails queryLink(unsigned ifindex)
{
    LinkDetails details;
    int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return details;
    struct {
        nlmsghdr header;
        ifinfomsg info;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifinfomsg));
    request.header.nlmsg_type = RTM_GETLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.header.nlmsg_seq = 1;
    request.info.ifi_family = AF_UNSPEC;
    request.info.ifi_index = static_cast<int>(ifindex);
    // Bounds the recv below to one second, so a missing reply cannot hang a listing.
    timeval timeout{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (::send(fd, &request, request.header.nlmsg_len, 0) < 0) {
        ::close(fd);
        return details;
    }
    // Aligned because the bytes are read in place as nlmsghdr.
    alignas(nlmsghdr) char buffer[16384];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    ::close(fd);
    if (n <= 0)
        return details;
    int remaining = static_cast<int>(n);
    for (auto* header = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(header, remaining);
         header = NLMSG_NEXT(header, remaining)) {
        // An error reply has another type and is passed over, leaving the details empty.
        if (header->nlmsg_type != RTM_NEWLINK)
            continue;
        auto* info = static_cast<ifinfomsg*>(NLMSG_DATA(header));
        int attrLength = static_cast<int>(IFLA_PAYLOAD(header));
        // The values sit in nested attributes: IFLA_LINKINFO holds the kind and IFLA_INFO_DATA,
        // which in turn holds the CAN bit timing. Each level walks with its own remaining length,
        // so an inner walk cannot run past its parent.
        for (auto* attr = IFLA_RTA(info); RTA_OK(attr, attrLength); attr = RTA_NEXT(attr, attrLength)) {
            if (attr->rta_type != IFLA_LINKINFO)
                continue;
            int nestedLength = static_cast<int>(RTA_PAYLOAD(attr));
            for (auto* nested = static_cast<rtattr*>(RTA_DATA(attr)); RTA_OK(nested, nestedLength);
                 nested = RTA_NEXT(nested, nestedLength)) {
                if (nested->rta_type == IFLA_INFO_KIND) {
                    const char* text = static_cast<const char*>(RTA_DATA(nested));
                    // The length is bounded by the payload, with or without a terminating zero:
                    // five bytes holding "vcan" and a zero give "vcan".
                    details.kind.assign(text, strnlen(text, RTA_PAYLOAD(nested)));
                } else if (nested->rta_type == IFLA_INFO_DATA) {
                    int dataLength = static_cast<int>(RTA_PAYLOAD(nested));
                    for (auto* data = static_cast<rtattr*>(RTA_DATA(nested)); RTA_OK(data, dataLength);
                         data = RTA_NEXT(data, dataLength)) {
                        // The size check keeps the copy inside the attribute; a longer structure
                        // is accepted and its tail ignored.
                        if (data->rta_type == IFLA_CAN_BITTIMING && RTA_PAYLOAD(data) >= sizeof(can_bittiming)) {
                            can_bittiming timing{};
                            std::memcpy(&timing, RTA_DATA(data), sizeof timing);
                            details.bitRate = timing.bitrate;
                        }
                    }
                }
            }
        }
    }
    return details;
}

// A file that cannot be opened gives an empty string, which matches no interface type.
std::string readFirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The driver's name is the last part of the sysfs link's target: "../../bus/usb/drivers/abc" gives
// "abc". An interface without such a link gives an empty string.
std::string driverName(const std::string& ifname)
{
    char target[512];
    std::string link = "/sys/class/net/" + ifname + "/device/driver";
    // readlink adds no terminator, so one byte is kept back for the zero written below.
    ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0)
        return {};
    target[n] = 0;
    std::string path(target);
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A raw socket bound to the interface with the options every channel uses;
// opening and resetting a channel both come through here.
int openRawSocket(unsigned ifindex, OpenResult& result)
{
    // Non-blocking because readLoop reads until nothing is left; a blocking read there would never
    // look at the stop event.
    int fd = ::socket(PF_CAN, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, CAN_RAW);
    if (fd < 0) {
        result = (errno == EAFNOSUPPORT || errno == EPROTONOSUPPORT) ? OpenResult::NoDriver : OpenResult::Failed;
        return -1;
    }
    can_err_mask_t mask = CAN_ERR_MASK;
    if (::setsockopt(fd, SOL_CAN_RAW, CAN_RAW_ERR_FILTER, &mask, sizeof mask) < 0) {
        // Without error frames, bus-off and error counts would never be seen.
        result = OpenResult::Failed;
        ::close(fd);
        return -1;
    }
    // Binding to one index limits the socket to frames of that interface. An interface that has
    // gone is told apart from other failures, so that reset can report NoDevice.
    sockaddr_can address{};
    address.can_family = AF_CAN;
    address.can_ifindex = static_cast<int>(ifindex);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
        result = (errno == ENODEV || errno == ENXIO) ? OpenResult::NotFound : OpenResult::Failed;
        ::close(fd);
        return -1;
    }
    result = OpenResult::Ok;
    // The caller now owns the descriptor and must close it.
    return fd;
}

// Owns one socket and one reader thread. The thread is the only one that reads frames and updates
// the bus state, while send runs on the callers' threads and shares only fd_ with reset.
class SocketCanChannel : public Channel {
public:
    SocketCanChannel(InterfaceInfo info, unsigned ifindex, int fd)
        : Channel(std::move(info), 4096), ifindex_(ifindex), fd_(fd)
    {
        // Started in the constructor's body, when all members, including those declared after fd_,
        // are built.
        startReader();
    }

    ~SocketCanChannel() override
    {
        // The reader must have ended before the socket is closed, or it could poll a number
        // already reused for something else. It also uses stop_ and the base class's queue, which
        // are destroyed after this body.
        stopReader();
        ::close(fd_);
    }

    SendResult send(const Message& message) override
    {
        can_frame frame{};
        // The mask cuts the identifier to its width and the flag marks the wide form: extended
        // 0x18FF0001 becomes 0x98FF0001, while standard 0x923 is cut to 0x123.
        frame.can_id = message.extended ? ((message.id & CAN_EFF_MASK) | CAN_EFF_FLAG) : (message.id & CAN_SFF_MASK);
        if (message.remote)
            frame.can_id |= CAN_RTR_FLAG;
        frame.can_dlc = message.length > 8 ? 8 : message.length;
        std::memcpy(frame.data, message.data.data(), 8);
        ssize_t n = 0;
        {
            // A reset may be swapping the socket.
            std::lock_guard guard(fdLock_);
            n = ::write(fd_, &frame, sizeof frame);
        }
        if (n == static_cast<ssize_t>(sizeof frame))
            return SendResult::Ok;
        if (n >= 0)
            return SendResult::Failed;
        // A full transmit queue or socket buffer may clear by itself, so both are reported as
        // BufferFull rather than as a failure.
        switch (errno) {
        case ENOBUFS:
        case EAGAIN:
            return SendResult::BufferFull;
        case ENETDOWN:
            // The error is the same for an interface that is down and one that went bus-off; the
            // state last learned from error frames decides.
            return busState() == BusState::BusOff ? SendResult::BusOff : SendResult::NoDevice;
        case ENODEV:
        case ENXIO:
            return SendResult::NoDevice;
        default:
            return SendResult::Failed;
        }
    }

    // What a raw socket allows: a fresh socket on the same interface, with the
    // same options, in place of the old one, whose unread frames go with it;
    // the channel's queue is emptied too. Restarting the controller itself
    // needs CAP_NET_ADMIN; the kernel's restart-ms setting does that.
    ResetResult reset() override
    {
        std::lock_guard resetting(resetLock_);
        OpenResult opened = OpenResult::Failed;
        // Opened before the old socket is touched, so on failure the channel goes on with its old
        // socket, reader and queue.
        int fresh = openRawSocket(ifindex_, opened);
        if (fresh < 0)
            return opened == OpenResult::NotFound ? ResetResult::NoDevice : ResetResult::Failed;
        // The old reader is joined before its descriptor is closed and before the flush, so it can
        // neither read a closed socket nor queue an old frame after the flush.
        stopReader();
        {
            std::lock_guard guard(fdLock_);
            ::close(fd_);
            fd_ = fresh;
        }
        flushReceive();
        // Started after the flush, so that no frame read from the new socket is thrown away.
        startReader();
        return ResetResult::Ok;
    }

    // Restarting a controller needs CAP_NET_ADMIN; the kernel's restart-ms
    // setting recovers the interface and reports it with an error frame.
    void recoverBusOff() override {}

    BitRateResult setBitRate(uint32_t rate, uint32_t& actual) override
    {
        // The bit timing is the system's configuration (ip link ... bitrate),
        // so the channel only reports whether it matches.
        LinkDetails details = queryLink(::if_nametoindex(info().name.c_str()));
        actual = details.bitRate;
        // Rate 0 means that none was reported, so no comparison is made. Otherwise a request for
        // 500000 on a bus at 250000 gives Different, with 250000 in actual.
        if (details.bitRate == 0)
            return BitRateResult::Unknown;
        return details.bitRate == rate ? BitRateResult::Ok : BitRateResult::Different;
    }

private:
    void startReader()
    {
        // stopReader leaves the event signalled, because waitReadable does not consume it; without
        // this reset the new thread would end at once.
        stop_.reset();
        // The descriptor is passed by value, so the reader never touches fd_ and needs no fdLock_.
        reader_ = std::thread([this, fd = fd_] { readLoop(fd); });
    }

    void stopReader()
    {
        stop_.set();
        if (reader_.joinable())
            reader_.join();
    }

    void readLoop(int fd)
    {
        for (;;) {
            // Position 0 is the socket; the stop event (1) and a failed poll (-1) both end the
            // thread.
            int which = waitReadable({fd, stop_.fd()}, -1);
            if (which != 0)
                return;
            for (;;) {
                can_frame frame{};
                ssize_t n = ::read(fd, &frame, sizeof frame);
                if (n < 0) {
                    // The interface is gone, so the channel is marked absent and the thread ends;
                    // stopReader can still join it.
                    if (errno == ENODEV || errno == ENXIO) {
                        setPresent(false);
                        return;
                    }
                    if (errno == EINTR)
                        continue;
                    // Other errors, such as EAGAIN once the socket is drained, lead back to the
                    // wait.
                    break;
                }
                if (n < static_cast<ssize_t>(sizeof frame))
                    break;
                handleFrame(frame);
            }
        }
    }

    void handleFrame(const can_frame& frame)
    {
        Message m;
        // Tested first because in an error frame the identifier bits are error classes, not an
        // address.
        if (frame.can_id & CAN_ERR_FLAG) {
            handleErrorFrame(frame);
            return;
        }
        m.extended = (frame.can_id & CAN_EFF_FLAG) != 0;
        m.remote = (frame.can_id & CAN_RTR_FLAG) != 0;
        m.id = frame.can_id & (m.extended ? CAN_EFF_MASK : CAN_SFF_MASK);
        m.length = frame.can_dlc > 8 ? 8 : frame.can_dlc;
        std::memcpy(m.data.data(), frame.data, 8);
        deliver(m);
    }

    void handleErrorFrame(const can_frame& frame)
    {
        // An error frame tells only part of the state, so what it leaves out keeps its last known
        // value. Only the reader thread writes this state, so nothing changes it between this read
        // and setBusState.
        ChannelStatus before = status();
        BusState state = before.state;
        uint8_t tx = before.txErrors;
        uint8_t rx = before.rxErrors;
        uint32_t bits = 0;
        canid_t id = frame.can_id;
        if (id & CAN_ERR_CRTL) {
            uint8_t c = frame.data[1];
            if (c & (CAN_ERR_CRTL_RX_OVERFLOW | CAN_ERR_CRTL_TX_OVERFLOW))
                bits |= errorbits::kControllerOverrun;
            // Passive outranks warning: if one direction is passive and the other only at the
            // warning level, the result is Passive.
            if (c & (CAN_ERR_CRTL_RX_PASSIVE | CAN_ERR_CRTL_TX_PASSIVE))
                state = BusState::Passive;
            else if (c & (CAN_ERR_CRTL_RX_WARNING | CAN_ERR_CRTL_TX_WARNING))
                state = BusState::Warning;
#ifdef CAN_ERR_CRTL_ACTIVE
            else if (c & CAN_ERR_CRTL_ACTIVE)
                state = BusState::ErrorActive;
#endif
        }
        if (id & CAN_ERR_PROT) {
            uint8_t p = frame.data[2];
            if (p & CAN_ERR_PROT_STUFF)
                bits |= errorbits::kStuff;
            if (p & CAN_ERR_PROT_FORM)
                bits |= errorbits::kForm;
            if (p & CAN_ERR_PROT_BIT0)
                bits |= errorbits::kBit0;
            if (p & (CAN_ERR_PROT_BIT1 | CAN_ERR_PROT_BIT))
                bits |= errorbits::kBit1;
            // A CRC error is recognised by its place in the frame, held in data[3], and not by a
            // type bit in data[2].
            if (frame.data[3] == CAN_ERR_PROT_LOC_CRC_SEQ || frame.data[3] == CAN_ERR_PROT_LOC_CRC_DEL)
                bits |= errorbits::kCrc;
        }
        if (id & CAN_ERR_ACK)
            bits |= errorbits::kAck;
        if (id & CAN_ERR_BUSOFF)
            state = BusState::BusOff;
        // Tested last, so a restart wins over the other states reported in the same frame.
        if (id & CAN_ERR_RESTARTED)
            state = BusState::ErrorActive;
#ifdef CAN_ERR_CNT
        if (id & CAN_ERR_CNT) {
            tx = frame.data[6];
            rx = frame.data[7];
        }
#endif
        // Set only on a change: going from ErrorActive to Warning adds 0x80, while a second
        // warning frame adds nothing.
        if (state != before.state)
            bits |= errorbits::kBusState;
        // Stored before deliver, so whoever the message wakes already finds the new state in
        // status().
        setBusState(state, tx, rx);
        // A frame that brings only new counters updates the status without queueing a message.
        if (bits == 0)
            return;
        Message m;
        m.error = true;
        m.errorBits = bits;
        m.busState = state;
        m.txErrors = tx;
        m.rxErrors = rx;
        deliver(m);
    }

    const unsigned ifindex_;
    std::mutex resetLock_;  // one reset at a time
    std::mutex fdLock_;     // guards fd_ against a send during a reset
    // Owned by the channel; replaced only in reset, after the reader has stopped.
    int fd_;
    Event stop_;
    std::thread reader_;
};

} // namespace

namespace detail {

std::vector<InterfaceInfo> listSystemInterfaces()
{
    std::vector<InterfaceInfo> list;
    struct if_nameindex* names = ::if_nameindex();
    if (names == nullptr)
        return list;
    // The array ends with an entry of index 0 and a null name.
    for (struct if_nameindex* entry = names; entry->if_index != 0 && entry->if_name != nullptr; ++entry) {
        std::string name = entry->if_name;
        if (readFirstLine("/sys/class/net/" + name + "/type") != std::to_string(kArphrdCan))
            continue;
        LinkDetails details = queryLink(entry->if_index);
        std::string driver = driverName(name);
        InterfaceInfo info;
        info.name = name;
        // sourceIndex keeps its default of -1, which makes openChannel choose this backend.
        info.virtualKind = details.kind == "vcan" || details.kind == "vxcan";
        // The driver is preferred and the link kind is the fallback: "can0 (abc)", or "vcan0
        // (vcan)" without a driver. With neither, the name stands alone.
        std::string what = !driver.empty() ? driver : details.kind;
        info.description = what.empty() ? name : name + " (" + what + ")";
        list.push_back(std::move(info));
    }
    ::if_freenameindex(names);
    return list;
}

std::shared_ptr<Channel> openSocketCanChannel(const InterfaceInfo& info, OpenResult& result)
{
    // Looked up again by name, since the interface may have gone since it was listed.
    unsigned ifindex = ::if_nametoindex(info.name.c_str());
    if (ifindex == 0) {
        result = OpenResult::NotFound;
        return nullptr;
    }
    int fd = openRawSocket(ifindex, result);
    if (fd < 0)
        return nullptr;
    // The channel takes over the descriptor and closes it when destroyed.
    return std::make_shared<SocketCanChannel>(info, ifindex, fd);
}

} // namespace detail
} // namespace platform::can
