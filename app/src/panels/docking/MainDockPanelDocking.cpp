/*
 * Carries out docking, auto-hiding and drags for the main window. A drop goes from the tracker's
 * target through dock to dockSource, which wraps components in new splitters and then prunes what
 * was left empty. Auto-hidden components sit in one of four edge strips and show in a single
 * pop-up, which a timer, idle checks and a process-wide press filter help to close. The docked
 * windows live in an inner panel inside a clipping outer panel, so the pop-up can take room
 * without moving them. Tree changes must be followed by layout, which updates strips, tree and
 * pop-up in that order.
 */
#include "panels/docking/MainDockPanelDocking.h"

#include <optional>

#include <wx/app.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include "panels/docking/DockAutoHidePanel.h"
#include "panels/docking/DockAutoHideStrip.h"
#include "panels/dragging/DockDragTracker.h"
#include "panels/docking/DockDocument.h"
#include "panels/docking/DockSplitter.h"
#include "panels/docking/DockWxSizerAdapter.h"
#include "panels/docked/DockedWindow.h"
#include "panels/docked/IDragDockSource.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace vantic::panels {

namespace {

constexpr int kAutoHideCloseDelayMs = 1500;

// Freezes the window for a scope unless it is frozen already.
class FreezeScope {
public:
    // In nested scopes the outermost one takes the lock and the inner ones do nothing, so the
    // window thaws once, at the very end.
    explicit FreezeScope(wxWindow* window)
    {
        if (!window->IsFrozen())
            lock_.emplace(window);
    }

private:
    std::optional<wxWindowUpdateLocker> lock_;
};

} // namespace

// One pixel big and hidden at first: dragStarted shows it and gives it the focus, releaseKeys
// hides it again.
MainDockPanelDocking::DragKeySink::DragKeySink(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(1, 1), wxWANTS_CHARS | wxBORDER_NONE, "dragKeys")
{
    Hide();
    // Escape's press may not come through while the pointer is held (the
    // toolkit keeps it): its release ends the drag as well.
    const auto escape = [](wxKeyEvent& event) {
        zarn::gui::wx::DragEventHandler& engine = zarn::gui::wx::DragEventHandler::instance();
        if (event.GetKeyCode() == WXK_ESCAPE && engine.isActive())
            engine.endDrag(true);
        else
            event.Skip();
    };
    Bind(wxEVT_KEY_DOWN, escape);
    Bind(wxEVT_KEY_UP, escape);
}

// Builds outer panel, inner panel, strips and sizers in this order, since each is the parent or
// the content of a later one.
MainDockPanelDocking::MainDockPanelDocking(wxWindow* parent) : MainDockPanel(parent, "DockPanel")
{
    outer_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, "panel");
    inner_ = new wxPanel(outer_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL, "panel");
    keySink_ = new DragKeySink(this);
    // The order fixes the strip indices that the sizers below rely on: 0 left, 1 top, 2 right, 3
    // bottom.
    constexpr DockPosition kSides[] = {DockPosition::Left, DockPosition::Top, DockPosition::Right, DockPosition::Bottom};
    for (std::size_t index = 0; index < strips_.size(); ++index) {
        strips_[index] = new DockAutoHideStrip(this, kSides[index]);
        strips_[index]->Hide();
    }

    // Top and bottom strips share the middle column with the dock area, so the left and right
    // strips run the full height. The strips have proportion 0 and keep their own thickness, while
    // the adapter takes the rest.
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
    // Asks for idle events even when wxWidgets is set to send them just to windows that want them.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    // The filter sees events before their handlers do, for windows outside this panel too.
    wxEvtHandler::AddFilter(&pressFilter_);
}

MainDockPanelDocking::~MainDockPanelDocking()
{
    // The filter is a member, so it must leave the global chain before the members go.
    wxEvtHandler::RemoveFilter(&pressFilter_);
    // The pointer is cleared before Destroy, so that code running during the teardown finds no
    // open pop-up.
    if (DockAutoHidePanel* open = popup_.get()) {
        popup_ = nullptr;
        open->Destroy();
    }
    timer_.stop();
    tracker_.reset();
    if (wxWindow* frame = dragFrame_.get())
        frame->Destroy();
    releaseTree();
}

// Gives null for None and Inside, which have no strip; callers have to check.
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
        // A request without a usable position still tidies the tree, as the refused drops below
        // do.
        pruneEmpty();
        return false;
    }
}

// Puts a new splitter where the target was and gives it the target and the dropped component.
// Docking A to the left of B inside splitter S makes a new splitter holding A and B, and S holds
// that splitter in B's old place. With no target, the whole content of this panel counts as the
// target.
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
        // The dropped component takes over the state of its neighbour, except beside the document,
        // where it becomes Docked.
        droppedState = dynamic_cast<DockDocument*>(target) != nullptr ? DockState::Docked : target->state();
    }
    std::vector<DockComponentPtr> dragged;
    source->collectDragged(dragged, realTarget ? realTarget->getHostPanel() : this);
    // Nothing has changed up to here, so an empty drag can leave without pruning. Further on, just
    // the first dragged component is docked.
    if (dragged.empty() || !dragged.front())
        return false;
    const DockComponentPtr dropped = dragged.front();
    // A component cannot be docked beside itself.
    if (dropped.get() == realTarget.get()) {
        pruneEmpty();
        return false;
    }
    // It must leave its old holder before it enters the new splitter, or two containers would list
    // it.
    if (DockComponent* holder = dropped->parent())
        holder->removeChild(dropped.get());
    const DockComponentPtr splitter(new DockSplitter());
    auto* split = static_cast<DockSplitter*>(splitter.get());
    if (realTarget) {
        // Holds the container while its child is swapped. The container was looked up at the
        // start, because the target's parent can change once the splitter takes it.
        const DockComponentPtr keepContainer(container);
        split->setChild(realTarget);
        if (container != nullptr)
            container->replaceChild(realTarget.get(), splitter);
        split->insert(dropped, position);
        dropped->setState(droppedState);
        dropped->activate();
        // The target may belong to a secondary dock panel, so its own host panel is laid out
        // instead of this one.
        if (DockPanel* panel = realTarget->getHostPanel())
            panel->layout();
    } else {
        // With no content yet, the splitter becomes the root and the dropped component its first
        // child; the position has no meaning here.
        setChild(splitter);
        split->setChild(dropped);
        dropped->setState(DockState::Docked);
        dropped->activate();
        layout();
    }
    // Runs last, because taking the component out of its old holder may have left that holder
    // empty.
    pruneEmpty();
    return true;
}

// Accepts just the panel itself, or null, as the target. The component goes into a new root
// splitter, so later docking finds a container to work with.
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

// Returns false for null and true otherwise, even if no side was found and so no strip was filled.
bool MainDockPanelDocking::setAutoHide(DockComponent* component, bool on, bool resetState)
{
    if (component == nullptr)
        return false;
    const FreezeScope freeze(this);
    const DockComponentPtr keep(component);
    if (on) {
        // Side and size are taken while the component is still docked, before its state changes.
        const DockPosition side = dockSideOf(component);
        component->rememberAutoHideSize();
        if (DockAutoHideStrip* strip = stripOf(side))
            autoHideInto(component, *strip);
        return true;
    }
    closeAutoHidePopup(false);
    removeFromAutoHide(component);
    // With resetState off, the state is left as it is for the caller to decide.
    if (resetState)
        component->setState(DockState::Docked);
    layout();
    return true;
}

// Puts the component on the strip and marks it before the layout, so that the strip and the
// remaining windows are arranged for the new state. The pop-up then opens at once, without
// sliding.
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

void MainDockPanelDocking::openAutoHidePopup(DockComponent* component, DockPosition side, bool slide)
{
    if (component == nullptr)
        return;
    if (isAutoHidePopupOf(component)) {
        // Restarts the full delay: armAutoHideTimer leaves a running timer alone, so it has to be
        // stopped first.
        timer_.stop();
        armAutoHideTimer(true);
        return;
    }
    // Closing the old pop-up must not release the component that is about to be shown.
    const DockComponentPtr keep(component);
    if (DockAutoHidePanel* open = popup_.get()) {
        popup_ = nullptr;
        open->Destroy();
    }
    wxWindow* focus = wxWindow::FindFocus();
    {
        const FreezeScope freeze(this);
        popup_ = new DockAutoHidePanel(this, this, keep, side);
        timer_.stop();
        if (slide)
            popup_->slideIn();
        else
            popup_->Show();
        layoutAutoHidePopup();
    }
    // Opening the pop-up must not take the keyboard from the window that had it.
    if (focus != nullptr && focus != wxWindow::FindFocus())
        focus->SetFocus();
}

void MainDockPanelDocking::closeAutoHidePopup(bool slide)
{
    DockAutoHidePanel* open = popup_.get();
    if (open == nullptr)
        return;
    if (slide) {
        // A sliding pop-up stays in popup_ until it is gone, so a second request during the slide
        // must not start it again.
        if (open->animation() != DockAutoHidePanel::Animation::Closing)
            open->slideOut();
        return;
    }
    popup_ = nullptr;
    open->Destroy();
    // Gives the room the pop-up took back to the docked windows.
    layoutAutoHidePopup();
}

bool MainDockPanelDocking::isAutoHidePopupOf(const DockComponent* component) const
{
    const DockAutoHidePanel* open = popup_.get();
    return open != nullptr && component != nullptr && open->component() == component;
}

namespace {

// A window counts as inside itself, and null is inside nothing.
bool inside(const wxWindow* window, const wxWindow* ancestor)
{
    for (; window != nullptr; window = window->GetParent())
        if (window == ancestor)
            return true;
    return false;
}

// One pointer position for the idle check of the process.
wxPoint& lastIdlePointer()
{
    // Starts far off any screen, so that the first idle check takes the pointer as moved.
    static wxPoint point(-100000, -100000);
    return point;
}

} // namespace

void MainDockPanelDocking::OnInternalIdle()
{
    MainDockPanel::OnInternalIdle();
    if (popup_.get() == nullptr)
        return;
    const wxPoint pointer = wxGetMousePosition();
    // Idle events come often, so an unmoved pointer is skipped. Focus in the pop-up is checked
    // every time, because it must stop the timer without any pointer movement.
    if (pointer == lastIdlePointer() && !inside(wxWindow::FindFocus(), popup_.get()))
        return;
    lastIdlePointer() = pointer;
    checkAutoHidePointer(pointer);
}

// Focus in the pop-up, the pointer on its own tab or the pointer over it stops the countdown;
// anything else arms it. Further movement outside does not prolong it: if the pointer leaves at 0
// ms and moves again at 500 ms, the timer still runs out at 1500 ms.
void MainDockPanelDocking::checkAutoHidePointer(const wxPoint& screenPoint)
{
    DockAutoHidePanel* open = popup_.get();
    if (open == nullptr)
        return;
    if (inside(wxWindow::FindFocus(), open)) {
        timer_.stop();
        return;
    }
    DockedWindow* under = nullptr;
    for (DockAutoHideStrip* strip : strips_)
        if ((under = strip->dockedWindowAt(screenPoint)) != nullptr)
            break;
    if (under != nullptr && under == open->component()) {
        timer_.stop();
        return;
    }
    if (open->GetScreenRect().Contains(screenPoint))
        timer_.stop();
    else
        armAutoHideTimer(true);
}

// Watches presses of the three main buttons and lets every event go on, so the press that closes
// the pop-up also does its normal work.
int MainDockPanelDocking::PressFilter::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_LEFT_DOWN && type != wxEVT_MIDDLE_DOWN && type != wxEVT_RIGHT_DOWN)
        return Event_Skip;
    DockAutoHidePanel* open = owner_.popup_.get();
    if (open == nullptr || !open->IsShown())
        return Event_Skip;
    // An event whose object is no window counts as outside and closes the pop-up as well.
    if (!inside(dynamic_cast<wxWindow*>(event.GetEventObject()), open))
        owner_.closeAutoHidePopup(true);
    return Event_Skip;
}

void MainDockPanelDocking::armAutoHideTimer(bool start)
{
    if (!start)
        timer_.stop();
    else if (!timer_.running())
        timer_.startOnce(kAutoHideCloseDelayMs);
}

void MainDockPanelDocking::startAutoHideTimer(int milliseconds)
{
    // Sets the given time without asking whether the timer runs, unlike armAutoHideTimer.
    timer_.startOnce(milliseconds);
}

void MainDockPanelDocking::removeFromAutoHide(DockComponent* component)
{
    closeAutoHidePopup(false);
    // Every strip is asked, so the caller need not know which side holds the component.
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
    // The side comes from the tree, so the component and the document must be in place before this
    // is called. Without a side the component stays as it was read.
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
        // A strip without visible tabs is hidden and takes no room in the sizers.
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

// Shrinks the outer panel by the pop-up's size and shifts the inner one back by the same amount.
// With a dock area at x 20, 800 wide, and a left pop-up 200 wide, the outer panel goes to x 220
// with width 600 and the inner one to -200 with width 800, so the docked windows still start at
// 20.
void MainDockPanelDocking::layoutAutoHidePopup()
{
    const FreezeScope freeze(this);
    wxRect area = dockAreaRect();
    const wxSize full = area.GetSize();
    wxPoint offset(0, 0);
    if (DockAutoHidePanel* open = popup_.get(); open != nullptr && open->IsShown()) {
        open->position();
        const wxSize size = open->GetSize();
        switch (open->side()) {
        case DockPosition::Top:
            area.y += size.y;
            area.height -= size.y;
            offset = wxPoint(0, -size.y);
            break;
        case DockPosition::Left:
            area.x += size.x;
            area.width -= size.x;
            offset = wxPoint(-size.x, 0);
            break;
        // Right and bottom pop-ups leave the origin where it is, so the inner panel needs no
        // offset.
        case DockPosition::Right: area.width -= size.x; break;
        default: area.height -= size.y; break;
        }
        open->Raise();
    }
    // The docked windows keep their place: the pop-up covers some of them
    // and the outer panel clips them.
    outer_->SetSize(area);
    inner_->SetSize(offset.x, offset.y, full.x, full.y);
}

void MainDockPanelDocking::onSize(wxSizeEvent& event)
{
    MainDockPanel::onSize(event);
    // Runs after the base class, which settles the dock area that the pop-up is fitted to.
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
    // The strips refer to components of the old tree, so they are emptied before a new one is
    // read.
    if (reading)
        for (DockAutoHideStrip* strip : strips_)
            strip->clear();
    MainDockPanel::serialize(archive);
    restoreAfterLoad(archive);
    // Comes last, since it searches the finished tree for each tool window.
    if (reading)
        redockLeftOutToolWindows();
}

namespace {

IDragDockSource* dockSourceOfDrag()
{
    // Gives null when the current drag does not come from a dock source.
    return dynamic_cast<IDragDockSource*>(zarn::gui::wx::DragEventHandler::instance().source());
}

} // namespace

void MainDockPanelDocking::dragStarted(const wxPoint& point)
{
    IDragDockSource* source = dockSourceOfDrag();
    if (source == nullptr)
        return;
    closeAutoHidePopup(false);
    // Noted before startDrag, which moves the focus.
    focusBefore_ = wxWindow::FindFocus();
    wxWindow* frame = source->startDrag(*this);
    // The dragged window has hidden and taken the focus with it. The panel
    // cannot hold the focus itself while it has children (GTK passes it on,
    // to a field of the page behind whose widget keeps Escape): a window of
    // its own takes the keys, so that Escape reaches the drag.
    keySink_->Show();
    keySink_->SetFocus();
    // A drag without a frame gets no tracker either, so drop has nothing to dock and returns
    // false.
    if (frame == nullptr)
        return;
    dragFrame_ = frame;
    // The frame starts one pixel up and left of the pointer: for a pointer at 100, 100 it stands
    // at 99, 99.
    frame->Move(point - wxPoint(1, 1));
    // Feedback windows never take the keyboard from the frame.
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(frame))
        top->ShowWithoutActivating();
    else
        frame->Show();
    tracker_ = std::make_unique<DockDragTracker>(*this);
    tracker_->update(point, source);
}

// Both drop and dragFinished call this; the second call finds the sink hidden and returns.
void MainDockPanelDocking::releaseKeys()
{
    if (!keySink_->IsShown())
        return;
    // Asked before Hide, which can move the focus. If the user has already gone to another window,
    // the focus is left there.
    const bool held = wxWindow::FindFocus() == keySink_;
    keySink_->Hide();
    if (!held)
        return;
    // The keyboard goes back where it was, or into the document.
    if (wxWindow* before = focusBefore_.get(); before != nullptr && before->IsShownOnScreen())
        before->SetFocus();
    else if (wxWindow* content = contentWindow())
        content->SetFocus();
}

void MainDockPanelDocking::dragMoved(const wxPoint& point)
{
    wxWindow* frame = dragFrame_.get();
    if (frame == nullptr)
        return;
    frame->Move(point - wxPoint(1, 1));
    if (tracker_)
        tracker_->update(point, dockSourceOfDrag());
}

// Clears frame and tracker whether or not the drag was cancelled, then docks at the last target
// the tracker found.
bool MainDockPanelDocking::drop(bool cancelled, const wxPoint&)
{
    releaseKeys();
    if (wxWindow* frame = dragFrame_.get()) {
        dragFrame_ = nullptr;
        frame->Destroy();
    }
    std::unique_ptr<DockDragTracker> tracker = std::move(tracker_);
    if (cancelled || !tracker)
        return false;
    // The target is held and the position copied before the tracker goes, since both are asked of
    // it.
    const DockComponentPtr target(tracker->lastTarget());
    const DockPosition position = tracker->lastPosition();
    tracker.reset();
    if (!target)
        return false;
    const FreezeScope freeze(this);
    return target->dock(dockSourceOfDrag(), position);
}

void MainDockPanelDocking::dragFinished(bool, const wxPoint&)
{
    releaseKeys();
    // Pruning and layout run after cancelled drags too, so the tree is tidy however the drag
    // ended.
    pruneEmpty();
    layout();
}

bool MainDockPanelDocking::startsImmediately(const wxPoint&)
{
    return false;
}

} // namespace vantic::panels
