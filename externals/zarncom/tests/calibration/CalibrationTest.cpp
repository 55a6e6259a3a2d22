#include <gtest/gtest.h>

#include <vector>

#include "CalibrationFixtures.h"
#include "zarncom/calibration/Calibration.h"

namespace zarncom {
namespace {

using test::definitionWith;

struct Recorder {
    std::vector<std::vector<ChangeDetail>> region, memory, any;
    int properties = 0;
    void attach(Calibration& cal)
    {
        cal.regionDataChanged.connect([this](const std::vector<ChangeDetail>& c) { region.push_back(c); });
        cal.memoryDataChanged.connect([this](const std::vector<ChangeDetail>& c) { memory.push_back(c); });
        cal.anyDataChanged.connect([this](const std::vector<ChangeDetail>& c) { any.push_back(c); });
        cal.propertiesChanged.connect([this](ICalibration*) { ++properties; });
    }
};

class CalibrationTest : public ::testing::Test {
protected:
    zarn::RefCountedGuardedPtr<Zin> zin = definitionWith({{0x1000, 16}, {0x2000, 8, 1}});
    zarn::RefCountedGuardedPtr<Calibration> cal{new Calibration(zin)};
};

TEST_F(CalibrationTest, ImagesAndStatesFollowTheRegions)
{
    ASSERT_EQ(cal->images().size(), 2u);
    EXPECT_EQ(cal->images()[0].size(), 16u);
    EXPECT_EQ(cal->states()[1].size(), 8u);
    EXPECT_EQ(cal->regionRanges()[1], DataRef(0x2000, 8, 1));
    EXPECT_EQ(cal->revision(), 1);
}

TEST_F(CalibrationTest, RegionLookupComparesTheExtension)
{
    EXPECT_EQ(cal->regionIndexOf(DataRef(0x2004, 1, 1)), 1);
    // The same address in another address space is in no region.
    EXPECT_EQ(cal->regionIndexOf(DataRef(0x2004, 1, 0)), -1);
    EXPECT_EQ(cal->regionIndexOf(DataRef(0x1000 + 16, 1, 0)), -1);
}

TEST_F(CalibrationTest, WritingTheSameBytesTwiceEmitsOnce)
{
    Recorder r;
    r.attach(*cal);
    const uint8_t bytes[] = {1, 2, 3};
    EXPECT_TRUE(cal->writeBytes(DataRef(0x1002, 3), bytes, 31));
    EXPECT_EQ(cal->revision(), 2);
    EXPECT_TRUE(cal->writeBytes(DataRef(0x1002, 3), bytes, 31));
    EXPECT_EQ(cal->revision(), 2);
    ASSERT_EQ(r.region.size(), 1u);
    EXPECT_EQ(r.any.size(), 1u);
    EXPECT_EQ(r.region[0][0], DataRef(0x1002, 3));
    EXPECT_EQ(cal->images()[0][3], 2);
}

TEST_F(CalibrationTest, NestedBatchesEmitOnceAtTheOuterEnd)
{
    Recorder r;
    r.attach(*cal);
    const uint8_t one = 1, two = 2;
    cal->beginUpdate();
    cal->beginUpdate();
    cal->writeBytes(DataRef(0x1000, 1), &one, 31);
    cal->endUpdate();
    cal->writeBytes(DataRef(0x2000, 1, 1), &two, 31);
    EXPECT_TRUE(r.region.empty());
    cal->endUpdate();
    ASSERT_EQ(r.region.size(), 1u);
    EXPECT_EQ(r.region[0].size(), 2u);
    EXPECT_EQ(cal->revision(), 2);
}

struct StateCase {
    const char* what;
    uint8_t before;
    uint8_t fill;
    uint8_t byteAfter;
    uint8_t stateAfter;
};

const StateCase kStateCases[] = {
    {"fill 31 keeps the state", 0x03, 31, 0x5A, 0x03},
    {"a fill becomes the state with bit 5 cleared", 0x00, 0x25, 0x5A, 0x05},
    {"a locked byte keeps value and state", 0x81, 0x02, 0x00, 0x81},
    {"a locked byte keeps its state under fill 31", 0x80, 31, 0x00, 0x80},
};

class CalibrationStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(CalibrationStates, FollowTheFill)
{
    const StateCase& c = GetParam();
    auto zin = definitionWith({{0x1000, 4}});
    zarn::RefCountedGuardedPtr<Calibration> cal(new Calibration(zin));
    const uint8_t state = c.before;
    const uint8_t zero = 0;
    cal->writeBytesWithStates(DataRef(0x1000, 1), &zero, &state);
    const uint8_t value = 0x5A;
    cal->writeBytes(DataRef(0x1000, 1), &value, c.fill);
    EXPECT_EQ(cal->images()[0][0], c.byteAfter) << c.what;
    EXPECT_EQ(cal->states()[0][0], c.stateAfter) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, CalibrationStates, ::testing::ValuesIn(kStateCases));

TEST_F(CalibrationTest, AWriteTheImageEndCutsShortIsAFailure)
{
    const uint8_t bytes[] = {7, 8, 9, 10};
    EXPECT_FALSE(cal->writeBytes(DataRef(0x100E, 4), bytes, 31));
    // What fitted was written.
    EXPECT_EQ(cal->images()[0][14], 7);
    EXPECT_EQ(cal->images()[0][15], 8);
    EXPECT_TRUE(cal->writeBytes(DataRef(0x100C, 4), bytes, 31));
}

TEST_F(CalibrationTest, MemoryOutsideTheRegionsReadsZeroAndUnset)
{
    EcuRaw raw;
    uint8_t state = 0;
    ASSERT_TRUE(cal->readItem(DataRef(0x9000, 2), raw, state));
    EXPECT_EQ(raw, EcuRaw(0, 2));
    EXPECT_EQ(state, 0x40);
    Recorder r;
    r.attach(*cal);
    const uint8_t bytes[] = {0x34, 0x12};
    // Spanning a page boundary.
    EXPECT_TRUE(cal->writeBytes(DataRef(0x9FFF, 2), bytes, 31));
    ASSERT_TRUE(cal->readItem(DataRef(0x9FFF, 2), raw, state));
    EXPECT_EQ(raw, EcuRaw(0x1234, 2));
    EXPECT_EQ(state, 0);
    EXPECT_EQ(r.memory.size(), 1u);
    EXPECT_TRUE(r.region.empty());
}

TEST_F(CalibrationTest, MaskedWritesMergeWithTheBytesThere)
{
    const uint8_t bytes[] = {0xF0};
    cal->writeBytes(DataRef(0x1001, 1), bytes, 31);
    EXPECT_TRUE(cal->writeMasked(DataRef(0x1001, 1), EcuRaw(0x0F, 1), EcuRaw(0x0C, 1), 31));
    EXPECT_EQ(cal->images()[0][1], 0xFC);
    EXPECT_THROW(EcuRaw(0, 9), std::domain_error);
}

TEST_F(CalibrationTest, SettingsAndConstants)
{
    zin->setStringListText(u"SYSTEM_CONSTANTS", u"");
    EXPECT_TRUE(cal->setValueForKey(u"SYSTEM_CONSTANTS", zarn::Variant(zarn::String(u"x"))));
    EXPECT_FALSE(cal->setValueForKey(u"SYSTEM_CONSTANTS", zarn::Variant(zarn::String(u"x"))));
    EXPECT_EQ(cal->valueForKey(u"SYSTEM_CONSTANTS", zarn::Variant()), zarn::Variant(zarn::String(u"x")));
    EXPECT_EQ(cal->valueForKey(u"missing", zarn::Variant(zarn::String(u"d"))), zarn::Variant(zarn::String(u"d")));
    cal->clearValueForKey(u"SYSTEM_CONSTANTS");
    EXPECT_TRUE(cal->settings().empty());
}

TEST_F(CalibrationTest, OutputNamesAndNotesCountAsChanges)
{
    Recorder r;
    r.attach(*cal);
    cal->setOutputName(u"OUT1", u"Fan");
    cal->setOutputName(u"OUT1", u"Fan");
    EXPECT_EQ(cal->revision(), 2);
    EXPECT_EQ(cal->outputName(u"OUT1"), u"Fan");
    EXPECT_EQ(cal->outputNamePair(5).key, u"");
    EXPECT_TRUE(cal->setNotes(u"n"));
    EXPECT_TRUE(cal->setNotes(u"n"));
    EXPECT_EQ(r.properties, 1);
    cal->setUserScalarsText(u"t");
    EXPECT_EQ(cal->revision(), 3);
}

TEST_F(CalibrationTest, FillStatesTouchesEveryByte)
{
    Recorder r;
    r.attach(*cal);
    cal->fillStates(0x02);
    EXPECT_EQ(cal->states()[1][7], 0x02);
    EXPECT_EQ(r.region.size(), 1u);
    EXPECT_EQ(r.region[0].size(), 2u);
}

TEST_F(CalibrationTest, CloneIsIndependentAndKeepsEverything)
{
    const uint8_t bytes[] = {1, 2};
    cal->writeBytes(DataRef(0x1000, 2), bytes, 0x03);
    cal->setOutputName(u"OUT1", u"Fan");
    cal->setValueForKey(u"key", zarn::Variant(zarn::String(u"v")));
    cal->setNotes(u"notes");
    cal->setFileName(u"/tmp/x.cal");
    zarn::RefCountedGuardedPtr<Calibration> copy(cal->clone());
    EXPECT_NE(copy->definition(), cal->definition());
    EXPECT_EQ(copy->definition()->calibration(), copy.get());
    EXPECT_EQ(copy->images(), cal->images());
    EXPECT_EQ(copy->states(), cal->states());
    EXPECT_EQ(copy->outputName(u"OUT1"), u"Fan");
    EXPECT_EQ(copy->settings(), cal->settings());
    EXPECT_EQ(copy->notes(), u"notes");
    EXPECT_EQ(copy->fileName(), u"/tmp/x.cal");
    const uint8_t other = 9;
    copy->writeBytes(DataRef(0x1000, 1), &other, 31);
    EXPECT_EQ(cal->images()[0][0], 1);
}

TEST_F(CalibrationTest, DigestCoversTheImages)
{
    const std::string before = cal->sha256Hex();
    EXPECT_EQ(before.size(), 64u);
    const uint8_t one = 1;
    cal->writeBytes(DataRef(0x1000, 1), &one, 31);
    EXPECT_NE(cal->sha256Hex(), before);
}

TEST(CalibrationLifetime, DestroyingTheCalibrationLeavesTheDefinitionWithout)
{
    auto zin = definitionWith({{0x1000, 4}});
    {
        zarn::RefCountedGuardedPtr<Calibration> cal(new Calibration(zin));
        zin->setCalibration(cal.get());
        EXPECT_EQ(zin->calibration(), cal.get());
    }
    EXPECT_EQ(zin->calibration(), nullptr);
}

} // namespace
} // namespace zarncom

#include "zarncom/calibration/CalibrationException.h"

namespace zarncom {
namespace {

TEST(CalibrationExceptions, FamilyAndTexts)
{
    const SetupFailure failure(u"Could not install", u"the detail \u00e9");
    EXPECT_EQ(failure.message(), u"Could not install");
    EXPECT_EQ(failure.secondText(), u"the detail \u00e9");
    EXPECT_STREQ(failure.what(), "Could not install");
    const IncorrectCalibration incorrect(u"Incorrect Calibration: loading A for B");
    const CalibrationException& base = incorrect;
    EXPECT_EQ(base.message(), u"Incorrect Calibration: loading A for B");
    EXPECT_NE(dynamic_cast<const zarn::Exception*>(&base), nullptr);
    EXPECT_EQ(dynamic_cast<const BadCalibration*>(&base), nullptr);
}

} // namespace
} // namespace zarncom
