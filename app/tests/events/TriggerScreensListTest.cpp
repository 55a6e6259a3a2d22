// The trigger dialog with the program's screens list: the setup's pages as
// tiles beside the buttons, the pages picked in the list being the ones the
// dialog shows and OK writes, and its pictures in both themes.

#include "../design/DesignTestSupport.h"

#include "events/TriggerScreensList.h"

#include <channels/events/TriggerSelectorDialog.h>
#include <channels/events/TriggerSelectorUI.h>
#include <channels/events/UserEvents.h>
#include <channels/model/UnifiedChannelModel.h>

#include <screens/library/ScreenLibraryItem.h>
#include <screens/library/ScreenLibraryModel.h>

#include <setup/channels/Channel.h>

#include <wx/sizer.h>

#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/values/ItemSelectorStrip.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/UiWait.h"

#include <string>
#include <vector>

namespace designtest {
namespace {

using channels::TriggerSelectorDialog;

// Drives the dialog through the selector that owns it: the fixture sets the trigger on the
// selector, opens the dialog from there, and later reads the result from the setup's events and
// not from the dialog.
class TriggerScreensListTest : public DesignWindowTest {
protected:
    void SetUp() override
    {
        DesignWindowTest::SetUp();
        // Has to run before a dialog is opened, as the dialog gets its screens list from the maker
        // installed here.
        vantic::events::installTriggerScreensList();
        setup_ = newSetup(7);
        Screen& screen = screenOf(*setup_);
        // Makes sure that pages 1 to 3 exist, so the tests can pick them by number. A page the new
        // setup already has is left as it is.
        for (uint16_t id = 1; id <= 3; ++id)
            if (screen.page(id) == nullptr)
                screen.createPage(id);
        auto* unified = dynamic_cast<channels::UnifiedChannelModel*>(&setup_->channelModel());
        // The cast gives null for another kind of model. Stopping here keeps at(0) from being
        // called on a null or empty model.
        ASSERT_TRUE(unified && unified->size() > 0);
        owner_ = zarn::GuardedPtr<Channel>(unified->at(0));
        caption_ = new gw::Label(frame_, u"Start");
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(caption_);
        row->Add(selector_.create(frame_, 0, caption_, zarn::String()), 1);
        frame_->GetSizer()->Add(row, 0, wxEXPAND);
        selector_.setTrigger(owner_);
        frame_->Show();
        frame_->Layout();
        zarn::test::drainEvents();
    }
    // The dialog is closed, and its pending events handled, while the setup and the channel still
    // exist. The maker is static and would otherwise stay installed for tests that expect the
    // plain dialog.
    void TearDown() override
    {
        selector_.closeDialog();
        zarn::test::drainEvents();
        TriggerSelectorDialog::setScreensListMaker({});
        DesignWindowTest::TearDown();
    }

    // Throws because a GoogleTest ASSERT can only be used in a function returning void, and this
    // one must return a reference.
    TriggerSelectorDialog& openDialog()
    {
        selector_.onConfigureLink();
        if (!selector_.dialog())
            throw std::runtime_error("no dialog");
        return *selector_.dialog();
    }
    // Selects the grid rows of the pages, as the user's clicks would.
    static void selectPages(TriggerSelectorDialog& dialog, const std::vector<uint16_t>& pages)
    {
        gw::ModelGridAuto* grid = nullptr;
        // The screens grid, not the channel list's.
        for (wxWindow* child : dialog.GetChildren()) {
            grid = dynamic_cast<gw::ModelGridAuto*>(child);
            // The screens grid is told apart by its model, a proxy that can hide rows.
            if (grid && dynamic_cast<zarn::ModelProxyHide*>(grid->model()))
                break;
            // Cleared for each child that does not match, so after the loop the pointer is either
            // the screens grid or null, never just the last child looked at.
            grid = nullptr;
        }
        ASSERT_NE(grid, nullptr);
        zarn::ModelSelection selection;
        zarn::Model* model = grid->model();
        // Looks the rows up by page number, since a page's row depends on what is hidden. A page
        // that is not shown selects nothing, so hidden pages must be made visible first.
        for (int row = 0; model && row < model->rowCount(zarn::ModelIndex::invalid()); ++row)
            for (const uint16_t page : pages)
                if (rowPage(*model, row) == page)
                    selection.add(zarn::ModelIndex(row, 0));
        grid->select(selection);
        zarn::test::drainEvents();
    }
    // Goes from the visible row through the proxy to the library item behind it. The result is -1
    // when the model is not a screens list or the row has no item, and that equals no uint16_t
    // page number.
    static int rowPage(zarn::Model& model, int row)
    {
        auto* filter = dynamic_cast<zarn::ModelProxyHide*>(&model);
        auto* library = filter ? dynamic_cast<ScreenLibraryModel*>(filter->sourceModel(zarn::ModelIndex::invalid())) : nullptr;
        if (!library)
            return -1;
        const zarn::ModelIndex source = filter->mapToSource(zarn::ModelIndex(row, 0));
        const std::shared_ptr<ScreenLibraryItem> item = source.isValid() ? library->item(source.row()) : nullptr;
        return item ? item->pageEntry().page : -1;
    }
    // Lists the events this channel triggers on one page as key:action pairs with spaces between.
    // Key 1 with action 0 reads "1:0", and a page without events gives an empty text.
    std::string keysOnPage(uint16_t pageId) const
    {
        std::string text;
        const channels::UserEvents events(setup_.get());
        for (const auto& event : events.eventsOfTrigger(owner_->item(), 0, pageId)) {
            uint8_t key = 0;
            uint16_t action = 0;
            event->getValueTP(VID_KEY_ID, &key);
            event->getValueTP(VID_IDNUM, &action);
            text += (text.empty() ? "" : " ") + std::to_string(key) + ":" + std::to_string(action);
        }
        return text;
    }

    std::shared_ptr<SetupModel> setup_;
    zarn::GuardedPtr<Channel> owner_;
    gw::Label* caption_ = nullptr;
    // Declared after the setup and the channel, so it is destroyed before them.
    channels::TriggerSelectorUI selector_;
};

TEST_F(TriggerScreensListTest, ThePagesPickedInTheListAreTheOnesOkWrites)
{
    TriggerSelectorDialog& dialog = openDialog();
    ASSERT_NE(dialog.screensList(), nullptr);
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "Select Start Trigger");
    EXPECT_EQ(dialog.selectedPages(), std::vector<uint16_t>{0}) << "the all-screens row starts selected";
    // Pages 1 and 3 must be visible before selectPages can find their rows.
    dialog.screensList()->setShowUnused(true);
    EXPECT_TRUE(dialog.screensList()->showUnused());

    selectPages(dialog, {1, 3});
    EXPECT_EQ(dialog.shownPages(), (std::vector<uint16_t>{1, 3}));
    gw::ItemSelectorStrip* strip = dialog.rowForKey(1)->strip;
    // Changes key 1 for the picked pages, so the toggle comes after the pages are selected.
    // Nothing is expected in the setup until OK.
    strip->toggle(0);
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    // Delivers the event an OK button would send, so the dialog's own handler does the writing.
    dialog.GetEventHandler()->ProcessEvent(ok);
    zarn::test::drainEvents();
    // Page 0 stays empty because picking pages 1 and 3 replaced the all-screens row that was
    // selected at first. Page 2 was never picked.
    EXPECT_EQ(keysOnPage(0), "");
    EXPECT_EQ(keysOnPage(1), "1:0");
    EXPECT_EQ(keysOnPage(2), "");
    EXPECT_EQ(keysOnPage(3), "1:0");
    // Setting the same trigger again makes the selector look at the events the dialog has just
    // written.
    selector_.setTrigger(owner_);
    EXPECT_FALSE(selector_.isEmpty());
}

TEST_F(TriggerScreensListTest, TriggerDialogWithScreensPictures)
{
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        // The tiles take the preference colours of the theme, as at start-up.
        vantic::settings::defineThemeColours();
        TriggerSelectorDialog& dialog = openDialog();
        dialog.Refresh();
        dialog.Update();
        // A picture taken before the window has been painted on the screen could come out blank or
        // half drawn.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(dialog); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(
            dialog, wxString::FromUTF8(std::string("TriggerSelectorDialog-program") + (dark ? "-dark" : "-light"))));
        // Closed in every round, so the next one opens a new dialog under its own theme and
        // colours.
        selector_.closeDialog();
        zarn::test::drainEvents();
    }
}

} // namespace
} // namespace designtest
