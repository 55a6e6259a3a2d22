#include <screens/pages/ScreenPictureDecoderWx.h>

#include <screens/pages/ScreenPage.h>

#include "screens/pages/AggCanvasImage.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace screens {

zarn::raster::AggCanvas decodeScreenPicture(std::span<const uint8_t> bytes)
{
    if (bytes.empty())
        return {};
    // A picture that does not decode is an answer, not a message for the user.
    wxLogNull quiet;
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(stream, wxBITMAP_TYPE_ANY))
        return {};
    return screens::canvasFromImage(image);
}

void installScreenPictureDecoder()
{
    // Handlers are process-wide; each is added once.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxImage::AddHandler(new wxJPEGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_GIF))
        wxImage::AddHandler(new wxGIFHandler);
    ScreenPage::setPictureDecoder(decodeScreenPicture);
}

} // namespace screens
