#include <screens/pages/ScreenImage.h>

#include <screens/gauges/GaugeRenderer.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenGraphics.h>
#include <screens/pages/ScreenPage.h>

#include <algorithm>

ScreenImage::ScreenImage(std::shared_ptr<ScreenGraphics> graphics) : graphics_(std::move(graphics)) {}

ScreenImage::~ScreenImage() = default;

void ScreenImage::resize(const Screen& screen)
{
    const Screen::Size size = screen.screenSize();
    const int width = int(std::min<uint32_t>(size.width, 0x7FFF));
    const int height = int(std::min<uint32_t>(size.height, 0x7FFF));
    bitmap_ = zarn::raster::AggCanvas(width, height, zarn::Rgba{0, 0, 0, 255}, zarn::raster::AggCanvas::Format::Bgr24);
    if (!renderer_)
        renderer_ = graphics_->createRenderer();
    markAllDirty();
}

GaugeRect ScreenImage::bitmapRect() const
{
    return GaugeRect(0, 0, bitmap_.width(), bitmap_.height());
}

void ScreenImage::markAllDirty()
{
    dirtyArea_ = bitmapRect();
}

void ScreenImage::markDirty(const GaugeRect& area)
{
    const GaugeRect whole = bitmapRect();
    const int32_t left = std::max(area.x, whole.x), top = std::max(area.y, whole.y);
    const int32_t right = std::min(area.right(), whole.right()), bottom = std::min(area.bottom(), whole.bottom());
    if (right <= left || bottom <= top)
        return;
    dirtyArea_ = dirtyArea_.united(GaugeRect(left, top, right - left, bottom - top));
}

GaugeRect ScreenImage::render(const ScreenPage& page)
{
    if (!isOk() || !renderer_)
        return {};
    const GaugeRect whole = bitmapRect();
    const bool part = !dirtyArea_.isEmpty() && !(dirtyArea_ == whole);
    const GaugeRect area = part ? dirtyArea_ : whole;
    dirtyArea_ = area;

    renderer_->attachBitmap(bitmap_, area);
    renderer_->setOrigin(GaugePoint{});
    renderer_->setFillColour(page.screenColour());
    renderer_->clear();
    renderer_->setClipRect(area);
    page.draw(*renderer_);
    renderer_->detachBitmap();
    dirtyArea_ = GaugeRect();
    return area;
}

