// Whether a setup's sensor is a library sensor: near-copies of one library
// function table, each differing in one place, and what the comparison makes
// of them; and the sensor category list.

#include "SetupTestDocument.h"

#include <setup/document/SetupUndoScope.h>
#include <setup/sensors/SensorLibrary.h>

#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>
#include <opalite5/VidTable.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace setuptest;
using zarn::RCPtr;
using zarn::String;

namespace {

// The matcher tests build a library sensor in an Opalite session, copy it into the fixture's setup
// document and alter one side before asking for a verdict. The table of cases asks through
// SensorLibraryItem::matches; the two tests after it call SensorMatcher's value and child
// comparisons directly. Value order counts in those comparisons, so the sequence of writes in
// buildLibrarySensor is part of what is tested. Copies are made inside a SetupUndoScope, after the
// session that holds their source has been opened.
constexpr char kLibraryUuid[33] = "00112233445566778899AABBCCDDEEFF";
constexpr char kOtherUuid[33] = "FFEEDDCCBBAA99887766554433221100";

void setDouble(OP5_ITEM item, uint16_t vid, double value)
{
    EXPECT_EQ(OP5_setValue(item, vid, &value, sizeof value), 0u);
}

// A function table with its notes and two points, the second with a UUID.
OP5_ITEM buildLibrarySensor(OP5_ITEM root)
{
    OP5_ITEM sensor = append(root, TID_FUNCTION);
    EXPECT_EQ(OP5_setUtf8(sensor, VID_NAME, "NTC 10k"), 0u);
    // The size is that of the whole array, so 33 bytes are stored: 32 digits and the terminator.
    // The cases that put kOtherUuid on a copy store the same length, which leaves the digits as
    // the difference.
    EXPECT_EQ(OP5_setValue(sensor, VID_UUID_STR, kLibraryUuid, sizeof kLibraryUuid), 0u);
    setDouble(sensor, VID_MULTIPLIER, 2.5);
    EXPECT_EQ(OP5_setUtf16(append(sensor, TID_NOTES), VID_LONG_VARSTR, u"10 k at 25 \u00b0C"), 0u);
    // Gives the points (0, 0) and (5, 10). The case "another point value" relies on this: it sets
    // the second point's offset to 11 where the library has 10.
    for (double x : {0.0, 5.0}) {
        OP5_ITEM point = append(sensor, TID_FT_IOPAIR);
        setDouble(point, VID_MULTIPLIER, x);
        setDouble(point, VID_OFFSET, 2 * x);
    }
    // Index 1 is the second point. The first stays without a UUID, so the cases can both change a
    // point's UUID and add one where there was none.
    OP5_ITEM last = OP5_getItem(sensor, TID_FT_IOPAIR, 1);
    EXPECT_EQ(OP5_setValue(last, VID_UUID_STR, kLibraryUuid, sizeof kLibraryUuid), 0u);
    return sensor;
}

class SensorMatcherTest : public zarn::test::TempDirTest {
protected:
    SensorMatcherTest() : TempDirTest("sensor-matcher") {}

    void SetUp() override
    {
        model = SetupModel::create(writeSetupFile(*this, "matcher.vx24.zvs"));
        // A fatal failure in SetUp keeps the test body from running, so the tests use the model
        // without a null check.
        ASSERT_TRUE(model);
    }

    std::shared_ptr<SetupModel> model;
};

} // namespace

TEST_F(SensorMatcherTest, UuidsAndNotesCountOnlyBelowTheSensorItself)
{
    using Change = std::function<void(OP5_ITEM library, SetupItem& copy)>;
    // The change gets both sides because some differences, such as notes missing from the library,
    // are made there after the copy was taken; `matches` is the verdict expected afterwards.
    struct Case {
        const char* what;
        Change change;
        bool matches;
    };
    const auto point = [](SetupItem& copy, int n) { return copy.item(TID_FT_IOPAIR, n); };
    // The first six cases differ at most in the sensor's own UUID or notes and still match. The
    // other ten change a point's UUID or notes, a value, the value order or the children, and one
    // such difference is enough to fail the match.
    const Case cases[] = {
        {"an exact copy", [](OP5_ITEM, SetupItem&) {}, true},
        {"another UUID on the copy", [](OP5_ITEM, SetupItem& copy) {
             copy.setValue(VID_UUID_STR, kOtherUuid, sizeof kOtherUuid);
         }, true},
        {"no UUID on the copy", [](OP5_ITEM, SetupItem& copy) { copy.deleteValue(VID_UUID_STR); }, true},
        {"the library's notes left out of the copy", [](OP5_ITEM, SetupItem& copy) {
             copy.removeItem(TID_NOTES, 0);
         }, true},
        {"notes only on the copy", [](OP5_ITEM library, SetupItem&) {
             EXPECT_EQ(OP5_deleteItems(library, TID_NOTES), 0u);
         }, true},
        {"other notes on the copy", [](OP5_ITEM, SetupItem& copy) {
             copy.item(TID_NOTES, 0)->setUtf16(VID_LONG_VARSTR, u"mine");
         }, true},
        {"another UUID on a point", [&](OP5_ITEM, SetupItem& copy) {
             point(copy, 1)->setValue(VID_UUID_STR, kOtherUuid, sizeof kOtherUuid);
         }, false},
        {"a UUID on a point that had none", [&](OP5_ITEM, SetupItem& copy) {
             point(copy, 0)->setValue(VID_UUID_STR, kOtherUuid, sizeof kOtherUuid);
         }, false},
        {"notes on a point", [&](OP5_ITEM, SetupItem& copy) { point(copy, 0)->appendChild(TID_NOTES); }, false},
        {"another multiplier", [](OP5_ITEM, SetupItem& copy) { copy.insertValueT(VID_MULTIPLIER, 3.0); }, false},
        {"an extra value", [](OP5_ITEM, SetupItem& copy) { copy.insertValueT(VID_OFFSET, 0.0); }, false},
        {"the same values in another order", [](OP5_ITEM library, SetupItem&) {
             // Deleting the name and setting it again moves it from the front of the value list to
             // the back. The check on the list's last entry proves the move; without it the case
             // could compare two equal orders.
             EXPECT_EQ(OP5_deleteValue(library, VID_NAME), 0u);
             EXPECT_EQ(OP5_setUtf8(library, VID_NAME, "NTC 10k"), 0u);
             EXPECT_EQ(Opalite5::valueList(library).back(), VID_NAME);
         }, false},
        {"a point less", [](OP5_ITEM, SetupItem& copy) { copy.removeItem(TID_FT_IOPAIR, 1); }, false},
        {"another point value", [&](OP5_ITEM, SetupItem& copy) { point(copy, 1)->insertValueT(VID_OFFSET, 11.0); }, false},
        {"an extra child kind on the copy", [](OP5_ITEM, SetupItem& copy) { copy.appendChild(TID_DATA); }, false},
        {"an extra child kind in the library", [](OP5_ITEM library, SetupItem&) { append(library, TID_DATA); },
         false},
    };
    for (const Case& c : cases) {
        // A fresh library for every case, since some changes edit the library sensor and must not
        // reach the next case.
        Opalite5::Session library;
        OP5_ITEM sensor = buildLibrarySensor(library.root());
        SetupUndoScope scope(*model, String(u"copy"));
        const RCPtr<SetupItem> copy = model->rootItem()->appendCopyOf(sensor);
        ASSERT_TRUE(copy) << c.what;
        c.change(sensor, *copy);
        const SensorLibraryItem item(sensor, true);
        EXPECT_EQ(item.matches(*copy), c.matches) << c.what;
        copy->remove();
    }
}

TEST_F(SensorMatcherTest, BothLevelsCompareWhatTheyAreAskedTo)
{
    Opalite5::Session library;
    OP5_ITEM sensor = buildLibrarySensor(library.root());
    SetupUndoScope scope(*model, String(u"copy"));
    const RCPtr<SetupItem> copy = model->rootItem()->appendCopyOf(sensor);
    // One difference per level: the UUID is a value and the notes are a child. With true both are
    // passed over and the comparisons succeed; with false each level reports its own difference.
    copy->setValue(VID_UUID_STR, kOtherUuid, sizeof kOtherUuid);
    copy->removeItem(TID_NOTES, 0);
    EXPECT_TRUE(SensorMatcher::valuesEqual(sensor, *copy, true));
    EXPECT_FALSE(SensorMatcher::valuesEqual(sensor, *copy, false));
    EXPECT_TRUE(SensorMatcher::childrenEqual(sensor, *copy, true));
    EXPECT_FALSE(SensorMatcher::childrenEqual(sensor, *copy, false));
    // A removed copy matches nothing.
    copy->remove();
    EXPECT_FALSE(SensorMatcher::valuesEqual(sensor, *copy, true));
    EXPECT_FALSE(SensorMatcher::childrenEqual(sensor, *copy, true));
}

TEST_F(SensorMatcherTest, TextsCompareAsTextWhateverTheirStoredBytes)
{
    for (const uint16_t vid : {kNameVid, kWideVid}) {
        ASSERT_TRUE(op5::isTextKind(op5::vidDataType(vid))) << vid;
        Opalite5::Session library;
        OP5_ITEM sensor = append(library.root(), TID_SCALAR);
        ASSERT_EQ(OP5_setUtf16(sensor, vid, u"Oil"), 0u);
        SetupUndoScope scope(*model, String(u"copy"));
        const RCPtr<SetupItem> copy = model->rootItem()->appendCopyOf(sensor);
        // The same characters, with a terminator the library's value lacks or the other way round.
        std::vector<uint8_t> bytes = Opalite5::getData(sensor, vid);
        // For wide text a single zero byte at the end proves nothing, as it can be half of a Latin
        // letter's unit, so the last two bytes must both be zero.
        const bool terminated = !bytes.empty() && bytes.back() == 0 && (vid != kWideVid || bytes[bytes.size() - 2] == 0);
        const size_t unit = vid == kWideVid ? 2 : 1;
        if (terminated)
            bytes.resize(bytes.size() - unit);
        else
            bytes.resize(bytes.size() + unit, 0);
        ASSERT_TRUE(copy->setValue(vid, bytes.data(), static_cast<uint32_t>(bytes.size()))) << vid;
        // Guards the test itself: if both sides had the same size, the equality below would say
        // nothing about terminators.
        ASSERT_NE(OP5_getValueSize(sensor, vid), copy->valueSize(vid)) << vid;
        EXPECT_TRUE(SensorMatcher::valuesEqual(sensor, *copy, true)) << vid;
        // "Oul" is as long as "Oil", so the mismatch has to come from the characters and not from
        // a length.
        copy->setUtf16(vid, u"Oul");
        EXPECT_FALSE(SensorMatcher::valuesEqual(sensor, *copy, true)) << vid;
    }
}

TEST(SensorCategoryTest, ANewCategoryIsNamedAndEmpty)
{
    const SensorCategory category(String(u"Pressure"));
    EXPECT_EQ(category.name(), String(u"Pressure"));
    EXPECT_EQ(category.rowCount(zarn::ModelIndex::invalid()), 0);
}
