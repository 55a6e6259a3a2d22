#pragma once
// The library's scrolled window over ScrolledWindowPanel: scroll rate, view
// start and virtual size as usual, with the panel's own bars. The scrolling
// part drives the bars only through the window's scroll bar calls, so the
// same code serves whichever bars the panel shows.

#include <wx/scrolwin.h>

#include "zarn/gui/wx/scroll/ScrolledWindowPanel.h"

namespace zarn::gui::wx {

class ScrolledWindow : public wxScrolled<ScrolledWindowPanel> {
public:
    ScrolledWindow();
    explicit ScrolledWindow(wxWindow* parent, long style = wxHSCROLL | wxVSCROLL,
                            const wxString& name = wxASCII_STR("panel"));
    ~ScrolledWindow() override;

    void SetScrollbars(int pixelsPerUnitX, int pixelsPerUnitY, int noUnitsX, int noUnitsY, int xPos = 0,
                       int yPos = 0, bool noRefresh = false) override;
    void AdjustScrollbars() override;
    bool IsScrollbarShown(int orientation) const override;

    // The view start in pixels.
    wxPoint viewStartPixels() const;

protected:
    void DoScroll(int x, int y) override;
    void DoShowScrollbars(wxScrollbarVisibility horizontal, wxScrollbarVisibility vertical) override;
    // The scroll target shows the same tooltip.
    void DoSetToolTip(wxToolTip* tip) override;

private:
    // wxGTK's scrolling part leaves the wheel to native bars, which there are
    // none of.
    void onMouseWheel(wxMouseEvent& event) { HandleOnMouseWheel(event); }
    // One direction's share of AdjustScrollbars.
    void adjustScrollbar(int orientation, int clientSize, int virtualSize, int pixelsPerUnit, int& units,
                         int& position, int& unitsPerPage, wxScrollbarVisibility visibility);

    wxScrollbarVisibility horizontalVisibility_ = wxSHOW_SB_DEFAULT;
    wxScrollbarVisibility verticalVisibility_ = wxSHOW_SB_DEFAULT;
    bool adjusting_ = false;
};

} // namespace zarn::gui::wx
