// The pop-up menus of the Screens and Design pages in the program, in both
// themes: a screen tile's, the design canvas's over a gauge and the gauge
// tree's, each opened by a right click as a person does, every item given a
// picture showing it and no complaint of the toolkit.

#include "DesignTestSupport.h"
#include "PopupMenusInThemes.h"
#include "../setuptab/MainFrameProgramTest.h"

#include <filesystem>
#include <string>
#include <vector>

#include <screens/gauges/GaugeModel.h>
#include <screens/library/ScreenLibraryPanel.h>
#include <screens/library/ScreenLibrarySource.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>

#include "configure/ConfigureTab.h"
#include "design/GaugeTreePanel.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTab.h"
#include "design/ScreensTabPanel.h"
#include "frame/AppMainFrame.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/model/ModelProxyReflow.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"

namespace designtest {
namespace {

namespace fs = std::filesystem;
using zarn::test::PopupMenuEntry;

// Each test follows one path: open the demo, reach the panel under test, work out a screen point
// inside it, and hand that point to rightClickMenu, whose returned entries are then checked. The
// bool parameter of the suite selects the theme, so a test body holds nothing specific to one.
class ScreensPopupMenusProgramTest : public setuptab_test::MainFrameProgramTest,
                                     public zarn::test::PopupMenusInThemes {
protected:
    ScreensPopupMenusProgramTest() { frameSize_ = wxSize(1280, 800); }

    // The demo opened as from the File menu: the window shows its Screens page.
    vantic::design::ScreensTab* openDemo()
    {
        const zarn::String path = dir_.at("design-demo.zvs");
        // copy_file throws if the destination exists, so openDemo can run once per test; gtest
        // builds a new fixture, and with it a new dir_, for each one. The program opens the copy,
        // not the shared test data.
        fs::copy_file(fs::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs", zarn::toUtf8(path));
        // ASSERT macros need a void function, so failures here are only recorded and the caller
        // checks the returned pointer.
        EXPECT_TRUE(mainFrame_->openSetupFile(path));
        EXPECT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::drainEvents();
        return mainFrame_->configureTab()->screensTab();
    }
    // The first page shown on the Design page.
    vantic::design::ScreensTabPanel* showDesignPage()
    {
        EXPECT_TRUE(mainFrame_->configureTab()->showPageByKey(u"design"));
        zarn::test::drainEvents();
        // Null when the current page is of another type, which callers must check before use.
        return dynamic_cast<vantic::design::ScreensTabPanel*>(mainFrame_->configureTab()->currentPage());
    }

    zarn::test::TempDir dir_{"screens-popup-menus"};
};

TEST_P(ScreensPopupMenusProgramTest, AScreenTilesMenuShowsItsCommands)
{
    vantic::design::ScreensTab* tab = openDemo();
    ASSERT_NE(tab, nullptr);
    ScreenLibraryPanel& tiles = *tab->libraryPanel();
    ASSERT_TRUE(tiles.source());
    const uint16_t pageId = dynamic_cast<Screen&>(mainFrame_->setup()->screen()).pageIds().front();
    const int row = tiles.source()->rowFromPageId(pageId);
    ASSERT_GE(row, 0);
    // The source numbers its pages in one column, while the grid shows them through the reflow
    // proxy, so the source row has to be mapped to the grid's own row and column.
    const zarn::ModelIndex cell = tiles.reflow().mapFrom(&tiles.model(), zarn::ModelIndex(row, 0));
    // Scrolling moves the cells, so it comes before cellRect is read; a rectangle taken earlier
    // could point at another tile.
    tiles.grid().ensureCellVisible(cell.row(), cell.column());
    zarn::test::drainEvents();
    const wxRect rect = tiles.grid().cellRect(cell.row(), cell.column());
    // The click lands on the tile's centre: a cell at (10, 20) sized 100 by 60 gives (60, 50) in
    // the viewport, then converted to screen coordinates.
    const std::vector<PopupMenuEntry> shown = rightClickMenu(
        "ScreensPopupMenus-tile", tiles.grid().viewport()->ClientToScreen(rect.GetPosition() + rect.GetSize() / 2));
    // Stops the test here, because the next line indexes the second entry.
    ASSERT_GE(shown.size(), 4u) << "the page's commands";
    // This pins the position as well as the label: an entry added above Duplicate fails the test.
    EXPECT_EQ(shown[1].label, zarn::toUtf8(action("actions/screenDuplicate").displayLabel()));
}

TEST_P(ScreensPopupMenusProgramTest, TheCanvassMenuOverAGaugeShowsTheEditingCommands)
{
    ASSERT_NE(openDemo(), nullptr);
    vantic::design::ScreensTabPanel* design = showDesignPage();
    ASSERT_NE(design, nullptr);
    vantic::design::ScreenPanel& canvas = *design->screenPanel();
    ASSERT_NE(canvas.page(), nullptr);
    // Guards the front() call below, which is undefined on an empty list.
    ASSERT_FALSE(canvas.page()->gaugeModel().gauges().empty());
    const GaugeRect r = canvas.page()->gaugeModel().gauges().front()->rect();
    // A gauge's rectangle is in page coordinates; the view converts it to the canvas window's
    // before ClientToScreen can apply.
    const wxRect gauge = canvas.view().pageToWindow(wxRect(r.x, r.y, r.width, r.height));
    const std::vector<PopupMenuEntry> shown =
        rightClickMenu("ScreensPopupMenus-canvas", canvas.ClientToScreen(gauge.GetPosition() + gauge.GetSize() / 2));
    ASSERT_FALSE(shown.empty());
    // Looked up by label, so Copy may stand anywhere in the menu.
    EXPECT_NE(zarn::test::findPopupMenuEntry(shown, zarn::toUtf8(action("actions/editCopy").displayLabel())), nullptr)
        << "the canvas offers Copy";
}

TEST_P(ScreensPopupMenusProgramTest, TheGaugeTreesMenuOpensOverARow)
{
    ASSERT_NE(openDemo(), nullptr);
    vantic::design::ScreensTabPanel* design = showDesignPage();
    ASSERT_NE(design, nullptr);
    zarn::gui::wx::AbstractGrid& grid = *design->gaugeTree()->grid();
    // The click goes to cell (0, 0), which exists only if the tree has a row.
    ASSERT_GT(grid.rowAxis().count(), 0);
    const std::vector<PopupMenuEntry> shown =
        rightClickMenu("ScreensPopupMenus-tree", zarn::test::cellOnScreen(grid, 0, 0));
    EXPECT_FALSE(shown.empty());
}

// Bool() yields false and true, so the three tests run as six, with themeName supplying the suffix
// of each.
INSTANTIATE_TEST_SUITE_P(Themes, ScreensPopupMenusProgramTest, ::testing::Bool(), zarn::test::themeName);

} // namespace
} // namespace designtest
