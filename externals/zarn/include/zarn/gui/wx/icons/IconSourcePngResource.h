#pragma once
// An icon drawn from an embedded picture resource of type "png": the entry
// nearest the display scale is decoded (PNG) or rendered (SVG, drawn for
// this program) and resized to the scale when it was made for another.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "zarn/resource/ResourceIndex.h"
#include "zarn/gui/wx/icons/IconSource.h"

namespace zarn::gui::wx {

class IconSourcePngResource : public IconSource {
public:
    // The provider must outlive the source (the application's does).
    IconSourcePngResource(std::string resourceName, const ResourceProvider& provider);
    static std::shared_ptr<IconSourcePngResource> create(std::string resourceName, const ResourceProvider& provider);

    wxBitmap bitmap(int scale) const override;
    std::string resourceName() const override { return name_; }
    wxBitmap scaledInside(const wxSize& size) const override;
    int baseScale() const override;
    bool isEqual(const IconSource& other) const override;

private:
    wxBitmap render(int scale) const;

    std::string name_;
    const ResourceProvider* provider_;
    mutable std::mutex lock_;
    mutable std::map<int, wxBitmap> cache_;
};

// Renders SVG text at the given pixel size; an invalid bitmap when it cannot.
wxBitmap renderSvg(const uint8_t* data, size_t size, const wxSize& pixels);
// The size an SVG text declares (width, height), 16 x 16 when it declares none.
wxSize svgDeclaredSize(const uint8_t* data, size_t size);
// True for bytes that start like SVG or XML text rather than a PNG signature.
bool looksLikeSvg(const uint8_t* data, size_t size);

} // namespace zarn::gui::wx
