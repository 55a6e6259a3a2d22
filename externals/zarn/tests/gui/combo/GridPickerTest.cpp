/*
 * Drives the grid pickers, their drop-down list, the suggestion list and the transient window
 * below them, mostly with hand-made events and in a few tests with real input. The fixture puts
 * one picker over a five-row model and logs its reports as row numbers, so a test can compare what
 * was picked, what the list has selected and what was announced. Key and wheel events go straight
 * to a window's handler, while events that should close a popup go through the application's
 * filter. TearDown destroys the windows before the model goes and expects that no wx assert was
 * raised on the way.
 */
#include "zarn/gui/wx/combo/AbstractCustomModelGridPicker.h"
#include "zarn/gui/wx/combo/GridPicker.h"
#include "zarn/gui/wx/popup/TransientWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/combo/AutoCompleteHandler.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/popup/PopupPlacement.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/NamesModel.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;
using zarn::test::NamesModel;

// The display spans y 1080 to 2120. An anchor at 1900 with height 24 leaves 196 pixels below and
// 820 above, so a wanted height of 2000 is cut to 820 and the window starts at 1080. The width is
// 200 although the anchor is 180 wide. A wanted height of 100 under an anchor at 1100 fits below
// and starts at 1123, overlapping the anchor by one pixel.
TEST(TransientWindowPlacement, NearTheBottomOfAnOffsetDisplayItOpensAboveCutToTheLargerSpace)
{
    // A second display below the first: its client area starts at y 1080.
    const wxRect area(0, 1080, 1920, 1040);
    const wxRect anchor(100, 1900, 180, 24);
    const wxRect place = popupPlacement(anchor, 0, 2000, area);
    EXPECT_EQ(place.height, 1900 - 1080) << "the space above is the larger one";
    EXPECT_EQ(place.y, anchor.y - place.height);
    EXPECT_EQ(place.width, 200);
    const wxRect below = popupPlacement(wxRect(100, 1100, 180, 24), 0, 100, area);
    EXPECT_EQ(below.y, 1100 + 24 - 1);
}

namespace {

// The picker keeps a pointer to model_, which is a member of the fixture, so the windows have to
// be gone before the fixture is.
class GridPickerTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "pickers", wxPoint(50, 50), wxSize(400, 300));
        other_ = new wxFrame(nullptr, wxID_ANY, "other", wxPoint(600, 50), wxSize(200, 200));
        panel_ = new wxPanel(frame_);
        picker_ = new AbstractModelGridPicker(panel_);
        picker_->SetSize(wxRect(10, 10, 220, -1));
        picker_->setModel(&model_);
        // An invalid index is logged as -1, which lets a cleared pick be told from row 0.
        picker_->picked.connect([this](const ModelIndex& index) { reports_.push_back(index.isValid() ? index.row() : -1); });
        frame_->Show();
    }
    // Destroy on a frame queues the deletion, and ProcessIdle carries it out while model_ and
    // reports_ still exist. The assert count is read last so that it covers the destruction too.
    void TearDown() override
    {
        frame_->Destroy();
        other_->Destroy();
        wxTheApp->ProcessIdle();
        EXPECT_EQ(asserts_.count(), 0);
    }
    // Goes straight to the window's handler, so the window needs neither the focus nor an active
    // frame.
    static void key(wxWindow* window, int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    // One notch is a rotation of 120, positive for up: -120 asks for one row down and -60 for half
    // of that.
    void wheel(int rotation)
    {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.SetEventObject(picker_);
        picker_->GetEventHandler()->ProcessEvent(event);
    }
    // Runs the application's filter and nothing else. The event is not dispatched to its window
    // afterwards, so what changes is the filter's doing.
    static void filter(wxEvent& event) { App::instance()->FilterEvent(event); }
    // The list's selection is not the pick: it can move while the list is open and pickedIndex()
    // stays put. An empty selection gives -1.
    int listRow() const
    {
        const ModelSelection& selection = picker_->grid()->selection();
        return selection.isEmpty() ? -1 : selection.first().row();
    }
    ModelIndex row(int r) const { return model_.index(r, 0, ModelIndex::invalid()); }

    // Built before SetUp makes a window, so it is already counting when the first one is created.
    zarn::test::WxAssertCounter asserts_;
    NamesModel model_{{"Alpha", "Beta", "Gamma", "Delta", "Epsilon"}};
    wxFrame* frame_ = nullptr;
    wxFrame* other_ = nullptr;
    wxPanel* panel_ = nullptr;
    AbstractModelGridPicker* picker_ = nullptr;
    std::vector<int> reports_;
};

} // namespace

// A pick made by code is silent when the row is picked already, but choosing that same row in the
// open list with Return counts as a fresh choice. That is why the log goes from {2} to {2, 2}.
TEST_F(GridPickerTest, APickIsReportedOnceAndTheListChoiceAgain)
{
    std::vector<String> texts;
    picker_->textChanged.connect([&](const String& text) { texts.push_back(text); });
    EXPECT_TRUE(picker_->pick(row(2)));
    // The result tells whether the pick changed: true for the new row 2, false for the repeat.
    EXPECT_FALSE(picker_->pick(row(2)));
    EXPECT_EQ(reports_, std::vector<int>{2});
    EXPECT_EQ(picker_->textEdit()->text(), u"Gamma");
    EXPECT_EQ(texts, std::vector<String>{u"Gamma"});

    picker_->showPopup();
    ASSERT_TRUE(picker_->isPopupShown());
    EXPECT_EQ(listRow(), 2) << "the list opens on the pick";
    AbstractModelGrid& grid = *picker_->grid();
    // The pictures below need a list that is on screen and has no painting left to do, hence a
    // wait for the viewport and another for the grid.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid.viewport()->IsShownOnScreen(); }));
    grid.Update();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !grid.isDirty(); }));
    EXPECT_TRUE(zarn::test::saveControlPng(*picker_->popupWindow(), "grid-picker-open"));
    EXPECT_TRUE(zarn::test::saveControlPng(*picker_, "grid-picker-closed"));
    picker_->pick(row(2));
    EXPECT_FALSE(picker_->isPopupShown()) << "the same row closes the list";
    EXPECT_EQ(reports_.size(), 1u);

    picker_->showPopup();
    key(picker_, WXK_RETURN);
    EXPECT_FALSE(picker_->isPopupShown());
    EXPECT_EQ(reports_, (std::vector<int>{2, 2})) << "chosen in the list: reported again";
}

// Refusal has to hold on each way to a pick tried here: a step, a text, an accepted suggestion and
// Return in the list. After all of them the index, the text and the report log are those of row 1.
TEST_F(GridPickerTest, ARefusedPickChangesNothing)
{
    picker_->pick(row(1));
    // Rows 2 and 4 are refused. The step from row 1 aims at row 2, and the text and the suggestion
    // both aim at row 4.
    picker_->setAcceptDelegate([](const ModelIndex& index) { return index.row() != 2 && index.row() != 4; });
    picker_->step(1);
    picker_->selectText(u"epsilon");
    picker_->onSuggestionAccepted(row(4));
    EXPECT_EQ(picker_->pickedIndex(), row(1));
    EXPECT_EQ(reports_, std::vector<int>{1});
    EXPECT_EQ(picker_->textEdit()->text(), u"Beta");

    picker_->showPopup();
    // The delegate guards the pick, not the selection in the list, so Down still moves from row 1
    // to row 2.
    key(picker_, WXK_DOWN);
    EXPECT_EQ(listRow(), 2);
    key(picker_, WXK_RETURN);
    EXPECT_FALSE(picker_->isPopupShown()) << "Return closes the list even when the row is refused";
    EXPECT_EQ(picker_->pickedIndex(), row(1));
}

TEST_F(GridPickerTest, KeysOpenAndMoveTheList)
{
    picker_->pick(row(3));
    // The key that opens the list also moves it: the list would open on row 3, and Up takes it to
    // row 2 in the same stroke.
    key(picker_, WXK_UP);
    ASSERT_TRUE(picker_->isPopupShown()) << "Up opens the closed list";
    EXPECT_EQ(listRow(), 2);
    key(picker_, WXK_END);
    EXPECT_EQ(listRow(), 4);
    // A page spans at least four rows here, so one Page Up from row 4 reaches row 0.
    key(picker_, WXK_PAGEUP);
    EXPECT_EQ(listRow(), 0);
    key(picker_, 'x');
    EXPECT_TRUE(picker_->isPopupShown()) << "other keys are eaten by the open list";
    // Escape reaches the list window and goes to its owner, the picker.
    key(picker_->popupWindow(), WXK_ESCAPE);
    EXPECT_FALSE(picker_->isPopupShown());
    EXPECT_EQ(picker_->pickedIndex(), row(3));
    key(picker_, WXK_F4);
    EXPECT_TRUE(picker_->isPopupShown());
}

TEST_F(GridPickerTest, TheWheelStepsAgainstItsRotationAndStopsAtTheEnds)
{
    picker_->pick(row(0));
    for (int i = 0; i < 3; ++i)
        wheel(-120);
    EXPECT_EQ(picker_->pickedIndex(), row(3));
    // The first -60 only adds to the stored rest, and the second completes -120 and moves one row.
    wheel(-60);
    EXPECT_EQ(picker_->pickedIndex(), row(3)) << "half a notch is kept";
    wheel(-60);
    EXPECT_EQ(picker_->pickedIndex(), row(4));
    // Three more notches down on the last row change nothing and report nothing. They are not
    // saved up either, since a single notch up then moves to row 3 at once.
    wheel(-360);
    EXPECT_EQ(picker_->pickedIndex(), row(4));
    wheel(120);
    EXPECT_EQ(picker_->pickedIndex(), row(3));
    EXPECT_EQ(reports_, (std::vector<int>{0, 1, 2, 3, 4, 3}));
}

// Wheel rotation adds up over several turns. Each full 120 becomes one row and the signed rest
// waits for the next turn.
TEST_F(GridPickerTest, WheelTurnsOnAClosedPickerMoveByWholeNotches)
{
    struct Case {
        const char* what;
        int startRow;
        std::vector<int> rotations;
        std::vector<int> rowsAfter;
    };
    // With {-130, -110}, the first turn moves one row and leaves -10, and the second brings the
    // rest to -120, which is another row. With {-130, 20}, the rest goes from -10 to 10 and
    // nothing more moves. With {60, -60, 60}, the sum runs 60, 0, 60 and never makes a notch.
    const Case cases[] = {
        {"three thirds of a notch: the third moves up", 3, {40, 40, 40}, {3, 3, 2}},
        {"three notches at once", 4, {360}, {1}},
        {"three notches with one row before: the first row", 1, {360}, {0}},
        {"down by one, the rest kept for the next turn", 0, {-130, -110}, {1, 2}},
        {"the rest keeps its sign", 2, {-130, 20}, {3, 3}},
        {"half a notch each way cancels", 2, {60, -60, 60}, {2, 2, 2}},
        {"down past the last row stops there", 3, {-600}, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new picker for each case starts without a rest from the case before. It is not
        // connected to reports_, so the rows alone are compared.
        auto* picker = new AbstractModelGridPicker(panel_);
        picker->setModel(&model_);
        picker->pick(row(c.startRow));
        for (std::size_t i = 0; i < c.rotations.size(); ++i) {
            wxMouseEvent event(wxEVT_MOUSEWHEEL);
            event.m_wheelRotation = c.rotations[i];
            event.m_wheelDelta = 120;
            event.SetEventObject(picker);
            picker->GetEventHandler()->ProcessEvent(event);
            EXPECT_EQ(picker->pickedIndex(), row(c.rowsAfter[i])) << "after turn " << i;
            EXPECT_FALSE(picker->isPopupShown());
        }
        picker->Destroy();
    }
}

// With the drop-down open, the wheel scrolls its lines, and with suggestions open it scrolls those
// instead. The rest of a notch lives in the picker and is carried from one list to the other, so
// the order of the turns matters to the numbers below.
TEST_F(GridPickerTest, WithAListOpenTheWheelScrollsItAndKeepsTheChoice)
{
    std::vector<std::string> names;
    for (int i = 0; i < 80; ++i)
        names.push_back("Channel " + std::to_string(100 + i));
    // The picker made next refers to this local model. Destroying a child window deletes it at
    // once, so the Destroy at the end comes before the model goes out of scope.
    NamesModel many(names);
    auto* picker = new AbstractModelGridPicker(panel_);
    picker->SetSize(wxRect(10, 60, 220, -1));
    picker->setModel(&many);
    picker->pick(many.index(40, 0, ModelIndex::invalid()));
    const auto turn = [picker](int rotation) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.SetEventObject(picker);
        picker->GetEventHandler()->ProcessEvent(event);
    };
    // The first visible line, counted in scroll units. The turns below expect one unit for one
    // notch.
    const auto top = [](AbstractGrid& grid) {
        int x = 0;
        int y = 0;
        grid.GetViewStart(&x, &y);
        return y;
    };

    picker->showPopup();
    ASSERT_TRUE(picker->isPopupShown());
    AbstractModelGrid& grid = *picker->grid();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid.viewport()->IsShownOnScreen(); }));
    const int opened = top(grid);
    // Row 40 of 80 is picked, so the list has to start well down. A list still at the top could
    // not show the later scrolling up.
    ASSERT_GT(opened, 2) << "the list opens scrolled to the pick";
    turn(-240);
    EXPECT_EQ(top(grid), opened + 2) << "two notches down: two lines";
    turn(120);
    EXPECT_EQ(top(grid), opened + 1);
    turn(60);
    EXPECT_EQ(top(grid), opened + 1) << "half a notch waits";
    EXPECT_EQ(picker->pickedIndex(), many.index(40, 0, ModelIndex::invalid())) << "the choice stays";
    // With the 60 still waiting this makes 12060: a hundred notches, far more than the lines
    // above, and a rest of 60 that stays for the suggestions.
    turn(12000);
    EXPECT_EQ(top(grid), 0) << "scrolled up as far as the list goes";
    EXPECT_TRUE(reports_.empty());
    picker->closePopup();

    // Suggestions shown: only they scroll.
    picker->showSuggestions(u"Channel 1");
    AutoCompleteHandler& suggestions = picker->autoComplete();
    ASSERT_TRUE(suggestions.isPopupShown());
    ASSERT_GT(suggestions.matches().size(), 20u);
    ModelGrid& suggestionGrid = *suggestions.grid();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return suggestionGrid.viewport()->IsShownOnScreen(); }));
    // Laid out: more rows than the list shows.
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        int lines = 0;
        int perPage = 0;
        suggestionGrid.GetScrollPixelsPerUnit(nullptr, &lines);
        perPage = suggestionGrid.GetScrollPageSize(wxVERTICAL);
        return lines > 0 && perPage > 0 && perPage < static_cast<int>(suggestions.matches().size());
    })) << suggestionGrid.GetClientSize().y << " of " << suggestionGrid.GetVirtualSize().y;
    const int before = top(suggestionGrid);
    const int dropDown = top(grid);
    // Half a notch up is still kept from above: this makes one notch down.
    turn(-180);
    EXPECT_EQ(top(suggestionGrid), before + 1);
    EXPECT_EQ(top(grid), dropDown) << "the closed list is left alone";
    EXPECT_EQ(picker->pickedIndex(), many.index(40, 0, ModelIndex::invalid()));
    EXPECT_FALSE(picker->isPopupShown());
    picker->hideSuggestions();
    picker->Destroy();
}

// A plain GridPicker has no grid, so the turn cannot be spent on scrolling although the drop-down
// is open. It falls back to stepping, which has to cope with having no rows.
TEST_F(GridPickerTest, AnOpenDropDownWithoutAGridTakesTheWheelAsAStep)
{
    auto* bare = new GridPicker(panel_);
    // The window is shown directly instead of through showPopup(), and isPopupShown() still has to
    // notice it.
    bare->popupWindow()->Show();
    ASSERT_TRUE(bare->isPopupShown());
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.m_wheelRotation = -240;
    event.m_wheelDelta = 120;
    event.SetEventObject(bare);
    bare->GetEventHandler()->ProcessEvent(event);
    EXPECT_FALSE(bare->pickedIndex().isValid()) << "nothing to scroll and no rows to step through";
    bare->popupWindow()->Hide();
    bare->Destroy();
}

TEST_F(GridPickerTest, SelectTextMatchesExactlyThenIgnoringCaseElseClears)
{
    // No row reads exactly "delta", so the comparison without case finds "Delta" in row 3.
    picker_->selectText(u"delta");
    EXPECT_EQ(picker_->pickedIndex(), row(3));
    picker_->selectText(u"Delta");
    EXPECT_EQ(reports_, std::vector<int>{3}) << "the picked row's own text: nothing";
    // Text that no row matches clears the pick and the edit, and the invalid index is reported as
    // -1.
    picker_->selectText(u"nothing");
    EXPECT_FALSE(picker_->pickedIndex().isValid());
    EXPECT_EQ(picker_->textEdit()->text(), u"");
    EXPECT_EQ(reports_, (std::vector<int>{3, -1}));
}

// Four kinds of event pass the filter while the list is open: mouse clicks, loss of activation,
// and the sizing of the list or of another window. Closing this way is no choice, so nothing may
// be reported.
TEST_F(GridPickerTest, TheListClosesOnOutsideClicksDeactivationAndOtherWindowsResizing)
{
    TransientWindow* popup = picker_->popupWindow();
    picker_->showPopup();
    const wxRect list = popup->GetScreenRect();
    wxMouseEvent inside(wxEVT_LEFT_DOWN);
    // A mouse position is relative to the window the event belongs to, so each screen point is
    // converted for the window named as event object.
    inside.SetPosition(popup->ScreenToClient(list.GetPosition() + wxPoint(5, 5)));
    inside.SetEventObject(popup);
    filter(inside);
    EXPECT_TRUE(picker_->isPopupShown()) << "a click inside keeps it";
    wxMouseEvent outside(wxEVT_RIGHT_DOWN);
    outside.SetPosition(frame_->ScreenToClient(wxPoint(list.GetRight() + 30, list.GetBottom() + 30)));
    outside.SetEventObject(frame_);
    filter(outside);
    EXPECT_FALSE(picker_->isPopupShown());

    picker_->showPopup();
    // The false means that the application loses activation.
    wxActivateEvent off(wxEVT_ACTIVATE_APP, false);
    filter(off);
    EXPECT_FALSE(picker_->isPopupShown());

    picker_->showPopup();
    // The list must outlive its own size events, or being resized while shown would close it.
    wxSizeEvent ownSize(popup->GetSize());
    ownSize.SetEventObject(popup);
    filter(ownSize);
    EXPECT_TRUE(picker_->isPopupShown());
    wxSizeEvent otherSize(wxSize(300, 300));
    otherSize.SetEventObject(other_);
    filter(otherSize);
    EXPECT_FALSE(picker_->isPopupShown());
    // Once closed, the window must have stopped watching the events that go through the filter.
    EXPECT_FALSE(popup->watching());
    EXPECT_TRUE(reports_.empty());
}

// Both keys are sent to the edit and have to be passed on to the suggestion list while that is
// open. "ta" is found inside Beta and Delta, and Down followed by Return takes the second of them,
// row 3.
TEST_F(GridPickerTest, TypingShowsSuggestionsAndAcceptingOnePicksIt)
{
    std::vector<String> entered;
    picker_->textEntered.connect([&](const String& text) { entered.push_back(text); });
    picker_->showSuggestions(u"ta");
    AutoCompleteHandler& suggestions = picker_->autoComplete();
    ASSERT_TRUE(suggestions.isPopupShown());
    EXPECT_EQ(suggestions.matches().size(), 2u) << "Beta and Delta";
    key(picker_->textEdit(), WXK_DOWN);
    key(picker_->textEdit(), WXK_RETURN);
    EXPECT_FALSE(suggestions.isPopupShown());
    EXPECT_EQ(reports_, std::vector<int>{3});
    EXPECT_EQ(picker_->textEdit()->text(), u"Delta");
    EXPECT_TRUE(entered.empty()) << "Return in the suggestion list belongs to the list alone";
}

TEST_F(GridPickerTest, ArrowStepsStopAtTheEndsAndNothingPickedStaysNothing)
{
    // The reports column includes the starting pick, which the loop puts into the log by hand: 1
    // means that the key reported nothing, 2 that it made one step.
    const struct {
        int picked;
        int key;
        int expected;
        size_t reports;
    } cases[] = {
        {4, WXK_DOWN, 4, 1},   // the last row stays the last
        {0, WXK_UP, 0, 1},     // the first stays the first
        {2, WXK_UP, 1, 2},
        {2, WXK_DOWN, 3, 2},
        {-1, WXK_DOWN, -1, 0},  // nothing picked: the invalid index goes on unchanged
        {-1, WXK_UP, -1, 0},
    };
    for (const auto& c : cases) {
        // What this call itself reports may depend on where the last case ended, so the log is
        // cleared and filled afterwards to give each case the same start.
        picker_->setIndex(c.picked >= 0 ? row(c.picked) : ModelIndex::invalid());
        picker_->textEdit()->ChangeValue(wxString());
        reports_.clear();
        if (c.picked >= 0)
            reports_.push_back(c.picked);
        key(picker_->textEdit(), c.key);
        EXPECT_EQ(picker_->pickedIndex().isValid() ? picker_->pickedIndex().row() : -1, c.expected)
            << c.picked << " " << c.key;
        EXPECT_EQ(reports_.size(), c.reports) << c.picked << " " << c.key;
        EXPECT_FALSE(picker_->isPopupShown()) << "arrows in the edit open nothing";
    }
    // Without rows nothing happens at all.
    NamesModel empty{std::vector<std::string>{}};
    picker_->setModel(&empty);
    reports_.clear();
    key(picker_->textEdit(), WXK_DOWN);
    picker_->stepRow(1);
    EXPECT_TRUE(reports_.empty());
    // The empty model is a local and goes before TearDown destroys the picker, so the fixture's
    // model is put back first.
    picker_->setModel(&model_);
}

// Uses real keystrokes, which go to whatever holds the focus. The frame therefore has to be active
// and the edit focused before the first key is sent.
TEST_F(GridPickerTest, ReturnInTheEditEmitsTheTypedTextOnce)
{
    std::vector<String> entered;
    picker_->textEntered.connect([&](const String& text) { entered.push_back(text); });
    ASSERT_TRUE(zarn::test::activate(*frame_));
    ASSERT_TRUE(zarn::test::focus(*picker_->textEdit()));
    zarn::test::UiInputLock lock;
    zarn::test::InputArrivals arrivals;
    wxUIActionSimulator sim;
    for (const char c : std::string("beta"))
        ASSERT_TRUE(arrivals.type(sim, c));
    EXPECT_EQ(picker_->textEdit()->GetInsertionPoint(), 4) << "the caret stays after what was typed";
    // An open suggestion list would take Return for itself and textEntered would not be emitted,
    // so the list is closed first.
    if (picker_->autoComplete().isPopupShown())
        picker_->hideSuggestions();
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    // Handling what is still queued gives a second, unwanted emission the chance to show up before
    // the count is checked.
    zarn::test::drainEvents();
    EXPECT_EQ(entered, std::vector<String>{u"beta"}) << "once";
    EXPECT_EQ(picker_->pickedIndex(), row(1)) << "and the edit's commit picks the row of the text";
}

TEST_F(GridPickerTest, LeftAndRightFromTheButtonReturnToTheEdit)
{
    picker_->textEdit()->ChangeValue(wxS("Gamma"));
    ASSERT_TRUE(zarn::test::activate(*frame_));
    // The key moves the focus to the edit, so the button is focused anew for each direction. Left
    // enters the text from its right end, caret 5 in "Gamma", and Right enters at 0.
    for (const int code : {WXK_LEFT, WXK_RIGHT}) {
        ASSERT_TRUE(zarn::test::focus(*picker_->button()));
        key(picker_->textEdit(), code);
        EXPECT_EQ(wxWindow::FindFocus(), picker_->textEdit());
        EXPECT_EQ(picker_->textEdit()->GetInsertionPoint(), code == WXK_LEFT ? 5 : 0);
    }
    EXPECT_EQ(picker_->text(), u"Gamma");
}

// Works on a TransientWindow with no picker as its owner, which leaves the window to decide for
// itself when to close. The dismiss callback has to run once for each closing, not just for the
// first.
TEST_F(GridPickerTest, FocusLeavingTheRootEscapeWithoutOwnerAndTheCallbackEachTime)
{
    auto* popup = new TransientWindow(frame_, wxBORDER_SIMPLE);
    int dismissals = 0;
    // The callback takes its state through a context pointer, so the lambda captures nothing. The
    // counter has to stay alive as long as the popup may close.
    popup->setDismissCallback([](void* context) { ++*static_cast<int*>(context); }, &dismissals);
    // The wanted height of 80 is used as given, while the width is 200 for an anchor only 100
    // wide.
    popup->showAt(80, wxRect(60, 60, 100, 20));
    EXPECT_EQ(popup->GetSize(), wxSize(200, 80));
    popup->popup();
    ASSERT_TRUE(popup->watching());

    wxFocusEvent inside(wxEVT_SET_FOCUS);
    inside.SetEventObject(popup);
    filter(inside);
    EXPECT_TRUE(popup->IsShown()) << "focus inside the root";
    wxFocusEvent away(wxEVT_SET_FOCUS);
    // The second frame lies outside the window tree the popup belongs to, so focus going there
    // closes the popup.
    away.SetEventObject(other_);
    filter(away);
    EXPECT_FALSE(popup->IsShown());
    EXPECT_FALSE(popup->watching());
    EXPECT_EQ(dismissals, 1);

    popup->popup();
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(popup);
    popup->GetEventHandler()->ProcessEvent(escape);
    EXPECT_FALSE(popup->IsShown()) << "no owner: Escape closes";
    // Not skipped means that the popup has used up the Escape and it goes no further.
    EXPECT_FALSE(escape.GetSkipped());
    EXPECT_EQ(dismissals, 2);
    popup->Destroy();
}

TEST_F(GridPickerTest, ContextMenuOpensAndADisabledPickerClosesAtIdle)
{
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, picker_->GetId(), wxDefaultPosition);
    menu.SetEventObject(picker_);
    picker_->GetEventHandler()->ProcessEvent(menu);
    ASSERT_TRUE(picker_->isPopupShown());
    picker_->Disable();
    // Disabling leaves the list open until the picker's idle handling notices it. No event loop
    // runs at this point, so that handling is called by hand.
    picker_->OnInternalIdle();
    EXPECT_FALSE(picker_->isPopupShown());
}

TEST_F(GridPickerTest, TypedTextShowsSuggestionsAndCommittedTextPicks)
{
    // Emits the edit's signal directly, so its text stays as it was. The suggestions have to
    // follow the string that the signal carries.
    picker_->textEdit()->textEdited.emit(u"ps");
    EXPECT_TRUE(picker_->autoComplete().isPopupShown());
    EXPECT_EQ(picker_->autoComplete().matches().size(), 1u) << "Epsilon";
    picker_->hideSuggestions();
    // A commit picks by the edit's own text, as the user left it.
    picker_->textEdit()->ChangeValue(wxS("gamma"));
    picker_->textEdit()->editingFinished.emit(u"ignored");
    EXPECT_EQ(picker_->pickedIndex(), row(2));
    // The commit replaces the typed "gamma" with the model's own spelling.
    EXPECT_EQ(picker_->textEdit()->text(), u"Gamma");
    // Up and Down in the closed edit step the pick.
    key(picker_->textEdit(), WXK_DOWN);
    EXPECT_EQ(picker_->pickedIndex(), row(3));
    EXPECT_FALSE(picker_->isPopupShown());
    EXPECT_EQ(reports_, (std::vector<int>{2, 3}));
}

// The click that closes the list must not be swallowed: the panel under the pointer has to receive
// it as well. Only a real click takes the whole way through the filter and on to the window.
TEST_F(GridPickerTest, ARealClickOnAnotherWindowClosesTheListAndStillReachesIt)
{
    const zarn::test::UiInputLock lock;
    frame_->Move(zarn::test::inputAreaFor(frame_->GetSize()));
    auto* target = new wxPanel(panel_, wxID_ANY, wxPoint(10, 200), wxSize(120, 60));
    int clicks = 0;
    target->Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& event) {
        ++clicks;
        event.Skip();
    });
    ASSERT_TRUE(zarn::test::activate(*frame_));
    picker_->showPopup();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return picker_->popupWindow()->IsShownOnScreen(); }));
    wxUIActionSimulator sim;
    // The point has to lie outside the open list, so the pointer goes near the panel's bottom
    // right corner.
    ASSERT_TRUE(zarn::test::movePointer(sim, target->GetScreenRect().GetBottomRight() - wxPoint(5, 5)));
    sim.MouseClick();
    EXPECT_TRUE(zarn::test::waitUntil([&] { return clicks > 0; }));
    EXPECT_FALSE(picker_->isPopupShown());
    zarn::test::parkPointer();
}

TEST_F(GridPickerTest, TabAcceptPassesTabUpAndNavigationMovesTheOpenList)
{
    int parentTabs = 0;
    panel_->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_TAB)
            ++parentTabs;
    });
    wxKeyEvent tab(wxEVT_KEY_DOWN);
    tab.m_keyCode = WXK_TAB;
    tab.SetEventObject(picker_);
    // Called directly to see its result. Before Tab is enabled, the parent panel hears nothing.
    // Afterwards the key reaches the panel, the call returns false and the event is left skipped.
    picker_->closedKey(tab);
    EXPECT_EQ(parentTabs, 0);
    picker_->enableTabAccept();
    EXPECT_FALSE(picker_->closedKey(tab));
    EXPECT_EQ(parentTabs, 1);
    EXPECT_TRUE(tab.GetSkipped());

    picker_->pick(row(1));
    picker_->showPopup();
    // Navigation that does not come from the Tab key acts as an arrow in the open list: forward
    // moves the selection from row 1 to row 2. The pick itself stays on row 1.
    wxNavigationKeyEvent forward;
    forward.SetDirection(true);
    forward.SetFromTab(false);
    picker_->GetEventHandler()->ProcessEvent(forward);
    EXPECT_EQ(listRow(), 2);
    wxNavigationKeyEvent fromTab;
    fromTab.SetFromTab(true);
    fromTab.SetDirection(false);
    picker_->GetEventHandler()->ProcessEvent(fromTab);
    EXPECT_EQ(listRow(), 2) << "the Tab key itself moves nothing";
    EXPECT_EQ(picker_->pickedIndex(), row(1));
}
