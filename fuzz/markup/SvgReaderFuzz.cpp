// Reads arbitrary bytes as an SVG document into AGG paths and draws what was
// read, fitted into a small raster as the SVG drawing does: refusals are
// svg_error or zarn::Exception, never a crash, an overflow or a hang.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>
#include <vector>

#include "agg_pixfmt_rgba.h"
#include "agg_svg_reader.h"
#include "agg_svg_render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    agg::svg::path_renderer paths;
    agg::svg::svg_reader reader(paths);
    try {
        reader.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
        // Refused; what was read before the fault is drawn all the same.
    }
    agg::svg::view_box bounds = reader.viewBox();
    if ((bounds.width == 0 || bounds.height == 0) && !agg::svg::path_bounds(paths, bounds))
        return 0;
    constexpr int kSize = 24;
    agg::trans_affine mtx;
    if (!agg::svg::fit_transform(bounds, 0, 0, kSize, kSize, mtx))
        return 0;
    try {
        agg::svg::check_reach(paths, reader.stroke_extent(), mtx, kSize, kSize);
    } catch (const agg::svg::svg_error&) {
        return 0;
    }
    std::vector<uint8_t> pixels(kSize * kSize * 4, 0);
    agg::rendering_buffer buffer(pixels.data(), kSize, kSize, kSize * 4);
    agg::svg::render_paths<agg::pixfmt_rgba32_plain>(paths, buffer, mtx, 1.0);
    return 0;
}
