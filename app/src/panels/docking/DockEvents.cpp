/*
 * Defines the docking event tags and the constructors behind them. Each class passes its own tag
 * to wxEvent, so a handler bound to a tag receives the matching class, and Clone() supplies the
 * copy wxWidgets needs when an event is queued rather than processed at once.
 */
#include "panels/docking/DockEvents.h"

#include "panels/docked/DockedWindow.h"
#include "panels/docked/DockedWindowInfo.h"

namespace vantic::panels {

wxDEFINE_EVENT(EVT_DOCK_INSERT, DockInsertEvent);
wxDEFINE_EVENT(EVT_DOCK_QUERY, DockQueryEvent);
wxDEFINE_EVENT(EVT_DOCKED_WINDOW_FLAGS, DockedWindowFlagsEvent);
wxDEFINE_EVENT(EVT_NOTIFY_DOCKED_WINDOW, NotifyDockedWindowEvent);

DockInsertEvent::DockInsertEvent(IDragDockSource* source) : wxEvent(wxID_ANY, EVT_DOCK_INSERT), source_(source) {}

DockQueryEvent::DockQueryEvent(IDragDockSource* source) : wxEvent(wxID_ANY, EVT_DOCK_QUERY), source_(source) {}

DockedWindowFlagsEvent::DockedWindowFlagsEvent(DockedWindow* dockedWindow)
    : wxEvent(wxID_ANY, EVT_DOCKED_WINDOW_FLAGS), dockedWindow_(dockedWindow)
{
}

NotifyDockedWindowEvent::NotifyDockedWindowEvent(DockedWindow* dockedWindow, zarn::RCPtr<DockedWindowInfo> info)
    : wxEvent(wxID_ANY, EVT_NOTIFY_DOCKED_WINDOW), dockedWindow_(dockedWindow), info_(std::move(info))
{
}

// Defined here, where DockedWindowInfo is a complete type; the header only forward-declares it.
NotifyDockedWindowEvent::NotifyDockedWindowEvent(const NotifyDockedWindowEvent& other) = default;

NotifyDockedWindowEvent::~NotifyDockedWindowEvent() = default;

} // namespace vantic::panels
