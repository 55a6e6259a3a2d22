/*
 * Drives AppUpdater against a loopback HTTP server that hands out an update description, an
 * installer body and its signature. A test publishes a version, starts a check, lets finishCheck
 * run it through the delegate queue and the wx event queue, then reads the outcome as a
 * notification, a toast or an answered TaskDialog. Main thread and server share files_ under
 * mutex_. The settings, the resource table, the main window and the environment belong to the
 * whole process, so the fixture sets them up before it builds the updater.
 */
#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include <wx/checkbox.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/notify/AppUpdater.h"
#include "zarn/gui/wx/dialog/AppUpdaterProgressDialog.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/notify/Notification.h"
#include "zarn/gui/wx/notify/Toaster.h"
#include "vantic/resources/iconResources.h"
#include "zarn/resource/AppObject.h"
#include "zarn/resource/ResourceLookup.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/LoopbackHttpServer.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSigningKey.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/update/InstallerTrust.h"
#include "zarn/thread/MessageDelegateServer.h"

using namespace zarn;
using zarn::gui::wx::AppUpdater;
using zarn::gui::wx::TaskDialog;
using zarn::test::LoopbackHttpServer;

namespace {

// Answers the update question as the user does: sets the box, clicks a button.
class UpdateQuestionAnswerer : public wxEventFilter {
public:
    // The filter sees the events of the whole application from here until the destructor, so the
    // answerer must be a local that lives across the call which opens the dialog.
    explicit UpdateQuestionAnswerer(std::function<void(TaskDialog&)> answer) : answer_(std::move(answer))
    {
        wxEvtHandler::AddFilter(this);
    }
    ~UpdateQuestionAnswerer() override { wxEvtHandler::RemoveFilter(this); }

    // The answer is posted rather than given here: at wxEVT_INIT_DIALOG the dialog is only being
    // set up, and a click would come before its event loop can be ended. The posted call runs once
    // that loop turns, while the code that opened the dialog is still waiting.
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_INIT_DIALOG)
            if (auto* dialog = dynamic_cast<TaskDialog*>(event.GetEventObject())) {
                // The dialog may be gone by the time the posted call runs. The weak reference then
                // reads as null, and the answer is neither given nor counted.
                wxWeakRef<TaskDialog> weak(dialog);
                wxTheApp->CallAfter([this, weak] {
                    if (weak) {
                        ++shown;
                        answer_(*weak.get());
                    }
                });
            }
        // The filter only watches; Event_Skip leaves the event to its normal handling, so the
        // dialog still initialises itself.
        return Event_Skip;
    }
    // Counts answers given, not dialogs seen, so a value of 1 shows that the question came up once
    // and was answered.
    int shown = 0;

private:
    std::function<void(TaskDialog&)> answer_;
};

// SetValue changes the box without sending an event, so the wxEVT_CHECKBOX that a user's click
// would cause is built and sent by hand.
void tickBox(TaskDialog& dialog, bool on)
{
    wxCheckBox* box = dialog.checkBox();
    box->SetValue(on);
    wxCommandEvent changed(wxEVT_CHECKBOX, box->GetId());
    changed.SetEventObject(box);
    changed.SetInt(on ? 1 : 0);
    box->HandleWindowEvent(changed);
}

// The click goes to the control itself, so handlers bound to it or to its parents get it as from a
// real press. An id that matches no element is recorded as a failure, and the test goes on.
void clickElement(TaskDialog& dialog, int id)
{
    for (wxControl* element : dialog.elements())
        if (element->GetId() == id) {
            wxCommandEvent click(wxEVT_BUTTON, id);
            click.SetEventObject(element);
            element->HandleWindowEvent(click);
            return;
        }
    ADD_FAILURE() << "no element " << id;
}

class AppUpdaterTest : public test::WxAppTest<test::TempDirTest> {
protected:
    AppUpdaterTest()
        : WxAppTest("app-updater"), server_([this](const LoopbackHttpServer::Request& request) {
              // The lock is held until the reply is built, because the body is read from the map
              // entry that publish or a test may replace. A target that isn't in files_ gets a
              // 404, which is how a test provokes a failed check.
              std::lock_guard lock(mutex_);
              auto it = files_.find(request.target);
              if (it == files_.end())
                  return LoopbackHttpServer::Reply{LoopbackHttpServer::Reply::Kind::Send,
                                                   LoopbackHttpServer::response(404, "no")};
              return LoopbackHttpServer::Reply{LoopbackHttpServer::Reply::Kind::Send,
                                               LoopbackHttpServer::response(200, it->second)};
          })
    {
        // The program's pictures, as its start-up files them.
        std::vector<ResourceTableRow> rows;
        // The bytes are registered under the resource name, and the row maps type, name and scale
        // to that same name, so both have to use r.resourceName.
        for (const auto& r : vantic::resources::iconResources()) {
            registerRawResource(fromUtf8(r.resourceName), r.data, r.size);
            rows.push_back(ResourceTableRow{r.type, r.name, r.scale, r.resourceName});
        }
        addResourceTable(AppObject::instance()->resourceProvider(), rows.data(), rows.size());
        auto store = std::make_unique<MemorySettings>();
        // The raw pointer is taken before the store moves into AppObject. It stays usable until
        // the destructor replaces the user settings with null.
        settings_ = store.get();
        // This is the public half of the key that publish signs with; the installer's signature
        // can only be verified if both come from key_.
        settings_->setValue(kUpdateSigningKeySetting, Variant(fromUtf8(key_.publicPem())));
        AppObject::instance()->setUserSettings(std::move(store));
        updater_ = std::make_unique<AppUpdater>(u"Vantic Studio", u"2.3.9.500");
    }
    ~AppUpdaterTest() override
    {
        // The updater goes first, while the settings, the server and the windows still exist.
        // Destroy only queues a top-level window, so the loop can walk wxTopLevelWindows
        // undisturbed, and ProcessIdle then deletes what was queued.
        updater_.reset();
        for (wxWindow* top : wxTopLevelWindows)
            if (dynamic_cast<gui::wx::AppUpdaterProgressDialog*>(top) != nullptr)
                top->Destroy();
        if (frame_ != nullptr)
            frame_->Destroy();
        wxTheApp->ProcessIdle();
        // Delegates still waiting are dropped, so that none of them runs in a later test against
        // objects of this one.
        MessageDelegateServer::instance().clearPending();
        AppObject::instance()->setUserSettings(nullptr);
        setAppUserSettingsSource({});
    }

    // Puts up a consistent set: the description names the installer's address and its SHA-256, and
    // the signature lies beside it under the same path plus .sig. Calling it again replaces all
    // three entries under one lock, so a request never meets a half-changed map.
    void publish(const std::string& version)
    {
        std::lock_guard lock(mutex_);
        files_["/setup.deb"] = installer_;
        files_["/setup.deb.sig"] = key_.sign(installer_);
        files_["/check/zvs.xml"] = "<update><name>Vantic Studio</name><version>" + version +
                                   "</version><installer>" + server_.url("/setup.deb") + "</installer><sha256>" +
                                   test::TestSigningKey::sha256Hex(installer_) +
                                   "</sha256><whats_new><p>New</p></whats_new></update>";
    }
    String address() const { return fromUtf8(server_.url("/check/zvs.xml")); }
    // Notifications need a main window; without one the updater shows toasts.
    void withMainWindow()
    {
        // The controller is the process-wide one that the updater posts to, so this must come
        // before the check whose message is expected as a notification.
        frame_ = new wxFrame(nullptr, wxID_ANY, "main", wxDefaultPosition, wxSize(600, 400));
        frame_->Show();
        gui::wx::NotificationController::instance().setMainWindow(frame_);
    }
    // Runs a check to its end through the checker's signal.
    void finishCheck()
    {
        // Waits for the checker to become idle, then pumps once more for delegates posted at the
        // very end and runs pending wx events. An update question opens and is answered inside
        // these calls, so its answerer must exist beforehand. A timeout ends only this helper; the
        // test itself carries on.
        ASSERT_TRUE(test::pumpDelegatesUntil([&] { return !updater_->checker().isChecking(); }));
        MessageDelegateServer::instance().manualDispatcher().pump();
        wxTheApp->ProcessPendingEvents();
    }
    // The placeholder turns a missing notification into a readable text mismatch instead of a null
    // dereference.
    String notificationText() const
    {
        return updater_->notification() ? updater_->notification()->text : String(u"(none)");
    }
    // A window can still be in wxTopLevelWindows while it is being deleted, so such dialogs are
    // left out of the count.
    static size_t progressDialogs()
    {
        size_t count = 0;
        for (wxWindow* top : wxTopLevelWindows)
            if (dynamic_cast<gui::wx::AppUpdaterProgressDialog*>(top) != nullptr && !top->IsBeingDeleted())
                ++count;
        return count;
    }

    // The value * makes the HTTP client bypass a proxy set in the environment, which could not
    // reach the loopback server.
    test::ScopedEnv noProxy_{"no_proxy", "*"};
    // The Downloads folder lies in the test's own home, made by the updater.
    const std::string home_ = toUtf8(at("home"));
    // Both variables are given home_'s characters, so home_ has to be declared before them.
    // Together they keep downloads and configuration out of the real home folder.
    test::ScopedEnv homeEnv_{"HOME", home_.c_str()};
    test::ScopedEnv configEnv_{"XDG_CONFIG_HOME", home_.c_str()};
    // Guards files_. Both are declared before server_, so they exist before the first request can
    // arrive and are destroyed after the server.
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
    // The body is 8 + 2000 = 2008 bytes. The same string is served, hashed and signed, which keeps
    // the three in agreement.
    const std::string installer_ = "package " + std::string(2000, 'p');
    LoopbackHttpServer server_;
    // Not owned: AppObject holds the store, and this pointer only lets a test look at raw values.
    MemorySettings* settings_ = nullptr;
    test::TestSigningKey key_;
    std::unique_ptr<AppUpdater> updater_;
    wxFrame* frame_ = nullptr;
};

} // namespace

TEST_F(AppUpdaterTest, OfferedVersionsAreComparedPartByPart)
{
    struct Case {
        const char16_t* running;
        const char16_t* offered;
        bool newer;
    };
    const Case cases[] = {
        {u"2.3.9.500", u"2.3.10.0", true},  {u"1.2.3.4", u"1.2.3.4", false}, {u"2.3.9.999", u"2.4", true},
        {u"2.4.0.0", u"2.4", false},        {u"2.4.0.1", u"2.4.0.0", false}, {u"2.4.0.0", u"3", true},
        {u"2.4.0.0", u"", false},           {u"2.4.0.0", u"x.9", false},     {u"2.4.0.0", u"2.4.x.9", false},
    };
    for (const Case& c : cases) {
        AppUpdater updater(u"Vantic Studio", c.running);
        EXPECT_EQ(updater.isNewerVersion(c.offered), c.newer) << toUtf8(String(c.running)) << " vs "
                                                              << toUtf8(String(c.offered));
    }
}

// Slashes are dropped, so ../../etc/x becomes ....etcx and cannot lead into another folder. Runs
// of spaces shrink within the name, but not in the joined result: an empty name and version leave
// three spaces between Setup and Update.
TEST_F(AppUpdaterTest, InstallerNameKeepsLettersDigitsDotsAndSingleSpaces)
{
    struct Case {
        const char16_t* name;
        const char16_t* version;
        const char16_t* file;
    };
    const Case cases[] = {
        {u"Vantic Studio", u"2.4.0.100", u"Setup Vantic Studio 2.4.0.100 Update.deb"},
        {u"Vantic  Studio (x64)", u"2.5", u"Setup Vantic Studio x64 2.5 Update.deb"},
        {u"../../etc/x", u"1/2", u"Setup ....etcx 12 Update.deb"},
        {u"", u"", u"Setup   Update.deb"},
    };
    for (const Case& c : cases) {
        AppUpdateItem item;
        item.name = c.name;
        item.version = c.version;
        EXPECT_EQ(AppUpdater::installerFileName(item), c.file);
    }
}

TEST_F(AppUpdaterTest, AutomaticCheckFollowsTheSettingWhichDefaultsToOn)
{
    EXPECT_TRUE(AppUpdater::updatesEnabled());
    publish("2.3.9.500");
    updater_->checkForUpdates(address());
    EXPECT_TRUE(updater_->checker().isChecking());
    finishCheck();
    // Automatic and nothing newer: silence.
    EXPECT_EQ(updater_->toast(), nullptr);
    EXPECT_EQ(updater_->notification(), nullptr);

    // Switching updates off stops the automatic check before it begins, while the one the user
    // asks for still runs. That last check is finished too, so none is under way when the updater
    // is destroyed.
    AppUpdater::setUpdatesEnabled(false);
    EXPECT_EQ(settings_->value(u"updates/enabled", Variant()).toBool(), false);
    updater_->checkForUpdates(address());
    EXPECT_FALSE(updater_->checker().isChecking());
    updater_->checkForUpdatesNow(address());
    EXPECT_TRUE(updater_->checker().isChecking());
    finishCheck();
}

TEST_F(AppUpdaterTest, InteractiveOutcomesAreTold)
{
    withMainWindow();
    publish("2.3.9.500");
    updater_->checkForUpdatesNow(address());
    finishCheck();
    EXPECT_EQ(notificationText(), u"<b>No Updates Available</b><br/>You are already up to date.<br/>Vantic Studio "
                                  u"2.3.9.500");

    {
        std::lock_guard lock(mutex_);
        // With the map empty the next request is answered with 404, and the check ends in an
        // error.
        files_.clear();
    }
    updater_->checkForUpdatesNow(address());
    finishCheck();
    ASSERT_NE(updater_->notification(), nullptr);
    EXPECT_EQ(updater_->notification()->level, 1);
    // Only the fixed beginning is compared, since the reason after it depends on the failure.
    EXPECT_TRUE(notificationText().starts_with(
        u"<b>Update Check Error</b><br/>An error occurred whilst checking for updates:<br/>"))
        << toUtf8(notificationText());
    // The error took the place of the earlier message instead of adding a second one to the list.
    EXPECT_EQ(gui::wx::NotificationController::instance().notifications().size(), 1u);
}

TEST_F(AppUpdaterTest, AutomaticNewerVersionPostsOneNotification)
{
    withMainWindow();
    publish("2.3.10.0");
    updater_->checkForUpdates(address());
    finishCheck();
    // The second check finds the same version and must not stack another offer on the first.
    updater_->checkForUpdates(address());
    finishCheck();
    EXPECT_EQ(notificationText(),
              u"<b>Update Available</b><br/>Vantic Studio version 2.3.10.0 is available to download.");
    EXPECT_EQ(gui::wx::NotificationController::instance().notifications().size(), 1u);
    ASSERT_EQ(updater_->notification()->actions.size(), 2u);
    // The order matters beyond this test: others start the download through actions[0].
    EXPECT_EQ(updater_->notification()->actions[0].label, u"Download & Install Update...");
    EXPECT_EQ(updater_->notification()->actions[1].label, u"Remind Me Later");
}

// A download that cannot start from a notification's button is told, not thrown at the event loop.
TEST_F(AppUpdaterTest, DownloadThatCannotStartFromTheNotificationIsReported)
{
    withMainWindow();
    publish("2.3.10.0");
    updater_->checkForUpdates(address());
    finishCheck();
    // A copy of the shared pointer, because reporting an error replaces the updater's notification
    // while the offer's callback is still to be called again.
    const std::shared_ptr<gui::wx::Notification> offer = updater_->notification();
    ASSERT_NE(offer, nullptr);
    offer->actions[0].callback();
    EXPECT_EQ(progressDialogs(), 1u) << toUtf8(notificationText());
    // No events are processed between the two calls, so the first download's dialog is still up
    // when the second is refused. The refusal must arrive as a message, since the callback runs
    // from a button's event handler.
    EXPECT_NO_THROW(offer->actions[0].callback());
    EXPECT_TRUE(notificationText().starts_with(u"<b>Update Check Error</b>")) << toUtf8(notificationText());
}

TEST_F(AppUpdaterTest, InstallerOnlyComesOverHttps)
{
    withMainWindow();
    AppUpdateItem item;
    item.name = u"Vantic Studio";
    item.version = u"2.3.10.0";
    // The item is built by hand, so no check runs. The plain http address has to be refused before
    // a dialog opens or a download is counted.
    item.installer = u"http://example.com/setup.deb";
    updater_->showUpdateNotification(item);
    const std::shared_ptr<gui::wx::Notification> offer = updater_->notification();
    ASSERT_NE(offer, nullptr);
    EXPECT_NO_THROW(offer->actions[0].callback());
    EXPECT_EQ(progressDialogs(), 0u);
    EXPECT_EQ(updater_->checker().downloadCount(), 0u);
    EXPECT_EQ(notificationText(), u"<b>Update Check Error</b><br/>An error occurred whilst checking for updates:<br/>"
                                  u"The installer address is not a secure (HTTPS) address: http://example.com/setup.deb");
}

TEST_F(AppUpdaterTest, WithoutAMainWindowMessagesAreToasts)
{
    publish("2.3.9.500");
    updater_->checkForUpdatesNow(address());
    finishCheck();
    ASSERT_NE(updater_->toast(), nullptr);
    EXPECT_EQ(updater_->notification(), nullptr);
    updater_->showCheckError(u"The host could not be reached.");
    ASSERT_NE(updater_->toast(), nullptr);
    for (const bool dark : {false, true}) {
        test::ScopedTheme theme(dark);
        updater_->showCheckError(u"The host could not be reached.");
        // Fetched anew in each round, as showCheckError may have put up another toast.
        gui::wx::SimpleToaster* toast = updater_->toast();
        EXPECT_TRUE(test::saveControlPng(*toast, dark ? "app-updater-toast-dark" : "app-updater-toast",
                                         [toast](wxDC& dc) { toast->paint(dc); }));
    }
}

TEST_F(AppUpdaterTest, QuestionStoresTheBoxOnCancelAndDownloadsOnTheLink)
{
    // Stored as on, so that the box starts ticked and clearing it is a visible change.
    AppUpdater::setUpdatesEnabled(true);
    publish("2.3.10.0");
    String instruction;
    UpdateQuestionAnswerer cancel([&](TaskDialog& dialog) {
        // Title and instruction are joined with a bar so that one comparison after the dialog has
        // closed covers both. The label may be absent, which leaves the second half empty.
        instruction = gui::wx::fromWx(dialog.GetTitle()) + u"|" +
                      (dialog.instructionLabel() ? gui::wx::fromWx(dialog.instructionLabel()->GetLabel()) : u"");
        EXPECT_TRUE(dialog.checkBox()->GetValue());
        EXPECT_TRUE(test::saveControlPng(dialog, "app-update-question"));
        tickBox(dialog, false);
        // Cancelling still stores the box: updates are off afterwards, yet no download has begun.
        clickElement(dialog, AppUpdater::kCancelId);
    });
    updater_->checkForUpdatesNow(address());
    finishCheck();
    EXPECT_EQ(cancel.shown, 1);
    EXPECT_EQ(instruction, u"Vantic Studio|Update Vantic Studio?");
    EXPECT_FALSE(AppUpdater::updatesEnabled());
    EXPECT_EQ(progressDialogs(), 0u);
}

TEST_F(AppUpdaterTest, QuestionInTheDarkTheme)
{
    test::ScopedTheme theme(true);
    UpdateQuestionAnswerer look([&](TaskDialog& dialog) {
        EXPECT_TRUE(test::saveControlPng(dialog, "app-update-question-dark"));
        clickElement(dialog, AppUpdater::kCancelId);
    });
    AppUpdateItem item;
    item.name = u"Vantic Studio";
    item.version = u"2.3.10.0";
    // Returns only after the dialog is closed, so the answerer's count can be read at once without
    // pumping events.
    updater_->showUpdateDialog(item);
    EXPECT_EQ(look.shown, 1);
}

TEST_F(AppUpdaterTest, UpdateLinkStartsTheVerifiedDownload)
{
    // The mirror image of the cancel case: the box starts clear, is ticked, and the link both
    // stores it and starts one download with its progress dialog.
    AppUpdater::setUpdatesEnabled(false);
    publish("2.3.10.0");
    UpdateQuestionAnswerer update([&](TaskDialog& dialog) {
        EXPECT_FALSE(dialog.checkBox()->GetValue());
        tickBox(dialog, true);
        clickElement(dialog, AppUpdater::kUpdateLinkId);
    });
    updater_->checkForUpdatesNow(address());
    finishCheck();
    EXPECT_EQ(update.shown, 1);
    EXPECT_TRUE(AppUpdater::updatesEnabled());
    EXPECT_EQ(progressDialogs(), 1u);
    EXPECT_EQ(updater_->checker().downloadCount(), 1u);
}
