#include "platform/canports/CanDatagram.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

#include "zarn/base/PortLogLines.h"

namespace zarn {
namespace {

constexpr char kCanDatagramMagic[4] = {'z', 'C', 'A', 'N'};
constexpr uint32_t kCanDatagramExtendedBit = 0x80000000u;
constexpr uint32_t kCanDatagramRemoteBit = 0x40000000u;

// Reads forward through a datagram; every read is checked against what is left.
class CanDatagramCursor {
public:
    CanDatagramCursor(const uint8_t* data, size_t size) : data_(data), left_(size) {}

    bool byte(uint8_t& out)
    {
        if (left_ < 1)
            return false;
        out = *data_;
        advance(1);
        return true;
    }
    bool word16(uint16_t& out)
    {
        if (left_ < 2)
            return false;
        out = static_cast<uint16_t>(data_[0] | (data_[1] << 8));
        advance(2);
        return true;
    }
    bool word32(uint32_t& out)
    {
        if (left_ < 4)
            return false;
        out = uint32_t(data_[0]) | (uint32_t(data_[1]) << 8) | (uint32_t(data_[2]) << 16) | (uint32_t(data_[3]) << 24);
        advance(4);
        return true;
    }
    bool bytes(uint8_t* out, size_t count)
    {
        if (left_ < count)
            return false;
        if (count > 0)
            std::memcpy(out, data_, count);
        advance(count);
        return true;
    }
    bool skip(size_t count)
    {
        if (left_ < count)
            return false;
        advance(count);
        return true;
    }

private:
    void advance(size_t count)
    {
        data_ += count;
        left_ -= count;
    }
    const uint8_t* data_;
    size_t left_;
};

void canDatagramSetKind(CanFrame& frame, uint32_t word)
{
    frame.identifier = word & 0x1FFFFFFFu;
    if (word & kCanDatagramRemoteBit)
        frame.type = canframetype::kRemote;
    else if (word & kCanDatagramExtendedBit)
        frame.type = canframetype::kExtended;
    else
        frame.type = canframetype::kStandard;
}

} // namespace

bool parseDatagram(const std::function<void(const CanFrame&)>& sink, const uint8_t* data, size_t size)
{
    if (data == nullptr || size <= 3 || std::memcmp(data, kCanDatagramMagic, 4) != 0)
        return false;
    CanDatagramCursor in(data + 4, size - 4);
    uint8_t version = 0;
    uint8_t count = 0;
    if (!in.byte(version) || version != kCanDatagramVersion || !in.byte(count))
        return false;
    for (unsigned record = 0; record < count; ++record) {
        uint8_t type = 0;
        uint16_t length = 0;
        if (!in.byte(type) || !in.word16(length))
            return false;
        if (type != kCanDatagramClassicRecord && type != kCanDatagramFdRecord) {
            if (!in.skip(length))
                return false;
            continue;
        }
        const bool fd = type == kCanDatagramFdRecord;
        const size_t head = fd ? 5 : 4;
        const size_t most = fd ? 69 : 12;
        if (length < head || length > most)
            return false;
        CanFrame frame;
        uint32_t word = 0;
        if (!in.word32(word))
            return false;
        canDatagramSetKind(frame, word);
        if (fd && !in.byte(frame.flags))
            return false;
        frame.length = static_cast<uint8_t>(length - head);
        if (!in.bytes(frame.data.data(), frame.length))
            return false;
        sink(frame);
    }
    return true;
}

std::vector<uint8_t> buildCanDatagram(const CanFrame& frame)
{
    uint32_t word = 0;
    if (frame.type == canframetype::kExtended)
        word = (frame.identifier & 0x1FFFFFFFu) | kCanDatagramExtendedBit;
    else if (frame.type == canframetype::kRemote)
        word = (frame.identifier & 0x7FFu) | kCanDatagramRemoteBit;
    else
        word = frame.identifier & 0x7FFu;
    // A frame longer than a classic record can hold goes as an FD record, which
    // the reader takes, rather than as a classic record it would refuse.
    const uint8_t length = frame.length > 64 ? 64 : frame.length;
    const bool fd = length > 8;
    const uint16_t recordLength = static_cast<uint16_t>(length + (fd ? 5 : 4));
    std::vector<uint8_t> out(kCanDatagramMagic, kCanDatagramMagic + 4);
    out.push_back(kCanDatagramVersion);
    out.push_back(1);
    out.push_back(fd ? kCanDatagramFdRecord : kCanDatagramClassicRecord);
    out.push_back(static_cast<uint8_t>(recordLength & 0xFF));
    out.push_back(static_cast<uint8_t>(recordLength >> 8));
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(word >> shift));
    if (fd)
        out.push_back(frame.flags);
    out.insert(out.end(), frame.data.begin(), frame.data.begin() + length);
    return out;
}

uint32_t resolveHost(const std::string& host)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    addrinfo* found = nullptr;
    uint32_t address = 0;
    int error = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (error != 0) {
        logging::logResolveError(error);
    } else {
        for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
            if (a->ai_family == AF_INET && a->ai_addr != nullptr) {
                address = ntohl(reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr);
                break;
            }
        }
    }
    if (found != nullptr)
        ::freeaddrinfo(found);
    if (address == 0 && host == "localhost")
        address = INADDR_LOOPBACK;
    return address;
}

const std::array<uint8_t, 16>& fdLengthTable()
{
    static constexpr std::array<uint8_t, 16> kTable = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 16, 20, 24, 32, 48, 64};
    return kTable;
}

uint8_t nextFdLength(uint8_t length)
{
    for (uint8_t entry : fdLengthTable()) {
        if (entry > length)
            return entry;
    }
    return 64;
}

} // namespace zarn
