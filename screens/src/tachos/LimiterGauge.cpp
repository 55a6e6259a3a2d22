#include <screens/tachos/LimiterGauge.h>

#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/PlainGaugeSupport.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/pages/ScreenPage.h>

#include <setup/document/SetupModel.h>

#include "zarn/domain/DomainPolicies.h"
#include "zarn/property/PropertyPolicies.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const zarn::PropInfoPtr& limiterInfo(int which)
{
    static const zarn::PropInfoPtr count =
        makePropInfo(propcategory::appearance(), propHelpEntry("gauge/Limiter/lightCount"), 0);
    static const zarn::PropInfoPtr circular =
        makePropInfo(propcategory::appearance(), propHelpEntry("gauge/Limiter/circularLights"), 0);
    static const zarn::PropInfoPtr start = makePropInfo(propcategory::data(), propHelpEntry("gauge/Limiter/start"), 0);
    static const zarn::PropInfoPtr increment =
        makePropInfo(propcategory::data(), propHelpEntry("gauge/Limiter/increment"), 0);
    switch (which) {
    case 0:
        return count;
    case 1:
        return circular;
    case 2:
        return start;
    default:
        return increment;
    }
}

int16_t limiterToInt16(int value)
{
    return static_cast<int16_t>(
        std::clamp(value, int{std::numeric_limits<int16_t>::min()}, int{std::numeric_limits<int16_t>::max()}));
}

} // namespace

LimiterGauge::LimiterGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item) : Gauge(model, std::move(item), kTypeCode)
{
    // The item keeps one size, the height, which is also the size of a light.
    singleSize_ = true;
    sizeFollowsHeight_ = true;
}

std::string LimiterGauge::iconName(const zarn::String& suffix) const
{
    return "gauge-limiter" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

GaugeSize LimiterGauge::size() const
{
    const int s = Gauge::size().height;
    return {(s + kLightGap) * lights() - kLightGap, s};
}

int LimiterGauge::maxLightSize(int n) const
{
    const int each = (displaySize().width - kLightGap) / std::max(n, 1);
    return each < 5 ? 1 : each - kLightGap;
}

int LimiterGauge::maxCount(int lightSize) const
{
    return (displaySize().width + kLightGap) / (std::max(lightSize, 1) + kLightGap);
}

// --- geometry ---

void LimiterGauge::updateGeometry()
{
    // The kept width follows the lights, so the stored size compares equal;
    // only a size the item does not hold is written, and loading writes nothing.
    width().value = size().width;
    storeSizeIfChanged();
    constrainAndStorePosition();
}

void LimiterGauge::setHeight(int h)
{
    const int wanted = std::min(maxLightSize(lights()), h);
    if (wanted == Gauge::size().height)
        return;
    Gauge::setHeight(wanted);
    updateGeometry();
    notifyChanged();
}

void LimiterGauge::setWidth(int w)
{
    if (w <= 0)
        return;
    const int each = (w + kLightGap) / lights();
    if (each > kLightGap)
        setHeight(each - kLightGap);
}

void LimiterGauge::setRect(const GaugeRect& rect)
{
    GaugeRect limited = rect;
    limited.height = std::min<int32_t>(maxLightSize(lights()), rect.height);
    Gauge::setRect(limited);
}

// --- new gauges, loading ---

void LimiterGauge::initNew(const GaugeRect& rect)
{
    if (!setup())
        return;
    SetupUndoScope scope = openUndoScope();
    beginUpdate();
    try {
        count_.set(*this, 3);
        const int s = std::max(1, rect.width / lights() - kLightGap);
        const int w = (s + kLightGap) * lights() - kLightGap;
        // Centred in the rectangle the user drew.
        placeForFirstUse(GaugeRect(rect.x + (rect.width - w) / 2, rect.y + (rect.height - s) / 2, w, s));
        updateGeometry();
        line_.set(*this, zarn::Rgba{51, 51, 51, 255});
        fill_.set(*this, zarn::Rgba{51, 221, 51, 255});
        background_.set(*this, zarn::Rgba{51, 221, 51, 255});
    } catch (...) {
        endUpdate();
        throw;
    }
    endUpdate();
    scope.close();
}

void LimiterGauge::resetDefaults()
{
    const ScreenPage* page = model() ? model()->page() : nullptr;
    if (!page)
        return;
    line_.value = line_.defaultValue = transformed(line_, page->defaultLineColour());
    background_.value = background_.defaultValue = transformed(background_, page->defaultBgColour());
    fill_.value = fill_.defaultValue = transformed(fill_, page->defaultFillColour());
}

void LimiterGauge::loadFromSetup()
{
    resetDefaults();
    loadName();
    loadPosition();
    loadSize();
    if (!item())
        return;
    const SetupItem& stored = *item();
    count_.load(stored);
    width().value = size().width;
    line_.load(stored);
    background_.load(stored);
    fill_.load(stored);
    circular_.load(stored);
    // A stored count of 0 stays as stored; the geometry takes it as one light.
    start_.load(stored);
    increment_.load(stored);
}

void LimiterGauge::addToSetup(const GaugeRect& rect)
{
    resetDefaults();
    storeTypeAndName();
    setPosition(rect.origin());
    place(rect);
    if (!item())
        return;
    SetupItem& stored = *item();
    recomputeSizeValue();
    insertPositionAndSingleSize(*this, stored);
    line_.insert(stored, line_.value);
    fill_.insert(stored, fill_.value);
    background_.insert(stored, background_.value);
    circular_.insert(stored, circular_.value);
    count_.insert(stored, count_.value);
    start_.insert(stored, start_.value);
    increment_.insert(stored, increment_.value);
}

bool LimiterGauge::showsStoredValues() const
{
    if (!Gauge::showsStoredValues())
        return false;
    if (!item())
        return true;
    return membersMatchItem(*item(), line_, background_, fill_, circular_, count_, start_, increment_);
}

void LimiterGauge::check(SetupCheckModel& checks)
{
    Gauge::check(checks);
    checkInput(checks);
}

// --- values ---

void LimiterGauge::setLineColour(const zarn::Rgba& colour)
{
    line_.set(*this, colour);
}

void LimiterGauge::setBackgroundColour(const zarn::Rgba& colour)
{
    background_.set(*this, colour);
}

void LimiterGauge::setFillColour(const zarn::Rgba& colour)
{
    fill_.set(*this, colour);
}

void LimiterGauge::setCircular(bool on)
{
    circular_.set(*this, on);
}

void LimiterGauge::setCount(uint16_t n)
{
    n = static_cast<uint16_t>(std::min<int>(n, maxCount(Gauge::size().height)));
    if (n == count_.value || !setup())
        return;
    SetupUndoScope scope = openUndoScope();
    beginUpdate();
    try {
        count_.set(*this, n);
        updateGeometry();
        notifyChanged();
    } catch (...) {
        endUpdate();
        throw;
    }
    endUpdate();
    scope.close();
}

void LimiterGauge::setStart(double value)
{
    start_.set(*this, value);
}

void LimiterGauge::setIncrement(double value)
{
    increment_.set(*this, value);
}

void LimiterGauge::setPreviewValue(double value)
{
    if (value == previewValue_)
        return;
    previewValue_ = value;
    notifyChanged();
}

LimiterGauge::PreviewRange LimiterGauge::previewRange() const
{
    double low = start_.value;
    double high = count_.value * increment_.value;
    if (increment_.value < 0)
        std::swap(low, high);
    return {low, high, std::fabs(increment_.value) * 0.01};
}

// --- drawing ---

void LimiterGauge::render(GaugeRenderer& renderer)
{
    const int s = Gauge::size().height;
    for (int i = 0; i < lights(); ++i) {
        renderer.setLineColour(line_.value, 1.0);
        renderer.setFillColour(previewValue_ >= threshold(i) ? fill_.value : background_.value);
        const GaugeRect light((s + kLightGap) * i, 0, s, s);
        if (circular_.value)
            renderer.drawEllipse(light);
        else
            renderer.drawRectangle(light);
    }
}

// --- properties ---

void LimiterGauge::defineProperties(MultiProperties& set)
{
    addNameProperty(set);
    addNumericInputProperty(*this, set);
    addInputFilter(set);
    zarn::RealPropertyPolicy preview;
    preview.allowEmpty = true;
    const PreviewRange range = previewRange();
    preview.knobMinimum = range.minimum;
    preview.knobRange = range.maximum - range.minimum;
    set.addAccessorProperty([this] { return previewValue_; }, [this](const double& v) { setPreviewValue(v); },
                            preview, propinfo::gauge::inputPreviewValue());
    addPositionProperties(set);
    // The width follows from the lights: only the height is edited.
    set.addAccessorProperty([this] { return int{Gauge::size().height}; },
                            [this](const int& v) { setHeight(limiterToInt16(v)); }, zarn::SignedIntPolicy{},
                            propinfo::gauge::height());
    const zarn::ColourPropertyPolicy colour;
    addVidProperty(set, line_, colour, propinfo::gauge::lineColour());
    addVidProperty(set, background_, colour, propinfo::gauge::backgroundColour());
    addVidProperty(set, fill_, colour, propinfo::gauge::fillColour());
    zarn::BoundedIntPolicy lightCount;
    lightCount.minimum = 1;
    lightCount.maximum = 256;
    set.addAccessorProperty([this] { return count_.value; }, [this](const uint16_t& n) { setCount(n); }, lightCount,
                            limiterInfo(0));
    set.addAccessorProperty([this] { return circular_.value; }, [this](const bool& on) { setCircular(on); },
                            zarn::BoolPropertyPolicy{}, limiterInfo(1));
    // The start and the increment turn over the same knob range as the preview.
    zarn::RealPropertyPolicy real;
    real.knobMinimum = preview.knobMinimum;
    real.knobRange = preview.knobRange;
    set.addAccessorProperty([this] { return start_.value; }, [this](const double& v) { setStart(v); }, real,
                            limiterInfo(2));
    set.addAccessorProperty([this] { return increment_.value; }, [this](const double& v) { setIncrement(v); }, real,
                            limiterInfo(3));
}
