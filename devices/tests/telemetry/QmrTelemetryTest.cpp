// The telemetry link: its message bodies, connecting, polling and stopping.
#include "devices/telemetry/QmrTelemetry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "QmrTelemetryTestSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/testing/LoggerTestSupport.h"

namespace {

using Values = std::map<zarn::String, double>;

class QmrTelemetryTest : public ::testing::Test {
protected:
    QmrTelemetryTest()
    {
        telemetry.valuesSignal().connect([this](const QmrChannelValues* v) { emitted.push_back(*v); });
    }
    void feed(uint16_t id, const std::string& text, bool nul = true)
    {
        std::vector<uint8_t> body(text.begin(), text.end());
        if (nul)
            body.push_back(0);
        Qmr::Message::Record record{id, uint32_t(body.size()), body.empty() ? nullptr : body.data(),
                                    body.empty() ? nullptr : body.data() + body.size()};
        telemetry.onMessage(record);
    }

    // A link of the default identity that fails to connect: what it showed,
    // how often it paused between attempts, and whether it ended connected.
    struct Refusal {
        bool connected = false;
        std::vector<zarn::String> shown;
        int pauses = 0;
    };
    static Refusal connectWithoutPeer()
    {
        Refusal refusal;
        QmrTelemetry::Hooks hooks;
        hooks.showError = [&](const zarn::String& text) { refusal.shown.push_back(text); };
        hooks.sleeper = [&](std::chrono::milliseconds) { ++refusal.pauses; };
        QmrTelemetry link({}, hooks);
        const bool answered = link.connect();
        refusal.connected = answered || link.isConnected();
        return refusal;
    }

    zarn::test::ScopedMemoryLogger log;
    QmrTelemetry telemetry;
    std::vector<QmrChannelValues> emitted;
};

TEST_F(QmrTelemetryTest, BodiesIntoValues)
{
    struct Case {
        const char* body;
        bool emits;
        bool beacon;
        Values values;
    } cases[] = {
        {R"({"bcn":true,"cd":[{"n":"rpm","v":6500}]})", true, true, {{u"rpm", 6500}}},
        {R"({"cd":[{"n":"speed","v":88.5}]})", true, false, {{u"rpm", 6500}, {u"speed", 88.5}}},
        {R"({"bcn":1,"cd":[{"n":"rpm","v":-3}]})", true, true, {{u"rpm", -3}, {u"speed", 88.5}}},
        {R"({"bcn":"1","cd":[{"n":"big","v":18446744073709551615}]})", true, true,
         {{u"big", 18446744073709551615.0}, {u"rpm", -3}, {u"speed", 88.5}}},
        // Nothing stored, nothing emitted, even when the beacon changed.
        {R"({"bcn":false,"cd":[]})", false, false, {}},
        {R"({"bcn":true})", false, true, {}},
        // Entries of other shapes are skipped.
        {R"({"cd":[1,{"n":"x"},{"v":2},{"n":3,"v":4},{"n":"oil","v":"5"},{"n":"gear","v":2.0}],"bcn":"0"})", true,
         false, {{u"big", 18446744073709551615.0}, {u"gear", 2}, {u"rpm", -3}, {u"speed", 88.5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const size_t before = emitted.size();
        feed(0, c.body);
        EXPECT_EQ(telemetry.values().beacon, c.beacon);
        ASSERT_EQ(emitted.size(), before + (c.emits ? 1 : 0));
        if (c.emits) {
            EXPECT_EQ(emitted.back().values, c.values);
        }
    }
}

TEST_F(QmrTelemetryTest, SameOrderAgainAndShuffled)
{
    feed(0, R"({"cd":[{"n":"a","v":1},{"n":"b","v":2}]})");
    feed(0, R"({"cd":[{"n":"a","v":3},{"n":"b","v":4}]})");
    EXPECT_EQ(telemetry.values().values, (Values{{u"a", 3}, {u"b", 4}}));
    feed(0, R"({"cd":[{"n":"b","v":5},{"n":"c","v":6},{"n":"a","v":7}]})");
    feed(0, R"({"cd":[{"n":"b","v":8},{"n":"c","v":9}]})");
    EXPECT_EQ(telemetry.values().values, (Values{{u"a", 7}, {u"b", 8}, {u"c", 9}}));
}

TEST_F(QmrTelemetryTest, BadBodies)
{
    feed(0, R"({"bcn":true,"cd":[{"n":"a","v":1}]})");
    const size_t before = emitted.size();
    // Not an object: ignored, the beacon kept.
    for (const char* text : {"[1,2]", "{\"cd\":", "garbage", ""})
        feed(0, text);
    EXPECT_TRUE(telemetry.values().beacon);
    EXPECT_EQ(emitted.size(), before);
    // Bytes after the first NUL are ignored.
    feed(0, std::string(R"({"cd":[{"n":"b","v":2}]})") + '\0' + "junk");
    EXPECT_EQ(telemetry.values().values.at(u"b"), 2);

    EXPECT_THROW(feed(0, R"({"cd":[]})", false), Qmr::Message::RecordExceptionRead);
    EXPECT_THROW(feed(0, "", false), Qmr::Message::RecordExceptionRead);
    try {
        feed(1, "{}");
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unknown message ID");
    }
    EXPECT_THROW(feed(0, R"({"bcn":2,"cd":[{"n":"a","v":1}]})"), zarn::narrow_cast_error);
    EXPECT_ANY_THROW(feed(0, R"({"bcn":"yes"})"));
}

TEST_F(QmrTelemetryTest, ConnectWithoutServerFails)
{
    QmrTelemetryPeer peer; // an empty runtime folder
    const Refusal refusal = connectWithoutPeer();
    EXPECT_FALSE(refusal.connected);
    EXPECT_EQ(refusal.pauses, 20);
    ASSERT_EQ(refusal.shown.size(), 1u);
    EXPECT_EQ(refusal.shown[0],
              zarn::String(u"Failed to connect\n\n") +
                  zarn::fromUtf8(std::make_error_code(std::errc::no_such_file_or_directory).message()));
}

// Refused access means the socket or its folder is another user's: the text
// names the socket and the folder's rule.
TEST_F(QmrTelemetryTest, AccessDeniedNamesTheSocketAndItsFolder)
{
    const auto deniedText = [](const std::string& socket) {
        return "Failed to connect\n\n" + std::make_error_code(std::errc::permission_denied).message() +
               "\n\nRun the analysis program as the same user as Vantic Studio: the link is the socket\n" +
               socket + ", in a folder that only its owner may enter (mode 0700).";
    };
    {
        // A socket of another user's refuses the connection itself; only
        // another user can make one, so the text is asked for directly.
        QmrTelemetryPeer peer;
        const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
        QmrTelemetry link;
        EXPECT_EQ(zarn::toUtf8(link.failureText(std::make_error_code(std::errc::permission_denied))),
                  deniedText(runtime + "/zarn/ZarnQmrChannelDataServer.sock"));
    }
    {
        // The folder's rules refuse a "zarn" that is not a folder before any
        // attempt; the socket is then named by its rule.
        QmrTelemetryPeer peer;
        const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
        std::ofstream(runtime + "/zarn") << "not a folder";
        const Refusal refusal = connectWithoutPeer();
        EXPECT_FALSE(refusal.connected);
        EXPECT_EQ(refusal.pauses, 0);
        ASSERT_EQ(refusal.shown.size(), 1u);
        EXPECT_EQ(zarn::toUtf8(refusal.shown[0]),
                  deniedText("$XDG_RUNTIME_DIR/zarn/ZarnQmrChannelDataServer.sock"));
    }
}

TEST_F(QmrTelemetryTest, ConnectedLinkDeliversUntilStopped)
{
    QmrTelemetryPeer peer;
    const QmrTelemetry::Identity identity = peer.listen("telemetry-a");
    int linked = 0;
    QmrTelemetry::Hooks hooks;
    hooks.linkTimer = [&](QmrTelemetry&) {
        ++linked;
        return std::shared_ptr<void>(nullptr, [&](void*) { --linked; });
    };
    QmrTelemetry link(identity, hooks);
    std::vector<Values> got;
    link.valuesSignal().connect([&](const QmrChannelValues* v) { got.push_back(v->values); });
    ASSERT_TRUE(peer.link(link));
    EXPECT_EQ(linked, 1);
    peer.sendFrame(0, R"({"cd":[{"n":"a","v":1}]})");
    peer.sendFrame(0, R"({"cd":[{"n":"b","v":2}]})");
    for (int i = 0; i < 20 && got.size() < 2; ++i)
        link.poll();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], (Values{{u"a", 1}, {u"b", 2}}));

    link.stop();
    EXPECT_FALSE(link.isConnected());
    EXPECT_EQ(linked, 0);
    link.stop();
    link.poll();
    EXPECT_TRUE(log.lines().empty());
    // The values outlive the link.
    EXPECT_EQ(link.values().values.size(), 2u);
}

TEST_F(QmrTelemetryTest, PollStopsWhenTheMillisecondChanges)
{
    QmrTelemetryPeer peer;
    const QmrTelemetry::Identity identity = peer.listen("telemetry-b");
    uint32_t now = 100;
    int reads = 0;
    QmrTelemetry::Hooks hooks;
    // The clock moves on after every third look.
    hooks.milliseconds = [&] { return ++reads % 3 == 0 ? ++now : now; };
    QmrTelemetry link(identity, hooks);
    int messages = 0;
    link.valuesSignal().connect([&](const QmrChannelValues*) { ++messages; });
    ASSERT_TRUE(peer.link(link));
    for (int i = 0; i < 10; ++i)
        peer.sendFrame(0, R"({"cd":[{"n":"a","v":1}]})");
    link.poll();
    EXPECT_GT(messages, 0);
    EXPECT_LT(messages, 10);
    for (int i = 0; i < 40 && messages < 10; ++i)
        link.poll();
    EXPECT_EQ(messages, 10);
}

TEST_F(QmrTelemetryTest, PeerHangUpEndsReading)
{
    QmrTelemetryPeer peer;
    const QmrTelemetry::Identity identity = peer.listen("telemetry-c");
    QmrTelemetry link(identity);
    ASSERT_TRUE(peer.link(link));
    peer.sendRaw({0, 0, 9, 0});
    peer.hangUp();
    for (int i = 0; i < 5; ++i)
        link.poll();
    EXPECT_FALSE(link.isReading());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("Host IO read error: "), std::string::npos);
    link.stop();
    EXPECT_FALSE(link.isConnected());
}

} // namespace
