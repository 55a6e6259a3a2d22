#pragma once
// The logic channels of a setup: a missing sensor, trigger times that defeat
// each other, conditions that can never or always fire for their input's
// range, equality limits the input cannot hold exactly; and a condition whose
// input was replaced by another member of its channel, or changed units,
// follows it, the limit converted into the new units.

#include <setup/checks/SetupCheckAlgorithm.h>

class Channel;
class SetupChannel;
class SetupCheckModel;
class SetupModel;

namespace channels {

class LogicChannelInfo;
class LogicConditionList;

class SetupCheckLogic final : public SetupCheckAlgorithm {
public:
    SetupCheckLogic(SetupCheckModel& model, SetupModel* setup);

    void run() override;

    // Registers the class as the model's logic check.
    static void registerCheck();

    void checkChannel(const LogicChannelInfo& info);
    void checkSensor(const LogicChannelInfo& info);
    void checkTiming(const LogicChannelInfo& info);
    void checkConditions(const LogicChannelInfo& info);
    void checkRow(const LogicChannelInfo& info, LogicConditionList& conditions, int row);
    void checkInputUnits(const LogicChannelInfo& info, LogicConditionList& conditions, int row);
    void checkReachability(const LogicChannelInfo& info, LogicConditionList& conditions, int row);
    // The channel is one of the alarm page's triggers.
    bool triggersAlarmPage(const Channel& channel) const;

    // The setup channel a condition's input reference names; null when none.
    static SetupChannel* rowInput(const LogicChannelInfo& info, int row);

private:
    SetupCheckModel& model_;
    SetupModel* setup_;
};

} // namespace channels
