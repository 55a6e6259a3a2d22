#pragma once
// IVanticCANPorts: the CAN adapters' channels as they were at the last
// refresh, with the two switches that leave ports out.

#include "automation/ComObject.h"
#include "zarn/domain/CanPortIDModel.h"

namespace vantic::automation {

class ComVanticCANPorts : public ComDispatchObject {
public:
    static const std::string kInterface;
    // Both leave-out switches on, then one refresh.
    ComVanticCANPorts();
    void refresh() { model_.refresh(); }
    const zarn::CanPortIDModel& model() const noexcept { return model_; }

protected:
    std::vector<pa::Arg> dispatch(const pa::Call& call) override;
    pa::Arg get(const pa::Call& call) override;
    void put(const pa::Call& call, const pa::Arg& value) override;

private:
    zarn::CanPortIDModel model_;
};

} // namespace vantic::automation
