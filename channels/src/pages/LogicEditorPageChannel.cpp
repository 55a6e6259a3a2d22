/*
 * Edits a logic channel's conditions in a grid, together with its delay, retrigger time, latch and
 * LED triggers. update() runs refresh(), which first gives the channel a sensor of its own if
 * needed and then fills the model, the record info_ and the controls. Edits go the other way: time
 * and latch handlers write to info_, the grid buttons go through conditions(), and the LED boxes
 * write to the LEDSetup. The controls are then read back from their source, so a refused value
 * disappears. The Updating guard keeps values set by the page from being taken as edits.
 */
#include <channels/pages/LogicEditorPageChannel.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/InputReferences.h>
#include <channels/model/LEDSetup.h>
#include <channels/model/LogicConditionList.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/DefaultColumnWidths.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/model/ModelSelection.h"

#include <vector>

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

// Add and Remove in a row under the grid, a header, resizable columns;
// typing opens the cell's editor.
constexpr int kChannelEditorOptions = 0x1C23;
// The reset picker offers the numeric channels.
constexpr uint32_t kResetFilter = 1024;
constexpr int kGridMinHeight = 200;

zarn::String translated(const char16_t* text)
{
    return zarn::translate(text).str();
}

// The page also builds where no help table is loaded (a benchmark, a test).
void withHelp(const char* name, wxWindow* window)
{
    if (window)
        zarn::AssignHelpId(gw::helpId(name), window);
}

} // namespace

// Used by the handlers of the record's controls. While the page fills its controls, the values
// they report come from the record and are not written back.
template <class Write>
void LogicEditorPageChannel::writeThenShow(Write&& write)
{
    if (updating())
        return;
    // What the record kept shows afterwards, also when it kept nothing (no
    // conditions to hold the times) or refused the value (a circular reset).
    struct Show {
        // The destructor does the showing, so it also runs when write() throws.
        LogicEditorPageChannel& page;
        ~Show() { page.showValues(); }
    } show{*this};
    write();
}

LogicEditorPageChannel::LogicEditorPageChannel(wxWindow* parent) : LogicEditorPage(parent)
{
    auto* conditionsHeading = new gw::LabelDivider(this, translated(u"Conditions"));
    wxBoxSizer* gridSizer = editor_.createGrid(this, kChannelEditorOptions);
    editor_.setModel(&model_);
    editor_.setEditorFactory(&model_);
    editor_.setCellRenderer(gw::GridCellRendererPtr(new zarn::ModelTraitsRenderer<LogicConditionModel>(&model_)));
    gw::AbstractModelGrid* grid = editor_.grid();
    grid->setMinColumnWidth(static_cast<float>(gw::scaleByDpi(this, 48)));
    // The four fractions add up to 1; the first column gets as much as two of the others.
    grid->setColumnFractions({0.4f, 0.2f, 0.2f, 0.2f});
    grid->SetMinSize(wxSize(-1, gw::scaleByDpi(this, kGridMinHeight)));
    gw::applyDefaultColumnWidths(*grid, model_.traits());

    auto* timeoutsHeading = new gw::LabelDivider(this, translated(u"Timeouts"));
    auto* preDelayLabel = new gw::Label(this, translated(u"Delay Before Trigger [s]"));
    preDelay_ = makeSecondsEdit(this);
    auto* retriggerLabel = new gw::Label(this, translated(u"Retrigger After [s]"));
    retrigger_ = makeSecondsEdit(this);

    latchHeading_ = new gw::LabelDivider(this, translated(u"Latching"));
    latch_ = new gw::CheckBox(this, translated(u"Latch"));
    resetLabel_ = new gw::Label(this, translated(u"Reset Latch"));
    resetPicker_ = new ChannelPicker(this);

    ledHeading_ = new gw::LabelDivider(this, translated(u"LED Notification"));
    leftLed_ = new gw::CheckBox(this, translated(u"Left - Yellow LED"));
    rightLed_ = new gw::CheckBox(this, translated(u"Right - Red LED"));

    withHelp("LogicEditorPageChannel/conditionBox", conditionsHeading);
    withHelp("LogicEditorPageChannel/conditionGrid", grid);
    withHelp("LogicEditorPageChannel/timeoutsBox", timeoutsHeading);
    withHelp("LogicEditorPageChannel/labelPreDelay", preDelayLabel);
    withHelp("LogicEditorPageChannel/editPreDelay", preDelay_);
    withHelp("LogicEditorPageChannel/labelRetriggerTime", retriggerLabel);
    withHelp("LogicEditorPageChannel/editRetriggerTime", retrigger_);
    withHelp("LogicEditorPageChannel/latchingDivider", latchHeading_);
    withHelp("LogicEditorPageChannel/latchLabel", latch_);
    withHelp("LogicEditorPageChannel/latchResetLabel", resetLabel_);
    withHelp("LogicEditorPageChannel/latchResetChannel", resetPicker_);
    withHelp("LogicEditorPageChannel/ledNotificationBox", ledHeading_);
    withHelp("LogicEditorPageChannel/triggerLeftLed", leftLed_);
    withHelp("LogicEditorPageChannel/triggerRightLed", rightLed_);

    const int spacing = gw::standardSpacing();
    auto* times = new wxFlexGridSizer(2, spacing, spacing);
    times->AddGrowableCol(1);
    times->Add(preDelayLabel, 0, wxALIGN_CENTER_VERTICAL);
    times->Add(preDelay_, 0, wxEXPAND);
    times->Add(retriggerLabel, 0, wxALIGN_CENTER_VERTICAL);
    times->Add(retrigger_, 0, wxEXPAND);

    auto* reset = new wxBoxSizer(wxHORIZONTAL);
    reset->Add(resetLabel_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    reset->Add(resetPicker_, 1, wxEXPAND);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const auto add = [&](wxWindow* window, int proportion = 0) {
        sizer->Add(window, proportion, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    };
    add(conditionsHeading);
    sizer->Add(gridSizer, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    add(timeoutsHeading);
    sizer->Add(times, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    add(latchHeading_);
    add(latch_);
    sizer->Add(reset, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    add(ledHeading_);
    add(leftLed_);
    sizer->Add(rightLed_, 0, wxEXPAND | wxALL, spacing);
    SetSizer(sizer);

    // The LED controls stay disabled until refresh() finds a display with alarm LEDs.
    ledHeading_->Enable(false);
    leftLed_->Enable(false);
    rightLed_->Enable(false);

    settings_.add(editor_.stateSetting(u"LogicEditorPageChannel/conditionEditor"));
    settings_.loadFromApp();

    preDelay_->valueChanged.connect(this, [this](double seconds) {
        // The handlers reach info_ through the page at the time of the edit, so they write to the
        // current record even after refresh() has replaced info_.
        writeThenShow([&] { info_.setPreDelayTime(seconds); });
    });
    retrigger_->valueChanged.connect(this, [this](double seconds) {
        writeThenShow([&] { info_.setRetriggerTime(seconds); });
    });
    editor_.button(gw::GenericModelEditor::Add)->clicked().connect(this, [this] { onAddCondition(); });
    editor_.button(gw::GenericModelEditor::Remove)->clicked().connect(this, [this] { onRemoveConditions(); });
    // A removal asked for by the model takes the same path as the Remove button.
    model_.setRemoveCallback([this] { onRemoveConditions(); });
    grid->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { onSelectionChanged(); });
    latch_->clicked.connect(this, [this](bool on) { writeThenShow([&] { info_.setLatch(on); }); });
    resetPicker_->channelChanged.connect(this, [this](const zarn::GuardedPtr<Channel>& reset) {
        writeThenShow([&] { info_.setLatchResetChannel(reset); });
    });
    leftLed_->clicked.connect(this, [this](bool on) { setLedTrigger(LedId::OvkLedLeft, on); });
    rightLed_->clicked.connect(this, [this](bool on) { setLedTrigger(LedId::OvkLedRight, on); });

    onSelectionChanged();
}

LogicEditorPageChannel::~LogicEditorPageChannel()
{
    // Saved while the grid still has its model; the steps below take it away.
    settings_.saveToApp();
    editor_.closeEditor(zarn::CloseEditorAction::Cancel);
    model_.setRemoveCallback({});
    // The grid outlives the model it shows: it lets go of it first.
    editor_.setEditorFactory(nullptr);
    editor_.setModel(nullptr);
    model_.setInfo(LogicChannelInfo());
    info_ = LogicChannelInfo();
    setupChannel_ = zarn::GuardedPtr<SetupChannel>();
}

void LogicEditorPageChannel::update()
{
    if (updating())
        return;
    bool done = false;
    {
        // The guard ends with this block: setChannel() must run without it, or an update() it
        // leads to would return at once.
        const Updating guard(*this);
        done = refresh();
    }
    // The channel got a sensor of its own: binding it again takes the copy
    // and refreshes everything.
    if (!done)
        setChannel(zarn::GuardedPtr<Channel>(channel()));
}

// Returns false in one case: the channel has just been given its own copy of a shared sensor. The
// page then still refers to the old sensor, so the refresh stops halfway and update() binds the
// channel again. The next pass finds the copy marked as automatic and goes on to the end.
bool LogicEditorPageChannel::refresh()
{
    // On the same conditions the rows stay: they follow the document, and
    // the rows an edit changed repaint alone. The selected rows are selected
    // again afterwards, so an edit does not lose them.
    const bool sameRows = info_.sensorItem() && info_.sensorItem() == sensorItem();
    // Two missing sensors do not count as the same conditions, so a page without a sensor starts
    // with an empty selection. The selection is read here, before the model below is given new
    // contents.
    const zarn::ModelSelection kept = sameRows ? editor_.baseSelection() : zarn::ModelSelection();
    // Other conditions: no source while the document is examined.
    if (!sameRows)
        model_.setInfo(LogicChannelInfo());
    setupChannel_ = zarn::GuardedPtr<SetupChannel>();
    // alive is null when the channel is gone; the picker's channels and the record are then
    // emptied instead of keeping the old ones.
    Channel* alive = channel().get();
    if (alive)
        setupChannel_ = getSetupChannel();

    // No repair while undo or redo runs: what they restore is the history's.
    SetupChannel* own = setupChannel_.get();
    if (own && own->item() && !own->item()->setup()->isUndoExecuting()) {
        SetupUndoScope scope(own->item(), zarn::translate(u"Validate alarm setup (%0)").arg(getChannelName()).str());
        const bool unshared = unshareSensor(own->item());
        scope.close();
        if (unshared)
            return false;
    }

    bool latching = false;
    bool leds = false;
    if (alive) {
        if (SetupModel* setup = alive->setup()) {
            const DisplayTypeInfo& display = setup->displayTypeInfo();
            latching = display.hasLatchableAlarms;
            // leds is tested before hasAlarmLeds is read, because a display may have none.
            leds = display.leds && display.leds->hasAlarmLeds;
        }
        // The picker gets its channels before showValues() selects one of them.
        resetPicker_->setChannelModel(channelListOf(alive, kResetFilter));
    } else {
        resetPicker_->setChannelModel({});
    }

    model_.setChannel(channel(), setupChannel_);
    // Only a logic channel has the record; another channel leaves it empty.
    info_ = alive && (alive->kindFlags() & ChannelKind::Alarm) != 0 ? LogicChannelInfo(channel()) : LogicChannelInfo();
    model_.setInfo(info_);
    // kept is empty unless the conditions were the same at the start. The second comparison makes
    // sure that the new record still refers to them, since row numbers mean nothing in other
    // conditions.
    if (!kept.isEmpty() && info_.sensorItem() == sensorItem()) {
        zarn::ModelSelection valid = kept;
        // Rows may have gone in the meantime, through an undo for example: of the selected rows 1
        // and 4, row 4 is no longer valid when three rows are left.
        valid.removeInvalid(model_);
        editor_.grid()->setBaseSelection(valid);
    }

    showValues();

    latchHeading_->Enable(latching);
    latch_->Enable(latching);
    resetLabel_->Enable(latching);
    resetPicker_->Enable(latching);
    ledHeading_->Enable(leds);
    leftLed_->Enable(leds);
    rightLed_->Enable(leds);

    updateLedBoxes();
    onSelectionChanged();
    // A layout resizes every child and so repaints the whole page: on the
    // same conditions nothing moved.
    if (!sameRows)
        Layout();
    return true;
}

void LogicEditorPageChannel::showValues()
{
    // Setting the controls can report a change; under the guard writeThenShow() ignores it.
    // refresh() calls this with the guard of update() already in place, while the edit handlers
    // call it with none.
    const Updating guard(*this);
    preDelay_->setValue(info_.preDelaySeconds());
    retrigger_->setValue(info_.retriggerSeconds());
    latch_->SetValue(info_.latch());
    resetPicker_->setChannel(info_.latchResetChannel());
}

// Built anew for each operation from the current channel item, sensor and name, so it does not
// hold on to an earlier channel. The item is null when there is no setup channel.
LogicConditionList LogicEditorPageChannel::conditions() const
{
    const SetupChannel* own = setupChannel_.get();
    return LogicConditionList(own ? own->item() : nullptr, sensorItem(), getChannelName());
}

void LogicEditorPageChannel::onAddCondition()
{
    if (!sensorItem())
        return;
    // The open edit is committed first, so text being typed in a cell is kept when the new row
    // takes the selection.
    editor_.closeEditor(zarn::CloseEditorAction::Commit);
    conditions().add();
    selectLastRow();
}

void LogicEditorPageChannel::onRemoveConditions()
{
    if (!sensorItem())
        return;
    const std::vector<int> selected = editor_.baseSelection().uniqueRows();
    if (selected.empty())
        return;
    // Cancelled rather than committed: the edited row may be one of those about to go.
    editor_.closeEditor(zarn::CloseEditorAction::Cancel);
    conditions().removeRows(std::vector<unsigned>(selected.begin(), selected.end()));
    selectLastRow();
}

void LogicEditorPageChannel::selectLastRow()
{
    gw::AbstractModelGrid* grid = editor_.grid();
    zarn::ModelSelection last;
    const int rows = model_.rowCount(zarn::ModelIndex::invalid());
    // With three rows the current index becomes row 2. With none the selection stays empty, which
    // disables Remove.
    if (rows > 0)
        last.setCurrent(zarn::ModelIndex(rows - 1, 0));
    grid->setBaseSelection(last);
    onSelectionChanged();
}

void LogicEditorPageChannel::onSelectionChanged()
{
    editor_.setRemoveEnabled(!editor_.baseSelection().isEmpty());
    editor_.updateButtons();
}

void LogicEditorPageChannel::setLedSetup(LEDSetup* leds)
{
    // The old connection goes first, or the previous LEDSetup could go on updating the boxes. A
    // null leds is allowed and leaves both boxes unticked.
    ledsChanged_.disconnect();
    leds_ = leds;
    if (leds_)
        ledsChanged_ = leds_->changed.connect(this, [this] { updateLedBoxes(); });
    updateLedBoxes();
}

LEDSetup* LogicEditorPageChannel::ledSetup() const
{
    // leds_ is a plain pointer, so it is used only while the connection to its changed signal
    // holds. Otherwise the page behaves as if there were no LED setup.
    return leds_ && ledsChanged_.isConnected() ? leds_ : nullptr;
}

bool LogicEditorPageChannel::isLedTrigger(LedId led) const
{
    LEDSetup* leds = ledSetup();
    return leds && channel() && leds->isTrigger(led, channel());
}

void LogicEditorPageChannel::setLedTrigger(LedId led, bool on)
{
    LEDSetup* leds = ledSetup();
    if (!leds || !channel())
        return;
    // A refused trigger (no free slot) must not leave the box ticked.
    struct Follow {
        // Runs on every way out after this point, so the boxes show the triggers the LEDSetup
        // really holds, also when setTrigger() throws.
        LogicEditorPageChannel& page;
        ~Follow() { page.updateLedBoxes(); }
    } follow{*this};
    leds->setTrigger(led, channel(), on);
}

void LogicEditorPageChannel::updateLedBoxes()
{
    leftLed_->SetValue(isLedTrigger(LedId::OvkLedLeft));
    rightLed_->SetValue(isLedTrigger(LedId::OvkLedRight));
}

} // namespace channels
