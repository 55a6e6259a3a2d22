// The screens list grid: its controls made once, the all-screens row in
// front of the document's pages, unused pages hidden until the box is
// ticked, and the page numbers of the selected rows.
#include <screens/library/ScreensListGridUI.h>

#include "LibraryViewTestSupport.h"
#include "ScreenLibrarySourcesTestSupport.h"

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/library/ScreenLibraryItemAllScreens.h>
#include <screens/library/ScreensListGridLibrarySource.h>

#include <opalite5/Identifiers.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "zarn/gui/wx/core/Dpi.h"

namespace {

namespace gw = zarn::gui::wx;

// Each test starts with an open document of pages 1, 2, 3 and 5 and an empty frame. The grid
// itself is made by made(), not in SetUp(), so the tests of the library source run without any
// controls.
class ScreensListGridUITest : public librarytest::LibrarySourcesTest {
protected:
    void SetUp() override
    {
        LibrarySourcesTest::SetUp();
        librarytest::fileLibraryColours(false);
        // The instance is a shared pointer to this fixture's cache, so TearDown() has to set it
        // back to null before the base fixture is torn down.
        gw::CacheContext::setInstance(&cache());
        document = openSetup(makeSetup("pages", {1, 2, 3, 5}), {1, 2, 3, 5});
        // Pages 1 and 5 hold more than their page number.
        for (const uint16_t id : {1, 5}) {
            ScreenPage& p = page(id);
            // Checked before and after the edit, so it is the edit alone that turns the page into
            // a used one. Pages 2 and 3 are left as they are and count as unused.
            ASSERT_TRUE(p.isDefaultContent()) << id;
            edit(*document, [&] {
                ASSERT_TRUE(setString(p.gaugeModel().gauges().front()->item().get(), VID_VARSTR, u"Lap"));
            });
            ASSERT_FALSE(p.isDefaultContent()) << id;
        }
        host_ = new wxFrame(nullptr, wxID_ANY, wxS("dialog"), wxDefaultPosition, wxSize(500, 600));
    }
    void TearDown() override
    {
        // The order matters: the UI object goes while its controls still have their parent.
        // Destroy() only queues a frame for deletion, so the events are drained to finish it
        // before the cache instance and the document go.
        ui_.reset();
        host_->Destroy();
        zarn::test::drainEvents();
        gw::CacheContext::setInstance(nullptr);
        document.reset();
        LibrarySourcesTest::TearDown();
    }

    // Only for ids the document has, since the result is dereferenced unchecked.
    ScreenPage& page(uint16_t id) { return *dynamic_cast<Screen&>(document->screen()).page(id); }

    // Call it once per test, before anything that uses ui_. The frame takes ownership of the sizer
    // that create() returns; the returned reference holds until ui_ is reset.
    ScreensListGridUI& made()
    {
        ui_ = std::make_unique<ScreensListGridUI>();
        host_->SetSizer(ui_->create(host_));
        host_->Layout();
        return *ui_;
    }
    // The page numbers of the grid's rows, in its order.
    std::vector<int> shownPages() const
    {
        std::vector<int> pages;
        zarn::ModelProxyHide& filter = ui_->filter();
        for (int row = 0; row < filter.rowCount(); ++row) {
            // Filter rows are mapped back because the model counts hidden pages too. With pages 2
            // and 3 hidden, filter row 2 is source row 4, which is page 5. Needs a document to be
            // set, as model() is null without one.
            const zarn::ModelIndex source = filter.mapToSource(zarn::ModelIndex(row, 0));
            pages.push_back(ui_->model()->item(source.row())->pageNumber());
        }
        return pages;
    }
    void setShowUnused(bool on)
    {
        ui_->showUnusedBox()->SetValue(on);
        // Setting a wxWidgets check box from code sends no click event, so the signal is emitted
        // by hand. It is emitted even when the value stays the same.
        ui_->showUnusedBox()->clicked.emit(on);
    }
    // The column is the largest int, which no real column has; the tests use the index to select a
    // row.
    static zarn::ModelIndex row(int r) { return zarn::ModelIndex(r, std::numeric_limits<int>::max()); }

    std::shared_ptr<SetupModel> document;
    wxFrame* host_ = nullptr;
    std::unique_ptr<ScreensListGridUI> ui_;
};

TEST_F(ScreensListGridUITest, CreateMakesTheGridAboveTheBoxOnce)
{
    ScreensListGridUI& ui = made();
    ASSERT_NE(ui.grid(), nullptr);
    ASSERT_NE(ui.showUnusedBox(), nullptr);
    EXPECT_EQ(ui.grid()->GetParent(), host_);
    EXPECT_EQ(ui.showUnusedBox()->GetParent(), host_);
    EXPECT_EQ(ui.showUnusedBox()->GetLabel(), wxS("Show Unused Screens"));
    EXPECT_FALSE(ui.showUnusedBox()->GetValue());
    wxSizer* sizer = host_->GetSizer();
    ASSERT_EQ(sizer->GetItemCount(), 2u);
    EXPECT_EQ(static_cast<wxBoxSizer*>(sizer)->GetOrientation(), wxVERTICAL);
    EXPECT_EQ(sizer->GetItem(size_t(0))->GetWindow(), ui.grid());
    // Proportion 1 gives the grid all spare height while the box, at 0, keeps its own. wxEXPAND
    // makes both fill the width.
    EXPECT_EQ(sizer->GetItem(size_t(0))->GetProportion(), 1);
    EXPECT_NE(sizer->GetItem(size_t(0))->GetFlag() & wxEXPAND, 0);
    EXPECT_EQ(sizer->GetItem(size_t(1))->GetWindow(), ui.showUnusedBox());
    EXPECT_EQ(sizer->GetItem(size_t(1))->GetProportion(), 0);
    EXPECT_NE(sizer->GetItem(size_t(1))->GetFlag() & wxEXPAND, 0);
    // Scaled with the grid's own DPI, so the expected height holds on displays of any scale.
    EXPECT_EQ(ui.grid()->rowAxis().defaultSize(), float(gw::scaleByDpi(ui.grid(), 40)));
    EXPECT_EQ(ui.grid()->model(), &ui.filter());

    try {
        // A second call has to throw before it makes a control; the child count below would
        // otherwise exceed the grid and the box.
        ui.create(host_);
        FAIL() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "ScreensListGridUI::create already called");
    }
    EXPECT_EQ(host_->GetChildren().GetCount(), 2u) << "nothing more was made";
}

TEST_F(ScreensListGridUITest, WithoutADocumentNothingIsListed)
{
    ScreensListGridUI& ui = made();
    // The model exists only while a document is set, but the filter can be asked before that and
    // reports no rows.
    EXPECT_EQ(ui.model(), nullptr);
    EXPECT_EQ(ui.filter().rowCount(), 0);
    EXPECT_TRUE(ui.selectedPages().empty());
    ui.setSetup(document);
    // Three of the five source rows: all screens, page 1 and page 5. Pages 2 and 3 are filtered
    // out.
    EXPECT_EQ(ui.filter().rowCount(), 3);
    ui.setSetup(nullptr);
    EXPECT_EQ(ui.model(), nullptr);
    EXPECT_EQ(ui.filter().rowCount(), 0);
    EXPECT_EQ(ui.grid()->rowAxis().count(), 0);
    EXPECT_TRUE(ui.selectedPages().empty());
}

TEST_F(ScreensListGridUITest, UnusedPagesAreHiddenUntilTheBoxIsTicked)
{
    ScreensListGridUI& ui = made();
    ui.setSetup(document);
    struct Case {
        bool showUnused;
        std::vector<int> pages;
    };
    // The last case repeats the first, so unticking has to hide the pages again.
    for (const Case& c : {Case{false, {0, 1, 5}}, Case{true, {0, 1, 2, 3, 5}}, Case{false, {0, 1, 5}}}) {
        setShowUnused(c.showUnused);
        EXPECT_EQ(shownPages(), c.pages) << c.showUnused;
        EXPECT_EQ(ui.grid()->rowAxis().count(), int(c.pages.size())) << "the grid follows";
    }
    // A page that is put to use is listed at the next look.
    edit(*document, [&] { setString(page(3).gaugeModel().gauges().front()->item().get(), VID_VARSTR, u"Pit"); });
    // The box was already off. Emitting the same value makes the filter look at the pages again,
    // and page 3 now counts as used while page 2 stays hidden.
    setShowUnused(false);
    EXPECT_EQ(shownPages(), (std::vector<int>{0, 1, 3, 5}));
}

TEST_F(ScreensListGridUITest, SelectedPagesFollowTheSelectedRows)
{
    ScreensListGridUI& ui = made();
    ui.setSetup(document);
    EXPECT_EQ(ui.selectedPages(), (std::vector<uint16_t>{0})) << "the all-screens row is selected first";

    struct Case {
        bool showUnused;
        std::vector<int> rows;
        std::vector<uint16_t> pages;
    };
    // Rows are those the grid shows, so row 2 means page 5 with unused pages hidden and page 2
    // with them shown. The result follows row order, not the order of selecting: rows {2, 0} give
    // pages {0, 5}.
    const Case cases[] = {
        {false, {0}, {0}},
        {false, {2, 0}, {0, 5}},
        {true, {1, 3, 4}, {1, 3, 5}},
        {true, {2}, {2}},
        {true, {}, {}},
    };
    for (const Case& c : cases) {
        setShowUnused(c.showUnused);
        zarn::ModelSelection selection;
        for (const int r : c.rows)
            selection.add(row(r));
        ui.grid()->select(selection);
        EXPECT_EQ(ui.selectedPages(), c.pages) << c.showUnused << " " << c.rows.size();
    }
}

TEST_F(ScreensListGridUITest, ANewDocumentSelectsItsAllScreensRow)
{
    ScreensListGridUI& ui = made();
    ui.setSetup(document);
    setShowUnused(true);
    ui.grid()->select(zarn::ModelSelection(row(3)));
    EXPECT_EQ(ui.selectedPages(), (std::vector<uint16_t>{3}));
    const std::shared_ptr<SetupModel> other = openSetup(makeSetup("other", {4, 7}), {4, 7});
    ui.setSetup(other);
    // Pages 4 and 7 are unedited, yet listed: the ticked box carries over to the new document. The
    // old selection, row 3, does not exist here, and row 0 is selected instead.
    EXPECT_EQ(shownPages(), (std::vector<int>{0, 4, 7}));
    EXPECT_EQ(ui.selectedPages(), (std::vector<uint16_t>{0}));
    // The grid lets go of the document before it is closed. The reset in TearDown() then finds
    // nothing to do.
    ui_.reset();
    other->close();
}

TEST_F(ScreensListGridUITest, TheSourcePutsTheAllScreensItemInFront)
{
    ScreensListGridLibrarySource source(&cache(), document);
    ASSERT_EQ(source.count(), 5u);
    EXPECT_NE(dynamic_cast<ScreenLibraryItemAllScreens*>(source.getItem(0).get()), nullptr);
    EXPECT_EQ(source.getItem(0)->pageNumber(), 0);
    struct Case {
        int row;
        uint16_t page;
    };
    // Rows run without gaps while page numbers do not: page 4 is missing, so row 4 is page 5.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 5}}) {
        EXPECT_EQ(source.pageIdFromRow(c.row), c.page) << c.row;
        EXPECT_EQ(source.rowFromPageId(c.page), c.row) << c.page;
        EXPECT_EQ(source.rowOf(source.getItem(c.row).get()), c.row) << c.row;
        EXPECT_EQ(source.getItem(c.row)->pageNumber(), c.page) << c.row;
    }
    for (const uint16_t missing : {4, 6, 253})
        EXPECT_EQ(source.rowFromPageId(missing), -1) << missing;
    // With five items the last row is 4; a row past either end gives an empty pointer.
    EXPECT_FALSE(source.getItem(5));
    EXPECT_FALSE(source.getItem(-1));
    EXPECT_EQ(source.rowOf(nullptr), -1);
    EXPECT_EQ(source.cacheContext(), &cache());
}

TEST_F(ScreensListGridUITest, TheSourceShiftsThePageSourcesSignalsByOneRow)
{
    ScreensListGridLibrarySource source(&cache(), document);
    int resets = 0;
    std::vector<int> rows;
    source.reset.connect([&] { ++resets; });
    source.rowChanged.connect([&](int r) { rows.push_back(r); });
    edit(*document, [&] { page(5).setName(u"Pit lane"); });
    ASSERT_FALSE(rows.empty());
    // Page 5 is the fourth page, index 3 among the pages, and row 4 behind the all-screens item.
    // Only the last signal is checked, as a rename may send more than one.
    EXPECT_EQ(rows.back(), 4);
    EXPECT_EQ(zarn::toUtf8(source.getItem(4)->name()), "5: Pit lane");
    edit(*document, [&] { page(2).item()->remove(); });
    EXPECT_EQ(resets, 1);
    ASSERT_EQ(source.count(), 4u);
    // Without page 2 the rows are 0, 1, 3 and 5, so page 3 moves up to row 2 and page 5 to row 3.
    EXPECT_EQ(source.pageIdFromRow(2), 3);
    EXPECT_EQ(source.rowFromPageId(5), 3);
    EXPECT_EQ(source.getItem(0)->pageNumber(), 0) << "the all-screens item stays in front";
}

} // namespace
