#pragma once
// The commands that replace, save and convert the one open setup: new, open
// (dialog, path, recent file), save, save as, save as new version, save to a
// path, close, and the save prompt that guards every replacement. The frame
// gives the dialogs through SetupFileUi; tests give answers of their own.

#include "files/ISetupFileCommands.h"
#include "files/UserTaskDelegate.h"
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "zarn/base/String.h"

class SetupModel;

namespace vantic::settings {
class RecentFiles;
}

namespace vantic::files {

// How the commands treat files; automation calls install their own set.
enum FileOptions : unsigned {
    AllowFileOverwrite = 1,
    SilentFileOverwrite = 2,
    DiscardModifiedFiles = 4,
    PromptSaveModified = 8,
    UpdateRecentFiles = 16,
};
// AllowFileOverwrite | PromptSaveModified | UpdateRecentFiles.
constexpr unsigned kDefaultFileOptions = 25;

// Bits of promptSaveSetup's choices.
enum SavePromptChoices : unsigned { SavePromptDiscard = 1, SavePromptSkip = 2 };
// The save prompt's command ids.
enum class SavePromptAnswer { SaveAs = 5103, Discard = 5104, Skip = 5117, Cancel = 5101 };

// What the commands ask of the user and of the window around them.
class SetupFileUi {
public:
    virtual ~SetupFileUi();
    // "Save Changes?" with Save As..., Discard and/or Skip as the choices allow, and Cancel.
    virtual SavePromptAnswer askSaveChanges(unsigned choices) = 0;
    // The file to open ("Open Setup", "Convert Setup"); empty when cancelled.
    virtual zarn::String askOpenPath(const zarn::String& title) = 0;
    // The file to save the setup to; empty when cancelled.
    virtual zarn::String askSavePath(const SetupModel& setup) = 0;
    // The display model of a new setup; 0 when cancelled.
    virtual uint16_t askDisplayModel(uint16_t preselected) = 0;
    // A failure ("error") or a refusal ("warning") the user is told of.
    virtual void showError(const zarn::String& text) = 0;
    virtual void showWarning(const zarn::String& text) = 0;
    // The close step's work on the windows that show the old setup.
    virtual void closingSetup() {}
    // A setup was installed, or the open one was saved.
    virtual void setupInstalled(const std::shared_ptr<SetupModel>& setup) = 0;
    virtual void setupSaved(const std::shared_ptr<SetupModel>&) {}
};

// The title the frame shows: the file name (or "Untitled"), starred and
// marked " [Modified]" when modified, " - ", the application's name.
zarn::String setupTitleText(const SetupModel* setup, const zarn::String& appName);
// The "not an editable display setup" refusal for the path's file name.
zarn::String notEditableSetupText(const zarn::String& path);
// A save of the setup to path that wrote nothing, with the store's reason.
zarn::String setupNotSavedText(const SetupModel& setup, const zarn::String& path);

class SetupFileCommands : public ISetupFileCommands {
public:
    // recents may be null (no recent-file list in this run); not owned.
    SetupFileCommands(SetupFileUi& ui, vantic::settings::RecentFiles* recents);

    const std::shared_ptr<SetupModel>& setup() const noexcept { return setup_; }
    unsigned fileOptions() const noexcept { return fileOptions_; }
    void setFileOptions(unsigned options) noexcept { fileOptions_ = options; }

    uint16_t currentDisplayModel() const;
    // The current model, or the first offered one without a setup.
    uint16_t currentOrDefaultDisplayModel() const;
    bool isEditableDisplaySetup() const;

    bool newSetupDialog() override;
    bool newSetup(uint16_t displayModel);
    bool openSetup() override;
    // A relative name is taken against the current folder and the file is
    // known by its full name from then on, as it is by a save to a relative
    // name.
    bool openSetupFile(const zarn::String& path) override;
    // Opens without the close step; the caller ran its own.
    bool openSetup_i(const zarn::String& path);
    // Entry n of the recent files; false for an empty or missing entry.
    bool onRecentFile(std::size_t n);
    bool saveSetup();
    bool saveSetup(const zarn::String& path);
    bool saveSetupAs();
    bool saveSetupNewVersion();
    // Lets the user save a screen package (a document apart from the open
    // setup) as a screen package file; true when it was written.
    bool saveScreenPackage(const std::shared_ptr<SetupModel>& package);
    // Installs a converted setup after the close step; false (and nothing
    // installed) when the user cancels the save prompt.
    bool installConverted(std::shared_ptr<SetupModel> converted);
    bool closeSetup();
    bool doCloseSetup();
    bool checkAndPromptSaveSetup();
    bool promptSaveSetup(unsigned choices);
    void setSetup(std::shared_ptr<SetupModel> setup);
    void addRecentFile(const zarn::String& path);

    // What start-up and the frame's close need.
    bool hasSetup() const override { return setup_ != nullptr; }
    bool isModified() const override;
    zarn::String setupPath() const override;
    bool newFirstOfferedSetup() override;
    void newDefaultSetup() override;
    std::size_t offeredDisplayTypeCount() const override;
    std::shared_ptr<setupparts::UnitPreferencesModel> unitPreferences() const override;
    bool promptSaveIfModified() override { return checkAndPromptSaveSetup(); }
    zarn::String saveBackup() override;

    // Saves then go to the delegate as user tasks; without one the commands
    // save by the same rules themselves. Not owned.
    void setTaskDelegate(UserTaskDelegate* delegate) noexcept { delegate_ = delegate; }
    // The delegate's setup signal: the saved file heads the recent files and
    // the title follows.
    void onSetupSaved(const std::shared_ptr<SetupModel>& setup);

private:
    // Runs the body; the failure's text goes to the user. True when nothing threw.
    bool guarded(const std::function<void()>& body);
    bool saveTo(const zarn::String& path);
    void saved();
    // A user task labelled with the translated label, answered by the delegate;
    // true exactly when it answered Continue.
    // The task is about the open setup unless a document is given.
    bool askDelegate(const char16_t* label,
                     const std::function<UserTaskDelegate::Result(UserTaskDelegate&, const Display::TaskInfo&)>& request,
                     const std::shared_ptr<SetupModel>& document = nullptr);

    SetupFileUi& ui_;
    vantic::settings::RecentFiles* recents_;
    std::shared_ptr<SetupModel> setup_;
    unsigned fileOptions_ = kDefaultFileOptions;
    UserTaskDelegate* delegate_ = nullptr;
};

} // namespace vantic::files
