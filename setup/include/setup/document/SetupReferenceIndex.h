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
#include <optional>
#include <vector>

class SetupItem;
class ValueInterface;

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
    size_t bucketSize(uint32_t bucket) const { return buckets_.at(bucket).size(); }

private:
    // What a lookup compares, so that the records of other keys in the
    // bucket are not read: a setup of many channels keeps them far apart in
    // memory. The record keeps nothing of its entry but the hash, so that a
    // closing document has no block per record to free.
    // The target's TID as well: records of one name point at the source,
    // the conversion and the channel of that name, and only those of the
    // target's TID are worth resolving.
    struct Slot {
        int32_t hash;
        uint16_t keyVid;
        uint16_t rid;
        SetupItem* record;
        uint16_t targetTid;
    };
    using Bucket = std::vector<Slot>;

    struct Filled {
        uint16_t rid = 0;
        uint16_t keyVid = 0;
        uint16_t targetTid = 0;
        int32_t hash = 0;
    };
    bool fill(SetupItem& record, Filled& entry);
    Bucket& bucketFor(int32_t hash);
    const Bucket& bucketFor(int32_t hash) const;
    void grow();

    // A power of two of them.
    std::vector<Bucket> buckets_ = std::vector<Bucket>(kBuckets);
    size_t entries_ = 0;
    std::vector<uint16_t> keyVids_;
    std::vector<uint16_t> vids_; // fill's list, kept for its capacity
};
