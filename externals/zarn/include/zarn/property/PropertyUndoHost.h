#pragma once
// The document whose undo history records the edits made through properties;
// the setup document implements it.

#include "zarn/base/String.h"

namespace zarn {

class PropertyUndoHost {
public:
    virtual ~PropertyUndoHost() = default;
    // Every store change until the matching close is one undoable step (an
    // enclosing scope absorbs it). Opens nothing while undo or redo runs.
    virtual void openPropertyUndoScope(const String& label) = 0;
    // Ends the innermost open scope; a non-empty name replaces its label,
    // since a property's step is named after the value it ended with.
    virtual void closePropertyUndoScope(const String& name) = 0;
};

} // namespace zarn
