#pragma once
// What the two-list channel selector shows and asks: the object behind it
// owns both lists and the moves between them, and keeps or drops the edit.
// Headless, so that document models can implement it.

#include "zarn/model/ModelSelection.h"

namespace zarn {
class Model;
}

namespace channels {

class ChannelSelectorInterface {
public:
    virtual ~ChannelSelectorInterface() = default;
    virtual zarn::Model* availableModel() = 0;
    virtual zarn::Model* selectedModel() = 0;
    // Selections of the grids over the two models.
    virtual void moveToSelected(const zarn::ModelSelection& selection) = 0;
    virtual void moveToAvailable(const zarn::ModelSelection& selection) = 0;
    // The implementer keeps or drops the edit; the panel never calls these.
    virtual void commit() = 0;
    virtual void discard() = 0;
};

} // namespace channels
