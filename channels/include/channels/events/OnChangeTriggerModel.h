#pragma once
// The on-change screen trigger of a setup: the channels whose change opens
// the on-change screen, its initial delay and its revert timeout. It owns the
// two lists of the channel selector and, when the choice is applied, writes
// the store items that carry the feature: two TID_ON_CHANGE timing items,
// the "On Change Trigger" and "On Change Revert Trigger" outputs that refer
// to the chosen channels, and the screen events that react to the outputs.
// Unapplied moves live only in the two lists; every store change reloads them.

#include <channels/model/ChannelModel.h>
#include <channels/pickers/ChannelSelectorInterface.h>

#include <setup/document/Setup.h>
#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <memory>

class SetupGroup;
class SetupItem;
class SetupModel;

namespace channels {

class ChannelFilterModel;

class OnChangeTriggerModel : public SetupNodeListener,
                             public SetupUpdateListener,
                             public ChannelSelectorInterface,
                             public zarn::GuardedObject {
public:
    // The key of both outputs' screen events.
    static constexpr uint8_t kEventKey = 101;
    static constexpr int kMaxChannels = 64;
    // The channel classes offered: numeric channels.
    static constexpr uint32_t kChannelClass = 0x400;
    static constexpr uint16_t kTimingReference = 65;
    static constexpr uint16_t kMinRevertTimeoutMs = 1000;
    static constexpr uint16_t kMaxRevertTimeoutMs = 30000;
    static constexpr uint8_t kOpenScreenEffect = 6;
    static constexpr uint8_t kRevertScreenEffect = 29;

    explicit OnChangeTriggerModel(SetupModel& setup);
    ~OnChangeTriggerModel() override;
    OnChangeTriggerModel(const OnChangeTriggerModel&) = delete;
    OnChangeTriggerModel& operator=(const OnChangeTriggerModel&) = delete;

    SetupModel& setup() const noexcept { return setup_; }
    // 6 on display type 8, else 65535 (no page).
    uint16_t onChangePageId() const;

    // Of the "On Change Trigger" timing item; 0 when it or the value is absent.
    uint16_t initialDelay() const;
    uint16_t revertTimeout() const;
    // Milliseconds clamped to 0 ... 65535: a longer delay must not wrap to a short one.
    void setInitialDelay(int64_t milliseconds);
    // Milliseconds clamped to 1000 ... 30000.
    void setRevertTimeout(int64_t milliseconds);
    // Seconds as whole milliseconds, truncated toward zero; NaN counts as 0
    // and values past the 32-bit range stop at its ends.
    static int64_t millisecondsOf(double seconds);

    // Make sure the output exists, with its timing item behind reference 65.
    void createTrigger();
    void createRevertTrigger();
    const zarn::RCPtr<SetupItem>& triggerOutput() const noexcept { return trigger_; }
    const zarn::RCPtr<SetupItem>& revertOutput() const noexcept { return revert_; }
    zarn::RCPtr<SetupItem> findOnChangeItem(const zarn::String& name) const;

    ChannelModel& availableChannels() noexcept { return available_; }
    ChannelModel& selectedChannels() noexcept { return selected_; }
    // The lists again from the store; unapplied moves are dropped.
    void reload();
    // Writes the chosen list as one undo step; a failure part-way takes the
    // whole step back. An empty choice removes the outputs and their events
    // and keeps the timing.
    void apply();
    void revert() { reload(); }
    // Moves the selected rows of `from` to the end of `to` while `to` holds
    // fewer than `limit` rows (a negative limit has no bound).
    void moveChannels(ChannelModel& from, ChannelModel& to, const zarn::ModelSelection& selection, int limit);
    // Alive and not one of the program's own outputs.
    static bool isCandidate(const Channel* channel);

    // After a store change reloaded the lists.
    zarn::Signal<> changed;

    // ChannelSelectorInterface
    zarn::Model* availableModel() override { return &available_; }
    zarn::Model* selectedModel() override { return &selected_; }
    void moveToSelected(const zarn::ModelSelection& selection) override;
    void moveToAvailable(const zarn::ModelSelection& selection) override;
    void commit() override { apply(); }
    void discard() override { revert(); }

    // SetupNodeListener
    void onSetupNodeEvent(const SetupNodeEvent& event) override;
    // SetupUpdateListener
    void updateBegun() override {}
    void updateEnded() override;

private:
    zarn::RCPtr<SetupItem> ensureOnChangeItem(const zarn::String& name, uint8_t direction);
    void findTriggerOutput();
    void findRevertTriggerOutput();
    void findOutput(zarn::RCPtr<SetupItem>& cache, const char16_t* name);
    void createOutput(zarn::RCPtr<SetupItem>& cache, const char16_t* name, const char16_t* label, uint8_t direction);
    void writeTiming(uint16_t vid, uint16_t value, const char16_t* label);
    void removeTriggers();
    void removeScreenEvents();
    void setTriggers();
    void linkScreenEvent(const zarn::RCPtr<SetupItem>& output, uint16_t pageId, uint8_t effect);
    void forget(zarn::RCPtr<SetupItem>& cache);

    SetupModel& setup_;
    // An editor may outlive the document: it then has nothing to leave.
    std::weak_ptr<Setup> alive_;
    bool shared_ = false;
    zarn::RCPtr<SetupItem> trigger_;
    zarn::RCPtr<SetupItem> revert_;
    zarn::RCPtr<SetupGroup> timingGroup_;
    zarn::RefCountedGuardedPtr<ChannelFilterModel> offered_;
    zarn::SignalConnection offeredConnection_;
    ChannelModel available_;
    ChannelModel selected_;
    bool dirty_ = false;
};

} // namespace channels
