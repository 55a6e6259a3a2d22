#pragma once
// The grid model of a logic channel's conditions: the rows of a group model
// over the logic sensor's conditions, with the columns Input, Condition,
// Limit and Logic. Cell edits are named undo steps; the removal the grid asks
// for is handed to the callback its page installs.

#include <channels/model/ColumnHelpEntries.h>
#include <channels/model/TidModel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/model/ModelProxyTraits.h"
#include "zarn/model/ModelTraits.h"

#include <functional>
#include <memory>

class Channel;
class SetupChannel;
class SetupItem;

namespace channels {

class LogicChannelInfo;

class LogicConditionTraits : public zarn::ModelTraits<zarn::RCPtr<SetupItem>>, public ColumnHelpEntries {
public:
    // The channels an input picker offers: the numeric ones.
    static constexpr uint32_t kInputFilter = 1024;

    LogicConditionTraits();

    // The logic channel and its setup channel, set on every refresh.
    zarn::GuardedPtr<Channel> channel;
    zarn::GuardedPtr<SetupChannel> setupChannel;

    // The display label of the condition's input; empty when any link is missing.
    zarn::String inputLabel(const zarn::RCPtr<SetupItem>& condition) const;
    zarn::GuardedPtr<Channel> inputChannel(const zarn::RCPtr<SetupItem>& condition) const;
    // Nothing for an empty choice or the logic channel itself.
    void setInputChannel(const zarn::RCPtr<SetupItem>& condition, const zarn::GuardedPtr<SetupChannel>& chosen) const;
    // Each in its labelled step ("Set alarm limit value", "Set alarm
    // comparison operator", "Set alarm logical operator"); nothing for a gone
    // row, a value the row already holds, or a code outside the operators
    // (the logic code 0 included: it marks the last condition).
    static void setLimit(const zarn::RCPtr<SetupItem>& condition, double value);
    static void setComparator(const zarn::RCPtr<SetupItem>& condition, uint8_t code);
    static void setLogic(const zarn::RCPtr<SetupItem>& condition, uint8_t code);
};

class LogicConditionModel : public zarn::ModelProxyTraits<TidModel, LogicConditionTraits> {
public:
    LogicConditionModel();
    ~LogicConditionModel() override;

    // Rows of the info's sensor; none without one.
    void setInfo(const LogicChannelInfo& info);
    void setChannel(const zarn::GuardedPtr<Channel>& channel, const zarn::GuardedPtr<SetupChannel>& setupChannel);
    void setRemoveCallback(std::function<void()> callback) { remove_ = std::move(callback); }
    // Runs the remove callback; false when none is set.
    bool removeRows(const zarn::ModelSelection& selection) override;

private:
    std::unique_ptr<TidModel> source_;
    std::function<void()> remove_;
};

} // namespace channels
