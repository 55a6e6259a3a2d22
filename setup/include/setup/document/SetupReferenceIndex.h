#pragma once
// The reverse side of the setup's references: which reference records point
// at an item. Records are hashed by the key value they copied from their
// target, so a lookup hashes the target's key once per key VID in use and
// scans one bucket; the buckets grow with the records, so that each holds a
// few whatever the setup's size. The nodes keep it in step: a record is
// indexed when it is loaded or a value of it changes, and leaves the index
// when it is detached.

#include "zarn/base/RCPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

class SetupItem;
class ValueInterface;

// One indexed record; owned by the record's node.
struct SetupReferenceEntry {
    SetupItem* record = nullptr;
    uint16_t rid = 0;
    uint16_t ref = 0;
    uint16_t keyVid = 0;
    int32_t hash = 0;
};

class SetupReferenceIndex {
public:
    // The buckets of a new index; more as records come.
    static constexpr uint32_t kBuckets = 2048;

    SetupReferenceIndex() = default;
    SetupReferenceIndex(const SetupReferenceIndex&) = delete;
    SetupReferenceIndex& operator=(const SetupReferenceIndex&) = delete;

    // XXH32 (seed 0) of the value: texts as UTF-8, whichever form they were
    // written in; other values by their bytes, an absent or empty one giving 0.
    static int32_t hashValue(const ValueInterface& item, uint16_t vid);

    // Fills an entry from the record; a complete one (id, target TID and key
    // all set) is inserted and returned, else null.
    std::unique_ptr<SetupReferenceEntry> entryFor(SetupItem& record);
    void insert(SetupReferenceEntry* entry);
    // Every occurrence leaves its bucket; the others keep their order.
    void erase(SetupReferenceEntry* entry);
    // Erase, refill from the record, insert again when still complete. False
    // when the record no longer makes a complete entry (it is then out).
    bool update(SetupReferenceEntry* entry);

    // Appends the records that resolve to the target.
    void findReferrers(const SetupItem& target, std::vector<zarn::RCPtr<SetupItem>>& list) const;
    void collectForVid(uint16_t vid, const SetupItem& target, std::vector<zarn::RCPtr<SetupItem>>& list) const;

    // Every key VID an indexed record has used, in order of first use.
    const std::vector<uint16_t>& keyVids() const noexcept { return keyVids_; }
    size_t bucketSize(uint32_t bucket) const { return buckets_.at(bucket).size(); }

private:
    // A bucket's copy of what a lookup compares, so that the entries of other
    // keys in the bucket are not read: a setup of many channels keeps them
    // far apart in memory.
    struct Slot {
        int32_t hash;
        uint16_t keyVid;
        uint16_t rid;
        SetupReferenceEntry* entry;
    };
    using Bucket = std::vector<Slot>;

    bool fill(SetupItem& record, SetupReferenceEntry& entry);
    Bucket& bucketFor(int32_t hash);
    const Bucket& bucketFor(int32_t hash) const;
    void grow();

    // A power of two of them.
    std::vector<Bucket> buckets_ = std::vector<Bucket>(kBuckets);
    size_t entries_ = 0;
    std::vector<uint16_t> keyVids_;
    std::vector<uint16_t> vids_; // fill's list, kept for its capacity
};
