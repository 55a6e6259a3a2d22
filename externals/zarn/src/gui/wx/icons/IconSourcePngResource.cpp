#include "zarn/gui/wx/icons/IconSourcePngResource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <wx/bmpbndl.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include "zarn/markup/SvgDocument.h"

namespace zarn::gui::wx {

bool looksLikeSvg(const uint8_t* data, size_t size)
{
    static const uint8_t png[] = {0x89, 'P', 'N', 'G'};
    if (data == nullptr || size < 4)
        return false;
    return std::memcmp(data, png, 4) != 0;
}

wxSize svgDeclaredSize(const uint8_t* data, size_t size)
{
    SvgDocument::Handle document;
    try {
        SvgDocument::parse(document, std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
        return wxSize(16, 16);
    }
    const int w = int(std::lround(document->width()));
    const int h = int(std::lround(document->height()));
    return (w > 0 && h > 0) ? wxSize(w, h) : wxSize(16, 16);
}

wxBitmap renderSvg(const uint8_t* data, size_t size, const wxSize& pixels)
{
    // The parser writes into its input: give it a copy that ends with a NUL.
    std::string text(reinterpret_cast<const char*>(data), size);
    const wxBitmapBundle bundle = wxBitmapBundle::FromSVG(text.data(), pixels);
    if (!bundle.IsOk())
        return wxBitmap();
    return bundle.GetBitmap(pixels);
}

namespace {

wxBitmap decodePng(const uint8_t* data, size_t size)
{
    wxLogNull quiet;
    wxMemoryInputStream in(data, size);
    wxImage image;
    if (!image.LoadFile(in, wxBITMAP_TYPE_PNG))
        return wxBitmap();
    return wxBitmap(image);
}

} // namespace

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
    std::lock_guard guard(lock_);
    auto it = cache_.find(scale);
    if (it == cache_.end())
        it = cache_.emplace(scale, render(scale)).first;
    return it->second;
}

wxBitmap IconSourcePngResource::render(int scale) const
{
    const ResourceEntry* entry = provider_->find("png", name_, scale);
    if (entry == nullptr || scale <= 0)
        return wxBitmap();
    if (looksLikeSvg(entry->data, entry->size)) {
        // Vector pictures are drawn straight at the size the scale asks for.
        const wxSize base = svgDeclaredSize(entry->data, entry->size);
        const wxSize pixels(std::max(1, (base.x * scale + 50) / 100), std::max(1, (base.y * scale + 50) / 100));
        return renderSvg(entry->data, entry->size, pixels);
    }
    return rescaleBitmap(decodePng(entry->data, entry->size), scale, entry->scale);
}

wxBitmap IconSourcePngResource::scaledInside(const wxSize& size) const
{
    const ResourceIndex::EntryList* entries = provider_->find("png", name_);
    if (entries == nullptr || entries->empty())
        return wxBitmap();
    const ResourceEntry& largest = entries->back();
    if (looksLikeSvg(largest.data, largest.size)) {
        const wxSize base = svgDeclaredSize(largest.data, largest.size);
        const double factor = std::min(double(size.x) / base.x, double(size.y) / base.y);
        const wxSize pixels(std::max(1, int(std::lround(base.x * factor))), std::max(1, int(std::lround(base.y * factor))));
        return renderSvg(largest.data, largest.size, pixels);
    }
    return scaleBitmapInside(decodePng(largest.data, largest.size), size);
}

int IconSourcePngResource::baseScale() const
{
    const ResourceIndex::EntryList* entries = provider_->find("png", name_);
    return (entries == nullptr || entries->empty()) ? 100 : entries->front().scale;
}

bool IconSourcePngResource::isEqual(const IconSource& other) const
{
    const auto* o = dynamic_cast<const IconSourcePngResource*>(&other);
    return o != nullptr && o->provider_ == provider_ && o->name_ == name_;
}

} // namespace zarn::gui::wx
