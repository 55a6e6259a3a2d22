#pragma once
// The events the docking framework sends to the tool windows it hosts,
// through each tab's target: a drop handed to the active tab's window and
// the question that goes with it, a change of the docked window's buttons
// and state, and the news that a window now lives in a docked window.

#include <wx/event.h>
#include <wx/gdicmn.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"

namespace vantic::panels {

class DockedWindow;
class DockedWindowInfo;
class IDragDockSource;

// Asks the active tab's window to take the dropped source; the drop counts
// as done unless a handler skips the event.
class DockInsertEvent : public wxEvent {
public:
    explicit DockInsertEvent(IDragDockSource* source = nullptr);
    wxEvent* Clone() const override { return new DockInsertEvent(*this); }
    IDragDockSource* source() const noexcept { return source_; }

private:
    IDragDockSource* source_ = nullptr;
};

// Whether the active tab's window takes an insert, and where (relative to it).
class DockQueryEvent : public wxEvent {
public:
    explicit DockQueryEvent(IDragDockSource* source = nullptr);
    wxEvent* Clone() const override { return new DockQueryEvent(*this); }
    IDragDockSource* source() const noexcept { return source_; }
    bool answer() const noexcept { return answer_; }
    void setAnswer(bool answer) noexcept { answer_ = answer; }
    const wxRect& rect() const noexcept { return rect_; }
    void setRect(const wxRect& rect) { rect_ = rect; }

private:
    IDragDockSource* source_ = nullptr;
    bool answer_ = false;
    wxRect rect_;
};

// The docked window's buttons and state changed.
class DockedWindowFlagsEvent : public wxEvent {
public:
    explicit DockedWindowFlagsEvent(DockedWindow* dockedWindow = nullptr);
    wxEvent* Clone() const override { return new DockedWindowFlagsEvent(*this); }
    DockedWindow* dockedWindow() const noexcept { return dockedWindow_.get(); }

private:
    zarn::GuardedPtr<DockedWindow> dockedWindow_;
};

// The window now lives in that docked window, as that tab.
class NotifyDockedWindowEvent : public wxEvent {
public:
    NotifyDockedWindowEvent(DockedWindow* dockedWindow = nullptr, zarn::RCPtr<DockedWindowInfo> info = {});
    NotifyDockedWindowEvent(const NotifyDockedWindowEvent& other);
    ~NotifyDockedWindowEvent() override;
    wxEvent* Clone() const override { return new NotifyDockedWindowEvent(*this); }
    DockedWindow* dockedWindow() const noexcept { return dockedWindow_.get(); }
    const zarn::RCPtr<DockedWindowInfo>& info() const noexcept { return info_; }

private:
    zarn::GuardedPtr<DockedWindow> dockedWindow_;
    zarn::RCPtr<DockedWindowInfo> info_;
};

wxDECLARE_EVENT(EVT_DOCK_INSERT, DockInsertEvent);
wxDECLARE_EVENT(EVT_DOCK_QUERY, DockQueryEvent);
wxDECLARE_EVENT(EVT_DOCKED_WINDOW_FLAGS, DockedWindowFlagsEvent);
wxDECLARE_EVENT(EVT_NOTIFY_DOCKED_WINDOW, NotifyDockedWindowEvent);

} // namespace vantic::panels
