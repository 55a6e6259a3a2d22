/*
 * Checks how notifications appear as pop-ups at the main window's corner: stacking, fading,
 * automatic hiding, actions, links and lifetimes. The fixture gives its controller a fake clock,
 * and tickAt sets a time and runs one timer step, so no fade takes real time. Dismissing a
 * notification cuts its link to the panel at once, while the panel goes on fading. The frame is
 * destroyed later still, by a call posted to MessageDelegateServer that waits for runPosted.
 */
#include "zarn/gui/wx/notify/Notification.h"

#include <cctype>

#include <gtest/gtest.h>

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>

#include "zarn/base/Exception.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/popup/HtmlPage.h"
#include "zarn/gui/wx/popup/HtmlView.h"
#include "zarn/gui/wx/notify/ShadowFrame.h"
#include "zarn/testing/FakeTimerClock.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

#include "NotifyTestSupport.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// Only builds the notification; it has no panel until a controller posts it. The default level 3
// is the one a plain Notification starts with.
std::shared_ptr<Notification> makeNotification(const char* text, int32_t level = 3)
{
    auto n = std::make_shared<Notification>();
    n->text = String(text);
    n->level = level;
    return n;
}

class NotificationTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        test::fileNotifyPictures();
        // Without a dispatcher, posted calls wait in the queue until runPosted, which lets tests
        // look at the state between a fade's end and the frame's destruction. Calls left by
        // earlier tests are dropped.
        server().setDispatcher(nullptr);
        server().clearPending();
        main_ = new wxFrame(nullptr, wxID_ANY, "main", zarn::test::inputAreaFor(wxSize(900, 700)), wxSize(900, 700));
        main_->Show();
        controller_ = std::make_unique<NotificationController>();
        // The clock must be set before the first post, so that panels measure their fades by it
        // from the start.
        controller_->setClock(clock_);
        controller_->setMainWindow(main_);
    }
    // The controller goes before the main window. Destroying the frame only queues it, so posted
    // calls run first and the idle pass then deletes the windows. The assert count is read last to
    // cover the teardown as well.
    void TearDown() override
    {
        controller_.reset();
        main_->Destroy();
        runPosted();
        wxTheApp->ProcessIdle();
        server().clearPending();
        EXPECT_EQ(asserts_.count(), 0);
    }
    static MessageDelegateServer& server() { return MessageDelegateServer::instance(); }
    // Returns how many posted calls ran.
    static std::size_t runPosted() { return server().manualDispatcher().pump(); }

    // The notification is kept in held_, so held_[i] is the i-th one posted through this helper.
    // The raw panel pointer stays usable after a dismissal, until the frame is destroyed by a
    // posted call or along with its parent.
    NotificationPanel* post(const char* text)
    {
        auto n = makNotification(text);
        held_.push_back(n);
        controller_->post(n);
        return n->panel.get();
    }
    std::shared_ptr<Notification> makNotification(const char* text) { return makeNotification(text); }
    // Runs the fade timer at the clock's time ms.
    void tickAt(NotificationPanel* panel, uint32_t ms)
    {
        // The time is absolute, not a step from the last tick.
        clock_.ms = ms;
        panel->tick();
    }
    // The last pixel inside the client area, in screen coordinates. With the client area at x 0,
    // 900 wide, and a gap of 10, this is 899, and the lowest pop-up's last column is 888.
    wxPoint corner() const
    {
        return main_->ClientToScreen(main_->GetClientAreaOrigin() + wxSize(main_->GetClientSize()) - wxSize(1, 1));
    }

    test::WxAssertCounter asserts_;
    // Declared before controller_, so it outlives the controller that was given it.
    test::FakeTimerClock clock_;
    wxFrame* main_ = nullptr;
    std::unique_ptr<NotificationController> controller_;
    std::vector<std::shared_ptr<Notification>> held_;
};

TEST_F(NotificationTest, PopupsStackAtTheMainWindowsCornerOldestLowest)
{
    NotificationPanel* first = post("<b>First</b><br>one");
    NotificationPanel* second = post("second");
    NotificationPanel* third = post("third");
    ASSERT_TRUE(first && second && third);
    // Scaled like the layout's own gap, so the expected edges hold at other DPI settings too.
    const int gap = scaleByDpi(main_, 10);
    const wxRect a = first->frame()->GetRect();
    const wxRect b = second->frame()->GetRect();
    const wxRect c = third->frame()->GetRect();
    EXPECT_EQ(a.GetRight() + 1, corner().x - gap);
    EXPECT_EQ(a.GetBottom() + 1, corner().y - gap);
    // Each newer pop-up ends one gap above the top of the older one. Edges are compared rather
    // than positions because the heights differ with the text.
    EXPECT_EQ(b.GetBottom() + 1, a.y - gap);
    EXPECT_EQ(c.GetBottom() + 1, b.y - gap);
    EXPECT_EQ(b.GetRight(), a.GetRight());
    EXPECT_TRUE(test::savePopupPng(*first, "NotificationPanel"));
}

// A dialog of the main window over its corner: the pop-ups stack beside it,
// as wide as they are when there is room for them, narrower (their text
// wrapped) when there is not; never outside the main window.
TEST_F(NotificationTest, PopupsStackBesideADialogOverTheCorner)
{
    const std::string path = "/home/driver/.local/share/ZARN/VanticStudio/Tracks/Autodromo Internazionale del "
                             "Mugello - club circuit (broken copy).kml: Track must have a start or start/finish split.";
    NotificationPanel* first = post(path.c_str());
    ASSERT_NE(first, nullptr);
    // Taken before a dialog is up, as the width to return to at the end.
    const int natural = first->naturalWidth();
    const int gap = scaleByDpi(main_, 10);
    const wxRect client(main_->ClientToScreen(main_->GetClientAreaOrigin()), main_->GetClientSize());
    struct Case {
        const char* what;
        int dialogLeft;
        int dialogWidth;
    };
    // The first dialog leaves natural + 4 gaps free on its right. The second reaches to the right
    // edge and leaves natural / 2 + 3 gaps on its left. With a client width of 900, natural 400
    // and gap 10, they span 260 to 460 and 230 to 900, so 440 and 230 pixels stay free.
    const Case cases[] = {
        {"room beside it for the whole width", client.x + client.width - natural - 4 * gap - 200, 200},
        {"room for half the width", client.x + natural / 2 + 3 * gap, client.width - natural / 2 - 3 * gap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxRect wanted(c.dialogLeft, client.y, c.dialogWidth, client.height);
        wxDialog dialog(main_, wxID_ANY, "dialog", wanted.GetPosition(), wanted.GetSize());
        dialog.Show();
        ASSERT_TRUE(test::waitUntil([&] { return dialog.IsShownOnScreen(); }));
        // Placed once it is up: showing it centres it on its parent.
        dialog.SetSize(wanted);
        // The window manager may apply the size some time after the call, so the test waits for
        // the real rectangle; laying out earlier would avoid the wrong area.
        ASSERT_TRUE(test::waitUntil([&] {
            test::drainEvents();
            return dialog.GetScreenRect() == wanted;
        }));
        controller_->layoutPopups();
        const wxRect shown = first->frame()->GetScreenRect();
        const wxRect covered = dialog.GetScreenRect();
        EXPECT_FALSE(shown.Intersects(covered)) << shown.x << "+" << shown.width << " beside " << covered.x;
        EXPECT_TRUE(client.Contains(shown));
        EXPECT_EQ(shown.GetBottom() + 1, corner().y - gap);
        // The whole text in the view, however narrow.
        const wxHtmlContainerCell* page = first->htmlView()->GetInternalRepresentation();
        // The laid-out page must fit the view both ways: the text is wrapped to the narrower
        // width, and the pop-up has grown tall enough for the added lines.
        ASSERT_NE(page, nullptr);
        EXPECT_LE(page->GetWidth(), first->htmlView()->GetClientSize().x);
        EXPECT_LE(page->GetHeight(), first->htmlView()->GetClientSize().y);
        dialog.Hide();
    }
    // With the dialog gone the pop-up is back at its corner and its width.
    controller_->layoutPopups();
    EXPECT_EQ(first->frame()->GetRect().GetRight() + 1, corner().x - gap);
    EXPECT_EQ(first->GetSize().x, natural);
}

// Words wider than the room get a line break: after a path's separator
// when one fits, else where the next character would not.
TEST(BreakLongHtmlWordsTest, OnlyWordsWiderThanTheRoomAreBroken)
{
    // Ten pixels a character; room for eight.
    const auto measure = [](const String& text) { return int(text.size()) * 10; };
    // An entity counts as one character and a tag as none, so a&amp;b&amp;cdef fills exactly the
    // eight. A word runs on across tags: abcd in bold plus efgh reach the limit together. In
    // /home/driver/tracks, /home/ takes six places and driver/ would need seven more, so the break
    // falls after the separator.
    struct Case {
        const char* body;
        const char* broken;
    };
    const Case cases[] = {
        {"short words stay", "short words stay"},
        {"/home/driver/tracks", "/home/<br/>driver/<br/>tracks"},
        {"abcdefghijkl", "abcdefgh<br/>ijkl"},
        {"a&amp;b&amp;cdefghij", "a&amp;b&amp;cdef<br/>ghij"},
        {"<b>abcd</b>efghijkl end", "<b>abcd</b>efgh<br/>ijkl end"},
        {"one<br/>/long/path/name", "one<br/>/long/<br/>path/<br/>name"},
        {"", ""},
    };
    // The room is 80 in the units of measure, which is eight characters at ten each.
    for (const Case& c : cases)
        EXPECT_EQ(toUtf8(breakLongHtmlWords(fromUtf8(c.body), 80, measure)), c.broken) << c.body;
}

TEST_F(NotificationTest, DismissingTheMiddleClosesTheGapAtTheNextMove)
{
    NotificationPanel* first = post("first");
    NotificationPanel* second = post("second");
    NotificationPanel* third = post("third");
    const wxPoint secondAt = second->frame()->GetPosition();
    // The list and the link from notification to panel change at once, while the panel itself
    // lives on to fade, so second can still be used below.
    controller_->remove(held_[1]);
    EXPECT_EQ(controller_->notifications().size(), 2u);
    EXPECT_FALSE(held_[1]->panel);
    // The closing pop-up fades out and goes.
    tickAt(second, 300);
    EXPECT_FALSE(second->IsShown());
    // The gap stays open after the fade; the remaining pop-ups only move with the next layout.
    EXPECT_NE(third->frame()->GetPosition(), secondAt);
    wxMoveEvent move(main_->GetPosition(), wxEVT_MOVE);
    move.SetEventObject(main_);
    main_->ProcessWindowEvent(move);
    // Bottom edges match, not tops: third.y + third.height equals the old second.y +
    // second.height. Reading second here works because its destruction is still waiting in the
    // queue.
    EXPECT_EQ(third->frame()->GetPosition().y, secondAt.y + second->frame()->GetSize().y - third->frame()->GetSize().y);
    EXPECT_EQ(first->frame()->GetRect().GetBottom() + 1, corner().y - scaleByDpi(main_, 10));
    runPosted();
    wxTheApp->ProcessIdle();
}

TEST_F(NotificationTest, ASizeOfTheMainWindowLaysOutOnceLater)
{
    post("first");
    wxSizeEvent size(main_->GetSize());
    size.SetEventObject(main_);
    // Unlike a move, a size event only posts a layout. The second event finds one pending and adds
    // none, so a drag that sends many sizes costs one layout per turn of the queue.
    main_->ProcessWindowEvent(size);
    main_->ProcessWindowEvent(size);
    EXPECT_TRUE(controller_->updatePending());
    EXPECT_EQ(server().pendingCount(), 1u);
    runPosted();
    EXPECT_FALSE(controller_->updatePending());
}

TEST_F(NotificationTest, FadeInRisesTo248In300Ms)
{
    NotificationPanel* panel = post("fade");
    EXPECT_EQ(panel->maxAlpha(), 248);
    EXPECT_TRUE(panel->animating());
    EXPECT_TRUE(panel->timerRunning());
    EXPECT_EQ(panel->alpha(), 0);
    // Alpha grows linearly and is cut to a whole number: 30 ms gives 24.8, so 24; 150 ms gives
    // 124; 300 ms gives 248. The timer stops there, and a late tick changes nothing.
    for (uint32_t t = 30; t <= 300; t += 30) {
        tickAt(panel, t);
        EXPECT_EQ(panel->alpha(), static_cast<int>(t * 248.0 / 300)) << t;
        EXPECT_LE(panel->alpha(), 248);
    }
    EXPECT_FALSE(panel->animating());
    EXPECT_FALSE(panel->timerRunning());
    EXPECT_EQ(panel->currentAlpha(), 248);
    tickAt(panel, 900);
    EXPECT_EQ(panel->alpha(), 248);
}

TEST_F(NotificationTest, FadeOutHalfwayThroughAFadeInStartsFromTheCeiling)
{
    NotificationPanel* panel = post("fade");
    // The weak reference turns null when the frame is really deleted, which tells hiding apart
    // from destruction.
    wxWeakRef<wxFrame> frame(panel->frame());
    tickAt(panel, 150);
    EXPECT_EQ(panel->alpha(), 124);
    // The fade-out has its own 300 ms starting at 150 and counts down from 248, whatever alpha had
    // been reached. Alpha therefore goes from 124 to 248, is 124 again at 300 and 0 at 450.
    panel->startFadeOut();
    tickAt(panel, 150);
    EXPECT_EQ(panel->alpha(), 248);
    tickAt(panel, 300);
    EXPECT_EQ(panel->alpha(), 124);
    tickAt(panel, 450);
    EXPECT_EQ(panel->alpha(), 0);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_FALSE(frame->IsShown());
    // The frame goes on a later turn, with its panel and shadow.
    runPosted();
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(frame);
}

TEST_F(NotificationTest, AutoHideCountsFromTheEndOfTheFadeIn)
{
    NotificationPanel* panel = post("auto");
    // Asked during the fade-in, as the creators' callers do: the stopwatch
    // restarts, the fade ends at 400 and the delay counts from there.
    clock_.ms = 100;
    // The restart at 100 puts the end of the fade-in at 400. The delay has to be exceeded, not
    // just reached: 5400 is exactly 5000 later and nothing happens, 5401 starts the fade-out, and
    // 5701 ends it.
    held_[0]->updatePanel(5000);
    EXPECT_EQ(panel->autoHideMs(), 5000);
    tickAt(panel, 300);
    EXPECT_TRUE(panel->animating());
    tickAt(panel, 400);
    EXPECT_FALSE(panel->animating());
    // The timer normally stops after a fade-in; here it has to keep running to notice the end of
    // the delay.
    EXPECT_TRUE(panel->timerRunning());
    tickAt(panel, 5400);
    EXPECT_FALSE(panel->animating());
    tickAt(panel, 5401);
    EXPECT_TRUE(panel->animating());
    EXPECT_FALSE(panel->fadingIn());
    tickAt(panel, 5701);
    EXPECT_FALSE(panel->IsShown());
    // Hidden by its delay: still listed and found, but takes no room.
    EXPECT_EQ(controller_->find(held_[0]->key), held_[0]);
    runPosted();
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(held_[0]->panel);
    // The notification is still listed but its panel is gone, so the layout has to skip entries
    // without one.
    controller_->layoutPopups();
}

TEST_F(NotificationTest, AutoHideOfZeroKeepsThePopupUntilDismissed)
{
    NotificationPanel* panel = post("stay");
    tickAt(panel, 300);
    // Zero means no delay at all rather than hiding at once, so even 100 seconds later the pop-up
    // stands.
    held_[0]->updatePanel(0);
    tickAt(panel, 100000);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_TRUE(held_[0]->isShown());
    held_[0]->panel->close();
    EXPECT_TRUE(controller_->notifications().empty());
}

TEST_F(NotificationTest, TheLevelPicksThePicture)
{
    // Levels 1 and 2 have pictures of their own; the others tried here, including the unlisted 7,
    // fall back to the info picture.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "info.png"}, {1, "error.png"}, {2, "warning.png"}, {3, "info.png"}, {7, "info.png"}};
    for (const auto& [level, name] : cases)
        EXPECT_STREQ(NotificationPanel::levelImageName(level), name) << level;
    auto warning = makeNotification("w", 2);
    controller_->post(warning);
    ASSERT_TRUE(warning->panel);
    EXPECT_NE(warning->panel->iconWidget(), nullptr);
}

TEST_F(NotificationTest, EachNotificationGetsItsOwnKey)
{
    const Notification a, b;
    EXPECT_NE(a.key, b.key);
    // Keys are 32 upper-case hexadecimal digits, and every notification gets one when it is
    // constructed.
    for (const std::string& key : {a.key, b.key}) {
        ASSERT_EQ(key.size(), 32u);
        for (char c : key)
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << key;
    }
    EXPECT_EQ(a.level, 3);
}

TEST_F(NotificationTest, FindMatchesTheWholeKey)
{
    auto n = makeNotification("db");
    // A caller may set its own key before posting, to find the notification again later. The
    // comparison is exact: a shorter key or a trailing space finds nothing.
    n->key = "TrackDbModel/error";
    controller_->post(n);
    EXPECT_EQ(controller_->find("TrackDbModel/error"), n);
    EXPECT_FALSE(controller_->find("TrackDbModel/erro"));
    EXPECT_FALSE(controller_->find("TrackDbModel/error "));
}

TEST_F(NotificationTest, RepostingAShownNotificationAddsNoSecondPopup)
{
    auto n = makeNotification("twice");
    controller_->post(n);
    NotificationPanel* panel = n->panel.get();
    controller_->post(n);
    EXPECT_EQ(n->panel.get(), panel);
    // The list takes the second post as another entry even though the panel is reused. One remove
    // must clear both, or the notification would stay listed after its dismissal.
    EXPECT_EQ(controller_->notifications().size(), 2u);
    controller_->remove(n);
    EXPECT_TRUE(controller_->notifications().empty());
}

TEST_F(NotificationTest, DismissingActionRunsItsCallbackAfterTheRemoval)
{
    auto n = makeNotification("restart?");
    bool ran = false;
    // The callback itself checks the order: when it runs, the list must already be empty, so an
    // action can post or restart without meeting its own notification.
    n->actions.emplace_back(String("Restart Simulator"), [&] {
        ran = true;
        EXPECT_TRUE(controller_->notifications().empty());
    });
    int kept = 0;
    NotificationAction keep(String("Later"), [&] { ++kept; });
    // With dismiss off, the click runs the callback and leaves the notification up. It is clicked
    // first, because the other action ends the pop-up.
    keep.dismiss = false;
    n->actions.push_back(keep);
    controller_->post(n);
    NotificationPanel* panel = n->panel.get();
    ASSERT_EQ(panel->actionButtons().size(), 2u);
    panel->actionButtons()[1]->clicked().emit();
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(controller_->notifications().size(), 1u);
    EXPECT_TRUE(test::savePopupPng(*panel, "NotificationPanelActions"));
    panel->actionButtons()[0]->clicked().emit();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(panel->animating());
    EXPECT_FALSE(panel->fadingIn());
}

TEST_F(NotificationTest, CloseButtonDismissesAndFades)
{
    auto n = makeNotification("close me");
    controller_->post(n);
    NotificationPanel* panel = n->panel.get();
    tickAt(panel, 300);
    panel->closeButton()->clicked().emit();
    EXPECT_TRUE(controller_->notifications().empty());
    // The link is cut from both sides, so neither a dismissed notification nor its fading panel
    // can reach the other.
    EXPECT_FALSE(n->panel);
    EXPECT_FALSE(panel->notification());
    EXPECT_TRUE(panel->animating());
    // A second close of a panel whose notification is gone leaves the list alone.
    auto other = makeNotification("other");
    controller_->post(other);
    // This panel no longer has a notification, so closing it again must not remove the one that is
    // listed now.
    panel->close();
    EXPECT_EQ(controller_->notifications().size(), 1u);
}

TEST_F(NotificationTest, PopupsNeverTakeTheFocus)
{
    main_->Raise();
    main_->SetFocus();
    // May be null if the desktop gave the window no focus; the comparison below holds in that case
    // too.
    wxWindow* before = wxWindow::FindFocus();
    NotificationPanel* panel = post("quiet");
    wxTheApp->ProcessIdle();
    wxWindow* focus = wxWindow::FindFocus();
    EXPECT_EQ(focus, before);
    // Walks up from the focused window to make sure that no parent of it is the pop-up's frame,
    // which also covers focus on a child such as a button.
    for (wxWindow* w = focus; w != nullptr; w = w->GetParent())
        EXPECT_NE(w, static_cast<wxWindow*>(panel->frame()));
    EXPECT_NE(panel->shadow(), nullptr);
    EXPECT_TRUE(panel->shadow()->passesMouse());
}

TEST_F(NotificationTest, LinksGoToTheHandler)
{
    auto n = makeNotification("<a href=\"restart\">restart</a>");
    String clicked;
    n->linkHandler = [&](const String& target) { clicked = target; };
    controller_->post(n);
    // The event is made by hand and sent to the view, as a click on the link would do, and the
    // handler receives the href text.
    wxHtmlLinkInfo info(wxS("restart"));
    wxHtmlLinkEvent event(n->panel->htmlView()->GetId(), info);
    event.SetEventObject(n->panel->htmlView());
    n->panel->htmlView()->ProcessWindowEvent(event);
    EXPECT_EQ(clicked, String("restart"));
}

TEST_F(NotificationTest, ASecondLiveMainWindowIsRefused)
{
    auto* other = new wxFrame(nullptr, wxID_ANY, "other");
    EXPECT_THROW(controller_->setMainWindow(other), Exception);
    // The controller refuses another main window only while the first one lives. After the idle
    // pass has deleted it, the controller no longer counts it and takes the new one.
    main_->Destroy();
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(controller_->hasMainWindow());
    EXPECT_NO_THROW(controller_->setMainWindow(other));
    // TearDown destroys main_, so it has to point at the frame that still exists.
    main_ = other;
}

TEST_F(NotificationTest, WithoutAMainWindowNotificationsAreOnlyListed)
{
    NotificationController lone;
    EXPECT_FALSE(lone.hasMainWindow());
    auto n = makeNotification("listed");
    lone.post(n);
    EXPECT_FALSE(n->panel);
    EXPECT_EQ(lone.find(n->key), n);
    // Without a main window there is nothing to attach a pop-up to: showPopup returns null, and
    // the notification can still be found by its key.
    EXPECT_EQ(lone.showPopup(n), nullptr);
}

TEST_F(NotificationTest, DestroyingTheControllerReleasesItsList)
{
    std::weak_ptr<Notification> dropped;
    auto keptByCaller = makeNotification("kept");
    {
        NotificationController lone;
        auto n = makeNotification("dropped");
        dropped = n;
        // Moved in, so the controller is the only owner and the weak pointer can show the release.
        // For the other notification a use count of 1 shows that its reference was given back as
        // well.
        lone.post(std::move(n));
        lone.post(keptByCaller);
    }
    EXPECT_TRUE(dropped.expired());
    EXPECT_EQ(keptByCaller.use_count(), 1);
}

TEST_F(NotificationTest, APopupOutlivingItsControllerClosesAlone)
{
    auto n = makeNotification("orphan");
    controller_->post(n);
    NotificationPanel* panel = n->panel.get();
    // From here on the panel has no controller, and its close button must still cut the
    // notification's link and start the fade.
    controller_.reset();
    panel->closeButton()->clicked().emit();
    EXPECT_FALSE(n->panel);
    tickAt(panel, 300);
    EXPECT_FALSE(panel->IsShown());
}

TEST_F(NotificationTest, ClosingTheMainWindowDuringAFadeSkipsTheLateDestruction)
{
    NotificationPanel* panel = post("late");
    panel->startFadeOut();
    tickAt(panel, 300);
    // The ended fade has posted the frame's destruction, which is now waiting in the queue.
    EXPECT_EQ(server().pendingCount(), 1u);
    // The pop-up goes with its main window before the posted call runs.
    main_->Destroy();
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(held_[0]->panel);
    // The posted call still runs and is counted, but must notice that its frame is already gone
    // instead of destroying it twice.
    EXPECT_EQ(runPosted(), 1u);
    // A new frame takes the place of the destroyed one, so that TearDown has a live window to
    // destroy.
    main_ = new wxFrame(nullptr, wxID_ANY, "main");
}

TEST_F(NotificationTest, CreatorsPostToTheProcessController)
{
    // The creators post to this shared instance, not to the fixture's controller_, so the
    // notification is dismissed again to leave the shared list without it.
    auto& shared = NotificationController::instance();
    auto n = Notification::create(NotificationLevel::Warning, String("disk full"));
    EXPECT_EQ(n->level, 2);
    EXPECT_EQ(shared.find(n->key), n);
    n->dismiss();
    EXPECT_FALSE(shared.find(n->key));
    Notification unshared;
    // dismiss needs a shared pointer to the object itself. One that lives on the stack has no
    // shared owner, so shared_from_this throws std::bad_weak_ptr.
    EXPECT_THROW(unshared.dismiss(), std::bad_weak_ptr);
}

} // namespace
