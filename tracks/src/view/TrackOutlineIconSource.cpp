/*
 * Renders a track outline as a small icon with AGG and hands it to wx as a bitmap. bitmap()
 * answers from the last rendering if the scale matches and otherwise goes through scaledInside(),
 * which prepares a transparent bitmap, has draw() fill it and stores the result in the cache.
 * draw() sends bitmaps with and without alpha through the same template, renderOutline(), using a
 * different pixel format for each. An outline that cannot be drawn gets a text placeholder
 * instead.
 */
#include "tracks/view/TrackOutlineIconSource.h"

#include <algorithm>
#include <cmath>

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/rawbmp.h>

#include "agg_conv_stroke.h"
#include "agg_path_storage.h"
#include "agg_pixfmt_rgb.h"
#include "agg_pixfmt_rgba.h"
#include "agg_rasterizer_scanline_aa.h"
#include "agg_renderer_base.h"
#include "agg_renderer_scanline.h"
#include "agg_rendering_buffer.h"
#include "agg_scanline_u.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/SystemColour.h"
#include "zarn/gui/wx/icons/IconSourceRef.h"

namespace tracks {

namespace {

using zarn::gui::wx::SystemColour;

agg::rgba8 outlineColour(TrackPathKind kind)
{
    // The outline takes the system's button text colour, so it follows the desktop theme, while
    // the timing lines have fixed colours. Kinds without a case of their own come out blue.
    switch (kind) {
    case TrackPathKind::Outline: {
        const wxColour text = zarn::gui::wx::systemColour(SystemColour::ButtonText);
        return agg::rgba8(text.Red(), text.Green(), text.Blue(), 255);
    }
    case TrackPathKind::StartFinish: return agg::rgba8(255, 127, 0, 255);
    case TrackPathKind::Start: return agg::rgba8(0, 255, 0, 255);
    case TrackPathKind::Finish: return agg::rgba8(255, 0, 0, 255);
    default: return agg::rgba8(0, 0, 255, 255);
    }
}

// The paths in drawing order, each with its colour, rendered into any AGG pixel format.
template <typename PixelFormat>
void renderOutline(PixelFormat& pixels, const TrackOutline& outline, int w, int h)
{
    agg::renderer_base<PixelFormat> base(pixels);
    agg::rasterizer_scanline_aa<> rasterizer;
    agg::scanline_u8 scanline;
    // The margin is also the unit for stroke widths and arrows. It is 1/32 of the width but at
    // least one pixel: 2 for a width of 64, and 1 for a width of 16.
    const double m = std::max(w / 32.0, 1.0);
    // Both axes are divided by the longer side, so a square bitmap keeps the track's proportions.
    // With 64 by 64 pixels and a longer side of 600, each unit becomes (64 - 4) / 600 = 0.1 pixel.
    // The extent must not be zero, which outlineDrawable() ensures for the call from draw().
    const double extent = std::max(outline.width(), outline.height());
    const double sx = (w - 2 * m) / extent;
    const double sy = (h - 2 * m) / extent;
    // North grows upwards but bitmap rows grow downwards, so y is measured from maxNorth. The
    // north-west corner lands at (m, m), and the shorter side is not centred.
    const auto at = [&](const std::array<double, 2>& p) {
        return std::array<double, 2>{m + (p[0] - outline.minEast) * sx, m + (outline.maxNorth - p[1]) * sy};
    };
    for (const TrackOutlinePath& path : outline.paths) {
        if (path.points.empty())
            continue;
        const agg::rgba8 colour = outlineColour(path.kind);
        agg::path_storage storage;
        double strokeWidth = m;
        // The number of points decides here, not the kind, so any path of two points is drawn as a
        // timing line.
        if (path.points.size() == 2) {
            // A timing line: a fixed stroke of 4m along the line through its
            // middle, then 3m along the crossing direction to an arrow head.
            const auto a = at(path.points[0]);
            const auto b = at(path.points[1]);
            const double mx = (a[0] + b[0]) / 2;
            const double my = (a[1] + b[1]) / 2;
            double dx = b[0] - a[0];
            double dy = b[1] - a[1];
            const double length = std::hypot(dx, dy);
            // Two coinciding points have no direction. Skipping the division leaves dx and dy at
            // zero, so the line shrinks to its middle and the arrow remains.
            if (length != 0) {
                dx /= length;
                dy /= length;
            }
            const double nx = path.normal[0];
            // The north component is negated to match the flipped y axis. The lengths below hold
            // for a normal of length one: with m = 2 the line is 8 pixels long and the arrow 6.
            const double ny = -path.normal[1];
            const double ex = mx + 2 * m * dx;
            const double ey = my + 2 * m * dy;
            const double tx = ex + 3 * m * nx;
            const double ty = ey + 3 * m * ny;
            storage.move_to(mx - 2 * m * dx, my - 2 * m * dy);
            storage.line_to(ex, ey);
            storage.line_to(tx, ty);
            strokeWidth = 1;
            agg::path_storage head;
            // The base of the head lies 1.5m behind the tip and reaches 0.5m to either side. With
            // m = 2 that is a triangle 3 pixels long and 2 wide. It is filled right away, while
            // the shaft is stroked with the shared code at the end of the loop.
            const double bx = tx - 1.5 * m * nx;
            const double by = ty - 1.5 * m * ny;
            head.move_to(tx, ty);
            head.line_to(bx - 0.5 * m * ny, by + 0.5 * m * nx);
            head.line_to(bx + 0.5 * m * ny, by - 0.5 * m * nx);
            head.close_polygon();
            rasterizer.reset();
            rasterizer.add_path(head);
            agg::render_scanlines_aa_solid(rasterizer, scanline, base, colour);
        } else {
            // The points are joined as an open line, so a circuit looks closed only if its last
            // point returns to the first.
            storage.move_to(at(path.points[0])[0], at(path.points[0])[1]);
            for (size_t i = 1; i < path.points.size(); ++i) {
                const auto p = at(path.points[i]);
                storage.line_to(p[0], p[1]);
            }
        }
        agg::conv_stroke<agg::path_storage> stroke(storage);
        stroke.width(strokeWidth);
        rasterizer.reset();
        rasterizer.add_path(stroke);
        agg::render_scanlines_aa_solid(rasterizer, scanline, base, colour);
    }
}

// Calls fn with each pixel of a 32-bit bitmap and its four bytes in buffer, rows top-down.
template <typename Fn>
void visitAlphaPixels(wxBitmap& bitmap, std::vector<agg::int8u>& buffer, Fn fn)
{
    // If the pixels cannot be accessed, fn is not called at all and the buffer stays as it was.
    wxAlphaPixelData data(bitmap);
    if (!data)
        return;
    wxAlphaPixelData::Iterator row(data);
    size_t i = 0;
    // The row iterator moves down while a copy walks along x. The index i runs on across rows, so
    // the buffer must hold width * height * 4 bytes without padding: in a bitmap 64 wide, pixel
    // (3, 1) starts at (64 + 3) * 4 = 268.
    for (int y = 0; y < bitmap.GetHeight(); ++y, row.OffsetY(data, 1)) {
        wxAlphaPixelData::Iterator p = row;
        for (int x = 0; x < bitmap.GetWidth(); ++x, ++p, i += 4)
            fn(p, &buffer[i]);
    }
}

bool outlineDrawable(const TrackOutline* outline)
{
    // A zero width or height is refused because the outline has no area to show, and when both are
    // zero the scale would divide by zero. Timing lines alone are not enough for a preview either.
    if (outline == nullptr || outline->width() == 0 || outline->height() == 0)
        return false;
    return std::any_of(outline->paths.begin(), outline->paths.end(),
                       [](const TrackOutlinePath& path) { return path.kind == TrackPathKind::Outline; });
}

void drawNoPreview(wxBitmap& bitmap)
{
    const int w = bitmap.GetWidth();
    const int h = bitmap.GetHeight();
    wxBitmap canvas(w, h, 24);
    {
        // The inner scope ends the device context, which releases the canvas, before the canvas is
        // converted to an image.
        wxMemoryDC dc(canvas);
        dc.SetBackground(wxBrush(zarn::gui::wx::systemColour(SystemColour::Window), wxBRUSHSTYLE_SOLID));
        dc.Clear();
        dc.SetTextForeground(zarn::gui::wx::systemColour(SystemColour::ButtonText));
        const int inset = w / 32;
        const wxRect rect(inset, inset, w - 2 * inset, h - 2 * inset);
        const wxString text = zarn::gui::wx::toWx(zarn::translate(u"No\nPreview").str());
        // The largest size from 14 down to 5 points whose text is narrower than the inset area is
        // used. If none fits, the icon shows just the background.
        for (int points = 14; points >= 5; --points) {
            dc.SetFont(wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS).Bold()));
            if (dc.GetMultiLineTextExtent(text).GetWidth() < rect.GetWidth()) {
                dc.DrawLabel(text, rect, wxALIGN_CENTER);
                break;
            }
        }
    }
    wxImage image = canvas.ConvertToImage();
    // The canvas has no alpha channel, so one is added and set to fully opaque before the 32-bit
    // bitmap is made.
    image.InitAlpha();
    std::fill_n(image.GetAlpha(), static_cast<size_t>(w) * static_cast<size_t>(h), static_cast<unsigned char>(255));
    // Assigning a new bitmap would lose the caller's scale factor, so it is saved and put back.
    const double scale = bitmap.GetScaleFactor();
    bitmap = wxBitmap(image, 32);
    bitmap.SetScaleFactor(scale);
}

} // namespace

TrackOutlineIconSource::TrackOutlineIconSource(std::shared_ptr<const TrackOutline> outline, int nominalSize)
    : outline_(std::move(outline)), nominalSize_(nominalSize)
{
}

TrackOutlineIconSource::~TrackOutlineIconSource() = default;

wxBitmap TrackOutlineIconSource::bitmap(int scale) const
{
    // The scale is a percentage as computed in scaledInside(), for example 100 for a rendering at
    // the nominal size.
    if (scale == cachedScale_ && cached_.IsOk())
        return cached_;
    return scaledInside(wxSize(nominalSize_, nominalSize_));
}

wxBitmap TrackOutlineIconSource::scaledInside(const wxSize& size) const
{
    // A bitmap needs at least one pixel each way, so zero and negative sizes are raised to 1.
    const int w = std::max(size.GetWidth(), 1);
    const int h = std::max(size.GetHeight(), 1);
    wxBitmap bitmap(w, h, 32);
    bitmap.UseAlpha();
    {
        // The pixels of a new bitmap are not defined, and draw() blends over what it finds, so
        // they are first cleared to transparent. The scope ends this pixel access before draw()
        // opens its own.
        wxAlphaPixelData data(bitmap);
        if (data) {
            wxAlphaPixelData::Iterator row(data);
            for (int y = 0; y < h; ++y, row.OffsetY(data, 1)) {
                wxAlphaPixelData::Iterator p = row;
                for (int x = 0; x < w; ++x, ++p)
                    p.Red() = p.Green() = p.Blue() = p.Alpha() = 0;
            }
        }
    }
    draw(outline_.get(), bitmap);
    // The factor is set after draw(), which may replace the bitmap. A width of 128 with a nominal
    // size of 64 gives a factor of 2.0 and a cached scale of 200.
    bitmap.SetScaleFactor(static_cast<double>(w) / nominalSize_);
    cached_ = bitmap;
    cachedScale_ = static_cast<int>(static_cast<double>(w) / nominalSize_ * 100.0);
    return bitmap;
}

bool TrackOutlineIconSource::equals(const zarn::gui::wx::IconSource& other) const
{
    const auto* same = dynamic_cast<const TrackOutlineIconSource*>(&other);
    // Outlines are compared by pointer, so two separately built outlines with the same points
    // count as different.
    return same != nullptr && same->nominalSize_ == nominalSize_ && same->outline_ == outline_;
}

void TrackOutlineIconSource::draw(const TrackOutline* outline, wxBitmap& bitmap)
{
    if (!outlineDrawable(outline)) {
        drawNoPreview(bitmap);
        return;
    }
    const int w = bitmap.GetWidth();
    const int h = bitmap.GetHeight();
    if (bitmap.HasAlpha()) {
        // AGG draws straight RGBA into a copy; wx takes it back pixel by pixel.
        std::vector<agg::int8u> buffer(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        // The existing pixels are read first, so the antialiased edges blend with the background
        // already in the bitmap.
        visitAlphaPixels(bitmap, buffer, [](wxAlphaPixelData::Iterator& p, agg::int8u* rgba) {
            rgba[0] = p.Red();
            rgba[1] = p.Green();
            rgba[2] = p.Blue();
            rgba[3] = p.Alpha();
        });
        agg::rendering_buffer rows(buffer.data(), static_cast<unsigned>(w), static_cast<unsigned>(h), w * 4);
        agg::pixfmt_rgba32_plain pixels(rows);
        renderOutline(pixels, *outline, w, h);
        visitAlphaPixels(bitmap, buffer, [](wxAlphaPixelData::Iterator& p, const agg::int8u* rgba) {
            p.Red() = rgba[0];
            p.Green() = rgba[1];
            p.Blue() = rgba[2];
            p.Alpha() = rgba[3];
        });
        return;
    }
    // Without alpha, AGG draws straight into the image's own RGB bytes. These are packed without
    // row padding, hence the stride of w * 3.
    wxImage image = bitmap.ConvertToImage();
    agg::rendering_buffer rows(image.GetData(), static_cast<unsigned>(w), static_cast<unsigned>(h), w * 3);
    agg::pixfmt_rgb24 pixels(rows);
    renderOutline(pixels, *outline, w, h);
    const double scale = bitmap.GetScaleFactor();
    bitmap = wxBitmap(image, 24);
    bitmap.SetScaleFactor(scale);
}

zarn::Variant makeTrackOutlineIcon(const std::shared_ptr<const TrackOutline>& outline)
{
    // Every call makes a new source, but sources that share an outline still match through
    // equals(). The nominal size is 64 pixels.
    return zarn::gui::wx::toVariant(
        zarn::gui::wx::IconSourceRef(std::make_shared<TrackOutlineIconSource>(outline, 64), zarn::String()));
}

} // namespace tracks
