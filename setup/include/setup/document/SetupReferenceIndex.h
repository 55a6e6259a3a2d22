#pragma once
// The reverse side of the setup's references: which reference records point
// at an item. Records are hashed by the key value they copied from their
// target, so a lookup hashes the target's key once per key VID in use and
// walks the records of that hash. The nodes keep it in step: a record is
// indexed when it is loaded or a value of it changes, and leaves the index
// when it is detached.

#include "zarn/base/RCPtr.h"

#include <cstdint>
#include <optional>
#include <vector>

class SetupItem;
class ValueInterface;

class SetupReferenceIndex {
public:
    // The places for hashes of a new index; more as records come.
    static constexpr uint32_t kFirstPlaces = 2048;

    SetupReferenceIndex() = default;
    SetupReferenceIndex(const SetupReferenceIndex&) = delete;
    SetupReferenceIndex& operator=(const SetupReferenceIndex&) = delete;

    // XXH32 (seed 0) of the value: texts as UTF-8, whichever form they were
    // written in; other values by their bytes, an absent or empty one giving 0.
    static int32_t hashValue(const ValueInterface& item, uint16_t vid);

    // Indexes the record when it is complete (id, target TID and key all
    // set) and gives the hash it went in under, which the record keeps to
    // leave again; nothing when it is not complete.
    std::optional<int32_t> insert(SetupItem& record);
    // The record, inserted under the hash, leaves its bucket; the others keep
    // their order.
    void erase(const SetupItem& record, int32_t hash);

    // Appends the records that resolve to the target.
    void findReferrers(const SetupItem& target, std::vector<zarn::RCPtr<SetupItem>>& list) const;
    void collectForVid(uint16_t vid, const SetupItem& target, std::vector<zarn::RCPtr<SetupItem>>& list) const;

    // Every key VID an indexed record has used, in order of first use.
    const std::vector<uint16_t>& keyVids() const noexcept { return keyVids_; }

private:
    // What a lookup compares, so that the records of other keys are not
    // read: a setup of many channels keeps them far apart in memory. The
    // record keeps nothing of its entry but the hash, so that a closing
    // document has no block per record to free.
    // The target's TID as well: records of one name point at the source,
    // the conversion and the channel of that name, and only those of the
    // target's TID are worth resolving.
    // The entries lie side by side in the order they came (a freed one is
    // taken again); those of one hash are linked in the order they came,
    // which is all a lookup sees.
    struct Slot {
        int32_t hash;
        uint32_t next; // 1 + the index of the hash's next entry (of the next free one), 0: none
        SetupItem* record; // null: free
        uint16_t keyVid;
        uint16_t rid;
        uint16_t targetTid;
    };
    // A hash's place in open addressing, small, so that the table a large
    // setup's records need stays small beside them: the hash and 1 + the
    // indexes of its first and last entries (0 once its records went, until
    // the table grows).
    struct Place {
        int32_t hash;
        uint32_t first;
        uint32_t last;
    };
    static constexpr uint32_t kUnused = 0xFFFFFFFFu;

    struct Filled {
        uint16_t rid = 0;
        uint16_t keyVid = 0;
        uint16_t targetTid = 0;
        int32_t hash = 0;
    };
    bool fill(SetupItem& record, Filled& entry);
    // The hash's place, or the unused one where it would go.
    Place& placeOf(int32_t hash);
    const Place* findPlace(int32_t hash) const;
    void grow();

    // A power of two of them.
    std::vector<Place> places_ = std::vector<Place>(kFirstPlaces, Place{0, kUnused, 0});
    size_t placesUsed_ = 0;
    std::vector<Slot> slots_;
    uint32_t freeSlots_ = 0; // 1 + the index of the first free entry, 0: none
    size_t entries_ = 0;
    std::vector<uint16_t> keyVids_;
    std::vector<uint16_t> vids_; // fill's list, kept for its capacity
};
