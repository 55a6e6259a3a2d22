/*
 * Lists those channels of a UnifiedChannelModel that pass a flag filter, in one column and in
 * source order. setSource connects to two signals: a reset rebuilds rows_, while a change of
 * single rows is passed on as a selection unless a channel joins or leaves the list. rows_ holds
 * guarded pointers, so an entry can turn null before the next rebuild and lookups have to test it.
 * Lookup by item uses an index built on first demand and dropped when rows change. Removing and
 * creating channels is left to the source.
 */
#include <channels/model/ChannelFilterModel.h>

#include <channels/model/UnifiedChannel.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>

#include "zarn/base/Format.h"

#include <utility>

namespace channels {

namespace {

ChannelFilterModel::PredefinedColour& predefinedColour()
{
    static ChannelFilterModel::PredefinedColour colour;
    return colour;
}

} // namespace

// Tells whether a channel with these flags is left out. The low eight bits of filter act as
// switches, and the bits above them form a mask of accepted kinds.
bool channelFilterRejects(uint32_t filter, uint32_t flags) noexcept
{
    // Channels carrying flag 0x4 are hidden unless the filter asks for them with its own 0x4.
    if (!(filter & 0x4) && (flags & 0x4))
        return true;
    if ((filter & 0x8) && (flags & 0x100))
        return true;
    if ((filter & 0x10) && !(flags & 0x200))
        return true;
    // Without filter bit 0x2, flag 0x1 is required, whether or not filter bit 0x1 is set. With 0x2
    // alone, flag 0x2 is required; with both bits, neither flag is demanded.
    if (!(filter & 0x2)) {
        if (!(flags & 0x1))
            return true;
    } else if (!(filter & 0x1)) {
        if (!(flags & 0x2))
            return true;
    }
    // An empty mask accepts any kind, and otherwise one shared bit is enough: filter 0x301 gives
    // kinds 0x300, which flags 0x101 meet through 0x100.
    const uint32_t kinds = filter & ~uint32_t{0xff};
    return kinds != 0 && (kinds & flags) == 0;
}

ChannelFilterModel::ChannelFilterModel(uint32_t flags) : flags_(flags) {}

ChannelFilterModel::~ChannelFilterModel()
{
    connection_.disconnect();
    rowsConnection_.disconnect();
}

void ChannelFilterModel::setPredefinedColour(PredefinedColour colour)
{
    predefinedColour() = std::move(colour);
}

// The old connections are cut first, or the previous source would go on triggering rebuilds. A
// null source leaves the list empty. No reset notice is sent from here, unlike in onSourceReset.
void ChannelFilterModel::setSource(UnifiedChannelModel* source)
{
    connection_.disconnect();
    rowsConnection_.disconnect();
    source_ = source;
    if (source) {
        connection_ = source->reset.connect(this, &ChannelFilterModel::onSourceReset);
        rowsConnection_ = source->rowsChanged.connect(this, &ChannelFilterModel::onSourceRowsChanged);
    }
    rebuild();
}

void ChannelFilterModel::onSourceReset()
{
    rebuild();
    notifyReset();
}

// Returns the channel's row, -1 when it is not listed, or -2 when rows_ no longer fits the source
// and must be rebuilt. With source rows 0, 2 and 5 listed, looking for 2 hits the middle at once
// and returns 1; looking for 3 narrows to nothing and returns -1.
int ChannelFilterModel::findRow(const UnifiedChannel& channel) const
{
    const UnifiedChannelModel* source = source_.get();
    const int wanted = source ? source->rowOfUnified(channel) : -1;
    if (wanted < 0)
        return -1;
    // The rows follow the source's order: halve by source row.
    size_t low = 0;
    size_t high = rows_.size();
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        // The static cast holds because rebuild, which fills rows_, puts in UnifiedChannel objects
        // and nothing else.
        const auto* held = static_cast<const UnifiedChannel*>(rows_[middle].get());
        const int at = held ? source->rowOfUnified(*held) : -1;
        // A dead entry, or one the source no longer knows, has no place in the order, so the
        // search cannot go on.
        if (at < 0)
            return -2;
        // The same source row held by a different object means the entry is stale.
        if (at == wanted)
            return held == &channel ? static_cast<int>(middle) : -2;
        if (at < wanted)
            low = middle + 1;
        else
            high = middle;
    }
    return -1;
}

void ChannelFilterModel::onSourceRowsChanged(const std::vector<UnifiedChannel*>& channels)
{
    // A changed channel may hold other members now.
    rowsByItemBuilt_ = false;
    zarn::ModelSelection changed;
    for (const UnifiedChannel* channel : channels) {
        const int row = findRow(*channel);
        // Compares whether the channel should be listed with whether it is. If both agree, the row
        // is marked as changed or, when unlisted, ignored; if they differ, rows would shift and a
        // selection cannot express that.
        const bool offered = !channelFilterRejects(flags_, channel->kindFlags());
        // A dead row or a channel that joins or leaves: the list is built again.
        if (row == -2 || offered != (row >= 0)) {
            // The rows collected so far are dropped, since the reset covers them.
            onSourceReset();
            return;
        }
        if (row >= 0)
            changed.add(zarn::ModelIndex(row, 0));
    }
    if (!changed.isEmpty())
        notifySelection(changed);
}

// Rows and index are emptied before the source is checked, so losing the source also clears the
// list. Appending in source order is what lets findRow halve the range.
void ChannelFilterModel::rebuild()
{
    rows_.clear();
    rowsByItem_.clear();
    rowsByItemBuilt_ = false;
    UnifiedChannelModel* source = source_.get();
    if (!source)
        return;
    rows_.reserve(source->size());
    for (size_t i = 0, n = source->size(); i < n; ++i)
        if (UnifiedChannel* channel = source->at(i); channel && !channelFilterRejects(flags_, channel->kindFlags()))
            rows_.emplace_back(channel);
}

Channel* ChannelFilterModel::get(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < rows_.size() ? rows_[static_cast<size_t>(row)].get() : nullptr;
}

zarn::GuardedPtr<Channel> ChannelFilterModel::item(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < rows_.size() ? rows_[static_cast<size_t>(row)]
                                                                : zarn::GuardedPtr<Channel>();
}

zarn::ModelIndex ChannelFilterModel::indexOf(const zarn::GuardedPtr<Channel>& channel) const
{
    const Channel* wanted = channel.get();
    // Without this test a null pointer would match the first dead row.
    if (!wanted)
        return zarn::ModelIndex::invalid();
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].get() == wanted)
            return zarn::ModelIndex(static_cast<int>(i), 0);
    return zarn::ModelIndex::invalid();
}

// Maps the item of each member of a unified channel to that channel's row, so up to four items can
// lead to one row. try_emplace keeps the first row for a shared item, in line with the
// front-to-back walk in findByItem.
void ChannelFilterModel::indexRowsByItem() const
{
    rowsByItem_.clear();
    rowsByItem_.reserve(rows_.size());
    for (size_t row = 0; row < rows_.size(); ++row) {
        Channel* channel = rows_[row].get();
        if (!channel)
            continue;
        if (const auto* unified = dynamic_cast<const UnifiedChannel*>(channel)) {
            for (const auto slot : {UnifiedChannel::UnitsSlot, UnifiedChannel::SetupSlot, UnifiedChannel::RawSlot,
                                    UnifiedChannel::RevertSlot})
                if (const SetupChannel* member = unified->member(slot); member && member->item())
                    rowsByItem_.try_emplace(member->item().get(), static_cast<uint32_t>(row));
        } else if (const zarn::RCPtr<SetupItem> own = channel->item()) {
            rowsByItem_.try_emplace(own.get(), static_cast<uint32_t>(row));
        }
    }
    rowsByItemBuilt_ = true;
}

// The index serves as a hint: its keys are plain addresses, so a hit counts only once the channel
// confirms the item. An item that belongs to no row costs a walk over the whole list.
Channel* ChannelFilterModel::findByItem(const zarn::RCPtr<SetupItem>& item) const
{
    if (!item)
        return nullptr;
    if (!rowsByItemBuilt_)
        indexRowsByItem();
    if (const auto found = rowsByItem_.find(item.get()); found != rowsByItem_.end())
        if (Channel* channel = get(static_cast<int>(found->second)); channel && channel->channelForItem(item))
            return channel;
    // Not where the index saw it (a channel that took the item on since):
    // the rows are walked.
    for (const zarn::GuardedPtr<Channel>& row : rows_)
        if (Channel* channel = row.get(); channel && channel->channelForItem(item))
            return channel;
    return nullptr;
}

// An empty name finds nothing, so unnamed channels are not matched by accident. Among equal names
// the first row wins.
Channel* ChannelFilterModel::findByName(const zarn::String& name) const
{
    if (name.empty())
        return nullptr;
    for (const zarn::GuardedPtr<Channel>& row : rows_)
        if (Channel* channel = row.get(); channel && channel->name() == name)
            return channel;
    return nullptr;
}

int ChannelFilterModel::rowCount(const zarn::ModelIndex&) const
{
    return static_cast<int>(rows_.size());
}

int ChannelFilterModel::columnCount(const zarn::ModelIndex&) const
{
    return 1;
}

zarn::String ChannelFilterModel::text(const zarn::ModelIndex& index, int) const
{
    Channel* channel = get(index.row());
    return channel ? channel->label() : zarn::String();
}

zarn::Variant ChannelFilterModel::value(const zarn::ModelIndex& index, int role) const
{
    // The colour hook may be unset; then, as for other roles and other channels, the base class
    // answers.
    if (role == zarn::kTextColourRole && predefinedColour())
        if (Channel* channel = get(index.row()); channel && (channel->kindFlags() & ChannelKind::FixedInput))
            return predefinedColour()();
    return zarn::Model::value(index, role);
}

zarn::ModelFlags ChannelFilterModel::flags(const zarn::ModelIndex& index) const
{
    zarn::ModelFlags flags = zarn::kDefaultModelFlags;
    if (const Channel* channel = get(index.row()); channel && channel->isPredefined())
        flags.setFlag(zarn::ModelFlag::Editable, false);
    return flags;
}

zarn::String ChannelFilterModel::columnHeaderText(int, const zarn::ModelIndex&) const
{
    return zarn::translate(u"Channel").str();
}

bool ChannelFilterModel::isValidIndex(const zarn::ModelIndex& index) const
{
    return index.row() >= 0 && static_cast<size_t>(index.row()) < rows_.size();
}

// The rows go away in the source, and this list follows through the source's signals rather than
// changing rows_ itself.
bool ChannelFilterModel::removeRows(const zarn::ModelSelection& selection)
{
    UnifiedChannelModel* source = source_.get();
    return source && source->removeRows(mapSelectionToSource(selection));
}

zarn::ModelIndex ChannelFilterModel::mapToSource(const zarn::ModelIndex& index) const
{
    UnifiedChannelModel* source = source_.get();
    Channel* channel = get(index.row());
    if (!source || !channel)
        return zarn::ModelIndex::invalid();
    const int row = source->rowOf(*channel);
    return row < 0 ? zarn::ModelIndex::invalid() : zarn::ModelIndex(row, 0);
}

// The result is also invalid when the channel was made but this model's filter leaves it out.
zarn::ModelIndex ChannelFilterModel::indexForKind(int kind)
{
    UnifiedChannelModel* source = source_.get();
    if (!source)
        return zarn::ModelIndex::invalid();
    // Making the channel resets this model: the index is mapped afterwards.
    zarn::GuardedPtr<ChannelFilterModel> self(this);
    const zarn::ModelIndex made = source->createChannelIndex(kind);
    // Tests self first because handlers run during the creation may have destroyed this model.
    return self && made.isValid() ? mapFromSource(made) : zarn::ModelIndex::invalid();
}

zarn::ModelIndex ChannelFilterModel::mapFromSource(const zarn::ModelIndex& sourceIndex) const
{
    UnifiedChannelModel* source = source_.get();
    if (!source || sourceIndex.row() < 0)
        return zarn::ModelIndex::invalid();
    UnifiedChannel* channel = source->at(static_cast<size_t>(sourceIndex.row()));
    return channel ? indexOf(zarn::GuardedPtr<Channel>(channel)) : zarn::ModelIndex::invalid();
}

zarn::ModelSelection ChannelFilterModel::mapSelectionToSource(const zarn::ModelSelection& selection) const
{
    return mapEach(selection, &ChannelFilterModel::mapToSource);
}

zarn::ModelSelection ChannelFilterModel::mapSelectionFromSource(const zarn::ModelSelection& sourceSelection) const
{
    return mapEach(sourceSelection, &ChannelFilterModel::mapFromSource);
}

// Serves both directions; the caller picks one by passing mapToSource or mapFromSource as a member
// pointer.
zarn::ModelSelection ChannelFilterModel::mapEach(const zarn::ModelSelection& selection, MapIndex map) const
{
    return mapEachIndex(selection, [&](const zarn::ModelIndex& index) { return (this->*map)(index); });
}

} // namespace channels
