#include "zarn/gui/wx/icons/IconSourceSvg.h"

#include <algorithm>
#include <cmath>

#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/icons/Icon.h"

namespace zarn::gui::wx {

namespace {

// Pictures beyond this many pixels a side are not drawn: a description
// asking for more is damaged, and the raster would not fit in memory.
constexpr double kMaxSide = 8192;

} // namespace

IconSourceSvg::IconSourceSvg(SvgDrawing::Holder& drawing, int baseSize)
    : drawing_(SvgDrawing::release(drawing)), baseSize_(baseSize)
{
    if (!drawing_)
        drawing_ = SvgDrawing::create();
}

IconSourceSvg::IconSourceSvg(SvgDrawing::Holder&& drawing, int baseSize) : IconSourceSvg(drawing, baseSize) {}

std::shared_ptr<IconSourceSvg> IconSourceSvg::fromText(const std::string& svgText, int baseSize)
{
    SvgDrawing::Holder drawing = SvgDrawing::create();
    drawing->load(svgText);
    return std::make_shared<IconSourceSvg>(drawing, baseSize);
}

double IconSourceSvg::baseFactor(double width) const
{
    // A base size of 0 would draw nothing at all: it counts as not given.
    if (baseSize_ > 0 && width > 0 && std::abs(width - baseSize_) > 1e-6)
        return baseSize_ / width;
    return 1.0;
}

wxBitmap IconSourceSvg::bitmap(int scale) const
{
    if (scale == cachedScale_)
        return cached_;
    const SvgDrawing::Bounds b = drawing_->bounds();
    wxBitmap result;
    if (b.width > 0 && b.height > 0 && scale > 0) {
        const double f = scale / 100.0 * baseFactor(b.width);
        const double w = std::ceil(b.width * f);
        const double h = std::ceil(b.height * f);
        if (w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide) {
            result = transparentBitmap(int(w), int(h));
            result.SetScaleFactor(scale / 100.0);
            // The drawing fills the bitmap; it is fitted there whatever its origin.
            drawing_->render(result, wxRect(0, 0, int(w), int(h)), 1.0);
        }
    }
    cached_ = result;
    cachedScale_ = scale;
    return cached_;
}

wxBitmap IconSourceSvg::scaledInside(const wxSize& size) const
{
    wxBitmap result = transparentBitmap(size.x, size.y);
    const SvgDrawing::Bounds b = drawing_->bounds();
    if (!result.IsOk() || b.width <= 0 || b.height <= 0)
        return result;
    // Drawn at its own size, centred; the scale factor tells how much the box
    // could have enlarged it.
    const int w = int(std::lround(b.width));
    const int h = int(std::lround(b.height));
    drawing_->render(result, wxRect(size.x / 2 - w / 2, size.y / 2 - h / 2, w, h), 1.0);
    result.SetScaleFactor(std::min(size.x / b.width, size.y / b.height) * baseFactor(b.width));
    return result;
}

bool IconSourceSvg::equals(const IconSource& other) const
{
    const auto* o = dynamic_cast<const IconSourceSvg*>(&other);
    if (o == nullptr || o->baseSize_ != baseSize_)
        return false;
    // Drawings made in code carry no text; only the same object is equal then.
    if (drawing_->source().empty() || o->drawing_->source().empty())
        return o == this;
    return o->drawing_->source() == drawing_->source();
}

Icon svgIcon(const std::string& pathData, const Rgba& colour)
{
    SvgDrawing::Holder drawing = SvgDrawing::create();
    drawing->setBounds(0, 0, 16, 16);
    drawing->addPath(pathData, colour);
    return Icon(std::make_shared<IconSourceSvg>(drawing, -1));
}

Icon svgIcon(const std::string& pathData)
{
    const wxColour text = systemColour(SystemColour::ButtonText);
    return svgIcon(pathData, Rgba{text.Red(), text.Green(), text.Blue(), text.Alpha()});
}

} // namespace zarn::gui::wx
