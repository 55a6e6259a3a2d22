/*
 * Shows and edits a setup's lap timing: beacon or GPS mode, beacon type, the speed and position
 * channels and the track width. The values live behind lapTiming_, which setSetup attaches to the
 * setup. updateControls copies them into the controls, and a change in a picker, radio button or
 * the width box runs applyChanges, which writes the whole page back. Both hold the updating_
 * guard, so filling the controls does not write and writing does not refill controls whose values
 * are still to be stored.
 */
#include "setuptab/LapTimingSetupPanel.h"

#include <wx/sizer.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/Panel.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/values/RadioButton.h"
#include "zarn/gui/wx/values/SpinBox.h"

namespace vantic::setuptab {

namespace {

namespace gw = zarn::gui::wx;

// Numeric outputs: what the lap timer can read speeds and positions from.
constexpr uint32_t kLapTimingChannelMask = 1024;
// Limits of the track width box, in the metres its label names.
constexpr int kMinimumTrackWidth = 1;
constexpr int kMaximumTrackWidth = 10000;

// The window with its help key.
template <typename Window>
Window* lapTimingKeyed(const char* key, Window* window)
{
    // Hands the same pointer back, so a control can be created, keyed and stored in one
    // expression.
    gw::setHelpId(key, window);
    return window;
}

// The button takes the theme's button text in its constructor, which GTK
// then draws whatever the state: a disabled one must say so itself.
void enableLapTimingRadio(gw::RadioButton* button, bool enable)
{
    button->Enable(enable);
    button->SetForegroundColour(gw::systemColour(enable ? gw::SystemColour::ButtonText : gw::SystemColour::GreyText));
}

} // namespace

LapTimingSetupPanel::LapTimingSetupPanel(wxWindow* parent) : SetupPanel(parent, "LapTimingSetupPanel")
{
    const auto tr = [](const char16_t* text) { return zarn::translate(text).str(); };
    auto* modeBox = new gw::LabelDivider(this, tr(u"Lap Timing Mode"));
    // wxRB_GROUP starts a new set of mutually exclusive buttons, and the GPS button created next
    // joins it.
    beaconMode_ = lapTimingKeyed("LapTimingSetupPanel/modeBeacon", new gw::RadioButton(this, tr(u"Beacon"), wxRB_GROUP));
    gpsMode_ = lapTimingKeyed("LapTimingSetupPanel/modeGps", new gw::RadioButton(this, tr(u"GPS")));

    // The settings below the mode sit on their own panel, apart from the two mode buttons.
    inner_ = new gw::Panel(this);
    inner_->SetName("lapTimingInner");
    beaconTypeBox_ =
        lapTimingKeyed("LapTimingSetupPanel/beaconTypeBox", new gw::LabelDivider(inner_, tr(u"Beacon Type")));
    // Starts a second group, so choosing a beacon type leaves the mode buttons alone.
    standardBeacon_ = lapTimingKeyed("LapTimingSetupPanel/beaconTypeStandard",
                                     new gw::RadioButton(inner_, tr(u"Standard"), wxRB_GROUP));
    aimBeacon_ = lapTimingKeyed("LapTimingSetupPanel/beaconTypeAIM", new gw::RadioButton(inner_, tr(u"AIM")));
    auto* speedBox = lapTimingKeyed("LapTimingSetupPanel/averageSpeedSetupBox",
                                    new gw::LabelDivider(inner_, tr(u"Average Speed Setup")));
    auto* speedLabel = lapTimingKeyed("LapTimingSetupPanel/labelSpeed",
                                      new gw::Label(inner_, tr(u"Input for average lap speed and predictive lap:")));
    speed_ = lapTimingKeyed("LapTimingSetupPanel/channelSpeed", new channels::ChannelPicker(inner_));
    auto* gpsBox =
        lapTimingKeyed("LapTimingSetupPanel/gpsModeSetupBox", new gw::LabelDivider(inner_, tr(u"GPS Mode Setup")));
    auto* longitudeLabel =
        lapTimingKeyed("LapTimingSetupPanel/labelGpsLongitude", new gw::Label(inner_, tr(u"Longitude")));
    longitude_ = lapTimingKeyed("LapTimingSetupPanel/channelGpsLongitude", new channels::ChannelPicker(inner_));
    auto* latitudeLabel = lapTimingKeyed("LapTimingSetupPanel/labelGpsLatitude", new gw::Label(inner_, tr(u"Latitude")));
    latitude_ = lapTimingKeyed("LapTimingSetupPanel/channelGpsLatitude", new channels::ChannelPicker(inner_));
    auto* courseLabel = lapTimingKeyed("LapTimingSetupPanel/labelGpsCourse", new gw::Label(inner_, tr(u"Course")));
    course_ = lapTimingKeyed("LapTimingSetupPanel/channelGpsCourse", new channels::ChannelPicker(inner_));
    auto* widthLabel =
        lapTimingKeyed("LapTimingSetupPanel/labelTrackWidth", new gw::Label(inner_, tr(u"Track Width [m]")));
    trackWidth_ = lapTimingKeyed("LapTimingSetupPanel/editTrackWidth",
                                 new gw::SpinBox(inner_, kMinimumTrackWidth, kMaximumTrackWidth,
                                                 LapTimingSetup::kDefaultTrackWidth));

    const int spacing = gw::standardSpacing();
    auto* grid = new wxFlexGridSizer(2, spacing, spacing);
    grid->AddGrowableCol(1);
    for (const auto& [label, control] : {std::pair<wxWindow*, wxWindow*>{longitudeLabel, longitude_},
                                         {latitudeLabel, latitude_},
                                         {courseLabel, course_},
                                         {widthLabel, trackWidth_}}) {
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        // The pickers stretch to the column's width, while the track width box keeps its own size.
        // The casts give both branches of the conditional the same type.
        grid->Add(control, 1, control == trackWidth_ ? int(wxALIGN_CENTER_VERTICAL) : int(wxEXPAND));
    }
    auto* innerSizer = new wxBoxSizer(wxVERTICAL);
    innerSizer->Add(beaconTypeBox_, 0, wxEXPAND | wxTOP, spacing);
    innerSizer->Add(standardBeacon_, 0, wxLEFT | wxTOP, spacing);
    innerSizer->Add(aimBeacon_, 0, wxLEFT | wxTOP, spacing);
    innerSizer->Add(speedBox, 0, wxEXPAND | wxTOP, 2 * spacing);
    innerSizer->Add(speedLabel, 0, wxEXPAND | wxLEFT | wxTOP, spacing);
    innerSizer->Add(speed_, 0, wxEXPAND | wxLEFT | wxTOP, spacing);
    innerSizer->Add(gpsBox, 0, wxEXPAND | wxTOP, 2 * spacing);
    innerSizer->Add(grid, 0, wxEXPAND | wxLEFT | wxTOP, spacing);
    inner_->SetSizer(innerSizer);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(modeBox, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    sizer->Add(beaconMode_, 0, wxLEFT | wxRIGHT | wxTOP, 2 * spacing);
    sizer->Add(gpsMode_, 0, wxLEFT | wxRIGHT | wxTOP, 2 * spacing);
    sizer->Add(inner_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    sizer->AddStretchSpacer(1);
    SetSizer(sizer);

    // A click on any of the page's radio buttons reaches the page.
    Bind(wxEVT_RADIOBUTTON, &LapTimingSetupPanel::onRadio, this);
    // The signals' values are ignored: whichever control changed, applyChanges reads them all.
    for (channels::ChannelPicker* picker : {speed_, longitude_, latitude_, course_})
        picker->channelChanged.connect(this, [this](const zarn::GuardedPtr<Channel>&) { applyChanges(); });
    trackWidth_->valueChanged.connect(this, [this](int) { applyChanges(); });
    // Registered last, when the controls that a notification could lead to already exist.
    lapTiming_.addListener(this);
}

LapTimingSetupPanel::~LapTimingSetupPanel()
{
    // lapTiming_ holds a pointer to this page as its listener, so it is taken back before the page
    // goes.
    lapTiming_.removeListener(this);
}

void LapTimingSetupPanel::setSetup(std::shared_ptr<Setup> setup)
{
    {
        // The inner block limits the guard to filling the page; it is released before the page is
        // enabled and laid out.
        const Updating updating(*this);
        setup_ = std::move(setup);
        // Showing writes nothing: the setup's opening made what it needs.
        lapTiming_.attach(setup_);
        zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> filter;
        if (SetupModel* model = setupModel())
            if (auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&model->channelModel()))
                filter = unified->getFilterModel(kLapTimingChannelMask);
        // All four pickers share one filter. It stays empty without a setup model or with another
        // kind of channel model, which also clears the channels of the previous setup.
        for (channels::ChannelPicker* picker : {speed_, longitude_, latitude_, course_})
            picker->setChannelModel(filter);
        updateControls();
    }
    // A page left disabled without a setup comes back with one.
    Enable(setup_ != nullptr);
    Layout();
}

void LapTimingSetupPanel::refresh()
{
    // applyChanges holds this guard while it stores one field after another. A refresh in between
    // would overwrite controls not yet stored with their old values.
    if (updating_)
        return;
    if (!setup_) {
        Disable();
        return;
    }
    updateControls();
}

// Loads the stored values into the controls without writing anything; with no setup the controls
// keep what they show.
void LapTimingSetupPanel::updateControls()
{
    if (!setup_)
        return;
    const FrozenRefresh frozen(*this);
    const Updating updating(*this);
    // Undoes the Disable that refresh applies to a page without a setup.
    Enable();
    inner_->Enable();
    const int32_t width = lapTiming_.trackWidth();
    const uint8_t mode = lapTiming_.lapTimingMode();
    const uint8_t beacon = lapTiming_.beaconType();
    // Any mode other than GPS is treated as beacon mode, so one of the two buttons is always
    // chosen. The beacon type can be changed only in that mode, though it is still displayed in
    // GPS mode. Type 0 selects Standard and any other value AIM.
    const bool byBeacon = mode != LapTimingSetup::kGpsMode;
    beaconTypeBox_->Enable(byBeacon);
    enableLapTimingRadio(standardBeacon_, byBeacon);
    enableLapTimingRadio(aimBeacon_, byBeacon);
    trackWidth_->setValue(width);
    (byBeacon ? beaconMode_ : gpsMode_)->SetValue(true);
    (beacon == 0 ? standardBeacon_ : aimBeacon_)->SetValue(true);
    speed_->setChannelItem(lapTiming_.input(LapTimingSetup::SpeedInput));
    longitude_->setChannelItem(lapTiming_.input(LapTimingSetup::LongitudeInput));
    latitude_->setChannelItem(lapTiming_.input(LapTimingSetup::LatitudeInput));
    course_->setChannelItem(lapTiming_.input(LapTimingSetup::CourseInput));
}

// Stores the whole page after any single change, so the controls must already reflect the setup
// when an edit arrives; updateControls sees to that.
void LapTimingSetupPanel::applyChanges()
{
    // Returns while the page is being filled, and also when there is no setup or no lap timing in
    // it to write to.
    if (updating_ || !setup_ || !lapTiming_.hasLapTiming())
        return;
    // Joins all the writes below into one undo step. Locals are destroyed in reverse order, so the
    // updating guard ends before this scope closes, and a refresh raised by that closing is not
    // turned away.
    const SetupUndoScope scope = SetupModel::UndoScope(*setup_, "Change lap timing setup");
    const Updating updating(*this);
    // Runs inside the undo scope and ahead of the setters, so whatever it adds is there for them
    // and is undone together with the edit.
    lapTiming_.ensureChannels();
    lapTiming_.setTrackWidth(trackWidth_->value());
    // The buttons of a group exclude each other, so asking one is enough: AIM gives 1 and
    // otherwise the type is 0. The mode below is read from the GPS button in the same way.
    lapTiming_.setBeaconType(aimBeacon_->GetValue() ? 1 : 0);
    lapTiming_.setLapTimingMode(gpsMode_->GetValue() ? LapTimingSetup::kGpsMode : LapTimingSetup::kBeaconMode);
    lapTiming_.setSpeedInput(speed_->getChannelItemRef());
    lapTiming_.setLongitudeInput(longitude_->getChannelItemRef());
    lapTiming_.setLatitudeInput(latitude_->getChannelItemRef());
    lapTiming_.setCourseInput(course_->getChannelItemRef());
}

// Compares identity, not content: the item must be the very object that findCollator returns. A
// null item or a setup without lap timing gives false.
bool LapTimingSetupPanel::ownsItem(const zarn::RCPtr<SetupItem>& item)
{
    if (!item || !lapTiming_.hasLapTiming())
        return false;
    return lapTiming_.findCollator().get() == item.get();
}

void LapTimingSetupPanel::onRadio(wxCommandEvent& event)
{
    // Skipping lets other handlers see the click as well. The event itself is not examined,
    // because applyChanges reads the buttons' states.
    event.Skip();
    applyChanges();
}

} // namespace vantic::setuptab
