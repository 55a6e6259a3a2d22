/*
 * Keeps the ordered list of effects that one action triggers on one page, backed by keypad events
 * in the setup. reload() reads the page's events, filters them by action and sorts them by
 * priority; adding, removing and moving write to the events and then renumber them. Row order and
 * stored priority are meant to match, with row 0 at priority 0. While the model writes, writing_
 * mutes its own listener, and a reload after each edit brings rows and store together again.
 */
#include <channels/events/EventEffectSelectedModel.h>

#include <channels/events/EventEffectModel.h>
#include <channels/events/KeypadEvents.h>
#include <channels/events/UserEvents.h>

#include "TriggerItemValues.h"

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <algorithm>
#include <optional>

namespace channels {

namespace {

class WritingGuard {
public:
    // Remembers the earlier value, so a nested guard doesn't unmute the outer one. The destructor
    // also restores it when a write throws.
    explicit WritingGuard(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~WritingGuard() { flag_ = was_; }
    WritingGuard(const WritingGuard&) = delete;
    WritingGuard& operator=(const WritingGuard&) = delete;

private:
    bool& flag_;
    bool was_;
};

bool needsName(uint16_t kind)
{
    // Open screen is a fixed kind, yet without its page number it can't be told from another
    // open-screen effect.
    return !isFixedEffectKind(kind) || kind == kEffectOpenScreen;
}

} // namespace

EventEffectSelectedModel::EventEffectSelectedModel(EventEffectModel& available) : available_(&available)
{
    setup_ = available.setup();
    // The setup is followed through the available model's reset, so this model needs no setter of
    // its own for it.
    availableReset_ = available.reset.connect(this, [this] { onAvailableReset(); });
}

EventEffectSelectedModel::~EventEffectSelectedModel()
{
    availableReset_.disconnect();
    // The page item may outlive this model and must not keep a pointer to it as listener.
    listenTo(nullptr);
}

void EventEffectSelectedModel::onAvailableReset()
{
    EventEffectModel* available = available_.get();
    std::shared_ptr<Setup> now = available ? available->setup() : nullptr;
    if (now != setup_) {
        setup_ = std::move(now);
        // The page's item belongs to the document that was shown.
        listenTo(pageItem());
    }
    // reload() stays silent when the effects are the same, so the reset is announced separately
    // below.
    reload();
    reannounce();
}

void EventEffectSelectedModel::listenTo(const zarn::RCPtr<SetupItem>& page)
{
    // Avoids removing and adding the listener again when the page item is unchanged.
    if (listened_ == page)
        return;
    if (listened_)
        listened_->removeListener(this);
    listened_ = page;
    if (listened_)
        listened_->addListener(this);
}

zarn::RCPtr<SetupItem> EventEffectSelectedModel::pageItem() const
{
    // page_ is an int so that -1 can mean no page. The range check comes before the cast, which
    // would otherwise turn 65537 into page 1.
    if (!setup_ || page_ < 0 || page_ > 0xFFFF)
        return nullptr;
    zarn::RCPtr<SetupItem> item = setup_->screen().pageItem(static_cast<uint16_t>(page_));
    return item && item->isValid() ? item : nullptr;
}

void EventEffectSelectedModel::setPage(int pageId)
{
    page_ = pageId < 0 ? -1 : pageId;
    listenTo(pageItem());
    reload();
}

void EventEffectSelectedModel::setAction(const EventAction& action)
{
    action_ = action;
    reload();
}

void EventEffectSelectedModel::onSetupNodeEvent(const SetupNodeEvent& event)
{
    // Events raised by this model's own writes are skipped: a reload in the middle of an edit
    // could replace effects_ while its rows are still being walked.
    if (writing_ || event.tid() != TID_KEYPAD_EVENT)
        return;
    reload();
}

void EventEffectSelectedModel::reload()
{
    scratch_.clear();
    const zarn::RCPtr<SetupItem> page = pageItem();
    if (page && setup_) {
        // Built once per reload, since it collects the channel's keys from the event gauges up
        // front.
        const ActionEventMatcher matcher(*setup_, action_);
        for (const zarn::RCPtr<SetupItem>& event : keypadEventsOf(page)) {
            if (!event || !matcher.owns(*event))
                continue;
            const std::optional<uint8_t> kind = triggeritems::readValue<uint8_t>(*event, VID_EVENT_TYPE);
            if (!kind)
                continue;
            // An event without a readable priority counts as 0 and sorts to the front.
            const uint16_t priority = triggeritems::readValue<uint16_t>(*event, VID_PRIORITY).value_or(0);
            zarn::String name;
            if (needsName(*kind)) {
                name = storedEffectName(*event);
                // A channel effect without its channel, an open-screen
                // effect without its page: nothing the display can do.
                if (name.empty())
                    continue;
            }
            scratch_.emplace_back(std::move(name), *kind, priority);
        }
    }
    // Stable, so events with equal priorities keep their stored order: A with 1, B with 0 and C
    // with 0 come out as B, C, A.
    std::stable_sort(scratch_.begin(), scratch_.end(),
                     [](const EventEffect& a, const EventEffect& b) { return a.priority < b.priority; });
    // Identity leaves out the priority, so a mere renumbering doesn't count as a change of rows.
    const bool same = scratch_.size() == effects_.size() &&
                      std::equal(scratch_.begin(), scratch_.end(), effects_.begin(),
                                 [](const EventEffect& a, const EventEffect& b) { return a.sameIdentity(b); });
    if (same) {
        // Same effects in the same order: keep the rows (and their texts),
        // but know the stored priorities for the next renumbering.
        for (size_t i = 0; i < scratch_.size(); ++i)
            effects_[i].priority = scratch_[i].priority;
        return;
    }
    // The former rows end up in scratch_, which the next reload clears before use.
    effects_.swap(scratch_);
    reannounce();
}

// Finds the stored event for a row by action, kind and name, not by position or priority. This
// keeps it usable while rows are being moved. If the store holds duplicates, the first one is
// returned.
zarn::RCPtr<SetupItem> EventEffectSelectedModel::findEvent(const EventEffect& effect) const
{
    const zarn::RCPtr<SetupItem> page = pageItem();
    if (!page || !setup_)
        return nullptr;
    const ActionEventMatcher matcher(*setup_, action_);
    for (const zarn::RCPtr<SetupItem>& event : keypadEventsOf(page)) {
        if (!event || !matcher.owns(*event))
            continue;
        const std::optional<uint8_t> kind = triggeritems::readValue<uint8_t>(*event, VID_EVENT_TYPE);
        if (!kind)
            continue;
        const EventEffect stored(needsName(*kind) ? storedEffectName(*event) : zarn::String(), *kind);
        if (stored.sameIdentity(effect))
            return event;
    }
    return nullptr;
}

// A button action uses its button code as key. A channel action gets the slot that UserEvents
// assigns to the channel, and throws if the channel has no item in the setup.
uint8_t EventEffectSelectedModel::actionKey()
{
    if (!action_.isChannelAction())
        return action_.buttonCode;
    const zarn::RCPtr<SetupItem> channel = setup_ ? actionChannelItem(*setup_, action_) : nullptr;
    if (!channel)
        throw zarn::Exception(zarn::translate(u"Could not find action output channel node"));
    return UserEvents(setup_.get()).eventSlotForChannel(channel);
}

bool EventEffectSelectedModel::addEffect(const EventEffect& effect)
{
    // An effect can be added only once per action and page, because findEvent() couldn't tell two
    // equal ones apart.
    if (findEvent(effect))
        return false;
    const zarn::RCPtr<SetupItem> page = pageItem();
    if (!page || !setup_)
        return false;
    bool added = false;
    {
        WritingGuard guard(writing_);
        // The new effect goes last: with three rows its priority is 3.
        const auto priority = static_cast<uint16_t>(effects_.size());
        zarn::RCPtr<SetupItem> target;
        bool skip = false;
        if (!isFixedEffectKind(effect.kind)) {
            auto* model = dynamic_cast<SetupModel*>(setup_.get());
            const zarn::GuardedPtr<Channel> channel =
                model ? model->findChannelAs(effect.name, kTargetChannelMask) : zarn::GuardedPtr<Channel>();
            const zarn::GuardedPtr<SetupChannel> primary = channel ? channel->primaryChannel() : nullptr;
            target = primary ? primary->item() : nullptr;
            // Without a target item a channel effect would have nothing to act on, so no event is
            // written. The gauge cleanup below still runs.
            skip = !target;
        }
        if (!skip) {
            // Fetched before the event is appended: actionKey() can throw, and that must not leave
            // an event without its values.
            const uint8_t key = actionKey();
            const zarn::RCPtr<SetupItem> event = page->group(TID_KEYPAD_EVENT, 1)->append();
            if (!event)
                throw zarn::Exception(zarn::translate(u"Could not add the keypad event"));
            // Key, event type and press kind are the three values ActionEventMatcher::owns()
            // reads. With one of them absent, a reload would not see the event as this action's.
            event->insertValueT<uint8_t>(VID_KEY_ID, key);
            event->insertValueT<uint8_t>(VID_EVENT_TYPE, static_cast<uint8_t>(effect.kind));
            event->insertValueT<uint16_t>(VID_IDNUM, action_.pressKind);
            event->insertValueT<uint16_t>(VID_PRIORITY, priority);
            if (!isFixedEffectKind(effect.kind))
                event->setOrRemoveNamedReference(UserEvents::kTargetReference, target);
            if (effect.kind == kEffectOpenScreen) {
                bool ok = false;
                const unsigned id = effect.name.toUInt(&ok);
                // storedEffectName() reads the page back from this value. Name "12" stores 12; a
                // name that isn't a number, or is above 65535, stores 0.
                event->insertValueT<uint16_t>(VID_COUNT, static_cast<uint16_t>(ok && id <= 0xFFFF ? id : 0));
            }
            EventEffect appended(effect.name, effect.kind, priority);
            effects_.push_back(std::move(appended));
            // Runs after the row is in place, so that the new effect is numbered along with the
            // others.
            renumber();
            added = true;
        }
        if (page_ >= 0)
            UserEvents(setup_.get()).removeOrphanEventGauges(static_cast<uint16_t>(page_));
    }
    if (added)
        reannounce();
    // Outside the guard's block, so writing_ is back to its former value. The store has the last
    // word on the rows.
    reload();
    return added;
}

bool EventEffectSelectedModel::removeEffect(int row)
{
    return removeRows(zarn::ModelSelection(zarn::ModelIndex(row, 0)));
}

std::vector<int> EventEffectSelectedModel::selectedRows(const zarn::ModelSelection& selection) const
{
    std::vector<int> rows;
    for (const zarn::ModelIndex& index : selection)
        if (index.row() >= 0 && static_cast<size_t>(index.row()) < effects_.size())
            rows.push_back(index.row());
    // A selection can name a row more than once and in any order. Callers rely on sorted, unique
    // rows: 4, 2, 2 becomes 2, 4.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

bool EventEffectSelectedModel::removeRows(const zarn::ModelSelection& selection)
{
    const std::vector<int> rows = selectedRows(selection);
    bool removed = false;
    {
        WritingGuard guard(writing_);
        // From the last row to the first, because an erase shifts the rows behind it. With rows 1
        // and 3 selected, erasing 3 first leaves index 1 valid.
        for (auto at = rows.rbegin(); at != rows.rend(); ++at) {
            const auto row = static_cast<size_t>(*at);
            // A row whose event can't be found stays here and isn't counted as removed; the reload
            // below settles it.
            if (const zarn::RCPtr<SetupItem> event = findEvent(effects_[row])) {
                event->remove();
                effects_.erase(effects_.begin() + static_cast<std::ptrdiff_t>(row));
                removed = true;
            }
        }
        // Closes the gaps: priorities 0, 2, 3 left after removing row 1 become 0, 1, 2.
        if (removed)
            renumber();
    }
    if (removed)
        reannounce();
    reload();
    return removed;
}

bool EventEffectSelectedModel::moveRows(const zarn::ModelSelection& selection, int offset)
{
    const std::vector<int> rows = selectedRows(selection);
    if (rows.empty() || (offset != -1 && offset != 1))
        return false;
    const auto last = static_cast<int>(effects_.size()) - 1;
    // If one selected row is already at the edge, the whole move is refused, so the selected rows
    // keep their distances.
    if ((offset < 0 && rows.front() == 0) || (offset > 0 && rows.back() == last))
        return false;
    {
        WritingGuard guard(writing_);
        auto swapWith = [this, offset](int row) {
            std::swap(effects_[static_cast<size_t>(row)], effects_[static_cast<size_t>(row + offset)]);
        };
        // The row nearest the goal moves first. Moving B and C up in A B C D gives B A C D, then B
        // C A D. The other direction would give C A B D and break up the selection.
        if (offset < 0)
            std::for_each(rows.begin(), rows.end(), swapWith);
        else
            std::for_each(rows.rbegin(), rows.rend(), swapWith);
        renumber();
    }
    reannounce();
    reload();
    return true;
}

// Brings stored priorities in line with the row order and writes only those that differ. Callers
// hold a WritingGuard, as each write may raise an event for the page listener. A row without a
// stored event keeps its old number, so a later call tries it again.
void EventEffectSelectedModel::renumber()
{
    for (size_t i = 0; i < effects_.size(); ++i) {
        EventEffect& effect = effects_[i];
        const auto wanted = static_cast<uint16_t>(i);
        if (effect.priority == wanted)
            continue;
        if (const zarn::RCPtr<SetupItem> event = findEvent(effect)) {
            event->insertValueT<uint16_t>(VID_PRIORITY, wanted);
            effect.priority = wanted;
        }
    }
}

} // namespace channels
