#pragma once
// The renderer a trait-driven model hands its grids: draws a cell from the
// model's column declarations and falls back to the grid's text once the
// model is gone, so a grid may outlive its model. A tree model's cells are
// its nodes' values; a list model's its rows' items.

#include <type_traits>
#include <utility>

#include <wx/window.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/grid/AbstractBitmapGridCellRenderer.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/model/Model.h"
#include "zarn/model/ModelIndex.h"
#include "zarn/model/ModelTraits.h"

namespace zarn {

template <typename M>
class ModelTraitsRenderer : public gui::wx::AbstractBitmapGridCellRenderer {
    using Base = gui::wx::AbstractBitmapGridCellRenderer;

public:
    explicit ModelTraitsRenderer(M* model) : model(model) {}

    void draw(gui::wx::GridCellRenderInfo& info) override
    {
        if (!model.isValid()) {
            plainDraw(info);
            return;
        }
        ModelIndex index;
        if (const auto* column = reach(info, index)) {
            if (column->drawFn) {
                FieldTraitsDrawParams params{model.get(), index, &info, this};
                bool drawn = false;
                if constexpr (kTree)
                    drawn = column->drawFn(model->nodeFromIndex(index)->value, params);
                else
                    drawn = column->drawFn(model->item(index.row()), params);
                if (drawn)
                    return;
            }
        }
        drawDefault(info);
    }

    void drawDefault(gui::wx::GridCellRenderInfo& info) override
    {
        if (!model.isValid()) {
            plainDraw(info);
            return;
        }
        ModelIndex index;
        const auto* column = reach(info, index);
        wxBitmap bitmap;
        if (column != nullptr && column->hasIcon)
            bitmap = iconBitmap(info, index);
        prepare(info);
        policy_.bitmap = bitmap;
        drawParts(info, gui::wx::kPartMargins | gui::wx::kPartDecoration | gui::wx::kPartText);
    }

    int bestWidth(gui::wx::GridCellRenderInfo& info) override
    {
        const int indent = policy_.extraIndent;
        ModelIndex index;
        const auto* column = model.isValid() ? reach(info, index) : nullptr;
        const int text = Base::bestWidth(info) - indent;
        if (column == nullptr || !column->hasIcon)
            return text + indent;
        int width = iconBitmap(info, index).IsOk() ? iconBitmap(info, index).GetLogicalWidth() : 0;
        if (indent != 0)
            width = std::max(0, width - indent);
        return width + text + indent;
    }

    GuardedPtr<M> model;

private:
    using Column = typename std::remove_cvref_t<decltype(std::declval<M&>().traits())>::Column;
    static constexpr bool kTree = requires(M& m, const ModelIndex& i) { m.nodeFromIndex(i); };

    // No icon of a cell drawn before the model went.
    void plainDraw(gui::wx::GridCellRenderInfo& info)
    {
        policy_.bitmap = wxBitmap();
        Base::draw(info);
    }

    // The model's column of the cell when the grid's index reaches a cell of the model.
    const Column* reach(const gui::wx::GridCellRenderInfo& info, ModelIndex& index) const
    {
        if (info.grid == nullptr)
            return nullptr;
        Model* gridModel = info.grid->cellModel();
        if (gridModel == nullptr)
            return nullptr;
        index = gridModel->mapTo(info.grid->cellIndex(info.row, info.column), model.get());
        if constexpr (kTree) {
            if (model->nodeFromIndex(index) == nullptr)
                return nullptr;
        } else if (!model->isValidIndex(index)) {
            return nullptr;
        }
        return model->traits().column(index);
    }

    // Role 11 for a selected row when the model has one, else role 10.
    wxBitmap iconBitmap(const gui::wx::GridCellRenderInfo& info, const ModelIndex& index) const
    {
        gui::wx::Icon icon;
        if constexpr (requires { model->cellIcon(index, 10); }) {
            if (info.selected())
                icon = model->cellIcon(index, 11);
            if (icon.isEmpty())
                icon = model->cellIcon(index, 10);
        }
        if (icon.isEmpty())
            return wxBitmap();
        return gui::wx::IconSource::bitmapForWindow(*icon.source(), info.window);
    }
};

// The renderer of a trait-driven model, with the one reference the caller holds.
template <typename M>
gui::wx::GridCellRendererPtr createModelTraitsRenderer(M& model)
{
    return gui::wx::GridCellRendererPtr(new ModelTraitsRenderer<M>(&model));
}

} // namespace zarn
