/*
 * Supplies the parts of the main dock panel that do not depend on how docking is done: finding a
 * component's side, following window resizes, archiving the secondary panels and bringing back
 * tool windows that a layout left out. Dock requests, whether from a drag or from dockComponent,
 * end in the pure virtual dockSource. The auto-hide methods here do nothing or return false, so a
 * derived class without auto-hide needs no code for them.
 */
#include "panels/docking/MainDockPanel.h"

#include "panels/dragging/DockSite.h"

#include <algorithm>
#include <optional>

#include <wx/wupdlock.h>

#include "panels/docking/DockComponentRegistry.h"
#include "panels/docking/DockWxSizerAdapter.h"
#include "panels/docked/IDragDockSource.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace vantic::panels {

namespace {

// A component docked by code: it drops itself and brings no drag frame.
class ComponentDragSource : public IDragDockSource {
public:
    explicit ComponentDragSource(const DockComponentPtr& component) : component_(component) {}

    void collectDragged(std::vector<DockComponentPtr>& out, DockPanel*) override
    {
        if (component_)
            out.push_back(component_);
    }
    wxWindow* startDrag(MainDockPanel&) override { return nullptr; }
    void dragLayout(DockLayout& out) override { out = component_ ? component_->dockLayout() : DockLayout(); }
    void sourceFinished(bool) override {}

private:
    DockComponentPtr component_;
};

} // namespace

// Finds the side by position in the tree, not by coordinates. It climbs from the component to the
// first ancestor shared with the document, then looks at which half of that ancestor the climb
// came from. A missing document, no shared ancestor or an unexpected orientation or index gives
// None.
DockPosition DockComponent::dockSideOf(const DockComponent* component) const
{
    if (component == nullptr)
        return DockPosition::None;
    MainDockPanel* main = getMainDockPanel();
    // A component outside a main panel's tree can still ask about one that is inside.
    if (main == nullptr)
        main = component->getMainDockPanel();
    const DockComponent* document = main != nullptr ? main->document() : nullptr;
    if (document == nullptr)
        return DockPosition::None;
    std::vector<const DockComponent*> documentAncestors;
    for (const DockComponent* up = document->parent(); up != nullptr; up = up->parent())
        documentAncestors.push_back(up);
    // child trails up by one step, so at the shared ancestor it is the direct child whose index
    // tells the side.
    const DockComponent* child = component;
    for (const DockComponent* up = component->parent(); up != nullptr; child = up, up = up->parent()) {
        if (std::find(documentAncestors.begin(), documentAncestors.end(), up) == documentAncestors.end())
            continue;
        // Orientation 1 puts its children one above the other, 2 side by side. With the document
        // at index 1 of an orientation 2 splitter, a component anywhere below index 0 gives Left.
        const int orientation = up->orientation();
        const int index = up->indexOf(child);
        if (orientation == 1 && index == 0)
            return DockPosition::Top;
        if (orientation == 1 && index == 1)
            return DockPosition::Bottom;
        if (orientation == 2 && index == 0)
            return DockPosition::Left;
        if (orientation == 2 && index == 1)
            return DockPosition::Right;
        return DockPosition::None;
    }
    return DockPosition::None;
}

MainDockPanel::MainDockPanel(wxWindow* parent, const wxString& name) : DockPanel(parent, name)
{
    setMainPanel(this);
    Bind(wxEVT_SIZE, &MainDockPanel::onSize, this);
}

MainDockPanel::~MainDockPanel()
{
    // A secondary panel can outlive this one through another reference, so its pointer back is
    // cleared before the list lets go of it.
    for (const DockComponentPtr& panel : panels_)
        if (DockPanel* secondary = panel ? panel->asDockPanel() : nullptr)
            secondary->setMainPanel(nullptr);
    panels_.clear();
    releaseTree();
}

wxRect MainDockPanel::dockAreaScreenRect()
{
    wxRect rect = dockAreaRect();
    rect.SetPosition(ClientToScreen(rect.GetPosition()));
    return rect;
}

wxRect MainDockPanel::dockAreaRect()
{
    // Without a sizer adapter the content window itself stands for the dock area.
    if (DockWxSizerAdapter* sizer = adapter())
        return wxRect(sizer->GetPosition(), sizer->GetSize());
    wxWindow* content = contentWindow();
    return wxRect(content->GetPosition(), content->GetSize());
}

bool MainDockPanel::dockComponent(const DockComponentPtr& component, DockPosition position, DockComponent* target)
{
    ComponentDragSource source(component);
    DockComponent* at = target != nullptr ? target : this;
    // Holds the target for the whole call, since docking rearranges the tree and may drop the last
    // other reference to it.
    const DockComponentPtr keep(at);
    return at->dock(&source, position);
}

bool MainDockPanel::setAutoHide(DockComponent*, bool, bool)
{
    return false;
}

void MainDockPanel::closeAutoHidePopup(bool) {}

void MainDockPanel::removeFromAutoHide(DockComponent*) {}

bool MainDockPanel::isAutoHidden(const DockComponent*) const
{
    return false;
}

void MainDockPanel::restoreAutoHidden(zarn::ArchiveXmlDoc&, DockComponent*) {}

bool MainDockPanel::isAutoHidePopupOf(const DockComponent*) const
{
    return false;
}

void MainDockPanel::startAutoHideTimer(int) {}

void MainDockPanel::onSize(wxSizeEvent& event)
{
    // Declared outside the if so that the freeze lasts to the end of the method; a window that is
    // frozen already is left to whoever froze it.
    std::optional<wxWindowUpdateLocker> freeze;
    if (!IsFrozen())
        freeze.emplace(this);
    if (GetAutoLayout())
        Layout();
    event.Skip();
    // Read after Layout, because the sizer adapter has its new position and size only then.
    const wxRect area = dockAreaRect();
    DockComponent::setRect(area.x, area.y, area.width, area.height, 0);
}

void MainDockPanel::notifyLayoutChanged()
{
    layoutChanged.emit();
}

bool MainDockPanel::dock(IDragDockSource* source, DockPosition position)
{
    return dockSource(source, this, position);
}

void MainDockPanel::pruneEmpty()
{
    // Works on a copy, so a change to panels_ during pruning cannot upset the loop, and each panel
    // stays alive until it is done.
    const std::vector<DockComponentPtr> panels = panels_;
    for (const DockComponentPtr& panel : panels)
        if (panel)
            panel->pruneEmpty();
    DockPanel::pruneEmpty();
}

void MainDockPanel::serialize(zarn::ArchiveXmlDoc& archive)
{
    // The main tree comes first in the archive and the secondary panels follow in their own
    // element; without that element the present list is kept.
    DockPanel::serialize(archive);
    zarn::ArchiveElementScope element(archive, L"panels");
    if (!element)
        return;
    if (!archive.isReading()) {
        for (DockComponentPtr& panel : panels_)
            serializeDockComponent(archive, panel, this, this);
        return;
    }
    // Only dock panels belong here; no other component is read from it.
    panels_.clear();
    zarn::ArchiveItemIterator components(archive, L"component");
    while (components.next()) {
        zarn::String name;
        zarn::serializeAttribute(archive, L"class", name);
        const DockComponentPtr made = DockComponentRegistry::instance().create(name);
        // An unknown class name or a component that is no dock panel is passed over, and reading
        // goes on with the next item.
        if (made && made->asDockPanel() != nullptr) {
            made->serialize(archive);
            panels_.push_back(made);
        }
    }
}

void MainDockPanel::addToolWindowHome(std::function<wxWindow*()> window, std::function<void(wxWindow&)> dockAtHome)
{
    homes_.push_back(ToolWindowHome{std::move(window), std::move(dockAtHome)});
}

void MainDockPanel::redockLeftOutToolWindows()
{
    for (const ToolWindowHome& home : homes_) {
        // The window is asked for at the time of the call, not when the home was registered. Null
        // means that it does not exist now, and a window found in the tree stays where the layout
        // put it.
        wxWindow* window = home.window ? home.window() : nullptr;
        if (window != nullptr && findComponentByWindow(window) == nullptr && home.dockAtHome)
            home.dockAtHome(*window);
    }
}

wxWindow* MainDockPanel::makeCaptionDragFrame(const zarn::String& title, const zarn::gui::wx::Icon& icon)
{
    return DragFrame::createForWindowInfo(contentWindow(), title, icon);
}

} // namespace vantic::panels
