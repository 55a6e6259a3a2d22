/*
 * Checks how a settings change travels to the windows. broadcastDeferred() queues a message on the
 * process-wide MessageDelegateServer, pump() delivers it, and the event then visits the tree under
 * the application's top window, children before parents. Handlers bound by add() write window
 * names into seen_, so that vector is the visiting order. The last test drives the same path from
 * Settings, through the hook that installAsSettingsBroadcast() sets.
 */
#include "zarn/gui/wx/core/SettingsChangedEvent.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <string>
#include <vector>

#include "zarn/gui/wx/core/WindowTree.h"
#include "zarn/settings/Settings.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace {

using zarn::MessageDelegateServer;
using zarn::gui::wx::EVT_SETTINGS_CHANGED;
using zarn::gui::wx::SettingsChangedEvent;

// top -> a -> (a1, a2), b -> b1; every window notes the events it sees.
class SettingsChangedEventTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        // The server is shared by the whole process; a message left by an earlier test would upset
        // the counts pump() returns.
        server().clearPending();
        top_ = new wxFrame(nullptr, wxID_ANY, "top");
        auto* a = add(new wxPanel(top_), "a");
        add(new wxButton(a, wxID_ANY, "a1"), "a1");
        add(new wxButton(a, wxID_ANY, "a2"), "a2");
        auto* b = add(new wxPanel(top_), "b");
        add(new wxButton(b, wxID_ANY, "b1"), "b1");
        // The frame is bound last, but the visiting order comes from the window tree and not from
        // the order of binding.
        add(top_, "top");
        // The deferred broadcast looks for its root here when the message is delivered, not when
        // it is queued.
        wxTheApp->SetTopWindow(top_);
    }
    void TearDown() override
    {
        // An empty function takes out the hook that a test may have installed, so later settings
        // changes do not reach windows that are gone.
        zarn::Settings::setChangeBroadcast({});
        if (top_ != nullptr)
            top_->Destroy();
        wxTheApp->ProcessIdle();
        server().clearPending();
    }

    // Binds a recording handler and returns the same pointer, so a window can be created, bound
    // and used as a parent in one expression.
    template <typename W>
    W* add(W* window, std::string name)
    {
        window->Bind(EVT_SETTINGS_CHANGED, [this, name](SettingsChangedEvent& event) {
            EXPECT_EQ(event.GetId(), 0);
            seen_.push_back(name);
        });
        return window;
    }

    static MessageDelegateServer& server() { return MessageDelegateServer::instance(); }
    static size_t pump() { return server().manualDispatcher().pump(); }

    wxFrame* top_ = nullptr;
    std::vector<std::string> seen_;
};

TEST_F(SettingsChangedEventTest, EachBroadcastReachesEveryWindowChildrenFirst)
{
    SettingsChangedEvent::broadcastDeferred();
    SettingsChangedEvent::broadcastDeferred();
    EXPECT_TRUE(seen_.empty()) << "the broadcast must wait for the GUI thread's turn";
    // Two requests stay two messages; they are not merged at this level, so the six names appear
    // twice.
    EXPECT_EQ(pump(), 2u);
    const std::vector<std::string> once = {"a1", "a2", "a", "b1", "b", "top"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(seen_, twice);
}

TEST_F(SettingsChangedEventTest, WindowsDestroyedDuringTheBroadcastArePassedOver)
{
    wxWindow* b = top_->GetChildren()[1];
    wxWindow* a1 = top_->GetChildren()[0]->GetChildren()[0];
    // wxWidgets calls the handler bound last first, so b is deleted before a1 is even recorded.
    // The walk has yet to reach b and b1 and must notice that both have gone.
    a1->Bind(EVT_SETTINGS_CHANGED, [b](SettingsChangedEvent& event) {
        delete b; // a handler rebuilding part of the window
        // Skip() lets the search go on to the recording handler bound in add(); without it "a1"
        // would be absent from seen_.
        event.Skip();
    });
    SettingsChangedEvent event;
    zarn::gui::wx::broadcast(top_, event);
    EXPECT_EQ(seen_, (std::vector<std::string>{"a1", "a2", "a", "top"}));
}

TEST_F(SettingsChangedEventTest, WithoutTopWindowNothingHappens)
{
    SettingsChangedEvent::broadcastDeferred();
    top_->Destroy();
    // Keeps TearDown from destroying the frame a second time.
    top_ = nullptr;
    wxTheApp->ProcessIdle();
    ASSERT_EQ(wxTheApp->GetTopWindow(), nullptr);
    // The message is still delivered and counted; it just finds no window to start from.
    EXPECT_EQ(pump(), 1u);
    EXPECT_TRUE(seen_.empty());
}

TEST_F(SettingsChangedEventTest, SettingsChangesBroadcastOncePerSave)
{
    zarn::test::TempDir folder("zarn-settings-broadcast");
    SettingsChangedEvent::installAsSettingsBroadcast();
    zarn::Settings settings(folder.at("user_settings.xml"));
    // Five changes made before the pump lead to one pass over the six windows, not five.
    for (int i = 0; i < 5; ++i)
        settings.setValueForKey(u"k", zarn::Variant(i));
    pump();
    EXPECT_EQ(seen_, (std::vector<std::string>{"a1", "a2", "a", "b1", "b", "top"}));
    EXPECT_TRUE(zarn::test::fs::exists(folder.file("user_settings.xml")));

    seen_.clear();
    settings.setValueForKey(u"k", zarn::Variant(10));
    settings.setValueForKey(u"other", zarn::Variant(true));
    pump();
    // Two different keys changed together again give one pass: six names, where two passes would
    // give twelve.
    EXPECT_EQ(seen_.size(), 6u);
}

} // namespace
