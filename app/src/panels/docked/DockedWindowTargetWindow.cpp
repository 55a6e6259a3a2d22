#include "panels/docked/DockedWindowTargetWindow.h"

#include "panels/docking/DockEvents.h"
#include "panels/docking/DockWindowSerialization.h"
#include "zarn/io/Archive.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace vantic::panels {

DockTargetRegistry& dockTargetRegistry()
{
    static DockTargetRegistry registry;
    return registry;
}

void serializeDockTarget(zarn::ArchiveXmlDoc& archive, zarn::RCPtr<DockedWindowTarget>& target)
{
    zarn::ArchiveElementScope element(archive, L"target");
    if (!element)
        return;
    DockTargetRegistry& registry = dockTargetRegistry();
    if (!archive.isReading()) {
        if (!target)
            return;
        const zarn::String* name = registry.nameOf(typeid(*target));
        if (name == nullptr)
            zarn::throwUnrecognizedArchiveType(typeid(*target));
        zarn::String text = *name;
        zarn::serializeAttribute(archive, L"class", text);
        target->serialize(archive);
        return;
    }
    zarn::String name;
    zarn::serializeAttribute(archive, L"class", name);
    zarn::RCPtr<DockedWindowTarget> made = registry.create(name);
    if (made)
        made->serialize(archive);
    target = std::move(made);
}

DockedWindowTargetWindow::DockedWindowTargetWindow(wxWindow* window) : window_(window) {}

bool DockedWindowTargetWindow::isSame(const DockedWindowTarget& other) const
{
    const auto* same = dynamic_cast<const DockedWindowTargetWindow*>(&other);
    return same != nullptr && same->window_.get() == window_.get();
}

void DockedWindowTargetWindow::activate()
{
    if (wxWindow* window = window_.get())
        window->SetFocus();
}

wxWindow* DockedWindowTargetWindow::window() const
{
    return window_.get();
}

void DockedWindowTargetWindow::handOver(wxEvent& event)
{
    if (wxWindow* window = window_.get())
        window->GetEventHandler()->ProcessEvent(event);
}

void DockedWindowTargetWindow::handleContextMenu(wxContextMenuEvent& event)
{
    handOver(event);
}

void DockedWindowTargetWindow::handleDockQuery(DockQueryEvent& event)
{
    handOver(event);
}

void DockedWindowTargetWindow::handleDockInsert(DockInsertEvent& event)
{
    handOver(event);
}

void DockedWindowTargetWindow::handleNotify(NotifyDockedWindowEvent& event)
{
    handOver(event);
}

void DockedWindowTargetWindow::handleFlags(DockedWindowFlagsEvent& event)
{
    handOver(event);
}

void DockedWindowTargetWindow::show(bool visible)
{
    if (wxWindow* window = window_.get())
        window->Show(visible);
}

wxSize DockedWindowTargetWindow::minSize() const
{
    const wxWindow* window = window_.get();
    return window != nullptr ? window->GetMinSize() : wxSize(0, 0);
}

wxSize DockedWindowTargetWindow::maxSize() const
{
    const wxWindow* window = window_.get();
    return window != nullptr ? window->GetMaxSize() : wxSize(0, 0);
}

wxPoint DockedWindowTargetWindow::position() const
{
    const wxWindow* window = window_.get();
    return window != nullptr ? window->GetPosition() : wxPoint(0, 0);
}

wxRect DockedWindowTargetWindow::rect() const
{
    const wxWindow* window = window_.get();
    return window != nullptr ? window->GetRect() : wxRect();
}

void DockedWindowTargetWindow::setRect(const wxRect& rect)
{
    if (wxWindow* window = window_.get())
        window->SetSize(rect.x, rect.y, rect.width, rect.height, wxSIZE_AUTO);
}

void DockedWindowTargetWindow::serialize(zarn::ArchiveXmlDoc& archive)
{
    wxWindow* window = window_.get();
    serializeDockWindow(archive, window);
    if (archive.isReading())
        window_ = window;
}

} // namespace vantic::panels
