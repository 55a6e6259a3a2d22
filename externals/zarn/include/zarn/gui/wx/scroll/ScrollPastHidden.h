#pragma once
// Scrolling a window's children when one of them is hidden. wxGTK moves every
// child with the pixels, hidden ones too, which GTK refuses with a critical;
// with a hidden child the shown ones are moved here instead and the window
// is painted again.

class wxWindow;

namespace zarn::gui::wx {

// False, moving nothing, when every child is shown: the window system then
// scrolls the pixels and the children itself.
bool moveShownChildrenPastHidden(wxWindow& window, int dx, int dy);

} // namespace zarn::gui::wx
