#pragma once
// The drawing style of the program's AUI tool bars: the generic art's layout
// with a flat button-face background, invisible button frames, one highlight
// colour for pressed, hovered and checked tools, and a vector drop-down arrow
// made for the window's resolution.

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>
#include <wx/settings.h>

namespace zarn::gui::wx {

class AuiToolbarArt : public wxAuiGenericToolBarArt {
public:
    AuiToolbarArt();

    wxAuiToolBarArt* Clone() override;
    void DrawPlainBackground(wxDC& dc, wxWindow* window, const wxRect& rect) override;
    void DrawButton(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item, const wxRect& rect) override;
    void DrawDropDownButton(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item, const wxRect& rect) override;

    // The fill of a tool in the state (wxAUI_BUTTON_STATE_* bits).
    wxColour stateColour(int state) const;
    const wxColour& highlightColour() const noexcept { return m_highlightColour; }
    const wxColour& checkedColour() const noexcept { return checkedColour_; }

    // Makes the arrows for the resolution unless they were made for it;
    // true when they were made.
    bool updateDropDownArrows(int dpiPercent);
    int dropDownDpiPercent() const noexcept { return dropDownDpiPercent_; }
    const wxBitmapBundle& dropDownBitmap() const noexcept { return m_buttonDropDownBmp; }
    const wxBitmapBundle& disabledDropDownBitmap() const noexcept { return m_disabledButtonDropDownBmp; }

protected:
    // A plain button filled with the highlight colour as it is now, for arts
    // that pick the colour themselves.
    void drawToolWithHighlight(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item, const wxRect& rect)
    {
        drawTool(dc, window, item, rect, false, false);
    }

private:
    void drawTool(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item, const wxRect& rect, bool dropDown,
                  bool fillByState = true);

    int dropDownDpiPercent_ = 0;
    wxColour checkedColour_;
};

} // namespace zarn::gui::wx
