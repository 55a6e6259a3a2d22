// The timer page under a display: the kind switch as one step that clears
// what the new kind lacks, the initial value and adjust delta kept to what
// the store holds, the performance values, both quick setups with their value
// texts, the hidden watch gauge, the default reset trigger of the display
// without per-screen triggers, reloading after outside edits and undo, the
// speed timer dialog, and pictures.

#include "../events/TriggerDocument.h"

#include "../view/ProgramIcons.h"

#include <channels/events/TriggerSelectorUI.h>
#include <channels/pages/SpeedTimerDialog.h>
#include <channels/pages/TimerEditor.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupUndoScope.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "qmr/units/UnitSelector.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/IntEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/Hyperlink.h"
#include "zarn/gui/wx/values/RadioButton.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <optional>
#include <string>
#include <vector>

namespace channeltest {
namespace {

namespace gw = zarn::gui::wx;
using channels::TimerEditor;

// Lap is a stopwatch, Count a count-down timer with 1:02:03.004 and a delta
// of 2.5 s, Run a performance timer on Oil while Water is not 0, from > 5 to
// >= 100 of the summed value in km/h; Speed Input feeds the quick setups.
void timerChannels(FileBuilder& f)
{
    // Reference 65 ties a channel to its sensor item, and kindOf() reads the same reference back.
    // The TID of the appended item is therefore what makes Lap a stopwatch and Count a count-down
    // timer.
    f.append(f.setupItem, TID_STOPWATCH, "lap watch");
    f.output("Lap");
    f.link("Lap", 65, "lap watch");

    f.append(f.setupItem, TID_CD_TIMER_SSR, "count down");
    f.output("Count");
    f.link("Count", 65, "count down");
    // The initial value is spread over four fields: hours, minutes and seconds take one byte each,
    // milliseconds two. The integer types here must match the ones stored() reads with later.
    f.set("Count", VID_HOURS, uint8_t{1});
    f.set("Count", VID_MINUTES, uint8_t{2});
    f.set("Count", VID_SECONDS, uint8_t{3});
    f.set("Count", VID_MILLISECS, uint16_t{4});
    // The adjust delta is stored in milliseconds while the page shows seconds, so 2500 appears as
    // 2.5 in adjustDeltaEdit().
    f.set("Count", VID_WORD, uint16_t{2500});

    f.append(f.setupItem, TID_PERFORMANCE_TIMER, "run perf");
    f.output("Run");
    f.link("Run", 65, "run perf");
    // On a performance timer reference 1 is the measured input and reference 2 the AND channel.
    // Both names must already exist in the document that openTrigger() prepares.
    f.link("Run", 1, "Oil");
    f.link("Run", 2, "Water");
    // Comparators are stored as codes, not list positions: 2 is ">" and 6 is ">=". Operator 1
    // below is what the page reports as kSummedValue.
    f.set("Run", VID_COMPARATOR, uint8_t{2});
    f.set("Run", VID_LOW, 5.0);
    f.set("Run", VID_COMPARATOR2, uint8_t{6});
    f.set("Run", VID_HIGH, 100.0);
    f.set("Run", VID_OPERATOR, uint16_t{1});
    // The units text joins a quantity and a unit with a colon. It reads back as the prefix "speed"
    // and the main part "km/h", and it is set on the channel and on its sensor item.
    f.text("Run", VID_INPUT_UNITS, "speed:km/h");
    f.text("run perf", VID_INPUT_UNITS, "speed:km/h");

    // Both quick setups find their input by this exact name. A document without it leaves the
    // timer with no input, as the "Bare" case shows.
    f.output("Speed Input");
}

// Holds one frame with one timer page for the length of a test, while the test itself opens and
// closes documents with openTimers() and closeTrigger(). The page can therefore outlive a
// document, and bind() is what connects it to the current one.
class TimerEditorTest : public zarn::test::WxAppTest<TriggerDocumentTest> {
protected:
    static void SetUpTestSuite()
    {
        // A static function in the derived class hides the one of the base, so the suite setup of
        // the base has to be called by hand.
        WxAppTest::SetUpTestSuite();
        useProgramIcons();
    }
    void SetUp() override
    {
        TriggerDocumentTest::SetUp();
        // The source hands out the address of a member and the message handler below captures
        // this. Both are global, so TearDown() has to reset them before the fixture is gone.
        zarn::setAppUserSettingsSource([this] { return &settings_; });
        zarn::setExceptionMessageHandler([this](const zarn::String& text) { messages.push_back(zarn::toUtf8(text)); });
        frame_ = new wxFrame(nullptr, wxID_ANY, "timer", zarn::test::inputAreaFor(wxSize(640, 760)), wxSize(640, 760));
        // The frame is the parent and deletes the page with itself, so the fixture keeps a plain
        // pointer and never deletes it.
        editor_ = new TimerEditor(frame_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(editor_, 1, wxEXPAND);
        frame_->SetSizer(sizer);
        frame_->Show();
    }
    void TearDown() override
    {
        // The askers are static and outlive a test. The quick setup test installs lambdas that
        // capture its locals by reference, so a later test must not find them still in place.
        TimerEditor::setSpeedAsker({});
        TimerEditor::setDistanceAsker({});
        // wxWidgets puts off deleting a top level window until pending events are handled.
        // Draining them here makes the page go while the document, the settings and the message
        // handler still exist.
        frame_->Destroy();
        zarn::test::drainEvents();
        zarn::setExceptionMessageHandler({});
        zarn::setAppUserSettingsSource(nullptr);
        // Tests that close their last document themselves arrive here without a model. One that
        // stopped early at a failed ASSERT still has its document open, and it is closed here.
        if (model)
            closeTrigger();
        TriggerDocumentTest::TearDown();
    }

    // timerChannels() is passed as a callback that adds to the document being built. It can link
    // to Oil and Water only because that document already contains them.
    void openTimers(const char* type = "vx24") { openTrigger(type, timerChannels); }
    zarn::GuardedPtr<Channel> channel(const char16_t* name) const
    {
        // The name is looked up at the time of the call, so after a rename the new name has to be
        // passed.
        return zarn::GuardedPtr<Channel>(&unified(name));
    }
    void bind(const char16_t* name) { editor_->setChannel(channel(name)); }
    uint16_t kindOf(const char* name) const
    {
        // The sensor is fetched anew on each call, since a kind change alters what reference 65
        // leads to. A channel without a sensor gives 0 instead of a null access.
        const Item sensor = channelItem(name)->getReference(65);
        return sensor ? sensor->tid() : 0;
    }
    // T must have the width the field is stored with, for example uint8_t for hours and uint16_t
    // for milliseconds. An absent value gives nullopt, which keeps it apart from a stored 0.
    template <class T>
    std::optional<T> stored(const char* name, uint16_t vid) const
    {
        T value{};
        if (!channelItem(name)->getValueTP<T>(vid, &value))
            return std::nullopt;
        return value;
    }
    // The user replaces the edit's text and leaves it, which commits it.
    static void userTypes(gw::TextEdit& edit, const char* text)
    {
        // WriteText() replaces just the selection. Without SelectAll() the typed "300" would be
        // inserted beside the old "1" instead of replacing it.
        edit.SelectAll();
        edit.WriteText(wxString::FromUTF8(text));
        edit.TransferDataFromWindow();
    }
    // As the user's click on the radio button.
    static void userPicks(gw::RadioButton& button)
    {
        // The button is switched on first, so that the handler finds it in the state a real click
        // leaves. The event is then sent by hand, because setting a wxRadioButton from code emits
        // none.
        button.SetValue(true);
        wxCommandEvent click(wxEVT_RADIOBUTTON, button.GetId());
        click.SetEventObject(&button);
        click.SetInt(1);
        button.GetEventHandler()->ProcessEvent(click);
    }
    // The gauges of page 0 that show the channel.
    int watchGauges(const char* name) const
    {
        // Reference 66 of a gauge is the channel it shows. The comparison is by item and not by
        // name, so a gauge still counts after its channel was renamed.
        int found = 0;
        const Item page0 = page(0);
        for (int i = 0; i < page0->itemCount(TID_GAUGE); ++i)
            if (page0->item(TID_GAUGE, i)->getReference(66) == channelItem(name))
                ++found;
        return found;
    }
    std::string label(wxWindow* window) const { return window->GetLabel().utf8_string(); }

    zarn::MemorySettings settings_;
    wxFrame* frame_ = nullptr;
    TimerEditor* editor_ = nullptr;
    std::vector<std::string> messages;
};

TEST_F(TimerEditorTest, UnboundThePageIsDisabledEmptyAndShowsNoTriggerRow)
{
    // A document is open but bind() is not called, so the checks see the page as its constructor
    // left it.
    openTimers();
    EXPECT_FALSE(editor_->IsEnabled());
    EXPECT_TRUE(editor_->nameEdit()->GetValue().empty());
    EXPECT_FALSE(editor_->triggersDivider()->IsShown());
    for (channels::TriggerSelectorUI* row : editor_->triggers())
        EXPECT_FALSE(row->isRowShown());
    // An unchanged history position shows that writeChannel() returns without adding a step, not
    // even an empty one.
    const int before = history.position();
    editor_->writeChannel();
    EXPECT_EQ(history.position(), before) << "nothing to write unbound";
}

TEST_F(TimerEditorTest, EachKindShowsItsSectionsAndTheTriggerRowsTheDisplayOffers)
{
    struct Case {
        const char16_t* name;
        // A pointer to the getter lets one loop check a different radio button per row. It is
        // called on editor_ with (editor_->*c.button)().
        gw::RadioButton* (TimerEditor::*button)() const noexcept;
        bool initial;
        bool delta;
        bool performance;
        std::vector<uint8_t> rows;
    };
    // vx24: stopwatches 0 1 2 17 19, count-down 0 1 2 17 3 4, performance 2.
    const Case cases[] = {
        {u"Lap", &TimerEditor::stopwatchButton, false, false, false, {0, 1, 2, 19, 17}},
        {u"Count", &TimerEditor::countDownButton, true, true, false, {0, 1, 2, 17, 3, 4}},
        {u"Run", &TimerEditor::performanceButton, false, false, true, {2}},
    };
    openTimers();
    // The three channels are bound one after the other on the same page. Binding Run after Count
    // thus also proves that the initial value and delta sections of the previous kind are hidden
    // again.
    for (const Case& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(std::u16string_view(c.name)));
        bind(c.name);
        EXPECT_TRUE(editor_->IsEnabled());
        EXPECT_TRUE((editor_->*c.button)()->GetValue());
        EXPECT_EQ(editor_->initialValueDivider()->IsShown(), c.initial);
        EXPECT_EQ(editor_->hoursEdit()->IsShown(), c.initial);
        EXPECT_EQ(editor_->adjustDeltaEdit()->IsShown(), c.delta);
        EXPECT_EQ(editor_->performanceDivider()->IsShown(), c.performance);
        EXPECT_EQ(editor_->quickSetupButton()->IsShown(), c.performance);
        std::vector<uint8_t> shown;
        for (channels::TriggerSelectorUI* row : editor_->triggers()) {
            if (row->isRowShown())
                shown.push_back(row->effect());
            else
                EXPECT_FALSE(row->link()->IsShown()) << "a hidden row hides its link too";
        }
        // The rows in the table may be listed in whatever order, since the page follows
        // kTriggerEffects. The loops put the offered effects into that order: Lap's {0, 1, 2, 19,
        // 17} is compared as the same five effects, sorted as kTriggerEffects has them.
        std::vector<uint8_t> expected;
        for (uint8_t effect : TimerEditor::kTriggerEffects)
            for (uint8_t offered : c.rows)
                if (offered == effect)
                    expected.push_back(effect);
        EXPECT_EQ(shown, expected);
    }
    // The count-down timer of the display whose count-down set lacks Increase
    // has no adjust delta.
    closeTrigger();
    // The page from the first document is kept, so bind() must replace the channel and adopt the
    // new display's trigger set. The hours stay visible, since the kind is still count-down.
    openTimers("ovkvx7");
    bind(u"Count");
    EXPECT_TRUE(editor_->hoursEdit()->IsShown());
    EXPECT_FALSE(editor_->adjustDeltaEdit()->IsShown());
}

TEST_F(TimerEditorTest, AKindChangeIsOneStepThatClearsThePerformanceValuesAndTheTriggersTheKindLacks)
{
    struct Case {
        const char* name;
        gw::RadioButton* (TimerEditor::*button)() const noexcept;
        uint16_t kind;
    };
    // The starting kinds come from timerChannels(). Run leaves the performance kind, Count drops
    // the count-down, and Lap enters the two other kinds.
    const Case cases[] = {
        {"Run", &TimerEditor::stopwatchButton, TID_STOPWATCH},
        {"Count", &TimerEditor::stopwatchButton, TID_STOPWATCH},
        {"Lap", &TimerEditor::countDownButton, TID_CD_TIMER_SSR},
        {"Lap", &TimerEditor::performanceButton, TID_PERFORMANCE_TIMER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " to " + std::to_string(c.kind));
        // Every case gets a fresh document, so neither the triggers nor the kind of the case
        // before carry over.
        openTimers();
        // Start (0) and Increase (3) triggers; the stopwatch lacks 3, the
        // performance timer both.
        addEvent(0, 1, 0, 0, channelItem(c.name));
        addEvent(0, 2, 3, 0, channelItem(c.name));
        // The temporary string lives until the end of the whole statement, so the pointer from
        // c_str() stays valid while bind() looks the channel up.
        bind(zarn::fromUtf8(c.name).c_str());
        // The position is read after the two addEvent() calls, so whatever they put into the
        // history does not count towards the one step expected of the switch.
        const int before = history.position();
        userPicks(*(editor_->*c.button)());
        EXPECT_EQ(history.position(), before + 1);
        EXPECT_EQ(lastStep(), "Modified Timer Channel");
        EXPECT_EQ(kindOf(c.name), c.kind);
        EXPECT_TRUE((editor_->*c.button)()->GetValue());
        const Item item = channelItem(c.name);
        if (std::string(c.name) == "Run") {
            // The values have to be gone, not set to 0, and both references must be empty. Limits
            // left behind would reappear if the user switched back to a performance timer.
            EXPECT_EQ(item->getReference(1), nullptr);
            EXPECT_EQ(item->getReference(2), nullptr);
            for (uint16_t vid : {VID_COMPARATOR, VID_COMPARATOR2, VID_LOW, VID_HIGH, VID_OPERATOR})
                EXPECT_FALSE(item->hasValue(vid)) << vid;
        }
        // The expected triggers are taken from the display's own type data, so the checks below
        // follow the display instead of a second list kept here.
        const std::set<uint16_t> offered = c.kind == TID_STOPWATCH       ? model->displayTypeInfo().stopwatchTriggers
                                           : c.kind == TID_CD_TIMER_SSR ? model->displayTypeInfo().countdownTriggers
                                                                        : model->displayTypeInfo().performanceTimerTriggers;
        // Both sides are true or false together: the trigger is gone exactly when the new kind
        // does not offer it. For Run to stopwatch, Start is offered and must remain, while
        // Increase is not offered and must be gone.
        EXPECT_EQ(events.eventsOfTrigger(item, 0, 0).empty(), offered.count(0) == 0) << "Start";
        EXPECT_EQ(events.eventsOfTrigger(item, 3, 0).empty(), offered.count(3) == 0) << "Increase";

        // One undo has to bring back the kind and the removed triggers together. The channel item
        // is still the same one afterwards, while kindOf() looks up the restored sensor again.
        history.undo();
        EXPECT_EQ(kindOf(c.name), std::string(c.name) == "Run"     ? TID_PERFORMANCE_TIMER
                                  : std::string(c.name) == "Count" ? TID_CD_TIMER_SSR
                                                                   : TID_STOPWATCH);
        EXPECT_FALSE(events.eventsOfTrigger(item, 3, 0).empty()) << "undo brings the trigger back";
        closeTrigger();
    }
}

TEST_F(TimerEditorTest, InitialValueAndAdjustDeltaStopAtWhatTheStoreHolds)
{
    struct Case {
        const char* what;
        // This is a plain function pointer, to which lambdas without captures convert. The table
        // can then name edits of different classes through their common base.
        gw::TextEdit* (*edit)(TimerEditor&);
        const char* typed;
        uint16_t vid;
        int storedValue;
        const char* shown;
    };
    // The return type must be spelled out. Left to deduction it would be the getter's own edit
    // class, and the lambda would no longer convert to the pointer type in Case.
    const auto hours = [](TimerEditor& e) -> gw::TextEdit* { return e.hoursEdit(); };
    const auto minutes = [](TimerEditor& e) -> gw::TextEdit* { return e.minutesEdit(); };
    const auto seconds = [](TimerEditor& e) -> gw::TextEdit* { return e.secondsEdit(); };
    const auto millis = [](TimerEditor& e) -> gw::TextEdit* { return e.millisecondsEdit(); };
    const auto delta = [](TimerEditor& e) -> gw::TextEdit* { return e.adjustDeltaEdit(); };
    // Input out of range stops at the nearest storable value instead of wrapping. 300 hours
    // becomes 255 and not 300 - 256 = 44. A delta of 70 s would be 70000 ms, which stops at 65535
    // and shows as 65.535.
    const Case cases[] = {
        {"hours wrap no more", hours, "300", VID_HOURS, 255, "255"},
        {"hours", hours, "7", VID_HOURS, 7, "7"},
        {"minutes", minutes, "256", VID_MINUTES, 255, "255"},
        {"seconds", seconds, "59", VID_SECONDS, 59, "59"},
        {"milliseconds", millis, "70000", VID_MILLISECS, 65535, "65535"},
        {"delta 1.5 s", delta, "1.5", VID_WORD, 1500, "1.5"},
        {"negative delta", delta, "-2", VID_WORD, 0, "0"},
        {"delta 70 s", delta, "70", VID_WORD, 65535, "65.535"},
    };
    openTimers();
    bind(u"Count");
    EXPECT_EQ(editor_->hoursEdit()->getValue(), 1u);
    EXPECT_EQ(editor_->millisecondsEdit()->getValue(), 4u);
    EXPECT_DOUBLE_EQ(editor_->adjustDeltaEdit()->getValue(), 2.5);
    // The rows build on each other, as Count stays bound throughout. The checks after the loop
    // need the 7 of the second hours row, the 255 minutes and the 59 seconds, so the two hours
    // rows cannot be swapped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = history.position();
        userTypes(*c.edit(*editor_), c.typed);
        EXPECT_EQ(history.position(), before + 1);
        EXPECT_EQ(lastStep(), "Modified Timer Channel");
        // Milliseconds and the delta are stored in 16 bits, the other fields in 8, so the VID
        // decides which type to read with.
        const int value = c.vid == VID_MILLISECS || c.vid == VID_WORD
                              ? static_cast<int>(stored<uint16_t>("Count", c.vid).value_or(0))
                              : static_cast<int>(stored<uint8_t>("Count", c.vid).value_or(0));
        EXPECT_EQ(value, c.storedValue);
        EXPECT_EQ(c.edit(*editor_)->GetValue().utf8_string(), c.shown);
    }
    // Count-down to stopwatch and back keeps the initial value: every kind writes it.
    userPicks(*editor_->stopwatchButton());
    userPicks(*editor_->countDownButton());
    EXPECT_EQ(stored<uint8_t>("Count", VID_HOURS), 7);
    EXPECT_EQ(stored<uint8_t>("Count", VID_MINUTES), 255);
    EXPECT_EQ(editor_->secondsEdit()->getValue(), 59u);

    // Without a stored delta the page shows 1 s.
    bind(u"Lap");
    userPicks(*editor_->countDownButton());
    // The switch stores what the page shows, so the default of 1 s becomes a stored 1000 ms even
    // though the user never typed it.
    EXPECT_EQ(stored<uint16_t>("Lap", VID_WORD), 1000);
    EXPECT_DOUBLE_EQ(editor_->adjustDeltaEdit()->getValue(), 1.0);
}

TEST_F(TimerEditorTest, APerformanceTimerShowsAndWritesItsInputConditionsAndUnits)
{
    openTimers();
    bind(u"Run");
    EXPECT_EQ(zarn::toUtf8(editor_->inputPicker()->getChannel()->name()), "Oil");
    EXPECT_EQ(zarn::toUtf8(editor_->andPicker()->getChannel()->name()), "Water");
    EXPECT_EQ(editor_->startComparator()->value(), 2);
    // itemText() takes a position in the list while value() gives the stored code. Here the entry
    // at position 1 is the one with code 2.
    EXPECT_EQ(editor_->startComparator()->itemText(1), u"> (Greater than)");
    EXPECT_EQ(editor_->stopComparator()->value(), 6);
    EXPECT_DOUBLE_EQ(editor_->startLimit()->getValue(), 5.0);
    EXPECT_DOUBLE_EQ(editor_->stopLimit()->getValue(), 100.0);
    EXPECT_EQ(editor_->valueOperation()->value(), TimerEditor::kSummedValue);
    EXPECT_EQ(label(editor_->valueUnitsLabel()), "km/h");
    EXPECT_EQ(editor_->unitSelector()->selection().mainPart, u"km/h");

    // Each change is one step; the value text follows the operation.
    const int before = history.position();
    editor_->valueOperation()->setValue(TimerEditor::kIntegratedValue);
    EXPECT_EQ(history.position(), before + 1);
    EXPECT_EQ(stored<uint16_t>("Run", VID_OPERATOR), TimerEditor::kIntegratedValue);
    // Integrating km/h over seconds gives no plain unit, so the text keeps the unit behind an
    // integral sign.
    EXPECT_EQ(label(editor_->valueUnitsLabel()), "\u222Bkm/h");
    userTypes(*editor_->stopLimit(), "402.5");
    EXPECT_EQ(stored<double>("Run", VID_HIGH), 402.5);
    editor_->andPicker()->clearChannel();
    EXPECT_EQ(channelItem("Run")->getReference(2), nullptr);
    editor_->inputPicker()->setChannelByName(u"Fuel");
    EXPECT_EQ(channelItem("Run")->getReference(1), channelItem("Fuel"));
    EXPECT_EQ(history.position(), before + 4);
    EXPECT_EQ(lastStep(), "Modified Timer Channel");
    // Absent values read as >= 0 of the input value.
    for (uint16_t vid : {VID_COMPARATOR, VID_COMPARATOR2, VID_LOW, VID_HIGH, VID_OPERATOR})
        channelItem("Run")->deleteValue(vid);
    editor_->reload();
    EXPECT_EQ(editor_->startComparator()->value(), 6);
    EXPECT_EQ(editor_->valueOperation()->value(), TimerEditor::kInputValue);
    EXPECT_DOUBLE_EQ(editor_->stopLimit()->getValue(), 0.0);
}

TEST_F(TimerEditorTest, ValueUnitTexts)
{
    // valueUnitsText() is called without a page or document. Integrating a speed per second
    // cancels the "/s", so mi/s becomes mi and m/s becomes m. Kilometres per hour do not cancel
    // against seconds and get the integral sign, as Hz/s does. Summed and plain input values show
    // their unit unchanged.
    const struct {
        uint16_t operation;
        const char16_t* units;
        const char* text;
    } cases[] = {
        {TimerEditor::kIntegratedValue, u"speed:mi/s", "mi"},   {TimerEditor::kIntegratedValue, u"speed:m/s", "m"},
        {TimerEditor::kIntegratedValue, u"speed:km/h", "\u222Bkm/h"},
        {TimerEditor::kIntegratedValue, u"rate:Hz/s", "\u222BHz/s"},
        {TimerEditor::kSummedValue, u"speed:km/h", "km/h"},      {TimerEditor::kInputValue, u"speed:mi/s", "mi/s"},
        {TimerEditor::kValueOffset, u"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zarn::toUtf8(TimerEditor::valueUnitsText(c.operation, zarn::units::UnitID(zarn::String(c.units)))),
                  c.text)
            << zarn::toUtf8(std::u16string_view(c.units));
}

TEST_F(TimerEditorTest, QuickSetupsFillThePerformanceSectionInOneStep)
{
    struct Case {
        const char* what;
        bool speed;
        double from;
        double to;
        const char16_t* units;
        uint8_t startComparator;
        double startLimit;
        uint16_t operation;
        const char* step;
        const char* valueText;
    };
    // From 0 the timer starts on "> 0" (code 2), because ">= 0" would already hold at standstill.
    // From 10 it starts on ">= 10" (code 6). The quarter mile is the integral of a speed in mi/s,
    // so its stop limit is 0.25 and its text is "mi".
    const Case cases[] = {
        {"0 to 60", true, 0, 60, u"mph", 2, 0, TimerEditor::kInputValue, "Configure Speed Timer", "mph"},
        {"10 to 60", true, 10, 60, u"mph", 6, 10, TimerEditor::kInputValue, "Configure Speed Timer", "mph"},
        {"quarter mile", false, 0, 0.25, u"mi/s", 2, 0, TimerEditor::kIntegratedValue, "Configure Distance Timer",
         "mi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openTimers();
        bind(u"Run");
        // The asker takes the place of the dialog: it fills in the answer, and true stands for OK.
        // It captures the current case by reference and is therefore installed again for every
        // case.
        TimerEditor::setSpeedAsker([&](wxWindow*, const ::Setup*, TimerEditor::SpeedRange& answer) {
            answer = {c.from, c.to, zarn::units::UnitID(zarn::String(c.units), zarn::String(u"speed"))};
            return true;
        });
        TimerEditor::setDistanceAsker([&](wxWindow*, TimerEditor::Distance& answer) {
            // A distance has a single number, so the from column plays no part here. UnitID takes
            // the unit first and the quantity second, the reverse of the "speed:mi/s" text form.
            answer = {c.to, zarn::units::UnitID(zarn::String(c.units), zarn::String(u"speed"))};
            return true;
        });
        const int before = history.position();
        if (c.speed)
            editor_->showSpeedTimerDialog();
        else
            editor_->showDistanceTimerDialog();
        EXPECT_EQ(history.position(), before + 1);
        EXPECT_EQ(lastStep(), c.step);
        // The item stays the same across the undo further down, so the one handle serves for
        // checking both the new input and the restored one.
        const Item item = channelItem("Run");
        EXPECT_EQ(item->getReference(1), channelItem("Speed Input"));
        EXPECT_EQ(item->getReference(2), channelItem("Water")) << "the AND channel stays";
        EXPECT_EQ(stored<uint8_t>("Run", VID_COMPARATOR), c.startComparator);
        EXPECT_EQ(stored<double>("Run", VID_LOW), c.startLimit);
        EXPECT_EQ(stored<uint8_t>("Run", VID_COMPARATOR2), 6);
        EXPECT_EQ(stored<double>("Run", VID_HIGH), c.to);
        EXPECT_EQ(stored<uint16_t>("Run", VID_OPERATOR), c.operation);
        EXPECT_EQ(unified(u"Run").inputUnits().mainPart, c.units);
        EXPECT_EQ(unified(u"Run").inputUnits().prefix, u"speed");
        EXPECT_EQ(label(editor_->valueUnitsLabel()), c.valueText);
        history.undo();
        EXPECT_EQ(item->getReference(1), channelItem("Oil")) << "one undo takes it all back";
        closeTrigger();
    }

    // Cancel writes nothing; without "Speed Input" the timer has no input.
    openTrigger("vx24", [](FileBuilder& f) {
        // This document is built without timerChannels(), so no channel is called "Speed Input".
        // Bare starts with Oil as its input, which makes the null reference at the end a real
        // change.
        f.append(f.setupItem, TID_PERFORMANCE_TIMER, "bare perf");
        f.output("Bare");
        f.link("Bare", 65, "bare perf");
        f.link("Bare", 1, "Oil");
    });
    bind(u"Bare");
    TimerEditor::setSpeedAsker([](wxWindow*, const ::Setup*, TimerEditor::SpeedRange&) { return false; });
    const int before = history.position();
    editor_->showSpeedTimerDialog();
    EXPECT_EQ(history.position(), before);
    // This call goes past the asker, which still answers Cancel. The setup removes the old input
    // Oil although it finds nothing to put in its place.
    editor_->configureSpeedTimer(0, 100, zarn::units::UnitID(zarn::String(u"km/h"), zarn::String(u"speed")));
    EXPECT_EQ(history.position(), before + 1);
    EXPECT_EQ(channelItem("Bare")->getReference(1), nullptr);
}

TEST_F(TimerEditorTest, TheFirstWriteAddsOneHiddenWatchGaugeOnPageZero)
{
    openTimers();
    bind(u"Lap");
    // Opening the document and binding the channel must not add the gauge. The rename that follows
    // is the first write, and from then on the helpers need the new name.
    EXPECT_EQ(watchGauges("Lap"), 0);
    userTypes(*editor_->nameEdit(), "Lap Watch");
    ASSERT_EQ(watchGauges("Lap Watch"), 1);
    EXPECT_EQ(stored<uint16_t>("Lap Watch", VID_GAUGE), TimerEditor::kWatchGaugeKind);
    // watchGauges() has just proved that there is exactly one match, so the loop cannot pick
    // between several. The ASSERT after it stops the test before an empty item is read.
    Item gauge;
    for (int i = 0; i < page(0)->itemCount(TID_GAUGE); ++i)
        if (page(0)->item(TID_GAUGE, i)->getReference(66) == channelItem("Lap Watch"))
            gauge = page(0)->item(TID_GAUGE, i);
    ASSERT_TRUE(gauge);
    EXPECT_EQ(valueOf<uint16_t>(gauge, VID_GAUGE), 10);
    EXPECT_EQ(valueOf<uint8_t>(gauge, VID_AUTO), 1);
    EXPECT_EQ(valueOf<uint8_t>(gauge, VID_REL_RATE), 1);
    // A kind change and an edit of the hours are two different ways to write, and both must find
    // the gauge that exists already.
    userPicks(*editor_->countDownButton());
    userTypes(*editor_->hoursEdit(), "3");
    EXPECT_EQ(watchGauges("Lap Watch"), 1) << "later writes add no second gauge";
    EXPECT_EQ(zarn::toUtf8(unified(u"Lap Watch").name()), "Lap Watch");
}

TEST_F(TimerEditorTest, OnlyTheDisplayWithoutPerScreenTriggersGetsTheResetButtonByDefault)
{
    struct Case {
        const char* type;
        bool resetBefore;
        bool added;
    };
    // The second row separates "this display gets a default" from "a reset trigger of the user is
    // left alone". The third shows that a vx24 gets none even though the timer has no reset
    // trigger.
    const Case cases[] = {{"ovkvx7", false, true}, {"ovkvx7", true, false}, {"vx24", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.resetBefore ? " with a reset trigger" : ""));
        openTimers(c.type);
        // Puts effect 2, the reset, on button 2 with a plain click. The default would use button
        // 1, so an unwanted addition would show in the count.
        if (c.resetBefore)
            addEvent(0, 2, 2, 0, channelItem("Run"));
        bind(u"Run");
        // Counted before the setup runs: 0 or 1 depending on the case. The cases without an
        // addition must end with the same number.
        const size_t before = events.eventsOfTrigger(channelItem("Run"), 2, 0).size();
        editor_->configureDistanceTimer(0.25, zarn::units::UnitID(zarn::String(u"mi/s"), zarn::String(u"speed")));
        EXPECT_EQ(lastStep(), "Configure Distance Timer");
        const size_t after = events.eventsOfTrigger(channelItem("Run"), 2, 0).size();
        if (c.added) {
            EXPECT_EQ(after, 3u) << "click, long click and hold of the Reset button";
            EXPECT_FALSE(editor_->trigger(TimerEditor::kResetRow).isEmpty());
        } else {
            EXPECT_EQ(after, before);
        }
        closeTrigger();
    }
}

TEST_F(TimerEditorTest, ChangesMadeElsewhereAndUndoShowAtTheNextUpdateUiEvent)
{
    openTimers();
    bind(u"Count");
    // The event is sent by hand, so the test decides when the page looks for changes and can check
    // its state before and after.
    const auto updateUi = [&] {
        wxUpdateUIEvent event(editor_->GetId());
        event.SetEventObject(editor_);
        editor_->GetEventHandler()->ProcessEvent(event);
    };
    {
        // The scope has a block of its own, so the outside step is complete before the first check
        // runs.
        SetupUndoScope scope(*model, u"outside");
        channelItem("Count")->insertValueT<uint8_t>(VID_HOURS, 9);
    }
    EXPECT_EQ(editor_->hoursEdit()->getValue(), 1u) << "not before the event";
    updateUi();
    EXPECT_EQ(editor_->hoursEdit()->getValue(), 9u);
    // The page remembers the change stamp of its last load. A second event without a change must
    // leave it alone, otherwise the page would reload on each of the frequent update events.
    const uint64_t seen = editor_->savedChangeStamp();
    updateUi();
    EXPECT_EQ(editor_->savedChangeStamp(), seen) << "no change, no reload";

    userTypes(*editor_->minutesEdit(), "45");
    history.undo();
    updateUi();
    EXPECT_EQ(editor_->minutesEdit()->getValue(), 2u);
    addEvent(0, 1, 0, 0, channelItem("Count"));
    // Pending node notifications are delivered first, so the page checks for changes after the
    // document has announced the new trigger.
    model->flushNodeNotifications();
    updateUi();
    EXPECT_FALSE(editor_->trigger(0).isEmpty()) << "a trigger made elsewhere";
}

TEST_F(TimerEditorTest, APredefinedTimerKeepsItsNameAndKind)
{
    openTrigger("vx24", [](FileBuilder& f) {
        timerChannels(f);
        // The flag is set after timerChannels() has run, as Lap has to exist by then.
        f.set("Lap", VID_PREDEFINED, uint8_t{1});
    });
    bind(u"Lap");
    EXPECT_FALSE(editor_->nameEdit()->IsEnabled());
    EXPECT_FALSE(editor_->stopwatchButton()->IsEnabled());
    EXPECT_FALSE(editor_->performanceButton()->IsEnabled());
    // Binding an ordinary channel must enable the controls again, so the lock follows the channel
    // and does not stick to the page.
    bind(u"Count");
    EXPECT_TRUE(editor_->nameEdit()->IsEnabled());
    EXPECT_TRUE(editor_->stopwatchButton()->IsEnabled());
}

TEST_F(TimerEditorTest, TheSpeedTimerDialogStartsAtZeroToSixtyMph)
{
    openTimers();
    channels::SpeedTimerDialog dialog(frame_, model.get());
    EXPECT_EQ(dialog.GetTitle(), "Speed Timer");
    EXPECT_DOUBLE_EQ(dialog.from(), 0.0);
    EXPECT_DOUBLE_EQ(dialog.to(), 60.0);
    EXPECT_EQ(dialog.units().mainPart, u"mph");
    EXPECT_EQ(dialog.units().prefix, u"speed");
    EXPECT_EQ(dialog.unitSelector()->quantityFilter(), u"speed");
    // Show() is used and not ShowModal(), which would block here until somebody closed the dialog.
    dialog.Show();
    dialog.Update();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(dialog); }));
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(dialog, "SpeedTimerDialog"));
    dialog.Hide();
}

TEST_F(TimerEditorTest, Pictures)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        openTimers();
        // Gives the reset row of Run a configured trigger, so the picture shows a filled row.
        addEvent(0, 2, 2, 0, channelItem("Run"));
        for (const char16_t* name : {u"Run", u"Count"}) {
            bind(name);
            // Binding another kind shows and hides whole sections, so the layout is redone first.
            // Refresh() and Update() then force the repaint that the wait below looks for.
            frame_->Layout();
            editor_->Refresh();
            editor_->Update();
            ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*editor_); }));
            zarn::test::drainEvents();
            const std::string file = std::string("TimerEditor-") + zarn::toUtf8(std::u16string_view(name)) +
                                     (dark ? "-dark" : "-light");
            EXPECT_TRUE(zarn::test::saveControlPng(*editor_, wxString::FromUTF8(file)));
        }
        // The page is unbound before its document closes, since it lives on into the next round
        // and into TearDown().
        editor_->setChannel({});
        closeTrigger();
    }
}

} // namespace
} // namespace channeltest
