/*
 * Turns a snapshot of the open setup and the active tab into a list of action keys with their
 * enabled flags. The function keeps no state and touches no window, so the caller has to apply the
 * result. File and export commands depend on the setup's flags, edit and screen commands on the
 * tab's answers.
 */
#include "frame/ActionStates.h"

namespace vantic::frame {

ActionStates computeActionStates(const ActionStateInput& input)
{
    // A locked setup can be neither saved, exported nor edited.
    const bool open = input.setupOpen && !input.lockedSetup;
    // An all-false set replaces the tab's answers, so a locked setup turns off copying and
    // selecting too, whatever the tab offers.
    const TabAbilities tab = input.lockedSetup ? TabAbilities{} : input.tab;
    ActionStates states;
    states.actions = {
        {"actions/fileOpen", true},
        // A locked setup is made to be programmed.
        {"actions/uploadToDisplay", input.setupOpen && !input.screenPackage},
        {"actions/fileSave", open},
        {"actions/fileSaveAs", open},
        {"actions/exportRawSetup", open},
        {"actions/exportSetupBinary", open},
        {"actions/exportLockedSetup", open},
        {"actions/exportXml", open},
        // The page only reads the setup, so a locked one may be audited too.
        {"actions/audit", input.setupOpen},
        {"actions/editOpalite", input.setupOpen && input.externalToolFound},
        {"actions/fileSaveNewVersion", open && input.hasPath},
        {"actions/exportLoggerSetup", open && input.loggerSetupSupported},
        {"actions/editCut", tab.cut},
        {"actions/editCopy", tab.copy},
        {"actions/editPaste", tab.paste},
        {"actions/editDelete", tab.erase},
        {"actions/selectAll", tab.selectAll},
        {"actions/selectNone", tab.selectNone},
        {"actions/group", tab.group},
        {"actions/ungroup", tab.ungroup},
        {"actions/raise", tab.raise},
        {"actions/lower", tab.lower},
        {"actions/raiseToTop", tab.raiseToTop},
        {"actions/lowerToBottom", tab.lowerToBottom},
        {"actions/selectPrevious", tab.selectAdjacent},
        {"actions/selectNext", tab.selectAdjacent},
        {"actions/screenClear", tab.clearScreen},
        {"actions/screenDuplicate", tab.duplicateScreen},
        {"actions/screenImport", tab.importScreen},
        {"actions/screenExport", tab.exportScreen},
        {"actions/screenEnable", tab.enableScreen},
    };
    // The menu shares the flag of screenClear, so it is off for a locked setup as well.
    states.screenMenu = tab.clearScreen;
    return states;
}

} // namespace vantic::frame
