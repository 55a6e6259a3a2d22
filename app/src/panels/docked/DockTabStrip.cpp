/*
 * Draws the tabs of a docked window and lets one be activated or dragged out. paint() stores one
 * rectangle per tab in the order of the tab list, and hit testing reads these, so it answers for
 * the last paint. In a drag, startDrag() puts the active tab in dragged_, collectDragged() wraps
 * it in a new docked window, and sourceFinished() either activates it again or takes it off the
 * list. The list is held by reference and belongs to someone else, so it can change between two
 * paints.
 */
#include "panels/docked/DockTabStrip.h"

#include <algorithm>

#include <wx/dcbuffer.h>

#include "panels/docked/DockedWindow.h"
#include "panels/docked/DockedWindowTabs.h"
#include "panels/docking/MainDockPanel.h"
#include "panels/dragging/DockPalette.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/gui/wx/icons/IconSource.h"

namespace vantic::panels {

namespace gw = zarn::gui::wx;

DockTabStrip::DockTabStrip(wxWindow* parent, DockedWindowTabs& tabs, DockedWindow* owner)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxASCII_STR("panel")), tabs_(tabs),
      owner_(owner)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // With characters 15 high at normal scale this is max(23, 20) = 23, and the margin makes it
    // 28. kMargin is added unscaled.
    const int line = std::max(GetCharHeight() + FromDIP(4) * 2, FromDIP(20));
    SetMinSize(wxSize(-1, line + kMargin));
    tabs_.activeChanged().connect(this, &DockTabStrip::onActiveChanged);
    Bind(wxEVT_PAINT, &DockTabStrip::onPaint, this);
    Bind(wxEVT_SIZE, &DockTabStrip::onSize, this);
    // paint() covers the whole area, so erasing first would only flicker.
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_LEFT_DOWN, &DockTabStrip::onLeftDown, this);
}

DockTabStrip::~DockTabStrip() = default;

// Finds the counted pointer for a raw one by comparing addresses; a pointer not in the list gives
// an empty result and is never dereferenced.
DockedWindowInfoPtr DockTabStrip::held(const DockedWindowInfo* info) const
{
    for (const DockedWindowInfoPtr& tab : tabs_.tabs())
        if (tab.get() == info)
            return tab;
    return {};
}

DockedWindowInfo* DockTabStrip::tabAt(const wxPoint& point) const
{
    const auto& tabs = tabs_.tabs();
    // Both sizes are checked because tabs may have come or gone since the last paint. Neighbours
    // share one pixel column, and there the earlier tab wins.
    for (size_t i = 0; i < rects_.size() && i < tabs.size(); ++i)
        if (rects_[i].Contains(point))
            return tabs[i].get();
    return nullptr;
}

// With dragged_ empty, paint() shows the tab again and sourceFinished() returns before it would
// remove it.
void DockTabStrip::forgetDragged()
{
    dragged_ = {};
}

// Goes clockwise from the top left, with the lower corners cut by two pixels. For a tab at (0, 2)
// sized 50 by 20: (0,2), (49,2), (49,19), (47,21), (2,21), (0,19). paint() relies on this order.
std::vector<wxPoint> DockTabStrip::tabPolygon(const wxRect& tab)
{
    const int x = tab.x;
    const int y = tab.y;
    const int w = tab.width;
    const int h = tab.height;
    return {{x, y}, {x + w - 1, y}, {x + w - 1, y + h - 3}, {x + w - 3, y + h - 1}, {x + 2, y + h - 1}, {x, y + h - 3}};
}

void DockTabStrip::paint(wxDC& dc)
{
    const DockPalette& palette = DockPalette::instance();
    const wxSize client = GetClientSize();
    dc.SetBackground(wxBrush(palette.background.colour()));
    dc.Clear();
    // Cleared ahead of the early return, so that a strip without tabs has no old rectangles to
    // hit.
    rects_.clear();
    const auto& tabs = tabs_.tabs();
    if (tabs.empty())
        return;
    const int w = client.x;
    const int h = client.y;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(palette.topLine.colour()));
    dc.DrawRectangle(0, 0, w + 1, 2);
    dc.SetPen(wxPen(palette.outline.colour(), 1));
    dc.DrawLine(0, 2, w, 2);

    dc.SetFont(GetFont());
    const int bandTop = 4;
    const int bandHeight = h - 9;
    int x = 0;
    int remaining = w;
    const DockedWindowInfo* active = tabs_.active().get();
    for (const DockedWindowInfoPtr& tab : tabs) {
        // The empty entry keeps rects_ in step with the tab list, which tabAt() needs to pair them
        // by index.
        if (tab == dragged_ || tab->hidden()) {
            rects_.emplace_back();
            continue;
        }
        const wxBitmap icon =
            tab->icon().source() ? gw::IconSource::bitmapForWindow(*tab->icon().source(), this) : wxBitmap();
        const wxString title = gw::toWx(tab->title());
        const int textWidth = dc.GetTextExtent(title).x;
        int width = textWidth + 3 + (icon.IsOk() ? icon.GetLogicalWidth() + 7 : 3);
        // A text of 40 with an icon of 16 asks for 66. With 30 pixels left the tab gets 30,
        // remaining falls to 1, and each later tab is one pixel wide.
        width = std::min(width, remaining);
        const bool isActive = tab.get() == active;
        // The active tab is one pixel taller: 26 against 25 in a strip 28 high.
        const wxRect rect(x, 2, width, isActive ? h - 2 : h - 3);

        const wxRect inner(rect.x + 1, rect.y, rect.width - 2, rect.height - 1);
        dc.SetPen(*wxTRANSPARENT_PEN);
        if (isActive) {
            dc.SetBrush(wxBrush(palette.activeFillShown()));
            dc.DrawRectangle(inner);
            dc.SetBrush(wxBrush(palette.activeAccent.colour()));
            dc.DrawRectangle(inner.x, rect.y + rect.height - 3, inner.width, 2);
        } else if (inner.width > 0 && inner.height > 0) {
            dc.GradientFillLinear(inner, palette.inactiveTopShown(), palette.inactiveBottomShown(), wxSOUTH);
        }

        const std::vector<wxPoint> corners = tabPolygon(rect);
        dc.SetPen(wxPen(palette.outline.colour(), 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawPolygon(int(corners.size()), corners.data());
        if (isActive) {
            dc.SetPen(wxPen(palette.activeEdge.colour(), 1));
            // Skips the two top corners, so the edge colour covers only the bottom line and its
            // two cut corners.
            dc.DrawLines(4, corners.data() + 2);
        }

        // The content, cut to the tab.
        {
            const wxDCClipper clip(dc, rect);
            int contentX = rect.x + 3;
            const int centre = bandTop + bandHeight / 2;
            if (icon.IsOk()) {
                dc.DrawBitmap(icon, contentX, centre - icon.GetLogicalHeight() / 2, true);
                contentX += icon.GetLogicalWidth() + 4;
            }
            dc.SetTextForeground(isActive ? palette.text.colour() : palette.inactiveText.colour());
            dc.DrawText(title, contentX, centre - dc.GetTextExtent(title).y / 2);
        }

        rects_.push_back(rect);
        // The next tab starts on this one's last pixel column, so the two outlines share a line.
        x += width - 1;
        remaining -= width - 1;
    }
}

void DockTabStrip::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    paint(dc);
}

void DockTabStrip::onSize(wxSizeEvent& event)
{
    // Tab widths depend on the room left, so a new size repaints the whole strip.
    Refresh();
    event.Skip();
}

void DockTabStrip::onLeftDown(wxMouseEvent& event)
{
    // A counted pointer, because activating the tab may change the list.
    const DockedWindowInfoPtr tab = held(tabAt(event.GetPosition()));
    if (!tab)
        return;
    const zarn::GuardedPtr<DockTabStrip> self(this);
    // The tab must be active before the drag begins, as startDrag() takes the active one.
    if (tabs_.active() != tab)
        tabs_.setActive(tab);
    if (!self)
        return;
    beginDrag(wxMOUSE_BTN_LEFT, ClientToScreen(event.GetPosition()));
    if (self)
        Refresh();
}

void DockTabStrip::onActiveChanged(DockedWindowInfo*, DockedWindowInfo*)
{
    Refresh();
}

void DockTabStrip::beginDrag(int button, const wxPoint& screenPosition)
{
    DockPanel* host = owner_ != nullptr ? owner_->getHostPanel() : nullptr;
    MainDockPanel* main = owner_ != nullptr ? owner_->getMainDockPanel() : nullptr;
    // A strip without an owner finds no main panel and so never drags.
    if (main == nullptr || (host != nullptr && !host->allowsDrag()))
        return;
    gw::startDrag(main, button, screenPosition, this);
}

wxWindow* DockTabStrip::startDrag(MainDockPanel& panel)
{
    dragged_ = tabs_.active();
    if (!dragged_)
        return nullptr;
    // The first other tab in the list becomes active, so that the docked window does not go on
    // showing the one being dragged.
    for (const DockedWindowInfoPtr& tab : tabs_.tabs())
        if (tab != dragged_) {
            tabs_.setActive(tab);
            break;
        }
    Refresh();
    // Painted at once, so the tab is gone from the strip before the drag frame appears.
    Update();
    return panel.makeCaptionDragFrame(dragged_->title(), dragged_->icon());
}

void DockTabStrip::collectDragged(std::vector<DockComponentPtr>& out, DockPanel* panel)
{
    // Without a panel the caller only peeks: nothing is made.
    if (panel == nullptr || !dragged_)
        return;
    // The tab is in two lists from here on, the new window's and this strip's, until
    // sourceFinished() settles it.
    out.push_back(DockComponentPtr(new DockedWindow(dragged_)));
}

void DockTabStrip::dragLayout(DockLayout& out)
{
    out = dragged_ ? dragged_->initialLayout() : DockLayout();
}

void DockTabStrip::sourceFinished(bool notDone)
{
    const DockedWindowInfoPtr tab = dragged_;
    // Cleared before the rest, so that a repaint no longer leaves the tab out.
    dragged_ = {};
    Refresh();
    if (!tab)
        return;
    if (notDone) {
        tabs_.setActive(tab);
        return;
    }
    // The docked window made for it holds the tab now.
    tabs_.removeTab(tab.get());
    if (owner_ != nullptr) {
        // Hides the strip if a single visible tab is left.
        owner_->updateTabStrip();
        owner_->notifyLayoutChanged();
    }
}

} // namespace vantic::panels
