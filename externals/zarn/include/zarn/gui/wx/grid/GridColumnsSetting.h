#pragma once
// A grid's column widths as a settings text: the section "cols" holds the
// widths in pixels and in device-independent pixels, so that a user who
// changes the screen scaling gets the same visual widths back.

#include <memory>

#include "zarn/base/String.h"

namespace zarn {
class Archive;
class SettingsPropertyLambda;
} // namespace zarn

namespace zarn::gui::wx {

class AbstractGrid;

// A setting under key whose value is gridColumnsToText of the grid; setting
// it applies the text. Holds a plain pointer: the owner keeps it no longer
// than the grid.
std::shared_ptr<SettingsPropertyLambda> GridColumnsSetting(AbstractGrid* grid, const String& key);

// The archive text of the grid's column section; what was built before an
// archive error (normally nothing) when writing fails.
String gridColumnsToText(AbstractGrid& grid);
// Applies a text of gridColumnsToText; a damaged text changes nothing.
void applyGridColumnsText(AbstractGrid& grid, const String& text);

// Reads or writes the column section by the archive's direction. Every
// stored width is parsed before the first one is applied, so a bad number
// (BadStringConversion) leaves the columns as they were. scalePercent: the
// screen scaling to convert with; -1 takes the grid's.
void serializeGridColumns(const wchar_t* section, AbstractGrid& grid, Archive& archive, int scalePercent = -1);

} // namespace zarn::gui::wx
