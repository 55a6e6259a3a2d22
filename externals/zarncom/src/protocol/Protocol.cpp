#include "zarncom/protocol/Protocol.h"

#include <algorithm>
#include <bit>

#include "zarncom/archive/ZinArchive.h"
#include "zarncom/protocol/ZarnCommsCommands.h"

namespace zarncom {

namespace {

constinit const IProtocolInvalid gInvalid{};
constinit const IProtocolZarn13bit gZarn13bit{};
constinit const IProtocolZarnExtended gZarnExtended{};
constinit const IProtocolXcp gXcp{};

constinit const ProtocolRef gInvalidRef{&gInvalid, 0, 0, true};
constinit const ProtocolRef gZarn13bitRef{&gZarn13bit, 2, 1, true};
constinit const ProtocolRef gZarnExtendedRef{&gZarnExtended, 2, 1, true};
constinit const ProtocolRef gXcpRef{&gXcp, 2, 1, true};

} // namespace

ProtocolCommand::ProtocolCommand(ProtocolCommand&& other) noexcept
    : address(other.address), size(other.size), tag(other.tag), kind(other.kind), checkMode(other.checkMode),
      longFrame(other.longFrame), decoded(other.decoded), shortFrame(other.shortFrame), extra(std::move(other.extra)),
      data(std::move(other.data))
{
    other.extra.reset();
}

ProtocolCommand& ProtocolCommand::operator=(ProtocolCommand&& other) noexcept
{
    if (this != &other) {
        address = other.address;
        size = other.size;
        tag = other.tag;
        kind = other.kind;
        checkMode = other.checkMode;
        longFrame = other.longFrame;
        decoded = other.decoded;
        shortFrame = other.shortFrame;
        extra = std::move(other.extra);
        other.extra.reset();
        data = std::move(other.data);
    }
    return *this;
}

InvalidProtocolException::InvalidProtocolException() : zarn::Exception(u"Invalid ZarnComms Protocol") {}

const ProtocolRef& IProtocolInvalid::instance() noexcept { return gInvalidRef; }
const IProtocolInvalid& IProtocolInvalid::object() noexcept { return gInvalid; }
const ProtocolRef& IProtocolZarn13bit::instance() noexcept { return gZarn13bitRef; }
const IProtocolZarn13bit& IProtocolZarn13bit::object() noexcept { return gZarn13bit; }
const ProtocolRef& IProtocolZarnExtended::instance() noexcept { return gZarnExtendedRef; }
const IProtocolZarnExtended& IProtocolZarnExtended::object() noexcept { return gZarnExtended; }
const ProtocolRef& IProtocolXcp::instance() noexcept { return gXcpRef; }
const IProtocolXcp& IProtocolXcp::object() noexcept { return gXcp; }

ProtocolRef ProtocolRef::byIndex(int32_t index)
{
    switch (index) {
    case -1:
        return gInvalidRef;
    case 0:
        return gZarn13bitRef;
    case 1:
        return gZarnExtendedRef;
    case 2:
        return gXcpRef;
    default:
        throw InvalidProtocolException();
    }
}

int32_t ProtocolRef::index() const noexcept
{
    if (protocol == &gInvalid)
        return -1;
    if (protocol == &gZarn13bit)
        return 0;
    if (protocol == &gZarnExtended)
        return 1;
    if (protocol == &gXcp)
        return 2;
    return -1;
}

void ProtocolRef::serialize(ZinArchive& archive)
{
    if (!archive.isReading()) {
        int32_t stored = index();
        archive.serialize32(&stored);
        archive.serialize32(&maxReadBlock);
        archive.serialize32(&maxWriteBlock);
        return;
    }
    int32_t stored = 0;
    archive.serialize32(&stored);
    ProtocolRef read = byIndex(stored);
    archive.serialize32(&read.maxReadBlock);
    archive.serialize32(&read.maxWriteBlock);
    *this = read;
}

uint32_t ProtocolRef::decodeReply(std::span<const uint8_t> bytes, ProtocolCommand& command) const
{
    const IProtocol& p = protocol != nullptr ? *protocol : static_cast<const IProtocol&>(gInvalid);
    return p.decodeResponse(*this, bytes, &command, nullptr);
}

// --- the 13-bit protocol ---

namespace {

using namespace commandKind;

bool isReadOrWrite(const ProtocolCommand& command) noexcept
{
    return command.kind == kRead || command.kind == kWrite;
}

// log2 of the highest power of two not above the size (0 for 0 and 1), at most 15.
uint8_t longSizeCode(uint32_t size) noexcept
{
    const int code = size <= 1 ? 0 : std::bit_width(size) - 1;
    return static_cast<uint8_t>(std::min(code, 15));
}

bool allErrorBytes(std::span<const uint8_t> frame) noexcept
{
    return frame.size() >= 4 && frame[0] == 0xFF && frame[1] == 0xFF && frame[2] == 0xFF && frame[3] == 0xFF;
}

ProtocolCommand decodedCommand(uint32_t address, uint32_t size, uint16_t kind, bool longFrame)
{
    ProtocolCommand command;
    command.address = address;
    command.size = size;
    command.kind = kind;
    command.checkMode = 1;
    command.longFrame = longFrame;
    command.decoded = true;
    return command;
}

// An empty frame decodes to nothing.
uint32_t emptyFrame(ProtocolCommand* command)
{
    if (command != nullptr)
        command->kind = kError;
    return 0;
}

} // namespace

void IProtocolZarn13bit::encodeShortFrame(std::vector<uint8_t>& out, const ProtocolCommand& command)
{
    const bool read = command.kind == kRead;
    out.resize(read ? 2 : 4);
    const uint32_t address = command.address % 8192;
    out[0] = static_cast<uint8_t>(0x80 | (read ? 0x40 : 0) | (command.size == 2 ? 0x20 : 0) | (address >> 8));
    out[1] = static_cast<uint8_t>(address);
    if (read)
        return;
    const size_t n = command.data.size();
    out[2] = n > 1 && command.size == 2 ? command.data[n - 2] : 0;
    out[3] = n > 0 ? command.data[n - 1] : 0;
}

uint32_t IProtocolZarn13bit::decodeShortFrame(std::span<const uint8_t> frame, ProtocolCommand* command,
                                              std::vector<uint8_t>* data)
{
    if (frame.empty())
        return emptyFrame(command);
    if (allErrorBytes(frame)) {
        if (command != nullptr)
            command->kind = kErrorReply;
        if (data != nullptr)
            data->clear();
        return 4;
    }
    const uint16_t kind = (frame[0] & 0x40) != 0 ? kRead : kWrite;
    if (frame.size() == 1) {
        // An acknowledgement without address.
        if (command != nullptr)
            *command = decodedCommand(ProtocolCommand::kNoAddress, 1, kind, false);
        return 1;
    }
    const uint32_t address = (uint32_t(frame[0]) << 8 | frame[1]) & kHighestAddress;
    const uint32_t size = (frame[0] & 0x20) != 0 ? 2 : 1;
    if (frame.size() >= 4 && data != nullptr) {
        if (size == 2)
            data->assign(frame.begin() + 2, frame.begin() + 4);
        else
            data->assign(frame.begin() + 3, frame.begin() + 4);
    }
    if (command != nullptr)
        *command = decodedCommand(address, size, kind, false);
    // The whole frame, so that a caller with fewer bytes waits for the rest.
    return 4;
}

void IProtocolZarn13bit::limitShortFrameSize(const ProtocolRef& ref, ProtocolCommand& command) noexcept
{
    if (!isReadOrWrite(command) || command.size <= 1)
        return;
    command.size = command.kind == kRead || ref.maxWriteBlock >= 2 ? 2 : 1;
}

void IProtocolZarn13bit::encodeRequest(const ProtocolRef&, std::vector<uint8_t>& out,
                                       const ProtocolCommand& command) const
{
    if (isReadOrWrite(command))
        encodeShortFrame(out, command);
    else
        encodeCommand(out, command);
}

uint32_t IProtocolZarn13bit::collectReply(const ProtocolRef& ref, ProtocolTransaction& transaction,
                                          std::span<const uint8_t> reply) const
{
    return collectReplyShared(*this, ref, transaction, reply);
}

uint32_t IProtocolZarn13bit::decodeResponse(const ProtocolRef&, std::span<const uint8_t> frame,
                                            ProtocolCommand* command, std::vector<uint8_t>* data) const
{
    if (frame.empty())
        return emptyFrame(command);
    if (frame[0] < 0x80)
        return frame[0] == 0x08 || frame[0] == 0x09 ? decodeBlockFrame(frame, command, data)
                                                    : decodeLetterReply(frame, command, data);
    return decodeShortFrame(frame, command, data);
}

bool IProtocolZarn13bit::replyIncomplete(const ProtocolRef&, const ProtocolCommand& command,
                                         std::span<const uint8_t> received, uint32_t& missing) const
{
    return progress(zarncom::replyLength(command, false), static_cast<uint32_t>(received.size()), missing);
}

bool IProtocolZarn13bit::requestIncomplete(const ProtocolRef&, const ProtocolCommand& command,
                                           std::span<const uint8_t> received, uint32_t& missing) const
{
    return progress(zarncom::requestLength(command, false), static_cast<uint32_t>(received.size()), missing);
}

uint32_t IProtocolZarn13bit::replyLength(const ProtocolRef&, const ProtocolCommand& command) const
{
    return zarncom::replyLength(command, false);
}

uint32_t IProtocolZarn13bit::requestLengthFor(const ProtocolRef&, const ProtocolCommand& command, uint32_t n) const
{
    return zarncom::requestLengthFor(command, n, false);
}

ReplyCheck IProtocolZarn13bit::replyCheck(const ProtocolRef&, const ProtocolCommand& command) const
{
    return genericReplyCheck(command);
}

void IProtocolZarn13bit::limitSize(const ProtocolRef& ref, ProtocolCommand& command) const
{
    limitShortFrameSize(ref, command);
}

bool IProtocolZarn13bit::isControlCommand(const ProtocolRef&, const ProtocolCommand& command) const
{
    return zarncom::isControlCommand(command);
}

bool IProtocolZarn13bit::usesLongFrame(const ProtocolRef&, const ProtocolCommand&) const { return false; }

uint32_t IProtocolZarn13bit::highestAddress() const { return kHighestAddress; }

// --- the extended protocol ---

uint32_t IProtocolZarnExtended::decodeLongFrame(std::span<const uint8_t> frame, ProtocolCommand* command,
                                                std::vector<uint8_t>* data)
{
    if (frame.empty())
        return emptyFrame(command);
    const uint8_t b = frame[0];
    const uint32_t n = uint32_t(1) << (b & 0x0F);
    uint32_t address = ProtocolCommand::kNoAddress;
    if (frame.size() >= 3)
        address = uint32_t(frame[1]) << 8 | frame[2];
    if (data != nullptr) {
        if (frame.size() >= 4) {
            const size_t count = std::min<size_t>(n, frame.size() - 3);
            data->assign(frame.begin() + 3, frame.begin() + 3 + std::ptrdiff_t(count));
        } else if (frame.size() == 3) {
            data->clear();
        }
    }
    const bool read = (b & 0x10) != 0;
    if (command != nullptr)
        *command = decodedCommand(address, n, read ? kRead : kWrite, true);
    return read ? n + 4 : 4;
}

void IProtocolZarnExtended::encodeRequest(const ProtocolRef& ref, std::vector<uint8_t>& out,
                                          const ProtocolCommand& command) const
{
    if (!isReadOrWrite(command)) {
        encodeCommand(out, command);
        return;
    }
    const bool read = command.kind == kRead;
    const bool shortForm =
        command.shortFrame ||
        (!command.longFrame && read && ref.shortFramesAllowed &&
         ((command.size == 1 && command.address <= 0x1FFF) || (command.size == 2 && command.address <= 0x1FFE)));
    if (shortForm) {
        IProtocolZarn13bit::encodeShortFrame(out, command);
        return;
    }
    out.assign(read ? 3 : size_t(command.size) + 4, 0);
    out[0] = static_cast<uint8_t>((read ? 0x30 : 0x20) | longSizeCode(command.size));
    out[1] = static_cast<uint8_t>(command.address >> 8);
    out[2] = static_cast<uint8_t>(command.address);
    if (read)
        return;
    // A command whose data falls short of its size sends zeros for the rest.
    const size_t n = std::min<size_t>(command.data.size(), command.size);
    std::copy(command.data.begin(), command.data.begin() + std::ptrdiff_t(n), out.begin() + 3);
    uint8_t x = 0;
    for (size_t i = 0; i + 1 < out.size(); ++i)
        x ^= out[i];
    out.back() = x;
}

uint32_t IProtocolZarnExtended::collectReply(const ProtocolRef& ref, ProtocolTransaction& transaction,
                                             std::span<const uint8_t> reply) const
{
    return collectReplyShared(*this, ref, transaction, reply);
}

uint32_t IProtocolZarnExtended::decodeResponse(const ProtocolRef&, std::span<const uint8_t> frame,
                                               ProtocolCommand* command, std::vector<uint8_t>* data) const
{
    if (frame.empty())
        return emptyFrame(command);
    const uint8_t b = frame[0];
    if ((b & 0xE0) == 0x20)
        return decodeLongFrame(frame, command, data);
    if (b < 0x80) {
        if (b == 0x08 || b == 0x09)
            return decodeBlockFrame(frame, command, data);
        if (b == 0x02 || b == 0x03)
            return decode32BitFrame(frame, command, data);
        return decodeLetterReply(frame, command, data);
    }
    return IProtocolZarn13bit::decodeShortFrame(frame, command, data);
}

bool IProtocolZarnExtended::replyIncomplete(const ProtocolRef& ref, const ProtocolCommand& command,
                                            std::span<const uint8_t> received, uint32_t& missing) const
{
    if (allErrorBytes(received))
        return false;
    return progress(replyLength(ref, command), static_cast<uint32_t>(received.size()), missing);
}

bool IProtocolZarnExtended::requestIncomplete(const ProtocolRef& ref, const ProtocolCommand& command,
                                              std::span<const uint8_t> received, uint32_t& missing) const
{
    const bool longForm = received.empty() ? usesLongFrame(ref, command) : (received[0] & 0xE0) == 0x20;
    return progress(zarncom::requestLength(command, longForm), static_cast<uint32_t>(received.size()), missing);
}

uint32_t IProtocolZarnExtended::replyLength(const ProtocolRef& ref, const ProtocolCommand& command) const
{
    return zarncom::replyLength(command, usesLongFrame(ref, command));
}

uint32_t IProtocolZarnExtended::requestLengthFor(const ProtocolRef& ref, const ProtocolCommand& command,
                                                 uint32_t n) const
{
    return zarncom::requestLengthFor(command, n, usesLongFrame(ref, command));
}

ReplyCheck IProtocolZarnExtended::replyCheck(const ProtocolRef& ref, const ProtocolCommand& command) const
{
    if (command.kind == kRead32)
        return ReplyCheck(&replyCheckRead32);
    if (command.kind == kWrite32 || command.kind == kSize15Frame32)
        return ReplyCheck(&replyCheckWrite32);
    if (usesLongFrame(ref, command)) {
        if (command.kind == kRead)
            return ReplyCheck(&replyCheckLongRead);
        if (command.kind == kWrite)
            return ReplyCheck(&replyCheckLongWrite);
    }
    return genericReplyCheck(command);
}

void IProtocolZarnExtended::limitSize(const ProtocolRef& ref, ProtocolCommand& command) const
{
    if (command.kind == kRead32 || command.kind == kWrite32 || command.kind == kSize15Frame32)
        return;
    if (!usesLongFrame(ref, command)) {
        IProtocolZarn13bit::limitShortFrameSize(ref, command);
        return;
    }
    const uint32_t limit = command.kind == kRead ? ref.maxReadBlock : ref.maxWriteBlock;
    command.size = uint32_t(1) << longSizeCode(std::min(command.size, limit));
}

bool IProtocolZarnExtended::isControlCommand(const ProtocolRef&, const ProtocolCommand& command) const
{
    return zarncom::isControlCommand(command);
}

bool IProtocolZarnExtended::usesLongFrame(const ProtocolRef& ref, const ProtocolCommand& command) const
{
    if (command.shortFrame)
        return false;
    if (command.longFrame || command.kind == kWrite)
        return true;
    if (command.kind != kRead)
        return false;
    if (!ref.shortFramesAllowed || static_cast<int32_t>(command.size) > 2)
        return true;
    if (command.address == ProtocolCommand::kNoAddress)
        return false;
    if (command.size == 1 && command.address <= 0x1FFF)
        return false;
    if (command.size == 2 && command.address <= 0x1FFE)
        return false;
    return true;
}

uint32_t IProtocolZarnExtended::highestAddress() const { return kHighestAddress; }

// --- XCP: named, without frames ---

void IProtocolXcp::encodeRequest(const ProtocolRef&, std::vector<uint8_t>&, const ProtocolCommand&) const {}
uint32_t IProtocolXcp::collectReply(const ProtocolRef&, ProtocolTransaction&, std::span<const uint8_t>) const
{
    return 0;
}
uint32_t IProtocolXcp::decodeResponse(const ProtocolRef&, std::span<const uint8_t>, ProtocolCommand*,
                                      std::vector<uint8_t>*) const
{
    return 0;
}
bool IProtocolXcp::replyIncomplete(const ProtocolRef&, const ProtocolCommand&, std::span<const uint8_t>,
                                   uint32_t&) const
{
    return false;
}
bool IProtocolXcp::requestIncomplete(const ProtocolRef&, const ProtocolCommand&, std::span<const uint8_t>,
                                     uint32_t&) const
{
    return false;
}
uint32_t IProtocolXcp::replyLength(const ProtocolRef&, const ProtocolCommand&) const { return 0; }
uint32_t IProtocolXcp::requestLengthFor(const ProtocolRef&, const ProtocolCommand&, uint32_t) const { return 0; }
ReplyCheck IProtocolXcp::replyCheck(const ProtocolRef&, const ProtocolCommand&) const { return {}; }
void IProtocolXcp::limitSize(const ProtocolRef&, ProtocolCommand&) const {}
bool IProtocolXcp::isControlCommand(const ProtocolRef&, const ProtocolCommand&) const { return false; }
bool IProtocolXcp::usesLongFrame(const ProtocolRef&, const ProtocolCommand&) const { return false; }
uint32_t IProtocolXcp::highestAddress() const { return 0xFFFFFFFF; }

} // namespace zarncom
