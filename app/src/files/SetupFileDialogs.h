#pragma once
// The frame's side of the setup file commands: the save prompt, the browse
// and new-setup dialogs and the message boxes.

#include <cstdint>
#include <functional>

#include "files/SetupFileCommands.h"

class wxWindow;

namespace vantic::files {

// SetupFileUi over real dialogs, parented to the frame.
class SetupFileDialogs : public SetupFileUi {
public:
    struct Hooks {
        std::function<zarn::String()> title;
        std::function<void()> closing;
        std::function<void(const std::shared_ptr<SetupModel>&)> installed;
        std::function<void(const std::shared_ptr<SetupModel>&)> saved;
        // The folder the browse dialog ended in, for the user settings.
        std::function<void(const zarn::String&)> lastFolder;
    };
    SetupFileDialogs(wxWindow* parent, Hooks hooks);

    SavePromptAnswer askSaveChanges(unsigned choices) override;
    zarn::String askOpenPath(const zarn::String& title) override;
    zarn::String askSavePath(const SetupModel& setup) override;
    uint16_t askDisplayModel(uint16_t preselected) override;
    void showError(const zarn::String& text) override;
    void showWarning(const zarn::String& text) override;
    void closingSetup() override;
    void setupInstalled(const std::shared_ptr<SetupModel>& setup) override;
    void setupSaved(const std::shared_ptr<SetupModel>& setup) override;

private:
    wxWindow* parent_;
    Hooks hooks_;
};

} // namespace vantic::files
