#pragma once
// The checks of ZarnComms frames: the checksums data blocks carry (8-bit
// sum, the low byte of a CRC-16, the whole CRC-16 high byte first), the
// trailer tests of received frames, and the reply checks that say whether a
// reply answers the request that caused it. A check looks only at the bytes
// it is given: a frame shorter than what it tests fails.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "zarncom/protocol/Protocol.h"

namespace zarncom {

uint8_t frameSum8(const uint8_t* bytes, size_t length) noexcept;
// CRC-16/CCITT-FALSE: polynomial 0x1021, initial 0xFFFF, not reflected.
uint16_t frameCrc16(const uint8_t* bytes, size_t length) noexcept;
// 2: the 8-bit sum, 3: the CRC's low byte, 4: the CRC high byte first;
// other modes append nothing.
void appendChecksum(std::vector<uint8_t>& frame, uint8_t checkMode);
uint32_t checksumWidth(uint8_t checkMode) noexcept;

// The trailer of the reply against the bytes before it (the request is not looked at).
bool frameCheckSum8Trailer(std::span<const uint8_t> request, std::span<const uint8_t> reply);
bool frameCheckCrc8Trailer(std::span<const uint8_t> request, std::span<const uint8_t> reply);
bool frameCheckCrc16Trailer(std::span<const uint8_t> request, std::span<const uint8_t> reply);
// The trailer check of a check mode; empty for modes without one.
ReplyCheck checksumTrailerCheck(uint8_t checkMode) noexcept;

// Not the error reply FF FF FF FF.
bool replyCheckNotError(std::span<const uint8_t> request, std::span<const uint8_t> reply);
bool replyCheckEchoFirstByte(std::span<const uint8_t> request, std::span<const uint8_t> reply);
bool replyCheckEchoHeader(std::span<const uint8_t> request, std::span<const uint8_t> reply);
bool replyCheckEchoAll(std::span<const uint8_t> request, std::span<const uint8_t> reply);
// The long frames of the extended protocol: the header echoed, the length
// the request's size code gives, the XOR byte last.
bool replyCheckLongRead(std::span<const uint8_t> request, std::span<const uint8_t> reply);
bool replyCheckLongWrite(std::span<const uint8_t> request, std::span<const uint8_t> reply);
// The 32-bit frames: six header bytes echoed.
bool replyCheckRead32(std::span<const uint8_t> request, std::span<const uint8_t> reply);
bool replyCheckWrite32(std::span<const uint8_t> request, std::span<const uint8_t> reply);

} // namespace zarncom
