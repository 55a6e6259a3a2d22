/*
 * Keeps a vector drawing as AGG paths, filled from SVG text or from single path strings, and
 * rasterises it into a wxBitmap. Rendering fits the drawing's bounds into a target rectangle,
 * checks how far the result reaches and then draws straight into the bitmap's raw pixels, in a
 * format chosen by whether the bitmap has alpha. Standard exceptions caught from the parser and
 * the reach check are rethrown as SvgParseException or Exception with the same text.
 */
#include "zarn/gui/wx/icons/SvgDrawing.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include <wx/bitmap.h>
#include <wx/gdicmn.h>
#include <wx/rawbmp.h>

#include "agg_pixfmt_rgb.h"
#include "agg_pixfmt_rgba.h"
#include "agg_svg_path_renderer.h"
#include "agg_svg_reader.h"
#include "agg_svg_render.h"

#include "zarn/markup/SvgDocument.h"

namespace zarn::gui::wx {

namespace {

// Raw pixel layouts of wxGTK: GdkPixbuf, RGB and straight-alpha RGBA.
static_assert(wxAlphaPixelFormat::RED == 0 && wxAlphaPixelFormat::GREEN == 1 && wxAlphaPixelFormat::BLUE == 2 &&
              wxAlphaPixelFormat::ALPHA == 3 && wxAlphaPixelFormat::SizePixel == 4);
static_assert(wxNativePixelFormat::RED == 0 && wxNativePixelFormat::GREEN == 1 && wxNativePixelFormat::BLUE == 2 &&
              wxNativePixelFormat::SizePixel == 3);

template <class PixelFormat, class PixelData>
void rasterise(agg::svg::path_renderer& paths, PixelData& data, const agg::trans_affine& mtx, double opacity)
{
    // Wraps the bitmap's own memory without a copy. The row stride is passed along because rows
    // may be padded beyond width times pixel size.
    agg::rendering_buffer buffer(reinterpret_cast<agg::int8u*>(data.GetPixels().m_ptr), unsigned(data.GetWidth()),
                                 unsigned(data.GetHeight()), data.GetRowStride());
    agg::svg::render_paths<PixelFormat>(paths, buffer, mtx, opacity);
}

} // namespace

struct SvgDrawing::Impl {
    Bounds bounds;
    agg::svg::path_renderer paths;
    std::string source;
    // Half the widest stroke, in the units the bounds are in.
    double strokeExtent = 0;
};

SvgDrawing::SvgDrawing() : impl_(std::make_unique<Impl>()) {}

SvgDrawing::~SvgDrawing() = default;

SvgDrawing::Holder SvgDrawing::create() { return Holder(new SvgDrawing()); }

void SvgDrawing::reset(Holder& holder) { holder = create(); }

SvgDrawing::Holder SvgDrawing::release(Holder& holder) { return std::move(holder); }

const std::string& SvgDrawing::source() const noexcept { return impl_->source; }

void SvgDrawing::load(const std::string& svgText)
{
    agg::svg::svg_reader reader(impl_->paths);
    try {
        reader.parse(svgText);
    } catch (const std::exception& e) {
        // The reader works directly on the stored paths, so strokes read before the error still
        // have to count in the reach check of render().
        impl_->strokeExtent = std::max(impl_->strokeExtent, reader.stroke_extent());
        throw SvgParseException(fromUtf8(e.what()));
    }
    impl_->strokeExtent = std::max(impl_->strokeExtent, reader.stroke_extent());
    // Bounds and source text change only after a complete parse; when parsing fails the earlier
    // ones remain.
    const agg::svg::view_box& box = reader.viewBox();
    impl_->bounds = Bounds{box.x, box.y, box.width, box.height};
    impl_->source = svgText;
}

void SvgDrawing::setBounds(double x, double y, double width, double height)
{
    impl_->bounds = Bounds{x, y, width, height};
}

SvgDrawing::Bounds SvgDrawing::bounds() const
{
    // A width or height of 0 counts as not given, and the extent is then measured from the paths
    // on each call.
    if (impl_->bounds.width != 0 && impl_->bounds.height != 0)
        return impl_->bounds;
    agg::svg::view_box box;
    // Without paths: an empty box (its far corner before its origin), which a
    // union with any other box leaves unchanged.
    if (!agg::svg::path_bounds(impl_->paths, box))
        return Bounds{1, 1, -1, -1};
    return Bounds{box.x, box.y, box.width, box.height};
}

void SvgDrawing::addPath(const std::string& pathData, const Rgba& colour)
{
    agg::svg::path_renderer& paths = impl_->paths;
    agg::svg::svg_reader reader(paths);
    try {
        // The fill is meant for this path alone. The attributes are pushed before it and popped
        // after it, on the error route as well, so that the stack is level again for the next
        // path.
        paths.push_attr();
        paths.fill(agg::rgba8(colour.red, colour.green, colour.blue, colour.alpha));
        paths.begin_path();
        try {
            reader.parse_path_data(pathData);
        } catch (...) {
            paths.end_path();
            paths.pop_attr();
            throw;
        }
        paths.end_path();
        paths.pop_attr();
    } catch (const agg::svg::exception& e) {
        throw SvgParseException(fromUtf8(e.msg() != nullptr ? e.msg() : "SVG path renderer error"));
    } catch (const std::exception& e) {
        throw SvgParseException(fromUtf8(e.what()));
    }
}

void SvgDrawing::render(wxBitmap& bitmap, const wxRect& target, double opacity) const
{
    const Bounds b = bounds();
    agg::trans_affine mtx;
    // A bitmap that is not valid, or bounds that cannot be fitted into the target, end the call
    // without drawing and without an error.
    if (!bitmap.IsOk() ||
        !agg::svg::fit_transform(agg::svg::view_box{b.x, b.y, b.width, b.height}, target.x, target.y, target.width,
                                 target.height, mtx))
        return;
    try {
        // Runs before any pixel is written, so a refused drawing leaves the bitmap as it was.
        agg::svg::check_reach(impl_->paths, impl_->strokeExtent, mtx, bitmap.GetWidth(), bitmap.GetHeight());
    } catch (const std::exception& e) {
        throw Exception(fromUtf8(e.what()));
    }
    if (bitmap.HasAlpha()) {
        {
            // The inner block ends the raw pixel access before UseAlpha() is called on the bitmap.
            wxAlphaPixelData data(bitmap);
            if (!data)
                return;
            rasterise<agg::pixfmt_rgba32_plain>(impl_->paths, data, mtx, opacity);
        }
        bitmap.UseAlpha(true);
    } else {
        wxNativePixelData data(bitmap);
        if (!data)
            return;
        rasterise<agg::pixfmt_rgb24>(impl_->paths, data, mtx, opacity);
    }
}

} // namespace zarn::gui::wx
