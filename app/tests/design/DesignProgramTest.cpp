// The program's way through the Design page: open the demo setup, show the
// Design page, zoom with Control and the wheel, add a gauge from the palette
// as one step that the frame's undo takes back, drag a gauge onto the snap
// grid and place one by a click, each one step, and lock the layout; a new
// gauge's form starts at its top.

#include "DesignTestSupport.h"
#include "GaugePanelsTestSupport.h"
#include "../setuptab/MainFrameProgramTest.h"

#include <algorithm>
#include <filesystem>
#include <typeinfo>

#include <channels/pickers/ChannelPicker.h>

#include <screens/gauges/GaugeModel.h>
#include <screens/graphics/GraphicPicker.h>
#include <screens/library/ScreenLibraryPanel.h>
#include <screens/library/ScreenListPopup.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenPage.h>

#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/uiaction.h>

#include "configure/ConfigureTab.h"
#include "design/LayoutLockedWarning.h"
#include "design/ScreenEditor.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTab.h"
#include "design/ScreensTabPanel.h"
#include "frame/AppMainFrame.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/gui/wx/text/ButtonEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/ToolkitPlacement.h"
#include "zarn/testing/UiWait.h"

namespace designtest {
namespace {

using vantic::design::ScreensTabPanel;

class DesignProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    DesignProgramTest() { frameSize_ = wxSize(1280, 800); }

    // A left press at the window's point, as the canvas receives it.
    static void pressOn(wxWindow& window, const wxPoint& at)
    {
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.SetPosition(at);
        press.SetEventObject(&window);
        window.GetEventHandler()->ProcessEvent(press);
    }
    static std::string lastStepText()
    {
        const zarn::CommandHistory& history = zarn::CommandHistory::instance();
        return history.position() > 0
                   ? zarn::toUtf8(history.entryCommand(static_cast<size_t>(history.position()) - 1)->text())
                   : std::string();
    }

    // The demo open on the Design page, the frame active.
    ScreensTabPanel* openDemo(zarn::test::TempDir& dir)
    {
        const zarn::String path = dir.at("design-demo.zvs");
        std::filesystem::copy_file(std::filesystem::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs",
                                   zarn::toUtf8(path));
        return openOnDesignPage(*mainFrame_, path);
    }
    // A click on the middle of the gauge on the canvas.
    static void clickGauge(vantic::design::ScreenPanel& canvas, const Gauge& gauge) { clickGaugeOn(canvas, gauge); }
    bool enabled(const char* key)
    {
        mainFrame_->refreshActionStates();
        return action(key).isEnabled();
    }
    static std::vector<std::string> names(const std::vector<std::shared_ptr<Gauge>>& gauges)
    {
        std::vector<std::string> result;
        for (const auto& gauge : gauges)
            result.push_back(zarn::toUtf8(gauge->name()));
        return result;
    }
    Screen& screenOfSetup() { return dynamic_cast<Screen&>(mainFrame_->setup()->screen()); }
    // The page's top-level gauge of that name; none when it has none.
    static std::shared_ptr<Gauge> gaugeNamed(const ScreenPage& page, const char16_t* name)
    {
        for (const auto& gauge : page.gaugeModel().gauges())
            if (gauge->name() == name)
                return gauge;
        return nullptr;
    }
    static std::vector<std::string> topNames(const ScreenPage& page)
    {
        return names(page.gaugeModel().gauges());
    }
};

TEST_F(DesignProgramTest, TheDemoOpensZoomsAndTakesAGaugeAsOneStep)
{
    zarn::test::TempDir dir("design-program");
    const zarn::String path = dir.at("design-demo.zvs");
    std::filesystem::copy_file(std::filesystem::path(VANTIC_APP_TEST_DATA) / "design-demo.zvs",
                               zarn::toUtf8(path));
    ASSERT_TRUE(mainFrame_->openSetupFile(path));
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"design"));
    auto* tab = dynamic_cast<ScreensTabPanel*>(mainFrame_->configureTab()->currentPage());
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->setup(), mainFrame_->setup());
    ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    zarn::test::drainEvents();
    ScreenPage* page = tab->screenPanel()->page();
    ASSERT_NE(page, nullptr);
    const size_t gauges = page->gaugeModel().size();
    EXPECT_GT(gauges, 1u);
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "DesignProgram-opened"));
    // The page shows in the middle of the editor: the strip above it keeps only
    // the palette's height, and the editor takes the rest of the column.
    const wxRect strip = tab->gaugeList()->GetParent()->GetRect();
    EXPECT_EQ(strip.height, tab->gaugeList()->GetParent()->GetMinSize().y);
    EXPECT_EQ(tab->editor()->GetRect().y, strip.GetBottom() + 1);
    {
        const auto* canvas = tab->screenPanel();
        const GaugeSize display = canvas->screenSize();
        const double shownHeight = display.height * canvas->viewScale();
        EXPECT_NEAR(canvas->view().offsetY, (canvas->GetClientSize().y - shownHeight) / 2, 1.0);
        EXPECT_EQ(canvas->GetClientSize().y, tab->editor()->scroller()->GetClientSize().y);
    }

    // Control and the wheel over the page zoom in by a tenth.
    const int before = tab->editor()->zoomPercent();
    auto* canvas = tab->screenPanel();
    wheelAt(*canvas, wxPoint(canvas->GetClientSize().x / 2, canvas->GetClientSize().y / 2), 1,
                              true);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return tab->editor()->zoomPercent() != before; }));
    EXPECT_EQ(tab->editor()->zoomPercent(), before + before / 10);

    // A gauge from the palette is one step; the frame's undo takes it back.
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    const size_t steps = history.entryCount();
    {
        vantic::design::GaugeListPanel& palette = *tab->gaugeList();
        wxUIActionSimulator sim;
        ASSERT_TRUE(zarn::test::movePointer(
            sim, paletteViewport(palette).ClientToScreen(paletteCellCentre(palette, paletteKinds(palette).front()))));
        sim.MouseDblClick();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return page->gaugeModel().size() == gauges + 1; }));
        zarn::test::drainEvents();
    }
    EXPECT_EQ(page->gaugeModel().size(), gauges + 1);
    EXPECT_EQ(history.entryCount(), steps + 1);
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "DesignProgram-added"));
    EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(tab->screenPanel()->page()->gaugeModel().size(), gauges);

    // A snapped drag of a gauge through the canvas lands on the grid and is
    // one step, which the frame's undo takes back. Steps are counted by the
    // history's position: a new step drops the undone one.
    {
        tab->editor()->setSnapEnabled(true);
        tab->editor()->setSnapSize(10);
        ASSERT_TRUE(canvas->selection().snapEnabled());
        ASSERT_EQ(canvas->selection().gridSize(), 10);
        const std::shared_ptr<Gauge> gauge = page->gaugeModel().gauges().back();
        const GaugeRect before = gauge->rect();
        canvas->selection().clear();
        canvas->selection().add(gauge);
        const wxRect shown = canvas->view().pageToWindow(
            wxRect(before.x, before.y, before.width, before.height));
        const wxPoint grip = shown.GetPosition() + wxPoint(shown.width / 2, shown.height / 2);
        pressOn(*canvas, grip);
        ASSERT_TRUE(canvas->isMoving());
        // Away from the nearer side of the display, by 17 page pixels.
        const int towards = before.x > canvas->screenSize().width / 2 ? -1 : 1;
        const wxPoint start = canvas->ClientToScreen(grip);
        const wxPoint end =
            start + wxPoint(static_cast<int>(towards * 17 * canvas->viewScale()), 0);
        const int steps = history.position();
        canvas->dragStarted(start);
        canvas->dragMoved(end);
        EXPECT_TRUE(canvas->drop(false, end));
        canvas->dragFinished(false, end);
        zarn::test::drainEvents();
        const GaugeRect after = gauge->rect();
        EXPECT_NE(after.x, before.x);
        EXPECT_EQ(after.x % 10, 0) << after.x;
        EXPECT_EQ(after.y, before.y);
        EXPECT_EQ(history.position(), steps + 1);
        EXPECT_EQ(lastStepText(), "Move Gauges");
        EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "DesignProgram-moved"));
        EXPECT_TRUE(trigger("actions/undo"));
        zarn::test::drainEvents();
        EXPECT_EQ(gauge->rect(), before);
    }

    // A gauge placed by a click on the page is one step as well.
    {
        const int steps = history.position();
        canvas->armPlacement(paletteKinds(*tab->gaugeList()).front());
        const wxRect shown = canvas->view().pageToWindow(wxRect(4, 4, 1, 1));
        pressOn(*canvas, shown.GetPosition());
        if (gw::DragEventHandler::instance().isActive())
            gw::DragEventHandler::instance().endDrag(true);
        zarn::test::drainEvents();
        EXPECT_EQ(page->gaugeModel().size(), gauges + 1);
        EXPECT_EQ(history.position(), steps + 1);
        EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "DesignProgram-placed"));
        EXPECT_TRUE(trigger("actions/undo"));
        zarn::test::drainEvents();
        EXPECT_EQ(page->gaugeModel().size(), gauges);
    }

    // The frame's layout lock hides the palette.
    action("actions/lockLayout").setChecked(true);
    zarn::test::drainEvents();
    EXPECT_TRUE(tab->layoutWarning()->isLocked());
    EXPECT_FALSE(tab->gaugeList()->IsShown());
    action("actions/lockLayout").setChecked(false);
}

// At 1024 by 700 a round tachometer's form scrolls; the form of a new one
// added from the palette starts at its top, its Input row in view.
class DesignSmallFrameTest : public DesignProgramTest {
protected:
    DesignSmallFrameTest() { frameSize_ = wxSize(1024, 700); }
};

TEST_F(DesignSmallFrameTest, ANewGaugesFormStartsAtItsTop)
{
    zarn::test::TempDir dir("design-form-top");
    ScreensTabPanel* tab = openDemo(dir);
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    ScreenPage& page = *canvas.page();
    const std::shared_ptr<Gauge> tacho = gaugeNamed(page, u"Round Tacho");
    ASSERT_NE(tacho, nullptr);
    clickGauge(canvas, *tacho);
    ASSERT_EQ(canvas.selection().gauges(), std::vector<std::shared_ptr<Gauge>>{tacho});
    gw::PropertyForm& form = *tab->propertyForm();
    wheelAt(form, wxPoint(form.GetClientSize().x / 2, form.GetClientSize().y / 2), -20, false);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return form.GetViewStart().y > 0; })) << "the form does not scroll";

    const size_t gauges = page.gaugeModel().size();
    vantic::design::GaugeListPanel& palette = *tab->gaugeList();
    wxUIActionSimulator sim;
    ASSERT_TRUE(zarn::test::movePointer(
        sim, paletteViewport(palette).ClientToScreen(paletteCellCentre(palette, tacho->typeCode()))));
    sim.MouseDblClick();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return page.gaugeModel().size() == gauges + 1; }));
    zarn::test::drainEvents();
    ASSERT_EQ(canvas.selection().size(), 1u);
    ASSERT_NE(canvas.selection().gauges().front(), tacho);
    EXPECT_EQ(form.GetViewStart().y, 0);
    const gw::PropertyForm::PropertyRow* input = nullptr;
    for (const auto& group : form.groups())
        for (const auto& row : group->rows)
            if (row->text == zarn::String(u"Input") && input == nullptr)
                input = row.get();
    ASSERT_NE(input, nullptr);
    ASSERT_NE(input->editor.ifMade(), nullptr) << "the Input row was never shown";
    EXPECT_TRUE(wxRect(form.GetClientSize()).Contains(input->editor.ifMade()->GetRect()))
        << "the Input row is out of view";
}

// A kind dragged off the palette with the pointer and dropped on the page
// becomes a gauge at the drop point, as one step the frame's undo takes back;
// the palette's cell is not left selected.
TEST_F(DesignProgramTest, AKindDraggedFromThePaletteOntoThePageIsOneStep)
{
    zarn::test::TempDir dir("design-drop");
    ScreensTabPanel* tab = openDemo(dir);
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    ScreenPage* page = canvas.page();
    ASSERT_NE(page, nullptr);
    const size_t gauges = page->gaugeModel().size();
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    const int steps = history.position();
    vantic::design::GaugeListPanel& palette = *tab->gaugeList();
    const uint16_t kind = paletteKinds(palette).front();
    const auto dragging = [&] { return gw::DragEventHandler::instance().isDragging(&palette); };
    const GaugePoint point{200, 100};
    const wxPoint to = canvas.ClientToScreen(canvas.view().pageToWindow(wxRect(point.x, point.y, 1, 1)).GetPosition());

    wxUIActionSimulator sim;
    // Past the drag distance, then on to the page.
    beginPaletteDrag(sim, palette, kind);
    ASSERT_TRUE(dragging());
    ASSERT_NE(palette.dataObject(), nullptr);
    EXPECT_EQ(static_cast<wxTextDataObject*>(palette.dataObject())->GetText(), palette.dragText(kind));
    finishPaletteDrag(sim, palette, kind, to);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return page->gaugeModel().size() == gauges + 1; }));
    EXPECT_FALSE(dragging());
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_NE(lastStepText(), "Add Gauge");
    EXPECT_NE(lastStepText().find("Gauge"), std::string::npos);
    ASSERT_EQ(canvas.selection().size(), 1u);
    EXPECT_EQ(canvas.selection().gauges().front()->rect().origin(), point);
    EXPECT_EQ(palette.currentTypeCode(), 0);
    EXPECT_TRUE(palette.grid()->selection().isEmpty());
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "DesignProgram-dropped"));
    EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(page->gaugeModel().size(), gauges);
}

TEST_F(DesignProgramTest, EditCommandsOfTheFrameReachTheCanvas)
{
    zarn::test::TempDir dir("design-commands");
    ScreensTabPanel* tab = openDemo(dir);
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    ScreenPage* page = canvas.page();
    ASSERT_NE(page, nullptr);
    GaugeModel& gauges = page->gaugeModel();
    ASSERT_GE(gauges.size(), 3u);
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();
    const std::vector<std::string> original = topNames(*page);

    // A click selects; the tree shows the same gauge.
    const std::shared_ptr<Gauge> first = gauges.gauges().front();
    clickGauge(canvas, *first);
    ASSERT_EQ(canvas.selection().size(), 1u);
    EXPECT_EQ(canvas.selection().gauges().front(), first);
    EXPECT_EQ(names(treeSelection(*tab->gaugeTree())), names({first}));

    // What the frame offers follows the canvas.
    struct Row {
        const char* key;
        bool none;
        bool one;
        bool all;
    };
    const Row rows[] = {
        {"actions/editCut", false, true, true},      {"actions/editCopy", false, true, true},
        {"actions/editDelete", false, true, true},   {"actions/group", false, false, true},
        {"actions/ungroup", false, false, false},    {"actions/raise", false, true, false},
        {"actions/lower", false, false, false},      {"actions/raiseToTop", false, true, false},
        {"actions/lowerToBottom", false, false, false}, {"actions/selectAll", true, true, true},
        {"actions/screenDuplicate", true, true, true}, {"actions/screenImport", true, true, true},
        {"actions/screenExport", true, true, true},
    };
    auto checkRows = [&](const char* state, bool Row::*column) {
        for (const Row& row : rows)
            EXPECT_EQ(enabled(row.key), row.*column) << state << ": " << row.key;
    };
    canvas.SetFocus();
    zarn::test::drainEvents();
    checkRows("one, the lowest", &Row::one);
    EXPECT_TRUE(trigger("actions/selectAll"));
    EXPECT_EQ(canvas.selection().size(), gauges.size());
    checkRows("all", &Row::all);
    trigger("actions/selectNone");
    EXPECT_TRUE(canvas.selection().isEmpty());
    EXPECT_TRUE(treeSelection(*tab->gaugeTree()).empty());
    checkRows("none", &Row::none);

    // Copy and paste: one step, one new gauge beside the first, selected.
    clickGauge(canvas, *first);
    trigger("actions/editCopy");
    EXPECT_TRUE(enabled("actions/editPaste"));
    int steps = history.position();
    trigger("actions/editPaste");
    zarn::test::drainEvents();
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(lastStepText(), "Paste Gauge(s)");
    ASSERT_EQ(gauges.size(), original.size() + 1);
    ASSERT_EQ(canvas.selection().size(), 1u);
    const std::shared_ptr<Gauge> pasted = canvas.selection().gauges().front();
    EXPECT_NE(pasted, first);
    EXPECT_EQ(pasted->name(), first->name());
    EXPECT_EQ(gauges.gauges()[1], pasted);
    EXPECT_EQ(names(treeSelection(*tab->gaugeTree())), names({pasted}));
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "DesignProgram-pasted"));
    EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(topNames(*page), original);

    // Bring to front: the tree's order follows the page's.
    clickGauge(canvas, *first);
    steps = history.position();
    trigger("actions/raiseToTop");
    zarn::test::drainEvents();
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(lastStepText(), "Raise Selection to Top");
    EXPECT_EQ(gauges.gauges().back(), first);
    ASSERT_FALSE(treeRowNames(*tab->gaugeTree()).empty());
    EXPECT_EQ(treeRowNames(*tab->gaugeTree()).back().utf8_string(), zarn::toUtf8(first->name()));
    EXPECT_EQ(canvas.selection().gauges().front(), first);
    EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(topNames(*page), original);

    // Group everything, then ungroup: each one step, the tree one row, then all again.
    trigger("actions/selectAll");
    steps = history.position();
    trigger("actions/group");
    zarn::test::drainEvents();
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(lastStepText(), "Group Gauges");
    ASSERT_EQ(gauges.size(), 1u);
    ASSERT_EQ(canvas.selection().size(), 1u);
    EXPECT_NE(canvas.selection().gauges().front()->asGroup(), nullptr);
    EXPECT_EQ(treeRowNames(*tab->gaugeTree()).size(), 1u);
    EXPECT_TRUE(enabled("actions/ungroup"));
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "DesignProgram-grouped"));
    trigger("actions/ungroup");
    zarn::test::drainEvents();
    EXPECT_EQ(lastStepText(), "Ungroup Gauges");
    EXPECT_EQ(canvas.selection().size(), original.size());
    EXPECT_EQ(topNames(*page), original);
    EXPECT_TRUE(trigger("actions/undo"));
    EXPECT_TRUE(trigger("actions/undo"));
    zarn::test::drainEvents();
    EXPECT_EQ(topNames(*page), original);
}

// Gauges grouped with the frame's shortcut and the grouping taken back with
// Ctrl+Z, then done and taken back again, while the form shows the selection:
// the log stays free of errors, and what is left is the page as it was, each
// gauge on its own live item.
TEST_F(DesignProgramTest, AGroupingAndItsUndoLeaveTheLogAndThePageClean)
{
    zarn::test::TempDir dir("design-group-undo");
    const zarn::test::ScopedMemoryLogger log;
    ScreensTabPanel* tab = openDemo(dir);
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    ScreenPage* page = canvas.page();
    ASSERT_NE(page, nullptr);
    const std::vector<std::string> original = topNames(*page);
    ASSERT_GE(original.size(), 3u);
    const auto typeShortcut = [&](const char* key) {
        const wxAcceleratorEntry& shortcut = action(key).accelerator();
        ASSERT_TRUE(shortcut.IsOk()) << key;
        int modifiers = wxMOD_NONE;
        if (shortcut.GetFlags() & wxACCEL_CTRL)
            modifiers |= wxMOD_CONTROL;
        if (shortcut.GetFlags() & wxACCEL_SHIFT)
            modifiers |= wxMOD_SHIFT;
        ASSERT_TRUE(zarn::test::focus(canvas));
        wxUIActionSimulator sim;
        zarn::test::InputArrivals arrivals;
        ASSERT_TRUE(arrivals.type(sim, shortcut.GetKeyCode(), modifiers)) << key;
        zarn::test::drainEvents();
    };
    const auto errors = [&] {
        std::vector<std::string> found;
        for (const std::string& line : log.lines())
            if (line.find("<Error>") != std::string::npos)
                found.push_back(line);
        return found;
    };
    const auto deadGauges = [&] {
        std::vector<std::string> dead;
        std::vector<const Gauge*> pending;
        for (const auto& gauge : page->gaugeModel().gauges())
            pending.push_back(gauge.get());
        while (!pending.empty()) {
            const Gauge* gauge = pending.back();
            pending.pop_back();
            if (!gauge->item() || !gauge->item()->isValid())
                dead.push_back(zarn::toUtf8(gauge->name()));
            for (int i = 0; i < const_cast<Gauge*>(gauge)->childCount(); ++i)
                pending.push_back(const_cast<Gauge*>(gauge)->child(i));
        }
        for (const auto& gauge : canvas.selection().gauges())
            if (!gauge->item() || !gauge->item()->isValid())
                dead.push_back("selected " + zarn::toUtf8(gauge->name()));
        return dead;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        trigger("actions/selectAll");
        zarn::test::drainEvents();
        if (round == 0)
            typeShortcut("actions/group");
        else
            typeShortcut("actions/redo");
        ASSERT_EQ(page->gaugeModel().size(), 1u);
        ASSERT_NE(page->gaugeModel().gauges().front()->asGroup(), nullptr);
        EXPECT_EQ(errors(), std::vector<std::string>{});
        typeShortcut("actions/undo");
        EXPECT_EQ(topNames(*page), original);
        EXPECT_EQ(deadGauges(), std::vector<std::string>{});
        EXPECT_EQ(errors(), std::vector<std::string>{});
    }
}

// Showing the Design page puts the keyboard on its canvas, wherever in the
// page the focus was before (GTK's first pick at start is some field of the
// form).
TEST_F(DesignProgramTest, TheDesignPageStartsWithTheFocusOnItsCanvas)
{
    zarn::test::TempDir dir("design-focus");
    ScreensTabPanel* tab = openDemo(dir);
    ASSERT_NE(tab, nullptr);
    tab->propertyForm()->focusFirstEditor();
    zarn::test::drainEvents();
    ASSERT_TRUE(tab->focusInPropertyForm());
    // The Screens page (the first) puts it on its tiles, and back on Design
    // it goes to the canvas.
    mainFrame_->configureTab()->showScreens();
    zarn::test::drainEvents();
    auto* screens = dynamic_cast<vantic::design::ScreensTab*>(mainFrame_->configureTab()->currentPage());
    ASSERT_NE(screens, nullptr);
    wxWindow* focus = wxWindow::FindFocus();
    while (focus != nullptr && focus != &screens->libraryPanel()->grid())
        focus = focus->GetParent();
    EXPECT_NE(focus, nullptr) << "the keyboard is not on the tiles";
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"design"));
    zarn::test::drainEvents();
    EXPECT_EQ(wxWindow::FindFocus(), tab->screenPanel());
    EXPECT_FALSE(tab->focusInPropertyForm());
}

// A bar gauge's check box shows its whole text: the form's pane widens to
// the form's new least width.
TEST_F(DesignProgramTest, TheFormShowsTheWholeTextOfItsCheckBoxes)
{
    zarn::test::TempDir dir("design-form-width");
    ScreensTabPanel* tab = openDemo(dir);
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    const std::shared_ptr<Gauge> bar = gaugeNamed(*canvas.page(), u"VT Bar");
    ASSERT_NE(bar, nullptr);
    clickGauge(canvas, *bar);
    zarn::test::drainEvents();
    wxCheckBox* box = nullptr;
    for (const auto& group : tab->propertyForm()->groups())
        for (const auto& row : group->rows)
            if (auto* check = dynamic_cast<wxCheckBox*>(row->editor.get());
                check != nullptr && check->GetLabel() == "Separators Between Bars")
                box = check;
    ASSERT_NE(box, nullptr);
    EXPECT_GE(box->GetSize().x, box->GetBestSize().x);
    EXPECT_LE(box->GetRect().GetRight(), tab->propertyForm()->GetClientSize().x);
    EXPECT_TRUE(zarn::test::saveControlPng(*tab, "DesignProgram-bar-form"));
}

// A group's "Graphic/Input" row is a graphic picker among the group's long
// labels: its field keeps the room GTK draws it in beside the picker's
// buttons, the form widening to the picker's least width.
TEST_F(DesignProgramTest, TheGraphicPickersFieldKeepsTheRoomItIsDrawnIn)
{
    zarn::test::TempDir dir("design-graphic-field");
    ScreensTabPanel* tab = openDemo(dir);
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    clickGauge(canvas, *canvas.page()->gaugeModel().gauges().front());
    canvas.SetFocus();
    zarn::test::drainEvents();
    ASSERT_TRUE(trigger("actions/selectAll"));
    ASSERT_TRUE(trigger("actions/group"));
    zarn::test::drainEvents();
    ASSERT_EQ(canvas.selection().size(), 1u);
    gw::PropertyForm& form = *tab->propertyForm();
    std::vector<GraphicPicker*> pickers;
    // As the form shows them: the rows it made for its view.
    for (const auto& group : form.groups())
        for (const auto& row : group->rows)
            if (auto* found = dynamic_cast<GraphicPicker*>(row->editor.ifMade()))
                pickers.push_back(found);
    ASSERT_FALSE(pickers.empty()) << "the group's form shows no graphic picker";
    zarn::test::drainEvents();
    for (GraphicPicker* picker : pickers) {
        const gw::TextEdit& field = picker->field()->edit();
        ASSERT_TRUE(zarn::test::waitForToolkitLayout(field));
        EXPECT_GE(field.GetSize().x, field.leastWidth());
        EXPECT_LE(picker->GetScreenRect().GetRight(), form.GetScreenRect().GetRight());
    }
}

// In a window barely wide enough, the form of whichever gauge is selected
// leaves the gauge tree the room its names need.
TEST_F(DesignProgramTest, TheGaugeTreeKeepsRoomForItsNames)
{
    zarn::test::TempDir dir("design-tree-width");
    ScreensTabPanel* tab = openDemo(dir);
    ASSERT_NE(tab, nullptr);
    mainFrame_->SetSize(wxSize(1150, 800));
    zarn::test::drainEvents();
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    vantic::design::GaugeTreePanel& tree = *tab->gaugeTree();
    for (const auto& gauge : canvas.page()->gaugeModel().gauges()) {
        SCOPED_TRACE(zarn::toUtf8(gauge->name()));
        clickGauge(canvas, *gauge);
        zarn::test::drainEvents();
        // Room for the icon and the name, more than the name alone.
        wxClientDC dc(tree.grid());
        dc.SetFont(tree.grid()->GetFont());
        EXPECT_GT(tree.namesWidth(), dc.GetTextExtent(zarn::gui::wx::toWx(gauge->name())).x);
        EXPECT_LE(tree.namesWidth(), tree.grid()->viewport()->GetClientSize().x);
    }
}

// In a window barely wide enough, in either theme, the form of whichever
// gauge is selected shows every row whole, its "..." buttons and check
// boxes too: the canvas, which scrolls, gives way.
class DesignThemedTest : public DesignProgramTest, public ::testing::WithParamInterface<bool> {
protected:
    DesignThemedTest() : theme_(GetParam()) {}
    zarn::test::ScopedTheme theme_;
};
using DesignNarrowFormTest = DesignThemedTest;

TEST_P(DesignNarrowFormTest, TheFormShowsEveryRowWhole)
{
    zarn::test::TempDir dir("design-narrow-form");
    ScreensTabPanel* tab = openDemo(dir);
    ASSERT_NE(tab, nullptr);
    mainFrame_->SetSize(wxSize(1150, 800));
    zarn::test::drainEvents();
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    zarn::gui::wx::PropertyForm& form = *tab->propertyForm();
    std::vector<std::string> faults;
    for (const auto& gauge : canvas.page()->gaugeModel().gauges()) {
        const std::string name = zarn::toUtf8(gauge->name());
        clickGauge(canvas, *gauge);
        zarn::test::drainEvents();
        for (const auto& group : form.groups())
            for (const auto& row : group->rows)
                row->editor.get();
        zarn::test::drainEvents();
        for (const std::string& cut : zarn::test::cutControls(*mainFrame_))
            faults.push_back(name + ": " + cut);
        // The form lies whole in the frame's client area.
        const wxRect client(mainFrame_->ClientToScreen(wxPoint(0, 0)), mainFrame_->GetClientSize());
        if (!client.Contains(wxRect(form.GetScreenPosition(), form.GetSize())))
            faults.push_back(name + ": the form reaches past the frame's edge");
        if (form.GetSize().x < form.GetMinSize().x)
            faults.push_back(name + ": the form is narrower than its rows need");
        if (name == "VT Bar") {
            EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, GetParam() ? "DesignProgram-narrow-bar-form-dark"
                                                                           : "DesignProgram-narrow-bar-form"));
        }
    }
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

INSTANTIATE_TEST_SUITE_P(Themes, DesignNarrowFormTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

// Another gauge of the same kind keeps the form: its rows and editors stay,
// show that gauge's values, and edits go to it; a gauge of another kind
// builds the form anew. In either theme.
using DesignFormReuseTest = DesignThemedTest;

TEST_P(DesignFormReuseTest, AGaugeOfTheSameKindKeepsTheFormAndItsEditors)
{
    zarn::test::TempDir dir("design-form-reuse");
    ScreensTabPanel* tab = openDemo(dir);
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    zarn::gui::wx::PropertyForm& form = *tab->propertyForm();
    const std::vector<std::shared_ptr<Gauge>> gauges = canvas.page()->gaugeModel().gauges();
    std::shared_ptr<Gauge> first;
    std::shared_ptr<Gauge> second;
    std::shared_ptr<Gauge> other;
    for (size_t i = 0; i < gauges.size() && !second; ++i)
        for (size_t j = i + 1; j < gauges.size() && !second; ++j)
            if (typeid(*gauges[i]) == typeid(*gauges[j]) && gauges[i]->name() != gauges[j]->name()) {
                first = gauges[i];
                second = gauges[j];
            }
    ASSERT_NE(second, nullptr) << "the demo has no two gauges of one kind";
    for (const auto& gauge : gauges)
        if (typeid(*gauge) != typeid(*first))
            other = gauge;
    ASSERT_NE(other, nullptr);
    // The value text of the gauge's property under the key. Asking a gauge
    // for its properties defines them again: only before and after the form
    // shows them.
    const auto valueOf = [](Gauge& gauge, const zarn::String& key) {
        for (const auto& row : gauge.properties().flatList().rows())
            if (row->description && row->description->key == key && row->property)
                return row->property->valueText();
        return zarn::String(u"(none)");
    };

    clickGauge(canvas, *first);
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(*tab, GetParam() ? "DesignProgram-first-form-dark"
                                                             : "DesignProgram-first-form"));
    // A text row, the second gauge's text in it, and every editor made so far.
    using Row = zarn::gui::wx::PropertyForm::PropertyRow;
    Row* textRow = nullptr;
    std::vector<Row*> made;
    for (const auto& group : form.groups())
        for (const auto& row : group->rows) {
            wxWindow* editor = row->editor.get();
            if (editor != nullptr)
                made.push_back(row.get());
            if (textRow == nullptr && editor != nullptr && typeid(*editor) == typeid(zarn::gui::wx::TextEdit))
                textRow = row.get();
        }
    ASSERT_NE(textRow, nullptr);
    const zarn::String key = textRow->property->key();
    const zarn::String firstText = textRow->property->valueText();
    wxWeakRef<wxWindow> kept = textRow->editor.ifMade();
    const zarn::String secondText = valueOf(*second, key);

    clickGauge(canvas, *second);
    zarn::test::drainEvents();
    ASSERT_EQ(canvas.selection().gauges(), std::vector<std::shared_ptr<Gauge>>{second});
    // The same rows and the text row's editor, now showing the second gauge.
    std::vector<const Row*> rows;
    for (const auto& group : form.groups())
        for (const auto& row : group->rows)
            rows.push_back(row.get());
    for (const Row* row : made)
        EXPECT_NE(std::find(rows.begin(), rows.end(), row), rows.end());
    ASSERT_TRUE(kept);
    EXPECT_EQ(textRow->editor.ifMade(), kept.get());
    auto* edit = static_cast<zarn::gui::wx::TextEdit*>(kept.get());
    EXPECT_EQ(zarn::toUtf8(edit->text()), zarn::toUtf8(secondText));
    EXPECT_NE(secondText, firstText);
    EXPECT_TRUE(zarn::test::cutControls(form).empty()) << ::testing::PrintToString(zarn::test::cutControls(form));
    EXPECT_TRUE(zarn::test::saveControlPng(*tab, GetParam() ? "DesignProgram-reused-form-dark"
                                                             : "DesignProgram-reused-form"));

    // Typed into the kept editor, the text goes to the second gauge.
    zarn::test::clickWindow(*edit);
    edit->SelectAll();
    zarn::test::typeKeys("Renamed");
    zarn::test::pressKey(WXK_RETURN);
    EXPECT_EQ(zarn::toUtf8(valueOf(*second, key)), "Renamed");
    EXPECT_EQ(valueOf(*first, key), firstText);

    // Another kind: the form is built again.
    clickGauge(canvas, *other);
    zarn::test::drainEvents();
    ASSERT_EQ(canvas.selection().gauges(), std::vector<std::shared_ptr<Gauge>>{other});
    EXPECT_FALSE(kept);
}

INSTANTIATE_TEST_SUITE_P(Themes, DesignFormReuseTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

TEST_F(DesignProgramTest, TheTreeAndTheCanvasSelectTogether)
{
    zarn::test::TempDir dir("design-tree");
    ScreensTabPanel* tab = openDemo(dir);
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    GaugeModel& gauges = canvas.page()->gaugeModel();
    ASSERT_GE(gauges.size(), 2u);
    const std::shared_ptr<Gauge> second = gauges.gauges()[1];

    // A click on a row selects its gauge on the canvas.
    vantic::design::GaugeTreePanel& treePanel = *tab->gaugeTree();
    wxWindow& tree = *treePanel.grid()->viewport();
    ASSERT_GE(treeRowOf(treePanel, second.get()), 0);
    clickAt(tree, treeRowCentre(treePanel, second.get()));
    ASSERT_EQ(canvas.selection().size(), 1u);
    EXPECT_EQ(canvas.selection().gauges().front(), second);
    EXPECT_TRUE(zarn::test::saveControlPng(*tab, "DesignProgram-tree-picked"));
    // Select-none from the tree deselects on the canvas as well.
    ASSERT_EQ(wxWindow::FindFocus(), &tree);
    EXPECT_TRUE(enabled("actions/selectNone"));
    trigger("actions/selectNone");
    EXPECT_TRUE(canvas.selection().isEmpty());
    EXPECT_TRUE(treeSelection(*tab->gaugeTree()).empty());

    // A click on the canvas moves the tree's selection.
    const std::shared_ptr<Gauge> first = gauges.gauges().front();
    clickGauge(canvas, *first);
    EXPECT_EQ(names(treeSelection(*tab->gaugeTree())), names({first}));

    // With the focus in the property form, select-none gives the focus back
    // to the editor and keeps the gauges selected.
    tab->propertyForm()->SetFocus();
    zarn::test::drainEvents();
    ASSERT_TRUE(tab->focusInPropertyForm());
    EXPECT_TRUE(enabled("actions/selectNone"));
    trigger("actions/selectNone");
    zarn::test::drainEvents();
    EXPECT_FALSE(tab->focusInPropertyForm());
    EXPECT_EQ(canvas.selection().size(), 1u);
    // On the canvas it deselects.
    canvas.SetFocus();
    zarn::test::drainEvents();
    trigger("actions/selectNone");
    EXPECT_TRUE(canvas.selection().isEmpty());

    // Showing a gauge of another page switches the views there and selects it.
    const std::vector<uint16_t> ids = screenOfSetup().pageIds();
    for (const uint16_t id : ids) {
        if (id == canvas.pageId())
            continue;
        ScreenPage* other = screenOfSetup().page(id);
        if (other == nullptr || other->gaugeModel().isEmpty())
            continue;
        const std::shared_ptr<Gauge> target = other->gaugeModel().gauges().back();
        EXPECT_TRUE(mainFrame_->configureTab()->navigateTo(target->item()));
        EXPECT_EQ(canvas.pageId(), id);
        EXPECT_EQ(tab->gaugeTree()->pageId(), id);
        ASSERT_EQ(canvas.selection().size(), 1u);
        EXPECT_EQ(canvas.selection().gauges().front(), target);
        EXPECT_EQ(names(treeSelection(*tab->gaugeTree())), names({target}));
        // The page's own node shows the page with nothing selected.
        EXPECT_TRUE(mainFrame_->configureTab()->navigateTo(other->item()));
        EXPECT_TRUE(canvas.selection().isEmpty());
        return;
    }
    ADD_FAILURE() << "the demo has no second page with gauges";
}

// A gauge's Input typed into its form row, then the frame's Undo and Redo:
// after each, the gauge's row in the tree shows the name the gauge takes
// from the input the store holds, on screen as a full repaint draws it.
TEST_F(DesignProgramTest, TheTreeNamesTheGaugeAfterAnInputEditItsUndoAndItsRedo)
{
    zarn::test::TempDir dir("design-input");
    ScreensTabPanel* tab = openDemo(dir);
    ASSERT_NE(tab, nullptr);
    vantic::design::ScreenPanel& canvas = *tab->screenPanel();
    const std::shared_ptr<Gauge> gauge = gaugeNamed(*canvas.page(), u"Limiter");
    ASSERT_NE(gauge, nullptr) << "the demo holds a limiter without an input";
    vantic::design::GaugeTreePanel& tree = *tab->gaugeTree();
    const auto expectNamed = [&](const char* name, const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(zarn::toUtf8(gauge->name()), name);
        const int row = treeRowOf(tree, gauge.get());
        ASSERT_GE(row, 0);
        EXPECT_EQ(zarn::toUtf8(tree.grid()->cellText(row, 0)), name) << "the tree's row";
        wxWindow& rows = *tree.grid()->viewport();
        const wxImage drawn = zarn::test::controlBitmap(rows).ConvertToImage();
        tree.grid()->refreshAll();
        const wxImage repainted = zarn::test::controlBitmap(rows).ConvertToImage();
        ASSERT_TRUE(drawn.IsOk() && repainted.IsOk());
        EXPECT_TRUE(drawn.GetSize() == repainted.GetSize() &&
                    std::equal(drawn.GetData(), drawn.GetData() + 3 * drawn.GetWidth() * drawn.GetHeight(),
                               repainted.GetData()))
            << "the tree on screen";
    };
    expectNamed("Limiter", "the start");

    clickGauge(canvas, *gauge);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return formRowOf(*tab->propertyForm(), "gauge/input") != nullptr; }));
    auto* picker = dynamic_cast<channels::ChannelPicker*>(formRowOf(*tab->propertyForm(), "gauge/input")->editor.get());
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(zarn::test::focus(*picker->textEdit()));
    picker->textEdit()->SelectAll();
    zarn::test::typeKeys("Reset Count");
    zarn::test::pressKey(WXK_RETURN);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return picker->getChannel().get() != nullptr; }));
    zarn::test::drainEvents();
    expectNamed("Limiter: Reset Count", "the edit");
    // Ctrl+Z and Ctrl+Y on the canvas: in the row's text box they would
    // take back its typing.
    ASSERT_TRUE(zarn::test::focus(canvas));
    zarn::test::pressKey('z', wxMOD_CONTROL);
    expectNamed("Limiter", "its undo");
    zarn::test::pressKey('y', wxMOD_CONTROL);
    expectNamed("Limiter: Reset Count", "its redo");
}

// Ctrl+Tab pops up the one list of the setup's screens over the page, the
// shown page selected; asked for again while it is up, the list stays the
// one; Escape closes it.
TEST_F(DesignProgramTest, CtrlTabPopsUpOneScreenList)
{
    zarn::test::TempDir dir("design-program-screen-list");
    ScreensTabPanel* tab = openDemo(dir);
    ASSERT_NE(tab, nullptr);
    clickAt(*tab->screenPanel(), wxPoint(5, 5));
    zarn::test::drainEvents();
    wxUIActionSimulator().Char(WXK_TAB, wxMOD_CONTROL);
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        return tab->screenListPopup() != nullptr && tab->screenListPopup()->IsShown();
    }));
    ScreenListPopup* popup = tab->screenListPopup();
    EXPECT_EQ(popup->libraryPanel().firstSelectedPageNumber(), int(tab->screenPanel()->pageId()));
    trigger("actions/screenSelect");
    EXPECT_EQ(tab->screenListPopup(), popup);
    // A window manager gives the new window the keyboard; the test stands in.
    ASSERT_TRUE(zarn::test::activate(*popup));
    EXPECT_EQ(tab->screenListPopup(), popup) << "coming up closes nothing";
    wxUIActionSimulator().Char(WXK_ESCAPE);
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        return tab->screenListPopup() == nullptr;
    }));
}

} // namespace
} // namespace designtest
