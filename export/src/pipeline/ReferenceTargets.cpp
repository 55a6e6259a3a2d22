#include "ReferenceTargets.h"

#include <export/texts/ExportItems.h>

#include <opalite5/Identifiers.h>
#include <opalite5/VidTable.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

std::optional<uint16_t> targetsU16(OP5_ITEM item, const OP5_VALUE_INFO& value)
{
    if (value.size != sizeof(uint16_t))
        return std::nullopt;
    if (!value.bytes)
        return ExportItems::number<uint16_t>(item, value.vid);
    uint16_t number = 0;
    std::memcpy(&number, value.bytes, sizeof number);
    return number;
}

uint64_t targetsHash(std::string_view key) noexcept
{
    return std::hash<std::string_view>{}(key);
}

// Whether an item in a group of an attached parent is attached itself.
bool targetsAttachedBelowAttached(OP5_ITEM item) noexcept
{
    int32_t index = -1;
    OP5_getTid(item, &index);
    return index >= 0;
}

} // namespace

ReferenceTargets::ReferenceTargets(OP5_ITEM root, std::function<bool(uint16_t tid)> indexed)
    : indexed_(std::move(indexed))
{
    walk(root);
}

void ReferenceTargets::walk(OP5_ITEM root)
{
    // Records are counted as the children of attached items; what a damaged
    // file keeps below a record still holds keys.
    struct Open {
        OP5_ITEM item;
        bool belowRecord;
    };
    std::vector<Open> open;
    if (root && !OP5_isItemDetached(root))
        open.push_back({root, false});
    uint16_t lastTid = 0;
    std::vector<uint32_t>* lastIds = nullptr;
    while (!open.empty()) {
        const Open current = open.back();
        open.pop_back();
        const uint16_t tid = OP5_getTid(current.item, nullptr);
        const bool record = tid == TID_REFERENCE;
        if (record) {
            if (!current.belowRecord)
                ++records_;
        } else if (indexed_(tid)) {
            if (!lastIds || lastTid != tid) {
                lastIds = &idsByTid_[tid];
                lastTid = tid;
            }
            lastIds->push_back(static_cast<uint32_t>(items_.size()));
            items_.push_back(current.item);
        }
        const uint32_t groups = OP5_getTypeList(current.item, nullptr, 0);
        for (uint32_t g = 0; g < groups; ++g) {
            const OP5_GROUP group = OP5_getGroup(current.item, OP5_getTypeListItem(current.item, g));
            const uint32_t count = group ? OP5_groupItemCount(group) : 0;
            for (uint32_t i = 0; i < count; ++i) {
                OP5_ITEM child = OP5_groupItem(group, static_cast<int32_t>(i));
                if (child && targetsAttachedBelowAttached(child))
                    open.push_back({child, current.belowRecord || record});
            }
        }
    }
}

void ReferenceTargets::readRecords(OP5_ITEM owner, std::vector<ReferenceRecord>& records)
{
    records.clear();
    const OP5_GROUP group = owner ? OP5_getGroup(owner, TID_REFERENCE) : nullptr;
    const uint32_t count = group ? OP5_groupItemCount(group) : 0;
    const bool ownerAttached = count && !OP5_isItemDetached(owner);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM entry = OP5_groupItem(group, static_cast<int32_t>(i));
        if (!entry)
            continue;
        ReferenceRecord record;
        record.entry = entry;
        record.attached = ownerAttached && targetsAttachedBelowAttached(entry);
        uint32_t values = 0;
        const OP5_VALUE_INFO* info = OP5_viewValues(entry, &values);
        for (uint32_t v = 0; v < values; ++v) {
            if (info[v].vid == VID_RID)
                record.rid = targetsU16(entry, info[v]);
            else if (info[v].vid == VID_REF)
                record.ref = targetsU16(entry, info[v]);
            else if (record.keyVid == 0) {
                record.keyVid = info[v].vid;
                record.keyBytes = static_cast<const uint8_t*>(info[v].bytes);
                record.keySize = info[v].size;
            }
        }
        records.push_back(record);
    }
}

bool ReferenceTargets::keyOf(OP5_ITEM item, uint16_t vid, const uint8_t* bytes, uint32_t size,
                             std::string_view& key)
{
    const bool text = op5::isTextKind(op5::vidDataType(vid));
    if (bytes && !text) {
        key = std::string_view(reinterpret_cast<const char*>(bytes), size);
        return true;
    }
    if (bytes) {
        // A text is its bytes up to the first NUL; ASCII reads the same in
        // every stored form, anything else is decoded as the store does.
        const auto* end = static_cast<const uint8_t*>(std::memchr(bytes, 0, size));
        const size_t length = end ? size_t(end - bytes) : size;
        if (std::all_of(bytes, bytes + length, [](uint8_t byte) { return byte < 0x80; })) {
            key = std::string_view(reinterpret_cast<const char*>(bytes), length);
            return true;
        }
    }
    if (!OP5_hasValue(item, vid))
        return false;
    if (text) {
        ownedKeys_.push_back(ExportItems::utf8(item, vid));
    } else {
        const std::vector<uint8_t> stored = ExportItems::bytes(item, vid);
        ownedKeys_.emplace_back(stored.begin(), stored.end());
    }
    key = ownedKeys_.back();
    return true;
}

bool ReferenceTargets::valueKey(OP5_ITEM item, uint16_t vid, std::string_view& key)
{
    uint32_t values = 0;
    const OP5_VALUE_INFO* info = OP5_viewValues(item, &values);
    for (uint32_t v = 0; v < values; ++v)
        if (info[v].vid == vid)
            return keyOf(item, vid, static_cast<const uint8_t*>(info[v].bytes), info[v].size, key);
    return false;
}

ReferenceTargets::KeyTable& ReferenceTargets::tableFor(uint16_t tid, uint16_t vid)
{
    const uint32_t name = (uint32_t(tid) << 16) | vid;
    if (const auto found = tables_.find(name); found != tables_.end())
        return found->second;
    KeyTable& table = tables_[name];
    const auto ids = idsByTid_.find(tid);
    const size_t holders = ids == idsByTid_.end() ? 0 : ids->second.size();
    // At most half full, so that every probe meets an empty slot.
    table.slots.resize(std::bit_ceil(std::max<size_t>(16, 2 * holders)));
    if (holders == 0)
        return table;
    const size_t mask = table.slots.size() - 1;
    for (const uint32_t id : ids->second) {
        std::string_view key;
        if (!valueKey(items_[id], vid, key))
            continue;
        const uint64_t hash = targetsHash(key);
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            Slot& slot = table.slots[at];
            if (slot.id == kNoId) {
                slot = {hash, key, id};
                break;
            }
            if (slot.hash == hash && slot.key == key) {
                slot.id = kMany;
                break;
            }
        }
    }
    return table;
}

ReferenceTargets::Target ReferenceTargets::target(OP5_ITEM owner, uint16_t rid,
                                                  const std::vector<ReferenceRecord>& records)
{
    // The store reads the first record of the number.
    const auto record =
        std::find_if(records.begin(), records.end(), [rid](const ReferenceRecord& r) { return r.rid == rid; });
    if (record == records.end())
        return {};
    if (!record->ref || record->keyVid == 0)
        return byStore(owner, rid);
    if (!indexed_(*record->ref))
        return {};
    std::string_view key;
    if (!keyOf(record->entry, record->keyVid, record->keyBytes, record->keySize, key))
        return byStore(owner, rid);
    const KeyTable& table = tableFor(*record->ref, record->keyVid);
    const size_t mask = table.slots.size() - 1;
    const uint64_t hash = targetsHash(key);
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = table.slots[at];
        if (slot.id == kNoId)
            return {};
        if (slot.hash == hash && slot.key == key) {
            // Of several holders the store picks the one nearest the owner.
            if (slot.id == kMany)
                return byStore(owner, rid);
            return {items_[slot.id], slot.id};
        }
    }
}

ReferenceTargets::Target ReferenceTargets::byStore(OP5_ITEM owner, uint16_t rid)
{
    OP5_ITEM item = ExportItems::reference(owner, rid);
    if (!item)
        return {};
    const uint32_t id = idOf(item);
    return {id == kNoId ? nullptr : item, id};
}

uint32_t ReferenceTargets::idOf(OP5_ITEM item)
{
    if (idsByItem_.empty())
        for (uint32_t id = 0; id < items_.size(); ++id)
            idsByItem_.emplace(items_[id], id);
    const auto found = idsByItem_.find(item);
    return found == idsByItem_.end() ? kNoId : found->second;
}
