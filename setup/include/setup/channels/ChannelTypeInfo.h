#pragma once
// The channel kinds: each channel item's TID tied to the kind's persisted type
// name, its output type, the routine that fills a new item of the kind, its
// settings serialiser and its help page. Nothing else lists channel kinds.

#include <setup/sensors/SensorProperties.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <string_view>
#include <vector>

class SetupItem;

struct ChannelTypeInfo {
    using Initialise = void (*)(SetupItem& item);

    // The store TID of the channel item; 0 only in the first row ("None").
    uint16_t tid;
    // Persisted: the channel "type" of the XML setup exchange.
    zarn::String name;
    // 0 none, 1 numeric, 2 text; stored as VID_OUTPUT_TYPE when a kind is set.
    uint16_t outputType;
    // Fills in a new item of the kind; none for most kinds.
    Initialise initialise;
    // The kind's process-wide serialiser; none only in the first row.
    SensorProperties* properties;
    // Key of the kind's help page, or empty.
    zarn::String page;

    // The row of the TID, or the first row ("None") for any other TID.
    static const ChannelTypeInfo& fromTid(uint16_t tid) noexcept;
    // The row of exactly that name (case-sensitive), or the first row.
    static const ChannelTypeInfo& fromName(std::u16string_view name) noexcept;
};

// True when the item's kind has text output; an empty reference is kind 0.
bool isTextChannel(const SetupItem* item);

// Appends a channel item of the TID under the parent, undoably, named after
// the base name made unique among the parent's children of that TID ("Oil",
// "Oil0", "Oil1", ...), marked automatic unless it is a maths channel, and
// filled by its kind's initialiser.
zarn::RCPtr<SetupItem> createChannelItem(SetupItem& parent, const zarn::String& baseName, uint16_t tid);

// Every row in table order, the "None" row first; built on first use and
// never changed afterwards, so any thread may read it.
const std::vector<ChannelTypeInfo>& channelTypes();
