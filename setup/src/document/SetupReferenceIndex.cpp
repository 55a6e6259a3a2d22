#include <setup/document/SetupReferenceIndex.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>
#include <opalite5/VidTable.h>

#include <xxhash.h>

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <string>

SetupReferenceIndex::Bucket& SetupReferenceIndex::bucketFor(int32_t hash)
{
    return buckets_[static_cast<uint32_t>(hash) & (buckets_.size() - 1)];
}

const SetupReferenceIndex::Bucket& SetupReferenceIndex::bucketFor(int32_t hash) const
{
    return buckets_[static_cast<uint32_t>(hash) & (buckets_.size() - 1)];
}

// Entries of one hash keep their order, which is all a lookup sees.
void SetupReferenceIndex::grow()
{
    std::vector<Bucket> old(buckets_.size() * 4);
    old.swap(buckets_);
    for (const Bucket& bucket : old)
        for (const Slot& slot : bucket)
            bucketFor(slot.hash).push_back(slot);
}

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

std::optional<int32_t> SetupReferenceIndex::insert(SetupItem& record)
{
    Filled entry;
    if (!fill(record, entry))
        return std::nullopt;
    if (++entries_ > 2 * buckets_.size())
        grow();
    bucketFor(entry.hash).push_back(Slot{entry.hash, entry.keyVid, entry.rid, &record, entry.targetTid});
    if (std::find(keyVids_.begin(), keyVids_.end(), entry.keyVid) == keyVids_.end())
        keyVids_.push_back(entry.keyVid);
    return entry.hash;
}

void SetupReferenceIndex::erase(const SetupItem& record, int32_t hash)
{
    entries_ -= std::erase_if(bucketFor(hash), [&record](const Slot& slot) { return slot.record == &record; });
}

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
    for (const Slot& slot : bucketFor(hash)) {
        if (slot.hash != hash || slot.keyVid != vid || slot.targetTid != tid)
            continue;
        candidates.emplace_back(slot.record);
        rids.push_back(slot.rid);
    }
    for (size_t i = 0; i < candidates.size(); ++i) {
        const zarn::RCPtr<SetupItem> owner = candidates[i]->parentItem();
        if (!owner)
            continue;
        const zarn::RCPtr<SetupItem> resolved = owner->getReference(rids[i]);
        if (resolved.get() == &target)
            list.push_back(candidates[i]);
    }
}
