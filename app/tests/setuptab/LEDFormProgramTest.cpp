// The LEDs page's form in the program, as a person uses it: a shift LED given
// a channel in the form, then a Limit typed there, which makes the LED's
// automatic shift-light channel its drive channel; the form and the grid show
// the stored channel and limit at once, after Undo and after Redo, also where
// a limit typed without a shift-light channel stores nothing.

#include "MainFrameProgramTest.h"

#include <algorithm>
#include <optional>
#include <string>

#include <wx/uiaction.h>

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/LEDSetup.h>
#include <channels/pickers/ChannelPicker.h>
#include <leds/model/LEDModel.h>
#include <setup/channels/Channel.h>
#include <setup/displays/DisplayTypeInfo.h>

#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "setuptab/LEDSetupPanel.h"
#include "setuptab/SetupTab.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"

namespace setuptab_test {
namespace {

using vantic::setuptab::LEDSetupPanel;

// The first display whose plain LED setup has shift lights that may be set.
std::optional<uint16_t> shiftLightDisplay()
{
    for (uint16_t type = 1; type < 64; ++type) {
        DisplayTypeInfo info;
        info.setType(type);
        if (info.leds && !info.leds->monochrome && info.leds->ledGaugeType != 0 && !info.leds->shiftLights.empty() &&
            info.leds->locked == 0)
            return type;
    }
    return std::nullopt;
}

class LEDFormProgramTest : public SettingsProgramTest {
protected:
    LEDFormProgramTest() { frameSize_ = wxSize(1280, 800); }

    // A new setup of that display on its LEDs page, the plain LED setup shown.
    void openLedsPage()
    {
        const std::optional<uint16_t> display = shiftLightDisplay();
        ASSERT_TRUE(display) << "no display with shift lights";
        const std::shared_ptr<SetupModel> created = SetupModel::createNew(*display);
        const zarn::String path = dir_.at("leds." + zarn::toUtf8(created->displayExtension()));
        ASSERT_TRUE(created->saveAs(path));
        ASSERT_TRUE(mainFrame_->openSetupFile(path));
        ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"setup"));
        SetupTab* tab = mainFrame_->configureTab()->setupTab();
        ASSERT_TRUE(tab->showPageByKey(u"leds"));
        ASSERT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::drainEvents();
        panel_ = tab->ledPanel();
        if (panel_->ruleBasedCheckBox()->IsShown() && panel_->ruleBasedCheckBox()->GetValue())
            zarn::test::clickWindow(*panel_->ruleBasedCheckBox());
        ASSERT_EQ(panel_->currentPage(), panel_->listPage());
        settle();
    }
    leds::LEDModel& model() const { return *panel_->ledModel(); }
    // The update-UI passes that carry the page's refresh after a change.
    static void settle()
    {
        for (int pass = 0; pass < 3; ++pass) {
            zarn::test::drainEvents();
            wxTheApp->ProcessIdle();
        }
        zarn::test::drainEvents();
    }
    // The grid's row of the first shift LED, and the column of a header.
    int firstShiftRow() const
    {
        const std::vector<uint8_t>& shift =
            dynamic_cast<channels::LEDSetup&>(mainFrame_->setup()->ledSetup()).description().shiftLights;
        for (int row = 0; row < model().rowCount(zarn::ModelIndex::invalid()); ++row)
            if (std::find(shift.begin(), shift.end(), model().item(row).index) != shift.end())
                return row;
        return -1;
    }
    int columnOf(const char16_t* header) const
    {
        for (int c = 0; c < model().columnCount(zarn::ModelIndex::invalid()); ++c)
            if (model().columnHeaderText(c, zarn::ModelIndex::invalid()) == zarn::translate(header).str())
                return c;
        return -1;
    }
    template <class Editor>
    Editor* formEditor(const char* key) const
    {
        for (const auto& group : panel_->form()->groups())
            for (const auto& row : group->rows)
                if (const zarn::Property* property = row->property.get();
                    property && property->key() == zarn::String(key)) {
                    panel_->form()->makeRowControls(*row);
                    return dynamic_cast<Editor*>(row->editor.get());
                }
        return nullptr;
    }
    // Form and grid show the channel and the limit the LED has in the document.
    void expectFormAndGridShowTheStoredChannel(const char* after)
    {
        SCOPED_TRACE(after);
        const DisplayLED led = model().item(row_);
        const zarn::GuardedPtr<Channel> stored = model().channel(led);
        const std::string storedName = stored ? zarn::toUtf8(stored->name()) : std::string();
        const std::string inGrid =
            zarn::toUtf8(model().text(model().index(row_, columnOf(u"Channel"), zarn::ModelIndex::invalid()),
                                      zarn::kDisplayRole));
        EXPECT_EQ(inGrid, storedName) << "the grid";
        auto* picker = formEditor<channels::ChannelPicker>("channel");
        ASSERT_NE(picker, nullptr) << "the form's channel row";
        const zarn::GuardedPtr<Channel> picked = picker->getChannel();
        EXPECT_EQ(picked ? zarn::toUtf8(picked->name()) : std::string(), storedName) << "the form";
        const std::string shown = zarn::toUtf8(picker->textEdit()->text());
        EXPECT_EQ(shown, picked ? zarn::toUtf8(picked->label()) : std::string()) << "the form's text";
        auto* limit = formEditor<zarn::gui::wx::DoubleEdit>("limit");
        ASSERT_NE(limit, nullptr);
        const std::string limitInGrid =
            zarn::toUtf8(model().text(model().index(row_, columnOf(u"Limit"), zarn::ModelIndex::invalid()),
                                      zarn::kDisplayRole));
        EXPECT_EQ(zarn::toUtf8(limit->text()), limitInGrid) << "the form's limit, as the grid shows it";
    }
    void selectShiftLed()
    {
        row_ = firstShiftRow();
        ASSERT_GE(row_, 0) << "the grid lists a shift LED";
        zarn::test::clickCell(*panel_->grid(), row_, 0);
        settle();
        ASSERT_NE(panel_->form()->model(), nullptr) << "the form shows the LED";
    }
    // Types into the form field and presses Return, through the X server.
    static void typeInto(wxWindow& field, const std::string& text)
    {
        zarn::test::clickWindow(field);
        ASSERT_TRUE(zarn::test::waitUntil([&] { return wxWindow::FindFocus() == &field; }));
        zarn::test::pressKey('a', wxMOD_CONTROL);
        zarn::test::typeKeys(text);
        zarn::test::pressKey(WXK_RETURN);
        settle();
    }
    // A numeric channel the form's picker offers, other than the shift-light source.
    std::string offeredChannel() const
    {
        auto* picker = formEditor<channels::ChannelPicker>("channel");
        if (picker == nullptr || !picker->channelModel())
            return {};
        const zarn::RCPtr<SetupItem>& source = model().shiftLightSource();
        channels::ChannelFilterModel& offered = *picker->channelModel();
        for (int row = 0; row < offered.rowCount(); ++row)
            if (Channel* channel = offered.get(row);
                channel && !channel->name().empty() && !(source && channel->channelForItem(source)))
                return zarn::toUtf8(channel->name());
        return {};
    }
    void undoRedo(const char* key)
    {
        ASSERT_TRUE(zarn::test::focus(*panel_->grid()->viewport()));
        mainFrame_->refreshActionStates();
        ASSERT_TRUE(trigger(key)) << key;
        settle();
    }

    zarn::test::TempDir dir_{"led-form"};
    LEDSetupPanel* panel_ = nullptr;
    int row_ = -1;
};

TEST_F(LEDFormProgramTest, TheFormShowsTheStoredChannelAfterALimitAndAfterUndoAndRedo)
{
    openLedsPage();
    ASSERT_FALSE(HasFatalFailure());
    selectShiftLed();
    ASSERT_FALSE(HasFatalFailure());
    const zarn::CommandHistory& history = zarn::CommandHistory::instance();

    // The LED given a channel of its own in the form.
    const std::string chosen = offeredChannel();
    ASSERT_FALSE(chosen.empty()) << "the form offers a channel";
    auto* picker = formEditor<channels::ChannelPicker>("channel");
    ASSERT_NE(picker, nullptr);
    const int beforeChannel = history.position();
    typeInto(*picker->textEdit(), chosen);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(history.position(), beforeChannel + 1);
    ASSERT_TRUE(model().channel(model().item(row_)));
    EXPECT_EQ(zarn::toUtf8(model().channel(model().item(row_))->name()), chosen);
    expectFormAndGridShowTheStoredChannel("the channel chosen");

    // A limit typed in the form: the LED's shift-light channel drives it now.
    auto* limit = formEditor<zarn::gui::wx::DoubleEdit>("limit");
    ASSERT_NE(limit, nullptr) << "the form's limit row";
    const int beforeLimit = history.position();
    typeInto(*limit, "6500");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(history.position(), beforeLimit + 1);
    EXPECT_EQ(model().shiftLightLimit(model().item(row_).index), 6500.0);
    const zarn::GuardedPtr<Channel> automatic = model().channel(model().item(row_));
    ASSERT_TRUE(automatic);
    // Undo takes the channel away and Redo makes it again: it is known by name.
    const std::string automaticName = zarn::toUtf8(automatic->name());
    EXPECT_NE(automaticName, chosen) << "the limit gave the LED its shift-light channel";
    expectFormAndGridShowTheStoredChannel("the limit typed");
    EXPECT_TRUE(zarn::test::saveControlPng(*mainFrame_, "LEDForm-limit"));

    undoRedo("actions/undo");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(zarn::toUtf8(model().channel(model().item(row_))->name()), chosen);
    expectFormAndGridShowTheStoredChannel("Undo");
    undoRedo("actions/redo");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(model().channel(model().item(row_)));
    EXPECT_EQ(zarn::toUtf8(model().channel(model().item(row_))->name()), automaticName);
    expectFormAndGridShowTheStoredChannel("Redo");
}

// The page with the LED's form after a limit, in both themes, at the smallest
// window a person uses and at a common laptop's.
class LEDFormPicturesTest : public LEDFormProgramTest, public ::testing::WithParamInterface<bool> {
protected:
    // Set before the frame is made, as the program starts in its theme.
    zarn::test::ScopedTheme theme_{GetParam()};
};

TEST_P(LEDFormPicturesTest, ThePageAtBothSizes)
{
    openLedsPage();
    ASSERT_FALSE(HasFatalFailure());
    selectShiftLed();
    ASSERT_FALSE(HasFatalFailure());
    auto* limit = formEditor<zarn::gui::wx::DoubleEdit>("limit");
    ASSERT_NE(limit, nullptr);
    typeInto(*limit, "7000");
    ASSERT_FALSE(HasFatalFailure());
    for (const wxSize size : {wxSize(1024, 700), wxSize(1280, 800)}) {
        mainFrame_->SetSize(size);
        mainFrame_->Layout();
        settle();
        expectFormAndGridShowTheStoredChannel("pictured");
        EXPECT_TRUE(zarn::test::saveControlPng(
            *mainFrame_, wxString::Format("LEDForm-%s-%dx%d", GetParam() ? "dark" : "light", size.x, size.y)));
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, LEDFormPicturesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Dark" : "Light"; });

} // namespace
} // namespace setuptab_test
