#pragma once
// What the drag engine asks the window under the pointer: would it take a
// drop (EVT_DRAG_QUERY), take it now (EVT_DRAG_DROP), and that the pointer
// came in (EVT_DRAG_ENTER) or went out (EVT_DRAG_LEAVE). A window answers by
// setting the result; only copy, move and link count as accepted.

#include <wx/dnd.h>
#include <wx/event.h>
#include <wx/gdicmn.h>

#include "zarn/base/String.h"

namespace zarn::gui::wx {

class DragDropEvent : public wxEvent {
public:
    explicit DragDropEvent(wxEventType type = wxEVT_NULL, const wxPoint& point = wxDefaultPosition);

    wxEvent* Clone() const override { return new DragDropEvent(*this); }

    // The drag's current point, in screen coordinates.
    const wxPoint& point() const noexcept { return point_; }
    wxDragResult result() const noexcept { return result_; }
    void setResult(wxDragResult result) noexcept { result_ = result; }
    bool isAccepted() const noexcept;

    // The running drag's data, through its source: the data object (null
    // without source or data), whether it reads in a format, and its text
    // from either text format (empty when it has none).
    wxDataObject* dataObject() const;
    bool hasFormat(const String& formatId) const;
    String text() const;

private:
    wxPoint point_;
    wxDragResult result_ = wxDragNone;
};

// Copy, move and link; none, error and cancel are refusals.
bool isAcceptedResult(int result) noexcept;

wxDECLARE_EVENT(EVT_DRAG_QUERY, DragDropEvent);
wxDECLARE_EVENT(EVT_DRAG_DROP, DragDropEvent);
wxDECLARE_EVENT(EVT_DRAG_ENTER, DragDropEvent);
wxDECLARE_EVENT(EVT_DRAG_LEAVE, DragDropEvent);

} // namespace zarn::gui::wx
