// The logic channel page driven as a user would: what each display allows,
// the conditions added and removed with the selection following, the shared
// sensor repaired on the first look, the times stored as shown, the alarm
// LEDs, the grid's choice cells, and pictures in both themes.

#include "../model/LedDocument.h"
#include "../model/LogicDocument.h"
#include "InputPagesSupport.h"
#include "../tables/UserInput.h"

#include <algorithm>

#include <channels/model/CellEditorHooks.h>
#include <channels/model/LEDSetup.h>
#include <channels/pages/LogicEditorPageChannel.h>
#include <channels/pickers/ChannelColumnEditors.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/combo/ListViewComboPopup.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using zarn::ModelIndex;
using zarn::String;

namespace logicpage_test {

using channeltest::FileBuilder;
using Led = setupparts::LEDSetup::OvkLedId;

// The logic document (Logic: five conditions on In1 .. In5) with page 0's
// LED gauge, latching on, a reset channel and stored times.
void logicPageDocument(FileBuilder& f)
{
    // The shared document comes first, since the lines below refer to its items by name: Logic and
    // In2 must exist before they can be set and linked.
    channeltest::logicDocument(f);
    OP5_ITEM page = f.append(f.setupItem, TID_SCREEN_PAGES, nullptr);
    f.set(page, VID_IDNUM, uint16_t{0});
    f.append(page, TID_GAUGE, "MONOCHROMELED");
    f.set("Logic", VID_LATCH, uint8_t{1});
    // Slot 67 of a logic channel refers to the channel that resets its latch, here In2; the reset
    // picker shows it. Slot 65 refers to the sensor that holds the conditions.
    f.link("Logic", 67, "In2");
}

// A test calls openPage to build a setup file, load it and show the page for Logic. The tests that
// go through several displays or themes call TearDown and SetUp between the passes, because
// openPage replaces the model, the frame and the page without removing the earlier ones.
class LogicEditorPageChannelTest : public inputpages_test::InputPageTest {
protected:
    void SetUp() override
    {
        InputPageTest::SetUp();
        setupparts::SetupPartsFactory::install(&paged_);
    }
    void TearDown() override
    {
        // The page is a child of the frame, which the base destroys, so only the pointer is
        // cleared. The choice editor hook is cleared here because the base's TearDown clears just
        // the channel picker and number hooks.
        page_ = nullptr;
        channels::setChoiceCellEditor({});
        InputPageTest::TearDown();
    }

    // The document as a setup of the display the extension names, with the
    // page shown for Logic.
    channels::LogicEditorPageChannel& openPage(const char* extension,
                                               const std::function<void(FileBuilder&)>& extra = {})
    {
        {
            // The builder lives in its own block, so its session is gone before the saved file is
            // loaded below. The extra step runs after the logic document is in place and may refer
            // to its items.
            FileBuilder f;
            logicPageDocument(f);
            if (extra)
                extra(f);
            // The display is named in the middle of the file name: "vx24" gives doc.vx24.zvs. A
            // result of 0 from the save means success.
            EXPECT_EQ(f.session.saveToFile(at(std::string("doc.") + extension + ".zvs")), 0u);
        }
        model = SetupModel::create(at(std::string("doc.") + extension + ".zvs"));
        EXPECT_TRUE(model);
        // The new model must report its steps to the fixture's history, or the position and step
        // name checks would not see the page's edits.
        model->setUndoHandler(&history);
        // This pointer belongs to the model, so it has to be fetched again whenever the model is
        // replaced. The member has the same name as the namespace, but a name before :: is looked
        // up among namespaces and types only, so channels::UnifiedChannelModel still means the
        // namespace.
        channels = dynamic_cast<channels::UnifiedChannelModel*>(&model->channelModel());
        page_ = new channels::LogicEditorPageChannel(makeFrame(wxSize(460, 560)));
        show(*page_);
        // The position is taken after the page is shown but before it is bound. Anything that
        // binding records, such as the repair of a shared sensor, therefore counts as a step after
        // shownAt_, and undoTo(shownAt_) takes it back as well.
        shownAt_ = history.position();
        page_->setChannel(pick(u"Logic"));
        // Binding fills the controls after the frame was first laid out, so it is laid out once
        // more and the pending events are handled before a test looks at the page.
        frame_->Layout();
        zarn::test::drainEvents();
        return *page_;
    }
    // Null when the model's LED setup is of another type, so the tests that need it check the
    // result or open "ovkvx7".
    channels::LEDSetup* leds() const { return dynamic_cast<channels::LEDSetup*>(&model->ledSetup()); }
    zarn::gui::wx::AbstractModelGrid& grid() const { return *page_->conditionEditor().grid(); }
    // The invalid index stands for the root, so this counts the conditions themselves.
    int rowCount() const { return page_->conditionModel().rowCount(ModelIndex::invalid()); }
    std::vector<int> selectedRows() const { return page_->conditionEditor().baseSelection().uniqueRows(); }
    // The limits of the rows, as the grid shows them.
    std::vector<std::string> limits() const
    {
        // The columns used in these tests are 1 for the comparison, 2 for the limit and 3 for the
        // logic operator.
        std::vector<std::string> out;
        for (int row = 0; row < rowCount(); ++row)
            out.push_back(zarn::toUtf8(page_->conditionModel().text(ModelIndex(row, 2), zarn::kDisplayRole)));
        return out;
    }
    // The page keeps the channel's two times in its first condition, which is where the time test
    // reads them. It is asked for anew on each call, as the sensor item can be replaced by a copy.
    zarn::RCPtr<SetupItem> firstCondition() const { return page_->sensorItem()->item(TID_GROUP, 0); }

    // The LED setup finds the display's LED gauge on page 0.
    channeltest::PagedFactory paged_;
    channels::LogicEditorPageChannel* page_ = nullptr;
    int shownAt_ = 0;
};

TEST_F(LogicEditorPageChannelTest, TheDisplayDecidesWhatMayBeChanged)
{
    struct Case {
        const char* extension;
        bool latching;
        bool leds;
    };
    // The three displays cover neither feature, latching alone and LEDs alone. Since latching and
    // LEDs are never allowed together here, a page that enabled everything at once would fail in
    // each row.
    const Case cases[] = {{"vx24", false, false}, {"zcw43", true, false}, {"ovkvx7", false, true}};
    for (const Case& c : cases) {
        openPage(c.extension);
        EXPECT_EQ(page_->latchBox()->IsEnabled(), c.latching) << c.extension;
        EXPECT_EQ(page_->resetPicker()->IsEnabled(), c.latching) << c.extension;
        EXPECT_EQ(page_->leftLedBox()->IsEnabled(), c.leds) << c.extension;
        EXPECT_EQ(page_->rightLedBox()->IsEnabled(), c.leds) << c.extension;
        // Disabled or not, the stored values show.
        EXPECT_TRUE(page_->latchBox()->GetValue()) << c.extension;
        EXPECT_EQ(page_->resetPicker()->getChannel().get(), &unified(u"In2")) << c.extension;
        EXPECT_EQ(rowCount(), 5) << c.extension;
        // Without an LED setup the boxes stay unticked.
        EXPECT_FALSE(page_->leftLedBox()->GetValue()) << c.extension;
        EXPECT_FALSE(page_->rightLedBox()->GetValue()) << c.extension;
        // Looking records nothing.
        EXPECT_EQ(history.position(), shownAt_) << c.extension;
        // The teardown and setup are repeated by hand so that the next display starts with a fresh
        // frame and history; makeFrame would otherwise overwrite the pointer to a frame still on
        // the screen. gtest's own TearDown then finds the state left by the last SetUp.
        TearDown();
        SetUp();
    }
}

// A box the display cannot use is drawn greyed in both themes, not with the
// page's full-contrast text, and takes its colour back once it may be used.
TEST_F(LogicEditorPageChannelTest, ADisabledBoxLooksDisabledInBothThemes)
{
    for (const bool dark : {false, true}) {
        zarn::test::ScopedTheme theme(dark);
        // The grey is looked up after the theme is set, because the system colour differs between
        // the themes.
        const wxColour greyed = zarn::gui::wx::systemColour(zarn::gui::wx::SystemColour::GreyText);
        openPage("vx24");
        for (zarn::gui::wx::CheckBox* box : {page_->latchBox(), page_->leftLedBox(), page_->rightLedBox()}) {
            ASSERT_FALSE(box->IsEnabled());
            EXPECT_EQ(box->GetForegroundColour(), greyed) << box->GetLabel() << (dark ? " dark" : " light");
        }
        // The reset picker's text greys with its label: GTK would keep drawing
        // the page's colour on the disabled field.
        zarn::gui::wx::TextEdit& reset = *page_->resetPicker()->textEdit();
        ASSERT_FALSE(reset.IsEnabled());
        EXPECT_EQ(reset.GetForegroundColour(), greyed) << (dark ? "dark" : "light");
        // On the screen too, once GTK has drawn it again: no ink darker than the grey.
        const auto darkestInk = [&reset] {
            // The darkest pixel is the one with the smallest sum of red, green and blue. The
            // search starts at 765, the sum of pure white, so any pixel can only lower it.
            const wxImage field = zarn::test::controlBitmap(reset).ConvertToImage();
            int darkest = 255 * 3;
            for (int y = 0; y < field.GetHeight(); ++y)
                for (int x = 0; x < field.GetWidth(); ++x)
                    darkest = std::min(darkest, field.GetRed(x, y) + field.GetGreen(x, y) + field.GetBlue(x, y));
            return darkest;
        };
        const int grey = greyed.Red() + greyed.Green() + greyed.Blue();
        // The darkest pixel may lie up to 24 below the grey's sum, which leaves room for small
        // drawing differences. With a grey of 128 in each channel the sum is 384, so 360 passes
        // and 359 does not. The check is repeated because the redraw comes some time after the
        // colour is set.
        EXPECT_TRUE(zarn::test::waitUntil([&] { return darkestInk() + 24 >= grey; }))
            << (dark ? "dark " : "light ") << darkestInk() << " against " << grey;
        zarn::test::saveControlPng(*page_, dark ? "logic-page-disabled-boxes-dark" : "logic-page-disabled-boxes-light");
        // The controls are enabled directly, whatever the display allows, to see that the greyed
        // colour is tied to the enabled state and is not set once when the page is made.
        page_->resetPicker()->Enable(true);
        EXPECT_NE(reset.GetForegroundColour(), greyed) << (dark ? "dark" : "light");
        page_->leftLedBox()->Enable();
        EXPECT_NE(page_->leftLedBox()->GetForegroundColour(), greyed) << (dark ? "dark" : "light");
        TearDown();
        SetUp();
    }
}

TEST_F(LogicEditorPageChannelTest, ControlsCarryTheirTextsAndHelpKeysAndTheGridKeepsItsState)
{
    openPage("zcw43");
    std::map<std::string, std::string> shown;
    // The direct children are collected under their help keys. A child without a key is passed
    // over, so plain layout windows do not disturb the count below.
    for (wxWindow* child : page_->GetChildren())
        if (const std::string key = zarn::gui::wx::queryHelpId(child); !key.empty())
            shown[key] = child->GetLabel().utf8_string();
    const std::map<std::string, const char*> labelled{
        {"LogicEditorPageChannel/conditionBox", "Conditions"},
        {"LogicEditorPageChannel/timeoutsBox", "Timeouts"},
        {"LogicEditorPageChannel/labelPreDelay", "Delay Before Trigger [s]"},
        {"LogicEditorPageChannel/labelRetriggerTime", "Retrigger After [s]"},
        {"LogicEditorPageChannel/latchingDivider", "Latching"},
        {"LogicEditorPageChannel/latchLabel", "Latch"},
        {"LogicEditorPageChannel/latchResetLabel", "Reset Latch"},
        {"LogicEditorPageChannel/ledNotificationBox", "LED Notification"},
        {"LogicEditorPageChannel/triggerLeftLed", "Left - Yellow LED"},
        {"LogicEditorPageChannel/triggerRightLed", "Right - Red LED"},
    };
    // Reading a missing key from the map adds an empty text, which then differs from the label
    // expected, so a missing control fails by its key.
    for (const auto& [key, text] : labelled)
        EXPECT_EQ(shown[key], text) << key;
    // These four hold values instead of captions, so only their presence is checked.
    for (const char* key : {"LogicEditorPageChannel/conditionGrid", "LogicEditorPageChannel/editPreDelay",
                            "LogicEditorPageChannel/editRetriggerTime", "LogicEditorPageChannel/latchResetChannel"})
        EXPECT_TRUE(shown.count(key)) << key;
    // Ten labelled controls and four value controls make 14. A control with a help key that is in
    // neither list makes the sum wrong, so a new one has to be added here too.
    EXPECT_EQ(shown.size(), labelled.size() + 4);
    EXPECT_EQ(zarn::gui::wx::queryHelpId(&grid()), "LogicEditorPageChannel/conditionGrid");
    EXPECT_EQ(page_->conditionModel().columnHeaderText(3, ModelIndex::invalid()), String(u"Logic"));

    // The grid's state goes to the settings with the page and comes back with the next one.
    const String key(u"LogicEditorPageChannel/conditionEditor");
    EXPECT_FALSE(settings_.contains(key));
    // The state is written as the page goes away, and the frame is deleted only while events are
    // drained. Without the drain the key would not be there yet.
    frame_->Destroy();
    frame_ = nullptr;
    zarn::test::drainEvents();
    ASSERT_TRUE(settings_.contains(key));
    const zarn::Variant saved = settings_.valueForKey(key, zarn::Variant());
    // The new page is neither shown nor bound to a channel, so the grid's state must come back
    // during construction.
    page_ = new channels::LogicEditorPageChannel(makeFrame());
    EXPECT_EQ(page_->conditionEditor().stateText(), saved.toString());
}

TEST_F(LogicEditorPageChannelTest, AddAndRemoveLeaveTheLastRowSelected)
{
    openPage("vx24");
    channeltest::click(page_->conditionEditor().button(zarn::gui::wx::GenericModelEditor::Add));
    EXPECT_EQ(rowCount(), 6);
    // The new condition goes to the end: the sixth row has index 5 and is the one selected.
    EXPECT_EQ(selectedRows(), std::vector<int>{5});
    EXPECT_EQ(lastStep(), "Add alarm condition (Logic)");
    EXPECT_TRUE(page_->conditionEditor().button(zarn::gui::wx::GenericModelEditor::Remove)->IsEnabled());

    // Before the removal the limits are 10, 20, 30, 40, 50 and the new condition's 0. Removing
    // rows 1 and 3 takes out 20 and 40 and leaves four rows, so the selection moves to row 3, the
    // last.
    grid().setBaseSelection(rows({1, 3}));
    channeltest::click(page_->conditionEditor().button(zarn::gui::wx::GenericModelEditor::Remove));
    EXPECT_EQ(limits(), (std::vector<std::string>{"10", "30", "50", "0"}));
    EXPECT_EQ(selectedRows(), std::vector<int>{3});
    EXPECT_EQ(lastStep(), "Remove alarm conditions (Logic)");
    // One step for the addition and one for the removal, although the removal took two rows. The
    // step's name is plural for several rows and singular for one, as the next removal shows.
    EXPECT_EQ(history.position(), shownAt_ + 2);

    // The grid's own removal (the Delete key) takes the same way.
    grid().setBaseSelection(rows({0}));
    EXPECT_TRUE(page_->conditionModel().removeRows(grid().selection()));
    EXPECT_EQ(limits(), (std::vector<std::string>{"30", "50", "0"}));
    EXPECT_EQ(selectedRows(), std::vector<int>{2});
    EXPECT_EQ(lastStep(), "Remove alarm condition (Logic)");

    // Nothing selected: Remove is disabled and removes nothing.
    grid().setBaseSelection(zarn::ModelSelection());
    EXPECT_FALSE(page_->conditionEditor().button(zarn::gui::wx::GenericModelEditor::Remove)->IsEnabled());
    // The handler is called directly, since the disabled button would not pass a click on. It has
    // to cope with an empty selection by itself.
    page_->onRemoveConditions();
    EXPECT_EQ(rowCount(), 3);

    // Going back over the addition and both removals brings the five original conditions back in
    // their first order.
    undoTo(shownAt_);
    EXPECT_EQ(limits(), (std::vector<std::string>{"10", "20", "30", "40", "50"}));
}

TEST_F(LogicEditorPageChannelTest, ASharedSensorBecomesTheChannelsOwnOnTheFirstLook)
{
    // Twin's slot 65 is linked to the sensor Logic already uses, so two channels share one set of
    // conditions before the page is opened.
    openPage("vx24", [](FileBuilder& f) {
        f.output("Twin");
        f.link("Twin", 65, "logic rows");
    });
    const zarn::RCPtr<SetupItem> shared = model->findItemNamed(TID_ALARM, String(u"logic rows"));
    ASSERT_TRUE(shared);
    ASSERT_TRUE(page_->sensorItem());
    // Binding gave Logic a copy of its own, and the channel's reference was moved to the copy.
    // Twin keeps the original, so editing Logic's conditions no longer changes Twin's.
    EXPECT_NE(page_->sensorItem(), shared);
    EXPECT_EQ(page_->sensorItem(), setupChannel(u"Logic")->item()->getReference(65));
    EXPECT_EQ(setupChannel(u"Twin")->item()->getReference(65), shared);
    EXPECT_EQ(history.position(), shownAt_ + 1);
    EXPECT_EQ(lastStep(), "Validate alarm setup (Logic)");
    // The copy shows and edits the same conditions; a second look repairs nothing.
    EXPECT_EQ(limits(), (std::vector<std::string>{"10", "20", "30", "40", "50"}));
    // Binding the same channel again must find the sensor already its own. Otherwise each look at
    // a channel would add a copy and an undo step.
    page_->setChannel(pick(u"Logic"));
    EXPECT_EQ(history.position(), shownAt_ + 1);
    channeltest::click(page_->conditionEditor().button(zarn::gui::wx::GenericModelEditor::Add));
    // The addition reaches only the copy: the shared sensor keeps five conditions while the page
    // shows six.
    EXPECT_EQ(shared->itemCount(TID_GROUP), 5);
    EXPECT_EQ(rowCount(), 6);

    // This takes back the addition and the repair, so Logic refers to the shared sensor again.
    undoTo(shownAt_);
    EXPECT_EQ(setupChannel(u"Logic")->item()->getReference(65), shared);
}

TEST_F(LogicEditorPageChannelTest, TheTimeEditsStoreMillisecondsAndShowWhatIsStored)
{
    openPage("vx24");
    struct Case {
        bool preDelay;
        const char* typed;
        uint32_t stored;
        double shown;
        const char* step;
    };
    // Seconds are typed and milliseconds stored, limited to what the field can hold. 70 s would be
    // 70000 ms, above the 16-bit maximum, so 65535 is stored and 65.535 shown. 5000000 s would be
    // 5000000000 ms, above the 32-bit maximum, so 4294967295 is stored. A negative time becomes 0.
    const Case cases[] = {
        {true, "2.5", 2500, 2.5, "Set logic channel pre-delay time (Logic)"},
        {true, "70", 65535, 65.535, "Set logic channel pre-delay time (Logic)"},
        {true, "-1", 0, 0.0, "Set logic channel pre-delay time (Logic)"},
        {false, "1.001", 1001, 1.001, "Set logic channel retrigger time (Logic)"},
        {false, "5000000", 4294967295u, 4294967.295, "Set logic channel retrigger time (Logic)"},
    };
    for (const Case& c : cases) {
        zarn::gui::wx::DoubleEdit& edit = c.preDelay ? *page_->preDelayEdit() : *page_->retriggerEdit();
        // The whole text is selected first so that the typed text replaces it instead of being
        // inserted into it. TransferDataFromWindow then hands the value over, as the end of the
        // edit would.
        edit.SetFocus();
        edit.SelectAll();
        edit.WriteText(c.typed);
        edit.TransferDataFromWindow();
        zarn::test::drainEvents();
        uint32_t stored = 0;
        if (c.preDelay) {
            // The two times have different widths: the pre-delay is read as 16 bits and the
            // retrigger time as 32 bits. Both go into one 32-bit variable for the comparison.
            uint16_t ms = 0;
            EXPECT_TRUE(firstCondition()->getValueTP<uint16_t>(VID_TIME_DELAY_MS, &ms)) << c.typed;
            stored = ms;
        } else {
            EXPECT_TRUE(firstCondition()->getValueTP<uint32_t>(VID_LONG, &stored)) << c.typed;
        }
        EXPECT_EQ(stored, c.stored) << c.typed;
        // The edit must show the stored value, not the typed one. This matters for the limited
        // values: after "70" it reads 65.535.
        EXPECT_DOUBLE_EQ(edit.getValue(), c.shown) << c.typed;
        EXPECT_EQ(lastStep(), c.step) << c.typed;
    }
    undoTo(shownAt_);
    EXPECT_EQ(page_->preDelayEdit()->getValue(), 0.0);
    // A time that is not stored also shows as 0.0, so the edit alone cannot tell it from a stored
    // 0. Undo has to remove the value, not set it to zero.
    EXPECT_FALSE(firstCondition()->hasValue(VID_TIME_DELAY_MS));
}

TEST_F(LogicEditorPageChannelTest, RefusedOrUnkeptValuesGiveWayToWhatIsStored)
{
    // This display allows latching, so the reset picker is enabled and the refusal below comes
    // from the chosen channel, not from a disabled control.
    openPage("zcw43");
    // Reader reads Logic: it cannot reset Logic's latch.
    EXPECT_ANY_THROW(page_->resetPicker()->setChannel(pick(u"Reader")));
    // The exception reaches the caller, and the picker still goes back to the stored channel
    // without recording a step.
    EXPECT_EQ(page_->resetPicker()->getChannel().get(), &unified(u"In2"));
    EXPECT_EQ(history.position(), shownAt_);

    // A channel without conditions has nowhere to keep its times.
    page_->setChannel(pick(u"Empty"));
    EXPECT_EQ(rowCount(), 0);
    zarn::gui::wx::DoubleEdit& edit = *page_->preDelayEdit();
    edit.SelectAll();
    edit.WriteText("2.5");
    edit.TransferDataFromWindow();
    // With no first condition to hold the time, the typed 2.5 is dropped and the edit returns to
    // 0, so the user does not see a value that was never kept.
    EXPECT_EQ(edit.getValue(), 0.0);
    EXPECT_EQ(history.position(), shownAt_);

    // Unbound: the controls change nothing and show nothing.
    page_->setChannel({});
    // The toggle ticks the box as a click would; with no channel behind it the page has to untick
    // it again.
    channeltest::toggle(*page_->latchBox());
    EXPECT_FALSE(page_->latchBox()->GetValue());
    page_->onAddCondition();
    EXPECT_EQ(history.position(), shownAt_);
}

TEST_F(LogicEditorPageChannelTest, AnLedBoxMakesItsAlarmChannelAndUndoTakesItBack)
{
    openPage("ovkvx7");
    ASSERT_TRUE(leds());
    // openPage does not give the page an LED setup, so the LED tests pass it themselves. The
    // position is taken after this call, so that only the toggle's own step is counted.
    page_->setLedSetup(leds());
    const int before = history.position();
    EXPECT_FALSE(model->findItemNamed(TID_OUTPUT, String(u"Alarm LED Left")));

    channeltest::toggle(*page_->leftLedBox());
    // The first trigger of an LED creates the output channel for it. Creating the channel and
    // adding Logic to it form one step, so a single undo removes both.
    EXPECT_TRUE(model->findItemNamed(TID_OUTPUT, String(u"Alarm LED Left")));
    EXPECT_TRUE(page_->isLedTrigger(Led::OvkLedLeft));
    EXPECT_FALSE(page_->isLedTrigger(Led::OvkLedRight));
    EXPECT_TRUE(page_->leftLedBox()->GetValue());
    EXPECT_FALSE(page_->rightLedBox()->GetValue());
    EXPECT_EQ(history.position(), before + 1);
    EXPECT_EQ(lastStep(), "Edit LED Triggers");

    history.undo();
    zarn::test::drainEvents();
    // The undo changes the model behind the page's back. The box must follow the model here and
    // after the redo, without the channel being bound again.
    EXPECT_FALSE(model->findItemNamed(TID_OUTPUT, String(u"Alarm LED Left")));
    EXPECT_FALSE(page_->isLedTrigger(Led::OvkLedLeft));
    EXPECT_FALSE(page_->leftLedBox()->GetValue());
    history.redo();
    zarn::test::drainEvents();
    EXPECT_TRUE(page_->isLedTrigger(Led::OvkLedLeft));
    EXPECT_TRUE(page_->leftLedBox()->GetValue());

    // Without an LED setup the boxes show nothing and change nothing.
    page_->setLedSetup(nullptr);
    // The trigger itself is still stored in the model; only the page has lost its way to it, so
    // the box shows unticked.
    EXPECT_FALSE(page_->leftLedBox()->GetValue());
    const int position = history.position();
    // The method is called directly with no LED setup, and must return without recording a step.
    page_->setLedTrigger(Led::OvkLedRight, true);
    EXPECT_EQ(history.position(), position);
}

TEST_F(LogicEditorPageChannelTest, ARefusedTriggerLeavesTheBoxUnticked)
{
    // The 64 extra channels exist only to fill the left LED. Once each of them triggers it there
    // is no free slot for Logic, the 65th.
    openPage("ovkvx7", [](FileBuilder& f) {
        for (int n = 1; n <= 64; ++n)
            f.output(("T" + std::to_string(n)).c_str());
    });
    page_->setLedSetup(leds());
    for (int n = 1; n <= 64; ++n)
        leds()->setTrigger(Led::OvkLedLeft, pick(String(u"T" + String::number(n)).c_str()), true);
    // Taken after the 64 triggers are set, so that only what the refused attempt might record
    // would show.
    const int before = history.position();
    // The user's click has ticked the box when the LED setup refuses.
    page_->leftLedBox()->wxCheckBox::SetValue(true);
    // The refusal goes on to the caller as an exception, so the page has to put the box back
    // before the exception leaves it. Otherwise the box would claim a trigger that was never
    // stored.
    EXPECT_THROW(page_->setLedTrigger(Led::OvkLedLeft, true), channels::NoFreeAlarmSlotsException);
    EXPECT_FALSE(page_->leftLedBox()->GetValue());
    EXPECT_FALSE(page_->isLedTrigger(Led::OvkLedLeft));
    EXPECT_EQ(history.position(), before);
}

TEST_F(LogicEditorPageChannelTest, TheGridsChoiceCellsWriteOneStepEach)
{
    openPage("vx24");
    channels::installChannelColumnEditors();
    struct Case {
        int row;
        int column;
        int picked;
        const char16_t* shown;
        const char* step;
    };
    // The third number is a position in the editor's list. In the comparison list, which begins
    // "<", ">", "=", "<>", position 3 is "<>"; in the logic list position 1 is "OR".
    const Case cases[] = {
        {1, 1, 3, u"<>", "Set alarm comparison operator"},
        {2, 3, 1, u"OR", "Set alarm logical operator"},
    };
    for (const Case& c : cases) {
        const int before = history.position();
        // editCell returns the control it opened. The cast gives null both when no editor opened
        // and when it is of another kind, and the check below stops the test in either case.
        auto* combo = dynamic_cast<zarn::gui::wx::ComboBox*>(grid().editCell(c.row, c.column, true));
        ASSERT_TRUE(combo) << c.column;
        EXPECT_EQ(history.position(), before) << "opening the editor writes nothing";
        // The choice is written as soon as it is picked, before the editor is closed, so the text,
        // the position and the step name are checked while the editor is still open.
        combo->setSelection(c.picked);
        zarn::test::drainEvents();
        EXPECT_EQ(page_->conditionModel().text(ModelIndex(c.row, c.column), zarn::kDisplayRole), c.shown);
        EXPECT_EQ(history.position(), before + 1) << c.column;
        EXPECT_EQ(lastStep(), c.step) << c.column;
        grid().closeEditor(zarn::CloseEditorAction::Cancel);
    }
    // The last condition's logic has no editor.
    EXPECT_FALSE(grid().editCell(4, 3, true));

    // A limit typed into its cell; the row stays selected.
    grid().setBaseSelection(rows({2}));
    const int before = history.position();
    auto* limit = dynamic_cast<zarn::gui::wx::DoubleEdit*>(grid().editCell(2, 2, true));
    ASSERT_TRUE(limit);
    limit->SelectAll();
    limit->WriteText("7.5");
    // Handing the value over already writes the limit as one step. Closing the editor with Commit
    // below offers the same 7.5 again, which must not add a second step.
    limit->TransferDataFromWindow();
    zarn::test::drainEvents();
    EXPECT_EQ(limits(), (std::vector<std::string>{"10", "20", "7.5", "40", "50"}));
    EXPECT_EQ(history.position(), before + 1);
    EXPECT_EQ(lastStep(), "Set alarm limit value");
    EXPECT_EQ(selectedRows(), std::vector<int>{2});
    grid().closeEditor(zarn::CloseEditorAction::Commit);
    EXPECT_EQ(history.position(), before + 1);
    // This goes back over both choices and the limit, so row 1 shows its original "<" again.
    undoTo(shownAt_);
    EXPECT_EQ(page_->conditionModel().text(ModelIndex(1, 1), zarn::kDisplayRole), String(u"<"));
}

// A condition typed on a selected Condition cell, as a user types it: the
// text replaces the cell's value when Enter ends the edit, one step, and the
// editor closes; its list shows all six comparisons at once. Every one of the
// six is stored as typed; a text that names none ("!=", whose nearest entry
// "=" is its opposite) is refused with a message naming the choices, and the
// stored comparison stays.
TEST_F(LogicEditorPageChannelTest, ATypedConditionAndEnterReplaceTheCellsValue)
{
    const zarn::test::UiInputLock lock;
    openPage("vx24");
    // Real clicks and key presses reach the window that has the focus, so the frame must be active
    // before the typing starts.
    ASSERT_TRUE(zarn::test::activate(*frame_));
    std::vector<std::string> messages;
    // Refusals are collected as texts instead of being shown in a message box, which would wait
    // for a user. The handler refers to the local vector, so the previous one is put back before
    // the function ends.
    const zarn::ExceptionMessageHandler previous = zarn::setExceptionMessageHandler(
        [&](const String& text) { messages.push_back(zarn::toUtf8(text)); });
    struct Case {
        const char* typed;
        uint8_t code; // 0: refused
    };
    // The order matters. Row 1 starts as "<", and each accepted text differs from the one stored
    // before it, so each writes a step. The four refused texts after "<" must leave code 1, and
    // "<<" after the second ">" must leave code 2, although its first character alone is a valid
    // choice.
    const Case cases[] = {{">", 2},  {"=", 3},  {">=", 6}, {"<>", 4}, {"<=", 5}, {"<", 1},
                          {"!=", 0}, {"=>", 0}, {"==", 0}, {"x", 0},  {">", 2},  {"<<", 0}};
    const int row = 1;
    // Reads the code from the condition item itself, not through the grid's model, so a cell that
    // only looks right is noticed. It gives 0 when no code is stored.
    const auto stored = [&] {
        uint8_t code = 0;
        page_->sensorItem()->item(TID_GROUP, row)->getValueTP<uint8_t>(VID_COMPARATOR, &code);
        return int(code);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A click selects the cell (another cell selected before); the
        // typing opens its editor.
        zarn::test::clickCell(grid(), row + 2, 2);
        // A click on a cell that is already selected opens its editor. Clicking another cell first
        // makes this one a fresh selection in every pass, also after the previous case left it
        // selected.
        zarn::test::clickCell(grid(), row, 1);
        ASSERT_EQ(grid().editor(), nullptr) << "a first click only selects";
        const int before = history.position();
        const String was = page_->conditionModel().text(ModelIndex(row, 1), zarn::kDisplayRole);
        // The text and the code are both noted before the typing, since a refused text must leave
        // them as they were.
        const int wasCode = stored();
        messages.clear();
        zarn::test::typeKeys(c.typed);
        ASSERT_NE(grid().editor(), nullptr) << "typing opens the cell's editor";
        zarn::test::pressKey(WXK_RETURN);
        EXPECT_EQ(grid().editor(), nullptr) << "Enter ends the edit";
        if (c.code == 0) {
            // The whole message is compared, including the number of messages: one refusal gives
            // exactly one message, with the typed text quoted and the six choices in list order.
            EXPECT_EQ(messages, std::vector<std::string>{"\"" + std::string(c.typed) +
                                                         "\" is not accepted: it names none of the choices "
                                                         "\"<\", \">\", \"=\", \"<>\", \"<=\", \">=\"."});
            EXPECT_EQ(stored(), wasCode) << "the stored comparison stays";
            EXPECT_EQ(page_->conditionModel().text(ModelIndex(row, 1), zarn::kDisplayRole), was);
            EXPECT_EQ(history.position(), before);
            continue;
        }
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(stored(), c.code);
        EXPECT_EQ(zarn::toUtf8(page_->conditionModel().text(ModelIndex(row, 1), zarn::kDisplayRole)), c.typed);
        // Typing the comparison already stored would record nothing, so the expected step depends
        // on the code noted before the edit.
        EXPECT_EQ(history.position(), before + (wasCode == c.code ? 0 : 1)) << "one step";
        if (wasCode != c.code) {
            EXPECT_EQ(lastStep(), "Set alarm comparison operator");
        }
    }
    zarn::setExceptionMessageHandler(previous);

    // The list of the cell's editor shows every comparison without scrolling.
    zarn::test::clickCell(grid(), row, 1);
    // The first click selects the cell and the second opens its editor without typing anything
    // into it.
    zarn::test::clickCell(grid(), row, 1);
    auto* combo = dynamic_cast<zarn::gui::wx::ComboBox*>(grid().editor());
    ASSERT_NE(combo, nullptr) << "a click on the selected cell opens its editor";
    combo->ShowPopup();
    zarn::gui::wx::ListViewComboPopup& list = combo->popupList();
    // The number of rows per page is known only once the list has been laid out on the screen, so
    // the test waits for both.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return list.IsShownOnScreen() && list.GetCountPerPage() > 0; }));
    EXPECT_EQ(list.GetCount(), 6u);
    EXPECT_GE(list.GetCountPerPage(), 6) << "all six show at once";
    // With six rows per page and the first entry on top, no choice is hidden below or above.
    EXPECT_EQ(list.GetTopItem(), 0);
    EXPECT_TRUE(zarn::test::saveControlPng(list, "LogicConditionChoices"));
    // The popup is closed first and Escape then ends the edit, so no editor is left open when the
    // page is destroyed.
    combo->HidePopup();
    zarn::test::pressKey(WXK_ESCAPE);
}

TEST_F(LogicEditorPageChannelTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        openPage("ovkvx7");
        page_->setLedSetup(leds());
        // The trigger is set before the picture so that it shows one ticked LED box beside an
        // unticked one; the selected row shows the grid's selection colours in each theme.
        page_->setLedTrigger(Led::OvkLedRight, true);
        grid().setBaseSelection(rows({1}));
        pictures(*page_, dark ? "LogicEditorPageChannel-dark" : "LogicEditorPageChannel-light");
        // The page is destroyed while its theme still holds, since the scoped theme ends after
        // these calls. The next pass builds its windows anew under the other theme.
        TearDown();
        SetUp();
    }
}

} // namespace logicpage_test
