#pragma once
// Draws the cells of the file list: the Name column with the row's icon
// before the name, every other column as text only. A grid that outlives its
// model draws plain cells.

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/grid/AbstractBitmapGridCellRenderer.h"

namespace zarn::gui::wx {

class FileListModel;

class FileListModelRenderer : public AbstractBitmapGridCellRenderer {
public:
    // The side of the box an icon is drawn in, at 96 DPI.
    static constexpr int kIconBox = 24;

    explicit FileListModelRenderer(FileListModel* model);

    void draw(GridCellRenderInfo& info) override;
    void drawDefault(GridCellRenderInfo& info) override { draw(info); }

private:
    GuardedPtr<FileListModel> model_;
};

} // namespace zarn::gui::wx
