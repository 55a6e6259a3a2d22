/*
 * Implements what bar gauges share: a start and end value, a graticule step, colours and flags,
 * held in members that are also stored in the setup item. Edits to the range pass through
 * setRange(), which refits the graticule, and a gauge without an item or setup changes its cached
 * values only. Choosing an input can bring that channel's range along until someone types a range
 * or step by hand. Loaded values are kept even when they break these rules, so drawing code has
 * hasDrawableRange() to ask first.
 */
#include <screens/gauges/BarBaseGauge.h>

#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/pages/ScreenPage.h>

#include <setup/channels/ChannelPolicies.h>
#include <setup/checks/SetupCheckItem.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupLocation.h>
#include <setup/document/SetupModel.h>

#include "zarn/base/Format.h"
#include "zarn/domain/DomainPolicies.h"
#include "zarn/property/PropertyError.h"
#include "zarn/property/PropertyPolicies.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Never returns, so callers can go on as if the refused case were gone.
[[noreturn]] void barBaseRefuse(const char* text)
{
    throw zarn::PropertyError(zarn::translate(text).str());
}

void barBaseRequireFinite(double value)
{
    if (!std::isfinite(value))
        barBaseRefuse("The value must be a finite number.");
}

} // namespace

BarBaseGauge::BarBaseGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item, uint16_t typeCode)
    : Gauge(model, std::move(item), typeCode)
{
    resizable_ = true;
}

BarBaseGauge::~BarBaseGauge()
{
    // Both flags drop their hook first, so none can run while the rest of the gauge is being taken
    // down.
    separators_.clamp = nullptr;
    squareMode_.clamp = nullptr;
}

zarn::String BarBaseGauge::kindName() const
{
    // addToSetup() uses this name as the base for a unique one.
    switch (typeCode()) {
    case kVTBarCode:
        return zarn::String(u"VTBar");
    case kHTBarCode:
        return zarn::String(u"HTBar");
    case kVSBarCode:
        return zarn::String(u"VSBar");
    case kHSBarCode:
        return zarn::String(u"HSBar");
    case kBarTachoCode:
        return zarn::String(u"BarTacho");
    default:
        return zarn::String(u"Bar");
    }
}

// The live page is asked first, then the page's setup item, and black remains when there is
// neither. Any ID other than line or background gets the fill colour, and the result is opaque in
// each case.
zarn::Rgba BarBaseGauge::pageDefaultColour(uint16_t vid) const
{
    zarn::Rgba colour{0, 0, 0, 255};
    if (const GaugeModel* owner = model(); owner && owner->page()) {
        const ScreenPage& page = *owner->page();
        colour = vid == VID_LINE_RGB ? page.defaultLineColour()
                 : vid == VID_BK_RGB ? page.defaultBgColour()
                                     : page.defaultFillColour();
    } else if (owner && owner->pageItem()) {
        colour = getColour(owner->pageItem().get(), vid, colour);
    }
    colour.alpha = 255;
    return colour;
}

// --- values ---

void BarBaseGauge::setLineColour(const zarn::Rgba& colour)
{
    lineColour_.set(*this, colour);
}

void BarBaseGauge::setBackgroundColour(const zarn::Rgba& colour)
{
    backgroundColour_.set(*this, colour);
}

void BarBaseGauge::setFillColour(const zarn::Rgba& colour)
{
    fillColour_.set(*this, colour);
}

// Callers must pass a start below the end, since only the width is checked here, and only for
// being finite.
void BarBaseGauge::setRange(double start, double end)
{
    // Testing the difference catches a NaN or infinity at either end, and also two finite ends too
    // far apart: -1e308 to 1e308 overflows.
    if (!std::isfinite(end - start))
        barBaseRefuse("The value must be a finite number.");
    if (item() && setup()) {
        // The two ends and any graticule change share one scope, so they are undone together.
        SetupUndoScope scope = openUndoScope();
        start_.set(*this, start);
        end_.set(*this, end);
        // Must come after both ends are set, because it measures the new span.
        fixGraticule();
        scope.close();
    } else {
        start_.setCached(start);
        end_.setCached(end);
        fixGraticule();
    }
}

void BarBaseGauge::setStartValue(double value)
{
    barBaseRequireFinite(value);
    // A start at or past the end pushes the end along: 12 typed against an end of 10 gives 12 to
    // 13.
    if (value >= end_.value)
        setRange(value, value + 1);
    else
        setRange(value, end_.value);
}

void BarBaseGauge::setEndValue(double value)
{
    barBaseRequireFinite(value);
    // The mirror case: an end of -3 typed against a start of 0 gives -4 to -3.
    if (value <= start_.value)
        setRange(value - 1, value);
    else
        setRange(start_.value, value);
}

void BarBaseGauge::setSegmentSize(double size)
{
    // NaN needs its own test, as it would pass the comparison with zero.
    if (std::isnan(size) || size <= 0)
        barBaseRefuse("The graticule size must be greater than zero.");
    if (!std::isfinite(size))
        barBaseRefuse("The value must be a finite number.");
    // At most 100 steps fit the range. Over a span of 10, a size of 0.1 is still taken and 0.05 is
    // refused.
    if (range() / size > 100)
        barBaseRefuse("The graticule size is too small.");
    if (item() && setup())
        segmentSize_.set(*this, size);
    else
        segmentSize_.setCached(size);
}

// Keeps the step between a hundredth and a half of the span. A step of 1 becomes 10 when the span
// grows to 1000, and 0.5 when it shrinks to 1.
void BarBaseGauge::fixGraticule()
{
    const double span = range();
    const double size = segmentSize_.value;
    double wanted = size;
    // Written as a negation so that a NaN size is caught too, and tested before the division by
    // size.
    if (!(size > 0) || span / size > 100)
        wanted = span / 100;
    else if (span / size < 2)
        wanted = span * 0.5;
    // Skipping an unchanged step avoids a needless write to the setup.
    if (wanted != size)
        setSegmentSize(wanted);
}

template <class Flag>
void BarBaseGauge::setFlag(Flag& flag, bool on)
{
    if (flag.value == on)
        return;
    // The member's adjust function, when there is one, has the last word.
    flag.set(*this, on);
}

void BarBaseGauge::setSeparators(bool on)
{
    setFlag(separators_, on);
}

void BarBaseGauge::setSquareMode(bool on)
{
    setFlag(squareMode_, on);
}

void BarBaseGauge::setInputPreviewValue(double value)
{
    // A NaN never equals: the gauge redraws.
    if (value == value_)
        return;
    // The preview value belongs to the gauge object alone; it triggers a redraw but is not written
    // to the setup item.
    value_ = value;
    notifyChanged();
}

BarBaseGauge::PreviewRange BarBaseGauge::inputPreviewRange() const
{
    // A loaded range may run backwards, so the ends are put in order here.
    const double low = std::min(start_.value, end_.value);
    const double high = std::max(start_.value, end_.value);
    const double span = std::fabs(end_.value - start_.value);
    double step = 0.1;
    // The step is about a thousandth of the span, rounded to a power of ten: a span of 8000 gives
    // 10 and a span of 10 gives 0.01. A zero or infinite span has no usable logarithm and keeps
    // 0.1.
    if (span > 0 && std::isfinite(span))
        step = std::pow(10.0, std::round(std::log10(span)) - 3);
    return {low, high, step};
}

// Values are loaded unchecked, so a reversed range, a NaN or a zero step can be present and must
// be ruled out before dividing by them.
bool BarBaseGauge::hasDrawableRange() const
{
    const double span = range();
    const double size = segmentSize_.value;
    return std::isfinite(span) && span > 0 && std::isfinite(size) && size > 0;
}

// --- new gauges, loading, checks ---

void BarBaseGauge::initNew(const GaugeRect& rect)
{
    // The inset is negative, so subtracting it moves the corner inwards. A 200 by 100 rectangle
    // gives -5 and becomes 190 by 90, shifted by 5 each way.
    const auto d = static_cast<int32_t>(std::trunc(rect.height * -0.05));
    const GaugeRect shrunk(rect.x - d, rect.y - d, rect.width + 2 * d, rect.height + 2 * d);
    const double width = shrunk.width;
    if (item() && setup()) {
        SetupUndoScope scope = openUndoScope();
        // The range runs from zero to the shrunken width in five steps. It is set directly rather
        // than through setRange(), so the graticule isn't refitted on the way.
        start_.set(*this, 0.0);
        end_.set(*this, width);
        segmentSize_.set(*this, static_cast<double>(shrunk.width / 5));
        placeForFirstUse(shrunk);
        lineColour_.set(*this, zarn::Rgba{0x33, 0x33, 0x33, 255});
        fillColour_.set(*this, zarn::Rgba{0x33, 0xDD, 0x33, 255});
        backgroundColour_.set(*this, zarn::Rgba{0x33, 0xDD, 0x33, 255});
        scope.close();
    } else {
        start_.setCached(0.0);
        end_.setCached(width);
        segmentSize_.setCached(static_cast<double>(shrunk.width / 5));
        place(shrunk);
        lineColour_.setCached(zarn::Rgba{0x33, 0x33, 0x33, 255});
        fillColour_.setCached(zarn::Rgba{0x33, 0xDD, 0x33, 255});
        backgroundColour_.setCached(zarn::Rgba{0x33, 0xDD, 0x33, 255});
    }
}

// Arms setInput() to take over the range of the next channel chosen; the present range stays as it
// is.
void BarBaseGauge::followInputRange()
{
    rangeFollowsInput_ = true;
    spaceLabels();
}

void BarBaseGauge::setInput(const zarn::GuardedPtr<SetupChannel>& channel)
{
    const SetupChannel* chosen = channel.get();
    // Choosing the same channel again must not overwrite the range, and without a channel or a
    // stored gauge there is nothing to carry over. These cases change the input alone.
    if (!rangeFollowsInput_ || chosen == nullptr || chosen == inputChannel().get() || !item() || !setup()) {
        Gauge::setInput(channel);
        return;
    }
    const Channel::Range range = chosen->editorRange();
    // The input and the range it brings are one step.
    SetupUndoScope scope = openUndoScope();
    Gauge::setInput(channel);
    // A channel with an unusable range still becomes the input, and the gauge keeps its old range
    // and step.
    if (std::isfinite(range.min) && std::isfinite(range.max) && std::isfinite(range.max - range.min) &&
        range.max > range.min) {
        setRange(range.min, range.max);
        // The new range has to be in place first, because the step is checked against it. A
        // channel running from 0 to 8000 gives a step of 800.
        setSegmentSize((range.max - range.min) / 10);
        spaceLabels();
    }
    scope.close();
}

void BarBaseGauge::addToSetup(const GaugeRect& rect)
{
    place(rect);
    // Plain starting values, cached first and inserted below once the item is known to exist.
    start_.value = 0.0;
    end_.value = 10.0;
    segmentSize_.value = 1.0;
    lineColour_.value = pageDefaultColour(VID_LINE_RGB);
    backgroundColour_.value = pageDefaultColour(VID_BK_RGB);
    fillColour_.value = pageDefaultColour(VID_FILL_RGB);
    // The name has to be unique before the next call stores it.
    makeNameUnique(kindName());
    storeTypeAndName();
    const zarn::RCPtr<SetupItem>& stored = item();
    // Without an item the starting values stay in the cached members only.
    if (!stored)
        return;
    storePosition();
    storeSize();
    lineColour_.insert(*stored, lineColour_.value);
    backgroundColour_.insert(*stored, backgroundColour_.value);
    fillColour_.insert(*stored, fillColour_.value);
    start_.insert(*stored, start_.value);
    end_.insert(*stored, end_.value);
    segmentSize_.insert(*stored, segmentSize_.value);
    separators_.insert(*stored, separators_.value);
    constrainAndStorePosition();
}

void BarBaseGauge::loadFromSetup()
{
    loadName();
    loadPosition();
    loadSize();
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored)
        return;
    // The page's colours become the defaults before the loads that may fall back on them.
    lineColour_.defaultValue = pageDefaultColour(VID_LINE_RGB);
    backgroundColour_.defaultValue = pageDefaultColour(VID_BK_RGB);
    fillColour_.defaultValue = pageDefaultColour(VID_FILL_RGB);
    lineColour_.load(*stored);
    backgroundColour_.load(*stored);
    fillColour_.load(*stored);
    // Kept as stored, even out of rule: the next edit puts the range right.
    start_.load(*stored);
    end_.load(*stored);
    segmentSize_.load(*stored);
    separators_.load(*stored);
    squareMode_.load(*stored);
}

bool BarBaseGauge::showsStoredValues() const
{
    if (!Gauge::showsStoredValues())
        return false;
    // Every stored member has to be listed, or a difference in it would go unnoticed.
    return holdsStored(lineColour_) && holdsStored(backgroundColour_) && holdsStored(fillColour_) &&
           holdsStored(start_) && holdsStored(end_) && holdsStored(segmentSize_) && holdsStored(separators_) &&
           holdsStored(squareMode_);
}

void BarBaseGauge::check(SetupCheckModel& checks)
{
    Gauge::check(checks);
    checkInput(checks);
    const zarn::GuardedPtr<SetupChannel> input = inputChannel();
    const SetupChannel* channel = input.get();
    // Only a time-valued input draws the error below; a missing one is left to the calls above.
    if (!channel || !channel->isTimeValued())
        return;
    zarn::String text =
        zarn::translate("Incompatible channel: Bar gauge input \"%0\" is a time channel - a numeric value expected.")
            .arg(channel->name())
            .str();
    // Lap timing channels get a further sentence with a way round the problem.
    if (channel->sensorKind() == TID_LAP_TIME_SSR)
        text += zarn::translate(
                    "  For lap timing channels, using an intermediate channel will convert the time to seconds.")
                    .str();
    checks.insertItem(std::make_unique<SetupCheckItem>(nullptr, kCheckError, text, SetupLocation(item()), false));
}

// --- properties ---

void BarBaseGauge::defineProperties(MultiProperties& set)
{
    addNameProperty(set);
    InputChannelPolicy input;
    input.setup = setup();
    // The input is limited to channels of the numeric output kind.
    input.channelType = ChannelKind::NumericOutput;
    set.addAccessorProperty([this] { return inputChannel(); },
                            [this](const zarn::GuardedPtr<SetupChannel>& channel) { setInput(channel); }, input,
                            propinfo::gauge::input());
    addPositionProperties(set);
    addSizeProperties(set);
    const zarn::ColourPropertyPolicy colour;
    addVidProperty(set, lineColour_, colour, propinfo::gauge::lineColour());
    addVidProperty(set, backgroundColour_, colour, propinfo::gauge::backgroundColour());
    addVidProperty(set, fillColour_, colour, propinfo::gauge::fillColour());
    const zarn::RealPropertyPolicy real;
    // A range typed here is the person's: the input no longer sets it.
    set.addAccessorProperty([this] { return start_.value; },
                            [this](const double& v) {
                                // The setter runs before the flag is cleared, so a refused value
                                // throws and leaves the gauge following its input. setInput()
                                // calls setRange() directly and therefore doesn't switch the
                                // following off.
                                setStartValue(v);
                                rangeFollowsInput_ = false;
                            },
                            real, propinfo::gauge::startValue());
    set.addAccessorProperty([this] { return end_.value; },
                            [this](const double& v) {
                                setEndValue(v);
                                rangeFollowsInput_ = false;
                            },
                            real, propinfo::gauge::endValue());
    set.addAccessorProperty([this] { return segmentSize_.value; },
                            [this](const double& v) {
                                setSegmentSize(v);
                                rangeFollowsInput_ = false;
                            },
                            real, propinfo::gauge::segmentSize());
}

// Kept apart from defineProperties(), which doesn't call it, so this field has to be added by a
// call of its own.
void BarBaseGauge::addInputPreviewProperty(MultiProperties& set)
{
    zarn::RealPropertyPolicy real;
    real.allowEmpty = true;
    set.addAccessorProperty([this] { return value_; }, [this](const double& v) { setInputPreviewValue(v); }, real,
                            propinfo::gauge::inputPreviewValue());
}
