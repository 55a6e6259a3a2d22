// Files dropped on the frame, named on the command line or handed over by a
// second start: setups open, screen files and CAN databases are imported. A
// handed file waits until nothing in the program waits for the user.

#include "frame/AppMainFrame.h"

#include "can/CanReceiveTab.h"
#include "can/CanTab.h"
#include "configure/ConfigureItem.h"
#include "configure/ConfigureTab.h"
#include "design/ScreenLibraryDialog.h"
#include "design/ScreenPanel.h"
#include "design/ScreensTab.h"
#include "design/ScreensTabPanel.h"
#include "files/ISetupFileCommands.h"
#include "frame/CommandGuard.h"
#include "frame/DroppedFiles.h"
#include "frame/StatusBar.h"
#include "screens/pages/ScreenPage.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/os/Path.h"

#include <can/view/CanPortPanel.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/timer.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

void AppMainFrame::onDropFiles(int, int, const std::vector<zarn::String>& files)
{
    if (windowProcDepth_ > 1 || files.empty())
        return;
    takeFile(files.front(), true);
}

void AppMainFrame::openHandedFile(const zarn::String& path)
{
    if (!path.empty())
        takeFile(path, false);
}

void AppMainFrame::takeHandedFile(const zarn::String& path, std::function<void()> taken)
{
    handedFiles_.push_back({path, std::move(taken)});
    // Not from inside the caller: it may answer a dialog's loop.
    CallAfter(&AppMainFrame::takeWaitingHandedFile);
}

bool AppMainFrame::popupHoldsInput() const
{
#ifdef __WXGTK__
    // GTK grabs for a menu, a combo box's list and the program's own pop-ups;
    // a modal dialog's grab is its own window's, which is no pop-up.
    GtkWidget* grab = gtk_grab_get_current();
    if (grab == nullptr)
        return false;
    if (GTK_IS_MENU_SHELL(grab))
        return true;
    GtkWidget* top = gtk_widget_get_toplevel(grab);
    return top != nullptr && GTK_IS_WINDOW(top) && gtk_window_get_window_type(GTK_WINDOW(top)) == GTK_WINDOW_POPUP;
#else
    return false;
#endif
}

bool AppMainFrame::freeForHandedFile() const
{
    // A close under way (the exit's save question among it) decides first;
    // the file is not opened under it.
    if (IsBeingDeleted() || quitRequested_ || endRequested_ || closeAfterTasks_)
        return false;
    // Called from the frame's own event: deeper, a command of the frame runs a loop.
    if (windowProcDepth_ > 1)
        return false;
    // A dialog's loop, and the program's menus and message boxes, which GTK
    // runs with a modal window or a grab of its own.
    if (wxTheApp != nullptr && wxEventLoopBase::GetActive() != wxTheApp->GetMainLoop())
        return false;
#ifdef __WXGTK__
    if (gtk_grab_get_current() != nullptr)
        return false;
    bool modal = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr && !modal; item = item->next)
        modal = gtk_window_get_modal(GTK_WINDOW(item->data)) && gtk_widget_get_visible(GTK_WIDGET(item->data));
    g_list_free(windows);
    if (modal)
        return false;
#endif
    return true;
}

void AppMainFrame::takeWaitingHandedFile()
{
    if (handedFiles_.empty() || IsBeingDeleted())
        return;
    if (!freeForHandedFile()) {
        showHandedFileNotice();
        if (!handedFileTimer_) {
            handedFileTimer_ = std::make_unique<wxTimer>(this);
            Bind(wxEVT_TIMER, [this](wxTimerEvent&) { takeWaitingHandedFile(); }, handedFileTimer_->GetId());
        }
        if (!handedFileTimer_->IsRunning())
            handedFileTimer_->StartOnce(200);
        return;
    }
    HandedFile next = std::move(handedFiles_.front());
    handedFiles_.pop_front();
    // It no longer waits: what it asks now (the save question) is its own.
    showHandedFileNotice();
    if (next.taken)
        next.taken();
    openHandedFile(next.path);
    // The next one waits for what this one asked.
    if (!handedFiles_.empty())
        CallAfter(&AppMainFrame::takeWaitingHandedFile);
}

void AppMainFrame::showHandedFileNotice()
{
    vantic::frame::StatusBar* bar = statusBar();
    if (bar == nullptr)
        return;
    zarn::String text;
    if (!handedFiles_.empty()) {
        const zarn::String name = zarn::fileName(handedFiles_.front().path);
        text = handedFiles_.size() == 1
                   ? zarn::translate(u"\"%0\" waits to open: close the dialog, message or menu.").arg(name).str()
                   : zarn::translate(u"\"%0\" and %1 more wait: close the dialog, message or menu.")
                         .arg(name)
                         .argULong(handedFiles_.size() - 1)
                         .str();
    }
    if (text != bar->notice() && !text.empty())
        zarn::logging::info("AppMainFrame: ", text);
    bar->setNotice(text);
}

void AppMainFrame::bringForward()
{
    // A menu or pop-up holds the pointer: raised over it, the frame would hide
    // it while it keeps its grab. The person is at the program anyway; a
    // handed file comes forward with the frame once it opens.
    if (popupHoldsInput())
        return;
    Show();
    Iconize(false);
#ifdef __WXGTK__
    // Raised over its dialog, the frame would hide the question it waits for.
    GList* windows = gtk_window_list_toplevels();
    GtkWindow* waiting = nullptr;
    for (GList* item = windows; item != nullptr; item = item->next)
        if (gtk_window_get_modal(GTK_WINDOW(item->data)) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
            waiting = GTK_WINDOW(item->data);
    g_list_free(windows);
    if (waiting != nullptr) {
        gtk_window_present(waiting);
        return;
    }
#endif
    Raise();
}

void AppMainFrame::takeFile(const zarn::String& given, bool dropped)
{
    bringForward();
    SetFocus();
    // A shortcut stands for its target: the target's type decides. Named
    // relative to this program's folder, it is known by its full name.
    const zarn::String path = vantic::frame::resolveDroppedFile(zarn::absolutePath(given));
    const vantic::frame::DroppedFileAction action = vantic::frame::classifyDroppedFile(path);
    switch (action) {
    case vantic::frame::DroppedFileAction::Refuse:
        if (dropped) {
            reportProblem(vantic::frame::droppedFileRefusal(path, productTitle()));
            break;
        }
        [[fallthrough]];
    case vantic::frame::DroppedFileAction::Ignore:
        if (const zarn::String problem = vantic::frame::droppedFileProblem(path); !problem.empty())
            reportProblem(problem);
        else if (!dropped)
            // Nothing was dropped: the user learns what the program opens.
            reportProblem(vantic::frame::handedFileRefusal(path, productTitle()));
        break;
    case vantic::frame::DroppedFileAction::ImportScreenPackage:
        importDroppedScreenFile(path);
        break;
    case vantic::frame::DroppedFileAction::ImportDbc:
        importDbcFile(path);
        break;
    case vantic::frame::DroppedFileAction::OpenSetup:
        if (setupCommands_) {
            setupCommands_->openSetupFile(path);
            refreshTitle();
        } else {
            // A frame without the setup commands opens nothing.
            zarn::logging::info("AppMainFrame::takeFile: ", zarn::toUtf8(path));
        }
        break;
    }
}

bool AppMainFrame::importDbcFile(const zarn::String& path)
{
    zarn::logging::info("AppMainFrame::importDbcFile: ", zarn::toUtf8(path));
    bool started = false;
    vantic::frame::CommandGuard(this).run([&] {
        if (!setup())
            throw zarn::Exception(
                zarn::translate(u"\"%0\" was not imported: no setup is open.").arg(zarn::fileName(path)));
        vantic::cantab::CanTab* can = configureTab_ ? configureTab_->canTab() : nullptr;
        vantic::cantab::CanReceiveTab* receive = can ? can->receiveTab() : nullptr;
        if (receive == nullptr || !configureTab_->showPageByKey(u"can") ||
            !can->showPageByKey(vantic::cantab::CanTab::kReceiveKey))
            throw zarn::Exception(zarn::translate(u"\"%0\" was not imported: the open setup has no CAN page.")
                                      .arg(zarn::fileName(path)));
        if (receive->portPanel() == nullptr || receive->portPanel()->portIndex() < 0)
            throw zarn::Exception(
                zarn::translate(u"\"%0\" was not imported: no CAN port is chosen on the CAN Receive page.")
                    .arg(zarn::fileName(path)));
        // The import window asks which messages to take.
        receive->importDbc(path, false);
        started = receive->importDialog() != nullptr;
    });
    return started;
}

void AppMainFrame::importDroppedScreenFile(const zarn::String& path)
{
    zarn::logging::info("AppMainFrame::importDroppedScreenFile: ", zarn::toUtf8(path));
    vantic::frame::CommandGuard(this).run([&] {
        auto* tab = configureTab_ ? configureTab_ : vantic::configure::ConfigureTab::instance();
        // On the Screens page the page of the selected tile takes it.
        vantic::design::ScreensTab* screens = tab ? tab->screensTab() : nullptr;
        if (screens != nullptr && tab->currentPage() == screens) {
            ScreenPage* page = screens->currentPage();
            if (page == nullptr)
                throw zarn::Exception(
                    zarn::translate(u"\"%0\" was not imported: no screen is selected on the Screens page.")
                        .arg(zarn::fileName(path)));
            vantic::design::ImportScreenFile(this, *page, path);
            return;
        }
        // Elsewhere the page shown on the Design page takes it.
        vantic::configure::ConfigureItem* item = tab ? tab->ensureItem(vantic::configure::kDesignItem) : nullptr;
        auto* design = item ? dynamic_cast<vantic::design::ScreensTabPanel*>(item->page) : nullptr;
        ScreenPage* page = design && design->screenPanel() ? design->screenPanel()->page() : nullptr;
        if (page == nullptr)
            throw zarn::Exception(zarn::translate(u"\"%0\" was not imported: no screen is open on the Design page.")
                                      .arg(zarn::fileName(path)));
        if (vantic::design::ImportScreenFile(this, *page, path))
            tab->showPageContaining(design);
    });
}
