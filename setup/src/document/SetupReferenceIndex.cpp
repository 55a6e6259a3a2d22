/*
 * Finds the reference records that point to an item without searching the whole tree. insert()
 * hashes the key value a record holds and links the record into a chain for that hash;
 * findReferrers() hashes the target's own values and follows the matching chains. Equal hashes are
 * only a hint, so each candidate is resolved before it is reported. Chains run through slots_ as
 * index plus one, with 0 as the end, and places_ is an open-addressed table of chain heads. The
 * hash insert() returns is needed again for erase().
 */
#include <setup/document/SetupReferenceIndex.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>
#include <opalite5/VidTable.h>

#include "zarn/base/Exception.h"

#include <xxhash.h>

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <bit>
#include <string>

namespace {

// Keeps the top bits of the product: with 64 places the shift is 26, leaving six bits, 0 to 63. At
// least two places are needed, as one would mean a shift by 32, which is undefined.
size_t homeOf(int32_t hash, size_t places)
{
    // The size is a power of two; Fibonacci hashing spreads the hash's bits.
    return static_cast<size_t>((static_cast<uint32_t>(hash) * 0x9E3779B9u) >> (32 - std::countr_zero(places)));
}

} // namespace

// Gives the place that holds the hash, or the unused one where it belongs. The loop has no other
// end, so the table must always contain an unused place.
SetupReferenceIndex::Place& SetupReferenceIndex::placeOf(int32_t hash)
{
    const size_t mask = places_.size() - 1;
    for (size_t at = homeOf(hash, places_.size());; at = (at + 1) & mask)
        if (places_[at].first == kUnused || places_[at].hash == hash)
            return places_[at];
}

// A place whose chain has emptied has first at 0, not kUnused, and may still be returned. Were it
// marked unused, probes would stop there and miss hashes stored further on.
const SetupReferenceIndex::Place* SetupReferenceIndex::findPlace(int32_t hash) const
{
    const size_t mask = places_.size() - 1;
    for (size_t at = homeOf(hash, places_.size());; at = (at + 1) & mask) {
        const Place& place = places_[at];
        if (place.first == kUnused)
            return nullptr;
        if (place.hash == hash)
            return &place;
    }
}

// The hashes whose records all went are left out.
void SetupReferenceIndex::grow()
{
    std::vector<Place> old;
    old.swap(places_);
    size_t live = 0;
    for (const Place& place : old)
        live += place.first != kUnused && place.first != 0;
    // Leaves the table at most a quarter full. For 32 live hashes at least 132 places are wanted,
    // so doubling reaches 256 unless kFirstPlaces is larger. kFirstPlaces has to be a power of two
    // for homeOf() and the masks.
    size_t size = kFirstPlaces;
    while (size < (live + 1) * 4)
        size *= 2;
    places_.assign(size, Place{0, kUnused, 0});
    placesUsed_ = 0;
    for (const Place& place : old)
        if (place.first != kUnused && place.first != 0) {
            // Only chain heads move; the slots stay where they are, so their links remain valid.
            placeOf(place.hash) = place;
            ++placesUsed_;
        }
}

// Records and targets are both hashed here, so equal keys give equal hashes. Text is hashed as
// UTF-8 and other kinds as raw bytes. An unreadable value still gets a hash, that of empty text or
// 0, and any false match is sorted out when the reference is resolved.
int32_t SetupReferenceIndex::hashValue(const ValueInterface& item, uint16_t vid)
{
    const int kind = op5::vidDataType(vid);
    if (kind == op5::vidkind::kUtf8Text || kind == op5::vidkind::kUtf16Text) {
        std::string text;
        if (!item.getUtf8(vid, text))
            text.clear();
        return static_cast<int32_t>(XXH32(text.data(), text.size(), 0));
    }
    const uint32_t size = item.valueSize(vid);
    if (size == 0)
        return 0;
    // Keys are mostly short numbers: no heap for them.
    boost::container::small_vector<uint8_t, 64> bytes(size, boost::container::default_init);
    if (!item.getValue(vid, bytes.data(), size))
        return 0;
    return static_cast<int32_t>(XXH32(bytes.data(), bytes.size(), 0));
}

// The key is the first value listed that is neither VID_RID nor VID_REF; later ones are ignored.
// Without a non-zero RID, a non-zero target type and a key, the record is not indexed.
bool SetupReferenceIndex::fill(SetupItem& record, Filled& entry)
{
    uint16_t& ref = entry.targetTid;
    std::vector<uint16_t>& vids = vids_;
    record.valueList(vids);
    for (const uint16_t vid : vids) {
        if (vid == VID_RID) {
            uint16_t rid = 0;
            entry.rid = record.getValue(VID_RID, &rid, sizeof rid) ? rid : 0;
        } else if (vid == VID_REF) {
            uint16_t target = 0;
            ref = record.getValue(VID_REF, &target, sizeof target) ? target : 0;
        } else if (entry.keyVid == 0) {
            entry.keyVid = vid;
        }
    }
    if (entry.rid == 0 || ref == 0 || entry.keyVid == 0)
        return false;
    entry.hash = hashValue(record, entry.keyVid);
    return true;
}

// The caller must keep the returned hash, since erase() finds the chain by it. An empty result
// means the record was not indexed.
std::optional<int32_t> SetupReferenceIndex::insert(SetupItem& record)
{
    Filled entry;
    if (!fill(record, entry))
        return std::nullopt;
    // At most half full, so that probes stay short and always meet an unused place.
    if ((placesUsed_ + 1) * 2 > places_.size())
        grow();
    uint32_t index = 0;
    const Slot slot{entry.hash, 0, &record, entry.keyVid, entry.rid, entry.targetTid};
    // freeSlots_ is also index plus one: 5 means slots_[4], and 0 means none is free. The next
    // free slot is read before the new contents overwrite it.
    if (freeSlots_ != 0) {
        index = freeSlots_ - 1;
        freeSlots_ = slots_[index].next;
        slots_[index] = slot;
    } else {
        // Keeps index plus one below kUnused, so that a chain head is never mistaken for an unused
        // place.
        if (slots_.size() >= kUnused - 1)
            throw zarn::InternalException(zarn::String(u"SetupReferenceIndex: too many reference records"));
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back(slot);
    }
    // Looked up only now, because grow() may have replaced the table.
    Place& place = placeOf(entry.hash);
    // A place left by an emptied chain already has its hash and was already counted, so only a
    // fresh one raises placesUsed_.
    if (place.first == kUnused) {
        place.hash = entry.hash;
        place.first = 0;
        ++placesUsed_;
    }
    // Many records may copy one key (every channel of an import reads the
    // one unity scalar): the new one goes after the last at once.
    if (place.first == 0)
        place.first = index + 1;
    else
        slots_[place.last - 1].next = index + 1;
    place.last = index + 1;
    ++entries_;
    // Key VIDs are collected once each and stay after their records are erased; a leftover one
    // costs findReferrers() just an extra look-up.
    if (std::find(keyVids_.begin(), keyVids_.end(), entry.keyVid) == keyVids_.end())
        keyVids_.push_back(entry.keyVid);
    return entry.hash;
}

// The hash must be the one insert() returned, not one computed anew, as the record's key value may
// have changed since. An unknown hash or record is ignored.
void SetupReferenceIndex::erase(const SetupItem& record, int32_t hash)
{
    const Place* found = findPlace(hash);
    if (!found)
        return;
    Place& place = places_[static_cast<size_t>(found - places_.data())];
    // Follows the last slot passed over, so that place.last can step back. In a chain 3 to 7,
    // removing 7 leaves before at 3, which becomes the last; removing the only slot leaves both
    // ends at 0.
    uint32_t before = 0;
    uint32_t* link = &place.first;
    while (*link != 0) {
        const uint32_t at = *link;
        Slot& slot = slots_[at - 1];
        if (slot.record != &record) {
            before = at;
            link = &slot.next;
            continue;
        }
        *link = slot.next;
        if (place.last == at)
            place.last = before;
        slot.record = nullptr;
        // The slot's next now serves the free list, so the chain has to be relinked past it
        // beforehand.
        slot.next = freeSlots_;
        freeSlots_ = at;
        --entries_;
    }
}

// Adds to the list without clearing it. An invalid target adds nothing.
void SetupReferenceIndex::findReferrers(const SetupItem& target, std::vector<zarn::RCPtr<SetupItem>>& list) const
{
    if (!target.isValid())
        return;
    // Resolving may load nodes; a copy of the list keeps the walk stable.
    const boost::container::small_vector<uint16_t, 8> vids(keyVids_.begin(), keyVids_.end());
    for (const uint16_t vid : vids)
        if (target.hasValue(vid))
            collectForVid(vid, target, list);
}

void SetupReferenceIndex::collectForVid(uint16_t vid, const SetupItem& target,
                                        std::vector<zarn::RCPtr<SetupItem>>& list) const
{
    const int32_t hash = hashValue(target, vid);
    // Resolving goes through the store and the tree, which may index records
    // meanwhile: the candidates are taken out of the bucket first.
    // Mostly one, the record that copied the key from the target.
    boost::container::small_vector<zarn::RCPtr<SetupItem>, 4> candidates;
    boost::container::small_vector<uint16_t, 4> rids;
    const uint16_t tid = target.tid();
    const Place* place = findPlace(hash);
    for (uint32_t at = place ? place->first : 0; at != 0; at = slots_[at - 1].next) {
        const Slot& slot = slots_[at - 1];
        // A chain is shared by all records with the same hash, so those with another key VID or
        // target type are passed over before anything is resolved.
        if (slot.keyVid != vid || slot.targetTid != tid)
            continue;
        // The counted pointer keeps the record alive while resolving runs, whatever happens to its
        // slot meanwhile.
        candidates.emplace_back(slot.record);
        rids.push_back(slot.rid);
    }
    for (size_t i = 0; i < candidates.size(); ++i) {
        const zarn::RCPtr<SetupItem> owner = candidates[i]->parentItem();
        if (!owner)
            continue;
        const zarn::RCPtr<SetupItem> resolved = owner->getReference(rids[i]);
        // Decides the match by identity: a hash collision, or another item with the same key,
        // resolves to a different object and is left out.
        if (resolved.get() == &target)
            list.push_back(candidates[i]);
    }
}
