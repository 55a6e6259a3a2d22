#pragma once
// The thumbnail grid of the Images page: one graphic per row, its height
// following the width at 4:3, drawn by a GraphicModelRenderer.

#include "zarn/gui/wx/grid/ModelGridAuto.h"

#include <utility>

class GraphicSourceModel;

class GraphicGrid : public zarn::gui::wx::ModelGridAuto {
public:
    // Minimum column width, at 96 DPI.
    static constexpr int kMinimumColumnWidth = 48;

    explicit GraphicGrid(wxWindow* parent);
    ~GraphicGrid() override;

    // Shows the model and draws it with a new renderer over it, names off.
    void setModel(zarn::Model* model) override;

    // Row height w * 600 / 800 for the client width w; scroll steps of one
    // pixel across and an eighth of a row down.
    void fitRowHeight();
    // The same arithmetic for a width, as (row height, vertical step).
    static std::pair<int, int> rowHeightForWidth(int width);
};
