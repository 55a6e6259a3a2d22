#pragma once
// The renderer a trait-driven model hands its grids: draws a cell from the
// model's column declarations and falls back to the grid's text once the
// model is gone, so a grid may outlive its model. A tree model's cells are
// its nodes' values; a list model's its rows' items.
//
// Besides the columns, traits may give
//   bool drawRow(const Element&, FieldTraitsDrawParams&)  (or void: always ends the cell)
//   bool drawRow(const Element&, GridCellRenderInfo&)
// to draw every cell of a row, and
//   Variant rowIcon(const Element&)
// for an icon in every cell.

#include <algorithm>
#include <concepts>
#include <exception>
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
    using Info = gui::wx::GridCellRenderInfo;
    using Traits = std::remove_cvref_t<decltype(std::declval<M&>().traits())>;
    using Column = typename Traits::Column;
    using Element = typename Traits::Element;
    static constexpr bool kTree = requires(M& m, const ModelIndex& i) { m.nodeFromIndex(i); };
    static constexpr bool kRowIcon = requires(const Traits& t, const Element& e) {
        { t.rowIcon(e) } -> std::convertible_to<Variant>;
    };

public:
    explicit ModelTraitsRenderer(M* model) : model(model) {}

    // A grid cell found in the model: its index there and its declared column.
    struct Cell {
        bool found = false;
        ModelIndex index;
        const Column* column = nullptr;

        bool hasIcon() const noexcept { return found && (kRowIcon || (column != nullptr && column->hasIcon)); }
    };

    void draw(Info& info) override
    {
        if (!model.isValid()) {
            plainDraw(info);
            return;
        }
        // Row lookups may throw (a row past the end of a proxy's source); the
        // cell is then drawn empty rather than the paint handler failing.
        try {
            if (drawCustom(info))
                return;
        } catch (const std::exception&) {
            drawEmpty(info);
            return;
        }
        drawDefault(info);
    }

    void drawDefault(Info& info) override
    {
        if (!model.isValid()) {
            plainDraw(info);
            return;
        }
        wxBitmap bitmap;
        try {
            const Cell cell = reach(info);
            if (cell.hasIcon())
                bitmap = gui::wx::iconBitmap(cellIcon(info, cell), info.window);
            prepare(info);
        } catch (const std::exception&) {
            drawEmpty(info);
            return;
        }
        drawWithBitmap(info, bitmap);
    }

    int bestWidth(Info& info) override
    {
        // The base's width holds the reserved width; a wider icon adds the rest.
        const int reserved = policy_.reservedBitmapWidth;
        const int text = Base::bestWidth(info) - reserved;
        int icon = 0;
        if (model.isValid()) {
            try {
                const Cell cell = reach(info);
                if (cell.hasIcon()) {
                    const wxBitmap bitmap = gui::wx::iconBitmap(cellIcon(info, cell), info.window);
                    icon = bitmap.IsOk() ? static_cast<int>(bitmap.GetLogicalWidth()) : 0;
                }
            } catch (const std::exception&) {
                icon = 0;
            }
        }
        return text + std::max(icon, reserved);
    }

    // The model's cell under the grid's cell; not found when the model is
    // gone or has no such row.
    Cell reach(const Info& info) const
    {
        Cell cell;
        if (!model.isValid() || info.grid == nullptr)
            return cell;
        Model* gridModel = info.grid->cellModel();
        if (gridModel == nullptr)
            return cell;
        cell.index = gridModel->mapTo(info.grid->cellIndex(info.row, info.column), model.get());
        if constexpr (kTree)
            cell.found = model->nodeFromIndex(cell.index) != nullptr;
        else
            cell.found = model->isValidIndex(cell.index);
        if (cell.found)
            cell.column = model->traits().column(cell.index);
        return cell;
    }

    // The cell's icon: with bit 0 of the state the alternate icon (role 11)
    // when it has a source, else the icon (role 10). Empty for a cell not found.
    gui::wx::Icon cellIcon(const Info& info, const Cell& cell) const
    {
        if (!cell.found)
            return {};
        const bool alternate = (info.state & gui::wx::kCellAlternateIcon) != 0;
        if constexpr (requires { model->cellIcon(cell.index, kIconRole); }) {
            // A model that answers icons itself.
            gui::wx::Icon icon;
            if (alternate)
                icon = model->cellIcon(cell.index, kOpenIconRole);
            return icon.isEmpty() ? model->cellIcon(cell.index, kIconRole) : icon;
        } else {
            return withRow(cell.index, [&](const Element& row) {
                if (cell.column == nullptr || !cell.column->hasIcon) {
                    if constexpr (kRowIcon)
                        return gui::wx::iconFromVariant(model->traits().rowIcon(row));
                    return gui::wx::Icon();
                }
                gui::wx::Icon icon;
                if (alternate)
                    icon = roleIcon(row, *cell.column, kOpenIconRole);
                return icon.isEmpty() ? roleIcon(row, *cell.column, kIconRole) : icon;
            });
        }
    }

    GuardedPtr<M> model;

private:
    // Clears the bitmap first: a dead model's last icon is not drawn again.
    void plainDraw(Info& info)
    {
        policy_.bitmap = wxBitmap();
        Base::draw(info);
    }

    // Calls fn with the row item of an index the model has.
    template <typename Fn>
    decltype(auto) withRow(const ModelIndex& index, Fn&& fn) const
    {
        if constexpr (kTree)
            return fn(model->nodeFromIndex(index)->value);
        else
            return fn(model->item(index.row()));
    }

    // The column's or the row's own drawing; false: the default follows.
    bool drawCustom(Info& info)
    {
        const Cell cell = reach(info);
        if (!cell.found)
            return false;
        FieldTraitsDrawParams params{model.get(), cell.index, &info, this};
        if (cell.column != nullptr && cell.column->drawFn)
            return withRow(cell.index, [&](const Element& row) { return cell.column->drawFn(row, params); });
        const Traits& traits = model->traits();
        if constexpr (requires(const Element& row) { traits.drawRow(row, params); }) {
            return withRow(cell.index, [&](const Element& row) {
                if constexpr (std::is_void_v<decltype(traits.drawRow(row, params))>) {
                    // Such a row function always ends the cell.
                    traits.drawRow(row, params);
                    return true;
                } else {
                    return static_cast<bool>(traits.drawRow(row, params));
                }
            });
        } else if constexpr (requires(const Element& row) { traits.drawRow(row, info); }) {
            return withRow(cell.index, [&](const Element& row) { return static_cast<bool>(traits.drawRow(row, info)); });
        }
        return false;
    }

    // The role looked up exactly in the column's role map.
    static gui::wx::Icon roleIcon(const Element& row, const Column& column, int role)
    {
        const auto getter = column.roleValueFns.find(role);
        if (getter == column.roleValueFns.end() || !getter->second)
            return {};
        return gui::wx::iconFromVariant(getter->second(row));
    }
};

// The renderer of a trait-driven model, with the one reference the caller holds.
template <typename M>
gui::wx::GridCellRendererPtr createModelTraitsRenderer(M& model)
{
    return gui::wx::GridCellRendererPtr(new ModelTraitsRenderer<M>(&model));
}

} // namespace zarn
