/*
 * Tests strips of toggle cells: EnumToggleButtonStrip, which ties each cell to an enum value, and
 * its base ItemSelectorStrip, which handles cells, selection, dragging, keys and tips. The first
 * fixture records the index and value reports of an enum strip; the second builds on it and adds a
 * plain strip of four cells. Some tests call the strip directly, others move the real pointer or
 * type keys and then wait until the strip has taken the input in. Real input needs the frame shown
 * and active first.
 */
#include "zarn/gui/wx/values/EnumToggleButtonStrip.h"

#include <gtest/gtest.h>

#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include "zarn/domain/EnumNameTables.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// Supplies the window and two parallel records, one of indexes and one of values, so a test can
// tell which of the two signals fired.
class EnumToggleButtonStripTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "strips", test::inputAreaFor(wxSize(420, 160)), wxSize(420, 160));
        panel_ = new wxPanel(frame_);
    }
    void TearDown() override
    {
        frame_->Destroy();
        // Runs the deletion that Destroy has only queued, so that no strip with slots into this
        // fixture is left over for the next test.
        wxTheApp->ProcessIdle();
    }

    // Connects to both signals. The index slot is attached before any slot a test adds later, so
    // it has already recorded when such a slot destroys the strip.
    template <typename E>
    void watch(EnumToggleButtonStrip<E>& strip)
    {
        strip.indexChanged.connect([this](int index) { indexes_.push_back(index); });
        strip.valueChanged.connect([this](E value) { values_.push_back(int(value)); });
    }
    // Takes the base class, so it works for enum strips of any type. The labels come in cell
    // order.
    static std::vector<String> labels(const ItemSelectorStrip& strip)
    {
        std::vector<String> out;
        for (int i = 0; i < strip.itemCount(); ++i)
            out.push_back(strip.itemAt(i)->label);
        return out;
    }

    test::UiInputLock inputLock_;
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    std::vector<int> indexes_;
    std::vector<int> values_;
};

TEST_F(EnumToggleButtonStripTest, TagFilterStripStartsWithNothingPressed)
{
    // A strip made from a list keeps the list's order; All would otherwise stand before Any.
    auto* strip = new EnumToggleButtonStrip<TagFilterMode>(panel_, {TagFilterMode::Any, TagFilterMode::All});
    watch(*strip);
    EXPECT_EQ(labels(*strip), (std::vector<String>{u"Any", u"All"})) << "in list order";
    // A cell stores the number of its enumerator as its value, here 1 for All.
    EXPECT_EQ(strip->itemAt(1)->value, Variant(1));
    // Nothing is pressed at first, although the strip is in single selection: that mode allows at
    // most one pressed cell and doesn't demand one.
    EXPECT_EQ(strip->selection(), -1);
    EXPECT_FALSE(strip->value().has_value());
    EXPECT_TRUE(strip->singleSelection());

    // Setting the value from the program reports on both signals, just as a click does.
    strip->setValue(TagFilterMode::All);
    EXPECT_EQ(indexes_, std::vector<int>{1});
    EXPECT_EQ(values_, std::vector<int>{1});
    EXPECT_EQ(strip->value(), TagFilterMode::All);
    strip->setValue(TagFilterMode::All);
    EXPECT_EQ(indexes_.size(), 1u) << "no change, no report";
}

// Without a list the strip takes the whole name table and sorts it by text, so the cell order does
// not follow the enum's numbers.
TEST_F(EnumToggleButtonStripTest, AStripOfTheWholeTableIsSortedByName)
{
    auto* strip = new EnumToggleButtonStrip<ShapeGaugeShape>(panel_);
    EXPECT_EQ(labels(*strip), (std::vector<String>{u"Ellipse", u"Rectangle", u"Rounded Rectangle"}));
    auto* sorts = new EnumToggleButtonStrip<ScreenLibrarySortMode>(panel_);
    EXPECT_EQ(labels(*sorts).front(), u"DateAsc");
    EXPECT_EQ(labels(*sorts).back(), u"None");
}

TEST_F(EnumToggleButtonStripTest, EdgeCasesOfTheStrip)
{
    // One strip to build, the cell to press, and the labels and reports expected from it.
    struct Case {
        const char* name;
        std::vector<ShapeGaugeShape> values;
        int press;  // index toggled by the user, -1 none
        std::vector<String> labels;
        std::vector<int> indexes;
        std::vector<int> values_;
    };
    // 0 is not in the name table. The strip still gives such a value a cell that can be pressed
    // and that reports 0.
    const ShapeGaugeShape nameless = static_cast<ShapeGaugeShape>(0);
    // The last case tells index and value apart: Ellipse is cell 1 and has the number 2. In the
    // first case cell 0 does not exist, so the press has no effect.
    const std::vector<Case> cases = {
        {"empty strip", {}, 0, {}, {}, {}},
        {"a value without a name", {nameless, ShapeGaugeShape::Ellipse}, 0, {u"", u"Ellipse"}, {0}, {0}},
        {"the named one", {nameless, ShapeGaugeShape::Ellipse}, 1, {u"", u"Ellipse"}, {1}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records belong to the fixture and would otherwise carry the reports of the case
        // before.
        indexes_.clear();
        values_.clear();
        auto* strip = new EnumToggleButtonStrip<ShapeGaugeShape>(panel_, c.values);
        watch(*strip);
        EXPECT_EQ(labels(*strip), c.labels);
        strip->toggle(c.press);
        EXPECT_EQ(indexes_, c.indexes);
        EXPECT_EQ(values_, c.values_);
        // Pressing the pressed cell again changes nothing.
        strip->toggle(c.press);
        EXPECT_EQ(indexes_, c.indexes);
        // RoundedRectangle is in none of the lists. Only the empty strip's outcome is checked; for
        // the others the test leaves it open.
        strip->setValue(ShapeGaugeShape::RoundedRectangle);  // on no cell
        if (c.values.empty()) {
            EXPECT_TRUE(indexes_.empty()) << "an empty strip changes nothing";
        }
        // Deletes the strip at once, so the next case starts with an empty panel.
        strip->Destroy();
    }
}

TEST_F(EnumToggleButtonStripTest, AClickPressesOneCellAndReleasesTheOther)
{
    auto* strip = new EnumToggleButtonStrip<TagFilterMode>(panel_, {TagFilterMode::Any, TagFilterMode::All});
    strip->SetPosition(wxPoint(20, 20));
    watch(*strip);
    frame_->Show();
    ASSERT_TRUE(test::activate(*frame_));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    // Aims at the middle of a cell: its left edge is index times the cell width, plus half a
    // width. The release is waited for and the queue drained, so the selection is up to date on
    // return.
    const auto clickCell = [&](int index) {
        const wxPoint at =
            strip->ClientToScreen(wxPoint(index * strip->cellWidth() + strip->cellWidth() / 2, strip->cellHeight() / 2));
        EXPECT_TRUE(test::movePointer(sim, at));
        sim.MouseDown();
        EXPECT_TRUE(arrivals.release(sim));
        test::drainEvents();
    };
    clickCell(0);
    EXPECT_EQ(strip->value(), TagFilterMode::Any);
    clickCell(1);
    EXPECT_EQ(strip->value(), TagFilterMode::All);
    EXPECT_FALSE(strip->itemAt(0)->selected) << "exclusive: the first is released";
    // In single selection a click on the pressed cell does not release it, so both records stay at
    // two entries.
    clickCell(1);
    EXPECT_EQ(indexes_, (std::vector<int>{0, 1})) << "the pressed cell again: nothing";
    EXPECT_EQ(values_, (std::vector<int>{0, 1}));
    EXPECT_TRUE(test::saveControlPng(*strip, "enum-toggle-strip"));
}

TEST_F(EnumToggleButtonStripTest, KeysMoveTheMarkPressCellsAndLeaveAtTheEnds)
{
    // The toolkit moves the focus between siblings in the order they were created. Making one
    // button before the strip and one after it gives the focus a known place to go at either end.
    auto* before = new wxButton(panel_, wxID_ANY, "before", wxPoint(20, 10));
    auto* strip = new EnumToggleButtonStrip<TagFilterMode>(panel_, {TagFilterMode::Any, TagFilterMode::All});
    strip->SetPosition(wxPoint(20, 50));
    auto* after = new wxButton(panel_, wxID_ANY, "after", wxPoint(20, 90));
    watch(*strip);
    frame_->Show();
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*strip));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;

    ASSERT_TRUE(arrivals.type(sim, WXK_RIGHT));  // the mark appears on the first cell
    // Getting the focus does not press or report anything. The first arrow key only places the
    // mark; Return or Space then presses the marked cell.
    EXPECT_EQ(strip->focusIndex(), 0);
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    EXPECT_EQ(strip->value(), TagFilterMode::Any);
    ASSERT_TRUE(arrivals.type(sim, WXK_RIGHT));
    ASSERT_TRUE(arrivals.type(sim, WXK_SPACE));
    EXPECT_EQ(strip->value(), TagFilterMode::All);
    EXPECT_EQ(values_, (std::vector<int>{0, 1}));

    ASSERT_TRUE(arrivals.type(sim, WXK_RIGHT));  // past the last cell
    test::drainEvents();
    // The mark does not wrap around: a step past the last cell hands the focus to the next
    // control.
    EXPECT_EQ(wxWindow::FindFocus(), after);
    ASSERT_TRUE(test::focus(*strip));
    ASSERT_TRUE(arrivals.type(sim, WXK_LEFT));
    ASSERT_TRUE(arrivals.type(sim, WXK_LEFT));  // before the first
    test::drainEvents();
    EXPECT_EQ(wxWindow::FindFocus(), before);
}

TEST_F(EnumToggleButtonStripTest, ASlotThatDestroysTheStripEndsTheReport)
{
    auto* strip = new EnumToggleButtonStrip<TagFilterMode>(panel_, {TagFilterMode::Any, TagFilterMode::All});
    watch(*strip);
    // Runs after the index slot of watch() and before valueChanged. The strip must notice that it
    // is gone and not send the second signal, which is why indexes_ has an entry and values_ has
    // none.
    strip->indexChanged.connect([&strip](int) {
        delete strip;
        strip = nullptr;
    });
    // After the call base still holds the old address and must not be used; strip, set to null by
    // the slot, is what gets checked.
    ItemSelectorStrip* base = strip;
    base->selectIndex(1);
    EXPECT_EQ(strip, nullptr);
    EXPECT_EQ(indexes_, std::vector<int>{1});
    EXPECT_TRUE(values_.empty());
}

TEST_F(EnumToggleButtonStripTest, TheStripIsOneCellHighAndOnePixelWiderThanItsCells)
{
    // Lives on the stack although it has a parent. It is destroyed at the end of the test, before
    // TearDown deletes the frame, and takes itself off the panel then.
    ItemSelectorStrip strip(panel_);
    for (const char16_t* label : {u"Channels", u"Gauges", u"Screens"})
        strip.addItem(ItemSelectorStrip::Item(label, label, {}));
    // The extra pixel is there once for the whole strip, not once per cell: three cells of 50
    // would make it 151 wide.
    EXPECT_EQ(strip.GetMinSize(), wxSize(1 + 3 * strip.cellWidth(), strip.cellHeight()));
    EXPECT_EQ(strip.GetMaxSize().y, strip.cellHeight());
    EXPECT_EQ(strip.itemAt(2)->index, 2);
    // One pixel into the second cell. A position left of the strip belongs to no cell and gives
    // null.
    EXPECT_EQ(strip.itemAtX(strip.cellWidth() + 1), strip.itemAt(1));
    EXPECT_EQ(strip.itemAtX(-1), nullptr);

    // Four changes are expected: two toggles, the switch to single selection that drops cell 2,
    // and the clearing. The refused setSelected must not count.
    int changes = 0;
    strip.changed.connect([&changes] { ++changes; });
    // Several on at once until single selection keeps the first.
    EXPECT_TRUE(strip.toggle(0));
    EXPECT_TRUE(strip.toggle(2));
    EXPECT_EQ(strip.selectedItems().size(), 2u);
    strip.setSingleSelection(true);
    EXPECT_EQ(strip.selection(), 0);
    EXPECT_EQ(strip.selectedItems().size(), 1u);
    EXPECT_FALSE(strip.setSelected(0, false)) << "a radio cell does not switch off";
    // Clearing is allowed in single selection, even though switching the selected cell off was
    // refused just before.
    strip.clearSelection();
    EXPECT_EQ(strip.selection(), -1);
    EXPECT_EQ(changes, 4);
}

// A plain strip of four cells, shown at a place where the pointer can reach it.
class ItemSelectorStripTest : public EnumToggleButtonStripTest {
protected:
    // Shows and activates the frame as well, so the strip can take pointer input at once. A second
    // call puts another strip at the same place.
    ItemSelectorStrip* makeStrip()
    {
        auto* strip = new ItemSelectorStrip(panel_);
        const char16_t* labels[] = {u"S1", u"S2", u"S3", u"S4"};
        const char16_t* tips[] = {u"Shift LED 1", u"Shift LED 2", u"", u"Shift LED 4"};
        // The values are 0, 10, 20 and 30, so they differ from the indexes after the first cell.
        // The third cell has no tip.
        for (int i = 0; i < 4; ++i)
            strip->addItem(ItemSelectorStrip::Item(labels[i], tips[i], Variant(i * 10)));
        strip->SetPosition(wxPoint(20, 20));
        frame_->Show();
        // EXPECT, since an ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(test::activate(*frame_));
        return strip;
    }
    // The middle of a cell in screen coordinates, which is what the simulated pointer needs.
    static wxPoint cellCentre(const ItemSelectorStrip& strip, int index)
    {
        return strip.ClientToScreen(
            wxPoint(index * strip.cellWidth() + strip.cellWidth() / 2, strip.cellHeight() / 2));
    }
};

TEST_F(ItemSelectorStripTest, DraggingFromTheFirstToTheLastCellSwitchesEveryCellOn)
{
    ItemSelectorStrip* strip = makeStrip();
    int changes = 0;
    strip->changed.connect([&changes] { ++changes; });
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    ASSERT_TRUE(test::movePointer(sim, cellCentre(*strip, 0)));
    sim.MouseDown();
    // The press has to reach the strip before the pointer moves on, or the first cells would be
    // passed without a drag.
    ASSERT_TRUE(test::waitUntil([&] { return strip->isDragging(); }));
    // On past the last cell: outside the strip the drag counts the last one.
    // Each move is waited for until the strip has seen it.
    const auto dragTo = [&](const wxPoint& at, int cell) {
        ASSERT_TRUE(test::movePointer(sim, at));
        ASSERT_TRUE(test::waitUntil([&] { return strip->hoverIndex() == cell; })) << cell;
    };
    for (int cell = 1; cell <= 3; ++cell)
        dragTo(cellCentre(*strip, cell), cell);
    // Three cell widths to the right of the last cell's centre, well outside the strip, yet the
    // drag still counts as being on cell 3.
    dragTo(cellCentre(*strip, 3) + wxPoint(3 * strip->cellWidth(), 0), 3);
    ASSERT_TRUE(arrivals.release(sim));
    test::drainEvents();
    EXPECT_FALSE(strip->isDragging());
    // A capture left behind would keep sending the mouse to this strip.
    EXPECT_FALSE(strip->HasCapture());
    EXPECT_EQ(strip->selectedItems().size(), 4u);
    EXPECT_EQ(changes, 4) << "each cell switched once";

    // Dragging back from a selected cell switches the cells passed off.
    ASSERT_TRUE(test::movePointer(sim, cellCentre(*strip, 3)));
    sim.MouseDown();
    ASSERT_TRUE(test::waitUntil([&] { return strip->isDragging(); }));
    dragTo(cellCentre(*strip, 2), 2);
    dragTo(cellCentre(*strip, 1), 1);
    ASSERT_TRUE(arrivals.release(sim));
    test::drainEvents();
    std::vector<bool> on;
    for (int i = 0; i < 4; ++i)
        on.push_back(strip->itemAt(i)->selected);
    EXPECT_EQ(on, (std::vector<bool>{true, false, false, false}));
}

TEST_F(ItemSelectorStripTest, TheCellUnderThePointerIsHighlightedAndTellsItsTip)
{
    ItemSelectorStrip* strip = makeStrip();
    wxUIActionSimulator sim;
    // On a loaded machine the toolkit now and then holds back the motion of a
    // pointer that stopped over the strip while a tooltip came up: when the
    // strip has not heard it soon, the pointer moves one pixel more within
    // the same cell.
    const auto hover = [&sim](ItemSelectorStrip& over, int cell) {
        const wxPoint at = cellCentre(over, cell);
        if (!test::movePointer(sim, at))
            return false;
        if (test::waitUntil([&] { return over.hoverIndex() == cell; }, std::chrono::milliseconds(1000)))
            return true;
        return test::movePointer(sim, at + wxPoint(1, 0)) &&
               test::waitUntil([&] { return over.hoverIndex() == cell; });
    };
    ASSERT_TRUE(hover(*strip, 1));
    // The tip belongs to the window and is exchanged as the pointer changes cells, so it is read
    // only after the hover has arrived.
    ASSERT_NE(strip->GetToolTip(), nullptr);
    EXPECT_EQ(strip->GetToolTip()->GetTip(), wxS("Shift LED 2"));
    ASSERT_TRUE(hover(*strip, 2));
    EXPECT_EQ(strip->GetToolTip(), nullptr) << "a cell without a tip shows none";
    // Each theme's picture from a strip made under it, as the program makes its
    // windows: the first cell on, the pointer over the third.
    for (bool dark : {false, true}) {
        // Holds the theme until the end of this round, so the strip made below lives and is
        // destroyed entirely under it.
        test::ScopedTheme theme(dark);
        // Both strips stand at the same place; the old one is hidden so that it neither covers the
        // new one nor takes its motion.
        strip->Hide();
        ItemSelectorStrip* shown = makeStrip();
        shown->toggle(0);
        ASSERT_TRUE(hover(*shown, 2));
        shown->Refresh();
        test::drainEvents();
        EXPECT_TRUE(test::saveControlPng(*shown, dark ? "item-selector-strip-dark" : "item-selector-strip"));
        shown->Destroy();
        strip->Show();
        test::drainEvents();
    }
    // The pointer already stands where the strip's third cell is again: a
    // strip shown under it hears no motion, so the pointer comes from the
    // second cell.
    ASSERT_TRUE(hover(*strip, 1));
    ASSERT_TRUE(hover(*strip, 2));
    // Forty pixels beyond the lower right corner, so the strip is left for certain. An index of -1
    // means that no cell is under the pointer.
    ASSERT_TRUE(test::movePointer(sim, strip->GetScreenRect().GetBottomRight() + wxPoint(40, 40)));
    ASSERT_TRUE(test::waitUntil([&] { return strip->hoverIndex() == -1; })) << "leaving clears the highlight";
}

// Without single selection a press on a selected cell switches it off. Here it must stay on, and a
// click on another cell moves the selection.
TEST_F(ItemSelectorStripTest, InSingleSelectionAClickOnTheSelectedCellKeepsIt)
{
    ItemSelectorStrip* strip = makeStrip();
    strip->setSingleSelection(true);
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    const auto click = [&](int cell) {
        ASSERT_TRUE(test::movePointer(sim, cellCentre(*strip, cell)));
        sim.MouseDown();
        ASSERT_TRUE(arrivals.release(sim));
        test::drainEvents();
    };
    click(2);
    EXPECT_EQ(strip->selection(), 2);
    click(2);
    EXPECT_EQ(strip->selection(), 2) << "still selected";
    click(0);
    EXPECT_EQ(strip->selection(), 0);
    EXPECT_EQ(strip->selectedItems().size(), 1u);
}

} // namespace

// An Item is plain data and needs no window, so this test runs without the fixture.
TEST(ItemSelectorStripItem, StartsUnselectedWithoutAPlaceAndCopiesWhole)
{
    ItemSelectorStrip::Item item(u"Wet", u"Wet weather tyres", Variant(7));
    EXPECT_EQ(item.label, String(u"Wet"));
    EXPECT_EQ(item.toolTip, String(u"Wet weather tyres"));
    EXPECT_EQ(item.value.toInt64(), 7);
    EXPECT_FALSE(item.selected);
    // -1 stands for an item that is in no strip yet; addItem gives it its position.
    EXPECT_EQ(item.index, -1);

    item.selected = true;
    item.index = 3;
    // The copy takes the selection and the index along, so a copied item still claims the place of
    // the original.
    const ItemSelectorStrip::Item copy = item;
    EXPECT_EQ(copy.label, String(u"Wet"));
    EXPECT_EQ(copy.toolTip, String(u"Wet weather tyres"));
    EXPECT_EQ(copy.value.toInt64(), 7);
    EXPECT_TRUE(copy.selected);
    EXPECT_EQ(copy.index, 3);
}
