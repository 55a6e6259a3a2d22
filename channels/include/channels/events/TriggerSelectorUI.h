#pragma once
// The row through which an editor shows and edits one trigger of its
// channel: a link reading "configure..." or the trigger's summary (with the
// per-screen details as its tooltip), a cross that clears the trigger, and a
// label that stands in for both where the trigger may not be edited (the
// predefined channels of the display without per-screen triggers). The link
// opens the trigger dialog, modeless. Not a window: the editor keeps it as a
// member, places the row create returns, and calls setTrigger whenever its
// channel is set or changes.

#include <channels/events/Trigger.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <vector>

class Channel;
class SetupItem;
class SetupModel;
class wxBoxSizer;
class wxWindow;

namespace zarn::gui::wx {
class BitmapButton;
class Hyperlink;
class Label;
} // namespace zarn::gui::wx

namespace channels {

class TriggerSelectorDialog;

class TriggerSelectorUI : public zarn::GuardedObject {
public:
    TriggerSelectorUI();
    // Closes the dialog.
    ~TriggerSelectorUI() override;
    TriggerSelectorUI(const TriggerSelectorUI&) = delete;
    TriggerSelectorUI& operator=(const TriggerSelectorUI&) = delete;

    // Makes the controls on the panel and returns their row (cross, link,
    // label) for the editor's layout. An empty text takes the caption's.
    wxBoxSizer* create(wxWindow* panel, uint8_t effect, zarn::gui::wx::Label* caption, const zarn::String& text);
    // The channel's unified channel becomes the owner and the row shows its
    // trigger; an empty or dead handle shows the empty row.
    void setTrigger(const zarn::GuardedPtr<Channel>& channel);
    // The empty row: "configure...", no cross, no tooltip.
    void showEmpty();
    // Opens the dialog on a live owner, retitled "Select %0 Trigger".
    void onConfigureLink();
    // One step "Reset Timer Trigger"; nothing on a dead owner.
    void clearTrigger();
    // One step "Set Timer Trigger Key": the Reset button's three actions.
    void setDefaultResetTrigger();

    bool isEmpty() const;
    bool isRowShown() const;
    // Hiding also closes the dialog.
    void setRowShown(bool shown);
    void closeDialog();

    // The owner's setup-channel item and setup; null once the owner is gone.
    zarn::RCPtr<SetupItem> ownerItem() const;
    SetupModel* ownerSetup() const;
    const zarn::GuardedPtr<Channel>& owner() const noexcept { return owner_; }
    Trigger trigger() const;
    zarn::String describeShort() const;
    zarn::String describeLong() const;
    std::vector<zarn::RCPtr<SetupItem>> alarmChannelsOnPage(uint16_t pageId) const;

    uint8_t effect() const noexcept { return effect_; }
    const zarn::String& title() const noexcept { return title_; }
    zarn::gui::wx::Label* caption() const noexcept { return caption_; }
    zarn::gui::wx::Hyperlink* link() const noexcept { return link_; }
    zarn::gui::wx::BitmapButton* clearButton() const noexcept { return clear_; }
    zarn::gui::wx::Label* descriptionLabel() const noexcept { return description_; }
    TriggerSelectorDialog* dialog() const;

private:
    // Read-only while the owner is a predefined channel of the display
    // without per-screen timer triggers.
    bool isReadOnly() const;
    void refreshReadOnly();
    void refreshEditable();
    void relayout();

    uint8_t effect_ = 0;
    zarn::gui::wx::Hyperlink* link_ = nullptr;
    zarn::gui::wx::BitmapButton* clear_ = nullptr;
    zarn::gui::wx::Label* description_ = nullptr;
    wxBoxSizer* row_ = nullptr;
    zarn::gui::wx::Label* caption_ = nullptr;
    zarn::GuardedPtr<Channel> owner_;
    zarn::GuardedPtr<TriggerSelectorDialog> dialog_;
    zarn::String title_;
};

} // namespace channels
