// The drag engine's drop events and the drag's data as a target sees it.

#include "zarn/gui/wx/drag/DragDropEvent.h"

#include <wx/dataobj.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/drag/DragData.h"
#include "zarn/gui/wx/drag/DragEventHandler.h"

namespace zarn::gui::wx {

wxDEFINE_EVENT(EVT_DRAG_QUERY, DragDropEvent);
wxDEFINE_EVENT(EVT_DRAG_DROP, DragDropEvent);
wxDEFINE_EVENT(EVT_DRAG_ENTER, DragDropEvent);
wxDEFINE_EVENT(EVT_DRAG_LEAVE, DragDropEvent);

// An event built from the plain wxEvent base does not propagate, so a window that leaves it
// unhandled does not pass it up to its parent.
DragDropEvent::DragDropEvent(wxEventType type, const wxPoint& point) : wxEvent(wxID_ANY, type), point_(point) {}

bool DragDropEvent::isAccepted() const noexcept { return isAcceptedResult(result_); }

// The three real drop effects count as accepted; wxDragNone, wxDragCancel and wxDragError do not.
bool isAcceptedResult(int result) noexcept
{
    return result == wxDragCopy || result == wxDragMove || result == wxDragLink;
}

// The event carries no data itself but asks the engine for the current source. endDrag() forgets
// the source only after the handler's drop() has returned, so a target can still read it during
// the drop.
wxDataObject* DragDropEvent::dataObject() const
{
    IDragSource* source = DragEventHandler::instance().source();
    return source != nullptr ? source->dataObject() : nullptr;
}

bool DragDropEvent::hasFormat(const String& formatId) const
{
    IDragSource* source = DragEventHandler::instance().source();
    return source != nullptr && source->hasFormat(formatId);
}

String DragDropEvent::text() const
{
    wxDataObject* data = dataObject();
    if (data == nullptr)
        return String();
    // Either text format is enough, since copyDataObject() settles on one that both objects share.
    if (!data->IsSupported(wxDF_TEXT, wxDataObject::Get) && !data->IsSupported(wxDF_UNICODETEXT, wxDataObject::Get))
        return String();
    wxTextDataObject text;
    return copyDataObject(data, &text) ? fromWx(text.GetText()) : String();
}

bool IDragSource::hasFormat(const String& formatId)
{
    wxDataFormat format;
    format.SetId(toWx(formatId));
    wxDataObject* data = dataObject();
    return data != nullptr && data->IsSupported(format, wxDataObject::Get);
}

} // namespace zarn::gui::wx
