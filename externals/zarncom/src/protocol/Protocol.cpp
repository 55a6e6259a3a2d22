#include "zarncom/protocol/Protocol.h"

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

bool longFormOf(const IProtocol& protocol, const ProtocolRef& ref, const ProtocolCommand& command)
{
    return protocol.usesLongFrame(ref, command);
}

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

// --- the ZarnComms protocols: the shared command set; reads, writes and the
// frames of each protocol's own come with those protocols ---

namespace {

void encodeShared(std::vector<uint8_t>& out, const ProtocolCommand& command)
{
    if (command.kind == commandKind::kRead || command.kind == commandKind::kWrite) {
        // The protocol's own frames; none yet.
        out.clear();
        return;
    }
    encodeCommand(out, command);
}

uint32_t decodeShared(std::span<const uint8_t> frame, ProtocolCommand* command, std::vector<uint8_t>* data,
                      bool frames32)
{
    if (frame.empty()) {
        if (command != nullptr)
            command->kind = commandKind::kError;
        return 0;
    }
    const uint8_t first = frame[0];
    if (first == 0x08 || first == 0x09)
        return decodeBlockFrame(frame, command, data);
    if (frames32 && (first == 0x02 || first == 0x03))
        return decode32BitFrame(frame, command, data);
    if (first < 0x80)
        return decodeLetterReply(frame, command, data);
    // A read or write reply: the protocol's own frame.
    if (command != nullptr)
        command->kind = commandKind::kError;
    return 0;
}

} // namespace

#define ZARNCOM_ZARNCOMMS_SLOTS(Class, frames32, highest)                                                           \
    void Class::encodeRequest(const ProtocolRef&, std::vector<uint8_t>& out, const ProtocolCommand& command) const \
    {                                                                                                              \
        encodeShared(out, command);                                                                                \
    }                                                                                                              \
    uint32_t Class::collectReply(const ProtocolRef& ref, ProtocolTransaction& transaction,                          \
                                 std::span<const uint8_t> reply) const                                             \
    {                                                                                                              \
        return collectReplyShared(*this, ref, transaction, reply);                                                 \
    }                                                                                                              \
    uint32_t Class::decodeResponse(const ProtocolRef&, std::span<const uint8_t> frame, ProtocolCommand* command,    \
                                   std::vector<uint8_t>* data) const                                               \
    {                                                                                                              \
        return decodeShared(frame, command, data, frames32);                                                       \
    }                                                                                                              \
    bool Class::replyIncomplete(const ProtocolRef& ref, const ProtocolCommand& command, uint32_t received,          \
                                uint32_t& missing) const                                                           \
    {                                                                                                              \
        return progress(replyLength(ref, command), received, missing);                                             \
    }                                                                                                              \
    bool Class::requestIncomplete(const ProtocolRef& ref, const ProtocolCommand& command, uint32_t received,        \
                                  uint32_t& missing) const                                                         \
    {                                                                                                              \
        return progress(zarncom::requestLength(command, longFormOf(*this, ref, command)), received, missing);      \
    }                                                                                                              \
    uint32_t Class::replyLength(const ProtocolRef& ref, const ProtocolCommand& command) const                      \
    {                                                                                                              \
        return zarncom::replyLength(command, longFormOf(*this, ref, command));                                     \
    }                                                                                                              \
    uint32_t Class::requestLengthFor(const ProtocolRef& ref, const ProtocolCommand& command, uint32_t n) const     \
    {                                                                                                              \
        return zarncom::requestLengthFor(command, n, longFormOf(*this, ref, command));                             \
    }                                                                                                              \
    ReplyCheck Class::replyCheck(const ProtocolRef&, const ProtocolCommand& command) const                         \
    {                                                                                                              \
        return genericReplyCheck(command);                                                                         \
    }                                                                                                              \
    void Class::limitSize(const ProtocolRef&, ProtocolCommand&) const {}                                           \
    bool Class::isControlCommand(const ProtocolRef&, const ProtocolCommand& command) const                         \
    {                                                                                                              \
        return zarncom::isControlCommand(command);                                                                 \
    }                                                                                                              \
    bool Class::usesLongFrame(const ProtocolRef&, const ProtocolCommand&) const { return false; }                  \
    uint32_t Class::highestAddress() const { return highest; }

ZARNCOM_ZARNCOMMS_SLOTS(IProtocolZarn13bit, false, 0)
ZARNCOM_ZARNCOMMS_SLOTS(IProtocolZarnExtended, true, 0)

#undef ZARNCOM_ZARNCOMMS_SLOTS

// XCP: named, no frames.
void IProtocolXcp::encodeRequest(const ProtocolRef&, std::vector<uint8_t>&, const ProtocolCommand&) const {}
uint32_t IProtocolXcp::collectReply(const ProtocolRef&, ProtocolTransaction&, std::span<const uint8_t>) const
{
    return 0;
}
uint32_t IProtocolXcp::decodeResponse(const ProtocolRef&, std::span<const uint8_t>, ProtocolCommand* command,
                                      std::vector<uint8_t>*) const
{
    if (command != nullptr)
        command->kind = commandKind::kError;
    return 0;
}
bool IProtocolXcp::replyIncomplete(const ProtocolRef&, const ProtocolCommand&, uint32_t, uint32_t&) const
{
    return false;
}
bool IProtocolXcp::requestIncomplete(const ProtocolRef&, const ProtocolCommand&, uint32_t, uint32_t&) const
{
    return false;
}
uint32_t IProtocolXcp::replyLength(const ProtocolRef&, const ProtocolCommand&) const { return 0; }
uint32_t IProtocolXcp::requestLengthFor(const ProtocolRef&, const ProtocolCommand&, uint32_t) const { return 0; }
ReplyCheck IProtocolXcp::replyCheck(const ProtocolRef&, const ProtocolCommand&) const { return {}; }
void IProtocolXcp::limitSize(const ProtocolRef&, ProtocolCommand&) const {}
bool IProtocolXcp::isControlCommand(const ProtocolRef&, const ProtocolCommand&) const { return false; }
bool IProtocolXcp::usesLongFrame(const ProtocolRef&, const ProtocolCommand&) const { return false; }
uint32_t IProtocolXcp::highestAddress() const { return 0; }

} // namespace zarncom
