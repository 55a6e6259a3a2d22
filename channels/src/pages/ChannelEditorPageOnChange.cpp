/*
 * Edits the revert timeout, the initial delay and the inputs of an on-change channel. The times
 * are shown in seconds but stored as 16-bit milliseconds, with copies on up to three setup items
 * that targets() collects anew for each use. update() reads the first item only, while writeTime()
 * writes to all that exist, which keeps the copies equal. setChannel() binds the channel, lets
 * writeDefaults() fill in missing values when the page converts, and then points the inputs grid
 * at the channel.
 */
#include <channels/pages/ChannelEditorPageOnChange.h>

#include <channels/pages/PageSplitterLayouts.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/InputReferences.h>
#include <channels/model/UnifiedChannel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/DoubleEdit.h"

#include <cmath>

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

constexpr uint32_t kInputsFilter = 0x1400;

} // namespace

ChannelEditorPageOnChange::ChannelEditorPageOnChange(wxWindow* parent) : ChannelEditorPage(parent)
{
    auto* heading = new gw::LabelDivider(this, zarn::translate(u"On Change").str());
    auto* revertLabel = new gw::Label(this, zarn::translate(u"Revert if no change after [s]").str());
    revertTimeout_ = new gw::DoubleEdit(this, 0.0);
    auto* delayLabel = new gw::Label(this, zarn::translate(u"Initial delay after power on [s]").str());
    initialDelay_ = new gw::DoubleEdit(this, 0.0);
    auto* inputsHeading = new gw::LabelDivider(this, zarn::translate(u"Inputs").str());
    wxBoxSizer* inputsSizer = inputs_.create(
        this, gw::GenericModelEditor::kAddButton | gw::GenericModelEditor::kRemoveButton | gw::GenericModelEditor::kButtonsBelow);
    // A width of -1 leaves the width to the layout; only the height has a minimum.
    inputs_.grid()->SetMinSize(wxSize(-1, gw::scaleByDpi(this, 96)));

    gw::setHelpId("ChannelEditorPageOnChange/divider", heading);
    gw::setHelpId("ChannelEditorPageOnChange/revertTimeoutLabel", revertLabel);
    gw::setHelpId("ChannelEditorPageOnChange/revertTimeout", revertTimeout_);
    gw::setHelpId("ChannelEditorPageOnChange/initialDelayLabel", delayLabel);
    gw::setHelpId("ChannelEditorPageOnChange/initialDelay", initialDelay_);
    gw::setHelpId("ChannelEditorPageOnChange/inputsLabel", inputsHeading);

    const int spacing = gw::standardSpacing();
    // Two columns: index 0 holds the labels, index 1 the edits, which take the spare width.
    auto* times = new wxFlexGridSizer(2, spacing, spacing);
    times->AddGrowableCol(1);
    times->Add(revertLabel, 0, wxALIGN_CENTER_VERTICAL);
    times->Add(revertTimeout_, 0, wxEXPAND);
    times->Add(delayLabel, 0, wxALIGN_CENTER_VERTICAL);
    times->Add(initialDelay_, 0, wxEXPAND);

    auto* content = new wxBoxSizer(wxVERTICAL);
    content->Add(times, 0, wxEXPAND | wxBOTTOM, spacing);
    content->Add(inputsHeading, 0, wxEXPAND | wxBOTTOM, spacing);
    // The only entry with a proportion, so the inputs take the spare height and the times keep
    // theirs.
    content->Add(inputsSizer, 1, wxEXPAND);

    layouts_ = std::make_unique<PageSplitterLayouts>(this, content, u"ChannelEditorPageOnChange");

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(heading, 0, wxEXPAND | wxALL, spacing);
    sizer->Add(layouts_->main(), 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(sizer);

    revertTimeout_->valueChanged.connect(this, &ChannelEditorPageOnChange::onRevertTimeoutChanged);
    initialDelay_->valueChanged.connect(this, &ChannelEditorPageOnChange::onInitialDelayChanged);
}

// Defined here, where PageSplitterLayouts is a complete type, which the unique_ptr needs to delete
// it.
ChannelEditorPageOnChange::~ChannelEditorPageOnChange()
{
}

// Converts to the stored form, clamped to 0 to 65535 with fractions cut off: 1.5 s gives 1500,
// 0.0019 s gives 1, -2 s gives 0, and 70 s, being 70000 ms, gives 65535.
uint16_t ChannelEditorPageOnChange::millisecondsOf(double seconds)
{
    const double ms = seconds * 1000.0;
    // A NaN fails both tests and counts as 0.
    if (!(ms > 0.0))
        return 0;
    if (ms > 65535.0)
        return 65535;
    // The tests above must come first, since converting a double outside the integer's range is
    // undefined behaviour.
    return static_cast<uint16_t>(std::trunc(ms));
}

// The slots have fixed meanings: 0 is the setup channel's item, 1 the channel's own sensor, 2 the
// sensor of the revert channel. writeDefaults() depends on this order. A slot with nothing to
// offer stays null, and without a channel all three do, so callers test each one.
std::array<zarn::RCPtr<SetupItem>, 3> ChannelEditorPageOnChange::targets() const
{
    std::array<zarn::RCPtr<SetupItem>, 3> items;
    Channel* alive = channel().get();
    if (!alive)
        return items;
    items[0] = getSetupChannelItem();
    items[1] = alive->sensor();
    // dynamic_cast gives null for a null pointer, so a channel without a unified channel simply
    // leaves slot 2 empty.
    if (auto* unified = dynamic_cast<UnifiedChannel*>(alive->unifiedChannel().get()))
        if (SetupChannel* revert = unified->revertChannel().get())
            items[2] = revert->sensor();
    // Items that are no longer valid are dropped, so callers need to test only for null.
    for (zarn::RCPtr<SetupItem>& item : items)
        if (item && !item->isValid())
            item.reset();
    return items;
}

void ChannelEditorPageOnChange::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    // A copy, so that the checks below still mean the same channel if the argument refers to a
    // pointer that the base page rebinds.
    const zarn::GuardedPtr<Channel> target = channel;
    if (Channel* alive = target.get()) {
        // The type has to be read before setChannelWithSensorType(), which may change the sensor.
        // A missing sensor counts as a conversion too.
        const zarn::RCPtr<SetupItem> before = alive->sensor();
        const bool converts = !before || before->tid() != TID_ON_CHANGE;
        setChannelWithSensorType(target, TID_ON_CHANGE);
        // Shown only, the channel keeps what it holds; the page shows the
        // defaults for values it lacks.
        if (converting())
            writeDefaults(converts);
    } else {
        ChannelEditorPage::setChannel(target);
    }
    // The pointer is fetched again after the calls above rather than reused. The list of channels
    // is built from the channel itself, but the grid is bound to its setup channel; without a
    // channel both are cleared.
    if (Channel* alive = target.get()) {
        inputs_.setChannelModel(channelListOf(alive, kInputsFilter));
        inputs_.setChannel(zarn::GuardedPtr<Channel>(getSetupChannel().get()));
    } else {
        inputs_.setChannelModel({});
        inputs_.setChannel({});
    }
}

// Adds only what is missing and leaves stored values alone. The flag decides whether the additions
// join the current undo step or get their own.
void ChannelEditorPageOnChange::writeDefaults(bool converted)
{
    const std::array<zarn::RCPtr<SetupItem>, 3> items = targets();
    const auto lacking = [&items] {
        for (const zarn::RCPtr<SetupItem>& item : items)
            if (item && (!item->hasValue(VID_MILLISECS) || !item->hasValue(VID_TIME_DELAY_MS) ||
                         !item->hasValue(VID_DIRECTION)))
                return true;
        return false;
    };
    // A channel that already has every value gets no undo step.
    if (!lacking())
        return;
    const auto write = [&items](SetupUndoScope&) {
        for (const zarn::RCPtr<SetupItem>& item : items) {
            if (!item)
                continue;
            if (!item->hasValue(VID_MILLISECS))
                item->insertValueT<uint16_t>(VID_MILLISECS, kDefaultRevertTimeoutMs);
            if (!item->hasValue(VID_TIME_DELAY_MS))
                item->insertValueT<uint16_t>(VID_TIME_DELAY_MS, kDefaultInitialDelayMs);
        }
        // Direction depends on the slot: the setup channel and the channel's sensor get 0, the
        // revert channel's sensor in slot 2 gets 1.
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] && !items[i]->hasValue(VID_DIRECTION))
                items[i]->insertValueT<uint8_t>(VID_DIRECTION, i == 2 ? 1 : 0);
    };
    // The channel cannot be null here: lacking() found an item, and targets() returns items only
    // for a live channel.
    Setup& setup = *channel()->setup();
    // Just converted: the defaults join the conversion's step, so a new
    // on-change channel is one step with them. An older channel that lacks
    // them gets a step of its own rather than joining whatever edit came last.
    if (converted) {
        SetupUndoScope scope(setup, SetupUndoScope::Unnamed);
        write(scope);
    } else {
        SetupUndoStep::run(setup, zarn::translate(u"Set on change defaults on %0").arg(getChannelName()).str(), write);
    }
}

void ChannelEditorPageOnChange::update()
{
    if (updating())
        return;
    // setValue() may signal a change; with the guard held, writeTime() ignores it and showing a
    // value does not write it back.
    const Updating guard(*this);
    const zarn::RCPtr<SetupItem> item = targets()[0];
    // Without an item the edits keep what they last showed.
    if (!item)
        return;
    uint16_t timeout = kDefaultRevertTimeoutMs;
    uint16_t delay = kDefaultInitialDelayMs;
    item->getValueTP(VID_MILLISECS, &timeout);
    item->getValueTP(VID_TIME_DELAY_MS, &delay);
    // Dividing by 1000.0 keeps the fraction: 1500 ms shows as 1.5.
    revertTimeout_->setValue(timeout / 1000.0);
    initialDelay_->setValue(delay / 1000.0);
}

void ChannelEditorPageOnChange::onRevertTimeoutChanged(double seconds)
{
    writeTime(VID_MILLISECS, u"Set revert timeout on %0", seconds);
}

void ChannelEditorPageOnChange::onInitialDelayChanged(double seconds)
{
    writeTime(VID_TIME_DELAY_MS, u"Set initial delay on %0", seconds);
}

// Shared by both time edits. The label's %0 takes the channel name, and the vid selects which of
// the two times is written.
void ChannelEditorPageOnChange::writeTime(uint16_t vid, const char16_t* label, double seconds)
{
    if (updating() || !channel().get())
        return;
    const uint16_t ms = millisecondsOf(seconds);
    const std::array<zarn::RCPtr<SetupItem>, 3> items = targets();
    // All items are written in one step, so a single undo takes the copies back together.
    SetupUndoStep::run(*channel()->setup(), zarn::translate(label).arg(getChannelName()).str(),
                       [&](SetupUndoScope&) {
                           for (const zarn::RCPtr<SetupItem>& item : items)
                               if (item)
                                   item->insertValueT<uint16_t>(vid, ms);
                       });
}

} // namespace channels
