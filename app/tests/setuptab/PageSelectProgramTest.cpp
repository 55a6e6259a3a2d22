// The program's way through the page select and brightness pages: each page
// reached from the Setup tab of the running program, edited as one labelled
// step, undone and redone from the frame, the page showing each state at the
// next idle time.

#include "MainFrameProgramTest.h"

#include <functional>

#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelPicker.h>
#include <opalite5/Identifiers.h>
#include <setup/channels/CanIdPair.h>
#include <setup/channels/Channel.h>

#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "setuptab/BrightnessSetupPanel.h"
#include "setuptab/PageSelectSetupPanel.h"
#include "setuptab/SetupTab.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/values/CanIdEdit.h"
#include "zarn/gui/wx/values/RadioButton.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/testing/SaveControlPng.h"

namespace {

using namespace setuptab_test;
using vantic::setuptab::SetupTab;

class PageSelectProgramTest : public SettingsProgramTest {
protected:
    // Opens a new setup of the display through the frame and shows the page.
    SetupTab* openPage(uint16_t display, const char16_t* key)
    {
        const std::shared_ptr<SetupModel> created = SetupModel::createNew(display);
        const zarn::String path = dir_.at("pages." + zarn::toUtf8(created->displayExtension()));
        EXPECT_TRUE(created->saveAs(path));
        EXPECT_TRUE(mainFrame_->openSetupFile(path));
        EXPECT_TRUE(mainFrame_->configureTab()->showPageByKey(u"setup"));
        SetupTab* tab = mainFrame_->configureTab()->setupTab();
        EXPECT_NE(tab, nullptr);
        if (tab == nullptr || !tab->showPageByKey(key))
            return nullptr;
        EXPECT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::drainEvents();
        return tab;
    }
    // A user's click: the radio turns on and tells its handlers.
    static void click(zarn::gui::wx::RadioButton* radio)
    {
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        event.SetInt(1);
        radio->HandleWindowEvent(event);
    }
    zarn::RCPtr<SetupItem> eventManager() const { return mainFrame_->setup()->findEventManagerOutput(); }
    // Lets the idle pass refresh the page until it shows the state.
    static bool pageShows(const std::function<bool()>& state)
    {
        return zarn::test::waitUntil([&] {
            wxTheApp->ProcessIdle();
            return state();
        });
    }
    // The edit is one step of the label; undo and redo from the frame's
    // menu bring back each state in store and page.
    void editUndoRedo(const char* label, const std::function<void()>& edit, const std::function<bool()>& edited,
                      const std::function<bool()>& pageEdited, const std::function<bool()>& pageOriginal)
    {
        const zarn::CommandHistory& history = zarn::CommandHistory::instance();
        const std::size_t before = history.entryCount();
        ASSERT_FALSE(edited());
        edit();
        ASSERT_EQ(history.entryCount(), before + 1);
        EXPECT_EQ(zarn::toUtf8(history.entryCommand(before)->text()), label);
        EXPECT_TRUE(edited());
        mainFrame_->refreshActionStates();
        ASSERT_TRUE(action("actions/undo").isEnabled());
        EXPECT_TRUE(trigger("actions/undo"));
        EXPECT_FALSE(edited());
        EXPECT_TRUE(pageShows(pageOriginal));
        mainFrame_->refreshActionStates();
        ASSERT_TRUE(action("actions/redo").isEnabled());
        EXPECT_TRUE(trigger("actions/redo"));
        EXPECT_TRUE(edited());
        EXPECT_TRUE(pageShows(pageEdited));
        EXPECT_EQ(history.entryCount(), before + 1);
    }

    zarn::test::TempDir dir_{"page-select-program"};
};

TEST_F(PageSelectProgramTest, ATypedPageSelectIdentifierIsOneStepThatUndoAndRedoShow)
{
    SetupTab* tab = openPage(4, u"page_select");
    ASSERT_NE(tab, nullptr);
    auto* page = tab->pageSelectPanel();
    ASSERT_EQ(tab->currentPanel(), page);
    // A new setup's event manager has an extended identifier.
    constexpr uint32_t kNewSetupsId = 0x118 | canid::kExtendedFlag;
    EXPECT_TRUE(page->canIdRadio()->GetValue());
    EXPECT_EQ(page->canIdEdit()->getValue(), kNewSetupsId);
    editUndoRedo(
        "Change page select setup", [&] { page->canIdEdit()->setValueAndNotify(0x123); },
        [&] { return readCanIdPair(*eventManager(), VID_CANCODE, VID_EXT_CAN_CODE).id == 0x123; },
        [&] { return page->canIdEdit()->getValue() == 0x123; },
        [&] { return page->canIdEdit()->getValue() == kNewSetupsId; });
    // The analogue input: the identifier goes, and comes back with undo.
    editUndoRedo(
        "Change page select setup", [&] { click(page->analogueRadio()); },
        [&] { return !readCanIdPair(*eventManager(), VID_CANCODE, VID_EXT_CAN_CODE).found; },
        [&] { return page->analogueRadio()->GetValue(); }, [&] { return page->canIdRadio()->GetValue(); });
    // The toolkit animates a radio's change: the picture waits for its end.
    for (int frame = 0; frame < 40; ++frame) {
        wxMilliSleep(10);
        zarn::test::drainEvents();
    }
    EXPECT_TRUE(zarn::test::saveControlPng(*tab, "SetupTab-PageSelect"));
}

TEST_F(PageSelectProgramTest, ABrightnessLevelIsOneStepThatUndoAndRedoShow)
{
    SetupTab* tab = openPage(8, u"brightness");
    ASSERT_NE(tab, nullptr);
    auto* page = tab->brightnessPanel();
    ASSERT_EQ(tab->currentPanel(), page);
    EXPECT_FALSE(tab->showPageByKey(u"brightness_input")) << "type 8 has fixed levels, no input";
    ASSERT_EQ(tab->currentPanel(), page);
    const auto stored = [&] {
        uint8_t value = 0;
        return eventManager()->valueSize(VID_SCREEN_BRIGHT_DAY) == 1 &&
                       eventManager()->getValue(VID_SCREEN_BRIGHT_DAY, &value, 1)
                   ? int{value}
                   : -1;
    };
    EXPECT_EQ(page->spinBox(0)->value(), 100);
    editUndoRedo(
        "Change brightness setup", [&] { page->spinBox(0)->setValue(70); }, [&] { return stored() == 70; },
        [&] { return page->spinBox(0)->value() == 70; }, [&] { return page->spinBox(0)->value() == 100; });
}

TEST_F(PageSelectProgramTest, ABrightnessInputIsOneStepThatUndoAndRedoShow)
{
    SetupTab* tab = openPage(kPlainDisplay, u"brightness_input");
    ASSERT_NE(tab, nullptr);
    auto* page = tab->brightnessInputPanel();
    ASSERT_EQ(tab->currentPanel(), page);
    EXPECT_FALSE(tab->showPageByKey(u"brightness"));
    channels::ChannelPicker& picker = *page->channelPicker();
    ASSERT_TRUE(picker.channelModel());
    ASSERT_GT(picker.channelModel()->rowCount(), 0);
    const zarn::GuardedPtr<Channel> chosen = picker.channelModel()->item(0);
    editUndoRedo(
        "Change brightness setup", [&] { picker.setChannel(chosen); },
        [&] { return static_cast<bool>(eventManager()->getReference(3)); },
        [&] { return picker.getChannel() == chosen; }, [&] { return !picker.getChannel(); });
}

} // namespace
