// The track database and the display task dialogs the frame opens, and the
// driver controller that finds the displays.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include <wx/checkbox.h>
#include <wx/html/htmlcell.h>

#include "AppMainFrameTestSupport.h"
#include "files/SetupFileCommands.h"
#include "frame/AttachedDisplayPanel.h"
#include "frame/StatusBar.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/menu/Action.h"
#include "zarn/gui/wx/notify/Notification.h"
#include "zarn/gui/wx/popup/HtmlView.h"
#include "zarn/testing/UiWait.h"
#include "zarn/thread/MessageDelegateServer.h"
#include <devices/controller/DriverController.h>
#include <devices/detect/DeviceModel.h>
#include <devices/drivers/DriverInfoImpl.h>
#include <devices/service/DriverService.h>
#include <tracks/model/TrackDbModel.h>
#include <tracks/model/TrackLoader.h>
#include <tracks/view/TrackDbDialog.h>

namespace {

namespace gw = zarn::gui::wx;
using frame_test::AppMainFrameTest;

TEST_F(AppMainFrameTest, TracksDatabaseEntryOpensItsDialog)
{
    gw::ActionEventArgs args(&action("actions/trackDB"));
    action("actions/trackDB").trigger(args);
    EXPECT_TRUE(args.handled);
    tracks::TrackDbDialog* dialog = frame_->showTrackDatabase();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    // One instance: the menu shows the open dialog again.
    action("actions/trackDB").trigger(args);
    EXPECT_EQ(frame_->showTrackDatabase(), dialog);
    // The frame's driver reaches it, so the display buttons work.
    EXPECT_TRUE(dialog->readDisplayButton()->IsEnabled());
    EXPECT_TRUE(dialog->programDisplayButton()->IsEnabled());
    // Left open with its display window: the frame's end takes both down
    // before the device list they show.
    dialog->readDisplay();
    ASSERT_NE(dialog->taskWindow(), nullptr);
    EXPECT_EQ(dialog->taskWindow()->GetTitle(), "Program Track Database");
}

// A broken track file whose path is long, at a window 1024 by 700: the note
// at the main window lies inside it and beside the track database, over none
// of the dialog's buttons, and shows the file's whole name, wrapped.
TEST_F(AppMainFrameTest, ABrokenTracksNoteLiesBesideTheDialogAndNamesTheFileWhole)
{
    const std::string name = "Autodromo Internazionale del Mugello - club circuit (broken copy).kml";
    {
        std::ofstream broken(std::filesystem::path(zarn::toUtf8(tracks::TrackLoader::defaultFolder())) / name);
        broken << "<kml><Folder>";
    }
    frame_->SetSize(wxRect(wxPoint(0, 0), wxSize(1024, 700)));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return frame_->GetSize() == wxSize(1024, 700); }));
    gw::ActionEventArgs args(&action("actions/trackDB"));
    action("actions/trackDB").trigger(args);
    tracks::TrackDbDialog* dialog = frame_->showTrackDatabase();
    ASSERT_NE(dialog, nullptr);
    gw::NotificationController& notes = gw::NotificationController::instance();
    std::shared_ptr<gw::Notification> note;
    ASSERT_TRUE(zarn::test::waitUntil(
        [&] {
            // The loader's results come through the delegate server the test pumps.
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            note = notes.find(tracks::TrackDbModel::kErrorKey);
            return note && note->panel && note->panel->frame() && note->panel->frame()->IsShown();
        },
        std::chrono::seconds(20)))
        << "no note for the broken file";
    zarn::test::drainEvents();
    notes.layoutPopups();
    const wxRect shown = note->panel->frame()->GetScreenRect();
    const wxRect inside(frame_->ClientToScreen(frame_->GetClientAreaOrigin()), frame_->GetClientSize());
    EXPECT_TRUE(inside.Contains(shown)) << "the note runs out of the window";
    for (const wxWindow* button : std::initializer_list<const wxWindow*>{
             dialog->checkBox(), dialog->openFileButton(), dialog->exploreButton(), dialog->readDisplayButton(),
             dialog->programDisplayButton()})
        EXPECT_FALSE(shown.Intersects(button->GetScreenRect())) << button->GetLabel();
    // The whole text in the note's view: no line wider, no line below it.
    const gw::HtmlView& view = *note->panel->htmlView();
    const wxHtmlContainerCell* page = const_cast<gw::HtmlView&>(view).GetInternalRepresentation();
    ASSERT_NE(page, nullptr);
    EXPECT_LE(page->GetWidth(), view.GetClientSize().x);
    EXPECT_LE(page->GetHeight(), view.GetClientSize().y);
    EXPECT_NE(zarn::toUtf8(note->text).find(name), std::string::npos);
    notes.remove(note);
    dialog->Destroy();
}

TEST_F(AppMainFrameTest, DeviceTaskEntriesOpenOneDialogEach)
{
    // Plain functions rather than pointers to members: GCC 12's alignment
    // check takes the call through a member pointer for a misaligned access.
    struct Case {
        const char* key;
        wxDialog* (*show)(AppMainFrame&);
        wxString title;
    };
    for (const Case& c :
         {Case{"actions/programClock", [](AppMainFrame& f) { return f.showProgramClock(); }, "Program Clock"},
          Case{"actions/uploadFirmware", [](AppMainFrame& f) { return f.showUploadFirmware(); }, "Upload Firmware"},
          Case{"actions/downloadFromDisplay", [](AppMainFrame& f) { return f.showDownloadSetup(); }, "Download Setup"}}) {
        SCOPED_TRACE(c.key);
        gw::ActionEventArgs args(&action(c.key));
        action(c.key).trigger(args);
        EXPECT_TRUE(args.handled);
        wxDialog* first = c.show(*frame_);
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->IsShown());
        EXPECT_EQ(first->GetTitle(), c.title);
        // The entry again shows the same window.
        action(c.key).trigger(args);
        EXPECT_EQ(c.show(*frame_), first);
        first->Destroy();
    }
}

// The frame's driver controller runs its service, feeds the status bar's
// display field and hands its tasks the open setup.
TEST_F(AppMainFrameTest, TheDriverControllerFollowsTheFrame)
{
    Display::DriverController& controller = frame_->driverController();
    EXPECT_TRUE(controller.service().isRunning());
    EXPECT_EQ(frame_->statusBar()->attachedDisplayPanel()->deviceModel(), &controller.deviceModel());
    EXPECT_EQ(controller.makeTaskArgs(u"Program clock").info.setup, nullptr);
    EXPECT_EQ(controller.makeTaskArgs(u"Program clock").info.owner, frame_);
    ASSERT_TRUE(frame_->fileCommands().newSetup(8));
    EXPECT_EQ(controller.makeTaskArgs(u"Program clock").info.setup, frame_->setup());
}

TEST_F(AppMainFrameTest, TheControllersDeviceListRefreshesWhenADisplayIsPlugged)
{
    Display::DeviceModel& devices = frame_->driverController().deviceModel();
    ASSERT_NE(devices.detector(), nullptr);
    ASSERT_TRUE(zarn::test::waitUntil([&] {
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        return !devices.isUpdating();
    }));
    const auto& known = *Display::driverInfoList().front();
    zarn::DeviceNotifier::InterfaceEvent plugged;
    plugged.devicePath = u"/dev/bus/usb/001/002";
    plugged.interfaceClass = zarn::uuidFromString("a5dcbf10-6530-11d2-901f-00c04fb951ed");
    plugged.hasUsbIds = true;
    plugged.vendorId = known.usbVendorId;
    plugged.productId = known.usbProductId;
    devices.detector()->notifier().handleInterfaceArrival(plugged);
    EXPECT_TRUE(devices.isUpdating());
    EXPECT_TRUE(zarn::test::waitUntil(
        [&] {
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            return !devices.isUpdating();
        }));
}

} // namespace
