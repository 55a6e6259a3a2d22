/*
 * Keeps a flat, ordered list of channel objects in step with the channel items of a setup
 * document. The items' groups are ordered by channel TID and then by holder, each group owns its
 * channels in item order, and the list is those groups laid end to end. Node events edit the
 * groups at once, while signals, re-linking and the view reset wait for endUpdate(). Changed
 * channels queue themselves, so that a re-link can look at a few of them instead of the whole
 * list. load() runs once, builds everything and then repairs names and associations found in older
 * documents.
 */
#include <setup/channels/MasterChannelModel.h>

#include "channels/ChannelValues.h"

#include <setup/channels/ChannelTypeInfo.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupLocation.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/sensors/SensorItems.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <algorithm>
#include <utility>
#include <unordered_set>

using namespace channelvalues;

namespace {

// The item TIDs that are channels, in the order the list takes them.
constexpr uint16_t kChannelTids[] = {TID_A2D, TID_SOURCE, TID_SPEED_SSR, TID_MOTEC_CAN_SOURCE, TID_UBLOX_GPS_SOURCE,
                                     TID_OUTPUT};

} // namespace

// Construction only registers for updates. The groups, channels and links come with load().
MasterChannelModel::MasterChannelModel(SetupModel& setup) : setup_(setup)
{
    setup_.addUpdateListener(this);
}

MasterChannelModel::~MasterChannelModel()
{
    clear();
}

void MasterChannelModel::clear()
{
    // The document clears its models while its own members still live; by
    // the time this model is destroyed its listener list may be gone.
    if (std::exchange(listening_, false))
        setup_.removeUpdateListener(this);
    // From here on no node event may arrive, because the groups and entries it would look up are
    // being taken apart.
    for (ChannelGroup& group : groups_)
        group.group->removeListener(this);
    for (const zarn::RCPtr<SetupItem>& holder : holders_)
        holder->removeListener(this);
    // The flat list shares ownership with the groups, so it has to let go first. Otherwise the
    // channels would outlive the drop() calls below.
    channels_.clear();
    rowsPending_ = 0;
    rowsKnown_ = 0;
    touched_.clear();
    // Every channel holds only guarded links to the others, so the order in
    // which they die does not matter.
    std::vector<ChannelGroup> groups = std::move(groups_);
    // The groups are already in a local vector, so a handler of a channel's removed signal that
    // looks at this model finds it empty, not half cleared.
    groups_.clear();
    holders_.clear();
    for (ChannelGroup& group : groups)
        drop(group.entries);
}

// Ends the model's ownership of the given channels. The vector keeps each one alive while its
// removed signal runs, and clear() then releases them. Callers take the channels out of the list
// and the groups beforehand, so that handlers see the model without them.
void MasterChannelModel::drop(std::vector<std::shared_ptr<SetupChannel>>& dropped)
{
    for (const std::shared_ptr<SetupChannel>& channel : dropped) {
        // Detached before the signal, so a handler that dirties the dying channel does not queue
        // it for the next re-link.
        channel->setDirtyListener(nullptr);
        channel->removed.emit(*channel);
    }
    dropped.clear();
}

// Makes the channel and announces it, but does not store it. The caller must put the result into a
// group's entries, since the queue of touched channels holds only a guarded pointer.
std::shared_ptr<SetupChannel> MasterChannelModel::makeChannel(const zarn::RCPtr<SetupItem>& item)
{
    auto channel = std::make_shared<SetupChannel>(item, 1);
    channel->setDirtyListener(this);
    // Not linked yet: the next re-link takes it in.
    channelDirtied(*channel);
    channelMade.emit(*channel);
    return channel;
}

// Queues a channel for the next re-link. Duplicates are accepted here and filtered out there. With
// 100 channels the limit is 2 * 100 + 64 = 264, so the queue takes 265 entries and the next call
// swaps it for the overflow flag, which stays set until relink() reads it.
void MasterChannelModel::channelDirtied(SetupChannel& channel)
{
    if (touchedOverflow_)
        return;
    // Past this many the next re-link looks at every channel anyway.
    if (touched_.size() > 2 * size() + 64) {
        touched_.clear();
        touchedOverflow_ = true;
        return;
    }
    touched_.emplace_back(&channel);
}

// Inserts the group before the first one with a larger order, so groups_ stays sorted without a
// full sort. Items already in the group get their channels here, since no insert event will report
// them to a listener that has only just been added. The caller must set tidIndex and rebuild the
// flat list.
void MasterChannelModel::addGroup(const zarn::RCPtr<SetupGroup>& group, size_t order)
{
    const auto at = std::find_if(groups_.begin(), groups_.end(), [&](const ChannelGroup& g) { return g.order > order; });
    ChannelGroup& added = *groups_.insert(at, ChannelGroup{group, order, 0, {}});
    group->addListener(this);
    for (int i = 0, n = group->size(); i < n; ++i)
        if (const zarn::RCPtr<SetupItem> item = group->item(i))
            added.entries.push_back(makeChannel(item));
}

// Gathers the items that can own channel groups: first the equipment items below the store root,
// then the main setup item with its siblings. This sequence decides the order of groups that share
// a TID, so changing it changes the row order.
void MasterChannelModel::collectHolders()
{
    std::vector<zarn::RCPtr<SetupItem>> holders;
    // Nearly always the same holders as last time: one allocation.
    holders.reserve(holders_.size() + 1);
    if (const zarn::RCPtr<SetupItem> storeRoot = setup_.storeRootItem())
        for (const uint16_t tid : setup_.equipmentTids())
            if (const zarn::RCPtr<SetupGroup> equipment = storeRoot->group(tid, 0))
                for (int i = 0, n = equipment->size(); i < n; ++i)
                    if (const zarn::RCPtr<SetupItem> item = equipment->item(i))
                        holders.push_back(item);
    if (const zarn::RCPtr<SetupItem> main = setup_.rootItem())
        if (const zarn::RCPtr<SetupGroup> siblings = main->parentGroup())
            for (int i = 0, n = siblings->size(); i < n; ++i)
                if (const zarn::RCPtr<SetupItem> item = siblings->item(i))
                    holders.push_back(item);
    // Compared with the previous holders, so that a holder seen before is not given this listener
    // a second time.
    for (const zarn::RCPtr<SetupItem>& holder : holders)
        if (std::find(holders_.begin(), holders_.end(), holder) == holders_.end())
            holder->addListener(this);
    holders_ = std::move(holders);
    // A new holder shifts the places of the groups after it.
    const auto holderIndex = [&](const SetupGroup& group) {
        const auto at = std::find(holders_.begin(), holders_.end(), group.parentItem());
        return static_cast<size_t>(at - holders_.begin());
    };
    // The stride is one more than the number of holders because a group whose parent is not among
    // them gets the index holders_.size(). With 3 holders the stride is 4: TID index 2 with holder
    // 1 gives 9, and an unknown holder gives 11, still below the 12 where the next TID begins.
    for (ChannelGroup& group : groups_)
        group.order = group.tidIndex * (holders_.size() + 1) + holderIndex(*group.group);
    if (!std::is_sorted(groups_.begin(), groups_.end(),
                        [](const ChannelGroup& a, const ChannelGroup& b) { return a.order < b.order; })) {
        std::stable_sort(groups_.begin(), groups_.end(),
                         [](const ChannelGroup& a, const ChannelGroup& b) { return a.order < b.order; });
        rebuildList();
        listDirty_ = true;
    }
}

// Finds the channel groups that are not yet tracked and adds them. Groups already known are
// skipped, so it can be called again at any time. Returns whether something was added.
bool MasterChannelModel::adoptGroups()
{
    collectHolders();
    bool adopted = false;
    // Must be the same stride as in collectHolders(), or new groups would sort wrongly among those
    // numbered there.
    const size_t stride = holders_.size() + 1;
    for (size_t t = 0; t < std::size(kChannelTids); ++t)
        for (size_t h = 0; h < holders_.size(); ++h) {
            if (!holders_[h]->isValid())
                continue;
            const zarn::RCPtr<SetupGroup> group = holders_[h]->group(kChannelTids[t], 0);
            if (!group || groupOf(group.get()))
                continue;
            addGroup(group, t * stride + h);
            // Looked up again because addGroup() inserts into the middle of the vector.
            // collectHolders() needs the TID index to work out the order anew when the number of
            // holders changes.
            groupOf(group.get())->tidIndex = t;
            adopted = true;
        }
    if (adopted) {
        rebuildList();
        listDirty_ = true;
    }
    return adopted;
}

// The order of steps matters: channels are made first, then linked, and only then repaired, since
// the repairs judge channels by their cross references, outputs and referrers. The flag is set
// before the root is tested, so a load without a store root also uses up the one permitted call.
void MasterChannelModel::load(bool)
{
    if (loaded_)
        throw zarn::InternalException(zarn::String(u"MasterChannelModel can only be loaded once"));
    loaded_ = true;
    if (!setup_.storeRootItem())
        return;
    adoptGroups();
    // Building the first list is not announced as a change. Edits made by the repairs below can
    // set the flag again.
    listDirty_ = false;
    // Every channel exists now, so each can find its users, and flags that
    // depend on another channel (CAN-fed) are read again.
    for (const std::shared_ptr<SetupChannel>& channel : list())
        channel->markDirty();
    relink(setup_.proxy().revision());
    fixAssociations();
    fixStringChannelNames();
}

// --- repairs of older documents ---

namespace {

// Cuts at the first occurrence of the marker and returns the text unchanged when there is none.
// "Gear_raw.1" with "_raw" gives "Gear".
zarn::String before(const zarn::String& text, std::u16string_view marker)
{
    const size_t at = std::u16string_view(text).find(marker);
    return at == std::u16string_view::npos ? text : zarn::String(std::u16string(std::u16string_view(text).substr(0, at)));
}

bool contains(const zarn::String& text, std::u16string_view marker)
{
    return std::u16string_view(text).find(marker) != std::u16string_view::npos;
}

bool hasIdentitySensor(const SetupChannel& channel)
{
    const zarn::RCPtr<SetupItem> sensor = channel.sensor();
    return sensor && sensor->tid() == TID_SCALAR && isIdentityScalar(*sensor);
}

} // namespace

void MasterChannelModel::reportFix(const zarn::String& text, const SetupChannel& channel)
{
    setup_.setupCheckModel().reportAdhoc(text, SetupLocation(channel.item()));
}

// Finds channels whose names mark them as half of a pair but that lack the links, and repairs
// them. A name holding both markers is treated as a raw one, because that test comes first.
void MasterChannelModel::fixAssociations()
{
    // The repairs rename and remove channels, so the loop walks a copy of guarded pointers, where
    // a channel that has died reads as null.
    std::vector<zarn::GuardedPtr<SetupChannel>> list;
    // A channel already linked as another's raw twin needs no repair.
    std::unordered_set<const SetupItem*> twins;
    for (const std::shared_ptr<SetupChannel>& channel : this->list()) {
        list.emplace_back(channel.get());
        if (const zarn::RCPtr<SetupItem> raw = channel->crossReference(ChannelRid::RawOutput))
            twins.insert(raw.get());
    }
    for (const zarn::GuardedPtr<SetupChannel>& entry : list) {
        SetupChannel* channel = entry.get();
        if (!channel || channel->isDetached())
            continue;
        if (contains(channel->name(), u"_raw")) {
            // A raw link, a sensor link or being the target of another channel's raw link each
            // shows that the pair is already associated, so the name alone must not trigger a
            // repair.
            if (!channel->crossReference(ChannelRid::RawOutput) && !channel->crossReference(ChannelRid::SensorOutput) &&
                !twins.contains(channel->item().get()))
                repairStringChannel(*channel, u"_raw");
        } else if (contains(channel->name(), u"_OnChangeRevert")) {
            if (!channel->crossReference(ChannelRid::SensorOutput))
                fixRevertAssociation(*channel);
        }
    }
}

// Settles what to do with the channels that hold the plain name, such as "Gear" for "Gear_raw". A
// matching pair is linked. Otherwise the plain-named channel is renamed, or the raw one is removed
// if it has no text sensor and no users. Where the plain name becomes free,
// fixStringChannelNames() can later turn "Gear_raw" into "Gear".
void MasterChannelModel::repairStringChannel(SetupChannel& raw, std::u16string_view marker)
{
    const zarn::String base = before(raw.name(), marker);
    // Each pass of the loop edits the document, which may take away the raw channel itself. The
    // guard is tested before the reference is used again.
    const zarn::GuardedPtr<SetupChannel> self(&raw);
    std::vector<zarn::GuardedPtr<SetupChannel>> named;
    for (const std::shared_ptr<SetupChannel>& channel : list())
        if (channel->name() == base)
            named.emplace_back(channel.get());
    // Gives "Gear Text" if no output has that name. Otherwise the document chooses a unique name
    // from the pattern, whose prefix is "Gear Text.".
    const auto textName = [&] {
        const zarn::String text = base + zarn::String(u" Text");
        if (!setup_.hasOutputNamed(text))
            return text;
        UniqueNamePattern pattern;
        pattern.prefix = zarn::toUtf8(text) + ".";
        pattern.preferredName = text;
        return setup_.uniqueItemName(TID_OUTPUT, pattern);
    };
    for (const zarn::GuardedPtr<SetupChannel>& entry : named) {
        SetupChannel* twin = entry.get();
        if (!self)
            return;
        if (!twin || twin == &raw)
            continue;
        // Two channels are a pair only if they share a non-empty source name and one carries a
        // text sensor while the other has an identity scalar. Either may be the text side. Without
        // the test for empty, two channels with no source would match each other.
        const bool pair = !raw.sourceName().empty() && raw.sourceName() == twin->sourceName() &&
                          ((raw.hasTextSensor() && hasIdentitySensor(*twin)) ||
                           (twin->hasTextSensor() && hasIdentitySensor(raw)));
        if (pair) {
            SetupUndoScope scope = SetupModel::UndoScope(setup_, "fixup raw channel");
            const zarn::String valueName = base + zarn::String(u":Value");
            // If the ":Value" name is taken, the twin keeps the plain name. The raw channel then
            // keeps its suffix as well, because the later name repair does not take a name in use.
            if (!findByName(valueName))
                twin->setName(valueName, 0);
            // The link is written in both directions, and fixAssociations() tests for either one,
            // so a repaired pair is left alone at the next load.
            raw.setCrossReference(ChannelRid::RawOutput, twin->item());
            twin->setCrossReference(ChannelRid::SensorOutput, raw.item());
            return;
        }
        if (raw.hasTextSensor()) {
            const zarn::String renamed = textName();
            reportFix(zarn::translate(u"Renamed string channel '%0' to '%1'").arg(raw.name()).arg(renamed).str(), raw);
            SetupUndoScope scope = SetupModel::UndoScope(setup_, "Rename string channel");
            twin->setName(renamed, 0);
            continue;
        }
        // Removal needs both tests to hold: no outputs and no referrers. A channel still in use
        // falls through to the rename below.
        if (raw.outputs().empty() && raw.referrerCount() == 0) {
            reportFix(zarn::translate(u"Removed unused invalid string channel '%0'").arg(raw.name()).str(), raw);
            SetupUndoScope scope = SetupModel::UndoScope(setup_, "Remove invalid string channel");
            raw.remove();
            return;
        }
        const zarn::String renamed = textName();
        reportFix(zarn::translate(u"Renamed invalid string channel '%0' to '%1'").arg(raw.name()).arg(renamed).str(),
                  raw);
        SetupUndoScope scope = SetupModel::UndoScope(setup_, "Rename invalid string channel");
        twin->setName(renamed, 0);
    }
}

// Links a revert channel with the on-change channel it belongs to, in both directions.
// "Lap_OnChangeRevert" looks for a channel named exactly "Lap", and the sensor kind must match
// too, so an unrelated channel of that name is passed over.
void MasterChannelModel::fixRevertAssociation(SetupChannel& revert)
{
    const zarn::String base = before(revert.name(), u"_OnChangeRevert");
    for (const std::shared_ptr<SetupChannel>& channel : list()) {
        if (channel->name() != base || channel->sensorKind() != TID_ON_CHANGE)
            continue;
        SetupUndoScope scope = SetupUndoScope::openOrJoin(
            setup_, zarn::translate(u"Associate %0 and %1").arg(channel->name()).arg(revert.name()).str());
        revert.setCrossReference(ChannelRid::SensorOutput, channel->item());
        channel->setCrossReference(ChannelRid::RevertOutput, revert.item());
    }
}

// Drops the "_raw" suffix where the plain name is free. It runs after fixAssociations(), which
// recognises raw channels by that very suffix and may free the plain names.
void MasterChannelModel::fixStringChannelNames()
{
    std::vector<zarn::GuardedPtr<SetupChannel>> list;
    for (const std::shared_ptr<SetupChannel>& channel : this->list())
        list.emplace_back(channel.get());
    for (const zarn::GuardedPtr<SetupChannel>& entry : list) {
        SetupChannel* channel = entry.get();
        if (!channel || channel->isDetached())
            continue;
        // Gear_raw, Gear_raw.1 and Gear_raw_2 all become Gear.
        const zarn::String current = channel->name();
        const std::u16string_view name(current);
        size_t end = name.size();
        while (end > 0 && name[end - 1] >= u'0' && name[end - 1] <= u'9')
            --end;
        // Separators are cut only if digits were cut before them. "Gear_raw.1" shrinks from 10
        // characters to 9 and then 8, where it ends in "_raw". "Gear_raw." has no digits, stays at
        // 9 and is left alone.
        while (end > 0 && end < name.size() && std::u16string_view(u".,_-:;#").find(name[end - 1]) != std::u16string_view::npos)
            --end;
        if (end < 4 || name.substr(end - 4, 4) != u"_raw")
            continue;
        const zarn::String renamed = before(current, u"_raw");
        // If both "Gear_raw" and "Gear_raw_2" exist, the first in the list becomes "Gear" and the
        // second keeps its name.
        if (findByName(renamed))
            continue;
        SetupUndoScope scope = SetupModel::UndoScope(setup_, "Fixup string channel name");
        channel->setName(renamed, 0);
    }
}

// Builds the flat list anew from all groups. Rows still waiting to join are part of the groups'
// entries, so the pending count is simply reset.
void MasterChannelModel::rebuildList()
{
    channels_.clear();
    rowsPending_ = 0;
    for (const ChannelGroup& group : groups_)
        channels_.insert(channels_.end(), group.entries.begin(), group.entries.end());
    rowsChangedFrom(0);
}

// Completes the flat list after appends in the middle. Say the first group grew from 2 to 3
// entries and the second has 4: channels_ holds 6 rows, pendingFrom_ is 2 and one row is pending.
// The first 2 rows stay, then entry 2 of the first group and all 4 of the second are added, which
// makes 7.
void MasterChannelModel::fillPendingRows() const
{
    // The rows before pendingFrom_ are right; the rest are the groups'
    // entries from there on.
    const size_t rows = channels_.size() + rowsPending_;
    channels_.erase(channels_.begin() + static_cast<std::ptrdiff_t>(pendingFrom_), channels_.end());
    channels_.reserve(rows);
    size_t offset = 0;
    for (const ChannelGroup& group : groups_) {
        const size_t end = offset + group.entries.size();
        if (end > pendingFrom_)
            channels_.insert(channels_.end(),
                             group.entries.begin() + static_cast<std::ptrdiff_t>(std::max(offset, pendingFrom_) - offset),
                             group.entries.end());
        offset = end;
    }
    rowsPending_ = 0;
}

// Compares addresses only, so a node of another kind can be passed and gives null.
MasterChannelModel::ChannelGroup* MasterChannelModel::groupOf(const SetupNode* node)
{
    for (ChannelGroup& group : groups_)
        if (static_cast<const SetupNode*>(group.group.get()) == node)
            return &group;
    return nullptr;
}

// Finds the group by its address, so the argument must be the element inside groups_. A copy would
// match nothing and give the total of all entries.
size_t MasterChannelModel::offsetOf(const ChannelGroup& group) const
{
    size_t offset = 0;
    for (const ChannelGroup& before : groups_) {
        if (&before == &group)
            break;
        offset += before.entries.size();
    }
    return offset;
}

// count is the number of rows the group had in the list before its entries changed, not the number
// it has now. A wrong count would erase rows of the next group or leave old ones behind.
void MasterChannelModel::replaceSlice(const ChannelGroup& group, size_t count)
{
    // The caller brought the list up to date before it changed the entries.
    const size_t offset = offsetOf(group);
    const auto first = channels_.begin() + static_cast<std::ptrdiff_t>(offset);
    const auto kept = channels_.erase(first, first + static_cast<std::ptrdiff_t>(count));
    channels_.insert(kept, group.entries.begin(), group.entries.end());
    rowsChangedFrom(offset);
}

bool MasterChannelModel::onlyAppended(ChannelGroup& group) const
{
    // Every entry's item is in the group (removals were dropped first) and
    // carries its channel; the new items carry none. So when the items past
    // the entries' count are all new, the entries hold the ones before them.
    const size_t known = group.entries.size();
    const int count = group.group->size();
    if (count < 0 || static_cast<size_t>(count) < known)
        return false;
    // Comparing the last known entry exposes an insert further up. With entries A, B, C and items
    // A, B, N, C, the item at index 2 is N and not C, so the full comparison has to run.
    if (known > 0 && group.entries.back()->item() != group.group->item(static_cast<int>(known) - 1))
        return false;
    for (int i = static_cast<int>(known); i < count; ++i) {
        const zarn::RCPtr<SetupItem> item = group.group->item(i);
        if (!item || item->channel())
            return false;
    }
    return true;
}

// Brings a group's entries in line with its items after inserts. Appending is the quick path;
// otherwise entries are compared position by position. Entries of removed items must be gone
// before this is called. A second call with nothing new changes nothing.
void MasterChannelModel::synchronise(ChannelGroup& group)
{
    std::vector<std::shared_ptr<SetupChannel>>& entries = group.entries;
    const size_t known = entries.size();
    // A new channel or an undone removal at the end: only the new rows join.
    if (onlyAppended(group)) {
        const int count = group.group->size();
        if (static_cast<size_t>(count) == known)
            return;
        for (int i = static_cast<int>(known); i < count; ++i)
            entries.push_back(makeChannel(group.group->item(i)));
        const size_t at = offsetOf(group) + known;
        // With nothing pending and the group's rows at the very end, the list can be extended
        // directly. In other places an insert would shift all later rows for each new channel, so
        // those rows are only counted.
        if (rowsPending_ == 0 && at == channels_.size()) {
            channels_.insert(channels_.end(), entries.begin() + static_cast<std::ptrdiff_t>(known), entries.end());
        } else {
            // Rows after them: they join the list when it is next read.
            pendingFrom_ = rowsPending_ == 0 ? at : std::min(pendingFrom_, at);
            rowsPending_ += entries.size() - known;
        }
        rowsChangedFrom(at);
        listDirty_ = true;
        return;
    }
    // The list holds the old entries before they change.
    list();
    bool changed = false;
    for (int i = 0, n = group.group->size(); i < n; ++i) {
        const zarn::RCPtr<SetupItem> item = group.group->item(i);
        const size_t at = static_cast<size_t>(i);
        if (at < entries.size() && entries[at]->item() == item)
            continue;
        changed = true;
        const auto later = std::find_if(entries.begin() + static_cast<std::ptrdiff_t>(std::min(at, entries.size())),
                                         entries.end(), [&](const auto& entry) { return entry->item() == item; });
        // Positions before this one are already settled, so swapping disturbs only later ones,
        // which the loop still visits. Entries A, B, C against items A, C, B swap at index 1 and
        // match at index 2.
        if (later != entries.end()) {
            std::iter_swap(entries.begin() + static_cast<std::ptrdiff_t>(at), later);
            continue;
        }
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(std::min(at, entries.size())), makeChannel(item));
        listDirty_ = true;
    }
    if (changed)
        replaceSlice(group, known);
}

// Removes the channels whose items are no longer valid, first from the flat list and then from the
// group. itemsCame says that the same event also brought items, in which case the difference in
// size no longer tells how many died.
void MasterChannelModel::dropRemoved(ChannelGroup& group, bool itemsCame)
{
    const auto gone = [](const std::shared_ptr<SetupChannel>& channel) { return !channel->item()->isValid(); };
    std::vector<std::shared_ptr<SetupChannel>>& entries = group.entries;
    // As many entries died as the group lost items, unless items came too.
    // Removals are mostly at the end (undone adds), so look from there and
    // stop at the last death; otherwise every entry is looked at.
    size_t from = 0;
    const int count = group.group->size();
    if (!itemsCame && count >= 0 && static_cast<size_t>(count) <= entries.size()) {
        // With 10 entries and 8 items left, 2 have died. If they are entries 7 and 9, the search
        // from the end stops at 7, and entries 0 to 6 are never looked at. If the sizes agree,
        // nothing is scanned.
        size_t dead = entries.size() - static_cast<size_t>(count);
        from = entries.size();
        while (dead > 0 && from > 0)
            if (gone(entries[--from]))
                --dead;
    }
    const auto first = entries.begin() + static_cast<std::ptrdiff_t>(from);
    // The list lets go first, so a channel dies with its group entry.
    std::vector<std::shared_ptr<SetupChannel>> removed;
    for (auto entry = first; entry != entries.end(); ++entry)
        if (gone(*entry)) {
            removed.push_back(*entry);
            // Their inputs lose a user.
            for (const zarn::GuardedPtr<Channel>& input : (*entry)->inputs())
                if (Channel* live = input.get())
                    inputsOfRemoved_.emplace_back(live->setupChannel());
        }
    if (removed.empty())
        return;
    // Called for its effect: pending rows join the list, so that the offsets worked out from the
    // groups also fit channels_.
    list();
    const size_t at = offsetOf(group) + from;
    const auto slice = channels_.begin() + static_cast<std::ptrdiff_t>(at);
    const auto sliceEnd = slice + static_cast<std::ptrdiff_t>(entries.size() - from);
    channels_.erase(std::remove_if(slice, sliceEnd, gone), sliceEnd);
    rowsChangedFrom(at);
    entries.erase(std::remove_if(first, entries.end(), gone), entries.end());
    listDirty_ = true;
    // Comes last, so that handlers of the removed signal find the list and the group already
    // without these channels.
    drop(removed);
}

// Puts each entry at its item's own index: A, B, C with indices 2, 0, 1 become B, C, A. This needs
// exactly one entry for each item, so an index that is out of range or used twice throws.
void MasterChannelModel::reorder(ChannelGroup& group)
{
    list();
    std::vector<std::shared_ptr<SetupChannel>> placed(group.entries.size());
    for (std::shared_ptr<SetupChannel>& entry : group.entries) {
        const int index = entry->item()->index();
        if (index < 0 || static_cast<size_t>(index) >= placed.size() || placed[static_cast<size_t>(index)])
            throw zarn::InternalException(
                zarn::String(u"MasterChannelModel::updateGroupChannelOrder: Unexpected item ordering"));
        placed[static_cast<size_t>(index)] = std::move(entry);
    }
    const size_t count = group.entries.size();
    group.entries = std::move(placed);
    replaceSlice(group, count);
    listDirty_ = true;
}

// Updates the groups at once but leaves signals, links and the view reset to endUpdate(), so that
// a batch of events is announced together.
void MasterChannelModel::onSetupNodeEvent(const SetupNodeEvent& event)
{
    // Something under the channels changed: links are looked at again even
    // when the store's count has not moved since the last look.
    stale_ = true;
    const uint32_t flags = event.flags();
    if (!(flags & SetupNodeEvent::Group))
        return;
    ChannelGroup* group = groupOf(event.node().get());
    if (!group) {
        // A holder's first item of a channel TID brings its group.
        if (flags & SetupNodeEvent::Inserted)
            adoptGroups();
        return;
    }
    // One event can carry several flags, and this order is required. synchronise() relies on dead
    // entries being gone, and reorder() relies on entries and items matching one to one.
    if (flags & SetupNodeEvent::Removed)
        dropRemoved(*group, (flags & SetupNodeEvent::Inserted) != 0);
    if (flags & SetupNodeEvent::Inserted)
        synchronise(*group);
    if (flags & SetupNodeEvent::Moved)
        reorder(*group);
    resetPending_ = true;
}

// Announces list changes first, then refreshes the links, and resets the views last so that they
// read channels after the re-link.
void MasterChannelModel::endUpdate()
{
    if (listDirty_) {
        // Cleared before the signals go out, so a list change made by a handler is kept for the
        // next update and not lost.
        listDirty_ = false;
        listChanged.emit();
        changed.emit();
    }
    refresh();
    if (std::exchange(resetPending_, false))
        notifyReset();
}

// The model is a flat list, so a valid parent, which means a row, has no children.
int MasterChannelModel::rowCount(const zarn::ModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(size());
}

int MasterChannelModel::columnCount(const zarn::ModelIndex&) const
{
    return 1;
}

zarn::String MasterChannelModel::text(const zarn::ModelIndex& index, int) const
{
    const SetupChannel* channel = index.row() >= 0 ? at(static_cast<size_t>(index.row())) : nullptr;
    return channel ? channel->name() : zarn::String();
}

// Re-links if the store's revision moved or a node event marked the links stale. The updating_
// test stops a call that comes from within a running pass; the stale mark then stays for a later
// one.
void MasterChannelModel::refresh()
{
    // The store's own count: the document's copy of it may lag behind the
    // batch that just ended.
    const uint64_t generation = setup_.proxy().revision();
    if ((generation == generation_ && !stale_) || updating_)
        return;
    relink(generation);
}

void MasterChannelModel::relink(uint64_t generation)
{
    // Recorded before the work starts, so a node event during the pass sets stale_ again and the
    // next refresh() sees it.
    generation_ = generation;
    stale_ = false;
    ++pass_;
    updating_ = true;
    // Resets the flag on every way out, exceptions included. If it stayed set, refresh() would
    // never re-link again.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{updating_};
    // Only links that an edit can have moved are looked at again: those of a
    // changed or new channel, and of the channels it used and uses now (their
    // lists of users). A removed channel's inputs were queued when it went.
    // A channel queued twice is refreshed once: refreshLinksAt stamps it
    // with the pass.
    std::vector<SetupChannel*> relinked;
    // Plain pointers are kept for the rest of the pass, so nothing called during it may release a
    // channel.
    const auto queue = [&](Channel* channel) {
        if (SetupChannel* setupChannel = channel ? channel->setupChannel() : nullptr)
            relinked.push_back(setupChannel);
    };
    for (const zarn::GuardedPtr<SetupChannel>& channel : inputsOfRemoved_)
        queue(channel.get());
    inputsOfRemoved_.clear();
    // The channels that may be dirty or unlinked: those touched since the
    // last pass, or every channel after a large edit or a load.
    std::vector<zarn::GuardedPtr<SetupChannel>> touched = std::move(touched_);
    touched_.clear();
    std::vector<SetupChannel*> candidates;
    // From a quarter of the list upwards a full walk is used. With 100 channels, 25 queued entries
    // lead to the full walk and 24 do not. Duplicates count towards this number.
    if (std::exchange(touchedOverflow_, false) || touched.size() * 4 >= size()) {
        candidates.reserve(size());
        for (const std::shared_ptr<SetupChannel>& channel : list())
            candidates.push_back(channel.get());
    } else {
        std::unordered_set<SetupChannel*> seen;
        for (const zarn::GuardedPtr<SetupChannel>& entry : touched)
            if (SetupChannel* channel = entry.get(); channel && seen.insert(channel).second)
                candidates.push_back(channel);
    }
    // Gathers everything before the first refreshLinksAt() call, because the inputs a channel had
    // until now must be read before its links are renewed.
    for (SetupChannel* channel : candidates) {
        if (!channel->isDirty() && channel->hasBeenLinked())
            continue;
        queue(channel);
        for (const zarn::GuardedPtr<Channel>& input : channel->inputs())
            queue(input.get());
        for (const zarn::GuardedPtr<Channel>& input : channel->inputChannels())
            queue(input.get());
    }
    // All links are refreshed before any channel updates, so that a change is passed on to the
    // present users and not to former ones.
    for (SetupChannel* channel : relinked)
        channel->refreshLinksAt(pass_);
    // Every changed channel reloads and passes the change on to its users;
    // a user reached from two changed inputs reloads once per pass it is
    // marked in. Channels on a stored cycle are handled like any other.
    for (SetupChannel* channel : candidates)
        if (channel->isDirty())
            channel->update();
}

SetupChannel* MasterChannelModel::at(size_t row) const
{
    return row < size() ? list()[row].get() : nullptr;
}

// The first channel with the name decides. If that one is detached the result is null and later
// rows are not tried, so uniqueName() treats the name as free.
SetupChannel* MasterChannelModel::findByName(const zarn::String& name) const
{
    for (const std::shared_ptr<SetupChannel>& channel : list())
        if (channel->name() == name)
            return channel->isDetached() ? nullptr : channel.get();
    return nullptr;
}

SetupChannel* MasterChannelModel::findByNameAndTid(const zarn::String& name, uint16_t tid) const
{
    for (const std::shared_ptr<SetupChannel>& channel : list())
        if (channel->tid() == tid && channel->name() == name)
            return channel->isDetached() ? nullptr : channel.get();
    return nullptr;
}

// Numbers rows only when asked. If a change began at row 400 of 500, the first lookup that misses
// numbers rows 400 to 499, and later ones are answered from the stored number. The channel is read
// through its pointer, so it must still be alive, though it need not be in the list.
int MasterChannelModel::indexOf(const SetupChannel* channel) const
{
    // A channel's number is taken only when its row still holds it: rows
    // below rowsKnown_ are right, and a channel that moved or went fails the
    // test, so only the rows from the first change on are numbered again.
    const auto holds = [this, channel] {
        return channel->listRow_ < channels_.size() && channels_[channel->listRow_].get() == channel;
    };
    if (!channel)
        return -1;
    // Fills in pending rows first, since the stored numbers are checked against channels_
    // directly.
    list();
    if (holds())
        return static_cast<int>(channel->listRow_);
    // When every row is numbered and the test still failed, the channel is not in the list.
    if (rowsKnown_ >= channels_.size())
        return -1;
    for (size_t i = rowsKnown_; i < channels_.size(); ++i)
        channels_[i]->listRow_ = i;
    rowsKnown_ = channels_.size();
    return holds() ? static_cast<int>(channel->listRow_) : -1;
}

// Only lowers the limit, so of several changes the earliest row counts. indexOf() raises it again
// once it has numbered the rows.
void MasterChannelModel::rowsChangedFrom(size_t row)
{
    rowsKnown_ = std::min(rowsKnown_, row);
}

zarn::String MasterChannelModel::labelOf(const zarn::String& name) const
{
    SetupChannel* channel = findByName(name);
    return channel ? channel->label() : zarn::String();
}

SetupChannel* MasterChannelModel::channelOfItem(const zarn::RCPtr<SetupItem>& item) const
{
    return item ? item->channel() : nullptr;
}

// Tries the base name and then the pattern with 1, 2, 3 and so on. The pattern must have a place
// for the number: without one each candidate would be the same, and a taken name would keep the
// loop running forever.
zarn::String MasterChannelModel::uniqueName(const zarn::String& base, const zarn::String& pattern) const
{
    if (!findByName(base))
        return base;
    for (int n = 1;; ++n) {
        zarn::String candidate = zarn::FormatArg(pattern).arg(zarn::String::number(n)).str();
        if (!findByName(candidate))
            return candidate;
    }
}

// Unlike findByName(), this also returns a channel that is detached.
std::weak_ptr<setupparts::Channel> MasterChannelModel::channelByName(const zarn::String& name) const
{
    for (const std::shared_ptr<SetupChannel>& channel : list())
        if (channel->name() == name)
            return channel;
    return {};
}

std::vector<std::weak_ptr<setupparts::Channel>> MasterChannelModel::channelsOfType(uint32_t filter) const
{
    std::vector<std::weak_ptr<setupparts::Channel>> kept;
    for (const std::shared_ptr<SetupChannel>& channel : list())
        if (!channelFilterRejects(filter, channel->kindFlags()))
            kept.push_back(channel);
    return kept;
}

// An item gives only a plain pointer to its channel, so the shared owner has to be found in the
// groups to make a weak one. The result is empty when the item is null, has no channel, or its
// channel is not held here.
std::weak_ptr<setupparts::Channel> MasterChannelModel::channelForItem(const zarn::RCPtr<SetupItem>& item) const
{
    SetupChannel* channel = channelOfItem(item);
    if (!channel)
        return {};
    // Its own group first, from the end, where new channels go.
    const auto owns = [&](const std::shared_ptr<SetupChannel>& held) { return held.get() == channel; };
    for (const ChannelGroup& group : groups_)
        if (group.group == item->parentGroup()) {
            const auto found = std::find_if(group.entries.rbegin(), group.entries.rend(), owns);
            if (found != group.entries.rend())
                return *found;
        }
    const std::vector<std::shared_ptr<SetupChannel>>& rows = list();
    const auto found = std::find_if(rows.begin(), rows.end(), owns);
    return found == rows.end() ? std::weak_ptr<setupparts::Channel>() : *found;
}

// --- making channels ---

namespace {

// What the add-channel kinds 5 to 17 make: the sensor kind and the channel's
// output type.
struct SensorKindOfAdd {
    uint16_t tid;
    uint16_t outputType;
};

// Indexed by kind - 5, so the order is part of what addChannel() accepts. Kind 8 takes index 3,
// TID_ALARM with output type 1, and kind 16 takes index 11, the second TID_SCALAR. Entries must
// not be moved, and new ones belong at the end.
constexpr SensorKindOfAdd kAddKinds[] = {
    {TID_BIT_STRING, 2},      {TID_SCALAR, 1},    {TID_FUNCTION, 1},          {TID_ALARM, 1},
    {TID_ERROR_STRING, 2},    {TID_BITMAP_SEL, 2}, {TID_COLOUR_GRADIENT, 1},  {TID_RATE_FILTER, 1},
    {TID_STOPWATCH, 1},       {TID_PERFORMANCE_TIMER, 1}, {TID_ON_CHANGE, 1}, {TID_SCALAR, 1},
    {TID_PDU_CONTROL, 1}};

constexpr int kFirstSensorAddKind = 5;

} // namespace

// Makes the item in the document and returns the channel that this model holds for it. tid counts
// only for kind -1; the other kinds fix the sensor type themselves. An unknown kind throws before
// anything is made.
std::weak_ptr<setupparts::Channel> MasterChannelModel::addChannel(int kind, uint16_t tid, const zarn::String& name)
{
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    if (!root)
        throw zarn::InternalException(zarn::String(u"SetupModel::addChannel: the setup has no setup item"));
    zarn::RCPtr<SetupItem> item;
    if (kind == -1) {
        const ChannelTypeInfo& row = ChannelTypeInfo::fromTid(tid);
        // A row with TID 0 stands for a type that the table does not know.
        if (row.tid == 0)
            throw zarn::Exception(zarn::translate(u"SetupModel::addChannelWithTID: Invalid sensor type"));
        if (row.outputType != 1 && row.outputType != 2)
            throw zarn::Exception(zarn::translate(u"SetupModel::addChannelWithTID: sensor output type not handled"));
        item = setup_.createChannelWithSensor(name, row.outputType, tid);
    } else if (kind == 1) {
        item = root->insertItem(TID_SOURCE, -1);
        if (!item || !item->setUtf8(VID_NAME, zarn::toUtf8(name).c_str()))
            throw zarn::InternalException(zarn::String(u"SetupModel::addChannel: the store refused the source"));
    } else if (kind == 2 || kind == 3) {
        item = setup_.addCanSource(name, kind - 2);
    } else if (kind == 4) {
        item = setup_.createOutput(name, 1);
    } else if (kind >= kFirstSensorAddKind && kind < kFirstSensorAddKind + static_cast<int>(std::size(kAddKinds))) {
        const SensorKindOfAdd& made = kAddKinds[kind - kFirstSensorAddKind];
        item = setup_.createChannelWithSensor(name, made.outputType, made.tid);
        const zarn::RCPtr<SetupItem> sensor = item->getReference(ChannelRid::Sensor);
        if (kind == 8 && sensor)
            appendCondition(*sensor);
        else if (kind == 9 && sensor)
            addNotificationMessage(*item);
        else if (kind == 16)
            write<uint8_t>(*item, VID_HX_MOD_TYPE, 156);
    } else {
        throw zarn::Exception(zarn::translate(u"SetupModel::addChannel: Unhandled channel type"));
    }
    // The insert may still wait in the document's batch.
    if (!item->channel()) {
        adoptGroups();
        if (ChannelGroup* group = groupOf(item->parentGroup().get()))
            synchronise(*group);
    }
    return channelForItem(item);
}

// Goes through the document, not through addChannel() directly. The plain pointer returned does
// not keep the channel alive, so it is good only while the model holds the channel. Null means
// that no channel was made or that it is of another type.
SetupChannel* MasterChannelModel::createChannel(uint16_t tid, const zarn::String& name)
{
    const std::shared_ptr<setupparts::Channel> made = setup_.addChannelWithTID(tid, name).lock();
    return made ? dynamic_cast<SetupChannel*>(made.get()) : nullptr;
}
