#pragma once
// Runs an edit inside an undo scope. When it fails, a step that the scope
// opened is taken back whole, so that no half-made edit stays in the history.

#include "document/CurrentFailure.h"

#include <setup/document/SetupUndoScope.h>

template <class Edit>
decltype(auto) wholeOrNothing(SetupUndoScope& scope, Edit&& edit)
{
    try {
        return edit();
    } catch (...) {
        if (scope.isActive())
            logFailures("SetupModel: taking back a failed edit", [&] { scope.closeWithCounter(); });
        throw;
    }
}
