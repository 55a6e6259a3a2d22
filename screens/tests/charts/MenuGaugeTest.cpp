/*
 * Drives a Menu gauge through its items model, its properties and the setup check, and compares
 * what the model holds with what is stored under the gauge's item. The editing tests share one
 * pattern: read the history's entry count, make a change, expect a fixed number of new steps, then
 * undo and compare the stored rows with the model's rows again. Loading is tested by making a
 * second gauge on the same item. The remaining tests cover which rows fit the frame, the drawn
 * picture, and how the gauge behaves with and without a menu source in the setup.
 */
#include "GoldenPicture.h"
#include "PlainGaugeTestSupport.h"

#include <screens/gauges/ItemValueAccessors.h>
#include <screens/charts/MenuGauge.h>

#include "zarn/model/ModelSelection.h"

using namespace gaugetest;
using namespace plaingauges;

namespace {

class MenuGaugeTest : public PlainGaugeTest {
protected:
    // Each row is appended by a call of its own and so adds its own undo step. Tests therefore
    // read the entry count after this returns. Three rows give "Menu Item 1=1", "Menu Item 2=2"
    // and "Menu Item 3=3".
    std::shared_ptr<MenuGauge> addMenu(int rows = 0, const GaugeRect& rect = {20, 20, 120, 45})
    {
        auto gauge = add<MenuGauge>(MenuGauge::kTypeCode, rect);
        for (int row = 0; row < rows; ++row)
            gauge->items().addItem(-1);
        return gauge;
    }
    // The group items' texts and pages, in store order.
    static std::vector<std::string> storedRows(const MenuGauge& gauge)
    {
        std::vector<std::string> out;
        for (int index = 0; index < gauge.item()->itemCount(TID_GROUP); ++index) {
            const zarn::RCPtr<SetupItem> sub = gauge.subItem(index);
            uint16_t page = 0;
            sub->getValueTP<uint16_t>(VID_IDNUM, &page);
            // Text and page go into one string, such as "Lap=12", so that a failed comparison
            // prints readable rows.
            out.push_back(u8(getString(sub.get(), VID_VARSTR)) + "=" + std::to_string(page));
        }
        return out;
    }
    // Uses the same format as storedRows, so the two lists can be compared directly.
    static std::vector<std::string> modelRows(MenuGauge& gauge)
    {
        std::vector<std::string> out;
        for (const MenuGaugeItemPtr& row : gauge.items().rows())
            out.push_back(u8(row->text) + "=" + std::to_string(row->page));
        return out;
    }
    using Rows = std::vector<std::string>;
};

TEST_F(MenuGaugeTest, FactoryMakesTheKindForCode31)
{
    const GaugeFactory::Row* row = GaugeFactory::findRow(31);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->classKey, "gaugeClass/Menu");
    EXPECT_EQ(row->iconBase, "gauge-menu");
    const auto gauge = addMenu();
    EXPECT_EQ(stored<uint16_t>(*gauge, VID_GAUGE), 31);
    EXPECT_EQ(u8(gauge->classTitle()), "Menu");
    EXPECT_EQ(gauge->svgIcon(), "gauge-menu.svg");
    // The suffix goes between the base name and the extension: "gauge-menu", "-24", ".png".
    EXPECT_EQ(gauge->iconName(zarn::String(u"-24")), "gauge-menu-24.png");
    EXPECT_EQ(gauge->defaultSize(), (GaugeSize{120, 45}));
    EXPECT_EQ(u8(gauge->inputName()), "");
}

TEST_F(MenuGaugeTest, AddedRowsAreNumberedFromTheCountAtTheEndAndOneElsewhere)
{
    const auto gauge = addMenu(3);
    EXPECT_EQ(modelRows(*gauge), (Rows{"Menu Item 1=1", "Menu Item 2=2", "Menu Item 3=3"}));
    // At the end the number is the row count after adding: three rows are there, so the new one
    // becomes 4.
    gauge->items().addItem(-1);
    EXPECT_EQ(modelRows(*gauge).back(), "Menu Item 4=4");
    // The new row goes in before the selected row 1. As it is not at the end it gets number 1, not
    // its position, so "Menu Item 1=1" now stands twice; duplicates are allowed.
    gauge->items().addRow(zarn::ModelSelection(zarn::ModelIndex(1, 0)));
    EXPECT_EQ(modelRows(*gauge),
              (Rows{"Menu Item 1=1", "Menu Item 1=1", "Menu Item 2=2", "Menu Item 3=3", "Menu Item 4=4"}));
    EXPECT_EQ(storedRows(*gauge), modelRows(*gauge));
}

TEST_F(MenuGaugeTest, InsertsAreOneStepEachAndKeepTheRowOrder)
{
    struct Case {
        const char* name;
        // The row index to insert before; -1 stands for the end of the list.
        int at;
        Rows expected;
    };
    const Case cases[] = {
        {"at the end", -1, {"Menu Item 1=1", "Menu Item 2=2", "Menu Item 3=3", "X=7", "Y=8"}},
        {"before row 0", 0, {"X=7", "Y=8", "Menu Item 1=1", "Menu Item 2=2", "Menu Item 3=3"}},
        {"at rows 1 and 2", 1, {"Menu Item 1=1", "X=7", "Y=8", "Menu Item 2=2", "Menu Item 3=3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto gauge = addMenu(3);
        // The history grows from case to case, so the steps are counted from here, after the three
        // rows were added.
        const std::size_t steps = history.entryCount();
        // Two rows at once, as a paste brings them.
        auto& rows = gauge->items().rows();
        // For -1 this is the list's size, 3; otherwise the index itself.
        const int first = c.at < 0 ? static_cast<int>(rows.size()) : c.at;
        rows.insert(rows.begin() + first, {std::make_shared<MenuGaugeItem>(MenuGaugeItem{zarn::String(u"X"), 7}),
                                           std::make_shared<MenuGaugeItem>(MenuGaugeItem{zarn::String(u"Y"), 8})});
        // The rows must be in the list before this call, because the notification is what makes
        // the gauge write them to the store. The last index is inclusive: with first at 1 it
        // reports rows 1 to 2. One call for both rows gives one step.
        gauge->items().notifyRowsInserted(zarn::ModelIndex::invalid(), first, first + 1);
        EXPECT_EQ(history.entryCount(), steps + 1);
        EXPECT_EQ(u8(lastStepText()), "Insert menu items");
        EXPECT_EQ(storedRows(*gauge), c.expected);
        EXPECT_EQ(modelRows(*gauge), c.expected);
        // Undo changes the store, and the model has to follow without a reload; redo is held to
        // the same.
        history.undo();
        EXPECT_EQ(storedRows(*gauge), (Rows{"Menu Item 1=1", "Menu Item 2=2", "Menu Item 3=3"}));
        EXPECT_EQ(modelRows(*gauge), storedRows(*gauge)) << "undo reaches the rows";
        history.redo();
        EXPECT_EQ(modelRows(*gauge), c.expected);
    }
}

TEST_F(MenuGaugeTest, ErasingRowsOneAndTwoOfFourKeepsTheOthersInOrder)
{
    const auto gauge = addMenu(4);
    const std::size_t steps = history.entryCount();
    // The selection spans rows 1 to 2, which hold "Menu Item 2" and "Menu Item 3". Both go in a
    // single step, and the last row keeps its text and page 4 although it now stands at index 1.
    EXPECT_TRUE(gauge->items().removeRows(zarn::ModelSelection(zarn::ModelIndex(1, 0), zarn::ModelIndex(2, 0))));
    EXPECT_EQ(storedRows(*gauge), (Rows{"Menu Item 1=1", "Menu Item 4=4"}));
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(u8(lastStepText()), "Erase menu items");
    history.undo();
    EXPECT_EQ(storedRows(*gauge), (Rows{"Menu Item 1=1", "Menu Item 2=2", "Menu Item 3=3", "Menu Item 4=4"}));
    EXPECT_EQ(modelRows(*gauge), storedRows(*gauge));
}

TEST_F(MenuGaugeTest, MovingARowRewritesTheSwappedRowsInOneStep)
{
    const auto gauge = addMenu(3);
    const std::size_t steps = history.entryCount();
    // Moving row 2 by -1 swaps it with row 1. No group item is added or removed; the contents of
    // the two are rewritten, hence the step name "Modify menu items".
    ASSERT_TRUE(gauge->items().moveRows(zarn::ModelSelection(zarn::ModelIndex(2, 0)), -1));
    EXPECT_EQ(storedRows(*gauge), (Rows{"Menu Item 1=1", "Menu Item 3=3", "Menu Item 2=2"}));
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_EQ(u8(lastStepText()), "Modify menu items");
    history.undo();
    EXPECT_EQ(storedRows(*gauge), (Rows{"Menu Item 1=1", "Menu Item 2=2", "Menu Item 3=3"}));
    EXPECT_EQ(modelRows(*gauge), storedRows(*gauge));
}

TEST_F(MenuGaugeTest, CellEditsAreOneStepAndRefuseABadPage)
{
    const auto gauge = addMenu(2);
    const std::size_t steps = history.entryCount();
    EXPECT_TRUE(gauge->items().setValue(zarn::ModelIndex(1, MenuGaugeItemTraits::kTextColumn), zarn::kEditRole,
                                        zarn::Variant(zarn::String(u"Lap"))));
    // The page is given as text and converted, as it would come from a typed cell. Each accepted
    // edit is a step of its own, so the two make steps + 2.
    EXPECT_TRUE(gauge->items().setValue(zarn::ModelIndex(1, MenuGaugeItemTraits::kPageColumn), zarn::kEditRole,
                                        zarn::Variant(zarn::String(u"12"))));
    EXPECT_EQ(history.entryCount(), steps + 2);
    EXPECT_EQ(u8(lastStepText()), "Modify menu items");
    EXPECT_EQ(storedRows(*gauge), (Rows{"Menu Item 1=1", "Lap=12"}));
    // Not a number, below zero, and above 65535, the largest 16-bit page. A refused value returns
    // false and leaves both the store and the history as they were.
    for (const char16_t* bad : {u"x", u"-1", u"70000"}) {
        EXPECT_FALSE(gauge->items().setValue(zarn::ModelIndex(1, MenuGaugeItemTraits::kPageColumn), zarn::kEditRole,
                                             zarn::Variant(zarn::String(bad))));
    }
    EXPECT_EQ(history.entryCount(), steps + 2);
    EXPECT_EQ(storedRows(*gauge), (Rows{"Menu Item 1=1", "Lap=12"}));
    // Outside the list: nothing.
    gauge->modifyItem(5);
    EXPECT_EQ(history.entryCount(), steps + 2);
}

TEST_F(MenuGaugeTest, LoadingReadsTheRowsAndAMissingPageAsOne)
{
    const auto gauge = addMenu(2);
    {
        SetupUndoScope scope(*setup, zarn::String(u"Rows"));
        // This child is written past the model, with a text but no page number, so that loading
        // has to supply the page itself.
        const zarn::RCPtr<SetupItem> bare = gauge->item()->appendChild(TID_GROUP);
        setString(bare.get(), VID_VARSTR, zarn::String(u"Bare"));
        scope.close();
    }
    const auto again = reloaded<MenuGauge>(*gauge);
    EXPECT_EQ(modelRows(*again), (Rows{"Menu Item 1=1", "Menu Item 2=2", "Bare=1"}));
    // A write during loading would show up as a further entry, so the count before and after must
    // match.
    const std::size_t steps = history.entryCount();
    again->load();
    EXPECT_EQ(history.entryCount(), steps) << "loading writes nothing";
}

// A row is listed only when its whole pitch fits. At height 45 the fourth row would start at 43
// and is left out. The second row starts at 15 and its pitch ends at 29, so a height of 29 drops
// it and 30 keeps it.
TEST_F(MenuGaugeTest, RowsFitTheFrame)
{
    struct Case {
        int rows;
        int height;
        std::vector<int32_t> tops;
    };
    // Line height 12, spacing 2: a pitch of 14.
    const Case cases[] = {
        {4, 45, {1, 15, 29}},
        {2, 45, {1, 15}},
        {0, 45, {}},
        {4, 29, {1}},
        {4, 30, {1, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        const auto gauge = addMenu(c.rows, {20, 20, 120, c.height});
        EXPECT_EQ(gauge->rowTops(12), c.tops);
    }
}

TEST_F(MenuGaugeTest, WithoutAMenuSourceThereAreNoEventsAndTheCheckFixesNothing)
{
    const auto gauge = addMenu(1);
    // The complete list in its order: an event row that appeared without a menu source would make
    // the comparison fail.
    const std::vector<PlainGaugeTest::Row> expected{
        {"gauge/name", "Name", "design"},
        {"gauge/left", "Left", "layout"},
        {"gauge/top", "Top", "layout"},
        {"gauge/width", "Width", "layout"},
        {"gauge/height", "Height", "layout"},
        {"gauge/font", "Font", "appearance"},
        {"gauge/backgroundColour", "Background", "appearance"},
        {"gauge/lineColour", "Line", "appearance"},
        {"gauge/textColour", "Text", "appearance"},
        {"gauge/Menu/selectedColour", "Selected", "appearance"},
        {"gauge/Menu/lineSpacing", "Line Spacing", "appearance"},
        {"gauge/textJustify", "Justify", "appearance"},
        {"gauge/Menu/items", "Items", "items"},
    };
    EXPECT_EQ(rows(*gauge), expected);
    EXPECT_EQ(u8(property(*gauge, "gauge/Menu/items")->stringValue()), "1 item");
    SetupCheckModel checks(setup.get());
    int fixed = 0;
    // Just the end of the entry is compared, since what stands before the colon is not this test's
    // concern. The sum counts matching entries, so a report made twice would fail as well.
    for (const SetupCheckItem* entry : runCheck(*gauge, checks))
        fixed += u8(entry->text()).ends_with(": Fixed Menu Gauge control input") ? 1 : 0;
    EXPECT_EQ(fixed, 1) << "the input stays empty, so every check reports it";
}

TEST_F(MenuGaugeTest, ValuesRoundTripThroughTheStore)
{
    const auto gauge = addMenu(1);
    // Values are set as text, the way the property grid hands them over, and read back typed from
    // a second gauge.
    property(*gauge, "gauge/Menu/lineSpacing")->setValueText(zarn::String(u"5"));
    property(*gauge, "gauge/Menu/selectedColour")->setValueText(zarn::String(u"#00FF00"));
    property(*gauge, "gauge/textJustify")->setValueText(zarn::String(u"Right"));
    const auto again = reloaded<MenuGauge>(*gauge);
    EXPECT_EQ(again->lineSpacing(), 5);
    EXPECT_EQ(again->selectedColour(), (zarn::Rgba{0, 255, 0, 255}));
    EXPECT_EQ(again->justify(), zarn::GaugeJustify::Right);
    EXPECT_EQ(property(*gauge, "gauge/Menu/lineSpacing")->stringValue(), u"5");
    // Too large a spacing is limited to 255 rather than refused, unlike a bad page in a cell.
    property(*gauge, "gauge/Menu/lineSpacing")->setValueText(zarn::String(u"300"));
    EXPECT_EQ(gauge->lineSpacing(), 255);
}

TEST_F(MenuGaugeTest, DrawsTheFrameTheCursorAndTheRows)
{
    const auto gauge = addMenu(4);
    // The golden pictures depend on the text, so the font is fixed before drawing.
    gauge->setFont(zarn::GaugeFont(u"DejaVu Sans", 10));
    property(*gauge, "gauge/lineColour")->setValueText(zarn::String(u"#FFFFFF"));
    property(*gauge, "gauge/textColour")->setValueText(zarn::String(u"#6680FF"));
    const zarn::raster::AggCanvas drawn = picture(*gauge);
    // The picture has the gauge at an offset of 5, and 60 is half its width of 120: this is the
    // middle of the frame's top edge, in the white line colour set above.
    EXPECT_EQ(drawn.pixel(5 + 60, 5), (zarn::Rgba{255, 255, 255, 255}));
    goldenpicture::expectGolden(drawn, "MenuGauge-rows");
    const auto empty = addMenu(0);
    goldenpicture::expectGolden(picture(*empty), "MenuGauge-empty");
}

} // namespace

namespace {

TEST_F(MenuGaugeTest, WithAMenuSourceTheGaugeTakesItsOutputAndShowsItsEvents)
{
    {
        // The menu source and the output that refers to it must exist before the gauge is added,
        // because the gauge takes its input while it is being created.
        SetupUndoScope scope(*setup, zarn::String(u"Menu source"));
        const zarn::RCPtr<SetupItem> menu = setup->displayItem()->insertItem(TID_MENU_SSR, -1);
        menu->setUtf8(VID_NAME, "Menu");
        setup->rootItem()->item(TID_OUTPUT, 1)->setReference(65, VID_NAME, menu);
        scope.close();
    }
    const zarn::RCPtr<SetupItem> output = setup->menuChannelItem();
    ASSERT_TRUE(output);
    const auto gauge = addMenu(1);
    EXPECT_EQ(u8(gauge->item()->referencedName(Gauge::kInputRid)), "Speed");
    std::vector<std::string> events;
    // Just the event rows matter here; the other categories are covered by the test without a menu
    // source.
    for (const PlainGaugeTest::Row& row : rows(*gauge))
        if (row.category == "events")
            events.push_back(row.key + " \"" + row.title + "\"");
    EXPECT_EQ(events, (std::vector<std::string>{"gauge/Menu/eventUp \"Event Up\"", "gauge/Menu/eventDown \"Event Down\"",
                                                "gauge/Menu/eventSelect \"Event Select\""}));
    EXPECT_EQ(u8(property(*gauge, "gauge/Menu/eventUp")->stringValue()), "Speed");
    SetupCheckModel checks(setup.get());
    // With the input in place the check has nothing to repair, so no entry may mention the fix.
    for (const SetupCheckItem* entry : runCheck(*gauge, checks))
        EXPECT_EQ(u8(entry->text()).find("Fixed Menu Gauge"), std::string::npos) << u8(entry->text());
    // A gauge that lost its input gets it back from the check, in a step of its own.
    {
        SetupUndoScope scope(*setup, zarn::String(u"Drop"));
        gauge->item()->removeReference(Gauge::kInputRid);
        scope.close();
    }
    SetupCheckModel again(setup.get());
    int fixed = 0;
    for (const SetupCheckItem* entry : runCheck(*gauge, again))
        fixed += u8(entry->text()).ends_with(": Fixed Menu Gauge control input") ? 1 : 0;
    // One report, and this time the reference is really back: the name below is "Speed" again and
    // the history has the check's own step.
    EXPECT_EQ(fixed, 1);
    EXPECT_EQ(u8(gauge->item()->referencedName(Gauge::kInputRid)), "Speed");
    EXPECT_EQ(u8(lastStepText()), "Add menu control output");
}

} // namespace
