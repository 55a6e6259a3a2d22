#pragma once
// Which of the main window's actions are enabled, from the open setup and the
// answers of the active tab.

#include <string>
#include <utility>
#include <vector>

namespace vantic::frame {

// What the active tab can do now; all false without one.
struct TabAbilities {
    bool cut = false;
    bool copy = false;
    bool paste = false;
    bool erase = false;
    bool selectAll = false;
    bool selectNone = false;
    bool group = false;
    bool ungroup = false;
    bool raise = false;
    bool lower = false;
    bool raiseToTop = false;
    bool lowerToBottom = false;
    bool selectAdjacent = false;
    bool clearScreen = false;
    bool duplicateScreen = false;
    bool importScreen = false;
    bool exportScreen = false;
    bool enableScreen = false;
};

struct ActionStateInput {
    bool setupOpen = false;
    bool hasPath = false;
    bool lockedSetup = false;
    // A screen package holds pages, not a display's setup: nothing to upload.
    bool screenPackage = false;
    bool loggerSetupSupported = false;
    // The external engineering tool is installed.
    bool externalToolFound = false;
    TabAbilities tab;
};

struct ActionStates {
    // Action key and enabled state, in the order they are set.
    std::vector<std::pair<std::string, bool>> actions;
    // The Screen menu as a whole.
    bool screenMenu = false;
};

ActionStates computeActionStates(const ActionStateInput& input);

} // namespace vantic::frame
