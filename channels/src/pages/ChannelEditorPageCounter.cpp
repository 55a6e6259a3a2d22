/*
 * Builds the settings pages of several counter-like channels from one table-driven design: a list
 * of settings, the order in which they are read and written, and the trigger rows. The constructor
 * turns each setting into controls, and controls_ stays parallel to design_.settings by index.
 * From there data runs in a circle: update fills the controls from the setup item, a user change
 * calls applyChanges, which writes the settings back and then calls update again. An Updating
 * guard breaks the loop that these two would otherwise form. The classes at the end supply only
 * their design.
 */
#include <channels/pages/ChannelEditorPageCounter.h>

#include <channels/pages/ChannelEditorPageFreeze.h>

#include "PageEdit.h"

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <wx/gbsizer.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/icons/ImageWidget.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/Hyperlink.h"
#include "zarn/gui/wx/values/RadioButton.h"

#include <string>

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

using Kind = ChannelEditorPageCounter::SettingKind;

// Returns the fallback whenever the item is null or lacks the VID, whatever the lookup left in the
// local value. The optional held flag lets the caller tell a stored 10.0 from a default of 10.0.
double storedNumber(const SetupItem* item, uint16_t vid, double fallback, bool* held = nullptr)
{
    double value = fallback;
    const bool found = item != nullptr && item->getValueTP<double>(vid, &value);
    if (held)
        *held = found;
    return found ? value : fallback;
}

// Any non-zero byte counts as true; a null item or a missing VID gives the fallback.
bool storedFlag(const SetupItem* item, uint16_t vid, bool fallback)
{
    uint8_t value = 0;
    return item != nullptr && item->getValueTP<uint8_t>(vid, &value) ? value != 0 : fallback;
}

// Stores the value unless the item already holds it; a missing VID is always written.
void writeCounterNumber(SetupItem& item, uint16_t vid, double value)
{
    double stored = 0.0;
    if (!item.getValueTP<double>(vid, &stored) || stored != value)
        item.insertValueT<double>(vid, value);
}

// Compares truth values rather than bytes: a stored 2 already counts as true and is left as it is,
// while a missing VID is written even when the value is false.
void writeCounterFlag(SetupItem& item, uint16_t vid, bool value)
{
    uint8_t stored = 0;
    if (!item.getValueTP<uint8_t>(vid, &stored) || (stored != 0) != value)
        item.insertValueT<uint8_t>(vid, value ? 1 : 0);
}

const std::vector<ChannelEditorPageCounter::TriggerRow>& upDownResetRows()
{
    static const std::vector<ChannelEditorPageCounter::TriggerRow> rows{
        {ChannelEditorPageCounter::kIncreaseEvent, u"Increase", "triggerIncreaseLabel"},
        {ChannelEditorPageCounter::kDecreaseEvent, u"Decrease", "triggerDecreaseLabel"},
        {ChannelEditorPageCounter::kResetEvent, u"Reset", "triggerResetLabel"},
    };
    return rows;
}

// Shared by the distance and fuel pages. The value is optional, so 10.0 is only what the edit
// shows while the item holds no VID_RESET_VALUE.
ChannelEditorPageCounter::Setting resetValueSetting()
{
    return {Kind::OptionalNumber, VID_RESET_VALUE, 10.0, u"Reset Value", "resetValueCheck", "resetValue"};
}

} // namespace

// Settings become rows in the order of the design's list, which is the order on screen;
// design_.order affects only reading and writing.
ChannelEditorPageCounter::ChannelEditorPageCounter(wxWindow* parent, Design design)
    : ChannelEditorPage(parent), design_(std::move(design))
{
    auto* heading = new gw::LabelDivider(this, zarn::translate(design_.title).str());
    bindHelp("divider", heading);
    const int s = gw::standardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading, 0, wxEXPAND | wxALL, s);

    // One row each, so that the edits line up; a flag alone spans both columns.
    auto* rows = new wxGridBagSizer(s, s);
    int row = 0;
    // Sized once before the loop, so the references taken into it stay valid and index i means the
    // same setting in both vectors.
    controls_.resize(design_.settings.size());
    for (size_t i = 0; i < design_.settings.size(); ++i) {
        const Setting& setting = design_.settings[i];
        Controls& controls = controls_[i];
        wxWindow* first = nullptr;
        wxWindow* second = nullptr;
        switch (setting.kind) {
        case Kind::Number:
            controls.label = new gw::Label(this, zarn::translate(setting.label).str());
            controls.edit = new gw::DoubleEdit(this, setting.defaultValue);
            bindHelp(setting.labelHelp, controls.label);
            bindHelp(setting.controlHelp, controls.edit);
            first = controls.label;
            second = controls.edit;
            break;
        case Kind::Flag:
            controls.box = new gw::CheckBox(this, zarn::translate(setting.label).str());
            bindHelp(setting.controlHelp, controls.box);
            first = controls.box;
            break;
        case Kind::OptionalNumber:
            controls.box = new gw::CheckBox(this, zarn::translate(setting.label).str());
            // Before a channel is bound the edit shows 0; a bound absent value shows the default.
            controls.edit = new gw::DoubleEdit(this, 0.0);
            bindHelp(setting.labelHelp, controls.box);
            bindHelp(setting.controlHelp, controls.edit);
            first = controls.box;
            second = controls.edit;
            break;
        // The two radio buttons live in page members, not in controls_[i], so a design can hold
        // one such setting at most, and its Controls entry stays without widgets.
        case Kind::FuelChoice:
            // wxRB_GROUP starts a new group that the next radio button joins, which makes the two
            // exclude each other.
            fuelLevel_ = new gw::RadioButton(this, zarn::translate(u"Fuel Level").str(), wxRB_GROUP);
            fuelUsed_ = new gw::RadioButton(this, zarn::translate(u"Fuel Used").str());
            bindHelp(setting.labelHelp, fuelLevel_);
            bindHelp(setting.controlHelp, fuelUsed_);
            // The two choices come first, each on a row of its own.
            rows->Add(fuelLevel_, wxGBPosition(row++, 0), wxGBSpan(1, 2), wxALIGN_CENTER_VERTICAL);
            rows->Add(fuelUsed_, wxGBPosition(row++, 0), wxGBSpan(1, 2), wxALIGN_CENTER_VERTICAL);
            fuelLevel_->toggled.connect(this, [this](bool) { applyChanges(); });
            fuelUsed_->toggled.connect(this, [this](bool) { applyChanges(); });
            // Skips the shared placement below, as both rows are already used up. On the fuel page
            // the choices take rows 0 and 1, and the reset value lands on row 2.
            continue;
        }
        if (second != nullptr) {
            rows->Add(first, wxGBPosition(row, 0), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
            rows->Add(second, wxGBPosition(row, 1), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        } else {
            rows->Add(first, wxGBPosition(row, 0), wxGBSpan(1, 2), wxALIGN_CENTER_VERTICAL);
        }
        ++row;
        // Every control reports to the same applyChanges, which reads the whole page again, so no
        // handler needs to know which setting it belongs to.
        if (controls.edit)
            controls.edit->valueChanged.connect(this, [this](double) { applyChanges(); });
        if (controls.box)
            controls.box->clicked.connect(this, [this](bool) { applyChanges(); });
    }

    sizer->Add(rows, 0, wxLEFT | wxRIGHT | wxBOTTOM, s);
    auto* info = new gw::ImageWidget(this, pageedit::infoIcon());
    bindHelp("info", info);
    link_ = new gw::Hyperlink(this, zarn::translate(u"Events can also be edited on the Events page.").str());
    bindHelp("eventsLink", link_);
    auto* note = new wxBoxSizer(wxHORIZONTAL);
    note->Add(info, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, s);
    note->Add(link_, 1, wxALIGN_CENTER_VERTICAL);
    sizer->Add(note, 0, wxEXPAND | wxLEFT | wxRIGHT, s);
    triggersHeading_ = new gw::LabelDivider(this, zarn::translate(u"Triggers").str());
    bindHelp("triggersDiv", triggersHeading_);
    sizer->Add(triggersHeading_, 0, wxEXPAND | wxALL, s);
    auto* grid = new wxFlexGridSizer(2, s, s);
    grid->AddGrowableCol(1, 1);
    for (const TriggerRow& row : design_.triggers) {
        auto* caption = new gw::Label(this, zarn::translate(row.label).str());
        bindHelp(row.help, caption);
        // Held by pointer, so a selector keeps its address when the vector grows for the next row.
        auto& selector = selectors_.emplace_back(std::make_unique<TriggerSelectorUI>());
        grid->Add(caption, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(selector->create(this, row.event, caption, zarn::String()), 1, wxEXPAND);
    }
    sizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, s);
    sizer->AddStretchSpacer(1);
    SetSizer(sizer);

    link_->clicked.connect(this, [] { ChannelEditorPageFreeze::openEventsPage(); });
    // Brings the dependent controls in line with their boxes before any channel is bound.
    updateEnableState();
}

// Emptied by hand because a vector does not promise the order in which it destroys its elements.
// This also happens while the page's child windows still exist, as the wxWindow base deletes those
// later.
ChannelEditorPageCounter::~ChannelEditorPageCounter()
{
    // The rows close their dialogs, the last row first.
    while (!selectors_.empty())
        selectors_.pop_back();
}

// Joins the design's class name and the suffix, for example "ChannelEditorPageFuel/resetValue". A
// null suffix or window is skipped.
void ChannelEditorPageCounter::bindHelp(const char* suffix, wxWindow* window) const
{
    if (suffix != nullptr && window != nullptr)
        pageedit::bindHelpId((std::string(design_.className) + "/" + suffix).c_str(), window);
}

// Chooses where the settings live: on the channel's own item or on its sensor item. The result can
// be null; update then shows the defaults and applyChanges writes nothing.
zarn::RCPtr<SetupItem> ChannelEditorPageCounter::settingsItem() const
{
    return design_.settingsOnChannel ? getSetupChannelItem() : sensorItem();
}

void ChannelEditorPageCounter::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    setChannelWithSensorType(channel, design_.tid);
}

// Refills the whole page from the setup. A call that arrives while the page is already filling or
// writing is dropped, which is what stops notifications from the page's own writes.
void ChannelEditorPageCounter::update()
{
    if (updating())
        return;
    if (!channel()) {
        // Only the empty state: clearing the rows would delete the last channel's events.
        triggersHeading_->Hide();
        for (const auto& selector : selectors_)
            selector->setTrigger({});
        Disable();
    } else {
        // Setting a control may raise the same signals as a user's edit; applyChanges sees the
        // guard and returns, so filling the page never writes to the setup.
        const Updating guard(*this);
        const zarn::RCPtr<SetupItem> settings = settingsItem();
        const SetupItem* item = settings.get();
        // The entries are indices into design_.settings. A setting whose index is missing from the
        // order would get its widgets but would be neither filled here nor stored by applyChanges.
        for (const int index : design_.order) {
            const Setting& setting = design_.settings[index];
            const Controls& controls = controls_[index];
            switch (setting.kind) {
            case Kind::Number:
                controls.edit->setValue(storedNumber(item, setting.vid, setting.defaultValue));
                break;
            case Kind::Flag:
                // Flags share the numeric default field: 0.0 means off, anything else on.
                controls.box->SetValue(storedFlag(item, setting.vid, setting.defaultValue != 0.0));
                break;
            case Kind::OptionalNumber: {
                bool held = false;
                const double value = storedNumber(item, setting.vid, setting.defaultValue, &held);
                // The box shows whether the VID exists, not what it holds. Without VID_RESET_VALUE
                // the box is clear and the edit shows 10.0; with a stored 0.0 the box is ticked
                // and the edit shows 0.
                controls.box->SetValue(held);
                controls.edit->setValue(value);
                break;
            }
            case Kind::FuelChoice: {
                // A single flag drives both buttons. With a default of 1.0, an item without the
                // VID shows Fuel Level.
                const bool level = storedFlag(item, setting.vid, setting.defaultValue != 0.0);
                fuelLevel_->SetValue(level);
                fuelUsed_->SetValue(!level);
                break;
            }
            }
        }
        triggersHeading_->Show();
        for (const auto& selector : selectors_)
            selector->setTrigger(channel());
        Enable();
    }
    // The heading may just have been shown or hidden, so the sizer has to place the rest anew.
    Layout();
    updateEnableState();
}

// Writes every setting of the page, not just the changed one, under one step label. The write
// helpers skip values that are already stored. A Number or Flag that the item lacks is written
// too, so the first change of any control also stores the defaults shown for the others.
void ChannelEditorPageCounter::applyChanges()
{
    Channel* live = channel().get();
    // Stops here when the signal comes from update filling the controls, or when no channel is
    // bound.
    if (updating() || live == nullptr)
        return;
    const zarn::RCPtr<SetupItem> item = settingsItem();
    if (!item)
        return;
    {
        // The writes come back as node notifications; the page refills once, below.
        const Updating guard(*this);
        pageedit::run(*live, pageedit::stepLabel(design_.stepLabel, live->name()), [&](SetupUndoScope&) {
            for (const int index : design_.order) {
                const Setting& setting = design_.settings[index];
                const Controls& controls = controls_[index];
                switch (setting.kind) {
                case Kind::Number:
                    writeCounterNumber(*item, setting.vid, controls.edit->getValue());
                    break;
                case Kind::Flag:
                    writeCounterFlag(*item, setting.vid, controls.box->GetValue());
                    break;
                case Kind::OptionalNumber:
                    // Clearing the box removes the VID, since absence is how the off state is
                    // stored. The refill then shows the default again: after typing 25 and
                    // clearing the box, the edit goes back to 10.0. Ticking the box stores
                    // whatever number the edit shows at that moment.
                    if (!controls.box->GetValue()) {
                        if (item->hasValue(setting.vid))
                            item->deleteValue(setting.vid);
                    } else {
                        writeCounterNumber(*item, setting.vid, controls.edit->getValue());
                    }
                    break;
                case Kind::FuelChoice:
                    // Only one button is read, as the other is its opposite: Fuel Used is stored
                    // as 0.
                    writeCounterFlag(*item, setting.vid, fuelLevel_->GetValue());
                    break;
                }
            }
        });
    }
    // Must stay outside the block above: while its guard is alive, update would return at once and
    // the page would not show what was stored.
    update();
}

// Sets only the enabled state and leaves values alone, so a greyed setting keeps its number and
// applyChanges still writes it.
void ChannelEditorPageCounter::updateEnableState()
{
    for (size_t i = 0; i < design_.settings.size(); ++i) {
        const Setting& setting = design_.settings[i];
        const Controls& controls = controls_[i];
        if (setting.kind == Kind::OptionalNumber)
            controls.edit->Enable(controls.box->GetValue());
        // Zero means that the setting depends on no flag.
        if (setting.enabledBy == 0)
            continue;
        // The VID must belong to a setting with a box; if none is found, the dependent controls
        // are disabled. With VID_BOOL clear, for instance, wraparound, min and max are all greyed.
        const gw::CheckBox* flag = checkBox(setting.enabledBy);
        const bool on = flag != nullptr && flag->GetValue();
        // The casts give the list one common element type. Kinds without some of the widgets leave
        // null entries, which are passed over.
        for (wxWindow* window : {static_cast<wxWindow*>(controls.label), static_cast<wxWindow*>(controls.box),
                                 static_cast<wxWindow*>(controls.edit)})
            if (window != nullptr)
                window->Enable(on);
    }
}

// Searches the settings by VID and returns the entry at the same index. With a repeated VID the
// first one wins, and an unknown VID gives null.
const ChannelEditorPageCounter::Controls* ChannelEditorPageCounter::controlsOf(uint16_t vid) const
{
    for (size_t i = 0; i < design_.settings.size(); ++i)
        if (design_.settings[i].vid == vid)
            return &controls_[i];
    return nullptr;
}

// Null when the design has no such VID or when its kind has no edit, as with a flag.
gw::DoubleEdit* ChannelEditorPageCounter::numberEdit(uint16_t vid) const
{
    const Controls* controls = controlsOf(vid);
    return controls ? controls->edit : nullptr;
}

gw::CheckBox* ChannelEditorPageCounter::checkBox(uint16_t vid) const
{
    const Controls* controls = controlsOf(vid);
    return controls ? controls->box : nullptr;
}

// Only the Number kind creates a label. Flags and optional numbers carry their text on the box, so
// they give null here.
gw::Label* ChannelEditorPageCounter::label(uint16_t vid) const
{
    const Controls* controls = controlsOf(vid);
    return controls ? controls->label : nullptr;
}

// The settings list sets the screen order and the index list below it the storage order, so a
// setting inserted in the middle shifts the indices that follow. The three settings that end in
// VID_BOOL are enabled only while Apply Limits is ticked.
ChannelEditorPageCalibrationFactor::ChannelEditorPageCalibrationFactor(wxWindow* parent)
    : ChannelEditorPageCounter(
          parent, Design{"ChannelEditorPageCalibrationFactor",
                         TID_USER_MODIFIER,
                         u"Calibration Factor",
                         u"Configure calibration factor channel: %0",
                         {
                             {Kind::Number, VID_DOUBLE, 10.0, u"Initial Value", "initialValueLabel", "initialValue"},
                             {Kind::Number, VID_RESOLUTION, 0.1, u"Resolution", "resolutionLabel", "resolution"},
                             {Kind::Flag, VID_BOOL, 0.0, u"Apply Limits", nullptr, "applyLimits"},
                             {Kind::Flag, VID_WRAP_AROUND, 0.0, u"Wraparound", nullptr, "wraparound", VID_BOOL},
                             {Kind::Number, VID_MIN, 0.0, u"Min Value", "minValueLabel", "minValue", VID_BOOL},
                             {Kind::Number, VID_MAX, 10.0, u"Max Value", "maxValueLabel", "maxValue", VID_BOOL},
                             {Kind::Flag, VID_ALWAYS_USE_DEFAULT, 0.0, u"Always use initial value at startup",
                              nullptr, "useInitialValueAtStartup"},
                         },
                         // Initial value, resolution, min, max, limits, wraparound, always default.
                         {0, 1, 4, 5, 2, 3, 6},
                         upDownResetRows(),
                         true})
{
}

// Has no flags that govern other settings; only the reset value is optional, and its edit follows
// its own box.
ChannelEditorPageDistanceCountdown::ChannelEditorPageDistanceCountdown(wxWindow* parent)
    : ChannelEditorPageCounter(
          parent, Design{"ChannelEditorPageDistanceCountdown",
                         TID_DIST_COUNTDOWN,
                         u"Distance Countdown",
                         u"Configure distance countdown channel: %0",
                         {
                             {Kind::Number, VID_DOUBLE, 10.0, u"Initial Value", "initialValueLabel", "initialValue"},
                             {Kind::Number, VID_RESOLUTION, 0.1, u"Resolution", "resolutionLabel", "resolution"},
                             resetValueSetting(),
                         },
                         {0, 1, 2},
                         upDownResetRows(),
                         true})
{
}

// Offers no initial value, so the indices start at the resolution.
ChannelEditorPageDistanceTrip::ChannelEditorPageDistanceTrip(wxWindow* parent)
    : ChannelEditorPageCounter(
          parent, Design{"ChannelEditorPageDistanceTrip",
                         TID_VX99_DISTANCE,
                         u"Distance Trip",
                         u"Configure distance trip channel: %0",
                         {
                             {Kind::Number, VID_RESOLUTION, 0.1, u"Resolution", "resolutionLabel", "resolution"},
                             resetValueSetting(),
                         },
                         {0, 1},
                         upDownResetRows(),
                         true})
{
}

// The choice between level and used is one flag under VID_SIGNED, with level as the default. A
// reset trigger is the only event row, unlike the three rows of the other designs.
ChannelEditorPageFuel::ChannelEditorPageFuel(wxWindow* parent)
    : ChannelEditorPageCounter(parent, Design{"ChannelEditorPageFuel",
                                              TID_FUEL,
                                              u"Fuel Trip Meter",
                                              u"Configure fuel channel: %0",
                                              {
                                                  {Kind::FuelChoice, VID_SIGNED, 1.0, nullptr, "fuelLevel", "fuelUsed"},
                                                  resetValueSetting(),
                                              },
                                              {0, 1},
                                              {{kResetEvent, u"Reset", "triggerResetLabel"}}})
{
}

} // namespace channels
