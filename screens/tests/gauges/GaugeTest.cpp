/*
 * Runs gauges of a page through editing, checking, naming, undo and removal, and compares three
 * places after an edit: the gauge object, the values in its stored item and the undo history. The
 * fixture writes a setup file, loads page 1 from it and counts the page's change signals from then
 * on. Where a test needs control over flags, anchor or class key, it wraps the stored item of a
 * loaded gauge in a probe object, so probe and page work on the same stored values. Expected
 * numbers rest on a 320 by 240 display and on the positions and sizes written by
 * writeGaugeSetup().
 */
#include "GaugeTestSetup.h"

#include <screens/format/GaugeFormatText.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/gauges/UnknownGauge.h>

#include <setup/checks/SetupCheckAlgorithm.h>
#include <setup/checks/SetupCheckItem.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/channels/SetupChannel.h>

#include "zarn/property/PropertyError.h"
#include "zarn/property/PropertyPolicies.h"

#include <opalite5/Identifiers.h>

#include <functional>
#include <stdexcept>

using namespace gaugetest;

namespace {

// A gauge whose kind-set flags the tests choose.
class ProbeGauge : public UnknownGauge {
public:
    using UnknownGauge::UnknownGauge;

    // Writes the base's flags directly and converts nothing, so call it before the size edits that
    // should obey it. The second flag picks the dimension that counts: true for height, false for
    // width.
    void setSingleSize(bool single, bool followsHeight)
    {
        singleSize_ = single;
        sizeFollowsHeight_ = followsHeight;
    }
    void setResizable(bool resizable) { resizable_ = resizable; }
    void setNameEditable(bool editable) { nameEditable_ = editable; }
    // Right-justified text: the stored x is the right edge.
    bool rightAnchored = false;
    // Picks the title that starts a generated name: with the input RPM, "gaugeClass/Value" gives
    // "Value: RPM". Tests change it after loading, and the next generated name uses it.
    std::string key = "gaugeClass/Unknown";

    std::string classKey() const override { return key; }
    // The base's name rules, as the known kinds keep them.
    void ensureName() override { Gauge::ensureName(); }
    // Added to x, this gives the left edge: an x of 150 with width 50 has offset -50, so the
    // rectangle starts at 100.
    int16_t anchorOffset(int width) const override { return rightAnchored ? static_cast<int16_t>(-width) : 0; }
};

// Lets a plain callable run as a check algorithm, so a test can call one check method of a gauge
// while the model collects what it reports.
class GaugeCheckRun : public SetupCheckAlgorithm {
public:
    explicit GaugeCheckRun(std::function<void()> body) : body_(std::move(body)) {}
    void run() override { body_(); }

private:
    std::function<void()> body_;
};

class GaugeTest : public GaugeSetupTest {
protected:
    // The order matters: the page needs the setup made by the base, and the signal is connected
    // after loading so that changes counts what the test itself causes.
    void SetUp() override
    {
        GaugeSetupTest::SetUp();
        page = loadPage(1);
        changes = 0;
        page->changed.connect([this](Gauge&) { ++changes; });
    }

    // Builds a second gauge object over the item of a gauge the page already holds. The lookup
    // goes by current name and throws if no gauge has it. The probe keeps a plain pointer to the
    // page, which has to outlive it.
    std::shared_ptr<ProbeGauge> probe(const char* name)
    {
        auto gauge = std::make_shared<ProbeGauge>(page.get(), gaugeNamed(*page, name).item());
        gauge->loadInserted();
        return gauge;
    }
    uint16_t stored(Gauge& gauge, uint16_t vid)
    {
        // The result of the read is ignored, so a value the read leaves untouched shows up as
        // 65535, which no expected value here equals.
        uint16_t value = 0xFFFF;
        gauge.item()->getValueTP<uint16_t>(vid, &value);
        return value;
    }
    // Returns the rows the model holds after the run. The pointers are borrowed from those rows,
    // so the model must outlive the returned list.
    std::vector<const SetupCheckItem*> runCheck(Gauge& gauge, SetupCheckModel& checks)
    {
        // The callable captures locals by reference, so the check has to finish inside
        // runAlgorithm(), before this function returns.
        GaugeCheckRun run([&] { gauge.check(checks); });
        checks.runAlgorithm(run);
        std::vector<const SetupCheckItem*> items;
        for (size_t row = 0; row < checks.rows().size(); ++row)
            items.push_back(checks.rows()[row].get());
        return items;
    }

    // A member of the derived fixture, so it is destroyed before the setup it was loaded from,
    // which belongs to the base.
    std::unique_ptr<GaugeModel> page;
    int changes = 0;
};

} // namespace

// The display type written into the file gives this size, and the limits in the tests below are
// computed from it.
TEST_F(GaugeTest, DisplayIsThe320By240OfTheSetupsType)
{
    EXPECT_EQ(setup->screenWidth(), 320u);
    EXPECT_EQ(setup->screenHeight(), 240u);
}

// The largest x is the display width less the gauge width, 320 - 40 = 280, and the largest y is
// 240 - 20 = 220. A size that exceeds the display in one direction leaves that coordinate alone,
// while the other is still constrained. For a right edge the range is 40 to 320, because x = 10
// would put the left edge at -30.
TEST_F(GaugeTest, ConstrainPositionKeepsGaugesInsideTheDisplay)
{
    struct Case {
        GaugePoint point;
        GaugeSize size;
        bool rightAnchored;
        GaugePoint expected;
    } cases[] = {
        {{300, 10}, {40, 20}, false, {280, 10}},
        {{-5, -7}, {40, 20}, false, {0, 0}},
        {{5, 230}, {40, 20}, false, {5, 220}},
        {{5, 5}, {400, 20}, false, {5, 5}},    // wider than the display: x stays
        {{-50, 5}, {40, 300}, false, {0, 5}},  // taller than the display: y stays
        {{10, 0}, {40, 20}, true, {40, 0}},    // right edge: x from w to the display width
        {{400, 0}, {40, 20}, true, {320, 0}},
        {{200, 0}, {40, 20}, true, {200, 0}},
    };
    auto gauge = probe("Wide");
    for (const Case& c : cases) {
        gauge->rightAnchored = c.rightAnchored;
        EXPECT_EQ(gauge->constrainPosition(c.point, c.size), c.expected) << c.point.x << "," << c.point.y;
    }
}

// Wide is stored at x = 300 with width 40 and would end at 340, so the check moves it to 280,
// stores that and reports it.
TEST_F(GaugeTest, CheckMovesAGaugeInsideOnceAndSaysWhere)
{
    Gauge& wide = gaugeNamed(*page, "Wide");
    SetupCheckModel checks(setup.get());
    auto items = runCheck(wide, checks);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->level(), 3);
    EXPECT_EQ(u8(items[0]->text()), u8(page->pageLabel()) + ": Wide: Position constrained to fit gauge inside the display area");
    EXPECT_EQ(wide.rect(), GaugeRect(280, 10, 40, 20));
    EXPECT_EQ(stored(wide, VID_POSX), 280);

    // A fresh model keeps the first report out of the count. The gauge now fits, so repeating the
    // check must report nothing.
    SetupCheckModel again(setup.get());
    EXPECT_TRUE(runCheck(wide, again).empty());

    // At 400 wide, Huge fits at no x, so the check neither moves nor reports it.
    Gauge& huge = gaugeNamed(*page, "Huge");
    EXPECT_TRUE(runCheck(huge, again).empty());
    EXPECT_EQ(huge.rect().x, 5);
}

// Wide is written without a reference to a channel. The test calls checkInput() itself, because
// check() on this gauge reports the position alone, as the test before shows.
TEST_F(GaugeTest, CheckInputWarnsOfAMissingInput)
{
    Gauge& wide = gaugeNamed(*page, "Wide");
    SetupCheckModel checks(setup.get());
    GaugeCheckRun run([&] { wide.checkInput(checks); });
    checks.runAlgorithm(run);
    ASSERT_EQ(checks.rows().size(), 1u);
    EXPECT_EQ(checks.rows()[0]->level(), 2);
    EXPECT_EQ(u8(checks.rows()[0]->text()), u8(page->pageLabel()) + ": Wide: Missing input");
}

// Width is held to 1..320 and height to 1..240, and the stored values must be the clamped ones,
// not the requested ones. Bare starts at 0,0, so even the full display size needs no move.
TEST_F(GaugeTest, SizesAreClampedToTheDisplay)
{
    struct Case {
        int width;
        int height;
        GaugeSize expected;
    } cases[] = {
        {0, 20, {1, 20}},
        {40, 500, {40, 240}},
        {-3, -3, {1, 1}},
        {1000, 1000, {320, 240}},
    };
    Gauge& gauge = gaugeNamed(*page, "Bare");
    for (const Case& c : cases) {
        gauge.setWidth(c.width);
        gauge.setHeight(c.height);
        EXPECT_EQ(gauge.size(), c.expected) << c.width << " x " << c.height;
        EXPECT_EQ(stored(gauge, VID_SIZEX), c.expected.width);
        EXPECT_EQ(stored(gauge, VID_SIZEY), c.expected.height);
    }
}

// Tacho starts at x = 20, and 20 + 310 = 330 passes the right edge. The new width is kept and x
// gives way: 320 - 310 = 10, in the gauge and in the store.
TEST_F(GaugeTest, AResizedGaugeMovesBackInside)
{
    Gauge& gauge = gaugeNamed(*page, "Tacho");
    gauge.setWidth(310);
    EXPECT_EQ(gauge.rect(), GaugeRect(10, 30, 310, 40));
    EXPECT_EQ(stored(gauge, VID_POSX), 10);
}

// With a single size, one dimension drives the gauge and edits of the other are ignored. Bare
// follows its height, so width 50 does nothing and height 50 gives 30 by 50. The driving value is
// stored under VID_SIZE.
TEST_F(GaugeTest, SingleSizeFollowsItsDimensionOnly)
{
    auto height = probe("Bare");
    height->setSingleSize(true, true);
    height->setWidth(50);
    EXPECT_EQ(height->size(), (GaugeSize{30, 30}));
    height->setHeight(50);
    EXPECT_EQ(height->size(), (GaugeSize{30, 50}));
    EXPECT_EQ(height->sizeValue().value, 50);
    EXPECT_EQ(stored(*height, VID_SIZE), 50);

    auto width = probe("Tacho");
    width->setSingleSize(true, false);
    width->setHeight(70);
    EXPECT_EQ(width->size(), (GaugeSize{60, 40}));
    width->setWidth(90);
    EXPECT_EQ(width->size(), (GaugeSize{90, 40}));
    EXPECT_EQ(width->sizeValue().value, 90);
    EXPECT_EQ(stored(*width, VID_SIZE), 90);
}

// setSize() changes the gauge in memory and tells by its result whether anything changed. It
// writes no value and adds no undo step, so the stored width is still 60 after the gauge has
// become 61 wide.
TEST_F(GaugeTest, SetSizeRefusesTheSameSizeAndFixedGauges)
{
    auto gauge = probe("Tacho");
    const size_t steps = history.entryCount();
    EXPECT_FALSE(gauge->setSize({60, 40}));
    EXPECT_TRUE(gauge->setSize({61, 41}));
    EXPECT_EQ(stored(*gauge, VID_SIZEX), 60); // nothing stored
    EXPECT_EQ(history.entryCount(), steps);
    gauge->setResizable(false);
    EXPECT_FALSE(gauge->setSize({70, 70}));
    // Unlike setSize(), these setters normally store and add a step, so the unchanged history
    // shows that the resizable flag stops them as well.
    gauge->setWidth(80);
    gauge->setHeight(80);
    EXPECT_EQ(gauge->size(), (GaugeSize{61, 41}));
    EXPECT_EQ(history.entryCount(), steps);
}

// place() reports whether the rectangle differs from the current one, while setRect() and moveBy()
// also constrain and store it.
TEST_F(GaugeTest, PlaceSetRectAndMoveBy)
{
    auto gauge = probe("Tacho");
    EXPECT_FALSE(gauge->place({20, 30, 60, 40}));
    EXPECT_TRUE(gauge->place({21, 30, 60, 40}));

    // The requested corner is pulled back by the new size, not the old one: 320 - 50 = 270 and 240
    // - 30 = 210.
    gauge->setRect({300, 230, 50, 30});
    EXPECT_EQ(gauge->rect(), GaugeRect(270, 210, 50, 30));
    EXPECT_EQ(stored(*gauge, VID_POSX), 270);
    EXPECT_EQ(stored(*gauge, VID_SIZEX), 50);

    // The axes are constrained separately: 270 + 100 falls back to 270, and 210 - 500 stops at 0.
    // The next move starts from that constrained place, giving 250 and 5.
    gauge->moveBy({100, -500});
    EXPECT_EQ(gauge->rect(), GaugeRect(270, 0, 50, 30));
    gauge->moveBy({-20, 5});
    EXPECT_EQ(gauge->rect(), GaugeRect(250, 5, 50, 30));
    EXPECT_EQ(stored(*gauge, VID_POSY), 5);

    // A right-anchored gauge takes the left edge of the rectangle.
    gauge->rightAnchored = true;
    gauge->setRect({100, 10, 50, 30});
    // x becomes the right edge, 100 + 50 = 150, and rect() takes the width off again.
    EXPECT_EQ(gauge->x().value, 150);
    EXPECT_EQ(gauge->rect(), GaugeRect(100, 10, 50, 30));
}

// Right and bottom edges are exclusive: Tacho starts at x = 20, so an area of width 20 from 0
// misses it and one of width 21 overlaps by a column. Equal rectangles count as inside.
TEST_F(GaugeTest, GeometryOfRectanglesAndBounds)
{
    Gauge& wide = gaugeNamed(*page, "Wide");
    Gauge& tacho = gaugeNamed(*page, "Tacho");
    EXPECT_EQ(wide.origin(), (GaugePoint{300, 10}));
    EXPECT_TRUE(tacho.intersects({0, 0, 21, 31}));
    EXPECT_FALSE(tacho.intersects({0, 0, 20, 31}));
    EXPECT_TRUE(tacho.isInside({20, 30, 60, 40}));
    EXPECT_FALSE(tacho.isInside({21, 30, 60, 40}));
    // The union runs from x = 20 to 300 + 40 = 340 and from y = 10 to 30 + 40 = 70. It is not cut
    // at the display edge, and loading has left Wide where the file put it.
    EXPECT_EQ(Gauge::boundingRect({&wide, &tacho}), GaugeRect(20, 10, 320, 60));
    EXPECT_EQ(Gauge::boundingRect({}), GaugeRect());
}

// Bare is written with neither position nor size, so 0,0 and 30 by 30 come from the gauge's
// defaults.
TEST_F(GaugeTest, MissingValuesLoadTheirDefaults)
{
    Gauge& bare = gaugeNamed(*page, "Bare");
    EXPECT_EQ(bare.rect(), GaugeRect(0, 0, 30, 30));
}

// Notifications inside brackets are held until the outermost one closes. Three are raised here,
// one of them after the inner bracket has ended, and they arrive as a single signal.
TEST_F(GaugeTest, NestedBracketsNotifyOnceAndAnExtraEndThrows)
{
    Gauge& gauge = gaugeNamed(*page, "Wide");
    gauge.beginUpdate();
    gauge.beginUpdate();
    gauge.notifyChanged();
    gauge.notifyChanged();
    gauge.endUpdate();
    gauge.notifyChanged();
    EXPECT_EQ(changes, 0);
    gauge.endUpdate();
    EXPECT_EQ(changes, 1);
    try {
        gauge.endUpdate();
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Gauge::endUpdate() mismatch");
    }
    // The refused endUpdate() must leave the nesting at zero. If the count had gone below it, this
    // notification would not come through at once.
    gauge.notifyChanged();
    EXPECT_EQ(changes, 2);
}

// setRect() changes position and size together and must still be one step, otherwise the first
// undo would restore just part of the old rectangle.
TEST_F(GaugeTest, EachEditIsOneLabelledUndoStepThatUndoRestores)
{
    Gauge& gauge = gaugeNamed(*page, "Tacho");
    const size_t steps = history.entryCount();
    gauge.setWidth(100);
    ASSERT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(u8(lastStepText()), "Gauge Property Change");
    gauge.setRect({5, 6, 70, 50});
    EXPECT_EQ(history.entryCount(), steps + 2);
    EXPECT_EQ(u8(lastStepText()), "Gauge Property Change");

    history.undo();
    EXPECT_EQ(gauge.rect(), GaugeRect(20, 30, 100, 40));
    history.undo();
    EXPECT_EQ(gauge.rect(), GaugeRect(20, 30, 60, 40));
    history.redo();
    history.redo();
    EXPECT_EQ(gauge.rect(), GaugeRect(5, 6, 70, 50));
}

// The rows are addressed by index further down, so their order is checked first. Entering 500 for
// the left edge stores 320 - 60 = 260, and undo brings the gauge itself back to 20, not just the
// store.
TEST_F(GaugeTest, PositionPropertiesStoreInsideTheDisplay)
{
    Gauge& gauge = gaugeNamed(*page, "Tacho");
    MultiProperties& set = gauge.properties();
    ASSERT_EQ(set.flatList().rows().size(), 3u);
    EXPECT_EQ(u8(set.flatList().rows()[0]->description->key), "gauge/name");
    EXPECT_EQ(u8(set.flatList().rows()[1]->description->key), "gauge/left");
    EXPECT_EQ(u8(set.flatList().rows()[2]->description->key), "gauge/top");
    set.flatList().rows()[1]->property->setValueText(zarn::String(u"500"));
    EXPECT_EQ(gauge.rect().x, 260);
    EXPECT_EQ(stored(gauge, VID_POSX), 260);
    history.undo();
    EXPECT_EQ(gauge.rect().x, 20);
}

// --- names ---

TEST_F(GaugeTest, GeneratedNamesFollowTheInput)
{
    // A name that is not editable can still be set. ensureName() is what replaces "Mine" with the
    // kind's title and the input's name, and it writes the result to the store and to the page's
    // names.
    auto gauge = probe("Tacho");
    gauge->key = "gaugeClass/Value";
    gauge->setNameEditable(false);
    gauge->setName(zarn::String(u"Mine"));
    EXPECT_EQ(u8(gauge->name()), "Mine");
    gauge->ensureName();
    EXPECT_EQ(u8(gauge->name()), "Value: RPM");
    std::string stored;
    gauge->item()->getUtf8(VID_NAME, stored);
    EXPECT_EQ(stored, "Value: RPM");
    EXPECT_TRUE(page->hasName(zarn::String(u"Value: RPM")));
}

// Without an input, the stored name comes first, then the title for the class key, and "Gauge"
// when the key has no title.
TEST_F(GaugeTest, WithoutAnInputTheStoredNameOrTheKindTitle)
{
    auto bare = probe("Bare");
    bare->key = "gaugeClass/Value";
    bare->setNameEditable(false);
    EXPECT_EQ(u8(bare->defaultName()), "Bare");
    bare->item()->setUtf8(VID_NAME, "");
    EXPECT_EQ(u8(bare->defaultName()), "Value");
    bare->key = "gaugeClass/NoSuchKind";
    EXPECT_EQ(u8(bare->defaultName()), "Gauge");
}

// The default key of the probe supplies "Unknown" and Tacho's input supplies "RPM". setName()
// stores the generated name at once, without a call to ensureName().
TEST_F(GaugeTest, AnEmptyNameTakesTheGeneratedOne)
{
    auto gauge = probe("Tacho");
    gauge->setName(zarn::String());
    EXPECT_EQ(u8(gauge->name()), "Unknown: RPM");
    std::string stored;
    gauge->item()->getUtf8(VID_NAME, stored);
    EXPECT_EQ(stored, "Unknown: RPM");
}

// On page 0 the name is marked editable, so a new input leaves "Mine" alone while the default
// input name already follows the new channel.
TEST_F(GaugeTest, OnAllScreensAUserNameSurvivesANewInput)
{
    auto all = loadPage(0);
    auto gauge = std::make_shared<ProbeGauge>(all.get(), gaugeNamed(*all, "Shared").item());
    gauge->loadInserted();
    gauge->key = "gaugeClass/Value";
    gauge->setNameEditable(all->pageNumber() == 0);
    gauge->setName(zarn::String(u"Mine"));
    // Index 1 is Speed, because the file lists RPM first. The assertion below stops the test
    // before a null channel could reach setInput().
    const zarn::GuardedPtr<SetupChannel> speed = setup->channelOfItem(setup->rootItem()->item(TID_OUTPUT, 1));
    ASSERT_TRUE(speed) << "the setup presents no channel for its outputs";
    gauge->setInput(speed);
    EXPECT_EQ(u8(gauge->name()), "Mine");
    EXPECT_EQ(u8(gauge->defaultInputName()), "Speed");
}

// The number is joined directly to the name and goes up until it is free: Wide is taken, so Wide1,
// then Wide2. The second probe is looked up as "Bare", so the page's own gauge must still have
// that name.
TEST_F(GaugeTest, MakeNameUniqueCountsWithoutSeparator)
{
    auto gauge = probe("Bare");
    gauge->makeNameUnique(zarn::String(u"Wide"));
    EXPECT_EQ(u8(gauge->name()), "Wide1");
    auto other = probe("Bare");
    other->makeNameUnique(zarn::String(u"Wide"));
    EXPECT_EQ(u8(other->name()), "Wide2");
}

// setDepthOrder() stands outside the try block: it has to accept 40, and the refusal must come
// from storeDepthOrder(), with the gauge name and the value in its message.
TEST_F(GaugeTest, DepthOrderThatTheStoreRefusesIsAnError)
{
    Gauge& gauge = gaugeNamed(*page, "Wide");
    gauge.setDepthOrder(40);
    try {
        gauge.storeDepthOrder();
        FAIL() << "no error";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(u8(e.message()), "Failed to set depth order on \"Wide\" to 40");
    }
}

// A gauge answers for its own item and gives null for another's, while the page finds the gauge
// that belongs to an item. Wide is linked to no group, so its group id is the default one.
TEST_F(GaugeTest, FindByItemAndGroupUuid)
{
    Gauge& wide = gaugeNamed(*page, "Wide");
    Gauge& huge = gaugeNamed(*page, "Huge");
    EXPECT_EQ(wide.findByItem(wide.item().get()).get(), &wide);
    EXPECT_EQ(wide.findByItem(huge.item().get()), nullptr);
    EXPECT_EQ(page->findByItem(huge.item().get()).get(), &huge);
    EXPECT_EQ(wide.groupUuid(), zarn::Uuid{});
}

// A refused text must throw before anything is written, so the stored "0.0" and the step count
// stay as they were. Setting the accepted "99.9" a second time adds no step.
TEST_F(GaugeTest, FormatTextsAreStoredOnlyWhenTheFormatTakesThem)
{
    Gauge& gauge = gaugeNamed(*page, "Tacho");
    GaugeFormatText format(setup.get(), zarn::String(u"0.0"));
    const size_t steps = history.entryCount();
    EXPECT_THROW(gauge.setFormatText(format, zarn::String(u"9.0")), zarn::PropertyError);
    std::string stored;
    gauge.item()->getUtf8(VID_FORMAT, stored);
    EXPECT_EQ(stored, "0.0");
    EXPECT_EQ(history.entryCount(), steps);
    gauge.setFormatText(format, zarn::String(u"99.9"));
    gauge.item()->getUtf8(VID_FORMAT, stored);
    EXPECT_EQ(stored, "99.9");
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(u8(lastStepText()), "Gauge Property Change");
    gauge.setFormatText(format, zarn::String(u"99.9"));
    EXPECT_EQ(history.entryCount(), steps + 1);
}

// The reference is changed on the item, past the gauge's own setters, so the new name shows that
// the gauge listens to the store. Undo takes the same path back.
TEST_F(GaugeTest, AReferenceChangedInTheStoreRenamesAGeneratedName)
{
    auto gauge = probe("Tacho");
    gauge->key = "gaugeClass/Value";
    gauge->setNameEditable(false);
    gauge->ensureName();
    EXPECT_EQ(u8(gauge->name()), "Value: RPM");
    {
        // The block ends the scope before the name is read, so the relink is a finished step by
        // the time undo runs.
        SetupUndoScope scope(*setup, zarn::String(u"Relink"));
        gauge->item()->setReference(Gauge::kInputRid, VID_NAME, setup->rootItem()->item(TID_OUTPUT, 1));
    }
    EXPECT_EQ(u8(gauge->name()), "Value: Speed");
    history.undo();
    EXPECT_EQ(u8(gauge->name()), "Value: RPM");
}

// Undo has to restore the page's set of names too. Otherwise "Narrow" would stay taken and "Wide"
// would look free.
TEST_F(GaugeTest, UndoOfARenameBringsTheOldNameBack)
{
    Gauge& gauge = gaugeNamed(*page, "Wide");
    {
        SetupUndoScope scope(*setup, zarn::String(u"Rename"));
        gauge.setName(zarn::String(u"Narrow"));
    }
    history.undo();
    EXPECT_EQ(u8(gauge.name()), "Wide");
    EXPECT_TRUE(page->hasName(zarn::String(u"Wide")));
    EXPECT_FALSE(page->hasName(zarn::String(u"Narrow")));
}

// Removal invalidates the stored item and empties the property set. The checks rely on the gauge
// object outliving its item.
TEST_F(GaugeTest, ARemovedGaugeStopsListening)
{
    Gauge& gauge = gaugeNamed(*page, "Wide");
    {
        SetupUndoScope scope(*setup, zarn::String(u"Delete"));
        gauge.removeFromSetup();
    }
    EXPECT_FALSE(gauge.item()->isValid());
    EXPECT_TRUE(gauge.propertySet().flatList().rows().empty());
    // Later changes of the page reach no removed gauge.
    page->gauge(1)->setWidth(50);
    EXPECT_EQ(page->gauge(1)->size().width, 50);
}

namespace {

// A kind with a value of its own, shown as a property.
class RadiusGauge : public ProbeGauge {
public:
    using ProbeGauge::ProbeGauge;
    VidProperty<VID_SIZE, int16_t, uint16_t> radius{5};

    // The base goes first, so its name, left and top rows keep indices 0 to 2 and the radius
    // becomes row 3, where the test looks for it.
    void defineProperties(MultiProperties& set) override
    {
        Gauge::defineProperties(set);
        zarn::BoundedIntPolicy policy;
        policy.minimum = 0;
        policy.maximum = 100;
        addVidProperty(set, radius, policy, propinfo::gauge::cornerRadius());
    }
};

} // namespace

// The policy limits 250 to 100 before it is stored. The test asks for at least one change signal
// and leaves the exact number open.
TEST_F(GaugeTest, KindValuesAreOneUndoStepEachAndRedraw)
{
    auto gauge = std::make_shared<RadiusGauge>(page.get(), gaugeNamed(*page, "Tacho").item());
    gauge->loadInserted();
    MultiProperties& set = gauge->properties();
    ASSERT_EQ(set.flatList().rows().size(), 4u);
    const size_t steps = history.entryCount();
    const int before = changes;
    set.flatList().rows()[3]->property->setValueText(zarn::String(u"250"));
    EXPECT_EQ(gauge->radius.value, 100);
    EXPECT_EQ(stored(*gauge, VID_SIZE), 100);
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_GT(changes, before);
}

// The gauge moves against the change of offset so that the drawn text stays put: x offset 2 to 5
// gives 20 - 3 = 17, and y offset down by 1 gives 30 + 1 = 31. Font and position together form one
// step.
TEST_F(GaugeTest, AFontWithOtherOffsetsKeepsTheTextInPlace)
{
    Gauge& gauge = gaugeNamed(*page, "Tacho");
    zarn::GaugeFont member(zarn::String(u"Sans"), 20);
    member.offsetX = 2;
    zarn::GaugeFont shifted = member;
    shifted.offsetX = 5;
    shifted.offsetY = -1;
    const size_t steps = history.entryCount();
    gauge.setGaugeFont(member, shifted, gauge.item());
    EXPECT_EQ(member, shifted);
    EXPECT_EQ(gauge.rect().origin(), (GaugePoint{17, 31}));
    EXPECT_EQ(stored(gauge, VID_POSX), 17);
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(u8(lastStepText()), "Gauge Property Change");
    EXPECT_EQ(readGaugeFont(gauge.item().get()), shifted);

    // Another face moves nothing; a font without face or size changes nothing.
    zarn::GaugeFont other(zarn::String(u"Mono"), 20);
    // This font is accepted and counts as the second step. The two calls after it are refused, so
    // the member still equals this font and the count stays at two.
    gauge.setGaugeFont(member, other, gauge.item());
    EXPECT_EQ(gauge.rect().origin(), (GaugePoint{17, 31}));
    gauge.setGaugeFont(member, zarn::GaugeFont(zarn::String(), 12), gauge.item());
    gauge.setGaugeFont(member, zarn::GaugeFont(zarn::String(u"Sans"), 0), gauge.item());
    EXPECT_EQ(member, other);
    EXPECT_EQ(history.entryCount(), steps + 2);
}

// The setters compare with the member passed by reference and update it, so a repeated call finds
// no difference. Four calls therefore leave two steps.
TEST_F(GaugeTest, ColoursAndTextsAreWrittenOnlyWhenTheyChange)
{
    Gauge& gauge = gaugeNamed(*page, "Wide");
    zarn::Rgba colour{0, 0, 0, 255};
    const size_t steps = history.entryCount();
    gauge.setColourValue(VID_TEXT_RGB, colour, {0x11, 0x22, 0x33, 255});
    EXPECT_EQ(getColour(gauge.item().get(), VID_TEXT_RGB, {}), (zarn::Rgba{0x11, 0x22, 0x33, 255}));
    gauge.setColourValue(VID_TEXT_RGB, colour, {0x11, 0x22, 0x33, 255});
    zarn::String text;
    gauge.setTextValue(text, zarn::String(u"Caption"));
    gauge.setTextValue(text, zarn::String(u"Caption"));
    EXPECT_EQ(u8(getString(gauge.item().get(), VID_VARSTR)), "Caption");
    EXPECT_EQ(history.entryCount(), steps + 2);
}
