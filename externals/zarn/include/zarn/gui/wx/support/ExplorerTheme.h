#pragma once
// Looks shared by the header view, the tree grid and the combo boxes: the
// native controls' theme and the tree expander glyph.

#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

namespace zarn::gui::wx {

// GTK themes its controls itself: there is no per-window theme to pick, so
// this does nothing. Kept so callers stay as they are on every platform.
void applyExplorerTheme(wxWindow* window);

// The size of the tree expander glyph: the native renderer's, or a square of
// 10 device-independent pixels when it has none.
wxSize treeGlyphSize(wxWindow* window);

// Draws the expander; flags carry wxCONTROL_EXPANDED for an open node.
void drawTreeGlyph(wxWindow* window, wxDC& dc, const wxRect& rect, int flags);

} // namespace zarn::gui::wx
