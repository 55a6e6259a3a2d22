#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProtocolFixtures.h"
#include "zarncom/protocol/ZarnCommsCommands.h"

namespace zarncom {
namespace {

using CommandBytes = std::vector<uint8_t>;

using test::commandOf;

CommandBytes encoded(const ProtocolCommand& c)
{
    CommandBytes out = {0xEE};
    encodeCommand(out, c);
    return out;
}

TEST(CommandSetTest, RequestFrames)
{
    ProtocolCommand block = commandOf(12, 0, 3, {1, 2, 3});
    block.checkMode = 2;
    ProtocolCommand write32 = commandOf(22, 0x00012345, 2, {0xAA, 0xBB});
    write32.extra = uint32_t(1);
    ProtocolCommand read32 = commandOf(21, 0x10203040, 8);
    read32.extra = uint32_t(0);
    ProtocolCommand code15 = commandOf(23, 0x1, 0);
    code15.extra = uint32_t(2);
    const struct {
        const char* name;
        ProtocolCommand command;
        CommandBytes frame;
    } cases[] = {
        {"register", commandOf(4, 0x1234), {0x74}},
        {"L", commandOf(5), {'L'}},
        {"0x5C size", commandOf(6, 0, 0x012345), {0x5C, 0x01, 0x23, 0x45}},
        {"X size", commandOf(7, 0, 0x10), {'X', 0, 0, 0x10}},
        {"block with sum", block, {1, 2, 3, 6}},
        {"S data", commandOf(17, 0, 2, {9, 8}), {'S', 9, 8}},
        {"32-bit write", write32, {0x02, 0x11, 0x00, 0x01, 0x23, 0x45, 0xAA, 0xBB, 0x65}},
        {"32-bit read", read32, {0x03, 0x03, 0x10, 0x20, 0x30, 0x40}},
        {"size code 15", code15, {0x02, 0x2F, 0, 0, 0, 1, 0x02 ^ 0x2F ^ 1}},
        {"raw", commandOf(40, 0, 0, {5, 6, 7}), {5, 6, 7}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encoded(c.command), c.frame) << c.name;
}

TEST(CommandSetTest, KindsWithoutARequestThrowAndLeaveTheOutputEmpty)
{
    const struct {
        uint16_t kind;
        const char16_t* message;
    } cases[] = {{0, u"Protocol command error"},
                 {1, u"Protocol command error"},
                 {18, u"Protocol command error"},
                 {33, u"Protocol command error"},
                 {99, u"Protocol command error"},
                 {36, u"ECU File type not handled by this version of software"}};
    for (const auto& c : cases) {
        CommandBytes out = {1, 2, 3};
        try {
            encodeCommand(out, commandOf(c.kind));
            FAIL() << c.kind;
        } catch (const zarn::Exception& e) {
            EXPECT_EQ(e.message(), zarn::String(c.message)) << c.kind;
        }
        EXPECT_TRUE(out.empty());
    }
    ProtocolCommand noExtra = commandOf(21);
    EXPECT_THROW(encoded(noExtra), std::bad_any_cast);
}

TEST(CommandSetTest, Lengths)
{
    ProtocolCommand block = commandOf(13, 0, 16);
    block.checkMode = 4;
    EXPECT_EQ(replyLength(block, false), 18u);
    EXPECT_EQ(requestLength(block, false), 1u);
    ProtocolCommand write = commandOf(3, 0, 6);
    EXPECT_EQ(requestLength(write, true), 10u);
    EXPECT_EQ(requestLengthFor(write, 3, true), 7u);
    EXPECT_EQ(replyLength(write, false), 4u);
    write.checkMode = 255;
    EXPECT_EQ(replyLength(write, false), 0u);
    EXPECT_EQ(replyLength(commandOf(21, 0, 8), false), 15u);
    EXPECT_EQ(requestLengthFor(commandOf(17, 0, 0), 4, false), 5u);
    EXPECT_TRUE(isControlCommand(commandOf(4)));
    EXPECT_TRUE(isControlCommand(commandOf(10)));
    EXPECT_FALSE(isControlCommand(commandOf(11)));
}

TEST(CommandSetTest, ReplyChecks)
{
    const CommandBytes request = {0x5C, 0x01, 0x23, 0x45};
    EXPECT_TRUE(genericReplyCheck(commandOf(6))(request, request));
    EXPECT_FALSE(genericReplyCheck(commandOf(6))(request, CommandBytes{0x5C, 0x01, 0x23}));
    const ReplyCheck notError = genericReplyCheck(commandOf(5));
    EXPECT_FALSE(notError(CommandBytes{'L'}, CommandBytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(notError(CommandBytes{'L'}, CommandBytes{0xFF, 0xFF, 0xFF, 0xFF, 0}));
    EXPECT_FALSE(genericReplyCheck(commandOf(12)));
    const std::string digits = "123456789";
    EXPECT_EQ(frameCrc16(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0x29B1);
    CommandBytes crc(digits.begin(), digits.end());
    appendChecksum(crc, 4);
    ProtocolCommand checked = commandOf(13, 0, 9);
    checked.checkMode = 4;
    EXPECT_TRUE(genericReplyCheck(checked)(CommandBytes{'G'}, crc));
    std::swap(crc[9], crc[10]);
    EXPECT_FALSE(genericReplyCheck(checked)(CommandBytes{'G'}, crc));
}

TEST(CommandSetTest, LetterReplies)
{
    const struct {
        CommandBytes frame;
        uint16_t kind;
        uint32_t length;
    } cases[] = {
        {{0x46, 0, 0, 0}, 9, 4}, {{'L', 0, 0, 0}, 5, 4},  {{0x5C}, 6, 4},  {{'X'}, 7, 4},
        {{'H'}, 8, 4},           {{'J'}, 10, 4},          {{0x74, 1, 2}, 4, 3}, {{0x10}, 0, 0},
        {{}, 0, 0},
    };
    for (const auto& c : cases) {
        ProtocolCommand command = commandOf(99);
        std::vector<uint8_t> data;
        EXPECT_EQ(decodeLetterReply(c.frame, &command, &data), c.length);
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(data, c.frame);
    }
}

TEST(CommandSetTest, BlockFramesNeverCopyPastTheBytes)
{
    const CommandBytes frame = {0x09, 0, 0, 0, 2, 0, 0, 0x10, 0, 0xAA, 0xBB, 0xCC};
    ProtocolCommand command;
    std::vector<uint8_t> data;
    EXPECT_EQ(decodeBlockFrame(frame, &command, &data), 11u);
    EXPECT_EQ(command.kind, 33);
    EXPECT_EQ(command.address, 0x1000u);
    EXPECT_EQ(command.size, 2u);
    EXPECT_TRUE(command.decoded);
    EXPECT_EQ(data, (CommandBytes{0xAA, 0xBB, 0xCC}));
    const CommandBytes huge = {0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1};
    EXPECT_EQ(decodeBlockFrame(huge, &command, &data), UINT32_MAX) << "the length does not wrap";
    EXPECT_EQ(data, CommandBytes{1});
    EXPECT_EQ(decodeBlockFrame(CommandBytes{0x08, 0, 0}, &command, &data), 0u);
    EXPECT_EQ(command.kind, 0);
}

TEST(CommandSetTest, ThirtyTwoBitFrames)
{
    const CommandBytes frame = {0x03, 0x13, 0x00, 0x01, 0x23, 0x45, 1, 2};
    ProtocolCommand command;
    std::vector<uint8_t> data;
    EXPECT_EQ(decode32BitFrame(frame, &command, &data), 14u);
    EXPECT_EQ(command.kind, 21);
    EXPECT_EQ(command.size, 8u);
    EXPECT_EQ(command.address, 0x00012345u);
    EXPECT_EQ(std::any_cast<uint32_t>(command.extra), 1u);
    EXPECT_EQ(data, (CommandBytes{1, 2})) << "only the bytes received";
    EXPECT_EQ(decode32BitFrame(CommandBytes{0x02, 0x0F}, &command, &data), 21u);
    EXPECT_EQ(command.kind, 23);
    EXPECT_EQ(command.address, ProtocolCommand::kNoAddress);
    EXPECT_EQ(decode32BitFrame(CommandBytes{}, &command, &data), 0u);
}

TEST(CommandSetTest, EmptyAndShortFramesDecodeAsNothing)
{
    for (const ProtocolRef* ref : {&IProtocolZarn13bit::instance(), &IProtocolZarnExtended::instance()}) {
        for (const CommandBytes& frame : {CommandBytes{}, CommandBytes{0x08}, CommandBytes{0x09, 1, 2}, CommandBytes{0x10}}) {
            ProtocolCommand command = commandOf(5);
            EXPECT_EQ(ref->decodeReply(frame, command), 0u) << ref->index() << " " << frame.size();
            EXPECT_EQ(command.kind, 0) << ref->index() << " " << frame.size();
        }
    }
    ProtocolCommand command = commandOf(5);
    EXPECT_EQ(IProtocolZarnExtended::instance().decodeReply(CommandBytes{0x02}, command), 6u) << "a 32-bit frame's start";
    EXPECT_EQ(command.kind, 22);
    command = commandOf(5);
    EXPECT_EQ(IProtocolXcp::instance().decodeReply(CommandBytes{0x46, 0, 0, 0}, command), 0u);
    EXPECT_EQ(command.kind, 5) << "XCP changes nothing";
}

TEST(CommandSetTest, CollectReplyAndTheMissingCount)
{
    const ProtocolRef& ref = IProtocolZarnExtended::instance();
    ProtocolTransaction transaction;
    transaction.reply.assign(CommandBytes{9, 9}.data(), 2);
    const CommandBytes frame = {0x09, 0, 0, 0, 4, 0, 0, 0x10, 0, 0xAA};
    EXPECT_EQ(ref.protocol->collectReply(ref, transaction, frame), 13u);
    EXPECT_EQ(CommandBytes(transaction.reply.begin(), transaction.reply.end()), CommandBytes{0xAA});
    EXPECT_EQ(ref.protocol->collectReply(ref, transaction, CommandBytes{}), 0u);
    EXPECT_TRUE(transaction.reply.empty());
    uint32_t missing = 0;
    ProtocolCommand read = commandOf(13, 0, 16);
    read.checkMode = 2;
    EXPECT_TRUE(ref.protocol->replyIncomplete(ref, read, CommandBytes(10, 0x47), missing));
    EXPECT_EQ(missing, 7u);
    EXPECT_FALSE(ref.protocol->replyIncomplete(ref, read, CommandBytes(17, 0x47), missing));
    EXPECT_EQ(missing, 0u);
    EXPECT_TRUE(progress(5, 2, missing));
    EXPECT_EQ(missing, 3u);
}

} // namespace
} // namespace zarncom
