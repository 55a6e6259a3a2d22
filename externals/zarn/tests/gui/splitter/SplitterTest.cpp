/*
 * Checks the Splitter, a window that holds two panes and a sash itself, together with the state
 * text it saves and restores. Its layout starts only with the first size event, so the fixture's
 * resize() waits until the splitter is ready before rectangles are compared. Requests of -1 leave
 * a length open: one request anchors its pane, two make a proportion. Drags mostly come as
 * hand-made dragged and dragEnded signals, where the first corrects the position and the second
 * moves the panes and reports through sashMoved. The last tests use real pointer input and take a
 * picture.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#ifdef ZARN_TEST_HAVE_GTK
#include <gtk/gtk.h>
#endif

#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/WxMessageDispatcher.h"
#include "zarn/gui/wx/splitter/Splitter.h"
#include "zarn/gui/wx/splitter/SplitterSash.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/testing/GtkCriticalCounter.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/value/ArchiveXml.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

TEST(SplitterStateText, ReadsAndWritesTheRequests)
{
    EXPECT_EQ(splitterStateText(150, -1), String(u"150,-1"));
    EXPECT_EQ(splitterStateText(0, 5), String(u"0,5"));

    struct Case {
        const char16_t* text;
        bool changes;
        int first;
        int second;
    };
    // Texts without any request return false and leave both numbers alone. Otherwise an unreadable
    // or empty part gives 0 and a missing second part gives -1. Prefixes choose the base: 0x10 is
    // 16, $20 is 32, and 0b101 and b11 are 5 and 3. A third part is ignored, and a number too
    // large for int counts as unreadable.
    const Case cases[] = {
        {u"", false, 7, 7},          {u"-1,-1", false, 7, 7},  {u"-1", false, 7, 7},
        {u"300", true, 300, -1},     {u"abc,5", true, 0, 5},   {u"150,-1", true, 150, -1},
        {u"0x10,$20", true, 16, 32}, {u"0b101,b11", true, 5, 3}, {u",", true, 0, 0},
        {u"1,2,3", true, 1, 2},      {u"99999999999,4", true, 0, 4},
    };
    for (const Case& c : cases) {
        // 7 is a marker that shows whether the parser wrote to the variable.
        int first = 7;
        int second = 7;
        EXPECT_EQ(parseSplitterState(c.text, first, second), c.changes) << toUtf8(String(c.text));
        EXPECT_EQ(first, c.first) << toUtf8(String(c.text));
        EXPECT_EQ(second, c.second) << toUtf8(String(c.text));
    }
}

// A pane that records the sizing events the splitter sends once it settles.
class Pane : public wxPanel {
public:
    Pane(wxWindow* parent, const wxColour& colour) : wxPanel(parent)
    {
        SetBackgroundColour(colour);
        Bind(wxEVT_SIZING, [this](wxSizeEvent& event) {
            // Every event is kept, as the tests wait for the first one and then compare the last.
            sizings.push_back(event.GetRect());
            sizingFrom = event.GetEventObject();
        });
    }
    std::vector<wxRect> sizings;
    // The sender is stored so a test can tell that the event came from the splitter itself.
    wxObject* sizingFrom = nullptr;
};

// Builds a splitter with two recording panes as its children but does not set them as panes yet,
// so tests can choose the direction and the moment. moved_ counts the sashMoved signals; tests
// reset it after their set-up.
class SplitterTest : public test::WxAppTest<> {
protected:
    // Windows of this fixture stand in the input area: no other test may
    // cover them while it runs.
    ::zarn::test::UiInputLock inputAreaLock_;
protected:
    void SetUp() override
    {
        // Installed before the first window exists and removed only after the frame is gone, so it
        // covers the whole life of the windows.
        dispatcher_.install();
        frame_ = new wxFrame(nullptr, wxID_ANY, "splitter", test::inputAreaFor(wxSize(560, 360)), wxSize(560, 360));
        splitter_ = new Splitter(frame_);
        first_ = new Pane(splitter_, wxColour(70, 110, 180));
        second_ = new Pane(splitter_, wxColour(230, 230, 220));
        splitter_->sashMoved.connect([this] { ++moved_; });
    }
    void TearDown() override
    {
        frame_->Destroy();
        // The frame is only marked for deletion by Destroy(); idle processing is what deletes it,
        // and that has to happen before the dispatcher goes.
        wxTheApp->ProcessIdle();
        dispatcher_.uninstall();
    }

    // Gives the splitter a size and waits until its layout took it.
    void resize(int width, int height)
    {
        splitter_->SetSize(0, 0, width, height);
        // SetSize() alone is not enough, since the layout depends on the size event having been
        // handled. Both conditions are needed: a splitter that is ready from an earlier call may
        // still have its old size.
        ASSERT_TRUE(test::waitUntil([&] {
            return splitter_->isReady() && splitter_->GetClientSize() == wxSize(width, height);
        }));
    }
    int sash() const { return splitter_->sashWidth(); }

    WxMessageDispatcher dispatcher_;
    wxFrame* frame_ = nullptr;
    Splitter* splitter_ = nullptr;
    Pane* first_ = nullptr;
    Pane* second_ = nullptr;
    int moved_ = 0;
};

TEST_F(SplitterTest, StartsInTheMiddleAndStaysProportionalAfterADrag)
{
    EXPECT_EQ(splitter_->GetName(), wxString("zarnpanel"));
    EXPECT_EQ(splitter_->sashWidth(), standardSpacing());
    // The last argument chooses the direction: 1 puts the panes side by side, 0 stacks them.
    splitter_->setPanes(first_, second_, 1);
    frame_->Show();
    resize(405, 200);
    const int available = 405 - sash();
    EXPECT_EQ(splitter_->available(), available);
    EXPECT_EQ(first_->GetRect(), wxRect(0, 0, available / 2, 200));
    // The second pane takes the remainder, so an odd pixel lost in the halving ends up there.
    EXPECT_EQ(second_->GetRect(), wxRect(available / 2 + sash(), 0, available - available / 2, 200));
    EXPECT_EQ(splitter_->sash()->GetRect(), wxRect(available / 2, 0, sash(), 200));
    EXPECT_TRUE(splitter_->sash()->IsShown());

    // A drag, as the sash reports it.
    int position = 100;
    splitter_->sash()->dragged.emit(position);
    EXPECT_EQ(position, 100);
    EXPECT_EQ(first_->GetSize().x, available / 2) << "the panes wait for the drag's end";
    splitter_->sash()->dragEnded.emit();
    // With no request before the drag, both lengths are recorded, and the split keeps their ratio
    // from then on.
    EXPECT_EQ(splitter_->firstRequest(), 100);
    EXPECT_EQ(splitter_->secondRequest(), available - 100);
    EXPECT_EQ(first_->GetSize().x, 100);

    // The width 2 * 405 - sash, less the sash again, is exactly 2 * (405 - sash), so both lengths
    // have to double: 100 becomes 200.
    resize(2 * 405 - sash(), 200);  // available doubles
    EXPECT_EQ(first_->GetSize().x, 200);
    EXPECT_EQ(second_->GetSize().x, 2 * (available - 100));
}

TEST_F(SplitterTest, ASingleRequestAnchorsItsPane)
{
    struct Case {
        int first;
        int second;
        int expectFirst;   // the first pane's width, or -1
        int expectSecond;  // the second pane's width, or -1
    };
    // One case for each anchored side; the -1 in the last two columns means that this pane's width
    // is not checked, as it varies with the splitter.
    const Case cases[] = {{150, -1, 150, -1}, {-1, 200, -1, 200}};
    for (const Case& c : cases) {
        splitter_->setPanes(first_, second_, 1);
        splitter_->setSizes(c.first, c.second);
        frame_->Show();
        for (const int width : {400, 650, 900}) {
            resize(width, 150);
            if (c.expectFirst >= 0) {
                EXPECT_EQ(first_->GetSize().x, c.expectFirst) << width;
            }
            if (c.expectSecond >= 0) {
                EXPECT_EQ(second_->GetSize().x, c.expectSecond) << width;
                // GetRight() names the last pixel inside the rectangle, hence the - 1.
                EXPECT_EQ(second_->GetRect().GetRight(), width - 1) << width;
            }
        }
        // A drag keeps the same pane anchored.
        int position = 120;
        splitter_->sash()->dragged.emit(position);
        splitter_->sash()->dragEnded.emit();
        // Only the sign is compared: a request that was open before the drag must stay open, or
        // the pane would lose its anchor.
        EXPECT_EQ(splitter_->firstRequest() >= 0, c.first >= 0);
        EXPECT_EQ(splitter_->secondRequest() >= 0, c.second >= 0);
        EXPECT_EQ(first_->GetSize().x, 120);
    }
}

TEST_F(SplitterTest, StackedPanesSplitAlongTheHeight)
{
    splitter_->setPanes(first_, second_, 0);
    splitter_->setSizes(-1, 80);
    frame_->Show();
    resize(300, 305);
    const int available = 305 - sash();
    // The request for 80 belongs to the second pane, so it sits at the bottom, from 305 - 80 = 225
    // on.
    EXPECT_EQ(second_->GetRect(), wxRect(0, 305 - 80, 300, 80));
    EXPECT_EQ(first_->GetRect(), wxRect(0, 0, 300, available - 80));
    EXPECT_EQ(splitter_->sash()->GetRect(), wxRect(0, available - 80, 300, sash()));
    // Only the thickness is fixed; the length along the panes stays open.
    EXPECT_EQ(splitter_->sash()->GetMinSize(), wxSize(-1, sash()));
}

TEST_F(SplitterTest, PanesNeverGoBelowTheirLeastLength)
{
    splitter_->setPanes(first_, second_, 1);
    frame_->Show();
    resize(500, 100);
    const int available = 500 - sash();

    // Dragging beyond either edge stops at the least lengths.
    for (const auto& [asked, expected] : {std::pair{10000, available - 24}, std::pair{-50, 24}, std::pair{3, 24}}) {
        // These drags are never ended, so only the corrected position is checked and the requests
        // stay as they were.
        int position = asked;
        splitter_->sash()->dragged.emit(position);
        EXPECT_EQ(position, expected) << asked;
    }
    // A pane's own minimum counts when larger.
    second_->SetMinSize(wxSize(150, -1));
    int position = 10000;
    splitter_->sash()->dragged.emit(position);
    EXPECT_EQ(position, available - 150);
    splitter_->sash()->dragEnded.emit();
    EXPECT_EQ(second_->GetSize().x, 150);

    // Too small for both: each keeps its least length, the second runs over.
    splitter_->setMinPaneLength(100);
    // Takes back the pane's own 150, so that the general least length of 100 decides for both
    // panes.
    second_->SetMinSize(wxDefaultSize);
    resize(150, 100);
    EXPECT_EQ(first_->GetRect(), wxRect(0, 0, 100, 100));
    // The second pane ends at 200 plus the sash, beyond the 150 of the splitter: neither pane
    // shrinks below its least length.
    EXPECT_EQ(second_->GetRect(), wxRect(100 + sash(), 0, 100, 100));
}

TEST_F(SplitterTest, ZeroOrHugeRequestsStayInside)
{
    splitter_->setPanes(first_, second_, 1);
    frame_->Show();
    resize(305, 100);
    const int available = 305 - sash();
    struct Case {
        int first;
        int second;
        int expected;  // the first pane's width
    };
    // With 0,0 there is no sum to divide by. Two INT_MAX requests add up to more than an int
    // holds, yet have to give equal halves. One huge request takes all but the other pane's 24.
    const Case cases[] = {
        {0, 0, 24},  // no share at all: the least length
        {INT_MAX, INT_MAX, available / 2},
        {INT_MAX, 0, available - 24},
        {INT_MAX, -1, available - 24},
        {-1, INT_MAX, 24},
    };
    for (const Case& c : cases) {
        splitter_->setSizes(c.first, c.second);
        EXPECT_EQ(first_->GetSize().x, c.expected) << c.first << "," << c.second;
        // Whatever the requests are, panes and sash together fill the width with no gap or
        // overlap.
        EXPECT_EQ(first_->GetSize().x + sash() + second_->GetSize().x, 305) << c.first << "," << c.second;
    }
}

TEST_F(SplitterTest, NothingIsLaidOutBeforeTheFirstSizeEvent)
{
    auto* fresh = new Splitter(frame_);
    auto* a = new wxPanel(fresh);
    auto* b = new wxPanel(fresh);
    fresh->setPanes(a, b, 1);
    fresh->setSizes(50, -1);
    // An explicit call must not lay out anything either, as the splitter has no size event yet;
    // the request for 50 is kept and used afterwards.
    fresh->Layout();
    EXPECT_FALSE(fresh->isReady());
    EXPECT_EQ(fresh->firstRect(), wxRect());
    fresh->SetSize(0, 0, 300, 90);
    ASSERT_TRUE(test::waitUntil([&] { return fresh->isReady(); }));
    EXPECT_EQ(a->GetRect(), wxRect(0, 0, 50, 90));
}

TEST_F(SplitterTest, SashMovedOnlyWhenTheRequestsChange)
{
    splitter_->setPanes(first_, second_, 1);
    frame_->Show();
    resize(400, 100);
    moved_ = 0;
    // Neither a new layout nor a new size touches the requests, so neither may signal.
    splitter_->Layout();
    resize(420, 100);
    EXPECT_EQ(moved_, 0);

    splitter_->setSizes(90, -1);
    EXPECT_EQ(moved_, 1);
    // Repeating the same sizes and reading a text without requests are both silent, so the count
    // stays at 1.
    splitter_->setSizes(90, -1);
    splitter_->setState(u"-1,-1");
    EXPECT_EQ(moved_, 1);
    // A single number sets the first request and opens the second.
    splitter_->setState(u"300");
    EXPECT_EQ(moved_, 2);
    EXPECT_EQ(splitter_->state(), String(u"300,-1"));
    EXPECT_EQ(first_->GetSize().x, 300);
}

TEST_F(SplitterTest, AFreshSplitterSavesNothingOverAStoredSplit)
{
    // As a panel wires it: every announcement saves the state.
    String stored = u"150,-1";
    splitter_->sashMoved.connect([this, &stored] { stored = splitter_->state(); });
    splitter_->setPanes(first_, second_, 1);
    splitter_->Layout();
    frame_->Show();
    resize(400, 100);
    // If the first layout announced its middle position, the handler would already have replaced
    // the stored 150 before it could be restored.
    EXPECT_EQ(moved_, 0) << "nothing changed yet";
    EXPECT_EQ(stored, String(u"150,-1"));

    splitter_->setState(stored);
    EXPECT_EQ(moved_, 1);
    EXPECT_EQ(first_->GetSize().x, 150);

    // Sizes that differ from the fresh ones are a change, even 0,0.
    auto* fresh = new Splitter(frame_);
    int freshMoved = 0;
    fresh->sashMoved.connect([&freshMoved] { ++freshMoved; });
    // A new splitter starts with both requests open, and 0 is a real request, so this is a change
    // and has to signal.
    fresh->setSizes(0, 0);
    EXPECT_EQ(freshMoved, 1);
    EXPECT_EQ(fresh->state(), String(u"0,0"));
}

TEST_F(SplitterTest, StateTravelsThroughSettingsAndArchives)
{
    splitter_->setPanes(first_, second_, 1);
    splitter_->setSizes(150, -1);
    frame_->Show();
    resize(400, 100);

    const auto setting = splitter_->stateSetting(u"Owner/splitter");
    EXPECT_EQ(setting->key(), String(u"Owner/splitter"));
    EXPECT_EQ(setting->currentValue().toString(), String(u"150,-1"));
    // Goes through the same parser as any state text: the unreadable first part becomes 0.
    setting->apply(Variant(String(u"abc,5")));
    EXPECT_EQ(splitter_->firstRequest(), 0);
    EXPECT_EQ(splitter_->secondRequest(), 5);

    std::ostringstream out;
    {
        // The archive lives in its own block, so writing is finished before the text is taken out
        // of the stream.
        ArchiveXml archive(&out, archiveflags::kWrite);
        archive.beginElement(L"split");
        splitter_->serializeState(archive);
        archive.endElement();
        archive.close();
    }
    // Moves the splitter away from 0,5, so that the check after reading can succeed only if the
    // archive brought the values back.
    splitter_->setSizes(1, 1);
    std::istringstream in(out.str());
    ArchiveXml archive(&in, archiveflags::kRead);
    archive.beginElement(L"split");
    splitter_->serializeState(archive);
    archive.endElement();
    EXPECT_EQ(splitter_->state(), String(u"0,5"));

    // The property outlives its splitter harmlessly.
    splitter_->Destroy();
    // Keeps TearDown() and the rest of the test from using the deleted window. The setting has to
    // read as empty and ignore the later apply().
    splitter_ = nullptr;
    EXPECT_TRUE(setting->currentValue().isEmpty());
    setting->apply(Variant(String(u"1,2")));
}

TEST_F(SplitterTest, PanesComeOutOfTheirSizerAndOnePaneFillsTheSplitter)
{
    auto* elsewhere = new wxPanel(frame_);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* moved = new wxPanel(elsewhere);
    sizer->Add(moved);
    elsewhere->SetSizer(sizer);

    // The pane comes from another parent and sits in that parent's sizer. It has to leave both, or
    // the old sizer would go on placing a window that is no longer its parent's child.
    splitter_->setPanes(moved, nullptr, 1);
    EXPECT_EQ(moved->GetParent(), splitter_);
    EXPECT_EQ(moved->GetContainingSizer(), nullptr);
    EXPECT_EQ(sizer->GetItemCount(), 0u);
    EXPECT_FALSE(splitter_->sash()->IsShown());
    frame_->Show();
    resize(250, 120);
    EXPECT_EQ(moved->GetRect(), wxRect(0, 0, 250, 120));
}

TEST_F(SplitterTest, MinimumAndBestSizesAddThePanesAndTheSash)
{
    first_->SetMinSize(wxSize(40, 30));
    second_->SetMinSize(wxSize(60, 50));
    splitter_->setPanes(first_, second_, 1);
    // Side by side the widths add up with the sash and the larger height counts; stacked it is the
    // other way round.
    EXPECT_EQ(splitter_->GetMinSize(), wxSize(40 + sash() + 60, 50));
    splitter_->setPanes(first_, second_, 0);
    EXPECT_EQ(splitter_->GetMinSize(), wxSize(60, 30 + sash() + 50));

    // Panes whose best sizes their content gives.
    first_->SetMinSize(wxDefaultSize);
    second_->SetMinSize(wxDefaultSize);
    first_->SetSizer(new wxBoxSizer(wxVERTICAL));
    first_->GetSizer()->Add(100, 10);
    second_->SetSizer(new wxBoxSizer(wxVERTICAL));
    second_->GetSizer()->Add(80, 12);
    splitter_->setPanes(first_, second_, 1);
    // The contents are only 10 and 12 high, yet the height is 24, the same value that limits the
    // panes in the drags above.
    EXPECT_EQ(splitter_->GetBestSize(), wxSize(100 + sash() + 80, 24));
}

TEST_F(SplitterTest, PanesHearTheirRectanglesOnceTheSplitterSettles)
{
    splitter_->setPanes(first_, second_, 1);
    splitter_->setSizes(100, -1);
    frame_->Show();
    resize(300, 90);
    // The events arrive after the layout has settled, later than resize() returns, so the test
    // waits for both panes.
    ASSERT_TRUE(test::waitUntil([&] { return !first_->sizings.empty() && !second_->sizings.empty(); }));
    EXPECT_EQ(first_->sizings.back(), wxRect(0, 0, 100, 90));
    EXPECT_EQ(second_->sizings.back(), wxRect(100 + sash(), 0, 300 - 100 - sash(), 90));
    EXPECT_EQ(first_->sizingFrom, splitter_);

    // A splitter gone before its deferred call is skipped.
    splitter_->SetSize(0, 0, 310, 90);
    // The new size has just asked for a deferred notice, and the splitter goes before it can
    // arrive. Running the event loop afterwards shows that the late call does no harm.
    splitter_->Destroy();
    splitter_ = nullptr;
    test::drainEvents();
}

TEST_F(SplitterTest, DraggingTheSashMovesOnlyTheHintUntilRelease)
{
#ifdef ZARN_TEST_HAVE_GTK
    // Neither showing the frame nor the hint window's coming and going makes
    // GTK refuse anything.
    test::GtkCriticalCounter criticals;
#endif
    test::UiInputLock lock;
    splitter_->setPanes(first_, second_, 1);
    splitter_->setSizes(150, -1);
    ASSERT_TRUE(test::activate(*frame_));
    resize(400, 200);
    moved_ = 0;
    test::InputArrivals arrivals;

    SplitterSash* sash = splitter_->sash();
    // Takes the middle of the sash, halfway across its width, so the press lands on it whatever
    // the standard spacing is.
    const wxPoint grip = sash->GetScreenRect().GetPosition() + wxPoint(sash->GetSize().x / 2, 100);
    wxUIActionSimulator sim;
    ASSERT_TRUE(test::movePointer(sim, grip));
    sim.MouseDown();
    // The press starts the drag and brings up the hint window; both must be there before the
    // pointer moves on.
    ASSERT_TRUE(test::waitUntil([&] { return sash->isDragging() && sash->hint() != nullptr; }));
    EXPECT_EQ(sash->hint()->GetName(), wxString("SplitterHint"));
    ASSERT_TRUE(test::movePointer(sim, grip + wxPoint(60, 0)));
    // The sash started at 150, the first pane's request, so a travel of 60 gives 210.
    ASSERT_TRUE(test::waitUntil([&] { return sash->position() == 210; }));
    EXPECT_EQ(sash->hint()->GetScreenRect().x, grip.x + 60);
    EXPECT_EQ(first_->GetSize().x, 150) << "the panes stay until the drag ends";

    // Beyond the far edge the hint stops where the second pane has its least length.
    ASSERT_TRUE(test::movePointer(sim, grip + wxPoint(300, 0)));
    // The pointer asks for 150 + 300 = 450, which is outside the 400 wide splitter; the sash has
    // to stop 24 short of the available length.
    const int stop = splitter_->available() - 24;
    ASSERT_TRUE(test::waitUntil([&] { return sash->position() == stop; }));
    // Converts the stop into screen coordinates: the hint has travelled stop - 150 from the grip.
    EXPECT_EQ(sash->hint()->GetScreenRect().x, grip.x + stop - 150);

    // Coming back from beyond the limit must bring the sash to 210 again, so the position follows
    // the pointer and not the sum of the moves.
    ASSERT_TRUE(test::movePointer(sim, grip + wxPoint(60, 0)));
    ASSERT_TRUE(test::waitUntil([&] { return sash->position() == 210; }));
    ASSERT_TRUE(arrivals.release(sim));
    EXPECT_FALSE(sash->isDragging());
    EXPECT_EQ(sash->hint(), nullptr);
    EXPECT_EQ(first_->GetSize().x, 210);
    // The first pane was anchored before the drag and still is: only its request changed, the
    // second stays open.
    EXPECT_EQ(splitter_->state(), String(u"210,-1"));
    EXPECT_EQ(moved_, 1);
    test::parkPointer();
#ifdef ZARN_TEST_HAVE_GTK
    test::drainEvents();
    // The event loop runs first, so that complaints from the hint window's removal are counted as
    // well.
    EXPECT_EQ(criticals.count(), 0u) << criticals.text();
#endif
}

TEST_F(SplitterTest, PictureOfASplitter)
{
    auto* inner = new Splitter(splitter_);
    auto* top = new Pane(inner, wxColour(240, 200, 120));
    second_->SetBackgroundColour(wxColour(120, 190, 140));
    // This pane was created as a child of the outer splitter; setPanes() takes it over into the
    // inner one.
    inner->setPanes(top, second_, 0);
    inner->setSizes(-1, 60);
    splitter_->setPanes(first_, inner, 1);
    splitter_->setSizes(120, -1);
    frame_->Show();
    resize(360, 220);
    // resize() waits for the outer splitter only. The inner one gets its size from that layout and
    // needs its own size event before the picture is taken.
    ASSERT_TRUE(test::waitUntil([&] { return inner->isReady(); }));
    EXPECT_TRUE(test::saveControlPng(*splitter_, "splitter"));
}

} // namespace
