// References between setup items: records of TID_REFERENCE under the
// referring item, each naming a slot (VID_RID), the target's TID (VID_REF) and
// a copy of one key value of the target. The store resolves them by key; the
// setup's reference index answers which records point at an item.

#include <setup/document/SetupGroupImpl.h>
#include <setup/document/SetupItemImpl.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupReferenceIndex.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <algorithm>
#include <unordered_set>

namespace {

// General slots run from 1 to 64 inclusive. The loops that walk, list or copy references keep to
// this range, so a record in slot 66, which designatesAsSource reads, is neither followed by
// isReachable nor copied by copyReferencesFrom.
constexpr uint16_t kFirstGeneralRid = 1;
constexpr uint16_t kLastGeneralRid = 64;
constexpr uint16_t kSourceRid = 66;

// The fallback survives when the record has no VID_RID, so a caller picks one it cannot mistake
// for a real answer. Lookups pass the complement of the slot they want; loops pass 0, which lies
// below the general range.
uint16_t recordRid(const SetupItem& record, uint16_t fallback)
{
    uint16_t rid = fallback;
    record.getValue(VID_RID, &rid, sizeof rid);
    return rid;
}

// The records of the item, in order (the group object is made when missing).
std::vector<zarn::RCPtr<SetupItem>> recordsOf(SetupItem& item)
{
    // The caller gets its own list of counted pointers, not a view of the group, so records may be
    // removed while the list is walked.
    const zarn::RCPtr<SetupGroup> group = item.group(TID_REFERENCE, 1);
    return group ? group->items() : std::vector<zarn::RCPtr<SetupItem>>();
}

} // namespace

// --- the node slots ---

bool SetupItemImpl::setReference(uint16_t rid, uint16_t keyVid, const zarn::RCPtr<SetupItem>& target)
{
    if (!isValid())
        return false;
    // An invalid referrer is reported as false, but a refused write throws. A null or invalid
    // target counts as refused too, so callers that may hold no target have to test it first, as
    // setNamedReference does.
    if (!writeReferenceEntry(*this, rid, keyVid, target))
        throw zarn::Exception(zarn::translate(u"Could not create reference"));
    return true;
}

void SetupItemImpl::removeReference(uint16_t rid)
{
    if (!isValid())
        return;
    if (const zarn::RCPtr<SetupItem> record = findReferenceEntry(*this, rid))
        record->remove();
}

void SetupItemImpl::referrers(std::vector<zarn::RCPtr<SetupItem>>& list) const
{
    ensureValid();
    // Without a model or an index the list stays as the caller passed it, so "no referrers" and
    // "no index" look the same from outside.
    if (const SetupModel* model = documentPointer(); model && model->referenceIndex())
        model->referenceIndex()->findReferrers(*this, list);
}

void SetupItemImpl::refreshReferenceEntry()
{
    SetupModel* model = documentPointer();
    if (!model || !model->referenceIndex() || !isValid() || tid() != TID_REFERENCE)
        return;
    SetupReferenceIndex& index = *model->referenceIndex();
    // The record's values have already changed by now, so a hash computed afresh would miss the
    // old entry. The hash kept from the last insert is what finds it.
    if (referenced_)
        index.erase(*this, referenceHash_);
    const std::optional<int32_t> hash = index.insert(*this);
    // An insert that yields no hash leaves the record marked as not indexed, so the next refresh
    // or drop does not try to erase an entry that was not made.
    referenced_ = hash.has_value();
    referenceHash_ = hash.value_or(0);
}

void SetupItemImpl::dropReferenceEntry(bool erase) noexcept
{
    if (!referenced_)
        return;
    // With erase false the index is left alone and just this node's own mark is cleared. The call
    // is harmless to repeat, since an unmarked node returns above.
    if (erase)
        if (const SetupModel* model = documentPointer(); model && model->referenceIndex())
            model->referenceIndex()->erase(*this, referenceHash_);
    referenced_ = false;
}

void SetupItemImpl::refreshNameEntry()
{
    SetupModel* model = documentPointer();
    SetupNameIndex* index = model ? model->nameIndex() : nullptr;
    if (!index)
        return;
    // An item that lost its name, or is no longer valid, must not stay findable under the old one,
    // so its entry goes before anything else is looked at.
    if (!isValid() || !OP5_hasValue(handle_, VID_NAME)) {
        dropNameEntry(true);
        return;
    }
    const uint16_t tid = OP5_getTid(handle_, nullptr);
    if (!index->tracks(tid))
        return;
    std::string name;
    Opalite5::getUtf8(handle_, VID_NAME, name);
    // The entry already stands under this type and name, which is common because any value change
    // of the item leads here. Keeping it avoids an erase and insert for nothing.
    if (named_ && nameTid_ == tid && std::string_view(namePlace_->first) == name)
        return;
    dropNameEntry(true);
    // The index may decline the name. The node then stays unnamed, because dropNameEntry has just
    // cleared the mark, and a later refresh tries again.
    if (const std::optional<SetupNameIndex::Place> place = index->insert(tid, name)) {
        namePlace_ = *place;
        nameTid_ = tid;
        named_ = true;
    }
}

void SetupItemImpl::dropNameEntry(bool erase) noexcept
{
    if (!named_)
        return;
    // The entry is erased by the type and place remembered at insertion, not by the item's present
    // name, which may have changed in the store already.
    if (erase)
        if (const SetupModel* model = documentPointer(); model && model->nameIndex())
            model->nameIndex()->erase(nameTid_, namePlace_);
    named_ = false;
    namePlace_ = {};
}

// --- finding and writing records ---

zarn::RCPtr<SetupItem> SetupItem::findReferenceEntry(SetupItem& item, uint16_t rid)
{
    if (!item.isValid())
        return nullptr;
    // The first record whose slot matches wins, so if a group holds two records for one slot the
    // later one is not seen here.
    const zarn::RCPtr<SetupGroup> group = item.group(TID_REFERENCE, 1);
    const int count = group ? group->size() : 0;
    // A record without VID_RID reads as the complement and never matches.
    const auto missing = static_cast<uint16_t>(~rid);
    // For slot 5 the fallback is 65530, so a record lacking VID_RID compares 65530 with 5 and is
    // passed over. The cast matters: ~ works on int and would give -6 for the same slot.
    for (int i = 0; i < count; ++i) {
        const zarn::RCPtr<SetupItem> record = group->item(i);
        if (record && recordRid(*record, missing) == rid)
            return record;
    }
    return nullptr;
}

// A reference is replaced by inserting a fresh record and then removing the old one, not by
// editing in place. The target is stored as its TID plus a byte copy of its key value, so a later
// change of that value has to be carried over to the record, as setNameWithLinked does for names.
bool SetupItem::writeReferenceEntry(SetupItem& item, uint16_t rid, uint16_t keyVid, const zarn::RCPtr<SetupItem>& target)
{
    if (!item.isValid() || !target || !target->isValid())
        return false;
    const uint16_t targetTid = target->tid();
    uint32_t size = target->valueSize(keyVid);
    // A value that reports no size falls back on the size vidSize gives for the key. If that is 0
    // as well there is nothing to resolve the reference by, and the write is refused before the
    // setup is touched.
    if (size == 0)
        size = target->vidSize(keyVid, 0);
    if (size == 0)
        return false;
    std::vector<uint8_t> key(size);
    if (!target->getValue(keyVid, key.data(), size))
        return false;

    // The scope opens after the checks that can refuse, and covers the insertion, the values and
    // the removal of the old record together.
    SetupUndoScope scope(*item.setup(), zarn::String());
    // Looked up before the insertion, so the record found for this slot cannot be the new one.
    const zarn::RCPtr<SetupItem> previous = findReferenceEntry(item, rid);
    const zarn::RCPtr<SetupItem> record = item.insertItem(TID_REFERENCE, -1);
    if (!record)
        return false;
    // The record is new: its three values are one change to its listeners
    // and one entry of the reference index, not three.
    for (const uint16_t vid : {VID_RID, VID_REF})
        if (record->vidSize(vid, 0) != sizeof(uint16_t))
            throw zarn::InternalException(zarn::String(u"ValueInterface::insertValueT: incorrect sizeof"));
    const bool written = static_cast<SetupItemImpl&>(*record).setValues(
        {{VID_RID, &rid, sizeof rid}, {VID_REF, &targetTid, sizeof targetTid}, {keyVid, key.data(), size}});
    // The old record goes only once the new one stands, so a refused write
    // leaves the reference as it was.
    if (!written) {
        record->remove();
        return false;
    }
    if (previous)
        previous->remove();
    return true;
}

// An item reaches itself: with target equal to from the first pass returns true. Besides that,
// only references in the general slots are followed, and a reference that resolves to nothing ends
// its branch.
bool SetupItem::isReachable(const SetupItem* target, const SetupItem* from)
{
    if (!target || !from)
        return false;
    // Depth first over a list with a visited set: a cycle stored in a file
    // ends here instead of recursing forever.
    std::unordered_set<const SetupItem*> visited;
    std::vector<zarn::RCPtr<SetupItem>> pending{zarn::RCPtr<SetupItem>(const_cast<SetupItem*>(from))};
    while (!pending.empty()) {
        const zarn::RCPtr<SetupItem> item = std::move(pending.back());
        pending.pop_back();
        if (item.get() == target)
            return true;
        // An item referenced from two places can be waiting twice, because it is marked visited
        // when taken, not when added. If A points at B and C, and both point at D, the second D is
        // skipped here.
        if (!visited.insert(item.get()).second)
            continue;
        std::vector<zarn::RCPtr<SetupItem>> next;
        for (const zarn::RCPtr<SetupItem>& record : recordsOf(*item)) {
            const uint16_t rid = recordRid(*record, 0);
            if (rid < kFirstGeneralRid || rid > kLastGeneralRid)
                continue;
            if (zarn::RCPtr<SetupItem> to = item->getReference(rid); to && !visited.contains(to.get()))
                next.push_back(std::move(to));
        }
        // Reversed, so the first reference is walked first.
        pending.insert(pending.end(), next.rbegin(), next.rend());
    }
    return false;
}

// --- helpers over records ---

zarn::RCPtr<SetupItem> SetupItem::findReference(uint16_t rid)
{
    return findReferenceEntry(*this, rid);
}

bool SetupItem::hasReference(uint16_t rid)
{
    return findReference(rid) != nullptr;
}

// Returns 0 both for an empty slot and for a record without VID_REF.
uint16_t SetupItem::referenceVidRef(uint16_t rid)
{
    uint16_t ref = 0;
    if (const zarn::RCPtr<SetupItem> record = findReference(rid))
        record->getValue(VID_REF, &ref, sizeof ref);
    return ref;
}

bool SetupItem::isDanglingReference(uint16_t rid)
{
    // An empty slot is not dangling: there has to be a record, and that record has to resolve to
    // nothing.
    return hasReference(rid) && !getReference(rid);
}

zarn::String SetupItem::referencedName(uint16_t rid) const
{
    std::string name;
    if (const zarn::RCPtr<SetupItem> target = getReference(rid))
        target->getUtf8(VID_NAME, name);
    return zarn::fromUtf8(name);
}

// The ids come in record order, not sorted, and a slot held by two records appears twice.
std::vector<uint16_t> SetupItem::referenceIds()
{
    std::vector<uint16_t> ids;
    for (const zarn::RCPtr<SetupItem>& record : recordsOf(*this)) {
        const uint16_t rid = recordRid(*record, 0);
        if (rid >= kFirstGeneralRid && rid <= kLastGeneralRid)
            ids.push_back(rid);
    }
    return ids;
}

void SetupItem::setNamedReference(uint16_t rid, const zarn::RCPtr<SetupItem>& target)
{
    if (!target) {
        if (hasReference(rid))
            removeReference(rid);
        return;
    }
    // Rewriting is skipped only if the slot already resolves to this target through a name. A
    // record keyed by another value, such as a UUID, is replaced even when it leads to the same
    // item.
    if (const zarn::RCPtr<SetupItem> record = findReference(rid);
        record && record->hasValue(VID_NAME) && getReference(rid) == target)
        return;
    setReference(rid, VID_NAME, target);
}

// Works on resolved targets rather than on records. With slot 3 set in the other item and slot 4
// set only here, slot 3 is written and slot 4 removed. A slot that resolves to nothing on both
// sides counts as equal, so a dangling record here stays. Copied references are keyed by name
// whatever key they had before.
bool SetupItem::copyReferencesFrom(const SetupItem& other)
{
    bool changed = false;
    for (uint16_t rid = kFirstGeneralRid; rid <= kLastGeneralRid; ++rid) {
        const zarn::RCPtr<SetupItem> wanted = other.getReference(rid);
        if (wanted == getReference(rid))
            continue;
        setNamedReference(rid, wanted);
        changed = true;
    }
    return changed;
}

bool SetupItem::designatesAsSource(const SetupItem& item)
{
    if (!item.isValid())
        return false;
    const zarn::RCPtr<SetupItem> record = findReference(kSourceRid);
    uint16_t ref = 0;
    if (!record || !record->getValue(VID_REF, &ref, sizeof ref) || ref != item.tid())
        return false;
    // The first key the record holds decides, name before UUID, and it compares values instead of
    // resolving the reference. An item can therefore match without being the object the reference
    // leads to; identity is the test only when neither key is stored.
    for (const uint16_t key : {VID_NAME, VID_UUID_STR})
        if (record->hasValue(key))
            return record->isValueEqual(key, item);
    return getReference(kSourceRid).get() == &item;
}

zarn::RCPtr<SetupItem> SetupItem::findReferenceRecordTo(const SetupItem* target)
{
    if (!target)
        return nullptr;
    for (const zarn::RCPtr<SetupItem>& record : recordsOf(*this)) {
        const uint16_t rid = recordRid(*record, 0);
        if (getReference(rid).get() == target)
            return record;
    }
    return nullptr;
}

bool SetupItem::removeDanglingReferences()
{
    const std::vector<zarn::RCPtr<SetupItem>> records = recordsOf(*this);
    bool removed = false;
    // Walked from the last record to the first, so removing one does not shift the positions of
    // those still to be visited.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (getReference(recordRid(**it, 0)))
            continue;
        (*it)->remove();
        removed = true;
    }
    return removed;
}

namespace {

// Points the record of `rid` at an item of `tid` named by a text value
// without resolving anything: the record is written as given.
void writeTextRecord(SetupItem& owner, uint16_t rid, uint16_t tid, uint16_t keyVid, const std::string& text)
{
    if (zarn::RCPtr<SetupItem> record = owner.findReference(rid)) {
        record->insertValueT<uint16_t>(VID_REF, tid);
        record->setUtf8(keyVid, text.c_str());
        return;
    }
    // A new record needs its slot written as well; the branch above could leave VID_RID alone,
    // having found the record by it.
    const zarn::RCPtr<SetupItem> record = owner.insertItem(TID_REFERENCE, -1);
    if (!record)
        return;
    record->insertValueT<uint16_t>(VID_RID, rid);
    record->insertValueT<uint16_t>(VID_REF, tid);
    record->setUtf8(keyVid, text.c_str());
}

} // namespace

void SetupItem::setFileReference(uint16_t rid, const std::string& fileName)
{
    writeTextRecord(*this, rid, TID_BITMAP, VID_FILE_NAME, fileName);
}

void SetupItem::setNamedReferenceRecord(uint16_t rid, uint16_t tid, const std::string& name)
{
    writeTextRecord(*this, rid, tid, VID_NAME, name);
}

// Unlike setNamedReference this writes even when the slot already leads to the target, so the
// record is made anew on each call with a target.
void SetupItem::setOrRemoveNamedReference(uint16_t rid, const zarn::RCPtr<SetupItem>& target)
{
    if (target)
        setReference(rid, VID_NAME, target);
    else
        removeReference(rid);
}

// --- cross references ---

zarn::RCPtr<SetupItem> SetupItem::crossReference(uint16_t vid)
{
    // Cross references are ordinary reference records one level down, under the TID_XREF child,
    // with the caller's vid serving as the slot number.
    const zarn::RCPtr<SetupItem> container = item(TID_XREF, 0);
    return container ? container->getReference(vid) : nullptr;
}

void SetupItem::setCrossReference(uint16_t vid, uint16_t keyVid, const zarn::RCPtr<SetupItem>& target)
{
    const zarn::RCPtr<SetupItem> container = firstChild(TID_XREF);
    // When there is no container the call does nothing and the caller is not told.
    if (container)
        container->setReference(vid, keyVid, target);
}

void SetupItem::setCrossReferenceByName(uint16_t vid, const zarn::RCPtr<SetupItem>& target)
{
    setCrossReference(vid, VID_NAME, target);
}

void SetupItem::removeCrossReference(uint16_t vid)
{
    const zarn::RCPtr<SetupItem> container = item(TID_XREF, 0);
    if (!container)
        return;
    container->removeReference(vid);
    // The container goes once its last item is gone. The count is asked for each type because a
    // listed type may have no items left.
    for (const uint16_t tid : container->typeIds())
        if (OP5_getItemCount(container->storeItem(), tid) > 0)
            return;
    container->remove();
}

// --- referrers ---

std::vector<zarn::RCPtr<SetupItem>> SetupItem::getReferrers() const
{
    std::vector<zarn::RCPtr<SetupItem>> list;
    referrers(list);
    return list;
}

bool SetupItem::isUnreferenced() const
{
    return getReferrers().empty();
}

// True for an item without referrers, since there is then no owner outside the list. Owners are
// compared by identity, not by name.
bool SetupItem::allReferrersAmong(const std::vector<zarn::RCPtr<SetupItem>>& items) const
{
    for (const zarn::RCPtr<SetupItem>& record : getReferrers()) {
        const zarn::RCPtr<SetupItem> owner = record->parentItem();
        if (std::find(items.begin(), items.end(), owner) == items.end())
            return false;
    }
    return true;
}

bool SetupItem::removeLinked()
{
    if (!isValid())
        return false;
    const std::vector<zarn::RCPtr<SetupItem>> records = getReferrers();
    // Removing one record may take others of the list with it, so each is checked again just
    // before its turn.
    for (const zarn::RCPtr<SetupItem>& record : records)
        if (record->isValid())
            record->remove();
    return !records.empty();
}

// The result says whether the item is gone, not whether this call removed it: an item that was
// already invalid gives true.
bool SetupItem::removeIfUnreferenced()
{
    if (!isValid())
        return true;
    if (!isUnreferenced())
        return false;
    remove();
    return true;
}

void SetupItem::setNameWithLinked(const std::string& name)
{
    // The records are found by the old name, so they are taken first.
    const std::vector<zarn::RCPtr<SetupItem>> records = isValid() ? getReferrers() : std::vector<zarn::RCPtr<SetupItem>>();
    setUtf8(VID_NAME, name.c_str());
    // Records keyed by something other than the name, a UUID for example, still match after the
    // renaming and are left as they are.
    for (const zarn::RCPtr<SetupItem>& record : records)
        if (record->hasValue(VID_NAME))
            record->setUtf8(VID_NAME, name.c_str());
}

void SetupItem::updateReference(const SetupItem& target)
{
    if (!hasValue(VID_RID) || !hasValue(VID_REF))
        throw zarn::InternalException(
            zarn::String(u"updateReference called on something that does not look like a reference."));
    std::vector<uint16_t> vids;
    valueList(vids);
    // The key is recognised by elimination: the first value that is neither the slot nor the
    // target's type. A record with just those two has no key to bring up to date.
    const auto key = std::find_if(vids.begin(), vids.end(), [](uint16_t vid) { return vid != VID_RID && vid != VID_REF; });
    if (key == vids.end())
        return;
    const uint32_t size = target.valueSize(*key);
    if (!target.hasValue(*key))
        return;
    std::vector<uint8_t> bytes(size);
    // An empty value is copied as empty, so the getValue call is skipped for it; otherwise nothing
    // is written unless the target's bytes could be read.
    if (size == 0 || target.getValue(*key, bytes.data(), size))
        setValue(*key, bytes.data(), size);
}
