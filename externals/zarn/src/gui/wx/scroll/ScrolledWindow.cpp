/*
 * Keeps the scroll position and the bars in step with the size of the contents, on top of the
 * panel that draws the bars. AdjustScrollbars derives units, page and position from the target's
 * client and virtual sizes and hands them to SetScrollbar; DoScroll moves to a requested position.
 * Both store the new position before they shift the target's pixels, since the panel's
 * ScrollWindow repaints at once and painting reads that position.
 */
#include "zarn/gui/wx/scroll/ScrolledWindow.h"

#include <algorithm>
#include <utility>

#include <wx/tooltip.h>

namespace zarn::gui::wx {

// The other constructor delegates here, so the wheel handler is bound once whichever way the
// window is created.
ScrolledWindow::ScrolledWindow()
{
    Bind(wxEVT_MOUSEWHEEL, &ScrolledWindow::onMouseWheel, this);
}

ScrolledWindow::ScrolledWindow(wxWindow* parent, long style, const wxString& name) : ScrolledWindow()
{
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style, name);
}

ScrolledWindow::~ScrolledWindow() = default;

void ScrolledWindow::SetScrollbars(int pixelsPerUnitX, int pixelsPerUnitY, int noUnitsX, int noUnitsY, int xPos,
                                   int yPos, bool noRefresh)
{
    // The common part only: the native helper would look for native bars.
    // It adjusts the bars through the virtual size (or directly for another
    // target).
    wxScrollHelperBase::SetScrollbars(pixelsPerUnitX, pixelsPerUnitY, noUnitsX, noUnitsY, xPos, yPos, noRefresh);
}

// Answers from the visibility setting alone: true does not mean that a bar is there at the moment.
bool ScrolledWindow::IsScrollbarShown(int orientation) const
{
    return (orientation == wxHORIZONTAL ? horizontalVisibility_ : verticalVisibility_) != wxSHOW_SB_NEVER;
}

void ScrolledWindow::DoShowScrollbars(wxScrollbarVisibility horizontal, wxScrollbarVisibility vertical)
{
    if (horizontal == horizontalVisibility_ && vertical == verticalVisibility_)
        return;
    horizontalVisibility_ = horizontal;
    verticalVisibility_ = vertical;
    AdjustScrollbars();
}

// Sizes are in pixels, the results in scroll units. A virtual size of 1005, a client size of 300
// and 10 pixels per unit give 101 units, 30 per page and a last position of 71. Contents that fit
// give 0 units and position 0.
void ScrolledWindow::adjustScrollbar(int orientation, int clientSize, int virtualSize, int pixelsPerUnit, int& units,
                                     int& position, int& unitsPerPage, wxScrollbarVisibility visibility)
{
    units = 0;
    unitsPerPage = 0;
    if (pixelsPerUnit > 0 && clientSize < virtualSize) {
        // Rounded up, so that the last partial unit can be reached.
        const int needed = (virtualSize + pixelsPerUnit - 1) / pixelsPerUnit;
        const int perPage = clientSize / pixelsPerUnit;
        if (perPage < needed) {
            units = needed;
            // A client area smaller than one unit would give a page of 0; at least 1 is kept.
            unitsPerPage = std::max(perPage, 1);
        }
    }
    position = units == 0 ? 0 : std::clamp(position, 0, units - unitsPerPage);
    // A bar set never to show is told range 0, while units keeps the real number, which DoScroll
    // needs for its limit.
    const int range = visibility == wxSHOW_SB_NEVER ? 0 : units;
    SetScrollbar(orientation, position, unitsPerPage, range);
}

void ScrolledWindow::AdjustScrollbars()
{
    // A bar that comes or goes sends a size event, which asks again.
    if (adjusting_)
        return;
    adjusting_ = true;
    // The destructor clears the flag on every way out of the function, exceptions included.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{adjusting_};

    // The rounds below may clamp the position several times; the contents are shifted once
    // afterwards, by the net change.
    const int oldX = m_xScrollPosition;
    const int oldY = m_yScrollPosition;
    // One bar appearing can make the other necessary; two rounds settle it,
    // a few more cost nothing.
    for (int round = 0; round < 4; ++round) {
        wxSize client = GetTargetSize();
        const wxSize virtualSize = m_targetWindow->GetVirtualSize();
        // Room for everything without bars: let them go even though they
        // still take space now.
        const wxSize available = GetSizeAvailableForScrollTarget(GetSize() - GetWindowBorderSize());
        if (available != client && available.x >= virtualSize.x && available.y >= virtualSize.y)
            client = available;
        adjustScrollbar(wxHORIZONTAL, client.x, virtualSize.x, m_xScrollPixelsPerLine, m_xScrollLines,
                        m_xScrollPosition, m_xScrollLinesPerPage, horizontalVisibility_);
        adjustScrollbar(wxVERTICAL, client.y, virtualSize.y, m_yScrollPixelsPerLine, m_yScrollLines,
                        m_yScrollPosition, m_yScrollLinesPerPage, verticalVisibility_);
        // The sizes used were already the final ones, so another round would change nothing.
        // Contents 290 wide and 400 high in a 300 by 300 window need more: the vertical bar takes
        // width, after which 290 no longer fits and the horizontal bar follows.
        if (GetTargetSize() == client)
            break;
    }
    if (oldX != m_xScrollPosition) {
        if (m_xScrollingEnabled)
            m_targetWindow->ScrollWindow(m_xScrollPixelsPerLine * (oldX - m_xScrollPosition), 0, GetScrollRect());
        else
            m_targetWindow->Refresh(true, GetScrollRect());
    }
    if (oldY != m_yScrollPosition) {
        if (m_yScrollingEnabled)
            m_targetWindow->ScrollWindow(0, m_yScrollPixelsPerLine * (oldY - m_yScrollPosition), GetScrollRect());
        else
            m_targetWindow->Refresh(true, GetScrollRect());
    }
}

// Takes scroll units; -1 leaves that direction alone. The highest position is the number of units
// less one page, and contents shorter than a page stay at 0.
void ScrolledWindow::DoScroll(int x, int y)
{
    if (m_targetWindow == nullptr)
        return;
    const wxSize target = GetTargetSize();
    int newX = m_xScrollPosition;
    int newY = m_yScrollPosition;
    if (x != -1 && m_xScrollPixelsPerLine != 0) {
        const int perPage = std::max(target.x / m_xScrollPixelsPerLine, 1);
        newX = std::max(0, std::min(m_xScrollLines - perPage, x));
    }
    if (y != -1 && m_yScrollPixelsPerLine != 0) {
        const int perPage = std::max(target.y / m_yScrollPixelsPerLine, 1);
        newY = std::max(0, std::min(m_yScrollLines - perPage, y));
    }
    if (newX == m_xScrollPosition && newY == m_yScrollPosition)
        return;
    // Pending repaints first: they were computed for the old position.
    m_targetWindow->Update();
    if (newX != m_xScrollPosition) {
        // The bar and the stored position change first, then the pixels move. Going from 10 to 13
        // at 10 pixels per unit shifts the contents by -30, against the scroll direction.
        const int oldX = std::exchange(m_xScrollPosition, newX);
        SetScrollPos(wxHORIZONTAL, newX);
        m_targetWindow->ScrollWindow((oldX - newX) * m_xScrollPixelsPerLine, 0, GetScrollRect());
    }
    if (newY != m_yScrollPosition) {
        const int oldY = std::exchange(m_yScrollPosition, newY);
        SetScrollPos(wxVERTICAL, newY);
        m_targetWindow->ScrollWindow(0, (oldY - newY) * m_yScrollPixelsPerLine, GetScrollRect());
    }
}

wxPoint ScrolledWindow::viewStartPixels() const
{
    const wxPoint start = GetViewStart();
    return {start.x * m_xScrollPixelsPerLine, start.y * m_yScrollPixelsPerLine};
}

// A separate target covers this window and would hide its tip. It gets the text and not the
// object, because a window owns the tip it is given.
void ScrolledWindow::DoSetToolTip(wxToolTip* tip)
{
    wxScrolled<ScrolledWindowPanel>::DoSetToolTip(tip);
    if (m_targetWindow != nullptr && m_targetWindow != this)
        m_targetWindow->SetToolTip(tip != nullptr ? tip->GetTip() : wxString());
}

} // namespace zarn::gui::wx
