#pragma once
// The compact channel chooser of settings that refer to a channel: the pick's
// label in a text box that suggests channels while the user types, a "…"
// button that opens the channel selection dialog, and optionally a properties
// button whose click the owner handles. Channels dragged from a channel list
// drop onto it. Every change of the pick is reported once through
// channelChanged; picking the current channel again reports nothing.

#include <channels/model/ChannelPickerModel.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/model/ModelProxyHide.h"
#include "zarn/model/ModelProxySort.h"

#include <memory>
#include <vector>

class Channel;
class SetupChannel;
class SetupItem;

namespace zarn::gui::wx {
class AutoCompleteHandler;
class Button;
class DragDropEvent;
class TextEdit;
} // namespace zarn::gui::wx

namespace channels {

class ChannelFilterModel;
class ChannelSelectionDialog;

class ChannelPicker : public zarn::gui::wx::Panel {
public:
    // The options word.
    enum Option : int {
        // A properties button with an icon (ignored with kPropertiesText).
        kPropertiesIcon = 0x1,
        kPropertiesText = 0x2,
        // No None row: the empty pick cannot be chosen from the list.
        kNoNone = 0x4,
    };

    explicit ChannelPicker(wxWindow* parent, int options = 0, long style = wxTAB_TRAVERSAL | wxNO_BORDER);
    ~ChannelPicker() override;

    // The channels offered; an empty handle offers none.
    void setChannelModel(zarn::RefCountedGuardedPtr<ChannelFilterModel> model);
    const zarn::RefCountedGuardedPtr<ChannelFilterModel>& channelModel() const noexcept { return model_; }

    // The pick becomes the channel's unified channel when it has one; a
    // different pick is shown and reported, the same one only shown again.
    void setChannel(const zarn::GuardedPtr<Channel>& channel);
    void clearChannel() { setChannel({}); }
    // Exact, case counts.
    void setChannelByName(const zarn::String& name);
    // The channel that presents the item; an item whose channel is gone
    // leaves the pick empty but shows the item's name.
    void setChannelItem(const zarn::RCPtr<SetupItem>& item);
    zarn::GuardedPtr<Channel> getChannel() const { return channel_; }
    // The setup channel behind the pick (its numeric output); empty without one.
    zarn::GuardedPtr<SetupChannel> getChannelItem() const;
    zarn::RCPtr<SetupItem> getChannelItemRef() const;
    // The channel as the model's filter word sees it; empty without a model.
    zarn::GuardedPtr<Channel> matchChannel(const zarn::GuardedPtr<Channel>& channel) const;
    // A channel the list never offers (an editor's own channel); empty shows all.
    void setFilter(const zarn::GuardedPtr<Channel>& excluded);
    // Several edited objects differ: an empty box with the "{Multiple}" hint.
    void multipleText();

    // The "…" button: the selection dialog, modeless.
    void showSelectionDialog();
    // The selection dialog, modal; wxID_CANCEL when none could be made.
    int runSelectionDialog();
    void openSelectionDialog();
    ChannelSelectionDialog* selectionDialog() const { return dialog_.get(); }
    // The dialog's several-channel mode; the picker itself never turns it on.
    void setSeveral(bool several) noexcept { several_ = several; }

    // Enabled as asked, unless locked on a pick the model does not offer.
    bool Enable(bool enable = true) override;
    void updateEnabled();
    void setLockedWhenNotOffered(bool lock);
    bool lockedWhenNotOffered() const noexcept { return lockWhenNotOffered_; }
    void SetFocus() override;

    // The label without the focus, the plain name with it.
    void refreshText();
    // Whether the box's text was replaced.
    bool showText(bool label);

    zarn::gui::wx::TextEdit* textEdit() const noexcept { return text_; }
    zarn::gui::wx::Button* chooseButton() const noexcept { return choose_; }
    // Null unless the options asked for one; the owner binds its click.
    zarn::gui::wx::Button* propertiesButton() const noexcept { return properties_; }
    zarn::gui::wx::AutoCompleteHandler& suggestions() const noexcept { return *completion_; }
    const ChannelPickerModel& pickerModel() const noexcept { return pickerModel_; }
    const zarn::ModelProxySort& sortingProxy() const noexcept { return sortProxy_; }
    const zarn::ModelProxyHide& hidingProxy() const noexcept { return hideProxy_; }
    int wheelRest() const noexcept { return wheelRest_; }

    // Key-down and wheel of the box and the buttons.
    void onKeyDown(wxKeyEvent& event);
    void onWheel(wxMouseEvent& event);
    // The handlers of a channel drag over the picker.
    void onDragOver(zarn::gui::wx::DragDropEvent& event);
    void onDrop(zarn::gui::wx::DragDropEvent& event);
    void onDragLeave(zarn::gui::wx::DragDropEvent& event);

    zarn::Signal<const zarn::GuardedPtr<Channel>&> channelChanged;
    zarn::Signal<const std::vector<zarn::GuardedPtr<Channel>>&> channelsChosen;

protected:
    void DoSetToolTip(wxToolTip* tip) override;
    // Wheel steps while no suggestion list shows; nothing here.
    virtual void onWheelSteps(int steps);

private:
    void onTextEdited(const zarn::String& text);
    void onFocusGained();
    void onFocusLost();
    // The suggestions went away: with the box left, the pick shows again.
    void onSuggestionsDismissed();
    void onSuggestionChosen(const zarn::ModelIndex& index);
    // Enter on typed text with no suggestions open; whether it was handled.
    bool takeTypedName();
    void onDialogAccepted();
    // The channels the drag carries, read against the model's setup.
    std::vector<zarn::GuardedPtr<Channel>> droppedChannels(const zarn::gui::wx::DragDropEvent& event) const;
    bool excludes(int pickerRow) const;

    zarn::gui::wx::TextEdit* text_ = nullptr;
    zarn::gui::wx::Button* choose_ = nullptr;
    zarn::gui::wx::Button* properties_ = nullptr;
    zarn::RefCountedGuardedPtr<ChannelFilterModel> model_;
    zarn::SignalConnection modelConnection_;
    ChannelPickerModel pickerModel_;
    zarn::ModelProxySort sortProxy_;
    zarn::ModelProxyHide hideProxy_;
    zarn::GuardedPtr<ChannelSelectionDialog> dialog_;
    bool several_ = false;
    bool showNone_;
    bool lockWhenNotOffered_ = false;
    int wheelRest_ = 0;
    long caret_ = -1;
    zarn::GuardedPtr<Channel> channel_;
    std::unique_ptr<zarn::gui::wx::AutoCompleteHandler> completion_;
    zarn::GuardedPtr<Channel> excluded_;
    bool enableRequested_ = true;
    // The box holds text the user is typing, not yet taken or left: the
    // owner's refreshes (every change of the document) leave it alone.
    bool typing_ = false;
};

} // namespace channels
