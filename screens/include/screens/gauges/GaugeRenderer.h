#pragma once
// The drawing context every gauge draws itself into. It draws on a page
// bitmap (24-bit blue, green, red) that the caller lends between
// attachBitmap and detachBitmap, in gauge coordinates plus the origin, with
// the current line, fill and font. Plain shapes follow desktop GDI's pixel
// rules (aliased, no blending); with the display's anti-aliasing on, slanted
// lines, ellipses, rounded shapes and polygons are drawn anti-aliased through
// AGG on the same pixels. Bitmap fonts are the font manager's faces drawn as
// it made them (its quality choice decides mono or grey glyphs, exactly as
// its metrics measure them); vector fonts go through the renderer's own
// vector font engine. One renderer serves the editor canvas, previews, the
// simulator and export. One thread.

#include <screens/fonts/FontMetricsImpl.h>
#include <screens/fonts/VectorFontEngine.h>
#include <screens/gauges/GaugeGeometry.h>

#include "platform/raster/AggCanvas.h"
#include "platform/raster/GdiSurface.h"
#include "zarn/base/String.h"
#include "zarn/domain/GaugeFont.h"
#include "zarn/text/ColourText.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class FontManagerWx;
struct DeviceFont;

class GaugeRenderer {
public:
    using Canvas = zarn::raster::AggCanvas;
    using LogicalFunction = zarn::raster::GdiSurface::RasterOp;
    // sx, shy, shx, sy, tx, ty.
    using Transform = std::array<double, 6>;
    static constexpr Transform kIdentity{1, 0, 0, 1, 0, 0};

    // Gradient direction codes: the second colour lies where the direction points.
    static constexpr int32_t kGradientRight = 0;
    static constexpr int32_t kGradientLeft = 1;
    static constexpr int32_t kGradientUp = 2;
    static constexpr int32_t kGradientDown = 3;

    // Closes an anti-aliased section on every way out of a scope.
    class AggSection {
    public:
        explicit AggSection(GaugeRenderer& renderer) : renderer_(renderer), canvas_(renderer.beginAggRendering()) {}
        ~AggSection() noexcept(false) { renderer_.endAggRendering(); }
        AggSection(const AggSection&) = delete;
        AggSection& operator=(const AggSection&) = delete;
        Canvas& canvas() const noexcept { return canvas_; }

    private:
        GaugeRenderer& renderer_;
        Canvas& canvas_;
    };

    // The font manager must outlive the renderer; anti-aliasing follows the
    // display type of its setup (off without a setup).
    explicit GaugeRenderer(FontManagerWx& fonts);
    // Anti-aliasing as given, whatever the setup's display does.
    GaugeRenderer(FontManagerWx& fonts, bool antiAliasing);
    ~GaugeRenderer();
    GaugeRenderer(const GaugeRenderer&) = delete;
    GaugeRenderer& operator=(const GaugeRenderer&) = delete;

    // Set for plain pictures: the page then skips the selection overlay.
    // The renderer itself never reads it.
    bool plainMode = false;

    // Lends the page bitmap (kept alive by the caller until detachBitmap)
    // and drops any clipping; the second form then clips to the rectangle
    // in device coordinates without changing clipRect, and limits every
    // drawing to it, anti-aliased ones and vector text too.
    void attachBitmap(Canvas& bitmap, const GaugeRect& clip);
    void attachBitmap(Canvas& bitmap);
    void detachBitmap();
    Canvas* bitmap() const noexcept { return bitmap_; }

    // The device pixels that drawing since the last reset may have touched;
    // empty when none.
    GaugeRect inkBox() const noexcept;
    void resetInk() noexcept;

    void setOrigin(GaugePoint origin) noexcept { origin_ = origin; }
    GaugePoint origin() const noexcept { return origin_; }
    // Saturated at the 32-bit limits: a gauge far outside stays outside.
    GaugePoint toDevice(GaugePoint point) const noexcept
    {
        return {addOrigin(point.x, origin_.x), addOrigin(point.y, origin_.y)};
    }
    GaugeRect toDevice(const GaugeRect& rect) const noexcept
    {
        return {addOrigin(rect.x, origin_.x), addOrigin(rect.y, origin_.y), rect.width, rect.height};
    }
    // In device coordinates: replaces the clipping and is kept as clipRect.
    void setClipRect(const GaugeRect& clip);
    const GaugeRect& clipRect() const noexcept { return clipRect_; }
    // Copy or exclusive or, for the plain (GDI) shapes.
    void setLogicalFunction(LogicalFunction function) noexcept;
    // The bitmap in the fill colour, within the clipping.
    void clear();

    bool antiAliasing() const noexcept { return antiAliasing_; }
    // The current font's metrics; null before the first setFont.
    const FontMetricsPtr& metrics() const noexcept { return metrics_; }
    FontManagerWx& fontManager() const noexcept { return fonts_; }

    // Alpha 0 fills nothing; any other alpha fills opaque in plain shapes
    // and blended in anti-aliased ones.
    void setFillColour(zarn::Rgba colour) noexcept;
    // Width 0 draws no lines; plain shapes use the width truncated toward
    // zero (and ignore the alpha), anti-aliased ones the exact width.
    void setLineColour(zarn::Rgba colour, double width) noexcept;
    zarn::Rgba fillColour() const noexcept { return fillColour_; }
    zarn::Rgba lineColour() const noexcept { return lineColour_; }
    double lineWidth() const noexcept { return lineWidth_; }
    // Text colour and font. A font with an empty name or size 0 throws the
    // font manager's std::domain_error "FontManagerWx unexpected cache fail".
    void setFont(const zarn::GaugeFont& font, zarn::Rgba colour);
    const zarn::GaugeFont& font() const noexcept { return font_; }
    zarn::Rgba textColour() const noexcept { return textColour_; }

    FontExtent textExtent(const zarn::String& text);
    int32_t lineHeight();
    // Top left of the text at point + origin + the font's offsets. The
    // transform applies to vector fonts only.
    void drawText(const zarn::String& text, GaugePoint point);
    void drawText(const zarn::String& text, GaugePoint point, const Transform& transform);
    // In device coordinates; the font's file comes from the engine's
    // registry or else from the setup. A file the setup lacks draws nothing.
    void drawVectorText(const zarn::String& text, int32_t x, int32_t y, const Transform& transform);
    VectorFontEngine& vectorFontEngine() noexcept { return *vectorFonts_; }

    // Slanted lines anti-aliased when enabled; straight ones (and all when
    // disabled) include their end point.
    void drawLine(GaugePoint from, GaugePoint to);
    void drawRectangle(const GaugeRect& rect);
    void drawRectangleOutline(const GaugeRect& rect);
    void fillRectangle(const GaugeRect& rect);
    void drawRoundedRectangle(const GaugeRect& rect, uint16_t radius);
    void drawRoundedRectangleOutline(const GaugeRect& rect, uint16_t radius);
    void fillRoundedRectangle(const GaugeRect& rect, uint16_t radius);
    void drawEllipse(const GaugeRect& bounds);
    void fillEllipse(const GaugeRect& bounds);
    void drawQuad(const std::array<GaugePoint, 4>& points);
    void drawPolygonOutline(std::span<const GaugePoint> points);
    void fillPolygon(std::span<const GaugePoint> points);
    // A ring sector in the fill colour, always anti-aliased: angle 0 points
    // down from the centre, growing angles turn clockwise on the screen.
    void drawArcBand(GaugePoint centre, int32_t innerRadius, int32_t outerRadius, double from, double to);
    // The same sector aliased, row by row.
    void fillArcBand(GaugePoint centre, int32_t innerRadius, int32_t outerRadius, float from, float to);
    // Direction codes above; other codes run to the right.
    void gradientFill(const GaugeRect& rect, zarn::Rgba first, zarn::Rgba second, int32_t direction);
    // A 32-bit bitmap is masked by its alpha (0 left out), a 24-bit one drawn whole.
    void drawBitmap(const Canvas& bitmap, GaugePoint point);

    // Opens an anti-aliased section and answers the canvas over the page
    // bitmap (a canvas that paints nothing without one). Sections nest;
    // plain shapes must not be drawn inside one.
    Canvas& beginAggRendering();
    // Closes a section. Throws std::runtime_error "Agg rendering count
    // underflow" when none is open; the count stays 0 then.
    void endAggRendering();
    int32_t aggDepth() const noexcept { return aggDepth_; }

private:
    static int32_t addOrigin(int32_t value, int32_t origin) noexcept
    {
        const int64_t sum = int64_t(value) + origin;
        return int32_t(sum < INT32_MIN ? INT32_MIN : sum > INT32_MAX ? INT32_MAX : sum);
    }
    enum class Tools : uint8_t { LineAndFill, LineOnly, FillOnly };
    void selectTools(Tools tools);
    bool canDrawGdi() const noexcept { return bitmap_ != nullptr && aggDepth_ == 0; }
    void drawBitmapText(const zarn::String& text, int32_t x, int32_t y);

    FontManagerWx& fonts_;
    bool antiAliasing_ = false;
    Canvas* bitmap_ = nullptr;
    zarn::raster::GdiSurface gdi_;
    GaugePoint origin_;
    GaugeRect clipRect_;
    zarn::GaugeFont font_;
    std::shared_ptr<const DeviceFont> deviceFont_;
    FontMetricsPtr metrics_;
    zarn::Rgba textColour_{0, 0, 0, 255};
    zarn::Rgba lineColour_{0, 0, 0, 255};
    double lineWidth_ = 1.0;
    zarn::Rgba fillColour_{0, 0, 0, 255};
    // Empty until the first setLineColour / setFillColour.
    zarn::raster::GdiSurface::Pen lineTool_;
    zarn::raster::GdiSurface::Brush fillTool_;
    Canvas aggCanvas_;
    // What attachBitmap limited drawing to; none: the whole bitmap.
    std::optional<Canvas::Rect> area_;
    // Of text drawn, in device pixels.
    GaugeRect textInk_;
    int32_t aggDepth_ = 0;
    std::unique_ptr<zarn::raster::AggTextRenderer> bitmapText_;
    std::unique_ptr<VectorFontEngine> vectorFonts_;
};
