#pragma once
// A page rendered off screen at the display's size: 24-bit blue, green, red
// pixels that views scale and convert. Rendering covers the dirty area only
// when just part of the page changed; when only some gauges changed, it
// covers the pixels they touched before and touch now, and draws only the
// gauges that reach into them.

#include <screens/gauges/GaugeGeometry.h>

#include "platform/raster/AggCanvas.h"

#include "zarn/base/GuardedObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class Gauge;
class GaugeRenderer;
class Screen;
class ScreenGraphics;
class ScreenPage;

class ScreenImage : public zarn::GuardedObject {
public:
    explicit ScreenImage(std::shared_ptr<ScreenGraphics> graphics);
    ~ScreenImage() override;
    ScreenImage(const ScreenImage&) = delete;
    ScreenImage& operator=(const ScreenImage&) = delete;

    // A new picture of the display's size, all of it dirty.
    void resize(const Screen& screen);
    // (0, 0, width, height); empty without a picture.
    GaugeRect bitmapRect() const;
    void markAllDirty();
    // Adds the area (cut to the picture) to what the next rendering covers.
    void markDirty(const GaugeRect& area);
    GaugeRect dirtyArea() const noexcept { return dirtyArea_; }
    // The gauge changed how or where it draws, and nothing else of the page
    // rendered last did: the next rendering covers the pixels it touched
    // then and those it touches now. A member stands for its top-level
    // gauge; a gauge the last rendering did not draw renders the whole page.
    void markGaugeDirty(const Gauge& gauge);
    bool isOk() const noexcept { return bitmap_.width() > 0 && bitmap_.height() > 0; }
    // Fills the dirty area (the whole picture when none or all of it is
    // dirty) with the page colour and draws the page's gauges clipped to it;
    // with changed gauges, only those that reach into it. Answers the area
    // drawn; empty without a picture or when the changed gauges draw nothing.
    GaugeRect render(const ScreenPage& page);
    const zarn::raster::AggCanvas& bitmap() const noexcept { return bitmap_; }

private:
    // The top-level gauges of the page rendered whole last, in depth order,
    // with the pixels each touched; false when the page is another or has
    // changed since.
    bool knowsDrawing(const ScreenPage& page) const;
    // Adds to the area what the changed gauges touched and touch now; false
    // when one of them was not drawn last time.
    bool addChanged(const ScreenPage& page, GaugeRect& area);
    // The groups of the gauges drawn in the area pass their members by the
    // same test as on the whole page.
    bool groupsDrawAlike(const ScreenPage& page, const GaugeRect& area) const;
    GaugeRect renderWhole(const ScreenPage& page);

    std::shared_ptr<ScreenGraphics> graphics_;
    std::unique_ptr<GaugeRenderer> renderer_;
    zarn::raster::AggCanvas bitmap_;
    GaugeRect dirtyArea_;
    std::vector<const Gauge*> changed_;
    const ScreenPage* drawnPage_ = nullptr;
    uint32_t drawnRevision_ = 0;
    std::vector<const Gauge*> drawnGauges_;
    std::vector<GaugeRect> drawnInk_;
    std::unordered_map<const Gauge*, std::size_t> drawnIndex_;
};
