#pragma once
// A recording undo hook installed on a session for its lifetime.

#include "opalite5/testing/RecordingUndoHook.h"

namespace op5test {

// Counts the mutating calls on a session while it lives; each call is still
// carried out. A pass that should change nothing leaves calls empty.
class StoreWriteCounter : public RecordingUndoHook {
public:
    explicit StoreWriteCounter(OP5_SESSION session) : RecordingUndoHook(session)
    {
        perform = true;
        OP5_setUndoHook(session, this);
        OP5_enableUndo(session, true);
    }
    ~StoreWriteCounter() override
    {
        OP5_enableUndo(session(), false);
        OP5_setUndoHook(session(), nullptr);
    }
};

} // namespace op5test
