/*
 * Loads an icon from a named "png" resource that may hold either a PNG or an SVG picture. The
 * provider picks an entry for the requested scale; SVG data is rendered directly at the target
 * size, while PNG data is decoded and resampled if the entry has another scale. The bitmap for the
 * last scale is cached, and failed lookups or decodes yield an invalid bitmap that is cached in
 * the same way.
 */
#include "zarn/gui/wx/icons/IconSourcePngResource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "zarn/gui/wx/icons/IconSourceScaled.h"
#include "zarn/gui/wx/icons/SvgDrawing.h"

namespace zarn::gui::wx {

bool looksLikeSvg(const uint8_t* data, size_t size)
{
    static const uint8_t png[] = {0x89, 'P', 'N', 'G'};
    if (data == nullptr || size < 4)
        return false;
    // Data that lacks the PNG signature is taken for SVG; whether it really is one shows when it
    // is parsed.
    return std::memcmp(data, png, 4) != 0;
}

namespace {

SvgDrawing::Holder parseSvg(const uint8_t* data, size_t size)
{
    SvgDrawing::Holder drawing = SvgDrawing::create();
    try {
        drawing->load(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
        // A parse error becomes a null holder, which the callers turn into a default size or an
        // invalid bitmap.
        return nullptr;
    }
    return drawing;
}

} // namespace

wxSize svgDeclaredSize(const uint8_t* data, size_t size)
{
    const SvgDrawing::Holder drawing = parseSvg(data, size);
    if (!drawing)
        return wxSize(16, 16);
    const SvgDrawing::Bounds b = drawing->bounds();
    const int w = int(std::lround(b.width));
    const int h = int(std::lround(b.height));
    // Sizes that round to zero or less fall back to 16x16, as unparsable data does, so the caller
    // has a usable base to scale.
    return (w > 0 && h > 0) ? wxSize(w, h) : wxSize(16, 16);
}

wxBitmap renderSvg(const uint8_t* data, size_t size, const wxSize& pixels)
{
    const SvgDrawing::Holder drawing = parseSvg(data, size);
    wxBitmap bitmap = transparentBitmap(pixels.x, pixels.y);
    if (!drawing || !bitmap.IsOk())
        return wxBitmap();
    try {
        drawing->render(bitmap, wxRect(0, 0, pixels.x, pixels.y), 1.0);
    } catch (const std::exception&) {
        return wxBitmap();
    }
    return bitmap;
}

bool decodePng(const uint8_t* data, size_t size, wxBitmap& out)
{
    // Cleared first, so a failed decode does not leave an earlier picture in out.
    out = wxBitmap();
    wxLogNull quiet;
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    wxMemoryInputStream in(data, size);
    wxImage image;
    if (!image.LoadFile(in, wxBITMAP_TYPE_PNG))
        return false;
    out = wxBitmap(image, 32);
    return out.IsOk();
}

IconSourcePngResource::IconSourcePngResource(std::string resourceName, const ResourceProvider& provider)
    : name_(std::move(resourceName)), provider_(&provider)
{
}

std::shared_ptr<IconSourcePngResource> IconSourcePngResource::create(std::string resourceName,
                                                                     const ResourceProvider& provider)
{
    return std::make_shared<IconSourcePngResource>(std::move(resourceName), provider);
}

wxBitmap IconSourcePngResource::bitmap(int scale) const
{
    if (provider_ == nullptr)
        throw std::runtime_error("Invalid resource collection");
    if (scale != cachedScale_) {
        cached_ = render(scale);
        cachedScale_ = scale;
    }
    return cached_;
}

wxBitmap IconSourcePngResource::render(int scale) const
{
    // The entry found may have a different scale from the one requested, which the last line of
    // this method has to correct.
    const ResourceEntry* entry = provider_->find("png", name_, scale);
    if (entry == nullptr || scale <= 0)
        return wxBitmap();
    if (looksLikeSvg(entry->data, entry->size)) {
        // Vector pictures are drawn straight at the size the scale asks for.
        const wxSize base = svgDeclaredSize(entry->data, entry->size);
        // Adding 50 rounds to the nearest pixel: a base of 22 at scale 125 gives (2750 + 50) / 100
        // = 28. At least one pixel remains in each direction.
        const wxSize pixels(std::max(1, (base.x * scale + 50) / 100), std::max(1, (base.y * scale + 50) / 100));
        wxBitmap bitmap = renderSvg(entry->data, entry->size, pixels);
        if (bitmap.IsOk())
            bitmap.SetScaleFactor(scale / 100.0);
        return bitmap;
    }
    wxBitmap bitmap;
    if (!decodePng(entry->data, entry->size, bitmap))
        return wxBitmap();
    bitmap.SetScaleFactor(scale / 100.0);
    // An entry of 32 pixels at scale 200 requested at 150 is resampled to 150 * 32 / 200 = 24
    // pixels.
    return entry->scale == scale ? bitmap : rescaleBitmap(bitmap, entry->scale, scale);
}

wxBitmap IconSourcePngResource::scaledInside(const wxSize& size) const
{
    // Starting from the largest listed scale gives the resampling the most detail. This goes
    // through bitmap(), so it also replaces the cached picture.
    const wxBitmap largest = bitmap(maxScale());
    if (!largest.IsOk())
        return largest;
    wxBitmap fitted = IconSourceScaled(largest, 100).scaledInside(size);
    // IconSourceScaled uses pixel lengths as scales here, so a longest side of 24 would leave a
    // scale factor of 0.24. The result is meant in plain pixels, hence 1.
    if (fitted.IsOk())
        fitted.SetScaleFactor(1);
    return fitted;
}

int IconSourcePngResource::maxScale() const
{
    const ResourceIndex::EntryList* entries = provider_ != nullptr ? provider_->find("png", name_) : nullptr;
    int largest = 100;
    if (entries != nullptr)
        for (const ResourceEntry& entry : *entries)
            largest = std::max(largest, int(entry.scale));
    return largest;
}

// Compares the provider's address and the name, without loading or decoding anything.
bool IconSourcePngResource::equals(const IconSource& other) const
{
    const auto* o = dynamic_cast<const IconSourcePngResource*>(&other);
    return o != nullptr && o->provider_ == provider_ && o->name_ == name_;
}

} // namespace zarn::gui::wx
