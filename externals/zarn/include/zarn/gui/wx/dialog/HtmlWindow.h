#pragma once
// zarn::gui::wx::HtmlWindow: the toolkit's HTML window, with the program's own
// drawn scroll bars (ScrollBarOverride) in place of the native ones when the
// application uses its flat look (the dark theme). Whether it has them is
// decided once, when it is made. GTK's own bars are then hidden while the
// window still scrolls; the bars are painted over a strip that the window
// leaves out of its client size, and presses there drive the override.

#include <memory>

#include <wx/html/htmlwin.h>

namespace zarn::gui::wx {

class ScrollBarOverride;

class HtmlWindow : public wxHtmlWindow {
public:
    HtmlWindow(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = wxHW_DEFAULT_STYLE,
               const wxString& name = wxS("htmlWindow"));
    // The own bars and their timer go before the window.
    ~HtmlWindow() override;

    // Null without own bars.
    ScrollBarOverride* ownScrollBars() const noexcept;

    void SetScrollbar(int orientation, int position, int thumbSize, int range, bool refresh = true) override;
    void SetScrollPos(int orientation, int position, bool refresh = true) override;

protected:
    void DoGetClientSize(int* width, int* height) const override;

private:
    class Bars;

    void onMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void onPaint(wxPaintEvent& event);
    void onMouse(wxMouseEvent& event);
    void updateBars();

    std::unique_ptr<Bars> bars_;
};

} // namespace zarn::gui::wx
