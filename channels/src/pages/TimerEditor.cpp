/*
 * Shows a timer channel's type, initial value, performance conditions and triggers, and writes the
 * user's changes back to the setup. Loading runs through update(), which fills the controls from
 * the channel's item; a changed control runs through writeChannel(), which stores the page as one
 * undo step. Both hold an Updating guard, so that controls set by code do not start another write.
 * A saved change count lets the idle-time handler notice edits made elsewhere and reload. The
 * quick setup dialogs fill the performance controls and then use the same write path.
 */
#include <channels/pages/TimerEditor.h>

#include "PageEdit.h"

#include <channels/model/OperatorNames.h>
#include <channels/model/UnifiedChannelModel.h>
#include <channels/pages/DistanceTimerDialog.h>
#include <channels/pages/SpeedTimerDialog.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/SetupChannel.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include "qmr/units/UnitSelector.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/RadioButton.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace channels {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

constexpr const char16_t* kModifiedStep = u"Modified Timer Channel";
constexpr const char16_t* kSpeedInput = u"Speed Input";
// Two of the operator codes 1 to 6 that build() puts into the comparator boxes. Greater-or-equal
// is also the fallback when a comparator is absent from the item or its box has no choice.
constexpr uint8_t kGreater = 2;
constexpr uint8_t kGreaterOrEqual = 6;
// The channels a timer's input and AND pickers offer.
constexpr uint32_t kTimerInputFlags = 0x400;
// The display type whose timers have no per-screen triggers.
constexpr uint16_t kDisplayWithoutScreenTriggers = 8;

// Holds the function that answers in place of the speed dialog; while it is empty the dialog is
// shown. It is returned by reference so that setSpeedAsker() can assign to it, and one instance
// serves all editors.
TimerEditor::SpeedAsker& speedAsker()
{
    static TimerEditor::SpeedAsker asker;
    return asker;
}

// The same arrangement for the distance dialog, assigned by setDistanceAsker().
TimerEditor::DistanceAsker& distanceAsker()
{
    static TimerEditor::DistanceAsker asker;
    return asker;
}

// Reads a value without storing anything: an absent one yields the fallback and stays absent. With
// no VID_WORD, for example, the fallback 1000 makes the delta field show 1.0 s.
template <class T>
T timerValueOr(const SetupItem& item, uint16_t vid, T fallback)
{
    T value{};
    return item.getValueTP<T>(vid, &value) ? value : fallback;
}

// Written only when absent or different, so a reload-and-write writes nothing.
template <class T>
void writeTimerValueIfChanged(SetupItem& item, uint16_t vid, T value)
{
    T stored{};
    // Absence is tested apart from the value, so a 0 that was never stored is still written
    // although it equals the empty T.
    if (!item.getValueTP<T>(vid, &stored) || stored != value)
        item.insertValueT<T>(vid, value);
}

// Stops at the top instead of wrapping: 300 gives 255, where a plain cast would give 44.
uint8_t clampToByte(uint64_t value) noexcept
{
    return static_cast<uint8_t>(std::min<uint64_t>(value, UINT8_MAX));
}

// Seconds to whole milliseconds within 16 bits, truncated toward zero.
uint16_t deltaMilliseconds(double seconds) noexcept
{
    const double ms = seconds * 1000.0;
    // Written as a negated comparison so that NaN ends here too, along with zero and negative
    // input; converting NaN to an integer is undefined.
    if (!(ms > 0.0))
        return 0;
    // Tested before the cast, because converting a double beyond the target's range is undefined.
    // 70 s is 70000 ms and gives 65535.
    if (ms >= 65535.0)
        return UINT16_MAX;
    return static_cast<uint16_t>(std::trunc(ms));
}

// Right-aligned and vertically centred.
gw::Label* rightLabel(wxWindow* parent, const char16_t* text)
{
    return new gw::Label(parent, zarn::translate(text).str(), wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
}

} // namespace

// The controls have to exist before they are connected, and the first update() then puts the page
// into its unbound or bound state.
TimerEditor::TimerEditor(wxWindow* parent) : ChannelEditorPage(parent)
{
    build();
    connectControls();
    // Keeps update events coming to this page even when the application limits them to windows
    // that ask for them; onUpdateUi() depends on them to notice outside changes.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_UI_UPDATES);
    update();
}

// Stops the idle-time handler before the members it reads go away, and drops the list's pointers
// into selectors_ before that array is destroyed.
TimerEditor::~TimerEditor()
{
    Unbind(wxEVT_UPDATE_UI, &TimerEditor::onUpdateUiEvent, this);
    triggerList_.clear();
}

// Creates the controls, gives them their help ids and then lays them out. Creation order is also
// the default tab order, so moving a control in the first part changes keyboard navigation.
// Nothing is connected yet, so the initial values set here cause no write.
void TimerEditor::build()
{
    const auto tr = [](const char16_t* text) { return zarn::translate(text).str(); };
    nameLabel_ = new gw::Label(this, tr(u"Name"));
    name_ = new gw::TextEdit(this, String());
    typeDivider_ = new gw::LabelDivider(this, tr(u"Timer Type"));
    performance_ = new gw::RadioButton(this, tr(u"Performance"), wxRB_GROUP);
    stopwatch_ = new gw::RadioButton(this, tr(u"Stopwatch"));
    countDown_ = new gw::RadioButton(this, tr(u"Count Down"));
    initialDivider_ = new gw::LabelDivider(this, tr(u"Initial Value"));
    hoursLabel_ = new gw::Label(this, tr(u"Hours"));
    minutesLabel_ = new gw::Label(this, tr(u"Minutes"));
    secondsLabel_ = new gw::Label(this, tr(u"Seconds"));
    millisecondsLabel_ = new gw::Label(this, tr(u"Milliseconds"));
    hours_ = new gw::UIntEdit(this, 0);
    minutes_ = new gw::UIntEdit(this, 0);
    seconds_ = new gw::UIntEdit(this, 0);
    milliseconds_ = new gw::UIntEdit(this, 0);
    adjustDeltaLabel_ = new gw::Label(this, tr(u"Adjust Delta [s]"));
    adjustDelta_ = new gw::DoubleEdit(this, 1.0);

    performanceDivider_ = new gw::LabelDivider(this, tr(u"Performance Timer Setup"));
    quickSetup_ = new gw::Button(this, wxID_ANY, tr(u"Quick Setup..."), pageedit::themedIcon(u"chevron-right-double.png"));
    inputLabel_ = rightLabel(this, u"Input");
    input_ = new ChannelPicker(this, 0, wxTAB_TRAVERSAL | wxBORDER_THEME);
    unitsLabel_ = rightLabel(this, u"Convert to units");
    units_ = new qmr::UnitSelector(this, 0, zarn::units::UnitID());
    startLabel_ = rightLabel(this, u"Start when input");
    startComparator_ = new ComparatorBox(this);
    startLimit_ = new gw::DoubleEdit(this, 0.0);
    andLabel_ = rightLabel(this, u"AND");
    andInput_ = new ChannelPicker(this, 0, wxTAB_TRAVERSAL | wxBORDER_THEME);
    andNote_ = new gw::Label(this, tr(u"<> 0 [optional]"));
    stopLabel_ = rightLabel(this, u"Stop when");
    operation_ = new OperationBox(this);
    valueUnits_ = new gw::Label(this, String());
    stopComparator_ = new ComparatorBox(this);
    stopLimit_ = new gw::DoubleEdit(this, 0.0);
    // The code is kept as the entry's value and is what the item stores, so the order of the
    // entries could change without affecting saved setups.
    for (uint8_t code = 1; code <= 6; ++code) {
        const String text = comparisonOperatorSymbol(code) + u" (" + comparisonOperatorName(code) + u")";
        startComparator_->append(text, code);
        stopComparator_->append(text, code);
    }
    operation_->append(tr(u"Input Value"), kInputValue);
    operation_->append(tr(u"Integrated Value"), kIntegratedValue);
    operation_->append(tr(u"Summed Value"), kSummedValue);
    operation_->append(tr(u"Value Offset"), kValueOffset);
    // Their texts are the choice itself: never cut them to share the row.
    for (gw::ComboBox* box : {static_cast<gw::ComboBox*>(startComparator_), static_cast<gw::ComboBox*>(stopComparator_),
                              static_cast<gw::ComboBox*>(operation_)})
        box->fitMinSize();

    triggersDivider_ = new gw::LabelDivider(this, tr(u"Triggers"));
    // Shares its index with kTriggerEffects, selectors_, triggerCaptions_ and the help keys
    // further down. A caption moved here alone would label another row's effect.
    static constexpr std::array<const char16_t*, 7> captions{u"Start",  u"Stop",     u"Reset",   u"Stop until reset",
                                                             u"Toggle", u"Increase", u"Decrease"};
    std::array<wxBoxSizer*, 7> rows{};
    for (size_t i = 0; i < captions.size(); ++i) {
        triggerCaptions_[i] = new gw::Label(this, tr(captions[i]));
        // The returned sizer holds the row's controls; it is kept in rows until the trigger grid
        // takes it over at the end.
        rows[i] = selectors_[i].create(this, kTriggerEffects[i], triggerCaptions_[i], String());
        // The list points into selectors_, so the elements must stay where they are as long as the
        // list is used.
        triggerList_.push_back(&selectors_[i]);
    }

    // Help identifiers, in the order the help lists them.
    pageedit::bindHelpId("TimerEditor/name", name_);
    pageedit::bindHelpId("TimerEditor/typeBox", typeDivider_);
    pageedit::bindHelpId("TimerEditor/typePerformance", performance_);
    pageedit::bindHelpId("TimerEditor/typeStopwatch", stopwatch_);
    pageedit::bindHelpId("TimerEditor/typeCountDown", countDown_);
    pageedit::bindHelpId("TimerEditor/initialValueBox", initialDivider_);
    pageedit::bindHelpId("TimerEditor/hoursLabel", hoursLabel_);
    pageedit::bindHelpId("TimerEditor/hours", hours_);
    pageedit::bindHelpId("TimerEditor/minutesLabel", minutesLabel_);
    pageedit::bindHelpId("TimerEditor/minutes", minutes_);
    pageedit::bindHelpId("TimerEditor/secondsLabel", secondsLabel_);
    pageedit::bindHelpId("TimerEditor/seconds", seconds_);
    pageedit::bindHelpId("TimerEditor/millisecondsLabel", millisecondsLabel_);
    pageedit::bindHelpId("TimerEditor/milliseconds", milliseconds_);
    pageedit::bindHelpId("TimerEditor/adjustDeltaLabel", adjustDeltaLabel_);
    pageedit::bindHelpId("TimerEditor/adjustDelta", adjustDelta_);
    pageedit::bindHelpId("TimerEditor/performanceTimerSetupDiv", performanceDivider_);
    pageedit::bindHelpId("TimerEditor/performanceTimerQuickSetupButton", quickSetup_);
    pageedit::bindHelpId("TimerEditor/performanceTimerInputLabel", inputLabel_);
    pageedit::bindHelpId("TimerEditor/performanceTimerInput", input_);
    pageedit::bindHelpId("TimerEditor/performanceTimerInputUnitsLabel", unitsLabel_);
    pageedit::bindHelpId("TimerEditor/performanceTimerInputUnits", units_);
    pageedit::bindHelpId("TimerEditor/performanceTimerStartWhen", startLabel_);
    pageedit::bindHelpId("TimerEditor/performanceTimerStartComparator", startComparator_);
    pageedit::bindHelpId("TimerEditor/performanceTimerStartLimit", startLimit_);
    pageedit::bindHelpId("TimerEditor/performanceTimerStartAND", andLabel_);
    pageedit::bindHelpId("TimerEditor/performanceTimerStartANDInput", andInput_);
    pageedit::bindHelpId("TimerEditor/performanceTimerStartANDCondition", andNote_);
    pageedit::bindHelpId("TimerEditor/performanceTimerStopWhen", stopLabel_);
    pageedit::bindHelpId("TimerEditor/performanceTimerValueOperation", operation_);
    pageedit::bindHelpId("TimerEditor/performanceTimerValueUnits", valueUnits_);
    pageedit::bindHelpId("TimerEditor/performanceTimerStopComparator", stopComparator_);
    pageedit::bindHelpId("TimerEditor/performanceTimerStopLimit", stopLimit_);
    pageedit::bindHelpId("TimerEditor/triggersBox", triggersDivider_);
    // In the same order as the captions above, since the index alone pairs a key with its label.
    static constexpr std::array<const char*, 7> triggerKeys{
        "TimerEditor/triggerStartLabel",          "TimerEditor/triggerStopLabel",   "TimerEditor/triggerResetLabel",
        "TimerEditor/triggerStopUntilResetLabel", "TimerEditor/triggerToggleLabel", "TimerEditor/triggerIncreaseLabel",
        "TimerEditor/triggerDecreaseLabel"};
    for (size_t i = 0; i < triggerKeys.size(); ++i)
        pageedit::bindHelpId(triggerKeys[i], triggerCaptions_[i]);

    const int s = gw::standardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->Add(nameLabel_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, s);
    nameRow->Add(name_, 1, wxEXPAND);
    sizer->Add(nameRow, 0, wxEXPAND | wxALL, s);
    sizer->Add(typeDivider_, 0, wxEXPAND | wxALL, s);
    auto* types = new wxBoxSizer(wxHORIZONTAL);
    for (wxWindow* button : {static_cast<wxWindow*>(performance_), static_cast<wxWindow*>(stopwatch_),
                             static_cast<wxWindow*>(countDown_)})
        types->Add(button, 0, wxEXPAND | wxRIGHT, s);
    sizer->Add(types, 0, wxEXPAND | wxALL, s);
    sizer->Add(initialDivider_, 0, wxEXPAND | wxALL, s);
    // Five columns filled row by row: the five labels first, then the five fields in the same
    // order. Each field therefore lands under its label, and hiding a label together with its
    // field, as update() does for the delta, empties one whole column.
    auto* initial = new wxFlexGridSizer(5, s, s);
    for (wxWindow* w : {static_cast<wxWindow*>(hoursLabel_), static_cast<wxWindow*>(minutesLabel_),
                        static_cast<wxWindow*>(secondsLabel_), static_cast<wxWindow*>(millisecondsLabel_),
                        static_cast<wxWindow*>(adjustDeltaLabel_), static_cast<wxWindow*>(hours_),
                        static_cast<wxWindow*>(minutes_), static_cast<wxWindow*>(seconds_),
                        static_cast<wxWindow*>(milliseconds_), static_cast<wxWindow*>(adjustDelta_)})
        initial->Add(w, 0, wxEXPAND);
    for (int column = 0; column < 5; ++column)
        initial->AddGrowableCol(column, 1);
    sizer->Add(initial, 0, wxEXPAND | wxALL, s);

    auto* performance = new wxBoxSizer(wxVERTICAL);
    performance->Add(performanceDivider_, 0, wxEXPAND | wxALL, s);
    auto* grid = new wxFlexGridSizer(2, s, s);
    grid->AddGrowableCol(1, 1);
    grid->Add(quickSetup_, 0, wxALIGN_LEFT);
    // Fills the second cell beside the button; without it the following items would shift by one
    // column.
    grid->AddSpacer(0);
    const int ten = gw::scaleByDpi(this, 10);
    // Two blank cells make one empty row, which separates the button from the conditions.
    grid->Add(ten, ten);
    grid->Add(ten, ten);
    // Adds one grid row: the caption in the first column and the controls side by side in the
    // second. A proportion of 1 lets a control share the spare width, 0 keeps its own width. Only
    // controls after the first get a left gap, so the rows line up at their left edge.
    const auto addRow = [&](gw::Label* caption, std::initializer_list<std::pair<wxWindow*, int>> controls) {
        grid->Add(caption, 0, wxEXPAND | wxALIGN_CENTER_VERTICAL);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        bool first = true;
        for (const auto& [control, proportion] : controls) {
            row->Add(control, proportion, wxALIGN_CENTER_VERTICAL | (first ? 0 : wxLEFT), s);
            first = false;
        }
        grid->Add(row, 1, wxEXPAND);
    };
    addRow(inputLabel_, {{input_, 1}});
    addRow(unitsLabel_, {{units_, 1}});
    addRow(startLabel_, {{startComparator_, 1}, {startLimit_, 1}});
    addRow(andLabel_, {{andInput_, 1}, {andNote_, 0}});
    addRow(stopLabel_, {{operation_, 1}, {valueUnits_, 0}, {stopComparator_, 1}, {stopLimit_, 1}});
    performance->Add(grid, 0, wxEXPAND | wxLEFT | wxRIGHT, s);
    // Kept so that update() can show or hide the whole performance section with one call.
    performanceSizer_ = performance;
    sizer->Add(performance, 0, wxEXPAND);

    sizer->Add(triggersDivider_, 0, wxEXPAND | wxALL, s);
    auto* triggerGrid = new wxFlexGridSizer(2, s, s);
    triggerGrid->AddGrowableCol(1, 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        triggerGrid->Add(triggerCaptions_[i], 0, wxALIGN_CENTER_VERTICAL);
        triggerGrid->Add(rows[i], 1, wxEXPAND);
    }
    sizer->Add(triggerGrid, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, s);
    SetSizer(sizer);
}

// Leads each change of a value control to writeChannel(), which stores the page as a whole and not
// just the changed control. The trigger rows are not connected here. Signals raised while the page
// fills its own controls arrive as well, but writeChannel() returns at once while updating() is
// true.
void TimerEditor::connectControls()
{
    const auto write = [this] { writeChannel(); };
    name_->valueChanged.connect(this, [write](const String&) { write(); });
    for (gw::UIntEdit* edit : {hours_, minutes_, seconds_, milliseconds_})
        edit->valueChanged.connect(this, [write](uint64_t) { write(); });
    adjustDelta_->valueChanged.connect(this, [write](double) { write(); });
    // Changing the type switches one button off and another on; reacting to the one switched on
    // gives a single write, made when the new choice is already set.
    for (gw::RadioButton* button : {performance_, stopwatch_, countDown_})
        button->toggled.connect(this, [write](bool on) {
            if (on)
                write();
        });
    input_->channelChanged.connect(this, [write](const zarn::GuardedPtr<Channel>&) { write(); });
    andInput_->channelChanged.connect(this, [write](const zarn::GuardedPtr<Channel>&) { write(); });
    units_->unitsChanged.connect(this, [write](const zarn::units::UnitID&) { write(); });
    startComparator_->valueChanged.connect(this, [write](const uint8_t&) { write(); });
    stopComparator_->valueChanged.connect(this, [write](const uint8_t&) { write(); });
    operation_->valueChanged.connect(this, [write](const uint16_t&) { write(); });
    startLimit_->valueChanged.connect(this, [write](double) { write(); });
    stopLimit_->valueChanged.connect(this, [write](double) { write(); });
    quickSetup_->clicked().connect(this, [this] { onPerfConfigureClick(); });
    // Paired with the Unbind in the destructor, which must name the same event, method and object
    // to find this binding.
    Bind(wxEVT_UPDATE_UI, &TimerEditor::onUpdateUiEvent, this);
}

void TimerEditor::setChannel(const zarn::GuardedPtr<Channel>& channel)
{
    ChannelEditorPage::setChannel(channel);
}

// Any kind other than stopwatch and performance counts as a count down timer, as in update() and
// loadBound(). The sets are those read from the display type by the last update() that found an
// item.
const TimerEditor::EffectSet& TimerEditor::effectsOf(uint16_t kind) const
{
    if (kind == TID_STOPWATCH)
        return stopwatchEffects_;
    if (kind == TID_PERFORMANCE_TIMER)
        return performanceEffects_;
    return countdownEffects_;
}

// Reloads the page from the channel. It takes the display's trigger sets, the change count and the
// timer kind, lets loadBound() or showUnbound() fill the controls, and then decides which sections
// are visible. It returns without effect while another load or write is running.
void TimerEditor::update()
{
    // The page's own writes reload it once they are done.
    if (updating())
        return;
    // Held to the end of the method, so that the signals of the controls filled below do not write
    // the values straight back.
    const Updating updating(*this);
    // Freezes repainting until the method returns, so the sections do not flicker as they are
    // shown and hidden. The optional stays empty for a window that is already being destroyed.
    std::optional<wxWindowUpdateLocker> frozen;
    if (!IsBeingDeleted())
        frozen.emplace(this);

    Channel* live = channel().get();
    SetupModel* setup = live ? live->setup() : nullptr;
    // Null without a channel, a setup or an item; all three cases lead to the unbound page.
    const zarn::RCPtr<SetupItem> item = setup ? getSetupChannelItem() : nullptr;
    uint16_t kind = 0;
    bool showDelta = false;
    bool predefined = false;
    if (item) {
        const DisplayTypeInfo& display = setup->displayTypeInfo();
        stopwatchEffects_ = display.stopwatchTriggers;
        countdownEffects_ = display.countdownTriggers;
        performanceEffects_ = display.performanceTimerTriggers;
        // From here on onUpdateUi() compares against this count, so the page is not reloaded until
        // the document changes again.
        savedStamp_ = setup->changeCount();
        // Reference 65 leads to the sensor, whose type id is the timer's kind. Without a sensor
        // the kind is 0, which is shown as a count down timer.
        const zarn::RCPtr<SetupItem> sensor = item->getReference(65);
        kind = sensor ? sensor->tid() : 0;
        predefined = item->isPredefined();
        loadBound(item, kind, showDelta);
    } else {
        showUnbound();
    }

    const bool bound = item != nullptr;
    const bool editableKind = bound && !predefined;
    // Without a timer there is no type to show: a checked button would claim one.
    typeDivider_->Show(bound);
    typeDivider_->Enable(editableKind);
    for (gw::RadioButton* button : {performance_, stopwatch_, countDown_}) {
        button->Show(bound);
        button->Enable(editableKind);
    }
    // Found by exclusion, so a kind of 0 or an unfamiliar one gets the initial value fields too.
    const bool countdown = bound && kind != TID_STOPWATCH && kind != TID_PERFORMANCE_TIMER;
    for (wxWindow* w : {static_cast<wxWindow*>(initialDivider_), static_cast<wxWindow*>(hoursLabel_),
                        static_cast<wxWindow*>(minutesLabel_), static_cast<wxWindow*>(secondsLabel_),
                        static_cast<wxWindow*>(millisecondsLabel_), static_cast<wxWindow*>(hours_),
                        static_cast<wxWindow*>(minutes_), static_cast<wxWindow*>(seconds_),
                        static_cast<wxWindow*>(milliseconds_)})
        w->Show(countdown);
    // The delta needs more than the kind: loadBound() sets showDelta when the display's count down
    // set contains effect 3.
    adjustDeltaLabel_->Show(countdown && showDelta);
    adjustDelta_->Show(countdown && showDelta);
    performanceSizer_->ShowItems(bound && kind == TID_PERFORMANCE_TIMER);
    // Needed after the visibility changes, because hidden controls give up their space and the
    // remaining ones have to move.
    Layout();
}

// Fills the controls from an existing item. The caller must have found the channel and its setup,
// since both are dereferenced unchecked, and must hold the Updating guard. showDelta is changed in
// the count down case alone, so the caller has to initialise it.
void TimerEditor::loadBound(const zarn::RCPtr<SetupItem>& item, uint16_t kind, bool& showDelta)
{
    Channel& live = *channel();
    SetupModel& setup = *live.setup();
    // Comes before the unit is selected further down, so that the selector already knows the
    // setup's units.
    if (const std::shared_ptr<zarn::units::UnitSystem> system = setup.unitSystem())
        units_->setUnits(*system);
    if (auto* model = dynamic_cast<UnifiedChannelModel*>(&setup.channelModel())) {
        const zarn::RefCountedGuardedPtr<ChannelFilterModel> offered = model->getFilterModel(kTimerInputFlags);
        // A reload that gets the same filter model leaves the picker alone; the model is replaced
        // only when it differs.
        if (input_->channelModel().get() != offered.get())
            input_->setChannelModel(offered);
        if (andInput_->channelModel().get() != offered.get())
            andInput_->setChannelModel(offered);
    }

    // The rows take their triggers first: showing a trigger shows its link,
    // which the kind's set then hides again where the kind lacks it.
    triggersDivider_->Show();
    for (TriggerSelectorUI* row : triggerList_)
        row->setTrigger(channel());
    if (kind == TID_STOPWATCH) {
        stopwatch_->SetValue(true);
        showSupportedTriggers(stopwatchEffects_);
    } else if (kind == TID_PERFORMANCE_TIMER) {
        performance_->SetValue(true);
        showSupportedTriggers(performanceEffects_);
        const zarn::units::UnitID inputUnits = live.inputUnits();
        units_->changeUnits(inputUnits);
        // Source 1 is the timer's input and reference 2 the optional AND channel;
        // writePerformance() stores them in the same places.
        input_->setChannel(zarn::GuardedPtr<Channel>(live.source(1).get()));
        andInput_->setChannelItem(item->getReference(2));
        startComparator_->setValue(timerValueOr<uint8_t>(*item, VID_COMPARATOR, kGreaterOrEqual));
        stopComparator_->setValue(timerValueOr<uint8_t>(*item, VID_COMPARATOR2, kGreaterOrEqual));
        startLimit_->setValue(timerValueOr<double>(*item, VID_LOW, 0.0));
        stopLimit_->setValue(timerValueOr<double>(*item, VID_HIGH, 0.0));
        const uint16_t operation = timerValueOr<uint16_t>(*item, VID_OPERATOR, kInputValue);
        operation_->setValue(operation);
        valueUnits_->SetLabel(gw::toWx(valueUnitsText(operation, inputUnits)));
    } else {
        countDown_->SetValue(true);
        showSupportedTriggers(countdownEffects_);
        showDelta = countdownEffects_.count(3) != 0;
    }

    name_->Enable(!item->isPredefined());
    // Equal text is left alone, so a reload does not replace what the user is editing.
    if (gw::fromWx(name_->GetValue()) != live.name())
        name_->setText(gw::toWx(live.name()));
    // Loaded for each kind, even where the fields are hidden, because writeInScope() stores them
    // for each kind. Skipping hidden fields would write one channel's values into the next.
    hours_->setValue(timerValueOr<uint8_t>(*item, VID_HOURS, 0));
    minutes_->setValue(timerValueOr<uint8_t>(*item, VID_MINUTES, 0));
    seconds_->setValue(timerValueOr<uint8_t>(*item, VID_SECONDS, 0));
    milliseconds_->setValue(timerValueOr<uint16_t>(*item, VID_MILLISECS, 0));
    // The store holds milliseconds and the field shows seconds: 250 appears as 0.25.
    adjustDelta_->setValue(timerValueOr<uint16_t>(*item, VID_WORD, 1000) / 1000.0);
    // Undoes the Disable() of showUnbound() when a channel follows an empty page.
    Enable();
}

// Empties and disables the page when there is no item. It relies on the guard held by update():
// clearing the name field would otherwise count as an edit.
void TimerEditor::showUnbound()
{
    triggersDivider_->Hide();
    for (TriggerSelectorUI* row : triggerList_)
        row->showEmpty();
    // An empty set supports no effect, so each trigger row is hidden.
    showSupportedTriggers({});
    name_->setText(wxString());
    Disable();
}

// Changes visibility only; a trigger in a hidden row stays in the setup. Removing it is the task
// of resetUnsupportedTriggers().
void TimerEditor::showSupportedTriggers(const EffectSet& effects)
{
    for (TriggerSelectorUI* row : triggerList_)
        row->setRowShown(effects.count(row->effect()) != 0);
}

// Clears the triggers whose effect the given set lacks. It is called when the kind changes, so
// that no trigger remains on a row the user can no longer see.
void TimerEditor::resetUnsupportedTriggers(const EffectSet& effects)
{
    for (TriggerSelectorUI* row : triggerList_)
        // A hidden row may still hold a trigger: its emptiness is not shown.
        if (effects.count(row->effect()) == 0)
            row->clearTrigger();
}

// Stores the page as one undo step. The guard blocks both a nested write, when clamping corrects a
// field, and a reload halfway through. Nothing happens without a channel or while the page is
// being filled.
void TimerEditor::writeChannel()
{
    Channel* live = channel().get();
    if (!live || updating())
        return;
    // Taken before the write and held by a counted pointer, so the old sensor stays alive and the
    // comparison at the end cannot mistake a new one for it.
    const zarn::RCPtr<SetupItem> sensorBefore = live->sensor();
    {
        // Ends with this block and not with the method: update() does nothing while the guard is
        // held, so the page could not be reloaded for a new sensor.
        const Updating updating(*this);
        pageedit::run(*live, zarn::translate(kModifiedStep).str(), [&](SetupUndoScope&) { writeInScope(*live); });
        // Takes over the count that the write itself produced, so onUpdateUi() does not treat it
        // as an outside change.
        if (SetupModel* setup = live->setup())
            savedStamp_ = setup->changeCount();
    }
    // A new kind has a new sensor: listen to it and show the kind's sections.
    if (channel() && channel()->sensor() != sensorBefore)
        ChannelEditorPage::setChannel(channel());
}

// Writes the controls into the item, inside the undo step opened by writeChannel(). The kind goes
// first, because changing it clears triggers and old performance data; values written before that
// could be removed again. An exception other than a refused name ends the step and is shown by
// pageedit::run().
void TimerEditor::writeInScope(Channel& live)
{
    // Without both the setup channel and its item nothing is written, and writePerformance()
    // relies on this check.
    const zarn::GuardedPtr<SetupChannel> part = getSetupChannel();
    const zarn::RCPtr<SetupItem> item = getSetupChannelItem();
    if (!part || !item)
        return;
    const zarn::RCPtr<SetupItem> sensor = item->getReference(65);
    const uint16_t current = sensor ? sensor->tid() : 0;
    // Count down is what remains when neither of the other two buttons is set.
    const uint16_t kind = stopwatch_->GetValue()     ? TID_STOPWATCH
                          : performance_->GetValue() ? TID_PERFORMANCE_TIMER
                                                     : TID_CD_TIMER_SSR;
    // An unchanged kind skips this block, so an ordinary edit keeps the sensor and the triggers. A
    // timer that stops being a performance timer loses its input, AND channel, comparators, limits
    // and operation, which the other kinds do not show.
    if (current != kind) {
        part->setSensorType(kind);
        resetUnsupportedTriggers(effectsOf(kind));
        if (current == TID_PERFORMANCE_TIMER) {
            part->setSource(1, {});
            item->removeReference(2);
            for (uint16_t vid : {VID_COMPARATOR, VID_COMPARATOR2, VID_LOW, VID_HIGH, VID_OPERATOR})
                item->deleteValue(vid);
        }
    }

    const String name = gw::fromWx(name_->GetValue());
    if (name != live.name()) {
        // Caught here because pageedit::run() would give up the whole step for the same exception.
        try {
            live.setName(name);
        } catch (const zarn::Exception& refusal) {
            // A refused name leaves the other values to be written.
            zarn::showExceptionMessage(refusal);
            // Puts the channel's valid name back into the field; the guard keeps this from
            // starting another write.
            name_->setText(gw::toWx(live.name()));
        }
    }

    // The store keeps 8 bits for each of these and 16 for the milliseconds:
    // an entry beyond stops at the top instead of wrapping, and shows so.
    const auto writeClamped = [&](gw::UIntEdit* edit, uint16_t vid, uint64_t top) {
        // The top is both the limit and the choice of the stored width, which has to match the
        // type loadBound() reads. 300 hours become 255 in the field and in the store, 70000 ms
        // become 65535. Nothing else is limited: 90 minutes stay 90.
        const uint64_t kept = std::min<uint64_t>(edit->getValue(), top);
        if (kept != edit->getValue())
            edit->setValue(kept);
        if (top == UINT8_MAX)
            item->insertValueT<uint8_t>(vid, clampToByte(kept));
        else
            item->insertValueT<uint16_t>(vid, pageedit::clampToWord(kept));
    };
    writeClamped(hours_, VID_HOURS, UINT8_MAX);
    writeClamped(minutes_, VID_MINUTES, UINT8_MAX);
    writeClamped(seconds_, VID_SECONDS, UINT8_MAX);
    writeClamped(milliseconds_, VID_MILLISECS, UINT16_MAX);
    // Works like the clamping above but in seconds: 1.2345 is stored as 1234 ms and the field then
    // shows 1.234.
    const uint16_t delta = deltaMilliseconds(adjustDelta_->getValue());
    item->insertValueT<uint16_t>(VID_WORD, delta);
    if (adjustDelta_->getValue() != delta / 1000.0)
        adjustDelta_->setValue(delta / 1000.0);

    // Follows the change of kind, whose clean-up applies to the kind being left and not to the one
    // written here.
    if (kind == TID_PERFORMANCE_TIMER)
        writePerformance(live, item);
    item->insertValueT<uint16_t>(VID_GAUGE, kWatchGaugeKind);
    ensureWatchGauge(live, item);
}

// Stores the input, the AND channel, the comparators, the limits, the operation and the units. It
// expects writeInScope() to have checked the setup channel, and uses it unchecked.
void TimerEditor::writePerformance(Channel& live, const zarn::RCPtr<SetupItem>& item)
{
    const zarn::GuardedPtr<SetupChannel> part = getSetupChannel();
    part->setSource(1, zarn::GuardedPtr<Channel>(input_->getChannelItem().get()));
    const zarn::RCPtr<SetupItem> andItem = andInput_->getChannelItemRef();
    // The AND channel is optional: an empty picker removes an existing reference, and a chosen
    // channel replaces the reference only when it is a different one.
    if (!andItem) {
        if (item->getReference(2))
            item->removeReference(2);
    } else if (item->getReference(2) != andItem) {
        item->setReference(2, VID_NAME, andItem);
    }
    // A box without a choice yields no value; greater-or-equal is then stored, the same fallback
    // loadBound() shows.
    writeTimerValueIfChanged<uint8_t>(*item, VID_COMPARATOR, startComparator_->value().value_or(kGreaterOrEqual));
    writeTimerValueIfChanged<uint8_t>(*item, VID_COMPARATOR2, stopComparator_->value().value_or(kGreaterOrEqual));
    writeTimerValueIfChanged<double>(*item, VID_LOW, startLimit_->getValue());
    writeTimerValueIfChanged<double>(*item, VID_HIGH, stopLimit_->getValue());
    const uint16_t operation = operation_->value().value_or(kInputValue);
    writeTimerValueIfChanged<uint16_t>(*item, VID_OPERATOR, operation);
    if (live.inputUnits() != units_->selection())
        part->setInputUnits(units_->selection());
    // Set here as well as in loadBound(), so the label follows a new operation or unit within the
    // write itself.
    valueUnits_->SetLabel(gw::toWx(valueUnitsText(operation, units_->selection())));
}

// Makes sure that screen page 0 holds a gauge referring to this timer, and adds one if none does.
// It runs within the timer's own undo step, so undoing the edit takes the added gauge back too.
// Without a setup, a stored name or that page it does nothing.
void TimerEditor::ensureWatchGauge(Channel& live, const zarn::RCPtr<SetupItem>& item)
{
    SetupModel* setup = live.setup();
    std::u16string name;
    if (!setup || !item->getUtf16(VID_NAME, name))
        return;
    const zarn::RCPtr<SetupItem> page = setup->screenPageItem(0);
    if (!page)
        return;
    // The gauge is recognised by its reference 66 and not by its name. Since this runs on each
    // write, the search is what keeps repeated edits from adding further gauges.
    for (int i = 0, n = page->itemCount(TID_GAUGE); i < n; ++i)
        if (const zarn::RCPtr<SetupItem> gauge = page->item(TID_GAUGE, i); gauge && gauge->getReference(66) == item)
            return;
    const zarn::RCPtr<SetupItem> gauge = page->insertItem(TID_GAUGE, -1);
    gauge->insertValueT<uint16_t>(VID_GAUGE, kWatchGaugeKind);
    gauge->setUtf16(VID_NAME, name.c_str());
    gauge->insertValueT<uint8_t>(VID_REL_RATE, 1);
    gauge->setReference(66, VID_NAME, item);
    gauge->insertValueT<uint8_t>(VID_AUTO, 1);
}

// Offers the two quick setups in a menu under the button. The ids are generated so that they do
// not collide with other controls; closing the menu without a choice returns an id that matches
// neither, and nothing happens.
void TimerEditor::onPerfConfigureClick()
{
    wxMenu menu;
    const int distance = wxWindow::NewControlId();
    const int speed = wxWindow::NewControlId();
    menu.Append(distance, gw::toWx(zarn::translate(u"Distance Timer...").str()));
    menu.Append(speed, gw::toWx(zarn::translate(u"Speed Range Timer...").str()));
    // One pixel above the button's lower edge, so the menu touches the button: a height of 30
    // gives y = 29.
    const int chosen = quickSetup_->GetPopupMenuSelectionFromUser(menu, 0, quickSetup_->GetSize().y - 1);
    if (chosen == distance)
        showDistanceTimerDialog();
    else if (chosen == speed)
        showSpeedTimerDialog();
}

// Gets the speed range from the installed asker or, without one, from the modal dialog, and
// configures the timer if it was accepted.
void TimerEditor::showSpeedTimerDialog()
{
    Channel* live = channel().get();
    if (!live)
        return;
    SpeedRange answer;
    bool accepted = false;
    if (speedAsker()) {
        accepted = speedAsker()(this, live->setup(), answer);
    } else {
        SpeedTimerDialog dialog(this, live->setup());
        accepted = dialog.ShowModal() == wxID_OK;
        // Read while the dialog still exists. After Cancel the values are copied as well but go
        // unused.
        answer = {dialog.from(), dialog.to(), dialog.units()};
    }
    // Asked again because events run while the dialog is open and the channel may have gone; the
    // earlier pointer is not used after this point.
    if (accepted && channel())
        configureSpeedTimer(answer.from, answer.to, answer.units);
}

// Follows the same course as the speed version, with the channel checked before and after the
// question; the distance dialog and its asker take no setup.
void TimerEditor::showDistanceTimerDialog()
{
    if (!channel())
        return;
    Distance answer;
    bool accepted = false;
    if (distanceAsker()) {
        accepted = distanceAsker()(this, answer);
    } else {
        DistanceTimerDialog dialog(this);
        accepted = dialog.ShowModal() == wxID_OK;
        answer = {dialog.distance(), dialog.speedUnit()};
    }
    if (accepted && channel())
        configureDistanceTimer(answer.distance, answer.units);
}

// The timer stops once the input reaches the upper speed. From 0 to 60 it starts when the input is
// greater than 0, because greater-or-equal would already hold at standstill; from 30 to 60 it
// starts at 30 or more.
void TimerEditor::configureSpeedTimer(double from, double to, const zarn::units::UnitID& units)
{
    configurePerformance(u"Configure Speed Timer", from == 0.0 ? kGreater : kGreaterOrEqual, from, kInputValue, to,
                         units);
}

// Starts as soon as the input exceeds 0 and stops when the integrated speed, which is the distance
// covered, reaches the given value.
void TimerEditor::configureDistanceTimer(double distance, const zarn::units::UnitID& units)
{
    configurePerformance(u"Configure Distance Timer", kGreater, 0.0, kIntegratedValue, distance, units);
}

// Puts a quick setup into the controls and stores them through writeChannel(), with the reset
// default in the same outer step. It does not select the performance type itself: the kind written
// is the one the type buttons hold, and the quick setup button is shown for performance timers
// alone.
void TimerEditor::configurePerformance(const char16_t* step, uint8_t startComparator, double startLimit,
                                       uint16_t operation, double stopLimit, const zarn::units::UnitID& units)
{
    Channel* live = channel().get();
    if (!live)
        return;
    pageedit::run(*live, zarn::translate(step).str(), [&](SetupUndoScope&) {
        {
            // Keeps the controls from writing one by one, which would store half-finished
            // conditions. The block must end before writeChannel(), which returns at once while
            // the guard is held.
            const Updating updating(*this);
            input_->setChannelByName(kSpeedInput);
            units_->changeUnits(units);
            startComparator_->setValue(startComparator);
            startLimit_->setValue(startLimit);
            operation_->setValue(operation);
            stopComparator_->setValue(kGreaterOrEqual);
            stopLimit_->setValue(stopLimit);
        }
        writeChannel();
        applyResetDefault();
    });
}

// Gives a timer a default reset trigger on the one display type that has no per-screen triggers. A
// reset trigger already present is kept.
void TimerEditor::applyResetDefault()
{
    Channel* live = channel().get();
    SetupModel* setup = live ? live->setup() : nullptr;
    if (!setup || setup->displayTypeInfo().type != kDisplayWithoutScreenTriggers)
        return;
    TriggerSelectorUI& reset = selectors_[kResetRow];
    if (!reset.isEmpty())
        return;
    reset.setDefaultResetTrigger();
    // Reloads the row from the channel, as loadBound() does, so that it shows the trigger just
    // created.
    reset.setTrigger(channel());
}

void TimerEditor::onUpdateUiEvent(wxUpdateUIEvent& event)
{
    // Lets other handlers see the event too. Update events of child controls travel up to this
    // page, so the test below keeps to the page's own and avoids a check for each child.
    event.Skip();
    if (event.GetEventObject() == this)
        onUpdateUi();
}

// Reloads the page when the document's change count differs from the saved one, which is how edits
// made outside this page, undo included, reach the controls.
void TimerEditor::onUpdateUi()
{
    Channel* live = channel().get();
    SetupModel* setup = live ? live->setup() : nullptr;
    if (!setup || setup->changeCount() == savedStamp_)
        return;
    // update() would do nothing at this point, so the count is taken over without a reload.
    if (updating()) {
        savedStamp_ = setup->changeCount();
        return;
    }
    update();
}

// Gives the unit shown beside the stop condition. Integrating a speed over seconds cancels the
// "/s", so "m/s" becomes "m". Other integrated units get an integral sign in front, as with
// "km/h", whose time part is not seconds. The remaining operations keep the input's unit.
String TimerEditor::valueUnitsText(uint16_t operation, const zarn::units::UnitID& inputUnits)
{
    const String& unit = inputUnits.mainPart;
    if (operation != kIntegratedValue)
        return unit;
    const std::u16string_view text(unit);
    // The length is tested first, because size() - 2 would wrap around for a shorter text and
    // substr() would throw.
    if (inputUnits.prefix == u"speed" && text.size() >= 2 && text.substr(text.size() - 2) == u"/s")
        return String(std::u16string(text.substr(0, text.size() - 2)));
    return String(u"\u222B") + unit;
}

// Applies to all editors from the next question on; an empty function brings the dialog back.
void TimerEditor::setSpeedAsker(SpeedAsker asker)
{
    speedAsker() = std::move(asker);
}

// Works the same way for the distance question.
void TimerEditor::setDistanceAsker(DistanceAsker asker)
{
    distanceAsker() = std::move(asker);
}

} // namespace channels
