/*
 * Tests the preferences dialog together with the settings store and the tool tip times it edits.
 * An edit takes effect at once; Apply and OK keep and announce it, while Cancel goes back to the
 * last kept value. Announcements are queued and then sent as window events, so a test clicks,
 * calls settle() and only then looks at the broadcast count. The settings, the documents folder
 * and the tool tip times are shared by the whole process, so the fixture redirects or resets them
 * around each test.
 */
#include "files/PreferencesDialog.h"

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <functional>

#include "settings/ToolTipTimes.h"
#include "settings/UserSettings.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/SettingsChangedEvent.h"
#include "zarn/gui/wx/properties/PropertyGridPanel.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/os/Folders.h"
#include "zarn/property/Property.h"
#include "zarn/property/PropertyModel.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/WxTestApp.h"

#include "../startup/ProgramPicturesTest.h"
#include "zarn/thread/MessageDelegateServer.h"

using zarn::String;
using vantic::settings::ToolTipTimes;
using namespace vantic::files;

namespace {

// Combines the application fixture with a temporary folder that takes the settings file and the
// documents folder, so a test does not touch the user's own.
class PreferencesDialogTest : public ProgramPicturesTest, public zarn::test::TempDir {
protected:
    PreferencesDialogTest() : zarn::test::TempDir("preferences-dialog") {}

    void SetUp() override
    {
        // Messages left by an earlier test would otherwise be delivered in this one and spoil its
        // broadcast count.
        zarn::MessageDelegateServer::instance().clearPending();
        previousDocuments_ = zarn::documentsOverride();
        zarn::documentsOverride() = at("documents");
        // The path is set before the store is made, so that the store starts out with the
        // temporary file.
        zarn::Settings::setDefaultPath(at("user_settings.xml"));
        settings_ = std::make_unique<vantic::settings::UserSettings>();
        zarn::setAppUserSettingsSource([this] { return settings_.get(); });
        zarn::gui::wx::SettingsChangedEvent::installAsSettingsBroadcast();
        // The dwell time lives in a singleton and outlasts a test, so it is reset both here and in
        // TearDown.
        ToolTipTimes::instance().setDwellTime(ToolTipTimes::kDefaultDwell);
        frame_ = new wxFrame(nullptr, wxID_ANY, "main");
        // A window deep in the tree notes every broadcast that reaches it.
        auto* inner = new wxPanel(new wxPanel(frame_));
        // Counts arrivals in a nested panel, which shows that a broadcast goes down the window
        // tree and not just to the frame. Skip() lets other handlers see the event too.
        inner->Bind(zarn::gui::wx::EVT_SETTINGS_CHANGED, [this](zarn::gui::wx::SettingsChangedEvent& event) {
            ++broadcasts_;
            event.Skip();
        });
        wxTheApp->SetTopWindow(frame_);
        frame_->Show();
    }
    void TearDown() override
    {
        frame_->Destroy();
        // Destroy() only marks a top-level window for deletion; the idle round deletes it, while
        // the settings its children may use still exist.
        wxTheApp->ProcessIdle();
        zarn::Settings::setChangeBroadcast({});
        zarn::MessageDelegateServer::instance().clearPending();
        // The source returns a pointer into settings_, so it is removed before the store is reset.
        zarn::setAppUserSettingsSource(nullptr);
        settings_.reset();
        zarn::Settings::setDefaultPath(String());
        zarn::documentsOverride() = previousDocuments_;
        ToolTipTimes::instance().setDwellTime(ToolTipTimes::kDefaultDwell);
        ProgramPicturesTest::TearDown();
    }

    // Runs what the store posted for the windows.
    void settle()
    {
        // Two stages in this order: the pump runs the queued messages, which may post window
        // events, and the second line delivers those. The other way round, such events would still
        // be waiting when the test checks.
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        wxTheApp->ProcessPendingEvents();
    }

    // Looks through the property tree depth first and returns the first property with the key, or
    // null if there is none.
    zarn::Property* property(PreferencesDialog& dialog, const String& key)
    {
        zarn::PropertyModel& model = dialog.generalPage().model();
        // A std::function because the lambda calls itself for the children of each row; a lambda
        // held by auto could not name itself.
        std::function<zarn::Property*(const zarn::ModelIndex&)> find = [&](const zarn::ModelIndex& parent) {
            for (int row = 0; row < model.rowCount(parent); ++row) {
                const zarn::ModelIndex index = model.index(row, 0, parent);
                if (zarn::Property* found = model.propertyAt(index); found && found->key() == key)
                    return found;
                if (zarn::Property* found = find(index))
                    return found;
            }
            // The cast keeps the lambda's return type the same at every return; a bare nullptr
            // would have a type of its own.
            return static_cast<zarn::Property*>(nullptr);
        };
        return find(zarn::ModelIndex());
    }

    // As the grid's editor does: the value takes effect and the model hears of it.
    void edit(PreferencesDialog& dialog, double dwell)
    {
        zarn::Property* dwellProperty = property(dialog, u"tooltip_dwell");
        ASSERT_NE(dwellProperty, nullptr);
        dwellProperty->setVariant(zarn::Variant(dwell));
        // Setting the value does not go through the grid, so the model is told separately; the
        // dialog learns of edits from there.
        dialog.generalPage().model().propertyChanged(dwellProperty);
    }

    // Finds the button by its id and sends it a click event directly, with no mouse or focus
    // needed. The handler has run by the time this returns, but its announcements still wait for
    // settle().
    void click(PreferencesDialog& dialog, int id)
    {
        wxCommandEvent event(wxEVT_BUTTON, id);
        wxWindow* button = dialog.FindWindow(id);
        ASSERT_NE(button, nullptr);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }

    String previousDocuments_;
    std::unique_ptr<vantic::settings::UserSettings> settings_;
    // Owned by wxWidgets: released with Destroy(), not with delete.
    wxFrame* frame_ = nullptr;
    int broadcasts_ = 0;
};

TEST_F(PreferencesDialogTest, BuildsTheGeneralPageOverThePreferences)
{
    PreferencesDialog* dialog = showPreferencesDialog(frame_);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetName(), "PreferencesDialog");
    EXPECT_EQ(dialog->pageList().GetName(), "listCtrl");
    ASSERT_EQ(dialog->pageList().GetItemCount(), 1);
    EXPECT_EQ(dialog->pageList().GetItemText(0), "General");
    EXPECT_EQ(dialog->pages().currentPage(), &dialog->generalPage());
    EXPECT_NE(property(*dialog, u"tooltip_dwell"), nullptr);
    EXPECT_EQ(dialog->applyButton().GetId(), wxID_APPLY);
    EXPECT_EQ(dialog->applyButton().GetLabel(), "&Apply");
    EXPECT_FALSE(dialog->applyButton().IsEnabled()) << "nothing to apply yet";
    EXPECT_FALSE(dialog->IsModal());
    settle();
    // Let the window map and paint before it is copied.
    for (int round = 0; round < 50 && !dialog->IsShownOnScreen(); ++round)
        wxYield();
    // Being on screen does not mean being painted, so the event loop gets ten more rounds, some 50
    // ms in all.
    for (int round = 0; round < 10; ++round) {
        wxYield();
        wxMilliSleep(5);
    }
    zarn::test::saveControlPng(*dialog, "preferences-general");

    // With one page the only valid index is 0. Both -1 and 5 are ignored, and the current page
    // stays.
    dialog->selectPage(-1);
    EXPECT_EQ(dialog->pages().currentPage(), &dialog->generalPage()) << "no index keeps the page";
    dialog->selectPage(5);
    EXPECT_EQ(dialog->pages().currentPage(), &dialog->generalPage());

    // A second page, shown by its window; a window that is no page changes nothing.
    auto* second = new wxPanel(dialog);
    dialog->addPage(u"Second", second);
    dialog->showPage(second);
    EXPECT_EQ(dialog->pages().currentPage(), second);
    EXPECT_TRUE(dialog->pageList().IsSelected(1));
    // The frame is a window but no page, and null is no window; for both, the page and the list
    // selection must stay as they are.
    dialog->showPage(frame_);
    dialog->showPage(nullptr);
    EXPECT_EQ(dialog->pages().currentPage(), second);
    EXPECT_TRUE(dialog->pageList().IsSelected(1));
    dialog->showPage(&dialog->generalPage());
    EXPECT_EQ(dialog->pages().currentPage(), &dialog->generalPage());
}

TEST_F(PreferencesDialogTest, CancelWithoutChangesRestoresAndBroadcastsNothing)
{
    PreferencesDialog* dialog = showPreferencesDialog(frame_);
    // Changed behind the dialog's back. If Cancel restored its opening value without an edit to
    // undo, the 2.5 would be lost.
    ToolTipTimes::instance().setDwellTime(2.5);  // outside the dialog, unannounced
    click(*dialog, wxID_CANCEL);
    settle();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(broadcasts_, 0);
    EXPECT_EQ(ToolTipTimes::instance().dwellTime(), 2.5);
}

TEST_F(PreferencesDialogTest, ApplyBroadcastsOnceSavesAndStartsAgainFromThere)
{
    PreferencesDialog* dialog = showPreferencesDialog(frame_);
    edit(*dialog, 2.0);
    EXPECT_TRUE(dialog->applyButton().IsEnabled());
    EXPECT_EQ(ToolTipTimes::instance().dwellTime(), 2.0) << "the edit takes effect at once";
    click(*dialog, wxID_APPLY);
    settle();
    EXPECT_EQ(broadcasts_, 1);
    // After Apply there is nothing left to apply, so the button is off again while the dialog
    // stays open.
    EXPECT_FALSE(dialog->applyButton().IsEnabled());
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(std::filesystem::exists(file("user_settings.xml")));

    // Cancel goes back to the applied value, not to the one the dialog opened with.
    edit(*dialog, 4.0);
    // Clears the count from Apply, so that the 1 expected below belongs to Cancel alone. The value
    // went from 2.0, applied, to 4.0 by the edit and back to 2.0.
    broadcasts_ = 0;
    click(*dialog, wxID_CANCEL);
    settle();
    EXPECT_EQ(ToolTipTimes::instance().dwellTime(), 2.0);
    EXPECT_EQ(broadcasts_, 1) << "the restore is announced once";
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(PreferencesDialogTest, OkAppliesClosesAndTheDialogIsReused)
{
    PreferencesDialog* dialog = showPreferencesDialog(frame_);
    edit(*dialog, 3.0);
    click(*dialog, wxID_OK);
    settle();
    EXPECT_FALSE(dialog->IsShown());
    // Closing with OK announces once, not once for applying and again for closing.
    EXPECT_EQ(broadcasts_, 1);
    EXPECT_EQ(ToolTipTimes::instance().dwellTime(), 3.0);

    PreferencesDialog* again = showPreferencesDialog(frame_);
    // The same object comes back, so OK hides the dialog instead of destroying it.
    EXPECT_EQ(again, dialog);
    EXPECT_TRUE(again->IsShown());
    EXPECT_FALSE(again->applyButton().IsEnabled());
    click(*again, wxID_CANCEL);
    settle();
    // The reopened dialog starts from the 3.0 that OK kept, so Cancel does not fall back to the
    // value from its first opening.
    EXPECT_EQ(ToolTipTimes::instance().dwellTime(), 3.0);
}

} // namespace
