#pragma once
// Data through the drag engine's drags: copying a data object into another
// through a format both know, and the two answers a drag owner asks of the
// window under a point.

#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/gdicmn.h>

namespace zarn::gui::wx {

// Copies from into to through the first format they share (to's preferred
// one when from offers it). False when either is null, they share no format,
// the data is larger than kMaxDragDataSize or a side refuses; to is then
// untouched unless its own SetData failed half way.
bool copyDataObject(wxDataObject* from, wxDataObject* to);
inline constexpr size_t kMaxDragDataSize = size_t(256) << 20;

// Whether the window at screenPoint would take a drop (copy, move or link).
bool isDropAccepted(const wxPoint& point, const wxPoint& screenPoint);
// Drops on the window at screenPoint; wxDragNone when no window is there.
wxDragResult dropAtPoint(const wxPoint& point, const wxPoint& screenPoint);

} // namespace zarn::gui::wx
