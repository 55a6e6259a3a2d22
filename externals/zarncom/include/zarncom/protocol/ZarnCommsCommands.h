#pragma once
// The command set the two ZarnComms protocols share: control letters, data
// blocks with a checksum, 32-bit addressed frames and raw frames; their
// request frames, the request and reply lengths, the reply checks, the
// decoders of the shared reply frames and collectReply. Numbers in frames are
// big-endian. A decoder never reads past the bytes it is given: short or
// empty frames give kind 0 and length 0, or the length a whole frame needs.

#include <cstdint>
#include <span>
#include <vector>

#include "zarncom/protocol/FrameChecks.h"
#include "zarncom/protocol/Protocol.h"

namespace zarncom {

namespace commandKind {
inline constexpr uint16_t kError = 0;
inline constexpr uint16_t kErrorReply = 1;
inline constexpr uint16_t kRead = 2;
inline constexpr uint16_t kWrite = 3;
inline constexpr uint16_t kRegister = 4;
inline constexpr uint16_t kRaw = 40;
inline constexpr uint16_t kRead32 = 21;
inline constexpr uint16_t kWrite32 = 22;
inline constexpr uint16_t kSize15Frame32 = 23;
inline constexpr uint16_t kBlockWithData = 33;
inline constexpr uint16_t kBlock = 34;
} // namespace commandKind

// Empties out, then writes the request frame of the command; kinds without
// one throw zarn::Exception "Protocol command error" (35 to 37 "ECU File type
// not handled by this version of software"), leaving out empty.
void encodeCommand(std::vector<uint8_t>& out, const ProtocolCommand& command);
uint32_t requestLength(const ProtocolCommand& command, bool longForm);
uint32_t requestLengthFor(const ProtocolCommand& command, uint32_t n, bool longForm);
uint32_t replyLength(const ProtocolCommand& command, bool longForm);
bool isControlCommand(const ProtocolCommand& command) noexcept;
ReplyCheck genericReplyCheck(const ProtocolCommand& command) noexcept;

// The decoders of the shared reply frames; each returns the frame length.
uint32_t decodeLetterReply(std::span<const uint8_t> frame, ProtocolCommand* command, std::vector<uint8_t>* data);
uint32_t decodeBlockFrame(std::span<const uint8_t> frame, ProtocolCommand* command, std::vector<uint8_t>* data);
uint32_t decode32BitFrame(std::span<const uint8_t> frame, ProtocolCommand* command, std::vector<uint8_t>* data);

// collectReply of both ZarnComms protocols.
uint32_t collectReplyShared(const IProtocol& protocol, const ProtocolRef& ref, ProtocolTransaction& transaction,
                            std::span<const uint8_t> reply);
// True, with the missing count, while fewer than expected bytes arrived.
bool progress(uint32_t expected, uint32_t received, uint32_t& missing) noexcept;

} // namespace zarncom
