/*
 * Maps a number to a colour by interpolating between breakpoints, and moves such a map to and from
 * setup items, the raw store and an archive. The style decides where the breakpoints come from:
 * the built-in table, the map's own list or a shared preset item. Only custom points are written
 * out with the map; for a built-in style the number is enough, and applyStyle fills the points in
 * again. Lookups rely on breakpoints sorted by position, which insertBreakpoint maintains while
 * loading.
 */
#include <setup/sensors/ColourMap.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/io/Archive.h"
#include "zarn/value/EnumNameMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace {

using colourmapstyle::Custom;
using colourmapstyle::SharedPreset;

// Reference of a colour-map node to its preset item.
constexpr uint16_t kColourMapPresetRid = 65;

ColourMapBreakpoint colourMapPoint(double position, uint8_t red, uint8_t green, uint8_t blue)
{
    return ColourMapBreakpoint{zarn::Rgba{red, green, blue, 255}, position};
}

const std::array<std::vector<ColourMapBreakpoint>, 12>& colourMapBuiltIns()
{
    static const std::array<std::vector<ColourMapBreakpoint>, 12> table{{
        {colourMapPoint(0, 0, 0, 255), colourMapPoint(0.25, 0, 255, 255), colourMapPoint(0.5, 0, 255, 0),
         colourMapPoint(0.75, 255, 255, 0), colourMapPoint(1, 255, 0, 0)},
        {colourMapPoint(0, 0, 0, 0), colourMapPoint(1.0 / 6.0, 0, 0, 255), colourMapPoint(1.0 / 3.0, 0, 255, 255),
         colourMapPoint(1.0 / 2.0, 0, 255, 0), colourMapPoint(2.0 / 3.0, 255, 255, 0),
         colourMapPoint(5.0 / 6.0, 255, 0, 0), colourMapPoint(1, 255, 255, 255)},
        {colourMapPoint(0, 0, 0, 0), colourMapPoint(1, 255, 255, 255)},
        {colourMapPoint(0, 0, 0, 255), colourMapPoint(1, 255, 0, 0)},
        {colourMapPoint(0, 0, 0, 0), colourMapPoint(0.5, 0, 255, 255), colourMapPoint(1, 255, 255, 255)},
        {colourMapPoint(0, 0, 0, 0), colourMapPoint(0.6, 24, 53, 103), colourMapPoint(0.75, 46, 100, 158),
         colourMapPoint(0.9, 23, 173, 203), colourMapPoint(1, 0, 250, 250)},
        {colourMapPoint(0, 0, 0, 89), colourMapPoint(0.25, 0, 0, 255), colourMapPoint(0.5, 0, 255, 0),
         colourMapPoint(0.75, 255, 242, 0), colourMapPoint(1, 255, 0, 0)},
        {colourMapPoint(0, 0, 0, 0), colourMapPoint(0.33, 145, 23, 0), colourMapPoint(0.66, 255, 242, 0),
         colourMapPoint(1, 255, 255, 255)},
        {colourMapPoint(0, 0, 0, 0), colourMapPoint(0.4, 103, 4, 103), colourMapPoint(0.6, 255, 0, 0),
         colourMapPoint(0.8, 255, 242, 0), colourMapPoint(1, 255, 255, 255)},
        {colourMapPoint(0, 255, 0, 0), colourMapPoint(0.66, 255, 242, 0), colourMapPoint(1, 255, 255, 255)},
        {colourMapPoint(0, 0, 0, 89), colourMapPoint(0.25, 0, 0, 89), colourMapPoint(0.251, 0, 255, 0),
         colourMapPoint(0.5, 0, 255, 0), colourMapPoint(0.501, 255, 242, 0), colourMapPoint(0.75, 255, 242, 0),
         colourMapPoint(0.751, 255, 0, 0), colourMapPoint(1, 255, 0, 0)},
        {colourMapPoint(0, 255, 0, 255), colourMapPoint(0.25, 0, 0, 255), colourMapPoint(0.5, 0, 255, 0),
         colourMapPoint(0.75, 255, 255, 0), colourMapPoint(1, 255, 0, 0)},
    }};
    return table;
}

// Needs t between 0 and 1, because converting a double outside the byte's range is undefined. The
// fraction is cut off: halfway from 0 to 255 gives 127.
uint8_t colourMapChannel(uint8_t from, uint8_t to, double t)
{
    return static_cast<uint8_t>(static_cast<double>(from) + (static_cast<double>(to) - from) * t);
}

template <class T>
T colourMapRead(const SetupItem& item, uint16_t vid, T fallback)
{
    T value{};
    return item.getValueTP(vid, &value) ? value : fallback;
}

// Red goes into the lowest byte: red 255, green 128, blue 0 gives 0x0080FF. Alpha is dropped, and
// colourMapColourOf reads each colour back as opaque.
uint32_t colourMapRgbOf(const zarn::Rgba& colour)
{
    return uint32_t(colour.red) | (uint32_t(colour.green) << 8) | (uint32_t(colour.blue) << 16);
}

zarn::Rgba colourMapColourOf(uint32_t rgb)
{
    return zarn::Rgba{uint8_t(rgb & 0xFF), uint8_t((rgb >> 8) & 0xFF), uint8_t((rgb >> 16) & 0xFF), 255};
}

zarn::String colourMapColourText(const zarn::Rgba& colour)
{
    char text[16];
    // Opaque colours take the short form. Others put alpha first, so pure red with alpha 128
    // becomes "#80FF0000".
    if (colour.alpha == 255)
        std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.red, colour.green, colour.blue);
    else
        std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", colour.alpha, colour.red, colour.green, colour.blue);
    return zarn::fromUtf8(text);
}

// Pairs of hexadecimal digits after "#": three give an opaque colour, four
// alpha first; anything else is opaque black.
zarn::Rgba colourMapParseColour(const zarn::String& text)
{
    zarn::Rgba colour{0, 0, 0, 255};
    zarn::parseHexColour(text, colour);
    return colour;
}

[[noreturn]] void colourMapStoreFailed(OP5_ITEM item)
{
    throw zarn::Exception(zarn::translate(u"Could not write the colour map: %0")
                              .arg(zarn::fromUtf8(OP5_lastErrorString(OP5_getItemSession(item)))));
}

void colourMapCheck(uint32_t status, OP5_ITEM item)
{
    if (status != 0)
        colourMapStoreFailed(item);
}

// The size of T becomes the stored width, so callers name the type explicitly instead of leaving
// it to the argument.
template <class T>
void colourMapSetRaw(OP5_ITEM item, uint16_t vid, T value)
{
    colourMapCheck(OP5_setValue(item, vid, &value, sizeof value), item);
}

// The preset item a node's reference 65 should name, if any.
zarn::RCPtr<SetupItem> colourMapTarget(const ColourMap& map, const SetupItem& node)
{
    SetupModel* setup = node.setup();
    const zarn::RCPtr<SetupItem> root = setup ? setup->rootItem() : nullptr;
    if (!root)
        return nullptr;
    // A shared preset is looked up by name and gives null if no item has it. Every other style
    // refers to the first gradient item of the setup, if there is one.
    if (map.style == SharedPreset)
        return root->findShallowUtf16(TID_COLOUR_GRADIENT, VID_NAME, map.preset.c_str());
    return root->childItem(TID_COLOUR_GRADIENT, 0);
}

} // namespace

// --- lookups ---

zarn::Rgba ColourMap::colourAt(double x) const
{
    // A map without breakpoints shows as opaque red.
    if (breakpoints.empty())
        return zarn::Rgba{255, 0, 0, 255};
    // Finds the first breakpoint at or above x, which requires ascending positions. In the
    // five-colour style, x = 0.375 lies between 0.25 and 0.5, so t is 0.5 and cyan to green gives
    // red 0, green 255, blue 127.
    const auto p = std::lower_bound(breakpoints.begin(), breakpoints.end(), x,
                                    [](const ColourMapBreakpoint& b, double v) { return b.position < v; });
    if (p == breakpoints.end())
        return breakpoints.back().colour;
    // At or below the first breakpoint both ends are the same one. The test that follows then
    // avoids a division by zero, and t = 0 yields the first colour.
    const auto q = p == breakpoints.begin() ? p : p - 1;
    double t = 0.0;
    if (q->position != p->position)
        t = (x - q->position) / (p->position - q->position);
    // A NaN position (damaged file) or rounding must never reach the bytes.
    if (!(t > 0.0))
        t = 0.0;
    else if (t > 1.0)
        t = 1.0;
    return zarn::Rgba{colourMapChannel(q->colour.red, p->colour.red, t),
                      colourMapChannel(q->colour.green, p->colour.green, t),
                      colourMapChannel(q->colour.blue, p->colour.blue, t),
                      colourMapChannel(q->colour.alpha, p->colour.alpha, t)};
}

zarn::Rgba ColourMap::colourForValue(double value) const
{
    // Caught early, because a NaN compares false with every position and would not find a sensible
    // place.
    if (std::isnan(value))
        return breakpoints.empty() ? colourAt(0.0) : breakpoints.front().colour;
    // An empty range would divide by zero, so it shows the colour at the lower end.
    if (end == start)
        return colourAt(0.0);
    // Also works for a reversed range: with start 100 and end 0, the value 25 becomes 0.75.
    return colourAt((value - start) / (end - start));
}

// --- styles ---

const std::vector<ColourMapBreakpoint>& ColourMap::builtInBreakpoints(ColourMapStyle style)
{
    // Static, because the function returns a reference that has to outlive the call.
    static const std::vector<ColourMapBreakpoint> none;
    if (style < colourmapstyle::FirstBuiltIn || style > colourmapstyle::LastBuiltIn)
        return none;
    return colourMapBuiltIns()[static_cast<size_t>(style - 1)];
}

// Brings the other fields into line with the style. A custom map keeps its points and loses the
// preset name, a shared preset is left alone, and a built-in style gets a copy of its table row.
// Any other number becomes None without points.
void ColourMap::applyStyle()
{
    if (style == Custom) {
        preset.clear();
        return;
    }
    if (style == SharedPreset)
        return;
    breakpoints.clear();
    if (style >= colourmapstyle::FirstBuiltIn && style <= colourmapstyle::LastBuiltIn)
        breakpoints = builtInBreakpoints(style);
    else
        style = colourmapstyle::None;
}

void ColourMap::setStyle(ColourMapStyle newStyle)
{
    style = newStyle;
    applyStyle();
}

void ColourMap::setSharedPreset(const zarn::String& name)
{
    style = SharedPreset;
    preset = name;
}

// Turns the map into a custom one, so code that inserts points for another style must put the
// style back, as loadBreakpoints does.
void ColourMap::insertBreakpoint(const ColourMapBreakpoint& breakpoint)
{
    style = Custom;
    // The new point goes behind those with an equal position, so such points keep the order in
    // which they were inserted.
    const auto at = std::upper_bound(breakpoints.begin(), breakpoints.end(), breakpoint.position,
                                     [](double v, const ColourMapBreakpoint& b) { return v < b.position; });
    breakpoints.insert(at, breakpoint);
}

void ColourMap::insertBreakpoint(const zarn::Rgba& colour, double position)
{
    insertBreakpoint(ColourMapBreakpoint{colour, position});
}

// --- store ---

void ColourMap::writeBreakpoints(SetupItem& item) const
{
    const zarn::RCPtr<SetupGroup> group = item.group(TID_GROUP, 1);
    if (!group)
        throw zarn::InternalException(zarn::String(u"ColourMap::writeBreakpoints: no group"));
    // The group mirrors the list index by index; a shorter list drops the surplus items.
    group->resize(static_cast<int>(breakpoints.size()));
    for (size_t i = 0; i < breakpoints.size(); ++i) {
        const zarn::RCPtr<SetupItem> child = group->item(static_cast<int>(i));
        if (!child)
            throw zarn::InternalException(zarn::String(u"ColourMap::writeBreakpoints: missing breakpoint item"));
        child->setValueT<uint32_t>(VID_FILL_RGB, colourMapRgbOf(breakpoints[i].colour));
        child->setValueT<double>(VID_DOUBLE, breakpoints[i].position);
    }
}

void ColourMap::loadBreakpoints(const SetupItem& item)
{
    // Each insertion below sets the style to custom, so the caller's style is saved and restored
    // at the end.
    const ColourMapStyle kept = style;
    breakpoints.clear();
    for (int i = 0, n = item.itemCount(TID_GROUP); i < n; ++i) {
        const zarn::RCPtr<SetupItem> child = item.item(TID_GROUP, i);
        if (!child)
            continue;
        // Inserting sorts the points whatever their order in the store. A missing colour reads as
        // black and a missing position as 0.
        insertBreakpoint(colourMapColourOf(colourMapRead<uint32_t>(*child, VID_FILL_RGB, 0)),
                         colourMapRead<double>(*child, VID_DOUBLE, 0.0));
    }
    style = kept;
}

void ColourMap::save(SetupItem& node) const
{
    node.setValueT<int32_t>(VID_COLOUR_GRADIENT, style);
    // The absence of a minimum is the only mark of this setting: load sets the flag for a shared
    // preset without VID_MIN.
    if (usePresetMinMax) {
        node.deleteValue(VID_MIN);
        node.deleteValue(VID_MAX);
    } else {
        node.setValueT<double>(VID_MIN, start);
        node.setValueT<double>(VID_MAX, end);
    }
    const zarn::RCPtr<SetupItem> target = colourMapTarget(*this, node);
    // Points stay with the node only for a custom map; for other styles old ones are removed.
    if (style == Custom)
        writeBreakpoints(node);
    else if (node.itemCount(TID_GROUP) > 0)
        node.clearChildGroup(TID_GROUP);
    // With no preset to point at, a leftover reference is removed.
    if (!target) {
        if (node.getReferenceVid(kColourMapPresetRid) != 0)
            node.removeReference(kColourMapPresetRid);
        return;
    }
    const zarn::RCPtr<SetupItem> current = node.getReference(kColourMapPresetRid);
    // A reference that already leads to the right item is not written again.
    if (current && current->hasValue(VID_NAME) && current == target)
        return;
    node.setReference(kColourMapPresetRid, VID_NAME, target);
}

void ColourMap::load(const SetupItem& node)
{
    // A node without a style gets style 1, the first built-in, with the range 0 to 100.
    style = colourMapRead<int32_t>(node, VID_COLOUR_GRADIENT, 1);
    start = colourMapRead<double>(node, VID_MIN, 0.0);
    end = colourMapRead<double>(node, VID_MAX, 100.0);
    if (style == Custom) {
        loadBreakpoints(node);
        usePresetMinMax = false;
    } else if (style == SharedPreset) {
        usePresetMinMax = !node.hasValue(VID_MIN);
        // The points and the name come from the referenced item, as the node holds no points for
        // this style. If the reference leads nowhere, the style falls back to None.
        if (const zarn::RCPtr<SetupItem> item = node.getReference(kColourMapPresetRid)) {
            std::u16string name;
            item->getUtf16(VID_NAME, name);
            preset = zarn::String(std::move(name));
            loadBreakpoints(*item);
        } else {
            style = colourmapstyle::None;
        }
    } else {
        applyStyle();
        usePresetMinMax = false;
    }
}

void ColourMap::savePreset(SetupItem& item) const
{
    // A preset is stored as custom with its own points and range, whatever style the map has, so
    // it does not depend on the built-in table.
    item.setValueT<int32_t>(VID_COLOUR_GRADIENT, Custom);
    item.setValueT<double>(VID_MIN, start);
    item.setValueT<double>(VID_MAX, end);
    writeBreakpoints(item);
}

void ColourMap::loadPreset(const SetupItem& item)
{
    style = Custom;
    start = colourMapRead<double>(item, VID_MIN, 0.0);
    end = colourMapRead<double>(item, VID_MAX, 100.0);
    loadBreakpoints(item);
}

void ColourMap::loadSharedPreset(const SetupItem& item)
{
    loadPreset(item);
    std::u16string name;
    item.getUtf16(VID_NAME, name);
    preset = zarn::String(std::move(name));
    // Set last, because loadPreset has just made the map custom.
    style = SharedPreset;
}

// Writes the same style, range and points as save, but straight through the store's calls, and
// throws at the first one that fails. A preset reference is written by name without looking for
// the item, so the preset need not exist yet.
void ColourMap::saveRaw(OP5_ITEM node) const
{
    colourMapSetRaw<int32_t>(node, VID_COLOUR_GRADIENT, style);
    if (usePresetMinMax) {
        colourMapCheck(OP5_deleteValue(node, VID_MIN), node);
        colourMapCheck(OP5_deleteValue(node, VID_MAX), node);
    } else {
        colourMapSetRaw<double>(node, VID_MIN, start);
        colourMapSetRaw<double>(node, VID_MAX, end);
    }
    if (style == Custom) {
        // Surplus groups go from the end and missing ones are appended, so at most one of the two
        // loops does anything and the remaining items are reused.
        while (OP5_getItemCount(node, TID_GROUP) > breakpoints.size())
            colourMapCheck(OP5_deleteItem(OP5_getItem(node, TID_GROUP, int32_t(OP5_getItemCount(node, TID_GROUP) - 1))),
                           node);
        while (OP5_getItemCount(node, TID_GROUP) < breakpoints.size())
            if (!Opalite5::appendItem(node, TID_GROUP))
                colourMapStoreFailed(node);
        for (size_t i = 0; i < breakpoints.size(); ++i) {
            OP5_ITEM child = OP5_getItem(node, TID_GROUP, static_cast<int32_t>(i));
            colourMapSetRaw<uint32_t>(child, VID_FILL_RGB, colourMapRgbOf(breakpoints[i].colour));
            colourMapSetRaw<double>(child, VID_DOUBLE, breakpoints[i].position);
        }
        return;
    }
    colourMapCheck(OP5_deleteItems(node, TID_GROUP), node);
    if (style != SharedPreset)
        return;
    bool found = false;
    // Does not stop at the first match, so several records with the same id all end up with the
    // same name.
    for (uint32_t i = 0, n = OP5_getItemCount(node, TID_REFERENCE); i < n; ++i) {
        OP5_ITEM record = OP5_getItem(node, TID_REFERENCE, static_cast<int32_t>(i));
        if (Opalite5::getValueOr<uint16_t>(record, VID_RID, 0) != kColourMapPresetRid)
            continue;
        colourMapCheck(OP5_setUtf16(record, VID_NAME, preset.c_str()), record);
        found = true;
    }
    if (found)
        return;
    OP5_ITEM record = Opalite5::appendItem(node, TID_REFERENCE);
    if (!record)
        colourMapStoreFailed(node);
    // A new record needs all three values: the reference id, the type of item it points to and the
    // preset's name.
    colourMapSetRaw<uint16_t>(record, VID_RID, kColourMapPresetRid);
    colourMapSetRaw<uint16_t>(record, VID_REF, TID_COLOUR_GRADIENT);
    colourMapCheck(OP5_setUtf16(record, VID_NAME, preset.c_str()), record);
}

// --- archive ---

void ColourMap::serialize(zarn::Archive& archive)
{
    // The same code reads and writes. The style goes first, because the branches below use the
    // value just read to choose which elements to expect.
    auto kind = static_cast<zarn::ColourMapPresetKind>(style);
    zarn::serializeEnumElement(archive, L"style", kind, zarn::colourMapPresetName());
    if (archive.isReading())
        style = static_cast<ColourMapStyle>(kind);
    zarn::serializeElement(archive, L"start", start);
    zarn::serializeElement(archive, L"end", end);
    if (style == SharedPreset) {
        zarn::serializeElement(archive, L"preset", preset);
        zarn::serializeElement(archive, L"use_preset_min_max", usePresetMinMax);
    }
    if (style == Custom) {
        if (!archive.isReading()) {
            zarn::ArchiveElementScope group(archive, L"g");
            // Each point is an element with its position in "v" and its colour as text in "c". The
            // text keeps the alpha value, which the store's format does not.
            for (ColourMapBreakpoint& point : breakpoints) {
                zarn::ArchiveElementScope element(archive, L"p");
                zarn::serializeAttribute(archive, L"v", point.position);
                zarn::String text = colourMapColourText(point.colour);
                zarn::serializeAttribute(archive, L"c", text);
            }
            return;
        }
        breakpoints.clear();
        zarn::ArchiveElementScope group(archive, L"g");
        // A custom map without this element is read as one with no points.
        if (!group)
            return;
        zarn::ArchiveItemIterator points(archive, L"p");
        while (points.next()) {
            double position = 0.0;
            zarn::serializeAttribute(archive, L"v", position);
            zarn::String text;
            zarn::serializeAttribute(archive, L"c", text);
            // insertBreakpoint makes the map custom, which it already is.
            insertBreakpoint(colourMapParseColour(text), position);
        }
        return;
    }
    // The archive holds no points for a built-in style, so they are copied from the table after
    // reading. Unknown styles become None on the way.
    if (archive.isReading() && style != SharedPreset)
        applyStyle();
}

// --- presets ---

const zarn::String& ColourMapPreset::name() const
{
    // Indexed by style number: 0 is None, 1 to 12 follow the built-in table, then come Custom at
    // 13 and the shared preset at 14. The texts are translated once, on the first call.
    static const std::array<zarn::String, 15> names = [] {
        static const char16_t* const texts[15] = {
            u"{None}",         u"5 Colour",      u"7 Colour",        u"Monochrome",   u"Blue - Red",
            u"Black - Cyan - White", u"Deep Sea", u"Colour Spectrum", u"Incandescent", u"Heated Metal",
            u"Sunrise",        u"Stepped Colours", u"Visible Spectrum", u"Custom",     u"{Shared Preset}"};
        std::array<zarn::String, 15> built;
        for (size_t i = 0; i < built.size(); ++i)
            built[i] = zarn::translate(texts[i]).str();
        return built;
    }();
    static const zarn::String empty;
    if (style < 0 || style > SharedPreset)
        return empty;
    return names[static_cast<size_t>(style)];
}

zarn::String ColourMapPreset::displayName() const
{
    // A shared preset shows its item's own name instead of the general label, and "{error}" when
    // the item is absent or no longer valid.
    if (style != SharedPreset)
        return name();
    if (!item || !item->isValid())
        return zarn::translate(u"{error}").str();
    std::u16string text;
    item->getUtf16(VID_NAME, text);
    return zarn::String(std::move(text));
}
