// The channel editor as the Channels tab drives it: the rows each kind of
// channel gets, "{Multiple}", the page cache, switching the conversion type
// and undoing it, sharing and the refusal to edit a conversion shared with
// a predefined channel, the type selector per display and mode, the
// conversion's Copy and Paste and its context menu, and pictures in both
// themes.

#include "../model/ChannelDocument.h"
#include "../view/ProgramIcons.h"
#include "PageTestSupport.h"
#include "zarn/testing/MemoryClipboard.h"

#include <channels/filters/ChannelFilterListPicker.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/pages/ChannelConversionType.h>
#include <channels/pages/ChannelEditor.h>
#include <channels/pages/ChannelSensorTypeSelector.h>
#include <channels/pages/ConversionPages.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/sensors/SensorClipboard.h>
#include <setup/sensors/SensorItems.h>

#include <opalite/ItemXmlWriter.h>
#include <opalite/Session.h>

#include <opalite5/Identifiers.h>

#include <qmr/units/UnitSelector.h>

#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>

#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/values/DataBoundComboBox.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/gui/wx/text/RichTextEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/ToggleButton.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using channeltest::FileBuilder;
using channeltest::RecordingPage;
using channels::ChannelEditor;
using zarn::String;
using T = ChannelSensorType;

// The two-channel setup, a CAN input, and channels of the kinds whose rows differ.
void editorChannels(FileBuilder& f)
{
    channeltest::twoChannels(f);
    f.append(f.setupItem, TID_MOTEC_CAN_SOURCE, "ECU Gear");
    // Capturing f by reference is fine here because the lambda is used only while this function
    // runs. A null source leaves the channel without an input.
    const auto withSensor = [&f](const char* name, uint16_t tid, const char* source) {
        channeltest::outputWithSensor(f, name, tid, source);
    };
    withSensor("Gear", TID_SCALAR, "ECU Gear");
    withSensor("Scaled", TID_SCALAR, "Water");
    withSensor("Calc", TID_MATHS, nullptr);
    withSensor("Flip", TID_TOGGLE_SSR, "AN1");
    withSensor("Msg", TID_BIT_STRING, "Water");
    // Output type 2 makes the channel a text channel. The type test at the end shows this on its
    // own: a channel with this setting and no sensor counts as Text.
    f.set("Msg", VID_OUTPUT_TYPE, uint16_t{2});
    // No sensor at all, so the channel has no conversion type and the editor has no page to show
    // for it.
    f.output("Bare");
    withSensor("FixedCalc", TID_MATHS, nullptr);
    f.set("FixedCalc", VID_PREDEFINED, uint8_t{1});
    withSensor("Fixed", TID_SCALAR, "AN1");
    f.set("Fixed", VID_PREDEFINED, uint8_t{1});
    // One sensor linked to three channels makes a shared conversion. The loop must link to this
    // single item; appending one for each channel would give three separate conversions.
    f.append(f.setupItem, TID_SCALAR, "twin scalar");
    for (const char* twin : {"Twin1", "Twin2", "Twin3"}) {
        f.output(twin);
        f.link(twin, 65, "twin scalar");
    }
    f.append(f.setupItem, TID_SCALAR, "pre scalar");
    for (const char* sharer : {"PreA", "UserB"}) {
        f.output(sharer);
        f.link(sharer, 65, "pre scalar");
    }
    // PreA is predefined and UserB is not, yet both use the same sensor. Editing it through UserB
    // would change the predefined channel as well, which is the case the refusal test needs.
    f.set("PreA", VID_PREDEFINED, uint8_t{1});
}

// The types whose pages are replaced by recording ones. Each needs its case in tidOf, which
// otherwise answers 0 for the sensor the page expects.
const T kRecordedTypes[] = {T::Linear, T::Function, T::Maths, T::Toggle, T::Text, T::EcuText};

// The editor is driven as the tab would do it: a list model, a setup and then selections. The
// conversion pages are RecordingPages, so a test can ask which page was shown, how often one was
// made and which channel it holds, without the behaviour of the real pages coming in.
class ChannelEditorTest : public zarn::test::WxAppTest<channeltest::ChannelDocumentTest> {
protected:
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        channeltest::useProgramIcons();
        open(editorChannels);
        // Before the editor: it makes the Linear page when it is built.
        for (const T type : kRecordedTypes) {
            // type is captured by value because each factory outlives its turn of the loop. The
            // page belongs to its parent window; made_ just remembers it.
            ChannelEditor::setPageFactory(type, [this, type](wxWindow* parent) {
                auto* page = new RecordingPage(parent, tidOf(type));
                made_.push_back(page);
                return page;
            });
        }
        frame_ = new wxFrame(nullptr, wxID_ANY, "editor", wxDefaultPosition, wxSize(760, 560));
        // The second argument chooses the mode: 0 is the full editor, while
        // TheSelectorOffersTheDisplaysTypesAndTheRestrictedModeFive passes 1 for the restricted
        // one.
        editor_ = new ChannelEditor(frame_, 0);
        frame_->Show();
        // Held by the fixture, because the tests look up rows in this same list and some bind
        // further editors to it.
        list_ = channels->getFilterModel(0x400 | 0x800);
        editor_->setChannelModel(list_);
        editor_->setSetup(model);
        zarn::test::drainEvents();
    }
    // Runs against the order of SetUp: the windows first, then the page factories, then the list,
    // and the document with the base class last. Each of them may refer to what is released after
    // it.
    void TearDown() override
    {
        frame_->Destroy();
        zarn::test::drainEvents();
        for (uint32_t type = 0; type < 25; ++type)
            ChannelEditor::setPageFactory(static_cast<T>(type), {});
        // Let go before the base class takes down the document the list was made from.
        list_ = {};
        ChannelDocumentTest::TearDown();
    }
    // Has to name a TID for each type in kRecordedTypes. A type outside that list gives 0.
    static uint16_t tidOf(T type)
    {
        switch (type) {
        case T::Linear: return TID_SCALAR;
        case T::Function: return TID_FUNCTION;
        case T::Maths: return TID_MATHS;
        case T::Toggle: return TID_TOGGLE_SSR;
        case T::Text: return TID_BIT_STRING;
        case T::EcuText: return TID_COMSTR;
        default: return 0;
        }
    }

    // Turns names into a selection. The rows come from list_, the filtered list the editor works
    // with, where a channel can have another row than in the whole channel model.
    zarn::ModelSelection rowsOf(std::initializer_list<const char16_t*> names) const
    {
        zarn::ModelSelection selection;
        for (const char16_t* name : names)
            selection.add(list_->indexOf(zarn::GuardedPtr<Channel>(&unified(name))));
        return selection;
    }
    void select(std::initializer_list<const char16_t*> names) { editor_->setSelection(rowsOf(names)); }
    // As the user clicks the type's radio button.
    void clickType(T type)
    {
        wxRadioButton* radio = editor_->typeSelector()->button(type);
        ASSERT_NE(radio, nullptr);
        // Setting a wxRadioButton from code sends no event, so the click has to be made by hand
        // below. The button is set first because that is the state a handler finds after a real
        // click.
        radio->SetValue(true);
        wxCommandEvent click(wxEVT_RADIOBUTTON, radio->GetId());
        click.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(click);
    }
    // As the user presses "Edit Shared".
    void pressEditShared()
    {
        editor_->editSharedButton()->SetValue(true);
        // The handler is called directly, with the state the button has just been given. When the
        // editor refuses, it releases the button again, so a test has to read the button
        // afterwards and not assume it is down.
        editor_->onEditSharedToggled(true);
    }
    std::string nameText() const { return editor_->nameField()->GetValue().utf8_string(); }
    // The editor again, in a frame of the size in the input area, active;
    // the caller holds UiInputLock.
    void openForInput(const wxSize& size)
    {
        // The editor is built anew, so pointers into the old one taken before this call are no
        // longer usable. made_ still lists the old frame's pages too; the tests that use this
        // helper go through editor_ instead.
        frame_->Destroy();
        zarn::test::drainEvents();
        frame_ = new wxFrame(nullptr, wxID_ANY, "editor", wxDefaultPosition, size);
        // The position is worked out from the size the frame really has, which is known once it
        // exists.
        frame_->SetPosition(zarn::test::inputAreaFor(frame_->GetSize()));
        editor_ = new ChannelEditor(frame_, 0);
        editor_->setChannelModel(list_);
        editor_->setSetup(model);
        // A failed ASSERT leaves this helper but not the test that called it, so the callers check
        // HasFatalFailure() next.
        ASSERT_TRUE(zarn::test::activate(*frame_));
    }
    // Null when there is no current page, and also when the current page is not a RecordingPage.
    RecordingPage* shownPage() const { return dynamic_cast<RecordingPage*>(editor_->currentPage()); }

    wxFrame* frame_ = nullptr;
    ChannelEditor* editor_ = nullptr;
    zarn::RefCountedGuardedPtr<channels::ChannelFilterModel> list_;
    // In the order they were made. The front one is the Linear page, which the editor makes when
    // it is built.
    std::vector<RecordingPage*> made_;
};

// rows is what gets selected. The name field is enabled in the single-row case alone, and with
// several rows it shows a placeholder instead of a name.
struct SelectionCase {
    const char* what;
    std::vector<const char16_t*> rows;
    const char* shownName;
    bool nameEnabled;
};

class ChannelEditorSelectionTest : public ChannelEditorTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(ChannelEditorSelectionTest, OneRowIsEditedAndTwoShowMultiple)
{
    const SelectionCase& c = GetParam();
    // Each case starts from an editor filled with Oil. The empty and the multiple selection then
    // have to clear something, which a fresh editor would not show.
    select({u"Oil"});
    zarn::ModelSelection selection;
    for (const char16_t* name : c.rows)
        selection.add(list_->indexOf(zarn::GuardedPtr<Channel>(&unified(name))));
    editor_->setSelection(selection);
    EXPECT_EQ(nameText(), c.shownName);
    EXPECT_EQ(editor_->nameField()->IsEnabled(), c.nameEnabled);
    // Zero rows and several rows behave alike except for the name text: no channel is bound, and
    // the units and the conversion are hidden.
    const bool one = c.rows.size() == 1;
    EXPECT_EQ(editor_->channel().get() != nullptr, one);
    EXPECT_EQ(editor_->showsEmptyState(), !one);
    EXPECT_EQ(editor_->displayUnits()->IsShown(), one) << "units rows";
    EXPECT_EQ(editor_->pageArea()->IsShown(), one) << "conversion section";
    EXPECT_EQ(editor_->typeSelector()->IsShown(), one);
    EXPECT_TRUE(editor_->primaryInput()->IsShown()) << "the input row stays, disabled";
    EXPECT_EQ(editor_->primaryInput()->IsEnabled(), one);
    EXPECT_EQ(editor_->filterPicker()->IsShown(), one);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelEditorSelectionTest,
                         ::testing::Values(SelectionCase{"one", {u"Water"}, "Water", true},
                                           SelectionCase{"none", {}, "", false},
                                           SelectionCase{"two", {u"Oil", u"Water"}, "{Multiple}", false},
                                           SelectionCase{"three", {u"Oil", u"Water", u"Calc"}, "{Multiple}", false}),
                         [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.what; });

// What a channel is expected to show. unitsShown stands for the display and the output units
// together, and conversionShown for the page area, the type selector and the share button, since
// these come and go as one.
struct RowsCase {
    const char16_t* channel;
    bool nameEnabled;
    bool inputShown;
    bool inputEnabled;
    bool unitsShown;
    bool inputUnitsEnabled;
    bool conversionShown;
};

TEST_F(ChannelEditorTest, EachKindOfChannelShowsItsRows)
{
    const RowsCase cases[] = {
        {u"Scaled", true, true, true, true, true, true},
        // Its analogue input is not among the numeric channels listed, so
        // the picker shows it greyed; the next rows open it again.
        {u"Oil", true, true, false, true, true, true},
        // Maths reads its inputs from its script.
        {u"Calc", true, true, false, true, false, true},
        {u"Flip", true, false, false, true, true, true},
        // A text channel has no units.
        {u"Msg", true, true, true, false, false, true},
        // A predefined channel keeps its name and, as a linear one, hides its conversion.
        {u"Fixed", false, true, false, true, false, false},
    };
    // One editor goes through all the rows in turn, so each channel must also bring back what the
    // one before it hid. Msg after Flip, for instance, needs the input row again and loses the
    // units.
    for (const RowsCase& c : cases) {
        select({c.channel});
        const std::string name = zarn::toUtf8(std::u16string_view(c.channel));
        EXPECT_EQ(editor_->nameField()->IsEnabled(), c.nameEnabled) << name;
        EXPECT_EQ(editor_->primaryInput()->IsShown(), c.inputShown) << name;
        EXPECT_EQ(editor_->primaryInputLabel()->IsShown(), c.inputShown) << name;
        // A hidden input row has no meaningful enabled state. For Flip the inputEnabled column is
        // therefore not compared.
        if (c.inputShown) {
            EXPECT_EQ(editor_->primaryInput()->IsEnabled(), c.inputEnabled) << name;
        }
        EXPECT_EQ(editor_->displayUnits()->IsShown(), c.unitsShown) << name;
        EXPECT_EQ(editor_->outputUnits()->IsShown(), c.unitsShown) << name;
        EXPECT_EQ(editor_->inputUnits()->IsEnabled(), c.inputUnitsEnabled) << name;
        EXPECT_EQ(editor_->pageArea()->IsShown(), c.conversionShown) << name;
        EXPECT_EQ(editor_->typeSelector()->IsShown(), c.conversionShown) << name;
        EXPECT_EQ(editor_->shareFromButton()->IsShown(), c.conversionShown) << name;
    }
}

TEST_F(ChannelEditorTest, MatchPreferencesShowsThePreferencesButtonAndItsWarning)
{
    select({u"Oil"});
    // The test needs Oil to start out matching the preferences; otherwise the change to Override
    // below would prove nothing.
    ASSERT_EQ(unified(u"Oil").unitsMode(), ChannelEditor::MatchPreferences);
    EXPECT_EQ(editor_->unitsModeBox()->value(), std::optional<int>(ChannelEditor::MatchPreferences));
    EXPECT_TRUE(editor_->unitPreferencesButton()->IsShown());
    // Whether the warning shows depends on the setup: it appears when the unit preferences are not
    // automatic. The expectation follows the model instead of assuming either state.
    EXPECT_EQ(editor_->unitsWarning()->IsShown(), !model->unitPreferencesAutomatic());
    // The user picks Override: one step, and the button goes.
    editor_->unitsModeBox()->setSelection(0);
    // Stands in for the event of the box. Entry 0 must be Override, as the mode read back from the
    // channel confirms.
    editor_->onUnitsModeChanged();
    EXPECT_EQ(lastStep(), "Change units mode");
    EXPECT_EQ(unified(u"Oil").unitsMode(), ChannelEditor::Override);
    EXPECT_FALSE(editor_->unitPreferencesButton()->IsShown());
    EXPECT_FALSE(editor_->unitsWarning()->IsShown());
}

TEST_F(ChannelEditorTest, ThePagesAreMadeOnceAndKept)
{
    // Nothing has been selected yet, so this page was made by the editor itself. It also proves
    // that the factories were in place before the editor was built.
    ASSERT_EQ(made_.size(), 1u) << "the Linear page comes with the editor";
    EXPECT_EQ(editor_->pageCache().count(T::Linear), 1u);
    RecordingPage* linear = made_.front();
    select({u"Oil"});
    EXPECT_EQ(shownPage(), linear);
    // Showing a page also binds it: the page holds the very channel the editor has.
    EXPECT_EQ(linear->channel().get(), editor_->channel().get());
    select({u"Water"});
    ASSERT_EQ(made_.size(), 2u);
    EXPECT_EQ(shownPage(), made_.back());
    // The page that is left is hidden, not destroyed, or it could not come back for Oil below.
    EXPECT_FALSE(linear->IsShown());
    select({u"Oil"});
    EXPECT_EQ(shownPage(), linear);
    EXPECT_EQ(made_.size(), 2u) << "reused, not made again";
    EXPECT_EQ(editor_->pageCache().size(), 2u);
    // A channel without a conversion type leaves the page area as it was.
    select({u"Bare"});
    // With no type there is no page to switch to. The Linear page stays current, but its area is
    // hidden, so the user does not see a page that belongs to another channel.
    EXPECT_EQ(shownPage(), linear);
    EXPECT_FALSE(editor_->pageArea()->IsShown());
    EXPECT_EQ(editor_->typeSelector()->selectedType(), T::Linear) << "no button for None";
    // Each page that was shown fits the type of its channel, so binding had nothing to convert and
    // the history is still at its start.
    EXPECT_EQ(history.position(), 0) << "showing pages wrote nothing";
}

TEST_F(ChannelEditorTest, PickingAnotherTypeConvertsTheChannelInOneStepThatUndoes)
{
    select({u"Oil"});
    const int before = history.position();
    clickType(T::Maths);
    EXPECT_EQ(channels::channelConversionType(unified(u"Oil")), T::Maths);
    // The new sensor and the binding of the Maths page to it are one step. A page that converted
    // the channel once more would make it two.
    EXPECT_EQ(history.position(), before + 1);
    EXPECT_EQ(lastStep(), "Change sensor type on channel Oil");
    ASSERT_NE(shownPage(), nullptr);
    EXPECT_EQ(shownPage()->sensorItem()->tid(), TID_MATHS);
    EXPECT_EQ(editor_->typeSelector()->selectedType(), T::Maths);
    EXPECT_FALSE(editor_->primaryInput()->IsEnabled()) << "the refresh followed the new type";

    history.undo();
    EXPECT_EQ(channels::channelConversionType(unified(u"Oil")), T::Linear);
    EXPECT_EQ(editor_->typeSelector()->selectedType(), T::Linear);
    ASSERT_NE(shownPage(), nullptr);
    // Undo brings back the page from the cache and does not make a second Linear page.
    EXPECT_EQ(shownPage(), made_.front());
    EXPECT_EQ(shownPage()->sensorItem()->tid(), TID_SCALAR);
    // If the Linear page were bound while the sensor was still the Maths one, it would convert it
    // and write a new step. An unchanged position shows that the document was restored first.
    EXPECT_EQ(history.position(), before) << "re-showing the Linear page converts nothing";

    // The type the channel has already: bound again, no step.
    clickType(T::Linear);
    EXPECT_EQ(history.position(), before);
}

// "ECU Text" needs a CAN input. Without one its button looks disabled in
// both themes (its label drawn grey, as far from its background as disabled
// text is), says why on the pointer (its tip) and on a click (a message),
// and the click changes nothing; with one it is drawn and taken like the
// other types. The user's clicks go through the X server.
TEST_F(ChannelEditorTest, EcuTextNeedsACanInput)
{
    // Held for the whole test, because the clicks use the real pointer, which other tests running
    // on the same display would move. openForInput expects its caller to hold it.
    const zarn::test::UiInputLock lock;
    const std::string reason = "ECU Text needs a primary input received over CAN.";
    // The label's colour as drawn: of the pixels in the label's first
    // letters, the one furthest in contrast from the button's background.
    const auto labelContrast = [](wxWindow& radio) {
        const wxImage shown = zarn::test::controlBitmap(radio).ConvertToImage();
        // The background is sampled near the top right corner, two pixels in from the edge, where
        // neither the round box nor the first letters reach.
        const wxColour background(shown.GetRed(shown.GetWidth() - 2, 1), shown.GetGreen(shown.GetWidth() - 2, 1),
                                  shown.GetBlue(shown.GetWidth() - 2, 1));
        // A contrast ratio of 1 means equal colours, the least there is. The scan skips the box,
        // which is about as wide as the button is high: at a height of 24 it covers x from 28 to
        // 63, or less when the button is narrower. The strongest contrast found is taken for the
        // colour of the letters, since their smoothed edges lie closer to the background.
        double best = 1;
        // Past the round box, over the first letters of the label.
        for (int y = 0; y < shown.GetHeight(); ++y)
            for (int x = shown.GetHeight() + 4; x < std::min(shown.GetWidth(), shown.GetHeight() + 40); ++x)
                best = std::max(best, zarn::gui::wx::contrastRatio(
                                          wxColour(shown.GetRed(x, y), shown.GetGreen(x, y), shown.GetBlue(x, y)),
                                          background));
        return best;
    };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The theme is set before the editor is opened, so that the windows are created with its
        // colours.
        const zarn::test::ScopedTheme theme(dark);
        // Tall enough to show every type without scrolling.
        openForInput(wxSize(760, 700));
        ASSERT_FALSE(HasFatalFailure());
        // Oil reads the analogue input AN1, so ECU Text is not available to it.
        select({u"Oil"});
        zarn::test::drainEvents();
        wxRadioButton* ecu = editor_->typeSelector()->button(T::EcuText);
        wxRadioButton* linear = editor_->typeSelector()->button(T::Linear);
        ASSERT_NE(ecu, nullptr);
        ASSERT_TRUE(linear->GetValue());
        // The column of types scrolls. A button outside the visible part could be missed by the
        // real click below and would look as if nothing had happened.
        ASSERT_TRUE(editor_->typeColumn()->GetScreenRect().Contains(ecu->GetScreenRect())) << "in view";
        // Both labels drawn, not only their background: in the dark theme
        // the background alone already differs from a window not yet painted.
        ASSERT_TRUE(
            zarn::test::waitUntil([&] { return zarn::test::showsText(*ecu) && zarn::test::showsText(*linear); }));
        zarn::test::drainEvents();
        const double disabled = labelContrast(*ecu);
        const double enabled = labelContrast(*linear);
        EXPECT_EQ(ecu->GetForegroundColour(), zarn::gui::wx::systemColour(zarn::gui::wx::SystemColour::GreyText));
        // Measured against a normal label in the same theme, so that no fixed colour is needed.
        // With a contrast of 12 for Linear, for example, ECU Text must stay below 9.
        EXPECT_LT(disabled, 0.75 * enabled) << "the label is drawn grey: " << disabled << " against " << enabled;
        EXPECT_EQ(ecu->GetToolTipText().utf8_string(), reason) << "the pointer learns why";
        EXPECT_TRUE(zarn::test::saveControlPng(*editor_->typeSelector(),
                                               dark ? "EcuTextWithoutCan-dark" : "EcuTextWithoutCan-light"));

        // A click says why and changes nothing.
        const int before = history.position();
        // While the count is above zero a message is recorded instead of opened. A real modal box
        // would hold up the click and with it the test.
        ++zarn::gui::wx::messageBoxSuppressCount();
        // Drops the message of the round before, so the text read below must come from this click.
        zarn::gui::wx::msgbox::clearAutomationLastError();
        zarn::test::clickWindow(*ecu);
        --zarn::gui::wx::messageBoxSuppressCount();
        EXPECT_EQ(zarn::toUtf8(zarn::gui::wx::msgbox::automationLastError()), reason);
        EXPECT_TRUE(linear->GetValue()) << "the channel's own type stays checked";
        // A radio button takes the mark when it is clicked. The selector has to hand it back, or
        // the shown type would no longer match the channel.
        EXPECT_FALSE(ecu->GetValue());
        EXPECT_EQ(history.position(), before) << "nothing is converted";

        // With a CAN input it is a type like the others.
        select({u"Gear"});
        zarn::test::drainEvents();
        // The colours are compared from pixels, so the button is drawn again and seen on screen
        // first; otherwise the grey label could still be measured.
        ecu->Refresh();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*ecu); }));
        zarn::test::drainEvents();
        EXPECT_NE(ecu->GetForegroundColour(), zarn::gui::wx::systemColour(zarn::gui::wx::SystemColour::GreyText));
        EXPECT_GT(labelContrast(*ecu), 0.9 * labelContrast(*linear));
        EXPECT_TRUE(ecu->GetToolTipText().empty());
    }
    // And a click on it converts the channel.
    zarn::gui::wx::msgbox::clearAutomationLastError();
    // The conversion comes after the loop, with Gear still selected in the last editor. Inside the
    // loop it would change the document, and the second theme would start with a Gear that is
    // already ECU Text.
    const int before = history.position();
    zarn::test::clickWindow(*editor_->typeSelector()->button(T::EcuText));
    // The text was cleared just before the click, so an empty one means that no reason was given
    // this time.
    EXPECT_EQ(zarn::toUtf8(zarn::gui::wx::msgbox::automationLastError()), "");
    EXPECT_EQ(history.position(), before + 1) << "the click converts the channel";
    EXPECT_EQ(editor_->typeSelector()->selectedType(), T::EcuText);
}

// A channel name typed into the primary input while the document changes
// elsewhere (the editor shows every change again): the typing is kept, and
// Enter picks the channel typed.
TEST_F(ChannelEditorTest, ANameTypedInThePrimaryInputOutlivesADocumentChange)
{
    // The keys go to whichever window has the keyboard, so no other test may take the focus while
    // this one types.
    const zarn::test::UiInputLock lock;
    openForInput(wxSize(760, 560));
    ASSERT_FALSE(HasFatalFailure());
    select({u"Scaled"});
    zarn::test::drainEvents();
    channels::ChannelPicker& input = *editor_->primaryInput();
    zarn::test::clickWindow(*input.textEdit());
    // The focus arrives some time after the click. Keys sent too early would go to another window.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == input.textEdit(); }));
    // Selects the name already in the field, so that typing replaces it and is not added to
    // "Water".
    zarn::test::pressKey('a', wxMOD_CONTROL);
    zarn::test::typeKeys("Twi");
    // Three channels start with "Twi" and none is called that, so the text is unfinished and no
    // channel can have been picked from it by its full name.
    ASSERT_EQ(input.textEdit()->GetValue().utf8_string(), "Twi");
    // Another channel renamed meanwhile: the editor refreshes.
    channels->renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(&unified(u"Bare")), String(u"Bare2"));
    zarn::test::drainEvents();
    EXPECT_EQ(input.textEdit()->GetValue().utf8_string(), "Twi") << "the typing is kept";
    // The typing continues where it stopped. If the refresh had moved the cursor or selected the
    // text, the result would not be "Twin2".
    zarn::test::typeKeys("n2");
    EXPECT_EQ(input.textEdit()->GetValue().utf8_string(), "Twin2");
    zarn::test::pressKey(WXK_RETURN);
    ASSERT_TRUE(input.getChannel());
    EXPECT_EQ(zarn::toUtf8(input.getChannel()->name()), "Twin2");
}

TEST_F(ChannelEditorTest, ASharedConversionIsEditedOnlyWhileEditSharedIsPressed)
{
    select({u"Twin1"});
    EXPECT_TRUE(editor_->capabilities().has(channels::ChannelEditorCapabilities::ConversionShared));
    EXPECT_TRUE(editor_->sharedStatus()->IsShown());
    EXPECT_TRUE(editor_->infoText()->IsShown());
    // The list names the other users of the conversion, not Twin1 itself.
    EXPECT_EQ(editor_->infoText()->GetValue().utf8_string(), "Conversion shared with:\nTwin2\nTwin3");
    EXPECT_TRUE(editor_->unshareButton()->IsEnabled());
    // Closed by default, since an edit here would also change Twin2 and Twin3. The output units
    // belong to the shared conversion and are closed with it.
    EXPECT_FALSE(editor_->pageArea()->IsEnabled());
    EXPECT_FALSE(editor_->outputUnits()->IsEnabled());

    pressEditShared();
    EXPECT_TRUE(editor_->editSharedButton()->GetValue());
    EXPECT_TRUE(editor_->pageArea()->IsEnabled());
    EXPECT_TRUE(editor_->outputUnits()->IsEnabled());
    // Another channel releases it.
    select({u"Twin2"});
    // Twin2 uses the same conversion, yet the permission does not carry over: it holds for the
    // channel it was given on.
    EXPECT_FALSE(editor_->editSharedButton()->GetValue());
    EXPECT_FALSE(editor_->pageArea()->IsEnabled());

    // Un-share: the channel gets its own copy, one step that undoes.
    editor_->onUnshare();
    EXPECT_EQ(lastStep(), "Unshare sensor");
    // Twin2 now has a conversion of its own, so the page opens without Edit Shared and there is
    // nothing left to un-share.
    EXPECT_FALSE(unified(u"Twin2").isSensorShared());
    EXPECT_FALSE(editor_->sharedStatus()->IsShown());
    EXPECT_FALSE(editor_->infoText()->IsShown());
    EXPECT_TRUE(editor_->pageArea()->IsEnabled());
    EXPECT_FALSE(editor_->unshareButton()->IsEnabled());
    // Undo links the shared conversion again, and the editor has to show the shared state without
    // a new selection.
    history.undo();
    EXPECT_TRUE(unified(u"Twin2").isSensorShared());
    EXPECT_TRUE(editor_->sharedStatus()->IsShown());
}

TEST_F(ChannelEditorTest, EditingAConversionSharedWithAPredefinedChannelIsRefused)
{
    // Created before the button is pressed, because it collects just what is logged during its
    // lifetime.
    const zarn::test::ScopedMemoryLogger log;
    ++zarn::gui::wx::messageBoxSuppressCount();
    select({u"UserB"});
    // The button can be pressed, so the refusal has to come from the handler. With a disabled
    // button the test would show nothing about it.
    ASSERT_TRUE(editor_->editSharedButton()->IsEnabled());
    pressEditShared();
    // Taken back before the first expectation, so the count is balanced whatever the checks below
    // find.
    --zarn::gui::wx::messageBoxSuppressCount();
    EXPECT_FALSE(editor_->editSharedButton()->GetValue()) << "the toggle is released";
    EXPECT_FALSE(editor_->pageArea()->IsEnabled());
    bool told = false;
    for (const std::string& line : log.lines())
        told = told || line.find("Cannot edit conversion that is shared with a predefined channel.") !=
                           std::string::npos;
    EXPECT_TRUE(told) << "the refusal is logged while message boxes are suppressed";
    // A predefined sharer is not listed: only the channel's own sharers are.
    EXPECT_EQ(editor_->infoText()->GetValue().utf8_string(), "Conversion shared with:\nPreA");
}

TEST_F(ChannelEditorTest, PrimaryInputAndClonedUnitsAreOneStepEach)
{
    select({u"Scaled"});
    // Scaled is used because its input Water is in the picker's list and the picker is therefore
    // enabled. For Oil it would be grey.
    ASSERT_TRUE(editor_->primaryInput()->IsEnabled());
    // The user picks Oil as the input.
    editor_->primaryInput()->setChannel(zarn::GuardedPtr<Channel>(&unified(u"Oil")));
    EXPECT_EQ(lastStep(), "Set primary source on channel 'Scaled'");
    // An ASSERT, since the next line reads the name of this source and needs one to be there.
    ASSERT_TRUE(unified(u"Scaled").source(1));
    EXPECT_EQ(nameOf(unified(u"Scaled").source(1).get()), "Oil");
    EXPECT_EQ(editor_->primaryInput()->getChannel().get(), &unified(u"Oil"));
    const int steps = history.position();
    editor_->onCloneInputUnits();
    // Counted against the position after the new input, so cloning the units has to be a step of
    // its own.
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(lastStep(), "Clone input units on \"Scaled\"");
    history.undo();
    history.undo();
    // The first undo takes back the units and the second the input. The picker is compared too,
    // because it has to follow an undo that it did not cause.
    EXPECT_EQ(nameOf(unified(u"Scaled").source(1).get()), "Water");
    EXPECT_EQ(editor_->primaryInput()->getChannel().get(), &unified(u"Water"));
}

TEST_F(ChannelEditorTest, HidingTheEditorReleasesEditShared)
{
    select({u"Twin1"});
    pressEditShared();
    ASSERT_TRUE(editor_->editSharedButton()->GetValue());
    // The selection is the same before and after, so it is the hiding itself that releases the
    // button. The page area must be closed again as well, not just the button raised.
    editor_->Show(false);
    editor_->Show(true);
    EXPECT_FALSE(editor_->editSharedButton()->GetValue());
    EXPECT_FALSE(editor_->pageArea()->IsEnabled());
}

TEST_F(ChannelEditorTest, RenamingIsOneStepAndTheSameNameWritesNothing)
{
    select({u"Oil"});
    // Leaving the field without a change commits the same name. That must not leave an empty step
    // in the history.
    editor_->onNameCommitted(String(u"Oil"));
    EXPECT_EQ(history.position(), 0);
    editor_->onNameCommitted(String(u"Pressure"));
    EXPECT_EQ(lastStep(), "Rename channel 'Oil' to 'Pressure'");
    // The field shows the name as the document now has it.
    EXPECT_EQ(nameText(), "Pressure");
    history.undo();
    EXPECT_EQ(nameText(), "Oil") << "the batch's end refreshed the name";
}

TEST_F(ChannelEditorTest, ARemovedChannelLeavesTheEditorEmpty)
{
    select({u"Oil"});
    // Taken while the page is still bound, to check afterwards that it has let go of the removed
    // channel.
    RecordingPage* linear = made_.front();
    // The removal goes through the whole channel model, as if made elsewhere, so the row is looked
    // up there and not in list_. The editor has to notice that its channel is gone.
    ASSERT_TRUE(channels->removeRows(zarn::ModelSelection(zarn::ModelIndex(channels->rowOf(unified(u"Oil")), 0))));
    EXPECT_FALSE(editor_->channel());
    // The selection must go with the channel. A row kept here would point at whichever channel
    // moved up into its place.
    EXPECT_TRUE(editor_->selection().isEmpty());
    EXPECT_TRUE(editor_->showsEmptyState());
    // The page stays in the cache, so it would hold on to a channel that no longer exists unless
    // the editor unbinds it.
    EXPECT_FALSE(linear->channel());
}

TEST_F(ChannelEditorTest, TheSelectorOffersTheDisplaysTypesAndTheRestrictedModeFive)
{
    channels::ChannelSensorTypeSelector& all = *editor_->typeSelector();
    EXPECT_EQ(all.types().size(), 21u);
    EXPECT_TRUE(all.button(T::Maths)->IsShown());
    // A type the display lacks still has a button, which is merely hidden. This differs from the
    // restricted mode below, where button() answers null for a type that is not offered.
    EXPECT_FALSE(all.button(T::AudioControl)->IsShown()) << "this display has no audio control";
    EXPECT_EQ(all.types().front().first, T::Function);

    auto* restricted = new ChannelEditor(frame_, 1);
    restricted->setChannelModel(list_);
    std::vector<T> offered;
    for (const auto& [type, radio] : restricted->typeSelector()->types())
        offered.push_back(type);
    // The order counts too: it is the order in which the types are offered.
    EXPECT_EQ(offered, (std::vector<T>{T::Function, T::Linear, T::Text, T::Bitmask, T::EcuText}));
    EXPECT_EQ(restricted->typeSelector()->button(T::Maths), nullptr);
    // A blocked signal makes clicks do nothing.
    select({u"Oil"});
    {
        // The blocker lasts until the end of the block. The radio button still takes the click,
        // but the signal that would start the conversion is not delivered.
        const zarn::SignalBlocker blocked(editor_->typeSelector()->typeSelected);
        clickType(T::Maths);
    }
    EXPECT_EQ(channels::channelConversionType(unified(u"Oil")), T::Linear);
    restricted->Destroy();
}

// The clipboard text of one conversion of a TID with a gain of 3.
String clipboardConversionText(uint16_t tid)
{
    // The items live in a session of their own, apart from the test's document, and are gone when
    // the function returns. Only the text is handed out.
    Opalite5::Session session;
    OP5_ITEM root = session.root();
    EXPECT_EQ(OP5_appendItems(root, tid, 1), 0u);
    const double gain = 3.0;
    // The gain marks the conversion: a test that finds 3 in the channel afterwards knows that the
    // content was pasted, not just the type changed. The call takes an address and a size, so the
    // variable must be a double.
    EXPECT_EQ(OP5_setValue(OP5_getItem(root, tid, 0), VID_MULTIPLIER, &gain, sizeof gain), 0u);
    String text;
    itemToXmlText(root, text);
    return text;
}

// Given for a conversion the channel cannot take, and also for an empty clipboard or text that is
// no store data at all. The other message is for text that begins like store data but cannot be
// read.
const char* const kWrongKind = "Can't paste sensor of this type.";
const char* const kNoSensorData = "Clipboard does not appear to contain valid sensor data.";

// A tid other than 0 makes the test build the clipboard text for it; 0 uses text as it stands,
// where nullopt is an empty clipboard. A null told means that no message is expected.
struct PasteCase {
    const char* what;
    const char16_t* channel;
    // The clipboard's text: a conversion of `tid`, else `text`.
    uint16_t tid;
    std::optional<String> text;
    bool pasted;
    const char* told;
};

class ChannelEditorPasteTest : public ChannelEditorTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(ChannelEditorPasteTest, APastedConversionReplacesTheChannelsOrIsRefusedWithItsReason)
{
    const PasteCase& c = GetParam();
    // The clipboard is in place from here to the end of the test. Without one, copying and pasting
    // fail, as CopyPutsTheConversionOnTheClipboardAndNeedsAChannel shows.
    zarn::test::MemoryClipboard clipboard;
    clipboard.setText(c.tid != 0 ? std::optional<String>(clipboardConversionText(c.tid)) : c.text);
    select({c.channel});
    // Remembered before the paste, to compare with after the undo or the refusal.
    const uint16_t before = unified(c.channel).sensor()->tid();
    const zarn::test::ScopedMemoryLogger log;
    ++zarn::gui::wx::messageBoxSuppressCount();
    // The question and the deed must agree: what canPasteSensor() allows is just what
    // pasteSensor() carries out in the cases below.
    EXPECT_EQ(editor_->canPasteSensor(), c.pasted);
    const bool pasted = editor_->pasteSensor();
    --zarn::gui::wx::messageBoxSuppressCount();
    zarn::test::drainEvents();
    EXPECT_EQ(pasted, c.pasted);
    // depth counts the busy cursors begun and not yet ended. It must be back at 0 after a refusal
    // as well as after a success.
    EXPECT_EQ(clipboard.depth, 0) << "every busy cursor ended";
    if (c.pasted) {
        // Each case starts with a fresh history, so position 1 means that the paste, including a
        // change of type, is a single step.
        EXPECT_EQ(history.position(), 1);
        EXPECT_EQ(lastStep(), "Paste sensor on channel " + zarn::toUtf8(std::u16string_view(c.channel)));
        EXPECT_EQ(unified(c.channel).sensor()->tid(), c.tid);
        // The gain given by clipboardConversionText. Converting the sensor to the right type
        // without its content would not produce it.
        EXPECT_EQ(multiplierOf(*unified(c.channel).sensor()), 3.0);
        EXPECT_EQ(editor_->typeSelector()->selectedType(), channels::channelConversionType(unified(c.channel)))
            << "the editor shows the pasted type";
        history.undo();
        zarn::test::drainEvents();
        EXPECT_EQ(unified(c.channel).sensor()->tid(), before) << "undo takes the paste back";
    } else {
        EXPECT_EQ(history.position(), 0) << "a refusal writes nothing";
        EXPECT_EQ(unified(c.channel).sensor()->tid(), before);
    }
    // True from the start when no message is expected. The || in the loop then skips line.find,
    // which must not be called with a null pointer.
    bool told = c.told == nullptr;
    for (const std::string& line : log.lines())
        told = told || line.find(c.told) != std::string::npos;
    EXPECT_TRUE(told) << (c.told ? c.told : "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelEditorPasteTest,
    ::testing::Values(PasteCase{"sameKind", u"Oil", TID_SCALAR, {}, true, nullptr},
                      // The type is the user's to change: another kind converts it.
                      PasteCase{"otherKind", u"Oil", TID_FUNCTION, {}, true, nullptr},
                      // A predefined maths channel keeps its type.
                      PasteCase{"kindLocked", u"FixedCalc", TID_SCALAR, {}, false, kWrongKind},
                      PasteCase{"noSensorData", u"Oil", 0, String(u"<opalite><scalar"), false, kNoSensorData},
                      // Text that is no store data is not read at all.
                      PasteCase{"plainText", u"Oil", 0, String(u"2.5"), false, kWrongKind},
                      PasteCase{"emptyClipboard", u"Oil", 0, std::nullopt, false, kWrongKind}),
    [](const ::testing::TestParamInfo<PasteCase>& info) { return info.param.what; });

TEST_F(ChannelEditorTest, CopyPutsTheConversionOnTheClipboardAndNeedsAChannel)
{
    select({u"Water"});
    // Tried before a MemoryClipboard exists in this test, so there is nowhere to put the text.
    EXPECT_FALSE(editor_->copySensor()) << "no clipboard installed";
    ++zarn::gui::wx::messageBoxSuppressCount();
    EXPECT_FALSE(editor_->pasteSensor());
    --zarn::gui::wx::messageBoxSuppressCount();
    // Clears the selection, so that the refusal below can come from the missing channel alone, now
    // that a clipboard is present.
    select({});
    zarn::test::MemoryClipboard clipboard;
    EXPECT_FALSE(editor_->copySensor()) << "no channel";
    // A refused copy must leave the clipboard as it was, here without any text.
    EXPECT_FALSE(clipboard.text());
    select({u"Water"});
    ASSERT_TRUE(editor_->copySensor());
    EXPECT_EQ(clipboard.depth, 0);
    // Read back through the same function that serves pasting, so the test checks that the text
    // can be used and not how it is written.
    SensorClipboard record;
    readSensorClipboard(record);
    ASSERT_NE(record.sensor, nullptr);
    // Water has a function sensor, so finding this TID shows that the conversion came from the
    // selected channel.
    EXPECT_EQ(OP5_getTid(record.sensor, nullptr), TID_FUNCTION);

    // A clipboard that refuses the text leaves Copy answering false.
    clipboard.writes = zarn::test::MemoryClipboard::Writes::Refused;
    EXPECT_FALSE(editor_->copySensor());
}

// copy and paste say which entries are enabled. The first two cases have a good conversion on the
// clipboard, so Paste is off there because of the selection; from the third on one channel is
// selected and the clipboard or the locked type decides.
struct MenuCase {
    const char* what;
    std::vector<const char16_t*> rows;
    // The clipboard's text: a conversion of `tid`, else `text`.
    uint16_t tid;
    std::optional<String> text;
    bool copy;
    bool paste;
};

class ChannelEditorMenuTest : public ChannelEditorTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(ChannelEditorMenuTest, TheContextMenuOffersWhatWouldWorkNow)
{
    const MenuCase& c = GetParam();
    zarn::test::MemoryClipboard clipboard;
    // Kept to compare with the clipboard at the end: looking whether Paste would work may read the
    // text but not change it.
    const std::optional<String> text = c.tid != 0 ? std::optional<String>(clipboardConversionText(c.tid)) : c.text;
    clipboard.setText(text);
    zarn::ModelSelection rows;
    for (const char16_t* name : c.rows)
        rows.add(list_->indexOf(zarn::GuardedPtr<Channel>(&unified(name))));
    editor_->setSelection(rows);
    // The caller owns the menu. It is examined without being opened, which would wait for the
    // user.
    const std::unique_ptr<wxMenu> menu = editor_->createContextMenu();
    // An ASSERT, because the two entries are fetched by position and used without a further check.
    ASSERT_EQ(menu->GetMenuItemCount(), 2u);
    const wxMenuItem* copy = menu->FindItemByPosition(0);
    const wxMenuItem* paste = menu->FindItemByPosition(1);
    EXPECT_EQ(copy->GetId(), wxID_COPY);
    EXPECT_EQ(copy->GetItemLabel(), "&Copy");
    EXPECT_EQ(paste->GetId(), wxID_PASTE);
    EXPECT_EQ(paste->GetItemLabel(), "&Paste");
    EXPECT_EQ(copy->IsEnabled(), c.copy);
    EXPECT_EQ(paste->IsEnabled(), c.paste);
    EXPECT_EQ(clipboard.depth, 0);
    EXPECT_EQ(history.position(), 0) << "making the menu wrote nothing";
    EXPECT_EQ(clipboard.text(), text) << "nor touched the clipboard";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelEditorMenuTest,
    ::testing::Values(MenuCase{"noChannel", {}, TID_SCALAR, {}, false, false},
                      MenuCase{"twoChannels", {u"Oil", u"Water"}, TID_SCALAR, {}, false, false},
                      MenuCase{"emptyClipboard", {u"Oil"}, 0, std::nullopt, true, false},
                      MenuCase{"pasteable", {u"Oil"}, TID_FUNCTION, {}, true, true},
                      // A predefined maths channel keeps its type.
                      MenuCase{"kindLocked", {u"FixedCalc"}, TID_SCALAR, {}, true, false},
                      MenuCase{"noSensorData", {u"Oil"}, 0, String(u"<opalite><scalar"), true, false},
                      MenuCase{"plainText", {u"Oil"}, 0, String(u"2.5"), true, false}),
    [](const ::testing::TestParamInfo<MenuCase>& info) { return info.param.what; });

TEST_F(ChannelEditorTest, TheMenusCopyAndPasteRunTheCommandsAndPasteIsOneStep)
{
    zarn::test::MemoryClipboard clipboard;
    select({u"Water"});
    // The commands are run by id, as a choice in the menu would, so this covers the way from the
    // entry to the editor's copy and paste.
    ASSERT_TRUE(editor_->runContextCommand(wxID_COPY));
    EXPECT_EQ(history.position(), 0) << "copying records nothing";
    SensorClipboard record;
    readSensorClipboard(record);
    ASSERT_NE(record.sensor, nullptr);
    EXPECT_EQ(OP5_getTid(record.sensor, nullptr), TID_FUNCTION);

    select({u"Oil"});
    // An id that is not in the menu is answered with false and does nothing, so the position below
    // still counts the paste alone.
    EXPECT_FALSE(editor_->runContextCommand(wxID_ANY)) << "no entry of the menu";
    ASSERT_TRUE(editor_->runContextCommand(wxID_PASTE));
    zarn::test::drainEvents();
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(lastStep(), "Paste sensor on channel Oil");
    EXPECT_EQ(unified(u"Oil").sensor()->tid(), TID_FUNCTION);
    // Oil was linear. The pasted function conversion changes its type, and the selector has to
    // show that without a new selection.
    EXPECT_EQ(editor_->typeSelector()->selectedType(), T::Function);
    history.undo();
    zarn::test::drainEvents();
    EXPECT_EQ(unified(u"Oil").sensor()->tid(), TID_SCALAR);
    EXPECT_EQ(editor_->typeSelector()->selectedType(), T::Linear);
    EXPECT_EQ(clipboard.depth, 0);
}

TEST_F(ChannelEditorTest, APasteTheMenuRunsThatIsRefusedSaysWhyAndWritesNothing)
{
    // One case for each message, run through the menu's command this time. A disabled entry does
    // not stop the command from being run, so the refusal has to come from the paste itself.
    struct Case {
        const char16_t* channel;
        String text;
        const char* told;
    };
    const Case cases[] = {
        {u"FixedCalc", clipboardConversionText(TID_SCALAR), kWrongKind},
        {u"Oil", String(u"<opalite><scalar"), kNoSensorData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        // Made anew for each case, so no text is left over from the case before.
        zarn::test::MemoryClipboard clipboard;
        clipboard.setText(c.text);
        select({c.channel});
        const uint16_t before = unified(c.channel).sensor()->tid();
        // A log of its own for each case too; otherwise a message of the first case could be
        // searched again in the second.
        const zarn::test::ScopedMemoryLogger log;
        ++zarn::gui::wx::messageBoxSuppressCount();
        EXPECT_FALSE(editor_->runContextCommand(wxID_PASTE));
        --zarn::gui::wx::messageBoxSuppressCount();
        zarn::test::drainEvents();
        bool told = false;
        for (const std::string& line : log.lines())
            told = told || line.find(c.told) != std::string::npos;
        EXPECT_TRUE(told);
        // Both cases share one history, and it must stay at 0 through both.
        EXPECT_EQ(history.position(), 0);
        EXPECT_EQ(unified(c.channel).sensor()->tid(), before);
        EXPECT_EQ(clipboard.text(), c.text);
    }
}

TEST_F(ChannelEditorTest, ACopiedConversionPastesOntoAnotherChannelAsOneStep)
{
    zarn::test::MemoryClipboard clipboard;
    select({u"Water"});
    ASSERT_TRUE(editor_->copySensor());
    select({u"Oil"});
    ASSERT_TRUE(editor_->canPasteSensor());
    ASSERT_TRUE(editor_->pasteSensor());
    zarn::test::drainEvents();
    EXPECT_EQ(history.position(), 1);
    EXPECT_EQ(lastStep(), "Paste sensor on channel Oil");
    EXPECT_EQ(unified(u"Oil").sensor()->tid(), TID_FUNCTION);
    // Compared by address. The two channels may hold equal conversions, but a later edit of Oil
    // must not reach Water.
    EXPECT_NE(unified(u"Oil").sensor().get(), unified(u"Water").sensor().get()) << "a copy, not a share";
    EXPECT_FALSE(unified(u"Water").isSensorShared());
}

// The units mode's text is selected while it has the keyboard, as GTK does
// for an entry it focuses; once the focus moves on, nothing of it stays
// highlighted, so only one field looks focused.
TEST_F(ChannelEditorTest, TheUnitsModeLetsGoOfItsHighlightWhenTheFocusLeaves)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "editor", zarn::test::inputAreaFor(wxSize(600, 300)), wxSize(600, 300));
        auto* editor = new ChannelEditor(frame, 0);
        editor->setChannelModel(list_);
        editor->setSetup(model);
        editor->setSelection(rowsOf({u"Oil"}));
        // The window has to be active before the focus is set, since the keyboard goes to the
        // active window.
        ASSERT_TRUE(zarn::test::activate(*frame));
        auto& mode = *editor->unitsModeBox();
        wxTextCtrl* entry = mode.GetTextCtrl();
        ASSERT_NE(entry, nullptr);
        mode.SetFocus();
        // Focusing the combo box may land on the box or on the text field inside it, depending on
        // how it passes the focus on. Both count as focused here.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == entry || wxWindow::FindFocus() == &mode; }))
            << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetName() : wxString("none"));
        zarn::test::drainEvents();
        const std::string name = std::string("ChannelEditor-unitsMode") + (dark ? "-dark" : "-light");
        EXPECT_TRUE(zarn::test::saveControlPng(mode, (name + "-focused").c_str()));
        // Tab takes the keyboard on, as the user leaves the field.
        {
            // The lock is held for the key press and released at the end of the block, since no
            // more real input follows.
            const zarn::test::UiInputLock lock;
            zarn::test::pressKey(WXK_TAB);
        }
        ASSERT_TRUE(zarn::test::waitUntil([&] {
            const wxWindow* focused = wxWindow::FindFocus();
            // The focus has to be somewhere else in the program. While it is moving there may be
            // no focused window at all, and that is not accepted yet.
            return focused != nullptr && focused != entry && focused != &mode;
        }));
        zarn::test::drainEvents();
        long from = 0;
        long to = 0;
        entry->GetSelection(&from, &to);
        // Equal ends mean an empty selection. This checks the field's state; the count of pixels
        // below checks what is drawn.
        EXPECT_EQ(from, to) << (dark ? "dark" : "light");
        const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
        // Counts the pixels close to the system's highlight colour. Each of the three colour parts
        // may be off by up to 11, so with a red of 53 the values 42 to 64 pass. Fewer than 20 such
        // pixels are accepted, since a few may resemble the colour by chance, while a highlighted
        // word would give many more.
        const auto lit = [&mode, &highlight] {
            const wxImage picture = zarn::test::controlBitmap(mode).ConvertToImage();
            int count = 0;
            for (int y = 0; y < picture.GetHeight(); ++y)
                for (int x = 0; x < picture.GetWidth(); ++x)
                    count += std::abs(picture.GetRed(x, y) - highlight.Red()) < 12 &&
                             std::abs(picture.GetGreen(x, y) - highlight.Green()) < 12 &&
                             std::abs(picture.GetBlue(x, y) - highlight.Blue()) < 12;
            return count;
        };
        // Once GTK has drawn the field again.
        EXPECT_TRUE(zarn::test::waitUntil([&] { return lit() < 20; })) << (dark ? "dark " : "light ") << lit();
        EXPECT_TRUE(zarn::test::saveControlPng(mode, (name + "-left").c_str()));
        frame->Destroy();
        zarn::test::drainEvents();
    }
}

TEST_F(ChannelEditorTest, PicturesInBothThemes)
{
    for (uint32_t type = 0; type < 25; ++type)
        ChannelEditor::setPageFactory(static_cast<T>(type), {});
    // The recording pages have just been taken out, so these registrations give the pictures the
    // real conversion pages. The editor from SetUp keeps the recording page it already made; the
    // pictures use editors built below.
    channels::registerConversionPages();
    struct Shot {
        const char16_t* channel;
        const char* name;
    };
    for (const bool dark : {false, true}) {
        // A shot without a channel stands for two selected rows, Oil and Water, which gives the
        // "{Multiple}" state.
        for (const Shot shot : {Shot{u"Oil", "ChannelEditor"}, Shot{u"Twin1", "ChannelEditor-shared"},
                                Shot{nullptr, "ChannelEditor-multiple"}}) {
            const zarn::test::ScopedTheme theme(dark);
            auto* frame = new wxFrame(nullptr, wxID_ANY, "editor", wxDefaultPosition, wxSize(900, 700));
            auto* editor = new ChannelEditor(frame, 0);
            editor->setChannelModel(list_);
            editor->setSetup(model);
            editor->setSelection(shot.channel ? rowsOf({shot.channel}) : rowsOf({u"Oil", u"Water"}));
            // The size is given in device-independent pixels and converted for the frame, so the
            // picture has the same layout on a scaled display.
            frame->SetClientSize(frame->FromDIP(wxSize(880, 680)));
            frame->Show();
            ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*editor); }));
            // The sharers' list sits below the types.
            if (shot.channel && String(shot.channel) == String(u"Twin1"))
                editor->typeColumn()->Scroll(0, 1000);
            zarn::test::drainEvents();
            // For Twin1 in the dark theme this makes "ChannelEditor-shared-dark".
            const std::string name = std::string(shot.name) + (dark ? "-dark" : "-light");
            EXPECT_TRUE(zarn::test::saveControlPng(*editor, name.c_str()));
            frame->Destroy();
            zarn::test::drainEvents();
        }
    }
    // Six editors with real pages have been shown by now. A page that converted or corrected its
    // channel on being bound would have left a step.
    EXPECT_EQ(history.position(), 0) << "showing the editor wrote nothing";
}

struct ConversionCase {
    const char* channel;
    ChannelSensorType type;
};

// Needs a document but no window, so it does without the wxWidgets fixture.
class ChannelConversionTypeTest : public channeltest::ChannelDocumentTest {};

// Each channel of the setup and the conversion type its page is chosen by.
TEST_F(ChannelConversionTypeTest, TheTypeFollowsTheSensor)
{
    open([](FileBuilder& f) {
        channeltest::twoChannels(f);
        const std::pair<const char*, uint16_t> sensors[] = {
            {"Maths", TID_MATHS}, {"Msg", TID_BIT_STRING}, {"Hist", TID_FUNCTION_STRING}, {"Flip", TID_TOGGLE_SSR}};
        for (const auto& [name, tid] : sensors) {
            // Each sensor is named after its channel, such as "Flip sensor", which gives the link
            // below a name of its own to find it by.
            const std::string sensor = std::string(name) + " sensor";
            f.append(f.setupItem, tid, sensor.c_str());
            f.output(name);
            f.link(name, 65, sensor.c_str());
        }
        f.set("Msg", VID_OUTPUT_TYPE, uint16_t{2});
        // No sensor: the channel's kind decides.
        f.output("Bare");
        // Bare and BareText both lack a sensor and differ in the output type alone, so the
        // different results, None and Text, can come from nothing else.
        f.output("BareText");
        f.set("BareText", VID_OUTPUT_TYPE, uint16_t{2});
    });
    // Msg and Hist have different sensors, a bit string and a function string, and both are Text.
    // The type is therefore no one-to-one copy of the TID.
    const ConversionCase cases[] = {
        {"Oil", ChannelSensorType::Linear},  {"Water", ChannelSensorType::Function},
        {"Maths", ChannelSensorType::Maths}, {"Msg", ChannelSensorType::Text},
        {"Hist", ChannelSensorType::Text},   {"Flip", ChannelSensorType::Toggle},
        {"Bare", ChannelSensorType::None},   {"BareText", ChannelSensorType::Text},
    };
    for (const ConversionCase& c : cases)
        EXPECT_EQ(channels::channelConversionType(unified(String(c.channel).c_str())), c.type) << c.channel;
}

} // namespace
