/*
 * Drives a ScreensTabPanel in a real frame and checks that its canvas, palette, gauge tree,
 * property form and lock bar stay in step with one another. The fixture holds the setup and the
 * lock action; makeTab() joins them to a new tab, and a test then acts by mouse, signal, field or
 * model call. Results are read back from the gauges, the form's rows and history_, where a user
 * action that changes the layout has to cost exactly one entry. Events often have to be drained or
 * yielded to between an action and its check, since parts of the window update later. The setup is
 * detached from the tab before it is released.
 */
#include "DesignTestSupport.h"
#include "GaugePanelsTestSupport.h"

#include <algorithm>
#include <string>

#include <wx/tglbtn.h>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/MultiProperties.h>
#include <screens/gauges/TextGauge.h>
#include <screens/gauges/WarningGauge.h>
#include <screens/gauges/ColourMapPicker.h>
#include <screens/colours/ColourMapPickerDialog.h>
#include <screens/fonts/GaugeFontSelector.h>
#include <screens/library/ScreenLibraryPanel.h>
#include <screens/library/ScreenLibrarySourceSetup.h>
#include <screens/library/ScreenListPopup.h>
#include <screens/pages/ScreenPage.h>

#include "configure/ConfigureTab.h"
#include "design/LayoutLockedWarning.h"
#include "design/ScreenEditor.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/gui/wx/scroll/ScrolledWindow.h"
#include "zarn/gui/wx/splitter/SplitterLayout.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"
#include "zarn/gui/wx/button/BitmapToggleButton.h"
#include "zarn/testing/ControlEvents.h"
#include "zarn/testing/UiWait.h"

namespace designtest {
namespace {

using vantic::design::ScreensTabPanel;

// Helpers here search the form and the page anew on each call, because a selection change, a page
// change or a pick can replace what they returned before.
class ScreensTabPanelTest : public DesignWindowTest {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so setup_ lives within the time the base's
        // window state exists.
        DesignWindowTest::SetUp();
        // The lock tests call setChecked() and read isChecked(), which need an action with an
        // on/off state.
        lock_.setCheckable();
        setup_ = newSetup(setuptab_test::kPlainDisplay);
    }
    void TearDown() override
    {
        // tab_ is null in a test that never calls makeTab(), such as the configure tab test.
        // Otherwise the tab lets go of the setup while both still exist, before setup_ is reset
        // and the base tears down.
        if (tab_ != nullptr)
            tab_->setSetup(nullptr);
        setup_.reset();
        DesignWindowTest::TearDown();
    }
    // Builds the tab on the fixture's frame, gives it the setup and then shows the frame. It may
    // be called again once an earlier tab is destroyed, as the sash test does. The tab gets the
    // address of lock_, so a test that sets lock_ changes this tab.
    ScreensTabPanel* makeTab()
    {
        tab_ = place(new ScreensTabPanel(frame_, &lock_));
        tab_->setSetup(setup_);
        showFrame();
        return tab_;
    }
    // A picture that can't be saved is recorded as a failure, but the test goes on. The name
    // "locked" is saved as "ScreensTabPanel-locked".
    void png(const char* name) { EXPECT_TRUE(zarn::test::saveControlPng(*tab_, wxString("ScreensTabPanel-") + name)); }
    // Goes through the canvas to its current page on each call, so the result follows a page
    // change; a reference kept from before would not.
    GaugeModel& shownGauges() const { return tab_->screenPanel()->page()->gaugeModel(); }
    // The keys of the form's rows, sorted: the form groups them by category.
    std::vector<std::string> formKeys() const
    {
        // A vector rather than a set: a key that the form showed twice would stay twice and make
        // the comparison fail. Rows without a property are skipped.
        std::vector<std::string> keys;
        for (const auto& group : tab_->propertyForm()->groups())
            for (const auto& row : group->rows)
                if (zarn::Property* property = row->property.get())
                    keys.push_back(zarn::toUtf8(property->key()));
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // Returns the first match, or null when no group has the key. The property belongs to its row,
    // so look it up again after anything that may rebuild the form.
    zarn::Property* formRow(const char* key) const
    {
        for (const auto& group : tab_->propertyForm()->groups())
            for (const auto& row : group->rows)
                if (zarn::Property* property = row->property.get(); property && property->key() == zarn::String(key))
                    return property;
        return nullptr;
    }

    // The same search as formRow(), but it gives the row, through which a test reaches the editor
    // control. The pointer is good only as long as the form keeps that row.
    const gw::PropertyForm::PropertyRow* formRowOf(const char* key) const
    {
        for (const auto& group : tab_->propertyForm()->groups())
            for (const auto& row : group->rows)
                if (zarn::Property* property = row->property.get(); property && property->key() == zarn::String(key))
                    return row.get();
        return nullptr;
    }

    gw::Action lock_;
    // Not owned through this pointer: the window is destroyed through wx. Set it to null when a
    // test destroys the tab, or TearDown() would use a dead window.
    ScreensTabPanel* tab_ = nullptr;
    std::shared_ptr<SetupModel> setup_;
};

TEST_F(ScreensTabPanelTest, ViewsFollowTheChosenPage)
{
    makeTab();
    const std::vector<uint16_t> ids = screenOf(*setup_).pageIds();
    // ids[1] is read further down, so the test stops here if the setup has a single page.
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(tab_->GetName(), "ScreensTabPanel");
    EXPECT_EQ(tab_->screenPanel()->pageId(), ids[0]);
    EXPECT_EQ(tab_->gaugeTree()->pageId(), ids[0]);
    EXPECT_TRUE(tab_->gaugeList()->IsShown());
    EXPECT_FALSE(tab_->layoutWarning()->isLocked());
    png("unlocked");

    // The button belongs to the editor, yet both the canvas and the gauge tree have to move to the
    // second page.
    clickCentre(*tab_->editor()->nextButton());
    EXPECT_EQ(tab_->screenPanel()->pageId(), ids[1]);
    EXPECT_EQ(tab_->gaugeTree()->pageId(), ids[1]);

    // The picker lists the pages and shows the one chosen; one lives until
    // it closes, then the next request makes another.
    ScreenListPopup* popup = &tab_->ensureScreenListPopup();
    EXPECT_EQ(tab_->screenListPopup(), popup);
    EXPECT_EQ(&tab_->ensureScreenListPopup(), popup);
    EXPECT_EQ(popup->source()->count(), ids.size());
    popup->selectPage(ids[0]);
    popup->choose();
    EXPECT_EQ(tab_->screenPanel()->pageId(), ids[0]);
    EXPECT_EQ(tab_->gaugeTree()->pageId(), ids[0]);
    EXPECT_TRUE(popup->isClosing());
    // choose() has marked the pop-up as closing, but the tab's pointer is cleared only later,
    // while events run. Asking for the next pop-up has to wait for that.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return tab_->screenListPopup() == nullptr; }));
    ScreenListPopup* next = &tab_->ensureScreenListPopup();
    next->selectPage(ids[1]);
    EXPECT_EQ(next->libraryPanel().firstSelectedPageNumber(), int(ids[1]));
    next->choose();
    // Starting from ids[0], one choice has to end on ids[1], through the second pop-up's own
    // connection.
    EXPECT_EQ(tab_->screenPanel()->pageId(), ids[1]) << "each pop-up is connected once";

    EXPECT_TRUE(tab_->canScreenClear());
    EXPECT_TRUE(tab_->canScreenImport());
    EXPECT_TRUE(tab_->canScreenExport());
    EXPECT_TRUE(tab_->canScreenDuplicate());
    // Cutting and grouping act on selected gauges, and this test selects none; the page commands
    // above are available without a selection.
    EXPECT_FALSE(tab_->canCut());
    EXPECT_FALSE(tab_->canGroup());
}

// The form's first editable row takes the focus then; which rows have
// editors is the form's business.
TEST_F(ScreensTabPanelTest, EnterOnTheCanvasActivatesIt)
{
    makeTab();
    int activations = 0;
    tab_->screenPanel()->activated.connect(tab_, [&] { ++activations; });
    // Simulated keys go to the window with the focus, so the click comes first and the focus is
    // asserted before anything is typed.
    clickCentre(*tab_->screenPanel());
    ASSERT_EQ(wxWindow::FindFocus(), tab_->screenPanel());
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    // The key travels through the system's input queue. The count is read only after the typing
    // has been confirmed and the pending events handled.
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    zarn::test::drainEvents();
    EXPECT_EQ(activations, 1);
}

TEST_F(ScreensTabPanelTest, ShowingAGaugeSelectsItAndScrollsItIntoView)
{
    makeTab();
    vantic::design::ScreenPanel& canvas = *tab_->screenPanel();
    const GaugeSize display = canvas.screenSize();
    const uint16_t kind = paletteKinds(*tab_->gaugeList()).front();
    // The gauge is asked for ten units in from the right and bottom edges: on a 320 by 240 display
    // it would start at 290, 220 and end at 310, 230. That corner is far from the page's origin.
    const std::shared_ptr<Gauge> corner = canvas.addGauge(kind, {display.width - 30, display.height - 20, 20, 10});
    ASSERT_NE(corner, nullptr);
    canvas.selection().clear();
    // The automatic scale is turned off before the zoom is set, so that 800 percent stays in force
    // and the page outgrows the window.
    tab_->editor()->setAutoScale(false);
    tab_->editor()->setZoomPercent(800);
    zarn::test::drainEvents();
    gw::ScrolledWindow& scroller = *tab_->editor()->scroller();
    int rateX = 0;
    int rateY = 0;
    // GetViewStart() counts in scroll units, not pixels, so the rates are needed to convert: a
    // start of 12 at a rate of 10 is 120 pixels.
    scroller.GetScrollPixelsPerUnit(&rateX, &rateY);
    // Reads the scroll position and the gauge's rectangle on each call, so it can be asked before
    // and after scrolling. Both rectangles are in painted pixels, and a gauge that is only partly
    // in view counts as not visible.
    auto visible = [&] {
        const wxPoint start = scroller.GetViewStart();
        const wxRect view(wxPoint(start.x * rateX, start.y * rateY), scroller.GetClientSize());
        const GaugeRect r = corner->rect();
        return view.Contains(canvas.view().pageToPainted(wxRect(r.x, r.y, r.width, r.height)));
    };
    // If the gauge were in view already, the later check would pass without any scrolling.
    ASSERT_FALSE(visible());

    EXPECT_TRUE(tab_->navigateTo(corner->item()));
    zarn::test::drainEvents();
    // The selection was cleared above, so the one gauge in it was put there by navigateTo().
    ASSERT_EQ(canvas.selection().size(), 1u);
    EXPECT_EQ(canvas.selection().gauges().front(), corner);
    EXPECT_TRUE(visible());
    png("scrolled-to-gauge");
    // An item that is no gauge or page of the setup is not for this tab.
    EXPECT_FALSE(tab_->navigateTo(setup_->rootItem()));
}

TEST_F(ScreensTabPanelTest, LockingHidesThePaletteAndClearsTheKind)
{
    makeTab();
    const uint16_t kind = paletteKinds(*tab_->gaugeList()).front();
    click(paletteViewport(*tab_->gaugeList()), paletteCellCentre(*tab_->gaugeList(), kind));
    // Establishes that a kind is waiting to be placed, so that the 0 read after locking shows it
    // was dropped.
    EXPECT_EQ(tab_->placingGaugeKind(), kind);
    lock_.setChecked(true);
    zarn::test::drainEvents();
    EXPECT_FALSE(tab_->gaugeList()->IsShown());
    EXPECT_TRUE(tab_->layoutWarning()->isLocked());
    EXPECT_EQ(tab_->placingGaugeKind(), 0);
    png("locked");
    // Locking from the bar's button goes through the same action.
    clickCentre(*tab_->layoutWarning()->lockButton());
    // The click on the bar's button is seen in lock_ itself, which shows that the bar keeps no
    // separate state of its own for the test to fall out of step with.
    EXPECT_FALSE(lock_.isChecked());
    EXPECT_TRUE(tab_->gaugeList()->IsShown());
    EXPECT_FALSE(tab_->layoutWarning()->isLocked());
}

TEST_F(ScreensTabPanelTest, ActivatingAKindAddsOneGaugeAsOneUndoStep)
{
    makeTab();
    const size_t before = shownGauges().size();
    // Counts are taken before the action and compared by difference, so entries already in the
    // history don't matter.
    const size_t steps = history_.entryCount();
    const uint16_t kind = paletteKinds(*tab_->gaugeList()).front();
    tab_->gaugeList()->kindActivated.emit(kind);
    EXPECT_EQ(shownGauges().size(), before + 1);
    EXPECT_EQ(history_.entryCount(), steps + 1);
    // The tree has one row for each gauge on the page, so its count has to match the model's.
    EXPECT_EQ(treeRowNames(*tab_->gaugeTree()).size(), before + 1);
    png("added");
    // A locked layout adds nothing.
    lock_.setChecked(true);
    // The signal can still be emitted while the palette is hidden, so hiding it isn't enough: the
    // tab itself has to refuse the kind when locked.
    tab_->gaugeList()->kindActivated.emit(kind);
    EXPECT_EQ(shownGauges().size(), before + 1);
}

TEST_F(ScreensTabPanelTest, ThePropertyFormShowsTheCanvasSelection)
{
    makeTab();
    vantic::design::ScreenPanel& canvas = *tab_->screenPanel();
    ASSERT_NE(canvas.propertiesView(), nullptr);
    // The addresses are compared: the form shows the canvas's own property tree, not a copy that
    // would have to be kept up to date.
    EXPECT_EQ(tab_->propertyForm()->model(), &canvas.propertiesView()->tree());

    // Nothing selected: the page's own properties.
    std::vector<std::string> pageKeys;
    for (const auto& row : canvas.page()->properties().flatList().rows())
        pageKeys.push_back(zarn::toUtf8(row->description->key));
    ASSERT_FALSE(pageKeys.empty());
    std::sort(pageKeys.begin(), pageKeys.end());
    EXPECT_EQ(formKeys(), pageKeys);

    const uint16_t kind = paletteKinds(*tab_->gaugeList()).front();
    const std::shared_ptr<Gauge> first = canvas.addGauge(kind, {10, 10, 40, 20});
    const std::shared_ptr<Gauge> second = canvas.addGauge(kind, {60, 60, 40, 20});
    ASSERT_TRUE(first && second);
    // Where each kind places a new gauge in its rectangle.
    const int32_t firstLeft = first->rect().x;
    const int32_t secondLeft = second->rect().x;
    // 30 is the value written later. If the first gauge already stood there, the undo check could
    // not tell the old value from the new.
    ASSERT_NE(firstLeft, 30);

    // One gauge: its own properties (read without rebuilding them).
    canvas.selection().clear();
    canvas.selection().add(first);
    std::vector<std::string> ownKeys;
    for (const auto& row : first->propertySet().flatList().rows())
        ownKeys.push_back(zarn::toUtf8(row->description->key));
    std::sort(ownKeys.begin(), ownKeys.end());
    EXPECT_EQ(formKeys(), ownKeys);
    ASSERT_NE(formRow("gauge/left"), nullptr);
    EXPECT_EQ(zarn::toUtf8(formRow("gauge/left")->valueText()), std::to_string(firstLeft));

    // Two: the shared ones, combined.
    canvas.selection().add(second);
    ASSERT_NE(formRow("gauge/left"), nullptr);
    // The row now stands for the property of both gauges, so one write through it reaches the two
    // of them.
    EXPECT_TRUE(formRow("gauge/left")->isMulti());
    // New rows are native windows: let GTK place them before the picture.
    wxTheApp->Yield(true);
    png("two-selected");

    // One edit moves both, as one undo step; undo and redo reach the form.
    const size_t steps = history_.entryCount();
    // The row's property is what its editor writes to.
    formRow("gauge/left")->setValueText(zarn::String(u"30"));
    EXPECT_EQ(first->rect().x, 30);
    EXPECT_EQ(second->rect().x, 30);
    EXPECT_EQ(history_.entryCount(), steps + 1);
    EXPECT_EQ(zarn::toUtf8(formRow("gauge/left")->valueText()), "30");
    history_.undo();
    // The row is looked up again because the undo may have replaced it. The two positions differ
    // once more, and the row's text is then the first gauge's.
    ASSERT_NE(formRow("gauge/left"), nullptr);
    EXPECT_EQ(zarn::toUtf8(formRow("gauge/left")->valueText()), std::to_string(firstLeft));
    // The gauge is found by its model item, which holds even if the undo put another Gauge object
    // in the page.
    EXPECT_EQ(shownGauges().findByItem(first->item().get())->rect().x, firstLeft);
    EXPECT_EQ(shownGauges().findByItem(second->item().get())->rect().x, secondLeft);
    history_.redo();
    ASSERT_NE(formRow("gauge/left"), nullptr);
    EXPECT_EQ(zarn::toUtf8(formRow("gauge/left")->valueText()), "30");

    // None again: back to the page.
    canvas.selection().clear();
    // The keys have to match the list taken before any gauge was selected, so no gauge row may be
    // left behind.
    EXPECT_EQ(formKeys(), pageKeys);

    // Another page: its properties, and no setup: nothing.
    const std::vector<uint16_t> ids = screenOf(*setup_).pageIds();
    ASSERT_GE(ids.size(), 2u);
    tab_->showPage(ids[1]);
    std::vector<std::string> otherKeys;
    for (const auto& row : canvas.page()->properties().flatList().rows())
        otherKeys.push_back(zarn::toUtf8(row->description->key));
    std::sort(otherKeys.begin(), otherKeys.end());
    EXPECT_EQ(formKeys(), otherKeys);
    // TearDown() detaches once more, so setSetup(nullptr) has to work on a tab that has no setup.
    tab_->setSetup(nullptr);
    EXPECT_EQ(tab_->propertyForm()->model(), nullptr);
}

// The rows are edit fields: typing a width into the field of two selected
// gauges sizes both as one undo step, and the same field follows undo.
TEST_F(ScreensTabPanelTest, TypingInAFieldEditsTheSelectedGaugesAsOneUndoStep)
{
    makeTab();
    vantic::design::ScreenPanel& canvas = *tab_->screenPanel();
    // A fixed kind rather than the palette's first, because the widths expected below depend on
    // how this kind trims its rectangle.
    constexpr uint16_t kBar = 1;
    const std::shared_ptr<Gauge> first = canvas.addGauge(kBar, {10, 10, 40, 80});
    const std::shared_ptr<Gauge> second = canvas.addGauge(kBar, {80, 10, 50, 80});
    ASSERT_TRUE(first && second);
    // A new bar is a fifth of its length slimmer on each side than its rectangle.
    ASSERT_EQ(first->rect().width, 8);
    ASSERT_EQ(second->rect().width, 18);
    canvas.selection().clear();
    canvas.selection().add(first);
    canvas.selection().add(second);
    wxTheApp->Yield(true);

    const auto* row = formRowOf("gauge/width");
    ASSERT_NE(row, nullptr);
    auto* field = dynamic_cast<gw::TextEdit*>(row->editor.get());
    ASSERT_NE(field, nullptr) << "the width row has an edit field";
    // The two widths differ: the field is empty and says so.
    EXPECT_EQ(field->text(), zarn::String());
    // The hint goes through the same translation as the form's, so the check doesn't depend on the
    // language in use.
    EXPECT_EQ(field->GetHint(), gw::toWx(zarn::translate(u"{Multiple}").str()));
    png("fields");
    EXPECT_TRUE(zarn::test::saveControlPng(*tab_->propertyForm(), "PropertyForm-two-gauges"));

    const size_t steps = history_.entryCount();
    // Two typed digits and two changed gauges have to end as a single history entry, not one for
    // each key or each gauge.
    typeInto(*field, "70");
    EXPECT_EQ(first->rect().width, 70);
    EXPECT_EQ(second->rect().width, 70);
    EXPECT_EQ(history_.entryCount(), steps + 1);
    // The same field, now showing the one width: rows refresh, never rebuilt.
    ASSERT_EQ(formRowOf("gauge/width"), row);
    EXPECT_EQ(row->editor.get(), field);
    EXPECT_EQ(field->text(), zarn::String(u"70"));

    history_.undo();
    zarn::test::drainEvents();
    EXPECT_EQ(shownGauges().findByItem(first->item().get())->rect().width, 8);
    EXPECT_EQ(shownGauges().findByItem(second->item().get())->rect().width, 18);
    ASSERT_NE(formRowOf("gauge/width"), nullptr);
    // The undo brings back widths of 8 and 18, which differ, so the field has to be empty again.
    EXPECT_EQ(field->text(), zarn::String());
    history_.redo();
    zarn::test::drainEvents();
    EXPECT_EQ(field->text(), zarn::String(u"70"));
    png("typed");
}

// A field whose pick changes which properties the gauge has: the form is
// rebuilt with the new rows once the pick is written, as one undo step.
TEST_F(ScreensTabPanelTest, PickingAColourModeRebuildsTheFormWithItsRows)
{
    makeTab();
    vantic::design::ScreenPanel& canvas = *tab_->screenPanel();
    const std::shared_ptr<Gauge> text = canvas.addGauge(TextGauge::kTypeCode, {20, 20, 80, 30});
    ASSERT_TRUE(text);
    canvas.selection().clear();
    canvas.selection().add(text);
    // The input row has to be absent at first; otherwise finding it after the pick would prove
    // nothing.
    EXPECT_EQ(formRowOf("gauge/colourModeInput"), nullptr);
    const auto* row = formRowOf("gauge/colourMode");
    ASSERT_NE(row, nullptr);
    auto* combo = dynamic_cast<gw::DataBoundComboBox<zarn::TextColourMode>*>(row->editor.get());
    ASSERT_NE(combo, nullptr);

    const size_t steps = history_.entryCount();
    ASSERT_TRUE(combo->setValue(zarn::TextColourMode::Logic));
    // The form is rebuilt after the pick has been written, so events are drained before looking
    // for new rows. From here on row and combo may point to destroyed objects, and the rows are
    // fetched afresh.
    zarn::test::drainEvents();
    EXPECT_EQ(dynamic_cast<TextGauge&>(*text).textColourMode(), zarn::TextColourMode::Logic);
    EXPECT_EQ(history_.entryCount(), steps + 1);
    const auto* input = formRowOf("gauge/colourModeInput");
    ASSERT_NE(input, nullptr);
    EXPECT_NE(input->editor.get(), nullptr);
    ASSERT_NE(formRowOf("gauge/colourMode"), nullptr);
    auto* shown = dynamic_cast<gw::DataBoundComboBox<zarn::TextColourMode>*>(formRowOf("gauge/colourMode")->editor.get());
    ASSERT_NE(shown, nullptr);
    // The rebuilt combo box has to start from the mode stored in the gauge, not from a default.
    EXPECT_EQ(shown->value(), zarn::TextColourMode::Logic);
    wxTheApp->Yield(true);
    EXPECT_TRUE(zarn::test::saveControlPng(*tab_->propertyForm(), "PropertyForm-logic-mode"));

    history_.undo();
    zarn::test::drainEvents();
    // Undoing the mode also takes its extra row away, so the form has to follow undo as well as
    // its own fields.
    EXPECT_EQ(formRowOf("gauge/colourModeInput"), nullptr);
}

// The form's "Font" row: the bold toggle writes the text gauge's font as one
// step that undo takes back.
TEST_F(ScreensTabPanelTest, ATextGaugesFontTurnedBoldInTheFormIsOneStep)
{
    makeTab();
    vantic::design::ScreenPanel& canvas = *tab_->screenPanel();
    const std::shared_ptr<Gauge> gauge = canvas.addGauge(TextGauge::kTypeCode, {20, 20, 80, 30});
    ASSERT_TRUE(gauge);
    canvas.selection().clear();
    canvas.selection().add(gauge);
    zarn::test::drainEvents();
    const auto* row = formRowOf("gauge/font");
    ASSERT_NE(row, nullptr);
    auto* selector = dynamic_cast<GaugeFontSelector*>(row->editor.get());
    ASSERT_NE(selector, nullptr);
    auto& text = dynamic_cast<TextGauge&>(*gauge);
    const zarn::GaugeFont before = text.font();
    // The button toggles, so a font that started bold would be turned normal and the checks below
    // would fail for the wrong reason.
    ASSERT_EQ(before.style & zarn::GaugeFont::kBold, 0u);

    const size_t steps = history_.entryCount();
    zarn::test::press(*selector->boldToggle());
    EXPECT_EQ(history_.entryCount(), steps + 1);
    EXPECT_NE(text.font().style & zarn::GaugeFont::kBold, 0u);
    // The press may change the bold bit alone; the face has to come through the write unchanged.
    EXPECT_EQ(text.font().faceName, before.faceName);

    history_.undo();
    zarn::test::drainEvents();
    // This reads the reference taken before the edit, so the undo has to restore the font in that
    // same gauge object.
    EXPECT_EQ(text.font().style, before.style);
}

// The form's "Colour Map" row: "..." opens "Configure Colour Map", and OK
// with another map writes it to the gauge as one step that undo takes back.
TEST_F(ScreensTabPanelTest, AWarningGaugesColourMapIsChosenThroughItsDialogAsOneStep)
{
    makeTab();
    vantic::design::ScreenPanel& canvas = *tab_->screenPanel();
    const std::shared_ptr<Gauge> gauge = canvas.addGauge(WarningGauge::kTypeCode, {20, 20, 80, 30});
    ASSERT_TRUE(gauge);
    canvas.selection().clear();
    canvas.selection().add(gauge);
    zarn::test::drainEvents();
    const auto* row = formRowOf("gauge/colourMap");
    ASSERT_NE(row, nullptr);
    auto* picker = dynamic_cast<ColourMapPicker*>(row->editor.get());
    ASSERT_NE(picker, nullptr);
    // A copy, so it still holds the old map when the gauge's has changed and can be compared after
    // the undo.
    const ColourMap before = dynamic_cast<WarningGauge&>(*gauge).colourMap().value();

    ColourMap chosen;
    chosen.setStyle(3);
    // Stands in for showing the dialog, so no modal loop waits for a user. It puts the chosen map
    // in the dialog and answers wxID_OK, on which edit() writes the value. It runs within edit(),
    // while the locals it refers to exist.
    picker->showDialog = [&](ColourMapPickerDialog& dialog) {
        dialog.setValue(chosen);
        return wxID_OK;
    };
    const size_t steps = history_.entryCount();
    picker->edit();
    zarn::test::drainEvents();
    EXPECT_EQ(history_.entryCount(), steps + 1);
    EXPECT_EQ(dynamic_cast<WarningGauge&>(*gauge).colourMap().value().style, 3);

    history_.undo();
    zarn::test::drainEvents();
    EXPECT_EQ(dynamic_cast<WarningGauge&>(*gauge).colourMap().value(), before);
}

// Every property a gauge kind offers for editing has its field.
TEST_F(ScreensTabPanelTest, EveryEditableRowOfEveryKindHasAField)
{
    // Rows that can't be edited may do without an editor; for the others a missing one is a
    // failure.
    const auto needsField = [](const zarn::Property& property) { return property.isEditable(); };
    makeTab();
    vantic::design::ScreenPanel& canvas = *tab_->screenPanel();
    for (const uint16_t kind : paletteKinds(*tab_->gaugeList())) {
        // Adds the kind's number to a failure's message, as the checks inside the loop are the
        // same for each kind.
        SCOPED_TRACE(kind);
        const std::shared_ptr<Gauge> gauge = canvas.addGauge(kind, {20, 20, 60, 40});
        ASSERT_TRUE(gauge);
        // Earlier gauges stay on the page at the same place. Clearing the selection keeps them out
        // of the form, which would otherwise combine several kinds and show only shared rows.
        canvas.selection().clear();
        canvas.selection().add(gauge);
        size_t rows = 0;
        for (const auto& group : tab_->propertyForm()->groups())
            for (const auto& row : group->rows) {
                zarn::Property* property = row->property.get();
                ASSERT_NE(property, nullptr);
                ++rows;
                if (needsField(*property)) {
                    EXPECT_NE(row->editor.get(), nullptr) << zarn::toUtf8(property->key());
                }
            }
        // A form without rows would pass the loop above unnoticed.
        EXPECT_GT(rows, 0u);
    }
    // The page's own rows too.
    canvas.selection().clear();
    for (const auto& group : tab_->propertyForm()->groups())
        for (const auto& row : group->rows) {
            if (zarn::Property* property = row->property.get(); property && needsField(*property)) {
                EXPECT_NE(row->editor.get(), nullptr) << zarn::toUtf8(property->key());
            }
        }
}

TEST_F(ScreensTabPanelTest, TheChosenKindIsPlacedByTheNextClickAsOneUndoStep)
{
    makeTab();
    auto* canvas = tab_->screenPanel();
    const size_t before = shownGauges().size();
    const size_t steps = history_.entryCount();
    const uint16_t kind = paletteKinds(*tab_->gaugeList()).front();
    click(paletteViewport(*tab_->gaugeList()), paletteCellCentre(*tab_->gaugeList(), kind));
    EXPECT_EQ(canvas->placementKind(), kind);
    const wxPoint centre(canvas->GetClientSize().x / 2, canvas->GetClientSize().y / 2);
    // Converted before the click, while the view is as the click will find it. The new gauge's top
    // left corner has to land on this page point.
    const wxPoint at = canvas->windowToPage(centre);
    clickCentre(*canvas);
    ASSERT_EQ(shownGauges().size(), before + 1);
    EXPECT_EQ(history_.entryCount(), steps + 1);
    ASSERT_NE(canvas->selection().current(), nullptr);
    EXPECT_EQ(canvas->selection().current()->rect().x, at.x);
    EXPECT_EQ(canvas->selection().current()->rect().y, at.y);
    // The palette lets go of the kind: the next click places nothing.
    EXPECT_EQ(tab_->gaugeList()->currentTypeCode(), 0);
    EXPECT_EQ(tab_->placingGaugeKind(), 0);
    EXPECT_EQ(canvas->placementKind(), 0);
    EXPECT_EQ(treeRowNames(*tab_->gaugeTree()).size(), before + 1);
    png("placed");
    // The same spot again: with no kind waiting, the click may not add a second gauge.
    clickCentre(*canvas);
    EXPECT_EQ(shownGauges().size(), before + 1);
}

TEST_F(ScreensTabPanelTest, SashesSurviveARestart)
{
    makeTab();
    // A fixed size gives the two side panes and the canvas between them enough room, so the sashes
    // can stand where they are put.
    frame_->SetSize(wxSize(1100, 700));
    zarn::test::drainEvents();
    // The first-time size is 250 in device-independent pixels, so the expected value is scaled:
    // 375 pixels on a display at 150 percent.
    EXPECT_EQ(tab_->splitterLeft().firstSize(), tab_->FromDIP(250));
    EXPECT_EQ(tab_->splitterMain().secondSize(), tab_->FromDIP(250));
    // A state is a pair of pane sizes, here with -1 for the pane that is not fixed. "300,-1" gives
    // a first pane of 300, and "-1,320" a second pane of 320; both come back as plain pixels,
    // without scaling.
    tab_->splitterLeft().setState(u"300,-1");
    tab_->splitterMain().setState(u"-1,320");
    tab_->setSetup(nullptr);
    tab_->Destroy();
    // Cleared at once, so that neither makeTab() nor TearDown() meets the destroyed window.
    tab_ = nullptr;
    zarn::test::drainEvents();
    // The sizes have to be in the settings by the time the old tab is gone, since the next tab has
    // nowhere else to get them from.
    EXPECT_EQ(settings_.valueForKey(u"ScreensTabPanel/splitter/left", {}).toString(), zarn::String(u"300,-1"));
    makeTab();
    EXPECT_EQ(tab_->splitterLeft().firstSize(), 300);
    EXPECT_EQ(tab_->splitterMain().secondSize(), 320);
    png("sashes");
}

TEST_F(ScreensTabPanelTest, TheConfigureTabListsTheDesignPage)
{
    // The tab is kept in a local and tab_ stays null, so TearDown() won't detach the setup from
    // it; the test does so itself at the end.
    auto* tab = place(new vantic::configure::ConfigureTab(frame_, nullptr));
    tab->setSetup(setup_);
    showFrame();
    EXPECT_TRUE(tab->isItemVisible(vantic::configure::kDesignItem));
    tab->showPage(vantic::configure::kDesignItem);
    zarn::test::drainEvents();
    // The page is reached through the configure tab as its current page, so the cast also checks
    // which kind of page that item opens.
    auto* design = dynamic_cast<ScreensTabPanel*>(tab->currentPage());
    ASSERT_NE(design, nullptr);
    // The design page has to hold the very setup given to the tab around it, not a copy, and to
    // open on its first page.
    EXPECT_EQ(design->setup(), setup_);
    EXPECT_EQ(design->screenPanel()->pageId(), screenOf(*setup_).pageIds().front());
    EXPECT_TRUE(zarn::test::saveControlPng(*tab, "ConfigureTab-design"));
    tab->setSetup(nullptr);
}

} // namespace
} // namespace designtest
