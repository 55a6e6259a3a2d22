/*
 * Shows a running job as a text log above a progress bar. setJob connects the page to the job's
 * message and finished signals and starts a timer; each tick then copies the job's progress to the
 * bar, while messages are appended as they arrive. When the job finishes, polling stops and a
 * coloured result line closes the log. A caller can also detach the job and call onJobFinished
 * itself to decide the outcome later.
 */
#include "devices/gui/TaskProgressPage.h"

#include <cmath>

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"

using zarn::gui::wx::toWx;

TaskProgressPage::TaskProgressPage(wxWindow* parent) : Panel(parent)
{
    log_ = new wxRichTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                              wxRE_MULTILINE | wxRE_READONLY);
    bar_ = new zarn::gui::wx::ProgressBar(this, wxID_ANY, kRange);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(log_, 1, wxEXPAND | wxALL, wxSizerFlags::GetDefaultBorder());
    sizer->Add(bar_, 0, wxEXPAND);
    SetSizer(sizer);
}

// Both connections call into this page, so they are cut before its members go.
TaskProgressPage::~TaskProgressPage()
{
    stopPolling();
    disconnectJob();
}

wxRichTextAttr TaskProgressPage::headingStyle() const
{
    wxRichTextAttr style;
    style.SetTextColour(wxColour(0, 68, 170));
    style.SetFontWeight(wxFONTWEIGHT_BOLD);
    // Integer arithmetic, a quarter larger and rounded down: a 10 point log font gives a 12 point
    // heading.
    style.SetFontSize(log_->GetFont().GetPointSize() * 5 / 4);
    return style;
}

wxRichTextAttr TaskProgressPage::successStyle() const
{
    wxRichTextAttr style;
    style.SetTextColour(wxColour(68, 170, 0));
    style.SetFontWeight(wxFONTWEIGHT_BOLD);
    return style;
}

wxRichTextAttr TaskProgressPage::errorStyle() const
{
    wxRichTextAttr style;
    style.SetTextColour(*wxRED);
    style.SetFontWeight(wxFONTWEIGHT_BOLD);
    return style;
}

void TaskProgressPage::appendText(const zarn::String& text)
{
    // Tested before appending, since the new text moves the end. The log follows new lines only if
    // its end was in view, so a user who has scrolled up keeps their place.
    const bool endVisible = log_->IsPositionVisible(log_->GetLastPosition());
    log_->AppendText(toWx(text) + wxS("\r\n"));
    log_->Refresh();
    if (endVisible)
        log_->ShowPosition(log_->GetLastPosition());
}

void TaskProgressPage::appendStyled(const zarn::String& text, const wxRichTextAttr& style)
{
    // The old end marks where the new text begins, so the style covers just this text and its line
    // break.
    const long from = log_->GetLastPosition();
    appendText(text);
    log_->SetStyle(from, log_->GetLastPosition(), style);
}

void TaskProgressPage::appendHeading(const zarn::String& text)
{
    appendStyled(zarn::String(u"\n\n") + text + u"\n", headingStyle());
}

void TaskProgressPage::appendSuccess(const zarn::String& text)
{
    appendStyled(text, successStyle());
}

void TaskProgressPage::appendMessage(const zarn::String& text)
{
    appendStyled(text, errorStyle());
}

void TaskProgressPage::onMessage(zarn::logging::Level level, const zarn::String& text)
{
    if (level == zarn::logging::Level::Error)
        appendMessage(text);
    else
        appendText(text);
}

void TaskProgressPage::taskMessage(zarn::logging::Level level, const zarn::String& text)
{
    onMessage(level, text);
}

void TaskProgressPage::disconnectJob()
{
    finishedConnection_.disconnect();
    messageConnection_.disconnect();
}

// The old job is disconnected first, so its late signals cannot show up under the new name.
// Polling starts for a null job too, and its ticks then do nothing.
void TaskProgressPage::setJob(std::shared_ptr<Job> job, zarn::String name)
{
    disconnectJob();
    job_ = std::move(job);
    jobName_ = std::move(name);
    if (job_) {
        finishedConnection_ = job_->finished.connect(this, &TaskProgressPage::onFinished);
        messageConnection_ = job_->message.connect(this, &TaskProgressPage::onMessage);
    }
    startPolling();
}

void TaskProgressPage::setJob(const std::shared_ptr<Display::Task>& task)
{
    setJob(task, task ? task->info().title : zarn::String());
}

// Dropping the old connection first keeps repeated calls from leaving two tick handlers behind.
void TaskProgressPage::startPolling()
{
    timer_ = zarn::gui::wx::AnimTimer::instance();
    timerConnection_.disconnect();
    timerConnection_ = timer_->tick().connect(this, &TaskProgressPage::onTick);
}

void TaskProgressPage::stopPolling()
{
    timerConnection_.disconnect();
    timer_ = nullptr;
}

void TaskProgressPage::onTick()
{
    if (job_)
        setProgress(job_->progress());
}

// A negative value means the amount is unknown and makes the bar pulse. Otherwise the fraction is
// rounded down: with a range of 200, 0.999 gives 199, so the bar is full only at 1.0.
void TaskProgressPage::setProgress(double progress)
{
    pulsing_ = progress < 0;
    if (pulsing_)
        bar_->Pulse();
    else
        bar_->SetValue(static_cast<int>(std::floor(progress * bar_->GetRange())));
}

void TaskProgressPage::onFinished()
{
    if (job_)
        onJobFinished(job_->state().load(), jobName_);
}

// The bar is filled for a failure as well, so the bar's state and the colour of the line tell the
// two apart. Every state other than Succeeded is shown as an error.
void TaskProgressPage::onJobFinished(int state, const zarn::String& name)
{
    stopPolling();
    pulsing_ = false;
    bar_->SetValue(bar_->GetRange());
    if (state == Job::Succeeded) {
        barState_ = BarState::Normal;
        bar_->setState(zarn::gui::wx::ProgressBar::normal);
        appendSuccess(jobEndText(state, name));
        return;
    }
    barState_ = BarState::Error;
    bar_->setState(zarn::gui::wx::ProgressBar::error);
    appendMessage(jobEndText(state, name));
}
