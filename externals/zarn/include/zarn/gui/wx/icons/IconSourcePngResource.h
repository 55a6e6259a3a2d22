#pragma once
// An icon drawn from an embedded picture resource of type "png": the entry
// nearest the display scale is decoded (PNG) or drawn (SVG, drawn for this
// program) and resized to the scale when it was made for another. The last
// bitmap is kept for its scale.

#include <memory>
#include <string>

#include "zarn/resource/ResourceIndex.h"
#include "zarn/gui/wx/icons/IconSource.h"

namespace zarn::gui::wx {

class IconSourcePngResource : public IconSource {
public:
    // The provider must outlive the source (the application's does).
    IconSourcePngResource(std::string resourceName, const ResourceProvider& provider);
    static std::shared_ptr<IconSourcePngResource> create(std::string resourceName, const ResourceProvider& provider);

    // A name the provider does not hold gives the null bitmap.
    wxBitmap bitmap(int scale) const override;
    String name() const override { return fromUtf8(name_); }
    // The largest picture fitted into the box.
    wxBitmap scaledInside(const wxSize& size) const override;
    // The largest scale drawn, at least 100.
    int maxScale() const override;
    bool equals(const IconSource& other) const override;

    const std::string& resourceName() const noexcept { return name_; }

private:
    wxBitmap render(int scale) const;

    std::string name_;
    const ResourceProvider* provider_;
    mutable wxBitmap cached_;
    mutable int cachedScale_ = 0;
};

// PNG bytes into a 32-bit bitmap; false (and the null bitmap) when they are no PNG.
bool decodePng(const uint8_t* data, size_t size, wxBitmap& out);
// Draws SVG text at the given pixel size through SvgDrawing; the null bitmap
// when the text does not parse or the size is empty.
wxBitmap renderSvg(const uint8_t* data, size_t size, const wxSize& pixels);
// The size an SVG text declares (width, height), 16 x 16 when it declares none.
wxSize svgDeclaredSize(const uint8_t* data, size_t size);
// True for bytes that start like SVG or XML text rather than a PNG signature.
bool looksLikeSvg(const uint8_t* data, size_t size);

} // namespace zarn::gui::wx
