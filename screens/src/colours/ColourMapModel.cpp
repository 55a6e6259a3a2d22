/*
 * Holds a colour map's breakpoints as a flat table of value and colour, in real values where the
 * map itself stores fractions of its range. setColourMap and toColourMap convert between the two
 * forms. Edits, inserts and removals change the row vector first and notify afterwards, so
 * listeners read the new state. Rows keep their table order and are not sorted by value.
 */
#include <screens/colours/ColourMapModel.h>

#include "zarn/base/Format.h"
#include "zarn/text/ColourText.h"

#include <algorithm>
#include <array>

int ColourMapModel::rowCount(const zarn::ModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ColourMapModel::columnCount(const zarn::ModelIndex&) const
{
    return 2;
}

zarn::String ColourMapModel::columnHeaderText(int column, const zarn::ModelIndex&) const
{
    switch (column) {
    case kValueColumn: return zarn::translate(u"Value");
    case kColourColumn: return zarn::translate(u"Colour");
    default: return {};
    }
}

zarn::String ColourMapModel::valueText(double value)
{
    // Six significant digits for display, so the text can be rounded; breakpointAt gives the exact
    // number.
    return zarn::String::number(value, 'g', 6);
}

zarn::String ColourMapModel::colourText(const zarn::Rgba& colour)
{
    zarn::String out;
    zarn::rgbaToHexText(colour, out);
    return out;
}

zarn::String ColourMapModel::text(const zarn::ModelIndex& index, int role) const
{
    if (role != zarn::kDisplayRole || !validRow(index.row()))
        return {};
    const ColourMapBreakpoint& row = rows_[static_cast<size_t>(index.row())];
    switch (index.column()) {
    case kValueColumn: return valueText(row.position);
    case kColourColumn: return colourText(row.colour);
    default: return {};
    }
}

zarn::Variant ColourMapModel::value(const zarn::ModelIndex& index, int role) const
{
    // Only the display text: colour roles must stay empty for the grid's own colours.
    if (role != zarn::kDisplayRole)
        return zarn::Model::value(index, role);
    return zarn::Variant(text(index, role));
}

double ColourMapModel::toNumber(const zarn::Variant& value)
{
    switch (value.type()) {
    case zarn::Variant::TypeBool:
    case zarn::Variant::TypeInt:
    case zarn::Variant::TypeUInt:
    case zarn::Variant::TypeInt64:
    case zarn::Variant::TypeUInt64:
    case zarn::Variant::TypeDouble:
    case zarn::Variant::TypeFloat:
    case zarn::Variant::TypeString:
    case zarn::Variant::TypeUtf8: {
        // Text that does not parse gives 0.0, the same as a type not listed here.
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? number : 0.0;
    }
    default: return 0.0;
    }
}

zarn::Rgba ColourMapModel::toColour(const zarn::Variant& value)
{
    const std::array<uint8_t, 4> bytes = value.colourBytes();
    return zarn::Rgba{bytes[0], bytes[1], bytes[2], bytes[3]};
}

bool ColourMapModel::setValue(const zarn::ModelIndex& index, int role, const zarn::Variant& value)
{
    if (!validRow(index.row()) || (index.column() != kValueColumn && index.column() != kColourColumn))
        return zarn::Model::setValue(index, role, value);
    ColourMapBreakpoint& row = rows_[static_cast<size_t>(index.row())];
    if (index.column() == kValueColumn)
        row.position = toNumber(value);
    else
        row.colour = toColour(value);
    notifySelection(zarn::ModelSelection(index));
    return true;
}

bool ColourMapModel::removeRows(const zarn::ModelSelection& selection)
{
    const std::vector<int> rows = selection.uniqueRows();
    // Backwards, so that an erase leaves the smaller row numbers valid: for {1, 3}, row 3 goes
    // first and row 1 is still row 1.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const int row = *it;
        if (!validRow(row))
            continue;
        rows_.erase(rows_.begin() + row);
        notifyRowsRemoved(zarn::ModelIndex::invalid(), row, row);
    }
    notifySelection(zarn::ModelSelection());
    return true;
}

// Duplicates a row rather than adding a blank one. With values 10 and 20, insertRow(0) gives 10,
// 10, 20 with the new row at 0, and insertRow(-1) appends a copy of the last, giving 10, 20, 20.
// An empty table gets opaque black at 0.
void ColourMapModel::insertRow(int row)
{
    int at = row;
    if (!validRow(row)) {
        at = static_cast<int>(rows_.size());
        rows_.push_back(rows_.empty() ? ColourMapBreakpoint{zarn::Rgba{0, 0, 0, 255}, 0.0} : rows_.back());
    } else {
        const ColourMapBreakpoint copy = rows_[static_cast<size_t>(row)];
        rows_.insert(rows_.begin() + row, copy);
    }
    notifyRowsInserted(zarn::ModelIndex::invalid(), at, at);
    notifySelection(zarn::ModelSelection());
}

// The reference points into the row vector, so it must not be kept across an insert or removal.
const ColourMapBreakpoint& ColourMapModel::breakpointAt(int row) const
{
    static const ColourMapBreakpoint none{zarn::Rgba{0, 0, 0, 0}, 0.0};
    return validRow(row) ? rows_[static_cast<size_t>(row)] : none;
}

void ColourMapModel::setColourMap(const ColourMap& map)
{
    notifyAboutToReset();
    start_ = map.start;
    end_ = map.end;
    rows_.clear();
    rows_.reserve(map.breakpoints.size());
    // From fraction to value: with a range of 20 to 120, position 0.25 becomes 20 + 0.25 * 100 =
    // 45.
    for (const ColourMapBreakpoint& point : map.breakpoints)
        rows_.push_back({point.colour, start_ + point.position * (end_ - start_)});
    notifyReset();
}

ColourMap ColourMapModel::toColourMap() const
{
    ColourMap map;
    map.style = colourmapstyle::Custom;
    map.usePresetMinMax = false;
    map.preset.clear();
    map.start = start_;
    map.end = end_;
    // Without rows there is no lowest or highest value to take, so the range last loaded stands.
    if (rows_.empty())
        return map;
    const auto [low, high] = std::minmax_element(rows_.begin(), rows_.end(),
        [](const ColourMapBreakpoint& a, const ColourMapBreakpoint& b) { return a.position < b.position; });
    map.start = low->position;
    map.end = high->position;
    const double span = map.end - map.start;
    // The way back: values 20, 45 and 120 have a span of 100 and become 0, 0.25 and 1. With one
    // row, or equal values, the span is 0 and the fraction is set to 0.0, which avoids dividing by
    // zero.
    for (const ColourMapBreakpoint& row : rows_)
        map.insertBreakpoint(row.colour, span > 0.0 ? (row.position - map.start) / span : 0.0);
    return map;
}
