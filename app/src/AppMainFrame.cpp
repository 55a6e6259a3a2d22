/*
 * Builds the program's top window and ties shared services to its lifetime. The constructor
 * publishes a cache through CacheContext, builds the menus and offers the frame as host for
 * notifications; the destructor withdraws the cache. App::OnInit shows the frame first and queues
 * startup() with CallAfter, so the warning about the last shutdown appears over a visible window.
 * The track database dialog is made on first request.
 */
#include "AppMainFrame.h"

#include "App.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/os/ShutdownChecker.h"
#include "zarn/gui/wx/cache/CacheContextDefault.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/notify/Notification.h"

#include <tracks/view/TrackDbDialog.h>

#include <wx/menu.h>

AppMainFrame::AppMainFrame()
    : wxFrame(nullptr, wxID_ANY, zarn::gui::wx::toWx(App::productName()), wxDefaultPosition, wxSize(1280, 800))
{
    SetName("AppMainFrame");
    try {
        cacheContext_ = std::make_unique<zarn::gui::wx::CacheContextDefault>();
        // The context gets a plain pointer while cacheContext_ keeps ownership, so the destructor
        // has to clear it.
        zarn::gui::wx::CacheContext::setInstance(cacheContext_.get());
    } catch (const std::exception& e) {
        // Screens work without the cache, only slower.
        zarn::logging::error("AppMainFrame::AppMainFrame: cache not available: ", e.what());
    }
    buildMenus();
    // Notifications (the track database's load errors among them) stack in this window's corner.
    auto& notifications = zarn::gui::wx::NotificationController::instance();
    if (!notifications.hasMainWindow())
        notifications.setMainWindow(this);
}

void AppMainFrame::buildMenus()
{
    auto* bar = new wxMenuBar;
    auto* tools = new wxMenu;
    const wxMenuItem* trackDb =
        tools->Append(wxID_ANY, zarn::gui::wx::toWx(zarn::translate(u"Track Database...").str()));
    bar->Append(tools, zarn::gui::wx::toWx(zarn::translate(u"&Tools").str()));
    SetMenuBar(bar);
    // wxID_ANY makes wxWidgets generate the id, so the binding reads it back from the item.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { showTrackDatabase(); }, trackDb->GetId());
}

tracks::TrackDbDialog* AppMainFrame::showTrackDatabase()
{
    // A dialog that is still held is shown and raised again, not made twice.
    if (!trackDbDialog_) {
        try {
            // No display driver is attached to the frame yet.
            auto* dialog = new tracks::TrackDbDialog(this, nullptr);
            dialog->setDestroyOnClose(true);
            trackDbDialog_ = dialog;
        } catch (const std::exception& e) {
            zarn::gui::wx::AppMessageBox(zarn::fromUtf8(e.what()), wxOK | wxICON_ERROR, this);
            return nullptr;
        }
    }
    trackDbDialog_->Show();
    trackDbDialog_->Raise();
    return trackDbDialog_.get();
}

AppMainFrame::~AppMainFrame()
{
    // Withdrawn before the reset, so the context never points at a deleted cache.
    zarn::gui::wx::CacheContext::setInstance(nullptr);
    cacheContext_.reset();
    zarn::ShutdownChecker::markNoThrow(true);
}

void AppMainFrame::startup()
{
    // Starts as true so that a check that throws is only logged and the user gets no warning.
    bool clean = true;
    try {
        clean = zarn::ShutdownChecker::check();
    } catch (const std::exception& e) {
        zarn::logging::error("AppMainFrame::startup: ", e.what());
    }
    if (!clean)
        zarn::gui::wx::AppMessageBox(
            zarn::translate(u"It looks like %0 did not shut down correctly last time it was used").arg(App::productName()),
            wxOK | wxICON_WARNING, this);
}
