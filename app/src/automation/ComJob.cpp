#include "automation/ComJob.h"

#include "automation/AutomationFrame.h"
#include "devices/service/Job.h"
#include "zarn/gui/wx/dialog/MessageBox.h"

namespace vantic::automation {

const std::string ComJob::kInterface =
    "<interface name='ZarnVanticStudio.IVanticJob'>"
    "<method name='Cancel'/>"
    "<property name='Progress' type='d' access='read'/>"
    "<property name='Completed' type='i' access='read'/>"
    "<property name='Failed' type='i' access='read'/>"
    "<property name='Error' type='s' access='read'/>"
    "<property name='AllMessages' type='s' access='read'/>"
    "<method name='Wait'/>"
    "</interface>";

ComJob::ComJob(std::shared_ptr<Job> job) : ComDispatchObject(kInterface), job_(std::move(job))
{
    if (job_)
        job_->message.connect(this, [this](zarn::logging::Level level, const zarn::String& text) {
            comJobMessage(static_cast<int>(level), text);
        });
}

ComJob::~ComJob() = default;

void ComJob::comJobMessage(int level, const zarn::String& text)
{
    static const char16_t* const kWords[] = {u"Error", u"Warning", u"Info", u"Debug"};
    zarn::String line = level >= 1 && level <= 4 ? zarn::String(kWords[level - 1]) : zarn::String();
    line += u": ";
    line += text;
    messages_.push_back(std::move(line));
}

void ComJob::requireJob() const
{
    if (!job_)
        fail(pa::ErrorCode::Pointer, u"The job object has no job.");
}

std::vector<pa::Arg> ComJob::dispatch(const pa::Call& call)
{
    CallFrame frame;
    requireJob();
    if (call.member == "Cancel") {
        job_->cancel();
        return {};
    }
    // Wait: the GUI's events go on meanwhile (the job's pump), so the window
    // stays responsive and other calls may arrive.
    if (!job_->wait()) {
        if (zarn::gui::wx::msgbox::automationLastError().empty())
            zarn::gui::wx::msgbox::setAutomationLastError(job_->errorText());
        fail(pa::ErrorCode::Fail, zarn::gui::wx::msgbox::automationLastError());
    }
    return {};
}

pa::Arg ComJob::get(const pa::Call& call)
{
    CallFrame frame;
    requireJob();
    const int32_t state = job_->state().load();
    if (call.member == "Progress")
        return pa::Arg(zarn::Variant(job_->progress()));
    if (call.member == "Completed")
        return pa::Arg(zarn::Variant(state >= Job::Succeeded ? 1 : 0));
    if (call.member == "Failed")
        return pa::Arg(zarn::Variant(state >= Job::Failed ? 1 : 0));
    if (call.member == "Error")
        return pa::Arg(zarn::Variant(job_->errorText()));
    zarn::String all;
    for (std::size_t i = 0; i < messages_.size(); ++i) {
        if (i)
            all += u"\n";
        all += messages_[i];
    }
    return pa::Arg(zarn::Variant(all));
}

} // namespace vantic::automation
