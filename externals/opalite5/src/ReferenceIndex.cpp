/*
 * Finds the item a reference record means by looking its key value up in hash tables, one for each
 * pair of TID and value ID in use. bucketFor walks the whole session the first time a pair is
 * wanted; from then on valueChanged and itemsShown only add to tables that exist. Changes never
 * take an old entry out, so resolve and childrenWithKey read each candidate's value again through
 * matches before they return it. keepResolved stores finished answers apart from the keys, first
 * in the owner's group and then in a table, and findResolved accepts them only while the session's
 * revision is unchanged.
 */
#include "ReferenceIndex.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <stdexcept>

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
    // The root has depth 0, so an item at depth 3 has a chain of four.
    chain.reserve(item->depth() + 1);
    for (; item; item = item->parent())
        chain.push_back(item);
    // The walk goes upwards; after reversing, equal positions in two chains are equal levels,
    // which commonDepth relies on.
    std::reverse(chain.begin(), chain.end());
    return chain;
}

// Counts the leading items both chains share: root, A, B against root, A, C gives 2. The result is
// also the position where the chains part.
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
    // On failure key keeps its former content, so callers must test the result before using it.
    HeldValue value;
    if (!value.hold(item, vid))
        return false;
    const uint8_t* bytes = value.bytes();
    // The value ID alone decides the kind. Text is decoded first, so that values compare by their
    // text and not by their stored form.
    if (isTextKind(vidDataType(vid)))
        key = text::toUtf8(text::parseStored(bytes, value.size()));
    else
        key.assign(reinterpret_cast<const char*>(bytes), value.size());
    return true;
}

bool ReferenceIndex::readU16(const Item& item, uint16_t vid, uint16_t& out)
{
    HeldValue value;
    // The exact size is required before the copy, so a shorter value is never read past its end
    // and a longer one is not cut off.
    if (!value.hold(item, vid) || value.size() != sizeof(uint16_t))
        return false;
    std::memcpy(&out, value.bytes(), sizeof out);
    return true;
}

// Returns the first match in group order. The counter is added to, not reset, and the search stops
// at the match, so it covers only the records before it.
Item* ReferenceIndex::findRecord(const Item& owner, uint16_t rid, uint32_t* unreadable) noexcept
{
    const Group* group = owner.findGroup(OP5_TID_REFERENCE);
    if (!group)
        return nullptr;
    for (Item* record : group->items()) {
        uint16_t number = 0;
        bool readable = false;
        // Caught for each record on its own: one that throws counts as unreadable and the search
        // goes on, and nothing may leave a noexcept function.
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

// The key is the first value that is neither the record's number nor OP5_VID_REF, so with several
// others their order decides. 0 means there is none.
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
    // Both length tests must come before the chains are indexed at common, which would be past the
    // end of the shorter one.
    if (common == chainA.size())
        return true; // a is an ancestor of b
    if (common == chainB.size())
        return false;
    // These are the two ancestors just below the last shared item, so comparing them orders
    // everything beneath them.
    const Item* x = chainA[common];
    const Item* y = chainB[common];
    // The group's position outranks the index: index 5 in the group at position 0 comes before
    // index 0 in the group at position 1.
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
    // References into an unordered_map survive later insertions, so callers may go on using the
    // bucket when others are added.
    Bucket& bucket = buckets_[key];
    try {
        std::vector<Item*> pending{session_.root()};
        while (!pending.empty()) {
            Item* item = pending.back();
            pending.pop_back();
            if (item->tid() == tid)
                add(bucket, *item, vid);
            const auto& groups = item->groups();
            // Pushed backwards because the stack pops the last one first. Groups (a, b) and (c)
            // are pushed as c, b, a and visited as a, with all below it, then b, then c.
            for (auto g = groups.rbegin(); g != groups.rend(); ++g)
                for (auto c = (*g)->items().rbegin(); c != (*g)->items().rend(); ++c)
                    pending.push_back(*c);
        }
    } catch (...) {
        // A half-filled bucket would be taken for a complete one by the next call, so it goes and
        // the walk can be repeated.
        buckets_.erase(key);
        throw;
    }
    return bucket;
}

void ReferenceIndex::add(Bucket& bucket, Item& item, uint16_t vid)
{
    // The walk in bucketFor comes here while resolve still needs key_, hence a scratch text of its
    // own. An item without the value is passed over.
    if (normalisedKey(item, vid, addedKey_))
        bucket.add(addedKey_, item);
}

void ReferenceIndex::valueChanged(Item& item, uint16_t vid)
{
    // Without a bucket there is nothing to update, as the later walk reads the current value. When
    // a value goes from A to B, the item is added under B and stays listed under A.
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

bool ReferenceIndex::matches(const Item& item, uint16_t tid, uint16_t vid, std::string_view key) const
{
    // Entries are plain pointers, so a listed item may since have been detached or given another
    // TID. Its memory must still be there for these tests.
    if (&item.session() != &session_ || item.tid() != tid || item.isDetached())
        return false;
    // key may be a view of key_, so the value is read into heldKey_; reading it into key_ would
    // compare the text with itself.
    return normalisedKey(item, vid, heldKey_) && heldKey_ == key;
}

Item* ReferenceIndex::resolve(const Item& owner, uint16_t tid, uint16_t keyVid, const Item& keyHolder)
{
    // A holder without the key value ends here, before an index is built for nothing.
    if (!normalisedKey(keyHolder, keyVid, key_))
        return nullptr;
    Bucket& bucket = bucketFor(tid, keyVid);
    Bucket::Entry* found = bucket.find(key_);
    if (!found || !found->first)
        return nullptr;
    // Mostly one item holds a key; a stale entry alone is no match either.
    if (!found->more)
        return matches(*found->first, tid, keyVid, key_) ? found->first : nullptr;

    std::vector<Item*>& entries = entries_;
    entries.clear();
    bucket.items(*found, entries);
    std::vector<Item*> live;
    for (Item* item : entries)
        if (matches(*item, tid, keyVid, key_))
            live.push_back(item);
    // add compares a new item only with the entry's first, so one item can be listed repeatedly.
    // Sorting by address just brings duplicates together; precedes settles the real order below.
    std::sort(live.begin(), live.end());
    live.erase(std::unique(live.begin(), live.end()), live.end());
    // Drop stale entries once they outnumber the live ones.
    if (entries.size() > 2 * live.size() + 8)
        bucket.assign(*found, live);
    if (live.empty())
        return nullptr;
    if (live.size() == 1)
        return live.front();

    const auto ownerChain = chainOf(&owner);
    Item* best = nullptr;
    uint32_t bestDepth = 0;
    for (Item* candidate : live) {
        // For an owner at root, A, B, a candidate beneath A but outside B shares 2 levels and
        // beats one sharing only the root. Equal depths go to the earlier in pre-order.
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
    // The slots mean nothing at another revision. A target of null is a kept answer too, so only
    // the return value tells whether one was found.
    if (records.resolvedRevision_ == revision)
        for (uint8_t i = 0; i < records.resolvedCount_; ++i)
            if (records.resolvedRid_[i] == rid) {
                target = records.resolvedTarget_[i];
                return true;
            }
    return resolved_.find(owner, rid, revision, target);
}

void ReferenceIndex::keepResolved(Group& records, const Item& owner, uint16_t rid, Item* target)
{
    // Most owners have one or two references: the group keeps them. Answers
    // of an earlier revision give way; a third number of the same revision
    // goes to the table, so that owners asking for three in turn do not
    // thrash.
    const uint64_t revision = session_.revision();
    // Setting the count to 0 drops all of the group's older answers at once; findResolved reads no
    // slot beyond the count.
    if (records.resolvedRevision_ != revision) {
        records.resolvedCount_ = 0;
        records.resolvedRevision_ = revision;
    }
    for (uint8_t i = 0; i < records.resolvedCount_; ++i)
        if (records.resolvedRid_[i] == rid) {
            records.resolvedTarget_[i] = target;
            return;
        }
    if (records.resolvedCount_ < std::size(records.resolvedRid_)) {
        records.resolvedRid_[records.resolvedCount_] = rid;
        records.resolvedTarget_[records.resolvedCount_] = target;
        ++records.resolvedCount_;
        return;
    }
    resolved_.keep(owner, rid, target, revision);
}

size_t ReferenceIndex::ResolvedTable::home(const Item& owner, uint16_t rid) const noexcept
{
    // Fibonacci hashing of the address and number; the size is a power of two.
    const uint64_t key = reinterpret_cast<uintptr_t>(&owner) ^ (uint64_t(rid) << 48);
    // Takes the top bits of the product: 64 slots give a shift of 58 and so a place from 0 to 63.
    // The table must not be empty.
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
            // keep overwrites an owner's slot in place, so there is no second slot for the same
            // number further on.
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
        // Reuses the slot whatever its revision, so used_ stays as it is.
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
    // Starts from 64 each time, so the table can shrink as well. 15 live entries keep 64 slots and
    // 16 need 128, leaving room before the next growth.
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
        // The entries kept are all different, so only an empty slot has to be found.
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
    // A short group can still be served if its bucket exists already. On false, children is
    // untouched and the caller has to search the group itself.
    if (group.items().size() < kIndexedGroup && buckets_.find(bucketKey(tid, vid)) == buckets_.end())
        return false;
    Bucket& bucket = bucketFor(tid, vid);
    const Bucket::Entry* found = bucket.find(key);
    if (!found)
        return true;
    std::vector<Item*> entries;
    bucket.items(*found, entries);
    // The bucket spans the session, so items of other groups are sorted out here, as are those no
    // longer at their index in this group.
    for (Item* item : entries)
        if (item->group() == &group && group.item(item->index()) == item && matches(*item, tid, vid, key))
            children.push_back(item);
    return true;
}

size_t ReferenceIndex::KeyTable::home(uint64_t hash) const noexcept
{
    // The size is a power of two; Fibonacci hashing spreads the high bits.
    return size_t((hash * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(places_.size())));
}

bool ReferenceIndex::KeyTable::holds(const Entry& entry, uint64_t hash, std::string_view key) const noexcept
{
    // The sizes are compared before the bytes, so memcmp stays within both texts. The bytes
    // decide, since different keys can share a hash.
    return entry.hash == hash && entry.keySize == key.size() &&
           std::memcmp(keys_.data() + entry.keyAt, key.data(), key.size()) == 0;
}

ReferenceIndex::KeyTable::Place& ReferenceIndex::KeyTable::probe(uint64_t hash, std::string_view key) noexcept
{
    const size_t mask = places_.size() - 1;
    // Only the high half of the hash is in the place; the low half holds the entry's number, which
    // starts at 1 because 0 marks an empty place.
    const uint64_t tag = hash & 0xFFFFFFFF00000000ull;
    for (size_t at = home(hash);; at = (at + 1) & mask) {
        Place& place = places_[at];
        if (place == 0 || ((place & 0xFFFFFFFF00000000ull) == tag &&
                           holds(entries_[static_cast<uint32_t>(place) - 1], hash, key)))
            return place;
    }
}

ReferenceIndex::KeyTable::Entry* ReferenceIndex::KeyTable::find(std::string_view key) noexcept
{
    if (places_.empty())
        return nullptr;
    const Place place = probe(std::hash<std::string_view>{}(key), key);
    // The pointer lasts only until the next add, which may move or rebuild the entries.
    return place == 0 ? nullptr : &entries_[static_cast<uint32_t>(place) - 1];
}

void ReferenceIndex::KeyTable::add(std::string_view key, Item& item)
{
    // At most half full, so that probes stay short and always meet an empty place.
    if ((entries_.size() + 1) * 2 > places_.size())
        grow();
    const uint64_t hash = std::hash<std::string_view>{}(key);
    // Must follow any growth, which replaces the places this reference points into.
    Place& place = probe(hash, key);
    if (place == 0) {
        // Offsets, sizes and entry numbers are kept in 32 bits; the check comes before anything is
        // changed.
        if (keys_.size() + key.size() > UINT32_MAX || entries_.size() >= UINT32_MAX)
            throw std::length_error("op5: reference keys exceed the index's capacity");
        entries_.push_back({hash, &item, static_cast<uint32_t>(keys_.size()), static_cast<uint32_t>(key.size()), 0});
        keys_.append(key);
        // After the push the size is 1 + the new index: the first entry, with hash
        // 0xAAAABBBBCCCCDDDD, gives 0xAAAABBBB00000001.
        place = (hash & 0xFFFFFFFF00000000ull) | entries_.size();
        return;
    }
    Entry& entry = entries_[static_cast<uint32_t>(place) - 1];
    // assign can leave an entry without items; the key's next holder takes it over.
    if (!entry.first) {
        entry.first = &item;
        return;
    }
    if (entry.first == &item)
        return;
    if (!entry.more) {
        more_.emplace_back();
        entry.more = static_cast<uint32_t>(more_.size());
    }
    more_[entry.more - 1].push_back(&item);
}

void ReferenceIndex::KeyTable::items(const Entry& entry, std::vector<Item*>& out) const
{
    if (entry.first)
        out.push_back(entry.first);
    if (entry.more) {
        const std::vector<Item*>& others = more_[entry.more - 1];
        out.insert(out.end(), others.begin(), others.end());
    }
}

void ReferenceIndex::KeyTable::assign(Entry& entry, const std::vector<Item*>& items)
{
    entry.first = items.empty() ? nullptr : items.front();
    // Without a list only one item fits. resolve calls this only for entries that have one, so no
    // item is lost.
    if (!entry.more)
        return;
    std::vector<Item*>& others = more_[entry.more - 1];
    // The empty case needs its own start, as begin() + 1 would lie past the end.
    others.assign(items.size() > 1 ? items.begin() + 1 : items.end(), items.end());
}

void ReferenceIndex::KeyTable::grow()
{
    // Keys no item holds any more are dropped, with their bytes.
    std::vector<Entry> old;
    old.swap(entries_);
    std::string oldKeys;
    oldKeys.swap(keys_);
    std::vector<std::vector<Item*>> oldMore;
    oldMore.swap(more_);
    size_t live = 0;
    for (const Entry& entry : old)
        live += entry.first != nullptr;
    size_t size = 16;
    while (size < (live + 1) * 4)
        size *= 2;
    places_.assign(size, 0);
    // Half the places is the most entries add allows before growing again, so the entries do not
    // move in between.
    entries_.reserve(size / 2);
    keys_.reserve(oldKeys.size());
    for (Entry entry : old) {
        if (!entry.first)
            continue;
        // Views the old buffer, which stays put while keys_ is being appended to.
        const std::string_view key(oldKeys.data() + entry.keyAt, entry.keySize);
        entry.keyAt = static_cast<uint32_t>(keys_.size());
        keys_.append(key);
        if (entry.more) {
            std::vector<Item*>& others = oldMore[entry.more - 1];
            // Lists emptied by assign are not carried over, and the rest are renumbered to their
            // new positions.
            if (others.empty()) {
                entry.more = 0;
            } else {
                more_.push_back(std::move(others));
                entry.more = static_cast<uint32_t>(more_.size());
            }
        }
        // The stored hash is used again, so no key is hashed anew.
        Place& place = probe(entry.hash, key);
        entries_.push_back(entry);
        place = (entry.hash & 0xFFFFFFFF00000000ull) | entries_.size();
    }
}

} // namespace op5
