#pragma once
// The flat model behind the file browser's list: one row per item of the
// current folder, listed on a thread of its own and replaced all at once when
// the newest listing is done. The folder itself (not its sub-folders) is
// watched and listed again when it changes. GUI thread only.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <wx/gdicmn.h>

#include "zarn/gui/wx/files/FileListEntry.h"
#include "zarn/gui/wx/files/IRename.h"
#include "zarn/model/Model.h"
#include "zarn/os/ShellPath.h"

class wxWindow;

namespace zarn::gui::wx {

class FileListModelPrivate;
class FileListThread;

class FileListModel : public Model {
public:
    // Listing modes.
    static constexpr int kFiles = 0;
    static constexpr int kFolders = 1;
    static constexpr int kFoldersAndFiles = 2;

    // owner: the window that shows the model (may be null); not owned. Starts
    // the listing thread; nothing is listed until a folder is set.
    explicit FileListModel(wxWindow* owner = nullptr);
    // Stops and joins the listing thread, then ends the folder's watch.
    ~FileListModel() override;

    // Lists the folder and follows its changes.
    void setFolder(const ShellPath& folder);
    const ShellPath& folder() const;
    // kFiles, kFolders or kFoldersAndFiles (any other value); the owner sets
    // it, files only until then.
    void setMode(int mode);
    int mode() const;
    // Patterns separated by ';' ("*.txt;*.log"), letter case ignored; folders
    // are never filtered; empty lists every file.
    void setFilter(const String& filter);
    void refresh();

    // One column per kind, in order; one Name column at first.
    void setColumns(const std::vector<FileListColumn>& columns);
    const std::vector<FileListColumn>& columns() const { return columns_; }
    // The column's header, translated; empty out of range and for kinds
    // without one.
    String columnName(int column) const;

    int rowCount(const ModelIndex& parent) const override;
    using Model::rowCount;
    int columnCount(const ModelIndex& parent) const override;
    String columnHeaderText(int column, const ModelIndex& parent) const override;
    ModelFlags flags(const ModelIndex& index) const override;
    String text(const ModelIndex& index, int role) const override;
    Variant value(const ModelIndex& index, int role) const override;
    // Role 13 renames the row's item; other roles do nothing.
    void setText(const ModelIndex& index, int role, const String& text) override;

    // The row's icon, made on first use (needs the display).
    IconSourceRef iconOf(int row) const;
    // Null for a row out of range.
    FileListEntry* entry(int row) const;
    // Empty for a row out of range.
    ShellPath pathOf(int row) const;
    String fileSystemPath(int row) const;
    // The first row whose item is path (column "all"); the invalid index when
    // none is.
    ModelIndex rowOf(const ShellPath& path) const;
    ModelSelection selectionOf(const std::vector<ShellPath>& paths) const;

    // Renames the item; a name in use is never replaced. Lists the folder again
    // either way. Returns the reason of a refusal or failure for the owner to
    // show, empty when the item was renamed (or kept its name).
    String rename(const ShellPath& path, const String& newName);

    // The context menu of the selected rows (indexes of this model) at point
    // in window coordinates (wxDefaultPosition: at the pointer), its Rename
    // calling renameHandler with the first selected row; with no row
    // selected, the folder's background menu. True, and the folder listed
    // again, after the background menu and after a command ran.
    bool showContextMenu(const ModelSelection& selection, wxWindow* window, IRename* renameHandler,
                         const wxPoint& point);

    // The thread, for tests and benchmarks that must hold or await a listing.
    FileListThread& listingThread();

private:
    void relist();
    void onListingDone(int id);
    IconSourceRef extensionIcon(const String& extension) const;

    std::unique_ptr<FileListModelPrivate> d_;
    std::vector<FileListColumn> columns_{FileListColumn::Name};
    mutable std::unordered_map<std::string, IconSourceRef> iconCache_;
};

} // namespace zarn::gui::wx
