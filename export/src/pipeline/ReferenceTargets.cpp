#include "ReferenceTargets.h"

#include <opalite5/Identifiers.h>
#include <opalite5/VidTable.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

template <class Tree>
std::optional<uint16_t> targetsU16(const Tree& tree, typename Tree::Item item, const OP5_VALUE_INFO& value)
{
    if (value.size != sizeof(uint16_t))
        return std::nullopt;
    if (!value.bytes)
        return tree.template number<uint16_t>(item, value.vid);
    uint16_t number = 0;
    std::memcpy(&number, value.bytes, sizeof number);
    return number;
}

// How many look-ups ahead memory is asked for the next ones.
constexpr size_t kTargetsAhead = 8;

uint64_t targetsHash(std::string_view key) noexcept
{
    return std::hash<std::string_view>{}(key);
}

} // namespace

template <class Tree>
ReferenceTargets<Tree>::ReferenceTargets(const Tree& tree, bool (*indexed)(uint16_t tid))
    : tree_(tree), indexed_(indexed)
{
    walk(tree.root());
}

template <class Tree>
void ReferenceTargets<Tree>::walk(Item root)
{
    if (!root || tree_.detached(root))
        return;
    // In store order, each item met once and its children right after it,
    // so that the walk reads memory in the order the file was loaded into it.
    // Records are counted as the children of attached items; what a damaged
    // file keeps below a record still holds keys.
    // An item in a group of an attached parent is attached when it holds its
    // place there.
    struct Level {
        Item item;
        uint32_t groups;
        uint32_t group = 0;
        typename Tree::Group current = nullptr;
        uint32_t count = 0;
        uint32_t next = 0;
        bool belowRecord;
        Item last = nullptr;
    };
    std::vector<Level> levels;
    uint16_t lastTid = 0;
    std::vector<uint32_t>* lastIds = nullptr;
    const auto visit = [&](Item item, bool belowRecord) {
        const uint16_t tid = tree_.tid(item);
        const bool record = tid == TID_REFERENCE;
        if (record) {
            if (!belowRecord)
                ++records_;
        } else if (indexed_(tid)) {
            if (!lastIds || lastTid != tid) {
                lastIds = &idsByTid_[tid];
                lastTid = tid;
            }
            lastIds->push_back(static_cast<uint32_t>(items_.size()));
            items_.push_back(item);
        }
        if (const uint32_t groups = tree_.groupCount(item))
            levels.push_back({item, groups, 0, nullptr, 0, 0, belowRecord || record, nullptr});
    };
    visit(root, false);
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next == level.count) {
            if (level.group == level.groups) {
                levels.pop_back();
                continue;
            }
            level.current = tree_.group(level.item, tree_.groupTid(level.item, level.group++));
            level.count = tree_.size(level.current);
            level.next = 0;
            level.last = nullptr;
            continue;
        }
        Item child = tree_.inGroup(level.current, level.next++, level.last);
        level.last = child;
        // visit() may grow the levels: nothing of level is read after it.
        if (child && tree_.index(child) >= 0)
            visit(child, level.belowRecord);
    }
}

template <class Tree>
void ReferenceTargets<Tree>::readRecords(Item owner, std::vector<Record>& records) const
{
    records.clear();
    const typename Tree::Group group = owner ? tree_.group(owner, TID_REFERENCE) : nullptr;
    const bool ownerAttached = tree_.size(group) && !tree_.detached(owner);
    tree_.forEach(group, [&](Item entry) {
        if (!entry)
            return;
        Record record;
        record.entry = entry;
        record.attached = ownerAttached && tree_.index(entry) >= 0;
        uint32_t values = 0;
        const OP5_VALUE_INFO* info = tree_.values(entry, values);
        for (uint32_t v = 0; v < values; ++v) {
            if (info[v].vid == VID_RID)
                record.rid = targetsU16(tree_, entry, info[v]);
            else if (info[v].vid == VID_REF)
                record.ref = targetsU16(tree_, entry, info[v]);
            else if (record.keyVid == 0) {
                record.keyVid = info[v].vid;
                record.keyBytes = static_cast<const uint8_t*>(info[v].bytes);
                record.keySize = info[v].size;
            }
        }
        records.push_back(record);
    });
}

template <class Tree>
bool ReferenceTargets<Tree>::keyOf(Item item, uint16_t vid, const uint8_t* bytes, uint32_t size,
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
    if (!tree_.hasValue(item, vid))
        return false;
    if (text) {
        ownedKeys_.push_back(tree_.utf8(item, vid));
    } else {
        const std::vector<uint8_t> stored = tree_.bytes(item, vid);
        ownedKeys_.emplace_back(stored.begin(), stored.end());
    }
    key = ownedKeys_.back();
    return true;
}

template <class Tree>
bool ReferenceTargets<Tree>::valueKey(Item item, uint16_t vid, std::string_view& key)
{
    uint32_t values = 0;
    const OP5_VALUE_INFO* info = tree_.values(item, values);
    for (uint32_t v = 0; v < values; ++v)
        if (info[v].vid == vid)
            return keyOf(item, vid, static_cast<const uint8_t*>(info[v].bytes), info[v].size, key);
    return false;
}

template <class Tree>
const std::vector<uint32_t>& ReferenceTargets<Tree>::ids(uint16_t tid) const noexcept
{
    static const std::vector<uint32_t> none;
    const auto found = idsByTid_.find(tid);
    return found == idsByTid_.end() ? none : found->second;
}

template <class Tree>
typename ReferenceTargets<Tree>::KeyTable& ReferenceTargets<Tree>::tableFor(uint16_t tid, uint16_t vid)
{
    const uint32_t name = (uint32_t(tid) << 16) | vid;
    if (const auto found = tables_.find(name); found != tables_.end())
        return found->second;
    KeyTable& table = tables_[name];
    const auto ids = idsByTid_.find(tid);
    const size_t holders = ids == idsByTid_.end() ? 0 : ids->second.size();
    table.size = std::bit_ceil(std::max<size_t>(16, 2 * holders));
    const size_t bytes = table.size * sizeof(Slot);
    table.slots = std::unique_ptr<Slot[], FreeSlots>(static_cast<Slot*>(op5::allocateZeroedLargeBlock(bytes)),
                                                     FreeSlots{bytes});
    if (holders == 0)
        return table;
    // The keys first, read in the order of the walk, then their slots, each
    // asked of memory a few keys ahead.
    struct Held {
        uint64_t hash;
        std::string_view key;
        uint32_t id;
    };
    std::vector<Held> keys;
    keys.reserve(holders);
    for (const uint32_t id : ids->second) {
        std::string_view key;
        // A key longer than a slot holds meets only queries as long, which
        // go to the store.
        if (valueKey(items_[id], vid, key) && key.size() <= Slot::kLongest)
            keys.push_back({targetsHash(key), key.data() ? key : std::string_view("", 0), id});
    }
    const size_t mask = table.mask();
    for (size_t k = 0; k < keys.size(); ++k) {
        if (k + kTargetsAhead < keys.size())
            __builtin_prefetch(&table.slots[keys[k + kTargetsAhead].hash & mask], 1);
        const Held& held = keys[k];
        for (size_t at = held.hash & mask;; at = (at + 1) & mask) {
            Slot& slot = table.slots[at];
            if (!slot.key) {
                slot.key = held.key.data();
                slot.id = held.id;
                slot.size = static_cast<uint16_t>(held.key.size());
                slot.tag = Slot::tagOf(held.hash);
                break;
            }
            if (slot.holds(held.hash, held.key)) {
                slot.id = kMany;
                break;
            }
        }
    }
    return table;
}

template <class Tree>
void ReferenceTargets<Tree>::ask(Item owner, uint16_t rid, const std::vector<Record>& records, uint8_t use,
                                 std::vector<Query>& queries)
{
    Query& query = queries.emplace_back();
    query.owner = owner;
    query.rid = rid;
    query.use = use;
    // The store reads the first record of the number.
    const auto record =
        std::find_if(records.begin(), records.end(), [rid](const Record& r) { return r.rid == rid; });
    if (record == records.end())
        return;
    query.ref = record->ref.value_or(0);
    if (!record->ref || record->keyVid == 0) {
        query.way = Query::Way::store;
        return;
    }
    if (!indexed_(*record->ref))
        return;
    if (!keyOf(record->entry, record->keyVid, record->keyBytes, record->keySize, query.key) ||
        query.key.size() > Slot::kLongest) {
        query.way = Query::Way::store;
        return;
    }
    query.table = &tableFor(*record->ref, record->keyVid);
    query.hash = targetsHash(query.key);
    query.way = Query::Way::table;
}

template <class Tree>
void ReferenceTargets<Tree>::answer(const std::vector<Query>& queries, std::vector<Target>& targets)
{
    targets.resize(queries.size());
    for (size_t q = 0; q < queries.size(); ++q) {
        // Two steps ahead the slot, one step ahead the key it holds.
        if (q + 2 * kTargetsAhead < queries.size()) {
            const Query& later = queries[q + 2 * kTargetsAhead];
            if (later.way == Query::Way::table)
                __builtin_prefetch(&later.table->slots[later.hash & later.table->mask()]);
        }
        if (q + kTargetsAhead < queries.size()) {
            const Query& next = queries[q + kTargetsAhead];
            if (next.way == Query::Way::table)
                __builtin_prefetch(next.table->slots[next.hash & next.table->mask()].key);
        }
        targets[q] = lookUp(queries[q]);
    }
}

template <class Tree>
typename ReferenceTargets<Tree>::Target ReferenceTargets<Tree>::lookUp(const Query& query)
{
    if (query.way == Query::Way::none)
        return {};
    if (query.way == Query::Way::store)
        return byStore(query.owner, query.rid);
    const Slot* slots = query.table->slots.get();
    const size_t mask = query.table->mask();
    for (size_t at = query.hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots[at];
        if (!slot.key)
            return {};
        if (slot.holds(query.hash, query.key)) {
            // Of several holders the store picks the one nearest the owner.
            if (slot.id == kMany)
                return byStore(query.owner, query.rid);
            return {items_[slot.id], slot.id};
        }
    }
}

template <class Tree>
typename ReferenceTargets<Tree>::Target ReferenceTargets<Tree>::byStore(Item owner, uint16_t rid)
{
    Item item = tree_.reference(owner, rid);
    if (!item)
        return {};
    const uint32_t id = idOf(item);
    return {id == kNoId ? nullptr : item, id};
}

template <class Tree>
uint32_t ReferenceTargets<Tree>::idOf(Item item)
{
    if (idsByItem_.empty())
        for (uint32_t id = 0; id < items_.size(); ++id)
            idsByItem_.emplace(items_[id], id);
    const auto found = idsByItem_.find(item);
    return found == idsByItem_.end() ? kNoId : found->second;
}

template class ReferenceTargets<StoreTree>;
template class ReferenceTargets<OutlineTree>;
