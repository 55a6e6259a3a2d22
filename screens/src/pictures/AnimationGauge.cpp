/*
 * Shows a GIF animation as a gauge and keeps the file's name and bytes in the setup item.
 * setAnimationFile decodes a chosen file and loadFromSetup the stored bytes; both pass the result
 * to replaceAnimation, which starts at frame 0 and hands the picture's size to the gauge. render
 * takes the frame from the clock only while preview is on and there is more than one frame, and
 * otherwise shows frame 0. Stored bytes that cannot be decoded are remembered in storedDataBad_
 * for check and showsStoredValues.
 */
#include <screens/pictures/AnimationGauge.h>

#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/gauges/PlainGaugeSupport.h>
#include <screens/gauges/PropDescriptors.h>

#include <setup/document/SetupModel.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/os/Path.h"
#include "zarn/property/FilenamePolicy.h"
#include "zarn/property/PropertyPolicies.h"

#include <fstream>
#include <iterator>
#include <limits>

namespace {

const zarn::PropInfoPtr& animationGaugePreviewInfo()
{
    static const zarn::PropInfoPtr info =
        makePropInfo(propcategory::preview(), propHelpEntry("gauge/AnimationGauge/enablePreview"), 0);
    return info;
}

const zarn::PropInfoPtr& animationGaugeRepeatInfo()
{
    static const zarn::PropInfoPtr info =
        makePropInfo(propcategory::parameters(), propHelpEntry("gauge/AnimationGauge/repeatCount"), 0);
    return info;
}

// The whole file; nothing for a file that cannot be opened or is empty. The
// store keeps data sizes in 32 bits, so a larger file is refused as unreadable.
std::vector<uint8_t> animationGaugeReadFile(const zarn::String& path)
{
    // Opened at the end, so tellg gives the size directly. If tellg fails it returns -1, which the
    // test for size <= 0 also catches.
    std::ifstream in(zarn::toUtf8(path), std::ios::binary | std::ios::ate);
    if (!in)
        return {};
    const std::streamoff size = in.tellg();
    if (size <= 0 || uint64_t(size) > std::numeric_limits<uint32_t>::max())
        return {};
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    // A short read counts as a failure, so the caller does not get a partly filled buffer.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        return {};
    return bytes;
}

// Frames stacked behind one another with a play mark, in the gauge's size.
void animationGaugePlaceholder(GaugeRenderer& renderer, const GaugeSize& size)
{
    const int16_t w = size.width;
    const int16_t h = size.height;
    renderer.setLineColour(zarn::Rgba{64, 64, 64, 255}, 1.0);
    renderer.setFillColour(zarn::Rgba{208, 208, 208, 255});
    // For 80 by 40 the rear frame starts at 20, 0 and the front one at 0, 10, both 60 by 30.
    // Writing w - w / 4 makes offset and width add up to w despite the integer division: 82 gives
    // 20 + 62, where 3 * w / 4 would give 61.
    renderer.drawRectangle({int16_t(w / 4), 0, int16_t(w - w / 4), int16_t(h - h / 4)});
    renderer.setFillColour(zarn::Rgba{255, 255, 255, 255});
    renderer.drawRectangle({0, int16_t(h / 4), int16_t(w - w / 4), int16_t(h - h / 4)});
    renderer.setLineColour(zarn::Rgba{47, 111, 184, 255}, 1.0);
    renderer.setFillColour(zarn::Rgba{47, 111, 184, 255});
    renderer.drawEllipse({int16_t(w / 4), int16_t(h / 4 + h / 6), int16_t(w / 4), int16_t(h / 3)});
}

} // namespace

// Only the clock's address is kept, so the clock must outlive the gauge.
AnimationGauge::AnimationGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item, const zarn::TimerClock& clock)
    : Gauge(model, std::move(item), kTypeCode), clock_(&clock)
{
}

std::string AnimationGauge::iconName(const zarn::String& suffix) const
{
    return "gauge-animation" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

zarn::String AnimationGauge::animationFile() const
{
    return item() ? getString(item().get(), VID_FILE_NAME) : zarn::String();
}

zarn::String AnimationGauge::inputName() const
{
    return zarn::fileName(animationFile());
}

bool AnimationGauge::isAnimated() const
{
    return preview_ && frameCount() > 1;
}

int AnimationGauge::currentFrame() const
{
    if (!isAnimated())
        return 0;
    // Dereferencing animation_ relies on frameCount() exceeding 1 only when an animation is set.
    return animation_->frameAt(clock_->milliseconds());
}

void AnimationGauge::initNew(const GaugeRect& rect)
{
    placeForFirstUse(rect);
}

// Null is allowed: the frame bitmap becomes empty and render draws the placeholder.
void AnimationGauge::replaceAnimation(std::unique_ptr<GifAnimation> animation)
{
    animation_ = std::move(animation);
    frameIndex_ = 0;
    updateFrameBitmap();
}

void AnimationGauge::updateFrameBitmap()
{
    frameBitmap_ = animation_ ? animation_->frameBitmap(frameIndex_) : zarn::raster::AggCanvas();
    afterLoad();
}

void AnimationGauge::afterLoad()
{
    takePictureSize(*this, frameBitmap_.width(), frameBitmap_.height());
}

void AnimationGauge::setAnimationFile(const zarn::String& path)
{
    auto animation = std::make_unique<GifAnimation>();
    std::vector<uint8_t> bytes = animationGaugeReadFile(path);
    // Both failures are thrown before the undo scope opens, so an unusable file leaves the gauge
    // and its item as they were.
    if (!animation->load(std::move(bytes)))
        throw zarn::Exception(zarn::translate(u"Could not load animation from file %0").arg(path));
    if (animation->frameCount() == 0)
        throw zarn::Exception(zarn::translate(u"Animation does not contain any frames (%0)").arg(path));
    SetupUndoScope scope = openUndoScope();
    beginUpdate();
    try {
        if (const zarn::RCPtr<SetupItem>& stored = item()) {
            stored->setUtf8(VID_FILE_NAME, zarn::toUtf8(path).c_str());
            // load took the file's vector by move, so the bytes are read back from the animation.
            // This has to happen before replaceAnimation, which leaves the local pointer null.
            const std::vector<uint8_t>& bytes = animation->data();
            stored->insertData(uint32_t(bytes.size()), bytes.data());
        }
        replaceAnimation(std::move(animation));
        // The gauge is named after the file it shows, as others after their input.
        ensureName();
        notifyChanged();
    } catch (...) {
        // Balances beginUpdate on the failure path too; the undo scope is then left to its
        // destructor.
        endUpdate();
        throw;
    }
    endUpdate();
    // Closed after endUpdate, so whatever ending the update sets off still falls inside the scope.
    scope.close();
}

// The switch lives in the gauge alone. Nothing is written to the item, so no undo scope is needed.
void AnimationGauge::setPreviewEnabled(bool on)
{
    if (on == preview_)
        return;
    preview_ = on;
    notifyChanged();
}

void AnimationGauge::setRepeatCount(uint16_t count)
{
    repeatCount_.set(*this, count);
}

void AnimationGauge::loadFromSetup()
{
    loadName();
    loadPosition();
    loadSize();
    std::unique_ptr<GifAnimation> animation;
    storedDataBad_ = false;
    if (const zarn::RCPtr<SetupItem>& stored = item()) {
        std::vector<uint8_t> bytes;
        if (getData(stored.get(), bytes) && !bytes.empty()) {
            animation = std::make_unique<GifAnimation>();
            // After a failed load the pointer is null, just as without data; the flag is what
            // tells the two cases apart.
            if (!animation->load(std::move(bytes))) {
                animation.reset();
                storedDataBad_ = true;
            }
        }
        if (stored->hasValue(VID_COUNT))
            repeatCount_.load(*stored);
    }
    // Called even with null, so that an animation from an earlier load goes away when the item no
    // longer has usable data.
    replaceAnimation(std::move(animation));
}

void AnimationGauge::addToSetup(const GaugeRect& rect)
{
    SetupItem* stored = storeDroppedGauge(*this, rect, [this] { afterLoad(); });
    // The count is inserted only for display types that have one, which is why loading and
    // comparing accept an item without VID_COUNT.
    if (stored && setup() && setup()->displayTypeInfo().hasGifRepeatCount)
        repeatCount_.insert(*stored, repeatCount_.value);
}

bool AnimationGauge::showsStoredValues() const
{
    if (!Gauge::showsStoredValues())
        return false;
    if (!item())
        return true;
    std::vector<uint8_t> bytes;
    const bool hasData = getData(item().get(), bytes) && !bytes.empty();
    const std::vector<uint8_t> none;
    const std::vector<uint8_t>& mine = animation_ ? animation_->data() : none;
    // Undecodable stored bytes are left out of the comparison: the gauge holds no copy of them, so
    // they would always differ. Otherwise the bytes must be identical, or missing on both sides.
    if (!storedDataBad_ && (hasData ? bytes != mine : !mine.empty()))
        return false;
    return !item()->hasValue(VID_COUNT) || membersMatchItem(*item(), repeatCount_);
}

void AnimationGauge::check(SetupCheckModel& checks)
{
    Gauge::check(checks);
    // Tested first, because a failed load also leaves animation_ null and would otherwise be
    // reported as a file that was not set.
    if (storedDataBad_)
        reportCheck(checks, kCheckError, zarn::translate("Could not load animation from setup").str());
    else if (!animation_)
        reportCheck(checks, kCheckError, zarn::translate("Animation file has not been set").str());
}

void AnimationGauge::render(GaugeRenderer& renderer)
{
    const int frame = currentFrame();
    if (frame != frameIndex_) {
        // The bitmap is fetched only when the frame changes. updateFrameBitmap is not used here,
        // as it would also set the gauge's size in the middle of drawing.
        frameIndex_ = frame;
        frameBitmap_ = animation_ ? animation_->frameBitmap(frameIndex_) : zarn::raster::AggCanvas();
    }
    if (!frameBitmap_.isEmpty()) {
        renderer.drawBitmap(frameBitmap_, {0, 0});
        return;
    }
    animationGaugePlaceholder(renderer, size());
}

void AnimationGauge::defineProperties(MultiProperties& set)
{
    addNameProperty(set);
    zarn::FilenamePolicy file;
    file.message = zarn::translate("Select Animation File").str();
    file.wildcard = zarn::translate("Animation Files (*.gif)|*.gif").str();
    file.dialogStyle = zarn::FilenamePolicy::kOpen | zarn::FilenamePolicy::kFileMustExist;
    // Taken from the current file when the set is built, so it does not follow a file chosen later
    // through the same set.
    file.defaultDirectory = zarn::parentPath(animationFile());
    set.addAccessorProperty([this] { return animationFile(); },
                            [this](const zarn::String& path) { setAnimationFile(path); }, file,
                            propinfo::gauge::animationFile());
    addPositionProperties(set);
    set.addAccessorProperty([this] { return preview_; }, [this](const bool& on) { setPreviewEnabled(on); },
                            zarn::BoolPropertyPolicy{}, animationGaugePreviewInfo());
    // The same condition as in addToSetup, so the row appears for the display types whose new
    // gauges store a count.
    if (setup() && setup()->displayTypeInfo().hasGifRepeatCount) {
        set.addAccessorProperty([this] { return uint16_t{repeatCount_.value}; },
                                [this](const uint16_t& v) { setRepeatCount(v); }, zarn::UnsignedIntPolicy{},
                                animationGaugeRepeatInfo());
    }
}
