#include "panels/docking/DockAutoHideStrip.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "panels/docked/DockedWindow.h"
#include "panels/docking/DockAutoHidePanel.h"
#include "panels/docking/MainDockPanelDocking.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/IconSource.h"

namespace vantic::panels {

namespace gw = zarn::gui::wx;

DockAutoHideStrip::DockAutoHideStrip(MainDockPanelDocking* owner, DockPosition side)
    : gw::Panel(owner, "DockAutoHideStrip", wxNO_BORDER), owner_(owner), side_(side)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const int across = thickness();
    SetMinSize(horizontal() ? wxSize(-1, across) : wxSize(across, -1));
    Bind(wxEVT_PAINT, &DockAutoHideStrip::onPaint, this);
    Bind(wxEVT_MOTION, &DockAutoHideStrip::onMotion, this);
    Bind(wxEVT_LEFT_DOWN, &DockAutoHideStrip::onLeftDown, this);
    // A second press soon after the first is a double click to the toolkit.
    Bind(wxEVT_LEFT_DCLICK, &DockAutoHideStrip::onLeftDown, this);
    Bind(wxEVT_LEAVE_WINDOW, &DockAutoHideStrip::onLeave, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        markDirty();
        event.Skip();
    });
}

int DockAutoHideStrip::thickness() const
{
    return std::max(gw::scaleByDpi(this, 20), GetCharHeight() + 2 * gw::scaleByDpi(this, 4));
}

bool DockAutoHideStrip::SetBackgroundColour(const wxColour& colour)
{
    markDirty();
    return gw::Panel::SetBackgroundColour(colour);
}

bool DockAutoHideStrip::SetForegroundColour(const wxColour& colour)
{
    markDirty();
    return gw::Panel::SetForegroundColour(colour);
}

void DockAutoHideStrip::markDirty()
{
    dirty_ = true;
    Refresh(false);
}

void DockAutoHideStrip::add(DockComponent* component)
{
    DockedWindow* docked = component != nullptr ? component->asDockedWindow() : nullptr;
    if (docked == nullptr || contains(docked))
        return;
    groups_.push_back(Group{zarn::GuardedPtr<DockedWindow>(docked), {}});
    currentGroup_ = nullptr;
    markDirty();
}

void DockAutoHideStrip::remove(const DockComponent* component)
{
    std::erase_if(groups_, [component](const Group& group) { return !group.docked || group.docked.get() == component; });
    currentGroup_ = nullptr;
    currentTab_.reset();
    markDirty();
}

void DockAutoHideStrip::clear()
{
    groups_.clear();
    currentGroup_ = nullptr;
    currentTab_.reset();
    markDirty();
}

bool DockAutoHideStrip::contains(const DockComponent* component) const
{
    return component != nullptr && std::any_of(groups_.begin(), groups_.end(), [component](const Group& group) {
               return group.docked.get() == component;
           });
}

int DockAutoHideStrip::visibleTabCount() const
{
    int count = 0;
    for (const Group& group : groups_)
        if (const DockedWindow* docked = group.docked.get())
            count += docked->tabs().visibleCount();
    return count;
}

DockAutoHideStrip::Hit DockAutoHideStrip::tabAt(const wxPoint& point)
{
    for (Group& group : groups_) {
        DockedWindow* docked = group.docked.get();
        if (docked == nullptr)
            continue;
        const auto& tabs = docked->tabs().tabs();
        if (group.tabRects.size() != tabs.size())
            continue;
        for (std::size_t index = 0; index < tabs.size(); ++index)
            if (!group.tabRects[index].IsEmpty() && group.tabRects[index].Contains(point))
                return Hit{&group, tabs[index]};
    }
    return {};
}

DockedWindow* DockAutoHideStrip::dockedWindowAt(const wxPoint& screenPoint)
{
    if (!IsShown())
        return nullptr;
    const Hit hit = tabAt(ScreenToClient(screenPoint));
    return hit.group != nullptr ? hit.group->docked.get() : nullptr;
}

DockedWindow* DockAutoHideStrip::findDockedWindowOf(const wxWindow* window) const
{
    for (const Group& group : groups_)
        if (DockedWindow* docked = group.docked.get(); docked != nullptr && docked->findInfoByWindow(window) != nullptr)
            return docked;
    return nullptr;
}

void DockAutoHideStrip::openPopup()
{
    hoverTimer_.stop();
    if (!currentTab_ || currentGroup_ == nullptr)
        return;
    DockedWindow* docked = currentGroup_->docked.get();
    if (docked == nullptr)
        return;
    const DockAutoHidePanel* open = owner_->popup();
    animateOpen_ = !(open != nullptr && open->side() == side_);
    docked->tabs().setActive(currentTab_);
    owner_->openAutoHidePopup(docked, side_, animateOpen_);
}

const wxBitmap& DockAutoHideStrip::render()
{
    const wxSize client = GetClientSize();
    if (!dirty_ && backingBitmap_.IsOk() && backingBitmap_.GetLogicalSize() == client)
        return backingBitmap_;
    dirty_ = false;
    backingBitmap_.CreateWithDIPSize(wxSize(std::max(client.x, 1), std::max(client.y, 1)), GetDPIScaleFactor());
    wxMemoryDC dc(backingBitmap_);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetTextForeground(GetForegroundColour());
    dc.SetFont(GetFont());
    const wxColour shadow = gw::systemColour(gw::SystemColour::ButtonShadow);
    dc.SetPen(wxPen(shadow, 1));

    wxRect band(wxPoint(0, 0), client);
    switch (side_) {
    case DockPosition::Top: band.height -= 2; break;
    case DockPosition::Bottom: band.y += 2; band.height -= 2; break;
    case DockPosition::Left: band.width -= 2; break;
    default: band.x += 2; band.width -= 2; break;
    }
    const bool across = horizontal();
    const int end = across ? band.GetRight() + 1 : band.GetBottom() + 1;
    int running = across ? band.x : band.y;
    const wxPoint outward = side_ == DockPosition::Top ? wxPoint(0, -1)
                            : side_ == DockPosition::Left ? wxPoint(-1, 0)
                            : side_ == DockPosition::Right ? wxPoint(1, 0)
                                                           : wxPoint(0, 1);
    for (Group& group : groups_) {
        group.tabRects.clear();
        DockedWindow* docked = group.docked.get();
        if (docked == nullptr)
            continue;
        for (const DockedWindowInfoPtr& tab : docked->tabs().tabs()) {
            if (tab->hidden()) {
                group.tabRects.emplace_back();
                continue;
            }
            wxBitmap icon;
            if (tab->icon().source())
                icon = gw::IconSource::bitmapForWindow(*tab->icon().source(), this);
            const wxString title = gw::toWx(tab->title());
            const wxSize text = dc.GetTextExtent(title);
            const int iconLength = icon.IsOk() ? icon.GetLogicalWidth() + 7 : 3;
            const int length = std::min(iconLength + text.x + 3, std::max(end - running, 0));
            const wxRect rect = across ? wxRect(running, band.y, length, band.height)
                                       : wxRect(band.x, running, band.width, length);
            group.tabRects.push_back(rect);
            const int right = rect.x + rect.width - 1;
            const int bottom = rect.y + rect.height - 1;
            const wxPoint outline[] = {wxPoint(rect.x, rect.y) + outward, wxPoint(right, rect.y) + outward,
                                       wxPoint(right, bottom) + outward, wxPoint(rect.x, bottom) + outward};
            dc.SetBrush(tab == currentTab_ ? wxBrush(shadow) : *wxTRANSPARENT_BRUSH);
            dc.DrawPolygon(4, outline);
            if (across) {
                if (icon.IsOk())
                    dc.DrawBitmap(icon, rect.x + 3, rect.y + (rect.height - icon.GetLogicalHeight()) / 2, true);
                dc.DrawText(title, rect.x + iconLength, band.y + 3);
            } else {
                int start = rect.y + 3;
                if (icon.IsOk()) {
                    const wxBitmap turned(icon.ConvertToImage().Rotate90(true));
                    dc.DrawBitmap(turned, rect.x + (rect.width - turned.GetLogicalWidth()) / 2, start, true);
                    start = rect.y + iconLength;
                }
                dc.DrawRotatedText(title, band.x + text.y + 3, start, 270);
            }
            running += length - 1;
        }
        running += kGroupGap;
    }
    dc.SelectObject(wxNullBitmap);
    return backingBitmap_;
}

void DockAutoHideStrip::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.DrawBitmap(render(), 0, 0);
}

void DockAutoHideStrip::onMotion(wxMouseEvent& event)
{
    const Hit hit = tabAt(event.GetPosition());
    if (hit.tab != currentTab_)
        markDirty();
    if (hit.tab) {
        if (hit.tab != currentTab_ || owner_->popup() == nullptr) {
            currentGroup_ = hit.group;
            currentTab_ = hit.tab;
            hoverTimer_.startOnce(kHoverDelayMs);
        }
    } else {
        currentTab_.reset();
    }
    event.Skip();
}

void DockAutoHideStrip::onLeftDown(wxMouseEvent& event)
{
    const Hit hit = tabAt(event.GetPosition());
    if (!hit.tab)
        return;
    currentGroup_ = hit.group;
    currentTab_ = hit.tab;
    const DockedWindowInfoPtr tab = hit.tab;
    openPopup();
    if (wxWindow* window = tab->window())
        window->SetFocus();
}

void DockAutoHideStrip::onLeave(wxMouseEvent& event)
{
    hoverTimer_.stop();
    if (currentTab_) {
        currentTab_.reset();
        markDirty();
    }
    event.Skip();
}

} // namespace vantic::panels
