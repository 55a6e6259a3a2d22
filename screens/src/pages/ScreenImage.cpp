/*
 * Keeps a bitmap of a page and repaints as little of it as it can. Callers mark areas or gauges
 * dirty, and render() then paints either the whole page or one rectangle and returns what it
 * painted. renderWhole() records the ink box of each gauge in the page's list, and later partial
 * renders use those boxes to choose which gauges to draw. That record holds only for the same
 * page, revision and gauge list. resize() must come first, as it creates the bitmap and the
 * renderer.
 */
#include <screens/pages/ScreenImage.h>

#include <screens/gauges/Gauge.h>
#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/GaugeRoot.h>
#include <screens/pages/Screen.h>
#include <screens/pages/ScreenGraphics.h>
#include <screens/pages/ScreenPage.h>

#include <algorithm>

namespace {

// A group draws its members only where its own bounds meet the clip: the
// same choice on the area as on the whole picture, for every group inside.
bool screenImageGroupsAlike(Gauge& gauge, const GaugeRect& area, const GaugeRect& whole)
{
    GaugeGroup* group = gauge.asGroup();
    if (group == nullptr)
        return true;
    // A group at x 0 to 50 meets a 320 pixel wide bitmap but not an area starting at x 100. The
    // two answers differ, so the caller falls back to a whole render.
    const bool onArea = group->rect().intersects(area);
    if (onArea != group->rect().intersects(whole))
        return false;
    // A group outside both rectangles draws no members in either case, so they need no check.
    if (!onArea)
        return true;
    for (int i = 0; i < group->childCount(); ++i)
        if (Gauge* member = group->child(i); member != nullptr && !screenImageGroupsAlike(*member, area, whole))
            return false;
    return true;
}

} // namespace

ScreenImage::ScreenImage(std::shared_ptr<ScreenGraphics> graphics) : graphics_(std::move(graphics)) {}

ScreenImage::~ScreenImage() = default;

void ScreenImage::resize(const Screen& screen)
{
    const Screen::Size size = screen.screenSize();
    // Each side is capped at 32767 before the unsigned size becomes an int.
    const int width = int(std::min<uint32_t>(size.width, 0x7FFF));
    const int height = int(std::min<uint32_t>(size.height, 0x7FFF));
    bitmap_ = zarn::raster::AggCanvas(width, height, zarn::Rgba{0, 0, 0, 255}, zarn::raster::AggCanvas::Format::Bgr24);
    if (!renderer_)
        renderer_ = graphics_->createRenderer();
    // Ink boxes recorded on the old bitmap must not be used for the new one.
    drawnPage_ = nullptr;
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

// Clips the area to the bitmap and ignores it if nothing is left. On a 320 by 240 bitmap, (300,
// 200, 50, 60) is added as (300, 200, 20, 40).
void ScreenImage::markDirty(const GaugeRect& area)
{
    const GaugeRect whole = bitmapRect();
    const int32_t left = std::max(area.x, whole.x), top = std::max(area.y, whole.y);
    const int32_t right = std::min(area.right(), whole.right()), bottom = std::min(area.bottom(), whole.bottom());
    if (right <= left || bottom <= top)
        return;
    dirtyArea_ = dirtyArea_.united(GaugeRect(left, top, right - left, bottom - top));
}

// Climbs to the outermost gauge below the GaugeRoot, because ink is recorded for the gauges in the
// page's list and not for members of a group. Several changed members of one group thus give one
// entry.
void ScreenImage::markGaugeDirty(const Gauge& gauge)
{
    const Gauge* top = &gauge;
    for (const Gauge* up = top->parent(); up != nullptr && dynamic_cast<const GaugeRoot*>(up) == nullptr;
         up = up->parent())
        top = up;
    if (std::find(changed_.begin(), changed_.end(), top) == changed_.end())
        changed_.push_back(top);
}

// The gauges must match in number and order, since drawnInk_ is indexed by position. The recorded
// pointers are compared but not followed, so a gauge deleted meanwhile does no harm here.
bool ScreenImage::knowsDrawing(const ScreenPage& page) const
{
    if (drawnPage_ != &page || drawnRevision_ != page.revision())
        return false;
    const auto& gauges = page.gaugeModel().gauges();
    return std::equal(gauges.begin(), gauges.end(), drawnGauges_.begin(), drawnGauges_.end(),
                      [](const std::shared_ptr<Gauge>& gauge, const Gauge* drawn) { return gauge.get() == drawn; });
}

// Widens the area by where the changed gauges drew last time and where they draw now. Ink that
// moved from (10, 10, 20, 20) to (40, 10, 20, 20) needs (10, 10, 50, 20). Returns false, before
// any drawing, if a changed gauge has no record.
bool ScreenImage::addChanged(const ScreenPage& page, GaugeRect& area)
{
    const GaugeRect whole = bitmapRect();
    std::vector<bool> moved(drawnInk_.size(), false);
    for (const Gauge* gauge : changed_) {
        const auto found = drawnIndex_.find(gauge);
        if (found == drawnIndex_.end())
            return false;
        moved[found->second] = true;
        area = area.united(drawnInk_[found->second]);
    }
    // Where they draw now is found by drawing them: those pixels are drawn
    // again with the area.
    renderer_->attachBitmap(bitmap_, whole);
    renderer_->setClipRect(whole);
    page.draw(
        *renderer_,
        [&](std::size_t index) {
            renderer_->resetInk();
            return bool(moved[index]);
        },
        [&](std::size_t index) {
            drawnInk_[index] = renderer_->inkBox();
            area = area.united(drawnInk_[index]);
        });
    renderer_->detachBitmap();
    return true;
}

// Gauges whose ink misses the area are left out, because render() does not draw them in a culled
// pass.
bool ScreenImage::groupsDrawAlike(const ScreenPage& page, const GaugeRect& area) const
{
    const GaugeRect whole = bitmapRect();
    const auto& gauges = page.gaugeModel().gauges();
    for (std::size_t i = 0; i < gauges.size(); ++i)
        if (drawnInk_[i].intersects(area) && !screenImageGroupsAlike(*gauges[i], area, whole))
            return false;
    return true;
}

// Marked gauges lead to a culled partial render if the last drawing is known, otherwise to a whole
// one. With just an area marked, that area is repainted with all gauges offered to the clip. With
// nothing marked at all, the whole page is painted.
GaugeRect ScreenImage::render(const ScreenPage& page)
{
    if (!isOk() || !renderer_)
        return {};
    const GaugeRect whole = bitmapRect();
    GaugeRect area = dirtyArea_;
    const bool culled = !changed_.empty();
    if (culled) {
        // Other changes in a dirty area are not known gauge by gauge.
        const bool known = area.isEmpty() && knowsDrawing(page) && addChanged(page, area);
        changed_.clear();
        if (!known || area == whole || !groupsDrawAlike(page, area))
            return renderWhole(page);
        // The changed gauges draw nothing, then or now.
        if (area.isEmpty())
            return {};
    } else if (area.isEmpty() || area == whole) {
        return renderWhole(page);
    }
    // The area stays marked until the drawing has finished, so if drawing throws, the next render
    // still finds it dirty.
    dirtyArea_ = area;

    renderer_->attachBitmap(bitmap_, area);
    renderer_->setOrigin(GaugePoint{});
    renderer_->setFillColour(page.screenColour());
    renderer_->clear();
    renderer_->setClipRect(area);
    // A gauge that touched none of the area draws nothing there.
    page.draw(*renderer_, [&](std::size_t index) { return !culled || drawnInk_[index].intersects(area); });
    renderer_->detachBitmap();
    dirtyArea_ = GaugeRect();
    return area;
}

GaugeRect ScreenImage::renderWhole(const ScreenPage& page)
{
    const GaugeRect whole = bitmapRect();
    const auto& gauges = page.gaugeModel().gauges();
    // The record is invalidated first and the page set again only after drawing, so an interrupted
    // render leaves nothing that knowsDrawing() would accept.
    drawnPage_ = nullptr;
    drawnGauges_.clear();
    drawnInk_.assign(gauges.size(), GaugeRect());
    drawnIndex_.clear();

    renderer_->attachBitmap(bitmap_, whole);
    renderer_->setOrigin(GaugePoint{});
    renderer_->setFillColour(page.screenColour());
    renderer_->clear();
    renderer_->setClipRect(whole);
    page.draw(
        *renderer_,
        [&](std::size_t) {
            renderer_->resetInk();
            return true;
        },
        [&](std::size_t index) { drawnInk_[index] = renderer_->inkBox(); });
    renderer_->detachBitmap();
    dirtyArea_ = GaugeRect();

    drawnPage_ = &page;
    drawnRevision_ = page.revision();
    for (std::size_t i = 0; i < gauges.size(); ++i) {
        drawnGauges_.push_back(gauges[i].get());
        drawnIndex_.emplace(gauges[i].get(), i);
    }
    return whole;
}
