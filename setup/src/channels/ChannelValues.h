#pragma once
// Typed reads of a channel item's values and the walks that channel code
// shares. Stored documents may hold reference cycles, so every walk along
// references is bounded.

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Format.h"
#include "zarn/base/RCPtr.h"

#include <cstdint>
#include <optional>
#include <unordered_set>

namespace channelvalues {

// No chain in a document is longer than its items; this bounds walks on
// top of their visited sets.
inline constexpr int kMaxWalk = 100000;

template <class T>
std::optional<T> read(const SetupItem& item, uint16_t vid)
{
    T value{};
    if (item.valueSize(vid) != sizeof value || !item.getValue(vid, &value, sizeof value))
        return std::nullopt;
    return value;
}

inline bool nonZeroByte(const SetupItem& item, uint16_t vid)
{
    return read<uint8_t>(item, vid).value_or(0) != 0;
}

template <class T>
bool write(SetupItem& item, uint16_t vid, T value)
{
    return item.setValue(vid, &value, sizeof value);
}

// Writes only when the value is absent or different, so a repeated edit
// records nothing.
template <class T>
void writeIfDifferent(SetupItem& item, uint16_t vid, T value)
{
    if (read<T>(item, vid) != value)
        write(item, vid, value);
}

zarn::String text(const SetupItem& item, uint16_t vid);

// Whether the item is an intermediate channel of an input modifier chain.
bool isModifierItem(const SetupItem& item);

// The item at the end of input `id`'s modifier chain; null when the input is
// not set or the chain is cut.
zarn::RCPtr<SetupItem> chainSourceItem(const SetupItem& item, uint16_t id);

// The owning item of a reference record.
inline zarn::RCPtr<SetupItem> ownerOf(const SetupItem& record)
{
    return record.parentItem();
}

// A labelled undo step for a channel edit: joins an open macro, else opens
// its own one named with the label.
SetupUndoScope labelledScope(SetupItem& item, const zarn::FormatArg& label);

} // namespace channelvalues
