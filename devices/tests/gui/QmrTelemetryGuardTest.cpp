// The telemetry's step guard, timer link and failure box.
#include "devices/gui/QmrTelemetryStepGuard.h"
#include "devices/gui/QmrTelemetryTimerLink.h"

#include <gtest/gtest.h>

#include "../telemetry/QmrTelemetryTestSupport.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/WxTestApp.h"

namespace {

using QmrTelemetryGuardTest = zarn::test::WxAppTest<>;

// The timer is handed out as a counted pointer because a test and a timer link hold it together.
// The tests call onTick() themselves, so a step runs exactly when a test wants it.
zarn::RefCountedGuardedPtr<zarn::gui::wx::AnimTimer> qmrGuardTestTimer()
{
    // Ticks are run by hand; the worker's own ones are dropped.
    return zarn::RefCountedGuardedPtr<zarn::gui::wx::AnimTimer>(new zarn::gui::wx::AnimTimer(
        24, [](const auto&) { return false; }, [](std::chrono::milliseconds) {}));
}

TEST_F(QmrTelemetryGuardTest, FailingStepLogsOnceAndDisconnects)
{
    QmrTelemetryPeer peer;
    zarn::test::ScopedMemoryLogger log;
    const QmrTelemetry::Identity identity = peer.listen("guard-a");
    auto timer = qmrGuardTestTimer();
    QmrTelemetry::Hooks hooks;
    // The link is built on the same timer the test ticks below, so each onTick() drives this
    // telemetry.
    hooks.linkTimer = [&](QmrTelemetry& t) { return std::make_shared<QmrTelemetryTimerLink>(t, timer); };
    QmrTelemetry link(identity, hooks);
    ASSERT_TRUE(peer.link(link));
    EXPECT_TRUE(link.hasTimerLink());

    // A valid first frame with one value, then a frame the step cannot take. The value "a" must
    // still be there after the failure.
    peer.sendFrame(0, R"({"cd":[{"n":"a","v":1}]})");
    peer.sendFrame(1, "{}");
    // How many ticks the frames need is not part of the test: the loop stops at the first tick
    // that leaves the link down, or after 20.
    for (int i = 0; i < 20 && link.isConnected(); ++i)
        timer->onTick();
    EXPECT_FALSE(link.isConnected());
    EXPECT_FALSE(link.hasTimerLink());
    EXPECT_EQ(link.values().values.size(), 1u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("QmrTelemetry exception: Unknown message ID"), std::string::npos);
    // Further ticks reach nothing.
    timer->onTick();
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(QmrTelemetryGuardTest, StepOfHealthyLink)
{
    // Never connected: having nothing to do does not count as a failed step.
    QmrTelemetry idle;
    EXPECT_TRUE(QmrTelemetryStepGuard::step(idle));
}

TEST_F(QmrTelemetryGuardTest, TickAfterTelemetryDiedDoesNothing)
{
    auto timer = qmrGuardTestTimer();
    std::unique_ptr<QmrTelemetryTimerLink> linkHandle;
    {
        QmrTelemetry link;
        // The handle and the timer outlive the telemetry, which dies at the end of this block.
        linkHandle = std::make_unique<QmrTelemetryTimerLink>(link, timer);
        EXPECT_TRUE(linkHandle->isConnected());
    }
    timer->onTick();
    // Dropped explicitly after the tick, so letting go of the timer is also tried with the
    // telemetry already gone.
    linkHandle.reset();
}

TEST_F(QmrTelemetryGuardTest, FailureTextKeptWhileBoxesAreSuppressed)
{
    // With the count raised no box waits for a click; the text is read back through
    // automationLastError(). The count must go down again, and the text is cleared below because
    // it is shared state.
    ++zarn::gui::wx::messageBoxSuppressCount();
    QmrTelemetryErrorBox::show(u"Failed to connect\n\nNo such file");
    --zarn::gui::wx::messageBoxSuppressCount();
    EXPECT_EQ(zarn::gui::wx::msgbox::automationLastError(), zarn::String(u"Failed to connect\n\nNo such file"));
    zarn::gui::wx::msgbox::clearAutomationLastError();
    EXPECT_TRUE(static_cast<bool>(qmrTelemetryWxHooks().linkTimer));
}

} // namespace
