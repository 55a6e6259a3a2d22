/*
 * Keeps a tick list of alarm channels in step with one setup output, whose references name the
 * ticked channels, and one maths item that joins an operand per tick with add operators. A tick
 * goes through setSelected, which edits the document in an undo step and updates selection_
 * alongside. Changes in the document arrive through listeners and lead to reload, which rebuilds
 * selection_ from the references and, where writing is allowed, puts ids, maths and events in
 * order. Both paths set busy_, so events caused by the model's own writes do not re-enter reload.
 * Positions in selection_ matter: setSelected derives reference ids from them.
 */
#include <channels/events/AlarmTriggerModel.h>

#include <channels/events/UserEvents.h>
#include <channels/model/ChannelPartsFactory.h>
#include <channels/model/InputReferences.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/sensors/MathsText.h>

#include <opalite5/Identifiers.h>

#include "qmr/setupmaths/SetupMaths.h"
#include "zarn/base/Format.h"
#include "zarn/base/ScopedFlag.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

namespace channels {

namespace {

constexpr uint16_t kAlarmPageType8 = 5;
constexpr uint16_t kNoPage = 0xFFFF;

// Gives 0 when the record holds no id; the loops over the references skip such records.
uint16_t alarmRecordId(const SetupItem& record)
{
    uint16_t id = 0;
    return record.getValueTP<uint16_t>(VID_RID, &id) ? id : 0;
}

template <class T>
bool readValue(const SetupItem& item, uint16_t vid, T& out)
{
    return item.getValueTP<T>(vid, &out);
}

// The alarm's operands alternate with the operators that join them.
std::vector<qmr::LegacyMathToken> alarmTokens(size_t alarms)
{
    // Gives 2n - 1 tokens for n alarms and none for zero: three alarms yield operand, add,
    // operand, add, operand.
    std::vector<qmr::LegacyMathToken> tokens;
    for (size_t i = 0; i < alarms; ++i) {
        if (i > 0)
            tokens.push_back({qmr::OpaliteMath::kTokenAdd, 0.0});
        tokens.push_back({0, 0.0});
    }
    return tokens;
}

// Whether the item's children already hold the tokens.
bool holdsTokens(const SetupItem& maths, const std::vector<qmr::LegacyMathToken>& tokens)
{
    if (maths.itemCount(TID_GROUP) != static_cast<int>(tokens.size()))
        return false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const zarn::RCPtr<SetupItem> child = maths.item(TID_GROUP, static_cast<int>(i));
        // A child that cannot be read, has another operator or carries a VID_DOUBLE value counts
        // as a mismatch, which makes updateMaths write the whole token list again.
        int16_t op = -1;
        if (!child || !readValue<int16_t>(*child, VID_OPERATOR, op) || op != tokens[i].kind ||
            child->hasValue(VID_DOUBLE))
            return false;
    }
    return true;
}

} // namespace

// Drops every entry for the channel, not just the first, and tells whether the list got shorter.
// The order of the remaining entries is kept, which the position-based reference ids depend on.
bool removeTickedChannel(std::vector<zarn::GuardedPtr<Channel>>& ticked, const Channel* channel)
{
    const size_t before = ticked.size();
    std::erase_if(ticked, [channel](const zarn::GuardedPtr<Channel>& entry) { return entry.get() == channel; });
    return ticked.size() != before;
}

// --- the outputs listener ---

AlarmTriggerModelOutputsListener::AlarmTriggerModelOutputsListener(AlarmTriggerModel& model,
                                                                   zarn::RCPtr<SetupGroup> outputs)
    : model_(model), outputs_(std::move(outputs))
{
    // The group is null when the setup has no root item; the listener is then inert.
    if (outputs_)
        outputs_->addListener(this);
}

AlarmTriggerModelOutputsListener::~AlarmTriggerModelOutputsListener()
{
    if (outputs_)
        outputs_->removeListener(this);
}

void AlarmTriggerModelOutputsListener::onSetupNodeEvent(const SetupNodeEvent& event)
{
    // Both flags must be set and the event must concern the output group itself. An inserted
    // output may be the named trigger, for instance one brought back by redo, and reload then
    // picks it up by name.
    constexpr uint32_t kInsertedIntoGroup = SetupNodeEvent::Group | SetupNodeEvent::Inserted;
    if ((event.flags() & kInsertedIntoGroup) != kInsertedIntoGroup || event.node().get() != outputs_.get())
        return;
    model_.reloadAndNotify();
}

// --- the model ---

AlarmTriggerModel::AlarmTriggerModel(SetupModel& setup) : setup_(&setup)
{
    // The order counts: reload resolves references through alarms_, so the list must be in place
    // before it runs. With another kind of channel model alarms_ stays null and no channel can be
    // resolved.
    if (const zarn::RCPtr<SetupItem> root = setup.rootItem())
        outputs_ = std::make_unique<AlarmTriggerModelOutputsListener>(*this, root->group(TID_OUTPUT, 1));
    if (auto* unified = dynamic_cast<UnifiedChannelModel*>(&setup.channelModel()))
        alarms_ = unified->getFilterModel(ChannelKind::Alarm);
    // The proxy passes the list's rows and selections on as its own.
    setSource(alarms_.get());
    reload();
}

AlarmTriggerModel::~AlarmTriggerModel()
{
    // The outputs listener refers back to this model, so it goes first. The two hold calls then
    // unregister the model from its items before its members are destroyed.
    outputs_.reset();
    holdTrigger(nullptr);
    holdMaths(nullptr);
    setSource(nullptr);
}

const zarn::String& AlarmTriggerModel::triggerName()
{
    static const zarn::String name(u"Alarm Page Trigger");
    return name;
}

const zarn::String& AlarmTriggerModel::mathsName()
{
    static const zarn::String name(u"Alarm Page Math");
    return name;
}

// Moves the listener registration along with the pointer, so the model listens to exactly the item
// it holds. Passing null lets go of the item without touching the document.
void AlarmTriggerModel::holdTrigger(const zarn::RCPtr<SetupItem>& item)
{
    // Without this test, holding the same item again would needlessly unregister and register the
    // listener.
    if (trigger_ == item)
        return;
    if (trigger_)
        trigger_->removeListener(this);
    trigger_ = item;
    if (trigger_)
        trigger_->addListener(this);
}

void AlarmTriggerModel::holdMaths(const zarn::RCPtr<SetupItem>& item)
{
    if (maths_ == item)
        return;
    if (maths_)
        maths_->removeListener(this);
    maths_ = item;
    if (maths_)
        maths_->addListener(this);
}

// Display type 8 has its alarm page at id 5; other types get kNoPage.
uint16_t AlarmTriggerModel::alarmPageId() const
{
    return setup_->displayTypeInfo().type == 8 ? kAlarmPageType8 : kNoPage;
}

zarn::RCPtr<SetupItem> AlarmTriggerModel::alarmPage() const
{
    return setup_->pageItem(alarmPageId());
}

bool AlarmTriggerModel::isSelected(const Channel* channel) const
{
    return channel && std::any_of(selection_.begin(), selection_.end(),
                                  [channel](const zarn::GuardedPtr<Channel>& entry) { return entry.get() == channel; });
}

// Entries whose channel has gone are not counted, so the result can be smaller than
// selection_.size().
size_t AlarmTriggerModel::selectedCount() const
{
    return static_cast<size_t>(std::count_if(selection_.begin(), selection_.end(),
                                             [](const zarn::GuardedPtr<Channel>& entry) { return entry.get(); }));
}

void AlarmTriggerModel::selectAll()
{
    selectEvery(true, zarn::translate(u"Alarm Triggers: Select All"));
}

void AlarmTriggerModel::selectNone()
{
    selectEvery(false, zarn::translate(u"Alarm Triggers: Select None"));
}

// Wraps the steps of the single rows in one outer step that carries the label. The result of
// setSelected is ignored, so once kMaxAlarms entries are ticked the remaining rows simply stay
// unticked.
void AlarmTriggerModel::selectEvery(bool selected, const zarn::String& label)
{
    ChannelFilterModel* list = alarms_.get();
    if (!list)
        return;
    SetupUndoStep::run(*setup_, label, [&](SetupUndoScope&) {
        const int rows = list->rowCount();
        for (int row = 0; row < rows; ++row)
            setSelected(list->item(row), selected);
    });
}

// Returns false only when the limit is reached. A channel that has gone, is already in the wanted
// state or has nothing to refer to counts as done and returns true without a change.
bool AlarmTriggerModel::setSelected(const zarn::GuardedPtr<Channel>& channel, bool selected)
{
    Channel* alive = channel.get();
    if (!alive || isSelected(alive) == selected)
        return true;
    if (selected && selection_.size() >= kMaxAlarms)
        return false;
    const zarn::RCPtr<SetupItem> output = outputItemOf(channel);
    const zarn::GuardedPtr<SetupChannel> part = alive->partChannel();
    if (!output || !part.get())
        return true;
    // A failed step is taken back in the store; what the model holds goes back with it.
    const std::vector<zarn::GuardedPtr<Channel>> before = selection_;
    try {
        // The writes below raise events on the held items. A reload in the middle of them would
        // read references that do not yet agree with selection_.
        const zarn::ScopedFlag busy(busy_);
        SetupUndoStep::run(*setup_, zarn::translate(u"Set Alarm Trigger"), [&](SetupUndoScope&) {
            if (!trigger_ || !maths_)
                createAlarmPageTrigger();
            if (selected) {
                // Ids start at 1 and follow the tick order: with two channels ticked, the next one
                // gets id 3 and lands at position 2.
                part->referenceFrom(static_cast<uint16_t>(selection_.size() + 1), trigger_);
                selection_.push_back(channel);
            } else {
                // A channel ticked twice in a file goes with every entry of it.
                for (size_t p = selection_.size(); p-- > 0;) {
                    // Going from the back keeps the positions still to be visited in line with
                    // their ids. If positions 0 and 2 match, id 3 goes first and id 1 afterwards;
                    // the other way round, closing the first gap would shift the second id.
                    if (selection_[p].get() != alive)
                        continue;
                    const auto id = static_cast<uint16_t>(p + 1);
                    trigger_->removeReference(id);
                    closeInputReferenceGap(*trigger_, id);
                }
                removeTickedChannel(selection_, alive);
                // The trigger and its maths item exist only for ticked alarms, so the last untick
                // takes both away.
                if (selection_.empty())
                    removeAlarmPageTrigger();
            }
            // After the last untick maths_ is null, and this call returns without writing.
            updateMaths();
        });
    } catch (...) {
        selection_ = before;
        // Items inserted by the failed step may no longer be valid, and the model must not keep
        // listening to them or writing to them.
        forgetRemovedItems();
        throw;
    }
    // Reached after busy_ has been cleared, so a handler of the changed signal can cause a reload
    // again.
    notifyChanged();
    return true;
}

// Lets go of items that have left the document, for example through undo, and reports whether
// there were any. Reload counts that as a change and then searches for replacements by name.
bool AlarmTriggerModel::forgetRemovedItems()
{
    bool forgot = false;
    if (trigger_ && !trigger_->isValid()) {
        holdTrigger(nullptr);
        forgot = true;
    }
    if (maths_ && !maths_->isValid()) {
        holdMaths(nullptr);
        forgot = true;
    }
    return forgot;
}

// Makes only the item that is absent, so a surviving maths item or trigger is used again. Without
// a root item nothing is made and both members may stay null.
void AlarmTriggerModel::createAlarmPageTrigger()
{
    const zarn::RCPtr<SetupItem> root = setup_->rootItem();
    if (!root)
        return;
    if (!maths_) {
        const zarn::RCPtr<SetupItem> made = root->insertItem(TID_MATHS, -1);
        made->setUtf16(VID_NAME, mathsName().c_str());
        holdMaths(made);
    }
    if (!trigger_) {
        const zarn::RCPtr<SetupItem> made = root->insertItem(TID_OUTPUT, -1);
        made->setUtf16(VID_NAME, triggerName().c_str());
        made->insertValueT<uint16_t>(VID_OUTPUT_TYPE, 1);
        made->insertValueT<uint8_t>(VID_PREDEFINED, 1);
        holdTrigger(made);
    }
    connect();
}

// Needs both items and does nothing until they are present and valid. It runs after creation and
// at the end of each writing reload, so it has to tolerate a setup that is already connected.
void AlarmTriggerModel::connect()
{
    if (!trigger_ || !maths_ || !trigger_->isValid() || !maths_->isValid())
        return;
    // Comparing first spares a write to the document when the trigger already refers to this maths
    // item.
    if (trigger_->getReference(kSourceReference) != maths_)
        trigger_->setReference(kSourceReference, VID_NAME, maths_);
    UserEvents events(setup_);
    // A file made elsewhere may give the key to another channel's gauge:
    // taking that over would re-point its events at the alarm page.
    events.vacateSlot(kTriggerKey, trigger_);
    events.connectChannelEvent(trigger_, 0, kOpenScreenEffect, kTriggerKey, 0, alarmPageId());
    events.removeSlot(alarmPageId(), kTriggerKey);
}

// Takes the event slot away first, then the trigger, then the maths item. It may be called when
// either item has already gone.
void AlarmTriggerModel::removeAlarmPageTrigger()
{
    UserEvents(setup_).removeSlot(0, kTriggerKey);
    // The member is cleared and the listener removed before the item is deleted, so the deletion
    // neither notifies this model nor leaves it with a stale pointer.
    if (const zarn::RCPtr<SetupItem> trigger = std::exchange(trigger_, nullptr)) {
        trigger->removeListener(this);
        if (trigger->isValid())
            trigger->remove();
    }
    if (const zarn::RCPtr<SetupItem> maths = std::exchange(maths_, nullptr)) {
        maths->removeListener(this);
        if (maths->isValid()) {
            maths->removeLinked();
            // removeLinked may have taken the maths item along, so its validity is tested again
            // before removing it.
            if (maths->isValid())
                maths->remove();
        }
    }
}

// Brings the maths item in line with the number of selection entries and returns whether it wrote
// anything. Tokens come first, because both texts are derived from them.
bool AlarmTriggerModel::updateMaths()
{
    if (!maths_ || !maths_->isValid())
        return false;
    const std::vector<qmr::LegacyMathToken> tokens = alarmTokens(selection_.size());
    bool wrote = false;
    if (!holdsTokens(*maths_, tokens)) {
        writeMathsTokens(*maths_, tokens);
        wrote = true;
    }
    // Matching tokens are not enough to stop here: a text that is absent still has to be built.
    if (!wrote && maths_->hasValue(VID_MATH_FUNCTION_SRC) && maths_->hasValue(VID_LONG_VARSTR))
        return false;
    maths_->setUtf16(VID_MATH_FUNCTION_SRC, mathsTokenText(*maths_).c_str());
    if (trigger_ && trigger_->isValid()) {
        // The expression names the trigger's inputs, so it is built from the
        // tokens alone, never from the text it replaces.
        maths_->deleteValue(VID_LONG_VARSTR);
        const zarn::String expression = mathsDisplayText(*maths_, *trigger_);
        maths_->setUtf16(VID_LONG_VARSTR, expression.c_str());
    }
    return true;
}

// Closes gaps in the alarm ids while keeping the record order, and returns whether an id changed.
// If none of them is kSourceReference, the ids 1, 3, 4 become 1, 2, 3. The caller must make sure
// that trigger_ is set.
bool AlarmTriggerModel::renumberReferences()
{
    bool wrote = false;
    uint16_t next = 0;
    for (int i = 0, n = trigger_->itemCount(TID_REFERENCE); i < n; ++i) {
        const zarn::RCPtr<SetupItem> record = trigger_->item(TID_REFERENCE, i);
        // A record without an id names no alarm, as reload reads it.
        const uint16_t id = record ? alarmRecordId(*record) : 0;
        if (id == 0 || id == kSourceReference)
            continue;
        ++next;
        // The id of the maths reference is stepped over, so an alarm record is never given it.
        if (next == kSourceReference)
            ++next;
        if (id != next) {
            record->insertValueT<uint16_t>(VID_RID, next);
            wrote = true;
        }
    }
    return wrote;
}

// Repairs belong to the opening of a setup, before it counts as initialised, and only with its
// checks enabled.
bool AlarmTriggerModel::loadRepairs() const
{
    return !setup_->isInitialised() && setup_->setupCheckModel().isEnabled();
}

void AlarmTriggerModel::report(const zarn::String& text)
{
    setup_->setupCheckModel().addWarning(text, SetupLocation(alarmPage()), true);
}

// Rebuilds the selection from the document and returns whether the model or the items behind it
// changed. It does not notify; reloadAndNotify does that with the result.
bool AlarmTriggerModel::reload()
{
    if (busy_)
        return false;
    const zarn::ScopedFlag busy(busy_);
    bool changed = forgetRemovedItems();
    const zarn::RCPtr<SetupItem> root = setup_->rootItem();
    // The items are recognised by name alone, so the lookup must use the same names that
    // createAlarmPageTrigger writes.
    if (!trigger_ && root)
        if (const zarn::RCPtr<SetupItem> found =
                root->findShallowUtf16(TID_OUTPUT, VID_NAME, triggerName().c_str())) {
            holdTrigger(found);
            changed = true;
        }
    if (!maths_ && root)
        if (const zarn::RCPtr<SetupItem> found = root->findShallowUtf16(TID_MATHS, VID_NAME, mathsName().c_str())) {
            holdMaths(found);
            changed = true;
        }

    // Undo and redo put the store back as it was, and writes made while the
    // document hands out its notifications would not be recorded: then the
    // model only reads. While the setup opens nothing is recorded anyway; a
    // preview is only read.
    const bool writing = setup_->mode() != SetupModel::ModePreview &&
                         (!setup_->isInitialised() || !setup_->isUndoExecuting());
    const bool repairs = writing && loadRepairs();
    // Only a reload that may write joins a step.
    std::optional<SetupUndoScope> scope;
    if (writing)
        scope.emplace(*setup_, SetupUndoScope::Unnamed);
    // The repairs are reported under the model's own check.
    struct CheckBracket {
        // Both pointers stay null unless repairs run. The destructor ends the update on every way
        // out, exceptions included, and since the bracket is declared after the undo scope it
        // closes before it.
        SetupCheckModel* checks = nullptr;
        SetupCheckAlgorithm* check = nullptr;
        ~CheckBracket()
        {
            if (checks)
                checks->endUpdate(*check);
        }
    } bracket;
    if (repairs) {
        bracket.checks = &setup_->setupCheckModel();
        bracket.check = &bracket.checks->algorithm<SetupCheckAlarmTriggerModel>();
        bracket.checks->beginUpdate(*bracket.check);
    }

    scratch_.clear();
    if (trigger_) {
        ChannelFilterModel* list = alarms_.get();
        // The count is read afresh on each pass because the repair branch removes records from the
        // list being walked.
        for (int i = 0; i < trigger_->itemCount(TID_REFERENCE); ++i) {
            const zarn::RCPtr<SetupItem> record = trigger_->item(TID_REFERENCE, i);
            const uint16_t id = record ? alarmRecordId(*record) : 0;
            if (id == kSourceReference || id == 0)
                continue;
            // Null means that the reference leads to nothing or to an item outside the alarm list.
            // Without repairs such a record stays in the document and is merely left out of the
            // selection.
            Channel* channel = list ? list->findByItem(trigger_->getReference(id)) : nullptr;
            if (channel) {
                scratch_.emplace_back(channel);
            } else if (repairs) {
                // The name must be read before the record is removed, since the warning quotes it.
                std::string name;
                record->getUtf8(VID_NAME, name);
                report(zarn::translate(u"Removed invalid reference \"%0\" from Alarm Page Trigger")
                           .arg(zarn::fromUtf8(name.c_str())));
                record->remove();
                changed = true;
                // The next record has moved to index i, so the index steps back: after removing
                // record 2, the former record 3 is looked at as 2.
                --i;
            }
        }
    }
    // The comparison includes order and length, so the same channels in another order count as a
    // change.
    const bool same = std::equal(scratch_.begin(), scratch_.end(), selection_.begin(), selection_.end(),
                                 [](const auto& a, const auto& b) { return a.get() == b.get(); });
    if (!same) {
        selection_ = scratch_;
        changed = true;
    }
    if (writing && !selection_.empty()) {
        // Ids are renumbered before the maths texts are built, because the display text names the
        // trigger's inputs.
        changed |= trigger_ && renumberReferences();
        changed |= updateMaths();
    } else if (repairs && selection_.empty() && trigger_) {
        // While a setup opens, a trigger without one resolvable alarm is dropped along with its
        // maths item.
        report(zarn::translate(u"Removed empty Alarm Page Trigger"));
        removeAlarmPageTrigger();
        changed = true;
    }
    if (writing)
        connect();
    return changed;
}

void AlarmTriggerModel::reloadAndNotify()
{
    if (reload())
        notifyChanged();
}

void AlarmTriggerModel::onSetupNodeEvent(const SetupNodeEvent&)
{
    reloadAndNotify();
}

// Views are told about the ticks first, then followers of the changed signal, such as the Select
// All box.
void AlarmTriggerModel::notifyChanged()
{
    notifySelectionReset();
    changed.emit();
}

// A reset of the list can change its row count, on which the state of the Select All box depends,
// so changed is emitted although no tick moved.
void AlarmTriggerModel::onSourceReset()
{
    ForwardingModelProxy::onSourceReset();
    changed.emit();
}

// The check state comes from selection_; other roles are answered by the alarm list through the
// proxy.
zarn::Variant AlarmTriggerModel::value(const zarn::ModelIndex& index, int role) const
{
    if (role == zarn::kCheckStateRole) {
        ChannelFilterModel* list = alarms_.get();
        return zarn::Variant(list && index.isValid() && isSelected(list->get(index.row())));
    }
    return ForwardingModelProxy::value(index, role);
}

// For a check state, false means an invalid index, no alarm list or a selection that is already
// full.
bool AlarmTriggerModel::setValue(const zarn::ModelIndex& index, int role, const zarn::Variant& value)
{
    if (role != zarn::kCheckStateRole)
        return ForwardingModelProxy::setValue(index, role, value);
    ChannelFilterModel* list = alarms_.get();
    if (!list || !index.isValid())
        return false;
    return setSelected(list->item(index.row()), value.toBool());
}

int AlarmTriggerModel::columnCount(const zarn::ModelIndex&) const
{
    return 1;
}

zarn::ModelFlags AlarmTriggerModel::flags(const zarn::ModelIndex&) const
{
    return zarn::ModelFlags(39u);
}

std::unique_ptr<setupparts::AlarmTriggerModel> ChannelPartsFactory::makeAlarmTriggerModel(SetupModel& setup)
{
    return std::make_unique<AlarmTriggerModel>(setup);
}

} // namespace channels
