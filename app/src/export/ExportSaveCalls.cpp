#include "export/ExportSaveCalls.h"

namespace vantic::exporting {

bool guardedSave(const frame::CommandGuard& guard, ExportSaveSteps& steps, ExportSaveKind kind)
{
    bool saved = false;
    const bool threw = guard.run([&] {
        switch (kind) {
        case ExportSaveKind::LockedSetup:
            saved = steps.saveLockedSetup();
            break;
        case ExportSaveKind::LoggerSetup:
            saved = steps.saveLoggerSetup();
            break;
        case ExportSaveKind::RawSetup:
            saved = steps.saveRawSetup();
            break;
        case ExportSaveKind::SetupBinary:
            saved = steps.saveSetupBinary();
            break;
        }
    });
    // The guard only tells whether the step threw; a step that returned
    // (also after a cancelled dialog or a failed write) has its own answer.
    return !threw && saved;
}

} // namespace vantic::exporting
