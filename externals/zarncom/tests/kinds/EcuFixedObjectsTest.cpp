#include <gtest/gtest.h>

#include "../objects/RecordFixture.h"
#include "zarn/io/ArchiveException.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/testing/FakeCalibration.h"

namespace zarncom {
namespace {

std::string bytesAt(const testing::FakeCalibration& cal, uint32_t address, uint32_t n)
{
    std::string out;
    for (uint32_t i = 0; i < n; ++i)
        out.push_back(static_cast<char>(cal.byteAt(address + i)));
    return out;
}

TEST(EcuFixedObjectsTest, OneByteStringsAreCutOrPaddedToTheirLength)
{
    Zin zin;
    testing::FakeCalibration cal;
    EcuString text(&zin, u"s", DataRef(0x200, 1, 0));
    text.length = 8;
    const struct {
        const char16_t* written;
        std::string stored;
        std::string read;
    } cases[] = {
        {u"abc", "abc     ", "abc     "},
        {u"abcdefghij", "abcdefgh", "abcdefgh"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(text.writeText(c.written, kNoIndexes, 0, &cal));
        EXPECT_EQ(bytesAt(cal, 0x200, 8), c.stored);
        zarn::String read;
        text.readText(read, kNoIndexes, nullptr, &cal);
        EXPECT_EQ(zarn::toUtf8(read), c.read);
    }
    cal.setBytes(0x202, 0, 1);
    zarn::String read;
    text.readText(read, kNoIndexes, nullptr, &cal);
    EXPECT_EQ(zarn::toUtf8(read), "ab") << "up to the first zero";
}

TEST(EcuFixedObjectsTest, TwoByteStringsFollowTheByteOrder)
{
    Zin zin;
    testing::FakeCalibration cal;
    zin.byteOrder = 2;
    EcuString text(&zin, u"s", DataRef(0x300, 2, 0));
    text.length = 2;
    ASSERT_TRUE(text.writeText(u"A", kNoIndexes, 0, &cal));
    EXPECT_EQ(bytesAt(cal, 0x300, 4), std::string("\0A\0 ", 4)) << "high byte first";
    zarn::String read;
    text.readText(read, kNoIndexes, nullptr, &cal);
    EXPECT_EQ(read, zarn::String(u"A "));
    zin.byteOrder = 1;
    ASSERT_TRUE(text.writeText(u"B", kNoIndexes, 0, &cal));
    EXPECT_EQ(bytesAt(cal, 0x300, 4), std::string("B\0 \0", 4));
}

TEST(EcuFixedObjectsTest, AStringWithoutLengthAddressOrCalibrationDoesNothing)
{
    Zin zin;
    testing::FakeCalibration cal;
    EcuString empty(&zin, u"s", DataRef(0x200, 1, 0));
    EcuString nowhere(&zin, u"s");
    nowhere.length = 4;
    zarn::String text = u"kept";
    EXPECT_FALSE(empty.writeText(u"x", kNoIndexes, 0, &cal));
    empty.readText(text, kNoIndexes, nullptr, &cal);
    EXPECT_FALSE(nowhere.writeText(u"x", kNoIndexes, 0, &cal));
    nowhere.readText(text, kNoIndexes, nullptr, &cal);
    EXPECT_EQ(text, zarn::String(u"kept"));
    EXPECT_EQ(cal.writes, 0);
}

TEST(EcuFixedObjectsTest, TheRegisterBlockRefusesMoreThanSixRegisters)
{
    Zin zin;
    test::RecordFixture f;
    zin.registers[2].setDataRef(DataRef(0x40, 2, 0));
    const std::string bytes = f.written(kZinV334, [&](ZinArchive& a) { serializeRegisterBlock(a, zin.registers); });
    Zin read;
    serializeRegisterBlock(f.reading(kZinV334, bytes), read.registers);
    EXPECT_EQ(read.registers[2].dataRef(), DataRef(0x40, 2, 0));
    std::string seven = bytes;
    seven[0] = 7;
    seven += std::string(10, '\0');
    EXPECT_THROW(serializeRegisterBlock(f.reading(kZinV334, seven), read.registers), zarn::ArchiveCorruptedException);
}

TEST(EcuFixedObjectsTest, SecurityAndStringRecords)
{
    Zin zin;
    test::RecordFixture f;
    EXPECT_EQ(zarn::toUtf8(zin.securityChars[0].name()), "Security0");
    EXPECT_EQ(zarn::toUtf8(zin.securityChars[5].name()), "Security5");
    zin.securityPresent = true;
    zin.securityChars[1].setDataRef(DataRef(0x99, 1, 0));
    const std::string bytes =
        f.written(kZinV334, [&](ZinArchive& a) { serializeSecurityBlock(a, zin.securityPresent, zin.securityChars); });
    Zin read;
    serializeSecurityBlock(f.reading(kZinV334, bytes), read.securityPresent, read.securityChars);
    EXPECT_TRUE(read.securityPresent);
    EXPECT_EQ(read.securityChars[1].dataRef(), DataRef(0x99, 1, 0));

    EcuString text(&zin, u"s", DataRef(0x200, 1, 0));
    text.length = 12;
    EcuString back(&zin);
    back.serialize(f.reading(kZinV334, f.written(kZinV334, [&](ZinArchive& a) { text.serialize(a); })));
    EXPECT_EQ(back.length, 12);
    EXPECT_EQ(back.dataRef(), text.dataRef());
}

TEST(EcuFixedObjectsTest, TheDataStreamKeepsItsLength)
{
    Zin zin;
    test::RecordFixture f;
    DataStream stream(&zin, u"Data Stream", DataRef(0x800, 2, 0));
    stream.axis().setElementCount(40);
    EXPECT_TRUE(stream.isComCode());
    for (int32_t version : {kZinV315, kZinV334}) {
        const std::string bytes = f.written(version, [&](ZinArchive& a) { stream.serializeRecord(a); });
        DataStream read(&zin);
        ZinArchive& a = f.reading(version, bytes);
        read.serializeRecord(a);
        EXPECT_EQ(a.remaining(), 0u);
        EXPECT_EQ(read.axis().count(), 40u);
        EXPECT_EQ(read.dataRef(), stream.dataRef());
    }
    DataStream back(&zin);
    back.serialize(f.reading(kZinV400, f.written(kZinV400, [&](ZinArchive& a) { stream.serialize(a); })));
    EXPECT_EQ(back.axis().count(), 40u);
}

} // namespace
} // namespace zarncom
