#pragma once
// The effects one action has on one screen page, in priority order, read
// from the page's keypad events and reloaded whenever they change (undo and
// redo included). Adding, removing and moving write the keypad events; the
// caller opens the undo step around them.

#include <channels/events/EventAction.h>
#include <channels/events/EventEffectBaseModel.h>

#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"

#include <cstdint>
#include <vector>

class SetupItem;

namespace channels {

class EventEffectModel;

class EventEffectSelectedModel final : public EventEffectBaseModel, public SetupNodeListener {
public:
    explicit EventEffectSelectedModel(EventEffectModel& available);
    ~EventEffectSelectedModel() override;

    // -1 for no page.
    void setPage(int pageId);
    int page() const noexcept { return page_; }
    zarn::RCPtr<SetupItem> pageItem() const;
    void setAction(const EventAction& action);
    const EventAction& action() const noexcept { return action_; }

    // Adds the effect at the end unless the action has it already; false
    // when nothing was added (no page, a channel that is gone, a repeat).
    // zarn::Exception when the action's channel is gone or no event slot is
    // free, before anything is written for the effect.
    bool addEffect(const EventEffect& effect);
    bool removeEffect(int row);
    // The key id of the action's events: the button code, or the event slot
    // of the action's channel (given one when it has none).
    uint8_t actionKey();
    // The first keypad event of the page and action with the effect's identity.
    zarn::RCPtr<SetupItem> findEvent(const EventEffect& effect) const;
    void reload();

    // zarn::Model
    bool removeRows(const zarn::ModelSelection& selection) override;
    // Offsets of -1 and +1; a selection at the edge it moves towards stays.
    bool moveRows(const zarn::ModelSelection& selection, int offset) override;

    // SetupNodeListener
    void onSetupNodeEvent(const SetupNodeEvent& event) override;

private:
    // Writes VID_PRIORITY where an effect's place has changed.
    void renumber();
    void listenTo(const zarn::RCPtr<SetupItem>& page);
    void onAvailableReset();
    std::vector<int> selectedRows(const zarn::ModelSelection& selection) const;

    zarn::GuardedPtr<EventEffectModel> available_;
    zarn::SignalConnection availableReset_;
    int page_ = -1;
    EventAction action_;
    std::vector<EventEffect> scratch_;
    zarn::RCPtr<SetupItem> listened_;
    // Set while this model writes the store: it reloads once, after.
    bool writing_ = false;
};

} // namespace channels
