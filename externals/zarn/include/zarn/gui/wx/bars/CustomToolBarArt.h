#pragma once
// The tool bar art with a face of its own for checked tools: checked tools
// are filled with the checked colour, hovered ones with the highlight mixed
// towards white.

#include "zarn/gui/wx/menu/AuiToolbarArt.h"

namespace zarn::gui::wx {

class CustomToolBarArt : public AuiToolbarArt {
public:
    CustomToolBarArt();

    wxAuiToolBarArt* Clone() override;
    void DrawButton(wxDC& dc, wxWindow* window, const wxAuiToolBarItem& item, const wxRect& rect) override;

    const wxColour& checkedColour() const noexcept { return checkedColour_; }
    void setCheckedColour(const wxColour& colour) { checkedColour_ = colour; }

    // The highlight a button in the state (wxAUI_BUTTON_STATE_* bits) is
    // drawn with, sticky or not.
    wxColour buttonHighlight(int state, bool sticky) const;

private:
    wxColour checkedColour_;
};

} // namespace zarn::gui::wx
