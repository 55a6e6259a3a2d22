/*
 * Tests finding a row by typing, from the plain matching rules up to the windows that use them.
 * The first tests call the typing clock and the match functions without a window.
 * AutoCompleteGuiTest then runs a handler over a five-name model: updateSuggestions filters the
 * rows, picks the best one and shows the list, after which keys or the pointer move, accept or
 * close. GridKbdFindTest sends time-stamped keys to a grid and looks at the row that becomes
 * selected. Keys and mouse events are built by hand and passed straight to the code, so the tests
 * don't depend on real input.
 */
#include "zarn/gui/wx/combo/AutoCompleteHandler.h"
#include "zarn/gui/wx/combo/AutoCompleteMatch.h"
#include "zarn/gui/wx/grid/GridKbdFindController.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/textctrl.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/popup/TransientWindow.h"
#include "zarn/testing/NamesModel.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;
using zarn::test::NamesModel;

namespace {

std::vector<String> texts(std::initializer_list<const char*> names)
{
    std::vector<String> out;
    for (const char* name : names)
        out.emplace_back(name);
    return out;
}

} // namespace

TEST(KbdFindTyping, KeysWithinTheTimeoutBuildOneTextAndAMissKeepsCountingFromTheLastHit)
{
    KbdFindTyping typing;
    EXPECT_TRUE(typing.type('A', 1000));
    typing.hit(1000);
    // 2400 is 1400 ms after the hit at 1000 and therefore still inside the timeout, so B joins A.
    EXPECT_TRUE(typing.type('B', 2400));
    EXPECT_EQ(typing.text(), u"AB");
    // A miss at 2400 stores no time: 2600 is 1600 ms after the hit.
    EXPECT_TRUE(typing.type('C', 2600));
    EXPECT_EQ(typing.text(), u"C");
    typing.hit(2600);
    // 4100 - 2600 is 1500 ms, the timeout itself, so the limit belongs to the time in which typing
    // continues.
    EXPECT_TRUE(typing.type('D', 4100)) << "exactly the timeout still continues";
    EXPECT_EQ(typing.text(), u"CD");
}

TEST(KbdFindTyping, OnlyPrintableAsciiIsTypedAndAnEarlierClockResetsTheHit)
{
    KbdFindTyping typing;
    // None of these codes may leave a trace: the text checked at the end holds just the space, the
    // tilde and the X.
    for (int code : {int(WXK_LEFT), int(WXK_F4), int(WXK_NUMPAD0), 0x1f, 0x7f, 300})
        EXPECT_FALSE(typing.type(code, 10)) << code;
    EXPECT_TRUE(typing.type(' ', 10));
    EXPECT_TRUE(typing.type('~', 10));
    // The next key is stamped 100, before this hit. The hit is then moved back to 100 and the X
    // still joins the text, so a clock that starts again doesn't block typing.
    typing.hit(5000);
    EXPECT_TRUE(typing.type('X', 100)) << "a key stamped before the last hit";
    EXPECT_EQ(typing.lastHit(), 100);
    EXPECT_EQ(typing.text(), u" ~X");
}

TEST(AutoCompleteMatch, TextFilterIsASubstringIgnoringCaseAndSkipsEmptyRows)
{
    EXPECT_TRUE(suggestionMatches(u"Oil pressure", u"PRESS"));
    EXPECT_TRUE(suggestionMatches(u"Pressure", u"PRESS"));
    // The row has to contain the typed text, not the other way round, so a row shorter than the
    // text can't match.
    EXPECT_FALSE(suggestionMatches(u"Pres", u"PRESS"));
    // An empty row is refused even for an empty text, while the next line shows a filled row
    // passing for it.
    EXPECT_FALSE(suggestionMatches(u"", u""));
    EXPECT_TRUE(suggestionMatches(u"x", u""));
    EXPECT_FALSE(suggestionMatches(u"\u00c4L", u"\u00e4l")) << "only A-Z are folded";
}

TEST(AutoCompleteMatch, LongestPrefixRule)
{
    // The fields are the rows, the typed text, the row selected beforehand (-1 for none) and the
    // row expected.
    struct Case {
        std::vector<String> rows;
        const char16_t* typed;
        int selected;
        int expected;
    };
    // The expected rows fit a scan in which a later row replaces the best one when it shares at
    // least as many leading characters with the text, ignoring case. For sp, speed shares two
    // characters and rpm none, so row 0 holds; for spx, speed and spin share two each, so row 2
    // takes over.
    const std::array cases{
        Case{texts({"pressure", "press"}), u"press", -1, 1},
        Case{texts({"Press", "press", "x"}), u"PRESS", -1, 1},  // the last exact row
        Case{texts({"rpm", "speed", "spin"}), u"spx", -1, 2},  // tie of two: the later
        Case{texts({"speed", "rpm"}), u"sp", -1, 0},
        Case{texts({"abc", "abd"}), u"abz", 0, 1},              // a tie beats the selection too
        Case{texts({"", "abc"}), u"ab", 0, 1},                  // an empty selected text counts for nothing
        Case{texts({"x", "y"}), u"q", -1, 1},                   // no prefix at all: still the later row
        Case{texts({}), u"a", -1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(longestPrefixMatch(c.rows, c.typed, c.selected), c.expected) << String(c.typed).size();
}

TEST(AutoCompleteMatch, ClosestRuleAndDistance)
{
    // k becomes s, e becomes i and a g is added: three edits.
    EXPECT_EQ(editDistance(u"kitten", u"sitting"), 3u);
    EXPECT_EQ(editDistance(u"", u"abc"), 3u);
    // Ignoring case, spud is two edits away from SPEE, while speed (one letter too many) and sped
    // (one letter changed) are one edit away each. Row 1 comes before row 2 and wins.
    EXPECT_EQ(closestMatch(texts({"spud", "speed", "sped"}), u"SPEE"), 1) << "ties go to the earlier row";
    EXPECT_EQ(closestMatch(texts({}), u"a"), -1);
}

TEST(AutoCompleteMatch, ListKeysMoveAndClamp)
{
    // The arguments are the current row, the step and the number of rows. 1 + 10 would be 11 and
    // is held at the last row, 4.
    EXPECT_EQ(movedSuggestionRow(1, 10, 5), 4);
    // Without a current row the step gives only the direction: upwards enters the list at the last
    // row, downwards at the first.
    EXPECT_EQ(movedSuggestionRow(-1, -1, 5), 4);
    EXPECT_EQ(movedSuggestionRow(-1, 10, 5), 0);
    EXPECT_EQ(movedSuggestionRow(2, -10, 5), 0);
    // An empty list has no row to move to, so the answer stays -1.
    EXPECT_EQ(movedSuggestionRow(-1, 1, 0), -1);
}

namespace {

// Gives each test a shown frame with a text field for the handler, a model of five names and a
// counter of toolkit assertions. TearDown destroys the frame and runs the idle work, in which wx
// deletes it, before it reads the counter, so an assertion raised during deletion also fails the
// test.
class AutoCompleteGuiTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "suggestions", wxPoint(50, 50), wxSize(300, 200));
        text_ = new wxTextCtrl(frame_, wxID_ANY);
        frame_->Show();
    }
    void TearDown() override
    {
        frame_->Destroy();
        wxTheApp->ProcessIdle();
        EXPECT_EQ(asserts_.count(), 0);
    }
    // Calls the handler directly, so neither the keyboard focus nor the text field takes part.
    static void press(AutoCompleteHandler& handler, int code)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        handler.onKeyDown(event);
    }
    static std::vector<int> matchedRows(const AutoCompleteHandler& handler)
    {
        std::vector<int> rows;
        for (const ModelIndex& index : handler.matches())
            rows.push_back(index.row());
        return rows;
    }
    // A dash stands for no current row. No name in the model is a dash, so a missing selection
    // can't pass for a real one.
    String selectedText(AutoCompleteHandler& handler)
    {
        const ModelIndex index = handler.currentIndex();
        return index.isValid() ? model_.text(index, kDisplayRole) : String(u"-");
    }

    zarn::test::WxAssertCounter asserts_;
    wxFrame* frame_ = nullptr;
    wxTextCtrl* text_ = nullptr;
    // The word press is contained in rows 0, 2 and 4 and equals row 4 exactly. Pres in row 1 is
    // one letter too short to match it.
    NamesModel model_{{"Oil pressure", "Pres", "Pressure", "Speed", "press"}};
    wxRect anchor_{60, 60, 150, 24};
};

} // namespace

TEST_F(AutoCompleteGuiTest, FilterModesDecideWhichRowsShow)
{
    AutoCompleteHandler handler(text_);
    handler.setModel(&model_);
    handler.updateSuggestions(u"", anchor_);
    EXPECT_FALSE(handler.isPopupShown()) << "mode 0 hides for an empty text";
    // Rows 0 and 2 contain the text. Oil pressure has it only from its fifth character and so
    // shares no prefix, while Pressure shares all six characters.
    handler.updateSuggestions(u"PRESSU", anchor_);
    EXPECT_TRUE(handler.isPopupShown());
    EXPECT_EQ(matchedRows(handler), (std::vector<int>{0, 2}));
    EXPECT_EQ(selectedText(handler), u"Pressure") << "longer common prefix than Oil pressure";
    ModelGrid& grid = *handler.grid();
    // The picture needs a finished list: the viewport has to be on screen before Update is called,
    // and the grid must no longer be dirty before it is saved.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid.viewport()->IsShownOnScreen(); }));
    grid.Update();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !grid.isDirty(); }));
    EXPECT_TRUE(zarn::test::saveControlPng(*handler.popupWindow(), "auto-complete-list"));

    handler.setFilterMode(AutoCompleteHandler::kFilterShowAllEmpty);
    handler.updateSuggestions(u"", anchor_);
    EXPECT_EQ(matchedRows(handler).size(), 5u);
    // Without a filter all five rows stay, though none of them contains zzz.
    handler.setFilterMode(AutoCompleteHandler::kFilterNone);
    handler.updateSuggestions(u"zzz", anchor_);
    EXPECT_EQ(matchedRows(handler).size(), 5u);

    handler.setFilterMode(AutoCompleteHandler::kFilterHideEmpty);
    // press matches rows 0, 2 and 4, and the hide delegate takes out row 4.
    handler.setHideDelegate([](const ModelIndex& index) { return index.row() == 4; });
    handler.updateSuggestions(u"press", anchor_);
    EXPECT_EQ(matchedRows(handler), (std::vector<int>{0, 2}));
    // A match delegate replaces the text filter: row 3, Speed, shows although it doesn't contain
    // press.
    handler.setMatchDelegate([](const String&, const ModelIndex& index) { return index.row() == 3; });
    handler.updateSuggestions(u"press", anchor_);
    EXPECT_EQ(matchedRows(handler), (std::vector<int>{3}));

    // An empty delegate brings the text filter back. No name contains the next text, so the list
    // closes.
    handler.setMatchDelegate({});
    handler.updateSuggestions(u"nothing", anchor_);
    EXPECT_FALSE(handler.isPopupShown());
    EXPECT_TRUE(handler.isActive()) << "an empty list keeps refreshing";
}

TEST_F(AutoCompleteGuiTest, ExactRowWinsAndKeysMoveAcceptAndClose)
{
    AutoCompleteHandler handler(text_);
    handler.setModel(&model_);
    std::vector<int> accepted;
    int changes = 0;
    handler.accepted.connect([&](const ModelIndex& index) { accepted.push_back(index.row()); });
    handler.currentChanged.connect([&] { ++changes; });
    // Keeps all five rows so that the keys have room to move. The best row is still picked:
    // Pressure and press both begin with the text, and the exact one has to win.
    handler.setFilterMode(AutoCompleteHandler::kFilterNone);
    handler.updateSuggestions(u"press", anchor_);
    EXPECT_EQ(selectedText(handler), u"press");
    ModelGrid* grid = handler.grid();
    const int last = grid->rowAxis().count() - 1;
    ASSERT_EQ(last, 4);
    // The expected texts are read from the grid's rows, so the test doesn't rely on the order in
    // which the list shows the names.
    press(handler, WXK_PAGEDOWN);
    EXPECT_EQ(selectedText(handler), grid->cellText(last, 0));
    press(handler, WXK_UP);
    const String beforeLast = grid->cellText(last - 1, 0);
    EXPECT_EQ(selectedText(handler), beforeLast);
    EXPECT_EQ(changes, 2);
    press(handler, WXK_RETURN);
    ASSERT_EQ(accepted.size(), 1u);
    // The accepted index belongs to the source model, so its row is looked up there and not in the
    // grid.
    EXPECT_EQ(model_.text(model_.index(accepted[0], 0, ModelIndex::invalid()), kDisplayRole), beforeLast);
    EXPECT_FALSE(handler.isPopupShown());

    // Built here and not through press, because the test has to see afterwards whether the handler
    // skipped the event.
    wxKeyEvent other(wxEVT_KEY_DOWN);
    other.m_keyCode = WXK_DOWN;
    handler.onKeyDown(other);
    EXPECT_TRUE(other.GetSkipped()) << "keys pass while the list is hidden";

    // The filter is still off, so all rows compete. spede is two edits from Speed and farther from
    // the other names.
    handler.useClosestMatch();
    handler.updateSuggestions(u"spede", anchor_);
    EXPECT_EQ(selectedText(handler), u"Speed");
    press(handler, WXK_ESCAPE);
    EXPECT_FALSE(handler.isPopupShown());
    EXPECT_EQ(accepted.size(), 1u);
}

TEST_F(AutoCompleteGuiTest, AClickOutsideClosesWithoutAcceptingAndReleaseInsideAccepts)
{
    AutoCompleteHandler handler(text_);
    handler.setModel(&model_);
    int accepted = 0;
    handler.accepted.connect([&](const ModelIndex&) { ++accepted; });
    handler.updateSuggestions(u"press", anchor_);
    ASSERT_TRUE(handler.isPopupShown());

    // Also used after the list has opened a second time, which happens with the same text and
    // anchor.
    const wxRect popup = handler.popupWindow()->GetScreenRect();
    ModelGrid* grid = handler.grid();
    const wxRect row = grid->cellRect(1, 0);
    // The cell's rectangle is relative to the viewport, but the event is sent in the frame's name
    // and a mouse position is relative to its window. The point therefore goes through screen
    // coordinates.
    const wxPoint inside = grid->viewport()->ClientToScreen(row.GetPosition() + wxPoint(4, row.height / 2));
    ASSERT_TRUE(popup.Contains(inside));
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.SetPosition(frame_->ScreenToClient(inside));
    up.SetEventObject(frame_);
    // wx shows events to the application's FilterEvent before it dispatches them, so calling it
    // stands in for a real click. The release alone accepts the row here, with no press before it.
    App::instance()->FilterEvent(up);
    EXPECT_EQ(accepted, 1);
    EXPECT_FALSE(handler.isPopupShown());

    handler.updateSuggestions(u"press", anchor_);
    ASSERT_TRUE(handler.isPopupShown());
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(frame_->ScreenToClient(wxPoint(popup.GetRight() + 40, popup.GetBottom() + 40)));
    down.SetEventObject(frame_);
    App::instance()->FilterEvent(down);
    // A click ends with a release. This one follows the press that closed the list and must not
    // count as a choice, so accepted stays at 1.
    wxMouseEvent release(wxEVT_LEFT_UP);
    release.SetPosition(down.GetPosition());
    release.SetEventObject(frame_);
    App::instance()->FilterEvent(release);
    EXPECT_FALSE(handler.isPopupShown());
    EXPECT_FALSE(handler.isActive());
    EXPECT_EQ(accepted, 1);
}

// The row the pointer moves onto is the one shown selected and the one
// Return accepts, not the best match it replaced; between rows, and outside
// the list, the last row stays; only the keys announce a new current row.
TEST_F(AutoCompleteGuiTest, ThePointersRowIsTheOneReturnAccepts)
{
    AutoCompleteHandler handler(text_);
    handler.setModel(&model_);
    std::vector<String> accepted;
    int changes = 0;
    handler.accepted.connect([&](const ModelIndex& index) { accepted.push_back(model_.text(index, kDisplayRole)); });
    handler.currentChanged.connect([&] { ++changes; });
    handler.updateSuggestions(u"press", anchor_);
    ASSERT_TRUE(handler.isPopupShown());
    ModelGrid* grid = handler.grid();
    ASSERT_EQ(selectedText(handler), u"press") << "the exact row first";
    // Sends a move to a screen point through the application's filter, so the real pointer plays
    // no part.
    const auto moveTo = [&](const wxPoint& screen) {
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(frame_->ScreenToClient(screen));
        motion.SetEventObject(frame_);
        App::instance()->FilterEvent(motion);
    };
    // Half the row's height and four pixels from its left edge keep the point inside the cell and
    // off its border.
    const auto rowPoint = [&](int row) {
        const wxRect cell = grid->cellRect(row, 0);
        return grid->viewport()->ClientToScreen(cell.GetPosition() + wxPoint(4, cell.height / 2));
    };
    moveTo(rowPoint(0));
    const String first = grid->cellText(0, 0);
    EXPECT_EQ(grid->cellText(grid->selection().first().row(), 0), first) << "shown selected";
    EXPECT_EQ(selectedText(handler), first);
    const wxRect popup = handler.popupWindow()->GetScreenRect();
    moveTo(wxPoint(popup.GetRight() + 40, popup.GetBottom() + 40));
    EXPECT_EQ(selectedText(handler), first) << "the pointer gone, the row stays";
    // Moving the pointer changes the row without a signal. A listener to currentChanged therefore
    // can't learn of it and has to ask for currentIndex.
    EXPECT_EQ(changes, 0);
    press(handler, WXK_RETURN);
    EXPECT_EQ(accepted, std::vector<String>{first});

    // The keys go on from the pointer's row.
    handler.updateSuggestions(u"press", anchor_);
    moveTo(rowPoint(0));
    press(handler, WXK_DOWN);
    EXPECT_EQ(selectedText(handler), grid->cellText(1, 0));
    EXPECT_EQ(changes, 1);
}

namespace {

// Sends keys to a grid with a finder attached and reads the result from the grid's selection. As
// in the fixture above, the assertion counter is read only after the frame has been deleted.
class GridKbdFindTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "find", wxPoint(50, 50), wxSize(300, 300));
        grid_ = new ModelGrid(frame_);
        grid_->setModel(&model_);
        frame_->Show();
        finder_.attach(grid_);
    }
    void TearDown() override
    {
        frame_->Destroy();
        wxTheApp->ProcessIdle();
        EXPECT_EQ(asserts_.count(), 0);
    }
    // A key as the toolkit would deliver it to the grid, with its time stamp.
    bool key(int code, long time)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetTimestamp(time);
        event.SetEventObject(grid_);
        // Set beforehand so that a key no handler takes counts as passed on. wx clears the flag
        // before it calls a handler, and a handler that doesn't want the key sets it again.
        event.Skip();
        grid_->ProcessWindowEventLocally(event);
        return !event.GetSkipped();
    }
    int row() const { return grid_->selection().isEmpty() ? -1 : grid_->selection().first().row(); }

    zarn::test::WxAssertCounter asserts_;
    // Ignoring case, the names starting with s stand in rows 0, 2 and 4, those starting with ab in
    // rows 1 and 3, and b in row 5.
    NamesModel model_{{"sa", "Abe", "sb", "abx", "sc", "b"}};
    wxFrame* frame_ = nullptr;
    ModelGrid* grid_ = nullptr;
    GridKbdFindController finder_;
};

} // namespace

TEST_F(GridKbdFindTest, TypingWithinTheTimeoutFindsThePrefixAndLaterStartsOver)
{
    EXPECT_TRUE(key('A', 1000));
    EXPECT_EQ(row(), 1);
    EXPECT_TRUE(key('B', 1500));
    EXPECT_EQ(row(), 1) << "ab: Abe, found by a, still matches";
    // Still within 1500 ms of the last hit, so the text is abx. Abe no longer fits and the search
    // goes on to row 3.
    EXPECT_TRUE(key('X', 1900));
    EXPECT_EQ(row(), 3) << "abx";
    // 3600 - 1900 is 1700 ms, past the timeout, so the text starts again with b alone.
    EXPECT_TRUE(key('B', 3600));
    EXPECT_EQ(row(), 5) << "b alone after the timeout";
    EXPECT_FALSE(finder_.handleKey(WXK_DOWN, 3700)) << "navigation keys go on to the grid";
    EXPECT_EQ(finder_.typedText(), u"B");
}

TEST_F(GridKbdFindTest, ALetterTwiceStepsAndTheSearchWraps)
{
    grid_->select(ModelSelection(model_.index(0, 0, ModelIndex::invalid())));
    key('S', 100);
    EXPECT_EQ(row(), 2);
    // No name starts with ss, yet the key comes within the timeout. The repeated letter is taken
    // as a step to the next name with s, from row 2 to row 4.
    key('S', 200);
    EXPECT_EQ(row(), 4);
    // The timeout has passed and the text is s again. Row 5 doesn't match, so the search goes
    // round to row 0.
    key('S', 5000);
    EXPECT_EQ(row(), 0) << "nothing after sc: from the top";
    EXPECT_TRUE(key('Q', 5100)) << "a miss is consumed";
    EXPECT_EQ(row(), 0);
    EXPECT_EQ(finder_.typedText(), u"SQ");
}

TEST_F(GridKbdFindTest, TheOnlyMatchIsFoundAgainAndADeadGridIsIgnored)
{
    key('B', 100);
    EXPECT_EQ(row(), 5);
    // Row 5 is selected already and is the only name starting with b, so the search has to include
    // the current row as its last stop.
    key('B', 5000);
    EXPECT_EQ(row(), 5);
    // Destroy deletes a child window at once. The finder isn't told by the test and has to notice
    // by itself that its grid is gone.
    grid_->Destroy();
    grid_ = nullptr;
    EXPECT_EQ(finder_.grid(), nullptr);
    EXPECT_TRUE(finder_.handleKey('B', 9000));
}

TEST_F(AutoCompleteGuiTest, RefreshFiltersAgainOnlyWhileActiveAndTheHandlerTakesItsListAlong)
{
    auto handler = std::make_unique<AutoCompleteHandler>(text_);
    handler->setModel(&model_);
    handler->refresh();
    EXPECT_FALSE(handler->isPopupShown()) << "never shown: nothing to refresh";
    // Only the address counts: lastData must return the pointer that was passed in.
    int marker = 0;
    handler->updateSuggestions(u"sp", anchor_, &marker);
    EXPECT_EQ(handler->lastData(), &marker);
    handler->hidePopup();
    handler->refresh();
    EXPECT_FALSE(handler->isPopupShown()) << "dismissed: no longer active";
    handler->updateSuggestions(u"sp", anchor_, &marker);
    // The handler is active again, so refresh repeats the filter with the stored text; Speed is
    // the one name containing sp.
    handler->refresh();
    EXPECT_TRUE(handler->isPopupShown());
    EXPECT_EQ(handler->matches().size(), 1u);
    // A weak reference becomes null when its window is deleted, so it can still be tested after
    // the handler is gone.
    wxWeakRef<wxWindow> popup(handler->popupWindow());
    handler.reset();
    EXPECT_FALSE(popup) << "the list goes with its handler";
}
