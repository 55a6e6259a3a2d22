#include "zarn/gui/wx/core/SplashCanvas.h"

#include <wx/image.h>
#include <wx/settings.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/os/VersionInfo.h"

namespace zarn::gui::wx {

SplashCanvas::SplashCanvas(const wxBitmap& bitmap)
{
    wxImage image = bitmap.ConvertToImage();
    if (!image.HasAlpha())
        image.InitAlpha();
    bitmap_ = wxBitmap(image, 32);
    dc_.SelectObject(bitmap_);
    dc_.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc_.SetTextForeground(wxColour(255, 255, 255));
    dc_.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

SplashCanvas::~SplashCanvas()
{
    dc_.SelectObject(wxNullBitmap);
}

void SplashCanvas::setTextColour(const wxColour& colour)
{
    dc_.SetTextForeground(colour);
}

void SplashCanvas::setFont(const wxFont& font)
{
    dc_.SetFont(font);
}

void SplashCanvas::drawCentred(const wxRect& rect, const String& text)
{
    if (!dc_.IsOk())
        throw Exception(String(u"SplashCanvas::drawCentred: the picture was already taken."));
    const wxString label = toWx(text);
    const wxSize extent = dc_.GetTextExtent(label);
    const wxPoint at(rect.x + (rect.width - extent.x) / 2, rect.y + (rect.height - extent.y) / 2);
    dc_.DrawText(label, at);
    opaqueRects_.emplace_back(at, extent);
}

String SplashCanvas::versionText(const VersionInfo& info)
{
    const auto n = info.versionNumbers();
    return translate(u"%1.%2.%3 build %4").arg(n[0]).arg(n[1]).arg(n[2]).arg(n[3]).str();
}

void SplashCanvas::drawVersion(const wxRect& rect)
{
    const auto info = VersionInfo::forModule();
    drawCentred(rect, versionText(info ? *info : VersionInfo()));
}

void SplashCanvas::addOpaqueRect(const wxRect& rect)
{
    opaqueRects_.push_back(rect);
}

wxBitmap SplashCanvas::takeBitmap()
{
    dc_.SelectObject(wxNullBitmap);
    wxImage image = bitmap_.ConvertToImage();
    bitmap_ = wxNullBitmap;
    if (!image.HasAlpha())
        image.InitAlpha();
    const wxRect bounds(image.GetSize());
    unsigned char* alpha = image.GetAlpha();
    for (const wxRect& rect : opaqueRects_) {
        const wxRect clipped = rect.Intersect(bounds);
        if (clipped.IsEmpty())
            continue;
        for (int y = clipped.y; y < clipped.GetBottom() + 1; ++y)
            std::fill_n(alpha + static_cast<size_t>(y) * bounds.width + clipped.x, clipped.width, 255);
    }
    return wxBitmap(image, 32);
}

} // namespace zarn::gui::wx
