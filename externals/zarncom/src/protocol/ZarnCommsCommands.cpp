#include "zarncom/protocol/ZarnCommsCommands.h"

#include <algorithm>
#include <bit>


namespace zarncom {

namespace {

using namespace commandKind;

[[noreturn]] void commandError() { throw zarn::Exception(u"Protocol command error"); }

void put24(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void put32(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 24));
    put24(out, value);
}

uint32_t get32(std::span<const uint8_t> frame, size_t at)
{
    return uint32_t(frame[at]) << 24 | uint32_t(frame[at + 1]) << 16 | uint32_t(frame[at + 2]) << 8 | frame[at + 3];
}

// A length that does not wrap for a hostile size.
uint32_t saturatedLength(uint32_t size, uint32_t header)
{
    return size > UINT32_MAX - header ? UINT32_MAX : size + header;
}

void appendData(std::vector<uint8_t>& out, const ProtocolCommand& command)
{
    out.insert(out.end(), command.data.begin(), command.data.end());
}

void encode32(std::vector<uint8_t>& out, const ProtocolCommand& command)
{
    const uint32_t extension = std::any_cast<uint32_t>(command.extra);
    uint32_t sizeCode = 15;
    if (command.kind != kSize15Frame32)
        sizeCode = command.size <= 1 ? 0 : static_cast<uint32_t>(std::bit_width(command.size) - 1);
    out.push_back(command.kind == kRead32 ? 0x03 : 0x02);
    out.push_back(static_cast<uint8_t>((extension << 4) | sizeCode));
    put32(out, command.address);
    if (command.kind == kRead32)
        return;
    if (command.kind == kWrite32)
        appendData(out, command);
    uint8_t x = 0;
    for (uint8_t b : out)
        x ^= b;
    out.push_back(x);
}

} // namespace

void encodeCommand(std::vector<uint8_t>& out, const ProtocolCommand& command)
{
    out.clear();
    try {
        switch (command.kind) {
        case kRegister:
            out.push_back(static_cast<uint8_t>(0x60 | (command.address & 0x1F)));
            break;
        case 5:
            out.push_back('L');
            break;
        case 6:
            out.push_back(0x5C);
            put24(out, command.size);
            break;
        case 7:
            out.push_back('X');
            put24(out, command.size);
            break;
        case 8:
            out.push_back('H');
            break;
        case 9:
            out.push_back('N');
            break;
        case 10:
            out.push_back('J');
            break;
        case 11:
        case 13:
            out.push_back('G');
            break;
        case 12:
            appendData(out, command);
            appendChecksum(out, command.checkMode);
            break;
        case 14:
            out.push_back('f');
            break;
        case 15:
            out.push_back('Z');
            break;
        case 16:
            out.push_back('X');
            break;
        case 17:
            out.push_back('S');
            appendData(out, command);
            break;
        case 19:
        case 20:
            out.push_back('Y');
            break;
        case kRead32:
        case kWrite32:
        case kSize15Frame32:
            encode32(out, command);
            break;
        case 35:
        case 36:
        case 37:
            throw zarn::Exception(u"ECU File type not handled by this version of software");
        case kRaw:
            appendData(out, command);
            break;
        default:
            commandError();
        }
    } catch (...) {
        out.clear();
        throw;
    }
}

uint32_t requestLength(const ProtocolCommand& command, bool longForm)
{
    const uint32_t w = checksumWidth(command.checkMode);
    switch (command.kind) {
    case kRead:
        return longForm ? 3 : 2;
    case kWrite:
        return longForm ? saturatedLength(command.size, 4) : 4;
    case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 13: case 14: case 15: case 16:
    case 19: case 20:
        return 1;
    case 12:
        return saturatedLength(command.size, w);
    case 17:
        return 5;
    case kRead32:
        return 6;
    case kWrite32:
        return saturatedLength(command.size, 7);
    case kSize15Frame32:
        return 7;
    case kRaw:
        return static_cast<uint32_t>(command.data.size());
    default:
        return 0;
    }
}

uint32_t requestLengthFor(const ProtocolCommand& command, uint32_t n, bool longForm)
{
    const uint32_t w = checksumWidth(command.checkMode);
    switch (command.kind) {
    case kRead:
        return longForm ? 3 : 2;
    case kWrite:
        return longForm ? saturatedLength(n, 4) : 4;
    case 4: case 5: case 8: case 9: case 10: case 11: case 13: case 14: case 15: case 16: case 19: case 20:
        return 1;
    case 6:
    case 7:
        return 4;
    case 12:
        return saturatedLength(n, w);
    case 17:
        return saturatedLength(n, 1);
    case kRead32:
        return 5;
    case kWrite32:
        return saturatedLength(command.size, 6);
    case kSize15Frame32:
        return 6;
    case kRaw:
        return static_cast<uint32_t>(command.data.size());
    default:
        return 0;
    }
}

uint32_t replyLength(const ProtocolCommand& command, bool longForm)
{
    const uint32_t w = checksumWidth(command.checkMode);
    switch (command.kind) {
    case kRead:
        return longForm ? saturatedLength(command.size, 4) : 4;
    case kWrite:
        return command.checkMode == 255 ? 0 : 4;
    case 4:
        return saturatedLength(command.size, 1);
    case 5: case 6: case 7: case 8: case 9: case 10:
        return 4;
    case 11: case 12: case 15: case 16: case 19: case 20:
        return 1;
    case 13: case 14: case 18:
        return saturatedLength(command.size, w);
    case kRead32:
        return saturatedLength(command.size, 7);
    case kWrite32:
    case kSize15Frame32:
        return 7;
    default:
        return 0;
    }
}

bool isControlCommand(const ProtocolCommand& command) noexcept { return command.kind >= 4 && command.kind <= 10; }

ReplyCheck genericReplyCheck(const ProtocolCommand& command) noexcept
{
    switch (command.kind) {
    case kRead:
        return ReplyCheck(&replyCheckEchoHeader);
    case kWrite: case 6: case 7: case 11: case 15: case 16:
        return ReplyCheck(&replyCheckEchoAll);
    case 4:
        return ReplyCheck(&replyCheckEchoFirstByte);
    case 5: case 8: case 9: case 10:
        return ReplyCheck(&replyCheckNotError);
    case 13: case 14: case 18:
        return checksumTrailerCheck(command.checkMode);
    default:
        return {};
    }
}

uint32_t decodeLetterReply(std::span<const uint8_t> frame, ProtocolCommand* command, std::vector<uint8_t>* data)
{
    uint16_t kind = kError;
    uint32_t length = 0;
    if (!frame.empty()) {
        const uint8_t b = frame[0];
        if ((b >> 5) == 3) {
            kind = kRegister;
            length = static_cast<uint32_t>(frame.size());
        } else if ((b >> 5) == 2) {
            length = 4;
            const bool bit2 = (b & 0x04) != 0;
            const bool bit4 = (b & 0x10) != 0;
            if ((b & 0x02) != 0)
                kind = bit4 ? 0 : bit2 ? 9 : 10;
            else if (bit2)
                kind = bit4 ? 6 : 5;
            else
                kind = bit4 ? 7 : 8;
        }
        if (data != nullptr && data->data() != frame.data())
            data->assign(frame.begin(), frame.end());
    }
    if (command != nullptr)
        command->kind = kind;
    return length;
}

uint32_t decodeBlockFrame(std::span<const uint8_t> frame, ProtocolCommand* command, std::vector<uint8_t>* data)
{
    if (frame.size() < 9) {
        if (command != nullptr)
            command->kind = kError;
        return 0;
    }
    ProtocolCommand decoded;
    decoded.size = get32(frame, 1);
    decoded.address = get32(frame, 5);
    decoded.kind = (frame[0] & 1) != 0 ? kBlockWithData : kBlock;
    decoded.checkMode = 1;
    decoded.longFrame = true;
    decoded.decoded = true;
    if (decoded.kind == kBlockWithData && data != nullptr)
        data->assign(frame.begin() + 9, frame.end());
    const uint32_t length = saturatedLength(decoded.size, 9);
    if (command != nullptr)
        *command = std::move(decoded);
    return length;
}

uint32_t decode32BitFrame(std::span<const uint8_t> frame, ProtocolCommand* command, std::vector<uint8_t>* data)
{
    if (frame.empty()) {
        if (command != nullptr)
            command->kind = kError;
        return 0;
    }
    ProtocolCommand decoded;
    decoded.kind = (frame[0] & 1) != 0 ? kRead32 : kWrite32;
    decoded.address = ProtocolCommand::kNoAddress;
    decoded.size = 0;
    if (frame.size() >= 2) {
        const uint32_t code = frame[1] & 0x0F;
        if (code == 15) {
            decoded.kind = kSize15Frame32;
            decoded.size = 15;
        } else {
            decoded.size = uint32_t(1) << code;
        }
        decoded.extra = static_cast<uint32_t>(frame[1] >> 4);
    }
    if (frame.size() >= 6)
        decoded.address = get32(frame, 2);
    if (data != nullptr) {
        if (frame.size() >= 7) {
            const size_t n = std::min<size_t>(decoded.size, frame.size() - 6);
            data->assign(frame.begin() + 6, frame.begin() + 6 + static_cast<std::ptrdiff_t>(n));
        } else if (frame.size() >= 5) {
            data->clear();
        }
    }
    decoded.checkMode = 1;
    decoded.longFrame = true;
    decoded.decoded = true;
    const uint32_t length = decoded.size + 6;
    if (command != nullptr)
        *command = std::move(decoded);
    return length;
}

uint32_t collectReplyShared(const IProtocol& protocol, const ProtocolRef& ref, ProtocolTransaction& transaction,
                            std::span<const uint8_t> reply)
{
    std::vector<uint8_t> data;
    const uint32_t length = protocol.decodeResponse(ref, reply, nullptr, &data);
    transaction.reply.assign(data.data(), data.size());
    return length;
}

bool progress(uint32_t expected, uint32_t received, uint32_t& missing) noexcept
{
    if (received < expected) {
        missing = expected - received;
        return true;
    }
    missing = 0;
    return false;
}

} // namespace zarncom
