#pragma once
// The cell texts of a function table's point list.

#include <setup/sensors/FunctionTable.h>

#include "zarn/base/String.h"

namespace channels {

// Column 0 the raw value, column 1 the real value, any other column nothing.
// Floating values in fixed notation with the shortest precision, integers in
// decimal (signed when their type says so).
zarn::String functionTablePointText(const FunctionTable::Entry& point, int column);

} // namespace channels
