#pragma once
// The export dialog's save steps, each run inside the command guard: the
// step asks where to put the export and writes it there, and whatever it
// throws is reported once and counts as not saved.

#include "frame/CommandGuard.h"

namespace vantic::exporting {

// What the export dialog offers to save; each answers true when the file
// was saved and false when the user cancelled or the save failed.
class ExportSaveSteps {
public:
    virtual ~ExportSaveSteps() = default;
    virtual bool saveLockedSetup() = 0;
    virtual bool saveLoggerSetup() = 0;
    virtual bool saveRawSetup() = 0;
    virtual bool saveSetupBinary() = 0;
};

enum class ExportSaveKind { LockedSetup, LoggerSetup, RawSetup, SetupBinary };

// The step's own answer; false when it threw (the guard has reported it).
bool guardedSave(const frame::CommandGuard& guard, ExportSaveSteps& steps, ExportSaveKind kind);

} // namespace vantic::exporting
