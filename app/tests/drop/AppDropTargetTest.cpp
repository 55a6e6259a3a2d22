/*
 * Checks that a file drop is accepted at once but handled later: OnDropFiles returns true, and the
 * handler gets the position and paths only when the dispatcher is pumped. Destroying the target in
 * between cancels the waiting call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "drop/AppDropTarget.h"
#include "zarn/thread/MessageDelegateServer.h"

using zarn::String;

namespace {

TEST(AppDropTargetTest, DropsReachTheHandlerLaterOnTheGuiThread)
{
    auto& server = zarn::MessageDelegateServer::instance();
    int calls = 0;
    std::vector<String> got;
    auto target = std::make_unique<AppDropTarget>(nullptr, nullptr, [&](int x, int y, const std::vector<String>& files) {
        ++calls;
        EXPECT_EQ(x, 3);
        EXPECT_EQ(y, 4);
        got = files;
    });
    // Without the main window the proposed answer stands.
    EXPECT_EQ(target->OnDragOver(1, 2, wxDragCopy), wxDragCopy);

    wxArrayString files;
    files.Add("/tmp/a setup.zvs");
    files.Add("/tmp/b.dbc");
    EXPECT_TRUE(target->OnDropFiles(3, 4, files));
    EXPECT_EQ(calls, 0);
    server.manualDispatcher().pump();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, (std::vector<String>{String(u"/tmp/a setup.zvs"), String(u"/tmp/b.dbc")}));

    // A target gone before its turn calls nobody.
    EXPECT_TRUE(target->OnDropFiles(3, 4, files));
    // The second drop is still queued here, so the count must stay at the 1 left by the first.
    target.reset();
    server.manualDispatcher().pump();
    EXPECT_EQ(calls, 1);
}

} // namespace
