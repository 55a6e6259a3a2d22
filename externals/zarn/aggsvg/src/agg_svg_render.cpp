/*
 * Measures the paths, fits a box into a target rectangle and refuses drawings that reach too far.
 * fit_transform and path_bounds return false and leave their output alone when they have no usable
 * result; check_reach throws instead and passes over paths without bounds.
 */
#include "agg_svg_render.h"

#include <algorithm>
#include <cmath>

namespace agg::svg {

namespace {

// Past this many pixels beyond the raster, curve and round-join steps grow
// without bound; real pictures stay far inside it.
constexpr double max_device_reach = 1 << 24;

} // namespace

bool path_bounds(path_renderer& paths, view_box& box)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    paths.bounding_rect(&x1, &y1, &x2, &y2);
    // Negated so that NaN counts as no bounds too.
    if (!(x1 <= x2 && y1 <= y2))
        return false;
    box = view_box{x1, y1, x2 - x1, y2 - y1};
    return true;
}

bool fit_transform(const view_box& bounds, double tx, double ty, double tw, double th, trans_affine& mtx)
{
    const view_box& b = bounds;
    if (b.width == 0 || b.height == 0)
        return false;
    const double s = std::min(tw / b.width, th / b.height);
    // Centres the scaled box: 100 by 50 at the origin into 16 by 16 gives s = 0.16, ox = 0, oy =
    // 4.
    const double ox = tw / 2 + tx - s * b.width / 2 - b.x * s;
    const double oy = th / 2 + ty - s * b.height / 2 - b.y * s;
    if (!(s > 0) || !std::isfinite(s) || !std::isfinite(ox) || !std::isfinite(oy))
        return false;
    mtx = trans_affine_scaling(s);
    mtx *= trans_affine_translation(ox, oy);
    return true;
}

void check_reach(path_renderer& paths, double stroke_extent, const trans_affine& mtx, int width, int height)
{
    view_box box;
    if (!path_bounds(paths, box))
        return;
    const double limit = max_device_reach + std::max(width, height);
    // The root of the determinant is the mean scale: 2 by 8 widens a stroke by 4.
    const double reach = stroke_extent * std::sqrt(std::fabs(mtx.determinant()));
    const double corners[4][2] = {
        {box.x, box.y}, {box.x + box.width, box.y}, {box.x, box.y + box.height}, {box.x + box.width, box.y + box.height}};
    for (const auto& corner : corners) {
        double x = corner[0];
        double y = corner[1];
        mtx.transform(&x, &y);
        // This form also throws on NaN.
        if (!(std::fabs(x) + reach <= limit && std::fabs(y) + reach <= limit))
            throw svg_error("The SVG drawing reaches too far beyond the raster to be drawn at this size");
    }
}

} // namespace agg::svg
