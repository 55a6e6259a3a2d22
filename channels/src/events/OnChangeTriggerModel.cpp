#include <channels/events/OnChangeTriggerModel.h>

#include <channels/events/UserEvents.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace channels {

namespace {

constexpr const char16_t* kOnChangeTriggerName = u"On Change Trigger";
constexpr const char16_t* kOnChangeRevertName = u"On Change Revert Trigger";
constexpr uint16_t kOnChangePageType8 = 6;
constexpr uint16_t kOnChangeNoPage = 0xFFFF;
constexpr uint16_t kOnChangeDefaultRevertMs = 1000;

zarn::String onChangeItemName(const SetupItem& item)
{
    std::u16string name;
    item.getUtf16(VID_NAME, name);
    return zarn::String(name);
}

uint8_t linkKeyOf(const SetupItem& item)
{
    uint8_t key = UserEvents::kNoKey;
    return item.getValueTP(VID_KEY_ID, &key) ? key : UserEvents::kNoKey;
}

// The page's gauge of the key and the owner's output event of the effect. A
// gauge that points at another live item is that item's: it stays, and so
// do its events.
void removeFixedEventLink(UserEvents& events, uint16_t pageId, uint8_t key, uint8_t effect,
                          const zarn::RCPtr<SetupItem>& owner)
{
    const zarn::RCPtr<SetupItem> page = events.screenPage(pageId);
    if (!page)
        return;
    for (int i = 0, n = page->itemCount(TID_GAUGE); i < n; ++i) {
        const zarn::RCPtr<SetupItem> gauge = page->item(TID_GAUGE, i);
        if (!gauge || linkKeyOf(*gauge) != key)
            continue;
        const zarn::RCPtr<SetupItem> target = gauge->getReference(UserEvents::kChannelReference);
        if (target && (!owner || target->storeItem() != owner->storeItem()))
            return;
        gauge->remove();
        break;
    }
    if (const zarn::RCPtr<SetupItem> event =
            events.findEvent(page, effect, key, UserEvents::kOutputEventAction, nullptr))
        event->remove();
}

uint16_t clampedMilliseconds(int64_t value, int64_t low, int64_t high)
{
    return static_cast<uint16_t>(std::clamp(value, low, high));
}

} // namespace

OnChangeTriggerModel::OnChangeTriggerModel(SetupModel& setup)
    : setup_(setup), alive_(setup.weak_from_this()), shared_(!alive_.expired())
{
    if (auto* unified = dynamic_cast<UnifiedChannelModel*>(&setup_.channelModel()))
        offered_ = unified->getFilterModel(kChannelClass);
    if (ChannelFilterModel* offered = offered_.get())
        offeredConnection_ = offered->reset.connect(this, &OnChangeTriggerModel::reload);
    reload();
    setup_.addUpdateListener(this);
    if (const zarn::RCPtr<SetupItem> root = setup_.rootItem()) {
        timingGroup_ = root->group(TID_ON_CHANGE, 1);
        if (timingGroup_)
            timingGroup_->addListener(this);
    }
}

OnChangeTriggerModel::~OnChangeTriggerModel()
{
    if (!shared_ || !alive_.expired())
        setup_.removeUpdateListener(this);
    if (timingGroup_)
        timingGroup_->removeListener(this);
    forget(trigger_);
    forget(revert_);
    offeredConnection_.disconnect();
}

uint16_t OnChangeTriggerModel::onChangePageId() const
{
    return setup_.displayTypeInfo().type == 8 ? kOnChangePageType8 : kOnChangeNoPage;
}

zarn::RCPtr<SetupItem> OnChangeTriggerModel::findOnChangeItem(const zarn::String& name) const
{
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    if (!root)
        return nullptr;
    for (int i = 0, n = root->itemCount(TID_ON_CHANGE); i < n; ++i)
        if (zarn::RCPtr<SetupItem> item = root->item(TID_ON_CHANGE, i); item && onChangeItemName(*item) == name)
            return item;
    return nullptr;
}

zarn::RCPtr<SetupItem> OnChangeTriggerModel::ensureOnChangeItem(const zarn::String& name, uint8_t direction)
{
    if (zarn::RCPtr<SetupItem> found = findOnChangeItem(name))
        return found;
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    if (!root)
        throw zarn::Exception(zarn::translate(u"The setup has no setup item.").str());
    SetupUndoScope scope(setup_, zarn::translate(u"Create %0").arg(name).str());
    zarn::RCPtr<SetupItem> item = root->insertItem(TID_ON_CHANGE, -1);
    item->setUtf16(VID_NAME, name.c_str());
    item->insertValueT<uint8_t>(VID_DIRECTION, direction);
    item->insertValueT<uint16_t>(VID_TIME_DELAY_MS, 0);
    item->insertValueT<uint16_t>(VID_MILLISECS, kOnChangeDefaultRevertMs);
    return item;
}

uint16_t OnChangeTriggerModel::initialDelay() const
{
    uint16_t value = 0;
    if (const zarn::RCPtr<SetupItem> item = findOnChangeItem(kOnChangeTriggerName); !item || !item->getValueTP(VID_TIME_DELAY_MS, &value))
        return 0;
    return value;
}

uint16_t OnChangeTriggerModel::revertTimeout() const
{
    uint16_t value = 0;
    if (const zarn::RCPtr<SetupItem> item = findOnChangeItem(kOnChangeTriggerName); !item || !item->getValueTP(VID_MILLISECS, &value))
        return 0;
    return value;
}

void OnChangeTriggerModel::setInitialDelay(int64_t milliseconds)
{
    const uint16_t value = clampedMilliseconds(milliseconds, 0, 0xFFFF);
    if (value != initialDelay())
        writeTiming(VID_TIME_DELAY_MS, value, u"Set On Change Trigger Initial Delay");
}

void OnChangeTriggerModel::setRevertTimeout(int64_t milliseconds)
{
    const uint16_t value = clampedMilliseconds(milliseconds, kMinRevertTimeoutMs, kMaxRevertTimeoutMs);
    if (value != revertTimeout())
        writeTiming(VID_MILLISECS, value, u"Set On Change Trigger Revert Timeout");
}

int64_t OnChangeTriggerModel::millisecondsOf(double seconds)
{
    const double ms = seconds * 1000.0;
    if (std::isnan(ms))
        return 0;
    constexpr double kLimit = 2147483647.0;
    if (ms >= kLimit)
        return static_cast<int64_t>(kLimit);
    if (ms <= -kLimit)
        return -static_cast<int64_t>(kLimit);
    // Decimal seconds are rarely exact in binary: 65.535 s must give 65535 ms.
    return static_cast<int64_t>(std::trunc(ms + (ms < 0 ? -1e-6 : 1e-6)));
}

void OnChangeTriggerModel::writeTiming(uint16_t vid, uint16_t value, const char16_t* label)
{
    SetupUndoStep::run(setup_, zarn::translate(label).str(), [&](SetupUndoScope&) {
        const std::array<zarn::RCPtr<SetupItem>, 2> items{ensureOnChangeItem(kOnChangeTriggerName, 0),
                                                          ensureOnChangeItem(kOnChangeRevertName, 1)};
        for (const zarn::RCPtr<SetupItem>& item : items)
            item->insertValueT<uint16_t>(vid, value);
    });
}

void OnChangeTriggerModel::findOutput(zarn::RCPtr<SetupItem>& cache, const char16_t* name)
{
    if (cache)
        return;
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    if (!root)
        return;
    const zarn::String wanted(name);
    for (int i = 0, n = root->itemCount(TID_OUTPUT); i < n; ++i) {
        zarn::RCPtr<SetupItem> item = root->item(TID_OUTPUT, i);
        if (item && item->isValid() && onChangeItemName(*item) == wanted) {
            cache = item;
            cache->addListener(this);
            return;
        }
    }
}

void OnChangeTriggerModel::findTriggerOutput()
{
    findOutput(trigger_, kOnChangeTriggerName);
}

void OnChangeTriggerModel::findRevertTriggerOutput()
{
    findOutput(revert_, kOnChangeRevertName);
}

void OnChangeTriggerModel::forget(zarn::RCPtr<SetupItem>& cache)
{
    if (cache)
        cache->removeListener(this);
    cache.reset();
}

void OnChangeTriggerModel::createOutput(zarn::RCPtr<SetupItem>& cache, const char16_t* name, const char16_t* label,
                                        uint8_t direction)
{
    findOutput(cache, name);
    if (cache)
        return;
    const zarn::RCPtr<SetupItem> root = setup_.rootItem();
    if (!root)
        throw zarn::Exception(zarn::translate(u"The setup has no setup item.").str());
    {
        SetupUndoScope scope(setup_, zarn::translate(label).str());
        const zarn::RCPtr<SetupItem> output = root->insertItem(TID_OUTPUT, -1);
        output->setUtf16(VID_NAME, name);
        output->insertValueT<uint16_t>(VID_OUTPUT_TYPE, 1);
        output->insertValueT<uint8_t>(VID_PREDEFINED, 1);
        output->setReference(kTimingReference, VID_NAME, ensureOnChangeItem(name, direction));
    }
    findOutput(cache, name);
}

void OnChangeTriggerModel::createTrigger()
{
    createOutput(trigger_, kOnChangeTriggerName, u"Create On Change Trigger Output", 0);
}

void OnChangeTriggerModel::createRevertTrigger()
{
    createOutput(revert_, kOnChangeRevertName, u"Create On Change Revert Trigger Output", 1);
}

bool OnChangeTriggerModel::isCandidate(const Channel* channel)
{
    if (!channel)
        return false;
    static constexpr std::array<std::u16string_view, 4> kOwn{u"EVENT MGR", kOnChangeTriggerName, kOnChangeRevertName,
                                                             u"_LTM_DATA_COLLATOR_"};
    const std::u16string_view name = channel->name();
    return std::find(kOwn.begin(), kOwn.end(), name) == kOwn.end();
}

void OnChangeTriggerModel::reload()
{
    findTriggerOutput();
    findRevertTriggerOutput();
    ChannelFilterModel* offered = offered_.get();
    std::vector<zarn::GuardedPtr<Channel>> chosen;
    if (trigger_ && offered) {
        const zarn::RCPtr<SetupGroup> references = trigger_->group(TID_REFERENCE, 1);
        for (int i = 0, n = references ? references->size() : 0; i < n; ++i) {
            const zarn::RCPtr<SetupItem> record = references->item(i);
            uint16_t rid = 0;
            if (!record || !record->getValueTP(VID_RID, &rid) || rid == kTimingReference)
                continue;
            if (Channel* channel = offered->findByItem(trigger_->getReference(rid)))
                chosen.emplace_back(channel);
        }
    }
    std::vector<zarn::GuardedPtr<Channel>> candidates;
    for (int row = 0, n = offered ? offered->rowCount() : 0; row < n; ++row) {
        Channel* channel = offered->get(row);
        if (!isCandidate(channel))
            continue;
        if (std::none_of(chosen.begin(), chosen.end(),
                         [channel](const zarn::GuardedPtr<Channel>& c) { return c.get() == channel; }))
            candidates.emplace_back(channel);
    }
    selected_.assign(std::move(chosen));
    available_.assign(std::move(candidates));
}

void OnChangeTriggerModel::moveChannels(ChannelModel& from, ChannelModel& to, const zarn::ModelSelection& selection,
                                        int limit)
{
    // Each row once, in selection order.
    std::vector<int> rows;
    for (const zarn::ModelIndex& index : selection)
        if (index.row() >= 0 && std::find(rows.begin(), rows.end(), index.row()) == rows.end())
            rows.push_back(index.row());
    if (limit >= 0) {
        const int capacity = limit - static_cast<int>(to.size());
        if (capacity <= 0)
            return;
        if (static_cast<int>(rows.size()) > capacity)
            rows.resize(static_cast<size_t>(capacity));
    }
    std::sort(rows.begin(), rows.end());
    zarn::ModelSelection taken;
    std::vector<zarn::GuardedPtr<Channel>> moving;
    for (const int row : rows) {
        if (static_cast<size_t>(row) >= from.size())
            continue;
        moving.push_back(from.channel(row));
        taken.add(zarn::ModelIndex(row, 0));
    }
    if (moving.empty())
        return;
    from.removeRows(taken);
    for (const zarn::GuardedPtr<Channel>& channel : moving)
        to.append(channel);
}

void OnChangeTriggerModel::moveToSelected(const zarn::ModelSelection& selection)
{
    moveChannels(available_, selected_, selection, kMaxChannels);
}

void OnChangeTriggerModel::moveToAvailable(const zarn::ModelSelection& selection)
{
    moveChannels(selected_, available_, selection, -1);
}

void OnChangeTriggerModel::apply()
{
    // Taking a failed step back reloads the lists: the moves are put back
    // so that the user can try again.
    std::vector<zarn::GuardedPtr<Channel>> chosen = selected_.channels();
    std::vector<zarn::GuardedPtr<Channel>> offered = available_.channels();
    try {
        if (chosen.empty())
            removeTriggers();
        else
            setTriggers();
    } catch (...) {
        selected_.assign(std::move(chosen));
        available_.assign(std::move(offered));
        throw;
    }
}

void OnChangeTriggerModel::removeTriggers()
{
    SetupUndoStep::run(setup_, zarn::translate(u"Remove On Change Triggers").str(), [&](SetupUndoScope&) {
        findTriggerOutput();
        findRevertTriggerOutput();
        // The events first, while the outputs still tell which gauges are theirs.
        removeScreenEvents();
        for (zarn::RCPtr<SetupItem>* cache : {&trigger_, &revert_}) {
            if (const zarn::RCPtr<SetupItem> output = *cache) {
                forget(*cache);
                if (output->isValid())
                    output->remove();
            }
        }
    });
}

void OnChangeTriggerModel::removeScreenEvents()
{
    UserEvents events(&setup_);
    const struct {
        uint16_t pageId;
        uint8_t effect;
        const zarn::RCPtr<SetupItem>& output;
    } links[] = {{0, kOpenScreenEffect, trigger_}, {onChangePageId(), kRevertScreenEffect, revert_}};
    for (const auto& link : links)
        removeFixedEventLink(events, link.pageId, kEventKey, link.effect, link.output);
}

void OnChangeTriggerModel::setTriggers()
{
    // The list may reload while the store changes.
    const std::vector<zarn::GuardedPtr<Channel>> chosen = selected_.channels();
    SetupUndoStep::run(setup_, zarn::translate(u"Set On Change Triggers").str(), [&](SetupUndoScope&) {
        createTrigger();
        createRevertTrigger();
        const zarn::RCPtr<SetupItem> trigger = trigger_;
        const zarn::RCPtr<SetupItem> revert = revert_;
        trigger->removeReference(0);
        revert->removeReference(0);
        uint16_t counter = 1;
        for (const zarn::GuardedPtr<Channel>& guarded : chosen) {
            Channel* channel = guarded.get();
            if (!channel)
                throw zarn::EBadGuardedPtr();
            Channel* resolved = channel->asKind(kChannelClass).get();
            if (!resolved)
                continue;
            resolved->referenceFrom(counter, trigger);
            resolved->referenceFrom(counter, revert);
            ++counter;
        }
        for (uint16_t rid = counter; rid <= kMaxChannels; ++rid) {
            trigger->removeReference(rid);
            revert->removeReference(rid);
        }
        linkScreenEvent(trigger, 0, kOpenScreenEffect);
        linkScreenEvent(revert, onChangePageId(), kRevertScreenEffect);
    });
}

void OnChangeTriggerModel::linkScreenEvent(const zarn::RCPtr<SetupItem>& output, uint16_t pageId, uint8_t effect)
{
    UserEvents events(&setup_);
    // Another channel's gauge on the fixed key moves to a free slot first,
    // or linking would re-point that channel's events at this output.
    if (pageId == 0)
        events.vacateSlot(kEventKey, output);
    events.connectChannelEvent(output, pageId, effect, kEventKey, 1, onChangePageId());
}

void OnChangeTriggerModel::onSetupNodeEvent(const SetupNodeEvent& event)
{
    if (event.isItemRemoved()) {
        const zarn::RCPtr<SetupItem> item = event.item();
        if (item && item == trigger_)
            forget(trigger_);
        else if (item && item == revert_)
            forget(revert_);
    }
    dirty_ = true;
}

void OnChangeTriggerModel::updateEnded()
{
    if (!dirty_)
        return;
    dirty_ = false;
    reload();
    changed.emit();
}

} // namespace channels
