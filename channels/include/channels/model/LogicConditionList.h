#pragma once
// The conditions of a logic channel. Each condition is an item of the logic
// sensor's TID_GROUP group (limit, comparator, the logic joining it with the
// next, the limit's units); the input of condition n is reference n + 1 of
// the channel item. Every write is one labelled undo step, or joins the step
// already open. The last condition's logic is 0, every other's is not, and
// the inputs follow their rows.

#include <setup/document/SetupNode.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/units/UnitID.h"

#include <cstdint>
#include <vector>

class Channel;
class SetupChannel;
class SetupItem;

namespace channels {

class LogicChannelInfo;

class LogicConditionList {
public:
    // A condition's value, or the fallback when the item is gone or lacks it.
    template <class T>
    static T conditionValue(const zarn::RCPtr<SetupItem>& condition, uint16_t vid, T fallback)
    {
        T value{};
        return condition && condition->isValid() && condition->getValueTP<T>(vid, &value) ? value : fallback;
    }

    LogicConditionList(zarn::RCPtr<SetupItem> channelItem, zarn::RCPtr<SetupItem> sensorItem,
                       zarn::String channelName);
    explicit LogicConditionList(const LogicChannelInfo& info);

    // 0 without a sensor item.
    int count() const;
    // Null outside 0..count()-1.
    zarn::RCPtr<SetupItem> conditionAt(int row) const;
    // The readers answer the defaults (1, 0.0, no unit) for an absent value or row.
    uint8_t comparator(int row) const;
    double limitValue(int row) const;
    zarn::units::UnitID limitUnits(int row) const;
    void setLimitValue(int row, double value);
    void setLimitUnits(int row, const zarn::units::UnitID& unit);
    // The channel behind the row's input reference; empty when none.
    zarn::GuardedPtr<Channel> input(int row) const;
    // Nothing for an empty or gone channel, or the logic channel itself.
    void setInput(int row, const zarn::GuardedPtr<SetupChannel>& chosen);

    // A new last condition (limit 0, "<", logic 0, no input); the one before
    // it gets AND.
    zarn::RCPtr<SetupItem> add();
    void remove(int row);
    // Rows without duplicates, in any order; one step for them all.
    void removeRows(std::vector<unsigned> rows);

private:
    void removeAt(int row);
    void clearLastLogic();
    zarn::String label(const char16_t* text) const;

    zarn::RCPtr<SetupItem> channelItem_;
    zarn::RCPtr<SetupItem> sensorItem_;
    zarn::String channelName_;
};

} // namespace channels
