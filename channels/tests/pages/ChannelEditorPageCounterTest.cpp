// The counting channels' pages: binding converts the channel and shows the
// defaults without writing, each edit is one labelled step in which only
// differing settings are written (all missing ones on the first edit), the
// optional reset value lives in the store only while ticked, the fuel
// choice, the calibration limits' enable rule, the registration with the
// channel editor, unbinding leaving the last channel's events alone, and
// pictures in both themes.

#include "../events/TriggerDocument.h"
#include "../view/ProgramIcons.h"

#include <channels/pages/ChannelEditor.h>
#include <channels/pages/ChannelEditorPageCounter.h>
#include <channels/pages/ChannelEditorPageFreeze.h>
#include <channels/pages/ConversionPages.h>

#include <setup/channels/Channel.h>
#include <setup/document/SetupNode.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/Hyperlink.h"
#include "zarn/gui/wx/values/RadioButton.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace counterpage_test {

namespace gw = zarn::gui::wx;
using channels::ChannelEditorPageCounter;

using PageMaker = std::function<ChannelEditorPageCounter*(wxWindow*)>;

// The pages are different classes with a common base. Wrapping each constructor in a function lets
// one table hold them all and lets a test build a fresh page for each case.
template <class Page>
PageMaker makerOf()
{
    return [](wxWindow* parent) -> ChannelEditorPageCounter* { return new Page(parent); };
}

void typeInto(gw::DoubleEdit& edit, const char* text)
{
    // Selecting everything first makes the new text replace the old instead of being inserted into
    // it. The transfer at the end commits it, as leaving the field would.
    edit.SelectAll();
    edit.WriteText(wxString::FromUTF8(text));
    edit.TransferDataFromWindow();
}

void clickBox(gw::CheckBox& box)
{
    // The base class's setter is named so that just the tick changes, and wxWidgets sends no event
    // for a value set by code. The event that a real click would cause is therefore built by hand
    // below.
    box.wxCheckBox::SetValue(!box.GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
    event.SetEventObject(&box);
    // Handlers may read the state from the event and not from the box, so both must agree.
    event.SetInt(box.GetValue() ? 1 : 0);
    // Processing the event directly runs the handlers before this returns, so a test can check the
    // store on its next line.
    box.GetEventHandler()->ProcessEvent(event);
}

void clickRadio(gw::RadioButton& button)
{
    // A click on a radio button can only choose it, so this sets true where the check box toggles.
    // The event goes to the chosen button alone.
    button.wxRadioButton::SetValue(true);
    wxCommandEvent event(wxEVT_RADIOBUTTON, button.GetId());
    event.SetEventObject(&button);
    event.SetInt(1);
    button.GetEventHandler()->ProcessEvent(event);
}

class CounterPageTest : public zarn::test::WxAppTest<channeltest::TriggerDocumentTest> {
protected:
    // The base's setup for the suite is hidden by this one and has to be called first, before the
    // icons are put in place.
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        channeltest::useProgramIcons();
    }
    void SetUp() override
    {
        TriggerDocumentTest::SetUp();
        // A document is opened before the frame is made, so a test can bind a page at once. The
        // tests that loop over the pages open another one for each turn, which gives them a
        // channel not yet converted.
        open();
        frame_ = new wxFrame(nullptr, wxID_ANY, "counter", zarn::test::inputAreaFor(wxSize(460, 520)), wxSize(460, 520));
        // makePage relies on this sizer and uses it without a check.
        frame_->SetSizer(new wxBoxSizer(wxVERTICAL));
        frame_->Show();
    }
    void TearDown() override
    {
        // The frame goes first and takes its page along. Its deletion is put off until the events
        // are drained, and that has to happen while the document that the page shows is still
        // there.
        frame_->Destroy();
        zarn::test::drainEvents();
        TriggerDocumentTest::TearDown();
    }
    // The trigger document with the display's one sensor of each counting kind.
    void open()
    {
        openTrigger("vx24", [](channeltest::FileBuilder& f) {
            f.append(f.setupItem, TID_FUEL, "FUEL");
            f.append(f.setupItem, TID_DIST_COUNTDOWN, "COUNTDOWN");
            f.append(f.setupItem, TID_USER_MODIFIER, "MODIFIER");
            f.append(f.setupItem, TID_VX99_DISTANCE, "DISTANCE");
        });
    }
    zarn::GuardedPtr<Channel> channel(const char16_t* name) const
    {
        return zarn::GuardedPtr<Channel>(&unified(name));
    }
    ChannelEditorPageCounter& makePage(const PageMaker& maker)
    {
        // At most one page exists at a time. The old one is destroyed before the new one is made,
        // so any reference to it from an earlier call is no longer valid.
        if (page_)
            page_->Destroy();
        page_ = maker(frame_);
        // Called without an argument, Clear drops the sizer's entries but destroys no window, so
        // the page just made is the sole one laid out.
        frame_->GetSizer()->Clear();
        frame_->GetSizer()->Add(page_, 1, wxEXPAND);
        frame_->Layout();
        return *page_;
    }
    // Binding may itself record a step, since it converts a channel of another type. Tests
    // therefore read the history position after this call when they count edits.
    ChannelEditorPageCounter& bind(const PageMaker& maker, const char16_t* name)
    {
        ChannelEditorPageCounter& page = makePage(maker);
        page.setChannel(channel(name));
        return page;
    }
    zarn::RCPtr<SetupItem> sensorOf(const char16_t* name) const { return unified(name).sensor(); }
    // Where the page keeps its settings: the channel's item, or the fuel sensor.
    zarn::RCPtr<SetupItem> settingsOf(const char16_t* name) const
    {
        // The page's design says where its settings are kept, so this follows the page made last.
        // Without a page the sensor is used.
        if (page_ && page_->design().settingsOnChannel)
            return channelItem(zarn::toUtf8(std::u16string_view(name)).c_str());
        return sensorOf(name);
    }
    template <class T>
    std::optional<T> stored(const char16_t* name, uint16_t vid) const
    {
        T value{};
        const zarn::RCPtr<SetupItem> sensor = settingsOf(name);
        // A missing item and a missing value both give an empty result. It never equals a stored
        // zero, so comparing with uint8_t{0} proves that the zero was written. T has to be the
        // type the value is stored with: double for numbers, uint8_t for ticks and choices.
        if (!sensor || !sensor->getValueTP<T>(vid, &value))
            return std::nullopt;
        return value;
    }

    wxFrame* frame_ = nullptr;
    ChannelEditorPageCounter* page_ = nullptr;
};

// The field what is the class name and is used in three ways: as the trace of a failure, as the
// first part of the help identifiers and as the name of the picture.
struct PageCase {
    const char* what;
    PageMaker make;
    uint16_t tid;
    const char* title;
    // The effects are listed in the order of the trigger rows, so a reordering of the rows fails
    // as well as a missing one.
    std::vector<uint8_t> events;
    const char* stepLabel;
};

const std::vector<PageCase>& pageCases()
{
    // The table is built on first use and lives until the program ends, so the loops can hold
    // references into it.
    static const std::vector<PageCase> cases{
        {"ChannelEditorPageCalibrationFactor", makerOf<channels::ChannelEditorPageCalibrationFactor>(),
         TID_USER_MODIFIER, "Calibration Factor", {3, 4, 2}, "Configure calibration factor channel: Flag"},
        {"ChannelEditorPageDistanceCountdown", makerOf<channels::ChannelEditorPageDistanceCountdown>(),
         TID_DIST_COUNTDOWN, "Distance Countdown", {3, 4, 2}, "Configure distance countdown channel: Flag"},
        {"ChannelEditorPageDistanceTrip", makerOf<channels::ChannelEditorPageDistanceTrip>(), TID_VX99_DISTANCE,
         "Distance Trip", {3, 4, 2}, "Configure distance trip channel: Flag"},
        {"ChannelEditorPageFuel", makerOf<channels::ChannelEditorPageFuel>(), TID_FUEL, "Fuel Trip Meter", {2},
         "Configure fuel channel: Flag"},
    };
    return cases;
}

TEST_F(CounterPageTest, BindingConvertsTheChannelInOneStepAndFillingWritesNothing)
{
    for (const PageCase& c : pageCases()) {
        SCOPED_TRACE(c.what);
        open();
        ChannelEditorPageCounter& page = makePage(c.make);
        // An unbound page is disabled but already knows its design, which is why the title can be
        // checked before any channel is set.
        page.setChannel({});
        EXPECT_FALSE(page.IsEnabled()) << "unbound";
        EXPECT_EQ(page.design().title, zarn::String(zarn::fromUtf8(c.title)));
        const int before = history.position();
        page.setChannel(channel(u"Flag"));
        ASSERT_EQ(history.position(), before + 1);
        // The conversion's own step; its label is the type operation's.
        EXPECT_EQ(lastStep().rfind("Change sensor type", 0), 0u) << lastStep();
        EXPECT_EQ(sensorOf(u"Flag")->tid(), c.tid);
        // The fields show defaults that are not in the store. Writing them while filling would add
        // a step just because the user looked at the channel.
        for (const auto& setting : page.design().settings)
            EXPECT_FALSE(settingsOf(u"Flag")->hasValue(setting.vid)) << "showing wrote " << setting.vid;
        EXPECT_TRUE(page.IsEnabled());
        EXPECT_TRUE(page.triggersHeading()->IsShown());
        ASSERT_EQ(page.triggerCount(), c.events.size());
        for (size_t row = 0; row < c.events.size(); ++row)
            EXPECT_EQ(page.triggerSelector(row).effect(), c.events[row]);
        // Filling the fields again must not look like an edit. If it set off the change handlers,
        // the position would move past the one step of the conversion.
        page.reload();
        EXPECT_EQ(history.position(), before + 1) << "refilling records nothing";
        EXPECT_EQ(gw::queryHelpId(page.triggersHeading()), std::string(c.what) + "/triggersDiv");
        EXPECT_EQ(gw::queryHelpId(page.eventsLink()), std::string(c.what) + "/eventsLink");
    }
}

TEST_F(CounterPageTest, TheCalibrationFactorShowsItsDefaultsAndItsFirstEditWritesEveryMissingSetting)
{
    ChannelEditorPageCounter& page = bind(makerOf<channels::ChannelEditorPageCalibrationFactor>(), u"Flag");
    EXPECT_EQ(page.numberEdit(VID_DOUBLE)->getValue(), 10.0);
    EXPECT_EQ(page.numberEdit(VID_RESOLUTION)->getValue(), 0.1);
    EXPECT_EQ(page.numberEdit(VID_MIN)->getValue(), 0.0);
    EXPECT_EQ(page.numberEdit(VID_MAX)->getValue(), 10.0);
    EXPECT_FALSE(page.checkBox(VID_BOOL)->GetValue());
    // The limits' tick box is off by default and controls the minimum, the maximum and the
    // wrap-around together.
    EXPECT_FALSE(page.numberEdit(VID_MIN)->IsEnabled()) << "limits off: min, max and wrap-around are off";
    EXPECT_FALSE(page.checkBox(VID_WRAP_AROUND)->IsEnabled());
    EXPECT_EQ(gw::queryHelpId(page.numberEdit(VID_DOUBLE)), "ChannelEditorPageCalibrationFactor/initialValue");
    EXPECT_EQ(gw::queryHelpId(page.checkBox(VID_ALWAYS_USE_DEFAULT)),
              "ChannelEditorPageCalibrationFactor/useInitialValueAtStartup");

    const int before = history.position();
    // A single typed number makes the page store all seven of its settings, in one step. From then
    // on the channel no longer depends on the defaults the page shows.
    typeInto(*page.numberEdit(VID_DOUBLE), "12.5");
    ASSERT_EQ(history.position(), before + 1);
    EXPECT_EQ(lastStep(), "Configure calibration factor channel: Flag");
    EXPECT_EQ(stored<double>(u"Flag", VID_DOUBLE), 12.5);
    EXPECT_EQ(stored<double>(u"Flag", VID_RESOLUTION), 0.1) << "every missing setting is written";
    EXPECT_EQ(stored<double>(u"Flag", VID_MIN), 0.0);
    EXPECT_EQ(stored<double>(u"Flag", VID_MAX), 10.0);
    EXPECT_EQ(stored<uint8_t>(u"Flag", VID_BOOL), uint8_t{0});
    EXPECT_EQ(stored<uint8_t>(u"Flag", VID_WRAP_AROUND), uint8_t{0});
    EXPECT_EQ(stored<uint8_t>(u"Flag", VID_ALWAYS_USE_DEFAULT), uint8_t{0});

    // The field is committed again with the value it already has. A comparison with the store has
    // to stop this, or leaving a field untouched would fill the history.
    typeInto(*page.numberEdit(VID_DOUBLE), "12.5");
    EXPECT_EQ(history.position(), before + 1) << "an unchanged text commits nothing";

    clickBox(*page.checkBox(VID_BOOL));
    EXPECT_EQ(stored<uint8_t>(u"Flag", VID_BOOL), uint8_t{1});
    EXPECT_TRUE(page.numberEdit(VID_MIN)->IsEnabled());
    EXPECT_TRUE(page.label(VID_MAX)->IsEnabled());
    EXPECT_TRUE(page.checkBox(VID_WRAP_AROUND)->IsEnabled());
    typeInto(*page.numberEdit(VID_MAX), "50");
    clickBox(*page.checkBox(VID_WRAP_AROUND));
    EXPECT_EQ(stored<double>(u"Flag", VID_MAX), 50.0);
    EXPECT_EQ(stored<uint8_t>(u"Flag", VID_WRAP_AROUND), uint8_t{1});
    clickBox(*page.checkBox(VID_BOOL));
    EXPECT_FALSE(page.numberEdit(VID_MAX)->IsEnabled());
    EXPECT_EQ(stored<double>(u"Flag", VID_MAX), 50.0) << "unticking the limits keeps their values";
    EXPECT_EQ(stored<uint8_t>(u"Flag", VID_WRAP_AROUND), uint8_t{1});
    // The five steps since binding are the initial value, the limits ticked, the maximum, the
    // wrap-around and the limits unticked. The repeated 12.5 is not among them.
    EXPECT_EQ(history.position(), before + 5);

    // Four undos leave just the first edit, so the initial value stays 12.5 while the maximum goes
    // from 50 back to the 10 that this edit stored.
    for (int i = 0; i < 4; ++i)
        history.undo();
    // The channel editor refreshes its page at the end of the undo's batch.
    page.reload();
    EXPECT_EQ(page.numberEdit(VID_DOUBLE)->getValue(), 12.5);
    EXPECT_FALSE(page.checkBox(VID_BOOL)->GetValue());
    EXPECT_EQ(page.numberEdit(VID_MAX)->getValue(), 10.0) << "the page follows the undo";
    // The fifth undo takes back the first edit with all the settings it wrote. The store is then
    // empty of them, and the 10 in the field is the default again.
    history.undo();
    page.reload();
    EXPECT_FALSE(settingsOf(u"Flag")->hasValue(VID_DOUBLE));
    EXPECT_EQ(page.numberEdit(VID_DOUBLE)->getValue(), 10.0);
}

TEST_F(CounterPageTest, TheResetValueIsStoredOnlyWhileTicked)
{
    for (const PageCase& c : pageCases()) {
        // The calibration factor is passed over, as the two controls below are used without a
        // check and it is not tested for a reset value here.
        if (std::string(c.what) == "ChannelEditorPageCalibrationFactor")
            continue;
        SCOPED_TRACE(c.what);
        open();
        ChannelEditorPageCounter& page = bind(c.make, u"Flag");
        // One value identifier serves both controls: the box says whether the value exists and the
        // field says what it is. There is no separate flag in the store.
        gw::CheckBox& box = *page.checkBox(VID_RESET_VALUE);
        gw::DoubleEdit& edit = *page.numberEdit(VID_RESET_VALUE);
        EXPECT_FALSE(box.GetValue());
        EXPECT_EQ(edit.getValue(), 10.0) << "an absent value shows the default";
        EXPECT_FALSE(edit.IsEnabled());
        EXPECT_EQ(gw::queryHelpId(&box), std::string(c.what) + "/resetValueCheck");

        const int before = history.position();
        clickBox(box);
        ASSERT_EQ(history.position(), before + 1);
        EXPECT_EQ(lastStep(), c.stepLabel);
        EXPECT_EQ(stored<double>(u"Flag", VID_RESET_VALUE), 10.0) << "ticking writes what the edit shows";
        EXPECT_TRUE(edit.IsEnabled());
        typeInto(edit, "42");
        EXPECT_EQ(stored<double>(u"Flag", VID_RESET_VALUE), 42.0);
        // Clearing the box removes the value itself, so the 42 is lost from the store and the
        // field falls back to 10 instead of keeping what was typed.
        clickBox(box);
        EXPECT_FALSE(settingsOf(u"Flag")->hasValue(VID_RESET_VALUE)) << "clearing removes it";
        EXPECT_FALSE(box.GetValue());
        EXPECT_FALSE(edit.IsEnabled());
        EXPECT_EQ(edit.getValue(), 10.0) << "after the refresh the default shows";
        // Undo is the way back to the 42. Since the tick follows from the value's presence,
        // restoring the value ticks the box too.
        history.undo();
        page.reload();
        EXPECT_EQ(stored<double>(u"Flag", VID_RESET_VALUE), 42.0);
        EXPECT_TRUE(box.GetValue());
        EXPECT_EQ(edit.getValue(), 42.0);
    }
}

TEST_F(CounterPageTest, FuelUsedAndFuelLevelWriteTheDirection)
{
    ChannelEditorPageCounter& page = bind(makerOf<channels::ChannelEditorPageFuel>(), u"Flag");
    EXPECT_TRUE(page.fuelLevel()->GetValue()) << "Fuel Level by default";
    EXPECT_FALSE(page.fuelUsed()->GetValue());
    EXPECT_EQ(gw::queryHelpId(page.fuelUsed()), "ChannelEditorPageFuel/fuelUsed");
    const int before = history.position();
    // The choice is stored as one value: 0 for Fuel Used and 1 for Fuel Level. It is absent until
    // the first click, when the page shows Fuel Level as the default.
    clickRadio(*page.fuelUsed());
    ASSERT_EQ(history.position(), before + 1);
    EXPECT_EQ(lastStep(), "Configure fuel channel: Flag");
    EXPECT_EQ(stored<uint8_t>(u"Flag", VID_SIGNED), uint8_t{0});
    // The first edit writes the missing settings, but an optional one that is not ticked is an
    // exception: writing it would tick its box.
    EXPECT_FALSE(settingsOf(u"Flag")->hasValue(VID_RESET_VALUE)) << "the unticked reset value stays out";
    clickRadio(*page.fuelLevel());
    EXPECT_EQ(stored<uint8_t>(u"Flag", VID_SIGNED), uint8_t{1});
    EXPECT_TRUE(page.fuelLevel()->GetValue());
    // This takes back just the second click, which leaves the 0 of the first one, so Fuel Used is
    // the choice again.
    history.undo();
    EXPECT_TRUE(page.fuelUsed()->GetValue());
}

TEST_F(CounterPageTest, TheStepNamesTheChannelAsItIsCalledAtTheEdit)
{
    ChannelEditorPageCounter& page = bind(makerOf<channels::ChannelEditorPageDistanceTrip>(), u"Flag");
    // The name changes after binding. A page that had kept the name it was bound with would still
    // label the step with Flag.
    unified(u"Flag").setName(zarn::String(u"Odometer"));
    typeInto(*page.numberEdit(VID_RESOLUTION), "0.5");
    EXPECT_EQ(lastStep(), "Configure distance trip channel: Odometer");
}

// Unbinding once cleared the trigger rows, which deleted the last channel's
// reset and count events.
TEST_F(CounterPageTest, UnbindingShowsTheEmptyStateAndKeepsTheLastChannelsEvents)
{
    ChannelEditorPageCounter& page = bind(makerOf<channels::ChannelEditorPageFuel>(), u"Fuel");
    addEvent(0, 1, ChannelEditorPageCounter::kResetEvent, 0, channelItem("Fuel"));
    // The event was added to the document directly and not through the page, so the page has to be
    // told to read its rows again.
    page.reload();
    // The test stops here if the row is empty, since the checks after unbinding would then pass
    // without showing anything.
    ASSERT_FALSE(page.triggerSelector(0).isEmpty());
    const int before = history.position();
    page.setChannel({});
    EXPECT_FALSE(page.IsEnabled());
    EXPECT_FALSE(page.triggersHeading()->IsShown());
    EXPECT_TRUE(page.triggerSelector(0).isEmpty()) << "the row shows the empty state";
    EXPECT_EQ(history.position(), before) << "unbinding records nothing";
    // The events are asked for in the store, because an empty row on the page could mean either
    // that nothing is shown or that the event was deleted.
    EXPECT_EQ(events.eventsOfTrigger(channelItem("Fuel"), ChannelEditorPageCounter::kResetEvent, 0).size(), 1u)
        << "the reset event stays";
    // Binding the same channel again must bring the row back, which shows that the empty state was
    // display alone.
    page.setChannel(channel(u"Fuel"));
    EXPECT_FALSE(page.triggerSelector(0).isEmpty());
}

TEST_F(CounterPageTest, TheEventsLinkOpensTheEventsPage)
{
    int opened = 0;
    // The opener is set on another page's class, and this page's link uses it too. It captures a
    // local counter by reference, so it must not outlive the test.
    channels::ChannelEditorPageFreeze::setEventsPageOpener([&] { ++opened; });
    ChannelEditorPageCounter& page = bind(makerOf<channels::ChannelEditorPageDistanceCountdown>(), u"Flag");
    page.eventsLink()->clicked.emit();
    EXPECT_EQ(opened, 1);
    // An empty opener is put back before the counter goes out of scope; a later click would
    // otherwise write to a variable that no longer exists.
    channels::ChannelEditorPageFreeze::setEventsPageOpener({});
}

TEST_F(CounterPageTest, TheChannelEditorFindsEachPageByItsType)
{
    // The pages are registered before the editor is asked for them, as pageFor finds a page by its
    // channel type through this registration.
    channels::registerConversionPages();
    auto* editor = new channels::ChannelEditor(frame_, 0);
    const struct {
        ChannelSensorType type;
        const char* page;
    } cases[] = {
        {ChannelSensorType::CalibrationFactor, "ChannelEditorPageCalibrationFactor"},
        {ChannelSensorType::DistanceCountdown, "ChannelEditorPageDistanceCountdown"},
        {ChannelSensorType::DistanceTrip, "ChannelEditorPageDistanceTrip"},
        {ChannelSensorType::Fuel, "ChannelEditorPageFuel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        auto* page = dynamic_cast<ChannelEditorPageCounter*>(editor->pageFor(c.type));
        // Null means either that no page is registered for the type or that it is not a counter
        // page. The test stops because the design is read through this pointer next.
        ASSERT_NE(page, nullptr);
        EXPECT_STREQ(page->design().className, c.page);
    }
    editor->Destroy();
}

TEST_F(CounterPageTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        for (const PageCase& c : pageCases()) {
            // The theme is set anew for each picture and before the page is made, so that the page
            // is built and drawn in the same colours.
            const zarn::test::ScopedTheme theme(dark);
            open();
            // The reset event fills a trigger row, so the pictures show one in use and not just
            // empty ones.
            addEvent(0, 1, ChannelEditorPageCounter::kResetEvent, 0, channelItem("Fuel"));
            ChannelEditorPageCounter& page = bind(c.make, u"Fuel");
            // The pages do not all have both boxes, and checkBox gives null for one that is
            // missing. Ticking those that exist puts their dependent fields into the enabled state
            // for the picture.
            for (const uint16_t vid : {VID_BOOL, VID_RESET_VALUE})
                if (gw::CheckBox* box = page.checkBox(vid)) {
                    clickBox(*box);
                    EXPECT_TRUE(box->GetValue()) << vid;
                }
            page.Refresh();
            page.Update();
            // The page must have been painted on the screen first, or the picture could be taken
            // of a window with nothing drawn in it yet.
            ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(page); }));
            // The toolkit animates a tick; the picture shows where it ends.
            const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
            // The condition depends on the clock alone, which turns the wait into a pause of 400
            // ms. The events left over are then processed before the picture.
            zarn::test::waitUntil([&] { return std::chrono::steady_clock::now() >= settled; });
            zarn::test::drainEvents();
            for (const uint16_t vid : {VID_BOOL, VID_RESET_VALUE})
                if (gw::CheckBox* box = page.checkBox(vid)) {
                    // The ticks are checked once more, because events handled during the wait
                    // could have refilled the page and cleared them, and the picture would then
                    // show the wrong state.
                    EXPECT_TRUE(box->GetValue()) << "after drawing " << vid;
                }
            EXPECT_TRUE(zarn::test::saveControlPng(page, wxString::FromUTF8(std::string(c.what) +
                                                                             (dark ? "-dark" : "-light"))));
        }
    }
}

} // namespace counterpage_test
