#pragma once
// One graphic of the setup on a page: a stored image, or the image that a
// channel's graphic selector picks for its value. The gauge always takes its
// graphic's size; without one it shows a placeholder picture at its own
// size. The preview value (not stored) chooses what a selector shows here.

#include <screens/gauges/Gauge.h>

#include "platform/raster/AggCanvas.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"

#include <cstdint>

class GraphicSource;

class BitmapGauge : public Gauge {
public:
    static constexpr uint16_t kTypeCode = 9;

    BitmapGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item);
    ~BitmapGauge() override;

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/Image"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-image.svg"; }
    void initNew(const GaugeRect& rect) override;
    GaugeSize defaultSize() const override { return {80, 70}; }
    void render(GaugeRenderer& renderer) override;
    // The source's short name: the file name, or the selector's channel.
    zarn::String inputName() const override;
    void check(SetupCheckModel& checks) override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;

    // Never empty: GraphicSourceNull stands for no graphic.
    const zarn::GuardedPtr<GraphicSource>& graphicSource() const noexcept { return source_; }
    // std::logic_error "Graphic source may not be null, use GraphicSourceNull"
    // for an empty pointer; the same source again changes nothing, another
    // one is stored as one undo step and the gauge takes its graphic's size.
    void setGraphicSource(const zarn::GuardedPtr<GraphicSource>& source);
    double inputPreviewValue() const noexcept { return preview_; }
    // A new value (or NaN) picks the selector's graphic again; nothing is stored.
    void setInputPreviewValue(double value);

    const zarn::raster::AggCanvas& graphicBitmap() const noexcept { return bitmap_; }
    const zarn::raster::AggCanvas& placeholderBitmap() const noexcept { return placeholder_; }

    // Takes the source the item now names and its graphic for the preview
    // value, then its size.
    void reloadGraphic();

private:
    // With a graphic the gauge takes its size, written as one undo step.
    void afterLoad();
    void rebuildPlaceholderIfNeeded();
    // The graphic models changed: re-read, and redraw when the picture did.
    void sourcesChanged();

    zarn::GuardedPtr<GraphicSource> source_;
    zarn::raster::AggCanvas bitmap_;
    zarn::raster::AggCanvas placeholder_;
    double preview_ = 0.0;
    zarn::SignalConnection graphicsChanged_;
    zarn::SignalConnection inputsChanged_;
};
