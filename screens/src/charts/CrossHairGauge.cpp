/*
 * Draws a cursor at the point that two preview values mark inside an X and a Y range, and keeps
 * its look and limits in step with a setup item. Loading resets the members to their defaults and
 * then reads the item over them, while adding writes those defaults out. Edits come in through the
 * setters, which go to the item when there is one and otherwise stay in the gauge. Drawing reads
 * the cached members: the two fractions give a centre, and the shape is built round it. The
 * preview values belong to the gauge alone and are neither loaded nor stored here.
 */
#include <screens/charts/CrossHairGauge.h>

#include <screens/gauges/GaugeInputNames.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/PlainGaugeSupport.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/pages/ScreenPage.h>

#include <setup/channels/ChannelPolicies.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>

#include "zarn/base/Format.h"
#include "zarn/domain/DomainPolicies.h"
#include "zarn/property/EnumPolicy.h"
#include "zarn/property/PropertyPolicies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// Where the value lies between the limits, in [0, 1]. A NaN preview counts
// as 0, and a fraction that is still no number (a NaN limit) as 0 too, so no
// NaN ever reaches a pixel.
double crossHairFraction(double preview, double minimum, double maximum)
{
    if (std::isnan(preview))
        preview = 0.0;
    const double range = maximum - minimum;
    // Equal limits leave nothing to divide by, so the cursor then sits at the start of the axis.
    if (range == 0.0)
        return 0.0;
    // Reversed limits work as well: with minimum 100 and maximum 0, a preview of 25 gives (25 -
    // 100) / -100 = 0.75.
    const double f = (preview - minimum) / range;
    // Infinite limits can end here as infinity over infinity, which is NaN. The test comes before
    // the clamp because a NaN compares false with both bounds and would pass through.
    return std::isnan(f) ? 0.0 : std::clamp(f, 0.0, 1.0);
}

} // namespace

CrossHairGauge::CrossHairGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item)
    : Gauge(model, std::move(item), kTypeCode), background_(*this)
{
}

std::string CrossHairGauge::iconName(const zarn::String& suffix) const
{
    return "gauge-cross-hair" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

zarn::String CrossHairGauge::inputName() const
{
    const zarn::String x = gaugeInputNameOf(item(), kInputXRid);
    const zarn::String y = gaugeInputNameOf(item(), kInputYRid);
    if (!x.empty() && !y.empty())
        return zarn::translate("%0 vs %1").arg(x).arg(y).str();
    // With neither input linked this returns the empty y, so callers must expect an empty name.
    return x.empty() ? y : x;
}

// The stored path needs both an item and a setup; with either one absent the value is only cached.
template <class Field, class Value>
void CrossHairGauge::setField(Field& field, const Value& value)
{
    // Without an item (a drawing on its own) the gauge keeps the value.
    if (item() && setup())
        field.set(*this, value);
    else
        field.setCached(value);
}

void CrossHairGauge::setLineColour(const zarn::Rgba& colour)
{
    setField(line_, colour);
}

void CrossHairGauge::setCursorSize(int16_t size)
{
    setField(cursorSize_, size);
}

void CrossHairGauge::setCursorShape(CrossHairType shape)
{
    setField(shape_, shape);
}

void CrossHairGauge::setCursorThickness(uint8_t thickness)
{
    setField(thickness_, thickness);
}

void CrossHairGauge::setMinimumX(double value)
{
    setField(minimumX_, value);
}

void CrossHairGauge::setMaximumX(double value)
{
    setField(maximumX_, value);
}

void CrossHairGauge::setMinimumY(double value)
{
    setField(minimumY_, value);
}

void CrossHairGauge::setMaximumY(double value)
{
    setField(maximumY_, value);
}

void CrossHairGauge::setPreviewX(double value)
{
    // A NaN never equals: the gauge redraws.
    if (value == previewX_)
        return;
    // A preview has no setup value behind it, so it skips setField() and has to announce the
    // change itself.
    previewX_ = value;
    notifyChanged();
}

void CrossHairGauge::setPreviewY(double value)
{
    if (value == previewY_)
        return;
    previewY_ = value;
    notifyChanged();
}

void CrossHairGauge::setInputX(const zarn::GuardedPtr<SetupChannel>& channel)
{
    // The input is set before ensureName() runs, so whatever that call reads from the inputs
    // already sees the new channel.
    setInputAt(kInputXRid, channel);
    ensureName();
}

void CrossHairGauge::setInputY(const zarn::GuardedPtr<SetupChannel>& channel)
{
    setInputAt(kInputYRid, channel);
    ensureName();
}

// --- life cycle ---

void CrossHairGauge::resetDefaults()
{
    // Whole members: a value filter a kind installed goes with the reset.
    const ScreenPage* page = model() ? model()->page() : nullptr;
    // Without a model or a page the line colour stays as it was, unlike the members below, which
    // are replaced in every case.
    if (page)
        line_.value = line_.defaultValue = transformed(line_, page->defaultLineColour());
    cursorSize_ = VidProperty<VID_SIZE, int16_t, uint16_t>{5};
    shape_ = VidProperty<VID_XHAIR_TYPE, CrossHairType, uint8_t>{CrossHairType::SquareBlock};
    minimumX_ = VidProperty<VID_X_AXIS_START, double>{0.0};
    minimumY_ = VidProperty<VID_Y_AXIS_START, double>{0.0};
    // The value kept under this id is the upper limit itself, not a distance from the start:
    // cursorCentre() passes it on as the end of the range.
    maximumX_ = VidProperty<VID_X_AXIS_OFFSET, double>{100.0};
    maximumY_ = VidProperty<VID_Y_AXIS_OFFSET, double>{100.0};
    thickness_ = VidProperty<VID_LINE_WIDTH, uint8_t>{2};
}

void CrossHairGauge::initNew(const GaugeRect& rect)
{
    // With no item or no setup there is nothing to store into, so the gauge is placed and the
    // colour and shape are only cached.
    if (!item() || !setup()) {
        place(rect);
        line_.setCached(zarn::Rgba{51, 51, 51, 255});
        shape_.setCached(CrossHairType::Plus);
        return;
    }
    // The plus is stored too, so that the display draws what the editor shows.
    SetupUndoScope scope = openUndoScope();
    // Placement, colour and shape all fall between opening and closing the one undo scope. A new
    // gauge thus starts as a dark grey plus, although resetDefaults() picks the square block.
    placeForFirstUse(rect);
    setLineColour(zarn::Rgba{51, 51, 51, 255});
    setCursorShape(CrossHairType::Plus);
    scope.close();
}

void CrossHairGauge::loadFromSetup()
{
    loadName();
    loadPosition();
    loadSize();
    // The reset must come before the item is read, or it would wipe the loaded values. With no
    // item the defaults are all that remains.
    resetDefaults();
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored)
        return;
    // An item without them (an older setup) has no cursor and no range: the
    // display reads them as 0, and so does the editor.
    const auto loadOrZero = [&stored](auto& member) {
        // A false from load() replaces the default by zero, so a missing maximum becomes 0 and not
        // 100. If the minimum is 0 too, the range is empty and crossHairFraction() returns 0.
        if (!member.load(*stored))
            member.value = {};
    };
    line_.load(*stored);
    loadOrZero(cursorSize_);
    minimumX_.load(*stored);
    minimumY_.load(*stored);
    loadOrZero(maximumX_);
    loadOrZero(maximumY_);
    shape_.load(*stored);
    loadOrZero(thickness_);
    background_.load();
}

void CrossHairGauge::addToSetup(const GaugeRect& rect)
{
    // The inserts below write whatever the members hold, so the defaults have to be in place
    // first.
    resetDefaults();
    storeTypeAndName();
    place(rect);
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored)
        return;
    SetupItem& target = *stored;
    storeNewGaugeGeometry(*this, target);
    line_.insert(target, line_.value);
    cursorSize_.insert(target, cursorSize_.value);
    minimumX_.insert(target, minimumX_.value);
    minimumY_.insert(target, minimumY_.value);
    maximumX_.insert(target, maximumX_.value);
    maximumY_.insert(target, maximumY_.value);
    shape_.insert(target, shape_.value);
    thickness_.insert(target, thickness_.value);
    background_.add();
}

bool CrossHairGauge::showsStoredValues() const
{
    if (!Gauge::showsStoredValues())
        return false;
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored)
        return true;
    // The member is taken by value, so reading the item cannot change the gauge. The cached value
    // is put aside first, which keeps the comparison right even if read() alters the copy.
    const auto same = [&stored](auto member) {
        const auto kept = member.value;
        // A value the item lacks counts as a match, so the zeros that loadFromSetup() fills in for
        // an older item are not taken for a difference.
        return !stored->hasValue(member.vid) || member.read(*stored) == kept;
    };
    return same(line_) && same(cursorSize_) && same(minimumX_) && same(minimumY_) && same(maximumX_) &&
           same(maximumY_) && same(shape_) && same(thickness_) && background_.showsStoredValues(*stored);
}

void CrossHairGauge::updateGeometry()
{
    background_.afterLoad();
    storeSize();
}

void CrossHairGauge::check(SetupCheckModel& checks)
{
    Gauge::check(checks);
    // The inputs are tested one by one, so a gauge with neither linked gets both warnings.
    if (!inputAt(kInputXRid))
        reportCheck(checks, kCheckWarning, zarn::translate("Missing Input X").str());
    if (!inputAt(kInputYRid))
        reportCheck(checks, kCheckWarning, zarn::translate("Missing Input Y").str());
}

// --- drawing ---

GaugePoint CrossHairGauge::cursorCentre() const
{
    const GaugeSize s = size();
    const double fx = crossHairFraction(previewX_, minimumX_.value, maximumX_.value);
    const double fy = crossHairFraction(previewY_, minimumY_.value, maximumY_.value);
    // The casts drop the decimals: a fraction of 0.333 over a width of 200 gives 66. Y is not
    // turned round, so its minimum lies at 0 and its maximum at the height.
    return {static_cast<int32_t>(fx * s.width), static_cast<int32_t>(fy * s.height)};
}

void CrossHairGauge::render(GaugeRenderer& renderer)
{
    background_.draw(renderer);
    // The cursor may be made of filled bars, lines or ellipses, so line and fill both get the same
    // colour before the shape is chosen.
    renderer.setLineColour(line_.value, 1);
    renderer.setFillColour(line_.value);
    drawCursor(renderer, cursorCentre());
}

void CrossHairGauge::drawCursor(GaugeRenderer& renderer, GaugePoint p) const
{
    const int32_t s = cursorSize_.value;
    const int32_t t = thickness_.value;
    // Halves round down: size 5 at p.x = 50 gives h = 2, left = 48 and right = 53. The arm length
    // k is then 5 / 3 + 1 = 2.
    const int32_t h = s / 2;
    const int32_t t2 = t / 2;
    const int32_t left = p.x - h;
    const int32_t top = p.y - h;
    const int32_t right = left + s;
    const int32_t bottom = top + s;
    const int32_t k = s / 3 + 1;
    const zarn::Rgba colour = line_.value;
    const zarn::Rgba clear{colour.red, colour.green, colour.blue, 0};
    const auto bar = [&renderer](int32_t x, int32_t y, int32_t w, int32_t hh) {
        renderer.fillRectangle({x, y, w, hh});
    };
    switch (shape_.value) {
    case CrossHairType::SquareBlock:
        bar(left, top, s, s);
        break;
    case CrossHairType::RoundBlock:
        renderer.drawEllipse({left, top, s, s});
        break;
    case CrossHairType::Target:
        // An alpha of 0 in the fill leaves only the outlines. The inner ellipse has radius t, so a
        // thickness of 2 gives a box 4 wide round the centre.
        renderer.setFillColour(clear);
        renderer.drawEllipse({p.x - t, p.y - t, 2 * t, 2 * t});
        renderer.drawEllipse({left, top, s, s});
        break;
    case CrossHairType::Circle:
        renderer.setFillColour(clear);
        renderer.drawEllipse({left, top, s, s});
        break;
    case CrossHairType::Square:
        // Each bar straddles its edge. With top = 48, size 5 and thickness 2, the upper bar covers
        // rows 47 and 48 and the lower one rows 51 and 52.
        bar(left, top - t2, s, t);
        bar(right - t2 - 1, top, t, s);
        bar(left, bottom - t2 - 1, s, t);
        bar(left - t2, top, t, s);
        break;
    case CrossHairType::Diamond: {
        // The top point is repeated at the end to close the outline.
        const std::array<GaugePoint, 5> points{
            {{p.x, top}, {right, p.y}, {p.x, bottom}, {left, p.y}, {p.x, top}}};
        renderer.fillPolygon(points);
        break;
    }
    case CrossHairType::Plus:
        // The extra pixel takes in both ends: size 5 about 50 covers rows 48 to 53.
        bar(p.x - t2, top, t, s + 1);
        bar(left, p.y - t2, s + 1, t);
        break;
    case CrossHairType::OpenPlus:
        // Four arms of length k leave the middle open: for size 5 about 50 the left arm covers
        // columns 48 and 49, the right one 52 and 53.
        bar(p.x - t2, top, t, k);
        bar(p.x - t2, bottom - k + 1, t, k);
        bar(left, p.y - t2, k, t);
        bar(right - k + 1, p.y - t2, k, t);
        break;
    case CrossHairType::Times:
        // Each extra pixel of thickness goes to the other side in turn.
        for (int32_t n = 0; n < std::max<int32_t>(t, 1); ++n) {
            // For n = 0, 1, 2, 3 the shift d is 0, 1, -1, 2. The loop runs at least once, so a
            // thickness of 0 still shows a cross.
            const int32_t d = (n + 1) / 2 * (n % 2 == 1 ? 1 : -1);
            renderer.drawLine({left + d, top}, {right + d, bottom});
            renderer.drawLine({left + d, bottom}, {right + d, top});
        }
        break;
    case CrossHairType::Corners:
        bar(left, top, k, t);
        bar(left, top, t, k);
        // The + 1 makes the far bars end exactly on right and bottom: with right = 53 and k = 2
        // this one covers columns 52 and 53.
        bar(right - k + 1, top, k, t);
        bar(right - t + 1, top, t, k);
        bar(left, bottom - t + 1, k, t);
        bar(left, bottom - k + 1, t, k);
        bar(right - k + 1, bottom - t + 1, k, t);
        bar(right - t + 1, bottom - k + 1, t, k);
        break;
    default:
        // Shapes past the list draw no cursor.
        break;
    }
}

// --- properties ---

void CrossHairGauge::defineProperties(MultiProperties& set)
{
    addNameProperty(set);
    InputChannelPolicy input;
    input.setup = setup();
    input.channelType = ChannelKind::NumericOutput;
    zarn::RealPropertyPolicy preview;
    preview.allowEmpty = true;
    // The lambdas hold a bare pointer to the gauge, so they may be called only while it lives.
    set.addAccessorProperty([this] { return inputAt(kInputXRid); },
                            [this](const zarn::GuardedPtr<SetupChannel>& c) { setInputX(c); }, input,
                            propinfo::gauge::inputX());
    addInputFilter(set, kInputXRid, propinfo::gauge::inputFilterX());
    set.addAccessorProperty([this] { return inputAt(kInputYRid); },
                            [this](const zarn::GuardedPtr<SetupChannel>& c) { setInputY(c); }, input,
                            propinfo::gauge::inputY());
    addInputFilter(set, kInputYRid, propinfo::gauge::inputFilterY());
    set.addAccessorProperty([this] { return previewX_; }, [this](const double& v) { setPreviewX(v); }, preview,
                            propinfo::gauge::inputPreviewValueX());
    set.addAccessorProperty([this] { return previewY_; }, [this](const double& v) { setPreviewY(v); }, preview,
                            propinfo::gauge::inputPreviewValueY());
    addPositionProperties(set);
    addSizeProperties(set);
    addVidProperty(set, line_, zarn::ColourPropertyPolicy{}, propinfo::gauge::lineColour());
    background_.addProperties(set);
    zarn::BoundedIntPolicy cursor;
    // The bounds match the types the setters take, int16_t here and uint8_t for the thickness
    // below, so an accepted number fits without being cut.
    cursor.minimum = std::numeric_limits<int16_t>::min();
    cursor.maximum = std::numeric_limits<int16_t>::max();
    addVidProperty(set, cursorSize_, cursor, propinfo::gauge::cursorPixelSize());
    addVidProperty(set, shape_, zarn::EnumPolicy(1, 0, static_cast<int32_t>(CrossHairType::SquareBlock)),
                   propinfo::gauge::cursorShape());
    zarn::BoundedIntPolicy thickness;
    thickness.minimum = 0;
    thickness.maximum = 255;
    addVidProperty(set, thickness_, thickness, propinfo::gauge::cursorThickness());
    const zarn::RealPropertyPolicy real;
    addVidProperty(set, minimumX_, real, propinfo::gauge::minimumValueX());
    addVidProperty(set, maximumX_, real, propinfo::gauge::maximumValueX());
    addVidProperty(set, minimumY_, real, propinfo::gauge::minimumValueY());
    addVidProperty(set, maximumY_, real, propinfo::gauge::maximumValueY());
}
