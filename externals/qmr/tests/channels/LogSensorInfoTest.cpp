#include "qmr/channels/LogSensorInfo.h"

#include <gtest/gtest.h>

namespace qmr {
namespace {

using zarncom::ScalarValue;

TEST(LogSensorInfoTest, NewSensorHasTheDefaults)
{
    const LogSensorInfo info;
    EXPECT_EQ(info.bookmark, -1);
    EXPECT_EQ(info.byteSelect, 10);
    EXPECT_EQ(info.sampleBytes, 2);
    EXPECT_EQ(info.bitMask, 0u);
    EXPECT_EQ(info.flags, LogSensorInfo::kDefaultFlag);
    EXPECT_TRUE(info.conversion.isIdentity());
    EXPECT_EQ(info.conversion.a.code(), ScalarValue::kDouble);
    EXPECT_EQ(info.dataType, 0);
    EXPECT_EQ(info.count, 0);
    EXPECT_EQ(info.itemTid, 0);
    EXPECT_EQ(info.storedTid, -1);
    EXPECT_EQ(info.reserved, 0);
    EXPECT_TRUE(info.name.empty());
    EXPECT_TRUE(info.units.empty());
    EXPECT_FALSE(info.formatter);
}

TEST(LogSensorInfoTest, CloneCopiesEveryFieldAndSharesTheFormatter)
{
    zarn::RCPtr<LogSensorInfo> info(new LogSensorInfo);
    info->name = zarn::String(u"Oil");
    info->byteSelect = 3;
    info->bitMask = 0xF0;
    info->flags = LogSensorInfo::kSigned | LogSensorInfo::kCopiedFlag;
    info->formatter = zarn::RCPtr<Formatter>(new Formatter);
    info->bitString.items.push_back({1, 2, zarn::String(u"x")});
    const zarn::RCPtr<LogSensorInfo> copy = info->clone();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), info.get());
    EXPECT_EQ(copy->referenceCount(), 1);
    EXPECT_EQ(copy->name, info->name);
    EXPECT_EQ(copy->byteSelect, 3);
    EXPECT_EQ(copy->bitMask, 0xF0u);
    EXPECT_EQ(copy->flags, info->flags);
    EXPECT_EQ(copy->formatter.get(), info->formatter.get());
    EXPECT_EQ(info->formatter->referenceCount(), 2);
    EXPECT_EQ(copy->bitString.items, info->bitString.items);
}

} // namespace
} // namespace qmr
