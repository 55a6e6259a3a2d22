#pragma once
// The channel selection of a new transmit signal, with a choice above the
// list: "Special Type" (a time or date part, a serial number, the setup's
// name ...) or "Channel". The last control the user touched decides: picking
// a special type checks "Special Type", selecting a channel checks "Channel".

#include <channels/pickers/ChannelSelectionDialog.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"

#include <cstdint>

class Channel;
class SetupModel;

namespace zarn::gui::wx {
class RadioButton;
}

namespace can {

// What the user chose: a special type, or the channel the signal sends
// (empty when no channel was selected).
struct AddCanTransmitSignalChoice {
    bool special = false;
    uint16_t type = 11;
    zarn::GuardedPtr<Channel> channel;
};

class AddCanTransmitSignalDialog : public channels::ChannelSelectionDialog {
public:
    // The setup's channels that a signal may send; an empty list without a setup.
    AddCanTransmitSignalDialog(wxWindow* parent, SetupModel* setup);
    ~AddCanTransmitSignalDialog() override;

    bool isSpecialType() const;
    // The selected special type's code; "Hour" (12) until one is picked.
    uint16_t specialType() const;
    AddCanTransmitSignalChoice choice() const;

    zarn::gui::wx::RadioButton* specialRadio() const noexcept { return specialRadio_; }
    zarn::gui::wx::RadioButton* channelRadio() const noexcept { return channelRadio_; }
    zarn::gui::wx::DataBoundComboBox<uint16_t>* specialTypeBox() const noexcept { return specialTypes_; }

private:
    // OK takes a special type, or a selected channel.
    void updateOk();

    zarn::gui::wx::RadioButton* specialRadio_ = nullptr;
    zarn::gui::wx::DataBoundComboBox<uint16_t>* specialTypes_ = nullptr;
    zarn::gui::wx::RadioButton* channelRadio_ = nullptr;
};

} // namespace can
