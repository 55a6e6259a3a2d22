#pragma once
// zarn::gui::wx::FileTreeGrid: the folder tree of the file browser over its
// own FileTreeModel. selectPath walks down to a place one level per listing
// (folders are read only when opened); the user's selection is announced as
// pathChanged and pathTextChanged. Files dropped from other programs move into
// the folder under the pointer; the selected folder drags out as a file list;
// the context menu is the folder's background menu. GUI thread only.

#include <unordered_map>
#include <vector>

#include <wx/dnd.h>
#include <wx/font.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/files/FileTreeModel.h"
#include "zarn/gui/wx/grid/AbstractTreeGrid.h"
#include "zarn/os/ShellPath.h"

namespace zarn::gui::wx {

class FileTreeGrid;

// Moves the dropped files into the folder of the row under the pointer.
class FileTreeGridDropTarget : public wxFileDropTarget {
public:
    explicit FileTreeGridDropTarget(FileTreeGrid* grid) : grid_(grid) {}

    // The row under the point is highlighted; a drop here moves.
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult proposed) override;
    void OnLeave() override;
    // True when something moved. Items that did not move are named in one
    // message with their reasons, shown once the drop has returned.
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    FileTreeGrid* grid_;
};

class FileTreeGrid : public AbstractTreeGrid {
public:
    // Extra width of a row beyond its text and indent (icon, glyph, margins).
    static constexpr int kRowExtraDip = 72;

    explicit FileTreeGrid(wxWindow* parent);
    ~FileTreeGrid() override;

    // The grid's own folder tree (model() is the model the grid shows).
    FileTreeModel* treeModel() const noexcept { return model_.get(); }
    const ShellPath& currentPath() const noexcept { return currentPath_; }
    bool busy() const noexcept { return busy_; }
    bool selectPending() const noexcept { return selectPending_; }
    bool expandTarget() const noexcept { return expandTarget_; }
    FileTreeGridDropTarget* dropTarget() const noexcept { return dropTarget_; }

    // Announces the path at once and selects its row once the tree has been
    // read down to it; expand also opens that row.
    void selectPath(const ShellPath& path, bool expand);
    void selectParent();
    // One step towards the pending path; runs on every change notice of the
    // model.
    void continuePendingSelection();
    // Column 0 as wide as the widest row needs, at least the client width.
    void fitColumn();

    // The file-system paths of the selected rows, as a drag carries them.
    std::vector<String> draggedPaths() const;
    // The folder of a row of the shown model; empty outside rows.
    ShellPath pathAtViewIndex(const ModelIndex& viewIndex) const;

    // The file-system path of the current path.
    Signal<const String&> pathTextChanged;
    Signal<ShellPath> pathChanged;
    // Folders may have changed on disk through this grid (a drop, a command
    // of its menu).
    Signal<> contentsChanged;

protected:
    void onSize(wxSizeEvent& event) override;
    void onContextMenu(wxContextMenuEvent& event) override;

private:
    void onSelectionChanged();
    void emitPath();
    void startDragOut();

    RCPtr<FileTreeModel> model_;
    // The rows' text widths in textWidthsFont_: a folder read row by row
    // fits the column after each row, and measuring text is what costs.
    std::unordered_map<String, int> textWidths_;
    wxFont textWidthsFont_;
    FileTreeGridDropTarget* dropTarget_ = nullptr;
    ShellPath currentPath_;
    bool busy_ = false;
    bool selectPending_ = false;
    bool expandTarget_ = false;
};

} // namespace zarn::gui::wx
