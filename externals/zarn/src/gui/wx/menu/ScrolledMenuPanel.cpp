/*
 * Draws a scrolling list of menu rows and turns mouse and key events into a selection and an
 * activation. The events come in through handleMouse() and handleKey(), which rely on the pure
 * functions in the scrolledmenu namespace to work out rows and distances. Three row numbers are
 * kept apart: hover_ is the row under the mouse, selected_ the highlighted one, and cursor_ the
 * row from which the arrow keys go on. One scroll unit is one row high, and only the rows in view
 * are drawn.
 */
#include "zarn/gui/wx/menu/ScrolledMenuPanel.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/graphics.h>
#include <wx/settings.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/BufferedPaintDC.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/popup/TransientFrame.h"

namespace zarn::gui::wx {

namespace scrolledmenu {

// Gives -1 for a point outside the rows. The sum is tested for being negative because division
// rounds toward zero: -5 / 24 would be row 0. With y 10, offset 48 and height 24 the row is 58 /
// 24 = 2.
int rowAt(int y, int offset, int itemHeight, int count) noexcept
{
    if (itemHeight <= 0)
        return -1;
    const int row = (y + offset) / itemHeight;
    return y + offset < 0 || row >= count ? -1 : row;
}

// nullopt means that the key does not move the cursor, while -1 means that it does but the list is
// empty. Moves stop at the ends: with 10 rows, cursor 8 and 5 rows a page, Page Down asks for 13
// and gets 9.
std::optional<int> keyRow(int keyCode, int cursor, int count, int pageRows) noexcept
{
    int row = 0;
    switch (keyCode) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        row = cursor - 1;
        break;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        row = cursor + 1;
        break;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        row = cursor - pageRows;
        break;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        row = cursor + pageRows;
        break;
    case WXK_END:
    case WXK_NUMPAD_END:
        row = count - 1;
        break;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        return count > 0 ? 0 : -1;
    default:
        return std::nullopt;
    }
    if (count <= 0)
        return -1;
    return std::clamp(row, 0, count - 1);
}

int scrollMove(int rowTop, int rowHeight, int offset, int clientHeight) noexcept
{
    const int height = std::min(rowHeight, clientHeight);
    const int bottom = rowTop + height - 1;
    if (rowTop >= offset && bottom < offset + clientHeight)
        return 0;
    const int toTop = rowTop - offset;
    // The way to the bottom edge has the height less one added, since the caller divides by the
    // row height and drops the remainder. With row top 96, height 24, client height 100 and offset
    // 0, 20 pixels are missing; toBottom is 43, and 43 / 24 scrolls one whole row. The shorter way
    // wins: here 43 beats 96.
    const int toBottom = rowTop + 2 * height - 1 - clientHeight - offset;
    return std::abs(toTop) <= std::abs(toBottom) ? toTop : toBottom;
}

} // namespace scrolledmenu

namespace {

// System colour indexes of the menu's look.

struct HighlightColours {
    wxColour top, bottom, innerTop, innerBottom, outer;
};

HighlightColours highlightColours(bool dark)
{
    if (dark) {
        const wxColour c(51, 51, 52, 210);
        return {c, c, c, c, wxColour(51, 51, 52, 230)};
    }
    return {wxColour(229, 239, 249, 210), wxColour(199, 222, 249, 210), wxColour(234, 241, 249, 210),
            wxColour(229, 239, 249, 210), wxColour(118, 163, 219, 230)};
}

} // namespace

ScrolledMenuPanel::ScrolledMenuPanel(TransientFrame* owner)
    : ScrolledWindow(owner, wxVSCROLL | wxBORDER_NONE | wxWANTS_CHARS, wxS("panel")),
      owner_(owner),
      itemHeight_(scaleByDpi(this, 24))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The vertical unit is one row, so GetViewStart().y is a row index; firstVisibleRow() and
    // scrollRowIntoView() rely on it.
    SetScrollRate(1, itemHeight_);
    SetBackgroundColour(systemColour(SystemColour::ButtonFace));
    SetForegroundColour(systemColour(SystemColour::ButtonText));
    Bind(wxEVT_PAINT, &ScrolledMenuPanel::onPaint, this);
    Bind(wxEVT_SIZE, &ScrolledMenuPanel::onResize, this);
}

ScrolledMenuPanel::~ScrolledMenuPanel() = default;

void ScrolledMenuPanel::addItem(ScrolledMenuItem item)
{
    items_.push_back(std::move(item));
    updateVirtualSize();
}

// The widest label decides, plus room for the gutter and a scroll bar, but the result is at least
// the scaled 268.
int ScrolledMenuPanel::preferredWidth() const
{
    int width = scaleByDpi(this, 268);
    const int extra = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) + scaleByDpi(this, 42);
    for (const ScrolledMenuItem& item : items_)
        width = std::max(width, GetTextExtent(toWx(item.label)).x + extra);
    return width;
}

void ScrolledMenuPanel::activate(int index)
{
    if (index < 0 || size_t(index) >= items_.size() || !items_[size_t(index)].action)
        return;
    // A copy: the action may change the list, or close the menu itself.
    const auto action = items_[size_t(index)].action;
    // The action may destroy this panel, so self is tested before the member owner_ is read.
    GuardedPtr<ScrolledMenuPanel> self(this);
    action();
    if (self && owner_ != nullptr)
        owner_->dismiss();
}

void ScrolledMenuPanel::activateSelected()
{
    if (selected_ >= 0)
        activate(selected_);
}

int ScrolledMenuPanel::firstVisibleRow() const { return GetViewStart().y; }

int ScrolledMenuPanel::rowAtPoint(const wxPoint& point) const
{
    return scrolledmenu::rowAt(point.y, CalcUnscrolledPosition(wxPoint(0, 0)).y, itemHeight_, int(items_.size()));
}

// The early return lets a key selection stand while the mouse stays in its row: with the mouse on
// row 2, Down selects 3, and a small motion within row 2 changes nothing. On leaving, row is -1
// and the highlight goes, but cursor_ stays for the next arrow key.
void ScrolledMenuPanel::setHover(int row)
{
    if (row == hover_)
        return;
    hover_ = row;
    if (row >= 0)
        cursor_ = row;
    if (row != selected_) {
        selected_ = row;
        Refresh();
    }
}

void ScrolledMenuPanel::selectRow(int row)
{
    if (row < 0)
        return;
    cursor_ = row;
    if (row != selected_) {
        selected_ = row;
        Refresh();
    }
    scrollRowIntoView(row);
}

void ScrolledMenuPanel::scrollRowIntoView(int row)
{
    const int offset = CalcUnscrolledPosition(wxPoint(0, 0)).y;
    const int move = scrolledmenu::scrollMove(row * itemHeight_, itemHeight_, offset, GetClientSize().y);
    if (move != 0)
        Scroll(-1, GetViewStart().y + move / itemHeight_);
}

bool ScrolledMenuPanel::handleMouse(wxMouseEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MOTION) {
        const int row = rowAtPoint(event.GetPosition());
        setHover(row);
        // Dragging onto another row cancels the press, and coming back does not restore it.
        if (row != pressed_)
            pressed_ = -1;
        return true;
    }
    if (type == wxEVT_LEAVE_WINDOW) {
        setHover(-1);
        return true;
    }
    if (type == wxEVT_LEFT_DOWN) {
        const int row = rowAtPoint(event.GetPosition());
        setHover(row);
        pressed_ = row;
        return true;
    }
    if (type == wxEVT_LEFT_UP) {
        // Cleared before activate(), since the panel may be gone once that returns.
        const int row = std::exchange(pressed_, -1);
        if (row >= 0)
            activate(row);
        return true;
    }
    return false;
}

bool ScrolledMenuPanel::handleKey(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    const int pageRows = itemHeight_ > 0 ? GetClientSize().y / itemHeight_ : 0;
    if (const auto row = scrolledmenu::keyRow(code, cursor_, int(items_.size()), pageRows)) {
        selectRow(*row);
        return true;
    }
    if (code == WXK_RETURN || code == WXK_NUMPAD_ENTER) {
        activateSelected();
        return true;
    }
    return false;
}

void ScrolledMenuPanel::updateVirtualSize()
{
    const int bar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    SetVirtualSize(std::max(0, GetClientSize().x - bar), totalHeight());
}

void ScrolledMenuPanel::onResize(wxSizeEvent& event)
{
    event.Skip();
    updateVirtualSize();
}

void ScrolledMenuPanel::onPaint(wxPaintEvent&)
{
    BufferedPaintDC dc(buffer_, this);
    // Shifts the origin by the scroll offset, so that paint() can work in list coordinates, where
    // row n starts at n * itemHeight_.
    DoPrepareDC(dc);
    paint(dc);
}

// The bitmap is kept between paints and drawn again only for a larger size or a change between
// light and dark. From a larger one paint() copies just the size it asked for.
const wxBitmap& ScrolledMenuPanel::highlight(int width, int height, const wxColour& background,
                                             const wxColour& gutter, const wxColour& gutterLight, int gutterX)
{
    const bool dark = isDarkTheme();
    if (highlight_.IsOk() && highlight_.GetWidth() >= width && highlight_.GetHeight() >= height &&
        dark == highlightDark_)
        return highlight_;
    highlight_ = wxBitmap(std::max(width, 1), std::max(height, 1), 24);
    highlightDark_ = dark;
    wxMemoryDC dc(highlight_);
    dc.SetBackground(wxBrush(background));
    dc.Clear();
    // The gutter lines go on through the highlight drawn at x = 2.
    dc.SetPen(wxPen(gutter));
    dc.DrawLine(gutterX - 2, 0, gutterX - 2, height);
    dc.SetPen(wxPen(gutterLight));
    dc.DrawLine(gutterX - 1, 0, gutterX - 1, height);
    const HighlightColours c = highlightColours(dark);
    // Declared after dc, so it is destroyed first and its drawing is finished before dc lets go of
    // the bitmap.
    const std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(dc));
    if (gc) {
        const double w = width;
        const double h = height;
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->SetBrush(gc->CreateLinearGradientBrush(0, 2, 0, h - 2, c.top, c.bottom));
        gc->DrawRectangle(2, 2, w - 4, h - 4);
        gc->SetBrush(*wxTRANSPARENT_BRUSH);
        // The half-pixel offsets centre each one-pixel line on a row of pixels instead of
        // spreading it across two.
        gc->SetPen(gc->CreatePen(wxGraphicsPenInfo().Width(1).LinearGradient(0, 1.5, 0, h - 1.5, c.innerTop,
                                                                              c.innerBottom)));
        gc->DrawRoundedRectangle(1.5, 1.5, w - 3, h - 3, 1);
        gc->SetPen(gc->CreatePen(wxGraphicsPenInfo(c.outer, 1)));
        gc->DrawRoundedRectangle(0.5, 0.5, w - 1, h - 1, 2);
    }
    return highlight_;
}

void ScrolledMenuPanel::paint(wxDC& dc)
{
    const wxColour background = systemColour(SystemColour::Menu);
    const wxColour text = systemColour(SystemColour::MenuText);
    const wxColour gutter =
        blendColour(systemColour(SystemColour::Menu), systemColour(SystemColour::ButtonShadow), 0.25);
    const wxColour gutterLight = systemColour(SystemColour::ButtonHighlight);
    const int gutterX = scaleByDpi(this, 30);
    const wxSize client = GetClientSize();
    const int count = int(items_.size());
    const int fullHeight = std::max(totalHeight(), client.y) + itemHeight_;

    auto gutterLines = [&](int top, int height) {
        dc.SetPen(wxPen(gutter));
        dc.DrawLine(gutterX, top, gutterX, top + height);
        dc.SetPen(wxPen(gutterLight));
        dc.DrawLine(gutterX + 1, top, gutterX + 1, top + height);
    };

    const int highlightWidth = client.x - 4;
    const int highlightHeight = itemHeight_ - 3;
    const wxBitmap* bar = nullptr;
    if (selected_ >= 0 && highlightWidth > 0 && highlightHeight > 0)
        bar = &highlight(highlightWidth, highlightHeight, background, gutter, gutterLight, gutterX);

    dc.SetFont(GetFont());
    dc.SetTextForeground(text);
    const int textHeight = dc.GetTextExtent(wxS("A")).y;
    // Only the rows in view: a menu may hold thousands.
    const int offset = CalcUnscrolledPosition(wxPoint(0, 0)).y;
    // With offset 50, client height 100 and row height 24, rows 50 / 24 = 2 to 150 / 24 = 6 are
    // drawn, which includes those cut at either edge. A row height of 0 gives last = -1, and the
    // loop does not run.
    const int first = itemHeight_ > 0 ? std::max(0, offset / itemHeight_) : 0;
    const int last = itemHeight_ > 0 ? std::min(count - 1, (offset + client.y) / itemHeight_) : -1;
    for (int row = first; row <= last; ++row) {
        const int y = row * itemHeight_;
        // The layers go from back to front: background, gutter, highlight, icon, label.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(background));
        dc.DrawRectangle(0, y, client.x + 2, itemHeight_);
        gutterLines(y, itemHeight_);
        if (row == selected_ && bar != nullptr) {
            wxMemoryDC source(const_cast<wxBitmap&>(*bar));
            dc.Blit(2, y + 1, highlightWidth, highlightHeight, &source, 0, 0);
        }
        const ScrolledMenuItem& item = items_[size_t(row)];
        if (item.icon.IsOk())
            dc.DrawBitmap(item.icon, (gutterX - item.icon.GetWidth()) / 2 + 1,
                          y + (itemHeight_ - item.icon.GetHeight()) / 2, true);
        dc.DrawText(toWx(item.label), gutterX + 8, y + (itemHeight_ - textHeight) / 2);
    }
    // Fills the room below the last row, which the loop leaves unpainted when the list is shorter
    // than the window.
    const int below = count * itemHeight_;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(0, below, client.x + 2, std::max(itemHeight_, fullHeight - below));
    gutterLines(0, fullHeight);
}

} // namespace zarn::gui::wx
