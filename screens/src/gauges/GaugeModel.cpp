/*
 * Keeps the gauge tree of one page in step with the document's items and shows that tree to views
 * as a zarn::Model. reload builds it from the store, onSetupNodeEvent follows later insertions,
 * removals and moves, and edits made here go through GaugeGroup. Structure changes belong inside a
 * Bracket: the first structureChanged announces a reset, and the outermost endUpdate completes it.
 * Value changes gather in pending_ and go out after that, at once or by a posted delegate. The
 * tables groups_, byItem_ and names_ stand beside the tree for quick lookup.
 */
#include <screens/gauges/GaugeModel.h>

#include <screens/gauges/GaugeFactory.h>
#include <screens/gauges/GaugeGroup.h>
#include <screens/gauges/GaugeRenderer.h>
#include <screens/gauges/GaugeRoot.h>
#include <screens/gauges/ItemValueAccessors.h>
#include <screens/selection/GaugeSelection.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/thread/MessageDelegate.h"
#include "zarn/thread/MessageDelegateServer.h"

#include <algorithm>
#include <exception>
#include <string>

namespace {

// Appends what lies below the gauge, holders before their members. The gauge itself is not added,
// so callers that need it put it in first.
void gaugeModelCollect(Gauge& gauge, std::vector<Gauge*>& out)
{
    for (int index = 0; index < gauge.childCount(); ++index) {
        Gauge* member = gauge.child(index);
        out.push_back(member);
        gaugeModelCollect(*member, out);
    }
}

// Goes depth first through what lies below the holder; the holder itself is not compared.
std::shared_ptr<Gauge> gaugeModelSearch(Gauge& holder, const SetupItem* item)
{
    for (int index = 0; index < holder.childCount(); ++index) {
        Gauge* member = holder.child(index);
        if (member->item().get() == item)
            return member->shared_from_this();
        if (std::shared_ptr<Gauge> found = gaugeModelSearch(*member, item))
            return found;
    }
    return {};
}

// A gauge can outlive the tree if someone else holds a reference, so each one in the branch is cut
// off from the model, members before their holder.
void gaugeModelLetGo(Gauge& gauge)
{
    for (int index = 0; index < gauge.childCount(); ++index)
        gaugeModelLetGo(*gauge.child(index));
    gauge.detachFromModel();
}

} // namespace

// --- GaugeModelPrivate ---

GaugeModelPrivate::GaugeModelPrivate(Gauge* gauge) : gauge_(gauge) {}

// A null node fails the cast as well and throws, which is why gaugeAt asks hasNode first.
const GaugeModelPrivate& GaugeModelPrivate::cast(const zarn::ModelPrivate* node)
{
    const auto* own = dynamic_cast<const GaugeModelPrivate*>(node);
    if (!own)
        throw zarn::Exception(zarn::String(u"GaugeModelPrivate: Invalid cast"));
    return *own;
}

// Each index is made with a node object of its own, so nodes are compared by the gauge they hold
// and not by address.
bool GaugeModelPrivate::equals(const zarn::ModelPrivate* other) const
{
    return gauge() == cast(other).gauge();
}

// --- brackets ---

class GaugeModel::Bracket {
public:
    // Keeps an update open for as long as the object lives. It cannot be copied, since a copy
    // would end the same update twice.
    explicit Bracket(GaugeModel& model) : model_(model) { model_.beginUpdate(); }
    Bracket(const Bracket&) = delete;
    Bracket& operator=(const Bracket&) = delete;
    // A failed edit still ends its bracket, so views see their one reset.
    ~Bracket() noexcept
    {
        // An exception that leaves a noexcept destructor ends the program, so standard exceptions
        // are logged here instead.
        try {
            model_.endUpdate();
        } catch (const std::exception& e) {
            zarn::logging::error("GaugeModel: ", e.what());
        }
    }

private:
    GaugeModel& model_;
};

GaugeModel::GaugeModel(SetupModel& setup, zarn::RCPtr<SetupItem> pageItem, uint16_t pageNumber)
    : setup_(&setup), pageItem_(std::move(pageItem)), pageNumber_(pageNumber)
{
    // Without a valid page item gaugeGroup_ stays null and no gauges are read from the store; the
    // methods that use the group test for this.
    if (pageItem_ && pageItem_->isValid())
        gaugeGroup_ = pageItem_->group(TID_GAUGE, 1);
    setup_->addUpdateListener(this);
    if (gaugeGroup_) {
        gaugeGroup_->addListener(this);
        listening_ = true;
    }
    // The tree starts as an empty root; the gauges come with reload.
    root_ = std::make_shared<GaugeRoot>(this);
}

GaugeModel::~GaugeModel()
{
    // The selection leaves the document while this model is still live.
    selection_.reset();
    if (listening_)
        gaugeGroup_->removeListener(this);
    // Both listeners go before the tree is taken apart, so no store event meets a half-dropped
    // tree. Notices still waiting are discarded unsent.
    setup_->removeUpdateListener(this);
    pending_.clear();
    pendingAt_.clear();
    dropTree();
    root_->detachFromModel();
    if (pageZero_.item)
        pageZero_.item->removeListener(&pageZero_);
}

// The item of page zero is looked up and listened to when the first follower comes. If it is not
// there, the follower is kept all the same and the next call looks again.
void GaugeModel::followPageZero(Gauge* follower)
{
    if (!pageZero_.item) {
        pageZero_.item = setup_->screenPageItem(0);
        if (pageZero_.item)
            pageZero_.item->addListener(&pageZero_);
    }
    pageZero_.followers.add(follower);
}

void GaugeModel::unfollowPageZero(Gauge* follower)
{
    pageZero_.followers.remove(follower);
}

void GaugeModel::PageZeroRelay::onSetupNodeEvent(const SetupNodeEvent&)
{
    // A batch's notices go out after all of its changes: the followers read
    // the end state at its first notice, and what its listeners change comes
    // in the next batch. Outside a batch each change is told as it is made.
    if (model.setup_->isInserting()) {
        const uint64_t batch = model.setup_->notificationBatch();
        if (toldInBatch == batch)
            return;
        toldInBatch = batch;
    }
    followers.forEach([](Gauge& follower) { follower.onPageZeroChanged(); });
}

// Made at the first call and given its model then; later calls return the same selection.
GaugeSelection& GaugeModel::selection()
{
    if (!selection_) {
        selection_ = std::make_unique<GaugeSelection>();
        selection_->setModel(this);
    }
    return *selection_;
}

// A label source, when one is set, takes precedence over the document's page name.
zarn::String GaugeModel::pageLabel() const
{
    return pageLabelSource_ ? pageLabelSource_() : setup_->pageName(pageNumber_);
}

// --- making and loading ---

std::shared_ptr<Gauge> GaugeModel::makeGauge(const zarn::RCPtr<SetupItem>& item)
{
    return GaugeFactory::makeGauge(this, item);
}

// Picks the group that the gauge really goes to. No wanted group, as after a lookup that found
// none, also means the root.
GaugeGroup& GaugeModel::attachTargetFor(Gauge& gauge, GaugeGroup* wanted)
{
    // A hand-made file may name the group itself or one of its members: that
    // would make the tree a loop, so such a gauge stays at the top level.
    if (!wanted || wanted == &gauge || gauge.isAncestorOf(wanted))
        return *root_;
    return *wanted;
}

// Gives null if the factory makes nothing of the item or a zarn::Exception was logged, so one bad
// item does not keep the rest of the page from loading. Other exceptions reach the caller.
std::shared_ptr<Gauge> GaugeModel::loadItem(const zarn::RCPtr<SetupItem>& item, int index)
{
    try {
        std::shared_ptr<Gauge> gauge = makeGauge(item);
        if (!gauge)
            return nullptr;
        gauge->loadInserted();
        // A group is entered in groups_ as soon as it is loaded, because groupOf finds only
        // entered groups and the members that follow look for theirs by UUID.
        if (GaugeGroup* group = gauge->asGroup()) {
            if (zarn::uuidIsNil(group->uuid()))
                zarn::logging::warning("Group with null UUID detected on page ", pageNumber_);
            else
                groups_[group->uuid()] = std::static_pointer_cast<GaugeGroup>(gauge);
        }
        GaugeGroup& parent = attachTargetFor(*gauge, groupOf(gauge->groupUuid()).get());
        parent.append(gauge);
        parent.updateGeometry();
        return gauge;
    } catch (const zarn::Exception& e) {
        zarn::logging::error("Failed to load Gauge ", index, " on page ", pageNumber_, " due to error: ", e.what());
        return nullptr;
    }
}

// Gauges are cut off from the model while the member lists are still there to walk. groups_ owns
// its groups by shared_ptr, so it has to be emptied too, or dropped groups would live on.
void GaugeModel::dropTree()
{
    for (const std::shared_ptr<Gauge>& gauge : root_->members())
        gaugeModelLetGo(*gauge);
    root_->clearChildren();
    groups_.clear();
    names_.clear();
    byItem_.clear();
}

// The result is the update depth after this method's own bracket has closed: 0 means that the
// update is finished, more that an outer one still holds the reset back.
int GaugeModel::reload()
{
    {
        Bracket bracket(*this);
        const bool hadMembers = root_->childCount() > 0;
        dropTree();
        if (hadMembers)
            structureChanged();
        if (gaugeGroup_ && pageItem_->isValid()) {
            // While loading_ is set, onGaugeChanged ignores the gauges, so filling a page does not
            // queue a notice for each. The earlier value is put back on both paths.
            const bool wasLoading = loading_;
            loading_ = true;
            try {
                const int count = gaugeGroup_->size();
                for (int index = 0; index < count; ++index)
                    loadItem(gaugeGroup_->item(index), index);
            } catch (...) {
                loading_ = wasLoading;
                throw;
            }
            loading_ = wasLoading;
        }
        root_->renumberDepthOrders();
        structureChanged();
    }
    return updateDepth_;
}

// Works from the last member to the first and deletes members before their group, so the group's
// item goes when theirs are already gone.
void GaugeModel::deleteWithItems(const std::shared_ptr<Gauge>& gauge)
{
    // Copies: each removal changes the member list.
    std::vector<std::shared_ptr<Gauge>> members;
    if (GaugeGroup* group = gauge->asGroup())
        members = group->members();
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        deleteWithItems(*it);
    if (gauge->item() && gauge->item()->isValid())
        gauge->removeFromSetup();
    // The store's report of the removal may have taken it out already.
    if (gauge->parent())
        removeFromTree(*gauge);
}

void GaugeModel::clear()
{
    Bracket bracket(*this);
    const GaugeList top = root_->members();
    for (const std::shared_ptr<Gauge>& gauge : top) {
        // Each top-level gauge is deleted, with its members, under an undo text that bears its
        // name, or within a scope that is already open.
        SetupUndoScope scope =
            SetupUndoScope::openOrJoin(*setup_, zarn::translate(u"Delete %0").arg(gauge->name()).str());
        deleteWithItems(gauge);
        scope.close();
    }
    groups_.clear();
    if (root_->childCount() > 0)
        throw zarn::InternalException(zarn::String(u"GaugeModel::clear() fail (1)"));
    if (!gaugeGroup_)
        return;
    // Checks the store itself after the tree: an item that still carries a gauge code means the
    // deletion did not finish. Items without a code, or with one of the two codes for no gauge,
    // may stay.
    for (int index = 0; index < gaugeGroup_->size(); ++index) {
        uint16_t code = 0;
        const zarn::RCPtr<SetupItem> item = gaugeGroup_->item(index);
        if (item && item->getValueTP<uint16_t>(VID_GAUGE, &code) && code != kNoGaugeCodeA && code != kNoGaugeCodeB)
            throw zarn::InternalException(zarn::String(u"GaugeModel::clear() fail (2)"));
    }
}

// --- the tree ---

const GaugeModel::GaugeList& GaugeModel::gauges() const noexcept
{
    return root_->members();
}

// An index entry may have expired or may name a gauge that is not under the holder, such as one
// that was taken out but is still referenced, so a hit is checked before it is returned.
std::shared_ptr<Gauge> GaugeModel::findUnder(const SetupItem* item, Gauge& holder) const
{
    const auto found = byItem_.find(item);
    if (found == byItem_.end())
        return {};
    std::shared_ptr<Gauge> gauge = found->second.lock();
    if (!gauge)
        return {};
    if (gauge.get() == &holder || holder.isAncestorOf(gauge.get()))
        return gauge;
    // Another gauge of the same item may still be under the holder.
    return gaugeModelSearch(holder, item);
}

void GaugeModel::noteJoined(Gauge& gauge)
{
    // The gauge that joined last takes the entry when several share an item.
    if (const SetupItem* item = gauge.item().get())
        byItem_[item] = gauge.weak_from_this();
}

std::shared_ptr<Gauge> GaugeModel::findByItem(const SetupItem* item) const
{
    return root_->findByItem(item);
}

bool GaugeModel::isAnimated() const
{
    return root_->isAnimated();
}

// A duplicate has the same type, name and top-left corner; size does not count. Each gauge is
// passed over when it meets itself, so the list may be taken from this very page.
bool GaugeModel::hasDuplicateOf(const std::vector<Gauge*>& list) const
{
    std::vector<Gauge*> all;
    gaugeModelCollect(*root_, all);
    for (const Gauge* gauge : all)
        for (const Gauge* other : list)
            if (other && gauge != other && gauge->typeCode() == other->typeCode() &&
                gauge->rect().origin() == other->rect().origin() && gauge->name() == other->name())
                return true;
    return false;
}

std::shared_ptr<GaugeGroup> GaugeModel::groupOf(const zarn::Uuid& uuid) const
{
    if (zarn::uuidIsNil(uuid))
        return nullptr;
    const auto found = groups_.find(uuid);
    return found == groups_.end() ? nullptr : found->second;
}

// Follows a membership that the store already holds, so it uses erase and insertOrdered, which
// write no links. A null groupItem means the top level. If the item has no gauge in the tree, or
// one that is not a group, the gauge stays where it is.
void GaugeModel::moveToGroupOfItem(Gauge& gauge, const zarn::RCPtr<SetupItem>& groupItem)
{
    Bracket bracket(*this);
    const std::shared_ptr<Gauge> owner = groupItem ? root_->findByItem(groupItem.get()) : root_;
    GaugeGroup* wanted = owner ? owner->asGroup() : nullptr;
    if (!wanted)
        return;
    GaugeGroup& target = attachTargetFor(gauge, wanted);
    if (gauge.parent() == &target)
        return;
    // Between leaving the old list and joining the new one, this may be the last reference to the
    // gauge.
    const std::shared_ptr<Gauge> kept = gauge.shared_from_this();
    if (Gauge* parent = gauge.parent())
        if (GaugeGroup* from = parent->asGroup()) {
            from->erase(&gauge);
            from->childrenChanged();
        }
    target.insertOrdered(kept);
    target.updateGeometry();
    structureChanged_ = true;
}

// Takes the gauge out for good: its names are released and gaugeRemoved is sent. Use detach for
// one that is to come back.
void GaugeModel::removeFromTree(Gauge& gauge)
{
    Bracket bracket(*this);
    const std::shared_ptr<Gauge> kept = gauge.shared_from_this();
    if (GaugeGroup* group = gauge.asGroup())
        std::erase_if(groups_, [group](const auto& entry) { return entry.second.get() == group; });
    if (Gauge* parent = gauge.parent())
        if (GaugeGroup* from = parent->asGroup()) {
            from->removeChild(&gauge);
            from->childrenChanged();
        }
    // Members stay attached to a removed group and leave the page with it, so their names are
    // released too.
    std::vector<Gauge*> gone{&gauge};
    gaugeModelCollect(gauge, gone);
    for (Gauge* each : gone)
        removeName(each->name());
    structureChanged();
    // Sent while kept still holds the gauge, so receivers get a live object. The bracket is still
    // open as well, so the reset comes after this signal.
    gaugeRemoved.emit(&gauge);
}

// Unlike removeFromTree, this keeps the names and the groups_ entry and sends no gaugeRemoved,
// which suits a gauge that will be inserted again. The caller must hold a reference, since kept
// ends with this method. A gauge without a parent is left as it is.
void GaugeModel::detach(Gauge& gauge)
{
    Bracket bracket(*this);
    Gauge* parent = gauge.parent();
    GaugeGroup* from = parent ? parent->asGroup() : nullptr;
    if (!from)
        return;
    const std::shared_ptr<Gauge> kept = gauge.shared_from_this();
    from->removeChild(&gauge);
    from->childrenChanged();
    structureChanged();
}

void GaugeModel::insertInto(const std::shared_ptr<Gauge>& gauge, GaugeGroup& group, int index)
{
    Bracket bracket(*this);
    // insertImpl throws on a bad position, on a gauge that still has a parent and on a group put
    // inside itself, and then no reset is announced here.
    group.insertImpl(index, gauge);
    structureChanged();
}

void GaugeModel::appendToGroup(const std::shared_ptr<Gauge>& gauge, GaugeGroup& group)
{
    insertInto(gauge, group, group.childCount());
}

void GaugeModel::appendAndRenumber(const std::shared_ptr<Gauge>& gauge, GaugeGroup& group)
{
    Bracket bracket(*this);
    // Read before the insertion, because the edit is reported to the model; the flag is set again
    // once the new gauge has its number.
    const bool numbered = depthOrdersValid_;
    appendToGroup(gauge, group);
    // The last gauge of a numbered page takes the next number: no walk of
    // the page for each gauge a page of thousands is built from.
    const int count = root_->childCount();
    // The short way needs a gauge before this one to count on from, and this one must be last at
    // the top level.
    if (numbered && &group == root_.get() && count > 1 && root_->child(count - 1) == gauge.get()) {
        Gauge& before = *root_->child(count - 2);
        const GaugeGroup* emptyGroup = before.asGroup();
        // depthOrderNext throws for a group without members, so an empty one just before leads to
        // the full renumbering.
        if (!emptyGroup || emptyGroup->childCount() > 0) {
            gauge->setDepthOrder(before.depthOrderNext());
            depthOrdersValid_ = true;
            structureChanged();
            return;
        }
    }
    renumber();
}

void GaugeModel::renumber()
{
    Bracket bracket(*this);
    root_->renumberDepthOrders();
    depthOrdersValid_ = true;
    structureChanged();
}

void GaugeModel::applyDepthOrders()
{
    root_->applyDepthOrders();
}

// --- brackets and notices ---

void GaugeModel::beginUpdate()
{
    ++updateDepth_;
}

void GaugeModel::endUpdate()
{
    if (updateDepth_ == 0)
        throw zarn::InternalException(zarn::String(u"GaugeModel: Invalid update state"));
    // Only the outermost end sends anything. A bracket inside a document batch brings the depth to
    // 2; its end leaves 1 and returns, and the end of the batch reaches 0.
    if (--updateDepth_ > 0)
        return;
    if (structureChanged_) {
        // Cleared before the notice, so a structure change made by a listener announces a reset of
        // its own. The reset goes before the value notices, which may carry indexes into the new
        // tree.
        structureChanged_ = false;
        notifyReset();
    }
    if (pending_.empty())
        return;
    if (!setup_->asynchronousUpdates()) {
        flushPending();
        return;
    }
    // One posted flush serves all updates that end before it runs. The flag falls before the flush
    // begins, so notices raised during it can post the next.
    if (!flushPosted_) {
        flushPosted_ = true;
        zarn::MessageDelegateServer::instance().post(zarn::makeGuardedDelegate(this, [](GaugeModel* model) {
            model->flushPosted_ = false;
            model->flushPending();
        }));
    }
}

// Requires an open update, since the matching notifyReset comes from endUpdate. Further calls in
// the same update add nothing.
void GaugeModel::structureChanged()
{
    if (updateDepth_ == 0)
        throw zarn::InternalException(
            zarn::String(u"GaugeModel: Invalid update state on structure change notification"));
    if (structureChanged_)
        return;
    structureChanged_ = true;
    notifyAboutToReset();
}

// Keeps one entry for each gauge, found by address without a search. The returned reference points
// into a vector, so it must not be used once another entry has been added.
GaugeModel::Pending& GaugeModel::pendingEntry(Gauge* gauge)
{
    // The size is the place the new entry is about to take: with three waiting it is 3, which is
    // where emplace_back puts it.
    const auto [at, added] = pendingAt_.try_emplace(gauge, pending_.size());
    if (added)
        return pending_.emplace_back(Pending{zarn::GuardedPtr<Gauge>(gauge), 0, {}});
    Pending& entry = pending_[at->second];
    // A gauge that died left its place to a new one at the same address.
    if (entry.gauge.get() != gauge)
        entry = {zarn::GuardedPtr<Gauge>(gauge), 0, {}};
    return entry;
}

void GaugeModel::markPending(Gauge* gauge, int kinds)
{
    if (!gauge)
        return;
    // If no update was open, this bracket is the outermost, and closing it sends or posts the
    // notice at once.
    Bracket bracket(*this);
    pendingEntry(gauge).kinds |= kinds;
}

void GaugeModel::onGaugeChanged(Gauge& gauge)
{
    if (importing_ || loading_)
        return;
    // A write through a property: the gauge may need to re-read that one alone.
    zarn::Property* written = zarn::Property::beingWritten();
    // Inside an update or a batch, or when updates are asynchronous, the change is queued;
    // otherwise it is told before this method returns.
    if (updateDepth_ > 0 || setup_->isInserting() || setup_->asynchronousUpdates()) {
        if (!written) {
            markPending(&gauge, kValuesChanged);
            return;
        }
        // Queued entries are sent or posted by endUpdate, so a bracket is needed even where a
        // batch or asynchronous mode led here with no update open.
        Bracket bracket(*this);
        Pending& entry = pendingEntry(&gauge);
        entry.kinds |= kValuesWritten;
        // A property written several times before the flush is listed once.
        if (std::none_of(entry.written.begin(), entry.written.end(),
                         [written](const zarn::GuardedPtr<zarn::Property>& p) { return p.get() == written; }))
            entry.written.emplace_back(written);
        return;
    }
    if (!written) {
        noticeNow(gauge);
        return;
    }
    const WrittenList one{zarn::GuardedPtr<zarn::Property>(written)};
    noticeNow(gauge, &one);
}

void GaugeModel::refreshPending()
{
    flushPending();
}

void GaugeModel::flushPending()
{
    // Notices raised meanwhile start a new list for the next flush.
    std::vector<Pending> taken;
    taken.swap(pending_);
    pendingAt_.clear();
    // A page of thousands of gauges fills the list again at its next step:
    // it keeps its storage unless notices came meanwhile.
    struct Reuse {
        std::vector<Pending>& taken;
        std::vector<Pending>& list;
        // Runs also when a notice throws. reuse is declared after taken and is therefore destroyed
        // first, while the vector it refers to still exists.
        ~Reuse()
        {
            if (list.empty()) {
                taken.clear();
                list.swap(taken);
            }
        }
    } reuse{taken, pending_};
    for (const Pending& entry : taken) {
        // Null for a gauge that was destroyed while its entry waited.
        Gauge* gauge = entry.gauge.get();
        if (!gauge)
            continue;
        if (entry.kinds & kMembersChanged)
            gauge->refreshProperties();
        // A full notice already covers the single written properties, so that list is used only
        // when no full notice is due.
        if (entry.kinds & kValuesChanged)
            noticeNow(*gauge);
        else if (entry.kinds & kValuesWritten)
            noticeNow(*gauge, &entry.written);
    }
}

void GaugeModel::noticeNow(Gauge& gauge, const WrittenList* written)
{
    // The properties are read again before the signal, so its receivers see the new values.
    // Without a list, all of them are refreshed.
    if (written)
        gauge.refreshWrittenProperties(*written);
    else
        gauge.refreshProperties();
    changed.emit(gauge);
    // No view follows the rows: a page of thousands of gauges need not make
    // an index and a selection for each.
    if (selectionChanged.impl()->liveSlotCount() == 0)
        return;
    const zarn::ModelIndex index = indexOf(&gauge);
    // A gauge outside the tree has no valid index; for it the changed signal is all that goes out.
    if (index.isValid())
        notifySelection(zarn::ModelSelection(index));
}

void GaugeModel::updateBegun()
{
    // Batches of the document are counted apart from brackets, so that updateEnded closes only
    // those whose beginning was seen here.
    ++setupUpdateDepth_;
    beginUpdate();
}

void GaugeModel::updateEnded()
{
    // A model made inside a document batch never saw its beginning.
    if (setupUpdateDepth_ == 0)
        return;
    --setupUpdateDepth_;
    try {
        endUpdate();
    } catch (const std::exception& e) {
        zarn::logging::error("GaugeModel: ", e.what());
    }
}

// --- store changes ---

void GaugeModel::removeDeadGauges(GaugeGroup& group)
{
    // Works on a copy, as removals change the list. Inner groups are handled first, so the dead
    // members of a dead group are gone before the group itself.
    const GaugeList members = group.members();
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (GaugeGroup* inner = (*it)->asGroup())
            removeDeadGauges(*inner);
        const zarn::RCPtr<SetupItem>& item = (*it)->item();
        if (!item || item->isValid() || !(*it)->parent())
            continue;
        // Members whose items live on (an undone grouping) go where the store
        // now puts them, not out of the tree with their old group.
        if (GaugeGroup* dead = (*it)->asGroup()) {
            const GaugeList held = dead->members();
            for (const std::shared_ptr<Gauge>& member : held) {
                const zarn::RCPtr<SetupItem>& memberItem = member->item();
                if (!memberItem || !memberItem->isValid())
                    continue;
                zarn::RCPtr<SetupItem> holder = memberItem->crossReference(Gauge::kGroupXref);
                // A holder that is deleted too, or is the very group being removed, cannot take
                // the member; null sends it to the top level.
                if (holder && (!holder->isValid() || holder.get() == item.get()))
                    holder = nullptr;
                moveToGroupOfItem(*member, holder);
            }
        }
        removeFromTree(**it);
    }
}

// Makes gauges only for items the tree does not show yet, so a repeated insertion event adds
// nothing twice.
void GaugeModel::addItemsFromStore()
{
    for (int index = 0; index < gaugeGroup_->size(); ++index) {
        const zarn::RCPtr<SetupItem> item = gaugeGroup_->item(index);
        if (!item || root_->findByItem(item.get()))
            continue;
        try {
            std::shared_ptr<Gauge> gauge = makeGauge(item);
            if (!gauge)
                continue;
            gauge->loadInserted();
            if (GaugeGroup* group = gauge->asGroup(); group && !zarn::uuidIsNil(group->uuid()))
                groups_[group->uuid()] = std::static_pointer_cast<GaugeGroup>(gauge);
            // The group is looked up by its item here and not by UUID. If it has no gauge in the
            // tree, attachTargetFor falls back to the root.
            const zarn::RCPtr<SetupItem> groupItem = item->crossReference(Gauge::kGroupXref);
            const std::shared_ptr<Gauge> owner = groupItem ? root_->findByItem(groupItem.get()) : root_;
            GaugeGroup& target = attachTargetFor(*gauge, owner ? owner->asGroup() : nullptr);
            // An item can come back in the middle of the store's order, so the gauge is placed by
            // index and not appended.
            target.insertOrdered(gauge);
            target.updateGeometry();
            structureChanged();
        } catch (const zarn::Exception& e) {
            zarn::logging::error("Failed to load Gauge ", index, " on page ", pageNumber_, " due to error: ",
                                 e.what());
        }
    }
}

void GaugeModel::onSetupNodeEvent(const SetupNodeEvent& event)
{
    if (!gaugeGroup_ || event.node().get() != static_cast<const SetupNode*>(gaugeGroup_.get()))
        return;
    const uint32_t flags = event.flags();
    Bracket bracket(*this);
    // Removal comes first, so that when one event reports both, new gauges are not hung into a
    // group that is about to go.
    if (flags & SetupNodeEvent::Removed)
        removeDeadGauges(*root_);
    if (flags & SetupNodeEvent::Inserted)
        addItemsFromStore();
    if (flags & SetupNodeEvent::Moved) {
        // Undo of a reordering moves the items back: the tree follows them.
        root_->sortByStoreOrder();
        // Depth orders follow the member order, so they are given out after the sort.
        root_->renumberDepthOrders();
        structureChanged();
    }
}

// --- names ---

bool GaugeModel::hasName(const zarn::String& name) const
{
    return names_.contains(name);
}

// Names are counted, since several gauges may share one: after two gauges add the same name,
// removing it once leaves a count of 1 and hasName still finds it. Empty names are not entered.
void GaugeModel::addName(const zarn::String& name)
{
    if (!name.empty())
        ++names_[name];
}

void GaugeModel::removeName(const zarn::String& name)
{
    const auto found = names_.find(name);
    if (found != names_.end() && --found->second <= 0)
        names_.erase(found);
}

void GaugeModel::replaceName(const zarn::String& oldName, const zarn::String& newName)
{
    removeName(oldName);
    addName(newName);
}

// --- indexes ---

zarn::GuardedPtr<Gauge> GaugeModel::gaugeAt(const zarn::ModelIndex& index) const
{
    if (!index.hasNode())
        return {};
    // The node of an index holds the gauge's parent, and the row picks the child in it. indexOf
    // and index build their indexes the same way.
    Gauge* holder = GaugeModelPrivate::cast(index.node()).gauge();
    return zarn::GuardedPtr<Gauge>(holder ? holder->child(index.row()) : nullptr);
}

// Gives the invalid index for a gauge that no group holds, such as the root or a detached one.
zarn::ModelIndex GaugeModel::indexOf(const Gauge* gauge) const
{
    Gauge* parent = gauge ? gauge->parent() : nullptr;
    GaugeGroup* group = parent ? parent->asGroup() : nullptr;
    const int row = group ? group->indexOf(gauge) : -1;
    if (row < 0)
        return zarn::ModelIndex::invalid();
    return zarn::ModelIndex(row, 0, new GaugeModelPrivate(parent));
}

zarn::ModelIndex GaugeModel::parentIndexOf(const Gauge* gauge) const
{
    Gauge* parent = gauge ? gauge->parent() : nullptr;
    // The root has no index of its own, so the parent of a top-level gauge is the invalid index.
    if (!parent || parent == root_.get())
        return zarn::ModelIndex::invalid();
    return indexOf(parent);
}

zarn::GuardedPtr<Gauge> GaugeModel::previousSibling(const Gauge* gauge) const
{
    const zarn::ModelIndex at = indexOf(gauge);
    if (!at.isValid())
        return {};
    return zarn::GuardedPtr<Gauge>(gauge->parent()->child(at.row() - 1));
}

zarn::GuardedPtr<Gauge> GaugeModel::nextSibling(const Gauge* gauge) const
{
    const zarn::ModelIndex at = indexOf(gauge);
    if (!at.isValid())
        return {};
    return zarn::GuardedPtr<Gauge>(gauge->parent()->child(at.row() + 1));
}

// Looks from the topmost member down and returns a direct member, so a group comes back as itself
// and not as the gauge inside it. Right and bottom edges lie outside: a gauge at x 10 with width
// 20 takes 10 to 29.
Gauge* GaugeModel::gaugeAtPoint(const GaugePoint& point, const zarn::ModelIndex& parent) const
{
    Gauge* holder = parent.isRoot() ? root_.get() : gaugeAt(parent).get();
    if (!holder)
        return nullptr;
    for (int row = holder->childCount() - 1; row >= 0; --row) {
        Gauge* member = holder->child(row);
        const GaugeRect r = member->rect();
        if (point.x >= r.x && point.x < r.right() && point.y >= r.y && point.y < r.bottom())
            return member;
    }
    return nullptr;
}

void GaugeModel::draw(GaugeRenderer& renderer) const
{
    root_->render(renderer);
    // The overlays are a second pass over the whole tree, so they lie above gauges that are
    // painted later than their own. Plain mode leaves them out.
    if (!renderer.plainMode)
        root_->renderOverlay(renderer);
    // The passes leave the origin of the last drawn member in the renderer, so it is set back for
    // what is drawn next.
    renderer.setOrigin(GaugePoint{});
}

// --- zarn::Model ---

zarn::String GaugeModel::text(const zarn::ModelIndex& index, int role) const
{
    if (role != zarn::kDisplayRole && role != zarn::kToolTipRole)
        return {};
    const Gauge* gauge = gaugeAt(index).get();
    return gauge ? gauge->name() : zarn::String();
}

void GaugeModel::setText(const zarn::ModelIndex& index, int role, const zarn::String& text)
{
    // The tooltip shows the name too, but only the display role can change it.
    if (role != zarn::kDisplayRole)
        return;
    Gauge* gauge = gaugeAt(index).get();
    if (!gauge)
        return;
    gauge->setName(text);
    notifySelection(zarn::ModelSelection(index));
}

int GaugeModel::rowCount(const zarn::ModelIndex& parent) const
{
    // No gauge can be looked up through the root index, so root_ is asked directly. An index that
    // leads to no gauge has no rows.
    if (parent.isRoot())
        return root_->childCount();
    const Gauge* gauge = gaugeAt(parent).get();
    return gauge ? gauge->childCount() : 0;
}

int GaugeModel::columnCount(const zarn::ModelIndex&) const
{
    return 1;
}

zarn::String GaugeModel::columnHeaderText(int, const zarn::ModelIndex&) const
{
    return zarn::translate("Gauge Structure").str();
}

zarn::ModelFlags GaugeModel::flags(const zarn::ModelIndex&) const
{
    return zarn::kDefaultModelFlags;
}

bool GaugeModel::hasChildren(const zarn::ModelIndex& index) const
{
    return rowCount(index) > 0;
}

// True for an empty group as well, where hasChildren says false.
bool GaugeModel::canHaveChildren(const zarn::ModelIndex& index) const
{
    if (Gauge* gauge = gaugeAt(index).get())
        return gauge->asGroup() != nullptr;
    return index.isRoot();
}

// Row and column are not checked; a row that does not exist shows later, when gaugeAt finds no
// gauge.
zarn::ModelIndex GaugeModel::index(int row, int column, const zarn::ModelIndex& parent) const
{
    Gauge* holder = parent.isRoot() ? root_.get() : gaugeAt(parent).get();
    if (!holder)
        return zarn::ModelIndex::invalid();
    return zarn::ModelIndex(row, column, new GaugeModelPrivate(holder));
}

zarn::ModelIndex GaugeModel::parent(const zarn::ModelIndex& index) const
{
    const Gauge* gauge = gaugeAt(index).get();
    const zarn::ModelIndex up = parentIndexOf(gauge);
    if (!up.isValid())
        return zarn::ModelIndex::invalid();
    // indexOf builds its indexes in column 0, so the column of the given index is carried over.
    return zarn::ModelIndex(up.row(), index.column(), up.node());
}

bool GaugeModel::isExpanded(const zarn::ModelIndex& index) const
{
    Gauge* gauge = gaugeAt(index).get();
    GaugeGroup* group = gauge ? gauge->asGroup() : nullptr;
    return group && group->isExpanded();
}

// The state is kept in the group and not in the index, since indexes are made anew for each
// request. A gauge that is not a group ignores the call.
void GaugeModel::setExpanded(const zarn::ModelIndex& index, bool expanded)
{
    Gauge* gauge = gaugeAt(index).get();
    if (GaugeGroup* group = gauge ? gauge->asGroup() : nullptr)
        group->setExpanded(expanded);
}
