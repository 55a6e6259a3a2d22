#pragma once
// The screen library dialog: the user picks a library page (from setup files
// and folders through the thumbnail cache, or from the open setup) and it is
// copied into a page of the open setup. Modeless; it destroys itself when it
// ends and keeps its size, place, source and panel options per settings key.

#include <memory>

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"

class ScreenLibraryPanel;
class ScreenLibrarySource;
class ScreenLibrarySourcePicker;
class ScreenPage;
class wxButton;

namespace zarn::gui::wx {
class CacheContext;
class Throbber;
} // namespace zarn::gui::wx

namespace vantic::design {

class ScreenLibraryDialog : public zarn::gui::wx::Dialog {
public:
    // Over a given source, without a source picker.
    ScreenLibraryDialog(wxWindow* parent, const zarn::String& title, std::shared_ptr<ScreenLibrarySource> source,
                        const zarn::String& settingsKey);
    // With a source picker over the cache context, starting in the "Setups" folder.
    ScreenLibraryDialog(wxWindow* parent, const zarn::String& title, zarn::gui::wx::CacheContext* cacheContext,
                        const zarn::String& settingsKey);
    // Saves the settings.
    ~ScreenLibraryDialog() override;

    // Copies the first selected library page into the page, after asking when
    // the page has content of its own.
    void apply(ScreenPage& page);

    ScreenLibraryPanel* libraryPanel() const noexcept { return libraryPanel_; }
    ScreenLibrarySourcePicker* sourcePicker() const noexcept { return sourcePicker_; }
    zarn::gui::wx::Throbber* busyIndicator() const noexcept { return busyIndicator_; }
    wxButton* clearCacheButton() const noexcept { return clearCacheButton_; }
    wxButton* okButton() const noexcept { return okButton_; }
    wxButton* cancelButton() const noexcept { return cancelButton_; }
    const zarn::String& settingsKey() const noexcept { return settingsKey_; }

    // The settings keys of the two uses.
    static constexpr const char16_t* kImportKey = u"ScreenLibraryDialog/Import";
    static constexpr const char16_t* kDuplicateKey = u"ScreenLibraryDialog/Duplicate";

private:
    void buildControls();
    void loadSettings();
    void saveSettings();
    void updateOk();
    void updateBusy();
    void takeSource();
    void clearCache();

    zarn::gui::wx::CacheContext* cacheContext_ = nullptr;
    zarn::String settingsKey_;
    ScreenLibrarySourcePicker* sourcePicker_ = nullptr;
    ScreenLibraryPanel* libraryPanel_ = nullptr;
    zarn::gui::wx::Throbber* busyIndicator_ = nullptr;
    wxButton* clearCacheButton_ = nullptr;
    wxButton* okButton_ = nullptr;
    wxButton* cancelButton_ = nullptr;
};

// Screen > Import Screen...: the dialog over setup files and folders; OK
// copies the chosen page into the page as one undo step "Import screen".
ScreenLibraryDialog* ImportScreen(wxWindow* parent, ScreenPage& page, zarn::gui::wx::CacheContext* cacheContext);
// Screen > Duplicate Screen...: the same over the page's own setup ("Duplicate screen").
ScreenLibraryDialog* DuplicateScreen(wxWindow* parent, ScreenPage& page, zarn::gui::wx::CacheContext* cacheContext);

// What OK does for Import and Duplicate: apply as one undo step of that
// name; a failure takes back all it changed and throws on.
void applyAsOneStep(ScreenLibraryDialog& dialog, ScreenPage& page, const char* undoName);

// A screen file dropped on the window: its first page is copied into the
// page as one undo step "Import screen", after the same question as Import.
// False when the user said No. Throws when the file cannot be read.
bool ImportScreenFile(wxWindow* parent, ScreenPage& page, const zarn::String& path);

// Asks before a page with content of its own is overwritten; true to go on.
// While message boxes are suppressed the question is the automation's last
// error and the answer is no.
bool confirmScreenOverwrite(ScreenPage& page, wxWindow* parent);

} // namespace vantic::design
