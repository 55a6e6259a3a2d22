#include "ReferenceIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Finder.h"
#include "Group.h"
#include "Item.h"
#include "Session.h"
#include "Text.h"
#include "ValueNode.h"
#include "opalite5/VidTable.h"

namespace op5 {

namespace {

// Root-first chain of an item's ancestors including itself.
std::vector<const Item*> chainOf(const Item* item)
{
    std::vector<const Item*> chain;
    chain.reserve(item->depth() + 1);
    for (; item; item = item->parent())
        chain.push_back(item);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

uint32_t commonDepth(const std::vector<const Item*>& a, const std::vector<const Item*>& b)
{
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return static_cast<uint32_t>(n);
}

} // namespace

// Keys are read where they are, so that indexing and resolving do not turn
// loaded records into value objects.
bool ReferenceIndex::normalisedKey(const Item& item, uint16_t vid, std::string& key)
{
    HeldValue value;
    if (!value.hold(item, vid))
        return false;
    const uint8_t* bytes = value.bytes();
    if (isTextKind(vidDataType(vid)))
        key = text::toUtf8(text::parseStored(bytes, value.size()));
    else
        key.assign(reinterpret_cast<const char*>(bytes), value.size());
    return true;
}

bool ReferenceIndex::readU16(const Item& item, uint16_t vid, uint16_t& out)
{
    HeldValue value;
    if (!value.hold(item, vid) || value.size() != sizeof(uint16_t))
        return false;
    std::memcpy(&out, value.bytes(), sizeof out);
    return true;
}

Item* ReferenceIndex::findRecord(const Item& owner, uint16_t rid, uint32_t* unreadable) noexcept
{
    const Group* group = owner.findGroup(OP5_TID_REFERENCE);
    if (!group)
        return nullptr;
    for (Item* record : group->items()) {
        uint16_t number = 0;
        bool readable = false;
        try {
            readable = readU16(*record, OP5_VID_RID, number);
        } catch (...) {
        }
        if (readable && number == rid)
            return record;
        if (!readable && unreadable)
            ++*unreadable;
    }
    return nullptr;
}

uint16_t ReferenceIndex::keyVidOf(const Item& record) noexcept
{
    for (uint32_t i = 0, n = record.valueCount(); i < n; ++i) {
        const uint16_t vid = record.valueVid(i);
        if (vid != OP5_VID_RID && vid != OP5_VID_REF)
            return vid;
    }
    return 0;
}

bool ReferenceIndex::precedes(const Item* a, const Item* b)
{
    if (a == b)
        return false;
    const auto chainA = chainOf(a);
    const auto chainB = chainOf(b);
    const uint32_t common = commonDepth(chainA, chainB);
    if (common == chainA.size())
        return true; // a is an ancestor of b
    if (common == chainB.size())
        return false;
    const Item* x = chainA[common];
    const Item* y = chainB[common];
    if (x->group() != y->group())
        return x->group()->position() < y->group()->position();
    return x->index() < y->index();
}

ReferenceIndex::Bucket& ReferenceIndex::bucketFor(uint16_t tid, uint16_t vid)
{
    const uint32_t key = bucketKey(tid, vid);
    auto found = buckets_.find(key);
    if (found != buckets_.end())
        return found->second;
    Bucket& bucket = buckets_[key];
    try {
        std::vector<Item*> pending{session_.root()};
        while (!pending.empty()) {
            Item* item = pending.back();
            pending.pop_back();
            if (item->tid() == tid)
                add(bucket, *item, vid);
            const auto& groups = item->groups();
            for (auto g = groups.rbegin(); g != groups.rend(); ++g)
                for (auto c = (*g)->items().rbegin(); c != (*g)->items().rend(); ++c)
                    pending.push_back(*c);
        }
    } catch (...) {
        buckets_.erase(key);
        throw;
    }
    return bucket;
}

void ReferenceIndex::add(Bucket& bucket, Item& item, uint16_t vid)
{
    std::string key;
    if (normalisedKey(item, vid, key))
        bucket.byKey[std::move(key)].push_back(&item);
}

void ReferenceIndex::valueChanged(Item& item, uint16_t vid)
{
    const auto found = buckets_.find(bucketKey(item.tid(), vid));
    if (found != buckets_.end())
        add(found->second, item, vid);
}

void ReferenceIndex::itemsShown(Item& subtree)
{
    std::vector<Item*> pending{&subtree};
    while (!pending.empty()) {
        Item* item = pending.back();
        pending.pop_back();
        for (auto& [key, bucket] : buckets_)
            if ((key >> 16) == item->tid())
                add(bucket, *item, static_cast<uint16_t>(key & 0xFFFF));
        for (Group* group : item->groups())
            for (Item* child : group->items())
                pending.push_back(child);
    }
}

bool ReferenceIndex::matches(const Item& item, uint16_t tid, uint16_t vid, const std::string& key) const
{
    if (&item.session() != &session_ || item.tid() != tid || item.isDetached())
        return false;
    std::string held;
    return normalisedKey(item, vid, held) && held == key;
}

Item* ReferenceIndex::resolve(const Item& owner, uint16_t tid, uint16_t keyVid, const Item& keyHolder)
{
    std::string key;
    if (!normalisedKey(keyHolder, keyVid, key))
        return nullptr;
    Bucket& bucket = bucketFor(tid, keyVid);
    const auto found = bucket.byKey.find(key);
    if (found == bucket.byKey.end())
        return nullptr;
    std::vector<Item*>& entries = found->second;
    // Mostly one item holds a key; a stale entry alone is no match either.
    if (entries.size() == 1)
        return matches(*entries.front(), tid, keyVid, key) ? entries.front() : nullptr;

    std::vector<Item*> live;
    for (Item* item : entries)
        if (matches(*item, tid, keyVid, key))
            live.push_back(item);
    std::sort(live.begin(), live.end());
    live.erase(std::unique(live.begin(), live.end()), live.end());
    // Drop stale entries once they outnumber the live ones.
    if (entries.size() > 2 * live.size() + 8)
        entries = live;
    if (live.empty()) {
        if (entries.empty())
            bucket.byKey.erase(found);
        return nullptr;
    }
    if (live.size() == 1)
        return live.front();

    const auto ownerChain = chainOf(&owner);
    Item* best = nullptr;
    uint32_t bestDepth = 0;
    for (Item* candidate : live) {
        const uint32_t depth = commonDepth(ownerChain, chainOf(candidate));
        if (!best || depth > bestDepth || (depth == bestDepth && precedes(candidate, best))) {
            best = candidate;
            bestDepth = depth;
        }
    }
    return best;
}

bool ReferenceIndex::findResolved(const Group& records, const Item& owner, uint16_t rid, Item*& target)
{
    const uint64_t revision = session_.revision();
    if (records.hasResolved_ && records.resolvedRid_ == rid && records.resolvedRevision_ == revision) {
        target = records.resolvedTarget_;
        return true;
    }
    return resolved_.find(owner, rid, revision, target);
}

void ReferenceIndex::keepResolved(Group& records, const Item& owner, uint16_t rid, Item* target)
{
    // Most owners have one reference: the group keeps it. An answer of an
    // earlier revision gives way; a second number of the same revision goes
    // to the table, so that owners asking for two in turn do not thrash.
    const uint64_t revision = session_.revision();
    if (!records.hasResolved_ || records.resolvedRid_ == rid || records.resolvedRevision_ != revision) {
        records.hasResolved_ = true;
        records.resolvedRid_ = rid;
        records.resolvedTarget_ = target;
        records.resolvedRevision_ = revision;
        return;
    }
    resolved_.keep(owner, rid, target, revision);
}

size_t ReferenceIndex::ResolvedTable::home(const Item& owner, uint16_t rid) const noexcept
{
    // Fibonacci hashing of the address and number; the size is a power of two.
    const uint64_t key = reinterpret_cast<uintptr_t>(&owner) ^ (uint64_t(rid) << 48);
    return size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(slots_.size())));
}

bool ReferenceIndex::ResolvedTable::find(const Item& owner, uint16_t rid, uint64_t revision,
                                         Item*& target) const noexcept
{
    if (slots_.empty())
        return false;
    const size_t mask = slots_.size() - 1;
    for (size_t at = home(owner, rid);; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (!slot.owner)
            return false;
        if (slot.owner == &owner && slot.rid == rid) {
            if (slot.revision != revision)
                return false;
            target = slot.target;
            return true;
        }
    }
}

void ReferenceIndex::ResolvedTable::keep(const Item& owner, uint16_t rid, Item* target, uint64_t revision)
{
    // At most half full, so that probes stay short and always meet an empty slot.
    if ((used_ + 1) * 2 > slots_.size())
        grow(revision);
    const size_t mask = slots_.size() - 1;
    for (size_t at = home(owner, rid);; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (!slot.owner) {
            slot = {&owner, target, revision, rid};
            ++used_;
            return;
        }
        if (slot.owner == &owner && slot.rid == rid) {
            slot.target = target;
            slot.revision = revision;
            return;
        }
    }
}

void ReferenceIndex::ResolvedTable::grow(uint64_t revision)
{
    // Entries of earlier revisions would never be answered again: they go,
    // which also keeps the table from growing with items long deleted.
    std::vector<Slot> old;
    old.swap(slots_);
    size_t live = 0;
    for (const Slot& slot : old)
        live += slot.owner && slot.revision == revision;
    size_t size = 64;
    while (size < (live + 1) * 4)
        size *= 2;
    slots_.assign(size, Slot{});
    used_ = 0;
    const size_t mask = size - 1;
    for (const Slot& slot : old) {
        if (!slot.owner || slot.revision != revision)
            continue;
        size_t at = home(*slot.owner, slot.rid);
        while (slots_[at].owner)
            at = (at + 1) & mask;
        slots_[at] = slot;
        ++used_;
    }
}

bool ReferenceIndex::childrenWithKey(const Group& group, uint16_t vid, const std::string& key,
                                     std::vector<Item*>& children)
{
    const uint16_t tid = group.tid();
    if (group.items().size() < kIndexedGroup && buckets_.find(bucketKey(tid, vid)) == buckets_.end())
        return false;
    Bucket& bucket = bucketFor(tid, vid);
    const auto found = bucket.byKey.find(key);
    if (found == bucket.byKey.end())
        return true;
    for (Item* item : found->second)
        if (item->group() == &group && group.item(item->index()) == item && matches(*item, tid, vid, key))
            children.push_back(item);
    return true;
}

} // namespace op5
