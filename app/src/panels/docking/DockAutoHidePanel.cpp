#include "panels/docking/DockAutoHidePanel.h"

#include <algorithm>

#include <wx/sizer.h>

#include "panels/docked/DockedWindow.h"
#include "panels/docked/DockedWindowPanel.h"
#include "panels/docking/DockPanel.h"
#include "panels/docking/DockSash.h"
#include "panels/docking/MainDockPanelDocking.h"
#include "zarn/gui/wx/core/SmartColour.h"

namespace vantic::panels {

namespace gw = zarn::gui::wx;

namespace {

wxWindow* dockedPanelOf(DockComponent* component)
{
    DockedWindow* docked = component != nullptr ? component->asDockedWindow() : nullptr;
    return docked != nullptr ? docked->panel() : nullptr;
}

} // namespace

DockAutoHidePanel::DockAutoHidePanel(wxWindow* parent, MainDockPanelDocking* owner, const DockComponentPtr& component,
                                     DockPosition side)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "DockAutoHidePanel"), owner_(owner),
      side_(side), component_(component)
{
    SetBackgroundColour(gw::systemColour(gw::SystemColour::ButtonShadow));
    sash_ = new DockSash(this, *this, kSashThickness, vertical());
    innerPanel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, "panel");
    if (wxWindow* panel = dockedPanelOf(component_.get())) {
        if (panel->GetParent() != innerPanel_)
            panel->Reparent(innerPanel_);
        const DockLayout& layout = component_->dockLayout();
        innerPanel_->SetMinSize(wxSize(layout.horz.min, layout.vert.min));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(panel, 1, wxEXPAND);
        innerPanel_->SetSizer(sizer);
        sizer->Fit(innerPanel_);
    }
    if (DockComponent* shown = component_.get())
        shown->showComponent(true);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        layoutChildren();
        event.Skip();
    });
    animation_ = Animation::Opening;
    step_ = 0;
    position();
    animation_ = Animation::None;
}

DockAutoHidePanel::~DockAutoHidePanel()
{
    animationTimer_.stop();
    giveBackPanel();
}

int DockAutoHidePanel::openExtent(int autohide, int areaExtent)
{
    // A stored extent from a layout file is taken only as far as a sash could
    // have dragged it.
    const int wanted = std::max(kSashThickness + autohide + 1, kMinExtent);
    return std::max(std::min(wanted, areaExtent - kAreaKept), kMinExtent);
}

void DockAutoHidePanel::slideIn()
{
    step_ = 0;
    animation_ = Animation::Opening;
    animationTimer_.start(kAnimationTickMs, false);
    position();
    Show();
}

void DockAutoHidePanel::slideOut()
{
    animation_ = Animation::Closing;
    step_ = 1;
    animationTimer_.start(kAnimationTickMs, false);
}

void DockAutoHidePanel::position()
{
    const wxRect area = owner_->dockAreaRect();
    const DockComponent* shown = component_.get();
    const DockLayout layout = shown != nullptr ? shown->dockLayout() : DockLayout();
    const int scale = animation_ != Animation::None ? step_ : 1;
    wxRect rect;
    if (vertical()) {
        const int height =
            std::min(openExtent(layout.vert.autohide, area.height) * scale, std::max(area.height - 1, 0));
        rect = wxRect(area.x, side_ == DockPosition::Top ? area.y : area.GetBottom() + 1 - height, area.width, height);
    } else {
        const int width = std::min(openExtent(layout.horz.autohide, area.width) * scale, std::max(area.width - 1, 0));
        rect = wxRect(side_ == DockPosition::Left ? area.x : area.GetRight() + 1 - width, area.y, width, area.height);
    }
    SetSize(rect, wxSIZE_AUTO);
    Refresh();
}

void DockAutoHidePanel::layoutChildren()
{
    DockComponent* shown = component_.get();
    if (shown == nullptr || dockedPanelOf(shown) == nullptr || sash_ == nullptr)
        return;
    const wxSize client = GetClientSize();
    const int w = client.x;
    const int h = client.y;
    const int t = kSashThickness;
    wxRect sash;
    wxRect inner;
    switch (side_) {
    case DockPosition::Top:
        sash = wxRect(0, h - t - 1, w, t);
        inner = wxRect(0, 0, w, h - t - 1);
        break;
    case DockPosition::Left:
        sash = wxRect(w - t - 1, 0, t, h);
        inner = wxRect(0, 0, w - t - 1, h);
        break;
    case DockPosition::Right:
        sash = wxRect(1, 0, t, h);
        inner = wxRect(t + 1, 0, std::max(w - t - 1, 1), h);
        break;
    default:
        sash = wxRect(0, 1, w, t);
        inner = wxRect(0, t + 1, w, std::max(h - t - 1, 1));
        break;
    }
    DockLayout& layout = shown->dockLayout();
    sash_->SetSize(sash);
    if (animation_ != Animation::None) {
        // The inner panel keeps its full extent; its inner edge follows the sash.
        const int width = std::max(layout.horz.autohide, kMinExtent);
        const int height = std::max(layout.vert.autohide, kMinExtent);
        if (side_ == DockPosition::Left)
            inner = wxRect(inner.GetRight() + 1 - width, 0, width, h);
        else if (side_ == DockPosition::Top)
            inner = wxRect(0, inner.GetBottom() + 1 - height, w, height);
        else if (side_ == DockPosition::Right)
            inner.width = width;
        else
            inner.height = height;
    } else {
        layout.horz.autohide = std::max(inner.width, kMinExtent);
        layout.vert.autohide = std::max(inner.height, kMinExtent);
    }
    innerPanel_->SetSize(inner);
    innerPanel_->Layout();
    shown->layout();
    Refresh();
    owner_->layoutAutoHidePopup();
}

DockPoint DockAutoHidePanel::constrainSash(DockPoint screenPosition)
{
    const wxRect area = owner_->dockAreaScreenRect();
    if (vertical())
        screenPosition.y = std::clamp(screenPosition.y, area.y + kAreaKept - 1,
                                      std::max(area.y + kAreaKept - 1, area.y + area.height - kAreaKept));
    else
        screenPosition.x = std::clamp(screenPosition.x, area.x + kAreaKept - 1,
                                      std::max(area.x + kAreaKept - 1, area.x + area.width - kAreaKept));
    return screenPosition;
}

void DockAutoHidePanel::sashMoved(DockPoint screenPosition)
{
    if (animation_ != Animation::None)
        return;
    const DockPoint bounded = constrainSash(screenPosition);
    const wxPoint at = sash_->GetScreenPosition();
    wxRect rect = GetRect();
    const wxRect before = rect;
    switch (side_) {
    case DockPosition::Top: rect.height += bounded.y - at.y; break;
    case DockPosition::Left: rect.width += bounded.x - at.x; break;
    case DockPosition::Right:
        rect.x += bounded.x - at.x;
        rect.width -= bounded.x - at.x;
        break;
    default:
        rect.y += bounded.y - at.y;
        rect.height -= bounded.y - at.y;
        break;
    }
    if (rect != before)
        SetSize(rect, wxSIZE_AUTO);
}

void DockAutoHidePanel::onTimer()
{
    if (animation_ == Animation::Opening) {
        step_ += 1;
        if (step_ >= 1) {
            animationTimer_.stop();
            animation_ = Animation::None;
        }
        position();
    } else if (animation_ == Animation::Closing) {
        step_ -= 1;
        if (step_ <= 0) {
            animationTimer_.stop();
            animation_ = Animation::None;
            owner_->closeAutoHidePopup(false);
            return;
        }
        position();
    }
}

void DockAutoHidePanel::giveBackPanel()
{
    if (givenBack_)
        return;
    givenBack_ = true;
    DockComponent* shown = component_.get();
    if (shown == nullptr)
        return;
    shown->show(false);
    wxWindow* panel = dockedPanelOf(shown);
    DockPanel* host = shown->getHostPanel();
    if (panel == nullptr || host == nullptr)
        return;
    if (wxSizer* sizer = innerPanel_->GetSizer())
        sizer->Detach(panel);
    if (wxWindow* home = host->window(); home != nullptr && panel->GetParent() != home)
        panel->Reparent(home);
}

bool DockAutoHidePanel::Destroy()
{
    animationTimer_.stop();
    giveBackPanel();
    return wxPanel::Destroy();
}

} // namespace vantic::panels
