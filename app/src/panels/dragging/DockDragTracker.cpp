#include "panels/dragging/DockDragTracker.h"

#include <wx/utils.h>

#include "panels/docked/IDragDockSource.h"
#include "panels/docking/DockPanel.h"
#include "panels/dragging/DockSite.h"
#include "panels/docking/DockSplitter.h"
#include "panels/docking/DummyHudDockComponent.h"
#include "panels/docking/MainDockPanel.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/icons/IconSource.h"

namespace vantic::panels {

namespace {

namespace zw = zarn::gui::wx;

bool insideWindow(const wxWindow* window, const wxWindow* ancestor)
{
    // Top-level windows count too: the drag frame and the hint are the main
    // panel's.
    for (; window != nullptr; window = window->GetParent())
        if (window == ancestor)
            return true;
    return false;
}

wxRect toScreen(DockPanel& panel, const DockRect& rect)
{
    wxWindow* window = panel.window();
    const wxRect inWindow = panel.componentToWindow(wxRect(rect.x, rect.y, rect.width, rect.height));
    return wxRect(window->ClientToScreen(inWindow.GetPosition()), inWindow.GetSize());
}

DockRect rectOf(const DockComponent& component)
{
    const DockLayout& layout = component.dockLayout();
    return DockRect{layout.horz.position, layout.vert.position, layout.horz.size, layout.vert.size};
}

} // namespace

DockDragTracker::DockDragTracker(MainDockPanel& mainPanel) : mainPanel_(mainPanel)
{
    hint_ = new DockHintFrame(mainPanel);
}

DockDragTracker::~DockDragTracker()
{
    releaseSites();
    if (DockHintFrame* hint = hint_.get())
        hint->Destroy();
}

std::vector<DockSite*> DockDragTracker::sites() const
{
    std::vector<DockSite*> out;
    for (const wxWeakRef<DockSite>& site : sites_)
        if (site)
            out.push_back(site.get());
    return out;
}

void DockDragTracker::releaseSites()
{
    for (std::vector<wxWeakRef<DockSite>>* list : {&sites_, &spareSites_})
        for (wxWeakRef<DockSite>& site : *list)
            if (DockSite* window = site.get())
                window->Destroy();
    sites_.clear();
    spareSites_.clear();
    hovered_ = nullptr;
}

DockSite* DockDragTracker::siteAt(const wxPoint& screenPoint) const
{
    for (const wxWeakRef<DockSite>& site : sites_)
        if (DockSite* window = site.get(); window != nullptr && window->GetScreenRect().Contains(screenPoint))
            return window;
    return nullptr;
}

void DockDragTracker::update(const wxPoint& screenPoint, IDragDockSource* source)
{
    DockSite* site = siteAt(screenPoint);
    if (site != hovered_.get()) {
        if (DockSite* old = hovered_.get())
            old->setHover(false);
        hovered_ = site;
        if (site != nullptr)
            site->setHover(true);
    }
    DockComponent* target = nullptr;
    DockPosition position = DockPosition::None;
    if (site != nullptr) {
        target = site->component();
        position = site->position();
    } else {
        const DockComponent* excluded = nullptr;
        if (source != nullptr) {
            std::vector<DockComponentPtr> peeked;
            source->collectDragged(peeked, nullptr);
            if (peeked.size() == 1)
                excluded = peeked.front().get();
        }
        DockComponent* candidate = componentUnder(screenPoint, excluded);
        showSites(candidate != nullptr ? candidate : &mainPanel_, source);
        wxRect unused;
        if (candidate != nullptr && candidate->isEmpty() && candidate->acceptsDock(DockPosition::Inside, source, unused)) {
            target = candidate;
            position = DockPosition::Inside;
        }
    }
    if (target == nullptr) {
        hideHint();
        return;
    }
    if (target == lastTarget_.get() && position == lastPosition_)
        return;
    lastTarget_ = target;
    lastPosition_ = position;
    DockRect rect = rectOf(*target);
    if (!target->isEmpty()) {
        DockLayout dragged;
        if (source != nullptr)
            source->dragLayout(dragged);
        rect = previewRect(source, dragged, *target, position);
    }
    DockPanel* panel = target->getHostPanel();
    if (panel == nullptr)
        panel = &mainPanel_;
    if (DockHintFrame* hint = hint_.get()) {
        hint->SetSize(toScreen(*panel, rect));
        if (!hint->IsShown())
            hint->ShowWithoutActivating();
    }
}

void DockDragTracker::hideHint()
{
    if (DockHintFrame* hint = hint_.get())
        hint->Hide();
    lastTarget_ = nullptr;
    lastPosition_ = DockPosition::None;
}

DockComponent* DockDragTracker::componentUnder(const wxPoint& screenPoint, const DockComponent* excluded) const
{
    const wxWindow* under = wxFindWindowAtPoint(screenPoint);
    DockPanel* panel = nullptr;
    for (const DockComponentPtr& listed : mainPanel_.panels())
        if (DockPanel* candidate = listed ? listed->asDockPanel() : nullptr;
            candidate != nullptr && candidate->GetScreenRect().Contains(screenPoint) && insideWindow(under, candidate)) {
            panel = candidate;
            break;
        }
    if (panel == nullptr && mainPanel_.GetScreenRect().Contains(screenPoint) && insideWindow(under, &mainPanel_))
        panel = &mainPanel_;
    if (panel == nullptr || panel->mainPanel() != &mainPanel_)
        return nullptr;
    const wxPoint inWindow = panel->window()->ScreenToClient(screenPoint);
    const wxRect inComponent = panel->windowToComponent(wxRect(inWindow, wxSize(1, 1)));
    DockComponent* hit = panel->hitTest(inComponent.x, inComponent.y, excluded);
    return hit != nullptr ? hit : panel;
}

void DockDragTracker::showSites(DockComponent* component, IDragDockSource* source)
{
    if (sitesShown_ && component == sitesFor_.get())
        return;
    // The sites are top-level windows: making and showing them costs the X
    // server a round trip or more each, far more than a drag step may take.
    // The sites of the last component are moved to the new one and only
    // those it has no use for are hidden, kept for the next.
    if (DockSite* old = hovered_.get())
        old->setHover(false);
    hovered_ = nullptr;
    for (wxWeakRef<DockSite>& site : sites_)
        spareSites_.push_back(std::move(site));
    sites_.clear();
    sitesFor_ = component;
    sitesShown_ = true;
    const wxBitmap inside =
        zw::IconSource::bitmapForWindow(*DockButtonImages::instance().imagesFor(DockPosition::Inside).normal.source(),
                                        &mainPanel_);
    const int bw = inside.IsOk() ? inside.GetLogicalWidth() : 32;
    const int bh = inside.IsOk() ? inside.GetLogicalHeight() : 32;
    const int margin = zw::scaleByDpi(&mainPanel_, 5);
    auto place = [this](DockComponent* owner, DockPosition position, auto&& at) {
        DockSite* site = takeSpareSite(owner, position);
        if (site == nullptr)
            site = new DockSite(owner, position);
        site->Move(at(site->GetSize()));
        sites_.emplace_back(site);
        return site;
    };
    const wxRect area = mainPanel_.dockAreaScreenRect();
    const int cx = area.x + area.width / 2;
    const int cy = area.y + area.height / 2;
    place(&mainPanel_, DockPosition::Left, [&](wxSize) { return wxPoint(area.x + margin, cy - bh / 2); });
    place(&mainPanel_, DockPosition::Right,
          [&](wxSize size) { return wxPoint(area.GetRight() + 1 - size.x - margin, cy - bh / 2); });
    place(&mainPanel_, DockPosition::Top, [&](wxSize) { return wxPoint(cx - bw / 2, area.y + margin); });
    place(&mainPanel_, DockPosition::Bottom,
          [&](wxSize size) { return wxPoint(cx - bw / 2, area.GetBottom() + 1 - size.y - margin); });
    if (component != nullptr && component != &mainPanel_) {
        DockPanel* panel = component->getHostPanel();
        if (panel == nullptr)
            panel = &mainPanel_;
        const wxRect screen = toScreen(*panel, rectOf(*component));
        const int ox = screen.x + screen.width / 2 - bw / 2;
        const int oy = screen.y + screen.height / 2 - bh / 2;
        bool bottom = false;
        for (const DockPosition position : {DockPosition::Left, DockPosition::Right, DockPosition::Top,
                                            DockPosition::Bottom, DockPosition::Inside, DockPosition::Insert}) {
            wxRect unused;
            if (!component->acceptsDock(position, source, unused))
                continue;
            place(component, position, [&](wxSize size) {
                switch (position) {
                case DockPosition::Left: return wxPoint(ox - size.x - margin, oy);
                case DockPosition::Right: return wxPoint(ox + bw + margin, oy);
                case DockPosition::Top: return wxPoint(ox, oy - margin - size.y);
                case DockPosition::Bottom: return wxPoint(ox, oy + bh + margin);
                case DockPosition::Insert:
                    return bottom ? wxPoint(ox + bw + margin, oy + bh + margin) : wxPoint(ox, oy + bh + margin);
                default: return wxPoint(ox, oy);
                }
            });
            if (position == DockPosition::Bottom)
                bottom = true;
        }
    }
    for (const wxWeakRef<DockSite>& site : spareSites_)
        if (DockSite* window = site.get(); window != nullptr && window->IsShown())
            window->Hide();
    for (const wxWeakRef<DockSite>& site : sites_)
        if (DockSite* window = site.get(); window != nullptr && !window->IsShown())
            window->ShowWithoutActivating();
}

DockSite* DockDragTracker::takeSpareSite(DockComponent* component, DockPosition position)
{
    const wxWindow* parent = DockSite::parentFor(component);
    for (auto it = spareSites_.begin(); it != spareSites_.end(); ++it) {
        DockSite* site = it->get();
        if (site == nullptr || site->position() != position || site->GetParent() != parent)
            continue;
        spareSites_.erase(it);
        site->setComponent(component);
        return site;
    }
    return nullptr;
}

DockRect DockDragTracker::previewRect(IDragDockSource* source, const DockLayout& dragged, DockComponent& target,
                                      DockPosition position)
{
    const DockRect own = rectOf(target);
    if (position == DockPosition::Inside)
        return own;
    if (position == DockPosition::Insert) {
        wxRect out;
        if (target.acceptsDock(DockPosition::Insert, source, out) && out.width > 0 && out.height > 0)
            return DockRect{out.x + own.x, out.y + own.y, out.width, out.height};
        return own;
    }
    const DockComponentPtr a(new DummyHudDockComponent());
    const DockComponentPtr b(new DummyHudDockComponent());
    a->dockLayout() = dragged;
    a->dockLayout().horz.position = own.x;
    a->dockLayout().vert.position = own.y;
    a->dockLayout().horz.size = own.width;
    a->dockLayout().vert.size = own.height;
    b->dockLayout() = target.dockLayout();
    const DockComponentPtr splitter(new DockSplitter());
    splitter->setRect(own.x, own.y, own.width, own.height, 0);
    splitter->setChild(b);
    static_cast<DockSplitter*>(splitter.get())->insert(a, position);
    return rectOf(*a);
}

} // namespace vantic::panels
