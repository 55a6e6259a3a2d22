/*
 * Edits a notification channel's messages in a grid, and its on, off and minimum on times.
 * refresh() first brings the document in order, giving the channel its own sensor or matching the
 * channel's message slots to the sensor's messages, and then loads the grid and the times.
 * Messages live in the sensor and slots in the channel item, and a removal takes the same rows out
 * of both. The document and the cached times hold milliseconds, while the edits show seconds.
 * Adding and removing run under the Updating guard, with one refresh() afterwards.
 */
#include <channels/pages/LogicEditorPageNotification.h>

#include <channels/model/TidModel.h>

#include <setup/channels/Channel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/sensors/SensorItems.h>

#include <opalite5/Identifiers.h>

#include <wx/sizer.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/DefaultColumnWidths.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/model/ModelSelection.h"

#include <cmath>
#include <vector>

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

// Add and Remove below the grid, a header, resizable columns, typing edits;
// the page does the adding and removing itself.
constexpr int kMessageGridOptions = 0x1C23;
// The times count whole milliseconds in 32 bits.
constexpr double kMostMilliseconds = 4294967295.0;
// kMostMilliseconds divided by 1000, in the unit of the edits.
constexpr double kMostSeconds = 4294967.295;

// Returns the stored number unchanged, which is in milliseconds. A missing or invalid sensor and a
// missing value all read as 0.
double readTime(const zarn::RCPtr<SetupItem>& sensor, uint16_t vid)
{
    double value = 0.0;
    if (!sensor || !sensor->isValid() || !sensor->getValueTP<double>(vid, &value))
        return 0.0;
    return value;
}

} // namespace

LogicEditorPageNotification::LogicEditorPageNotification(wxWindow* parent) : LogicEditorPage(parent)
{
    auto* messagesHeading = new gw::LabelDivider(this, zarn::translate(u"Messages").str());
    wxBoxSizer* editorSizer = editor_.createGrid(this, kMessageGridOptions);
    editor_.setModel(&messages_);
    editor_.setEditorFactory(&messages_);
    gw::AbstractModelGrid* grid = editor_.grid();
    grid->setMinColumnWidth(static_cast<float>(gw::scaleByDpi(this, 48)));
    // A message without any text draws nothing: the lines show its row.
    grid->setGridLineWidth(1);
    messages_.traits().setDefaultColumnWidths(*grid);

    auto* timeoutsHeading = new gw::LabelDivider(this, zarn::translate(u"Timeouts").str());
    // The display counts these in 32 bits: what does not fit is refused.
    const auto timeEdit = [](wxWindow* parent) {
        gw::DoubleEdit* edit = makeSecondsEdit(parent);
        // storedMilliseconds() applies the same range again before a value is stored.
        edit->setMinimum(0.0);
        edit->setMaximum(kMostSeconds);
        return edit;
    };
    auto* onTimeLabel = new gw::Label(this, zarn::translate(u"On Time [s]").str());
    onTimeEdit_ = timeEdit(this);
    auto* offTimeLabel = new gw::Label(this, zarn::translate(u"Off Time [s]").str());
    offTimeEdit_ = timeEdit(this);
    auto* minOnTimeLabel = new gw::Label(this, zarn::translate(u"Min On Time [s]").str());
    minOnTimeEdit_ = timeEdit(this);

    gw::setHelpId("LogicEditorPageNotification/messagesBox", messagesHeading);
    gw::setHelpId("LogicEditorPageNotification/conditionGrid", grid);
    gw::setHelpId("LogicEditorPageNotification/timeoutsBox", timeoutsHeading);
    gw::setHelpId("LogicEditorPageNotification/labelOnTime", onTimeLabel);
    gw::setHelpId("LogicEditorPageNotification/editOnTime", onTimeEdit_);
    gw::setHelpId("LogicEditorPageNotification/labelOffTime", offTimeLabel);
    gw::setHelpId("LogicEditorPageNotification/editOffTime", offTimeEdit_);
    gw::setHelpId("LogicEditorPageNotification/labelMinOnTime", minOnTimeLabel);
    gw::setHelpId("LogicEditorPageNotification/editMinOnTime", minOnTimeEdit_);

    const int spacing = gw::standardSpacing();
    auto* times = new wxFlexGridSizer(2, spacing, spacing);
    times->AddGrowableCol(1);
    times->Add(onTimeLabel, 0, wxALIGN_CENTER_VERTICAL);
    times->Add(onTimeEdit_, 0, wxEXPAND);
    times->Add(offTimeLabel, 0, wxALIGN_CENTER_VERTICAL);
    times->Add(offTimeEdit_, 0, wxEXPAND);
    times->Add(minOnTimeLabel, 0, wxALIGN_CENTER_VERTICAL);
    times->Add(minOnTimeEdit_, 0, wxEXPAND);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(messagesHeading, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, spacing);
    sizer->Add(editorSizer, 1, wxEXPAND | wxALL, spacing);
    sizer->Add(timeoutsHeading, 0, wxEXPAND | wxLEFT | wxRIGHT, spacing);
    sizer->Add(times, 0, wxEXPAND | wxALL, spacing);
    SetSizer(sizer);

    settings_.add(editor_.stateSetting(u"LogicEditorPageNotification/conditionEditor"));
    settings_.loadFromApp();

    onTimeEdit_->valueChanged.connect(this, &LogicEditorPageNotification::onOnTimeChanged);
    offTimeEdit_->valueChanged.connect(this, &LogicEditorPageNotification::onOffTimeChanged);
    minOnTimeEdit_->valueChanged.connect(this, &LogicEditorPageNotification::onMinOnTimeChanged);
    editor_.button(gw::GenericModelEditor::Add)->clicked().connect(this, [this] { onAddMessage(); });
    editor_.button(gw::GenericModelEditor::Remove)->clicked().connect(this, [this] { removeMessages(); });
    messages_.setRemoveCallback([this] { removeMessages(); });
    grid->selectionChanged().connect(this, [this](const zarn::ModelSelection&) { onSelectionChanged(); });

    // The first fill comes last, when the controls and their handlers exist. Showing the times
    // here writes nothing, because setTime() returns while the guard is held.
    update();
}

LogicEditorPageNotification::~LogicEditorPageNotification()
{
    settings_.saveToApp();
    editor_.closeEditor(zarn::CloseEditorAction::Cancel);
    // The grid goes before the models it shows.
    DestroyChildren();
    messages_.setRemoveCallback({});
    // messages_ lets go of the source before source_ deletes it.
    messages_.setSource(nullptr);
    source_.reset();
}

void LogicEditorPageNotification::update()
{
    if (updating())
        return;
    refresh();
}

// Runs in two halves: the first may write repairs to the document, the second fills the grid and
// the time edits. Without a valid channel item the repairs are skipped and the page is still
// filled.
void LogicEditorPageNotification::refresh()
{
    if (updating())
        return;
    setupChannel_ = getSetupChannel();
    SetupChannel* own = setupChannel_.get();
    const zarn::RCPtr<SetupItem> channelItem = own ? own->item() : nullptr;
    if (channelItem && channelItem->isValid()) {
        // The flag carries the decision out of the block, so that the guard and the undo scope are
        // gone before setChannel() runs. Under the guard, a refresh() it leads to would return at
        // once.
        bool rebind = false;
        {
            // Writes made here come back as notifications: they must not refresh midway.
            const Updating guard(*this);
            SetupUndoScope scope(channelItem,
                                 zarn::translate(u"Validate warning message setup (%0)").arg(getChannelName()).str());
            // After a copy the slots are left for the next pass, when the page is bound to the new
            // sensor.
            if (unshareSensor(channelItem))
                rebind = true;
            // Undo and redo bring back a document that was consistent; they repair nothing.
            else if (NotificationMessageTraits::undoScopeOpen(*channelItem))
                syncMessageSlots();
        }
        if (rebind) {
            setChannel(channel());
            return;
        }
    }

    const Updating guard(*this);
    messages_.setNotification(channel());
    messages_.setLeftOut(channel());
    const zarn::RCPtr<SetupItem>& sensor = sensorItem();
    const zarn::RCPtr<SetupGroup> group = sensor && sensor->isValid() ? sensor->group(TID_GROUP, 1) : nullptr;
    // The same group keeps its model, so the grid keeps its selection.
    if (!source_ || source_->group() != group) {
        // The order matters: an open editor works on the old source and messages_ points to it, so
        // both let go before source_ is reset.
        editor_.closeEditor(zarn::CloseEditorAction::Cancel);
        messages_.setSource(nullptr);
        source_.reset();
        if (group) {
            source_ = std::make_unique<TidModel>(group);
            messages_.setSource(source_.get());
        }
    }
    // Cached as milliseconds, so showTimes() can put back the stored value without reading the
    // document.
    onTime_ = readTime(sensor, VID_ON_TIME);
    offTime_ = readTime(sensor, VID_OFF_TIME);
    minOnTime_ = readTime(sensor, VID_MIN);
    showTimes();
    onSelectionChanged();
}

void LogicEditorPageNotification::syncMessageSlots()
{
    SetupChannel* own = setupChannel_.get();
    const zarn::RCPtr<SetupItem> channelItem = own ? own->item() : nullptr;
    if (!channelItem || !channelItem->isValid())
        return;
    const zarn::RCPtr<SetupGroup> slots = channelItem->group(TID_GROUP, 1);
    // The repair below writes to the document, so an undo scope has to be open; refresh() opens
    // it.
    NotificationMessageTraits::requireUndoScope(*channelItem);
    // Without a sensor there are no messages, so no slot stays.
    const zarn::RCPtr<SetupItem>& sensor = sensorItem();
    // The sensor's messages set the number: with 3 messages and 5 slots the repair is asked for 3.
    const int count = sensor && sensor->isValid() ? sensor->itemCount(TID_GROUP) : 0;
    NotificationMessageTraits::repairMessageSlots(*slots, count);
}

void LogicEditorPageNotification::onAddMessage()
{
    SetupChannel* own = setupChannel_.get();
    const zarn::RCPtr<SetupItem> channelItem = own ? own->item() : nullptr;
    if (!sensorItem() || !channelItem || !channelItem->isValid())
        return;
    // Commit keeps what is being typed in a cell before the rows are loaded again.
    editor_.closeEditor(zarn::CloseEditorAction::Commit);
    {
        // The inner block ends the guard before refresh(), which does nothing while the guard is
        // held.
        const Updating guard(*this);
        SetupUndoStep::run(*channelItem->setup(),
                           zarn::translate(u"Add notification message (%0)").arg(getChannelName()).str(),
                           [&](SetupUndoScope&) { addNotificationMessage(*channelItem); });
    }
    refresh();
    const int rows = messages_.rowCount(zarn::ModelIndex::invalid());
    if (rows > 0) {
        const zarn::ModelIndex last(rows - 1, 0);
        editor_.grid()->setBaseSelection(zarn::ModelSelection(last));
        editor_.grid()->ensureBaseIndexVisible(last);
    }
}

// Takes the same rows out of the sensor's messages and the channel's slots in one undo step, so
// that a row of one keeps matching the same row of the other.
void LogicEditorPageNotification::removeMessages()
{
    const zarn::RCPtr<SetupItem> sensor = sensorItem();
    SetupChannel* own = setupChannel_.get();
    const zarn::RCPtr<SetupItem> channelItem = own ? own->item() : nullptr;
    if (!sensor || !sensor->isValid() || !channelItem || !channelItem->isValid())
        return;
    // Sorted ascending, each row once.
    const std::vector<int> selected = editor_.baseSelection().uniqueRows();
    if (selected.empty())
        return;
    editor_.closeEditor(zarn::CloseEditorAction::Cancel);
    // The row that follows the last removed one, at its new place: with rows 1 and 3 of 0 to 4
    // removed, next is 3 - 2 + 1 = 2, where old row 4 now stands.
    const int next = selected.back() - static_cast<int>(selected.size()) + 1;
    {
        const Updating guard(*this);
        SetupUndoStep::run(
            *sensor->setup(), zarn::translate(u"Remove logic condition(s) (%0)").arg(getChannelName()).str(),
            [&](SetupUndoScope&) {
                const zarn::RCPtr<SetupGroup> messages = sensor->group(TID_GROUP, 1);
                const zarn::RCPtr<SetupGroup> slots = channelItem->group(TID_GROUP, 1);
                // From the highest row down, since each removal moves the later rows up: removing
                // row 1 first would make old row 3 row 2.
                for (auto row = selected.rbegin(); row != selected.rend(); ++row) {
                    // Each list is checked on its own, because they may differ in length and a row
                    // may exist in one alone.
                    if (*row < messages->size())
                        messages->removeAt(*row);
                    if (*row < slots->size())
                        slots->removeAt(*row);
                }
                // Each slot stores its own position, so the numbers are written again after a
                // removal: 0, 2, 4 becomes 0, 1, 2.
                for (int j = 0; j < slots->size(); ++j)
                    slots->item(j)->setValueT<uint16_t>(VID_IDNUM, static_cast<uint16_t>(j));
            });
    }
    refresh();
    gw::AbstractModelGrid* grid = editor_.grid();
    const int rows = messages_.rowCount(zarn::ModelIndex::invalid());
    if (rows <= 0) {
        grid->clearSelection();
        return;
    }
    // When the last rows were removed, next lies past the end and the new last row is chosen:
    // removing 2, 3 and 4 of five rows gives next 2, but two rows are left, so row 1 is selected.
    const zarn::ModelIndex chosen(next >= 0 && next < rows ? next : rows - 1, 0);
    grid->setBaseSelection(zarn::ModelSelection(chosen));
    grid->ensureBaseIndexVisible(chosen);
}

void LogicEditorPageNotification::onSelectionChanged()
{
    editor_.setRemoveEnabled(!editor_.baseSelection().isEmpty());
}

void LogicEditorPageNotification::onOnTimeChanged(double seconds)
{
    setTime(VID_ON_TIME, seconds, u"Set notification message 'on time' (%0)", onTime_);
}

void LogicEditorPageNotification::onOffTimeChanged(double seconds)
{
    setTime(VID_OFF_TIME, seconds, u"Set notification message 'off time' (%0)", offTime_);
}

void LogicEditorPageNotification::onMinOnTimeChanged(double seconds)
{
    setTime(VID_MIN, seconds, u"Set notification message 'min on time' (%0)", minOnTime_);
}

double LogicEditorPageNotification::storedMilliseconds(double seconds)
{
    // The edits keep three decimals, whose product with 1000 may fall just
    // short of the whole number meant (1.005 s gives 1004.999...).
    const double ms = std::trunc(seconds * 1000.0 + 1e-6);
    // Kept inside 32 bits rather than wrapped: a negative time must not
    // store a huge one. NaN stores 0.
    if (!(ms > 0.0))
        return 0.0;
    return ms > kMostMilliseconds ? kMostMilliseconds : ms;
}

// cached must be the member that belongs to vid, one of onTime_, offTime_ and minOnTime_; with
// another pair the value would show in the wrong edit.
void LogicEditorPageNotification::setTime(uint16_t vid, double seconds, const char16_t* label, double& cached)
{
    if (updating())
        return;
    const zarn::RCPtr<SetupItem> sensor = sensorItem();
    if (sensor && sensor->isValid()) {
        const double stored = storedMilliseconds(seconds);
        double before = 0.0;
        // An unchanged value opens no undo step; a missing one is written even when it is 0.
        if (!sensor->getValueTP<double>(vid, &before) || before != stored) {
            const Updating guard(*this);
            SetupUndoStep::run(*sensor->setup(), zarn::translate(label).arg(getChannelName()).str(),
                               [&](SetupUndoScope&) { sensor->setValueT<double>(vid, stored); });
        }
        // The cache is set here because the guard blocks a refresh() that the write could cause.
        cached = stored;
    }
    // What the edit shows is what the display gets.
    showTimes();
}

void LogicEditorPageNotification::showTimes()
{
    // The guard keeps setValue() from coming back through setTime() as an edit. A stored 1500
    // shows as 1.5.
    const Updating guard(*this);
    onTimeEdit_->setValue(onTime_ / 1000.0);
    offTimeEdit_->setValue(offTime_ / 1000.0);
    minOnTimeEdit_->setValue(minOnTime_ / 1000.0);
}

} // namespace channels
