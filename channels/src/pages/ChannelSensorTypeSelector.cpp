/*
 * Offers a channel's conversion types as a column of radio buttons. The radios are built hidden:
 * setSetup() shows those that the setup supports, and setCapabilities() then checks the one that
 * the channel uses. If the setup does not support that type, it is shown greyed for as long as
 * this channel is on display, and held_ remembers it. A click arrives in onRadioButton(), which
 * emits typeSelected or, for a refused ECU Text, restores the earlier choice and gives the reason.
 */
#include <channels/pages/ChannelSensorTypeSelector.h>

#include <channels/pages/ChannelSensorTypeTable.h>

#include "PageEdit.h"

#include <setup/document/Setup.h>
#include <setup/sensors/SensorLibrary.h>

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

// A library file that fails to load counts as no library here; the library
// page reports the failure when it is shown.
bool sensorLibraryLoaded()
{
    try {
        return SensorLibrary::instance().isLoaded();
    } catch (const zarn::Exception&) {
        return false;
    }
}

} // namespace

ChannelSensorTypeSelector::ChannelSensorTypeSelector(wxWindow* parent, int mode) : Panel(parent), mode_(mode)
{
    heading_ = new gw::LabelDivider(this, zarn::translate(u"Conversion Type").str());
    // Mode 1 builds radios for the restricted types only. button() returns null for the others, so
    // its callers have to test the result.
    for (const ChannelSensorType type : channelSensorTypeOrder())
        if (mode_ != 1 || isRestrictedSensorType(type))
            addRadio(type);
    auto* closing = new gw::LabelDivider(this, zarn::String());

    const int spacing = gw::standardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading_, 0, wxEXPAND | wxBOTTOM, spacing);
    for (const auto& [type, radio] : types_)
        sizer->Add(radio, 0, wxEXPAND | wxBOTTOM, spacing);
    sizer->Add(closing, 0, wxEXPAND | wxBOTTOM, spacing);
    SetSizer(sizer);
    setHelpIds();
    // Radio-button events travel up to the parent window, so one handler on the panel serves all
    // the radios.
    Bind(wxEVT_RADIOBUTTON, &ChannelSensorTypeSelector::onRadioButton, this);
}

ChannelSensorTypeSelector::~ChannelSensorTypeSelector() = default;

void ChannelSensorTypeSelector::SetLabel(const wxString& label)
{
    heading_->SetLabel(label);
}

// Only the first radio carries wxRB_GROUP; those after it join its group, which makes them
// exclusive. types_ and greys_ grow together, and showEnabled() relies on index i meaning the same
// button in both.
void ChannelSensorTypeSelector::addRadio(ChannelSensorType type)
{
    auto* radio = new wxRadioButton(this, wxID_ANY, gw::toWx(channelSensorTypeName(type)), wxDefaultPosition,
                                    wxDefaultSize, firstButton_ ? wxRB_GROUP : 0);
    firstButton_ = false;
    radio->Hide();
    types_.emplace_back(type, radio);
    greys_.emplace_back();
}

zarn::String ChannelSensorTypeSelector::ecuTextRefusal()
{
    return zarn::translate(u"ECU Text needs a primary input received over CAN.").str();
}

// Keeps taking clicks apart from looking enabled. A refused ECU Text gets true and false: it is
// drawn grey but still reacts, so the reason can be shown. A held type gets false twice and does
// not react at all.
void ChannelSensorTypeSelector::showEnabled(wxRadioButton& radio, bool enable, bool looksEnabled)
{
    radio.Enable(enable);
    for (size_t i = 0; i < types_.size(); ++i)
        if (types_[i].second == &radio)
            greys_[i].apply(radio, enable && looksEnabled);
}

// The radio stays clickable either way; onRadioButton() turns the click down while the flag is
// set. Lifting the refusal also clears the tooltip.
void ChannelSensorTypeSelector::refuseEcuText(bool refuse)
{
    wxRadioButton* ecuText = button(ChannelSensorType::EcuText);
    if (ecuText == nullptr)
        return;
    refusesEcuText_ = refuse;
    showEnabled(*ecuText, true, !refuse);
    ecuText->SetToolTip(refuse ? gw::toWx(ecuTextRefusal()) : wxString());
}

void ChannelSensorTypeSelector::setHelpIds()
{
    for (const auto& [type, radio] : types_)
        if (const char* key = channelSensorTypeHelpKey(type))
            pageedit::bindHelpId(key, radio);
}

wxRadioButton* ChannelSensorTypeSelector::button(ChannelSensorType type) const
{
    for (const auto& [entry, radio] : types_)
        if (entry == type)
            return radio;
    return nullptr;
}

ChannelSensorType ChannelSensorTypeSelector::selectedType() const
{
    for (const auto& [type, radio] : types_)
        if (radio->GetValue())
            return type;
    return ChannelSensorType::None;
}

void ChannelSensorTypeSelector::onRadioButton(wxCommandEvent&)
{
    // wx has already checked ECU Text when the event arrives, so checked_, set by the last
    // setCapabilities(), tells which radio to return to. If that type has no radio, ECU Text is
    // merely unchecked.
    if (refusesEcuText_ && selectedType() == ChannelSensorType::EcuText) {
        // Back to the channel's own type, silently, and the reason shown.
        if (wxRadioButton* own = button(checked_))
            own->SetValue(true);
        else if (wxRadioButton* ecuText = button(ChannelSensorType::EcuText))
            ecuText->SetValue(false);
        gw::messageBoxOrQueue(ecuTextRefusal(), this);
        return;
    }
    if (!typeSelected.isBlocked())
        typeSelected.emit(selectedType());
}

void ChannelSensorTypeSelector::setCapabilities(const ChannelEditorCapabilities& capabilities)
{
    const ChannelSensorType type = capabilities.conversionType;
    bool changed = false;
    // The type shown only for the channel before goes again.
    if (wxRadioButton* before = button(held_); before && held_ != type) {
        // Show() returns true only if the visibility really changed, so a layout is not run for
        // nothing.
        changed |= before->Show(isTypeSupported(held_));
        showEnabled(*before, true, true);
    }
    held_ = ChannelSensorType::None;
    checked_ = type;
    wxRadioButton* radio = button(type);
    // Without a living setup isTypeSupported() is false for every type. The expired() test keeps
    // the channel's type from being held and greyed for that reason alone.
    if (radio && !setup_.expired() && !isTypeSupported(type)) {
        held_ = type;
        changed |= radio->Show();
        showEnabled(*radio, false, false);
    }
    // SetValue raises no radio-button event, so checking is silent.
    if (radio && !radio->GetValue())
        radio->SetValue(true);
    // A held ECU Text is already disabled and needs no refusal; refuseEcuText() would enable its
    // radio again.
    if (held_ == ChannelSensorType::EcuText)
        refusesEcuText_ = false;
    else
        refuseEcuText(!capabilities.has(ChannelEditorCapabilities::CanSourceInput));
    // The editor lays out what holds the selector once the record is in.
    if (changed)
        Layout();
}

// Keeps only a weak reference, so the selector does not prolong the setup's life. A null setup is
// stored, but the radios stay as they were.
void ChannelSensorTypeSelector::setSetup(const std::shared_ptr<Setup>& setup)
{
    setup_ = setup;
    if (!setup)
        return;
    // A new setup says afresh what is offered; the next channel says what it holds.
    if (wxRadioButton* held = button(held_))
        showEnabled(*held, true, true);
    held_ = ChannelSensorType::None;
    bool changed = false;
    for (const auto& [type, radio] : types_) {
        const bool supported = isTypeSupported(type);
        // IsShown() gives the radio's own flag, even while a parent is hidden, so the comparison
        // also holds on a page that is not on display.
        if (radio->IsShown() != supported) {
            radio->Show(supported);
            changed = true;
        }
    }
    if (changed)
        relayout();
}

// A different number of radios changes the space that the containers need, so each parent is laid
// out in turn, from the inside outwards, up to and including the top-level window.
void ChannelSensorTypeSelector::relayout()
{
    Layout();
    for (wxWindow* parent = GetParent(); parent; parent = parent->GetParent()) {
        parent->Layout();
        if (parent->IsTopLevel())
            break;
    }
}

bool ChannelSensorTypeSelector::isTypeSupported(ChannelSensorType type) const
{
    // Locking keeps the setup alive during the check; once it is gone, no type counts as
    // supported.
    const std::shared_ptr<Setup> setup = setup_.lock();
    if (!setup)
        return false;
    return isSensorTypeSupported(*setup, mode_, type, sensorLibraryLoaded());
}

} // namespace channels
