#pragma once
// The place of a camera's video on a page. The display shows the picture;
// the designer draws a grey box with a camera. One byte holds how the picture
// fits the gauge (low 7 bits) and whether it is mirrored (bit 7); in the
// first mode the gauge keeps the camera's aspect ratio by its height.

#include <screens/gauges/Gauge.h>

#include <cstdint>
#include <optional>

enum class CameraDisplayMode : uint8_t { PreserveAspectRatio = 0, Crop = 1, Scale = 2, CropToArea = 3 };

class CameraGauge : public Gauge {
public:
    static constexpr uint16_t kTypeCode = 34;
    // The store has no value of its own for the mode byte: the gauge's shape
    // byte carries it, so that reopening a setup keeps mode and mirror.
    static constexpr uint16_t kModeVid = VID_SHAPE;
    static constexpr uint8_t kMirrorBit = 0x80;

    CameraGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item);

    void defineProperties(MultiProperties& set) override;
    std::string classKey() const override { return "gaugeClass/Camera"; }
    std::string iconName(const zarn::String& suffix) const override;
    std::string svgIcon() const override { return "gauge-camera.svg"; }
    void initNew(const GaugeRect& rect) override;
    // The display's camera picture size.
    GaugeSize defaultSize() const override;
    void render(GaugeRenderer& renderer) override;
    zarn::String inputName() const override;
    void addToSetup(const GaugeRect& rect) override;
    void loadFromSetup() override;

    // The height that keeps a camera's aspect ratio at this width, or none
    // when there is no camera (its width is 0).
    static std::optional<uint16_t> aspectHeight(uint16_t width, uint16_t cameraWidth, uint16_t cameraHeight);

    uint8_t modeByte() const noexcept { return modeByte_.value; }
    CameraDisplayMode displayMode() const noexcept { return CameraDisplayMode(modeByte_.value & 0x7F); }
    bool isMirrored() const noexcept { return (modeByte_.value & kMirrorBit) != 0; }
    uint16_t cropLeft() const noexcept { return cropLeft_.value; }
    uint16_t cropRight() const noexcept { return cropRight_.value; }
    uint16_t cropTop() const noexcept { return cropTop_.value; }
    uint16_t cropBottom() const noexcept { return cropBottom_.value; }

    // Each one undo step; the mode keeps the mirror bit and the mirror the mode.
    void setDisplayMode(CameraDisplayMode mode);
    void setMirrored(bool mirrored);
    void setModeByteAdjust(std::function<uint8_t(const uint8_t&)> adjust) { modeByte_.clamp = std::move(adjust); }

    // In the first mode: the height follows the width by the camera's aspect
    // ratio, as its own undo step "Fix camera gauge aspect ratio".
    void fixAspectRatio();

protected:
    bool showsStoredValues() const override;

private:
    void setModeByte(uint8_t byte);

    VidProperty<kModeVid, uint8_t> modeByte_{0};
    VidProperty<VID_LEFT_CROP, uint16_t> cropLeft_{0};
    VidProperty<VID_RIGHT_CROP, uint16_t> cropRight_{0};
    VidProperty<VID_TOP_CROP, uint16_t> cropTop_{0};
    VidProperty<VID_BOTTOM_CROP, uint16_t> cropBottom_{0};
};
