/*
 * Holds the options of a graphic resize, stores them in a setup item and carries them out on an
 * image. load() and save() use the same value ids, so a saved record reads back field by field.
 * apply() checks the input, settles the scale, fills a target of the wanted size and draws the
 * resampled source over it with Anti-Grain Geometry. It leaves the source unchanged and throws for
 * input it cannot draw.
 */
#include <screens/graphics/GraphicResizeSettings.h>

#include <opalite/ValueInterface.h>
#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <agg_image_accessors.h>
#include <agg_image_filters.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#include <cmath>

using zarn::image::RgbaImage;

namespace {

template <typename T>
void resizeSettingsRead(const ValueInterface& item, uint16_t vid, T& field)
{
    // Read into a local first, so a value the item does not have leaves the field at its default.
    T value{};
    if (item.getValueTP(vid, &value))
        field = value;
}

void resizeSettingsReadBool(const ValueInterface& item, uint16_t vid, bool& field)
{
    uint8_t value = 0;
    if (item.getValueTP(vid, &value))
        field = value != 0;
}

} // namespace

void GraphicResizeSettings::load(const ValueInterface& item)
{
    *this = GraphicResizeSettings{};
    // The colour starts as all zeros when loading, so an item without a stored colour yields a
    // fully clear one.
    backgroundColour = {0, 0, 0, 0};
    resizeSettingsReadBool(item, VID_AUTO, autoFit);
    resizeSettingsReadBool(item, VID_SHAPE, maintainAspectRatio);
    resizeSettingsRead(item, VID_SIZEXPCNT, scaleX);
    resizeSettingsRead(item, VID_SIZEYPCNT, scaleY);
    resizeSettingsRead(item, VID_POSXPCNT, offsetX);
    resizeSettingsRead(item, VID_POSYPCNT, offsetY);
    // A size the item lacks stays 0, which apply() later refuses as a target.
    uint16_t width = 0;
    uint16_t height = 0;
    item.getValueTP(VID_SIZEX, &width);
    item.getValueTP(VID_SIZEY, &height);
    targetWidth = width;
    targetHeight = height;
    std::array<uint8_t, 4> colour{};
    // The colour is taken only when exactly four bytes are stored; any other length keeps the
    // zeros set above.
    if (item.valueSize(VID_BK_RGB) == colour.size() && item.getValue(VID_BK_RGB, colour.data(), uint32_t(colour.size())))
        backgroundColour = colour;
    resizeSettingsReadBool(item, VID_TRANSPARENT, transparent);
}

void GraphicResizeSettings::save(ValueInterface& item) const
{
    item.setValueT<uint8_t>(VID_AUTO, autoFit ? 1 : 0);
    item.setValueT<uint8_t>(VID_SHAPE, maintainAspectRatio ? 1 : 0);
    item.setValueT<double>(VID_SIZEXPCNT, scaleX);
    item.setValueT<double>(VID_SIZEYPCNT, scaleY);
    item.setValueT<double>(VID_POSXPCNT, offsetX);
    item.setValueT<double>(VID_POSYPCNT, offsetY);
    // The size is stored in 16 bits, so it has to lie within 0 to 65535 to read back unchanged.
    item.setValueT<uint16_t>(VID_SIZEX, uint16_t(targetWidth));
    item.setValueT<uint16_t>(VID_SIZEY, uint16_t(targetHeight));
    item.setValue(VID_BK_RGB, backgroundColour.data(), uint32_t(backgroundColour.size()));
    item.setValueT<uint8_t>(VID_TRANSPARENT, transparent ? 1 : 0);
}

RgbaImage GraphicResizeSettings::apply(const RgbaImage& source) const
{
    if (!source.isValid())
        throw zarn::Exception(zarn::translate(u"Cannot resize an empty graphic"));
    const int tw = targetWidth;
    const int th = targetHeight;
    if (tw < 1 || th < 1)
        throw zarn::Exception(zarn::translate(u"Cannot resize a graphic to %0 x %1 pixels").arg(tw).arg(th));
    double fx = scaleX;
    double fy = scaleY;
    if (autoFit) {
        // The scale that fills the target on each axis. Keeping the aspect takes the smaller one,
        // so the whole graphic fits: 200x100 into 50x50 gives 0.25 and 0.5, hence 0.25 for both
        // and a 50x25 picture. It starts at the top left corner plus the offsets and is not
        // centred.
        fx = double(tw) / source.width();
        fy = double(th) / source.height();
        if (maintainAspectRatio)
            fx = fy = std::min(fx, fy);
    } else if (maintainAspectRatio) {
        // With a manual scale and the aspect kept, X decides and scaleY is not used.
        fy = fx;
    }
    // A zero or broken scale has no inverse: refuse rather than draw nothing.
    if (!std::isfinite(fx) || !std::isfinite(fy) || fx <= 0 || fy <= 0 || !std::isfinite(offsetX) ||
        !std::isfinite(offsetY))
        throw zarn::Exception(zarn::translate(u"Cannot resize a graphic by the scale %0 x %1")
                                  .arg(zarn::doubleArg(fx, 'g', 6))
                                  .arg(zarn::doubleArg(fy, 'g', 6)));

    RgbaImage target(tw, th, true);
    // The transparent option forces alpha 0, while the colour channels are still filled in.
    const uint8_t fillAlpha = transparent ? 0 : backgroundColour[3];
    target.fill(backgroundColour[0], backgroundColour[1], backgroundColour[2], fillAlpha);

    // Drawing needs a usable alpha channel, so a source without one is replaced by an opaque copy.
    // That copy lives at function level because from and the buffers below point into it until
    // rendering ends.
    RgbaImage opaqueSource;
    const RgbaImage* from = &source;
    if (!source.hasAlpha()) {
        opaqueSource = source.opaqueCopy();
        from = &opaqueSource;
    }

    using PixelFormat = agg::pixfmt_rgba32;
    // The buffer wraps the target's own memory, so rendering writes straight into the image that
    // is returned.
    agg::rendering_buffer targetBuffer(target.bytes().data(), unsigned(tw), unsigned(th), int(target.stride()));
    PixelFormat targetPixels(targetBuffer);
    agg::renderer_base<PixelFormat> renderer(targetPixels);
    // The buffer type takes a mutable pointer, hence the cast; the source pixels are only read.
    agg::rendering_buffer sourceBuffer(const_cast<uint8_t*>(from->bytes().data()), unsigned(from->width()),
                                       unsigned(from->height()), int(from->stride()));
    PixelFormat sourcePixels(sourceBuffer);

    // Scale first, then shift; the span generator samples through the inverse.
    agg::trans_affine placement = agg::trans_affine_scaling(fx, fy) * agg::trans_affine_translation(offsetX, offsetY);
    // For each target pixel the interpolator needs the matching source position. With a scale of
    // 0.5 and an offset of 10, source x 40 lands at 30, and the inverse takes 30 back to (30 - 10)
    // / 0.5 = 40. As the shift follows the scale, offsets count in target pixels.
    agg::trans_affine inverse = placement;
    inverse.invert();
    agg::span_interpolator_linear<> interpolator(inverse);
    // The true flag normalises the filter weights, so that flat areas keep their brightness.
    agg::image_filter_lut filter(agg::image_filter_mitchell(1.0 / 3.0, 1.0 / 3.0), true);
    // Outside the source the fill colour is read without alpha: blending it
    // over the fill would raise the fill's own alpha.
    using Accessor = agg::image_accessor_clip<PixelFormat>;
    Accessor accessor(sourcePixels, agg::rgba8(backgroundColour[0], backgroundColour[1], backgroundColour[2], 0));
    agg::span_image_resample_rgba_affine<Accessor> spans(accessor, interpolator, filter);
    // When shrinking, the filter widens to take in more source pixels; this limits how far. A blur
    // of 1.0 adds no softening of its own.
    spans.scale_limit(200);
    spans.blur(1.0);
    agg::span_allocator<agg::rgba8> allocator;
    agg::rasterizer_scanline_aa<> rasterizer;
    // The outline is the whole target rectangle, so each target pixel is sampled, also where the
    // source does not reach.
    rasterizer.move_to_d(0, 0);
    rasterizer.line_to_d(tw, 0);
    rasterizer.line_to_d(tw, th);
    rasterizer.line_to_d(0, th);
    rasterizer.close_polygon();
    agg::scanline_u8 scanline;
    agg::render_scanlines_aa(rasterizer, scanline, renderer, allocator, spans);
    return target;
}
