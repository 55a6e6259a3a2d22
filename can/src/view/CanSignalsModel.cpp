#include <can/view/CanSignalsModel.h>

namespace can {

bool CanSignalsModel::setPortMode(uint16_t mode)
{
    if (mode == kObdiiPort || mode == mode_)
        return false;
    zarn::GuardedPtr<zarn::Model> self(this);
    const int before = traits_.columnCount();
    if (before > 0) {
        traits_.columns.clear();
        notifyColumnsRemoved(zarn::ModelIndex::invalid(), 0, before - 1);
        if (!self)
            return true;
    }
    traits_.rebuildColumns(mode);
    mode_ = mode;
    notifyColumnsInserted(zarn::ModelIndex::invalid(), 0, traits_.columnCount() - 1);
    if (self)
        notifyReset();
    return true;
}

} // namespace can
