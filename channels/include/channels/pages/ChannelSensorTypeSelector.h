#pragma once
// The column of radio buttons that picks a channel's conversion type. Only
// the types the setup's display model supports are shown; the restricted
// mode (1, CAN signal conversions) offers five of them. Checking a button
// from code announces nothing; a user's click announces the type.

#include <channels/pages/ChannelEditorCapabilities.h>

#include <setup/channels/ChannelSensorType.h>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/support/DisabledForeground.h"

#include <memory>
#include <utility>
#include <vector>

class Setup;
class wxRadioButton;

namespace zarn::gui::wx {
class LabelDivider;
}

namespace channels {

class ChannelSensorTypeSelector : public zarn::gui::wx::Panel {
public:
    ChannelSensorTypeSelector(wxWindow* parent, int mode);
    ~ChannelSensorTypeSelector() override;

    // The heading's text.
    void SetLabel(const wxString& label) override;

    // Checks the record's type when it has a button; offers "ECU Text" by
    // whether the channel is fed by a CAN-received input. A channel may hold
    // a type its display does not offer: that button shows, checked and
    // greyed, while the channel is shown.
    void setCapabilities(const ChannelEditorCapabilities& capabilities);
    // "ECU Text" without a CAN input: drawn disabled, its tip and a click on
    // it say why, and the click changes nothing. (GTK hands a disabled
    // button no pointer events, so it could not say why itself.)
    bool refusesEcuText() const noexcept { return refusesEcuText_; }
    static zarn::String ecuTextRefusal();
    // Shows the buttons of the types the setup supports; an empty setup
    // leaves them as they are.
    void setSetup(const std::shared_ptr<Setup>& setup);
    bool isTypeSupported(ChannelSensorType type) const;
    // The type of the first checked button; None when none is.
    ChannelSensorType selectedType() const;

    int mode() const noexcept { return mode_; }
    // The button of the type; null when the mode makes none.
    wxRadioButton* button(ChannelSensorType type) const;
    const std::vector<std::pair<ChannelSensorType, wxRadioButton*>>& types() const noexcept { return types_; }
    zarn::gui::wx::LabelDivider* heading() const noexcept { return heading_; }

    zarn::Signal<ChannelSensorType> typeSelected;

private:
    void addRadio(ChannelSensorType type);
    void setHelpIds();
    void onRadioButton(wxCommandEvent& event);
    // Enables the button and greys its label while it looks disabled: a
    // colour passed on by a themed page would hold in every state.
    void showEnabled(wxRadioButton& radio, bool enable, bool looksEnabled);
    void refuseEcuText(bool refuse);
    // Lays out the selector and its parents up to the top-level window.
    void relayout();

    int mode_;
    bool firstButton_ = true;
    std::weak_ptr<Setup> setup_;
    zarn::gui::wx::LabelDivider* heading_ = nullptr;
    std::vector<std::pair<ChannelSensorType, wxRadioButton*>> types_;
    // One per button, in the same order.
    std::vector<zarn::gui::wx::DisabledForeground> greys_;
    // The channel's own type, checked again after a refused click.
    ChannelSensorType checked_ = ChannelSensorType::None;
    bool refusesEcuText_ = false;
    // The unoffered type shown for the channel's sake; None when there is none.
    ChannelSensorType held_ = ChannelSensorType::None;
};

} // namespace channels
