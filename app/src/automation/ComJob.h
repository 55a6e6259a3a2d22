#pragma once
// IVanticJob: a client's view of one device job: progress, end, error,
// the messages the job sent, cancel and wait.

#include <memory>
#include <vector>

#include "automation/ComObject.h"
#include "zarn/base/GuardedObject.h"

class Job;

namespace vantic::automation {

class ComJob : public ComDispatchObject, public zarn::GuardedObject {
public:
    static const std::string kInterface;
    explicit ComJob(std::shared_ptr<Job> job);
    ~ComJob() override;

    // "Error", "Warning", "Info", "Debug" (levels 1 to 4), ": ", the text.
    void comJobMessage(int level, const zarn::String& text);
    const std::shared_ptr<Job>& job() const noexcept { return job_; }

protected:
    std::vector<pa::Arg> dispatch(const pa::Call& call) override;
    pa::Arg get(const pa::Call& call) override;

private:
    void requireJob() const;
    std::shared_ptr<Job> job_;
    std::vector<zarn::String> messages_;
};

} // namespace vantic::automation
