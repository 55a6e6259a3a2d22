#include "zarn/gui/wx/files/FileTreeGrid.h"

#include <algorithm>
#include <utility>

#include <wx/dataobj.h>
#include <wx/dcclient.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/files/FileDrop.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/model/GridAxisVariable.h"

namespace zarn::gui::wx {

// The drop target.

wxDragResult FileTreeGridDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult)
{
    ModelIndex row = grid_->indexAtClient(x, y);
    const Model* shown = grid_->model();
    if (shown == nullptr || row.row() < 0 || row.row() >= shown->rowCount(modelRoot()))
        row = ModelIndex::invalid();
    else
        row = ModelIndex(row.row(), 0, row.node());
    if (!(row == grid_->dropHighlight()))
        grid_->setDropHighlight(row);
    // What a drop does: the files move.
    return wxDragMove;
}

void FileTreeGridDropTarget::OnLeave()
{
    grid_->clearDropIndicators();
}

bool FileTreeGridDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files)
{
    if (files.empty())
        return false;
    const ModelIndex row = grid_->dropHighlight();
    grid_->clearDropIndicators();
    ShellPath target = grid_->pathAtViewIndex(row);
    if (target.isFile())
        target = target.parent();
    const String folder = target.fileSystemPath();
    if (folder.empty())
        return false;

    std::vector<String> dropped;
    dropped.reserve(files.size());
    for (const wxString& file : files)
        dropped.push_back(fromWx(file));
    const std::vector<ShellTransferRefusal> refused = dropFilesInto(folder, dropped);
    const bool moved = refused.size() < dropped.size();

    const GuardedPtr<FileTreeGrid> alive(grid_);
    if (FileTreeModel* model = grid_->treeModel())
        model->refresh();
    if (alive && moved)
        grid_->contentsChanged.emit();
    // Told once the drop is over: the program the files came from waits
    // for its answer.
    if (alive && !refused.empty())
        grid_->CallAfter([grid = grid_, text = fileDropRefusalText(refused)] { messageBoxOrQueue(text, grid); });
    return moved;
}

// The grid.

FileTreeGrid::FileTreeGrid(wxWindow* parent)
    : AbstractTreeGrid(parent, wxVSCROLL | wxHSCROLL), model_(new FileTreeModel(this))
{
    setColumnAxis(new gui::GridAxisVariable());
    setColumnCount(1);
    setModel(model_.get());
    // The model draws its rows' folder icons; the grid keeps it counted.
    setCellRenderer(RCPtr<GridCellRenderer>(model_.get()));
    setRowHeight(static_cast<float>(std::max(model_->rowHeight(viewport()), standardControlHeight(this))));
    setHotUnit(kUnitRows);
    setSelectionMode(kSelectSingle);
    setEditTriggers(0);
    setDeleteKeys(false);

    selectionChanged().connect(this, [this](const ModelSelection&) { onSelectionChanged(); });
    model_->selectionChanged.connect(this,
                                     [this](const ModelSelection&, const Model*) { continuePendingSelection(); });
    tree().rowsInserted.connect(this, [this](const ModelIndex&, int, int) { fitColumn(); });
    tree().rowsRemoved.connect(this, [this](const ModelIndex&, int, int) { fitColumn(); });
    tree().reset.connect(this, [this] { fitColumn(); });
    // Presses arm a drag only while something takes it.
    dragRequested().connect(this, [this](GridCellEvent&) { startDragOut(); });

    dropTarget_ = new FileTreeGridDropTarget(this);
    viewport()->SetDropTarget(dropTarget_);
    fitColumn();
}

FileTreeGrid::~FileTreeGrid()
{
    // The grid lets go of the model before the model's last count goes.
    setModel(nullptr);
}

ShellPath FileTreeGrid::pathAtViewIndex(const ModelIndex& viewIndex) const
{
    const Model* shown = model();
    if (shown == nullptr || !viewIndex.isValid())
        return {};
    return model_->pathOf(shown->mapTo(viewIndex, model_.get()));
}

void FileTreeGrid::selectPath(const ShellPath& path, bool expand)
{
    selectPending_ = true;
    expandTarget_ = expand;
    currentPath_ = path;
    const GuardedPtr<FileTreeGrid> alive(this);
    emitPath();
    if (alive)
        continuePendingSelection();
}

void FileTreeGrid::selectParent()
{
    const bool wasBusy = std::exchange(busy_, true);
    const GuardedPtr<FileTreeGrid> alive(this);
    selectPath(currentPath_.parent(), expandTarget_);
    if (alive)
        busy_ = wasBusy;
}

void FileTreeGrid::continuePendingSelection()
{
    if (!selectPending_)
        return;
    FileTreeModel::Node* node = model_->findPath(currentPath_);
    if (node == nullptr)
        return;
    bool expand = true;
    if (node->value.shellItem.compareIds(currentPath_.node()) == 0) {
        selectPending_ = false;
        expand = expandTarget_;
    }
    const ModelIndex index = model_->indexOfNode(node);
    const GuardedPtr<FileTreeGrid> alive(this);
    const bool wasBusy = std::exchange(busy_, true);
    setSelectionFrom(ModelSelection(index), model_.get());
    // Opening a folder not read yet has the model read it; its notice brings
    // the next step.
    if (alive && expand)
        expandToRootIndex(index, true);
    if (alive)
        ensureBaseIndexVisible(index);
    if (alive)
        busy_ = wasBusy;
}

void FileTreeGrid::onSelectionChanged()
{
    if (busy_)
        return;
    selectPending_ = false;
    const ShellPath path = model_->pathOf(selectionIn(model_.get()).first());
    if (path.isEmpty() || path == currentPath_)
        return;
    currentPath_ = path;
    emitPath();
}

void FileTreeGrid::emitPath()
{
    const GuardedPtr<FileTreeGrid> alive(this);
    // Copies: a receiver may select another path meanwhile.
    const ShellPath path = currentPath_;
    pathChanged.emit(path);
    if (alive)
        pathTextChanged.emit(path.path());
}

void FileTreeGrid::fitColumn()
{
    if (viewport() == nullptr || columnAxis().count() == 0)
        return;
    int widest = viewport()->GetClientSize().x;
    wxClientDC dc(viewport());
    const wxFont font = viewport()->GetFont();
    dc.SetFont(font);
    const ModelProxyTree& rows = tree();
    const int extra = FromDIP(kRowExtraDip);
    const int count = rows.rowCount(ModelIndex::invalid());
    // Names of rows gone are forgotten now and then.
    if (!(font == textWidthsFont_) || textWidths_.size() > 2 * static_cast<std::size_t>(count) + 256) {
        textWidths_.clear();
        textWidthsFont_ = font;
    }
    for (int row = 0; row < count; ++row) {
        const ModelIndex index(row, 0);
        const String text = rows.text(index, kDisplayRole);
        auto known = textWidths_.find(text);
        if (known == textWidths_.end())
            known = textWidths_.emplace(text, textWidth(dc, text)).first;
        const int width = known->second + rows.depth(index) * indentStep() + extra;
        widest = std::max(widest, width);
    }
    if (static_cast<int>(columnAxis().itemSize(0)) == widest)
        return;
    setColWidth(0, static_cast<float>(widest));
    // The scroll range follows the new width.
    layoutHeaders();
    updateVirtualSize();
}

std::vector<String> FileTreeGrid::draggedPaths() const
{
    std::vector<String> paths;
    std::vector<const void*> seen;
    for (const ModelIndex& index : selectionIn(model_.get())) {
        // One entry per row, whatever the selection's unit.
        const void* key = model_->nodeFromIndex(index);
        if (key == nullptr || std::find(seen.begin(), seen.end(), key) != seen.end())
            continue;
        seen.push_back(key);
        // Places without a file-system path cannot be handed to others.
        const String path = model_->pathOf(index).fileSystemPath();
        if (!path.empty())
            paths.push_back(path);
    }
    return paths;
}

void FileTreeGrid::startDragOut()
{
    const std::vector<String> paths = draggedPaths();
    if (paths.empty())
        return;
    wxFileDataObject data;
    for (const String& path : paths)
        data.AddFile(toWx(path));
    // The system's drag takes the pointer; the grid's own press ends here.
    if (viewport()->HasCapture())
        viewport()->ReleaseMouse();
    wxMouseCaptureLostEvent lost(viewport()->GetId());
    onCaptureLost(lost);

    const GuardedPtr<FileTreeGrid> alive(this);
    wxDropSource source(data, viewport());
    source.DoDragDrop(wxDrag_AllowMove);
    endDrag(false);
    // The target may have moved the folders away.
    if (alive)
        model_->refresh();
}

void FileTreeGrid::onSize(wxSizeEvent& event)
{
    // The grid lays itself out first: the width to fill is the new one.
    AbstractTreeGrid::onSize(event);
    fitColumn();
}

void FileTreeGrid::onContextMenu(wxContextMenuEvent& event)
{
    const GuardedPtr<FileTreeGrid> alive(this);
    AbstractTreeGrid::onContextMenu(event);
    if (!alive)
        return;
    const ModelIndex first = selectionIn(model_.get()).first();
    wxPoint point = event.GetPosition();
    if (point != wxDefaultPosition)
        point = ScreenToClient(point);
    RCPtr<FileTreeModel> model = model_;
    if (!model->showContextMenu(first, this, point))
        return;
    // Shown here: no other window's menu follows.
    event.Skip(false);
    if (alive)
        contentsChanged.emit();
}

} // namespace zarn::gui::wx
