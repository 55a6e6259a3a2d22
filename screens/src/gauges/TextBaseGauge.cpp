/*
 * Serves as the base of gauges that draw text: it keeps font, colours, justification and
 * direction, measures the text to size the gauge, and offers the matching properties. An edit
 * typically updates the member, writes the item inside an undo scope and announces the change. The
 * colour mode is not stored as such but derived from the colour input reference, the VID_BOOL flag
 * and the alarm limit, so mode changes go through changeColourMode, which edits those and then
 * checks the alarm colour. Load and store handle the name before resetDefaults, because the text
 * starts as the name.
 */
#include <screens/gauges/TextBaseGauge.h>

#include <screens/colours/ColourMapPolicy.h>
#include <screens/fonts/FontManagerWx.h>
#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/pages/ScreenGraphics.h>
#include <screens/pages/ScreenPage.h>

#include <setup/channels/Channel.h>
#include <setup/channels/ChannelPolicies.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/GaugeFontItem.h>
#include <setup/document/SetupModel.h>

#include "zarn/domain/DomainPolicies.h"
#include "zarn/property/ChoicePolicy.h"
#include "zarn/property/EnumPolicy.h"
#include "zarn/property/PropertyError.h"
#include "zarn/property/PropertyPolicies.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t textBaseToInt16(int32_t value)
{
    return static_cast<int16_t>(
        std::clamp(value, int32_t{std::numeric_limits<int16_t>::min()}, int32_t{std::numeric_limits<int16_t>::max()}));
}

// NaN differs from itself under ==, so without the second test setting NaN again would look like a
// change each time.
bool textBaseSameReal(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

constexpr ColourRgba kTextBaseAlarmDefault{0, 255, 0, 255};

} // namespace

TextBaseGauge::TextBaseGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item, uint16_t typeCode)
    : Gauge(model, std::move(item), typeCode)
{
    // The colour map is tied to the item, so it is bound only when there is one, and setColourMap
    // does nothing for an unbound map. Its own changes are passed on as changes of this gauge.
    if (this->item()) {
        colourMap_.bind(this->item(), kColourInputRid);
        colourMap_.changed.connect(this, [this] { notifyChanged(); });
    }
    // Gives a gauge whose stored mode draws an alarm colour such a colour right away. This may
    // write to the setup, so it is done only for a valid item.
    if (this->item() && setup() && this->item()->isValid())
        validateAlarmColour();
}

TextBaseGauge::~TextBaseGauge()
{
    colourMap_.unbind();
}

// --- page defaults ---

zarn::GaugeFont TextBaseGauge::pageDefaultFont() const
{
    const ScreenPage* page = model() ? model()->page() : nullptr;
    return page ? page->defaultFont() : zarn::GaugeFont{};
}

// Opaque black stands in when there is no model or page; the other colour defaults below do the
// same.
ColourRgba TextBaseGauge::pageDefaultTextColour() const
{
    const ScreenPage* page = model() ? model()->page() : nullptr;
    return page ? page->defaultTextColour() : ColourRgba{0, 0, 0, 255};
}

ColourRgba TextBaseGauge::pageDefaultBackgroundColour() const
{
    const ScreenPage* page = model() ? model()->page() : nullptr;
    return page ? page->defaultBgColour() : ColourRgba{0, 0, 0, 255};
}

ColourRgba TextBaseGauge::pageDefaultLineColour() const
{
    const ScreenPage* page = model() ? model()->page() : nullptr;
    return page ? page->defaultLineColour() : ColourRgba{0, 0, 0, 255};
}

ColourRgba TextBaseGauge::pageDefaultWarningColour() const
{
    const ScreenPage* page = model() ? model()->page() : nullptr;
    return page ? page->defaultWarningColour() : ColourRgba{0, 0, 0, 255};
}

// --- load and store ---

void TextBaseGauge::resetDefaults()
{
    textColour_.value = transformed(textColour_, pageDefaultTextColour());
    backgroundColour_.value = transformed(backgroundColour_, pageDefaultBackgroundColour());
    font_ = pageDefaultFont();
    text_ = name();
}

void TextBaseGauge::loadFromSetup()
{
    loadName();
    loadPosition();
    loadSize();
    // The defaults come after loadName, which they need for the text, and before the stored
    // values, which they would otherwise overwrite. With no item the gauge stays on those
    // defaults.
    resetDefaults();
    if (!item())
        return;
    if (item()->hasValue(VID_TEXT_RGB))
        textColour_.value = getColour(item().get(), VID_TEXT_RGB, textColour_.value);
    // An absent direction is the default one: undo of a first direction
    // change takes the value away again, and the gauge must follow.
    direction_.load(*item());
    getJustify(justify_);
    font_ = readGaugeFont(item().get());
}

void TextBaseGauge::addToSetup(const GaugeRect& rect)
{
    storeTypeAndName();
    resetDefaults();
    setPosition(rect.origin());
    if (!item())
        return;
    item()->insertValueT<uint16_t>(VID_POSX, static_cast<uint16_t>(x().value));
    item()->insertValueT<uint16_t>(VID_POSY, static_cast<uint16_t>(y().value));
    textColour_.insert(*item(), textColour_.value);
    writeGaugeFont(font_, *item());
}

bool TextBaseGauge::showsStoredValues() const
{
    // A gauge with no item is reported as not matching, whatever the base class says.
    if (!Gauge::showsStoredValues() || !item())
        return false;
    // The text colour is compared as opaque, since writeColour stores only red, green and blue. An
    // item without the value is not counted as different, and the same goes for a missing font
    // below.
    if (item()->hasValue(VID_TEXT_RGB) && getColour(item().get(), VID_TEXT_RGB, {}) != ColourRgba{
                                                                                             textColour_.value.red,
                                                                                             textColour_.value.green,
                                                                                             textColour_.value.blue,
                                                                                             255})
        return false;
    auto justify = justify_;
    auto direction = direction_;
    if (justify.read(*item()) != justify_.value || direction.read(*item()) != direction_.value)
        return false;
    return readGaugeFont(item().get()) == font_ || !item()->hasValue(VID_FONT);
}

void TextBaseGauge::check(SetupCheckModel& checks)
{
    Gauge::check(checks);
}

bool TextBaseGauge::supportsDirectColour() const
{
    const SetupModel* document = setup();
    return document && document->displayTypeInfo().hasDirectColourDriveOnTextGauges;
}

// --- geometry ---

int16_t TextBaseGauge::anchorOffset(int width) const
{
    // The result is the distance from x to the left edge of the text. For a width of 101, Centre
    // gives -50, since the integer division drops the half, and Right gives -101. With
    // leftEdgeOrigin_ set, x is already the left edge.
    if (leftEdgeOrigin_)
        return 0;
    const auto w = static_cast<int16_t>(width);
    switch (justify_.value) {
    case zarn::GaugeJustify::Centre:
        return static_cast<int16_t>(-(w / 2));
    case zarn::GaugeJustify::Right:
        return static_cast<int16_t>(-w);
    default:
        return 0;
    }
}

// Uses the setup's screen fonts where its graphics are a ScreenGraphics, and otherwise creates a
// font manager of its own. Once that exists it is used for later calls too, so sizes don't switch
// between two sources. An unusable font gives null, which textExtent turns into an empty size.
FontMetricsPtr TextBaseGauge::fontMetrics(const zarn::GaugeFont& font) const
{
    if (!font.isUsable())
        return nullptr;
    // The setup's own fonts measure what its pages draw.
    if (SetupModel* document = setup(); document && !fontManager_)
        if (auto* graphics = dynamic_cast<ScreenGraphics*>(document->screenGraphics().get()))
            return graphics->fontManager().metrics(font);
    if (!fontManager_)
        fontManager_ = std::make_shared<FontManagerWx>(setup(), FontManagerWx::kPurposeScreen);
    return fontManager_->metrics(font);
}

GaugeSize TextBaseGauge::textExtent() const
{
    if (text_.empty())
        return {0, 0};
    const FontMetricsPtr metrics = fontMetrics(font_);
    if (!metrics)
        return {0, 0};
    int32_t width = 0;
    int32_t height = 0;
    switch (direction_.value) {
    case zarn::GaugeDirection::Up:
    case zarn::GaugeDirection::Down: {
        // Characters are stacked, one line each: three characters of widths 8, 10 and 6 with a
        // line height of 12 give 10 by 36.
        const int32_t line = fontLineHeight(metrics);
        for (const char16_t c : std::u16string_view(text_)) {
            width = std::max(width, fontCharWidth(metrics, c));
            height += line;
        }
        break;
    }
    case zarn::GaugeDirection::RotateCW:
    case zarn::GaugeDirection::RotateCCW: {
        // The line is measured unrotated, then width and height swap: text of 80 by 12 takes up 12
        // by 80.
        const FontExtent e = fontTextExtent(metrics, text_);
        width = e.height;
        height = e.width;
        break;
    }
    default: {
        const FontExtent e = fontTextExtent(metrics, text_);
        width = e.width;
        height = e.height;
        break;
    }
    }
    return {textBaseToInt16(width), textBaseToInt16(height)};
}

// Resizes the gauge to its text and stores the result. An unchanged size returns at once without a
// notice, which is why setDirection sends one itself.
void TextBaseGauge::updateGeometry()
{
    const GaugeSize extent = textExtent();
    const GaugeSize current = size();
    if (extent == current)
        return;
    bool moved = false;
    // When x is the left edge, a new width would shift centred or right-justified text, so x makes
    // up for it. From width 100 to 60, Centre adds 50 - 30 = 20 and Right adds 40. While loading,
    // x is left as it was read.
    if (leftEdgeOrigin_ && !isLoading()) {
        int32_t newX = x().value;
        if (justify_.value == zarn::GaugeJustify::Centre)
            newX += current.width / 2 - extent.width / 2;
        else if (justify_.value == zarn::GaugeJustify::Right)
            newX += current.width - extent.width;
        if (newX != x().value) {
            x().value = transformed(x(), textBaseToInt16(newX));
            moved = true;
        }
    }
    width().value = transformed(width(), textBaseToInt16(extent.width));
    height().value = transformed(height(), textBaseToInt16(extent.height));
    recomputeSizeValue();
    // Loading must not write back to the item it is reading from. The position is stored only when
    // it moved.
    if (!isLoading() && item() && setup()) {
        if (moved)
            storePosition();
        storeSizeIfChanged();
    }
    notifyChanged();
}

// Sets the text only: the size stays as it was until updateGeometry runs.
void TextBaseGauge::assignText(const zarn::String& text)
{
    text_ = text;
}

void TextBaseGauge::centreIn(const GaugeRect& rect)
{
    const GaugeSize s = size();
    // Only the rectangle's size counts, not its origin, so the position is relative to it: a gauge
    // 50 wide in a rectangle 200 wide gets x = 75. A gauge larger than the rectangle gets a
    // negative position.
    x().value = transformed(x(), textBaseToInt16((rect.width - s.width) / 2));
    y().value = transformed(y(), textBaseToInt16((rect.height - s.height) / 2));
    storePosition();
}

// Rounds down and limits to the uint16_t range before the cast, which is undefined for a double
// outside it. A height of 25 and a factor of 0.75 give 18.75, so 18.
uint16_t TextBaseGauge::firstUseFontSize(int32_t height, double factor)
{
    return static_cast<uint16_t>(std::clamp(std::floor(height * factor), 0.0, 65535.0));
}

// --- values ---

void TextBaseGauge::writeColour(uint16_t vid, const ColourRgba& colour)
{
    if (!item() || !setup())
        return;
    SetupUndoScope scope = openUndoScope();
    // Packs red into the lowest byte and drops alpha: red 255, green 128, blue 0 becomes 0x0080FF.
    // colourFromNumber reads the opposite order, with red on top, so it can't be used to unpack
    // this value.
    setColour(item().get(), vid, int32_t{colour.red} | int32_t{colour.green} << 8 | int32_t{colour.blue} << 16);
    scope.close();
}

void TextBaseGauge::setTextColour(const ColourRgba& colour)
{
    if (textColour_.value == colour)
        return;
    textColour_.value = transformed(textColour_, colour);
    writeColour(VID_TEXT_RGB, textColour_.value);
    notifyChanged();
}

void TextBaseGauge::setBackgroundColour(const ColourRgba& colour)
{
    if (backgroundColour_.value == colour)
        return;
    backgroundColour_.value = transformed(backgroundColour_, colour);
    writeColour(VID_BK_RGB, backgroundColour_.value);
    notifyChanged();
}

void TextBaseGauge::setFont(const zarn::GaugeFont& font)
{
    if (font == font_)
        return;
    setGaugeFont(font_, font, item());
    updateGeometry();
}

// Changes the justification without moving the visible text. The text's left edge is x plus
// anchorOffset, so x takes up the difference: at x = 10 and width 100, going from Left to Centre
// turns the offset from 0 into -50 and x into 60. The old offset has to be taken before justify_
// changes. While importing, x stays as given.
void TextBaseGauge::keepAnchorOnJustify(zarn::GaugeJustify justify)
{
    const int32_t before = anchorOffset(width().value);
    justify_.value = transformed(justify_, justify);
    if (!isImporting()) {
        const int32_t after = anchorOffset(width().value);
        x().value = transformed(x(), textBaseToInt16(x().value + before - after));
    }
}

void TextBaseGauge::setJustify(zarn::GaugeJustify justify)
{
    if (justify == justify_.value)
        return;
    if (!item() || !setup()) {
        keepAnchorOnJustify(justify);
        return;
    }
    SetupUndoScope scope = openUndoScope();
    // This changes x and the justification together, so both are written inside one undo scope;
    // storing only one would shift the text on the next load.
    keepAnchorOnJustify(justify);
    storePosition();
    justify_.insert(*item(), justify_.value);
    scope.close();
    notifyChanged();
}

void TextBaseGauge::setDirection(zarn::GaugeDirection direction)
{
    if (direction == direction_.value)
        return;
    direction_.value = transformed(direction_, direction);
    if (item() && setup()) {
        // The scope stays open across updateGeometry, so that the new direction and the size it
        // leads to are written within it.
        SetupUndoScope scope = openUndoScope();
        direction_.insert(*item(), direction_.value);
        updateGeometry();
        scope.close();
    } else {
        updateGeometry();
    }
    notifyChanged();
}

bool TextBaseGauge::alarmFlash() const
{
    uint8_t flash = 0;
    return item() && item()->getValueTP<uint8_t>(VID_FLASH_ALL, &flash) && flash != 0;
}

void TextBaseGauge::setAlarmFlash(bool flash)
{
    if (!item() || !setup())
        return;
    // An absent value reads as false.
    if (alarmFlash() == flash)
        return;
    SetupUndoScope scope = openUndoScope();
    item()->insertValueT<uint8_t>(VID_FLASH_ALL, flash ? 1 : 0);
    scope.close();
    notifyChanged();
}

zarn::GuardedPtr<SetupChannel> TextBaseGauge::colourInput() const
{
    return inputAt(kColourInputRid);
}

void TextBaseGauge::setColourInput(const zarn::GuardedPtr<SetupChannel>& channel)
{
    if (colourInput().get() == channel.get())
        return;
    setInputAt(kColourInputRid, channel);
}

// Takes the first offered channel that is still alive and is a Channel. The list holds weak
// pointers, so each is locked, and the lock keeps the channel alive while it is used.
void TextBaseGauge::assignDefaultColourInput()
{
    SetupModel* document = setup();
    if (!document)
        return;
    for (const std::weak_ptr<setupparts::Channel>& offered : document->channelsOfType(kColourInputFilter)) {
        const std::shared_ptr<setupparts::Channel> alive = offered.lock();
        auto* channel = dynamic_cast<Channel*>(alive.get());
        if (!channel)
            continue;
        const zarn::GuardedPtr<Channel> output = channel->asKind(kColourInputFilter);
        if (Channel* out = output.get())
            setColourInput(zarn::GuardedPtr<SetupChannel>(out->setupChannel()));
        return;
    }
}

// --- colour modes ---

bool TextBaseGauge::isDirectMode() const
{
    // Three things have to hold: a colour input, a display that supports direct colour, and a
    // non-zero flag. An item with an input and the flag set therefore reads as Logic on a display
    // without that support.
    if (!item() || !item()->hasReference(kColourInputRid) || !supportsDirectColour())
        return false;
    uint8_t flag = 0;
    return item()->getValueTP<uint8_t>(VID_BOOL, &flag) && flag != 0;
}

zarn::TextColourMode TextBaseGauge::textColourMode() const
{
    if (!item() || !item()->hasReference(kColourInputRid))
        return zarn::TextColourMode::Normal;
    return isDirectMode() ? zarn::TextColourMode::Direct : zarn::TextColourMode::Logic;
}

// The input reference is tested before the limit, so an item holding both reads as Logic or
// Direct, never as Limit. This is why setValueColourMode removes the reference to reach Limit.
zarn::ValueColourMode TextBaseGauge::valueColourMode() const
{
    if (!item())
        return zarn::ValueColourMode::Normal;
    if (item()->hasReference(kColourInputRid))
        return isDirectMode() ? zarn::ValueColourMode::Direct : zarn::ValueColourMode::Logic;
    return item()->hasValue(VID_LIMITER_START) ? zarn::ValueColourMode::Limit : zarn::ValueColourMode::Normal;
}

void TextBaseGauge::resetColourMap()
{
    ColourMap empty;
    empty.start = 0.0;
    empty.end = 100.0;
    colourMap_.setValue(empty);
}

// Runs the steps of a mode change, then the alarm colour check inside the same undo scope, then
// notifies. validateAlarmColour has to come after the steps because it judges by the mode they
// leave behind.
template <class Steps>
void TextBaseGauge::changeColourMode(Steps&& steps)
{
    if (!item() || !setup())
        return;
    {
        SetupUndoScope scope = openUndoScope();
        steps();
        validateAlarmColour();
        scope.close();
    }
    notifyChanged();
    // The dependent group of properties changes with the mode.
    if (GaugeModel* owner = model())
        owner->markPending(this, GaugeModel::kMembersChanged);
    else
        refreshProperties();
}

void TextBaseGauge::setTextColourMode(zarn::TextColourMode mode)
{
    if (mode == textColourMode())
        return;
    // An unsupported Direct is refused before anything is written, so the item keeps its old mode.
    if (mode == zarn::TextColourMode::Direct && !supportsDirectColour())
        throw zarn::PropertyError(zarn::translate("Direct colour mode not supported by the display").str());
    changeColourMode([&] {
        switch (mode) {
        case zarn::TextColourMode::Normal:
            item()->removeReference(kColourInputRid);
            break;
        case zarn::TextColourMode::Logic:
        case zarn::TextColourMode::Direct:
            // The flag is what separates Logic from Direct, so switching between the two keeps the
            // existing input. A default input is assigned only when there is none; if no channel
            // is on offer, the mode goes on reading as Normal.
            item()->insertValueT<uint8_t>(VID_BOOL, mode == zarn::TextColourMode::Direct ? 1 : 0);
            if (!item()->hasReference(kColourInputRid))
                assignDefaultColourInput();
            break;
        }
        if (mode != zarn::TextColourMode::Direct)
            resetColourMap();
    });
}

void TextBaseGauge::setValueColourMode(zarn::ValueColourMode mode)
{
    if (mode == valueColourMode())
        return;
    if (mode == zarn::ValueColourMode::Direct && !supportsDirectColour())
        throw zarn::PropertyError(zarn::translate("Direct colour mode not supported by the display").str());
    changeColourMode([&] {
        switch (mode) {
        case zarn::ValueColourMode::Normal:
            // The limit and the reference each mark a mode, so Normal has to remove both; a limit
            // left behind would read as Limit.
            if (item()->hasValue(VID_LIMITER_START))
                item()->deleteValue(VID_LIMITER_START);
            item()->removeReference(kColourInputRid);
            break;
        case zarn::ValueColourMode::Limit:
            // The presence of this value marks Limit mode, not its size, so a limit of 0.0 is
            // enough.
            item()->insertValueT<double>(VID_LIMITER_START, 0.0);
            item()->insertValueT<uint8_t>(VID_BOOL, 0);
            item()->removeReference(kColourInputRid);
            break;
        case zarn::ValueColourMode::Logic:
            item()->insertValueT<uint8_t>(VID_BOOL, 0);
            if (item()->hasValue(VID_LIMITER_START))
                item()->deleteValue(VID_LIMITER_START);
            if (!item()->hasReference(kColourInputRid))
                assignDefaultColourInput();
            break;
        case zarn::ValueColourMode::Direct:
            item()->insertValueT<uint8_t>(VID_BOOL, 1);
            if (!item()->hasReference(kColourInputRid))
                assignDefaultColourInput();
            break;
        }
        if (mode != zarn::ValueColourMode::Direct)
            resetColourMap();
    });
}

void TextBaseGauge::validateAlarmColour()
{
    if (!item() || !setup() || item()->hasValue(VID_WARNING_RGB))
        return;
    // Only the modes that draw an alarm colour need one; the value modes
    // apply to value gauges, whose Limit mode is derived from the alarm limit.
    const bool needsAlarm = item()->hasReference(kColourInputRid) ? !isDirectMode()
                                                                   : item()->hasValue(VID_LIMITER_START);
    if (!needsAlarm)
        return;
    SetupUndoScope scope(*setup(), zarn::String(u"Validate alarm colour"));
    const ColourRgba colour = pageDefaultWarningColour();
    setColour(item().get(), VID_WARNING_RGB,
              int32_t{colour.red} | int32_t{colour.green} << 8 | int32_t{colour.blue} << 16);
    scope.close();
}

ColourRgba TextBaseGauge::alarmColour() const
{
    return getColour(item().get(), VID_WARNING_RGB, kTextBaseAlarmDefault);
}

void TextBaseGauge::setAlarmColour(const ColourRgba& colour)
{
    if (!item())
        return;
    // Alpha is not stored, so the request is compared as opaque: {10, 20, 30, 128} counts as equal
    // to a stored {10, 20, 30}. The hasValue test lets the fallback green be stored when it is
    // chosen outright.
    const ColourRgba opaque{colour.red, colour.green, colour.blue, 255};
    if (item()->hasValue(VID_WARNING_RGB) && alarmColour() == opaque)
        return;
    writeColour(VID_WARNING_RGB, colour);
    notifyChanged();
}

double TextBaseGauge::alarmLimit() const
{
    double limit = 0.0;
    if (item())
        item()->getValueTP<double>(VID_LIMITER_START, &limit);
    return limit;
}

// alarmLimit reads a missing value as 0.0, so setting 0.0 then writes nothing. For an item without
// a colour input, writing a limit also makes valueColourMode read as Limit.
void TextBaseGauge::setAlarmLimit(double limit)
{
    if (!item() || !setup() || textBaseSameReal(limit, alarmLimit()))
        return;
    SetupUndoScope scope = openUndoScope();
    item()->insertValueT<double>(VID_LIMITER_START, limit);
    scope.close();
    notifyChanged();
}

ColourMap TextBaseGauge::colourMap() const
{
    return colourMap_.gauge() ? colourMap_.value() : ColourMap{};
}

void TextBaseGauge::setColourMap(const ColourMap& map)
{
    if (!colourMap_.gauge() || !setup())
        return;
    SetupUndoScope scope = openUndoScope();
    colourMap_.setValue(map);
    scope.close();
    notifyChanged();
}

// The preview value is kept in the gauge only and not written to the item, so no undo scope is
// opened.
void TextBaseGauge::setColourPreview(double value)
{
    if (textBaseSameReal(value, colourPreview_))
        return;
    colourPreview_ = value;
    notifyChanged();
}

ColourRgba TextBaseGauge::colourFromNumber(double value)
{
    // The conversion of a NaN or of a number outside the 24 bits is not
    // defined: NaN is black, anything else is cut to 0 .. 0xFFFFFF.
    if (std::isnan(value))
        return {0, 0, 0, 255};
    const double clamped = std::clamp(value, 0.0, double{0xFFFFFF});
    const auto number = static_cast<uint32_t>(clamped);
    // Red comes from the top byte: 16744448 is 0xFF8000, giving red 255, green 128 and blue 0.
    return {static_cast<uint8_t>(number >> 16 & 0xFF), static_cast<uint8_t>(number >> 8 & 0xFF),
            static_cast<uint8_t>(number & 0xFF), 255};
}

ColourRgba TextBaseGauge::previewColour() const
{
    const ColourMap map = colourMap();
    if (!map.breakpoints.empty()) {
        // Breakpoints work on a position relative to the map's range: with start 0, end 100 and a
        // preview of 25, colourAt gets 0.25. A preview outside the range is passed on unclamped.
        const double span = map.end - map.start;
        return map.colourAt((colourPreview_ - map.start) / span);
    }
    // Without breakpoints the preview value itself is taken as a packed colour.
    return colourFromNumber(colourPreview_);
}

ColourRgba TextBaseGauge::drawColour() const
{
    return isDirectMode() ? previewColour() : textColour_.value;
}

// --- properties ---

void TextBaseGauge::addBackgroundProperty(MultiProperties& set)
{
    set.addAccessorProperty([this] { return backgroundColour_.value; },
                            [this](const zarn::Rgba& c) { setBackgroundColour(c); }, zarn::ColourPropertyPolicy{},
                            propinfo::gauge::backgroundColour());
}

void TextBaseGauge::addTextColourProperty(MultiProperties& set)
{
    set.addAccessorProperty([this] { return textColour_.value; }, [this](const zarn::Rgba& c) { setTextColour(c); },
                            zarn::ColourPropertyPolicy{}, propinfo::gauge::textColour());
}

void TextBaseGauge::addFontProperty(MultiProperties& set)
{
    set.addAccessorProperty([this] { return font_; }, [this](const zarn::GaugeFont& f) { setFont(f); },
                            zarn::GaugeFontPropertyPolicy{}, propinfo::gauge::font());
}

void TextBaseGauge::addJustifyProperty(MultiProperties& set)
{
    set.addAccessorProperty([this] { return justify_.value; }, [this](const zarn::GaugeJustify& j) { setJustify(j); },
                            zarn::EnumPolicy{}, propinfo::gauge::textJustify());
}

void TextBaseGauge::addDirectionProperty(MultiProperties& set)
{
    using D = zarn::GaugeDirection;
    set.addAccessorProperty([this] { return direction_.value; }, [this](const D& d) { setDirection(d); },
                            zarn::EnumPolicy{}, propinfo::gauge::textDirection());
}

void TextBaseGauge::addTextColourModeProperties(MultiProperties& set)
{
    using M = zarn::TextColourMode;
    std::vector<M> offered{M::Normal, M::Logic};
    if (supportsDirectColour())
        offered.push_back(M::Direct);
    set.addAccessorProperty([this] { return textColourMode(); }, [this](const M& m) { setTextColourMode(m); },
                            zarn::EnumChoicePolicy<M>(offered), propinfo::gauge::colourMode());
    // The properties added here depend on the current mode, which is why changeColourMode asks for
    // them to be refreshed. Normal adds nothing more.
    switch (textColourMode()) {
    case M::Logic:
        addLogicInputProperty(set);
        addAlarmProperties(set);
        break;
    case M::Direct:
        addDirectDriveProperties(set);
        break;
    default:
        break;
    }
}

void TextBaseGauge::addValueColourModeProperties(MultiProperties& set)
{
    using M = zarn::ValueColourMode;
    std::vector<M> offered{M::Normal, M::Logic, M::Limit};
    if (supportsDirectColour())
        offered.push_back(M::Direct);
    zarn::EnumChoicePolicy<M> policy(offered);
    policy.editorStyle = 0x200000;
    set.addAccessorProperty([this] { return valueColourMode(); }, [this](const M& m) { setValueColourMode(m); },
                            policy, propinfo::gauge::colourMode());
    switch (valueColourMode()) {
    // Limit and Logic both draw an alarm colour, so both get the alarm properties; Limit adds a
    // threshold where Logic adds an input.
    case M::Limit:
        addAlarmLimitProperty(set);
        addAlarmProperties(set);
        break;
    case M::Logic:
        addLogicInputProperty(set);
        addAlarmProperties(set);
        break;
    case M::Direct:
        addDirectDriveProperties(set);
        break;
    default:
        break;
    }
}

void TextBaseGauge::addLogicInputProperty(MultiProperties& set)
{
    InputChannelPolicy policy;
    policy.setup = setup();
    policy.channelType = kColourInputFilter;
    set.addAccessorProperty([this] { return colourInput(); },
                            [this](const zarn::GuardedPtr<SetupChannel>& c) { setColourInput(c); }, policy,
                            propinfo::gauge::colourModeInput());
}

void TextBaseGauge::addAlarmProperties(MultiProperties& set)
{
    set.addAccessorProperty([this] { return alarmColour(); }, [this](const zarn::Rgba& c) { setAlarmColour(c); },
                            zarn::ColourPropertyPolicy{}, propinfo::gauge::alarmColour());
    set.addAccessorProperty([this] { return alarmFlash(); }, [this](const bool& f) { setAlarmFlash(f); },
                            zarn::BoolPropertyPolicy{}, propinfo::gauge::alarmFlash());
}

void TextBaseGauge::addAlarmLimitProperty(MultiProperties& set)
{
    set.addAccessorProperty([this] { return alarmLimit(); }, [this](const double& v) { setAlarmLimit(v); },
                            zarn::RealPropertyPolicy{}, propinfo::gauge::alarmLimit());
}

// Uses the same input slot as Logic mode under another descriptor, so a channel picked in one mode
// is still there after switching to the other.
void TextBaseGauge::addDirectDriveProperties(MultiProperties& set)
{
    InputChannelPolicy policy;
    policy.setup = setup();
    policy.channelType = kColourInputFilter;
    set.addAccessorProperty([this] { return colourInput(); },
                            [this](const zarn::GuardedPtr<SetupChannel>& c) { setColourInput(c); }, policy,
                            propinfo::gauge::colourDriveInput());
    ColourMapPropertyPolicy mapPolicy;
    mapPolicy.setup = setup();
    set.addAccessorProperty([this] { return colourMap(); }, [this](const ColourMap& map) { setColourMap(map); },
                            mapPolicy, propinfo::gauge::colourDriveColourMap());
    set.addAccessorProperty([this] { return colourPreview_; }, [this](const double& v) { setColourPreview(v); },
                            zarn::RealPropertyPolicy{}, propinfo::gauge::colourPreview());
}
