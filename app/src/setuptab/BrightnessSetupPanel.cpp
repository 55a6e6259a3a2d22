/*
 * Builds two brightness pages and carries values between their controls and the setup's event
 * manager output. setSetup swaps the setup and ends in refresh, which copies the stored values
 * into the controls; a change signal from a control goes the other way and writes inside an undo
 * scope. An Updating object is held while code fills the controls, and the change handlers return
 * while updating_ is set, so showing a setup does not write to it. Without an output item both
 * directions do nothing.
 */
#include "setuptab/BrightnessSetupPanel.h"

#include <algorithm>

#include <wx/sizer.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include "setuptab/SetupInputs.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/values/SpinBox.h"

namespace vantic::setuptab {

namespace gw = zarn::gui::wx;

namespace {

// The event manager's reference to the backlight brightness channel.
constexpr uint16_t kBrightnessInputReference = 3;

// Returns the window with its own type, so that a control can be created, given its help key and
// stored in one expression.
template <typename Window>
Window* brightnessHelped(const char* key, Window* window)
{
    gw::setHelpId(key, window);
    return window;
}

// Where both pages keep their values; none without a setup or without it.
zarn::RCPtr<SetupItem> brightnessOutput(SetupModel* setup)
{
    return setup != nullptr ? setup->findEventManagerOutput() : nullptr;
}

// Two columns of which the second takes the spare width: cells are added in pairs, label first and
// control second.
wxFlexGridSizer* brightnessGrid()
{
    const int spacing = gw::standardSpacing();
    auto* grid = new wxFlexGridSizer(2, spacing, spacing);
    grid->AddGrowableCol(1, 1);
    return grid;
}

} // namespace

BrightnessSetupPanel::BrightnessSetupPanel(wxWindow* parent) : SetupPanel(parent, "BrightnessSetupPanel")
{
    const auto tr = [](const char16_t* text) { return zarn::translate(text); };
    auto* title = brightnessHelped("BrightnessSetupPanel/box", new gw::LabelDivider(this, tr(u"Brightness Setup")));
    auto* screen = brightnessHelped("BrightnessSetupPanel/screenBox", new gw::LabelDivider(this, tr(u"Screen")));
    auto* lights = brightnessHelped("BrightnessSetupPanel/lightsBox",
                                    new gw::LabelDivider(this, tr(u"Shift and Warning Lights")));
    struct Row {
        const char* labelKey;
        const char* editKey;
        const char16_t* text;
    };
    // The order must be that of kBrightnessLevels, since one index picks the row, the spin box and
    // the stored level. The compiler does not check it.
    static constexpr std::array<Row, kBrightnessLevels.size()> rows{{
        {"BrightnessSetupPanel/labelScreenNormal", "BrightnessSetupPanel/editScreenNormal", u"Normal Mode"},
        {"BrightnessSetupPanel/labelScreenNight", "BrightnessSetupPanel/editScreenNight", u"Night Mode"},
        {"BrightnessSetupPanel/labelLightsNormal", "BrightnessSetupPanel/editLightsNormal", u"Normal Mode"},
        {"BrightnessSetupPanel/labelLightsNight", "BrightnessSetupPanel/editLightsNight", u"Night Mode"},
    }};
    std::array<wxFlexGridSizer*, 2> grids{brightnessGrid(), brightnessGrid()};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* label = brightnessHelped(rows[i].labelKey, new gw::Label(this, tr(rows[i].text)));
        spins_[i] = brightnessHelped(rows[i].editKey, new gw::SpinBox(this, 0, 100, 0));
        spins_[i]->valueChanged.connect(this, [this](int) { onSpinChanged(); });
        // Rows 0 and 1 land in the Screen grid, rows 2 and 3 in the one for the lights.
        wxFlexGridSizer* grid = grids[i / 2];
        grid->Add(label, 0, wxALIGN_CENTRE_VERTICAL);
        grid->Add(spins_[i], 0);
    }
    info_ = brightnessHelped("BrightnessSetupPanel/infoLabel",
                                  new gw::Label(this, tr(u"0%% equals off. Night mode is active when\n"
                                                         u"the night mode input (pin 9) is pulled high.")));

    const int spacing = gw::standardSpacing();
    const int sides = wxLEFT | wxRIGHT | wxTOP;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(title, 0, wxEXPAND | sides, spacing);
    sizer->Add(screen, 0, wxEXPAND | sides, spacing);
    sizer->Add(grids[0], 0, wxEXPAND | sides, spacing);
    sizer->Add(lights, 0, wxEXPAND | sides, spacing);
    sizer->Add(grids[1], 0, wxEXPAND | sides, spacing);
    sizer->Add(info_, 0, wxEXPAND | sides, spacing);
    sizer->AddStretchSpacer(1);
    SetSizer(sizer);
}

void BrightnessSetupPanel::setSetup(std::shared_ptr<Setup> setup)
{
    const Updating updating(*this);
    // The watch lets go while setup_ still holds the old setup; the assignment below may drop its
    // last reference.
    outputs_.release();
    setup_ = std::move(setup);
    outputs_.follow(setup_.get());
    refresh();
}

void BrightnessSetupPanel::refresh()
{
    const zarn::RCPtr<SetupItem> item = brightnessOutput(setupModel());
    if (!item)
        return;
    const FrozenRefresh frozen(*this);
    const Updating updating(*this);
    for (std::size_t i = 0; i < kBrightnessLevels.size(); ++i) {
        const BrightnessLevel& level = kBrightnessLevels[i];
        uint8_t percent = level.defaultPercent;
        // A level counts only if it is stored in exactly one byte. Missing, of another size or
        // unreadable, it shows its default, 40 for the night modes, and nothing is written.
        if (item->valueSize(level.vid) != sizeof percent || !item->getValue(level.vid, &percent, sizeof percent))
            percent = level.defaultPercent;
        // last_ keeps the stored number while the box stops at its upper limit: a stored 180 is
        // remembered as 180 and shown as 100.
        last_[i] = percent;
        spins_[i]->setValue(std::min<int>(percent, 100));
    }
}

void BrightnessSetupPanel::onSpinChanged()
{
    // The test on updating_ matters most during refresh: a write started by the first box would
    // store the old numbers of the other three over levels not read yet.
    if (updating_ || !setup_)
        return;
    const zarn::RCPtr<SetupItem> item = brightnessOutput(setupModel());
    if (!item)
        return;
    // The levels the setup lacks are written too, as shown: the display then
    // has all four.
    const SetupUndoScope scope = SetupModel::UndoScope(*setup_, "Change brightness setup");
    for (std::size_t i = 0; i < kBrightnessLevels.size(); ++i) {
        const auto percent = static_cast<uint8_t>(spins_[i]->value());
        item->setValueT<uint8_t>(kBrightnessLevels[i].vid, percent);
        last_[i] = percent;
    }
}

BrightnessInputSetupPanel::BrightnessInputSetupPanel(wxWindow* parent)
    : SetupPanel(parent, "BrightnessInputSetupPanel")
{
    const auto tr = [](const char16_t* text) { return zarn::translate(text); };
    auto* divider = brightnessHelped("BrightnessInputSetupPanel/screenDivider",
                                     new gw::LabelDivider(this, tr(u"Screen Brightness")));
    auto* label = brightnessHelped("BrightnessInputSetupPanel/labelScreenInput", new gw::Label(this, tr(u"Input")));
    // This is the picker of the channels namespace; setuptab has a ChannelPicker of its own.
    picker_ = brightnessHelped("BrightnessInputSetupPanel/screenInput", new channels::ChannelPicker(this));
    picker_->SetToolTip(gw::toWx(tr(u"Screen backlight brightness: Input is a percentage between 0 (off) and 100 "
                                    u"(full brightness).")));
    picker_->channelChanged.connect(this, [this](const zarn::GuardedPtr<Channel>& channel) { onChannelChanged(channel); });

    const int spacing = gw::standardSpacing();
    auto* grid = brightnessGrid();
    grid->Add(label, 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(picker_, 0, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(divider, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    sizer->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    sizer->AddStretchSpacer(1);
    SetSizer(sizer);
}

void BrightnessInputSetupPanel::setSetup(std::shared_ptr<Setup> setup)
{
    const Updating updating(*this);
    outputs_.release();
    // The picker gives up the old setup's channels before that setup is released, and gets the new
    // list only after setup_ is replaced, because setupModel() supplies it. A pick that changes on
    // the way is not written, as Updating is held.
    picker_->setChannelModel({});
    setup_ = std::move(setup);
    outputs_.follow(setup_.get());
    picker_->setChannelModel(inputChannels(setupModel()));
    refresh();
}

void BrightnessInputSetupPanel::refresh()
{
    const zarn::RCPtr<SetupItem> item = brightnessOutput(setupModel());
    if (!item)
        return;
    const zarn::RCPtr<SetupItem> target = item->getReference(kBrightnessInputReference);
    // Nothing to do when the picker already shows the target. Two null items are not enough for
    // that: a picked channel without a setup item gives null as well, and has to be cleared when
    // the setup has no reference.
    if (target.get() == picker_->getChannelItemRef().get() && (target || !picker_->getChannel()))
        return;
    const FrozenRefresh frozen(*this);
    const Updating updating(*this);
    picker_->setChannelItem(target);
}

// The setup stores an item and not a channel, so the argument is left aside and the picker is
// asked for the item behind its pick.
void BrightnessInputSetupPanel::onChannelChanged(const zarn::GuardedPtr<Channel>&)
{
    if (updating_ || !setup_)
        return;
    const zarn::RCPtr<SetupItem> item = brightnessOutput(setupModel());
    if (!item)
        return;
    const SetupUndoScope scope = SetupModel::UndoScope(*setup_, "Change brightness setup");
    setSetupInput(*item, kBrightnessInputReference, picker_->getChannelItemRef());
}

} // namespace vantic::setuptab
