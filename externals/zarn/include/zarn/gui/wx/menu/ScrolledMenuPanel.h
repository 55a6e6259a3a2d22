#pragma once
// The rows of a scrolled menu: drawn by the panel itself, scrolled by whole
// rows, driven by the pointer and the keys its menu frame hands over.

#include <optional>
#include <vector>

#include <wx/bitmap.h>

#include "zarn/gui/wx/menu/ScrolledMenuItem.h"
#include "zarn/gui/wx/scroll/ScrolledWindow.h"

namespace zarn::gui::wx {

class TransientFrame;

namespace scrolledmenu {

// The row under a point at y in the client area, or -1.
int rowAt(int y, int offset, int itemHeight, int count) noexcept;
// The row a navigation key moves the cursor to; none for other keys. Home
// on an empty list gives -1.
std::optional<int> keyRow(int keyCode, int cursor, int count, int pageRows) noexcept;
// Pixels to scroll so that a row shows whole, the smaller of the two moves
// that do it; 0 when it shows already. Rounds so that division into whole
// rows never comes out short.
int scrollMove(int rowTop, int rowHeight, int offset, int clientHeight) noexcept;

} // namespace scrolledmenu

class ScrolledMenuPanel : public ScrolledWindow {
public:
    explicit ScrolledMenuPanel(TransientFrame* owner);
    ~ScrolledMenuPanel() override;

    void addItem(ScrolledMenuItem item);
    const std::vector<ScrolledMenuItem>& items() const noexcept { return items_; }
    int itemHeight() const noexcept { return itemHeight_; }
    int preferredWidth() const;
    int totalHeight() const noexcept { return int(items_.size()) * itemHeight_; }

    // Runs the row's action and dismisses the menu; a row without an action
    // does nothing.
    void activate(int index);
    void activateSelected();

    int cursorIndex() const noexcept { return cursor_; }
    int hoverIndex() const noexcept { return hover_; }
    int selectedIndex() const noexcept { return selected_; }
    int pressedIndex() const noexcept { return pressed_; }
    int firstVisibleRow() const;
    int rowAtPoint(const wxPoint& point) const;
    void setHover(int row);
    // As the keys select: cursor, highlight and scrolled into view.
    void selectRow(int row);
    void scrollRowIntoView(int row);

    // True when the event was used; the wheel and other events go on.
    bool handleMouse(wxMouseEvent& event);
    bool handleKey(wxKeyEvent& event);

    void paint(wxDC& dc);

private:
    void onPaint(wxPaintEvent& event);
    // Not onSize: that name would take over the panel's own size handler,
    // which keeps the scroll bar along the right edge.
    void onResize(wxSizeEvent& event);
    void updateVirtualSize();
    const wxBitmap& highlight(int width, int height, const wxColour& background, const wxColour& gutter,
                              const wxColour& gutterLight, int gutterX);

    TransientFrame* owner_;
    std::vector<ScrolledMenuItem> items_;
    int itemHeight_;
    int cursor_ = -1;
    int hover_ = -1;
    int selected_ = -1;
    int pressed_ = -1;
    wxBitmap highlight_;
    bool highlightDark_ = false;
    wxBitmap buffer_;
};

} // namespace zarn::gui::wx
