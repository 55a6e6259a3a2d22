/*
 * Small pages for sensors with at most one value to edit, built on a shared base that supplies the
 * heading, the row layout, the binding by sensor type and the write path. In the differentiator
 * and bitmask pages, a change in the edit goes to a handler, which calls writeSensor() to store it
 * in an undo step and then refresh the page from the sensor. update() holds the Updating guard
 * while it sets the edit, and the handlers return while it is held, so the refresh does not start
 * another write. The integrator page only shows a text.
 */
#include <channels/pages/ChannelEditorPageSimpleValue.h>

#include "PageEdit.h"

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <wx/sizer.h>

#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/values/DragValueController.h"

namespace channels {

namespace gw = zarn::gui::wx;

// --- the pattern ---

ChannelEditorPageSimpleValue::ChannelEditorPageSimpleValue(wxWindow* parent, uint16_t sensorTid,
                                                           const char16_t* heading, const char* headingHelpId)
    : ChannelEditorPage(parent), sensorTid_(sensorTid)
{
    auto* divider = new gw::LabelDivider(this, zarn::translate(heading));
    pageedit::bindHelpId(headingHelpId, divider);
    // Created here so that the derived constructors, which run afterwards, can add their rows
    // below the heading.
    sizer_ = new wxBoxSizer(wxVERTICAL);
    sizer_->Add(divider, 0, wxEXPAND | wxALL, gw::standardSpacing());
    SetSizer(sizer_);
}

// The row keeps its natural height and the spacer takes the rest, which holds the row at the top.
// Each call adds a spacer, so a second row would share the spare height instead of following
// directly.
void ChannelEditorPageSimpleValue::addValueRow(wxWindow* label, wxWindow* edit)
{
    sizer_->Add(pageedit::labelledRow(label, edit), 0, wxEXPAND | wxLEFT | wxRIGHT, gw::standardSpacing());
    sizer_->AddStretchSpacer(1);
}

void ChannelEditorPageSimpleValue::addInformation(wxWindow* information)
{
    const int s = gw::standardSpacing();
    sizer_->Add(information, 0, wxEXPAND | wxLEFT | wxRIGHT, s);
    sizer_->AddStretchSpacer(1);
}

void ChannelEditorPageSimpleValue::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    // The derived constructor chose sensorTid_, TID_BITMASK for example, so one override serves
    // all the pages.
    setChannelWithSensorType(channel, sensorTid_);
}

// Runs the given write on the sensor inside one undo step labelled with the channel's name. Call
// it without holding the Updating guard, or the update() at the end returns without refreshing the
// edit.
void ChannelEditorPageSimpleValue::writeSensor(const char16_t* label, const std::function<void(SetupItem&)>& write)
{
    Channel* live = channel().get();
    // This reference keeps the item alive until the step is done.
    const zarn::RCPtr<SetupItem> sensor = sensorItem();
    if (!live || !sensor)
        return;
    pageedit::run(*live, pageedit::stepLabel(label, live->name()), [&](SetupUndoScope&) { write(*sensor); });
    // A refused or equal write sends no notification: show what is stored.
    update();
}

// --- differentiator ---

ChannelEditorPageDifferential::ChannelEditorPageDifferential(wxWindow* parent)
    : ChannelEditorPageSimpleValue(parent, TID_DIFFERENTIATOR, u"Differentiator", "ChannelEditorPageDifferential/box")
{
    auto* label = new gw::Label(this, zarn::translate(u"Window [s]"));
    pageedit::bindHelpId("ChannelEditorPageDifferential/windowLabel", label);
    // Starts at 1.0, the same value update() shows for a sensor without VID_RATE.
    edit_ = new gw::DoubleEdit(this, 1.0);
    edit_->setMinimum(0.0);
    pageedit::bindHelpId("ChannelEditorPageDifferential/window", edit_);
    gw::DragValueController::attach(label, edit_);
    edit_->valueChanged.connect(this, [this](double seconds) { onWindowChanged(seconds); });
    addValueRow(label, edit_);
}

void ChannelEditorPageDifferential::update()
{
    if (updating())
        return;
    const Updating updating(*this);
    if (const zarn::RCPtr<SetupItem>& sensor = sensorItem()) {
        double seconds = 1.0;
        // A failed read sets 1.0 again, whatever the call left in the variable.
        if (!sensor->getValueTP<double>(VID_RATE, &seconds))
            seconds = 1.0;
        edit_->setValue(seconds);
    }
}

void ChannelEditorPageDifferential::onWindowChanged(double seconds)
{
    if (updating())
        return;
    // The window is stored under VID_RATE just as entered, in seconds and not inverted: 0.5 s is
    // stored as 0.5.
    writeSensor(u"Change period on %0", [seconds](SetupItem& sensor) { sensor.insertValueT<double>(VID_RATE, seconds); });
}

// --- bitmask ---

ChannelEditorPageBitmask::ChannelEditorPageBitmask(wxWindow* parent)
    : ChannelEditorPageSimpleValue(parent, TID_BITMASK, u"Bitmask", "ChannelEditorPageBitmask/box")
{
    auto* label = new gw::Label(this, zarn::translate(u"Mask (hex)"));
    pageedit::bindHelpId("ChannelEditorPageBitmask/maskLabel", label);
    // The mask is 32 bits: a longer number is refused as it is typed.
    edit_ = new gw::UIntEdit(this, 0, UINT32_MAX, 0, 16);
    pageedit::bindHelpId("ChannelEditorPageBitmask/mask", edit_);
    edit_->valueChanged.connect(this, [this](uint64_t mask) { onMaskChanged(mask); });
    addValueRow(label, edit_);
}

void ChannelEditorPageBitmask::update()
{
    if (updating())
        return;
    const Updating updating(*this);
    if (const zarn::RCPtr<SetupItem>& sensor = sensorItem()) {
        uint32_t wide = 0;
        uint16_t narrow = 0;
        uint64_t mask = 0;
        // The 32-bit value wins if present, and the 16-bit one is read only without it. A sensor
        // holding just a VID_BITMASK of 0x00FF gives 0xFF, and one holding neither gives 0.
        if (sensor->getValueTP<uint32_t>(VID_LONG_BITMASK, &wide))
            mask = wide;
        else if (sensor->getValueTP<uint16_t>(VID_BITMASK, &narrow))
            mask = narrow;
        edit_->setValue(mask);
    }
}

void ChannelEditorPageBitmask::onMaskChanged(uint64_t mask)
{
    if (updating())
        return;
    // Limits the mask before narrowing it. A bare cast would keep only the low bits and turn
    // 0x100000001 into 1; this gives 0xFFFFFFFF.
    const auto value = static_cast<uint32_t>(std::min<uint64_t>(mask, UINT32_MAX));
    writeSensor(u"Change bit mask on %0", [value](SetupItem& sensor) {
        // The 32-bit form replaces the older 16-bit one in the same step.
        sensor.insertValueT<uint32_t>(VID_LONG_BITMASK, value);
        // Leaving the 16-bit value in place would keep an outdated mask beside the new one.
        if (sensor.hasValue(VID_BITMASK))
            sensor.deleteValue(VID_BITMASK);
    });
}

// --- integrator ---

ChannelEditorPageIntegrator::ChannelEditorPageIntegrator(wxWindow* parent)
    : ChannelEditorPageSimpleValue(parent, TID_INTEGRATOR, u"Integrator", "ChannelEditorPageIntegrator/box")
{
    // There is no value to edit, so the page gets an icon with a text and connects no handler.
    auto* information =
        new gw::IconLabel(this, pageedit::infoIcon(), zarn::translate(u"The input is integrated with respect to time.").str());
    pageedit::bindHelpId("ChannelEditorPageIntegrator/infoLabel", information);
    addInformation(information);
}

} // namespace channels
