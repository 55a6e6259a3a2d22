#pragma once
// The last page of the device-task and export dialogs: the task's messages in
// a log above a progress bar. It follows a running job through the job's
// signals and the shared animation timer, and when the job ends it writes a
// coloured result line and fills the bar in its final state. All calls run on
// the GUI thread.

#include <memory>

#include <wx/gauge.h>
#include <wx/richtext/richtextctrl.h>

#include "devices/service/Job.h"
#include "devices/service/Task.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/AnimTimer.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/support/ProgressBar.h"

class TaskProgressPage : public zarn::gui::wx::Panel, public Display::TaskMsgDelegate {
public:
    static constexpr int kRange = 1000;
    enum class BarState { Normal = 1, Error = 2 };

    explicit TaskProgressPage(wxWindow* parent);
    ~TaskProgressPage() override;

    // Appends the text and a line break; follows the new end only when the
    // end was visible before, so a user reading back is not pulled away.
    void appendText(const zarn::String& text);
    void appendStyled(const zarn::String& text, const wxRichTextAttr& style);
    // Framed by two empty lines before and one after.
    void appendHeading(const zarn::String& text);
    void appendSuccess(const zarn::String& text);
    // An error line.
    void appendMessage(const zarn::String& text);
    void onMessage(zarn::logging::Level level, const zarn::String& text);
    // A message line handed over on the GUI thread (a worker posts it there).
    void taskMessage(zarn::logging::Level level, const zarn::String& text) override;

    // Follows the job until it ends; replaces any job followed before. name
    // goes into the result line (a device task's title).
    void setJob(std::shared_ptr<Job> job, zarn::String name);
    // A device task, named by its title.
    void setJob(const std::shared_ptr<Display::Task>& task);
    void startPolling();
    void stopPolling();
    void onTick();
    // 0 to 1; below 0 the bar pulses.
    void setProgress(double progress);
    void onFinished();
    void onJobFinished(int state, const zarn::String& name);
    // The name the result line of the followed job carries.
    const zarn::String& jobName() const noexcept { return jobName_; }

    wxRichTextCtrl& log() noexcept { return *log_; }
    zarn::gui::wx::ProgressBar& bar() noexcept { return *bar_; }
    BarState barState() const noexcept { return barState_; }
    bool isPolling() const noexcept { return timer_.get() != nullptr; }
    bool isPulsing() const noexcept { return pulsing_; }

    wxRichTextAttr headingStyle() const;
    wxRichTextAttr successStyle() const;
    wxRichTextAttr errorStyle() const;

private:
    void disconnectJob();

    wxRichTextCtrl* log_ = nullptr;
    zarn::gui::wx::ProgressBar* bar_ = nullptr;
    std::shared_ptr<Job> job_;
    zarn::String jobName_;
    zarn::RefCountedGuardedPtr<zarn::gui::wx::AnimTimer> timer_;
    zarn::SignalConnection timerConnection_;
    zarn::SignalConnection finishedConnection_;
    zarn::SignalConnection messageConnection_;
    BarState barState_ = BarState::Normal;
    bool pulsing_ = false;
};
