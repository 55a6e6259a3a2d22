#pragma once
// The modeless "Track Database" dialog: the tracks of the user's tracks
// folder, each with its drawing and start-line summary and a tick for the
// tracks a display shall know, kept current while the dialog is open.

#include <functional>
#include <memory>
#include <vector>

#include <wx/weakref.h>

#include "devices/gui/DeviceTaskDialog.h"
#include "tracks/model/TrackDbModel.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/settings/SettingsProperty.h"

class wxCheckBox;
class wxTextCtrl;

namespace Display {
class DriverController;
class Task;
} // namespace Display

namespace zarn::gui::wx {
struct TaskDialogParams;
class Button;
class ModelGridAuto;
class Notification;
class NotificationController;
} // namespace zarn::gui::wx

namespace tracks {

class TrackDbDialog : public zarn::gui::wx::Dialog {
public:
    // Shows a prompt modally and returns the id chosen; tests answer here.
    using Prompt = std::function<int(const zarn::gui::wx::TaskDialogParams&)>;
    static constexpr int kClearId = 5103;
    static constexpr int kContinueAnywayId = 5117;

    // controller: the display driver, possibly none; without one the display
    // buttons stay disabled. folder: the tracks folder, the user's one when empty.
    TrackDbDialog(wxWindow* parent, Display::DriverController* controller, const zarn::String& folder = {});
    ~TrackDbDialog() override;

    // Opens the first selected row's file with the desktop's program for it.
    void openFile();
    // Open File is enabled for a selected track that has a file; otherwise
    // greyed, its tip saying why.
    void refreshOpenFile();
    // Shows the tracks folder in the file manager.
    void explore();
    void checkAll(bool checked);
    // The check box follows the model's check state.
    void refreshCheckBox();
    // A load error as a notification, shown until it is replaced or 10 s have
    // passed, and whole in the window under the list until the next one.
    void showError(const zarn::String& text);
    // The notification keyed TrackDbModel::kErrorKey with the text: a newer
    // error replaces the text of one still showing and starts its time again;
    // one hidden meanwhile gives way to a new one.
    static std::shared_ptr<zarn::gui::wx::Notification> notifyLoadError(
        zarn::gui::wx::NotificationController& controller, const zarn::String& text);

    // Reads the display's tracks into a fresh model in a task window.
    void readDisplay();
    // Programs the ticked tracks after asking about an empty list or conflicts.
    void programDisplay();
    // The read task ended in the given job state: only a completed read is
    // merged, so a failed one cannot untick the user's tracks.
    void readFinished(int state);

    // The conflict prompt's content: at most nine names, "..." past them.
    static zarn::String conflictText(const std::vector<TrackPtr>& conflicts);

    void setPrompt(Prompt prompt) { prompt_ = std::move(prompt); }

    // The task window opened last, while it is open.
    Display::DisplayTaskDialog* taskWindow() const noexcept { return taskWindow_.get(); }
    const std::shared_ptr<TrackDbModel>& readModel() const noexcept { return readModel_; }
    const std::shared_ptr<TrackDbModel>& model() const noexcept { return model_; }
    zarn::ModelProxySort& proxy() noexcept { return sort_; }
    zarn::gui::wx::ModelGridAuto* grid() const noexcept { return grid_; }
    wxCheckBox* checkBox() const noexcept { return checkAll_; }
    zarn::gui::wx::Button* openFileButton() const noexcept { return openFile_; }
    zarn::gui::wx::Button* exploreButton() const noexcept { return explore_; }
    zarn::gui::wx::Button* readDisplayButton() const noexcept { return readDisplay_; }
    zarn::gui::wx::Button* programDisplayButton() const noexcept { return programDisplay_; }
    wxTextCtrl* errorView() const noexcept { return errorView_; }
    // The error text last shown.
    const zarn::String& errorText() const noexcept { return errorText_; }

private:
    // The first selected row's track; null when no row is selected.
    TrackPtr currentTrack() const;
    void saveSettings();
    // Raises the open task window and warns; true when there is one.
    bool taskWindowRunning();
    void openTaskWindow(std::function<std::shared_ptr<Display::Task>()> factory);
    int prompt(const zarn::gui::wx::TaskDialogParams& description);

    Display::DriverController* controller_ = nullptr;
    std::shared_ptr<TrackDbModel> model_;
    zarn::ModelProxySort sort_;
    zarn::gui::wx::ModelGridAuto* grid_ = nullptr;
    wxCheckBox* checkAll_ = nullptr;
    zarn::gui::wx::Button* openFile_ = nullptr;
    zarn::gui::wx::Button* explore_ = nullptr;
    zarn::gui::wx::Button* readDisplay_ = nullptr;
    zarn::gui::wx::Button* programDisplay_ = nullptr;
    wxTextCtrl* errorView_ = nullptr;
    zarn::String errorText_;
    std::shared_ptr<TrackDbModel> readModel_;
    wxWeakRef<Display::DisplayTaskDialog> taskWindow_;
    Prompt prompt_;
    zarn::gui::wx::GridCellRendererPtr renderer_;
    zarn::SettingsPropertyList settings_;
    bool settingsSaved_ = false;
};

} // namespace tracks
