/*
 * Reads and edits the conditions of one logic channel by row number. A condition is split over two
 * places: comparator, limit, units and logic code are in an item of the sensor's TID_GROUP, while
 * its input is a reference on the channel item whose id is derived from the row. Removal therefore
 * has to change both, or later rows would show the wrong input. Edits run in labelled undo steps,
 * and out-of-range rows read as empty or default values.
 */
#include <channels/model/LogicConditionList.h>

#include <channels/model/InputReferences.h>
#include <channels/model/LogicChannelInfo.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/sensors/SensorItems.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace channels {

// The name is a copy used for undo labels; a list kept across a rename goes on using the old one.
LogicConditionList::LogicConditionList(zarn::RCPtr<SetupItem> channelItem, zarn::RCPtr<SetupItem> sensorItem,
                                       zarn::String channelName)
    : channelItem_(std::move(channelItem)), sensorItem_(std::move(sensorItem)), channelName_(std::move(channelName))
{
}

LogicConditionList::LogicConditionList(const LogicChannelInfo& info)
    : LogicConditionList(info.channelItem(), info.sensorItem(), info.channelName())
{
}

zarn::String LogicConditionList::label(const char16_t* text) const
{
    return zarn::translate(text).arg(channelName_).str();
}

int LogicConditionList::count() const
{
    // A missing or invalid sensor counts as zero rows, which makes conditionAt() return null for
    // every row and so guards the methods built on it.
    return sensorItem_ && sensorItem_->isValid() ? sensorItem_->itemCount(TID_GROUP) : 0;
}

zarn::RCPtr<SetupItem> LogicConditionList::conditionAt(int row) const
{
    return row >= 0 && row < count() ? sensorItem_->item(TID_GROUP, row) : nullptr;
}

uint8_t LogicConditionList::comparator(int row) const
{
    return LogicConditionList::conditionValue<uint8_t>(conditionAt(row), VID_COMPARATOR, 1);
}

double LogicConditionList::limitValue(int row) const
{
    return LogicConditionList::conditionValue<double>(conditionAt(row), VID_DOUBLE, 0.0);
}

zarn::units::UnitID LogicConditionList::limitUnits(int row) const
{
    const zarn::RCPtr<SetupItem> condition = conditionAt(row);
    return condition ? condition->setup()->unitOfValue(*condition, VID_UNITS) : zarn::units::UnitID();
}

void LogicConditionList::setLimitValue(int row, double value)
{
    if (const zarn::RCPtr<SetupItem> condition = conditionAt(row))
        SetupUndoStep::run(*condition->setup(), label(u"Set condition limit value"),
                           [&](SetupUndoScope&) { condition->setValueT<double>(VID_DOUBLE, value); });
}

void LogicConditionList::setLimitUnits(int row, const zarn::units::UnitID& unit)
{
    if (const zarn::RCPtr<SetupItem> condition = conditionAt(row))
        SetupUndoStep::run(*condition->setup(), label(u"Set alarm limit units"), [&](SetupUndoScope&) {
            condition->setStringIfChanged(VID_UNITS, unit.toString());
        });
}

zarn::GuardedPtr<Channel> LogicConditionList::input(int row) const
{
    // The reference lives on the channel item, so this looks there and does not ask whether the
    // sensor has a condition at this row.
    if (!channelItem_ || !channelItem_->isValid() || row < 0)
        return {};
    const zarn::RCPtr<SetupItem> target = channelItem_->getReference(inputReferenceId(row));
    if (!target)
        return {};
    // The shared pointer keeps the channel alive during the cast. An expired channel, or one of
    // another type, casts to null and gives an empty handle.
    const std::shared_ptr<setupparts::Channel> found = channelItem_->setup()->channelForItem(target).lock();
    return zarn::GuardedPtr<Channel>(dynamic_cast<Channel*>(found.get()));
}

void LogicConditionList::setInput(int row, const zarn::GuardedPtr<SetupChannel>& chosen)
{
    SetupChannel* channel = chosen.get();
    const zarn::RCPtr<SetupItem> target = channel ? channel->item() : nullptr;
    // A logic channel never reads itself.
    if (!target || !target->isValid() || !channelItem_ || !channelItem_->isValid() || target == channelItem_ ||
        row < 0)
        return;
    SetupUndoStep::run(*channelItem_->setup(), label(u"Set condition input channel"), [&](SetupUndoScope&) {
        channelItem_->setReference(inputReferenceId(row), VID_NAME, target);
    });
}

zarn::RCPtr<SetupItem> LogicConditionList::add()
{
    // Without a valid sensor there is no group to append to; callers must expect null.
    if (!sensorItem_ || !sensorItem_->isValid())
        return nullptr;
    zarn::RCPtr<SetupItem> added;
    SetupUndoStep::run(*sensorItem_->setup(), label(u"Add alarm condition (%0)"),
                       [&](SetupUndoScope&) { added = appendCondition(*sensorItem_); });
    return added;
}

void LogicConditionList::remove(int row)
{
    // Besides checking the row, this proves that sensorItem_ is set before it is dereferenced
    // below.
    if (!conditionAt(row))
        return;
    SetupUndoStep::run(*sensorItem_->setup(), label(u"Remove alarm condition (%0)"), [&](SetupUndoScope&) {
        removeAt(row);
        clearLastLogic();
    });
}

void LogicConditionList::removeRows(std::vector<unsigned> rows)
{
    // A single row goes through remove() and so gets the singular label.
    if (rows.size() == 1) {
        remove(static_cast<int>(rows.front()));
        return;
    }
    if (rows.empty() || count() == 0)
        return;
    // Highest first, so the lower rows keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // All removals share one step, so they are undone together. With rows 0 and 2 of four chosen,
    // 2 goes first and then 0, leaving the former rows 1 and 3. The last row's logic code is
    // settled once, after the final count is known.
    SetupUndoStep::run(*sensorItem_->setup(), label(u"Remove alarm conditions (%0)"), [&](SetupUndoScope&) {
        for (const unsigned row : rows)
            if (row < static_cast<unsigned>(count()))
                removeAt(static_cast<int>(row));
        clearLastLogic();
    });
}

void LogicConditionList::removeAt(int row)
{
    // Runs inside the caller's undo step and opens none itself. The row must exist.
    sensorItem_->group(TID_GROUP, 1)->removeAt(row);
    if (!channelItem_ || !channelItem_->isValid())
        return;
    const uint16_t id = inputReferenceId(row);
    channelItem_->removeReference(id);
    // Input ids follow row numbers, so the later references have to move down with their
    // conditions. When row 1 of three goes, the former row 2 becomes row 1 and its input must be
    // found under the id of row 1.
    closeInputReferenceGap(*channelItem_, id);
}

void LogicConditionList::clearLastLogic()
{
    // With no conditions left the row is -1, for which conditionAt() returns null.
    const zarn::RCPtr<SetupItem> last = conditionAt(count() - 1);
    // The last condition joins nothing, so its code must be 0. If the codes are 1, 2, 0 and the
    // last row goes, the 2 is now at the end and is overwritten with 0. The fallback of 1 makes a
    // missing code count as non-zero, so 0 is then stored explicitly.
    if (last && LogicConditionList::conditionValue<uint8_t>(last, VID_LOGIC, 1) != 0)
        last->insertValueT<uint8_t>(VID_LOGIC, 0);
}

} // namespace channels
