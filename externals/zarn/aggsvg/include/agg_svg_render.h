#pragma once
// Rasterising the paths an svg_reader filled: the fit of a drawing into a
// target rectangle and the render into a pixel buffer, kept apart from any
// toolkit so that the tests and the fuzzer drive the same code.

#include <algorithm>

#include "agg_rasterizer_scanline_aa.h"
#include "agg_renderer_base.h"
#include "agg_renderer_scanline.h"
#include "agg_rendering_buffer.h"
#include "agg_scanline_p.h"
#include "agg_svg_path_renderer.h"
#include "agg_svg_reader.h"
#include "agg_trans_affine.h"

namespace agg::svg {

// The rectangle around every vertex of the paths, after their transforms;
// false (and the box untouched) when there is none.
bool path_bounds(path_renderer& paths, view_box& box);

// Scale s = min(tw / bw, th / bh), then the translation that centres the
// bounds in the target. False when nothing can be drawn: empty bounds or
// target, or numbers that are not finite.
bool fit_transform(const view_box& bounds, double tx, double ty, double tw, double th, trans_affine& mtx);

// Throws svg_error when a vertex, or a stroke half stroke_extent wide (see
// svg_reader::stroke_extent), would land so far beyond a width x height
// raster under mtx that the renderer's curve and join steps grow unbounded.
void check_reach(path_renderer& paths, double stroke_extent, const trans_affine& mtx, int width, int height);

// Draws the paths into the buffer under mtx, each path's opacity multiplied
// by opacity (taken within 0 to 1). Call check_reach first.
template <class PixelFormat>
void render_paths(path_renderer& paths, rendering_buffer& buffer, const trans_affine& mtx, double opacity)
{
    PixelFormat pixels(buffer);
    renderer_base<PixelFormat> base(pixels);
    renderer_scanline_aa_solid<renderer_base<PixelFormat>> solid(base);
    // Clipping in doubles: coordinates reach the fixed-point cells only after
    // they were cut to the raster.
    rasterizer_scanline_aa<rasterizer_sl_clip_dbl> rasterizer;
    scanline_p8 scanline;
    // The renderer's contour widens every fill by one unit unless told not to.
    paths.expand(0.0);
    // AGG's rgba8::opacity turns a product above 1 into the byte 1, and NaN
    // into anything: the opacity is kept within 0 to 1.
    opacity = opacity >= 0 ? std::min(opacity, 1.0) : 0.0;
    paths.render(rasterizer, scanline, solid, mtx, rect_i(0, 0, int(buffer.width()), int(buffer.height())), opacity);
}

} // namespace agg::svg
