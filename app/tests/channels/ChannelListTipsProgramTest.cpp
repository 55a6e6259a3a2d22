// The channel list's tips on the Channels page, through the program's tip
// service, with the pointer left resting on a row: after a rename typed into
// another row sorts the list again, the tip names the channel that the row
// under the pointer shows now, never the one that moved away.

#include "ChannelsTestSupport.h"
#include "../setuptab/MainFrameProgramTest.h"

#include <channels/lists/ChannelListPanel.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/model/UnifiedChannelModel.h>


#include <wx/uiaction.h>

#include "channels/ChannelsTab.h"
#include "configure/ConfigureTab.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/popup/ToolTip.h"
#include "zarn/gui/wx/popup/ToolTipService.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/ToolTipWindows.h"
#include "zarn/testing/UiWait.h"

namespace channeltab_test {
namespace {

namespace gw = zarn::gui::wx;

class ChannelListTipsProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    ChannelListTipsProgramTest() { frameSize_ = wxSize(1100, 700); }
    void open()
    {
        ASSERT_TRUE(mainFrame_->openSetupFile(copyChannelsDemo(dir_)));
        ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"channels"));
        auto* tab = dynamic_cast<vantic::channeltab::ChannelsTab*>(mainFrame_->configureTab()->currentPage());
        ASSERT_NE(tab, nullptr);
        ASSERT_TRUE(zarn::test::activate(*mainFrame_));
        zarn::test::drainEvents();
        list_ = tab->channelList();
    }
    gw::ModelGridAuto& grid() const { return *list_->grid(); }

    ChannelsSettings settings_;
    zarn::test::TempDir dir_{"channel-list-tips"};
    channels::ChannelListPanel* list_ = nullptr;
    // Made before the frame and gone after it.
    zarn::test::RunningToolTips tips_;
};

TEST_F(ChannelListTipsProgramTest, AfterARenameSortsTheListTheTipNamesTheRowUnderThePointer)
{
    open();
    // Typing takes longer than a tip's usual time.
    gw::ToolTipService& tips = gw::ToolTipService::instance();
    tips.setDuration(60.0);
    struct Restore {
        ~Restore() { gw::ToolTipService::instance().setDuration(gw::ToolTipService::kDefaultShowTime); }
    } restore;
    // Two names too long for the list, which their rows show cut.
    auto& unified = dynamic_cast<channels::UnifiedChannelModel&>(mainFrame_->setup()->channelModel());
    const zarn::String third = u"Channel 3 read from the sensor at the far end of the loom";
    const zarn::String fourth = u"Channel 4 read from the sensor at the far end of the loom";
    unified.renameChannel(unified.findByName(u"Channel 3"), third);
    unified.renameChannel(unified.findByName(u"Channel 4"), fourth);
    zarn::test::drainEvents();
    const auto rowOf = [&](const zarn::String& name) {
        for (int row = 0; row < grid().rowAxis().count(); ++row)
            if (grid().cellText(row, 0) == name)
                return row;
        return -1;
    };
    const int rested = rowOf(fourth);
    ASSERT_GE(rested, 0);
    ASSERT_GT(grid().cellContentWidth(rested, 0), grid().cellRectangle(rested, 0).width) << "the name shows cut";
    const auto shownTip = [] {
        const gw::ToolTip* tip = zarn::test::RunningToolTips::shown();
        return tip != nullptr ? tip->text() : zarn::String();
    };

    // The hand rests on the row; its tip names it in full.
    wxUIActionSimulator sim;
    const wxPoint at = zarn::test::cellOnScreen(grid(), rested, 0);
    ASSERT_TRUE(zarn::test::movePointer(sim, at));
    ASSERT_TRUE(zarn::test::movePointer(sim, at + wxPoint(1, 0)));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return shownTip() == fourth; })) << zarn::toUtf8(shownTip());

    // "Coolant Temp", below it, renamed with keys to a name that sorts above
    // it: the rows from there move down by one under the resting pointer.
    const int renamed = rowOf(u"Coolant Temp");
    ASSERT_GT(renamed, rested);
    list_->selectChannels({zarn::GuardedPtr<Channel>(list_->model()->findByName(u"Coolant Temp"))});
    ASSERT_TRUE(zarn::test::focus(*grid().viewport()));
    zarn::test::pressKey(WXK_F2);
    auto* edit = dynamic_cast<gw::TextEdit*>(grid().editor());
    ASSERT_NE(edit, nullptr) << "F2 opens the name's editor";
    ASSERT_TRUE(zarn::test::waitUntil([edit] { return wxWindow::FindFocus() == edit; }));
    zarn::test::pressKey('a', wxMOD_CONTROL);
    zarn::test::typeKeys("Channel 1 Coolant");
    zarn::test::pressKey(WXK_RETURN);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return rowOf(u"Channel 1 Coolant") >= 0 && grid().editor() == nullptr; }));
    ASSERT_EQ(zarn::toUtf8(grid().cellText(rested, 0)), zarn::toUtf8(third)) << "the row under the pointer";
    ASSERT_EQ(wxGetMousePosition(), at + wxPoint(1, 0)) << "the hand stayed";
    EXPECT_TRUE(zarn::test::waitUntil([&] { return shownTip() == third; }))
        << "the tip still reads \"" << zarn::toUtf8(shownTip()) << "\"";
}

} // namespace
} // namespace channeltab_test
