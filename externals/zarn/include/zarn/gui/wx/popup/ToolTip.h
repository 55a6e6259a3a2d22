#pragma once
// zarn::gui::wx::ToolTip: the toolkit's own tool-tip window, shown next to a
// panel when the pointer rests on it. The window is a pop-up that never takes
// the focus; it belongs to the panel it is shown for.

#include <wx/weakref.h>

#include "zarn/base/String.h"

class wxPopupWindow;
class wxStaticText;
class wxWindow;

namespace zarn::gui::wx {

// Placement flags of ToolTip::place and showFor.
namespace tooltipplace {
inline constexpr int kBelow = 0x0;
inline constexpr int kAbove = 0x1;
inline constexpr int kRight = 0x2;
} // namespace tooltipplace

class ToolTip {
public:
    ToolTip();
    ~ToolTip();
    ToolTip(const ToolTip&) = delete;
    ToolTip& operator=(const ToolTip&) = delete;

    // The tip's content as an HTML page: plain text is escaped, its line
    // breaks become "<br/>" and it is wrapped in one paragraph; markup is kept.
    void setText(const String& text);
    const String& page() const noexcept { return page_; }

    // Moves the window next to the panel: below it (or above, or to its right)
    // by half a line, kept on the panel's display.
    void place(wxWindow* panel, int flags);

    // Shows the tip with the panel's tool-tip text next to the panel, without
    // activating it.
    void showFor(wxWindow* panel, int flags);
    void hide();

    // The tip's window while it exists (it goes with its panel).
    wxPopupWindow* window() const { return window_.get(); }
    bool isShown() const noexcept { return shown_ && window_; }

private:
    void ensureWindow(wxWindow* parent);

    wxWeakRef<wxPopupWindow> window_;
    wxStaticText* content_ = nullptr;
    String page_;
    String plainText_;
    bool shown_ = false;
};

// Plain text as HTML: markup characters escaped, line breaks as <br/>.
String escapeHtml(const String& text);

} // namespace zarn::gui::wx
