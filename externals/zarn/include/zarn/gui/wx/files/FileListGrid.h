#pragma once
// The file browser's list of one folder: a sortable grid over the file list
// model. It keeps the items the user chose selected while the folder lists
// again or the order changes, renames in place, makes new folders, reports
// selection and activation through signals, drags its selection out as files
// and moves files dropped on it into the folder under the pointer.

#include <memory>
#include <vector>

#include <wx/dnd.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/files/FileListEntry.h"
#include "zarn/gui/wx/files/IRename.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/model/ModelProxySort.h"
#include "zarn/os/ShellPath.h"

namespace zarn::gui::wx {

class FileListGrid;
class FileListModel;
class HeaderView;
class TextEdit;

// Files dragged onto the list move into the folder of the row under the
// pointer, or into the listed folder below the rows.
class FileListGridDropTarget : public wxFileDropTarget {
public:
    explicit FileListGridDropTarget(FileListGrid* grid) : grid_(grid) {}

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult proposed) override;
    void OnLeave() override;
    // True when something moved; the refused items are named in one message.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    GuardedPtr<FileListGrid> grid_;
};

class FileListGrid : public AbstractModelGrid, public IRename {
public:
    // The number is not used.
    FileListGrid(wxWindow* parent, int = 0);
    ~FileListGrid() override;

    // The listed folder's model; the grid shows it through sort(). (The
    // grid base's model() names the model shown, sort().)
    FileListModel& model() { return *model_; }
    ModelProxySort& sort() const { return *sort_; }
    // The header above the columns; null once it is gone.
    HeaderView* header() const;

    // Lists the folder (the busy cursor shows meanwhile).
    void setFolder(const ShellPath& folder);
    // Wildcard patterns separated by ';'; folders are never filtered.
    void setFilter(const String& filter);
    const String& filterText() const noexcept { return filterText_; }
    // The first extension of the filter without wildcards ("*.vss;*.zvs"
    // gives "vss"); empty when there is none.
    const String& defaultExtension() const noexcept { return defaultExtension_; }
    // FileListModel::kFiles, kFolders or kFoldersAndFiles.
    void setListMode(int mode);
    // One column per kind, each as wide as its kind's widest text; the
    // names' column then gives way or grows so that the columns fill the
    // list's width, until the user sizes a column by hand.
    void measureColumns(const std::vector<FileListColumn>& kinds);

    // Keeps that item selected (once listed).
    void selectPath(const ShellPath& path);
    void getSelectedPaths(std::vector<ShellPath>& out) const { out = selectedPaths_; }
    const std::vector<ShellPath>& selectedPaths() const noexcept { return selectedPaths_; }
    // The listed name of the first selected row; empty with none.
    String currentName() const;
    // The file-system path of the first item kept selected; empty with none.
    String selectedPathText() const;
    const ShellPath& currentFolder() const;
    void refresh();
    // Asks for a name and makes that folder in the listed one; a folder of
    // that name that is there already is selected.
    void newFolder();
    // The first selected row: pathActivated when connected, else
    // folderActivated or fileActivated with its file-system path.
    void activateCurrent();

    // IRename: selects the row (of the model) and opens its name for editing.
    void rename(int row) override;
    // The open rename edit; null when none is.
    TextEdit* renameEdit() const { return renameEdit_.get(); }
    // Renames the item being edited; a refusal is shown.
    void applyRename(const String& text);
    FileListGridDropTarget* dropTarget() const noexcept { return dropTarget_; }
    bool applyingSelection() const noexcept { return applyingSelection_; }

    void onKeyDown(wxKeyEvent& event) override;
    // Opens the name of the first selected row for editing.
    void startEditing(int focus) override;

    // The file-system path of the first kept item.
    Signal<const String&> selectionText;
    Signal<const String&> folderActivated;
    Signal<const String&> fileActivated;
    // With the first kept item; empty when nothing is selected. While
    // connected, selectionText is not emitted.
    Signal<ShellPath> selectedPathChanged;
    // While connected, activation emits this alone.
    Signal<ShellPath> pathActivated;
    // For the browser to connect; the list itself never emits it.
    Signal<> contentsChanged;

protected:
    wxWindow* createEditor(int row, int column) override;
    void finishEditor(wxWindow*& editor, CloseEditorAction action) override;
    void destroyEditor(wxWindow* editor, int row, int column) override;
    void onContextMenu(wxContextMenuEvent& event) override;

private:
    friend class FileListGridDropTarget;

    void onSelectionChanged(const ModelSelection& selection);
    void reapplySelection();
    void onDragRequested(GridCellEvent& event);
    // The column that shows names; 0 when none does.
    int nameColumn() const;
    // Rows of the model that the grid selects, in selection order, each once.
    std::vector<int> selectedModelRows() const;
    // The model's row shown at a view index; -1 for none.
    int modelRow(const ModelIndex& viewIndex) const;
    // Says why in a message box.
    void showProblem(const String& text);
    // The names' column takes what the other columns leave of the list's
    // width, never less than a short name.
    void fitNameColumn();

    std::unique_ptr<FileListModel> model_;
    std::unique_ptr<ModelProxySort> sort_;
    GuardedPtr<HeaderView> header_;
    String filterText_;
    String defaultExtension_;
    FileListGridDropTarget* dropTarget_ = nullptr;
    GuardedPtr<TextEdit> renameEdit_;
    std::vector<ShellPath> selectedPaths_;
    bool applyingSelection_ = false;
    ShellPath renamePath_;
    // Set while the grid base closes an editor.
    bool closingEditor_ = false;
    // Set while the list sizes its own columns; a column sized otherwise
    // was sized by the user, whose widths then stay.
    bool sizingColumns_ = false;
    bool userSizedColumns_ = false;
};

// The first extension of a ';'-separated filter that holds no '*' (after the
// first '.' of its pattern); empty when none does.
String fileFilterDefaultExtension(const String& filter);

} // namespace zarn::gui::wx
