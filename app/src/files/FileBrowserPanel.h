#pragma once
// The program's own file browser: the address bar over a folder tree and the
// files of the shown folder side by side, with a "Name:" field under the
// list. It keeps the folder shown and a back and forward history, and turns a
// typed name into a path.

#include <vector>

#include "files/BrowseHistory.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/os/ShellPath.h"

class wxTextCtrl;
class wxWindow;

namespace zarn {
class Archive;
}

namespace zarn::gui::wx {
class FileAddressBar;
class FileListGrid;
class FileTreeGrid;
class Splitter;
} // namespace zarn::gui::wx

namespace vantic::files {

class FileBrowserPanel : public zarn::gui::wx::Panel {
public:
    // How goToTypedPath reads a typed text: as the file system has it, or
    // below the Documents place when it lies inside the user's Documents.
    enum class PathParse { FileSystem, Documents };

    explicit FileBrowserPanel(wxWindow* parent);
    ~FileBrowserPanel() override;

    // Every move goes through here: a file shows its folder, with its name
    // in the name field.
    void navigate(const zarn::ShellPath& path);
    // Lists the folder, records it in the history and announces it.
    void setFolder(const zarn::ShellPath& folder);
    void back();
    void forward();
    void up();
    void refresh();
    void newFolder();
    // Only names matching the pattern ("*.zvs;*.zvsp") are listed; empty: all.
    void setFilter(const zarn::String& pattern);
    // A typed folder that does not exist may be created, after asking.
    void goToTypedPath(const zarn::String& text, PathParse parse = PathParse::FileSystem);
    // The path the name field (trimmed) stands for; the default extension
    // (with its dot) is added to a name of nothing that lacks it.
    zarn::String resolvedFileName(const zarn::String& defaultExtension) const;
    // Enter in the name field, or a file activated in the list: a pattern
    // filters the list, anything else is announced by accepted.
    void accept();

    const zarn::ShellPath& current() const noexcept { return current_; }
    zarn::String currentPathText() const { return current_.fileSystemPath(); }
    // The name of the list's current file; empty when there is none.
    zarn::String listCurrentText() const;
    // The items selected in the list, in order.
    std::vector<zarn::ShellPath> selection() const;
    zarn::String name() const;
    void setName(const zarn::String& text);
    const BrowseHistory& history() const noexcept { return history_; }
    const zarn::String& filterPattern() const noexcept;

    // The sashes of both splitters, as "main_splitter" and "left_splitter".
    void serialize(zarn::Archive& archive);

    zarn::gui::wx::FileAddressBar* addressBar() const noexcept { return addressBar_; }
    zarn::gui::wx::Splitter* mainSplitter() const noexcept { return mainSplitter_; }
    zarn::gui::wx::Splitter* leftSplitter() const noexcept { return leftSplitter_; }
    zarn::gui::wx::FileTreeGrid* tree() const noexcept { return tree_; }
    zarn::gui::wx::FileListGrid* list() const noexcept { return list_; }
    wxTextCtrl* nameEdit() const noexcept { return nameEdit_; }

    zarn::Signal<> accepted;
    zarn::Signal<zarn::ShellPath> folderChanged;
    zarn::Signal<std::vector<zarn::ShellPath>> selectionChanged;

private:
    void onListSelectionChanged(const std::vector<zarn::ShellPath>& selected);
    void onListActivated(const zarn::ShellPath& path);
    void showCreateFailure(const zarn::String& text, const zarn::String& reason);

    zarn::gui::wx::Splitter* mainSplitter_ = nullptr;
    zarn::gui::wx::Splitter* leftSplitter_ = nullptr;
    zarn::gui::wx::FileAddressBar* addressBar_ = nullptr;
    zarn::gui::wx::FileTreeGrid* tree_ = nullptr;
    zarn::gui::wx::Panel* rightPanel_ = nullptr;
    zarn::gui::wx::FileListGrid* list_ = nullptr;
    wxTextCtrl* nameEdit_ = nullptr;
    zarn::ShellPath current_;
    BrowseHistory history_;
};

} // namespace vantic::files
