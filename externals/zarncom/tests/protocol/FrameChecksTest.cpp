#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zarncom/protocol/FrameChecks.h"

namespace zarncom {
namespace {

using CheckBytes = std::vector<uint8_t>;

CheckBytes checkDigits(CheckBytes tail = {})
{
    const std::string digits = "123456789";
    CheckBytes bytes(digits.begin(), digits.end());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

TEST(FrameChecksTest, Checksums)
{
    const CheckBytes abc = {1, 2, 3};
    EXPECT_EQ(frameSum8(abc.data(), abc.size()), 6);
    const CheckBytes digits = checkDigits();
    EXPECT_EQ(frameCrc16(digits.data(), digits.size()), 0x29B1);
    EXPECT_EQ(frameCrc16(nullptr, 0), 0xFFFF);
    const struct {
        CheckBytes frame;
        uint8_t mode;
        CheckBytes result;
    } cases[] = {
        {abc, 2, {1, 2, 3, 6}},
        {digits, 4, checkDigits({0x29, 0xB1})},
        {digits, 3, checkDigits({0xB1})},
        {abc, 1, abc},
        {abc, 255, abc},
        {{0xFF, 0x02}, 2, {0xFF, 0x02, 0x01}},
    };
    for (const auto& c : cases) {
        CheckBytes frame = c.frame;
        appendChecksum(frame, c.mode);
        EXPECT_EQ(frame, c.result) << int(c.mode);
        EXPECT_EQ(frame.size() - c.frame.size(), checksumWidth(c.mode));
    }
}

TEST(FrameChecksTest, TrailersAndFramesShorterThanThem)
{
    const struct {
        const char* name;
        ReplyCheck::Function check;
        CheckBytes reply;
        bool passes;
    } cases[] = {
        {"crc16", &frameCheckCrc16Trailer, checkDigits({0x29, 0xB1}), true},
        {"crc16 swapped", &frameCheckCrc16Trailer, checkDigits({0xB1, 0x29}), false},
        {"crc16 of nothing", &frameCheckCrc16Trailer, {0xFF, 0xFF}, true},
        {"crc16 one byte", &frameCheckCrc16Trailer, {0x29}, false},
        {"crc16 empty", &frameCheckCrc16Trailer, {}, false},
        {"crc8", &frameCheckCrc8Trailer, checkDigits({0xB1}), true},
        {"crc8 high byte", &frameCheckCrc8Trailer, checkDigits({0x29}), false},
        {"crc8 empty", &frameCheckCrc8Trailer, {}, false},
        {"sum8", &frameCheckSum8Trailer, {1, 2, 3, 6}, true},
        {"sum8 off by one", &frameCheckSum8Trailer, {1, 2, 3, 7}, false},
        {"sum8 of nothing", &frameCheckSum8Trailer, {0}, true},
        {"sum8 empty", &frameCheckSum8Trailer, {}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.check(CheckBytes{'G'}, c.reply), c.passes) << c.name;
    EXPECT_EQ(checksumTrailerCheck(2).function(), &frameCheckSum8Trailer);
    EXPECT_EQ(checksumTrailerCheck(3).function(), &frameCheckCrc8Trailer);
    EXPECT_EQ(checksumTrailerCheck(4).function(), &frameCheckCrc16Trailer);
    EXPECT_FALSE(checksumTrailerCheck(1));
}

TEST(FrameChecksTest, ReplyChecksOnShortAndOddFrames)
{
    const struct {
        const char* name;
        ReplyCheck::Function check;
        CheckBytes request;
        CheckBytes reply;
        bool passes;
    } cases[] = {
        {"error reply", &replyCheckNotError, {'L'}, {0xFF, 0xFF, 0xFF, 0xFF}, false},
        {"error and more", &replyCheckNotError, {'L'}, {0xFF, 0xFF, 0xFF, 0xFF, 0x00}, true},
        {"three FF", &replyCheckNotError, {'L'}, {0xFF, 0xFF, 0xFF}, true},
        {"first byte, empty request", &replyCheckEchoFirstByte, {}, {1}, false},
        {"header of one byte", &replyCheckEchoHeader, {0xF2}, {0xF2}, false},
        {"all, longer reply", &replyCheckEchoAll, {1, 2}, {1, 2, 3}, false},
        {"long read, right XOR, wrong length", &replyCheckLongRead, {0x31, 1, 0}, {0x31, 1, 0, 0x30}, false},
        {"long read, short request", &replyCheckLongRead, {0x31, 1}, {0x31, 1, 0, 0xAA, 0xBB, 0x21}, false},
        {"long read of one byte", &replyCheckLongRead, {0x30, 1, 0}, {0x30, 1, 0, 0xAA, 0x9B}, true},
        {"long write, short reply", &replyCheckLongWrite, {0x21, 0x40, 0, 0x47}, {0x21, 0x40, 0x47}, false},
        {"32-bit read, short request", &replyCheckRead32, {3, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0, 0, 3}, false},
        {"32-bit write, short", &replyCheckWrite32, {2, 0, 0, 0, 0, 0, 2}, {2, 0, 0, 0, 0, 2}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.check(c.request, c.reply), c.passes) << c.name;
}

} // namespace
} // namespace zarncom
