#pragma once
// The program's own dialog for choosing a setup file to open or save, or a
// screen package to export: a file browser with a notes box under it and a
// button that hands over to the system's file dialog.

#include <cstdint>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Dialog.h"

class wxButton;
class wxTextCtrl;

class ScreenLibraryPanel;

namespace zarn::gui::wx {
class ComboBox;
class Splitter;
}

namespace vantic::files {

class FileBrowserPanel;
class FileBrowserToolBar;

class BrowseSetupDialog : public zarn::gui::wx::Dialog {
public:
    // The kinds of use; the action button and the filter follow them.
    enum Mode : int { kOpenSetup = 0, kSaveSetup = 2, kExportScreens = 4, kSaveDownloadedSetup = 5 };
    // The preview's library panel: no header, duplicates and default pages hidden.
    static constexpr int kPreviewPanelFlags = 46;

    // displayType: the setup's display type, 0 when none. An empty initial
    // path starts in the folder of the last setup.
    BrowseSetupDialog(wxWindow* parent, const zarn::String& title, int mode, const zarn::String& initialPath = {},
                      uint16_t displayType = 0);
    ~BrowseSetupDialog() override;

    // "label (pattern)|pattern|..." for the mode and display type.
    static zarn::String buildFilter(int mode, uint16_t displayType);
    // "SaveSetupDialog/" when saving, else "OpenSetupDialog/".
    zarn::String settingsPrefix() const;

    // Focus in the file-name box with its text selected, then modal.
    int ShowModal() override;

    // The selected path; when saving a bare name gets the current filter's extension.
    zarn::String chosenPath() const;
    // The folder the browser shows.
    zarn::String currentPath() const;
    void navigateTo(const zarn::String& path);
    // Automation's "path": an existing path is shown as it is; otherwise its
    // folder is shown and its name goes into the file-name field. Empty: nothing.
    void setPath(const zarn::String& path);
    // Automation's "name_filter": only names matching it are listed.
    void setNameFilter(const zarn::String& filter);
    const zarn::String& nameFilter() const noexcept { return nameFilter_; }

    // OK, or a file activated in the browser: checks the path and ends with OK.
    void acceptSelection();
    // Runs the system's file dialog instead and ends with its answer.
    void useSystemDialog();
    // Notes of the selected file (emptied for a folder).
    void showSelectionDetails();

    int mode() const noexcept { return mode_; }
    bool saving() const noexcept { return saving_; }
    const zarn::String& filter() const noexcept { return filter_; }
    FileBrowserPanel* browser() const noexcept { return browser_; }
    wxTextCtrl* fileNameBox() const noexcept;
    // The file types of the filter, the first chosen at the start.
    zarn::gui::wx::ComboBox* filterChoice() const noexcept;
    FileBrowserToolBar* toolBar() const noexcept { return toolBar_; }
    // The pattern of the chosen file type.
    zarn::String filterPattern() const;
    wxTextCtrl* notes() const noexcept { return notes_; }
    wxButton* systemDialogButton() const noexcept { return systemButton_; }
    wxButton* actionButton() const noexcept { return actionButton_; }
    // Open dialogs show the chosen file's screens beside the browser.
    bool hasPreview() const noexcept { return preview_ != nullptr; }
    ScreenLibraryPanel* preview() const noexcept { return preview_; }

private:
    void showInitialPath(const zarn::String& path);
    void showPreview(const zarn::String& path);
    void loadSettings();
    void saveSettings();

    int mode_;
    bool saving_;
    uint16_t displayType_;
    zarn::String filter_;
    FileBrowserPanel* browser_ = nullptr;
    FileBrowserToolBar* toolBar_ = nullptr;
    zarn::String nameFilter_;
    wxTextCtrl* notes_ = nullptr;
    zarn::gui::wx::Splitter* notesSplitter_ = nullptr;
    zarn::gui::wx::Splitter* previewSplitter_ = nullptr;
    ScreenLibraryPanel* preview_ = nullptr;
    wxButton* systemButton_ = nullptr;
    wxButton* actionButton_ = nullptr;
    // The place and size it had when the system's dialog took over: hidden,
    // the window has lost its window manager's frame and its place.
    zarn::String geometryWhenShown_;
};

// The notes stored in a setup file; empty when it has none or does not open,
// "Error reading file" when reading it fails.
zarn::String readSetupNotes(const zarn::String& path);

// Shows the dialog modally; the chosen path, or empty when it was cancelled.
// The caller remembers the folder (setLastSetup) once the file was used.
zarn::String runBrowseSetupDialog(wxWindow* parent, const zarn::String& title, int mode,
                                  const zarn::String& initialPath = {}, uint16_t displayType = 0);

} // namespace vantic::files
