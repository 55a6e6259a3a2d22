#include <gtest/gtest.h>

#include "../objects/RecordFixture.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/protocol/Protocol.h"

namespace zarncom {
namespace {

TEST(ProtocolRecordTest, TheRecordRoundTrips)
{
    test::RecordFixture f;
    ProtocolRef xcp = IProtocolXcp::instance();
    xcp.maxReadBlock = 64;
    xcp.maxWriteBlock = 32;
    xcp.shortFramesAllowed = false;
    ProtocolRef invalid = IProtocolInvalid::instance();
    invalid.maxReadBlock = 9;
    invalid.maxWriteBlock = 7;
    for (ProtocolRef& ref : {std::ref(xcp), std::ref(invalid)}) {
        const std::string bytes = f.written(kZinV324, [&](ZinArchive& a) { ref.serialize(a); });
        EXPECT_EQ(bytes.size(), 12u);
        ProtocolRef read = IProtocolZarn13bit::instance();
        read.serialize(f.reading(kZinV324, bytes));
        EXPECT_EQ(read.index(), ref.index());
        EXPECT_EQ(read.maxReadBlock, ref.maxReadBlock);
        EXPECT_EQ(read.maxWriteBlock, ref.maxWriteBlock);
        EXPECT_TRUE(read.shortFramesAllowed) << "from the default reference";
    }
}

TEST(ProtocolRecordTest, AnUnknownIndexFailsTheReadAndKeepsTheReference)
{
    test::RecordFixture f;
    const int32_t words[3] = {7, 64, 32};
    ProtocolRef read = IProtocolZarnExtended::instance();
    EXPECT_THROW(read.serialize(f.reading(kZinV324, std::string(reinterpret_cast<const char*>(words), 12))),
                 InvalidProtocolException);
    EXPECT_EQ(read, IProtocolZarnExtended::instance());
}

TEST(ProtocolRecordTest, ConnectionRecordsByVersion)
{
    test::RecordFixture f;
    ConnectionRecord made;
    EXPECT_EQ(made.protocol.index(), -1);
    EXPECT_EQ(made.protocol.maxReadBlock, 2u);
    EXPECT_EQ(made.protocol.maxWriteBlock, 2u);
    std::vector<ConnectionRecord> list(2);
    list[0].name = u"Serial";
    list[0].number = 12;
    list[0].parameters = {u"19200", u"8N1"};
    list[0].protocol = IProtocolZarnExtended::instance();
    list[1].name = u"CAN";
    for (int32_t version : {kZinV324, kZinV323}) {
        const std::string bytes = f.written(version, [&](ZinArchive& a) { a.serializeConnectionProtocols(list); });
        std::vector<ConnectionRecord> read(5);
        f.reading(version, bytes).serializeConnectionProtocols(read);
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0].name, u"Serial");
        EXPECT_EQ(read[0].number, 12);
        EXPECT_EQ(read[0].parameters, (std::vector<zarn::String>{u"19200", u"8N1"}));
        EXPECT_EQ(read[1].name, u"CAN");
        EXPECT_EQ(read[0].protocol.index(), version == kZinV324 ? 1 : -1);
    }
    EXPECT_EQ(f.warnings, std::vector<std::string>{"Connection protocols cannot be stored in zin files before version 3.24"});
}

TEST(ProtocolRecordTest, AnOldConnectionWithoutANumberReadsZero)
{
    test::RecordFixture f;
    std::vector<zarn::String> texts = {u"Only", u"twelve"};
    const std::string bytes = f.written(kZinV323, [&](ZinArchive& a) { a.serializeStringList(texts); });
    ConnectionRecord record;
    record.serialize(f.reading(kZinV323, bytes));
    EXPECT_EQ(record.name, u"Only");
    EXPECT_EQ(record.number, 0);
    EXPECT_TRUE(record.parameters.empty());
}

} // namespace
} // namespace zarncom
