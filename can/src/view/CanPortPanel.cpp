/*
 * Shows one CAN port of a setup at a time and lets the user edit its bit rate, CAN-FD data bit
 * rate and termination resistor. setSetupModel attaches the panel to a model and fills the port
 * list, selectPort resolves the chosen entry into port_, and refresh copies that port's settings
 * into the controls. Edits go the other way: a handler checks its input, writes through
 * CanPortSettings inside a SetupUndoStep and calls refresh, so the controls show what was stored.
 * Changes reported by the setup only set dirty_, and the next UI update turns that into a refresh.
 */
#include <can/view/CanPortPanel.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/resource/AppObject.h"

#include <iterator>

namespace can {

namespace gw = zarn::gui::wx;

namespace {

// Row order is also combo box order, so a selection index can be used directly as an index into
// the table.
struct Entry {
    const char16_t* text;
    uint32_t value;
};
// These values are rate codes, not bits per second; onBitRatePicked stores them through a cast to
// uint8_t.
constexpr Entry kBitRates[] = {{u"1 Mbit/s", kCanRate1M},     {u"500 kbit/s", kCanRate500k},
                               {u"250 kbit/s", kCanRate250k}, {u"160 kbit/s", kCanRate160k},
                               {u"125 kbit/s", kCanRate125k}, {u"100 kbit/s", kCanRate100k}};
// Unlike the codes above, these are plain bits per second. The value 0 turns CAN-FD off, and
// portKind and the warning in refresh both test for it.
constexpr Entry kDataBitRates[] = {{u"5 Mbit/s", 5000000},   {u"4 Mbit/s", 4000000}, {u"3 Mbit/s", 3000000},
                                   {u"2 Mbit/s", 2000000},   {u"1 Mbit/s", 1000000}, {u"500 kbit/s", 500000},
                                   {u"Disable CAN-FD", 0}};

// Returns the index of the first row with this value: 2000000 in kDataBitRates gives 3, while
// 2500000 matches no row and gives wxNOT_FOUND.
template <size_t N>
int entryOf(const Entry (&entries)[N], uint32_t value)
{
    for (size_t i = 0; i < N; ++i)
        if (entries[i].value == value)
            return static_cast<int>(i);
    return wxNOT_FOUND;
}

void help(const char* name, wxWindow* window)
{
    zarn::AssignHelpId(gw::helpId(name), window);
}

wxString tr(const char16_t* text) { return gw::toWx(zarn::translate(text).str()); }

wxBitmapBundle warningPicture()
{
    // Without an application there are no resources to draw from.
    if (zarn::AppObject::instance() == nullptr)
        return {};
    return gw::Icon(zarn::findThemedResource(zarn::String(u"warning.png"))).bitmapBundle();
}

} // namespace

// wxWidgets parents delete their child windows, so the controls created here are not deleted by
// hand. The port list stays empty until setSetupModel knows how many ports there are.
CanPortPanel::CanPortPanel(wxWindow* parent) : Panel(parent, wxS("CanPortPanel"))
{
    auto* divider = new gw::LabelDivider(this, zarn::translate(u"Port"));
    portLabel_ = new wxStaticText(this, wxID_ANY, tr(u"Show"));
    portSelector_ = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                   wxCB_READONLY);
    // Filled per setup later, so its width is set for the widest name now.
    const wxString widest = gw::toWx(zarn::translate(u"Port %0").argULong(88).str());
    // The text width is turned into a control width so that the drop-down button fits beside the
    // text; -1 leaves the height at its default.
    portSelector_->SetMinSize(wxSize(portSelector_->GetSizeFromTextSize(portSelector_->GetTextExtent(widest).x).x, -1));
    auto* bitRateLabel = new wxStaticText(this, wxID_ANY, tr(u"Bit Rate"));
    bitRateSelector_ = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                      wxCB_READONLY);
    for (const Entry& entry : kBitRates)
        bitRateSelector_->Append(tr(entry.text));
    termination_ = new wxCheckBox(this, wxID_ANY, tr(u"Termination Resistor"));
    dataBitRateLabel_ = new wxStaticText(this, wxID_ANY, tr(u"CAN-FD Data Bit Rate"));
    // Without wxCB_READONLY the user can type a rate that is not in the list. wxTE_PROCESS_ENTER
    // is needed for the wxEVT_TEXT_ENTER handler bound below to be called.
    dataBitRateSelector_ = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                          nullptr, wxTE_PROCESS_ENTER);
    for (const Entry& entry : kDataBitRates)
        dataBitRateSelector_->Append(tr(entry.text));
    warning_ = new wxStaticBitmap(this, wxID_ANY, warningPicture());

    help("CanPortPanel/portLabel", portLabel_);
    help("CanPortPanel/portSelector", portSelector_);
    help("CanPortPanel/baudrateLabel", bitRateLabel);
    help("CanPortPanel/baudrateSelector", bitRateSelector_);
    help("CanPortPanel/dataBitrateLabel", dataBitRateLabel_);
    help("CanPortPanel/dataBitrateSelector", dataBitRateSelector_);
    help("CanPortPanel/dataBitrateWarning", warning_);
    help("CanPortPanel/terminationResistor", termination_);

    const int gap = gw::standardSpacing();
    auto* first = new wxBoxSizer(wxHORIZONTAL);
    first->Add(portLabel_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    first->Add(portSelector_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    first->Add(bitRateLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    first->Add(bitRateSelector_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    first->Add(termination_, 0, wxALIGN_CENTER_VERTICAL);
    first->AddStretchSpacer();
    auto* second = new wxBoxSizer(wxHORIZONTAL);
    second->Add(dataBitRateLabel_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    second->Add(dataBitRateSelector_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    second->Add(warning_, 0, wxALIGN_CENTER_VERTICAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(divider, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, gap);
    sizer->Add(first, 0, wxEXPAND | wxALL, gap);
    sizer->Add(second, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, gap);
    SetSizer(sizer);
    // Hidden until setSetupModel finds a device with CAN-FD; refresh decides about the warning
    // after that.
    dataBitRateLabel_->Hide();
    dataBitRateSelector_->Hide();
    warning_->Hide();

    question_ = [this](const zarn::String& text) { return askUser(text, this); };
    report_ = [this](const zarn::String& text) { gw::messageBoxOrQueue(text, this); };

    // An application may limit UI update events to windows carrying this style, and onUpdateUi is
    // where a pending refresh gets done.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    Bind(wxEVT_UPDATE_UI, &CanPortPanel::onUpdateUi, this);
    portSelector_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { onPortPicked(); });
    bitRateSelector_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { onBitRatePicked(); });
    // Picking a row and pressing Enter share one handler, which works from the text in the box in
    // both cases.
    dataBitRateSelector_->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { onDataBitRateEntered(); });
    dataBitRateSelector_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { onDataBitRateEntered(); });
    termination_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { onTerminationClicked(); });
}

// The root item knows this panel as a listener, so it must be told before the panel is gone.
CanPortPanel::~CanPortPanel() { detach(); }

int CanPortPanel::askUser(const zarn::String& text, wxWindow* parent)
{
    // With message boxes suppressed nobody can answer, so the text is recorded for automation and
    // the question counts as cancelled, which makes onTerminationClicked leave the setting alone.
    if (gw::messageBoxSuppressCount() != 0) {
        gw::msgbox::setAutomationLastError(text);
        return wxID_CANCEL;
    }
    return gw::AppMessageBox(text, wxYES_NO | wxICON_WARNING, parent);
}

void CanPortPanel::detach()
{
    // listened_ remembers the very item the listener was added to, so removal does not depend on
    // what the setup's root item is now. A second call finds it empty and does nothing.
    if (listened_)
        listened_->removeListener(this);
    listened_.reset();
    port_.reset();
}

void CanPortPanel::setSetupModel(const std::shared_ptr<SetupModel>& model)
{
    // Must come before setup_ changes hands, so that the panel stops listening to the old setup.
    // With a null model the port list stays empty and selectPort clears port_.
    detach();
    portSelector_->Clear();
    setup_ = model;
    if (model) {
        listened_ = model->rootItem();
        if (listened_)
            listened_->addListener(this);
        const DisplayTypeInfo& info = model->displayTypeInfo();
        // Ports are numbered from 1 on screen but selected from 0: with nCAN of 2, "Port 1" is
        // index 0 and "Port 2" is index 1.
        for (int n = 1; n <= info.nCAN; ++n)
            portSelector_->Append(gw::toWx(zarn::translate(u"Port %0").argULong(static_cast<uint32_t>(n)).str()));
        // Selecting from code sends no combo box event, so the port is resolved by the selectPort
        // call at the end.
        if (info.nCAN > 0)
            portSelector_->SetSelection(0);
        // A single port leaves nothing to choose, so the selector is hidden, yet its selection 0
        // still names the port being edited.
        portLabel_->Show(info.nCAN > 1);
        portSelector_->Show(info.nCAN > 1);
        termination_->Show(info.hasCanTerminationResistor);
        dataBitRateLabel_->Show(info.hasCANFD);
        dataBitRateSelector_->Show(info.hasCANFD);
        // refresh leaves the warning alone while the data rate box is hidden, so it has to be
        // hidden here.
        if (!info.hasCANFD)
            warning_->Hide();
        relayout();
    }
    selectPort();
}

void CanPortPanel::relayout()
{
    // Showing or hiding a control changes the space its parents need, so each one up to the
    // top-level window is laid out again.
    for (wxWindow* window = this; window; window = window->GetParent()) {
        window->Layout();
        if (window->IsTopLevel())
            break;
    }
}

int CanPortPanel::portIndex() const { return portSelector_->GetSelection(); }

void CanPortPanel::setPortIndex(int index)
{
    // No portChanged is emitted for a change made from code; onPortPicked does that for the user's
    // choice.
    portSelector_->SetSelection(index);
    selectPort();
}

zarn::String CanPortPanel::portText() const { return zarn::translate(u"Port %0").argULong(static_cast<uint32_t>(portIndex() + 1)).str(); }

void CanPortPanel::selectPort()
{
    // Has to run after each change of setup or selection, because the edit handlers write to port_
    // without looking at the selector again.
    std::shared_ptr<SetupModel> model = setup();
    port_ = model ? CanPortSettings::portItem(*model, portIndex()) : zarn::RCPtr<SetupItem>();
    refresh();
}

CanPortKind CanPortPanel::portKind() const
{
    if (!port_)
        return kCanPortClassic;
    const CanPortSettings settings(port_);
    // OBDII mode is tested first and wins over CAN-FD. A stored data rate counts only on a device
    // with CAN-FD: 2000000 without hasCANFD still gives kCanPortClassic.
    if (settings.isObdiiMode())
        return kCanPortObdii;
    std::shared_ptr<SetupModel> model = setup();
    const bool fd = model && model->displayTypeInfo().hasCANFD;
    return fd && settings.dataBitRate() != 0 ? kCanPortFd : kCanPortClassic;
}

void CanPortPanel::refresh()
{
    // The handlers return at once while this is set, so filling the controls cannot be mistaken
    // for a user's edit and open an undo step.
    updating_ = true;
    const CanPortSettings settings(port_);
    rateCode_ = settings.rateCode();
    if (const int entry = entryOf(kBitRates, rateCode_); entry != wxNOT_FOUND)
        bitRateSelector_->SetSelection(entry);
    terminationOn_ = settings.termination();
    termination_->SetValue(terminationOn_);
    const uint32_t data = settings.dataBitRate();
    // A stored 2000000 selects the "2 Mbit/s" row, whereas 2500000 is in no row and is shown as
    // plain digits.
    if (const int entry = entryOf(kDataBitRates, data); entry != wxNOT_FOUND)
        dataBitRateSelector_->SetSelection(entry);
    else
        dataBitRateSelector_->SetValue(wxString::Format("%u", data));
    if (dataBitRateSelector_->IsShown()) {
        // Warns when the data phase is slower than the normal bit rate: with bitRate() at 1000000,
        // a data rate of 500000 warns and 1000000 does not. Zero means CAN-FD is off, so there is
        // nothing to compare.
        const bool warn = data != 0 && data < settings.bitRate();
        // Layout is redone only when the warning appears or disappears, not on every refresh.
        if (warn != warning_->IsShown()) {
            warning_->Show(warn);
            relayout();
        }
    }
    updating_ = false;
}

void CanPortPanel::onPortPicked()
{
    if (updating_)
        return;
    selectPort();
    // Emitted after selectPort, so listeners that ask for portKind already get the new port.
    portChanged.emit(portIndex());
}

void CanPortPanel::onBitRatePicked()
{
    std::shared_ptr<SetupModel> model = setup();
    const int entry = bitRateSelector_->GetSelection();
    if (updating_ || !model || entry == wxNOT_FOUND)
        return;
    const zarn::String label = zarn::translate(u"Set baud rate to %0 on %1")
                                   .arg(gw::fromWx(bitRateSelector_->GetString(entry)))
                                   .arg(portText())
                                   .str();
    SetupUndoStep::run(*model, label, [&](SetupUndoScope&) {
        // The combo box was filled from kBitRates in order, so the selection indexes the table
        // directly.
        CanPortSettings(port_).setRateCode(static_cast<uint8_t>(kBitRates[entry].value));
    });
    refresh();
}

void CanPortPanel::onDataBitRateEntered()
{
    std::shared_ptr<SetupModel> model = setup();
    if (updating_ || !model)
        return;
    const wxString shown = dataBitRateSelector_->GetValue();
    uint32_t value = 0;
    // The second argument makes the match case-sensitive. A listed text takes its value from the
    // table and is not parsed, which is how "Disable CAN-FD" becomes 0.
    const int entry = dataBitRateSelector_->FindString(shown, true);
    if (entry != wxNOT_FOUND) {
        value = kDataBitRates[entry].value;
    } else {
        const CanPortSettings::TypedRate typed = CanPortSettings::parseDataBitRate(shown.utf8_string());
        // Text that is no valid rate writes nothing and opens no undo step; refresh then puts the
        // stored rate back into the box.
        if (!typed.value) {
            report_(typed.error);
            refresh();
            return;
        }
        value = *typed.value;
    }
    const zarn::String label =
        zarn::translate(u"Set data bit rate to %0 on %1").arg(gw::fromWx(shown)).arg(portText()).str();
    SetupUndoStep::run(*model, label, [&](SetupUndoScope&) { CanPortSettings(port_).setDataBitRate(value); });
    refresh();
}

void CanPortPanel::onTerminationClicked()
{
    std::shared_ptr<SetupModel> model = setup();
    if (updating_ || !model)
        return;
    const bool on = termination_->GetValue();
    // Only switching on is questioned, and only for a port that has a VID_OBDII_PID value.
    // Switching off goes straight to the write.
    if (on && port_ && port_->hasValue(VID_OBDII_PID)) {
        const int answer = question_(zarn::translate(u"It is not recommended to enable the termination resistor on "
                                                     u"OBDII connections. Enable anyway?")
                                         .str());
        if (answer != wxID_YES) {
            // Setting a check box from code sends no wxEVT_CHECKBOX, so this handler is not
            // entered again. Nothing has been written yet, so there is nothing to undo.
            termination_->SetValue(false);
            return;
        }
    }
    if (!port_)
        return;
    const zarn::String label = zarn::translate(u"Set termination resistor = %0 on %1")
                                   .argBool(on)
                                   .arg(portText())
                                   .str();
    SetupUndoStep::run(*model, label, [&](SetupUndoScope&) { CanPortSettings(port_).setTermination(on); });
    refresh();
}

void CanPortPanel::onSetupNodeEvent(const SetupNodeEvent& event)
{
    constexpr uint32_t kItemValue = SetupNodeEvent::Item | SetupNodeEvent::ValueChanged;
    // Both bits have to be set, hence the comparison with the whole mask rather than with zero.
    // Only a flag is raised, so a burst of changes costs one refresh.
    if ((event.flags() & kItemValue) == kItemValue)
        dirty_ = true;
}

void CanPortPanel::onUpdateUi(wxUpdateUIEvent& event)
{
    // Skipping lets other handlers of the UI update see it too.
    event.Skip();
    if (!dirty_)
        return;
    // Cleared before the refresh, so that a change arriving during it sets the flag again and is
    // not lost.
    dirty_ = false;
    refresh();
}

} // namespace can
