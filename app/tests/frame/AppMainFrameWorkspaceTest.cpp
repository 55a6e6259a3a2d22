// The work area's tool windows in the real frame: the docking surface, the
// check list and the undo history docked, dragged, pinned and back after a
// restart.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <wx/uiaction.h>

#include "AppMainFrameTestSupport.h"
#include "checks/SetupCheckStatusPanel.h"
#include "checks/SetupCheckView.h"
#include "configure/ConfigureTab.h"
#include "frame/StatusBar.h"
#include "panels/UndoHistoryPanel.h"
#include "panels/docked/DockButton.h"
#include "panels/docked/DockCaption.h"
#include "panels/docked/DockedWindow.h"
#include "panels/docked/DockedWindowPanel.h"
#include "panels/docking/DockAutoHideStrip.h"
#include "panels/docking/DockSash.h"
#include "panels/docking/DockSplitter.h"
#include "panels/docking/MainDockPanelDocking.h"
#include "panels/dragging/DockDragTracker.h"
#include "panels/dragging/DockSite.h"
#include "settings/ThemeColours.h"
#include "settings/ThemeGradients.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/settings/Settings.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"
#include <setup/document/SetupModel.h>

namespace {

namespace gw = zarn::gui::wx;
using frame_test::AppMainFrameTest;
using frame_test::MainFrameSuppressedBoxes;
using frame_test::MainFrameStartupCommands;
using frame_test::mainFrameGone;

TEST_F(AppMainFrameTest, TheClientAreaIsTheDockingSurfaceHoldingTheDocument)
{
    vantic::panels::MainDockPanelDocking* dock = frame_->mainDockPanel();
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(frame_->workArea(), dock);
    EXPECT_EQ(dock->GetParent(), frame_);
    for (const auto* strip : dock->strips())
        EXPECT_FALSE(strip->IsShown());
    // The configure tab is the document in the middle, filling the area.
    wxWindow* document = frame_->configureTab();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetParent(), dock->contentWindow());
    ASSERT_NE(vantic::panels::findDockComponent(document), nullptr);
    EXPECT_EQ(dock->document(), vantic::panels::findDockComponent(document));
    frame_->SetSize(wxSize(900, 700));
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        frame_->Layout();
        return document->GetSize().x > 600 && document->GetSize().y > 300;
    }));
}

// View > Setup Check and the check field's double click open the one check
// list under the work area; both follow the open setup.
TEST_F(AppMainFrameTest, SetupCheckListFollowsTheOpenSetup)
{
    zarn::test::TempDir dir("frame-setup-check");
    const zarn::String path = dir.at("checked.ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(path));
    ASSERT_TRUE(frame_->openSetupFile(path));
    auto* field = frame_->statusBar()->setupCheckPanel();
    EXPECT_EQ(field->model(), &frame_->setup()->setupCheckModel());

    ASSERT_EQ(vantic::checks::SetupCheckFrame::live(), nullptr);
    gw::ActionEventArgs args(&action("actions/setupCheck"));
    action("actions/setupCheck").trigger(args);
    EXPECT_TRUE(args.handled);
    auto* list = vantic::checks::SetupCheckFrame::live();
    ASSERT_NE(list, nullptr);
    ASSERT_NE(vantic::panels::findDockComponent(list), nullptr);
    EXPECT_EQ(list->GetParent(), vantic::panels::findDockComponent(list)->getPanel());
    EXPECT_EQ(list->view()->model(), &frame_->setup()->setupCheckModel());

    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(vantic::checks::SetupCheckFrame::live(), list);

    // Another setup replaces the model in both.
    const zarn::String other = dir.at("other.ovkvx7.zvs");
    ASSERT_TRUE(SetupModel::createNew(8)->saveAs(other));
    ASSERT_TRUE(frame_->openSetupFile(other));
    EXPECT_EQ(field->model(), &frame_->setup()->setupCheckModel());
    EXPECT_EQ(list->view()->model(), &frame_->setup()->setupCheckModel());
}

// Edit > History docks the undo history at the left once, with its caption;
// the command again brings the same list forward.
TEST_F(AppMainFrameTest, EditHistoryDocksTheUndoHistoryOnce)
{
    namespace vp = vantic::panels;
    const zarn::test::UiInputLock lock;
    vantic::settings::defineThemeColours();
    vantic::settings::defineThemeGradients();
    frame_->SetSize(wxRect(100, 100, 900, 600));
    ASSERT_TRUE(zarn::test::activate(*frame_));
    ASSERT_EQ(vp::UndoHistoryPanel::instance(), nullptr);
    gw::ActionEventArgs args(&action("actions/undoHistory"));
    action("actions/undoHistory").trigger(args);
    EXPECT_TRUE(args.handled);
    vp::UndoHistoryPanel* panel = vp::UndoHistoryPanel::instance();
    ASSERT_NE(panel, nullptr);
    vp::DockComponent* holder = frame_->mainDockPanel()->findComponentByWindow(panel);
    ASSERT_NE(holder, nullptr);
    vp::DockedWindow* docked = holder->asDockedWindow();
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(docked->title(), zarn::String(u"Undo History"));
    EXPECT_FALSE(docked->tabs().active()->icon().isEmpty());
    EXPECT_EQ(docked->tabs().active()->attributes(), 0u);
    auto* splitter = dynamic_cast<vp::DockSplitter*>(docked->parent());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->indexOf(docked), 0) << "at the left";
    zarn::test::drainEvents();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*panel); }));
    EXPECT_TRUE(panel->IsShownOnScreen());
    EXPECT_GT(panel->GetSize().x, 100);
    EXPECT_GT(panel->GetSize().y, 100);
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        zarn::test::drainEvents();
        return zarn::test::showsText(*panel->grid().viewport());
    }));
    EXPECT_TRUE(zarn::test::saveControlPng(*docked->getPanel(), wxS("AppMainFrame-undoHistory")));

    gw::ActionEventArgs again(&action("actions/undoHistory"));
    action("actions/undoHistory").trigger(again);
    EXPECT_EQ(vp::UndoHistoryPanel::instance(), panel);
    EXPECT_EQ(frame_->mainDockPanel()->findComponentByWindow(panel), holder);
}

// View > Setup Check docks the check list below the configure tab once,
// with its caption; its sash resizes both, its close button hides it and the
// command shows it again.
TEST_F(AppMainFrameTest, TheCheckListDocksBelowTheConfigureTabAndItsSashAndCloseWork)
{
    namespace vp = vantic::panels;
    const zarn::test::UiInputLock lock;
    auto* list = showCheckListForInput();
    ASSERT_NE(list, nullptr);
    vp::MainDockPanelDocking* dock = frame_->mainDockPanel();
    gw::ActionEventArgs args(&action("actions/setupCheck"));
    vp::DockComponent* holder = dock->findComponentByWindow(list);
    ASSERT_NE(holder, nullptr);
    vp::DockedWindow* docked = holder->asDockedWindow();
    ASSERT_NE(docked, nullptr);
    EXPECT_EQ(docked->title(), zarn::String(u"Setup Check"));
    EXPECT_FALSE(docked->tabs().active()->icon().isEmpty());
    EXPECT_EQ(docked->tabs().active()->attributes(), vp::kDockedWindowNonDestructiveClose);
    ASSERT_NE(docked->caption(), nullptr);
    EXPECT_TRUE(docked->closeButton()->visible());
    EXPECT_TRUE(docked->pinButton()->visible());
    auto* splitter = dynamic_cast<vp::DockSplitter*>(docked->parent());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->split(), vp::DockSplitter::kSplitVertical);
    EXPECT_EQ(splitter->indexOf(dock->findComponentByWindow(frame_->configureTab())), 0);
    EXPECT_EQ(splitter->indexOf(docked), 1);
    EXPECT_EQ(dock->dockSideOf(docked), vp::DockPosition::Bottom);
    frame_->Layout();
    dock->layout();
    const wxRect tab = frame_->configureTab()->GetRect();
    EXPECT_GE(docked->panel()->GetPosition().y, tab.GetBottom());

    action("actions/setupCheck").trigger(args);
    EXPECT_EQ(dock->findComponentByWindow(list), docked) << "never a second copy";
    EXPECT_EQ(list->GetParent(), docked->panel());

    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        vantic::settings::defineThemeColours();
        vantic::settings::defineThemeGradients();
        frame_->Refresh();
        zarn::test::drainEvents();
        // The picture once the caption is on screen.
        EXPECT_TRUE(zarn::test::waitUntil([&] { return zarn::test::showsText(*docked->caption()); }));
        EXPECT_TRUE(zarn::test::saveControlPng(*dock, dark ? "frame-setup-check-dark" : "frame-setup-check-light"));
    }
    vantic::settings::defineThemeColours();
    vantic::settings::defineThemeGradients();

    // The sash between them, dragged up by 60 pixels.
    vp::DockSash* sash = nullptr;
    for (wxWindow* child : dock->contentWindow()->GetChildren())
        if (auto* found = dynamic_cast<vp::DockSash*>(child))
            sash = found;
    ASSERT_NE(sash, nullptr);
    EXPECT_TRUE(sash->horizontalBar());
    const int listHeight = docked->panel()->GetSize().y;
    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    const wxPoint grip = sash->ClientToScreen(wxPoint(sash->GetClientSize().x / 2, 2));
    ASSERT_TRUE(zarn::test::movePointer(sim, grip));
    ASSERT_TRUE(arrivals.press(sim));
    ASSERT_TRUE(zarn::test::waitUntil([] { return gw::DragEventHandler::instance().isActive(); }));
    ASSERT_TRUE(zarn::test::movePointer(sim, grip - wxPoint(0, 60)));
    ASSERT_TRUE(arrivals.release(sim));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return docked->panel()->GetSize().y == listHeight + 60; }))
        << docked->panel()->GetSize().y << " from " << listHeight;

    // Close hides the check list; the command shows it again in its place.
    const vp::DockButton* close = docked->closeButton();
    const wxPoint onClose = docked->caption()->ClientToScreen(wxPoint(close->rect().x + 8, close->rect().y + 8));
    ASSERT_TRUE(arrivals.click(sim, onClose));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return docked->state() == vp::DockState::Hidden; }));
    EXPECT_FALSE(docked->panel()->IsShown());
    EXPECT_EQ(vantic::checks::SetupCheckFrame::live(), list);
    action("actions/setupCheck").trigger(args);
    EXPECT_EQ(docked->state(), vp::DockState::Docked);
    EXPECT_TRUE(docked->panel()->IsShown());
    EXPECT_EQ(dock->findComponentByWindow(list), docked);

    // Pinned away, the command a second time slides it out of its strip
    // instead of docking a second copy.
    dock->setAutoHide(docked, true, true);
    dock->closeAutoHidePopup(false);
    EXPECT_EQ(docked->state(), vp::DockState::AutoHide);
    EXPECT_FALSE(docked->panel()->IsShown());
    action("actions/setupCheck").trigger(args);
    EXPECT_EQ(docked->state(), vp::DockState::AutoHide);
    EXPECT_TRUE(dock->isAutoHidden(docked));
    EXPECT_TRUE(dock->isAutoHidePopupOf(docked));
    EXPECT_TRUE(docked->panel()->IsShown());
    EXPECT_EQ(dock->findComponentByWindow(list), docked);
}

// The docked window's caption pressed by the pointer, dragged past the start
// (the drag's clock moved on) and onto the main window's left dock site,
// where the pointer rests with the button held. Null when a step failed.
vantic::panels::DockSite* dragCaptionOntoTheLeftSite(wxUIActionSimulator& sim, zarn::test::InputArrivals& arrivals,
                                                     vantic::panels::MainDockPanelDocking& dock,
                                                     vantic::panels::DockedWindow& docked, double& clockMs,
                                                     std::chrono::milliseconds limit)
{
    namespace vp = vantic::panels;
    const auto& engine = gw::DragEventHandler::instance();
    const wxPoint start = docked.caption()->ClientToScreen(wxPoint(30, docked.caption()->GetClientSize().y / 2));
    if (!zarn::test::movePointer(sim, start, limit) || !arrivals.press(sim, limit) ||
        !zarn::test::waitUntil([&] { return engine.isDragging(&dock); }, limit)) {
        ADD_FAILURE() << "the caption's press did not start a drag";
        return nullptr;
    }
    clockMs += 1000;
    int step = 0;
    zarn::test::waitUntil(
        [&] {
            if (dock.dragTracker() != nullptr || !engine.isDragging(&dock))
                return true;
            ++step;
            zarn::test::movePointer(sim, start + wxPoint(20 + step % 2 * 10, -40 - step % 2 * 10), limit);
            return dock.dragTracker() != nullptr;
        },
        limit);
    if (dock.dragTracker() == nullptr) {
        ADD_FAILURE() << "the drag showed no dock sites";
        return nullptr;
    }
    vp::DockSite* left = nullptr;
    for (vp::DockSite* site : dock.dragTracker()->sites())
        if (site->component() == &dock && site->position() == vp::DockPosition::Left)
            left = site;
    if (left == nullptr) {
        ADD_FAILURE() << "no left site on the main window";
        return nullptr;
    }
    const wxRect site = left->GetScreenRect();
    if (!zarn::test::movePointer(sim, site.GetPosition() + wxPoint(site.width / 2, site.height / 2), limit) ||
        !zarn::test::waitUntil(
            [&] { return dock.dragTracker() != nullptr && dock.dragTracker()->hoveredSite() == left; }, limit)) {
        ADD_FAILURE() << "the pointer did not rest on the left site";
        return nullptr;
    }
    return left;
}

// In the real frame, the check list's caption dragged over the left dock
// site, then Escape and the release: the drag ends where Escape was pressed
// and the window stays docked where it was. The keyboard stays with the
// drag, not with a field of the page behind it.

TEST_F(AppMainFrameTest, EscapeDuringACaptionDragCancelsItAndTheReleaseDocksNothing)
{
    namespace vp = vantic::panels;
    const zarn::test::UiInputLock lock;
    struct Restore {
        ~Restore() { gw::DragEventHandler::instance().setClock({}); }
    } restore;
    double clockMs = 0;
    gw::DragEventHandler::instance().setClock([&clockMs] { return clockMs; });
    constexpr std::chrono::milliseconds kLimit{30000};
    auto* list = showCheckListForInput();
    ASSERT_NE(list, nullptr);
    // Whole on a small screen too: the keys go to a window the display shows.
    frame_->SetSize(wxRect(40, 40, 900, 700));
    ASSERT_TRUE(zarn::test::activate(*frame_));
    vp::MainDockPanelDocking* dock = frame_->mainDockPanel();
    vp::DockedWindow* docked = dock->findComponentByWindow(list)->asDockedWindow();
    ASSERT_NE(docked, nullptr);
    frame_->Layout();
    dock->layout();
    zarn::test::drainEvents();
    ASSERT_EQ(dock->dockSideOf(docked), vp::DockPosition::Bottom);
    const wxRect before = docked->panel()->GetScreenRect();

    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    const auto& engine = gw::DragEventHandler::instance();
    vp::DockSite* left = dragCaptionOntoTheLeftSite(sim, arrivals, *dock, *docked, clockMs, kLimit);
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(arrivals.type(sim, WXK_ESCAPE, wxMOD_NONE, kLimit));
    zarn::test::waitUntil([&] { return !engine.isActive(); }, std::chrono::milliseconds(3000));
    EXPECT_FALSE(engine.isActive()) << "Escape ended the drag; the focus was on "
                                    << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName().utf8_string() : "");
    // The release goes where the pointer is; the ended drag no longer holds it.
    sim.MouseUp();
    ASSERT_TRUE(zarn::test::waitUntil([] { return !wxGetMouseState().LeftIsDown(); }, kLimit));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !engine.isActive() && dock->dragTracker() == nullptr; }, kLimit));
    zarn::test::drainEvents();
    EXPECT_EQ(dock->dockSideOf(docked), vp::DockPosition::Bottom) << "the release docked nothing";
    dock->layout();
    EXPECT_EQ(docked->panel()->GetScreenRect(), before);
}

// The user's way through the real frame: the check list's caption dragged
// onto the left dock site docks it at the left, its pin sends it to the left
// strip, and after the program has closed and started again it is back on
// that strip, and unpinned it docks at the left again.
TEST_F(AppMainFrameTest, AWindowDraggedToTheLeftAndPinnedIsBackThereAfterARestart)
{
    namespace vp = vantic::panels;
    const zarn::test::UiInputLock lock;
    zarn::test::TempDir dir("frame-workspace");
    const zarn::String settingsBefore = zarn::Settings::defaultPath();
    zarn::Settings::setDefaultPath(dir.at("user_settings.xml"));
    struct Restore {
        zarn::String path;
        ~Restore()
        {
            zarn::Settings::setDefaultPath(path);
            gw::DragEventHandler::instance().setClock({});
        }
    } restore{settingsBefore};
    // The drag's start delay runs on this clock.
    double clockMs = 0;
    gw::DragEventHandler::instance().setClock([&clockMs] { return clockMs; });
    constexpr std::chrono::milliseconds kLimit{30000};
    auto* list = showCheckListForInput();
    ASSERT_NE(list, nullptr);
    vp::MainDockPanelDocking* dock = frame_->mainDockPanel();
    vp::DockedWindow* docked = dock->findComponentByWindow(list)->asDockedWindow();
    ASSERT_NE(docked, nullptr);
    frame_->Layout();
    dock->layout();
    zarn::test::drainEvents();
    ASSERT_EQ(dock->dockSideOf(docked), vp::DockPosition::Bottom);

    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    // The caption pressed, dragged past the start and onto the main window's left site.
    vp::DockSite* left = dragCaptionOntoTheLeftSite(sim, arrivals, *dock, *docked, clockMs, kLimit);
    ASSERT_NE(left, nullptr);
    ASSERT_TRUE(arrivals.release(sim, kLimit));
    ASSERT_TRUE(zarn::test::waitUntil(
        [&] { return docked->state() == vp::DockState::Docked && dock->dragTracker() == nullptr; }, kLimit));
    zarn::test::drainEvents();
    EXPECT_EQ(dock->dockSideOf(docked), vp::DockPosition::Left);
    EXPECT_LT(docked->panel()->GetScreenRect().GetRight(), frame_->configureTab()->GetScreenRect().x);

    // Its pin sends it to the left strip.
    const vp::DockButton* pin = docked->pinButton();
    ASSERT_NE(pin, nullptr);
    ASSERT_TRUE(pin->visible());
    ASSERT_TRUE(zarn::test::movePointer(
        sim, docked->caption()->ClientToScreen(wxPoint(pin->rect().x + pin->rect().width / 2,
                                                       pin->rect().y + pin->rect().height / 2)),
        kLimit));
    ASSERT_TRUE(arrivals.press(sim, kLimit));
    ASSERT_TRUE(arrivals.release(sim, kLimit));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return docked->state() == vp::DockState::AutoHide; }, kLimit));
    EXPECT_TRUE(dock->stripOf(vp::DockPosition::Left)->contains(docked));
    ASSERT_TRUE(zarn::test::parkPointer());
    dock->closeAutoHidePopup(false);

    // The program ends; the close writes the workspace. The next start reads it.
    frame_->Close();
    ASSERT_TRUE(mainFrameGone());
    frame_ = new AppMainFrame;
    frame_->SetSize(wxRect(zarn::test::inputAreaFor(wxSize(900, 700)), wxSize(900, 700)));
    frame_->Show();
    auto commands = std::make_shared<MainFrameStartupCommands>();
    frame_->setSetupFileCommands(commands);
    {
        const MainFrameSuppressedBoxes held;
        frame_->startup({});
        EXPECT_TRUE(gw::msgbox::automationLastError().empty()) << zarn::toUtf8(gw::msgbox::automationLastError());
    }
    dock = frame_->mainDockPanel();
    list = vantic::checks::SetupCheckFrame::live();
    ASSERT_NE(list, nullptr);
    vp::DockComponent* holder = dock->findComponentByWindow(list);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->state(), vp::DockState::AutoHide);
    EXPECT_TRUE(dock->stripOf(vp::DockPosition::Left)->contains(holder));
    EXPECT_TRUE(dock->stripOf(vp::DockPosition::Left)->IsShown());
    EXPECT_FALSE(dock->stripOf(vp::DockPosition::Bottom)->contains(holder));
    // The configure tab stays in the docking area, beside the strip, not over it.
    EXPECT_EQ(frame_->configureTab()->GetParent(), dock->contentWindow());
    EXPECT_TRUE(zarn::test::waitUntil([&] {
        return frame_->configureTab()->GetScreenPosition().x >
               dock->stripOf(vp::DockPosition::Left)->GetScreenRect().GetRight();
    }, kLimit)) << frame_->configureTab()->GetScreenPosition().x;
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        vantic::settings::defineThemeColours();
        vantic::settings::defineThemeGradients();
        frame_->Refresh();
        // The picture once the strip's tab and the configure tab are on screen.
        EXPECT_TRUE(zarn::test::waitUntil([&] {
            dock->Update();
            return zarn::test::showsText(*dock->stripOf(vp::DockPosition::Left)) &&
                   zarn::test::showsText(*frame_->configureTab());
        }));
        EXPECT_TRUE(zarn::test::saveControlPng(*dock, dark ? "frame-restart-left-strip-dark"
                                                          : "frame-restart-left-strip-light"));
    }
    vantic::settings::defineThemeColours();
    vantic::settings::defineThemeGradients();
    ASSERT_TRUE(dock->setAutoHide(holder, false, true));
    frame_->Layout();
    dock->layout();
    EXPECT_EQ(dock->dockSideOf(holder), vp::DockPosition::Left) << "unpinned it docks at the left again";
}

} // namespace
