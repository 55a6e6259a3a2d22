/*
 * Keeps and draws a row or column of boxes in which an element lights up when its 32-bit mask
 * shares a bit with the preview value. The masks live in child items of the gauge's setup item,
 * count_ mirrors the number of those children, and the other values sit in property fields.
 * Loading and editing change fields and children first; updateGeometry then derives the size from
 * count, box, spacing and direction, and the item model is reset where the elements may have
 * changed. render works from the same fields, so its steps must agree with size.
 */
#include <screens/tachos/BitGauge.h>

#include <screens/tachos/BitGaugeItemsPolicy.h>

#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/PlainGaugeSupport.h>
#include <screens/gauges/PropDescriptors.h>
#include <screens/pages/ScreenPage.h>

#include <setup/document/SetupModel.h>

#include "zarn/domain/DomainPolicies.h"
#include "zarn/property/ChoicePolicy.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/Properties.h"

#include <algorithm>
#include <optional>

namespace {

// Looks up the property info by key in a table built on the first call. The table is static, so
// the returned reference stays valid afterwards. A key that isn't in it yields the first entry,
// the one for spacing, so a new property needs its key added here.
const zarn::PropInfoPtr& bitGaugeInfo(std::string_view key)
{
    struct Entry {
        std::string_view key;
        zarn::PropInfoPtr info;
    };
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> made;
        for (std::string_view k : {"gauge/bit/spacing", "gauge/bit/boxWidth", "gauge/bit/boxHeight",
                                   "gauge/bit/styleCircles", "gauge/bit/direction"})
            made.push_back({k, makePropInfo(propcategory::appearance(), propHelpEntry(k), 0)});
        made.push_back({"gauge/bit/items", makePropInfo(makePropCategory(zarn::String(u"items"),
                                                                         zarn::translate("Items").str()),
                                                        propHelpEntry("gauge/bit/items"), 0)});
        return made;
    }();
    for (const Entry& e : entries)
        if (e.key == key)
            return e.info;
    return entries.front().info;
}

const zarn::ChoicePolicy<BitGaugeDirection>& bitGaugeDirections()
{
    // The name table is built once, on first use.
    static const zarn::ChoicePolicy<BitGaugeDirection> choices = zarn::ChoicePolicy<BitGaugeDirection>::translated(
        {{zarn::String(u"Pos 0 Left"), BitGaugeDirection::Left},
         {zarn::String(u"Pos 0 Right"), BitGaugeDirection::Right},
         {zarn::String(u"Pos 0 Top"), BitGaugeDirection::Top},
         {zarn::String(u"Pos 0 Bottom"), BitGaugeDirection::Bottom}},
        BitGaugeDirection::Left);
    return choices;
}

// Left and Right lay the elements out along x, the other values along y; size therefore treats a
// stored direction outside the four as vertical.
bool bitGaugeHorizontal(BitGaugeDirection d)
{
    return d == BitGaugeDirection::Left || d == BitGaugeDirection::Right;
}

} // namespace

// The item model works on this gauge and is owned by it, so it doesn't outlive the gauge.
BitGauge::BitGauge(GaugeModel* model, zarn::RCPtr<SetupItem> item)
    : Gauge(model, std::move(item), kTypeCode), items_(std::make_unique<BitGaugeItemModel>(*this))
{
    resizable_ = false;
    // The size is computed; VID_SIZEX and VID_SIZEY hold the box.
    hasStoredSize_ = false;
}

BitGauge::~BitGauge() = default;

std::string BitGauge::iconName(const zarn::String& suffix) const
{
    return "gauge-bit" + zarn::toUtf8(std::u16string_view(suffix)) + ".png";
}

// Counts n boxes but n - 1 gaps along the running axis: 8 boxes 15 wide with spacing 5 give 20 * 8
// - 5 = 155. The other axis is one box.
GaugeSize BitGauge::size() const
{
    const int n = count_;
    if (bitGaugeHorizontal(direction_.value))
        return {(boxWidth_.value + spacing_.value) * n - spacing_.value, boxHeight_.value};
    return {boxWidth_.value, n * (boxHeight_.value + spacing_.value) - spacing_.value};
}

// Assumes a horizontal row of 15 by 15 boxes with gaps of 5, whatever the current fields hold;
// with 3 elements that is 55 by 15.
GaugeSize BitGauge::defaultSize() const
{
    return {(15 + 5) * count_ - 5, 15};
}

// Reports whether the requested size already applies and changes nothing, since the size follows
// from the fields.
bool BitGauge::setSize(const GaugeSize& s)
{
    return s == size();
}

void BitGauge::setRect(const GaugeRect& rect)
{
    // A mouse resize to any other size has no effect; a move does.
    if (rect.size() != size())
        return;
    Gauge::setRect(rect);
}

// Copies the computed size into the width and height fields, which don't follow on their own. Call
// it after a change to count, box, spacing or direction.
void BitGauge::updateGeometry()
{
    width().value = static_cast<int16_t>(size().width);
    height().value = static_cast<int16_t>(size().height);
}

// Gives the bits an element reacts to: the stored mask if there is one, otherwise the bit of its
// own position. The modulo keeps the shift below 32, so element 33 falls back to bit 1, mask 2. A
// stored mask of 0 counts as stored and lights up for no preview value.
uint32_t BitGauge::mask(int element) const
{
    const uint32_t own = 1u << (static_cast<unsigned>(element) % 32);
    const zarn::RCPtr<SetupItem> child = item() ? item()->childItem(TID_GROUP, element) : nullptr;
    uint32_t stored = 0;
    return child && child->getValueTP<uint32_t>(VID_LONG_BITMASK, &stored) ? stored : own;
}

// --- elements ---

void BitGauge::resizeElements(uint16_t n)
{
    // Needs a non-null item, which both callers check first. VID_COUNT is dropped because its
    // presence makes loadElements treat the item as the old form.
    const zarn::RCPtr<SetupItem>& stored = item();
    if (stored->hasValue(VID_COUNT))
        stored->deleteValue(VID_COUNT);
    while (stored->itemCount(TID_GROUP) < n)
        stored->insertItem(TID_GROUP, -1);
    // Trimming from the end leaves the masks of the remaining elements alone: going from 8 to 3
    // removes elements 7 down to 3.
    while (stored->itemCount(TID_GROUP) > n)
        stored->childItem(TID_GROUP, stored->itemCount(TID_GROUP) - 1)->remove();
    for (int i = 0; i < n; ++i) {
        const zarn::RCPtr<SetupItem> child = stored->childItem(TID_GROUP, i);
        // Existing masks are kept, so changing the count doesn't overwrite bits chosen earlier.
        if (!child->hasValue(VID_LONG_BITMASK))
            child->setValueT<uint32_t>(VID_LONG_BITMASK, 1u << (i % 32));
    }
}

void BitGauge::setBitCount(uint16_t n)
{
    if (n == count_ || !item() || !setup())
        return;
    count_ = n;
    {
        SetupUndoScope scope = SetupModel::UndoScope(*setup(), "Set Bit Count");
        resizeElements(n);
        scope.close();
    }
    // The size has to be current before the position is constrained, and the model resets once
    // count_ and the children agree again.
    updateGeometry();
    constrainAndStorePosition();
    items_->reset();
    notifyChanged();
}

void BitGauge::loadElements()
{
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored)
        return;
    // The presence of VID_COUNT decides which form the item has. Without a setup the old form is
    // not converted and count_ keeps its earlier value.
    uint16_t oldCount = 0;
    if (stored->getValueTP<uint16_t>(VID_COUNT, &oldCount)) {
        // The old form kept only a count: it becomes that many elements.
        if (setup()) {
            // Set directly instead of through setBitCount, which would return early if count_
            // already had this value and leave the item unconverted.
            count_ = oldCount;
            SetupUndoScope scope = SetupModel::UndoScope(*setup(), "Update bit gauge");
            resizeElements(oldCount);
            scope.close();
        }
        return;
    }
    count_ = static_cast<uint16_t>(stored->itemCount(TID_GROUP));
    // The first repair opens the step; the others join it.
    std::optional<SetupUndoScope> repair;
    for (int i = 0; i < count_; ++i) {
        const zarn::RCPtr<SetupItem> child = stored->childItem(TID_GROUP, i);
        // Just the children without a mask are filled in, so an intact item opens no undo step.
        // Without a setup they stay as they are, and mask supplies the same bit.
        if (child->hasValue(VID_LONG_BITMASK) || !setup())
            continue;
        if (!repair)
            repair.emplace(SetupModel::UndoScope(*setup(), "Update bit gauge"));
        child->setValueT<uint32_t>(VID_LONG_BITMASK, 1u << (i % 32));
    }
    if (repair)
        repair->close();
}

// --- new gauges, loading ---

void BitGauge::resetDefaults()
{
    takePageDefaults();
}

// Takes the page's colours as defaults and, after transformed, as the current values too. The
// values are assigned outright, so this has to run before stored colours are loaded. Without a
// page the colours stay as they are.
void BitGauge::takePageDefaults()
{
    const ScreenPage* page = model() ? model()->page() : nullptr;
    if (!page)
        return;
    off_.defaultValue = page->defaultBgColour();
    on_.defaultValue = page->defaultFillColour();
    off_.value = transformed(off_, off_.defaultValue);
    on_.value = transformed(on_, on_.defaultValue);
}

void BitGauge::initNew(const GaugeRect& rect)
{
    if (!setup())
        return;
    SetupUndoScope scope = openUndoScope();
    beginUpdate();
    // endUpdate has to match beginUpdate on the failure path too; the exception then travels on
    // and close is not reached.
    try {
        // The count comes first because the size depends on it, and centring needs the final size.
        setBitCount(3);
        updateGeometry();
        const GaugeSize s = size();
        // Centres the gauge in the given rectangle: with x 100, width 200 and a gauge 55 wide,
        // transformed receives 100 + 145 / 2 = 172.
        x().value = transformed(x(), static_cast<int16_t>(rect.x + (rect.width - s.width) / 2));
        y().value = transformed(y(), static_cast<int16_t>(rect.y + (rect.height - s.height) / 2));
        constrainAndStorePosition();
        on_.set(*this, zarn::Rgba{0x33, 0xDD, 0x33, 255});
        off_.set(*this, zarn::Rgba{0x33, 0xDD, 0x33, 255});
    } catch (...) {
        endUpdate();
        throw;
    }
    endUpdate();
    scope.close();
}

void BitGauge::loadFromSetup()
{
    // Defaults go first, since they overwrite the colour fields that the loads below fill.
    // Geometry and the model reset come last because they depend on the loaded values.
    resetDefaults();
    loadName();
    loadPosition();
    loadElements();
    if (const zarn::RCPtr<SetupItem>& stored = item()) {
        off_.load(*stored);
        on_.load(*stored);
        spacing_.load(*stored);
        boxWidth_.load(*stored);
        boxHeight_.load(*stored);
        direction_.load(*stored);
        radius_.load(*stored);
        circles_.load(*stored);
    }
    updateGeometry();
    items_->reset();
}

void BitGauge::addToSetup(const GaugeRect& rect)
{
    resetDefaults();
    storeTypeAndName();
    setPosition(rect.origin());
    const zarn::RCPtr<SetupItem>& stored = item();
    if (!stored)
        return;
    // Positions are stored as unsigned 16-bit values, so -5 goes in as 65531.
    stored->insertValueT<uint16_t>(VID_POSX, static_cast<uint16_t>(x().value));
    stored->insertValueT<uint16_t>(VID_POSY, static_cast<uint16_t>(y().value));
    off_.insert(*stored, off_.value);
    on_.insert(*stored, on_.value);
    spacing_.insert(*stored, spacing_.value);
    boxWidth_.insert(*stored, boxWidth_.value);
    boxHeight_.insert(*stored, boxHeight_.value);
    direction_.insert(*stored, direction_.value);
    radius_.insert(*stored, radius_.value);
    circles_.insert(*stored, circles_.value);
    setBitCount(8);
}

bool BitGauge::showsStoredValues() const
{
    // Without an item there is nothing to differ from, so the answer is true; with an item, a
    // mismatch reported by the base class makes it false.
    if (!Gauge::showsStoredValues() || !item())
        return !item();
    // An item still in the old form counts as different, as does one whose number of children
    // isn't count_. The masks need no comparison, because mask reads them from the item on each
    // call.
    if (item()->hasValue(VID_COUNT) || item()->itemCount(TID_GROUP) != count_)
        return false;
    return membersMatchItem(*item(), off_, on_, spacing_, boxWidth_, boxHeight_, circles_, radius_, direction_);
}

void BitGauge::check(SetupCheckModel& checks)
{
    Gauge::check(checks);
    checkInput(checks);
}

// --- values ---

void BitGauge::setBoxWidth(uint16_t w)
{
    if (w == boxWidth_.value || !setup())
        return;
    SetupUndoScope scope = SetupModel::UndoScope(*setup(), "Set Box Width on Bit Gauge");
    beginUpdate();
    boxWidth_.set(*this, w);
    // Circles need equal sides, so the height follows: 15 by 15 with a new width of 20 becomes 20
    // by 20. The field is set directly, which keeps both changes in this one scope.
    if (circles_.value && boxWidth_.value != boxHeight_.value)
        boxHeight_.set(*this, boxWidth_.value);
    updateGeometry();
    endUpdate();
    scope.close();
}

void BitGauge::setBoxHeight(uint16_t h)
{
    if (h == boxHeight_.value || !setup())
        return;
    SetupUndoScope scope = SetupModel::UndoScope(*setup(), "Set Box Height on Bit Gauge");
    beginUpdate();
    boxHeight_.set(*this, h);
    // Mirrors setBoxWidth: for circles, the side edited last decides both.
    if (circles_.value && boxHeight_.value != boxWidth_.value)
        boxWidth_.set(*this, boxHeight_.value);
    updateGeometry();
    endUpdate();
    scope.close();
}

void BitGauge::setCircleStyle(bool on)
{
    if (on == circles_.value || !setup())
        return;
    SetupUndoScope scope = SetupModel::UndoScope(*setup(), "Set Circle Style on Bit Gauge");
    beginUpdate();
    circles_.set(*this, on);
    // The height takes over the width, so 20 by 10 becomes 20 by 20. circles_ is already set here,
    // but setBoxHeight then finds the sides equal and leaves the width alone. Turning circles off
    // doesn't bring the former height back.
    if (on)
        setBoxHeight(boxWidth_.value);
    updateGeometry();
    endUpdate();
    scope.close();
}

void BitGauge::setSpacing(uint16_t spacing)
{
    spacing_.set(*this, spacing);
    updateGeometry();
}

void BitGauge::setCornerRadius(int16_t radius)
{
    radius_.set(*this, radius);
}

void BitGauge::setDirection(BitGaugeDirection direction)
{
    direction_.set(*this, direction);
    // Changing between horizontal and vertical swaps the running axis: 8 boxes of 15 by 15 with
    // spacing 5 go from 155 by 15 to 15 by 155.
    updateGeometry();
}

void BitGauge::setOnColour(const zarn::Rgba& colour)
{
    on_.set(*this, colour);
}

void BitGauge::setOffColour(const zarn::Rgba& colour)
{
    off_.set(*this, colour);
}

void BitGauge::setPreviewValue(uint32_t value)
{
    // The preview value isn't written to the setup here; it picks the colours in render, so a
    // change needs a notification but no undo step.
    if (value == preview_)
        return;
    preview_ = value;
    notifyChanged();
}

// --- drawing ---

void BitGauge::render(GaugeRenderer& renderer)
{
    // Coordinates start at 0 and the gauge's position isn't added here. The switch sets the place
    // of element 0 and the step to the next one.
    const int n = count_;
    const int32_t w = boxWidth_.value;
    const int32_t h = circles_.value ? boxWidth_.value : boxHeight_.value;
    int32_t x = 0;
    int32_t y = 0;
    int32_t dx = 0;
    int32_t dy = 0;
    switch (direction_.value) {
    case BitGaugeDirection::Left:
        dx = w + spacing_.value;
        break;
    case BitGaugeDirection::Right:
        // Element 0 sits in the last slot and the steps run back: 8 boxes 15 wide with spacing 5
        // start at x 140 and end at 0.
        dx = -(w + spacing_.value);
        x = (w + spacing_.value) * (n - 1);
        break;
    case BitGaugeDirection::Top:
        dy = h + spacing_.value;
        break;
    case BitGaugeDirection::Bottom:
        dy = -(h + spacing_.value);
        y = (h + spacing_.value) * (n - 1);
        break;
    default:
        // A stored direction outside the four draws nothing.
        return;
    }
    for (int i = 0; i < n; ++i, x += dx, y += dy) {
        // One shared bit is enough: mask 6 lights up for preview value 4, but not for 1.
        const zarn::Rgba colour = (mask(i) & preview_) != 0 ? on_.value : off_.value;
        renderer.setLineColour(colour, 0.0);
        renderer.setFillColour(colour);
        const GaugeRect box(x, y, w, h);
        if (circles_.value)
            renderer.drawEllipse(box);
        else if (radius_.value != 0)
            renderer.drawRoundedRectangle(box, static_cast<uint16_t>(radius_.value));
        else
            renderer.drawRectangle(box);
    }
}

// --- properties ---

void BitGauge::defineProperties(MultiProperties& set)
{
    // The setters below go through the gauge's own methods, so an edit made as a property gets the
    // same geometry updates and undo scopes as a direct call.
    addNameProperty(set);
    addNumericInputProperty(*this, set);
    addInputFilter(set);
    set.addAccessorProperty([this] { return preview_; }, [this](const uint32_t& v) { setPreviewValue(v); },
                            zarn::UnsignedIntPolicy{},
                            propinfo::gauge::inputPreviewValue());
    addPositionProperties(set);
    const zarn::ColourPropertyPolicy colour;
    set.addAccessorProperty([this] { return on_.value; }, [this](const zarn::Rgba& c) { setOnColour(c); }, colour,
                            propinfo::gauge::onColour());
    set.addAccessorProperty([this] { return off_.value; }, [this](const zarn::Rgba& c) { setOffColour(c); }, colour,
                            propinfo::gauge::offColour());
    zarn::BoundedIntPolicy count;
    // This range belongs to the property; setBitCount itself doesn't check it.
    count.minimum = 1;
    count.maximum = 32;
    set.addAccessorProperty([this] { return count_; }, [this](const uint16_t& n) { setBitCount(n); }, count,
                            propinfo::gauge::bitCount());
    zarn::BoundedIntPolicy pixels;
    pixels.minimum = 0;
    pixels.maximum = 65535;
    const zarn::UnsignedIntPolicy size;
    set.addAccessorProperty([this] { return spacing_.value; }, [this](const uint16_t& v) { setSpacing(v); }, size,
                            bitGaugeInfo("gauge/bit/spacing"));
    set.addAccessorProperty([this] { return boxWidth_.value; }, [this](const uint16_t& v) { setBoxWidth(v); }, size,
                            bitGaugeInfo("gauge/bit/boxWidth"));
    set.addAccessorProperty([this] { return boxHeight_.value; }, [this](const uint16_t& v) { setBoxHeight(v); }, size,
                            bitGaugeInfo("gauge/bit/boxHeight"));
    // The radius is kept signed but offered as an unsigned 16-bit number, so -1 appears as 65535
    // and the setter's cast turns that back into -1.
    set.addAccessorProperty([this] { return static_cast<int>(static_cast<uint16_t>(radius_.value)); },
                            [this](const int& v) { setCornerRadius(static_cast<int16_t>(v)); }, pixels,
                            propinfo::gauge::cornerRadius());
    set.addAccessorProperty([this] { return circles_.value; }, [this](const bool& on) { setCircleStyle(on); },
                            zarn::BoolPropertyPolicy{}, bitGaugeInfo("gauge/bit/styleCircles"));
    set.addAccessorProperty([this] { return direction_.value; },
                            [this](const BitGaugeDirection& d) { setDirection(d); }, bitGaugeDirections(),
                            bitGaugeInfo("gauge/bit/direction"));
    // The elements, edited by the policy's editor through the item model.
    BitGaugeItemsPolicy itemsPolicy;
    itemsPolicy.gauge = zarn::GuardedPtr<BitGauge>(this);
    itemsPolicy.editorStyle = zarn::kEditorBorderNone;
    // The property's own text is just the element count, and its accessor is read-only.
    auto getter = [this] { return zarn::String(std::to_string(count_)); };
    using Accessor = zarn::PropertyAccessorReadOnly<decltype(getter)>;
    using Policy = zarn::UndoPropertyPolicy<BitGaugeItemsPolicy>;
    using Instance = zarn::Property2<zarn::PropertyBase2<zarn::IntToType<1>, zarn::String, Policy>, Accessor>;
    const zarn::PropInfoPtr& info = bitGaugeInfo("gauge/bit/items");
    set.addProperty(zarn::PropertyPtr(new Instance(info, Policy(itemsPolicy, set.setup()), Accessor{getter})), info);
}
