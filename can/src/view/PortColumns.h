#pragma once
// The column switch of the CAN grids: a port of another kind gets its own
// column set, announced as the columns going, the new ones coming and a reset.

#include "zarn/base/GuardedObject.h"
#include "zarn/model/Model.h"

#include <cstdint>

namespace can::portcolumns {

// define(mode) fills traits.columns; an OBD-II port (7) keeps the set it has.
// True when the columns changed.
template <class Traits, class Define>
bool replace(zarn::Model& model, Traits& traits, uint16_t& current, uint16_t mode, Define define)
{
    constexpr uint16_t kObdiiPort = 7;
    if (mode == kObdiiPort || mode == current)
        return false;
    zarn::GuardedPtr<zarn::Model> self(&model);
    const int before = traits.columnCount();
    if (before > 0) {
        traits.columns.clear();
        model.notifyColumnsRemoved(zarn::ModelIndex::invalid(), 0, before - 1);
        if (!self)
            return true;
    }
    define(mode);
    current = mode;
    model.notifyColumnsInserted(zarn::ModelIndex::invalid(), 0, traits.columnCount() - 1);
    if (self)
        model.notifyReset();
    return true;
}

} // namespace can::portcolumns
