#pragma once
// A GIF animation on a page. The whole file is copied into the gauge's item,
// so the setup carries it, with the file's name for display. The designer
// shows the first frame, or plays the animation at the file's own frame
// times while its preview is on (not stored); the gauge always takes the
// frames' size. Without an animation it shows a placeholder.

#include <screens/gauges/Gauge.h>
#include <screens/pictures/GifAnimation.h>

#include "platform/raster/AggCanvas.h"
#include "zarn/thread/TimerClock.h"

#include <cstdint>
#include <memory>

class AnimationGauge : public Gauge {
public:
    static constexpr uint16_t kTypeCode = 35;

    // The clock decides the frame shown while previewing; it must outlive the gauge.
    AnimationGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item,
                   const zarn::TimerClock& clock = zarn::systemTimerClock());

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/Animation"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-animation.svg"; }
    void initNew(const GaugeRect& rect) override;
    GaugeSize defaultSize() const override { return {80, 70}; }
    void render(GaugeRenderer& renderer) override;
    // The file name of the animation, without its folder.
    zarn::String inputName() const override;
    bool isAnimated() const override;
    void check(SetupCheckModel& checks) override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;

    // Reads the file and keeps it as one undo step. Throws zarn::Exception
    // "Could not load animation from file %0" for a file that is not a GIF
    // (or empty), "Animation does not contain any frames (%0)" for one
    // without frames; the gauge then keeps its animation.
    void setAnimationFile(const zarn::String& path);
    zarn::String animationFile() const;
    bool isPreviewEnabled() const noexcept { return preview_; }
    void setPreviewEnabled(bool on);
    uint16_t repeatCount() const noexcept { return repeatCount_.value; }
    void setRepeatCount(uint16_t count);

    const GifAnimation* animation() const noexcept { return animation_.get(); }
    int frameCount() const noexcept { return animation_ ? animation_->frameCount() : 0; }
    int frameIndex() const noexcept { return frameIndex_; }
    // The frame the preview shows now: 0 unless it plays.
    int currentFrame() const;
    // The clock the preview follows from now on; it must outlive the gauge.
    void setClock(const zarn::TimerClock& clock) noexcept { clock_ = &clock; }
    const zarn::raster::AggCanvas& frameBitmap() const noexcept { return frameBitmap_; }

protected:
    bool showsStoredValues() const override;

private:
    void replaceAnimation(std::unique_ptr<GifAnimation> animation);
    void updateFrameBitmap();
    // The gauge takes the frame's size.
    void afterLoad();

    const zarn::TimerClock* clock_;
    std::unique_ptr<GifAnimation> animation_;
    int frameIndex_ = 0;
    zarn::raster::AggCanvas frameBitmap_;
    VidProperty<VID_COUNT, uint16_t> repeatCount_{0};
    bool preview_ = false;
    // The stored data did not decode: the check says so.
    bool storedDataBad_ = false;
};
