#pragma once
// Pictures of windows: what the window shows, at its content scale factor,
// as a bitmap or on the clipboard (screen shots of views).

#include <wx/bitmap.h>

class wxWindow;

namespace zarn::gui::wx {

// The window's client area as shown; an invalid bitmap for a window without area.
wxBitmap renderWindowToBitmap(wxWindow& window);
// Places the window's picture on the clipboard; false when there is no
// picture or the clipboard cannot be opened.
bool copyWindowImageToClipboard(wxWindow& window);

} // namespace zarn::gui::wx
