/*
 * Keeps the list of unified channels, where a row can group several setup channels of the master
 * list, and shows it as a one-column model. Signals from the master list and the end of setup
 * updates drive it: edits queue channels or raise flags, and updateEnded() turns what has piled up
 * into one reset or one report of changed rows when the outermost update ends. Channels store
 * their own row number, so an insertion, an erasure or a reordering of the rows has to be followed
 * by renumberRows(). Refreshing can write to the setup and so add or remove channels, which is why
 * the loops that update walk guarded copies and skip what has died.
 */
#include <channels/model/UnifiedChannelModel.h>

#include <channels/model/ChannelFilterModel.h>

#include <opalite/ErrorMessage.h>
#include <setup/channels/InputModifierChain.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/ScopedFlag.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Signal.h"
#include "zarn/command/MacroCommand.h"
#include "zarn/model/ModelEditorHost.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace channels {

namespace {

// Companion links of a document made by hand can loop; no real chain is deeper.
constexpr int kMaxLinkDepth = 64;

// Undo steps that refresh the model once, after all their children ran,
// either way. The history may outlive the setup, so the model is held
// guarded; once it is gone the children's store is gone too, and the step
// refuses before any of them runs.
template <void (UnifiedChannelModel::*Refresh)()>
class RefreshingUndoMacro final : public zarn::MacroCommand {
public:
    RefreshingUndoMacro(UnifiedChannelModel& model, zarn::String name)
        : zarn::MacroCommand(std::move(name)), model_(&model)
    {
    }
    void redo() override
    {
        requireModel();
        zarn::MacroCommand::redo();
        refresh();
    }
    void undo() override
    {
        requireModel();
        zarn::MacroCommand::undo();
        refresh();
    }

private:
    void requireModel() const
    {
        if (!model_)
            throw zarn::Exception(zarn::translate(u"The setup of \"%0\" has been closed").arg(text()).str());
    }

    void refresh()
    {
        // Asked again although requireModel() has just passed, because the children's steps have
        // run in between.
        if (UnifiedChannelModel* model = model_.get())
            (model->*Refresh)();
    }

    zarn::GuardedPtr<UnifiedChannelModel> model_;
};

using RenameChannelUndoMacro = RefreshingUndoMacro<&UnifiedChannelModel::refreshAllNames>;
using SetPrimarySourceUndoMacro = RefreshingUndoMacro<&UnifiedChannelModel::markChanged>;

using Raise = zarn::ScopedFlag;

} // namespace

UnifiedChannelModel::UnifiedChannelModel(SetupModel& setup) : setup_(setup), master_(setup)
{
    master_.listChanged.connect(this, &UnifiedChannelModel::rebuild);
    // A new setup channel is only noted here, not given a row at once. adoptMadeChannels() does
    // that at the next refresh(), unless a rebuild() comes first, which empties the notes because
    // it walks the whole master list.
    master_.channelMade.connect(this, [this](SetupChannel& channel) {
        // A load or a rebuild takes every channel in anyway.
        if (!bulkLoad_ && !flat_)
            made_.emplace_back(&channel);
    });
    master_.changed.connect(this, [this] { changed.emit(); });
    setup_.addUpdateListener(this);
}

UnifiedChannelModel::~UnifiedChannelModel()
{
    // The filter models let go of this list before its rows are dropped, so none of them looks at
    // a list that is being taken down.
    detachFilterModels();
    clear();
}

void UnifiedChannelModel::detachFilterModels()
{
    // Pickers may hold a filter model longer than the setup lives: it empties.
    for (auto& [flags, model] : filterModels_)
        if (ChannelFilterModel* live = model.get()) {
            // The source goes before the reset is announced, so a view that reads back during the
            // reset already meets a model without a source.
            live->setSource(nullptr);
            live->notifyReset();
        }
    filterModels_.clear();
}

// Runs when the setup closes and again from the destructor. The exchange on listening_ makes the
// second run skip the unregistering.
void UnifiedChannelModel::clear()
{
    // Called by the setup as it closes: nothing may write to it any more.
    if (std::exchange(listening_, false))
        setup_.removeUpdateListener(this);
    // The rows move to a local first, so channels_ is already empty when gone.clear() releases the
    // channels, and whatever their end sets off finds no rows here. The master list is cleared
    // last, so the unified channels are let go before the setup channels they group.
    std::vector<std::shared_ptr<UnifiedChannel>> gone = std::move(channels_);
    channels_.clear();
    pending_.clear();
    made_.clear();
    gone.clear();
    master_.clear();
}

// --- loading ---

void UnifiedChannelModel::load(bool preview)
{
    // A preview gives each setup channel of type 0 a row of its own. The full load follows the
    // references between channels and puts companions into the row of their primary.
    if (preview)
        loadFlat();
    else
        loadAll();
}

void UnifiedChannelModel::loadAll()
{
    // Held for the whole load: channelMade then notes nothing, and place() appends without a
    // search, which relies on rebuild() taking the setup channels in master order.
    Raise bulk(bulkLoad_);
    channels_.clear();
    master_.load(false);
    rebuild();
    master_.endUpdate();
}

void UnifiedChannelModel::loadFlat()
{
    Raise bulk(bulkLoad_);
    // Unlike bulkLoad_, this flag outlasts the call. rebuild(), adoptMadeChannels() and the
    // channelMade handler go by it later, so a flat list is not regrouped by a later change.
    flat_ = true;
    channels_.clear();
    master_.load(true);
    // Calls createUnified() directly instead of ensureUnified(), so no reference to a primary
    // channel is followed and nothing is grouped.
    for (size_t i = 0; i < master_.size(); ++i)
        if (SetupChannel* channel = master_.at(i))
            createUnified(*channel);
    refreshDirty();
    master_.endUpdate();
}

void UnifiedChannelModel::rebuild()
{
    made_.clear();
    // Row and selection signals stay blocked until the function returns. Views learn of the
    // outcome as a whole, through the reset that markChanged() asks for.
    const zarn::SignalBlocker selection(selectionChanged);
    const zarn::SignalBlocker inserted(rowsInserted);
    const zarn::SignalBlocker removedRows(rowsRemoved);
    if (flat_) {
        // A flat list keeps the rows it has and only adds those that are missing. It is neither
        // grouped nor put back in master order.
        for (size_t i = 0; i < master_.size(); ++i)
            if (SetupChannel* channel = master_.at(i); channel && !findUnified(*channel))
                createUnified(*channel);
        refreshDirty();
        markChanged();
        return;
    }
    {
        SetupUndoScope scope(setup_, SetupUndoScope::Unnamed);
        // The walk uses a guarded copy of the master list, so it does not depend on that list
        // staying the same while rows are made. A channel that has died or been detached by the
        // time its turn comes is skipped.
        std::vector<zarn::GuardedPtr<SetupChannel>> list;
        list.reserve(master_.size());
        for (size_t i = 0; i < master_.size(); ++i)
            list.emplace_back(master_.at(i));
        for (const zarn::GuardedPtr<SetupChannel>& channel : list)
            if (SetupChannel* live = channel.get(); live && !live->isDetached())
                ensureUnified(*live);
    }
    // Order matters here: the rows are complete before they are sorted, and sorted before
    // refreshDirty(), which updates channels by row number. The helpers come last and are updated
    // for every live row, not just the dirty ones.
    followMasterOrder();
    refreshDirty();
    {
        SetupUndoScope scope(setup_, SetupUndoScope::Unnamed);
        const std::vector<zarn::GuardedPtr<UnifiedChannel>> list = guardedChannels();
        for (const zarn::GuardedPtr<UnifiedChannel>& channel : list)
            if (UnifiedChannel* live = channel.get())
                live->updateHelpers(scope);
    }
    markChanged();
}

void UnifiedChannelModel::markChanged()
{
    // A raised flag already promises a reset, so further marks open no update. Ten marks inside
    // one edit still lead to a single reset, after which updateEnded() has lowered the flag again.
    if (changed_)
        return;
    // The begin and end pair ties the flag to a setup update, since the end of an update is where
    // updateEnded() reads it. Setting the flag alone would leave the views waiting for some later
    // edit.
    setup_.beginInsert();
    changed_ = true;
    setup_.endInsert();
}

void UnifiedChannelModel::markRowChanged(UnifiedChannel& channel)
{
    // Uses the same bracket as markChanged(), but for one row. The same channel may be added more
    // than once, because updateEnded() drops the repeats.
    setup_.beginInsert();
    changedRows_.emplace_back(&channel);
    setup_.endInsert();
}

void UnifiedChannelModel::channelPending(UnifiedChannel& channel)
{
    pending_.emplace_back(&channel);
}

// Restores the rule that channels_[row]->row_ equals row, which sharedOf(), onUnifiedRemoved() and
// the sorting by row rely on. Rows before `from` must already be right. After erasing row 2 of 5,
// renumberRows(2) rewrites rows 2 and 3.
void UnifiedChannelModel::renumberRows(size_t from)
{
    for (size_t row = from; row < channels_.size(); ++row)
        channels_[row]->row_ = row;
}

void UnifiedChannelModel::refreshDirty()
{
    // A refresh may write, and the writes end updates that land here again:
    // the loop below picks up what they dirtied.
    if (refreshing_)
        return;
    // Stays raised over all passes, so nested calls return at once and leave their work to this
    // loop. With 3 rows the loop makes at most 5 passes, 0 to 4; what is still queued after that
    // stays in pending_ for a later call.
    Raise running(refreshing_);
    // A stored loop of companions could dirty itself for ever.
    for (size_t pass = 0; pass <= channels_.size() + 1; ++pass) {
        // Channels marked during this pass join a fresh list for the next one;
        // one not placed in the list yet waits for a later refresh.
        std::vector<zarn::GuardedPtr<UnifiedChannel>> dirty;
        std::vector<zarn::GuardedPtr<UnifiedChannel>> waiting;
        for (zarn::GuardedPtr<UnifiedChannel>& channel : std::exchange(pending_, {})) {
            UnifiedChannel* live = channel.get();
            if (!live)
                continue;
            if (live->isDirty() && !holdsRow(*live)) {
                waiting.push_back(std::move(channel));
                continue;
            }
            // Lowered as the channel leaves the queue, before update() runs. A waiting channel
            // skips this line and keeps its mark, because its entry goes back into the queue.
            live->pending_ = false;
            if (live->isDirty())
                dirty.push_back(std::move(channel));
        }
        // Put back before the test for an empty dirty list, so the entries survive the return.
        // They do not count as work either: a pass that finds only waiting channels ends the loop.
        pending_.insert(pending_.end(), std::make_move_iterator(waiting.begin()),
                        std::make_move_iterator(waiting.end()));
        if (dirty.empty())
            return;
        // Updates run in row order, as the list shows the channels.
        std::sort(dirty.begin(), dirty.end(),
                  [](const zarn::GuardedPtr<UnifiedChannel>& a, const zarn::GuardedPtr<UnifiedChannel>& b) {
                      return a->row_ < b->row_;
                  });
        SetupUndoScope scope(setup_, SetupUndoScope::Unnamed);
        for (const zarn::GuardedPtr<UnifiedChannel>& channel : dirty)
            if (UnifiedChannel* live = channel.get())
                live->update();
        // Entries are added after the updates, even for channels that died in them. updateEnded()
        // leaves out those that are gone or no longer hold a row.
        changedRows_.insert(changedRows_.end(), dirty.begin(), dirty.end());
    }
}

void UnifiedChannelModel::refreshAllNames()
{
    bool renamed = false;
    const std::vector<zarn::GuardedPtr<UnifiedChannel>> list = guardedChannels();
    // refreshAll() stands to the left of the ||, so it runs for every live channel. The other way
    // round, the first rename would keep the remaining channels from being refreshed.
    for (const zarn::GuardedPtr<UnifiedChannel>& channel : list)
        if (UnifiedChannel* live = channel.get())
            renamed = live->refreshAll() || renamed;
    if (renamed)
        markChanged();
}

// Updates the helpers of the unified channels that refer to this one's part channel. Such an
// update can lead back here for the next link, so the depth is counted in a member across the
// nested calls, and at 64 the chain is followed no further.
void UnifiedChannelModel::refreshDependants(UnifiedChannel& channel)
{
    if (dependantDepth_ >= kMaxLinkDepth)
        return;
    ++dependantDepth_;
    // Lowers the depth on every way out, the early returns and exceptions included. A missed
    // decrement would use up the limit for good and in time turn the function into a no-op.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{dependantDepth_};
    const zarn::GuardedPtr<SetupChannel> output = channel.partChannel();
    if (!output || output->isDetached())
        return;
    // The users are collected before any is updated, because updateHelpers() may write to the
    // setup and so change the very referrers being walked.
    std::vector<zarn::GuardedPtr<UnifiedChannel>> users;
    for (const zarn::RCPtr<SetupItem>& record : output->item()->getReferrers()) {
        // A referrer is a record inside some item, and the record's parent is the item that does
        // the referring. Only output items stand for channels; the rest are passed over.
        const zarn::RCPtr<SetupItem> owner = record->parentItem();
        if (!owner || owner->tid() != TID_OUTPUT)
            continue;
        if (SetupChannel* user = owner->channel())
            if (UnifiedChannel* unified = findUnified(*user); unified && unified != &channel)
                users.emplace_back(unified);
    }
    if (users.empty())
        return;
    SetupUndoScope scope(setup_, SetupUndoScope::Unnamed);
    for (const zarn::GuardedPtr<UnifiedChannel>& user : users)
        if (UnifiedChannel* live = user.get())
            live->updateHelpers(scope);
}

// Walks backwards from this channel to those that read it and only marks them; their update is
// left to refreshDirty(). The units and setup members are the starting points.
void UnifiedChannelModel::markReadersPending(const UnifiedChannel& channel)
{
    std::vector<zarn::RCPtr<SetupItem>> read;
    for (const UnifiedChannel::Slot slot : {UnifiedChannel::UnitsSlot, UnifiedChannel::SetupSlot})
        if (const SetupChannel* member = channel.member(slot); member && !member->isDetached())
            read.push_back(member->item());
    // A modifier hands its source on to the channel it works for; a stored
    // loop of modifiers is walked once.
    std::unordered_set<const SetupItem*> seen;
    // The limit comes on top of the seen set and bounds the walk as a whole. With 10 rows it stops
    // once more than 74 items have been seen.
    while (!read.empty() && seen.size() <= channels_.size() + kMaxLinkDepth) {
        const zarn::RCPtr<SetupItem> item = std::move(read.back());
        read.pop_back();
        for (const zarn::RCPtr<SetupItem>& record : item->getReferrers()) {
            zarn::RCPtr<SetupItem> owner = record->parentItem();
            if (!owner || owner->tid() != TID_OUTPUT || !seen.insert(owner.get()).second)
                continue;
            // A modifier is not marked itself but queued, so that its own readers are looked up in
            // turn. If modifier M reads this channel and B reads M, the first round queues M and
            // the second marks B.
            if (InputModifierChain::isModifierItem(*owner)) {
                read.push_back(std::move(owner));
                continue;
            }
            if (SetupChannel* user = owner->channel())
                if (UnifiedChannel* unified = findUnified(*user); unified && unified != &channel)
                    unified->markUpdatePending();
        }
    }
}

void UnifiedChannelModel::applyUnitPreferences()
{
    const std::vector<zarn::GuardedPtr<UnifiedChannel>> list = guardedChannels();
    for (const zarn::GuardedPtr<UnifiedChannel>& channel : list)
        if (UnifiedChannel* live = channel.get())
            live->updateDisplayUnitsChain();
}

void UnifiedChannelModel::updateEnded()
{
    // Taken before the count goes down, so a depth of 1 means that this end closes the last open
    // update. Inner ends only lower the count and leave refreshing and reporting to the outermost
    // one.
    const bool outermost = updateDepth_ <= 1;
    // This refresh runs while the closing update is still counted, so that updates ended by its
    // own writes are taken for inner ones and tell the views nothing halfway. The second call
    // below picks up what is still queued once the count is down.
    if (outermost)
        refreshDirty();
    // Clamped at zero, so an end that comes without a counted begin cannot push the depth negative
    // and make a later nested update look like the outermost.
    updateDepth_ = std::max(0, updateDepth_ - 1);
    if (!outermost)
        return;
    refreshDirty();
    // Both the rows and the flag are taken out before anything is announced, so marks made by a
    // listener start a fresh round. A reset covers all rows, which is why the single rows are then
    // dropped.
    std::vector<zarn::GuardedPtr<UnifiedChannel>> rows = std::exchange(changedRows_, {});
    if (std::exchange(changed_, false)) {
        notifyReset();
        return;
    }
    // Only rows changed in place: the views hear of those rows, each once.
    std::vector<UnifiedChannel*> changed;
    changed.reserve(rows.size());
    for (const zarn::GuardedPtr<UnifiedChannel>& channel : rows)
        if (UnifiedChannel* live = channel.get(); live && holdsRow(*live))
            changed.push_back(live);
    if (changed.empty())
        return;
    // Sorting comes first because std::unique only drops neighbours that are equal. Channels at
    // rows 4, 1, 4 become 1, 4, 4 and then 1, 4.
    std::sort(changed.begin(), changed.end(),
              [](const UnifiedChannel* a, const UnifiedChannel* b) { return a->row_ < b->row_; });
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    // A listener of rowsChanged may destroy this model, so nothing of it is touched after the
    // signal until the guard has been asked.
    zarn::GuardedPtr<zarn::Model> self(this);
    rowsChanged.emit(changed);
    if (!self)
        return;
    zarn::ModelSelection selection;
    for (const UnifiedChannel* channel : changed)
        if (holdsRow(*channel))
            selection.add(index(static_cast<int>(channel->row_), 0, zarn::ModelIndex::invalid()));
    if (!selection.isEmpty())
        notifySelection(selection);
}

void UnifiedChannelModel::refresh()
{
    // The master list goes first, since its refresh may make channels, which are noted in made_.
    // They get their rows next, and refreshDirty() then finds them already placed.
    master_.refresh();
    adoptMadeChannels();
    refreshDirty();
}

void UnifiedChannelModel::adoptMadeChannels()
{
    if (made_.empty() || flat_)
        return;
    const std::vector<zarn::GuardedPtr<SetupChannel>> made = std::exchange(made_, {});
    // Placing a row among the others asks the master list for rows that the
    // edit keeps moving; the edit's end orders the rows once (followMasterOrder).
    Raise appending(bulkLoad_);
    SetupUndoScope scope(setup_, SetupUndoScope::Unnamed);
    for (const zarn::GuardedPtr<SetupChannel>& channel : made)
        if (SetupChannel* live = channel.get(); live && !live->isDetached())
            ensureUnified(*live);
}

std::vector<zarn::GuardedPtr<UnifiedChannel>> UnifiedChannelModel::guardedChannels() const
{
    // The copy lets callers update channels while channels_ grows or shrinks. The guards do not
    // keep a channel alive, so each has to be asked again right before use.
    std::vector<zarn::GuardedPtr<UnifiedChannel>> list;
    list.reserve(channels_.size());
    for (const std::shared_ptr<UnifiedChannel>& channel : channels_)
        list.emplace_back(channel.get());
    return list;
}

// --- making unified channels ---

UnifiedChannel* UnifiedChannelModel::ensureUnified(SetupChannel& channel, int depth)
{
    // Only channels of type 0 get a row. For a companion whose primary is of another type, the
    // inner call returns null and the companion falls through to a row of its own.
    if (channel.cachedType() != 0)
        return nullptr;
    if (UnifiedChannel* found = findUnified(channel))
        return found;
    // Follows the reference up to the primary and joins its row on the way back. If C refers to B
    // and B to A, a call for C first makes the row of A, then inserts B, then C. At depth 64 the
    // reference is ignored and the channel gets its own row, which ends the recursion on a loop.
    if (const zarn::RCPtr<SetupItem> primaryItem = channel.crossReference(ChannelRid::SensorOutput);
        primaryItem && depth < kMaxLinkDepth) {
        SetupChannel* primary = master_.channelOfItem(primaryItem);
        // A reference that leads to no setup channel is an error and stops the call, rather than
        // passing the companion off as a channel of its own.
        if (!primary)
            throw zarn::InternalException(zarn::String(u"Invalid reference in file (RID_SENSOR_OUTPUT)"));
        if (UnifiedChannel* owner = ensureUnified(*primary, depth + 1)) {
            owner->insert(zarn::GuardedPtr<SetupChannel>(&channel));
            return owner;
        }
    }
    return createUnified(channel);
}

UnifiedChannel* UnifiedChannelModel::createUnified(SetupChannel& channel)
{
    if (channel.cachedType() != 0)
        return nullptr;
    auto unified = std::make_shared<UnifiedChannel>(*this, zarn::GuardedPtr<SetupChannel>(&channel));
    UnifiedChannel* made = unified.get();
    // The raw pointer taken above stays usable after the move, because the list now owns the
    // channel. Placing it first also means that onUnifiedRemoved() finds a row to erase from the
    // moment it is connected.
    place(std::move(unified), channel);
    made->removed.connect(this, &UnifiedChannelModel::onUnifiedRemoved);
    markChanged();
    return made;
}

void UnifiedChannelModel::place(std::shared_ptr<UnifiedChannel> channel, const SetupChannel& first)
{
    // A load takes the setup channels in order: no search for the place.
    if (bulkLoad_ || channels_.empty()) {
        channels_.push_back(std::move(channel));
        renumberRows(channels_.size() - 1);
        return;
    }
    // The position of the new channel in the master list. If it is the last there, or not listed
    // at all, the row goes to the end without a search.
    const int k = master_.indexOf(&first);
    if (k < 0 || static_cast<size_t>(k) + 1 == master_.size()) {
        channels_.push_back(std::move(channel));
        renumberRows(channels_.size() - 1);
        return;
    }
    // Rows follow the setup channels' order: find the neighbours of `first`.
    for (size_t i = channels_.size(); i-- > 0;) {
        // Searched from the back, by the first master row of each unified channel. With rows
        // starting at 0, 2 and 5, a channel at 3 passes the row at 5 and lands behind the one at
        // 2; a channel at 4 is the direct neighbour of 5 and goes right before it.
        const int lowest = firstMasterRow(*channels_[i]);
        if (lowest == k + 1) {
            channels_.insert(channels_.begin() + static_cast<std::ptrdiff_t>(i), std::move(channel));
            renumberRows(i);
            return;
        }
        if (k >= lowest) {
            channels_.insert(channels_.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(channel));
            renumberRows(i + 1);
            return;
        }
    }
    channels_.push_back(std::move(channel));
    renumberRows(channels_.size() - 1);
}

// A row is placed by its earliest listed member: with members at 7 and 4 the result is 4. Members
// that the master list does not know are ignored, and -1 means that none is listed.
int UnifiedChannelModel::firstMasterRow(const UnifiedChannel& channel) const
{
    int lowest = -1;
    for (const UnifiedChannel::Slot slot :
         {UnifiedChannel::UnitsSlot, UnifiedChannel::SetupSlot, UnifiedChannel::RawSlot, UnifiedChannel::RevertSlot})
        if (const SetupChannel* member = channel.member(slot)) {
            const int at = master_.indexOf(member);
            if (at >= 0 && (lowest < 0 || at < lowest))
                lowest = at;
        }
    return lowest;
}

void UnifiedChannelModel::followMasterOrder()
{
    // Only a move in the store (an undone one, an import placing a channel
    // the new setup had) takes rows out of order; placing new rows keeps it.
    std::vector<std::pair<int, std::shared_ptr<UnifiedChannel>>> rows;
    rows.reserve(channels_.size());
    bool sorted = true;
    for (const std::shared_ptr<UnifiedChannel>& channel : channels_) {
        // A row whose members are not listed (yet) stays behind the row before it.
        int at = firstMasterRow(*channel);
        // An unlisted row borrows the number of the row before it, or -1 at the very top. Starts
        // of 3, unlisted, 1 are read as 3, 3, 1 and sort to 1, 3, 3, so the unlisted row moves
        // along with its predecessor.
        if (at < 0)
            at = rows.empty() ? -1 : rows.back().first;
        sorted = sorted && (rows.empty() || rows.back().first <= at);
        rows.emplace_back(at, channel);
    }
    if (sorted)
        return;
    // The sort must be stable, because rows with borrowed numbers tie with their predecessor and
    // could otherwise end up in front of it.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Overwriting the slots one by one ends no channel's life, since `rows` shares ownership of
    // all of them until each is moved back.
    for (size_t row = 0; row < rows.size(); ++row)
        channels_[row] = std::move(rows[row].second);
    renumberRows(0);
    markChanged();
}

void UnifiedChannelModel::onUnifiedRemoved(Channel& channel)
{
    const auto* own = dynamic_cast<const UnifiedChannel*>(&channel);
    // A channel that holds no row, for instance because it has already been erased, is ignored, so
    // its stale row number cannot take out another channel.
    if (!own || !holdsRow(*own))
        return;
    // Kept until the erase is done: the channel dies as this slot returns.
    const size_t row = own->row_;
    const std::shared_ptr<UnifiedChannel> dying = channels_[row];
    channels_.erase(channels_.begin() + static_cast<std::ptrdiff_t>(row));
    renumberRows(row);
    markChanged();
}

// --- channel operations ---

zarn::String UnifiedChannelModel::defaultName(int kind) const
{
    const char16_t* pattern = u"Channel %1";
    switch (kind) {
    case 2: pattern = u"CAN1 %1"; break;
    case 3: pattern = u"CAN2 %1"; break;
    case 5: pattern = u"Text %1"; break;
    case 8: pattern = u"Logic %1"; break;
    case 9: pattern = u"Notification %1"; break;
    case 10: pattern = u"Selector %1"; break;
    case 11: pattern = u"Gradient %1"; break;
    case 12: pattern = u"Filter %1"; break;
    // Both kinds draw from the same series, so their default names never repeat each other.
    case 13:
    case 14: pattern = u"Timer %1"; break;
    default: break;
    }
    // Returns the lowest free number, not the next one after the highest: with "Timer 1" and
    // "Timer 3" taken, a new timer becomes "Timer 2". Only the names of unified channels are
    // compared.
    for (int n = 1;; ++n) {
        zarn::String name = zarn::translate(pattern).arg(n).str();
        if (!findByName(name))
            return name;
    }
}

UnifiedChannel* UnifiedChannelModel::createChannel(int kind)
{
    return createChannel(kind, defaultName(kind));
}

UnifiedChannel* UnifiedChannelModel::createChannel(int kind, const zarn::String& name)
{
    const std::shared_ptr<setupparts::Channel> made = setup_.addChannel(kind, name).lock();
    // Null when the setup made nothing or answered with something other than a unified channel.
    // The lock ends with the function, so the pointer is borrowed and not owned by the caller.
    auto* unified = dynamic_cast<UnifiedChannel*>(made.get());
    return unified;
}

zarn::ModelIndex UnifiedChannelModel::createChannelIndex(int kind)
{
    const UnifiedChannel* made = createChannel(kind);
    const int row = made ? rowOf(*made) : -1;
    return row >= 0 ? zarn::ModelIndex(row, 0) : zarn::ModelIndex::invalid();
}

std::weak_ptr<setupparts::Channel> UnifiedChannelModel::addChannel(int kind, uint16_t tid, const zarn::String& name)
{
    const std::weak_ptr<setupparts::Channel> made = master_.addChannel(kind, tid, name);
    const std::shared_ptr<setupparts::Channel> channel = made.lock();
    auto* setupChannel = dynamic_cast<SetupChannel*>(channel.get());
    // The master's own pointer is handed back when there is no unified channel to offer, so a
    // channel of another type still reaches the caller.
    if (!setupChannel)
        return made;
    UnifiedChannel* unified = ensureUnified(*setupChannel);
    if (!unified)
        return made;
    {
        // The scope closes before the result is looked up, so sharedOf() reads the row as it
        // stands after the helpers' changes, and gives an empty pointer if the channel lost its
        // row in them.
        SetupUndoScope scope(setup_, SetupUndoScope::Unnamed);
        unified->updateHelpers(scope);
    }
    return sharedOf(unified);
}

void UnifiedChannelModel::renameChannel(const zarn::GuardedPtr<UnifiedChannel>& channel, const zarn::String& requested)
{
    UnifiedChannel* target = channel.get();
    if (!target)
        return;
    // Everything from the first "_raw" on is cut off: "Oil_raw" becomes "Oil" and "a_raw_b"
    // becomes "a". A bare "_raw" leaves nothing and is refused below as blank.
    const size_t cut = std::u16string_view(requested).find(u"_raw");
    const zarn::String name =
        cut == std::u16string_view::npos ? requested : zarn::String(std::u16string(std::u16string_view(requested).substr(0, cut)));
    // Stands before the checks, because the channel would otherwise find its own name taken and
    // report an error for an unchanged text.
    if (name == target->name())
        return;
    if (setup_.isPredefinedName(name)) {
        showErrorMessage(zarn::translate(u"Can't set channel to reserved name \"%0\"").arg(name).str());
        return;
    }
    if (name.empty()) {
        showErrorMessage(zarn::translate(u"Can't set a blank channel name").str());
        return;
    }
    // Both lists are asked, since a setup channel inside a group can have a name that no row
    // shows.
    if (findByName(name) || master_.findByName(name)) {
        showErrorMessage(zarn::translate(u"A channel already exists called \"%0\"").arg(name).str());
        return;
    }
    {
        // The undo step refreshes all names after an undo or redo, because it replays the stored
        // changes without passing through this function.
        SetupUndoScope scope(setup_, std::make_unique<RenameChannelUndoMacro>(
                                         *this, zarn::translate(u"Rename channel '%0' to '%1'")
                                                    .arg(target->name())
                                                    .arg(name)
                                                    .str()));
        target->setName(name, 0);
        // Inside the step, so that views hear of the row once, when it ends.
        markRowChanged(*target);
    }
}

void UnifiedChannelModel::setPrimarySource(const zarn::GuardedPtr<Channel>& channel,
                                           const zarn::GuardedPtr<Channel>& source)
{
    Channel* target = channel.get();
    if (!target)
        return;
    // Two null sources count as the same, so clearing an unset source leaves no undo step behind.
    // A null source on a channel that has one is a real change and goes through.
    Channel* current = target->source(ChannelRid::Source).get();
    Channel* wanted = source.get();
    // A unified source stands for the setup channel it resolves to.
    const bool same = current == wanted || (current && wanted && wanted->channelForItem(current->item()).isValid());
    if (same)
        return;
    {
        SetupUndoScope scope(setup_, std::make_unique<SetPrimarySourceUndoMacro>(
                                         *this, zarn::translate(u"Set primary source on channel '%0'")
                                                    .arg(target->label())
                                                    .str()));
        target->setSource(ChannelRid::Source, source);
        // A text channel that gains a source gains its raw twin in the same step.
        if (auto* unified = dynamic_cast<UnifiedChannel*>(target))
            unified->updateHelpers(scope);
        markChanged();
    }
}

void UnifiedChannelModel::repairStringChannel(const zarn::GuardedPtr<Channel>& channel)
{
    Channel* target = channel.get();
    const zarn::GuardedPtr<SetupChannel> own = target ? target->primaryChannel() : zarn::GuardedPtr<SetupChannel>();
    if (!own || own->isDetached())
        return;
    master_.repairStringChannel(*own, u"_string");
}

bool UnifiedChannelModel::removeRows(const zarn::ModelSelection& selection)
{
    const std::vector<int> rows = selection.uniqueRows();
    std::vector<zarn::GuardedPtr<UnifiedChannel>> doomed;
    // Collected from the last row to the first, so rows 1 and 4 are removed as 4, then 1. A
    // predefined channel throws while still collecting, before anything is removed, so the
    // selection is refused as a whole.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        UnifiedChannel* channel = *row >= 0 ? at(static_cast<size_t>(*row)) : nullptr;
        if (!channel)
            continue;
        if (channel->kindFlags() & ChannelKind::FixedInput)
            throw zarn::Exception(zarn::translate(u"Can't delete predefined channel \"%0\"").arg(channel->name()).str());
        doomed.emplace_back(channel);
    }
    if (doomed.empty())
        return true;
    const zarn::String label = doomed.size() >= 2
                                   ? zarn::translate(u"Remove Channels").str()
                                   : zarn::translate(u"Remove Channel: %0").arg(doomed.front()->name()).str();
    SetupUndoScope scope(setup_, label);
    // One undo step covers the whole selection. Removing one channel may take another with it,
    // hence the test of each guard before its turn.
    for (const zarn::GuardedPtr<UnifiedChannel>& channel : doomed)
        if (UnifiedChannel* live = channel.get())
            live->remove();
    return true;
}

zarn::String UnifiedChannelModel::labelOf(const zarn::String& name) const
{
    // A row's own name wins; next, the name of a grouped setup channel yields the label of its
    // row. A setup channel without a row answers for itself, and an unknown name gives an empty
    // text.
    if (UnifiedChannel* unified = findByName(name))
        return unified->label();
    if (SetupChannel* channel = master_.findByName(name)) {
        if (UnifiedChannel* unified = findUnified(*channel))
            return unified->label();
        return channel->label();
    }
    return {};
}

zarn::String UnifiedChannelModel::labelForName(const zarn::String& name) const
{
    return labelOf(name);
}

// --- lookups ---

UnifiedChannel* UnifiedChannelModel::findUnified(const SetupChannel& channel) const
{
    SetupChannel* owner = const_cast<SetupChannel&>(channel).owningChannel();
    if (!owner)
        return nullptr;
    // A unified channel binds each member as it takes it (and a channel bound
    // elsewhere cannot join), so the binding is the answer: no scan of every
    // unified channel, which made loads and imports quadratic.
    auto* unified = dynamic_cast<UnifiedChannel*>(owner->unifiedChannel().get());
    // The binding is confirmed by asking the unified channel whether it really contains the owner,
    // so a binding that is not matched by membership counts as no row.
    return unified && unified->contains(*owner) ? unified : nullptr;
}

UnifiedChannel* UnifiedChannelModel::findByName(const zarn::String& name) const
{
    for (const std::shared_ptr<UnifiedChannel>& channel : channels_)
        if (channel->name() == name)
            return channel.get();
    return nullptr;
}

int UnifiedChannelModel::rowOf(const Channel& channel) const
{
    const auto* setupChannel = dynamic_cast<const SetupChannel*>(&channel);
    for (size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].get() == &channel || (setupChannel && channels_[i]->contains(*setupChannel)))
            return static_cast<int>(i);
    return -1;
}

UnifiedChannel* UnifiedChannelModel::unifiedOfItem(const zarn::RCPtr<SetupItem>& item) const
{
    SetupChannel* channel = master_.channelOfItem(item);
    return channel ? findUnified(*channel) : nullptr;
}

std::shared_ptr<UnifiedChannel> UnifiedChannelModel::sharedOf(const ::UnifiedChannel* channel) const
{
    // Each channel knows its row: no scan, which made imports quadratic.
    const auto* own = dynamic_cast<const UnifiedChannel*>(channel);
    // Holding a row is checked first because the stored number means nothing for a channel outside
    // the list and would index a stranger or run past the end.
    return own && holdsRow(*own) ? channels_[own->row_] : nullptr;
}

zarn::RefCountedGuardedPtr<ChannelFilterModel> UnifiedChannelModel::getFilterModel(uint32_t flags)
{
    // One filter model is shared by all who ask with the same flags. The entry is guarded, so an
    // empty one means either a first request or a model that has since gone, and both are answered
    // with a new one.
    zarn::RefCountedGuardedPtr<ChannelFilterModel>& held = filterModels_[flags];
    if (!held) {
        held = new ChannelFilterModel(flags);
        held->setSource(this);
    }
    return held;
}

Channel* UnifiedChannelModel::findFilteredByName(const zarn::String& name, uint32_t flags)
{
    return getFilterModel(flags)->findByName(name);
}

std::weak_ptr<setupparts::Channel> UnifiedChannelModel::channelByName(const zarn::String& name) const
{
    // Rows come before the master list, so a name found in both gives the unified channel. The
    // master list answers for names that no row carries.
    if (UnifiedChannel* unified = findByName(name))
        return sharedOf(unified);
    return master_.channelByName(name);
}

std::vector<std::weak_ptr<setupparts::Channel>> UnifiedChannelModel::channelsOfType(uint32_t filter) const
{
    // The document's callers ask by its own rule, which also offers the
    // CAN-received inputs under 0x10000.
    std::vector<std::weak_ptr<setupparts::Channel>> kept;
    for (const std::shared_ptr<UnifiedChannel>& channel : channels_)
        if (!::channelFilterRejects(filter, channel->kindFlags()))
            kept.push_back(channel);
    return kept;
}

std::weak_ptr<setupparts::Channel> UnifiedChannelModel::channelForItem(const zarn::RCPtr<SetupItem>& item) const
{
    if (UnifiedChannel* unified = unifiedOfItem(item))
        return sharedOf(unified);
    return master_.channelForItem(item);
}

// --- zarn::Model ---

int UnifiedChannelModel::rowCount(const zarn::ModelIndex& parent) const
{
    // The list has no levels: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(channels_.size());
}

int UnifiedChannelModel::columnCount(const zarn::ModelIndex&) const
{
    return 1;
}

zarn::String UnifiedChannelModel::text(const zarn::ModelIndex& index, int) const
{
    // A negative row is caught before the cast, which would turn -1 into the largest size_t.
    UnifiedChannel* channel = index.row() >= 0 ? at(static_cast<size_t>(index.row())) : nullptr;
    return channel ? channel->name() : zarn::String();
}

namespace {

UnifiedChannelModel::NameEditor& nameEditor()
{
    // One editor factory serves all models of the process. Being local to the function, it is
    // built on first use and does not depend on the order in which other statics start.
    static UnifiedChannelModel::NameEditor editor;
    return editor;
}

} // namespace

void UnifiedChannelModel::setNameEditor(NameEditor editor)
{
    nameEditor() = std::move(editor);
}

wxWindow* UnifiedChannelModel::createEditor(wxWindow* parent, zarn::Model& gridModel, const zarn::ModelIndex& index,
                                            const zarn::Variant&, zarn::ModelEditorHost* host)
{
    // With no factory set, or an empty one set later, names cannot be edited in place and the
    // caller gets null.
    const NameEditor& make = nameEditor();
    if (!make)
        return nullptr;
    zarn::ModelIndex own = index;
    if (&gridModel != this) {
        // The index belongs to the grid's model, not necessarily to this one. A filtered list has
        // rows of its own, so its index is mapped back, but only if it filters this very list; any
        // other model is turned down.
        const auto* filtered = dynamic_cast<const ChannelFilterModel*>(&gridModel);
        if (!filtered || filtered->source() != this)
            return nullptr;
        own = filtered->mapToSource(index);
    }
    UnifiedChannel* channel = own.row() >= 0 ? at(static_cast<size_t>(own.row())) : nullptr;
    // A predefined channel keeps the display's fixed output name, whichever
    // list asks.
    if (!channel || channel->isPredefined())
        return nullptr;
    // The editor may outlive the row, and the model.
    const zarn::GuardedPtr<UnifiedChannelModel> self(this);
    const zarn::GuardedPtr<UnifiedChannel> target(channel);
    const auto commit = [self, target](const zarn::String& text) {
        if (!self || !target)
            return;
        self->renameChannel(target, text);
        // The views go back to the edited cell, wherever the name put its row.
        if (self && target) {
            const int row = self->rowOf(*target);
            if (row >= 0)
                self->notifySelection(zarn::ModelSelection(self->index(row, 0, zarn::ModelIndex::invalid())));
        }
    };
    // The editor is the host's child and goes before it.
    const auto finish = [host] {
        if (host != nullptr)
            host->closeEditor(zarn::CloseEditorAction::Commit);
    };
    return make(parent, channel->name(), commit, finish);
}

zarn::String UnifiedChannelModel::columnHeaderText(int, const zarn::ModelIndex&) const
{
    return zarn::translate(u"Channel").str();
}

} // namespace channels
