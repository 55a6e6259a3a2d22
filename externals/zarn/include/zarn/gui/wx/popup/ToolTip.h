#pragma once
// zarn::gui::wx::ToolTip: the toolkit's own tool-tip window, a small
// borderless frame beside the pointer that shows a window's tool-tip text as
// HTML, sized to its content. It never takes the focus and lets the mouse
// through; ToolTipService decides when it shows.

#include <wx/gdicmn.h>
#include <wx/weakref.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/popup/HtmlPage.h"
#include "zarn/gui/wx/popup/TransientFrame.h"

class wxWindow;

namespace zarn::gui::wx {

class HtmlView;

// Where a tip of a size goes for a window and the pointer, all on the screen.
struct ToolTipPlacement {
    wxSize size;          // the tip's preferred size
    wxRect window;        // the window the tip is for
    wxRect area;          // the client area of the window's display
    wxPoint pointer;
    int charHeight = 0;   // the window's default character height
    int minWidth = 64;    // 64 scaled
    int pointerGap = 24;  // 24 scaled

    wxRect place() const;
};

class ToolTip : public TransientFrame {
public:
    // A text that begins with this is HTML; any other is plain text.
    static constexpr char16_t kHtmlMark[] = u"<!--html-->";

    explicit ToolTip(wxWindow* parent);
    ~ToolTip() override;

    // The body of the page for a tip text: HTML as it is, plain text escaped
    // with its line breaks kept, in one paragraph.
    static String bodyFor(const String& text);

    void setText(const String& text);
    const String& text() const noexcept { return text_; }
    // The page the view shows.
    const String& page() const noexcept { return page_; }
    // When the window's tool-tip text changed since it was shown: shows the
    // new one; true then.
    bool refreshText();
    // Shows the window's tip by the point without activating it.
    void showFor(wxWindow* window, const wxPoint& point);
    void placeFor(wxWindow* window, const wxPoint& point);
    // Where placeFor puts the tip, on the screen, for its text.
    wxRect placementFor(wxWindow* window, const wxPoint& point);
    // The first of the widths 200, 300, 400 and 500 (scaled) that keeps the
    // content at most 400 high, and the height there; cached per text.
    wxSize preferredSize();

    wxWindow* target() const { return target_.get(); }
    HtmlView* htmlView() const noexcept { return htmlView_; }
    bool isTipShown() const noexcept { return shown_ && IsShown(); }
    void hideTip();

private:
    wxSize layoutFor(int width);

    HtmlView* htmlView_ = nullptr;
    String text_;
    String page_;
    wxSize preferredSize_;
    wxWeakRef<wxWindow> target_;
    bool shown_ = false;
};

} // namespace zarn::gui::wx
