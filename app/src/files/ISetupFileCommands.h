#pragma once
// What the main frame's start-up and close need of the setup file commands:
// open, new, the save prompt and the backup of unsaved edits.

#include <cstddef>
#include <memory>

#include "zarn/base/String.h"

namespace setupparts {
class UnitPreferencesModel;
}

namespace vantic::files {

class ISetupFileCommands {
public:
    virtual ~ISetupFileCommands() = default;

    virtual bool hasSetup() const = 0;
    // Unsaved modifications of the open setup; false without one.
    virtual bool isModified() const = 0;
    // The open setup's file; empty when it has none.
    virtual zarn::String setupPath() const = 0;

    // Opens the file in place of the open setup (after the save prompt).
    virtual bool openSetupFile(const zarn::String& path) = 0;
    // Asks for a file, then opens it.
    virtual bool openSetup() = 0;
    // The new-setup dialog; false when it was cancelled.
    virtual bool newSetupDialog() = 0;
    // A new setup of the first display type offered, without a dialog.
    virtual bool newFirstOfferedSetup() = 0;
    // A new setup of the current or default display model.
    virtual void newDefaultSetup() = 0;
    // How many display types the new-setup command offers.
    virtual std::size_t offeredDisplayTypeCount() const = 0;

    // The open setup's unit preferences; null without a setup or without them.
    virtual std::shared_ptr<setupparts::UnitPreferencesModel> unitPreferences() const = 0;

    // Asks to save unsaved modifications; false when the user cancelled.
    virtual bool promptSaveIfModified() = 0;
    // Writes the open setup's backup copy; its path.
    virtual zarn::String saveBackup() = 0;
};

} // namespace vantic::files
