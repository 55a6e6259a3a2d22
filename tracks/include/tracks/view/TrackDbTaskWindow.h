#pragma once
// The window a track database operation runs in: the user picks a display,
// presses Start and follows the task's messages until it ends. One task per
// window; closing while it runs asks first. GUI thread.

#include <functional>
#include <memory>

#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/settings/SettingsProperty.h"

class TaskProgressPage;

namespace Display {
class DeviceListUI;
class DriverController;
class Task;
} // namespace Display

namespace zarn::gui::wx {
class Button;
class PageContainer;
struct TaskDialogDescription;
} // namespace zarn::gui::wx

namespace tracks {

class TrackDbTaskWindow : public zarn::gui::wx::Dialog {
public:
    using TaskFactory = std::function<std::shared_ptr<Display::Task>()>;
    // Shows a prompt modally and returns the id chosen; tests answer here.
    using Prompt = std::function<int(const zarn::gui::wx::TaskDialogDescription&)>;

    static constexpr int kAbortTaskId = 5115;

    TrackDbTaskWindow(wxWindow* parent, const zarn::String& title, Display::DriverController& controller,
                      TaskFactory factory);
    ~TrackDbTaskWindow() override;

    // Start, or a row activated: makes the task for the selected display and runs it.
    void onStart();
    // Cancels the running task, or closes the window when none runs.
    void onCancel();
    void onCloseWindow(wxCloseEvent& event) override;
    void onEscape() override;

    void setPrompt(Prompt prompt) { prompt_ = std::move(prompt); }

    Display::DeviceListUI* deviceList() const noexcept { return devices_; }
    TaskProgressPage* progressPage() const noexcept { return progress_; }
    zarn::gui::wx::PageContainer* pages() const noexcept { return pages_; }
    zarn::gui::wx::Button* startButton() const noexcept { return start_; }
    zarn::gui::wx::Button* cancelButton() const noexcept { return cancel_; }
    const std::shared_ptr<Display::Task>& task() const noexcept { return task_; }

private:
    void updateStartButton();
    void onTaskFinished();

    Display::DriverController& controller_;
    TaskFactory factory_;
    zarn::gui::wx::PageContainer* pages_ = nullptr;
    wxPanel* options_ = nullptr;
    Display::DeviceListUI* devices_ = nullptr;
    TaskProgressPage* progress_ = nullptr;
    zarn::gui::wx::Button* start_ = nullptr;
    zarn::gui::wx::Button* cancel_ = nullptr;
    std::shared_ptr<Display::Task> task_;
    Prompt prompt_;
    zarn::SettingsPropertyList settings_;
};

} // namespace tracks
