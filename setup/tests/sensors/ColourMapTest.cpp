// Colour maps: lookups, styles, the store and preset forms, the archive, the
// converter's raw writer, the gradient sensor's exchange, undo and copies.
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/sensors/ColourMap.h>
#include <setup/sensors/SensorProperties.h>

#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using zarn::RCPtr;
using zarn::Rgba;

namespace {

constexpr double kColourMapNaN = std::numeric_limits<double>::quiet_NaN();

ColourMap colourMapOfStyle(ColourMapStyle style)
{
    ColourMap map;
    map.setStyle(style);
    return map;
}

ColourMapPreset colourMapPresetOf(ColourMapStyle style, const RCPtr<SetupItem>& item)
{
    return ColourMapPreset{style, item};
}

// The same serialize method writes and reads depending on the archive it is given, so the map is
// taken by value and the caller's copy stays as it was.
std::string colourMapArchiveText(ColourMap map)
{
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    // Without pretty printing the tests can search the text for exact fragments such as a whole
    // style element.
    writer.setPrettyPrint(false);
    {
        // The inner block ends the root element's scope before the text is taken.
        zarn::ArchiveElementScope root(writer, L"map");
        map.serialize(writer);
    }
    std::string text;
    writer.toString(text);
    return text;
}

// The map argument is the state that the archive is read into. A test can pass in a filled map to
// see whether reading replaces what was there.
ColourMap colourMapFromArchive(const std::string& xml, ColourMap map = ColourMap())
{
    zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
    reader.parse(xml);
    zarn::ArchiveElementScope root(reader, L"map");
    // This is EXPECT and not ASSERT because the function returns a value, and a fatal gtest
    // assertion needs a void function.
    EXPECT_TRUE(root.entered()) << xml;
    map.serialize(reader);
    return map;
}

// Gives each test a fresh setup with an undo history attached. The helpers that change the setup
// open an undo scope of their own, so a test can call them one after another, and saveInStep makes
// one save one undo step.
class ColourMapStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = SetupModel::createNew(1);
        model->setUndoHandler(&history);
        root = model->rootItem();
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // root without checking it again.
        ASSERT_TRUE(root);
        // The setup's default gradient, which maps name when they use no shared preset.
        if (!root->childItem(TID_COLOUR_GRADIENT, 0))
            newItem(TID_COLOUR_GRADIENT, "Default Gradient");
        ASSERT_TRUE(root->childItem(TID_COLOUR_GRADIENT, 0));
    }
    void TearDown() override { model->setUndoHandler(nullptr); }

    RCPtr<SetupItem> newItem(uint16_t tid, const char* name)
    {
        SetupUndoScope scope(*model, zarn::String(u"Add"));
        RCPtr<SetupItem> item = root->insertItem(tid, -1);
        EXPECT_TRUE(item);
        // The name is set inside the scope that inserted the item, so both belong to the same
        // step.
        item->setUtf8(VID_NAME, name);
        return item;
    }
    void saveInStep(const ColourMap& map, SetupItem& node)
    {
        SetupUndoScope scope(*model, zarn::String(u"Set Colour Map"));
        map.save(node);
    }
    // Opens two scopes in turn, one in newItem for the named item and one for its contents. The
    // map goes in through savePreset, which fills a gradient item, while save fills an item that
    // uses a map.
    RCPtr<SetupItem> sharedPreset(const char* name, const ColourMap& map)
    {
        RCPtr<SetupItem> item = newItem(TID_COLOUR_GRADIENT, name);
        SetupUndoScope scope(*model, zarn::String(u"Preset"));
        map.savePreset(*item);
        return item;
    }

    std::shared_ptr<SetupModel> model;
    // Declared after model and so destroyed before it. The model is handed this object's address,
    // which is why TearDown clears the handler first.
    zarn::CommandHistory history;
    RCPtr<SetupItem> root;
};

} // namespace

// --- lookups ---

TEST(ColourMap, LookupsInterpolateAndTruncate)
{
    struct Case {
        ColourMapStyle style;
        double position;
        Rgba expected;
    };
    // Positions outside 0 to 1 take the end colours. At 0.125 style 1 is halfway between its stops
    // at 0 and 0.25, so green is 255 * 0.5 = 127.5, and the byte is cut to 127; rounding would
    // give 128. The grey of style 3 at 0.5 is the same sum. Style 0 answers opaque red.
    const Case cases[] = {
        {1, -0.5, {0, 0, 255, 255}},
        {1, 0.0, {0, 0, 255, 255}},
        {1, 0.125, {0, 127, 255, 255}},
        {1, 0.25, {0, 255, 255, 255}},
        {1, 1.5, {255, 0, 0, 255}},
        {11, 0.2505, {0, 127, 44, 255}},
        {0, 0.5, {255, 0, 0, 255}},
        {3, 0.5, {127, 127, 127, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " at " << c.position);
        EXPECT_EQ(colourMapOfStyle(c.style).colourAt(c.position), c.expected);
    }
    const ColourMap map = colourMapOfStyle(1);
    // The range was not set here, and 50 still lands on 0.5, as (50 - 0) / (100 - 0) does for a
    // range of 0 to 100.
    EXPECT_EQ(map.colourForValue(50), map.colourAt(0.5));
}

// A range with equal ends divided by zero, and a NaN value or position
// reached the byte conversion.
TEST(ColourMap, EqualEndsAndNaNGiveDefinedColours)
{
    struct Case {
        double start;
        double end;
        double value;
        Rgba expected;
    };
    const Rgba first{0, 0, 255, 255};
    // With both ends at 50, plain division would give plus infinity for 60, minus infinity for 40
    // and NaN for 50. Clamping alone would send 60 to the last colour, red, yet the first colour
    // is expected on either side. NaN fails every ordered comparison, so a clamp made of
    // comparisons does not catch it.
    const Case cases[] = {
        {50, 50, 60, first},
        {50, 50, 40, first},
        {50, 50, 50, first},
        {0, 100, kColourMapNaN, first},
        {50, 50, kColourMapNaN, first},
        {kColourMapNaN, 100, 20, first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " value " << c.value);
        ColourMap map = colourMapOfStyle(1);
        map.start = c.start;
        map.end = c.end;
        EXPECT_EQ(map.colourForValue(c.value), c.expected);
    }
    // A damaged stored position must not turn into bytes either.
    ColourMap damaged;
    damaged.insertBreakpoint(Rgba{10, 20, 30, 255}, 0.0);
    // The NaN stop goes in between two good ones. A lookup at 0.5 has to give the first stop's
    // colour, with nothing blended in from the 200 or 90 greys.
    damaged.insertBreakpoint(Rgba{200, 200, 200, 255}, kColourMapNaN);
    damaged.insertBreakpoint(Rgba{90, 90, 90, 255}, 1.0);
    EXPECT_EQ(damaged.colourAt(0.5), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(damaged.colourAt(kColourMapNaN), (Rgba{10, 20, 30, 255}));
}

TEST(ColourMap, EqualPositionsKeepInsertionOrder)
{
    // The stop at 1.0 goes in first and must end up last, since stops are kept sorted by position.
    // Of the two at 0.5 the earlier one stays in front, and a lookup at exactly 0.5 returns it.
    // Adding a stop to a new map also makes its style Custom.
    ColourMap map;
    map.insertBreakpoint(Rgba{0, 0, 0, 255}, 1.0);
    map.insertBreakpoint(Rgba{1, 1, 1, 255}, 0.5);
    map.insertBreakpoint(Rgba{2, 2, 2, 255}, 0.5);
    EXPECT_EQ(map.style, colourmapstyle::Custom);
    ASSERT_EQ(map.breakpoints.size(), 3u);
    EXPECT_EQ(map.breakpoints[0].colour.red, 1);
    EXPECT_EQ(map.breakpoints[1].colour.red, 2);
    EXPECT_EQ(map.colourAt(0.5), (Rgba{1, 1, 1, 255}));
}

TEST(ColourMap, StylesRebuildOrKeepTheirBreakpoints)
{
    ColourMap custom;
    custom.insertBreakpoint(Rgba{1, 2, 3, 255}, 0.3);
    custom.preset = u"old";
    // For a custom map applyStyle clears the preset name but leaves the stops, as there is no
    // table to rebuild them from.
    custom.applyStyle();
    EXPECT_TRUE(custom.preset.empty());
    EXPECT_EQ(custom.breakpoints.size(), 1u);

    ColourMap shared = custom;
    shared.setSharedPreset(u"Mine");
    // A shared preset map keeps both its name and the stops it already holds.
    shared.applyStyle();
    EXPECT_EQ(shared.breakpoints, custom.breakpoints);
    EXPECT_EQ(shared.preset, zarn::String(u"Mine"));

    ColourMap outside = custom;
    // An unknown style number is not stored: the map falls back to None and loses its stop.
    outside.setStyle(99);
    EXPECT_EQ(outside.style, colourmapstyle::None);
    EXPECT_TRUE(outside.breakpoints.empty());

    for (ColourMapStyle style = 1; style <= 12; ++style) {
        const ColourMap map = colourMapOfStyle(style);
        EXPECT_EQ(map.breakpoints, ColourMap::builtInBreakpoints(style)) << style;
        EXPECT_EQ(map.breakpoints.front().position, 0.0) << style;
        EXPECT_EQ(map.breakpoints.back().position, 1.0) << style;
    }
    // The comparison is exact, so the table must hold the double nearest to one sixth and not a
    // shortened decimal such as 0.1667.
    EXPECT_EQ(colourMapOfStyle(2).breakpoints[1].position, 1.0 / 6.0);
}

TEST(ColourMap, CopiesAreIndependent)
{
    ColourMap original = colourMapOfStyle(13);
    original.insertBreakpoint(Rgba{1, 2, 3, 4}, 0.25);
    original.preset = u"name";
    ColourMap copy(original);
    EXPECT_EQ(copy, original);
    // Changing a stop in the copy would show up in the original if the two shared their list.
    copy.breakpoints[0].position = 0.75;
    EXPECT_NE(copy, original);
    EXPECT_EQ(original.breakpoints[0].position, 0.25);

    // The target already has stops of its own, which assignment must replace and not add to.
    ColourMap assigned = colourMapOfStyle(1);
    assigned = original;
    EXPECT_EQ(assigned, original);
    ColourMap moved = colourMapOfStyle(2);
    moved = std::move(assigned);
    EXPECT_EQ(moved, original);
}

TEST(ColourMapPreset, NamesAndDisplayNames)
{
    EXPECT_EQ(colourMapPresetOf(1, nullptr).name(), zarn::String(u"5 Colour"));
    EXPECT_EQ(colourMapPresetOf(0, nullptr).name(), zarn::String(u"{None}"));
    EXPECT_EQ(colourMapPresetOf(14, nullptr).name(), zarn::String(u"{Shared Preset}"));
    EXPECT_TRUE(colourMapPresetOf(15, nullptr).name().empty());
    EXPECT_TRUE(colourMapPresetOf(-1, nullptr).name().empty());
    // Both temporaries live until the end of the statement, so equal addresses mean that name()
    // refers to a string shared between objects, not to a member of either one.
    EXPECT_EQ(&colourMapPresetOf(5, nullptr).name(), &colourMapPresetOf(5, nullptr).name());
    // For style 14 the display name comes from the preset item. Without an item it is the error
    // text, although name() still gives the general label. Style 12 needs no item.
    EXPECT_EQ(colourMapPresetOf(14, nullptr).displayName(), zarn::String(u"{error}"));
    EXPECT_EQ(colourMapPresetOf(12, nullptr).displayName(), zarn::String(u"Visible Spectrum"));
}

// --- archive ---

TEST(ColourMap, ArchiveKeepsCustomStopsWithAlpha)
{
    ColourMap map;
    // Alpha is written first and left out when it is 255: 128, 16, 32, 48 becomes 80 10 20 30 in
    // hex, while the opaque stop below has just six digits.
    map.insertBreakpoint(Rgba{16, 32, 48, 128}, 0.0);
    map.insertBreakpoint(Rgba{255, 0, 171, 255}, 1.0 / 3.0);
    map.start = -2.5;
    map.end = 7.0;
    const std::string xml = colourMapArchiveText(map);
    EXPECT_NE(xml.find("<style>Custom</style>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("c=\"#80102030\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("c=\"#FF00AB\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find("preset"), std::string::npos) << xml;
    EXPECT_EQ(colourMapFromArchive(xml), map);
}

TEST(ColourMap, ArchiveReadsStylesPresetsAndBadTexts)
{
    ColourMap shared;
    // The quotes and angle brackets check that the name survives escaping in XML.
    shared.setSharedPreset(u"Track \"A\" <1>");
    shared.usePresetMinMax = true;
    shared.insertBreakpoint(Rgba{1, 1, 1, 255}, 0.5);
    // Adding a stop can turn the style into Custom, so it is set back directly. The map then holds
    // a stop that must not be written, because a shared preset is archived by name.
    shared.style = colourmapstyle::SharedPreset;
    const std::string xml = colourMapArchiveText(shared);
    EXPECT_EQ(xml.find("<g>"), std::string::npos) << xml;
    const ColourMap back = colourMapFromArchive(xml);
    EXPECT_EQ(back.style, colourmapstyle::SharedPreset);
    EXPECT_EQ(back.preset, shared.preset);
    EXPECT_TRUE(back.usePresetMinMax);

    const ColourMap builtIn = colourMapFromArchive("<map><style>DeepSea</style><start>1</start><end>2</end></map>");
    EXPECT_EQ(builtIn, [] {
        ColourMap m = colourMapOfStyle(6);
        m.start = 1;
        m.end = 2;
        return m;
    }());
    // Starting from style 1 shows that an unknown style name resets the style to 0 and does not
    // leave the old one in place.
    EXPECT_EQ(colourMapFromArchive("<map><style>Plaid</style></map>", colourMapOfStyle(1)).style, 0);

    const ColourMap bad = colourMapFromArchive(
        "<map><style>Custom</style><g><p v=\"0.5\" c=\"#12\"/><p c=\"#1234567\"/><p v=\"1\" c=\"red\"/>"
        "<p v=\"0.25\" c=\"#aabbcc\"/><p v=\"0.25\" c=\"#0a0B0c0D\"/></g></map>");
    // All five stops are kept and sorted by position: 0, 0.25, 0.25, 0.5 and 1. The seven digits
    // give 12, 34 and 56, which is 18, 52, 86. The single pair at 0.5 and the word at 1 both
    // become opaque black.
    ASSERT_EQ(bad.breakpoints.size(), 5u);
    // "v" missing reads as 0; an odd digit ends the pairs.
    EXPECT_EQ(bad.breakpoints[0].colour, (Rgba{18, 52, 86, 255}));
    EXPECT_EQ(bad.breakpoints[0].position, 0.0);
    EXPECT_EQ(bad.breakpoints[1].colour, (Rgba{170, 187, 204, 255}));
    // Eight digits put alpha first, so 0a is alpha 10, and upper and lower case digits may be
    // mixed.
    EXPECT_EQ(bad.breakpoints[2].colour, (Rgba{11, 12, 13, 10}));
    EXPECT_EQ(bad.breakpoints[3].colour, (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(bad.breakpoints[4].colour, (Rgba{0, 0, 0, 255}));
}

// --- store ---

TEST_F(ColourMapStoreTest, CustomStopsGoThroughTheNodeWithoutAlpha)
{
    const RCPtr<SetupItem> node = newItem(TID_OUTPUT, "Gradient");
    ColourMap map;
    map.insertBreakpoint(Rgba{16, 32, 48, 128}, 0.0);
    map.insertBreakpoint(Rgba{1, 2, 3, 255}, 0.6);
    map.start = 5;
    map.end = 25;
    saveInStep(map, *node);
    EXPECT_EQ(node->itemCount(TID_GROUP), 2);
    uint32_t rgb = 0;
    ASSERT_TRUE(node->item(TID_GROUP, 0)->getValueTP(VID_FILL_RGB, &rgb));
    // Red is in the lowest byte, then green, then blue: 16 + 8192 + 3145728 = 3153936. Alpha has
    // no place in this value, so the stop loads as opaque.
    EXPECT_EQ(rgb, 16u + 32u * 256u + 48u * 65536u);

    ColourMap back;
    back.load(*node);
    ColourMap expected = map;
    expected.breakpoints[0].colour.alpha = 255;
    EXPECT_EQ(back, expected);
    // Without a shared preset the node names the setup's first gradient.
    EXPECT_EQ(node->getReference(65), root->childItem(TID_COLOUR_GRADIENT, 0));
    // The comparison above would also hold for two null references, so this rules that out.
    EXPECT_TRUE(node->getReference(65));

    // Saving a built-in style over custom stops must remove the old groups. On load the stops come
    // from the style, and the range 5 to 25 must be gone too.
    saveInStep(colourMapOfStyle(3), *node);
    EXPECT_EQ(node->itemCount(TID_GROUP), 0);
    back.load(*node);
    ColourMap monochrome = colourMapOfStyle(3);
    monochrome.start = 0;
    monochrome.end = 100;
    EXPECT_EQ(back, monochrome);
}

TEST_F(ColourMapStoreTest, MissingValuesLoadTheirDefaults)
{
    const RCPtr<SetupItem> node = newItem(TID_OUTPUT, "Bare");
    // The map starts with another style, so the values checked below must come from load and not
    // from a new map.
    ColourMap map = colourMapOfStyle(13);
    map.load(*node);
    EXPECT_EQ(map.style, 1);
    EXPECT_EQ(map.start, 0.0);
    EXPECT_EQ(map.end, 100.0);
    EXPECT_EQ(map.breakpoints, ColourMap::builtInBreakpoints(1));
}

TEST_F(ColourMapStoreTest, SharedPresetsByNameAndTheirLoss)
{
    ColourMap stops;
    stops.insertBreakpoint(Rgba{9, 8, 7, 255}, 0.0);
    stops.insertBreakpoint(Rgba{1, 2, 3, 255}, 1.0);
    stops.start = 10;
    stops.end = 20;
    const RCPtr<SetupItem> preset = sharedPreset("Mine", stops);
    ColourMap loadedPreset;
    loadedPreset.loadSharedPreset(*preset);
    // The stops were saved from a custom map, but loading through the preset item makes the style
    // SharedPreset and takes the name from the item.
    EXPECT_EQ(loadedPreset.style, colourmapstyle::SharedPreset);
    EXPECT_EQ(loadedPreset.preset, zarn::String(u"Mine"));
    EXPECT_EQ(loadedPreset.breakpoints, stops.breakpoints);
    EXPECT_EQ(loadedPreset.start, 10.0);
    EXPECT_EQ(colourMapPresetOf(14, preset).displayName(), zarn::String(u"Mine"));

    const RCPtr<SetupItem> node = newItem(TID_OUTPUT, "Uses preset");
    ColourMap map;
    map.setSharedPreset(u"Mine");
    map.usePresetMinMax = true;
    saveInStep(map, *node);
    // With usePresetMinMax set, the node stores no range of its own.
    EXPECT_FALSE(node->hasValue(VID_MIN));
    EXPECT_FALSE(node->hasValue(VID_MAX));
    EXPECT_EQ(node->getReference(65), preset);
    // Saving the same map again must not write anything, so the change count stays where it was.
    const uint64_t before = model->changeCount();
    saveInStep(map, *node);
    EXPECT_EQ(model->changeCount(), before);

    ColourMap back;
    back.load(*node);
    EXPECT_EQ(back.style, colourmapstyle::SharedPreset);
    EXPECT_TRUE(back.usePresetMinMax);
    EXPECT_EQ(back.preset, zarn::String(u"Mine"));
    // The map was saved with a name and no stops, so these were fetched through the node's
    // reference.
    EXPECT_EQ(back.breakpoints, stops.breakpoints);

    {
        SetupUndoScope scope(*model, zarn::String(u"Delete"));
        preset->remove();
    }
    // The node still says that it uses a shared preset, but the item is gone, so load falls back
    // to None. The test's own pointer to the removed item gives the error text as well.
    back.load(*node);
    EXPECT_EQ(back.style, colourmapstyle::None);
    EXPECT_EQ(colourMapPresetOf(14, preset).displayName(), zarn::String(u"{error}"));

    // A preset that does not exist leaves no reference behind.
    map.setSharedPreset(u"Nowhere");
    saveInStep(map, *node);
    // An unknown name does not fall back to the setup's first gradient, unlike a map that uses no
    // shared preset.
    EXPECT_EQ(node->getReferenceVid(65), 0);
}

TEST_F(ColourMapStoreTest, UndoAndRedoRestoreTheStops)
{
    const RCPtr<SetupItem> node = newItem(TID_OUTPUT, "Undone");
    ColourMap first;
    first.insertBreakpoint(Rgba{10, 20, 30, 255}, 0.0);
    first.insertBreakpoint(Rgba{40, 50, 60, 255}, 0.5);
    first.insertBreakpoint(Rgba{70, 80, 90, 255}, 1.0);
    saveInStep(first, *node);
    ColourMap second;
    // One stop replaces three, so undo has to bring back removed groups as well as changed values,
    // all in a single step.
    second.insertBreakpoint(Rgba{1, 1, 1, 255}, 0.2);
    saveInStep(second, *node);

    ColourMap back;
    back.load(*node);
    EXPECT_EQ(back.breakpoints, second.breakpoints);
    history.undo();
    back.load(*node);
    EXPECT_EQ(back.breakpoints, first.breakpoints);
    history.redo();
    back.load(*node);
    EXPECT_EQ(back.breakpoints, second.breakpoints);
}

TEST_F(ColourMapStoreTest, RawWriterForTheConverter)
{
    // The raw writer works on the store's own item handle, so the saves below open no undo scope.
    OP5_ITEM node = newItem(TID_OUTPUT, "Raw")->storeItem();
    ASSERT_TRUE(node);
    ColourMap custom;
    custom.insertBreakpoint(Rgba{1, 2, 3, 255}, 0.0);
    custom.insertBreakpoint(Rgba{4, 5, 6, 255}, 1.0);
    custom.saveRaw(node);
    EXPECT_EQ(OP5_getItemCount(node, TID_GROUP), 2u);
    EXPECT_EQ(Opalite5::getValueOr<uint32_t>(OP5_getItem(node, TID_GROUP, 1), VID_FILL_RGB, 0), 4u + 5 * 256 + 6 * 65536);

    ColourMap shared;
    shared.setSharedPreset(u"Mine");
    shared.usePresetMinMax = true;
    shared.saveRaw(node);
    // The second save must replace the reference record and not add another, which the count at
    // the end checks.
    shared.saveRaw(node);
    EXPECT_EQ(OP5_getItemCount(node, TID_GROUP), 0u);
    EXPECT_FALSE(OP5_hasValue(node, VID_MIN));
    EXPECT_EQ(Opalite5::getValueOr<int32_t>(node, VID_COLOUR_GRADIENT, 0), 14);
    int records = 0;
    for (uint32_t i = 0; i < OP5_getItemCount(node, TID_REFERENCE); ++i) {
        OP5_ITEM record = OP5_getItem(node, TID_REFERENCE, static_cast<int32_t>(i));
        // The item may hold references for other purposes, so just the records with id 65 are
        // counted.
        if (Opalite5::getValueOr<uint16_t>(record, VID_RID, 0) != 65)
            continue;
        ++records;
        EXPECT_EQ(Opalite5::getValueOr<uint16_t>(record, VID_REF, 0), TID_COLOUR_GRADIENT);
        // No gradient called Mine exists in this setup. The raw writer records the type and name
        // all the same, where save would leave no reference.
        EXPECT_EQ(Opalite5::getUtf8Value(record, VID_NAME), "Mine");
    }
    EXPECT_EQ(records, 1);
}

TEST_F(ColourMapStoreTest, GradientSensorExchangesItsMap)
{
    const RCPtr<SetupItem> node = newItem(TID_OUTPUT, "Sensor map");
    ColourMap map;
    // Both stops are opaque because the store drops alpha; otherwise the final comparison could
    // not hold.
    map.insertBreakpoint(Rgba{16, 32, 48, 255}, 0.0);
    map.insertBreakpoint(Rgba{99, 98, 97, 255}, 1.0);
    map.end = 42;
    saveInStep(map, *node);

    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    {
        zarn::ArchiveElementScope top(writer, L"channel");
        ColourGradientSensorProperties::instance().serializeSensor(writer, *node);
        ColourGradientSensorProperties::instance().serializeChannel(writer, *node);
    }
    std::string xml;
    writer.toString(xml);
    EXPECT_NE(xml.find("#102030"), std::string::npos) << xml;

    const RCPtr<SetupItem> copy = newItem(TID_OUTPUT, "Copy");
    zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
    reader.parse(xml);
    {
        zarn::ArchiveElementScope top(reader, L"channel");
        // Reading the archive writes to the node, so the import needs an undo scope, which the
        // export above does without.
        SetupUndoScope scope(*model, zarn::String(u"Import"));
        // Just the channel part is read back, so the whole map must travel in it. The target node
        // is new and has no map of its own to hide a loss.
        ColourGradientSensorProperties::instance().serializeChannel(reader, *copy);
    }
    ColourMap back;
    back.load(*copy);
    EXPECT_EQ(back, map);
}
