/*
 * Keeps a page picture in a cairo image surface and reports which part of it really changed, so
 * that little needs repainting. update compares canvas pixels with the surface and writes those
 * that differ, while bitmap converts the surface on demand and caches the result until the next
 * change.
 */
#include "screens/view/PagePicture.h"

#include "platform/raster/AggCanvas.h"

#include <wx/image.h>

#include <cairo.h>

#include <algorithm>
#include <stdexcept>

namespace screens::view {

void PagePicture::SurfaceRelease::operator()(cairo_surface_t* surface) const noexcept
{
    cairo_surface_destroy(surface);
}

PagePicture::PagePicture() = default;

PagePicture::~PagePicture() = default;

void PagePicture::clear() noexcept
{
    surface_.reset();
    size_ = wxSize();
    bitmap_ = wxBitmap();
}

// Returns the changed area in picture coordinates, or an empty rectangle when nothing differs. An
// empty canvas clears the picture and returns its old area, so the caller can repaint what it
// covered.
wxRect PagePicture::update(const zarn::raster::AggCanvas& canvas, const wxRect& area)
{
    using zarn::raster::AggCanvas;
    if (canvas.format() != AggCanvas::Format::Bgr24)
        throw std::invalid_argument("PagePicture takes 24-bit page pictures only");
    const wxSize size(canvas.width(), canvas.height());
    if (size.x <= 0 || size.y <= 0) {
        const wxRect dropped(size_);
        clear();
        return dropped;
    }
    wxRect copied = area;
    // A new surface has no earlier content to rely on, so the requested area is widened to the
    // whole page. Cairo starts it zeroed while written pixels have a top byte of 0xFF, so each one
    // counts as changed.
    if (!surface_ || size != size_) {
        surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.x, size.y));
        // Cairo reports failure through an error surface and not through null, hence the status
        // check.
        if (cairo_surface_status(surface_.get()) != CAIRO_STATUS_SUCCESS) {
            clear();
            throw std::bad_alloc();
        }
        size_ = size;
        copied = wxRect(size);
    }
    copied.Intersect(wxRect(size));
    if (copied.IsEmpty())
        return {};
    cairo_surface_t* surface = surface_.get();
    // Pending drawing by cairo itself lands before the pixels are written.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // These start outside the valid range so that the first differing pixel sets them; right still
    // at -1 after the loop means no difference.
    int left = copied.width, right = -1, top = -1, bottom = -1;
    for (int y = copied.y; y < copied.y + copied.height; ++y) {
        const uint8_t* from = canvas.row(y) + std::ptrdiff_t(copied.x) * 3;
        auto* to = reinterpret_cast<uint32_t*>(data + std::ptrdiff_t(y) * stride) + copied.x;
        int first = -1, last = -1;
        for (int x = 0; x < copied.width; ++x, from += 3) {
            // The canvas stores blue, green, red: bytes 10, 20, 30 in hex become 0xFF302010.
            const uint32_t pixel = 0xFF000000u | uint32_t(from[2]) << 16 | uint32_t(from[1]) << 8 | from[0];
            if (to[x] == pixel)
                continue;
            to[x] = pixel;
            if (first < 0)
                first = x;
            last = x;
        }
        if (first < 0)
            continue;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    if (right < 0)
        return {};
    // left and right are relative to copied.x and inclusive: with copied.x 100, columns 3 to 7
    // give x 103 and width 5.
    const wxRect changed(copied.x + left, top, right - left + 1, bottom - top + 1);
    // Drops what cairo kept of the old pixels (an uploaded copy on the X server).
    cairo_surface_mark_dirty_rectangle(surface, changed.x, changed.y, changed.width, changed.height);
    bitmap_ = wxBitmap();
    return changed;
}

const wxBitmap& PagePicture::bitmap() const
{
    if (bitmap_.IsOk() || !surface_)
        return bitmap_;
    cairo_surface_flush(surface_.get());
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    // The false skips clearing the image, as the loop below writes each pixel.
    wxImage image(size_.x, size_.y, false);
    unsigned char* rgb = image.GetData();
    for (int y = 0; y < size_.y; ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(data + std::ptrdiff_t(y) * stride);
        for (int x = 0; x < size_.x; ++x, rgb += 3) {
            rgb[0] = static_cast<unsigned char>(from[x] >> 16);
            rgb[1] = static_cast<unsigned char>(from[x] >> 8);
            rgb[2] = static_cast<unsigned char>(from[x]);
        }
    }
    bitmap_ = wxBitmap(image, 24);
    return bitmap_;
}

} // namespace screens::view
