#pragma once
// The alarm page's trigger: every alarm channel of the setup is a row with a
// check mark, and the ticked ones are the inputs of two predefined items the
// user never edits: the maths item "Alarm Page Math", which adds them up, and
// the channel "Alarm Page Trigger" fed by it, whose output event on page 0
// opens the alarm page. Ticking or unticking a row is one step "Set Alarm
// Trigger"; the items appear with the first ticked alarm and go with the
// last. While the setup loads, references that name no alarm channel are
// removed and reported under SetupCheckAlarmTriggerModel.

#include <channels/model/ChannelFilterModel.h>

#include <setup/checks/SetupCheckAlgorithm.h>
#include <setup/document/SetupNodeEvent.h>
#include <setup/document/SetupParts.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/model/ForwardingModelProxy.h"
#include "zarn/property/StringPropertyPolicy.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class Channel;
class SetupGroup;
class SetupItem;
class SetupModel;

namespace channels {

class AlarmTriggerModel;

// Watches the setup item's channel group: channels added to it (undo and
// redo bring the trigger back this way) make the model read the store again.
class AlarmTriggerModelOutputsListener final : public SetupNodeListener {
public:
    AlarmTriggerModelOutputsListener(AlarmTriggerModel& model, zarn::RCPtr<SetupGroup> outputs);
    ~AlarmTriggerModelOutputsListener() override;
    AlarmTriggerModelOutputsListener(const AlarmTriggerModelOutputsListener&) = delete;
    AlarmTriggerModelOutputsListener& operator=(const AlarmTriggerModelOutputsListener&) = delete;

    void onSetupNodeEvent(const SetupNodeEvent& event) override;

private:
    AlarmTriggerModel& model_;
    zarn::RCPtr<SetupGroup> outputs_;
};

// Files the repairs the model makes while the setup loads; checks nothing itself.
class SetupCheckAlarmTriggerModel final : public SetupCheckAlgorithm {
public:
    void run() override {}
};

// Drops every entry of the channel from the ticked list, keeping the order of
// the others (a dead entry is no channel); true when the list changed.
bool removeTickedChannel(std::vector<zarn::GuardedPtr<Channel>>& ticked, const Channel* channel);

class AlarmTriggerModel final : public zarn::ForwardingModelProxy,
                                public setupparts::AlarmTriggerModel,
                                public SetupNodeListener {
public:
    static constexpr size_t kMaxAlarms = 64;
    // The trigger's own link to its maths item, never an alarm.
    static constexpr uint16_t kSourceReference = 65;
    // The event key the trigger raises on page 0.
    static constexpr uint8_t kTriggerKey = 100;
    static constexpr uint8_t kOpenScreenEffect = 6;

    explicit AlarmTriggerModel(SetupModel& setup);
    ~AlarmTriggerModel() override;

    static const zarn::String& triggerName();
    static const zarn::String& mathsName();

    // Every row ticked (up to the 64 that fit) or none, in row order, as one
    // step "Alarm Triggers: Select All" or "Alarm Triggers: Select None".
    void selectAll();
    void selectNone();
    // One step "Set Alarm Trigger" when the state changes; false, writing
    // nothing, only for a 65th alarm. A failure takes the step back whole.
    bool setSelected(const zarn::GuardedPtr<Channel>& channel, bool selected);
    bool isSelected(const Channel* channel) const;
    // The ticked alarms that are still alive.
    size_t selectedCount() const;
    const std::vector<zarn::GuardedPtr<Channel>>& selection() const noexcept { return selection_; }

    // Makes the maths and trigger items when missing and connects them.
    void createAlarmPageTrigger();
    // 5 on display type 8, 0xFFFF on the others.
    uint16_t alarmPageId() const;
    zarn::RCPtr<SetupItem> alarmPage() const;
    // Reads the selection from the store again and repairs it; true when
    // anything changed. Nothing while the model writes itself.
    bool reload();

    zarn::RCPtr<SetupItem> triggerItem() const { return trigger_; }
    zarn::RCPtr<SetupItem> mathsItem() const { return maths_; }
    ChannelFilterModel* alarmList() const { return alarms_.get(); }
    SetupModel& setup() const noexcept { return *setup_; }

    // Any change of the ticks or of the rows.
    zarn::Signal<> changed;

    // zarn::Model: role 9 is the tick; everything else is the alarm list's.
    zarn::Variant value(const zarn::ModelIndex& index, int role) const override;
    bool setValue(const zarn::ModelIndex& index, int role, const zarn::Variant& value) override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::ModelFlags flags(const zarn::ModelIndex& index) const override;
    void onSourceReset() override;

    // SetupNodeListener: the trigger or the maths item changed.
    void onSetupNodeEvent(const SetupNodeEvent& event) override;
    // After a reload that changed something.
    void reloadAndNotify();

private:
    void holdTrigger(const zarn::RCPtr<SetupItem>& item);
    void holdMaths(const zarn::RCPtr<SetupItem>& item);
    // Lets go of held items that left the store; true when it did.
    bool forgetRemovedItems();
    void selectEvery(bool selected, const zarn::String& label);
    void connect();
    void removeAlarmPageTrigger();
    bool updateMaths();
    bool renumberReferences();
    bool loadRepairs() const;
    void report(const zarn::String& text);
    void notifyChanged();

    SetupModel* setup_;
    zarn::RCPtr<SetupItem> trigger_;
    zarn::RCPtr<SetupItem> maths_;
    zarn::RefCountedGuardedPtr<ChannelFilterModel> alarms_;
    std::vector<zarn::GuardedPtr<Channel>> selection_;
    std::vector<zarn::GuardedPtr<Channel>> scratch_;
    std::unique_ptr<AlarmTriggerModelOutputsListener> outputs_;
    // While the model writes, its own notifications do not reload it.
    bool busy_ = false;
};

// The Design page's "Alarm Triggers" row: its text is the page's title, its
// editor the setup's alarm trigger editor.
struct AlarmTriggersPolicy : zarn::ReadOnlyStringPolicy {
    SetupModel* setup = nullptr;  // not owned
};

} // namespace channels
