/*
 * Shows one unit of the setup and writes the user's changes back to it. User actions arrive as
 * control signals, build a PduConfig for the unit in pdu_ and write through it; refresh reads the
 * same configuration back into the controls. The busy_ flag separates the two directions: while it
 * is set, control signals write nothing and store events post no refresh. Code that fills controls
 * must therefore hold the flag. Enabled states follow the mode buttons rather than the setup, so
 * the buttons have to be right before updateEnabled runs.
 */
#include "pdu/PduTabPage.h"

#include <can/records/PduConfig.h>

#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include <channels/pickers/ChannelPicker.h>

#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/ScopedFlag.h"
#include "zarn/domain/CanIdText.h"
#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/SystemColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/LabelSelectable.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/RadioButton.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace vantic::pdu {

namespace gw = zarn::gui::wx;

namespace {

// Returns the window it was given, so creation and help id stay in one expression.
template <class Window>
Window* pageHelped(const char* key, Window* window)
{
    gw::setHelpId(key, window);
    return window;
}

using Busy = zarn::ScopedFlag;

} // namespace

PduTabPage::PduTabPage(wxWindow* parent) : AppPanel(parent, 0, wxS("PduTabPage"))
{
    // Layout needs the controls to exist, and the signals are connected after both, so the
    // starting mode and the trial entry in the port list trigger no handler.
    createControls();
    layoutControls();

    // One handler serves all three buttons: it asks shownMode which one is set.
    for (gw::RadioButton* button : {modeOff_, modeMonitor_, modeControl_})
        button->clicked.connect(this, [this] { onModeChanged(); });
    port_->indexChanged().connect(this, [this](int index) { onPortChanged(index); });
    for (const std::unique_ptr<PduTabChannel>& row : rows_)
        row->changed.connect(this, [this](PduTabChannel* changedRow, wxWindow* control) {
            onChannelChanged(changedRow, control);
        });
    // Needed here for unit 0, because showPdu(0) on a new page returns at once.
    updateIdLabels();
    updateEnabled();
}

PduTabPage::~PduTabPage()
{
    // Stops following the setup before the members and the listener base are torn down, so no
    // event reaches a half-destroyed page.
    outputs_.release();
}

void PduTabPage::createControls()
{
    const auto tr = [](const char16_t* text) { return zarn::translate(text); };
    modeDivider_ = pageHelped("PduTabPage/modeDivider", new gw::LabelDivider(this, tr(u"Mode")));
    // wxRB_GROUP opens the group and the next two buttons join it, so setting one clears the
    // others. They have to be created in a row for this.
    modeOff_ = pageHelped("PduTabPage/modeOff", new gw::RadioButton(this, tr(u"Not Used"), wxRB_GROUP));
    modeMonitor_ = pageHelped("PduTabPage/modeMonitor",
                          new gw::RadioButton(this, tr(u"Monitor Only (Adds CAN input channels)")));
    modeControl_ = pageHelped("PduTabPage/modeControl",
                          new gw::RadioButton(this, tr(u"Control and Monitor (PDUs controlled by Display unit)")));
    modeOff_->SetValue(true);

    canDivider_ = pageHelped("PduTabPage/canDivider", new gw::LabelDivider(this, tr(u"CAN")));
    portLabel_ = pageHelped("PduTabPage/canPortLabel", new gw::Label(this, tr(u"Port")));
    port_ = pageHelped("PduTabPage/canPort", new gw::ComboBox(this, wxCB_READONLY));
    rx1Label_ = pageHelped("PduTabPage/canRx1Label", new gw::Label(this, tr(u"ID RX 1")));
    rx1Value_ = pageHelped("PduTabPage/canRx1Value", new gw::LabelSelectable(this, zarn::String()));
    rx2Label_ = pageHelped("PduTabPage/canRx2Label", new gw::Label(this, tr(u"ID RX 2")));
    rx2Value_ = pageHelped("PduTabPage/canRx2Value", new gw::LabelSelectable(this, zarn::String()));
    txLabel_ = pageHelped("PduTabPage/canTxLimitLabel", new gw::Label(this, tr(u"ID TX")));
    txValue_ = pageHelped("PduTabPage/canTxLimitValue", new gw::LabelSelectable(this, zarn::String()));

    channelsDivider_ = pageHelped("PduTabPage/channelsDivider", new gw::LabelDivider(this, tr(u"Channels")));
    inputLabel_ = pageHelped("PduTabPage/inputLabel", new gw::Label(this, tr(u"Input")));
    limitLabel_ = pageHelped("PduTabPage/limitLabel", new gw::Label(this, tr(u"Current Limit")));
    retryLabel_ = pageHelped("PduTabPage/retryLabel", new gw::Label(this, tr(u"Overcurrent Retry?")));
    for (int output = 0; output < can::kPduOutputCount; ++output)
        rows_.push_back(std::make_unique<PduTabChannel>(this, static_cast<uint8_t>(output)));
}

void PduTabPage::layoutControls()
{
    const int spacing = gw::standardSpacing();
    const int sides = wxLEFT | wxRIGHT | wxTOP;

    auto* can = new wxFlexGridSizer(2, spacing, spacing);
    // A trial entry: the box takes its width from it and is emptied again. The real ports come
    // with a setup.
    port_->appendItems({zarn::translate(u"Port %0").argULong(8).str()});
    port_->fitMinSize();
    port_->clear();
    for (auto [label, value] : {std::pair<wxWindow*, wxWindow*>{portLabel_, port_},
                                {rx1Label_, rx1Value_},
                                {rx2Label_, rx2Value_},
                                {txLabel_, txValue_}}) {
        can->Add(label, 0, wxALIGN_CENTRE_VERTICAL);
        can->Add(value, 0, wxALIGN_CENTRE_VERTICAL | wxEXPAND);
    }

    // Five columns: label, mode, input, limit with its units, retry.
    auto* channels = new wxFlexGridSizer(5, gw::scaleByDpi(this, 10), gw::scaleByDpi(this, 20));
    // Column 2 holds the channel picker, which takes the spare width.
    channels->AddGrowableCol(2, 1);
    // Two empty cells stand above the label and mode columns, so that the three headings land over
    // input, limit and retry.
    channels->AddSpacer(0);
    channels->AddSpacer(0);
    channels->Add(inputLabel_, 0, wxALIGN_BOTTOM);
    channels->Add(limitLabel_, 0, wxALIGN_BOTTOM);
    channels->Add(retryLabel_, 0, wxALIGN_BOTTOM);
    for (const std::unique_ptr<PduTabChannel>& row : rows_) {
        channels->Add(row->label(), 0, wxALIGN_CENTRE_VERTICAL);
        channels->Add(row->mode(), 0, wxALIGN_CENTRE_VERTICAL);
        channels->Add(row->input(), 1, wxALIGN_CENTRE_VERTICAL | wxEXPAND);
        // The limit and its units share one cell; that is how six controls fit five columns.
        auto* limit = new wxBoxSizer(wxHORIZONTAL);
        limit->Add(row->currentLimit(), 1, wxALIGN_CENTRE_VERTICAL | wxRIGHT, spacing);
        limit->Add(row->currentUnits(), 0, wxALIGN_CENTRE_VERTICAL);
        channels->Add(limit, 0, wxALIGN_CENTRE_VERTICAL | wxEXPAND);
        channels->Add(row->retry(), 0, wxALIGN_CENTRE_VERTICAL | wxALIGN_CENTRE_HORIZONTAL);
    }

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(modeDivider_, 0, wxEXPAND | sides, spacing);
    for (gw::RadioButton* button : {modeOff_, modeMonitor_, modeControl_})
        sizer->Add(button, 0, sides, spacing);
    sizer->Add(canDivider_, 0, wxEXPAND | sides, spacing);
    sizer->Add(can, 0, sides, spacing);
    sizer->Add(channelsDivider_, 0, wxEXPAND | sides, spacing);
    sizer->Add(channels, 0, wxEXPAND | wxALL, spacing);
    // Takes up the spare height below, keeping the controls at the top.
    sizer->AddStretchSpacer(1);
    SetSizer(sizer);
}

SetupModel* PduTabPage::setupModel() const
{
    // Null both when no setup is open and when the open one is of another class; callers must test
    // for it.
    return dynamic_cast<SetupModel*>(setup().get());
}

gw::RadioButton* PduTabPage::modeButton(PduTabMode mode) const
{
    switch (mode) {
    case PduTabMode::MonitorOnly:
        return modeMonitor_;
    case PduTabMode::ControlAndMonitor:
        return modeControl_;
    case PduTabMode::NotUsed:
        break;
    }
    return modeOff_;
}

PduTabMode PduTabPage::shownMode() const
{
    if (modeControl_->GetValue())
        return PduTabMode::ControlAndMonitor;
    if (modeMonitor_->GetValue())
        return PduTabMode::MonitorOnly;
    return PduTabMode::NotUsed;
}

void PduTabPage::setSetup(std::shared_ptr<Setup> setup)
{
    // Closing a page that has no setup also ends here, without a changed signal.
    if (setup == this->setup())
        return;
    // The old setup is let go before it is replaced, so its events no longer arrive during the
    // change.
    outputs_.release();
    {
        // Emptying the list and swapping the picker channels can signal changes, which must not be
        // taken for the user's.
        const Busy busy(busy_);
        AppPanel::setSetup(nullptr);
        port_->clear();
        AppPanel::setSetup(std::move(setup));
        for (const std::unique_ptr<PduTabChannel>& row : rows_)
            row->setChannelModel(setupModel());
        // A closed setup leaves no unit in use: the page does not go on
        // showing the last one's mode with its controls live.
        if (!this->setup())
            modeOff_->SetValue(true);
    }
    // The parameter has been moved from by now and hides the accessor of the same name, hence
    // this->setup().
    if (Setup* model = this->setup().get()) {
        outputs_.follow(model);
        std::vector<zarn::String> ports;
        // Titles count from 1 and list indexes from 0: with two CAN ports the list reads "Port 1",
        // "Port 2", and port 0 of the configuration is "Port 1".
        for (unsigned n = 1; n <= model->displayTypeInfo().nCAN; ++n)
            ports.push_back(zarn::translate(u"Port %0").argULong(n).str());
        {
            // The flag is dropped again before the refresh below, which is skipped while the page
            // is busy.
            const Busy busy(busy_);
            port_->appendItems(ports);
        }
        if (!busy_)
            refresh();
    }
    // Called in any case, since refresh adjusts the enabled states only when the mode button
    // changes, and does not run at all for a closed setup.
    updateEnabled();
    changed.emit(this);
}

void PduTabPage::showPdu(uint8_t index)
{
    if (index == pdu_)
        return;
    // Set before anything is redrawn: the identifiers, the refresh and all later writes go by this
    // index.
    pdu_ = index;
    // Holds back painting until the function ends, so the user does not see a mix of two units.
    const wxWindowUpdateLocker frozen(this);
    updateIdLabels();
    if (!busy_)
        refresh();
    updateEnabled();
}

void PduTabPage::updateIdLabels()
{
    // The identifiers are fixed per unit and need no setup.
    const auto text = [](uint32_t raw) { return zarn::formatCanId(zarn::kCanIdExtended | raw, zarn::kCanIdHex); };
    // The extended flag is added to each raw number before it is formatted, and the text is
    // hexadecimal.
    rx1Value_->setText(gw::toWx(text(can::PduConfig::rx1Raw(pdu_))));
    rx2Value_->setText(gw::toWx(text(can::PduConfig::rx2Raw(pdu_))));
    txValue_->setText(gw::toWx(text(can::PduConfig::txRaw(pdu_))));
}

void PduTabPage::refresh()
{
    SetupModel* model = setupModel();
    if (model == nullptr)
        return;
    // Each setter below may signal a change; without the flag, showing a value could write it back
    // as a new undo step. The function does not test the flag itself, so onModeChanged can call it
    // while busy.
    const Busy busy(busy_);
    const can::PduConfig config(*model, pdu_);
    // A stored port the display does not have selects nothing. With two ports, 1 selects "Port 2"
    // while 2 gives -1.
    port_->setSelection(config.canPort() < port_->count() ? config.canPort() : -1);

    // Outputs are tested first, so a unit with both outputs and sources counts as controlled;
    // monitoring means sources without outputs.
    const PduTabMode mode = config.hasCanOutputs()   ? PduTabMode::ControlAndMonitor
                            : config.hasCanSources() ? PduTabMode::MonitorOnly
                                                     : PduTabMode::NotUsed;
    gw::RadioButton* button = modeButton(mode);
    // Compared before the button is set, as afterwards the difference would be gone.
    const bool modeChanged = !button->GetValue();
    if (modeChanged)
        button->SetValue(true);
    for (const std::unique_ptr<PduTabChannel>& row : rows_)
        row->refresh(config);
    // Emitted only for a new mode, so a refresh after an edit to a limit, say, does not make the
    // tab strip recheck its icons.
    if (modeChanged) {
        updateEnabled();
        changed.emit(this);
    }
}

void PduTabPage::updateEnabled()
{
    // For Monitor Only this gives a live CAN group, with ID TX and the eight rows greyed. Control
    // enables all of them, Not Used none.
    const PduTabControlStates states = pduTabControlStates(modeOff_->GetValue(), modeControl_->GetValue());
    const std::array<wxWindow*, 6> canGroup = {portLabel_, port_, rx1Label_, rx1Value_, rx2Label_, rx2Value_};
    enablePduControlGroup(canGroup, states.canGroup);
    // Kept apart from the CAN group, because the transmit identifier is live only while the unit
    // is controlled.
    const std::array<wxWindow*, 2> transmit = {txLabel_, txValue_};
    enablePduControlGroup(transmit, states.transmit);
    for (const std::unique_ptr<PduTabChannel>& row : rows_)
        row->setRowEnabled(states.channelRows);
    // The identifiers are text boxes on the page's background: their text
    // takes the labels' colours, greyed with them.
    for (gw::LabelSelectable* value : {rx1Value_, rx2Value_, txValue_})
        value->SetForegroundColour(gw::systemColour(value->IsEnabled() ? gw::SystemColour::WindowText
                                                                       : gw::SystemColour::GreyText));
}

void PduTabPage::applyMode(can::PduConfig& config)
{
    switch (shownMode()) {
    case PduTabMode::ControlAndMonitor:
        config.setModeControl();
        break;
    case PduTabMode::MonitorOnly:
        config.setModeMonitor();
        break;
    case PduTabMode::NotUsed:
        config.setModeOff();
        break;
    }
}

void PduTabPage::onModeChanged()
{
    SetupModel* model = setupModel();
    if (busy_ || model == nullptr)
        return;
    // The step's own store events are ignored from here on, which is why the refresh further down
    // is called directly.
    const Busy busy(busy_);
    const wxWindowUpdateLocker frozen(this);
    // The clicked button is already set, so the controls follow the new mode before the setup is
    // written.
    updateEnabled();
    can::PduConfig config(*model, pdu_);
    try {
        // A mode that fails part way is taken back whole: the unit stays as it was.
        SetupUndoStep::run(*model, zarn::translate(u"Changed PDU%0 mode").argULong(pdu_ + 1u).str(),
                           [&](SetupUndoScope&) { applyMode(config); });
    } catch (const zarn::Exception& e) {
        // The buttons still show the refused mode at this point; the refresh below puts them back
        // to the stored one.
        report(e.message());
    }
    model->flushChannelChanges();
    refresh();
    updateEnabled();
    // Needed although refresh can emit too: after a successful change the right button is already
    // set, so refresh sees no difference and stays silent.
    changed.emit(this);
}

void PduTabPage::onPortChanged(int index)
{
    SetupModel* model = setupModel();
    // A negative index means no selection, and the cast below would turn -1 into port 255.
    if (busy_ || model == nullptr || index < 0)
        return;
    can::PduConfig config(*model, pdu_);
    try {
        // The page is not marked busy here, so store events from this step can post a refresh.
        SetupUndoStep::run(*model, zarn::translate(u"Changed PDU%0 CAN Port").argULong(pdu_ + 1u).str(),
                           [&](SetupUndoScope&) { config.setCanPort(static_cast<uint8_t>(index)); });
    } catch (const zarn::Exception& e) {
        report(e.message());
        // A refused port changed nothing the page would hear of: the list
        // goes back to the stored port at once.
        refresh();
    }
}

void PduTabPage::onChannelChanged(PduTabChannel* row, wxWindow* control)
{
    SetupModel* model = setupModel();
    if (busy_ || model == nullptr || row == nullptr)
        return;
    // Covers the picker being put back after a refusal, which would otherwise come in as a second
    // change.
    const Busy busy(busy_);
    try {
        // The configuration is built afresh for the unit shown now, since the rows are shared by
        // all units.
        row->apply(can::PduConfig(*model, pdu_), control);
    } catch (const zarn::Exception& e) {
        report(e.message());
    }
}

void PduTabPage::report(const zarn::String& text)
{
    gw::messageBoxOrQueue(text, this);
}

void PduTabPage::onSetupNodeEvent(const SetupNodeEvent&)
{
    if (busy_ || refreshPending_)
        return;
    // Set before posting, so further events are absorbed until the call runs: five events in a row
    // lead to one refresh.
    refreshPending_ = true;
    // The page may be destroyed before the call runs; the guarded pointer then yields null.
    const zarn::GuardedPtr<PduTabPage> self(this);
    zarn::MessageDelegateServer::instance().postCall([self] {
        PduTabPage* page = self.get();
        if (page == nullptr)
            return;
        // Cleared before the busy test, so that a skipped refresh does not block later events from
        // posting another. The refresh reads pdu_ when it runs, and so shows the unit selected by
        // then.
        page->refreshPending_ = false;
        if (!page->busy_)
            page->refresh();
    });
}

} // namespace vantic::pdu
