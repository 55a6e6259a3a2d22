#pragma once
// The ECU wire protocols of the ZarnComms family behind one interface
// (IProtocol), the reference a definition and its connections hold (which
// protocol, with the ECU's block sizes), and the command and transaction
// values the protocols encode and decode. Protocols hold no state: each
// exists once and is known by its address.

#include <any>
#include <cstdint>
#include <span>
#include <vector>

#include "zarn/base/Exception.h"
#include "zarn/value/SmallByteArray.h"

namespace zarncom {

class ZinArchive;
class IProtocol;

// One ECU command: what the protocols encode and what decoders fill.
struct ProtocolCommand {
    static constexpr uint32_t kNoAddress = 0xFFFFFFFF;

    uint32_t address = kNoAddress;
    uint32_t size = 0;
    // Carried, never interpreted; decoders set it to 0.
    uint32_t tag = 0;
    uint16_t kind = 0;
    // The checksum of kinds 12, 13, 14 and 18 (2 sum, 3 CRC low byte, 4 CRC);
    // 255 on a write: no reply expected. Decoders set 1.
    uint8_t checkMode = 0;
    bool longFrame = false;
    bool decoded = false;
    // Wins over longFrame.
    bool shortFrame = false;
    // The 4-bit extension of a 32-bit frame (kinds 21 to 23), as uint32_t.
    std::any extra;
    zarn::SmallByteArray data;

    ProtocolCommand() = default;
    ProtocolCommand(const ProtocolCommand&) = default;
    ProtocolCommand& operator=(const ProtocolCommand&) = default;
    // The source's extra is left empty.
    ProtocolCommand(ProtocolCommand&& other) noexcept;
    ProtocolCommand& operator=(ProtocolCommand&& other) noexcept;
    ~ProtocolCommand() = default;
};

// A command and the data bytes its reply delivered.
struct ProtocolTransaction {
    ProtocolCommand command;
    zarn::SmallByteArray reply;
};

// Whether a reply frame answers a request frame; empty when nothing is checked.
class ReplyCheck {
public:
    using Function = bool (*)(std::span<const uint8_t> request, std::span<const uint8_t> reply);
    constexpr ReplyCheck() noexcept = default;
    constexpr explicit ReplyCheck(Function function) noexcept : function_(function) {}
    explicit operator bool() const noexcept { return function_ != nullptr; }
    Function function() const noexcept { return function_; }
    // An empty check passes every reply.
    bool operator()(std::span<const uint8_t> request, std::span<const uint8_t> reply) const
    {
        return function_ == nullptr || function_(request, reply);
    }
    friend bool operator==(const ReplyCheck&, const ReplyCheck&) noexcept = default;

private:
    Function function_ = nullptr;
};

class InvalidProtocolException : public zarn::Exception {
public:
    InvalidProtocolException();
    explicit InvalidProtocolException(const zarn::String& message) : zarn::Exception(message) {}
};

// Which protocol, with the ECU's block sizes.
struct ProtocolRef {
    const IProtocol* protocol = nullptr;
    uint32_t maxReadBlock = 0;
    uint32_t maxWriteBlock = 0;
    // Reads of low addresses may use the short 13-bit frame of the extended protocol.
    bool shortFramesAllowed = true;

    // The default reference of index -1, 0, 1 or 2; InvalidProtocolException otherwise.
    static ProtocolRef byIndex(int32_t index);
    // -1 for the invalid protocol and for a pointer to none of the four.
    int32_t index() const noexcept;
    bool isInvalid() const noexcept { return index() == -1; }
    // Index, read block and write block as three 32-bit values. Reading takes
    // the default reference of the stored index first; an unknown index
    // throws and leaves the reference as it was.
    void serialize(ZinArchive& archive);
    uint32_t decodeReply(std::span<const uint8_t> bytes, ProtocolCommand& command) const;

    friend bool operator==(const ProtocolRef&, const ProtocolRef&) noexcept = default;
};

class IProtocol {
public:
    virtual ~IProtocol() = default;
    virtual void encodeRequest(const ProtocolRef& ref, std::vector<uint8_t>& out,
                               const ProtocolCommand& command) const = 0;
    // Decodes the reply and keeps its data bytes in the transaction; the frame length.
    virtual uint32_t collectReply(const ProtocolRef& ref, ProtocolTransaction& transaction,
                                  std::span<const uint8_t> reply) const = 0;
    virtual uint32_t decodeResponse(const ProtocolRef& ref, std::span<const uint8_t> frame, ProtocolCommand* command,
                                    std::vector<uint8_t>* data) const = 0;
    // Whether more bytes are to come after those received, and how many.
    virtual bool replyIncomplete(const ProtocolRef& ref, const ProtocolCommand& command,
                                 std::span<const uint8_t> received, uint32_t& missing) const = 0;
    virtual bool requestIncomplete(const ProtocolRef& ref, const ProtocolCommand& command,
                                   std::span<const uint8_t> received, uint32_t& missing) const = 0;
    virtual uint32_t replyLength(const ProtocolRef& ref, const ProtocolCommand& command) const = 0;
    virtual uint32_t requestLengthFor(const ProtocolRef& ref, const ProtocolCommand& command,
                                      uint32_t dataLength) const = 0;
    virtual ReplyCheck replyCheck(const ProtocolRef& ref, const ProtocolCommand& command) const = 0;
    virtual void limitSize(const ProtocolRef& ref, ProtocolCommand& command) const = 0;
    virtual bool isControlCommand(const ProtocolRef& ref, const ProtocolCommand& command) const = 0;
    virtual bool usesLongFrame(const ProtocolRef& ref, const ProtocolCommand& command) const = 0;
    virtual uint32_t highestAddress() const = 0;
};

// Answers nothing and writes nothing.
class IProtocolInvalid final : public IProtocol {
public:
    static const ProtocolRef& instance() noexcept;
    static const IProtocolInvalid& object() noexcept;

    void encodeRequest(const ProtocolRef&, std::vector<uint8_t>&, const ProtocolCommand&) const override {}
    uint32_t collectReply(const ProtocolRef&, ProtocolTransaction&, std::span<const uint8_t>) const override
    {
        return 0;
    }
    uint32_t decodeResponse(const ProtocolRef&, std::span<const uint8_t>, ProtocolCommand*,
                            std::vector<uint8_t>*) const override
    {
        return 0;
    }
    bool replyIncomplete(const ProtocolRef&, const ProtocolCommand&, std::span<const uint8_t>,
                         uint32_t&) const override
    {
        return false;
    }
    bool requestIncomplete(const ProtocolRef&, const ProtocolCommand&, std::span<const uint8_t>,
                           uint32_t&) const override
    {
        return false;
    }
    uint32_t replyLength(const ProtocolRef&, const ProtocolCommand&) const override { return 0; }
    uint32_t requestLengthFor(const ProtocolRef&, const ProtocolCommand&, uint32_t) const override { return 0; }
    ReplyCheck replyCheck(const ProtocolRef&, const ProtocolCommand&) const override { return {}; }
    void limitSize(const ProtocolRef&, ProtocolCommand&) const override {}
    bool isControlCommand(const ProtocolRef&, const ProtocolCommand&) const override { return false; }
    bool usesLongFrame(const ProtocolRef&, const ProtocolCommand&) const override { return false; }
    uint32_t highestAddress() const override { return 0; }
};

// Every slot of a protocol with frames of its own.
#define ZARNCOM_PROTOCOL_SLOTS \
    void encodeRequest(const ProtocolRef& ref, std::vector<uint8_t>& out,                                           \
                       const ProtocolCommand& command) const override;                                              \
    uint32_t collectReply(const ProtocolRef& ref, ProtocolTransaction& transaction,                                 \
                          std::span<const uint8_t> reply) const override;                                           \
    uint32_t decodeResponse(const ProtocolRef& ref, std::span<const uint8_t> frame, ProtocolCommand* command,       \
                            std::vector<uint8_t>* data) const override;                                             \
    bool replyIncomplete(const ProtocolRef& ref, const ProtocolCommand& command, std::span<const uint8_t> received, \
                         uint32_t& missing) const override;                                                         \
    bool requestIncomplete(const ProtocolRef& ref, const ProtocolCommand& command,                                  \
                           std::span<const uint8_t> received, uint32_t& missing) const override;                    \
    uint32_t replyLength(const ProtocolRef& ref, const ProtocolCommand& command) const override;                    \
    uint32_t requestLengthFor(const ProtocolRef& ref, const ProtocolCommand& command,                               \
                              uint32_t dataLength) const override;                                                  \
    ReplyCheck replyCheck(const ProtocolRef& ref, const ProtocolCommand& command) const override;                   \
    void limitSize(const ProtocolRef& ref, ProtocolCommand& command) const override;                                \
    bool isControlCommand(const ProtocolRef& ref, const ProtocolCommand& command) const override;                   \
    bool usesLongFrame(const ProtocolRef& ref, const ProtocolCommand& command) const override;                      \
    uint32_t highestAddress() const override;

// The two ZarnComms protocols share the command set (ZarnCommsCommands.h)
// and build their reads and writes themselves. The 13-bit protocol: 13-bit
// addresses, one or two bytes in fixed frames (2-byte read requests, 4-byte
// writes and replies), FF FF FF FF the error reply.
class IProtocolZarn13bit final : public IProtocol {
public:
    static constexpr uint32_t kHighestAddress = 0x1FFF;

    static const ProtocolRef& instance() noexcept;
    static const IProtocolZarn13bit& object() noexcept;
    ZARNCOM_PROTOCOL_SLOTS

    // The short frames, which the extended protocol sends too.
    static void encodeShortFrame(std::vector<uint8_t>& out, const ProtocolCommand& command);
    // The frames whose first byte is at least 0x80.
    static uint32_t decodeShortFrame(std::span<const uint8_t> frame, ProtocolCommand* command,
                                     std::vector<uint8_t>* data);
    static void limitShortFrameSize(const ProtocolRef& ref, ProtocolCommand& command) noexcept;
};

// The extended protocol: long frames with 16-bit addresses and blocks of a
// power of two bytes with an XOR byte, the short frames for small reads of
// low addresses when the reference allows them, and the 32-bit frames.
class IProtocolZarnExtended final : public IProtocol {
public:
    static constexpr uint32_t kHighestAddress = 0xFFFF;

    static const ProtocolRef& instance() noexcept;
    static const IProtocolZarnExtended& object() noexcept;
    ZARNCOM_PROTOCOL_SLOTS

    static uint32_t decodeLongFrame(std::span<const uint8_t> frame, ProtocolCommand* command,
                                    std::vector<uint8_t>* data);
};

// Named in definitions (index 2) without frames: it encodes and decodes
// nothing and reaches the whole 32-bit address space.
class IProtocolXcp final : public IProtocol {
public:
    static const ProtocolRef& instance() noexcept;
    static const IProtocolXcp& object() noexcept;
    ZARNCOM_PROTOCOL_SLOTS
};

#undef ZARNCOM_PROTOCOL_SLOTS

} // namespace zarncom
