#pragma once
// The fully transparent pointer shown while a drag turns a value: the
// pointer is held in place, so nothing should be seen of it.

#include <wx/cursor.h>

namespace zarn::gui::wx {

// Made once, on first use.
const wxCursor& hiddenCursor();

} // namespace zarn::gui::wx
