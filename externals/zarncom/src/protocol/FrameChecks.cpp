#include "zarncom/protocol/FrameChecks.h"

#include <algorithm>

#include "zarn/io/Crc16.h"

namespace zarncom {

namespace {

bool frameEchoes(std::span<const uint8_t> q, std::span<const uint8_t> r, size_t n)
{
    return q.size() >= n && r.size() >= n && std::equal(q.begin(), q.begin() + std::ptrdiff_t(n), r.begin());
}

// The XOR of every byte but the last equals the last.
bool frameXorTrailer(std::span<const uint8_t> r)
{
    uint8_t x = 0;
    for (size_t i = 0; i + 1 < r.size(); ++i)
        x ^= r[i];
    return !r.empty() && x == r.back();
}

// 2 to the power of a 4-bit size code, and the header around it.
uint64_t frameBlockLength(uint8_t sizeCode, uint32_t header) { return (uint64_t(1) << (sizeCode & 0x0F)) + header; }

} // namespace

uint32_t checksumWidth(uint8_t checkMode) noexcept
{
    return checkMode == 2 || checkMode == 3 ? 1 : checkMode == 4 ? 2 : 0;
}

uint8_t frameSum8(const uint8_t* bytes, size_t length) noexcept
{
    uint8_t sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum;
}

uint16_t frameCrc16(const uint8_t* bytes, size_t length) noexcept
{
    uint16_t crc = zarn::kCrc16CcittInitial;
    // The foundation's CRC takes 32-bit lengths: longer data goes in pieces.
    while (length > 0) {
        const uint32_t piece = static_cast<uint32_t>(std::min<size_t>(length, 0x40000000));
        crc = zarn::crc16CcittUpdate(bytes, piece, crc);
        bytes += piece;
        length -= piece;
    }
    return crc;
}

void appendChecksum(std::vector<uint8_t>& frame, uint8_t checkMode)
{
    if (checkMode == 2) {
        frame.push_back(frameSum8(frame.data(), frame.size()));
    } else if (checkMode == 3) {
        frame.push_back(static_cast<uint8_t>(frameCrc16(frame.data(), frame.size())));
    } else if (checkMode == 4) {
        const uint16_t crc = frameCrc16(frame.data(), frame.size());
        frame.push_back(static_cast<uint8_t>(crc >> 8));
        frame.push_back(static_cast<uint8_t>(crc));
    }
}

bool frameCheckSum8Trailer(std::span<const uint8_t>, std::span<const uint8_t> r)
{
    return !r.empty() && frameSum8(r.data(), r.size() - 1) == r.back();
}

bool frameCheckCrc8Trailer(std::span<const uint8_t>, std::span<const uint8_t> r)
{
    return !r.empty() && static_cast<uint8_t>(frameCrc16(r.data(), r.size() - 1)) == r.back();
}

bool frameCheckCrc16Trailer(std::span<const uint8_t>, std::span<const uint8_t> r)
{
    if (r.size() < 2)
        return false;
    const uint16_t stored = static_cast<uint16_t>(r[r.size() - 2] << 8 | r.back());
    return frameCrc16(r.data(), r.size() - 2) == stored;
}

ReplyCheck checksumTrailerCheck(uint8_t checkMode) noexcept
{
    switch (checkMode) {
    case 2: return ReplyCheck(&frameCheckSum8Trailer);
    case 3: return ReplyCheck(&frameCheckCrc8Trailer);
    case 4: return ReplyCheck(&frameCheckCrc16Trailer);
    default: return {};
    }
}

bool replyCheckNotError(std::span<const uint8_t>, std::span<const uint8_t> r)
{
    return !(r.size() == 4 && r[0] == 0xFF && r[1] == 0xFF && r[2] == 0xFF && r[3] == 0xFF);
}

bool replyCheckEchoFirstByte(std::span<const uint8_t> q, std::span<const uint8_t> r) { return frameEchoes(q, r, 1); }

bool replyCheckEchoHeader(std::span<const uint8_t> q, std::span<const uint8_t> r) { return frameEchoes(q, r, 2); }

bool replyCheckEchoAll(std::span<const uint8_t> q, std::span<const uint8_t> r)
{
    return q.size() == r.size() && std::equal(q.begin(), q.end(), r.begin());
}

bool replyCheckLongRead(std::span<const uint8_t> q, std::span<const uint8_t> r)
{
    return r.size() >= 5 && frameEchoes(q, r, 3) && r.size() == frameBlockLength(q[0], 4) && frameXorTrailer(r);
}

bool replyCheckLongWrite(std::span<const uint8_t> q, std::span<const uint8_t> r)
{
    return q.size() >= 4 && r.size() >= 4 && frameEchoes(q, r, 3) && q.back() == r.back();
}

bool replyCheckRead32(std::span<const uint8_t> q, std::span<const uint8_t> r)
{
    return r.size() >= 7 && frameEchoes(q, r, 6) && r.size() == frameBlockLength(q[1], 7) && frameXorTrailer(r);
}

bool replyCheckWrite32(std::span<const uint8_t> q, std::span<const uint8_t> r)
{
    return q.size() >= 7 && r.size() >= 7 && frameEchoes(q, r, 6) && q.back() == r.back();
}

} // namespace zarncom
