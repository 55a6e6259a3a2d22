#include "panels/docking/DockComponent.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "panels/docking/DockComponentRegistry.h"
#include "panels/docking/DockPanelHost.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/io/Archive.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace vantic::panels {

namespace {

// A rectangle edge from a caller's double, truncated toward zero; what no
// window can be is held to the layout's limit first.
int truncated(double value) noexcept
{
    if (!std::isfinite(value))
        return 0;
    const double limit = 4.0 * kDockExtentLimit;
    return static_cast<int>(std::clamp(value, -limit, limit));
}

// A stored drag has no drag to end it: a component read in it is docked.
DockState storedState(DockState state) noexcept
{
    return state == DockState::Dragging ? DockState::Docked : state;
}

// How deep the layout being read is nested; layouts are read on the GUI thread.
thread_local int readingDepth = 0;

struct NestingLevel {
    NestingLevel() noexcept { ++readingDepth; }
    ~NestingLevel() { --readingDepth; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;
};

} // namespace

bool dockLayoutBeingRead() noexcept
{
    return readingDepth > 0;
}

DockComponent::~DockComponent() = default;

void DockComponent::setRect(double x, double y, double width, double height, int)
{
    layout_.horz.position = truncated(x);
    layout_.vert.position = truncated(y);
    layout_.horz.size = truncated(width);
    layout_.vert.size = truncated(height);
}

DockedWindow* DockComponent::asDockedWindow()
{
    return nullptr;
}

void DockComponent::stateChanged(DockState, DockState) {}

void DockComponent::pruneEmpty() {}

DockComponent* DockComponent::hitTest(int x, int y, const DockComponent* excluded)
{
    return containsPoint(x, y) && excluded != this ? this : nullptr;
}

zarn::String DockComponent::title() const
{
    return {};
}

void DockComponent::icon(zarn::gui::wx::Icon&) const {}

bool DockComponent::activateWindow(wxWindow*)
{
    return false;
}

bool DockComponent::activateInfo(DockedWindowInfo*)
{
    return false;
}

bool DockComponent::isEmpty() const
{
    return false;
}

void DockComponent::setInfoTitle(DockedWindowInfo*, const zarn::String&) {}

DockedWindowInfo* DockComponent::findInfoByWindow(const wxWindow*)
{
    return nullptr;
}

DockComponent* DockComponent::findComponentByInfo(const DockedWindowInfo*)
{
    return nullptr;
}

DockComponent* DockComponent::findComponentByWindow(const wxWindow*)
{
    return nullptr;
}

DockComponent* DockComponent::findComponentByTarget(const DockedWindowTarget*)
{
    return nullptr;
}

void DockComponent::setParent(DockComponent* parent)
{
    if (parent_.get() != parent)
        parent_ = parent;
}

int DockComponent::orientation() const
{
    return 0;
}

int DockComponent::indexOf(const DockComponent*) const
{
    return -1;
}

void DockComponent::setShowTitleBar(bool) {}
void DockComponent::setShowBorder(bool) {}

bool DockComponent::getShowTitleBar() const
{
    return false;
}

bool DockComponent::getShowBorder() const
{
    return false;
}

void DockComponent::raise() {}

wxWindow* DockComponent::getPanel()
{
    return nullptr;
}

void DockComponent::setPlacedFlag(bool on)
{
    placedFlag_ = on;
}

bool DockComponent::getPlacedFlag() const
{
    return placedFlag_;
}

DockedWindowInfo* DockComponent::findInfoByTitle(const zarn::String&)
{
    return nullptr;
}

void* DockComponent::getExtra()
{
    return nullptr;
}

void DockComponent::setFrameFlag(bool on)
{
    frameFlag_ = on;
}

DockPanel* DockComponent::asDockPanel()
{
    return nullptr;
}

DockPanelHost* DockComponent::panelHost()
{
    return nullptr;
}

DockPanel* DockComponent::getHostPanel() const
{
    DockComponent* panel = hostPanel_.get();
    return panel != nullptr ? panel->asDockPanel() : nullptr;
}

DockPanelHost* DockComponent::host() const
{
    DockComponent* panel = hostPanel_.get();
    return panel != nullptr ? panel->panelHost() : nullptr;
}

void DockComponent::setHostPanel(DockComponent* panel)
{
    DockPanel* old = getHostPanel();
    if (hostPanel_.get() != panel)
        hostPanel_ = panel;
    panelChanged(old, getHostPanel());
}

void DockComponent::setState(DockState state)
{
    if (state == state_)
        return;
    const DockState old = state_;
    if (old != DockState::Dragging && old != DockState::Hidden)
        previousState_ = old == DockState::AutoHide ? DockState::Docked : old;
    state_ = state;
    stateChanged(state, old);
    if (state_ != DockState::Dragging)
        lastState_ = state_;
}

void DockComponent::hideComponent()
{
    setState(DockState::Hidden);
    show(false);
}

void DockComponent::showComponent(bool on)
{
    show(on);
    if (on && state_ == DockState::Hidden)
        setState(previousState_);
}

void DockComponent::rememberAutoHideSize() noexcept
{
    layout_.horz.autohide = layout_.horz.size;
    layout_.vert.autohide = layout_.vert.size;
}

bool DockComponent::containsPoint(int x, int y) const noexcept
{
    const auto inside = [](int value, const DockAxisLayout& axis) {
        return value >= axis.position && static_cast<long long>(value) < static_cast<long long>(axis.position) + axis.size;
    };
    return inside(x, layout_.horz) && inside(y, layout_.vert);
}

void DockComponent::removeChild(DockComponent* child)
{
    replaceChild(child, DockComponentPtr());
}

void DockComponent::serializeBase(zarn::ArchiveXmlDoc& archive)
{
    const bool reading = archive.isReading();
    if (reading) {
        state_ = DockState::Docked;
        previousState_ = DockState::Docked;
        lastState_ = DockState::Docked;
    }
    if (zarn::ArchiveElementScope size(archive, L"size"); size)
        layout_.serialize(archive);
    DockState state = state_;
    DockState unhidden = previousState_;
    const auto& names = zarn::dockStateName();
    if (reading || state != DockState::Docked)
        zarn::serializeEnumAttribute(archive, L"state", state, names);
    if (reading || unhidden != DockState::Docked)
        zarn::serializeEnumAttribute(archive, L"unhidden", unhidden, names);
    if (!reading)
        return;
    state = storedState(state);
    lastState_ = state;
    if (state != DockState::Docked) {
        state_ = state;
        previousState_ = storedState(unhidden);
        stateChanged(state, DockState::Docked);
        lastState_ = state_;
    }
    if (state_ == DockState::Hidden)
        show(false);
}

bool serializeDockComponent(zarn::ArchiveXmlDoc& archive, DockComponentPtr& child, DockComponent* host,
                            DockComponent* parent)
{
    DockComponentRegistry& registry = DockComponentRegistry::instance();
    if (!archive.isReading()) {
        if (!child)
            return true;
        zarn::ArchiveElementScope element(archive, L"component");
        zarn::String name = registry.className(*child);
        zarn::serializeAttribute(archive, L"class", name);
        child->serialize(archive);
        return true;
    }
    zarn::ArchiveElementScope element(archive, L"component");
    if (!element)
        return true;
    const NestingLevel level;
    try {
        if (readingDepth > kDockMaxNesting)
            throw zarn::ArchiveException(
                zarn::translate(u"The layout nests more than %1 components.").arg(kDockMaxNesting));
        zarn::String name;
        zarn::serializeAttribute(archive, L"class", name);
        DockComponentPtr made = registry.create(name);
        if (made) {
            made->setParent(parent);
            made->setHostPanel(host);
            made->serialize(archive);
            child = made;
        }
    } catch (const zarn::Exception& error) {
        archive.warning(zarn::translate(u"Failed to read component: %1").arg(error.message()).str());
        return false;
    }
    return true;
}

} // namespace vantic::panels
