#pragma once
// A page rendered off screen at the display's size: 24-bit blue, green, red
// pixels that views scale and convert. Rendering covers the dirty area only
// when just part of the page changed.

#include <screens/gauges/GaugeGeometry.h>

#include "platform/raster/AggCanvas.h"

#include "zarn/base/GuardedObject.h"

#include <memory>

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
    bool isOk() const noexcept { return bitmap_.width() > 0 && bitmap_.height() > 0; }
    // Fills the dirty area (the whole picture when none or all of it is
    // dirty) with the page colour and draws the page's gauges clipped to it.
    // Answers the area drawn; empty without a picture.
    GaugeRect render(const ScreenPage& page);
    const zarn::raster::AggCanvas& bitmap() const noexcept { return bitmap_; }

private:
    std::shared_ptr<ScreenGraphics> graphics_;
    std::unique_ptr<GaugeRenderer> renderer_;
    zarn::raster::AggCanvas bitmap_;
    GaugeRect dirtyArea_;
};
