#include "panels/docking/MainDockPanelDocking.h"

#include <optional>

#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include "panels/docking/DockAutoHideStrip.h"
#include "panels/docking/DockDocument.h"
#include "panels/docking/DockSplitter.h"
#include "panels/docking/DockWxSizerAdapter.h"
#include "panels/docked/IDragDockSource.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace vantic::panels {

namespace {

constexpr int kAutoHideCloseDelayMs = 1500;

// Freezes the window for a scope unless it is frozen already.
class FreezeScope {
public:
    explicit FreezeScope(wxWindow* window)
    {
        if (!window->IsFrozen())
            lock_.emplace(window);
    }

private:
    std::optional<wxWindowUpdateLocker> lock_;
};

} // namespace

MainDockPanelDocking::MainDockPanelDocking(wxWindow* parent) : MainDockPanel(parent, "DockPanel")
{
    outer_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, "panel");
    inner_ = new wxPanel(outer_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, "panel");
    constexpr DockPosition kSides[] = {DockPosition::Left, DockPosition::Top, DockPosition::Right, DockPosition::Bottom};
    for (std::size_t index = 0; index < strips_.size(); ++index) {
        strips_[index] = new DockAutoHideStrip(this, kSides[index]);
        strips_[index]->Hide();
    }
    timer_.SetOwner(this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { closeAutoHidePopup(true); }, timer_.GetId());

    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->Add(strips_[1], 0, wxEXPAND);
    middle->Add(adapter(), 1, wxEXPAND);
    middle->Add(strips_[3], 0, wxEXPAND);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(strips_[0], 0, wxEXPAND);
    row->Add(middle, 1, wxEXPAND);
    row->Add(strips_[2], 0, wxEXPAND);
    // The adapter moves into the strips' sizers; the window keeps it.
    SetSizer(row, false);
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
}

MainDockPanelDocking::~MainDockPanelDocking()
{
    timer_.Stop();
    if (wxWindow* frame = dragFrame_.get())
        frame->Destroy();
    releaseTree();
}

DockAutoHideStrip* MainDockPanelDocking::stripOf(DockPosition side) const
{
    for (DockAutoHideStrip* strip : strips_)
        if (strip->side() == side)
            return strip;
    return nullptr;
}

bool MainDockPanelDocking::dockSource(IDragDockSource* source, DockComponent* target, DockPosition position)
{
    if (source == nullptr)
        return false;
    const FreezeScope freeze(this);
    switch (position) {
    case DockPosition::Top:
    case DockPosition::Left:
    case DockPosition::Right:
    case DockPosition::Bottom:
        return dockBeside(source, target, position);
    case DockPosition::Inside:
        return dockInside(source, target);
    default:
        pruneEmpty();
        return false;
    }
}

bool MainDockPanelDocking::dockBeside(IDragDockSource* source, DockComponent* target, DockPosition position)
{
    DockComponentPtr realTarget;
    DockComponent* container = nullptr;
    DockState droppedState = DockState::Docked;
    if (target == nullptr || target == this) {
        realTarget = content();
        container = this;
    } else {
        realTarget = target;
        container = target->parent();
        droppedState = dynamic_cast<DockDocument*>(target) != nullptr ? DockState::Docked : target->state();
    }
    std::vector<DockComponentPtr> dragged;
    source->collectDragged(dragged, realTarget ? realTarget->getHostPanel() : this);
    if (dragged.empty() || !dragged.front())
        return false;
    const DockComponentPtr dropped = dragged.front();
    if (dropped.get() == realTarget.get()) {
        pruneEmpty();
        return false;
    }
    if (DockComponent* holder = dropped->parent())
        holder->removeChild(dropped.get());
    const DockComponentPtr splitter(new DockSplitter());
    auto* split = static_cast<DockSplitter*>(splitter.get());
    if (realTarget) {
        const DockComponentPtr keepContainer(container);
        split->setChild(realTarget);
        if (container != nullptr)
            container->replaceChild(realTarget.get(), splitter);
        split->insert(dropped, position);
        dropped->setState(droppedState);
        dropped->activate();
        if (DockPanel* panel = realTarget->getHostPanel())
            panel->layout();
    } else {
        setChild(splitter);
        split->setChild(dropped);
        dropped->setState(DockState::Docked);
        dropped->activate();
        layout();
    }
    pruneEmpty();
    return true;
}

bool MainDockPanelDocking::dockInside(IDragDockSource* source, DockComponent* target)
{
    if (target != nullptr && target != this) {
        pruneEmpty();
        return false;
    }
    std::vector<DockComponentPtr> dragged;
    source->collectDragged(dragged, this);
    if (dragged.empty() || !dragged.front())
        return false;
    const DockComponentPtr dropped = dragged.front();
    if (DockComponent* holder = dropped->parent())
        holder->removeChild(dropped.get());
    const DockComponentPtr splitter(new DockSplitter());
    setChild(splitter);
    static_cast<DockSplitter*>(splitter.get())->setChild(dropped);
    dropped->setState(DockState::Docked);
    dropped->activate();
    layout();
    pruneEmpty();
    return true;
}

bool MainDockPanelDocking::setAutoHide(DockComponent* component, bool on, bool resetState)
{
    if (component == nullptr)
        return false;
    const FreezeScope freeze(this);
    const DockComponentPtr keep(component);
    if (on) {
        const DockPosition side = dockSideOf(component);
        component->rememberAutoHideSize();
        if (DockAutoHideStrip* strip = stripOf(side))
            autoHideInto(component, *strip);
        return true;
    }
    closeAutoHidePopup(false);
    removeFromAutoHide(component);
    if (resetState)
        component->setState(DockState::Docked);
    layout();
    return true;
}

void MainDockPanelDocking::autoHideInto(DockComponent* component, DockAutoHideStrip& strip)
{
    const FreezeScope freeze(this);
    if (!strip.IsShown())
        strip.Show();
    strip.add(component);
    component->setState(DockState::AutoHide);
    layout();
    Layout();
    Refresh();
    Update();
    openAutoHidePopup(component, strip.side(), false);
}

void MainDockPanelDocking::openAutoHidePopup(DockComponent* component, DockPosition, bool)
{
    // There is no pop-up to slide out yet: a pinned-away window stays out of
    // sight until it is unpinned.
    component->show(false);
}

void MainDockPanelDocking::closeAutoHidePopup(bool) {}

bool MainDockPanelDocking::isAutoHidePopupOf(const DockComponent*) const
{
    return false;
}

void MainDockPanelDocking::armAutoHideTimer(bool start)
{
    if (!start)
        timer_.Stop();
    else if (!timer_.IsRunning())
        timer_.StartOnce(kAutoHideCloseDelayMs);
}

void MainDockPanelDocking::startAutoHideTimer(int milliseconds)
{
    timer_.StartOnce(milliseconds);
}

void MainDockPanelDocking::removeFromAutoHide(DockComponent* component)
{
    closeAutoHidePopup(false);
    for (DockAutoHideStrip* strip : strips_)
        strip->remove(component);
    layout();
}

bool MainDockPanelDocking::isAutoHidden(const DockComponent* component) const
{
    for (const DockAutoHideStrip* strip : strips_)
        if (strip->contains(component))
            return true;
    return false;
}

void MainDockPanelDocking::restoreAutoHidden(zarn::ArchiveXmlDoc& archive, DockComponent* component)
{
    if (!archive.isReading() || component == nullptr || component->state() != DockState::AutoHide)
        return;
    DockAutoHideStrip* strip = stripOf(dockSideOf(component));
    if (strip == nullptr)
        return;
    strip->add(component);
    component->show(false);
    updateStrips();
}

void MainDockPanelDocking::updateStrips()
{
    for (DockAutoHideStrip* strip : strips_) {
        strip->Show(strip->visibleTabCount() > 0);
        strip->Refresh();
    }
}

void MainDockPanelDocking::layout()
{
    updateStrips();
    DockPanel::layout();
    layoutAutoHidePopup();
}

void MainDockPanelDocking::layoutAutoHidePopup()
{
    const FreezeScope freeze(this);
    const wxRect area = dockAreaRect();
    // Without a pop-up the content panels take the whole docking area.
    outer_->SetSize(area);
    inner_->SetSize(0, 0, area.width, area.height);
}

void MainDockPanelDocking::onSize(wxSizeEvent& event)
{
    MainDockPanel::onSize(event);
    layoutAutoHidePopup();
}

void MainDockPanelDocking::clear()
{
    DockPanel::clear();
    for (DockAutoHideStrip* strip : strips_)
        strip->clear();
    updateStrips();
}

void MainDockPanelDocking::serialize(zarn::ArchiveXmlDoc& archive)
{
    const bool reading = archive.isReading();
    if (reading)
        for (DockAutoHideStrip* strip : strips_)
            strip->clear();
    MainDockPanel::serialize(archive);
    restoreAfterLoad(archive);
    if (reading)
        redockLeftOutToolWindows();
}

void MainDockPanelDocking::dragStarted(const wxPoint& point)
{
    auto* source = dynamic_cast<IDragDockSource*>(zarn::gui::wx::DragEventHandler::instance().source());
    if (source == nullptr)
        return;
    wxWindow* frame = source->startDrag(*this);
    if (frame == nullptr)
        return;
    dragFrame_ = frame;
    frame->Move(point - wxPoint(1, 1));
    frame->Show();
}

void MainDockPanelDocking::dragMoved(const wxPoint& point)
{
    if (wxWindow* frame = dragFrame_.get())
        frame->Move(point - wxPoint(1, 1));
}

bool MainDockPanelDocking::drop(bool, const wxPoint&)
{
    if (wxWindow* frame = dragFrame_.get()) {
        dragFrame_ = nullptr;
        frame->Destroy();
    }
    // Nothing tracks where a dragged window would dock: it docks nowhere.
    return false;
}

void MainDockPanelDocking::dragFinished(bool, const wxPoint&)
{
    pruneEmpty();
    layout();
}

bool MainDockPanelDocking::startsImmediately(const wxPoint&)
{
    return false;
}

} // namespace vantic::panels
