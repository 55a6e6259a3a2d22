// Data objects through the drag engine.

#include "zarn/gui/wx/drag/DragData.h"

#include <algorithm>
#include <vector>

#include "zarn/gui/wx/drag/DragEventHandler.h"

namespace zarn::gui::wx {

namespace {

// Asks for the count first and then fills an array of that size. An empty vector is not passed on,
// as its data() may be null.
std::vector<wxDataFormat> formatsOf(const wxDataObject& object, wxDataObject::Direction direction)
{
    std::vector<wxDataFormat> formats(object.GetFormatCount(direction));
    if (!formats.empty())
        object.GetAllFormats(formats.data(), direction);
    return formats;
}

bool contains(const std::vector<wxDataFormat>& formats, const wxDataFormat& format)
{
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

} // namespace

// Moves the data through a byte buffer in one format that both sides know. False covers a null
// object, no shared format, a refused size and a failed read or write alike.
bool copyDataObject(wxDataObject* from, wxDataObject* to)
{
    if (from == nullptr || to == nullptr)
        return false;
    const std::vector<wxDataFormat> offered = formatsOf(*from, wxDataObject::Get);
    if (offered.empty())
        return false;
    wxDataFormat format = to->GetPreferredFormat(wxDataObject::Set);
    if (!contains(offered, format)) {
        const std::vector<wxDataFormat> wanted = formatsOf(*to, wxDataObject::Set);
        // The order of the source's formats decides when several are shared, so the first one
        // offered that the target takes wins.
        const auto shared =
            std::find_if(offered.begin(), offered.end(), [&](const wxDataFormat& f) { return contains(wanted, f); });
        if (shared == offered.end())
            return false;
        format = *shared;
    }
    const size_t size = from->GetDataSize(format);
    // A size that is no size (wxCONV_FAILED) or more than a drag carries is refused.
    if (size > kMaxDragDataSize)
        return false;
    // At least one byte, so that data() is a real pointer even for size 0; SetData() is still told
    // the true size.
    std::vector<char> buffer(std::max<size_t>(size, 1));
    if (!from->GetDataHere(format, buffer.data()))
        return false;
    return to->SetData(format, size, buffer.data());
}

bool isDropAccepted(const wxPoint& point, const wxPoint& screenPoint)
{
    return isAcceptedResult(queryDropAt(point, screenPoint));
}

wxDragResult dropAtPoint(const wxPoint& point, const wxPoint& screenPoint)
{
    // The screen point only finds the window. The other point travels in the event unchanged.
    wxWindow* window = DragEventHandler::windowAt(screenPoint);
    return window != nullptr ? dropAt(point, window) : wxDragNone;
}

} // namespace zarn::gui::wx
