/*
 * Draws a grey box with a camera icon where the live camera picture will be, and keeps that
 * picture's display settings. Display mode and mirroring share the single stored byte modeByte_,
 * and four more stored values hold the crop. In the mode that preserves the aspect ratio the
 * height is not free: fixAspectRatio derives it from the width and the camera's size after a load
 * or a drop. The property rows follow the mode and are disabled where their value has no effect.
 */
#include <screens/pictures/CameraGauge.h>

#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/PlainGaugeSupport.h>
#include <screens/gauges/PropDescriptors.h>

#include <setup/document/SetupModel.h>

#include "zarn/property/ChoicePolicy.h"
#include "zarn/property/PropertyPolicies.h"

#include <algorithm>

namespace {

constexpr zarn::Rgba kCameraBoxGrey{0x7F, 0x7F, 0x7F, 255};
constexpr zarn::Rgba kCameraWhite{255, 255, 255, 255};

// Listed as the property shows them; the stored codes differ from the order.
std::vector<zarn::Choice<CameraDisplayMode>> cameraGaugeModeChoices()
{
    return {{zarn::String(u"Preserve Aspect Ratio"), CameraDisplayMode::PreserveAspectRatio},
            {zarn::String(u"Scale"), CameraDisplayMode::Scale},
            {zarn::String(u"Crop"), CameraDisplayMode::Crop},
            {zarn::String(u"Crop To Area"), CameraDisplayMode::CropToArea}};
}

// The camera picture of the designer, 100 pixels wide from (x, y): a body
// with a lens and a viewfinder, in white.
void cameraGaugeIcon(GaugeRenderer& renderer, int x, int y)
{
    renderer.setLineColour(kCameraWhite, 1.0);
    renderer.setFillColour(kCameraWhite);
    // The viewfinder reaches down to y + 24 and the body starts at y + 22, so the two join without
    // a gap.
    renderer.drawRectangle({x + 30, y + 12, 24, 12});
    renderer.drawRectangle({x, y + 22, 100, 64});
    renderer.setFillColour(kCameraBoxGrey);
    renderer.setLineColour(kCameraBoxGrey, 1.0);
    // The grey and white circles share the centre (x + 50, y + 54). Diameters of 44 and 24 leave a
    // grey ring 10 pixels wide, so the white one must be drawn second.
    renderer.drawEllipse({x + 28, y + 32, 44, 44});
    renderer.setFillColour(kCameraWhite);
    renderer.setLineColour(kCameraWhite, 1.0);
    renderer.drawEllipse({x + 38, y + 42, 24, 24});
}

} // namespace

CameraGauge::CameraGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item) : Gauge(model, std::move(item), kTypeCode)
{
}

std::string CameraGauge::iconName(const zarn::String& suffix) const
{
    return "gauge-camera" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

zarn::String CameraGauge::inputName() const
{
    return zarn::translate("Camera").str();
}

// The camera's own size, capped to what a 16-bit signed size can hold: a width of 40000 would
// become 32767. Without a document it is 0 x 0.
GaugeSize CameraGauge::defaultSize() const
{
    if (const SetupModel* document = setup()) {
        const auto& info = document->displayTypeInfo();
        return {int16_t(std::min<int>(info.cameraWidth, INT16_MAX)), int16_t(std::min<int>(info.cameraHeight, INT16_MAX))};
    }
    return {0, 0};
}

// Scales the height with the width and drops the fraction: width 400 for a 640 x 480 camera gives
// 300, and width 101 gives 75. The product needs 32 bits, as 480 * 400 is already 192000; two
// 16-bit factors always fit there.
std::optional<uint16_t> CameraGauge::aspectHeight(uint16_t width, uint16_t cameraWidth, uint16_t cameraHeight)
{
    // No camera, no ratio to keep.
    if (cameraWidth == 0)
        return std::nullopt;
    return uint16_t(uint32_t(cameraHeight) * width / cameraWidth);
}

void CameraGauge::fixAspectRatio()
{
    if (displayMode() != CameraDisplayMode::PreserveAspectRatio || !setup())
        return;
    const auto& info = setup()->displayTypeInfo();
    const std::optional<uint16_t> h = aspectHeight(uint16_t(width().value), info.cameraWidth, info.cameraHeight);
    // Compared as int16_t, the way the height is held. Returning here means a gauge already in
    // ratio opens no undo scope.
    if (!h || int16_t(*h) == height().value)
        return;
    SetupUndoScope scope = SetupModel::UndoScope(*setup(), "Fix camera gauge aspect ratio");
    setHeight(*h);
    scope.close();
}

void CameraGauge::initNew(const GaugeRect& rect)
{
    placeForFirstUse(rect);
}

void CameraGauge::loadFromSetup()
{
    loadName();
    loadPosition();
    loadSize();
    // A gauge without an item keeps the mode and crop values it has.
    if (const zarn::RCPtr<SetupItem>& stored = item()) {
        modeByte_.load(*stored);
        cropLeft_.load(*stored);
        cropRight_.load(*stored);
        cropTop_.load(*stored);
        cropBottom_.load(*stored);
    }
    // Must come last, since it reads the mode byte, the width and the height loaded above.
    fixAspectRatio();
}

void CameraGauge::addToSetup(const GaugeRect& rect)
{
    // The ratio is fixed inside the callback. A null result means there is no item to put the mode
    // and crop values into.
    SetupItem* stored = storeDroppedGauge(*this, rect, [this] { fixAspectRatio(); });
    if (!stored)
        return;
    modeByte_.insert(*stored, modeByte_.value);
    cropLeft_.insert(*stored, cropLeft_.value);
    cropRight_.insert(*stored, cropRight_.value);
    cropTop_.insert(*stored, cropTop_.value);
    cropBottom_.insert(*stored, cropBottom_.value);
}

bool CameraGauge::showsStoredValues() const
{
    if (!Gauge::showsStoredValues())
        return false;
    // Without an item there is nothing the members could differ from, so the answer is yes.
    return !item() || membersMatchItem(*item(), modeByte_, cropLeft_, cropRight_, cropTop_, cropBottom_);
}

void CameraGauge::setModeByte(uint8_t byte)
{
    modeByte_.set(*this, byte);
}

void CameraGauge::setDisplayMode(CameraDisplayMode mode)
{
    // Replaces the low seven bits and keeps the mirror bit: with mirroring on and mode code 1,
    // setting code 2 stores kMirrorBit | 2.
    setModeByte(uint8_t((modeByte_.value & kMirrorBit) | (uint8_t(mode) & 0x7F)));
}

void CameraGauge::setMirrored(bool mirrored)
{
    // The counterpart of setDisplayMode: the mode code in the low seven bits stays and the mirror
    // bit alone changes.
    setModeByte(uint8_t((modeByte_.value & 0x7F) | (mirrored ? kMirrorBit : 0)));
}

void CameraGauge::render(GaugeRenderer& renderer)
{
    const GaugeSize s = size();
    renderer.setFillColour(kCameraBoxGrey);
    renderer.setLineColour(kCameraWhite, 1.0);
    renderer.drawRectangle({0, 0, s.width, s.height});
    // Inside the clipping already set, so that a partial redraw stays in its area.
    GaugeRect previous = renderer.clipRect();
    // An empty clip stands for no clip. It is replaced by the whole bitmap, because intersecting
    // with an empty rectangle would hide the icon.
    if (previous.isEmpty() && renderer.bitmap())
        previous = {0, 0, renderer.bitmap()->width(), renderer.bitmap()->height()};
    // One pixel is left out on each side so that the icon cannot paint over the outline: a 60 x 40
    // box clips to 58 x 38 at (1, 1). The icon has a fixed size and is cut, not scaled. The
    // rectangle is converted to device coordinates before it meets the previous clip.
    renderer.setClipRect(renderer.toDevice(GaugeRect{1, 1, s.width - 2, s.height - 2}).intersected(previous));
    cameraGaugeIcon(renderer, 5, 5);
    renderer.setClipRect(previous);
}

void CameraGauge::defineProperties(MultiProperties& set)
{
    addNameProperty(set);
    addPositionProperties(set);
    set.addAccessorProperty([this] { return int{size().width}; }, [this](const int& v) { setWidth(v); },
                            zarn::SignedIntPolicy{}, propinfo::gauge::width());
    const zarn::PropertyPtr heightRow =
        set.addAccessorProperty([this] { return int{size().height}; }, [this](const int& v) { setHeight(v); },
                                zarn::SignedIntPolicy{}, propinfo::gauge::height());
    // The conditions below hold a guarded pointer instead of this, so one that is asked after the
    // gauge has gone finds null and answers false.
    zarn::GuardedPtr<Gauge> self(this);
    const auto modeIsNot = [self](CameraDisplayMode mode) {
        return [self, mode] {
            const auto* camera = static_cast<const CameraGauge*>(self.get());
            return camera && camera->displayMode() != mode;
        };
    };
    // In this mode the height follows from the width, so it is not offered for editing.
    heightRow->setEnabledCondition(modeIsNot(CameraDisplayMode::PreserveAspectRatio));
    set.addChoiceProperty(*this, &CameraGauge::displayMode, &CameraGauge::setDisplayMode,
                          propinfo::gauge::cameraDisplayMode(), cameraGaugeModeChoices());
    set.addAccessorProperty([this] { return isMirrored(); }, [this](const bool& on) { setMirrored(on); },
                            zarn::BoolPropertyPolicy{}, propinfo::gauge::cameraMirror())
        ->setEnabledCondition(modeIsNot(CameraDisplayMode::CropToArea));
    zarn::BoundedIntPolicy crop;
    // The range of an unsigned 16-bit value.
    crop.minimum = 0;
    crop.maximum = 65535;
    crop.editorStyle = zarn::kEditorBorderNone;
    const auto cropIsOn = [self] {
        const auto* camera = static_cast<const CameraGauge*>(self.get());
        return camera && camera->displayMode() == CameraDisplayMode::CropToArea;
    };
    addVidProperty(set, cropLeft_, crop, propinfo::gauge::cameraCropLeft())->setEnabledCondition(cropIsOn);
    addVidProperty(set, cropTop_, crop, propinfo::gauge::cameraCropTop())->setEnabledCondition(cropIsOn);
    addVidProperty(set, cropRight_, crop, propinfo::gauge::cameraCropRight())->setEnabledCondition(cropIsOn);
    addVidProperty(set, cropBottom_, crop, propinfo::gauge::cameraCropBottom())->setEnabledCondition(cropIsOn);
}
