#pragma once
// The question an import asks when a signal's name is already a source of
// the setup: replace the item, keep it (the new one renamed), skip, or
// cancel the whole import; optionally for every later duplicate too.

#include <can/import/ImportCan.h>

#include "zarn/gui/wx/dialog/TaskDialog.h"

namespace can {

// The task dialog's description: three command links (Replace, Keep, Skip
// the default), Cancel and "Apply to all".
zarn::gui::wx::TaskDialogParams duplicateResolutionDescription(const ImportCan::Conflict& conflict);
// The resolution of the id that ended the dialog: Copy renames, Replace
// replaces, Ignore skips, anything else cancels.
ImportCan::ResolutionResult duplicateResolutionOf(int endId, bool applyToAll);
// The default conflict handler: shows the dialog modally over the conflict's window.
ImportCan::ResolutionResult askDuplicateResolution(const ImportCan::Conflict& conflict);

} // namespace can
