/*
 * Ties six controls to one output of a unit, in both directions. A control the user changes goes
 * out through the changed signal with the row, and the page answers by calling apply with the
 * unit's configuration; refresh carries the stored values back to the controls. The row keeps no
 * configuration of its own, so the same row serves whichever unit the page shows. It relies on the
 * page to ignore the signals that refresh may set off.
 */
#include "pdu/PduTabChannel.h"

#include <can/records/PduConfig.h>
#include <can/records/PduOutput.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>

#include <wx/combobox.h>

#include "pdu/PduTabStates.h"
#include "setuptab/SetupInputs.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/DragValueController.h"
#include "zarn/gui/wx/values/SpinBox.h"

namespace vantic::pdu {

namespace gw = zarn::gui::wx;

namespace {

// Numeric and alarm channels: what may switch an output.
constexpr uint32_t kControlInputFilter = 0x1400;

// Hands the window back with its own type, so that creating it, tagging it with a help id and
// storing it fit in one expression.
template <class Window>
Window* rowHelped(const char* key, Window* window)
{
    gw::setHelpId(key, window);
    return window;
}

} // namespace

PduTabChannel::PduTabChannel(wxWindow* parent, uint8_t output) : output_(output)
{
    label_ = rowHelped("PduTabChannel/label",
                    new gw::Label(parent, zarn::translate(u"Channel %0").argULong(output + 1u).str()));
    mode_ = rowHelped("PduTabChannel/mode", new gw::ComboBox(parent, wxCB_READONLY));
    // The order matters: refresh and apply take index 0 as disabled and 1 as enabled.
    mode_->appendItems({zarn::translate(u"Disabled"), zarn::translate(u"Enabled")});
    mode_->setSelection(0);
    mode_->fitMinSize();
    input_ = rowHelped("PduTabChannel/input",
                    new channels::ChannelPicker(parent, 0, wxTAB_TRAVERSAL | wxBORDER_THEME));
    limit_ = rowHelped("PduTabChannel/currentLimit",
                    new gw::SpinBoxDouble(parent, 0.0, kMaxCurrentLimit, 0.0, kCurrentLimitStep));
    units_ = rowHelped("PduTabChannel/currentUnits", new gw::Label(parent, zarn::translate(u"Amps")));
    gw::DragValueController::attach(units_, limit_);
    retry_ = rowHelped("PduTabChannel/retry", new gw::CheckBox(parent, zarn::String()));

    // Connected after the starting values are set, so building the row announces no change.
    mode_->indexChanged().connect(this, [this](int) { emitChanged(mode_); });
    input_->channelChanged.connect(this, [this](const zarn::GuardedPtr<Channel>&) { emitChanged(input_); });
    limit_->valueChanged.connect(this, [this](double) { emitChanged(limit_); });
    retry_->clicked.connect(this, [this](bool) { emitChanged(retry_); });
}

PduTabChannel::~PduTabChannel()
{
    // The controls belong to the page and may outlive the row by a moment.
    mode_->indexChanged().disconnectReceiver(this);
    input_->channelChanged.disconnectReceiver(this);
    limit_->valueChanged.disconnectReceiver(this);
    retry_->clicked.disconnectReceiver(this);
}

std::array<wxWindow*, 6> PduTabChannel::controls() const
{
    // The label must stay first: enablePduControlGroup judges the whole row by it.
    return {label_, mode_, input_, limit_, units_, retry_};
}

void PduTabChannel::emitChanged(wxWindow* control)
{
    changed.emit(this, control);
}

void PduTabChannel::refresh(const can::PduConfig& config)
{
    const can::PduOutput output = config.output(output_);
    mode_->setSelection(output.isEnabled() ? 1 : 0);
    input_->setChannel(output.controlInput());
    limit_->setValue(output.currentLimit());
    // Any count but 0 shows as ticked. A stored 5 stays 5 until the box is clicked: unticking
    // writes 0, and ticking again writes 3.
    retry_->SetValue(output.retryCount() != 0);
    // An output never switches itself.
    input_->setFilter(output.ownChannel());
}

void PduTabChannel::apply(const can::PduConfig& config, wxWindow* changed)
{
    // Only the control that changed is written, so the output's other stored values are not
    // replaced by what the controls show.
    can::PduOutput output = config.output(output_);
    if (changed == mode_) {
        output.setEnabled(mode_->selection() != 0);
    } else if (changed == input_) {
        // Read before the attempt, so that a refusal has a channel to go back to.
        const zarn::GuardedPtr<Channel> previous = output.controlInput();
        try {
            output.setControlInput(zarn::GuardedPtr<Channel>(input_->getChannelItem()));
        } catch (const zarn::Exception& e) {
            // Putting the picker back may signal another change; the page is busy during apply and
            // ignores it.
            input_->setChannel(previous);
            gw::messageBoxOrQueue(e.message(), input_);
        }
    } else if (changed == limit_) {
        output.setCurrentLimit(limit_->value());
    } else if (changed == retry_) {
        output.setRetryCount(retry_->GetValue() ? kRetryCount : 0);
    } else {
        // The page catches this and shows the text to the user.
        throw zarn::Exception(zarn::String(u"PduTabChannel::apply unhandled item"));
    }
}

void PduTabChannel::setRowEnabled(bool enabled)
{
    const std::array<wxWindow*, 6> row = controls();
    enablePduControlGroup(row, enabled);
}

void PduTabChannel::setChannelModel(SetupModel* setup)
{
    // Called by the page on each change of setup, with null once the setup is closed.
    input_->setChannelModel(setuptab::inputChannels(setup, kControlInputFilter));
}

} // namespace vantic::pdu
