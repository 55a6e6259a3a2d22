#pragma once
// What the Design page's tests ask of the gauge palette and the gauge tree:
// the kinds and rows they show, and where a user clicks them.

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeModel.h>

#include "design/GaugeListPanel.h"
#include "design/GaugeTreePanel.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/grid/TreeGridAuto.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"

namespace designtest {

// The kinds of the palette's cells, in order.
inline std::vector<uint16_t> paletteKinds(vantic::design::GaugeListPanel& palette)
{
    std::vector<uint16_t> kinds;
    vantic::design::GaugeListModel& model = palette.model();
    for (int row = 0; row < model.rowCount(zarn::ModelIndex::invalid()); ++row)
        kinds.push_back(model.typeCode(row));
    return kinds;
}

// The middle of the kind's cell in the palette grid's viewport; (-1, -1) for none.
inline wxPoint paletteCellCentre(vantic::design::GaugeListPanel& palette, uint16_t kind)
{
    const std::vector<uint16_t> kinds = paletteKinds(palette);
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == kind) {
            const int columns = std::max(1, palette.reflow().columns());
            const wxRect row = palette.grid()->rowRect(int(i) / columns);
            const int size = palette.cellSize();
            return wxPoint((int(i) % columns) * size + size / 2, row.y + row.height / 2);
        }
    return wxPoint(-1, -1);
}

inline wxWindow& paletteViewport(vantic::design::GaugeListPanel& palette)
{
    return *palette.grid()->viewport();
}

// The kind's cell pressed with the pointer and dragged past the drag
// distance, until the palette's drag is under way (the caller checks it).
inline void beginPaletteDrag(wxUIActionSimulator& sim, vantic::design::GaugeListPanel& palette, uint16_t kind)
{
    const wxPoint from = paletteViewport(palette).ClientToScreen(paletteCellCentre(palette, kind));
    const auto dragging = [&] {
        return zarn::gui::wx::DragEventHandler::instance().isDragging(&palette) && palette.dataObject() != nullptr;
    };
    ASSERT_TRUE(zarn::test::movePointer(sim, from));
    sim.MouseDown();
    zarn::test::drainEvents();
    for (int step = 1; step <= 5 && !dragging(); ++step) {
        ASSERT_TRUE(zarn::test::movePointer(sim, from + wxPoint(3 * step, 3 * step)));
        zarn::test::drainEvents();
    }
}

// The drag carried in steps from the kind's cell to the screen point and let go.
inline void finishPaletteDrag(wxUIActionSimulator& sim, vantic::design::GaugeListPanel& palette, uint16_t kind,
                              const wxPoint& to)
{
    const wxPoint from = paletteViewport(palette).ClientToScreen(paletteCellCentre(palette, kind));
    for (int step = 1; step <= 8; ++step)
        ASSERT_TRUE(zarn::test::movePointer(sim, from + (to - from) * step / 8));
    zarn::test::drainEvents();
    zarn::test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.release(sim));
}

// The gauges of the tree's selected rows, top to bottom.
inline GaugeModel::GaugeList treeSelection(vantic::design::GaugeTreePanel& tree)
{
    GaugeModel::GaugeList gauges;
    GaugeModel* model = tree.model();
    zarn::gui::wx::TreeGridAuto& grid = *tree.grid();
    if (model == nullptr || grid.model() == nullptr)
        return gauges;
    for (int row = 0; row < grid.model()->rowCount(zarn::ModelIndex::invalid()); ++row)
        if (grid.isCellSelected(row, 0))
            if (Gauge* gauge = model->gaugeAt(grid.baseIndex(row, 0)).get())
                gauges.push_back(gauge->shared_from_this());
    return gauges;
}

// The texts of the tree's top-level rows, top to bottom.
inline std::vector<wxString> treeRowNames(vantic::design::GaugeTreePanel& tree)
{
    std::vector<wxString> names;
    zarn::gui::wx::TreeGridAuto& grid = *tree.grid();
    zarn::Model* shown = grid.model();
    if (shown == nullptr)
        return names;
    for (int row = 0; row < shown->rowCount(zarn::ModelIndex::invalid()); ++row)
        if (grid.depth(grid.index(row, 0)) == 0)
            names.push_back(zarn::gui::wx::toWx(grid.cellText(row, 0)));
    return names;
}

// The grid row showing the gauge; -1 for none.
inline int treeRowOf(vantic::design::GaugeTreePanel& tree, const Gauge* gauge)
{
    GaugeModel* model = tree.model();
    if (model == nullptr || gauge == nullptr)
        return -1;
    const zarn::ModelIndex shown = tree.grid()->mapToView(model->indexOf(gauge));
    return shown.isValid() ? shown.row() : -1;
}

// The middle of the gauge's row in the tree grid's viewport.
inline wxPoint treeRowCentre(vantic::design::GaugeTreePanel& tree, const Gauge* gauge)
{
    const wxRect row = tree.grid()->rowRect(treeRowOf(tree, gauge));
    return wxPoint(row.x + std::min(row.width / 2, 60), row.y + row.height / 2);
}

// A drag with the real pointer, from one screen point to another in eight
// steps, each step's events handled; false when the pointer did not follow
// or the release never arrived. Held: the press is held a moment first, as a
// person's is, past the drag engine's start delay (a drag the engine does not
// start at once is a click when it ends sooner).
inline bool dragPointer(wxUIActionSimulator& sim, const wxPoint& from, const wxPoint& to, bool held = false)
{
    if (!zarn::test::movePointer(sim, from))
        return false;
    sim.MouseDown();
    zarn::test::drainEvents();
    const auto pressed = std::chrono::steady_clock::now();
    while (held && std::chrono::steady_clock::now() - pressed <
                       std::chrono::milliseconds(2 * zarn::gui::wx::DragEventHandler::kStartDelayMs))
        zarn::test::drainEvents();
    for (int step = 1; step <= 8; ++step) {
        if (!zarn::test::movePointer(sim, from + (to - from) * step / 8))
            return false;
        zarn::test::drainEvents();
    }
    zarn::test::InputArrivals arrivals;
    const bool released = arrivals.release(sim);
    zarn::test::drainEvents();
    return released;
}

} // namespace designtest
