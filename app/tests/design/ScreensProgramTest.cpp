// The program's way through the screens: the window opens on the Screens
// page, a double-click on a tile shows that page on the Design page, the
// tile's menu duplicates another page into it, gauges are copied to another
// page through the screen pop-up, and the tree reorders them; each change is
// one step that the frame's undo takes back.

#include "DesignTestSupport.h"
#include "GaugePanelsTestSupport.h"
#include "../setuptab/MainFrameProgramTest.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/TextGauge.h>
#include <screens/library/ScreenLibraryItem.h>
#include <screens/library/ScreenLibraryPanel.h>
#include <screens/library/ScreenLibrarySource.h>
#include <screens/library/ScreenLibrarySourceSetup.h>
#include <screens/library/ScreenListPopup.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>

#include <wx/button.h>
#include <wx/uiaction.h>

#include "configure/ConfigureTab.h"
#include "design/ScreenEditor.h"
#include "design/ScreenLibraryDialog.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTab.h"
#include "design/ScreensTabPanel.h"
#include "frame/AppMainFrame.h"
#include "zarn/gui/wx/cache/CacheContext.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "zarn/model/ModelProxyReflow.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace designtest {
namespace {

namespace fs = std::filesystem;
using vantic::design::ScreensTab;
using vantic::design::ScreensTabPanel;

class ScreensProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    ScreensProgramTest() { frameSize_ = wxSize(1280, 800); }

    // The demo opened as from the File menu: the window shows its Screens page.
    ScreensTab* openDemo()
    {
        const zarn::String path = dir_.at("design-demo.zvs");
        fs::copy_file(fs::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs", zarn::toUtf8(path));
        EXPECT_TRUE(mainFrame_->openSetupFile(path));
        EXPECT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::drainEvents();
        EXPECT_EQ(zarn::toUtf8(mainFrame_->configureTab()->currentPageKey()), "screens");
        return mainFrame_->configureTab()->screensTab();
    }
    Screen& screenOfSetup() { return dynamic_cast<Screen&>(mainFrame_->setup()->screen()); }
    ScreensTabPanel* designPage()
    {
        return dynamic_cast<ScreensTabPanel*>(mainFrame_->configureTab()->currentPage());
    }
    static std::string lastStepText()
    {
        const zarn::CommandHistory& history = zarn::CommandHistory::instance();
        return history.position() > 0
                   ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }
    static int historyPosition() { return zarn::CommandHistory::instance().position(); }

    // The tile's cell on the grid, in the grid's viewport.
    static wxRect tileCell(ScreenLibraryPanel& panel, uint16_t pageId)
    {
        const int row = panel.source()->rowFromPageId(pageId);
        EXPECT_GE(row, 0) << pageId;
        const zarn::ModelIndex cell = panel.reflow().mapFrom(&panel.model(), zarn::ModelIndex(row, 0));
        panel.grid().ensureCellVisible(cell.row(), cell.column());
        return panel.grid().cellRect(cell.row(), cell.column());
    }
    // The button's presses on the tile, as the mouse gives them to the grid.
    static void clickTile(ScreenLibraryPanel& panel, uint16_t pageId, bool twice)
    {
        const wxRect cell = tileCell(panel, pageId);
        std::vector<wxEventType> presses{wxEVT_LEFT_DOWN, wxEVT_LEFT_UP};
        if (twice)
            presses.insert(presses.end(), {wxEVT_LEFT_DCLICK, wxEVT_LEFT_UP});
        for (wxEventType type : presses) {
            wxMouseEvent event(type);
            event.SetPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
            event.SetLeftDown(type != wxEVT_LEFT_UP);
            event.SetEventObject(panel.grid().viewport());
            panel.grid().onMouse(event);
        }
        zarn::test::drainEvents();
    }
    // The cache's pictures reach the GUI thread on the animation timer's tick.
    static void deliver()
    {
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        gw::AnimTimer::instance()->onTick();
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    }
    static vantic::design::ScreenLibraryDialog* openLibraryDialog()
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<vantic::design::ScreenLibraryDialog*>(window))
                if (!dialog->IsBeingDeleted())
                    return dialog;
        return nullptr;
    }
    // The ids of the tab's context menu entries, in order.
    static std::vector<int> menuIds(ScreensTab& tab)
    {
        gw::MenuPopup menu;
        wxContextMenuEvent event(wxEVT_CONTEXT_MENU);
        tab.fillContextMenu(menu, 0, event);
        std::vector<int> ids;
        for (const wxMenuItem* item : menu.GetMenuItems())
            ids.push_back(item->GetId());
        return ids;
    }
    static std::vector<std::string> names(const std::vector<std::shared_ptr<Gauge>>& gauges)
    {
        std::vector<std::string> result;
        for (const auto& gauge : gauges)
            result.push_back(zarn::toUtf8(gauge->name()));
        return result;
    }

    // The Screens page's tile of the target picked and Screen > Duplicate
    // Screen run with the source page chosen in its dialog and OK.
    void duplicateInto(ScreensTab& tab, uint16_t target, uint16_t source)
    {
        ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"screens"));
        zarn::test::drainEvents();
        clickTile(*tab.libraryPanel(), target, false);
        ASSERT_EQ(tab.currentPage(), screenOfSetup().page(target));
        mainFrame_->refreshActionStates();
        ASSERT_TRUE(action("actions/screenDuplicate").isEnabled());
        duplicateFrom(source);
    }
    // Screen > Duplicate Screen with the source page chosen in its dialog and OK.
    void duplicateFrom(uint16_t source)
    {
        EXPECT_TRUE(trigger("actions/screenDuplicate"));
        vantic::design::ScreenLibraryDialog* dialog = openLibraryDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetTitle(), "Duplicate Screen");
        const std::shared_ptr<ScreenLibrarySource>& offered = dialog->libraryPanel()->source();
        ASSERT_TRUE(zarn::test::waitUntil([&] {
            deliver();
            return offered && offered->rowFromPageId(source) >= 0;
        }));
        dialog->libraryPanel()->selectItem(offered->getItem(offered->rowFromPageId(source)));
        zarn::test::drainEvents();
        ASSERT_TRUE(dialog->okButton()->IsEnabled());
        wxCommandEvent ok(wxEVT_BUTTON, dialog->okButton()->GetId());
        ok.SetEventObject(dialog->okButton());
        dialog->okButton()->ProcessWindowEvent(ok);
        ASSERT_TRUE(zarn::test::waitUntil([] { return openLibraryDialog() == nullptr; }));
    }
    // The texts of the page's top-level text gauges that read as a page's
    // number label ("7."), with where each stands.
    static std::vector<std::pair<std::string, GaugePoint>> numberLabels(const ScreenPage& page)
    {
        std::vector<std::pair<std::string, GaugePoint>> labels;
        for (const std::shared_ptr<Gauge>& gauge : page.gaugeModel().gauges()) {
            const auto* text = dynamic_cast<const TextGauge*>(gauge.get());
            const std::string caption = text ? zarn::toUtf8(text->text()) : std::string();
            if (caption.size() >= 2 && caption.back() == '.' &&
                caption.find_first_not_of("0123456789") == caption.size() - 1)
                labels.emplace_back(caption, gauge->rect().origin());
        }
        return labels;
    }

    zarn::test::TempDir dir_{"screens-program"};
};

TEST_F(ScreensProgramTest, ATileOpensOnTheDesignPageAndItsMenuDuplicatesAPageAsOneStep)
{
    ScreensTab* tab = openDemo();
    ASSERT_NE(tab, nullptr);
    Screen& screen = screenOfSetup();
    const uint16_t demo = screen.pageIds().front();
    const size_t demoGauges = screen.page(demo)->gaugeModel().size();
    ASSERT_GT(demoGauges, 1u);
    ScreenLibraryPanel& tiles = *tab->libraryPanel();
    ASSERT_TRUE(tiles.source());
    ASSERT_EQ(tiles.source()->count(), screen.pageIds().size());

    // A double-click on the demo's tile shows that page on the Design page.
    clickTile(tiles, demo, true);
    ScreensTabPanel* design = designPage();
    ASSERT_NE(design, nullptr) << "the Design page is not shown";
    EXPECT_EQ(zarn::toUtf8(mainFrame_->configureTab()->currentPageKey()), "design");
    EXPECT_EQ(design->screenPanel()->pageId(), demo);

    // Back on the Screens page, a click picks an empty page; its menu duplicates
    // the demo into it.
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"screens"));
    zarn::test::drainEvents();
    const uint16_t target = screen.pageIds().at(2);
    ScreenPage& page = *screen.page(target);
    ASSERT_TRUE(page.isDefaultContent());
    clickTile(tiles, target, false);
    ASSERT_EQ(tab->currentPage(), &page);
    mainFrame_->refreshActionStates();
    const std::vector<int> entries = menuIds(*tab);
    EXPECT_NE(std::find(entries.begin(), entries.end(), action("actions/screenDuplicate").id()), entries.end());
    ASSERT_TRUE(action("actions/screenDuplicate").isEnabled());
    const int before = historyPosition();
    duplicateFrom(demo);

    EXPECT_EQ(page.gaugeModel().size(), demoGauges);
    EXPECT_EQ(historyPosition(), before + 1);
    EXPECT_EQ(lastStepText(), "Duplicate screen");
    EXPECT_TRUE(trigger("actions/undo"));
    EXPECT_TRUE(page.isDefaultContent());
}

TEST_F(ScreensProgramTest, GaugesCopiedOnOnePagePasteOnAnotherAsOneStep)
{
    ScreensTab* tab = openDemo();
    ASSERT_NE(tab, nullptr);
    Screen& screen = screenOfSetup();
    const uint16_t demo = screen.pageIds().front();
    const uint16_t other = screen.pageIds().at(1);
    clickTile(*tab->libraryPanel(), demo, true);
    ScreensTabPanel* design = designPage();
    ASSERT_NE(design, nullptr);
    GaugeModel& from = screen.page(demo)->gaugeModel();
    const std::vector<std::shared_ptr<Gauge>> copied{from.gauges().at(0), from.gauges().at(1)};
    from.selection().setModelSelection(from.selectionOf(copied));
    EXPECT_TRUE(trigger("actions/editCopy"));

    // The page button's pop-up shows the other page.
    EXPECT_TRUE(trigger("actions/screenSelect"));
    ScreenListPopup* popup = design->screenListPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        deliver();
        return popup->source() && popup->source()->rowFromPageId(other) >= 0;
    }));
    popup->selectPage(other);
    popup->choose();
    zarn::test::drainEvents();
    ASSERT_EQ(design->screenPanel()->pageId(), other);

    // The copy holds the demo's number label: the other page, which shows
    // its own, gets no second one and no "1.".
    ASSERT_EQ(numberLabels(*screen.page(demo)).size(), 1u);
    ASSERT_TRUE(std::find(copied.begin(), copied.end(), from.gauges().at(0)) != copied.end());
    ASSERT_EQ(numberLabels(*screen.page(demo)).front().first, "1.");
    GaugeModel& to = screen.page(other)->gaugeModel();
    const auto labels = numberLabels(*screen.page(other));
    ASSERT_EQ(labels.size(), 1u);
    const size_t before = to.size();
    const int steps = historyPosition();
    mainFrame_->refreshActionStates();
    ASSERT_TRUE(action("actions/editPaste").isEnabled());
    EXPECT_TRUE(trigger("actions/editPaste"));
    EXPECT_EQ(to.size(), before + 1);
    EXPECT_EQ(numberLabels(*screen.page(other)), labels);
    EXPECT_EQ(historyPosition(), steps + 1);
    EXPECT_EQ(lastStepText(), "Paste Gauge(s)");
    // The pasted gauge is the page's selection.
    EXPECT_EQ(to.selection().selected().size(), 1u);
    EXPECT_TRUE(trigger("actions/undo"));
    EXPECT_EQ(to.size(), before);
}

// Where a text is the page's own number label, a page's copy shows its own:
// Duplicate Screen of page 1 onto page 3 shows "3." where "1." stood, onto
// page 100 "100." where a new page's label of three digits stands; pasted onto a page
// that lost its label, the copied label shows that page's number. Pasted
// back onto its own page, a label stays as it is.
TEST_F(ScreensProgramTest, ACopiedPageAndPastedGaugesShowTheirOwnPageNumber)
{
    ScreensTab* tab = openDemo();
    ASSERT_NE(tab, nullptr);
    Screen& screen = screenOfSetup();
    const uint16_t demo = screen.pageIds().front();
    ASSERT_EQ(demo, 1);
    const auto demoLabels = numberLabels(*screen.page(demo));
    ASSERT_EQ(demoLabels.size(), 1u);
    ASSERT_TRUE(screen.page(3) && screen.page(100));
    // A new page's label has room for two digits and the stop, and stands a
    // digit's width (8 pixels) further left for each digit more.
    const GaugePoint one = demoLabels.front().second;
    for (const auto& [target, label, at] : {std::tuple{uint16_t{3}, std::string("3."), one},
                                            std::tuple{uint16_t{100}, std::string("100."), GaugePoint{one.x - 8, one.y}}}) {
        SCOPED_TRACE(label);
        const int steps = historyPosition();
        duplicateInto(*tab, target, demo);
        ScreenPage& page = *screen.page(target);
        EXPECT_EQ(page.gaugeModel().size(), screen.page(demo)->gaugeModel().size());
        EXPECT_EQ(numberLabels(page), (std::vector<std::pair<std::string, GaugePoint>>{{label, at}}));
        EXPECT_EQ(historyPosition(), steps + 1) << "the copy and its label are one step";
        EXPECT_EQ(lastStepText(), "Duplicate screen");
    }
    EXPECT_EQ(numberLabels(*screen.page(demo)), demoLabels) << "the source keeps its own";

    // Page 5 without its label: the demo's, pasted, shows "5.".
    ScreenPage& five = *screen.page(5);
    {
        GaugeModel& model = five.gaugeModel();
        model.selection().setModelSelection(model.selectionOf(model.gauges()));
        model.selection().deleteSelected();
        ASSERT_TRUE(numberLabels(five).empty());
    }
    clickTile(*tab->libraryPanel(), demo, true);
    ScreensTabPanel* design = designPage();
    ASSERT_NE(design, nullptr);
    GaugeModel& from = screen.page(demo)->gaugeModel();
    from.selection().setModelSelection(from.selectionOf({from.gauges().at(0)}));
    EXPECT_TRUE(trigger("actions/editCopy"));
    design->showPage(5);
    zarn::test::drainEvents();
    ASSERT_EQ(design->screenPanel()->pageId(), 5);
    const int steps = historyPosition();
    EXPECT_TRUE(trigger("actions/editPaste"));
    EXPECT_EQ(numberLabels(five), (std::vector<std::pair<std::string, GaugePoint>>{{"5.", demoLabels.front().second}}));
    EXPECT_EQ(historyPosition(), steps + 1);
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "ScreensProgram-pasted-label"));
    // Pasted back onto page 1, it stays "1.", beside the original.
    design->showPage(demo);
    zarn::test::drainEvents();
    EXPECT_TRUE(trigger("actions/editPaste"));
    const auto back = numberLabels(*screen.page(demo));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.at(0).first, "1.");
    EXPECT_EQ(back.at(1).first, "1.");
}

TEST_F(ScreensProgramTest, ATreeRowDraggedBelowAnotherReordersThePageAsOneStep)
{
    ScreensTab* tab = openDemo();
    ASSERT_NE(tab, nullptr);
    Screen& screen = screenOfSetup();
    const uint16_t demo = screen.pageIds().front();
    clickTile(*tab->libraryPanel(), demo, true);
    ScreensTabPanel* design = designPage();
    ASSERT_NE(design, nullptr);
    vantic::design::GaugeTreePanel& tree = *design->gaugeTree();
    GaugeModel& model = screen.page(demo)->gaugeModel();
    const GaugeModel::GaugeList before = model.gauges();
    ASSERT_GE(before.size(), 3u);
    ASSERT_EQ(tree.model(), &model) << "the tree does not show the page";

    // A click on the first row selects its gauge on the page: one step.
    wxWindow& rows = *tree.grid()->viewport();
    const wxPoint from = rows.ClientToScreen(treeRowCentre(tree, before[0].get()));
    const int selectionSteps = historyPosition();
    wxUIActionSimulator sim;
    ASSERT_TRUE(zarn::test::movePointer(sim, from));
    {
        zarn::test::InputArrivals arrivals;
        sim.MouseDown();
        ASSERT_TRUE(arrivals.release(sim));
    }
    zarn::test::drainEvents();
    EXPECT_EQ(model.selection().selected(), GaugeModel::GaugeList{before[0]});
    EXPECT_EQ(historyPosition(), selectionSteps + 1);
    EXPECT_EQ(lastStepText(), "Selection change");

    // Dragged onto the lower part of the third row, it goes after it.
    const wxRect target = tree.grid()->rowRect(treeRowOf(tree, before[2].get()));
    const wxPoint to = rows.ClientToScreen(wxPoint(target.x + 20, target.y + target.height - 2));
    wxMilliSleep(600); // not a double click
    const int steps = historyPosition();
    ASSERT_TRUE(dragPointer(sim, from, to));
    EXPECT_FALSE(gw::DragEventHandler::instance().isActive());
    GaugeModel::GaugeList after = before;
    after.erase(after.begin());
    after.insert(after.begin() + 2, before[0]);
    EXPECT_EQ(model.gauges(), after);
    EXPECT_EQ(historyPosition(), steps + 1);
    EXPECT_EQ(lastStepText(), "Insert Gauge Selection");
    EXPECT_TRUE(trigger("actions/undo"));
    EXPECT_EQ(model.gauges(), before);
}

} // namespace
} // namespace designtest
