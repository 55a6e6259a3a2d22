#include "zarn/gui/wx/icons/Icon.h"

#include <wx/image.h>
#include <wx/log.h>

#include "zarn/gui/wx/icons/IconSourceScaled.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

void Icon::reset()
{
    source_.reset();
    filePath_.clear();
}

bool Icon::loadFile(const String& path)
{
    reset();
    // A file that is no picture is an answer here, not something to tell the user.
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(toWx(path), wxBITMAP_TYPE_ANY) || !image.IsOk())
        return false;
    filePath_ = path;
    source_ = std::make_shared<IconSourceScaled>(wxBitmap(image), 100);
    return true;
}

wxSize Icon::bitmapSize(const wxWindow* window) const
{
    if (!source_)
        return wxSize(0, 0);
    const wxBitmap bitmap = IconSource::bitmapForWindow(*source_, window);
    return bitmap.IsOk() ? bitmap.GetSize() : wxSize(0, 0);
}

String narrowToString(const char* bytes, size_t length) { return String(ansiToWideN(bytes, length)); }

} // namespace zarn::gui::wx
