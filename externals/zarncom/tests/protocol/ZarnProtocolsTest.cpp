#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ProtocolFixtures.h"
#include "zarncom/protocol/ZarnCommsCommands.h"

namespace zarncom {
namespace {

using ProtoBytes = std::vector<uint8_t>;

ProtocolCommand protoCommand(uint16_t kind, uint32_t address, uint32_t size, ProtoBytes data = {})
{
    return test::commandOf(kind, address, size, std::move(data));
}

ProtocolCommand protoFlagged(ProtocolCommand c, bool longFrame, bool shortFrame)
{
    c.longFrame = longFrame;
    c.shortFrame = shortFrame;
    return c;
}

ProtocolRef protoRef(const ProtocolRef& base, uint32_t read, uint32_t write, bool shortFrames = true)
{
    ProtocolRef ref = base;
    ref.maxReadBlock = read;
    ref.maxWriteBlock = write;
    ref.shortFramesAllowed = shortFrames;
    return ref;
}

const ProtocolRef& proto13() { return IProtocolZarn13bit::instance(); }
const ProtocolRef& protoExt() { return IProtocolZarnExtended::instance(); }

TEST(ZarnProtocolsTest, RequestsByteForByte)
{
    const ProtocolRef noShort = protoRef(protoExt(), 2, 1, false);
    const struct {
        const char* name;
        ProtocolRef ref;
        ProtocolCommand command;
        ProtoBytes frame;
    } cases[] = {
        {"13: read 2 at 0x1234", proto13(), protoCommand(2, 0x1234, 2), {0xF2, 0x34}},
        {"13: read 1 at 0x0005", proto13(), protoCommand(2, 0x0005, 1), {0xC0, 0x05}},
        {"13: write 7F at 0x0100", proto13(), protoCommand(3, 0x0100, 1, {0x7F}), {0x81, 0x00, 0x00, 0x7F}},
        {"13: write 12 34", proto13(), protoCommand(3, 0x0100, 2, {0x12, 0x34}), {0xA1, 0x00, 0x12, 0x34}},
        {"13: modulo 8192", proto13(), protoCommand(2, 0x2005, 1), {0xC0, 0x05}},
        {"13: last two bytes", proto13(), protoCommand(3, 0x10, 2, {1, 2, 3}), {0xA0, 0x10, 2, 3}},
        {"13: one of many", proto13(), protoCommand(3, 0x10, 1, {1, 2, 3}), {0x80, 0x10, 0, 3}},
        {"13: register", proto13(), protoCommand(4, 0x1234, 0), {0x74}},
        {"ext: short read", protoExt(), protoCommand(2, 0x0100, 1), {0xC1, 0x00}},
        {"ext: long read", protoExt(), protoCommand(2, 0x0100, 4), {0x32, 0x01, 0x00}},
        {"ext: no short frames", noShort, protoCommand(2, 0x0100, 1), {0x30, 0x01, 0x00}},
        {"ext: write", protoExt(), protoCommand(3, 0x4000, 2, {0x12, 0x34}), {0x21, 0x40, 0x00, 0x12, 0x34, 0x47}},
        {"ext: 2 at 0x1FFF", protoExt(), protoCommand(2, 0x1FFF, 2), {0x31, 0x1F, 0xFF}},
        {"ext: 2 at 0x1FFE", protoExt(), protoCommand(2, 0x1FFE, 2), {0xFF, 0xFE}},
        {"ext: forced short", protoExt(), protoFlagged(protoCommand(2, 0x4001, 4), true, true), {0xC0, 0x01}},
        {"ext: forced long", protoExt(), protoFlagged(protoCommand(2, 0x0100, 1), true, false), {0x30, 0x01, 0x00}},
        {"ext: no address", protoExt(), protoCommand(2, ProtocolCommand::kNoAddress, 1), {0x30, 0xFF, 0xFF}},
        {"ext: short data", protoExt(), protoCommand(3, 0x0001, 2, {0x12}), {0x21, 0x00, 0x01, 0x12, 0x00, 0x32}},
    };
    for (const auto& c : cases) {
        ProtoBytes out = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        c.ref.protocol->encodeRequest(c.ref, out, c.command);
        EXPECT_EQ(out, c.frame) << c.name;
    }
    ProtoBytes untouched = {1, 2, 3};
    IProtocolXcp::instance().protocol->encodeRequest(IProtocolXcp::instance(), untouched, protoCommand(2, 1, 1));
    EXPECT_EQ(untouched, (ProtoBytes{1, 2, 3})) << "XCP has no frames";
}

TEST(ZarnProtocolsTest, RepliesDecoded)
{
    const struct {
        const char* name;
        const ProtocolRef& ref;
        ProtoBytes frame;
        uint16_t kind;
        uint32_t address;
        uint32_t size;
        ProtoBytes data;
        uint32_t length;
        bool longFrame;
    } cases[] = {
        {"13: read reply", proto13(), {0xF2, 0x34, 0xAB, 0x9C}, 2, 0x1234, 2, {0xAB, 0x9C}, 4, false},
        {"13: header alone", proto13(), {0xF2, 0x34}, 2, 0x1234, 2, {}, 4, false},
        {"13: one-byte write", proto13(), {0x81, 0x00, 0x00, 0x7F}, 3, 0x0100, 1, {0x7F}, 4, false},
        {"13: error reply", proto13(), {0xFF, 0xFF, 0xFF, 0xFF}, 1, ProtocolCommand::kNoAddress, 0, {}, 4, false},
        {"13: acknowledgement", proto13(), {0x88}, 3, ProtocolCommand::kNoAddress, 1, {}, 1, false},
        {"13: read acknowledgement", proto13(), {0xC8}, 2, ProtocolCommand::kNoAddress, 1, {}, 1, false},
        {"13: block frame", proto13(), {0x08, 0, 0, 0, 0, 0, 0, 0x10, 0}, 34, 0x1000, 0, {}, 9, true},
        {"13: letter", proto13(), {0x46, 0, 0, 0}, 9, ProtocolCommand::kNoAddress, 0, {0x46, 0, 0, 0}, 4, false},
        {"ext: long read", protoExt(), {0x31, 0x01, 0x00, 0xAA, 0xBB, 0x21}, 2, 0x0100, 2, {0xAA, 0xBB}, 6, true},
        {"ext: long header", protoExt(), {0x31, 0x01, 0x00}, 2, 0x0100, 2, {}, 6, true},
        {"ext: cut short", protoExt(), {0x33, 0x01, 0x00, 0xAA}, 2, 0x0100, 8, {0xAA}, 12, true},
        {"ext: first byte", protoExt(), {0x30}, 2, ProtocolCommand::kNoAddress, 1, {}, 5, true},
        {"ext: long write", protoExt(), {0x21, 0x40, 0x00, 0x47}, 3, 0x4000, 2, {0x47}, 4, true},
        {"ext: 32-bit", protoExt(), {0x03, 0x13, 0x00, 0x00, 0x10, 0x00}, 21, 0x1000, 8, {}, 14, true},
        {"ext: short reply", protoExt(), {0xF2, 0x34, 0xAB, 0x9C}, 2, 0x1234, 2, {0xAB, 0x9C}, 4, false},
    };
    for (const auto& c : cases) {
        ProtocolCommand command = protoCommand(99, 7, 7);
        std::vector<uint8_t> data;
        EXPECT_EQ(c.ref.protocol->decodeResponse(c.ref, c.frame, &command, &data), c.length) << c.name;
        EXPECT_EQ(command.kind, c.kind) << c.name;
        if (c.kind == 1 || c.kind == 9)
            continue; // only the kind is set
        EXPECT_EQ(command.address, c.address) << c.name;
        EXPECT_EQ(command.size, c.size) << c.name;
        EXPECT_EQ(data, c.data) << c.name;
        EXPECT_EQ(command.checkMode, 1) << c.name;
        EXPECT_TRUE(command.decoded) << c.name;
        EXPECT_EQ(command.longFrame, c.longFrame) << c.name;
        EXPECT_TRUE(command.data.empty()) << c.name;
        ProtocolTransaction transaction;
        EXPECT_EQ(c.ref.protocol->collectReply(c.ref, transaction, c.frame), c.length) << c.name;
        EXPECT_EQ(ProtoBytes(transaction.reply.begin(), transaction.reply.end()), c.data) << c.name;
    }
    ProtocolCommand command;
    const ProtoBytes frame = {0x03, 0x13, 0x00, 0x00, 0x10, 0x00};
    protoExt().decodeReply(frame, command);
    EXPECT_EQ(std::any_cast<uint32_t>(command.extra), 1u);
}

TEST(ZarnProtocolsTest, LengthsAndLongFrames)
{
    const ProtocolRef noShort = protoRef(protoExt(), 2, 1, false);
    const struct {
        const char* name;
        ProtocolRef ref;
        ProtocolCommand command;
        bool longFrame;
        uint32_t reply;
        uint32_t request;
    } cases[] = {
        {"13: read", proto13(), protoCommand(2, 0x100, 2), false, 4, 2},
        {"13: big read", proto13(), protoCommand(2, 0x100, 64), false, 4, 2},
        {"13: write", proto13(), protoCommand(3, 0x100, 1, {1}), false, 4, 4},
        {"ext: short read", protoExt(), protoCommand(2, 0x100, 1), false, 4, 2},
        {"ext: long read", protoExt(), protoCommand(2, 0x100, 4), true, 8, 3},
        {"ext: high read", protoExt(), protoCommand(2, 0x2000, 1), true, 5, 3},
        {"ext: no short frames", noShort, protoCommand(2, 0x100, 1), true, 5, 3},
        {"ext: no address", protoExt(), protoCommand(2, ProtocolCommand::kNoAddress, 1), false, 4, 2},
        {"ext: write", protoExt(), protoCommand(3, 0x100, 2, {1, 2}), true, 4, 6},
        {"ext: forced short write", protoExt(), protoFlagged(protoCommand(3, 0x100, 2, {1, 2}), true, true), false, 4,
         4},
        {"ext: control", protoExt(), protoCommand(5, 0, 0), false, 4, 1},
        {"ext: forced long control", protoExt(), protoFlagged(protoCommand(5, 0, 0), true, false), true, 4, 1},
    };
    for (const auto& c : cases) {
        const IProtocol& p = *c.ref.protocol;
        EXPECT_EQ(p.usesLongFrame(c.ref, c.command), c.longFrame) << c.name;
        EXPECT_EQ(p.replyLength(c.ref, c.command), c.reply) << c.name;
        EXPECT_EQ(p.requestLengthFor(c.ref, c.command, uint32_t(c.command.data.size())), c.request) << c.name;
        uint32_t missing = 99;
        EXPECT_TRUE(p.replyIncomplete(c.ref, c.command, ProtoBytes(1, 0x20), missing)) << c.name;
        EXPECT_EQ(missing, c.reply - 1) << c.name;
        EXPECT_FALSE(p.replyIncomplete(c.ref, c.command, ProtoBytes(c.reply, 0x20), missing)) << c.name;
        EXPECT_EQ(missing, 0u) << c.name;
    }
    EXPECT_EQ(proto13().protocol->highestAddress(), 8191u);
    EXPECT_EQ(protoExt().protocol->highestAddress(), 65535u);
    EXPECT_TRUE(proto13().protocol->isControlCommand(proto13(), protoCommand(4, 0, 0)));
    EXPECT_FALSE(protoExt().protocol->isControlCommand(protoExt(), protoCommand(11, 0, 0)));
}

TEST(ZarnProtocolsTest, TheErrorReplyIsCompleteAndRequestsByTheirFirstByte)
{
    const IProtocol& ext = *protoExt().protocol;
    const ProtoBytes error = {0xFF, 0xFF, 0xFF, 0xFF};
    for (const ProtocolCommand& command :
         {protoCommand(2, 0x100, 64), protoCommand(13, 0, 100), protoCommand(21, 0x100, 8)}) {
        uint32_t missing = 42;
        EXPECT_FALSE(ext.replyIncomplete(protoExt(), command, error, missing));
        EXPECT_EQ(missing, 42u) << "left unchanged";
    }
    uint32_t missing = 0;
    const ProtocolCommand write = protoCommand(3, 0x100, 4, {1, 2, 3, 4});
    EXPECT_TRUE(ext.requestIncomplete(protoExt(), write, {}, missing));
    EXPECT_EQ(missing, 8u) << "a long write while nothing came";
    EXPECT_TRUE(ext.requestIncomplete(protoExt(), write, ProtoBytes{0xA1}, missing));
    EXPECT_EQ(missing, 3u) << "a short frame by its first byte";
    EXPECT_TRUE(ext.requestIncomplete(protoExt(), write, ProtoBytes{0x22, 1}, missing));
    EXPECT_EQ(missing, 6u);
    EXPECT_TRUE(proto13().protocol->requestIncomplete(proto13(), write, ProtoBytes{0x81}, missing));
    EXPECT_EQ(missing, 3u);
}

TEST(ZarnProtocolsTest, LimitSize)
{
    const struct {
        const char* name;
        ProtocolRef ref;
        ProtocolCommand command;
        uint32_t size;
    } cases[] = {
        {"13: read of 4", proto13(), protoCommand(2, 0x10, 4), 2},
        {"13: read of 1", proto13(), protoCommand(2, 0x10, 1), 1},
        {"13: write, one-byte writes", protoRef(proto13(), 2, 1), protoCommand(3, 0x10, 2), 1},
        {"13: write, two-byte writes", protoRef(proto13(), 2, 2), protoCommand(3, 0x10, 8), 2},
        {"13: control", proto13(), protoCommand(13, 0, 9), 9},
        {"ext: read of 100", protoRef(protoExt(), 64, 1), protoCommand(2, 0x100, 100), 64},
        {"ext: read of 3", protoRef(protoExt(), 64, 1), protoCommand(2, 0x100, 3), 2},
        {"ext: no read blocks", protoRef(protoExt(), 0, 1), protoCommand(2, 0x100, 16), 1},
        {"ext: write of 2", protoRef(protoExt(), 2, 2), protoCommand(3, 0x4000, 2), 2},
        {"ext: write of 5", protoRef(protoExt(), 64, 1), protoCommand(3, 0x4000, 5), 1},
        {"ext: write of 48", protoRef(protoExt(), 1, 64), protoCommand(3, 0x4000, 48), 32},
        {"ext: at most 32768", protoRef(protoExt(), 100000, 1), protoCommand(2, 0x100, 70000), 32768},
        {"ext: short read", protoRef(protoExt(), 64, 1), protoCommand(2, 0x100, 2), 2},
        {"ext: 32-bit", protoRef(protoExt(), 1, 1), protoCommand(21, 0x100, 100), 100},
        {"xcp", protoRef(IProtocolXcp::instance(), 1, 1), protoCommand(2, 0x100, 100), 100},
    };
    for (const auto& c : cases) {
        ProtocolCommand command = c.command;
        c.ref.protocol->limitSize(c.ref, command);
        EXPECT_EQ(command.size, c.size) << c.name;
    }
}

TEST(ZarnProtocolsTest, EachReplyCheckBothWays)
{
    const ProtocolRef& ext = protoExt();
    const ProtocolCommand longRead = protoCommand(2, 0x100, 2);
    const ProtocolCommand forcedLongRead = protoFlagged(longRead, true, false);
    const ProtocolCommand longWrite = protoCommand(3, 0x4000, 2, {0x12, 0x34});
    ProtocolCommand read32 = protoCommand(21, 0x1000, 2);
    ProtocolCommand write32 = protoCommand(22, 0x00012345, 2);
    const struct {
        const char* name;
        const ProtocolRef& ref;
        ProtocolCommand command;
        ReplyCheck::Function check;
        ProtoBytes request;
        ProtoBytes good;
        ProtoBytes bad;
    } cases[] = {
        {"13 read", proto13(), protoCommand(2, 0x1234, 2), &replyCheckEchoHeader, {0xF2, 0x34},
         {0xF2, 0x34, 0xAB, 0x9C}, {0xF2, 0x35, 0xAB, 0x9C}},
        {"13 write", proto13(), protoCommand(3, 0x100, 1, {0x7F}), &replyCheckEchoAll, {0x81, 0x00, 0x00, 0x7F},
         {0x81, 0x00, 0x00, 0x7F}, {0x81, 0x00, 0x00, 0x7E}},
        {"register", proto13(), protoCommand(4, 0x14, 0), &replyCheckEchoFirstByte, {0x74}, {0x74, 5}, {0x75, 5}},
        {"L", proto13(), protoCommand(5, 0, 0), &replyCheckNotError, {'L'}, {'L', 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"long read", ext, forcedLongRead, &replyCheckLongRead, {0x31, 0x01, 0x00},
         {0x31, 0x01, 0x00, 0xAA, 0xBB, 0x21}, {0x31, 0x01, 0x00, 0xAA, 0xBB, 0x22}},
        {"long read of another address", ext, forcedLongRead, &replyCheckLongRead, {0x31, 0x01, 0x00},
         {0x31, 0x01, 0x00, 0xAA, 0xBB, 0x21}, {0x31, 0x01, 0x01, 0xAA, 0xBB, 0x20}},
        {"long read of another length", ext, forcedLongRead, &replyCheckLongRead, {0x31, 0x01, 0x00},
         {0x31, 0x01, 0x00, 0xAA, 0xBB, 0x21}, {0x31, 0x01, 0x00, 0xAA, 0xBB, 0xCC, 0xED}},
        {"long write", ext, longWrite, &replyCheckLongWrite, {0x21, 0x40, 0x00, 0x12, 0x34, 0x47},
         {0x21, 0x40, 0x00, 0x47}, {0x21, 0x40, 0x00, 0x48}},
        {"long write elsewhere", ext, longWrite, &replyCheckLongWrite, {0x21, 0x40, 0x00, 0x12, 0x34, 0x47},
         {0x21, 0x40, 0x00, 0x47}, {0x21, 0x41, 0x00, 0x47}},
        {"32-bit read", ext, read32, &replyCheckRead32, {0x03, 0x01, 0x00, 0x00, 0x10, 0x00},
         {0x03, 0x01, 0x00, 0x00, 0x10, 0x00, 0xAA, 0xBB, 0x03 ^ 0x01 ^ 0x10 ^ 0xAA ^ 0xBB},
         {0x03, 0x01, 0x00, 0x00, 0x10, 0x00, 0xAA, 0x03 ^ 0x01 ^ 0x10 ^ 0xAA}},
        {"32-bit write", ext, write32, &replyCheckWrite32, {0x02, 0x11, 0x00, 0x01, 0x23, 0x45, 0xAA, 0xBB, 0x65},
         {0x02, 0x11, 0x00, 0x01, 0x23, 0x45, 0x65}, {0x02, 0x11, 0x00, 0x01, 0x23, 0x46, 0x65}},
        {"ext short read", ext, longRead, &replyCheckEchoHeader, {0xE1, 0x00}, {0xE1, 0x00, 1, 2}, {0xE2, 0x00, 1, 2}},
    };
    for (const auto& c : cases) {
        const ReplyCheck check = c.ref.protocol->replyCheck(c.ref, c.command);
        EXPECT_EQ(check.function(), c.check) << c.name;
        EXPECT_TRUE(check(c.request, c.good)) << c.name;
        EXPECT_FALSE(check(c.request, c.bad)) << c.name;
        if (c.check != &replyCheckNotError) {
            EXPECT_FALSE(check(c.request, ProtoBytes{})) << c.name << ": an empty reply";
        }
    }
    EXPECT_EQ(ext.protocol->replyCheck(ext, protoCommand(23, 0, 0)).function(), &replyCheckWrite32);
    EXPECT_FALSE(IProtocolXcp::instance().protocol->replyCheck(IProtocolXcp::instance(), longRead));
}

TEST(ZarnProtocolsTest, TwoHeaderBytesDecodeAlone)
{
    const struct {
        uint16_t code;
        uint32_t address;
        uint32_t size;
    } cases[] = {
        {0xF234, 0x1234, 2},
        {0xC005, 0x0005, 1},
        {0x8100, 0x0100, 1},
        {0x0000, ProtocolCommand::kNoAddress, 0},
    };
    for (const auto& c : cases) {
        const uint8_t frame[2] = {uint8_t(c.code >> 8), uint8_t(c.code)};
        ProtocolCommand command;
        IProtocolZarn13bit::instance().decodeReply(frame, command);
        EXPECT_EQ(command.address, c.address) << c.code;
        EXPECT_EQ(command.size, c.size) << c.code;
    }
}

} // namespace
} // namespace zarncom
