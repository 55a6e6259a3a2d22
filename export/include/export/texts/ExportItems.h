#pragma once
// Small reads of store items shared by the export's steps.

#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ExportItems {

inline bool isAttached(OP5_ITEM item) noexcept
{
    return item && !OP5_isItemDetached(item);
}

// The attached children of one type, in order; detached ones are passed over,
// so a count taken from this list is the count of what a walk of it writes.
inline std::vector<OP5_ITEM> children(OP5_ITEM parent, uint16_t tid)
{
    std::vector<OP5_ITEM> items;
    if (!isAttached(parent))
        return items;
    const uint32_t count = OP5_getItemCount(parent, tid);
    items.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM child = OP5_getItem(parent, tid, static_cast<int32_t>(i));
        // Below an attached parent a child is attached when it holds its
        // place in the group: its ancestors need no second look.
        int32_t index = -1;
        if (child)
            OP5_getTid(child, &index);
        if (index >= 0)
            items.push_back(child);
    }
    return items;
}

inline OP5_ITEM firstChild(OP5_ITEM parent, uint16_t tid)
{
    const uint32_t count = parent ? OP5_getItemCount(parent, tid) : 0;
    for (uint32_t i = 0; i < count; ++i)
        if (OP5_ITEM child = OP5_getItem(parent, tid, static_cast<int32_t>(i)))
            return child;
    return nullptr;
}

// A fixed-size unsigned value of up to 4 bytes; nothing when absent or of
// another size.
template <class T>
std::optional<T> number(OP5_ITEM item, uint16_t vid)
{
    if (!item || !OP5_hasValue(item, vid) || OP5_getValueSize(item, vid) != sizeof(T))
        return std::nullopt;
    T value{};
    if (OP5_getValue(item, vid, &value, sizeof value) != sizeof value)
        return std::nullopt;
    return value;
}

inline std::vector<uint8_t> bytes(OP5_ITEM item, uint16_t vid)
{
    std::vector<uint8_t> out;
    if (!item || !OP5_hasValue(item, vid))
        return out;
    out.resize(OP5_getValueSize(item, vid));
    if (!out.empty())
        out.resize(OP5_getValue(item, vid, out.data(), static_cast<uint32_t>(out.size())));
    return out;
}

// The text of a value as UTF-8, empty when absent.
inline std::string utf8(OP5_ITEM item, uint16_t vid)
{
    if (!item || !OP5_hasValue(item, vid))
        return {};
    std::string text(OP5_getUtf8(item, vid, nullptr, 0), '\0');
    if (text.empty())
        return text;
    OP5_getUtf8(item, vid, text.data(), static_cast<uint32_t>(text.size()));
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    return text;
}

// The target of the owner's reference in a slot, when it resolves and is attached.
inline OP5_ITEM reference(OP5_ITEM owner, uint16_t rid)
{
    OP5_ITEM target = owner ? OP5_getReference(owner, rid) : nullptr;
    return isAttached(target) ? target : nullptr;
}

// Deletes the items, the last first: the store renumbers the siblings after
// a deleted item, so deleting a long group front to back costs its square.
inline void deleteItems(const std::vector<OP5_ITEM>& items)
{
    for (auto item = items.rbegin(); item != items.rend(); ++item)
        OP5_deleteItem(*item);
}

inline uint16_t tidOf(OP5_ITEM item)
{
    return item ? OP5_getTid(item, nullptr) : 0;
}

} // namespace ExportItems
