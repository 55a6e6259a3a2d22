/*
 * Holds, edits, stores and draws a dial gauge that is either a needle or an arc, depending on its
 * type code. Both kinds share the same values: for the needle the centre offset and length are the
 * distances of base and tip, for the arc the inner and outer radius. Setters write through to the
 * setup item under an undo scope when there is one, and otherwise change only the value in memory.
 * With auto-size on, centre and length follow the gauge's size, so each resize or load ends in
 * applyAutoSize. Drawing turns the preview value into an angle first.
 */
#include <screens/gauges/NeedleGauge.h>

#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/PlainGaugeSupport.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/pages/ScreenPage.h>

#include <setup/channels/ChannelPolicies.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>

#include "zarn/base/Format.h"
#include "zarn/property/ChoicePolicy.h"
#include "zarn/domain/DomainPolicies.h"
#include "zarn/property/PropertyPolicies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string_view>

namespace {

// Used for the bounds and the selection overlay. The angle of the drawn value is worked out with
// kDisplayRadians instead.
constexpr double kNeedleExactRadians = std::numbers::pi / 180.0;

int16_t needleClampLength(const int16_t& v)
{
    // Limits the length to 2 to 10000: -5 becomes 2 and 20000 becomes 10000.
    return std::clamp<int16_t>(v, 2, 10000);
}

uint16_t needleClampWidth(const uint16_t& v)
{
    return std::clamp<uint16_t>(v, 2, 10000);
}

uint16_t needleClampAngle(const uint16_t& v)
{
    // 360 is kept and not wrapped to 0, so a dial from 0 to 360 stays a full turn.
    return std::min<uint16_t>(v, 360);
}

zarn::PropInfoPtr needleInfo(const PropCategory& category, std::string_view key)
{
    return makePropInfo(category, propHelpEntry(key), 0);
}

// The dial's own descriptors, built on first use.
struct NeedleInfos {
    zarn::PropInfoPtr autoSize, centreX, centreY, centreOffset, length, startAngle, endAngle, baseWidth, drawCentre;
};

const NeedleInfos& needleInfos()
{
    // The entries fill the struct by position, so their order must match its declaration.
    static const NeedleInfos infos{
        needleInfo(propcategory::needle(), "gauge/Needle/autoSize"),
        needleInfo(propcategory::needle(), "gauge/Needle/centreX"),
        needleInfo(propcategory::needle(), "gauge/Needle/centreY"),
        needleInfo(propcategory::needle(), "gauge/Needle/centreOffset"),
        needleInfo(propcategory::needle(), "gauge/Needle/needleLength"),
        needleInfo(propcategory::needle(), "gauge/Needle/startAngle"),
        needleInfo(propcategory::needle(), "gauge/Needle/endAngle"),
        needleInfo(propcategory::needle(), "gauge/Needle/baseWidth"),
        needleInfo(propcategory::needle(), "gauge/Needle/drawCentre"),
    };
    return infos;
}

// For the arc the offset is the inner radius and the length the outer one;
// the arc has no base width or centre disc but a thickness.
const NeedleInfos& arcInfos()
{
    // Same order as the struct, though the names differ: the inner radius takes the centreOffset
    // place, the outer radius that of length and the thickness that of baseWidth. The missing
    // centre disc leaves the last one null.
    static const NeedleInfos infos{
        needleInfo(propcategory::arc(), "gauge/Arc/autoSize"),
        needleInfo(propcategory::arc(), "gauge/Arc/centreX"),
        needleInfo(propcategory::arc(), "gauge/Arc/centreY"),
        needleInfo(propcategory::arc(), "gauge/Arc/innerRadius"),
        needleInfo(propcategory::arc(), "gauge/Arc/outerRadius"),
        needleInfo(propcategory::arc(), "gauge/Arc/startAngle"),
        needleInfo(propcategory::arc(), "gauge/Arc/endAngle"),
        needleInfo(propcategory::arc(), "gauge/Arc/thickness"),
        nullptr,
    };
    return infos;
}

const zarn::PropInfoPtr& needleTypeInfo()
{
    static const zarn::PropInfoPtr info = needleInfo(propcategory::design(), "gauge/type");
    return info;
}

// Collects points into a bounding box. It starts inside out, so the first point sets all four
// sides. At least one point must be added before rect(), because an infinity cannot be converted
// to an integer.
struct NeedleBox {
    double minX = std::numeric_limits<double>::infinity();
    double minY = std::numeric_limits<double>::infinity();
    double maxX = -std::numeric_limits<double>::infinity();
    double maxY = -std::numeric_limits<double>::infinity();

    void add(const std::pair<double, double>& p)
    {
        minX = std::min(minX, p.first);
        minY = std::min(minY, p.second);
        maxX = std::max(maxX, p.first);
        maxY = std::max(maxY, p.second);
    }
    GaugeRect rect() const
    {
        // Coordinates are cut towards zero, and one is added because both edge pixels belong to
        // the box: from 10.9 to 14.2 gives x 10 and width 5.
        const auto x0 = static_cast<int32_t>(std::trunc(minX));
        const auto y0 = static_cast<int32_t>(std::trunc(minY));
        const auto x1 = static_cast<int32_t>(std::trunc(maxX));
        const auto y1 = static_cast<int32_t>(std::trunc(maxY));
        return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
};

// The union of rectangles that hold at least one pixel each.
GaugeRect needleUnite(const GaugeRect& a, const GaugeRect& b)
{
    const int32_t left = std::min(a.x, b.x);
    const int32_t top = std::min(a.y, b.y);
    return {left, top, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top};
}

} // namespace

template <class Field, class Value>
void NeedleGauge::setField(Field& field, const Value& value)
{
    // Without an item (a drawing on its own) the gauge keeps the value.
    if (item() && setup())
        field.set(*this, value);
    else
        field.setCached(value);
}

NeedleGauge::NeedleGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item, uint16_t typeCode)
    : Gauge(model, std::move(item), typeCode), background_(*this), length_(20, &needleClampLength),
      startAngle_(20, &needleClampAngle), endAngle_(340, &needleClampAngle), baseWidth_(2, &needleClampWidth)
{
    // Length starts at 20 and the dial runs from 20 to 340 degrees. The clamp functions handed to
    // the members above set the limits of length, angles and base width.
    resizable_ = true;
    inputRid_ = 1;
    if (const zarn::RCPtr<SetupItem>& stored = this->item()) {
        // A new gauge sizes itself to its box until the user says otherwise.
        if (!stored->hasValue(VID_SIZE)) {
            autoSize_.force(*stored, true);
            autoSize_.value = true;
        }
        // With the starting length of 20, an inner radius of 10 gives a new arc a band 10 thick.
        if (isArc() && !stored->hasValue(VID_RT_CENTRE_OFFSET)) {
            centreOffset_.force(*stored, 10);
            centreOffset_.value = 10;
        }
    }
    if (const SetupModel* document = setup())
        antiAliased_ = document->displayTypeInfo().antiAliased();
}

NeedleGauge::~NeedleGauge() = default;

std::string NeedleGauge::classKey() const
{
    return isArc() ? "gaugeClass/Arc" : "gaugeClass/Needle";
}

std::string NeedleGauge::iconName(const zarn::String& suffix) const
{
    return (isArc() ? "gauge-arc" : "gauge-needle") + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

std::string NeedleGauge::svgIcon() const
{
    return isArc() ? "gauge-arc.svg" : "gauge-needle.svg";
}

// --- values ---

void NeedleGauge::setColour(const zarn::Rgba& colour)
{
    setField(colour_, colour);
}

void NeedleGauge::setMinimum(double value)
{
    setField(minimum_, value);
}

void NeedleGauge::setMaximum(double value)
{
    setField(maximum_, value);
}

void NeedleGauge::setCentreX(int16_t value)
{
    setField(centreX_, value);
}

void NeedleGauge::setCentreY(int16_t value)
{
    setField(centreY_, value);
}

void NeedleGauge::setCentreOffset(int16_t value)
{
    setField(centreOffset_, value);
}

void NeedleGauge::setLength(int16_t value)
{
    setField(length_, value);
}

void NeedleGauge::setStartAngle(uint16_t value)
{
    setField(startAngle_, value);
}

void NeedleGauge::setEndAngle(uint16_t value)
{
    setField(endAngle_, value);
}

void NeedleGauge::setDrawCentre(bool on)
{
    setField(drawCentre_, on);
}

void NeedleGauge::setBaseWidth(uint16_t value)
{
    setField(baseWidth_, value);
}

void NeedleGauge::setAutoSize(bool on)
{
    // An unchanged switch opens no undo scope.
    if (on == autoSize_.value)
        return;
    if (!item() || !setup()) {
        autoSize_.setCached(on);
        return;
    }
    // The switch and the geometry that follows from it share one scope, so they are undone
    // together. Switching off leaves centre and length at their last values.
    SetupUndoScope scope = openUndoScope();
    autoSize_.set(*this, on);
    if (on)
        applyAutoSize();
    scope.close();
}

// Runs a resize and then refits the dial to the new size. The order matters, because applyAutoSize
// reads the size the resize has just set. With a setup, both changes sit in one undo scope and the
// notice goes out after it is closed.
template <class Resize>
void NeedleGauge::resizeFollowingAutoSize(Resize&& resize)
{
    if (!autoSize_.value) {
        resize();
        return;
    }
    if (!item() || !setup()) {
        resize();
        applyAutoSize();
        return;
    }
    SetupUndoScope scope = openUndoScope();
    resize();
    applyAutoSize();
    scope.close();
    notifyChanged();
}

void NeedleGauge::setWidth(int width)
{
    // The qualified call reaches the base class. An unqualified one would come back here without
    // end.
    resizeFollowingAutoSize([&] { Gauge::setWidth(width); });
}

void NeedleGauge::setHeight(int height)
{
    resizeFollowingAutoSize([&] { Gauge::setHeight(height); });
}

void NeedleGauge::setRect(const GaugeRect& rect)
{
    resizeFollowingAutoSize([&] { Gauge::setRect(rect); });
}

void NeedleGauge::setPreviewValue(double value)
{
    // A NaN never equals: the gauge redraws.
    if (value == previewValue_)
        return;
    previewValue_ = value;
    notifyChanged();
}

uint16_t NeedleGauge::thickness() const noexcept
{
    // Outer minus inner radius: length 50 and offset 40 give 10. An offset at or beyond the length
    // gives 0 and not a wrapped unsigned number.
    return centreOffset_.value < length_.value ? static_cast<uint16_t>(length_.value - centreOffset_.value) : 0;
}

void NeedleGauge::setThickness(uint16_t wanted)
{
    // The outer radius stays and the inner one moves. With length 50, a wanted 10 sets the offset
    // to 40. A wanted 60 sets it to 0, so the thickness then reads back as 50, and a wanted 0
    // counts as 1.
    const int t = std::max<int>(wanted, 1);
    const auto offset = static_cast<int16_t>(t < length_.value ? length_.value - t : 0);
    if (!item() || !setup()) {
        centreOffset_.setCached(offset);
        return;
    }
    SetupUndoScope scope = SetupModel::UndoScope(*setup(), "Set arc gauge thickness");
    centreOffset_.set(*this, offset);
    scope.close();
}

void NeedleGauge::setKind(uint16_t code)
{
    // Unknown codes and the present one are ignored, so no empty undo step is made.
    if ((code != kNeedleCode && code != kArcCode) || code == typeCode())
        return;
    if (!item() || !setup()) {
        setTypeCode(code);
        refreshProperties();
        return;
    }
    SetupUndoScope scope = SetupModel::UndoScope(*setup(), "Change gauge type");
    // The code changes first, because the type and name stored next depend on the new kind.
    setTypeCode(code);
    storeTypeAndName();
    scope.close();
    // Its row, icon and property set follow the new kind.
    if (model())
        model()->markPending(this, GaugeModel::kMembersChanged);
    else
        refreshProperties();
    notifyChanged();
}

NeedleGauge::PreviewRange NeedleGauge::previewRange() const
{
    // Start and end value may be given in falling order, so they are sorted here.
    const double lo = std::min(minimum_.value, maximum_.value);
    const double hi = std::max(minimum_.value, maximum_.value);
    const double span = hi - lo;
    double step = 0.1;
    if (span > 0 && std::isfinite(span)) {
        // The step is a thousandth of the power of ten nearest to the span on a log scale, halves
        // rounding away from zero. A span of 100 gives 0.1, and a span of 5 rounds up to 10 and
        // gives 0.01. An empty or infinite span keeps 0.1.
        const double x = std::log10(span);
        const double n = x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
        step = std::pow(10.0, n - 3);
    }
    return {lo, hi, step};
}

// --- geometry ---

std::pair<double, double> NeedleGauge::pointAt(int radius, int angleDegrees) const
{
    // Zero degrees points straight down and angles grow clockwise on a screen whose y runs
    // downwards. For centre (50, 50) and radius 20, 0 gives (50, 70), 90 gives (30, 50) and 180
    // gives (50, 30).
    const double a = angleDegrees * kNeedleExactRadians;
    return {double(centreX_.value) - std::sin(a) * radius, double(centreY_.value) + std::cos(a) * radius};
}

GaugeRect NeedleGauge::arcBounds(int radius, int start, int end) const
{
    NeedleBox box;
    box.add(pointAt(radius, start));
    // An end before the start means the arc passes the zero mark: 270 to 90 is treated as 270 to
    // 450.
    if (end < start)
        end += 360;
    box.add(pointAt(radius, end));
    // Between its end points an arc can reach furthest only where it crosses an axis, so the
    // multiples of 90 inside it are added. From 20 to 340 these are 90, 180 and 270.
    for (int angle = (start + 90) / 90 * 90; angle < end; angle += 90)
        if (angle > start)
            box.add(pointAt(radius, angle));
    return box.rect();
}

GaugeRect NeedleGauge::needleBounds() const
{
    // The angle, seen from the centre, between the needle's axis and a corner of its base. Width
    // 10 at offset 10 gives 45 degrees.
    const double delta = std::atan2(double(baseWidth_.value), double(centreOffset_.value)) / kNeedleExactRadians;
    const int offset = centreOffset_.value;
    const auto s = double(startAngle_.value);
    const auto e = double(endAngle_.value);
    GaugeRect bounds = arcBounds(length_.value, startAngle_.value, endAngle_.value);
    // Besides the arc of the tip, two arcs at the base distance are added, turned back and forward
    // by delta. With 20 to 340 and a delta of 45 they run from -25 to 295 and from 65 to 385.
    bounds = needleUnite(bounds, arcBounds(offset, int(std::trunc(s - delta)), int(std::trunc(e - delta))));
    return needleUnite(bounds, arcBounds(offset, int(std::trunc(s + delta)), int(std::trunc(e + delta))));
}

GaugeRect NeedleGauge::centreDiscRect() const
{
    // A base width of 2 gives a disc 10 across, starting 5 before the centre. renderNeedle uses
    // the same formula for the disc it draws, so the two must change together.
    const auto d = static_cast<int32_t>(2u * baseWidth_.value + 6u);
    const auto half = static_cast<int32_t>(static_cast<uint32_t>(d) >> 1);
    return {centreX_.value - half, centreY_.value - half, d, d};
}

GaugeRect NeedleGauge::drawBounds() const
{
    const GaugeRect bounds = needleBounds();
    return drawCentre_.value ? needleUnite(bounds, centreDiscRect()) : bounds;
}

bool NeedleGauge::isOutsideDisplay(const GaugeRect& rect) const
{
    // The dial's rectangles are relative to the gauge's origin and are moved to display
    // coordinates first. The test is against the whole display, so a needle may leave its own
    // gauge's box without a report.
    const GaugeSize display = displaySize();
    const GaugePoint at = origin();
    const GaugeRect moved{rect.x + at.x, rect.y + at.y, rect.width, rect.height};
    return !GaugeRect(0, 0, display.width, display.height).contains(moved);
}

bool NeedleGauge::drawsOutOfBounds() const
{
    return (drawCentre_.value && isOutsideDisplay(centreDiscRect())) || isOutsideDisplay(needleBounds());
}

double NeedleGauge::baseAngle() const
{
    // The angle of the lower value, where the arc's band begins. For a falling range that is the
    // end angle.
    return (minimum_.value > maximum_.value ? endAngle_.value : startAngle_.value) * kDisplayRadians;
}

double NeedleGauge::valueAngle() const
{
    const double a = minimum_.value;
    double b = maximum_.value;
    // Equal limits would divide by zero below, so the range is taken as one unit wide.
    if (a == b)
        b = a + 1;
    const double lo = std::min(a, b);
    const double hi = std::max(a, b);
    const double s = startAngle_.value;
    double e = endAngle_.value;
    if (s > e)
        e += 360;
    // Value units per degree. From 0 to 100 over 20 to 340 degrees this is 100 / 320 = 0.3125.
    // Without any sweep 1 is used to avoid dividing by zero.
    const double k = e == s ? 1.0 : (hi - lo) / (e - s);
    const double v = std::clamp(previewValue_, lo, hi);
    // Snaps the value to a whole number of degrees' worth: with k at 0.3125, a value of 50.1 is
    // 160.32 steps, becomes 160 and gives 50. That lands at 20 + 50 * 320 / 100 = 180 degrees.
    const double q = std::trunc(v / k + 0.5) * k;
    const double sweep = (e - s) * kDisplayRadians;
    // In a falling range the lowest value lies at the end angle and the sweep runs backwards. From
    // 100 down to 0 over 20 to 340 degrees, the value 25 lands at 340 - 80 = 260 degrees.
    if (a > b)
        return endAngle_.value * kDisplayRadians - (q - lo) * sweep / (hi - lo);
    return startAngle_.value * kDisplayRadians + (q - lo) * sweep / (hi - lo);
}

// Puts the centre in the middle of the gauge and makes the length half the shorter side. A size of
// 100 x 60 gives centre (50, 30) and length 30.
void NeedleGauge::applyAutoSize()
{
    const GaugeSize s = size();
    const int cx = s.width / 2;
    const int cy = s.height / 2;
    const int m = std::min(cx, cy);
    int offset = centreOffset_.value;
    int length = m;
    if (isArc()) {
        // An arc keeps its thickness and moves the inner radius: a band of 10 in a half side of 30
        // runs from 20 to 30. If the half side is only 8, the band runs from 0 to 10 and reaches
        // past the box.
        const int t = centreOffset_.value < length_.value ? length_.value - centreOffset_.value : 0;
        if (m < t) {
            offset = 0;
            length = t;
        } else {
            offset = m - t;
        }
    } else if (m < centreOffset_.value) {
        // A base distance beyond the half side is kept, and the tip is put one pixel further out,
        // so the needle still points outwards.
        length = centreOffset_.value + 1;
    }
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored || !setup()) {
        centreOffset_.setCached(static_cast<int16_t>(offset));
        length_.setCached(static_cast<int16_t>(length));
        centreX_.setCached(static_cast<int16_t>(cx));
        centreY_.setCached(static_cast<int16_t>(cy));
        return;
    }
    SetupUndoScope scope(*setup(), 0);
    centreOffset_.store(stored, static_cast<int16_t>(offset));
    length_.apply(*stored, static_cast<int16_t>(length));
    centreX_.apply(*stored, static_cast<int16_t>(cx));
    centreY_.apply(*stored, static_cast<int16_t>(cy));
    scope.close();
    // The members are read back once the scope is closed, so they show what the item now holds.
    centreOffset_.load(*stored);
    length_.load(*stored);
    centreX_.load(*stored);
    centreY_.load(*stored);
}

// --- life cycle ---

void NeedleGauge::resetDefaults()
{
    const ScreenPage* page = model() ? model()->page() : nullptr;
    if (!page)
        return;
    // The page's line colour becomes both value and default. loadFromSetup calls this before
    // reading the item, so that a stored colour can still replace it.
    colour_.value = colour_.defaultValue = page->defaultLineColour();
}

void NeedleGauge::initialisePreview()
{
    // Done once per gauge, so loading again does not overwrite a preview value entered since.
    if (previewInitialised_)
        return;
    // An arc starts at its maximum, which shows the whole band for a rising range, while a needle
    // rests on its minimum.
    previewValue_ = isArc() ? maximum_.value : minimum_.value;
    previewInitialised_ = true;
}

void NeedleGauge::initNew(const GaugeRect& rect)
{
    constexpr zarn::Rgba kFirstColour{51, 51, 51, 255};
    if (!item() || !setup()) {
        place(rect);
        colour_.setCached(kFirstColour);
        if (autoSize_.value)
            applyAutoSize();
        return;
    }
    SetupUndoScope scope = openUndoScope();
    // The box must be in place before applyAutoSize, which takes centre and length from its size.
    placeForFirstUse(rect);
    setColour(kFirstColour);
    if (autoSize_.value)
        applyAutoSize();
    scope.close();
}

void NeedleGauge::loadFromSetup()
{
    loadName();
    loadPosition();
    loadSize();
    // Page defaults are set before the stored values are read. Without an item they are what
    // remains.
    resetDefaults();
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored)
        return;
    colour_.load(*stored);
    minimum_.load(*stored);
    maximum_.load(*stored);
    centreX_.load(*stored);
    centreY_.load(*stored);
    centreOffset_.load(*stored);
    length_.load(*stored);
    startAngle_.load(*stored);
    endAngle_.load(*stored);
    drawCentre_.load(*stored);
    baseWidth_.load(*stored);
    // A setup opened again keeps its auto-size; a gauge without the value
    // keeps what its constructor decided.
    if (stored->hasValue(VID_CALCULATED))
        autoSize_.load(*stored);
    background_.load();
    initialisePreview();
    // Comes last, because it needs the loaded size and offset and replaces the centre and length
    // read above.
    if (autoSize_.value)
        applyAutoSize();
}

void NeedleGauge::addToSetup(const GaugeRect& rect)
{
    // The colour becomes the page's before it is inserted below, so the item starts with it.
    resetDefaults();
    storeTypeAndName();
    setPosition(rect.origin());
    place(rect);
    if (const zarn::RCPtr<SetupItem>& stored = item()) {
        SetupItem& target = *stored;
        // Coordinates are stored as unsigned 16-bit patterns: -5 goes in as 65531.
        target.insertValueT<uint16_t>(VID_POSX, static_cast<uint16_t>(x().value));
        target.insertValueT<uint16_t>(VID_POSY, static_cast<uint16_t>(y().value));
        target.insertValueT<uint16_t>(VID_SIZEX, static_cast<uint16_t>(width().value));
        target.insertValueT<uint16_t>(VID_SIZEY, static_cast<uint16_t>(height().value));
        colour_.insert(target, colour_.value);
        minimum_.insert(target, minimum_.value);
        maximum_.insert(target, maximum_.value);
        centreX_.insert(target, centreX_.value);
        centreY_.insert(target, centreY_.value);
        centreOffset_.insert(target, centreOffset_.value);
        length_.insert(target, length_.value);
        startAngle_.insert(target, startAngle_.value);
        endAngle_.insert(target, endAngle_.value);
        drawCentre_.insert(target, drawCentre_.value);
        baseWidth_.insert(target, baseWidth_.value);
        background_.add();
    }
    initialisePreview();
    // A new gauge fills the box it was dropped into.
    if (autoSize_.value)
        applyAutoSize();
}

bool NeedleGauge::showsStoredValues() const
{
    if (!Gauge::showsStoredValues())
        return false;
    const zarn::RCPtr<SetupItem>& stored = item();
    // Without an item there is nothing the members could differ from.
    if (!stored)
        return true;
    // Auto-size is compared only if the item has the value. loadFromSetup likewise leaves the
    // constructor's choice standing when it is missing.
    if (stored->hasValue(VID_CALCULATED) && !membersMatchItem(*stored, autoSize_))
        return false;
    return membersMatchItem(*stored, colour_, minimum_, maximum_, centreX_, centreY_, centreOffset_, length_,
                            startAngle_, endAngle_, drawCentre_, baseWidth_) &&
           background_.showsStoredValues(*stored);
}

void NeedleGauge::updateGeometry()
{
    background_.afterLoad();
    storeSize();
}

void NeedleGauge::check(SetupCheckModel& checks)
{
    Gauge::check(checks);
    checkInput(checks);
    if (drawsOutOfBounds())
        reportCheck(checks, kCheckError, zarn::translate("Will draw out of bounds of the screen").str());
}

// --- drawing ---

void NeedleGauge::render(GaugeRenderer& renderer)
{
    // The background goes first, so that needle or arc lies on top of it.
    background_.draw(renderer);
    const double angle = valueAngle();
    if (isArc())
        renderArc(renderer, angle);
    else
        renderNeedle(renderer, angle);
}

void NeedleGauge::renderNeedle(GaugeRenderer& renderer, double angle)
{
    const zarn::Rgba colour = colour_.value;
    renderer.setLineColour(colour, 1);
    renderer.setFillColour(colour);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double cx = centreX_.value;
    const double cy = centreY_.value;
    // The same directions as in pointAt: angle 0 puts the tip straight below the centre.
    const double tipX = cx - length_.value * s;
    const double tipY = cy + length_.value * c;
    const double baseX = cx - centreOffset_.value * s;
    const double baseY = cy + centreOffset_.value * c;
    auto whole = [](double v) { return static_cast<int32_t>(std::trunc(v)); };
    if (baseWidth_.value <= 1) {
        renderer.drawLine({whole(tipX), whole(tipY)}, {whole(baseX), whole(baseY)});
        return;
    }
    // A vector across the needle as long as the base width. It is applied to both sides, so a
    // width of 5 makes a base 10 across.
    const double wx = -c * baseWidth_.value;
    const double wy = -s * baseWidth_.value;
    const int32_t d = 2 * baseWidth_.value + 6;
    if (antiAliased_) {
        // The canvas is drawn on directly, so the origin is added by hand. It also takes
        // fractions, so the corners are not truncated here.
        const GaugePoint o = renderer.origin();
        GaugeRenderer::AggSection section(renderer);
        const std::array<GaugeRenderer::Canvas::PointD, 3> triangle{{{baseX + wx + o.x, baseY + wy + o.y},
                                                                      {tipX + o.x, tipY + o.y},
                                                                      {baseX - wx + o.x, baseY - wy + o.y}}};
        section.canvas().fillPolygon(triangle, colour);
        if (drawCentre_.value)
            section.canvas().fillEllipse(cx + o.x, cy + o.y, d / 2, d / 2, colour);
        return;
    }
    // The first corner is repeated at the end to close the outline. No origin is added, as these
    // points go through the renderer's own methods.
    const std::array<GaugePoint, 4> polygon{{{whole(baseX + wx), whole(baseY + wy)},
                                             {whole(tipX), whole(tipY)},
                                             {whole(baseX - wx), whole(baseY - wy)},
                                             {whole(baseX + wx), whole(baseY + wy)}}};
    renderer.fillPolygon(polygon);
    if (drawCentre_.value)
        renderer.fillEllipse({centreX_.value - d / 2, centreY_.value - d / 2, d, d});
}

void NeedleGauge::renderArc(GaugeRenderer& renderer, double angle)
{
    renderer.setLineColour(colour_.value, 1);
    renderer.setFillColour(colour_.value);
    // A negative inner radius is drawn as 0.
    const int32_t inner = std::max<int32_t>(centreOffset_.value, 0);
    const int32_t outer = length_.value;
    const GaugePoint centre{centreX_.value, centreY_.value};
    // The band runs from the angle of the lower value to that of the preview value. In a falling
    // range it therefore grows backwards from the end angle.
    const double base = baseAngle();
    if (antiAliased_)
        renderer.drawArcBand(centre, inner, outer, base, angle);
    else
        renderer.fillArcBand(centre, inner, outer, static_cast<float>(base), static_cast<float>(angle));
}

// Draws the selection frame and the outline of the swept band, only while the gauge is selected
// and the renderer is not in plain mode.
void NeedleGauge::renderOverlay(GaugeRenderer& renderer)
{
    if (renderer.plainMode || !selected_)
        return;
    const zarn::Rgba colour = colour_.value;
    // Weighs the channels by how bright they look, to choose between moving towards white or
    // black. The frame goes 30 percent of that way: a grey of 51 counts as dark and becomes 51 +
    // 204 * 0.3 = 112.
    const auto lightness = static_cast<int>(0.587 * colour.green + 0.299 * colour.red + 0.114 * colour.blue);
    const uint8_t contrast = 255 - lightness >= 128 ? 255 : 0;
    auto towards = [contrast](uint8_t x) { return static_cast<uint8_t>(std::trunc(x + (contrast - x) * 0.3)); };
    const uint8_t alphaTarget = 255;
    const zarn::Rgba frame{towards(colour.red), towards(colour.green), towards(colour.blue),
                           static_cast<uint8_t>(std::trunc(colour.alpha + (alphaTarget - colour.alpha) * 0.3))};
    renderer.setLineColour(frame, 1);
    renderer.drawRectangleOutline(drawBounds());
    renderer.drawRectangleOutline(needleBounds());
    const GaugePoint c = renderer.toDevice(GaugePoint{centreX_.value, centreY_.value});
    // The middle line of the band. Length 50 and offset 30 give radius 40 and width 20, so the two
    // strokes lie at 50 and 30.
    const double radius = (length_.value + centreOffset_.value) / 2;
    const double width = length_.value - centreOffset_.value;
    constexpr double quarter = std::numbers::pi / 2;
    const zarn::Rgba band{colour.red, colour.green, colour.blue, 127};
    GaugeRenderer::AggSection section(renderer);
    // The outline of the band the needle sweeps.
    const double from = startAngle_.value * kNeedleExactRadians + quarter;
    const double to = endAngle_.value * kNeedleExactRadians + quarter;
    section.canvas().strokeArc(c.x, c.y, radius + width / 2, from, to, true, 1.0, band);
    // An inner radius below zero, from a negative offset, is held at 0.
    section.canvas().strokeArc(c.x, c.y, std::max(0.0, radius - width / 2), from, to, true, 1.0, band);
}

// --- properties ---

void NeedleGauge::defineProperties(MultiProperties& set)
{
    addNameProperty(set);
    InputChannelPolicy input;
    input.setup = setup();
    input.channelType = ChannelKind::NumericOutput;
    set.addAccessorProperty([this] { return inputChannel(); },
                            [this](const zarn::GuardedPtr<SetupChannel>& channel) { setInput(channel); }, input,
                            propinfo::gauge::input());
    addInputFilter(set);
    zarn::RealPropertyPolicy real;
    real.allowEmpty = true;
    set.addAccessorProperty([this] { return previewValue_; }, [this](const double& v) { setPreviewValue(v); }, real,
                            propinfo::gauge::inputPreviewValue());
    addPositionProperties(set);
    addSizeProperties(set);
    addVidProperty(set, colour_, zarn::ColourPropertyPolicy{}, propinfo::gauge::lineColour());
    background_.addProperties(set);
    // The choice between arc and needle appears only for display types that have an arc gauge.
    // Without a setup it is left out.
    if (const SetupModel* document = setup(); document && document->displayTypeInfo().hasArcGauge) {
        const auto kinds = zarn::ChoicePolicy<uint16_t>::translated(
            {{zarn::String(u"Arc"), kArcCode}, {zarn::String(u"Needle"), kNeedleCode}}, kNeedleCode);
        set.addAccessorProperty([this] { return typeCode(); }, [this](const uint16_t& code) { setKind(code); }, kinds,
                                needleTypeInfo());
    }
    // These rows depend on the kind, which is why setKind has the property set refreshed.
    addDialProperties(set);
    const zarn::RealPropertyPolicy values;
    addVidProperty(set, minimum_, values, propinfo::gauge::startValue());
    addVidProperty(set, maximum_, values, propinfo::gauge::endValue());
}

void NeedleGauge::addDialProperties(MultiProperties& set)
{
    // The descriptors must match the kind, because the arc table has no entry for the centre disc.
    const NeedleInfos& infos = isArc() ? arcInfos() : needleInfos();
    zarn::BoundedIntPolicy coordinate;
    coordinate.minimum = std::numeric_limits<int16_t>::min();
    coordinate.maximum = std::numeric_limits<int16_t>::max();
    zarn::BoundedIntPolicy angle;
    angle.minimum = 0;
    angle.maximum = 360;
    // Goes through setAutoSize and not straight to the stored value, since switching it on must
    // also refit the dial.
    set.addAccessorProperty([this] { return autoSize_.value; }, [this](const bool& on) { setAutoSize(on); },
                            zarn::BoolPropertyPolicy{}, infos.autoSize);
    addVidProperty(set, centreX_, coordinate, infos.centreX);
    addVidProperty(set, centreY_, coordinate, infos.centreY);
    if (isArc()) {
        addVidProperty(set, length_, coordinate, infos.length);
        addVidProperty(set, centreOffset_, coordinate, infos.centreOffset);
        zarn::BoundedIntPolicy thick;
        thick.minimum = 0;
        thick.maximum = 65535;
        // Thickness is not stored. It is derived from the two radii, and editing it moves the
        // inner one. The baseWidth descriptor holds its text in the arc table.
        set.addAccessorProperty([this] { return thickness(); }, [this](const uint16_t& t) { setThickness(t); }, thick,
                                infos.baseWidth);
        addVidProperty(set, startAngle_, angle, infos.startAngle);
        addVidProperty(set, endAngle_, angle, infos.endAngle);
        return;
    }
    addVidProperty(set, centreOffset_, coordinate, infos.centreOffset);
    addVidProperty(set, length_, coordinate, infos.length);
    addVidProperty(set, startAngle_, angle, infos.startAngle);
    addVidProperty(set, endAngle_, angle, infos.endAngle);
    zarn::BoundedIntPolicy width;
    // The editor takes the full unsigned 16-bit range. The narrower 2 to 10000 comes from the
    // clamp function given to baseWidth_.
    width.minimum = 0;
    width.maximum = 65535;
    addVidProperty(set, baseWidth_, width, infos.baseWidth);
    addVidProperty(set, drawCentre_, zarn::BoolPropertyPolicy{}, infos.drawCentre);
}
