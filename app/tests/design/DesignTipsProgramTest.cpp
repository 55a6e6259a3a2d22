// The Design page's tips through the program's tip service, with the pointer
// where a person leaves it: a main-window tip never lies over the Import
// Screen dialog that stands over the page, while a tool away from the dialog
// still shows its tip; the room between the tiles of Ctrl+Tab's list of the
// screens shows none.

#include "DesignTestSupport.h"
#include "../setuptab/MainFrameProgramTest.h"

#include <filesystem>

#include <screens/library/ScreenLibraryPanel.h>
#include <screens/library/ScreenListPopup.h>

#include <wx/aui/auibar.h>
#include <wx/uiaction.h>

#include "design/GaugeListPanel.h"
#include "design/ScreenLibraryDialog.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/popup/ToolTip.h"
#include "zarn/gui/wx/popup/ToolTipService.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/ToolTipWindows.h"
#include "zarn/testing/UiWait.h"

namespace designtest {
namespace {

using vantic::design::ScreensTabPanel;

class DesignTipsProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    DesignTipsProgramTest() { frameSize_ = wxSize(1280, 800); }
    ScreensTabPanel* openDemo()
    {
        const zarn::String path = dir_.at("design-demo.zvs");
        std::filesystem::copy_file(std::filesystem::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs",
                                   zarn::toUtf8(path));
        return openOnDesignPage(*mainFrame_, path);
    }
    static const gw::ToolTip* shownTip() { return zarn::test::RunningToolTips::shown(); }
    // The pointer onto the point and on by a pixel, as a hand comes to rest.
    static void restAt(const wxPoint& at)
    {
        wxUIActionSimulator sim;
        ASSERT_TRUE(zarn::test::movePointer(sim, at));
        ASSERT_TRUE(zarn::test::movePointer(sim, at + wxPoint(1, 0)));
    }
    // Waits until the service's clock has run past the rest time and a
    // little more: a tip that is to show has shown by then.
    static bool restTimePassed()
    {
        gw::ToolTipService& tips = gw::ToolTipService::instance();
        const uint64_t from = tips.clock();
        const auto wait = static_cast<uint64_t>(tips.delay() * 1000.0) + 400;
        return zarn::test::waitUntil([&] { return tips.clock() > from + wait; });
    }
    static vantic::design::ScreenLibraryDialog* openLibraryDialog()
    {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<vantic::design::ScreenLibraryDialog*>(top); dialog && dialog->IsShown())
                return dialog;
        return nullptr;
    }

    zarn::test::TempDir dir_{"design-tips"};
    // Made before the frame and gone after it.
    zarn::test::RunningToolTips tips_;
};

TEST_F(DesignTipsProgramTest, AMainWindowTipNeverLiesOverTheImportScreenDialog)
{
    ScreensTabPanel* tab = openDemo();
    ASSERT_NE(tab, nullptr);
    // Screen > Import Screen...: the dialog stands over the page.
    ASSERT_TRUE(trigger("actions/screenImport"));
    vantic::design::ScreenLibraryDialog* dialog = nullptr;
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        dialog = openLibraryDialog();
        return dialog != nullptr && dialog->IsShownOnScreen();
    }));
    zarn::test::drainEvents();
    const wxRect over = dialog->GetScreenRect();

    // A kind of the gauge palette right above the dialog: its tip, below
    // the palette, would lie over the dialog's folder bar.
    gw::ModelGrid& palette = *tab->gaugeList()->grid();
    int cell = -1;
    for (int row = 0; row < palette.rowAxis().count() && cell < 0; ++row) {
        const wxPoint at = zarn::test::cellOnScreen(palette, row, 0);
        if (at.x > over.x + 20 && at.x < over.GetRight() - 200 && at.y < over.y)
            cell = row;
    }
    ASSERT_GE(cell, 0) << "no kind of the palette stands above the dialog";
    ASSERT_FALSE(palette.tooltipText(cell, 0).empty()) << "the kind has a tip";
    restAt(zarn::test::cellOnScreen(palette, cell, 0));
    ASSERT_TRUE(restTimePassed());
    const gw::ToolTip* tip = shownTip();
    EXPECT_TRUE(tip == nullptr || !tip->GetScreenRect().Intersects(over))
        << "\"" << zarn::toUtf8(tip->text()) << "\" lies over the dialog";

    // A tool left of the dialog: its tip lies clear of it, and shows.
    wxAuiToolBar* tools = mainFrame_->toolBar();
    wxAuiToolBarItem* tool = tools->FindToolByIndex(0);
    ASSERT_NE(tool, nullptr);
    ASSERT_FALSE(tool->GetShortHelp().empty());
    const wxRect rect = tools->GetToolRect(tool->GetId());
    const wxPoint at = tools->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
    ASSERT_LT(at.x + 150, over.x) << "the first tool stands left of the dialog";
    restAt(at);
    ASSERT_TRUE(zarn::test::waitUntil([] { return shownTip() != nullptr; })) << "the tool's tip did not show";
    EXPECT_FALSE(shownTip()->GetScreenRect().Intersects(over));
    dialog->Destroy();
}

// Ctrl+Tab's list of the screens: resting on a tile shows its tip; moved
// into the room below that tile, between it and the next, the tip goes.
TEST_F(DesignTipsProgramTest, TheScreenListShowsNoTipBetweenItsTiles)
{
    ScreensTabPanel* tab = openDemo();
    ASSERT_NE(tab, nullptr);
    gw::ToolTipService& tips = gw::ToolTipService::instance();
    tips.setDuration(60.0);
    struct Restore {
        ~Restore() { gw::ToolTipService::instance().setDuration(gw::ToolTipService::kDefaultShowTime); }
    } restore;
    clickAt(*tab->screenPanel(), wxPoint(5, 5));
    zarn::test::drainEvents();
    wxUIActionSimulator().Char(WXK_TAB, wxMOD_CONTROL);
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        return tab->screenListPopup() != nullptr && tab->screenListPopup()->IsShownOnScreen();
    }));
    ScreenListPopup* popup = tab->screenListPopup();
    ASSERT_TRUE(zarn::test::activate(*popup));
    gw::ModelGrid& grid = popup->libraryPanel().grid();
    int row = -1;
    int column = -1;
    for (int r = 0; r < grid.rowAxis().count() && row < 0; ++r)
        for (int c = 0; c < grid.columnAxis().count(); ++c)
            if (zarn::toUtf8(grid.tooltipText(r, c)).starts_with("Screen 4\n"))
                row = r, column = c;
    ASSERT_GE(row, 0) << "the list shows no \"Screen 4\"";
    const wxRect cell = grid.cellRect(row, column);
    ASSERT_LT(cell.GetBottom(), grid.viewport()->GetClientSize().y) << "the tile is shown whole";
    const wxPoint onTile = grid.viewport()->ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 4, cell.height / 2));
    restAt(onTile);
    ASSERT_TRUE(zarn::test::waitUntil([] { return shownTip() != nullptr; })) << "no tip over the tile";
    EXPECT_TRUE(zarn::toUtf8(shownTip()->text()).starts_with("Screen 4\n"));

    // Below the tile, in the room the cell leaves before the next row.
    const wxPoint below =
        grid.viewport()->ClientToScreen(wxPoint(cell.x + cell.width / 4, cell.GetBottom() - grid.FromDIP(3)));
    restAt(below);
    ASSERT_TRUE(restTimePassed());
    const gw::ToolTip* tip = shownTip();
    EXPECT_EQ(tip, nullptr) << "\"" << zarn::toUtf8(tip->text()) << "\" over the room between the tiles";
}


// Resting on a value gauge's Format row shows how a format is written, a
// lap time's letters ("msff") among them.
TEST_F(DesignTipsProgramTest, TheFormatRowsTipSaysHowAFormatIsWritten)
{
    ScreensTabPanel* tab = openDemo();
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    const std::shared_ptr<Gauge> value = clickGaugeOfKind(canvas, 6);
    ASSERT_NE(value, nullptr) << "the demo holds a value gauge";
    gw::PropertyForm& form = *tab->propertyForm();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return formRowOf(form, "gauge/formatString") != nullptr; }));
    gw::PropertyForm::PropertyRow* row = formRowOf(form, "gauge/formatString");
    wxWindow* label = row->label.get();
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return label->IsShownOnScreen(); }));
    restAt(label->ClientToScreen(wxPoint(label->GetClientSize().x / 2, label->GetClientSize().y / 2)));
    ASSERT_TRUE(zarn::test::waitUntil([] { return shownTip() != nullptr; })) << "the row shows no tip";
    const std::string tip = zarn::toUtf8(shownTip()->text());
    EXPECT_NE(tip.find("msff"), std::string::npos) << tip;
    EXPECT_NE(tip.find("without ':'"), std::string::npos) << tip;
    EXPECT_NE(tip.find("# a digit shown only when needed"), std::string::npos) << tip;
    auto* shown = const_cast<gw::ToolTip*>(shownTip());
    ASSERT_TRUE(zarn::test::waitUntil([&] { return shown->IsShownOnScreen(); }));
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(*shown, "DesignTips-format"));
}

} // namespace
} // namespace designtest
