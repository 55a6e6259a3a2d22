#pragma once
// The breakpoint table of the colour map editor: one row per breakpoint at its
// value in the map's units (start + position × (end − start)), with its
// colour. toColourMap turns the table back into a custom map whose range
// runs from the smallest value to the largest.

#include <setup/sensors/ColourMap.h>

#include "zarn/model/Model.h"

#include <vector>

class ColourMapModel : public zarn::Model {
public:
    static constexpr int kValueColumn = 0;
    static constexpr int kColourColumn = 1;

    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String columnHeaderText(int column, const zarn::ModelIndex& parent) const override;
    zarn::String text(const zarn::ModelIndex& index, int role) const override;
    zarn::Variant value(const zarn::ModelIndex& index, int role) const override;
    bool setValue(const zarn::ModelIndex& index, int role, const zarn::Variant& value) override;
    bool removeRows(const zarn::ModelSelection& selection) override;
    using zarn::Model::rowCount;

    // A copy of the row at index in front of it; outside the rows a copy of
    // the last row (opaque black at 0 when empty) at the end.
    void insertRow(int row);
    // The row's breakpoint, its position holding the value; all zero out of range.
    const ColourMapBreakpoint& breakpointAt(int row) const;
    void setColourMap(const ColourMap& map);
    // A custom map. Rows that all share one value have no range to spread
    // over: they all sit at position 0.
    ColourMap toColourMap() const;

    double start() const noexcept { return start_; }
    double end() const noexcept { return end_; }

    // The table's texts: "%g" values, "#RRGGBB" (or "#AARRGGBB" when not opaque).
    static zarn::String valueText(double value);
    static zarn::String colourText(const zarn::Rgba& colour);
    // Numbers and number texts; anything else is 0.
    static double toNumber(const zarn::Variant& value);
    static zarn::Rgba toColour(const zarn::Variant& value);

private:
    bool validRow(int row) const noexcept { return row >= 0 && row < static_cast<int>(rows_.size()); }

    double start_ = 0.0;
    double end_ = 1.0;
    std::vector<ColourMapBreakpoint> rows_;
};
