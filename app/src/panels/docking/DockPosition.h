#pragma once
// Where a dragged or docked component goes relative to its target: beside it
// on one of four sides, among its tabs, or handed to its content window.

#include <cstdint>

namespace vantic::panels {

enum class DockPosition : int32_t { None = 0, Top = 1, Left = 2, Right = 3, Bottom = 4, Inside = 5, Insert = 6 };

} // namespace vantic::panels
