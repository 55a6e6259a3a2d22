/*
 * Checks properties that are bound to one value of a setup item and keep a cached copy of it in a
 * member. An edit is parsed by the policy, adjusted by the member, written to the store inside an
 * undo step and then announced to the owner. The tests compare four things after an edit: the
 * store, the cache, the owner's change count and the history. Refused, repeated and expired edits
 * must leave these in agreement. Errors that are shown to the user instead of thrown are collected
 * in the fixture's messages.
 */
#include "SetupPropertyTestFixture.h"

#include <opalite/StoreBoundProperty.h>
#include <opalite5/Identifiers.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/text/ColourText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace setuptest;
using zarn::PropertyPtr;
using zarn::RCPtr;
using zarn::String;

namespace {

// The label matters to the tests because it becomes part of the step's name, as in "Set Radius to
// 120". The key does not appear there.
std::shared_ptr<const zarn::PropInfo> describe(const char* key, const char16_t* label)
{
    return std::make_shared<zarn::PropInfo>(key, String(label), String(), String(u"General"), String(u"general"));
}

// Limits what the policy accepts, which is separate from any clamp the member itself carries.
zarn::BoundedIntPolicy bounds(int64_t minimum, int64_t maximum)
{
    zarn::BoundedIntPolicy policy;
    policy.minimum = minimum;
    policy.maximum = maximum;
    return policy;
}

class StoreBoundPropertyTest : public SetupPropertyTestFixture {
protected:
    StoreBoundPropertyTest() : SetupPropertyTestFixture("setup-store-bound") {}

    void SetUp() override
    {
        // The base fixture goes first, since the gauge is built on an item of its model.
        SetupPropertyTestFixture::SetUp();
        gauge = std::make_unique<TestGaugeOwner>(model->rootItem()->item(kChannelTid, 0));
    }

    // Reads the store directly and not the property's cache, so a test can tell the two apart. A
    // missing value fails the test with its VID and returns a zero T.
    template <typename T>
    T stored(uint16_t vid) const
    {
        T value{};
        EXPECT_TRUE(gauge->item->getValueTP<T>(vid, &value)) << vid;
        return value;
    }
    String entryText(size_t entry) const { return history.entryCommand(entry)->text(); }

    std::unique_ptr<TestGaugeOwner> gauge;
};

} // namespace

TEST_F(StoreBoundPropertyTest, AnEditIsOneUndoStepNamedAfterTheValue)
{
    VidProperty<VID_RADIUS, uint16_t> radius(40);
    PropertyPtr property = addVidProperty(*properties, *gauge, radius, bounds(0, 1000), describe("radius", u"Radius"));
    EXPECT_EQ(property->stringValue(), u"40");  // the cache; the item has no value yet

    property->setStringValue(u"120");
    EXPECT_EQ(stored<uint16_t>(VID_RADIUS), 120);
    EXPECT_EQ(radius.value, 120);
    EXPECT_EQ(gauge->changes, 1);
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), u"Set Radius to 120");

    // The same value again records nothing and tells nobody.
    property->setStringValue(u"120");
    // The same number arriving as a variant takes the same comparison, so the type of the input
    // does not make it a new value.
    property->setVariantValue(zarn::Variant(120));
    EXPECT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(gauge->changes, 1);

    // The item had no value before the edit, so undo removes it altogether and does not write the
    // cached 40.
    history.undo();
    EXPECT_FALSE(gauge->item->hasValue(VID_RADIUS));
    EXPECT_TRUE(messages.empty());
}

// The policy's range lets 12000 through, and the member's clamp of 2 to 10000 then cuts it to
// 10000. Store, cache and step name all show the adjusted value, so the name never promises
// something that was not stored.
TEST_F(StoreBoundPropertyTest, TheMembersAdjustmentRunsBeforeTheStore)
{
    VidProperty<VID_RT_CENTRE_OFFSET, short> length(100, VidClamp<2, 10000, short>);
    PropertyPtr property =
        addVidProperty(*properties, *gauge, length, bounds(-32768, 32767), describe("needle_length", u"Length"));
    property->setStringValue(u"12000");
    EXPECT_EQ(stored<short>(VID_RT_CENTRE_OFFSET), 10000);
    EXPECT_EQ(length.value, 10000);
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), u"Set Length to 10000");
}

// The value is read back as a uint8_t because a bool takes one byte in the store. The step's name
// uses the policy's text for true, which is "1".
TEST_F(StoreBoundPropertyTest, ABoolIsOneByteAndTheOwnerIsToldOnce)
{
    VidProperty<VID_FLASH_ALL, bool> flash;
    PropertyPtr property = addVidProperty(*properties, *gauge, flash, zarn::BoolPropertyPolicy{},
                                          describe("flash_all", u"Flash All"));
    property->setVariantValue(zarn::Variant(true));
    EXPECT_EQ(stored<uint8_t>(VID_FLASH_ALL), 1);
    EXPECT_EQ(gauge->changes, 1);
    EXPECT_EQ(entryText(0), u"Set Flash All to 1");
}

TEST_F(StoreBoundPropertyTest, ARefusedWriteLeavesStoreAndCacheAgreeing)
{
    // A member of the wrong width: the store refuses every write.
    VidProperty<VID_MILLISECS, double> wrong(2.0);
    PropertyPtr property =
        addVidProperty(*properties, *gauge, wrong, zarn::RealPropertyPolicy{}, describe("millisecs", u"Time"));
    // The change signal is a member of the typed base, not of the general property, so the cast
    // has to spell out the exact value type and policy. Another policy in the call above would
    // make it null.
    auto* typed = dynamic_cast<zarn::PropertyBase2<zarn::IntToType<1>, double,
                                                   zarn::UndoPropertyPolicy<zarn::RealPropertyPolicy>>*>(property.get());
    ASSERT_NE(typed, nullptr);
    std::vector<double> shown;
    typed->valueChanged.connect([&](double v) { shown.push_back(v); });

    property->setStringValue(u"5");
    EXPECT_FALSE(gauge->item->hasValue(VID_MILLISECS));
    EXPECT_EQ(wrong.value, 2.0);  // the cache still agrees with the store
    EXPECT_EQ(property->stringValue(), u"2");
    // The signal fires even though nothing changed. An editor still showing the typed 5 needs it
    // to go back to 2.
    EXPECT_EQ(shown, (std::vector<double>{2.0}));  // the editors see the kept value
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front(), u"ValueInterface::insertValueT: incorrect sizeof");
    EXPECT_EQ(gauge->changes, 0);
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_FALSE(history.isUndoMacroOpen());
}

// NaN compares unequal to itself, so the test for an unchanged value can't drop the second edit,
// and the owner is told twice.
TEST_F(StoreBoundPropertyTest, NaNIsWrittenEveryTime)
{
    VidProperty<VID_MIN, double> minimum(0.0);
    PropertyPtr property =
        addVidProperty(*properties, *gauge, minimum, zarn::RealPropertyPolicy{}, describe("min", u"Min"));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    property->setVariantValue(zarn::Variant(nan));
    property->setVariantValue(zarn::Variant(nan));
    EXPECT_EQ(gauge->changes, 2);
    // The store holds the same bytes the second time, so one step records it.
    EXPECT_EQ(history.entryCount(), 1u);
    EXPECT_TRUE(std::isnan(stored<double>(VID_MIN)));
}

// With seven decimals the text is 123456789.1250000, which is 17 characters. The step's name keeps
// the first 13 and adds an ellipsis, giving "Set Min to 123456789.125…", while the property itself
// still shows the full text.
TEST_F(StoreBoundPropertyTest, ALongValueTextIsCutInTheStepsName)
{
    VidProperty<VID_MIN, double> minimum(0.0);
    zarn::RealPropertyPolicy policy;
    policy.maxDecimals = 7;
    policy.minDecimals = 7;
    PropertyPtr property = addVidProperty(*properties, *gauge, minimum, policy, describe("min", u"Min"));
    property->setVariantValue(zarn::Variant(123456789.125));
    const String text = property->stringValue();
    ASSERT_GT(text.size(), 16u) << zarn::toUtf8(text);
    EXPECT_EQ(entryText(0), String(u"Set Min to ") + text.substr(0, 13) + String(u"\u2026"));
}

// The two owners sit on different items and start at 10 and 20, so the combined property has no
// single value to show. One edit writes both within a single macro, and one undo clears both.
TEST_F(StoreBoundPropertyTest, SeveralObjectsChangeInOneStep)
{
    TestGaugeOwner second(model->rootItem());
    VidProperty<VID_RADIUS, uint16_t> first(10), other(20);
    PropertyPtr a = addVidProperty(*properties, *gauge, first, bounds(0, 1000), describe("radius", u"Radius"));
    PropertyPtr b = addVidProperty(*properties, second, other, bounds(0, 1000), describe("radius", u"Radius"));
    zarn::Property* both[] = {a.get(), b.get()};
    PropertyPtr multi = a->createMulti(both, 2);
    ASSERT_TRUE(multi);
    EXPECT_FALSE(multi->hasSingleValue());
    multi->setStringValue(u"30");
    EXPECT_EQ(first.value, 30);
    EXPECT_EQ(other.value, 30);
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), u"Set Radius to 30");
    history.undo();
    EXPECT_FALSE(gauge->item->hasValue(VID_RADIUS));
    EXPECT_FALSE(second.item->hasValue(VID_RADIUS));
}

// An editor may still hold the property after its set has gone. The edit is then dropped without a
// throw or a message, and the cached 40 stays even though the member itself is still alive here.
TEST_F(StoreBoundPropertyTest, EditorsOfADeletedObjectChangeNothing)
{
    VidProperty<VID_RADIUS, uint16_t> radius(40);
    PropertyPtr property = addVidProperty(*properties, *gauge, radius, bounds(0, 1000), describe("radius", u"Radius"));
    properties.reset();  // the owner's property set goes with the owner
    EXPECT_TRUE(property->isExpired());
    property->setStringValue(u"50");
    EXPECT_FALSE(gauge->item->hasValue(VID_RADIUS));
    EXPECT_EQ(radius.value, 40);
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_TRUE(messages.empty());
}

// A set without a model has no document to open an undo step on. This error goes to the caller and
// is not shown as a message, and it leaves both store and cache untouched.
TEST_F(StoreBoundPropertyTest, WithoutADocumentNothingIsWritten)
{
    zarn::Properties loose;  // no setup
    VidProperty<VID_RADIUS, uint16_t> radius(40);
    PropertyPtr property = addVidProperty(loose, *gauge, radius, bounds(0, 1000), describe("radius", u"Radius"));
    EXPECT_THROW(property->setStringValue(u"50"), zarn::InternalException);
    EXPECT_FALSE(gauge->item->hasValue(VID_RADIUS));
    EXPECT_EQ(radius.value, 40);
}

namespace {

// The store-bound values of a camera gauge and of channel-filter parameters.
struct CameraCrops {
    VidProperty<VID_LEFT_CROP, uint16_t> left{0};
    VidProperty<VID_RIGHT_CROP, uint16_t> right{0};
    VidProperty<VID_TOP_CROP, uint16_t> top{0};
    VidProperty<VID_BOTTOM_CROP, uint16_t> bottom{0};
};

// The table test registers these without an owner, so an edit changes only the member's value and
// makes no undo step.
struct FilterParams {
    VidProperty<VID_MIN, double> minimum{0.0};
    VidProperty<VID_MAX, double> maximum{100.0};
    VidProperty<VID_FILTER_RATE, double> rate{500.0};
    VidProperty<VID_DOUBLE, double> number{0.0};
};

// Text and colour policies as the property tests need them.
struct StoreBoundTextPolicy : zarn::PropertyPolicyBase {
    String text(const String& value) const { return value; }
    bool parse(const String& text, String& value) const
    {
        value = text;
        return true;
    }
};

// Works on hex text in both directions. Text that can't be parsed is reported through the return
// value of parse.
struct StoreBoundColourPolicy : zarn::PropertyPolicyBase {
    String text(const zarn::Rgba& value) const
    {
        String out;
        zarn::rgbaToHexText(value, out);
        return out;
    }
    bool parse(const String& text, zarn::Rgba& value) const { return zarn::parseHexColour(text, value); }
};

} // namespace

// Runs the same sequence for each row: edit, repeat, undo, redo. The inputs also cover the policy,
// since 2500 is cut to the upper bound of 2000 and 0x10 is read as hexadecimal and shown as 16.
TEST_F(StoreBoundPropertyTest, EveryStoreBoundRowEditsAsItsOwnerSays)
{
    CameraCrops crops;
    FilterParams params;
    struct Row {
        const char* key;
        const char16_t* label;
        uint16_t vid;
        bool writesTheStore;  // a gauge value; a filter's waits for its type to save it
        std::function<PropertyPtr(const zarn::PropInfoPtr&)> add;
        const char16_t* input;
        const char16_t* shown;
    };
    // The returned function refers to the member and does not copy it, so crops and params must be
    // declared before the table and outlive it.
    auto crop = [&](auto& member) {
        return [&](const zarn::PropInfoPtr& info) { return addVidProperty(*properties, *gauge, member, bounds(0, 2000), info); };
    };
    // Leaves out the gauge, which is what makes this an edit of the cached value alone.
    auto filter = [&](auto& member) {
        return [&](const zarn::PropInfoPtr& info) {
            return addVidProperty(*properties, member, zarn::RealPropertyPolicy{}, info);
        };
    };
    const Row rows[] = {
        {"left_crop", u"Left Crop", VID_LEFT_CROP, true, crop(crops.left), u"12", u"12"},
        {"right_crop", u"Right Crop", VID_RIGHT_CROP, true, crop(crops.right), u"2500", u"2000"},
        {"top_crop", u"Top Crop", VID_TOP_CROP, true, crop(crops.top), u"0x10", u"16"},
        {"bottom_crop", u"Bottom Crop", VID_BOTTOM_CROP, true, crop(crops.bottom), u"7", u"7"},
        {"min", u"Min", VID_MIN, false, filter(params.minimum), u"-2.5", u"-2.5"},
        {"max", u"Max", VID_MAX, false, filter(params.maximum), u"250", u"250"},
        {"rate", u"Rate", VID_FILTER_RATE, false, filter(params.rate), u"20", u"20"},
        {"timeout", u"Timeout", VID_DOUBLE, false, filter(params.number), u"1.25", u"1.25"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // All rows share one gauge and one history, so each is measured against the counts it
        // starts with.
        const size_t steps = history.entryCount();
        const int changes = gauge->changes;
        PropertyPtr property = row.add(describe(row.key, row.label));
        property->setStringValue(row.input);
        EXPECT_EQ(property->stringValue(), row.shown);
        if (!row.writesTheStore) {
            EXPECT_FALSE(gauge->item->hasValue(row.vid));
            EXPECT_EQ(history.entryCount(), steps);
            EXPECT_EQ(gauge->changes, changes);
            continue;
        }
        // Only crop rows get this far, and their shown texts are whole numbers that fit the two
        // bytes of the VID. A filter text such as "-2.5" would not survive this conversion.
        const auto shown = static_cast<uint16_t>(std::stoi(zarn::toUtf8(String(row.shown))));
        EXPECT_EQ(stored<uint16_t>(row.vid), shown);
        EXPECT_EQ(gauge->changes, changes + 1);
        ASSERT_EQ(history.entryCount(), steps + 1);
        // The old count is also the index of the entry just added.
        EXPECT_EQ(entryText(steps), String(u"Set ") + row.label + u" to " + row.shown);

        // The same value again: no step, nobody told.
        property->setStringValue(row.shown);
        EXPECT_EQ(history.entryCount(), steps + 1);
        EXPECT_EQ(gauge->changes, changes + 1);

        history.undo();
        EXPECT_FALSE(gauge->item->hasValue(row.vid));
        // Besides checking redo, this leaves the row's step applied, so the next row adds its own
        // step after it.
        history.redo();
        EXPECT_EQ(stored<uint16_t>(row.vid), shown);
    }
    // The filter rows wrote nothing to the store, so their result is checked in the members.
    EXPECT_EQ(params.minimum.value, -2.5);
    EXPECT_EQ(params.number.value, 1.25);
    EXPECT_TRUE(messages.empty());
}

// The text holds alpha 80, red 11, green 22 and blue 33. The store gets 0x332211, with red in the
// lowest byte and the top byte zero, so the alpha is lost.
TEST_F(StoreBoundPropertyTest, AColourEditStoresNoAlpha)
{
    VidProperty<VID_LINE_RGB, zarn::Rgba> colour(zarn::Rgba{0, 0, 0, 255});
    PropertyPtr property =
        addVidProperty(*properties, *gauge, colour, StoreBoundColourPolicy{}, describe("line_colour", u"Colour"));
    property->setStringValue(u"#80112233");
    EXPECT_EQ(stored<uint32_t>(VID_LINE_RGB), 0x332211u);
    ASSERT_EQ(history.entryCount(), 1u);
    // Loading can't bring the 0x80 back and fills in an alpha of 255.
    colour.load(*gauge->item);
    EXPECT_EQ(colour.value, (zarn::Rgba{0x11, 0x22, 0x33, 255}));
    history.undo();
    EXPECT_FALSE(gauge->item->hasValue(VID_LINE_RGB));
}

// At 12 characters the text is short enough to appear whole in the step's name.
TEST_F(StoreBoundPropertyTest, ATextEditIsOneStepThatUndoTakesBack)
{
    VidPropertyString<kWideVid> text;
    PropertyPtr property =
        addVidProperty(*properties, *gauge, text, StoreBoundTextPolicy{}, describe("text", u"Text"));
    property->setStringValue(u"Oil pressure");
    ASSERT_EQ(history.entryCount(), 1u);
    EXPECT_EQ(entryText(0), u"Set Text to Oil pressure");
    EXPECT_EQ(gauge->changes, 1);
    history.undo();
    // With no value in the store, load returns false and also empties the cached text, so the old
    // words don't linger after the undo.
    EXPECT_FALSE(text.load(*gauge->item));
    EXPECT_EQ(text.value, u"");
    history.redo();
    EXPECT_TRUE(text.load(*gauge->item));
    EXPECT_EQ(text.value, u"Oil pressure");
}

// The value 9 is within the bounds and would fit in one byte, so only the width of the member
// makes the store refuse it. The shown text falls back to 0 and the macro opened for the edit
// leaves no entry.
TEST_F(StoreBoundPropertyTest, AWidthMismatchShowsItsErrorAndWritesNothing)
{
    // A crop member declared one byte wide over a two-byte VID.
    VidProperty<VID_LEFT_CROP, uint8_t> narrow(0);
    PropertyPtr property = addVidProperty(*properties, *gauge, narrow, bounds(0, 200), describe("left_crop", u"Left"));
    property->setStringValue(u"9");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front(), u"ValueInterface::insertValueT: incorrect sizeof");
    EXPECT_FALSE(gauge->item->hasValue(VID_LEFT_CROP));
    EXPECT_EQ(property->stringValue(), u"0");
    EXPECT_EQ(history.entryCount(), 0u);
}

namespace {

// An owner that holds its property set, as a gauge does: the set goes with it.
class OwnerWithProperties : public TestGaugeOwner {
public:
    OwnerWithProperties(RCPtr<SetupItem> item, SetupModel* model) : TestGaugeOwner(std::move(item)), set(model) {}
    // Held by value, so destroying the owner destroys the set and expires the properties in it.
    zarn::Properties set;
    VidProperty<VID_RADIUS, uint16_t> radius{40};
};

} // namespace

// Unlike the earlier test, the member behind the property is destroyed here as well, so an edit
// that still touched the cache would write to freed memory. The item is shared with the fixture's
// gauge and survives, which lets the store be checked afterwards.
TEST_F(StoreBoundPropertyTest, PropertiesOfADeletedObjectExpire)
{
    auto owner = std::make_unique<OwnerWithProperties>(gauge->item, model.get());
    PropertyPtr property =
        addVidProperty(owner->set, *owner, owner->radius, bounds(0, 1000), describe("radius", u"Radius"));
    auto* typed = dynamic_cast<zarn::PropertyBase2<zarn::IntToType<1>, uint16_t,
                                                   zarn::UndoPropertyPolicy<zarn::BoundedIntPolicy>>*>(property.get());
    ASSERT_NE(typed, nullptr);
    owner.reset();
    EXPECT_TRUE(property->isExpired());
    // Reading has no value to return and throws, whereas the setters below just drop the edit. The
    // typed pointer is still valid because property keeps the object alive.
    EXPECT_THROW(typed->value(), zarn::ObjectExpiredException);
    property->setStringValue(u"50");
    property->setVariantValue(zarn::Variant(60));
    EXPECT_FALSE(gauge->item->hasValue(VID_RADIUS));
    EXPECT_EQ(history.entryCount(), 0u);
    EXPECT_TRUE(messages.empty());
}

// The gauge still holds its item after the removal, so the property has not expired. The edit is
// dropped because the item is no longer in the document, and the cache keeps 40.
TEST_F(StoreBoundPropertyTest, AnEditOfARemovedItemIsDropped)
{
    VidProperty<VID_RADIUS, uint16_t> radius(40);
    PropertyPtr property = addVidProperty(*properties, *gauge, radius, bounds(0, 1000), describe("radius", u"Radius"));
    model->rootItem()->removeItem(kChannelTid, 0);
    // Taken after the removal, so that only the edit is measured.
    const size_t steps = history.entryCount();
    property->setStringValue(u"50");
    EXPECT_EQ(radius.value, 40);
    EXPECT_EQ(property->stringValue(), u"40");
    EXPECT_EQ(gauge->changes, 0);
    EXPECT_EQ(history.entryCount(), steps);
}
