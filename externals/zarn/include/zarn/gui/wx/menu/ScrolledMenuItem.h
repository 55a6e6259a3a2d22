#pragma once
// One row of a scrolled menu: its text, an optional icon and what it does.

#include <functional>

#include <wx/bitmap.h>

#include "zarn/base/String.h"

namespace zarn::gui::wx {

struct ScrolledMenuItem {
    String label;
    // Shared with the bitmap it was made from; may be invalid.
    wxBitmap icon;
    // Empty: the row does nothing and the menu stays open.
    std::function<void()> action;
};

} // namespace zarn::gui::wx
