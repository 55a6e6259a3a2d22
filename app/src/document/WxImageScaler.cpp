/*
 * Measures and rescales encoded pictures held in memory. The constructor registers the image
 * handlers that load relies on; when load fails, imageSize returns nullopt and scale an empty
 * vector.
 */
#include "document/WxImageScaler.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace {

// Handlers are process-wide; each is added once.
void addHandler(wxBitmapType type, wxImageHandler* (*make)())
{
    // wxImage takes ownership of an added handler, so make runs only when the type has none yet.
    if (!wxImage::FindHandler(type))
        wxImage::AddHandler(make());
}

bool load(std::span<const uint8_t> data, wxImage& image)
{
    if (data.empty())
        return false;
    // A bad picture is an answer here, not a message box.
    wxLogNull quiet;
    wxMemoryInputStream stream(data.data(), data.size());
    return image.LoadFile(stream, wxBITMAP_TYPE_ANY) && image.IsOk();
}

} // namespace

WxImageScaler::WxImageScaler()
{
    addHandler(wxBITMAP_TYPE_BMP, []() -> wxImageHandler* { return new wxBMPHandler; });
    addHandler(wxBITMAP_TYPE_PNG, []() -> wxImageHandler* { return new wxPNGHandler; });
    addHandler(wxBITMAP_TYPE_JPEG, []() -> wxImageHandler* { return new wxJPEGHandler; });
    addHandler(wxBITMAP_TYPE_GIF, []() -> wxImageHandler* { return new wxGIFHandler; });
}

std::optional<SetupImageScaler::Size> WxImageScaler::imageSize(std::span<const uint8_t> data) const
{
    wxImage image;
    if (!load(data, image))
        return std::nullopt;
    return Size{image.GetWidth(), image.GetHeight()};
}

std::vector<uint8_t> WxImageScaler::scale(std::span<const uint8_t> data, Size size) const
{
    wxImage image;
    if (size.width <= 0 || size.height <= 0 || !load(data, image))
        return {};
    // Read before Rescale, which replaces the image's contents and need not keep the type.
    const wxBitmapType type = image.GetType();
    image.Rescale(size.width, size.height, wxIMAGE_QUALITY_HIGH);
    wxLogNull quiet;
    for (const wxBitmapType format : {type, wxBITMAP_TYPE_PNG}) {
        // A new stream for each try keeps the partial output of a failed save out of the PNG that
        // follows.
        wxMemoryOutputStream out;
        if (!image.SaveFile(out, format) || out.GetSize() == 0)
            continue;
        std::vector<uint8_t> bytes(out.GetSize());
        out.CopyTo(bytes.data(), bytes.size());
        return bytes;
    }
    return {};
}
