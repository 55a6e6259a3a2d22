#include "zarn/gui/wx/files/FileListModelRenderer.h"

#include <exception>

#include "zarn/gui/wx/files/FileListModel.h"

namespace zarn::gui::wx {

FileListModelRenderer::FileListModelRenderer(FileListModel* model) : model_(model)
{
    setMinimumRowHeight(kIconBox);
}

void FileListModelRenderer::draw(GridCellRenderInfo& info)
{
    FileListModel* model = model_.get();
    // No bitmap of an earlier cell may stay for a cell drawn without one.
    setBitmap(wxBitmap());
    if (model == nullptr) {
        AbstractBitmapGridCellRenderer::draw(info);
        return;
    }
    int row = -1;
    try {
        prepare(info);
        if (info.grid != nullptr)
            if (Model* gridModel = info.grid->cellModel())
                row = gridModel->mapTo(info.grid->cellIndex(info.row, info.column), model).row();
    } catch (const std::exception&) {
        // A row the chain no longer has: an empty cell, not a failed paint.
        drawEmpty(info);
        return;
    }
    const std::vector<FileListColumn>& kinds = model->columns();
    const bool nameColumn = info.column >= 0 && info.column < static_cast<int>(kinds.size()) &&
                            kinds[static_cast<std::size_t>(info.column)] == FileListColumn::Name;
    if (model->entry(row) == nullptr || !nameColumn) {
        drawParts(info, kPartMargins | kPartDecoration | kPartText);
        return;
    }
    drawWithIcon(info, model->iconOf(row));
}

} // namespace zarn::gui::wx
