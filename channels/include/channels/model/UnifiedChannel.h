#pragma once
// A channel as the user sees it: one row of the channel lists, standing for
// a setup channel and the companions the program keeps beside it (a units
// channel that converts to the units shown, a raw twin of a text channel,
// the hidden OnChangeRevert channel). It presents one name, one flags word
// and one set of units, forwards the channel edits to its setup channel and
// makes, repairs and removes the companions as the sensor and units change.

#include <setup/channels/UnifiedChannel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/units/UnitID.h"

#include <array>
#include <cstddef>
#include <cstdint>

class SetupChannel;
class SetupUndoScope;

namespace channels {

class UnifiedChannelModel;

class UnifiedChannel final : public ::UnifiedChannel {
public:
    // Slots of `members`, in the order every loop over them runs.
    enum Slot : size_t { UnitsSlot = 0, SetupSlot = 1, RawSlot = 2, RevertSlot = 3 };

    UnifiedChannel(UnifiedChannelModel& owner, const zarn::GuardedPtr<SetupChannel>& first);
    ~UnifiedChannel() override;
    UnifiedChannel(const UnifiedChannel&) = delete;
    UnifiedChannel& operator=(const UnifiedChannel&) = delete;

    // Adds a member in the slot its document links give; zarn::InternalException
    // for a channel that is none of the setup channel's companions.
    void insert(const zarn::GuardedPtr<SetupChannel>& channel);
    SetupChannel* member(Slot slot) const { return members_[slot].get(); }
    zarn::GuardedPtr<SetupChannel> rawChannel() const override { return members_[RawSlot]; }
    zarn::GuardedPtr<SetupChannel> unitsChannel() const { return members_[UnitsSlot]; }
    zarn::GuardedPtr<SetupChannel> revertChannel() const { return members_[RevertSlot]; }
    bool isDirty() const noexcept { return dirty_; }

    // Companions by the sensor's value kind, then rebuild and the units chain.
    void updateHelpers(SetupUndoScope& scope);
    void updateDisplayUnitsChain();
    // Keeps the scaling modifier in front of the channel converting from its
    // source's units to its input units; none when they agree.
    void updateInputScaling();
    void ensureRevertChannel();
    // Refreshes the members and rebuilds; whether the name changed.
    bool refreshAll();
    void rebuild();

    // ::UnifiedChannel
    bool contains(const SetupChannel& channel) const override;
    // The first mark since the owner's last refresh puts the channel on the
    // owner's pending list, so a refresh visits only the channels marked.
    void markUpdatePending() override;
    void sensorChanged() override { ensureRevertChannel(); }

    // Channel
    SetupModel* setup() const override;
    SetupChannel* setupChannel() override { return nullptr; }
    // The setup channel's item, so that document operations reaching a channel
    // through the channel list (auto channels, packaging) find its item.
    zarn::RCPtr<SetupItem> item() const override;
    const zarn::String& name() const override { return name_; }
    zarn::String label() override { return name_; }
    // Renames every member, keeping each one's suffix.
    void setName(const zarn::String& name, int option) override;
    // The owner's checked rename.
    void setName(const zarn::String& name) override;
    void setSource(uint16_t id, const zarn::GuardedPtr<Channel>& channel) override;
    // zarn::Exception: a unified channel never stands for a store item.
    void referenceFrom(uint16_t id, const zarn::RCPtr<SetupItem>& other) override;
    void update() override;
    uint32_t kindFlags() const override { return flags_; }
    zarn::String sourceName() const override;
    zarn::String sourceLabel() override;
    zarn::GuardedPtr<Channel> asKind(uint32_t filter) override;
    zarn::GuardedPtr<SetupChannel> partChannel() const override;
    zarn::GuardedPtr<SetupChannel> primaryChannel() const override { return members_[SetupSlot]; }
    zarn::GuardedPtr<::UnifiedChannel> unifiedChannel() const override;
    bool hasLibrarySensor() const override;
    bool isFunctionSensor() const override;
    bool isScalarSensor() const override;
    bool isSensorShared() const override;
    bool isFedByCanInput() const override;
    zarn::RCPtr<SetupItem> sensor() const override;
    zarn::RCPtr<SetupItem> setSensorType(uint16_t tid) override;
    // zarn::InternalException: callers resolve to a member first.
    zarn::RCPtr<SetupItem> reference(uint16_t id) const override;
    void setLibrarySensor(OP5_ITEM libraryItem) override;
    void shareSensorOf(const zarn::GuardedPtr<Channel>& other) override;
    Range editorRange() const override;
    void setEditorRange(const Range& range) override;
    zarn::GuardedPtr<SetupChannel> source(uint16_t id) const override;
    zarn::GuardedPtr<Channel> rootSource() const override;
    std::shared_ptr<zarn::units::UnitSystem> unitsModel() const override;
    zarn::units::UnitID inputUnits() const override;
    void setInputUnits(const zarn::units::UnitID& unit) override;
    zarn::units::UnitID units() const override;
    void setUnits(const zarn::units::UnitID& unit) override;
    zarn::units::UnitID effectiveUnits() const override;
    void setUnitsIfAny(const zarn::units::UnitID& unit) override;
    int unitsMode() const override;
    void setUnitsMode(int mode) override;
    void pasteSensor(OP5_ITEM storeItem) override;
    zarn::GuardedPtr<Channel> channelForItem(const zarn::RCPtr<SetupItem>& item) override;
    int canPort() const override;
    void remove() override;
    bool hasLoggableRoot() const override;

private:
    SetupChannel* setupMember() const { return members_[SetupSlot].get(); }
    bool isPlain() const;
    void attach(SetupChannel& channel);
    void onMemberRemoved(Channel& member);
    void repairUnitsSourceReference();
    bool inheritsSourceUnits() const;
    zarn::units::UnitID computeDisplayUnits() const;
    zarn::String companionName(const char16_t* suffix) const;
    SetupChannel* createCompanion(int kind, const zarn::String& name, const char16_t* failure);
    // No channel but the primary's own input has the visible name.
    bool visibleNameFree(const SetupChannel& primary) const;
    void createUnitsChannel(const zarn::units::UnitID& target);
    bool removeUnitsChannel();
    void updateUnitsConversion();
    void createRawChannel();
    void removeRawChannel();
    void createRevertChannel();

    // The owner keeps the row and the pending mark.
    friend class UnifiedChannelModel;

    zarn::String name_;
    UnifiedChannelModel* owner_;
    std::array<zarn::GuardedPtr<SetupChannel>, 4> members_;
    uint32_t flags_ = 0;
    bool dirty_ = false;
    // On the owner's pending list.
    bool pending_ = false;
    // The row in the owner's list; npos while not in it.
    size_t row_ = static_cast<size_t>(-1);
    mutable zarn::units::UnitID displayUnitsCache_;
    mutable bool displayUnitsCacheValid_ = false;
    // The display units as the last rebuild left them: readers were rebuilt
    // against these, and hear of any change the next rebuild finds.
    zarn::units::UnitID rebuiltUnits_;
    bool rebuiltOnce_ = false;
    // Set while the units are worked out: a channel whose sources lead back
    // to it (a broken file) inherits no units instead of recursing for ever.
    mutable bool computingDisplayUnits_ = false;
};

// The unified channel that presents the channel; empty when none.
zarn::GuardedPtr<::UnifiedChannel> unifiedChannelOf(Channel& channel);
// The label of that unified channel, or an empty text.
zarn::String unifiedLabelOf(Channel& channel);

} // namespace channels
