#pragma once
// The file browser's tool bar art: the toolkit's art with the background and
// the labels painted in the theme's system colours, read at each paint, so a
// theme switch shows at the next repaint without a new art.

#include <wx/aui/auibar.h>

namespace zarn::gui::wx {

class FileBrowserToolBarArt : public wxAuiGenericToolBarArt {
public:
    FileBrowserToolBarArt();

    void DrawPlainBackground(wxDC& dc, wxWindow* window, const wxRect& rect) override;
    void DrawLabel(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item, const wxRect& rect) override;
    void DrawControlLabel(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item, const wxRect& rect) override;

    const wxColour& baseColour() const noexcept { return m_baseColour; }
    const wxColour& highlightColour() const noexcept { return m_highlightColour; }
};

} // namespace zarn::gui::wx
