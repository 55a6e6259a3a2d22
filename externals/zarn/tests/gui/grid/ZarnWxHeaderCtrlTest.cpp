/*
 * Tests the header control in three ways: through its item calls, through mouse input, and through
 * pictures of what it paints. EventLog turns the header's events into short texts, so a whole
 * click or drag is compared as one list. The fixture puts the header on a panel in a frame; tests
 * with real pointer input fill it, attach the log and call show() first, because the pointer can
 * only hit a window that is on screen. Every inserted item starts 80 wide, and most of the x
 * positions used below follow from that.
 */
#include "zarn/gui/wx/grid/ZarnWxHeaderCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/support/ExplorerTheme.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;

namespace {

// The header events as "kind(column,width)" texts.
struct EventLog {
    std::vector<std::string> events;
    bool vetoBeginTrack = false;

    void watch(ZarnWxHeaderCtrl& header)
    {
        const std::pair<wxEventType, const char*> kinds[] = {
            {zarnwxEVT_HEADER_CLICK, "click"},
            {zarnwxEVT_HEADER_RIGHT_CLICK, "right"},
            {zarnwxEVT_HEADER_BEGIN_TRACK, "begin"},
            {zarnwxEVT_HEADER_TRACK, "track"},
            {zarnwxEVT_HEADER_END_TRACK, "end"},
        };
        for (const auto& [type, name] : kinds) {
            const std::string kind = name;
            // The handler keeps a pointer to this log, so the log must stay where it is after
            // watch(). The kind is captured as its own copy, since the loop variable is gone when
            // events arrive.
            header.Bind(wxEventTypeTag<ZarnWxHeaderEvent>(type), [this, kind, type](ZarnWxHeaderEvent& event) {
                // How many move events a drag gives varies, so a track right after another
                // replaces it. "begin, track, track, end" is logged as "begin, track, end", with
                // the width of the last track.
                if (kind == "track" && !events.empty() && events.back().rfind("track", 0) == 0)
                    events.pop_back(); // only the last step of a run of moves
                events.push_back(kind + "(" + std::to_string(event.column) + "," + std::to_string(event.item.width) +
                                 ")");
                // Events sent by the control carry -1 here, unlike a default event, which has 0.
                EXPECT_EQ(event.oldIndex, -1);
                // The veto comes after the entry is logged, so a refused drag still shows its
                // "begin".
                if (type == zarnwxEVT_HEADER_BEGIN_TRACK && vetoBeginTrack)
                    event.Veto();
            });
        }
    }
};

class ZarnWxHeaderCtrlTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "header", test::inputAreaFor(wxSize(500, 120)), wxSize(500, 120));
        // On a panel, so that the frame does not stretch the header over its client area.
        auto* panel = new wxPanel(frame_);
        header_ = new ZarnWxHeaderCtrl(panel);
        header_->SetSize(0, 0, 460, 28);
    }
    void TearDown() override
    {
        // The cast gives null when the running application is of another class, and the theme is
        // then left alone.
        if (auto* app = dynamic_cast<gui::wx::App*>(wxTheApp))
            app->setDarkTheme(0);
        frame_->Destroy();
        test::drainEvents();
    }

    // Appends items of the default width, so item i covers x from 80 * i to 80 * i + 79. The
    // ASSERT checks that each one lands at the index asked for.
    void fill(int count)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(header_->InsertItem(i, wxString::Format("Column %d", i)), i);
    }

    // Shows the frame where input goes and waits until the header is on screen.
    void show()
    {
        frame_->Move(test::inputAreaFor(frame_->GetSize()));
        ASSERT_TRUE(test::activate(*frame_));
        ASSERT_TRUE(test::waitUntil([&] { return header_->IsShownOnScreen(); }));
        test::drainEvents();
    }

    // Tests think in the header's client coordinates, while the action simulator moves the pointer
    // in screen coordinates.
    wxPoint screen(int x, int y) const { return header_->ClientToScreen(wxPoint(x, y)); }

    void press(wxUIActionSimulator& sim, int x, int y)
    {
        // MouseDown acts wherever the pointer is, so the move must have arrived first.
        ASSERT_TRUE(test::movePointer(sim, screen(x, y)));
        sim.MouseDown();
    }
    void release(wxUIActionSimulator& sim, test::InputArrivals& arrivals, int x, int y)
    {
        ASSERT_TRUE(test::movePointer(sim, screen(x, y)));
        // The release is waited for and the queue drained, so the events it causes are logged when
        // this returns.
        ASSERT_TRUE(arrivals.release(sim));
        test::drainEvents();
    }

    // The window stands in the input area, which no other test may cover meanwhile.
    test::UiInputLock lock_;
    wxFrame* frame_ = nullptr;
    ZarnWxHeaderCtrl* header_ = nullptr;
};

} // namespace

TEST(ZarnWxHeaderEventTest, DefaultEventHasDefaultFields)
{
    ZarnWxHeaderEvent event(zarnwxEVT_HEADER_CLICK, 7);
    EXPECT_EQ(event.GetId(), 7);
    EXPECT_TRUE(event.IsAllowed());
    EXPECT_EQ(event.column, 0);
    EXPECT_EQ(event.oldIndex, 0);
    EXPECT_EQ(event.point, wxPoint(0, 0));
    EXPECT_TRUE(event.item.text.empty());
    EXPECT_EQ(event.item.format, ZARNWX_HEADER_FORMAT_CENTRE);
    EXPECT_EQ(event.item.width, 0);
    EXPECT_EQ(event.item.image, 0);
    EXPECT_EQ(event.item.mask, 0);
    EXPECT_EQ(event.item.sort, ZARNWX_HEADER_SORT_NONE);
    EXPECT_EQ(event.item.attributes, nullptr);

    // The class is known by name, so the toolkit can make a default one.
    std::unique_ptr<wxObject> made(wxCreateDynamicObject("ZarnWxHeaderEvent"));
    // wxCreateDynamicObject gives null for a class name that is not registered, and the cast then
    // fails the check.
    EXPECT_NE(dynamic_cast<ZarnWxHeaderEvent*>(made.get()), nullptr);
}

TEST(ZarnWxHeaderEventTest, CopiesAndClonesOwnTheirAttributes)
{
    // On the heap, so that the original can be destroyed while its copies live on. Each field gets
    // a value unlike its default, so one that is not copied shows up.
    auto original = std::make_unique<ZarnWxHeaderEvent>(zarnwxEVT_HEADER_TRACK, 3);
    original->Veto();
    original->code = 9;
    original->oldIndex = -1;
    original->column = 4;
    original->point = wxPoint(12, 5);
    original->item.text = L"Name";
    original->item.width = 120;
    original->item.format = ZARNWX_HEADER_FORMAT_RIGHT;
    original->item.sort = ZARNWX_HEADER_SORT_DESCENDING;
    original->item.data = 77;
    original->item.spare[2] = 5;
    original->item.attributes = std::make_unique<ZarnWxHeaderItemAttributes>();
    original->item.attributes->textColour = *wxRED;
    original->item.attributes->backgroundColour = *wxBLUE;

    ZarnWxHeaderEvent copy(*original);
    // wxWidgets clones an event to queue it, and the caller owns the clone. It must keep the full
    // type, which the cast below checks.
    std::unique_ptr<wxEvent> cloned(original->Clone());
    auto* clone = dynamic_cast<ZarnWxHeaderEvent*>(cloned.get());
    ASSERT_NE(clone, nullptr);
    // From here on, attributes still shared with the original would be dangling.
    original.reset();

    for (const ZarnWxHeaderEvent* event : {static_cast<const ZarnWxHeaderEvent*>(&copy), static_cast<const ZarnWxHeaderEvent*>(clone)}) {
        EXPECT_FALSE(event->IsAllowed());
        EXPECT_EQ(event->GetId(), 3);
        EXPECT_EQ(event->code, 9);
        EXPECT_EQ(event->oldIndex, -1);
        EXPECT_EQ(event->column, 4);
        EXPECT_EQ(event->point, wxPoint(12, 5));
        EXPECT_EQ(event->item.text, L"Name");
        EXPECT_EQ(event->item.width, 120);
        EXPECT_EQ(event->item.format, ZARNWX_HEADER_FORMAT_RIGHT);
        EXPECT_EQ(event->item.sort, ZARNWX_HEADER_SORT_DESCENDING);
        EXPECT_EQ(event->item.data, 77u);
        EXPECT_EQ(event->item.spare[2], 5);
        ASSERT_NE(event->item.attributes, nullptr);
        EXPECT_EQ(event->item.attributes->textColour, *wxRED);
        EXPECT_EQ(event->item.attributes->backgroundColour, *wxBLUE);
    }
    // Copy and clone each have attributes of their own, not one set between them.
    EXPECT_NE(copy.item.attributes.get(), clone->item.attributes.get());

    // Without attributes there is nothing to duplicate, and the copy must cope with the null
    // pointer.
    ZarnWxHeaderEvent bare(zarnwxEVT_HEADER_CLICK);
    ZarnWxHeaderEvent bareCopy(bare);
    EXPECT_EQ(bareCopy.item.attributes, nullptr);
}

TEST_F(ZarnWxHeaderCtrlTest, ItemsKeepWhatTheirMaskSays)
{
    EXPECT_EQ(header_->GetFont(), wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    EXPECT_FALSE(header_->RemoveFirstItem());
    EXPECT_EQ(header_->GetItemCount(), 0);

    ZarnWxHeaderItem item;
    // The mask names the fields that InsertItem takes over. It has no part for the width, so the
    // 300 below is ignored and the item starts at 80.
    item.mask = ZARNWX_HEADER_MASK_TEXT | ZARNWX_HEADER_MASK_FORMAT | ZARNWX_HEADER_MASK_IMAGE;
    item.text = L"Size";
    item.format = ZARNWX_HEADER_FORMAT_RIGHT;
    item.image = 3;
    item.width = 300; // never carried
    EXPECT_EQ(header_->InsertItem(0, item), 0);
    // Inserting at 0 again pushes "Size" on to index 1.
    EXPECT_EQ(header_->InsertItem(0, wxString("Name")), 0);
    // An index past the end appends, here as item 2, while a negative one is refused with -1 and
    // adds nothing.
    EXPECT_EQ(header_->InsertItem(99, ZarnWxHeaderItem()), 2);
    EXPECT_EQ(header_->InsertItem(-1, wxString("bad")), -1);
    EXPECT_EQ(header_->GetItemCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(header_->GetItemWidth(i), 80) << i;

    ZarnWxHeaderItem read;
    read.mask = ZARNWX_HEADER_MASK_TEXT | ZARNWX_HEADER_MASK_FORMAT | ZARNWX_HEADER_MASK_IMAGE;
    ASSERT_TRUE(header_->GetItem(1, read));
    EXPECT_EQ(read.text, L"Size");
    EXPECT_EQ(read.format, ZARNWX_HEADER_FORMAT_RIGHT);
    EXPECT_EQ(read.image, 3);
    EXPECT_EQ(read.width, 80);
    ASSERT_TRUE(header_->GetItem(0, read));
    EXPECT_EQ(read.text, L"Name");
    EXPECT_EQ(read.format, ZARNWX_HEADER_FORMAT_LEFT);

    // With an empty mask GetItem leaves the text as it was, yet still fills in the width.
    ZarnWxHeaderItem widthOnly;
    widthOnly.text = L"untouched";
    ASSERT_TRUE(header_->GetItem(1, widthOnly));
    EXPECT_EQ(widthOnly.text, L"untouched");
    EXPECT_EQ(widthOnly.width, 80);
    // With three items, index 3 is the first invalid one: GetItem returns false, and the image and
    // width getters give -1.
    EXPECT_FALSE(header_->GetItem(3, widthOnly));
    EXPECT_EQ(header_->GetItemImage(3), -1);
    EXPECT_EQ(header_->GetItemWidth(-1), -1);

    EXPECT_TRUE(header_->SetItemText(2, "Date"));
    EXPECT_TRUE(header_->SetItemWidth(2, 40));
    EXPECT_TRUE(header_->SetItemImage(2, 1));
    EXPECT_EQ(header_->GetItemImage(2), 1);
    EXPECT_EQ(header_->GetItemWidth(2), 40);

    // "Name" goes, and "Size" moves down from index 1 to 0.
    EXPECT_TRUE(header_->RemoveFirstItem());
    EXPECT_EQ(header_->GetItemCount(), 2);
    ASSERT_TRUE(header_->GetItem(0, read));
    EXPECT_EQ(read.text, L"Size");
}

TEST_F(ZarnWxHeaderCtrlTest, SortColumnMarksOneItem)
{
    fill(5);
    // The second call must take the mark away from item 4, as SetSortColumn leaves one item
    // marked.
    header_->SetSortColumn(4, ZARNWX_HEADER_SORT_DESCENDING);
    header_->SetSortColumn(2, ZARNWX_HEADER_SORT_ASCENDING);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(header_->GetSortIndicator(i), i == 2 ? ZARNWX_HEADER_SORT_ASCENDING : ZARNWX_HEADER_SORT_NONE) << i;
    EXPECT_FALSE(header_->SetSortIndicator(5, ZARNWX_HEADER_SORT_ASCENDING));
    // SetSortIndicator works on a single item. PicturesInBothThemes relies on this to show an
    // arrow on item 2 beside the one on item 1.
    EXPECT_TRUE(header_->SetSortIndicator(0, ZARNWX_HEADER_SORT_DESCENDING));
    EXPECT_EQ(header_->GetSortIndicator(0), ZARNWX_HEADER_SORT_DESCENDING);
}

TEST_F(ZarnWxHeaderCtrlTest, HitTestFollowsWidthsAndScrollOffset)
{
    fill(3); // 0..79, 80..159, 160..239
    struct Case {
        int offset;
        wxPoint point;
        int item;
    };
    // The scroll offset is added to x before the items are searched: with offset 50, x = 30 is 80
    // and hits item 1, while x = 190 is 240, just past item 2. The header is 28 high, so y runs
    // from 0 to 27.
    const Case cases[] = {
        {0, {0, 5}, 0},    {0, {79, 5}, 0},   {0, {80, 5}, 1},  {0, {239, 5}, 2}, {0, {240, 5}, -1},
        {0, {10, -1}, -1}, {0, {10, 28}, -1}, {50, {0, 5}, 0},  {50, {30, 5}, 1}, {50, {189, 5}, 2},
        {50, {190, 5}, -1},
    };
    for (const Case& c : cases) {
        header_->SetScrollOffset(c.offset);
        EXPECT_EQ(header_->GetScrollOffset(), c.offset);
        EXPECT_EQ(header_->HitTest(c.point), c.item) << c.offset << " " << c.point.x << "," << c.point.y;
    }
}

TEST_F(ZarnWxHeaderCtrlTest, ClicksNeedPressAndReleaseOnOneItem)
{
    test::UiInputLock lock;
    test::WxAssertCounter asserts;
    fill(3);
    EventLog log;
    log.watch(*header_);
    show();
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;

    // Both points lie in item 0, so the 10 pixels moved in between do not spoil the click.
    press(sim, 40, 14);
    release(sim, arrivals, 50, 14);
    EXPECT_EQ(log.events, (std::vector<std::string>{"click(0,80)"}));

    log.events.clear();
    // The press is in item 0 and the release at 120 in item 1, which makes no click for either.
    press(sim, 40, 14);
    release(sim, arrivals, 120, 14);
    EXPECT_TRUE(log.events.empty()) << "released on another item";

    press(sim, 200, 14);
    release(sim, arrivals, 300, 14);
    EXPECT_TRUE(log.events.empty()) << "released right of every item";

    ASSERT_TRUE(test::movePointer(sim, screen(120, 10)));
    sim.MouseClick(wxMOUSE_BTN_RIGHT);
    // MouseClick does not wait for the click to arrive, so the test waits for its event.
    EXPECT_TRUE(test::waitUntil([&] { return !log.events.empty(); }));
    EXPECT_EQ(log.events, (std::vector<std::string>{"right(1,80)"}));
    EXPECT_EQ(asserts.count(), 0);
    test::parkPointer();
}

TEST_F(ZarnWxHeaderCtrlTest, DividerDragsResizeWithoutClicking)
{
    test::UiInputLock lock;
    test::WxAssertCounter asserts;
    fill(3);
    EventLog log;
    log.watch(*header_);
    show();
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;

    // The divider after item 0 sits at x = 80.
    press(sim, 81, 14);
    // The drag keeps the distance between pointer and divider: pressed at 81 and released at 111,
    // it moves 30, and the width goes from 80 to 110. The steps on the way fold into one "track"
    // in the log.
    ASSERT_TRUE(test::movePointer(sim, screen(100, 14)));
    ASSERT_TRUE(test::movePointer(sim, screen(111, 14)));
    release(sim, arrivals, 111, 14);
    EXPECT_EQ(log.events, (std::vector<std::string>{"begin(0,80)", "track(0,110)", "end(0,110)"}));
    EXPECT_EQ(header_->GetItemWidth(0), 110);
    // x = 100 was in item 1 before the drag and is in the wider item 0 now.
    EXPECT_EQ(header_->HitTest(wxPoint(100, 5)), 0);

    // A vetoed begin refuses the drag.
    log.events.clear();
    log.vetoBeginTrack = true;
    // Item 0 is 110 wide by now, so the divider after item 1 sits at 110 + 80 = 190. After the
    // veto neither track nor end may follow, and the release must not count as a click.
    press(sim, 190, 14);
    ASSERT_TRUE(test::movePointer(sim, screen(150, 14)));
    release(sim, arrivals, 150, 14);
    EXPECT_EQ(log.events, (std::vector<std::string>{"begin(1,80)"}));
    EXPECT_EQ(header_->GetItemWidth(1), 80);
    EXPECT_EQ(asserts.count(), 0);
    test::parkPointer();
}

// GTK may fold the last move of a drag into the release: the column still
// ends where the button came up.
TEST_F(ZarnWxHeaderCtrlTest, ADividerDragEndsWhereTheButtonComesUp)
{
    fill(3);
    EventLog log;
    log.watch(*header_);
    show();
    // Hands mouse events straight to the header. ProcessEvent runs the handlers before it returns,
    // so no pointer has to move and nothing has to be waited for. The left button counts as down
    // for all but the release.
    const auto send = [this](wxEventType type, int x) {
        wxMouseEvent event(type);
        event.SetEventObject(header_);
        event.SetPosition(wxPoint(x, 14));
        event.SetLeftDown(type != wxEVT_LEFT_UP);
        header_->GetEventHandler()->ProcessEvent(event);
    };
    // The move to 112 alone would give a width of 80 + 31 = 111. The release at 111 must send one
    // more track with 110 before the end; in the log it replaces the earlier one.
    send(wxEVT_LEFT_DOWN, 81);
    send(wxEVT_MOTION, 112);
    send(wxEVT_LEFT_UP, 111);
    EXPECT_EQ(log.events, (std::vector<std::string>{"begin(0,80)", "track(0,110)", "end(0,110)"}));
    EXPECT_EQ(header_->GetItemWidth(0), 110);
    // A capture kept after the drag would go on sending all mouse input to the header.
    EXPECT_FALSE(header_->HasCapture());
}

// The rows and columns where two pictures of one size differ, inside area.
static wxRect differingArea(const wxImage& a, const wxImage& b, const wxRect& area)
{
    // Stays empty when no pixel differs, and otherwise grows to the smallest rectangle around the
    // differing ones.
    wxRect found;
    // GetBottom() and GetRight() name the last row and column inside the area, hence the + 1. The
    // area is also cut off at the edge of the picture.
    for (int y = area.y; y < area.GetBottom() + 1 && y < a.GetHeight(); ++y)
        for (int x = area.x; x < area.GetRight() + 1 && x < a.GetWidth(); ++x)
            if (a.GetRed(x, y) != b.GetRed(x, y) || a.GetGreen(x, y) != b.GetGreen(x, y) ||
                a.GetBlue(x, y) != b.GetBlue(x, y))
                found = found.IsEmpty() ? wxRect(x, y, 1, 1) : found.Union(wxRect(x, y, 1, 1));
    return found;
}

TEST_F(ZarnWxHeaderCtrlTest, PicturesInBothThemes)
{
    fill(4);
    ZarnWxHeaderItem centred;
    centred.mask = ZARNWX_HEADER_MASK_TEXT | ZARNWX_HEADER_MASK_FORMAT;
    centred.text = L"A rather long centred caption";
    ASSERT_TRUE(header_->SetItem(3, centred));
    // The width is set by its own call, since SetItem's mask has no part for it.
    header_->SetItemWidth(3, 120);
    // Room for the titles beside the arrows.
    header_->SetItemWidth(1, 130);
    header_->SetItemWidth(2, 130);
    const auto setTitle = [this](const wchar_t* text) {
        ZarnWxHeaderItem title;
        title.mask = ZARNWX_HEADER_MASK_TEXT;
        title.text = text;
        return header_->SetItem(1, title);
    };
    // No input is sent here, so being on screen is enough and the frame need not be activated.
    frame_->Show();
    ASSERT_TRUE(test::waitUntil([&] { return header_->IsShownOnScreen(); }));
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        test::ScopedTheme theme(dark);
        // No item has index -1, so this clears the marks left by the round before.
        header_->SetSortColumn(-1, ZARNWX_HEADER_SORT_NONE);
        ASSERT_TRUE(setTitle(L""));
        test::drainEvents();
        // Three pictures are taken in turn: neither title nor arrow, the arrows alone, then titles
        // and arrows. Each differs from the one before in a single part of item 1.
        const wxImage plain = test::controlBitmap(*header_).ConvertToImage();
        header_->SetSortColumn(1, ZARNWX_HEADER_SORT_ASCENDING);
        header_->SetSortIndicator(2, ZARNWX_HEADER_SORT_DESCENDING);
        test::drainEvents();
        const wxImage sorted = test::controlBitmap(*header_).ConvertToImage();
        // A new title comes with its own sort mark.
        ASSERT_TRUE(setTitle(L"Column 1"));
        header_->SetSortColumn(1, ZARNWX_HEADER_SORT_ASCENDING);
        header_->SetSortIndicator(2, ZARNWX_HEADER_SORT_DESCENDING);
        test::drainEvents();
        const wxBitmap picture = test::controlBitmap(*header_);
        EXPECT_TRUE(test::saveBitmapPng(picture, dark ? "header-dark" : "header-light"));

        // The arrow beside the title: as high as a good part of the letters,
        // and on their line.
        const wxRect item(header_->GetItemWidth(0), 0, header_->GetItemWidth(1) - 1, header_->GetClientSize().y);
        // Arrows alone against the full picture leaves the title; the bare picture against arrows
        // alone leaves the arrow. This holds only while the arrow's place does not depend on the
        // title. The area starts at item 1's left edge and stops one pixel short of its right end.
        const wxRect title = differingArea(sorted, picture.ConvertToImage(), item);
        const wxRect arrow = differingArea(plain, sorted, item);
        ASSERT_FALSE(title.IsEmpty());
        ASSERT_FALSE(arrow.IsEmpty());
        // The least sizes are given in DIPs, so they grow with the display's scaling.
        EXPECT_GE(arrow.height, header_->FromDIP(4)) << "the arrow is " << arrow.width << "x" << arrow.height;
        EXPECT_GE(arrow.width, header_->FromDIP(7));
        const double titleMiddle = title.y + title.height / 2.0;
        const double arrowMiddle = arrow.y + arrow.height / 2.0;
        EXPECT_NEAR(arrowMiddle, titleMiddle, 2.5) << "title rows " << title.y << "-" << title.GetBottom()
                                                    << ", arrow rows " << arrow.y << "-" << arrow.GetBottom();
        EXPECT_GT(arrow.x, title.GetRight()) << "the arrow keeps clear of the title";
    }
}

TEST_F(ZarnWxHeaderCtrlTest, TreeGlyphHasASizeAndDraws)
{
    test::WxAssertCounter asserts;
    gui::wx::applyExplorerTheme(header_);
    const wxSize size = gui::wx::treeGlyphSize(header_);
    EXPECT_GT(size.x, 0);
    EXPECT_GT(size.y, 0);
    // Without a window there is no theme to ask, and a fixed size is the answer.
    EXPECT_EQ(gui::wx::treeGlyphSize(nullptr), wxSize(10, 10));
    wxBitmap bitmap(32, 32, 32);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    gui::wx::drawTreeGlyph(header_, dc, wxRect(wxPoint(4, 4), size), wxCONTROL_EXPANDED);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    // One pixel that is not pure white is enough, and both loops stop at the first.
    bool drawn = false;
    for (int y = 0; y < 32 && !drawn; ++y)
        for (int x = 0; x < 32 && !drawn; ++x)
            drawn = image.GetRed(x, y) != 255 || image.GetGreen(x, y) != 255 || image.GetBlue(x, y) != 255;
    EXPECT_TRUE(drawn);
    EXPECT_EQ(asserts.count(), 0);
}
