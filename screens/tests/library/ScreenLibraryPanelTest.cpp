// The library panel: its header by flags, the row filter, the sort modes,
// the grid's layout by width, selection across reloads, keys, activation,
// busy reports and its persisted state.
#include <screens/library/ScreenLibraryPanel.h>

#include "FakeLibrarySource.h"
#include "LibraryViewTestSupport.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/value/ArchiveXml.h"

#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/sizer.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace gw = zarn::gui::wx;
using zarn::ScreenLibrarySortMode;

// Panels are children of frame_, which owns and destroys them; that is why the tests hold them as
// plain pointers and never delete them.
class ScreenLibraryPanelTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        librarytest::fileLibraryColours(false);
        ASSERT_GT(librarytest::fileProgramIcons(), 0u);
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("library"), wxDefaultPosition, wxSize(900, 600));
    }
    void TearDown() override { frame_->Destroy(); }

    // The flags decide which header controls exist and which filters apply. The frame takes
    // ownership of the sizer, so a test that builds a second panel first destroys the children and
    // clears the sizer.
    ScreenLibraryPanel* makePanel(int flags)
    {
        auto* panel = new ScreenLibraryPanel(frame_, flags);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, wxSizerFlags(1).Expand());
        frame_->SetSizer(sizer);
        frame_->Layout();
        return panel;
    }

    static std::shared_ptr<FakeLibrarySource> numbered(int count) { return numberedLibrarySource(count); }

    // The pages the grid shows, in its order.
    static std::vector<int> shownPages(ScreenLibraryPanel& panel)
    {
        std::vector<int> pages;
        zarn::ModelProxySort& sort = panel.sortProxy();
        for (int row = 0; row < sort.rowCount(); ++row) {
            // A row of the sorted and filtered list is not a row of the library model. It has to
            // be mapped back through the proxies before the item can be looked up.
            const zarn::ModelIndex base = sort.mapTo(zarn::ModelIndex(row, 0), &panel.model());
            pages.push_back(panel.model().item(base.row())->pageNumber());
        }
        return pages;
    }

    wxFrame* frame_ = nullptr;
};

TEST_F(ScreenLibraryPanelTest, WithoutHeaderDuplicatesAndDefaultPagesAreHidden)
{
    ScreenLibraryPanel* panel = makePanel(46);
    // A control left out by the flags is a null pointer, not a hidden window, so users of these
    // accessors must check for it.
    EXPECT_EQ(panel->sortSelector(), nullptr);
    EXPECT_EQ(panel->hideDuplicatesBox(), nullptr);
    EXPECT_EQ(panel->hideFullSetupsBox(), nullptr);
    EXPECT_EQ(panel->hideDefaultPagesBox(), nullptr);
    auto source = numbered(5);
    source->items[0]->entry.image_hash = "same";
    source->items[1]->entry.image_hash = "same";
    source->items[2]->defaultContent = true;
    source->items[3]->path = u"/setups/race.zvs";
    source->items[4]->path = u"/setups/one.ZVSSCREEN";
    panel->setSource(source);
    // Page 2 repeats the picture of page 1 and page 3 is default content, so both go. The filters
    // work without their boxes, and default pages are hidden here even though the list has only
    // five rows.
    EXPECT_EQ(shownPages(*panel), (std::vector<int>{1, 4, 5})) << "full setups stay";
}

TEST_F(ScreenLibraryPanelTest, TheDefaultPagesBoxIsOfferedForLongListsOnly)
{
    struct Case {
        int items;
        bool shown;
        size_t rows;
    };
    // The limit lies between 16 and 17 items. With 16 the box stays hidden and ticking it changes
    // nothing, so all 16 rows remain; with 17 it shows and ticking it removes the one default
    // page, leaving 16.
    for (const Case c : {Case{16, false, 16}, Case{17, true, 16}}) {
        ScreenLibraryPanel* panel = makePanel(32);
        ASSERT_NE(panel->hideDefaultPagesBox(), nullptr);
        EXPECT_FALSE(panel->hideDefaultPagesBox()->GetValue());
        EXPECT_EQ(panel->hideDuplicatesBox(), nullptr);
        EXPECT_EQ(panel->hideFullSetupsBox(), nullptr);
        auto source = numbered(c.items);
        source->items[0]->defaultContent = true;
        if (c.items == 17)
            source->items[0]->defaultContent = true;
        panel->setSource(source);
        EXPECT_EQ(panel->hideDefaultPagesBox()->IsShown(), c.shown) << c.items;
        // Checked as the user does: a hidden box has no effect.
        panel->hideDefaultPagesBox()->SetValue(true);
        // The click signal is raised by hand after the value is set, so a handler sees the same
        // state whether it reads the box or the argument.
        panel->hideDefaultPagesBox()->clicked.emit(true);
        EXPECT_EQ(shownPages(*panel).size(), c.shown ? size_t(c.items - 1) : size_t(c.items)) << c.items;
        // The panel goes before its sizer is cleared, which leaves the frame empty for the panel
        // of the next round.
        frame_->DestroyChildren();
        frame_->SetSizer(nullptr);
    }
}

// Folder sources start empty and fill in the background.
TEST_F(ScreenLibraryPanelTest, TheDefaultPagesBoxFollowsASourceThatGrowsAfterItWasSet)
{
    ScreenLibraryPanel* panel = makePanel(32);
    auto source = numbered(0);
    // The source is set while empty, so the panel's first look at the count hides the box. Only
    // the later load() can make it appear.
    panel->setSource(source);
    EXPECT_FALSE(panel->hideDefaultPagesBox()->IsShown());
    // Seventeen pages are one more than the longest list for which the box stays hidden.
    for (uint16_t page = 1; page <= 17; ++page)
        source->add(page, u"Screen");
    source->items[0]->defaultContent = true;
    source->load();
    EXPECT_TRUE(panel->hideDefaultPagesBox()->IsShown());
    panel->hideDefaultPagesBox()->SetValue(true);
    panel->hideDefaultPagesBox()->clicked.emit(true);
    EXPECT_EQ(shownPages(*panel).size(), 16u);
}

// A folder's background load shows how far it has come: the count of files
// and a bar, until every file is read; pictured in both themes.
class ProgressLibrarySource : public FakeLibrarySource {
public:
    Progress progress() const override { return shown; }
    // The new counts are stored before the signal goes out, because a listener that answers by
    // calling progress() must read them and not the previous ones.
    void advance(size_t done, size_t total)
    {
        shown = Progress{done, total};
        progressChanged.emit();
    }
    // Until advance() is called this keeps its initial value, which the panel takes as no load
    // running.
    Progress shown;
};

TEST_F(ScreenLibraryPanelTest, AFoldersLoadShowsItsCountAndBarUntilDone)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        zarn::test::ScopedTheme theme(dark);
        // The colours are filed before the panel is built, so that it is created with those of the
        // theme being pictured.
        librarytest::fileLibraryColours(dark);
        ScreenLibraryPanel* panel = makePanel(ScreenLibraryPanel::kHideDuplicates | ScreenLibraryPanel::kHideFullSetups |
                                              ScreenLibraryPanel::kHideDefaultPages);
        auto source = std::make_shared<ProgressLibrarySource>();
        for (uint16_t page = 1; page <= 3; ++page)
            source->add(page, u"Screen");
        panel->setSource(source);
        frame_->Show();
        EXPECT_FALSE(panel->progressRow()->IsShown()) << "nothing loads";
        // A load that has read nothing yet already counts as running: 0 of 5000 shows the row.
        source->advance(0, 5000);
        ASSERT_TRUE(panel->progressRow()->IsShown());
        source->advance(1172, 5000);
        EXPECT_EQ(panel->progressText()->GetLabel(), wxS("Loading screens: 1172 of 5000 files"));
        // The bar counts files, not per cent: its range is the total and its value the number
        // done.
        EXPECT_EQ(panel->progressBar()->GetRange(), 5000);
        EXPECT_EQ(panel->progressBar()->GetValue(), 1172);
        frame_->Layout();
        // Showing a window does not paint it at once. The picture is taken only after the panel
        // has reached the screen and the pending events are handled.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*panel); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*panel, dark ? wxS("library-loading-dark") : wxS("library-loading-light")));
        // Done equal to total ends the load, and the row disappears without any separate signal
        // for the end.
        source->advance(5000, 5000);
        EXPECT_FALSE(panel->progressRow()->IsShown()) << "gone once every file is read";
        frame_->Hide();
        frame_->DestroyChildren();
        frame_->SetSizer(nullptr);
    }
    // The last round filed the dark colours, so the light ones are put back for whatever runs
    // next.
    librarytest::fileLibraryColours(false);
}

TEST_F(ScreenLibraryPanelTest, TheHeaderBoxesFilterAsTheyAreClicked)
{
    ScreenLibraryPanel* panel = makePanel(1 | 8 | 16);
    ASSERT_NE(panel->hideDuplicatesBox(), nullptr);
    ASSERT_NE(panel->hideFullSetupsBox(), nullptr);
    // These two boxes start ticked, unlike the box for default pages, which starts unticked.
    EXPECT_TRUE(panel->hideDuplicatesBox()->GetValue());
    EXPECT_TRUE(panel->hideFullSetupsBox()->GetValue());
    auto source = numbered(3);
    for (auto& item : source->items) {
        item->path = u"/library/a.zvsscreen";
        item->entry.image_hash = "same";
    }
    source->items[2]->path = u"/library/full.zvs";
    source->items[2]->entry.image_hash = "other";
    panel->setSource(source);
    // Pages 1 and 2 share a picture, so page 2 is hidden as the duplicate, and page 3 is hidden as
    // a full setup file.
    EXPECT_EQ(shownPages(*panel), (std::vector<int>{1}));
    panel->hideDuplicatesBox()->SetValue(false);
    panel->hideDuplicatesBox()->clicked.emit(false);
    EXPECT_EQ(shownPages(*panel), (std::vector<int>{1, 2}));
    panel->hideFullSetupsBox()->SetValue(false);
    panel->hideFullSetupsBox()->clicked.emit(false);
    EXPECT_EQ(shownPages(*panel), (std::vector<int>{1, 2, 3}));
    // The grid lays out the rows of the reflow proxy. If its axis kept the old count after a
    // filter change, it would offer rows that no longer exist or miss new ones.
    EXPECT_EQ(panel->grid().rowAxis().count(), panel->reflow().rowCount()) << "the grid follows";
    panel->hideDuplicatesBox()->SetValue(true);
    panel->hideDuplicatesBox()->clicked.emit(true);
    // Page 3 has a hash of its own, so hiding duplicates again removes page 2 alone.
    EXPECT_EQ(shownPages(*panel), (std::vector<int>{1, 3}));
    EXPECT_EQ(panel->grid().rowAxis().count(), panel->reflow().rowCount());
    EXPECT_FALSE(panel->model().item(5)) << "a row without item is never shown";
}

// The import dialog can be narrower than the header's controls in one line:
// the header wraps and every control keeps at least its own minimum width,
// the tag filter's text included.
TEST_F(ScreenLibraryPanelTest, ANarrowHeaderWrapsAndKeepsEveryControlWhole)
{
    ScreenLibraryPanel* panel = makePanel(8 | 16 | 32);
    panel->setSource(numbered(20));
    ASSERT_TRUE(panel->hideDefaultPagesBox()->IsShown());
    for (const int width : {900, 520, 380}) {
        frame_->SetClientSize(wxSize(width, 600));
        frame_->Layout();
        // Layout is run by hand from the frame inwards, because the header's height depends on how
        // its controls wrap at the new width. The positions are then settled before they are
        // measured.
        panel->Layout();
        wxWindow* header = panel->tagFilter()->GetParent();
        header->Layout();
        // A control's rectangle is relative to its parent, so the header's client area is placed
        // at the origin to compare the two.
        const wxRect inside(wxPoint(0, 0), header->GetClientSize());
        for (wxWindow* control : {static_cast<wxWindow*>(panel->sortSelector()), static_cast<wxWindow*>(panel->tagFilter()),
                                  static_cast<wxWindow*>(panel->hideDefaultPagesBox()),
                                  static_cast<wxWindow*>(panel->hideFullSetupsBox())}) {
            const wxRect rect = control->GetRect();
            EXPECT_TRUE(inside.Contains(rect)) << width << ": " << control->GetName() << " at " << rect.x << ","
                                               << rect.y << " " << rect.width << "x" << rect.height;
            EXPECT_GE(rect.width, control->GetMinSize().x) << width << ": " << control->GetName();
        }
        // The tag filter has a floor of its own, given in device-independent pixels and therefore
        // scaled to the display.
        EXPECT_GE(panel->tagFilter()->GetSize().x, panel->FromDIP(240)) << width;
        // Wrapping makes the header taller, and the grid has to move down with it instead of being
        // covered.
        EXPECT_LE(header->GetRect().GetBottom(), panel->grid().GetRect().GetTop()) << width << ": header over grid";
    }
}

TEST_F(ScreenLibraryPanelTest, AListEmptiedByTheOptionsSaysWhy)
{
    ScreenLibraryPanel* panel = makePanel(1 | 8 | 16);
    auto source = numbered(3);
    for (auto& item : source->items)
        item->path = u"/library/race.zvs";
    panel->setSource(source);
    ASSERT_TRUE(shownPages(*panel).empty());
    EXPECT_TRUE(panel->emptyNote()->IsShown());
    // The note wraps to the panel's width.
    wxString note = panel->emptyNote()->GetLabel();
    // Wrapping puts line breaks into the label itself, and one could fall inside the phrase
    // searched for below. They are turned back into spaces first.
    note.Replace(wxS("\n"), wxS(" "));
    EXPECT_NE(note.Find(wxS("Hide full setup files")), wxNOT_FOUND) << note;
    // The note also gives a number: all three screens are hidden by the option.
    EXPECT_NE(note.Find(wxS("3")), wxNOT_FOUND) << note;

    // Unticked as the user does: the screens show and the note goes.
    panel->hideFullSetupsBox()->SetValue(false);
    panel->hideFullSetupsBox()->clicked.emit(false);
    EXPECT_EQ(shownPages(*panel).size(), 3u);
    EXPECT_FALSE(panel->emptyNote()->IsShown());

    // An empty folder is no filter's doing: no note.
    panel->setSource(numbered(0));
    // The note depends on rows having been filtered out, not on the list being empty.
    EXPECT_FALSE(panel->emptyNote()->IsShown());
}

TEST_F(ScreenLibraryPanelTest, GridLayoutByWidth)
{
    struct Case {
        int width;
        int rowHeight, minColumnWidth, columns, columnWidth;
    };
    // The figures fit a column count of width / 505, but at least 1, and a column width of (width
    // - 7) / columns, both rounded down. For 1200 that is 2 columns of 1193 / 2 = 596; for 1010 it
    // is 2 of 501. Nothing is clamped at zero, so a width of 5 gives a column of -2 and a row
    // height of -1.
    for (const Case c : {Case{1200, 160, 505, 2, 596}, Case{150, 112, 505, 1, 143}, Case{505, 160, 505, 1, 498},
                         Case{1010, 160, 505, 2, 501}, Case{5, -1, 505, 1, -2}}) {
        const ScreenLibraryPanel::GridLayout layout = ScreenLibraryPanel::gridLayout(c.width, frame_);
        EXPECT_EQ(layout.rowHeight, c.rowHeight) << c.width;
        EXPECT_EQ(layout.minColumnWidth, c.minColumnWidth) << c.width;
        EXPECT_EQ(layout.columns, c.columns) << c.width;
        EXPECT_EQ(layout.columnWidth, c.columnWidth) << c.width;
    }
}

TEST_F(ScreenLibraryPanelTest, TheGridFollowsItsWidth)
{
    ScreenLibraryPanel* panel = makePanel(32);
    panel->setSource(numbered(5));
    frame_->Show();
    // One panel goes from wide to narrow, so the column sizes set for two columns must be replaced
    // when only one is left.
    for (const int width : {1200, 150}) {
        frame_->SetClientSize(width + 40, 500);
        frame_->Layout();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return panel->grid().GetClientSize().x > 0; }));
        // The grid's client width is read back instead of being assumed, since the frame's size
        // does not say exactly how much the grid receives. The expected layout is computed from
        // the measured value.
        const int client = panel->grid().GetClientSize().x;
        const ScreenLibraryPanel::GridLayout layout = ScreenLibraryPanel::gridLayout(client, frame_);
        EXPECT_EQ(panel->reflow().columns(), layout.columns) << width;
        EXPECT_EQ(panel->minColumnWidth(), layout.minColumnWidth) << width;
        EXPECT_EQ(panel->grid().rowAxis().defaultSize(), float(layout.rowHeight)) << width;
        EXPECT_EQ(panel->grid().columnAxis().defaultSize(), float(layout.columnWidth)) << width;
        // Columns can have sizes of their own besides the default, so each one is checked; a
        // leftover size would not show in defaultSize().
        for (int column = 0; column < layout.columns; ++column)
            EXPECT_EQ(panel->grid().columnAxis().itemSize(column), float(layout.columnWidth)) << width;
    }
}

TEST_F(ScreenLibraryPanelTest, SortModesAreOfferedInTheirOrder)
{
    struct Case {
        int flags;
        std::vector<std::u16string> texts;
    };
    // Flags 32 and 33 differ in bit 1 alone, and it is this bit that adds the modes for date and
    // file name.
    const Case cases[] = {
        {32, {u"None", u"Screen Name (A-Z)", u"Screen Name (Z-A)"}},
        {33,
         {u"None", u"Screen Name (A-Z)", u"Screen Name (Z-A)", u"Modified Date (Most Recent)",
          u"Modified Date (Least Recent)", u"File Name (A-Z)", u"File Name (Z-A)"}},
    };
    for (const Case& c : cases) {
        ScreenLibraryPanel* panel = makePanel(c.flags);
        auto* selector = panel->sortSelector();
        ASSERT_NE(selector, nullptr);
        std::vector<std::u16string> texts;
        for (int i = 0; i < selector->count(); ++i)
            texts.push_back(selector->itemText(i));
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(selector->value(), ScreenLibrarySortMode::None);
        if (c.flags == 33) {
            // Texts and values are separate, so the mode behind the entry is checked too. The most
            // recent date comes first, at index 3, and swapping the two modes would leave the
            // texts above unchanged.
            EXPECT_EQ(selector->valueAt(3), ScreenLibrarySortMode::DateDesc);
            EXPECT_EQ(selector->valueAt(4), ScreenLibrarySortMode::DateAsc);
        }
        frame_->DestroyChildren();
        frame_->SetSizer(nullptr);
    }
}

TEST_F(ScreenLibraryPanelTest, SortModesOrderTheItems)
{
    ScreenLibraryPanel* panel = makePanel(1);
    auto source = std::make_shared<FakeLibrarySource>();
    struct Row {
        uint16_t page;
        const char16_t* name;
        const char16_t* path;
        uint64_t time;
    };
    // The rows are made to tie: two share each time, and the paths /a.zvs and /A.zvs differ only
    // in case.
    for (const Row& row : {Row{3, u"delta", u"/b.zvs", 10}, Row{2, u"Alpha", u"/a.zvs", 20},
                           Row{1, u"charlie", u"/b.zvs", 10}, Row{4, u"bravo", u"/A.zvs", 20}}) {
        auto item = source->add(row.page, row.name);
        item->path = row.path;
        item->time = row.time;
    }
    panel->setSource(source);
    struct Case {
        ScreenLibrarySortMode mode;
        std::vector<int> pages;
    };
    // File names compare without regard to case, so pages 2 and 4 tie on /a.zvs and fall back to
    // the page number. Descending modes reverse the main key but not this fallback: FileNameDesc
    // gives 1, 3 for /b.zvs and then 2, 4. None comes last to prove that the source's order 3, 2,
    // 1, 4 returns after sorting.
    const Case cases[] = {
        {ScreenLibrarySortMode::NameAsc, {2, 4, 1, 3}},
        {ScreenLibrarySortMode::NameDesc, {3, 1, 4, 2}},
        // Pages of one time, then of one file, by page number.
        {ScreenLibrarySortMode::DateDesc, {2, 4, 1, 3}},
        {ScreenLibrarySortMode::DateAsc, {1, 3, 2, 4}},
        {ScreenLibrarySortMode::FileNameAsc, {2, 4, 1, 3}},
        {ScreenLibrarySortMode::FileNameDesc, {1, 3, 2, 4}},
        {ScreenLibrarySortMode::None, {3, 2, 1, 4}},
    };
    for (const Case& c : cases) {
        // Setting the selector's value sorts by itself; no click has to be raised as with the
        // boxes.
        ASSERT_TRUE(panel->sortSelector()->setValue(c.mode));
        EXPECT_EQ(shownPages(*panel), c.pages) << int(c.mode);
    }
    EXPECT_FALSE(panel->sortProxy().isSorting());
}

TEST_F(ScreenLibraryPanelTest, SelectionOutlivesAResetWithoutReportingIt)
{
    ScreenLibraryPanel* panel = makePanel(32);
    auto source = numbered(4);
    panel->setSource(source);
    std::vector<std::vector<int>> reports;
    panel->selectionChanged.connect([&](const std::vector<std::shared_ptr<ScreenLibraryItem>>& items) {
        std::vector<int> pages;
        for (const auto& item : items)
            pages.push_back(item->pageNumber());
        reports.push_back(pages);
    });
    // A pointer of its own keeps the item alive and identifies it after its row has changed.
    const std::shared_ptr<ScreenLibraryItem> third = source->items[2];
    panel->selectItem(third);
    EXPECT_EQ(reports, (std::vector<std::vector<int>>{{3}}));
    EXPECT_EQ(panel->firstSelectedPageNumber(), 3);

    // The item moves to another row of the rebuilt list.
    source->items.erase(source->items.begin());
    // The list goes from pages 1, 2, 3, 4 to 2, 3, 9, 4, so page 3 moves from row 2 to row 1. A
    // selection restored by row number would land on page 9.
    source->items.insert(source->items.begin() + 2, std::make_shared<FakeLibraryItem>(9, u"New"));
    source->load();
    EXPECT_EQ(reports.size(), 1u) << "the restore reports nothing";
    // The grid selects cells of the reflowed layout; selectionIn() translates them to rows of the
    // library model, which can be compared with those of the source.
    const zarn::ModelSelection selected = panel->grid().selectionIn(&panel->model());
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.first().row(), source->rowOf(third.get()));
    EXPECT_EQ(panel->selectedItems(), (std::vector<std::shared_ptr<ScreenLibraryItem>>{third}));

    // Items the source no longer holds drop out of the grid's selection.
    panel->selectItem(source->items[0]);
    EXPECT_EQ(reports.size(), 2u);
    // The item selected just now is at the front, so this removes it from the source.
    source->items.erase(source->items.begin());
    source->load();
    EXPECT_TRUE(panel->grid().selectionIn(&panel->model()).isEmpty());
    // Losing a selected item in a reload is as silent as keeping one. A listener that needs the
    // current state after a reload must ask for it.
    EXPECT_EQ(reports.size(), 2u);

    panel->selectItem(third);
    EXPECT_EQ(panel->firstSelectedPageNumber(), 3);
    // Selecting null clears the selection. Being an explicit change, it is reported, with an empty
    // list, and the page number becomes -1.
    panel->selectItem(nullptr);
    EXPECT_EQ(panel->firstSelectedPageNumber(), -1);
    EXPECT_EQ(reports.back(), std::vector<int>{});
}

TEST_F(ScreenLibraryPanelTest, EnterChoosesTheSelectedItemOrPassesOn)
{
    ScreenLibraryPanel* panel = makePanel(32);
    auto source = numbered(3);
    panel->setSource(source);
    std::vector<int> chosen;
    panel->itemChosen.connect([&](std::shared_ptr<ScreenLibraryItem> item) { chosen.push_back(item->pageNumber()); });
    // Returns whether the handlers skipped the event. True means that the panel did not consume
    // the key and it may travel on to others, such as a dialog's default button.
    auto press = [&](int key) {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.SetEventObject(&panel->grid());
        panel->grid().ProcessWindowEvent(event);
        return event.GetSkipped();
    };
    EXPECT_TRUE(press(WXK_RETURN)) << "nothing selected: the key passes on";
    EXPECT_TRUE(chosen.empty());
    panel->selectItem(source->items[1]);
    EXPECT_FALSE(press(WXK_RETURN));
    EXPECT_FALSE(press(WXK_NUMPAD_ENTER));
    // Space passes on although an item is selected, so the list below holds just the two Enter
    // keys.
    EXPECT_TRUE(press(WXK_SPACE));
    EXPECT_EQ(chosen, (std::vector<int>{2, 2}));
}

TEST_F(ScreenLibraryPanelTest, ActivationReportsTheItemThenChoosesIt)
{
    ScreenLibraryPanel* panel = makePanel(32);
    auto source = numbered(3);
    panel->setSource(source);
    std::vector<std::string> events;
    // Both handlers write to the same list, which is what makes the order of the two signals
    // visible.
    panel->itemActivated.connect(
        [&](const std::shared_ptr<ScreenLibraryItem>& item) { events.push_back("activated " + std::to_string(item->pageNumber())); });
    panel->itemChosen.connect(
        [&](std::shared_ptr<ScreenLibraryItem> item) { events.push_back("chosen " + std::to_string(item->pageNumber())); });
    // The grid reports cells of the reflowed layout, where model row 2 can lie in another row and
    // column depending on the number of columns. The cell is therefore mapped and not written
    // down.
    const zarn::ModelIndex cell = panel->reflow().mapFrom(&panel->model(), zarn::ModelIndex(2, 0));
    panel->grid().activated().emit(cell);
    // Row 40 lies far beyond the three items, as an empty cell would. It maps to no item and
    // raises neither signal.
    panel->grid().activated().emit(zarn::ModelIndex(40, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"activated 3", "chosen 3"}));
}

TEST_F(ScreenLibraryPanelTest, BusyFollowsTheCacheContextOnUiUpdates)
{
    ScreenLibraryPanel* panel = makePanel(32);
    FakeCacheContext context;
    panel->setSource(std::make_shared<FakeLibrarySource>(&context));
    std::vector<bool> reports;
    panel->busyChanged.connect([&](bool busy) { reports.push_back(busy); });
    // Sends by hand the UI update event on which the panel polls its cache context, so the test
    // need not wait for idle time. The result tells whether the event was passed on.
    auto update = [&] {
        wxUpdateUIEvent event(panel->GetId());
        event.SetEventObject(panel);
        panel->ProcessWindowEvent(event);
        return event.GetSkipped();
    };
    EXPECT_TRUE(update()) << "the event passes on";
    context.busy = true;
    update();
    // The second update finds the same state. Only changes are reported, so it adds nothing to the
    // reports.
    update();
    context.busy = false;
    update();
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    EXPECT_FALSE(panel->isBusy());
    // This also lets go of the context, a local of this test that is destroyed before the frame
    // and its panel.
    panel->setSource(nullptr);
    // setBusy() reports true at once. The next update finds no source that could be busy and takes
    // it back, which gives the last two reports.
    panel->setBusy(true);
    update();
    EXPECT_EQ(reports, (std::vector<bool>{true, false, true, false})) << "no source: not busy";
}

TEST_F(ScreenLibraryPanelTest, StateRoundTrip)
{
    ScreenLibraryPanel* first = makePanel(57);
    ASSERT_TRUE(first->sortSelector()->setValue(ScreenLibrarySortMode::FileNameAsc));
    // No click is raised here, so what gets written must come from the boxes themselves and not
    // from a state kept by the click handler.
    first->hideDuplicatesBox()->SetValue(false);
    first->hideDefaultPagesBox()->SetValue(true);
    zarn::ArchiveXml writer(zarn::archiveflags::kWrite);
    {
        // The scope closes the "library" element when its block ends, which has to happen before
        // the archive is written out as text.
        zarn::ArchiveElementScope scope(writer, L"library");
        first->serializeState(writer);
    }
    zarn::String text;
    writer.write(&text, false);
    // The mode is stored as a number, and FileNameAsc is 5. Renumbering the modes would change the
    // meaning of states already saved.
    EXPECT_NE(text.find(u"sort=\"5\""), zarn::String::npos) << zarn::toUtf8(text);
    EXPECT_NE(text.find(u"<hide_duplicates>"), zarn::String::npos) << zarn::toUtf8(text);
    EXPECT_NE(text.find(u"<hide_full_setups>"), zarn::String::npos) << zarn::toUtf8(text);
    EXPECT_NE(text.find(u"<hide_default_pages>"), zarn::String::npos) << zarn::toUtf8(text);
    // The tag filter is written even while disabled, with its untagged and favourites choices on
    // by default.
    EXPECT_NE(text.find(u"<filter enabled=\"false\" untagged=\"true\" favourites=\"true\" mode=\"Any\""),
              zarn::String::npos)
        << zarn::toUtf8(text);

    frame_->DestroyChildren();
    frame_->SetSizer(nullptr);
    ScreenLibraryPanel* second = makePanel(57);
    auto source = numbered(2);
    source->items[0]->entry.image_hash = "same";
    source->items[1]->entry.image_hash = "same";
    for (auto& item : source->items)
        item->path = u"/x.zvsscreen";
    second->setSource(source);
    // Before the state is read the second panel has its defaults, so the duplicate is hidden. This
    // gives the check after reading something to change.
    EXPECT_EQ(shownPages(*second), (std::vector<int>{1}));
    zarn::ArchiveXml reader(zarn::archiveflags::kRead);
    reader.parse(text);
    {
        zarn::ArchiveElementScope scope(reader, L"library");
        second->serializeState(reader);
    }
    EXPECT_EQ(second->sortSelector()->value(), ScreenLibrarySortMode::FileNameAsc);
    EXPECT_TRUE(second->sortProxy().isSorting()) << "the panel re-sorted";
    EXPECT_FALSE(second->hideDuplicatesBox()->GetValue());
    EXPECT_TRUE(second->hideFullSetupsBox()->GetValue());
    EXPECT_TRUE(second->hideDefaultPagesBox()->GetValue());
    // The restored state unticks the duplicates box, and page 2 appears without a click. The box
    // for default pages is ticked but hides nothing, as neither item is default content.
    EXPECT_EQ(shownPages(*second), (std::vector<int>{1, 2})) << "the panel re-filtered";

    // A stored sort that no entry holds leaves the selector alone.
    zarn::ArchiveXml odd(zarn::archiveflags::kRead);
    // This archive carries nothing but an unknown sort number, so the selector must keep the mode
    // it has.
    odd.parse(u"<library sort=\"9\"/>");
    {
        zarn::ArchiveElementScope scope(odd, L"library");
        second->serializeState(odd);
    }
    EXPECT_EQ(second->sortSelector()->value(), ScreenLibrarySortMode::FileNameAsc);
}

// The header's tag filter counts the entries' tags, filters the rows by its
// state and keeps that state as "filter".
TEST_F(ScreenLibraryPanelTest, TheTagFilterCountsFiltersAndIsKept)
{
    ScreenLibraryPanel* panel = makePanel(1);
    ASSERT_NE(panel->tagFilter(), nullptr);
    auto source = numbered(4);
    // Tags are separated by semicolons and an empty text means untagged. "wet" thus counts 2, for
    // pages 1 and 4, and page 3 is the only untagged entry.
    const char16_t* tags[] = {u"wet", u"dry", u"", u"wet;dry"};
    for (size_t i = 0; i < 4; ++i) {
        source->items[i]->entry.tags = zarn::String(tags[i]);
        source->items[i]->path = u"/x.zvsscreen";
    }
    source->items[1]->entry.favourite = true;
    panel->setSource(source);
    EXPECT_EQ(zarn::toUtf8(panel->tagFilter()->text()), "(None)");
    ASSERT_NE(panel->tagFilter()->model().findTag(zarn::String(u"wet")), nullptr);
    EXPECT_EQ(panel->tagFilter()->model().findTag(zarn::String(u"wet"))->count, 2);
    EXPECT_EQ(panel->tagFilter()->model().untaggedRow().count, 1);
    EXPECT_EQ(panel->tagFilter()->model().favouritesRow().count, 1);
    // The counts are there while the filter is off, and an inactive filter hides nothing.
    EXPECT_EQ(shownPages(*panel), (std::vector<int>{1, 2, 3, 4}));

    struct Case {
        TagFilterMode mode;
        bool untagged;
        bool favourites;
        std::set<zarn::String> tags;
        std::vector<int> pages;
    };
    // All needs every tag, which only page 4 has. Any lets an entry through on a single match: in
    // the last case page 3 passes as untagged and page 2 as a favourite, with no tag chosen at
    // all.
    const Case cases[] = {
        {TagFilterMode::All, false, false, {zarn::String(u"wet"), zarn::String(u"dry")}, {4}},
        {TagFilterMode::Any, false, false, {zarn::String(u"wet")}, {1, 4}},
        {TagFilterMode::Any, true, true, {}, {2, 3}},
    };
    for (const Case& c : cases) {
        TagFilterState state;
        state.enabled = true;
        state.mode = c.mode;
        state.untagged = c.untagged;
        state.favourites = c.favourites;
        state.tags = c.tags;
        panel->tagFilter()->setState(state);
        EXPECT_EQ(shownPages(*panel), c.pages) << zarn::toUtf8(state.describe());
    }
    zarn::ArchiveXml writer(zarn::archiveflags::kWrite);
    {
        zarn::ArchiveElementScope scope(writer, L"library");
        panel->serializeState(writer);
    }
    zarn::String text;
    writer.write(&text, false);
    // A default state is disabled. Applying it brings all rows back, so the filtering checked at
    // the end can only come from the archive.
    TagFilterState off;
    panel->tagFilter()->setState(off);
    EXPECT_EQ(shownPages(*panel), (std::vector<int>{1, 2, 3, 4}));
    zarn::ArchiveXml reader(zarn::archiveflags::kRead);
    reader.parse(text);
    {
        zarn::ArchiveElementScope scope(reader, L"library");
        panel->serializeState(reader);
    }
    // The state written was that of the last case, so this text and these pages are its result.
    EXPECT_EQ(zarn::toUtf8(panel->tagFilter()->text()), "Any Of: Untagged, Favourites");
    EXPECT_EQ(shownPages(*panel), (std::vector<int>{2, 3}));
}

// "All Of: tag17, tag3" lets through only the entries that carry both: an
// entry that names tag3 twice and lacks tag17 stays hidden.
TEST_F(ScreenLibraryPanelTest, AllOfTheTagsCountsARepeatedTagOnce)
{
    ScreenLibraryPanel* panel = makePanel(1);
    ASSERT_NE(panel->tagFilter(), nullptr);
    auto source = numbered(3);
    // Two tags are wanted, and pages 1 and 3 each have two matching entries that name the same
    // tag. A filter that merely counted matches would let them through; only page 2 has both tags.
    const char16_t* tags[] = {u"tag3;tag3;tag9", u"tag3;tag17", u"tag17;tag17"};
    for (size_t i = 0; i < 3; ++i) {
        source->items[i]->entry.tags = zarn::String(tags[i]);
        source->items[i]->path = u"/x.zvsscreen";
    }
    panel->setSource(source);
    TagFilterState state;
    state.enabled = true;
    state.mode = TagFilterMode::All;
    state.untagged = false;
    state.favourites = false;
    state.tags = {zarn::String(u"tag3"), zarn::String(u"tag17")};
    panel->tagFilter()->setState(state);
    // The tags are listed in text order, not in the order given or by number: "tag17" precedes
    // "tag3" because 1 sorts before 3.
    EXPECT_EQ(zarn::toUtf8(panel->tagFilter()->text()), "All Of: tag17, tag3");
    EXPECT_EQ(shownPages(*panel), (std::vector<int>{2}));
}

TEST_F(ScreenLibraryPanelTest, PictureOfThePanelLightAndDark)
{
    for (bool dark : {false, true}) {
        zarn::test::ScopedTheme theme(dark);
        librarytest::fileLibraryColours(dark);
        ScreenLibraryPanel* panel = makePanel(1 | 8 | 32);
        auto source = std::make_shared<FakeLibrarySource>();
        const wxColour colours[] = {{40, 120, 200}, {200, 80, 40}, {60, 160, 90}, {150, 90, 170}, {90, 90, 90}};
        for (int n = 0; n < 5; ++n) {
            const std::string number = std::to_string(n + 1);
            auto item = source->add(uint16_t(n + 1), u"Screen " + zarn::String(number.begin(), number.end()));
            item->path = u"/library/race.zvs";
            item->time = 133000000000000000ull + uint64_t(n) * 36000000000ull;
            item->colour = colours[n];
            // The rows are made to differ so that one picture shows many states: tags on pages 1,
            // 3 and 5, a favourite on page 1, the selection on page 2, a disabled entry on page 4
            // and a picture not ready on page 5.
            item->entry.tags = n % 2 == 0 ? u"race;night" : u"";
            item->entry.favourite = n == 0;
            item->entry.comment = u"Lap times";
        }
        source->items[3]->entry.enabled = false;
        source->items[4]->ready = false;
        panel->setSource(source);
        panel->selectItem(source->items[1]);
        frame_->SetClientSize(1100, 560);
        frame_->Show();
        frame_->Layout();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*panel); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*panel, dark ? wxS("ScreenLibraryPanel-dark")
                                                            : wxS("ScreenLibraryPanel-light")));
        // As narrow as the import dialog gets: the header wraps.
        frame_->SetClientSize(480, 560);
        frame_->Layout();
        // The panel has already been painted once at the wide size. Draining the events lets the
        // resize and its repaint take effect before the second picture.
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*panel, dark ? wxS("ScreenLibraryPanel-narrow-dark")
                                                            : wxS("ScreenLibraryPanel-narrow-light")));
        frame_->Hide();
        frame_->DestroyChildren();
        frame_->SetSizer(nullptr);
    }
    librarytest::fileLibraryColours(false);
}

} // namespace
