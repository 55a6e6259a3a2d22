#pragma once
// The actions of the Events page: each button of the display with each of its
// press kinds, then every trigger channel of the setup. Follows the keypad
// events of the page shown, since a row's icon tells whether the action has
// effects there.

#include <channels/events/EventAction.h>

#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/model/Model.h"

#include <cstdint>
#include <memory>
#include <vector>

class Setup;
class SetupGroup;
class SetupItem;

namespace channels {

class ChannelFilterModel;

class EventActionModel final : public zarn::Model, public SetupNodeListener {
public:
    static constexpr uint16_t kNoPage = 65535;

    EventActionModel();
    ~EventActionModel() override;

    void setSetup(std::shared_ptr<Setup> setup);
    const std::shared_ptr<Setup>& setup() const noexcept { return setup_; }
    void rebuildButtonActions();
    void setPage(uint16_t pageId);
    uint16_t page() const noexcept { return page_; }

    // The action of a row: a button action, a trigger channel's action, or
    // an empty record past the rows.
    EventAction action(int row) const;
    bool hasEffects(int row) const;
    // "events.png" for an action with effects on the page, else empty.
    zarn::Variant icon(int row) const;
    // Emitted when the page's keypad events change: the rows stay, their
    // icons may not.
    zarn::Signal<> iconsChanged;

    // zarn::Model
    using zarn::Model::rowCount;
    int rowCount(const zarn::ModelIndex& parent) const override;
    int columnCount(const zarn::ModelIndex& parent) const override;
    zarn::String text(const zarn::ModelIndex& index, int role) const override;
    zarn::Variant value(const zarn::ModelIndex& index, int role) const override;
    zarn::String columnHeaderText(int column, const zarn::ModelIndex& parent) const override;
    zarn::ModelFlags flags(const zarn::ModelIndex& index) const override;

    // SetupNodeListener
    void onSetupNodeEvent(const SetupNodeEvent& event) override;

private:
    void reannounce();
    void stopListening();
    int channelCount() const;

    std::shared_ptr<Setup> setup_;
    zarn::RefCountedGuardedPtr<ChannelFilterModel> channels_;
    zarn::SignalConnection channelsReset_;
    std::vector<EventAction> buttons_;
    uint16_t page_ = kNoPage;
    zarn::RCPtr<SetupItem> pageItem_;
    zarn::RCPtr<SetupGroup> listened_;
};

} // namespace channels
