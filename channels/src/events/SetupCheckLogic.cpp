#include <channels/events/SetupCheckLogic.h>

#include <channels/events/AlarmTriggerModel.h>
#include <channels/model/LogicChannelInfo.h>
#include <channels/model/LogicConditionList.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/channels/UnifiedChannel.h>
#include <setup/checks/SetupCheckSupport.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Format.h"
#include "zarn/units/LinearConversion.h"
#include "zarn/units/UnitSystem.h"
#include "zarn/units/UnitsModel.h"

#include <cmath>
#include <memory>

namespace channels {

namespace {

// A limit moved by less than this is left as it is.
constexpr double kLogicLimitTolerance = 1.1920928955078125e-7;

enum LogicComparator : uint8_t { Less = 1, Greater = 2, Equal = 3, NotEqual = 4, LessEqual = 5, GreaterEqual = 6 };

} // namespace

SetupCheckLogic::SetupCheckLogic(SetupCheckModel& model, SetupModel* setup) : model_(model), setup_(setup) {}

void SetupCheckLogic::registerCheck()
{
    SetupCheckModel::registerCheck<SetupCheckLogic>(SetupCheck::Logic);
}

void SetupCheckLogic::run()
{
    if (!setup_ || !setup_->rootItem())
        return;
    for (const std::shared_ptr<Channel>& channel : setupcheck::channelList(*setup_)) {
        if (!(channel->kindFlags() & ChannelKind::Alarm))
            continue;
        const LogicChannelInfo info{zarn::GuardedPtr<Channel>(channel.get())};
        checkChannel(info);
    }
}

void SetupCheckLogic::checkChannel(const LogicChannelInfo& info)
{
    checkSensor(info);
    checkTiming(info);
    checkConditions(info);
}

void SetupCheckLogic::checkSensor(const LogicChannelInfo& info)
{
    if (info.sensorItem())
        return;
    model_.addItem(zarn::translate(u"Logic Channel '%1' invalid sensor configuration.").arg(info.channelName()).str(),
                   info.channelItem(), false);
}

void SetupCheckLogic::checkTiming(const LogicChannelInfo& info)
{
    if (!info.hasRetrigger())
        return;
    const double retrigger = info.retriggerSeconds();
    const double delay = info.preDelaySeconds();
    const char16_t* text = nullptr;
    if (delay > retrigger) {
        text = u"Logic Channel '%1' will never trigger: 'Retrigger After' time (%2 [s]) is less than the 'Delay "
               u"Before Trigger' time (%3 [s]).";
    } else if (delay == retrigger) {
        const Channel* channel = info.channel().get();
        text = channel && triggersAlarmPage(*channel)
                   ? u"Logic Channel '%1' will trigger the alarm page but it will not trigger warning messages: "
                     u"'Retrigger After' time (%2 [s]) is equal to the 'Delay Before Trigger' time (%3 [s])."
                   : u"Logic Channel '%1' may not display warning messages correctly: 'Retrigger After' time (%2 [s]) "
                     u"is equal to the 'Delay Before Trigger' time (%3 [s]).";
    }
    if (!text)
        return;
    model_.addWarning(zarn::translate(text).arg(info.channelName()).argDouble(retrigger).argDouble(delay).str(),
                      info.channelItem(), false);
}

void SetupCheckLogic::checkConditions(const LogicChannelInfo& info)
{
    LogicConditionList conditions(info);
    const int count = conditions.count();
    for (int row = 0; row < count; ++row)
        checkRow(info, conditions, row);
}

SetupChannel* SetupCheckLogic::rowInput(const LogicChannelInfo& info, int row)
{
    const zarn::RCPtr<SetupItem> item = info.channelItem();
    if (!item || !item->isValid() || row < 0 || row >= 64)
        return nullptr;
    const zarn::RCPtr<SetupItem> target = item->getReference(static_cast<uint16_t>(row + 1));
    return target && target->isValid() ? target->channel() : nullptr;
}

void SetupCheckLogic::checkRow(const LogicChannelInfo& info, LogicConditionList& conditions, int row)
{
    SetupChannel* input = rowInput(info, row);
    if (!input || !input->unifiedChannel())
        return;
    checkInputUnits(info, conditions, row);
    checkReachability(info, conditions, row);
}

void SetupCheckLogic::checkInputUnits(const LogicChannelInfo& info, LogicConditionList& conditions, int row)
{
    SetupChannel* input = rowInput(info, row);
    const zarn::GuardedPtr<::UnifiedChannel> unified = input ? input->unifiedChannel() : nullptr;
    if (!unified)
        return;
    const zarn::GuardedPtr<Channel> numeric = unified->asKind(ChannelKind::NumericOutput);
    SetupChannel* member = numeric ? numeric->setupChannel() : nullptr;
    if (!member)
        return;
    zarn::units::UnitID limitUnits = conditions.limitUnits(row);
    const zarn::units::UnitID memberUnits = member->effectiveUnits();
    const zarn::String name = info.channelName();
    if (input != member) {
        const zarn::String previous = input->name();
        if (limitUnits.empty())
            limitUnits = input->effectiveUnits();
        {
            SetupUndoScope scope(*setup_, SetupUndoScope::Unnamed);
            conditions.setInput(row, zarn::GuardedPtr<SetupChannel>(member));
        }
        model_.addWarning(zarn::translate(u"Logic Channel '%0' input implicitly changed on row %1 (%2 => %3)")
                              .arg(name)
                              .arg(row + 1)
                              .arg(previous)
                              .arg(member->name())
                              .str(),
                          info.channelItem(), true);
    }
    if (limitUnits == memberUnits)
        return;
    {
        SetupUndoScope scope(*setup_, SetupUndoScope::Unnamed);
        conditions.setLimitUnits(row, memberUnits);
    }
    zarn::units::LinearConversion conversion;
    const std::shared_ptr<zarn::units::UnitSystem> system = setup_->unitSystem();
    if (!system)
        return;
    const zarn::units::UnitsModel& units = system->active();
    if (!units.isCompatible(units.normalised(limitUnits), units.normalised(memberUnits), conversion))
        return;
    const double limit = conditions.limitValue(row);
    const double converted = conversion.apply(limit);
    if (!(std::fabs(limit - converted) > kLogicLimitTolerance))
        return;
    {
        SetupUndoScope scope(*setup_, SetupUndoScope::Unnamed);
        conditions.setLimitValue(row, converted);
    }
    model_.addWarning(zarn::translate(u"Updated Logic Channel '%0' limit (%1 => %2) due to change of input units on "
                                      u"row %3")
                          .arg(name)
                          .argDouble(limit)
                          .argDouble(converted)
                          .arg(row + 1)
                          .str(),
                      info.channelItem(), true);
}

void SetupCheckLogic::checkReachability(const LogicChannelInfo& info, LogicConditionList& conditions, int row)
{
    const SetupChannel* input = rowInput(info, row);
    if (!input)
        return;
    const SetupChannel::ValueRange range = input->range();
    if (range.min.isEmpty() || range.max.isEmpty())
        return;
    const double limit = conditions.limitValue(row);
    const uint8_t comparator = conditions.comparator(row);
    const zarn::String name = info.channelName();
    if (comparator == Equal || comparator == NotEqual) {
        // Asked of the channel, never written to it: nothing can be left changed.
        const zarn::Variant stored = input->storedValueFor(zarn::Variant(limit));
        const double readBack = stored.isEmpty() ? std::nan("") : stored.toDouble();
        if (readBack == limit)
            return;
        const char16_t* text = comparator == Equal
                                   ? u"Logic Channel '%0' condition will never fire due to floating point rounding "
                                     u"errors (%1 vs %2) on row %3"
                                   : u"Logic Channel '%0' condition will always fire due to floating point rounding "
                                     u"errors (%1 vs %2) on row %3";
        model_.addWarning(zarn::translate(text).arg(name).argDouble(readBack).argDouble(limit).arg(row + 1).str(),
                          info.channelItem(), false);
        return;
    }
    const double low = range.min.toDouble();
    const double high = range.max.toDouble();
    bool canFire = false;
    bool alwaysFires = false;
    switch (comparator) {
    case Less:
        canFire = low < limit;
        alwaysFires = high < limit;
        break;
    case Greater:
        canFire = limit < high;
        alwaysFires = limit < low;
        break;
    case LessEqual:
        canFire = low <= limit;
        alwaysFires = high <= limit;
        break;
    case GreaterEqual:
        canFire = limit <= high;
        alwaysFires = limit <= low;
        break;
    default:
        break;
    }
    if (!canFire && !alwaysFires)
        model_.addWarning(zarn::translate(u"Logic Channel '%0' condition with limit %1 will not fire for any possible "
                                          u"input value (%2 ... %3) on row %4")
                              .arg(name)
                              .argDouble(limit)
                              .argDouble(low)
                              .argDouble(high)
                              .arg(row + 1)
                              .str(),
                          info.channelItem(), false);
    else if (canFire && alwaysFires)
        model_.addWarning(zarn::translate(u"Logic Channel '%0' condition with limit %1 will always be active on row %2")
                              .arg(name)
                              .argDouble(limit)
                              .arg(row + 1)
                              .str(),
                          info.channelItem(), false);
}

bool SetupCheckLogic::triggersAlarmPage(const Channel& channel) const
{
    auto* alarms = dynamic_cast<AlarmTriggerModel*>(&setup_->alarmTriggerModel());
    return alarms && alarms->isSelected(&channel);
}

} // namespace channels
