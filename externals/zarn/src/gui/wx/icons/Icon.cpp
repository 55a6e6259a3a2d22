/*
 * Gives icons their basic operations: loading from a file, measuring, adding a background and
 * building a bundle of bitmaps for several scales. An icon holds a shared source that supplies
 * bitmaps by scale, plus a name that loadFile sets to the path; reset() clears both.
 */
#include "zarn/gui/wx/icons/Icon.h"

#include <cmath>

#include <wx/image.h>
#include <wx/log.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/icons/IconSourceBackground.h"
#include "zarn/gui/wx/icons/IconSourceScaled.h"

namespace zarn::gui::wx {

void Icon::reset()
{
    source_.reset();
    name_.clear();
}

bool Icon::loadFile(const String& path)
{
    // Cleared up front, so a failed load leaves an empty icon rather than the previous picture.
    reset();
    // A file that is no picture is an answer here, not something to tell the user.
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(toWx(path), wxBITMAP_TYPE_ANY) || !image.IsOk())
        return false;
    name_ = path;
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

Icon Icon::withBackground(const Icon& icon, const wxColour& colour)
{
    return Icon(IconSourceBackground::create(icon.source(), colour, colour, 0));
}

wxBitmapBundle Icon::bitmapBundle() const
{
    wxVector<wxBitmap> bitmaps;
    for (int scale : {100, 125, 150, 200, 300, 400}) {
        const wxBitmap bitmap = source_ ? source_->bitmap(scale) : wxBitmap();
        // A bundle refuses invalid bitmaps; an empty icon makes an empty bundle.
        if (bitmap.IsOk())
            bitmaps.push_back(bitmap);
    }
    return wxBitmapBundle::FromBitmaps(bitmaps);
}

// Keeps the proportions: 32 by 16 at height 24 has factor 1.5 and becomes 48 by 24. The width is
// at least 1, since a very narrow picture could round to 0. An invalid bitmap or height gives an
// invalid bitmap.
wxBitmap scaleBitmapToHeight(const wxBitmap& bitmap, int height)
{
    if (!bitmap.IsOk() || bitmap.GetHeight() <= 0 || height <= 0)
        return wxBitmap();
    const double factor = double(height) / bitmap.GetHeight();
    const int w = std::max(1, int(std::lround(bitmap.GetWidth() * factor)));
    const int h = std::max(1, int(std::lround(bitmap.GetHeight() * factor)));
    return wxBitmap(bitmap.ConvertToImage().Scale(w, h, wxIMAGE_QUALITY_HIGH));
}

String narrowToString(const char* bytes, size_t length) { return String(ansiToWideN(bytes, length)); }

} // namespace zarn::gui::wx
