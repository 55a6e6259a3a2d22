#include <screens/pages/ScreenImage.h>

#include <screens/gauges/GaugeRenderer.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenGraphics.h>
#include <screens/pages/ScreenPage.h>

#include <algorithm>
#include <cstring>

ScreenImage::ScreenImage(std::shared_ptr<ScreenGraphics> graphics) : graphics_(std::move(graphics)) {}

ScreenImage::~ScreenImage() = default;

void ScreenImage::resize(const Screen& screen)
{
    const Screen::Size size = screen.screenSize();
    const int width = int(std::min<uint32_t>(size.width, 0x7FFF));
    const int height = int(std::min<uint32_t>(size.height, 0x7FFF));
    bitmap_ = zarn::raster::AggCanvas(width, height, zarn::Rgba{0, 0, 0, 255}, zarn::raster::AggCanvas::Format::Bgr24);
    renderer_ = graphics_->createRenderer(width, height);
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

void ScreenImage::render(const ScreenPage& page)
{
    if (!isOk() || !renderer_)
        return;
    const GaugeRect whole = bitmapRect();
    const bool part = !dirtyArea_.isEmpty() && !(dirtyArea_ == whole);
    const GaugeRect area = part ? dirtyArea_ : whole;
    dirtyArea_ = area;

    renderer_->setOrigin(GaugePoint{});
    renderer_->setClip(area);
    renderer_->setFill(page.screenColour());
    renderer_->fillRectangle(area);
    page.draw(*renderer_);
    renderer_->resetClip();

    // The renderer draws into its own picture until it draws on ours; the
    // rows of the area are all that changed.
    const std::vector<uint8_t>& drawn = renderer_->pixels();
    const size_t stride = size_t(bitmap_.stride());
    const size_t offset = size_t(area.x) * 3;
    for (int32_t y = area.y; y < area.bottom(); ++y)
        std::memcpy(bitmap_.pixels() + size_t(y) * stride + offset, drawn.data() + size_t(y) * stride + offset,
                    size_t(area.width) * 3);
    dirtyArea_ = GaugeRect();
}
