#pragma once
// What the lamp and shape kinds share: where a new one goes inside the
// rectangle the user drew, and whether the values they keep are the item's.

#include <screens/gauges/Gauge.h>

#include <screens/gauges/PropDescriptors.h>

#include <setup/channels/ChannelPolicies.h>
#include <setup/document/SetupModel.h>

#include <algorithm>
#include <climits>
#include <functional>

// A tenth of the rectangle's height in from every side, so that the new
// gauge does not touch its neighbours.
inline GaugeRect shrunkForNewShape(const GaugeRect& rect)
{
    const auto a = static_cast<int32_t>(rect.height * -0.1);
    GaugeRect out = rect;
    out.x -= a;
    out.y -= a;
    out.width += 2 * a;
    out.height += 2 * a;
    // A side that would turn inside out shrinks to nothing at the old centre.
    if (out.width < 0) {
        out.x = rect.x + rect.width / 2;
        out.width = 0;
    }
    if (out.height < 0) {
        out.y = rect.y + rect.height / 2;
        out.height = 0;
    }
    return out;
}

// Places a new gauge there, written to the item at once.
inline void placeNewShape(Gauge& gauge, const GaugeRect& rect)
{
    gauge.placeForFirstUse(shrunkForNewShape(rect));
}

// A new gauge's position and size, written into its item as it is added.
inline void storeNewGaugeGeometry(Gauge& gauge, SetupItem& item)
{
    item.insertValueT<uint16_t>(VID_POSX, static_cast<uint16_t>(gauge.x().value));
    item.insertValueT<uint16_t>(VID_POSY, static_cast<uint16_t>(gauge.y().value));
    item.insertValueT<uint16_t>(VID_SIZEX, static_cast<uint16_t>(gauge.width().value));
    item.insertValueT<uint16_t>(VID_SIZEY, static_cast<uint16_t>(gauge.height().value));
}

// The field holds what the item holds (or its default when the item has
// none). Read through a probe of the same field class, so that the field keeps
// its value and one function serves every VID of a value type.
template <typename T, typename Storage>
bool fieldMatchesItem(const SetupItem& item, const VidField<T, Storage>& field)
{
    VidField<T, Storage> probe(field.fieldVid(), field.defaultValue);
    return probe.read(item) == field.value;
}

// Every member holds what the item holds (or its default when the item has
// none); the members keep their values.
template <class... Members>
bool membersMatchItem(const SetupItem& item, const Members&... members)
{
    return (fieldMatchesItem(item, members) && ...);
}

// The "Input" row of a kind that reads one numeric channel.
inline void addNumericInputProperty(Gauge& gauge, MultiProperties& set)
{
    InputChannelPolicy input;
    input.setup = gauge.setup();
    input.channelType = ChannelKind::NumericOutput;
    set.addAccessorProperty([&gauge] { return gauge.inputChannel(); },
                            [&gauge](const zarn::GuardedPtr<SetupChannel>& channel) { gauge.setInput(channel); },
                            input, propinfo::gauge::input());
}

// A new gauge's position and its one stored size, as a kind that keeps a
// single size writes them when it is added.
inline void insertPositionAndSingleSize(Gauge& gauge, SetupItem& item)
{
    item.insertValueT<uint16_t>(VID_POSX, static_cast<uint16_t>(gauge.x().value));
    item.insertValueT<uint16_t>(VID_POSY, static_cast<uint16_t>(gauge.y().value));
    item.insertValueT<uint16_t>(VID_SIZE, static_cast<uint16_t>(gauge.sizeValue().value));
}

// A new gauge's identity, position and size written to its item as the drop
// rectangle gives them; sizeRule runs between position and size, for kinds
// whose size follows from their content. Null without an item.
inline SetupItem* storeDroppedGauge(Gauge& gauge, const GaugeRect& rect, const std::function<void()>& sizeRule = {})
{
    gauge.storeTypeAndName();
    gauge.setPosition(rect.origin());
    gauge.place(rect);
    if (!gauge.item())
        return nullptr;
    SetupItem& stored = *gauge.item();
    stored.insertValueT<uint16_t>(VID_POSX, static_cast<uint16_t>(gauge.x().value));
    stored.insertValueT<uint16_t>(VID_POSY, static_cast<uint16_t>(gauge.y().value));
    if (sizeRule)
        sizeRule();
    stored.insertValueT<uint16_t>(VID_SIZEX, static_cast<uint16_t>(gauge.width().value));
    stored.insertValueT<uint16_t>(VID_SIZEY, static_cast<uint16_t>(gauge.height().value));
    return &stored;
}

// Kinds whose size is their picture's (a graphic, an animation frame): the
// gauge takes the picture's size as one undo step, written and kept inside
// the display. Nothing for an empty picture or the size it has.
inline void takePictureSize(Gauge& gauge, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const GaugeSize picture{int16_t(std::min(width, int(INT16_MAX))), int16_t(std::min(height, int(INT16_MAX)))};
    if (picture == gauge.size())
        return;
    // Undo and redo put the stored size back themselves; a write now would
    // be a step of its own and cut the redo list.
    if (const SetupModel* document = gauge.setup(); document && document->isUndoExecuting()) {
        gauge.setSize(picture);
        return;
    }
    SetupUndoScope scope = gauge.openUndoScope();
    gauge.setSize(picture);
    gauge.storeSizeIfChanged();
    gauge.constrainAndStorePosition();
    scope.close();
}
