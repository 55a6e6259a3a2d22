#pragma once
// The page picture in the window system's own pixel form, kept between
// paints: only the area the page image rendered again is copied in, so a
// repaint neither converts nor uploads the whole page.

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include <memory>

struct _cairo_surface;

namespace zarn::raster {
class AggCanvas;
}

namespace screens::view {

class PagePicture {
public:
    PagePicture();
    ~PagePicture();
    PagePicture(const PagePicture&) = delete;
    PagePicture& operator=(const PagePicture&) = delete;

    // Copies the area (cut to the canvas) of a 24-bit page canvas; a canvas
    // of another size is copied whole. Answers the bounds of the pixels that
    // changed. Other formats throw std::invalid_argument.
    wxRect update(const zarn::raster::AggCanvas& canvas, const wxRect& area);
    void clear() noexcept;
    bool isOk() const noexcept { return surface_ != nullptr; }
    wxSize size() const noexcept { return size_; }
    // A cairo image surface, 32 bits a pixel without alpha; null when empty.
    _cairo_surface* surface() const noexcept { return surface_.get(); }
    // For contexts that cairo does not draw: made on first use after each update.
    const wxBitmap& bitmap() const;

private:
    struct SurfaceRelease {
        void operator()(_cairo_surface* surface) const noexcept;
    };
    std::unique_ptr<_cairo_surface, SurfaceRelease> surface_;
    wxSize size_;
    mutable wxBitmap bitmap_;
};

} // namespace screens::view
