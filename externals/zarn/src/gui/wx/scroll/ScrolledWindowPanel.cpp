/*
 * Gives a panel its own scroll bars as child windows in place of native ones. SetScrollbar
 * creates, updates or deletes a bar by its range; layoutScrollbars puts the bars and the corner
 * between them at the edges, and the client size shrinks to match. A bar's scroll event comes back
 * through onBarScroll, which turns it into the window-scroll event that scrolling code expects.
 * Deleting a bar from within such an event is put off until the event is over, which
 * barEventDepth_ keeps track of.
 */
#include "zarn/gui/wx/scroll/ScrolledWindowPanel.h"

#include "zarn/gui/wx/core/Panel.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/weakref.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/scroll/ScrollPastHidden.h"
#include "zarn/gui/wx/scroll/WindowScrollBar.h"
#include "zarn/gui/wx/support/ToolkitAssertion.h"

namespace zarn::gui::wx {

namespace {

// The styles that count as a border; whichever is asked for, the panel draws the same one-pixel
// frame itself.
constexpr long kBorderStyles = wxBORDER_SIMPLE | wxBORDER_RAISED | wxBORDER_SUNKEN | wxBORDER_THEME;

// A bar's scroll event and the window-scroll event of the same kind.
using ScrollKind = std::pair<wxEventTypeTag<wxScrollEvent>, wxEventTypeTag<wxScrollWinEvent>>;

// Built at the first call and not as a global, because the library gives its event types their
// values during static initialisation, whose order across files is not fixed.
const std::array<ScrollKind, 8>& scrollKinds()
{
    static const std::array<ScrollKind, 8> kinds{{
        {wxEVT_SCROLL_TOP, wxEVT_SCROLLWIN_TOP},
        {wxEVT_SCROLL_BOTTOM, wxEVT_SCROLLWIN_BOTTOM},
        {wxEVT_SCROLL_LINEUP, wxEVT_SCROLLWIN_LINEUP},
        {wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLLWIN_LINEDOWN},
        {wxEVT_SCROLL_PAGEUP, wxEVT_SCROLLWIN_PAGEUP},
        {wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLLWIN_PAGEDOWN},
        {wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLLWIN_THUMBTRACK},
        {wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLLWIN_THUMBRELEASE},
    }};
    return kinds;
}

} // namespace

ScrolledWindowPanel::ScrolledWindowPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                         long style, const wxString& name)
{
    Create(parent, id, pos, size, style, name);
}

// A window must not be destroyed while it holds the mouse, and the bars go with their parent after
// this body.
ScrolledWindowPanel::~ScrolledWindowPanel()
{
    if (wxWindow* captured = GetCapture();
        captured != nullptr && (captured == horizontalBar_ || captured == verticalBar_))
        captured->ReleaseMouse();
}

bool ScrolledWindowPanel::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                                 const wxString& name)
{
    style = adjustWindowBorder(style);
    // Asking for neither direction means both.
    if ((style & (wxHSCROLL | wxVSCROLL)) == 0)
        style |= wxHSCROLL | wxVSCROLL;
    bordered_ = (style & kBorderStyles) != 0;
    alwaysShow_ = (style & wxALWAYS_SHOW_SB) != 0;
    // The scroll and border bits are kept from the native window, which would otherwise add bars
    // and a frame of its own beside those made here.
    const long nativeStyle = (style & ~(wxHSCROLL | wxVSCROLL | wxBORDER_MASK)) | wxBORDER_NONE | wxCLIP_CHILDREN;
    if (!wxPanel::Create(parent, id, pos, size, nativeStyle, name))
        return false;

    Bind(wxEVT_SIZE, &ScrolledWindowPanel::onSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, &ScrolledWindowPanel::onEraseBackground, this);
    for (const auto& kind : scrollKinds())
        Bind(kind.first, &ScrolledWindowPanel::onBarScroll, this);
    Bind(wxEVT_SCROLL_CHANGED, &ScrolledWindowPanel::onBarScroll, this);

    if (ownScrollbars_) {
        // An always-shown bar is the vertical one, even if the style names just the horizontal
        // direction.
        if ((style & (wxVSCROLL | wxALWAYS_SHOW_SB)) != 0 && verticalAllowed_)
            makeBar(wxVERTICAL);
        if ((style & wxHSCROLL) != 0 && horizontalAllowed_)
            makeBar(wxHORIZONTAL);
        layoutScrollbars();
    }
    return true;
}

WindowScrollBar* ScrolledWindowPanel::bar(int orientation) const noexcept
{
    return orientation == wxVERTICAL ? verticalBar_ : horizontalBar_;
}

// Returns a reference to the member, so that makeBar and deleteBar can set or clear it.
WindowScrollBar*& ScrolledWindowPanel::barSlot(int orientation) noexcept
{
    return orientation == wxVERTICAL ? verticalBar_ : horizontalBar_;
}

// Does nothing if the bar exists. The panel is the parent and so owns the new bar; the caller
// still has to lay it out.
void ScrolledWindowPanel::makeBar(int orientation)
{
    WindowScrollBar*& slot = barSlot(orientation);
    if (slot == nullptr)
        slot = new WindowScrollBar(this, orientation);
}

void ScrolledWindowPanel::deleteBar(int orientation)
{
    WindowScrollBar*& slot = barSlot(orientation);
    // The member is cleared first, so that events sent while the bar goes no longer find it.
    WindowScrollBar* bar = std::exchange(slot, nullptr);
    if (bar == nullptr)
        return;
    if (bar->HasCapture())
        bar->ReleaseMouse();
    // A bar whose own event led here is still on the stack: it goes later.
    // (Posted on the panel: a panel destroyed first takes the bar along.)
    if (barEventDepth_ > 0) {
        bar->Hide();
        // The weak reference covers a bar that was destroyed some other way before the call comes
        // round.
        CallAfter([gone = wxWeakRef<WindowScrollBar>(bar)] {
            if (gone)
                gone->Destroy();
        });
    } else {
        bar->Destroy();
    }
}

void ScrolledWindowPanel::deleteCorner()
{
    if (wxWindow* corner = std::exchange(cornerPanel_, nullptr))
        corner->Destroy();
}

// Just stores the choice: it decides whether Create and SetScrollbar may make a bar, and takes
// away none that exists.
void ScrolledWindowPanel::setScrollbarsAllowed(bool horizontal, bool vertical)
{
    horizontalAllowed_ = horizontal;
    verticalAllowed_ = vertical;
}

// Switching on makes no bar by itself; the next SetScrollbar does. Switching off removes bars and
// corner at once and sends a size event, since the client area has grown while the window kept its
// size.
void ScrolledWindowPanel::setOwnScrollbars(bool on)
{
    if (on == ownScrollbars_)
        return;
    ownScrollbars_ = on;
    if (on)
        return;
    const bool hadBar = horizontalBar_ != nullptr || verticalBar_ != nullptr;
    deleteBar(wxHORIZONTAL);
    deleteBar(wxVERTICAL);
    deleteCorner();
    if (hadBar) {
        Refresh();
        wxSizeEvent event(GetClientSize(), GetId());
        event.SetEventObject(this);
        GetEventHandler()->ProcessEvent(event);
    }
}

// A bar is wanted when the page is smaller than the range: a thumb of 30 in a range of 101 shows
// one, in a range of 30 it does not. Without need the bar is deleted, except an always-shown
// vertical bar, which stays but is disabled.
void ScrolledWindowPanel::SetScrollbar(int orientation, int position, int thumb, int range, bool refresh)
{
    // This reports and goes on; such values then take the branch for a bar that is not needed.
    if (range < thumb)
        reportToolkitAssertion("zarn_gui_wx_scrolledwindow", "zarn::gui::wx::ScrolledWindowPanel::SetScrollbar",
                               "pageSize <= range", "page size can't be greater than range");
    const bool allowed = orientation == wxVERTICAL ? verticalAllowed_ : horizontalAllowed_;
    bool layoutChanged = false;
    if (range != 0 && thumb < range) {
        WindowScrollBar* bar = this->bar(orientation);
        if (ownScrollbars_ && allowed) {
            if (bar == nullptr) {
                makeBar(orientation);
                bar = this->bar(orientation);
                layoutScrollbars();
                layoutChanged = true;
            } else if (alwaysShow_) {
                bar->Enable();
            }
        }
        if (bar != nullptr)
            bar->SetScrollbar(position, thumb, range, thumb, refresh);
    } else if (WindowScrollBar* bar = this->bar(orientation); bar != nullptr) {
        if (orientation == wxVERTICAL && alwaysShow_) {
            bar->SetScrollbar(position, thumb, range, thumb, refresh);
            bar->Disable();
        } else {
            deleteBar(orientation);
            layoutScrollbars();
            layoutChanged = true;
        }
    }
    if (horizontalBar_ == nullptr && verticalBar_ == nullptr)
        deleteCorner();
    // Comes last because the size handlers may call SetScrollbar again; by now bars and corner are
    // settled.
    if (layoutChanged)
        relayoutContents();
}

// The window system sends no size event when just the client area changes, so one is made here and
// handled before this returns.
void ScrolledWindowPanel::relayoutContents()
{
    Refresh();
    wxSizeEvent event(GetSize(), GetId());
    event.SetEventObject(this);
    GetEventHandler()->ProcessEvent(event);
}

void ScrolledWindowPanel::SetScrollPos(int orientation, int position, bool refresh)
{
    WindowScrollBar* bar = this->bar(orientation);
    if (bar == nullptr)
        return;
    // Moves the thumb without sending a scroll event, so there is no loop back into the code that
    // scrolled.
    bar->SetThumbPosition(position);
    if (refresh)
        bar->Refresh();
}

int ScrolledWindowPanel::GetScrollPos(int orientation) const
{
    const WindowScrollBar* bar = this->bar(orientation);
    return bar != nullptr ? bar->GetThumbPosition() : 0;
}

int ScrolledWindowPanel::GetScrollThumb(int orientation) const
{
    const WindowScrollBar* bar = this->bar(orientation);
    return bar != nullptr ? bar->GetThumbSize() : 0;
}

int ScrolledWindowPanel::GetScrollRange(int orientation) const
{
    const WindowScrollBar* bar = this->bar(orientation);
    return bar != nullptr ? bar->GetRange() : 0;
}

// The given rectangle is ignored and the whole client area moves. The bars are frozen meanwhile
// and put back afterwards. Update at the end paints at once, so a caller must have stored its new
// scroll position before calling.
void ScrolledWindowPanel::ScrollWindow(int dx, int dy, const wxRect*)
{
    if (dx == 0 && dy == 0)
        return;
    for (WindowScrollBar* bar : {horizontalBar_, verticalBar_})
        if (bar != nullptr)
            bar->freezeForScroll();
    const wxRect client(GetClientAreaOrigin(), GetClientSize());
    // A hidden child (a form's row not shown) must not be moved by GTK.
    if (!moveShownChildrenPastHidden(*this, dx, dy))
        wxPanel::ScrollWindow(dx, dy, &client);
    for (WindowScrollBar* bar : {horizontalBar_, verticalBar_}) {
        if (bar != nullptr) {
            bar->thawAfterScroll();
            bar->Refresh();
        }
    }
    // The window system moved every child, the bars too: put them back.
    layoutScrollbars();
    Refresh();
    Update();
}

// The vertical bar costs width and the horizontal one height.
wxSize ScrolledWindowPanel::barSpace() const
{
    return {verticalBar_ != nullptr ? verticalBar_->thickness() : 0,
            horizontalBar_ != nullptr ? horizontalBar_->thickness() : 0};
}

// A bordered panel of 300 by 200 with a vertical bar 16 wide has a client area of 282 by 198. A
// panel too small for its bars gives 0, not a negative size. DoSetClientSize adds the same amounts
// back.
void ScrolledWindowPanel::DoGetClientSize(int* width, int* height) const
{
    int w = 0;
    int h = 0;
    GetSize(&w, &h);
    const wxSize bars = barSpace();
    const int border = bordered_ ? 2 : 0;
    if (width != nullptr)
        *width = std::max(0, w - bars.x - border);
    if (height != nullptr)
        *height = std::max(0, h - bars.y - border);
}

void ScrolledWindowPanel::DoSetClientSize(int width, int height)
{
    const wxSize bars = barSpace();
    const int border = bordered_ ? 2 : 0;
    SetSize(width + bars.x + border, height + bars.y + border);
}

// The frame takes one pixel at the left and top, so client coordinates start inside it.
wxPoint ScrolledWindowPanel::GetClientAreaOrigin() const
{
    const wxPoint origin = wxPanel::GetClientAreaOrigin();
    return bordered_ ? origin + wxPoint(1, 1) : origin;
}

wxSize ScrolledWindowPanel::GetWindowBorderSize() const
{
    return bordered_ ? wxSize(2, 2) : wxSize(0, 0);
}

// Goes by the left edge of the vertical bar and the top edge of the horizontal one; a point beyond
// both lies in the corner.
wxHitTest ScrolledWindowPanel::DoHitTest(wxCoord x, wxCoord y) const
{
    const wxSize size = GetSize();
    if (x >= 0 && y >= 0 && x < size.x && y < size.y) {
        const bool vertical = verticalBar_ != nullptr && x >= verticalBar_->GetPosition().x;
        const bool horizontal = horizontalBar_ != nullptr && y >= horizontalBar_->GetPosition().y;
        if (vertical && horizontal)
            return wxHT_WINDOW_CORNER;
        if (vertical)
            return wxHT_WINDOW_VERT_SCROLLBAR;
        if (horizontal)
            return wxHT_WINDOW_HORZ_SCROLLBAR;
    }
    return wxPanel::DoHitTest(x, y);
}

// With both bars 16 thick, a panel of 300 by 200 gets the vertical bar at 284,0 with height 184,
// the horizontal one at 0,184 with width 284 and the corner at 284,184. Raising them keeps them
// above the contents.
void ScrolledWindowPanel::layoutScrollbars()
{
    const wxSize size = GetSize();
    const int a = horizontalBar_ != nullptr ? horizontalBar_->thickness() : 0;
    const int b = verticalBar_ != nullptr ? verticalBar_->thickness() : 0;
    // A panel shorter than a native bar's least length (as it is before its
    // first layout) cuts the bar off at its edge instead of squeezing it.
    if (verticalBar_ != nullptr) {
        // A panel one pixel narrower than the bar gives x = -1, which wxWidgets would otherwise
        // read as "keep the present value"; the flag makes it a plain coordinate.
        verticalBar_->SetSize(size.x - b, 0, b, std::max(verticalBar_->minLength(), size.y - a),
                              wxSIZE_ALLOW_MINUS_ONE);
        verticalBar_->Raise();
    }
    if (horizontalBar_ != nullptr) {
        horizontalBar_->SetSize(0, size.y - a, std::max(horizontalBar_->minLength(), size.x - b), a,
                                wxSIZE_ALLOW_MINUS_ONE);
        horizontalBar_->Raise();
    }
    if (verticalBar_ != nullptr && horizontalBar_ != nullptr) {
        if (cornerPanel_ == nullptr) {
            auto* corner = new Panel(this, wxASCII_STR("scrollCorner"), wxBORDER_NONE);
            // Nothing there to use: Tab passes it by.
            corner->setFocusPolicy(1);
            corner->SetBackgroundColour(WindowScrollBar::trackColour());
            cornerPanel_ = corner;
        }
        // Takes its place from the bars, so both must have been positioned before.
        cornerPanel_->SetSize(verticalBar_->GetPosition().x, horizontalBar_->GetPosition().y, b, a,
                              wxSIZE_ALLOW_MINUS_ONE);
        cornerPanel_->Raise();
    } else {
        deleteCorner();
    }
    for (WindowScrollBar* bar : {horizontalBar_, verticalBar_})
        if (bar != nullptr)
            bar->Refresh();
}

void ScrolledWindowPanel::onSize(wxSizeEvent& event)
{
    // Lets the event travel on to the other size handlers, such as those that lay out the
    // contents.
    event.Skip();
    if (horizontalBar_ != nullptr || verticalBar_ != nullptr)
        layoutScrollbars();
}

void ScrolledWindowPanel::onEraseBackground(wxEraseEvent& event)
{
    wxColour colour = InheritsBackgroundColour() && GetParent() != nullptr ? GetParent()->GetBackgroundColour()
                                                                            : GetBackgroundColour();
    if (!colour.IsOk())
        colour = systemColour(SystemColour::ButtonFace);
    // Lives to the end of the function, because dc may refer to it when the event brings no device
    // context.
    std::optional<wxClientDC> fallback;
    if (event.GetDC() == nullptr)
        fallback.emplace(this);
    wxDC& dc = event.GetDC() != nullptr ? *event.GetDC() : static_cast<wxDC&>(*fallback);
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
    if (bordered_) {
        int w = 0;
        int h = 0;
        GetClientSize(&w, &h);
        dc.SetPen(wxPen(isDarkTheme() ? wxColour(62, 62, 66) : systemColour(SystemColour::ButtonShadow)));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        // The client size leaves out the frame, so adding 2 draws the outline just around it: a
        // client area of 282 by 198 gets a rectangle of 284 by 200.
        dc.DrawRectangle(0, 0, w + 2, h + 2);
    }
    if (horizontalBar_ != nullptr && verticalBar_ != nullptr) {
        const wxSize size = GetSize();
        const int a = horizontalBar_->thickness();
        const int b = verticalBar_->thickness();
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(WindowScrollBar::trackColour()));
        dc.DrawRectangle(size.x - b, size.y - a, b, a);
    }
}

void ScrolledWindowPanel::onBarScroll(wxScrollEvent& event)
{
    wxObject* source = event.GetEventObject();
    WindowScrollBar* bar = nullptr;
    // Scroll events travel up from child windows, so one from a control inside the panel can
    // arrive here; it is passed on untouched. So is the final "changed" event, which has no
    // window-scroll counterpart.
    if (source != nullptr && (source == horizontalBar_ || source == verticalBar_))
        bar = static_cast<WindowScrollBar*>(source);
    if (bar == nullptr || event.GetEventType() == wxEVT_SCROLL_CHANGED) {
        event.Skip();
        return;
    }
    wxEventType windowType = wxEVT_NULL;
    for (const auto& kind : scrollKinds())
        if (static_cast<wxEventType>(kind.first) == event.GetEventType())
            windowType = kind.second;
    wxScrollWinEvent windowEvent(windowType, event.GetPosition(), bar->orientation());
    windowEvent.SetEventObject(this);
    // Handlers of the event below may remove the very bar that sent it. While the depth is above
    // 0, deleteBar just hides the bar and destroys it later. A counter and not a flag, so that the
    // end of a nested event does not end the outer one's protection.
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(barEventDepth_);
    GetEventHandler()->ProcessEvent(windowEvent);
}

} // namespace zarn::gui::wx
