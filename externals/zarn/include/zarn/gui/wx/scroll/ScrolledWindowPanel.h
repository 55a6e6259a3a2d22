#pragma once
// A panel that shows its own scroll bars (WindowScrollBar) along its right
// and bottom edges in place of the window system's, keeps them in step with
// the standard scroll bar calls, and draws its own one-pixel border. The
// client area excludes the bars and the border.

#include <wx/panel.h>

#include "zarn/base/GuardedObject.h"

namespace zarn::gui::wx {

class WindowScrollBar;

class ScrolledWindowPanel : public wxPanel, public GuardedObject {
public:
    ScrolledWindowPanel() = default;
    ScrolledWindowPanel(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
                        const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL | wxNO_BORDER,
                        const wxString& name = wxASCII_STR(wxPanelNameStr));
    // Releases a mouse capture that one of its bars holds.
    ~ScrolledWindowPanel() override;

    // Without either scroll bit both are assumed; the native window gets no
    // scroll bits and no border bits.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                const wxString& name);

    void SetScrollbar(int orientation, int position, int thumb, int range, bool refresh = true) override;
    void SetScrollPos(int orientation, int position, bool refresh = true) override;
    int GetScrollPos(int orientation) const override;
    int GetScrollThumb(int orientation) const override;
    int GetScrollRange(int orientation) const override;
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;
    wxPoint GetClientAreaOrigin() const override;
    wxSize GetWindowBorderSize() const override;

    // Off: both bars and the corner go, and the contents lay out again at the
    // larger client size.
    void setOwnScrollbars(bool on);
    bool ownScrollbars() const noexcept { return ownScrollbars_; }
    // Which bars may appear at all; a bar no longer allowed stays until the
    // next SetScrollbar says no scrolling is needed.
    void setScrollbarsAllowed(bool horizontal, bool vertical);
    bool horizontalAllowed() const noexcept { return horizontalAllowed_; }
    bool verticalAllowed() const noexcept { return verticalAllowed_; }
    bool alwaysShowVertical() const noexcept { return alwaysShow_; }
    bool bordered() const noexcept { return bordered_; }

    WindowScrollBar* horizontalBar() const noexcept { return horizontalBar_; }
    WindowScrollBar* verticalBar() const noexcept { return verticalBar_; }
    WindowScrollBar* bar(int orientation) const noexcept;
    wxWindow* cornerPanel() const noexcept { return cornerPanel_; }

    // Places the bars and the corner square along the edges.
    void layoutScrollbars();

protected:
    void DoGetClientSize(int* width, int* height) const override;
    void DoSetClientSize(int width, int height) override;
    wxHitTest DoHitTest(wxCoord x, wxCoord y) const override;

    virtual void onSize(wxSizeEvent& event);
    virtual void onEraseBackground(wxEraseEvent& event);

private:
    WindowScrollBar*& barSlot(int orientation) noexcept;
    void makeBar(int orientation);
    void deleteBar(int orientation);
    void deleteCorner();
    void onBarScroll(wxScrollEvent& event);
    // Repaint and tell the contents their client size changed.
    void relayoutContents();
    wxSize barSpace() const;

    WindowScrollBar* horizontalBar_ = nullptr;
    WindowScrollBar* verticalBar_ = nullptr;
    wxWindow* cornerPanel_ = nullptr;
    bool ownScrollbars_ = true;
    bool horizontalAllowed_ = true;
    bool verticalAllowed_ = true;
    bool alwaysShow_ = false;
    bool bordered_ = false;
    // A bar is handing out an event: it must outlive the handler.
    int barEventDepth_ = 0;
};

} // namespace zarn::gui::wx
