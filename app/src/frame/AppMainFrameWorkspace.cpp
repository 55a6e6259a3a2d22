// The work area's tool windows: docking, the workspace layout file, the
// layout lock and full screen.

#include "frame/AppMainFrame.h"

#include "checks/SetupCheckView.h"
#include "configure/ConfigureTab.h"
#include "frame/StatusBar.h"
#include "panels/UndoHistoryPanel.h"
#include "panels/docked/DockedWindow.h"
#include "panels/docking/DockAutoHideStrip.h"
#include "panels/docking/DockDocument.h"
#include "panels/docking/DockWindowSerialization.h"
#include "panels/docking/MainDockPanelDocking.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/notify/Toaster.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"
#include "zarn/settings/Settings.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include <wx/aui/auibar.h>
#include <wx/panel.h>
#include <wx/wupdlock.h>

#include <algorithm>

namespace {

namespace gw = zarn::gui::wx;

} // namespace

wxPanel* AppMainFrame::workArea() const noexcept
{
    return docking_;
}

// False means nothing was touched: the window is null or no dock component holds it.
// showSetupCheck and onUndoHistory rely on this, pass in a panel that may not exist yet, and
// create and dock it themselves on false.
bool AppMainFrame::showDocked(wxWindow* window)
{
    namespace vp = vantic::panels;
    vp::DockComponent* holder = window != nullptr ? docking_->findComponentByWindow(window) : nullptr;
    if (holder == nullptr)
        return false;
    // Shown again where it is, never a second copy: pinned away, it slides
    // out of its strip.
    const vp::DockComponentPtr keep(holder);
    holder->activateWindow(window);
    // A holder found in a strip is shown by the strip's popup, on that strip's side, and the
    // method returns without the layout pass below. Only a holder in no strip reaches layout().
    for (vp::DockAutoHideStrip* strip : docking_->strips())
        if (strip->contains(holder)) {
            docking_->openAutoHidePopup(holder, strip->side(), true);
            return true;
        }
    docking_->layout();
    return true;
}

vantic::checks::SetupCheckFrame* AppMainFrame::showSetupCheck()
{
    namespace vp = vantic::panels;
    // May be null before the first use; showDocked takes that as not docked.
    vantic::checks::SetupCheckFrame* frame = vantic::checks::SetupCheckFrame::live();
    if (showDocked(frame)) {
        initSetupCheckPanel();
        return frame;
    }
    // Holds back painting of the whole frame until the return, so that creating, filling and
    // docking the list appear as one change.
    const wxWindowUpdateLocker freeze(this);
    frame = vantic::checks::SetupCheckFrame::instance(this);
    // Has to follow instance(): it looks the frame up again through live() and does nothing while
    // that is null.
    initSetupCheckPanel();
    dockSetupCheck(*frame);
    return frame;
}

void AppMainFrame::dockSetupCheck(wxWindow& frame)
{
    namespace vp = vantic::panels;
    // Docked for good below the configure tab (there is no pop-up to pin it
    // into), the list takes at most a third of the docking area at first.
    const wxSize best = frame.GetBestSize();
    // The floor of 120 (scaled by DPI) wins in a low area. At 100% scale a height of 900 gives
    // 300, while a height of 300 gives 120 rather than 100. The list's own best height is then cut
    // to this value: 500 becomes 300 in the first case, but 200 stays 200.
    const int third = std::max(docking_->dockAreaRect().height / 3, gw::scaleByDpi(this, 120));
    const vp::DockComponentPtr docked(new vp::DockedWindow(vp::DockedWindowInfoPtr(new vp::DockedWindowInfo(
        &frame, zarn::translate(u"Setup Check"), zarn::findThemedResource(u"box-checked.png"),
        vp::kDockedWindowNonDestructiveClose, wxSize(best.x, std::min(best.y, third))))));
    // Null without a configure tab, or when no component holds it; the dock call is then made
    // without a neighbour, as onUndoHistory does.
    vp::DockComponent* document = configureTab_ != nullptr ? docking_->findComponentByWindow(configureTab_) : nullptr;
    docking_->dockComponent(docked, vp::DockPosition::Bottom, document);
    docking_->layout();
    docking_->Refresh();
    Refresh();
}

vantic::panels::UndoHistoryPanel* AppMainFrame::onUndoHistory()
{
    namespace vp = vantic::panels;
    zarn::logging::info("AppMainFrame::onUndoHistory");
    vp::UndoHistoryPanel* panel = vp::UndoHistoryPanel::instance();
    // A true result also proves that panel is not null, since showDocked refuses null. The setup
    // is set again because the open one may have changed since the panel was last shown.
    if (showDocked(panel)) {
        panel->setSetup(currentSetup());
        return panel;
    }
    const wxWindowUpdateLocker freeze(this);
    panel = vp::createUndoHistoryPanel(this);
    panel->setSetup(currentSetup());
    // Unlike the setup check, this panel asks for its full best size, with no cap, and passes no
    // close flag.
    const vp::DockComponentPtr docked(new vp::DockedWindow(vp::DockedWindowInfoPtr(
        new vp::DockedWindowInfo(panel, zarn::translate(u"Undo History"), zarn::findThemedResource(u"history.png"), 0,
                                 panel->GetBestSize()))));
    docking_->dockComponent(docked, vp::DockPosition::Left, nullptr);
    docking_->layout();
    docking_->Refresh();
    panel->SetFocus();
    return panel;
}

// Run each time the list is shown, so a list that is already docked gets the setup open now. The
// handler captures this frame, so it must not be called once the frame is gone; showLocation
// itself ignores a location while no setup or configure tab is there.
void AppMainFrame::initSetupCheckPanel()
{
    auto* frame = vantic::checks::SetupCheckFrame::live();
    if (frame == nullptr)
        return;
    frame->setSetup(currentSetup());
    frame->setLocationHandler([this](const SetupLocation& location) { showLocation(location); });
}

// The layout file sits beside the settings file, in whatever folder that has: a default path of
// "dir/a.xml" gives "dir/workspace2.xml".
zarn::String AppMainFrame::workspacePath()
{
    return zarn::joinPath(zarn::parentPath(zarn::Settings::defaultPath()), u"workspace2.xml");
}

void AppMainFrame::onArchiveWarning(const zarn::String& text)
{
    zarn::logging::warning("AppMainFrame::onArchiveWarning: ", text);
}

// Serves both directions: saveWorkspace passes an archive that is being written, loadWorkspace one
// that is being read, and isReading() picks the steps. Errors are left to those callers; the local
// objects undo the layout switch, the parent scope and the freeze on the way out.
void AppMainFrame::serializeWorkspace(zarn::ArchiveXmlDoc& archive)
{
    zarn::logging::info("AppMainFrame::serializeWorkspace");
    const wxBusyCursor busy;
    const bool reading = archive.isReading();
    docking_->setLayoutEnabled(false);
    // Layout switched back on also when a window's archive throws.
    struct LayoutBackOn {
        vantic::panels::MainDockPanelDocking& panel;
        ~LayoutBackOn()
        {
            panel.setLayoutEnabled(true);
            // Catches up on a layout still outstanding once layout is on again.
            if (panel.layoutPending())
                panel.layout();
        }
    } backOn{*docking_};
    const vantic::panels::ParentWindowScope parent(docking_->contentWindow());
    const bool hasWorkspace = archive.beginElement(L"workspace");
    {
        // Optional, so that a content window frozen by someone else is not locked a second time.
        // The enclosing block ends this freeze before backOn runs at the end of the method.
        std::optional<wxWindowUpdateLocker> freeze;
        if (!docking_->contentWindow()->IsFrozen())
            freeze.emplace(docking_->contentWindow());
        // Clears before the archive's content is looked at, so the stored windows are not added to
        // those already docked.
        if (reading)
            clearWorkspace();
        bool hasLayout = false;
        if (hasWorkspace) {
            // Writing always produces a layout element; only reading has to ask for it. A file
            // without the workspace element, or with an empty one, leaves hasLayout false and ends
            // in doResetWorkspace below.
            hasLayout = !reading || archive.hasElement(L"layout");
            if (hasLayout) {
                zarn::ArchiveElementScope layout(archive, L"layout");
                docking_->serialize(archive);
            }
        }
        if (reading) {
            if (hasLayout) {
                // Switched on here, ahead of backOn, so that pruning and layout happen while the
                // window is still frozen. backOn switching it on again changes nothing.
                docking_->setLayoutEnabled(true);
                docking_->pruneEmpty();
                docking_->layout();
            } else {
                doResetWorkspace();
            }
            Refresh();
        }
    }
    // Closes only what beginElement opened.
    if (hasWorkspace)
        archive.endElement();
}

bool AppMainFrame::saveWorkspace()
{
    zarn::logging::info("AppMainFrame::saveWorkspace");
    const wxBusyCursor busy;
    docking_->pruneEmpty();
    const zarn::String path = workspacePath();
    try {
        // Built in memory and written through a temporary file: a window
        // whose archive fails leaves the previous file as it was.
        zarn::ArchiveXmlDoc archive(0);
        archive.warningSignal.connect([this](const zarn::String& text) { onArchiveWarning(text); });
        serializeWorkspace(archive);
        // A failed write is thrown on with the path added to its text. The catch below then wraps
        // that once more, so the user sees which file failed and why, and the caller gets false.
        zarn::writeFileAtomically(
            path, [&archive](zarn::TStream& stream) { archive.writeTo(stream); },
            [&path](zarn::AtomicWriteStep, const zarn::Exception& e) {
                throw zarn::Exception(zarn::String(zarn::translate(u"Failed to write to \"%0\"").arg(path)) + u"\n" +
                                      e.message());
            });
        return true;
    } catch (const zarn::Exception& e) {
        const zarn::String text =
            zarn::translate(u"An error occurred whilst saving the workspace layout:\n\n%1").arg(e.message());
        // While message boxes are suppressed there may be nobody to press OK, so the text is kept
        // as the automation's last error instead.
        if (gw::messageBoxSuppressCount() != 0)
            gw::msgbox::setAutomationLastError(text);
        else
            gw::AppMessageBox(text, wxOK | wxICON_ERROR, nullptr);
        return false;
    }
}

void AppMainFrame::loadWorkspace()
{
    setupDefaultWorkspace();
    zarn::logging::info("AppMainFrame::loadWorkspace");
    const wxBusyCursor busy;
    const zarn::String path = workspacePath();
    try {
        // A missing file, as on a first run, is no error and leaves the work area as it is.
        if (zarn::pathExists(path)) {
            zarn::ArchiveXmlDoc archive(path, 1);
            archive.warningSignal.connect([this](const zarn::String& text) { onArchiveWarning(text); });
            serializeWorkspace(archive);
            docking_->pruneEmpty();
            docking_->layout();
            refreshTitle();
        }
    } catch (const zarn::Exception& e) {
        const zarn::String text = zarn::translate(u"Could not load the workspace layout.\r\nSetting to default.");
        if (gw::messageBoxSuppressCount() != 0)
            gw::msgbox::setAutomationLastError(text + u"\n\n" + e.message());
        else
            gw::msgbox::AppMessageBoxWithDetails(text, e.message(), gw::msgbox::messageBoxButtons(wxOK));
        // The failed read may have cleared the dock and restored only some windows, so the work
        // area is cleared again rather than kept half built.
        doResetWorkspace();
    }
    Refresh();
    Update();
}

// Empties the dock but keeps the configure tab, which ends up docked at the right whether or not
// its component survived the clearing.
void AppMainFrame::clearWorkspace()
{
    namespace vp = vantic::panels;
    zarn::logging::info("AppMainFrame::clearWorkspace");
    // Two holds with different jobs: the guarded pointer tells after clear() whether the component
    // still exists, and keep holds on to it meanwhile and is what gets docked again.
    const zarn::GuardedPtr<vp::DockComponent> tab(configureTab_ != nullptr ? docking_->findComponentByWindow(configureTab_)
                                                                          : nullptr);
    const vp::DockComponentPtr keep(tab.get());
    docking_->clear();
    if (vp::DockComponent* component = tab.get()) {
        // Taken out of a parent it may still have, so that it is never the child of two holders.
        if (vp::DockComponent* holder = component->parent())
            holder->removeChild(component);
        docking_->dockComponent(keep, vp::DockPosition::Right);
    } else if (configureTab_ != nullptr) {
        // The tab's component went with the layout: it gets a new one.
        docking_->dockComponent(vp::DockComponentPtr(new vp::DockDocument(configureTab_)), vp::DockPosition::Right);
    }
    docking_->layout();
}

// Asks nothing, so loading can use it for a bad or empty layout file; resetWorkspace puts the
// question to the user first.
void AppMainFrame::doResetWorkspace()
{
    zarn::logging::info("AppMainFrame::doResetWorkspace");
    const wxBusyCursor busy;
    clearWorkspace();
    setupDefaultWorkspace();
}

void AppMainFrame::resetWorkspace()
{
    zarn::logging::info("AppMainFrame::resetWorkspace");
    // Compared with the button id wxID_YES, not the style flag wxYES; any other answer keeps the
    // layout.
    if (gw::AppMessageBox(zarn::translate(u"Are you sure you wish to reset the workspace?"),
                          wxYES_NO | wxICON_QUESTION, nullptr) == wxID_YES)
        doResetWorkspace();
}

void AppMainFrame::setupDefaultWorkspace()
{
    zarn::logging::info("AppMainFrame::setupDefaultWorkspace");
}

void AppMainFrame::toggleLockLayout(bool locked)
{
    zarn::logging::info("AppMainFrame::toggleLockLayout");
    if (gw::Action* action = actions_.find("actions/lockLayout"))
        action->setLabel(locked ? zarn::translate(u"Unlock Layout") : zarn::translate(u"Lock Layout"));
}

void AppMainFrame::setFullScreen(bool on)
{
    zarn::logging::info("AppMainFrame::setFullScreen: ", on ? "true" : "false");
    // wxFULLSCREEN_NOMENUBAR is not among the flags, so hiding the menu bar is not requested.
    ShowFullScreen(on, wxFULLSCREEN_NOTOOLBAR | wxFULLSCREEN_NOSTATUSBAR | wxFULLSCREEN_NOBORDER |
                           wxFULLSCREEN_NOCAPTION);
    // The bars are switched by hand in both directions, and Layout() below then shares out the
    // room they free or need.
    if (toolBar_ != nullptr)
        toolBar_->Show(!on);
    if (vantic::frame::StatusBar* bar = statusBar())
        bar->Show(!on);
    Layout();
    if (on) {
        // Under automation the switch itself is complete by now; only the notice is left out.
        if (gw::messageBoxSuppressCount() != 0)
            return;
        // Read from the action each time, so the notice names the shortcut bound now: with F11 it
        // says "Press 'F11' to exit full screen mode."
        zarn::String shortcut;
        if (gw::Action* action = actions_.find("actions/toggleFullscreen"))
            shortcut = gw::fromWx(action->accelerator().ToString());
        // Turning full screen on twice must not leave two notices on screen.
        if (gw::SimpleToaster* old = fullScreenNotice_.get())
            old->hideNow();
        auto* notice = new gw::SimpleToaster(this);
        notice->setText(zarn::translate(u"Fullscreen Mode"),
                        zarn::translate(u"Press '%0' to exit full screen mode.").arg(shortcut));
        notice->layout();
        // The notice destroys itself once hidden, so fullScreenNotice_ only refers to it and must
        // never delete it.
        notice->setDestroyOnHide();
        notice->show(0, 0);
        fullScreenNotice_ = notice;
    } else if (gw::SimpleToaster* notice = fullScreenNotice_.get()) {
        // Cleared before the hide, which starts the notice's own destruction.
        fullScreenNotice_ = nullptr;
        // Hidden, it goes with its frame.
        notice->hideNow();
    }
}
