// The track database and the display task dialogs: one each, made or shown again.

#include "frame/AppMainFrame.h"

#include "devices/controller/DriverController.h"
#include "devices/gui/DeviceTaskDialog.h"
#include "devices/gui/DownloadSetupDialog.h"
#include "devices/gui/UploadSetupDialog.h"
#include "files/BrowseSetupDialog.h"
#include "files/SetupFileCommands.h"
#include "files/TempFolder.h"
#include "settings/UserSettings.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"

#include <tracks/view/TrackDbDialog.h>

#include <wx/dialog.h>
#include <wx/textctrl.h>

namespace {

namespace gw = zarn::gui::wx;

} // namespace

// Shows the one track database dialog, making it if there is none. Returns null after telling the
// user when it could not be made.
tracks::TrackDbDialog* AppMainFrame::showTrackDatabase()
{
    if (!trackDbDialog_) {
        try {
            auto* dialog = new tracks::TrackDbDialog(this, driverController_.get());
            dialog->setDestroyOnClose(true);
            // Stored only after the constructor has succeeded, so a failed attempt leaves the
            // pointer empty and the next call tries again.
            trackDbDialog_ = dialog;
        } catch (const std::exception& e) {
            gw::AppMessageBox(zarn::fromUtf8(e.what()), wxOK | wxICON_ERROR, this);
            return nullptr;
        }
    }
    trackDbDialog_->Show();
    trackDbDialog_->Raise();
    return trackDbDialog_.get();
}

namespace {

// The slot is a weak reference: it turns null by itself when the dialog is destroyed, and the next
// call then makes a fresh one. Callers must name D, because it cannot be deduced from a lambda
// passed as a std::function.
template <typename D>
wxDialog* showAppDeviceTaskDialog(wxWeakRef<wxDialog>& slot, std::function<D*()> make, wxWindow* parent)
{
    if (!slot) {
        try {
            // If make throws, the assignment does not happen and the slot stays empty for another
            // try.
            slot = make();
        } catch (const std::exception& e) {
            gw::AppMessageBox(zarn::fromUtf8(e.what()), wxOK | wxICON_ERROR, parent);
            return nullptr;
        }
    }
    slot->Show();
    slot->Raise();
    return slot.get();
}

} // namespace

// Like the other display task dialogs here, this one takes the controller by reference, so
// driverController_ must be set before a dialog is made.
wxDialog* AppMainFrame::showProgramClock()
{
    return showAppDeviceTaskDialog<Display::ProgramClockDialog>(
        programClockDialog_, [this] { return new Display::ProgramClockDialog(this, *driverController_); }, this);
}

wxDialog* AppMainFrame::showUploadFirmware()
{
    return showAppDeviceTaskDialog<Display::UploadFirmwareDialog>(
        uploadFirmwareDialog_, [this] { return new Display::UploadFirmwareDialog(this, *driverController_); }, this);
}

wxDialog* AppMainFrame::showUploadSetup()
{
    // The entry is disabled otherwise; a shortcut may still arrive.
    if (!fileCommands_->isEditableDisplaySetup())
        return nullptr;
    return showAppDeviceTaskDialog<Display::UploadSetupDialog>(
        uploadSetupDialog_, [this] { return new Display::UploadSetupDialog(this, *driverController_); }, this);
}

wxDialog* AppMainFrame::showDownloadSetup()
{
    return showAppDeviceTaskDialog<Display::DownloadSetupDialog>(
        downloadSetupDialog_,
        [this] {
            // The hooks are built inside the maker, so they belong to one dialog and are not
            // rebuilt when an open one is merely raised.
            Display::DownloadSetupHooks hooks;
            // The request carries values both ways. Its folder, file name and notes fill the
            // dialog; on OK the folder, the notes and the chosen path are written back. On cancel
            // it returns false and the request is left as it came.
            hooks.chooseTarget = [](wxWindow* parent, Display::DownloadSaveRequest& request) {
                vantic::files::BrowseSetupDialog dialog(
                    parent, zarn::translate(u"Save Downloaded Setup").str(),
                    vantic::files::BrowseSetupDialog::kSaveSetup, zarn::String(), request.displayType);
                dialog.navigateTo(request.folder);
                // With no name suggested, the box keeps what the dialog put there itself.
                if (!request.fileName.empty())
                    dialog.fileNameBox()->SetValue(gw::toWx(request.fileName));
                dialog.notes()->SetValue(gw::toWx(request.notes));
                if (dialog.ShowModal() != wxID_OK)
                    return false;
                request.folder = dialog.currentPath();
                request.notes = gw::fromWx(dialog.notes()->GetValue());
                request.chosenPath = dialog.chosenPath();
                vantic::settings::UserSettings::instance().save();
                return true;
            };
            // The hook holds a guarded pointer and not this, so a call that comes after the frame
            // is gone finds null and does nothing.
            const zarn::GuardedPtr<AppMainFrame> self(this);
            hooks.openSaved = [self](const zarn::String& path) {
                // The open setup has to be closed first. If doCloseSetup returns false, it stays
                // and the downloaded file is not opened.
                if (AppMainFrame* frame = self.get())
                    if (frame->fileCommands_->doCloseSetup())
                        frame->fileCommands_->openSetup_i(path);
            };
            hooks.tempFileName = [](const zarn::String& prefix) { return vantic::files::makeTempFileName(prefix); };
            return new Display::DownloadSetupDialog(this, *driverController_, std::move(hooks));
        },
        this);
}
