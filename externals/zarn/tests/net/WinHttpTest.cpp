#include <gtest/gtest.h>

#include <atomic>

#include "zarn/testing/LoopbackHttpServer.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/net/WinHttpDownload.h"

using namespace zarn;
using zarn::test::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

namespace {

// Requests to the loopback server must not be handed to a proxy of the machine.
class WinHttpTest : public ::testing::Test {
protected:
    test::ScopedEnv noProxy_{"no_proxy", "*"};
    test::ScopedEnv noProxyUpper_{"NO_PROXY", "*"};
};

struct Outcome {
    int count = 0;
    winhttp::Error error;
};

// Starts the request and waits for its end on the (hand-pumped) GUI queue.
Outcome run(winhttp::Request& request, const std::string& url, winhttp::RequestOptions options = {})
{
    Outcome outcome;
    request.finished().connect([&](winhttp::Error error, winhttp::Request*) {
        ++outcome.count;
        outcome.error = error;
    });
    const winhttp::Url parsed(fromUtf8(url));
    EXPECT_TRUE(request.connect(parsed).ok());
    EXPECT_TRUE(request.open(*request.connection(), parsed, options).ok());
    EXPECT_TRUE(request.start().ok());
    EXPECT_TRUE(test::pumpDelegatesUntil([&] { return outcome.count > 0; }));
    // Nothing else may follow the one end.
    MessageDelegateServer::instance().manualDispatcher().pump();
    return outcome;
}

Reply send(std::string bytes) { return Reply{Reply::Kind::Send, std::move(bytes)}; }

} // namespace

TEST_F(WinHttpTest, OkResponseKeepsPortAndQueryAndSendsTheClientHeaders)
{
    LoopbackHttpServer server([](const auto&) { return send(LoopbackHttpServer::response(200, "hello")); });
    winhttp::MemoryDownloadRequest request;
    winhttp::RequestOptions options;
    options.acceptTypes = {u"application/xml", u"text/*"};
    options.headers = u"X-One: 1\r\nX-Two: 2";

    const Outcome outcome = run(request, server.url("/check/zvs.xml?channel=beta#notes"), options);

    EXPECT_EQ(outcome.count, 1);
    EXPECT_EQ(outcome.error, winhttp::Error{});
    EXPECT_EQ(request.resultAsString(), u"hello");
    const auto progress = request.progress();
    EXPECT_EQ(progress.statusCode, 200);
    EXPECT_EQ(progress.contentLength, 5u);
    EXPECT_EQ(progress.bytesReceived, 5u);
    EXPECT_TRUE(progress.done);
    ASSERT_EQ(server.requests().size(), 1u);
    const auto received = server.requests()[0];
    EXPECT_EQ(received.method, "GET");
    EXPECT_EQ(received.target, "/check/zvs.xml?channel=beta");
    EXPECT_EQ(received.header("user-agent"), "ZARNPostman/1.1");
    EXPECT_EQ(received.header("accept"), "application/xml, text/*");
    EXPECT_EQ(received.header("x-one"), "1");
    EXPECT_EQ(received.header("x-two"), "2");
}

TEST_F(WinHttpTest, RefusedStatusEndsWithItsCodeAndReadsNoBody)
{
    LoopbackHttpServer server([](const auto&) { return send(LoopbackHttpServer::response(404, "not here")); });
    winhttp::MemoryDownloadRequest request;

    const Outcome outcome = run(request, server.url("/missing"));

    EXPECT_EQ(outcome.error, (winhttp::Error{winhttp::code::kHttpStatusRefused, 404}));
    EXPECT_EQ(request.progress().statusCode, 404);
    EXPECT_EQ(request.progress().bytesReceived, 0u);
    EXPECT_EQ(request.data().size(), 0);
}

TEST_F(WinHttpTest, ResponseWithoutLengthEndsAtTheClose)
{
    const std::string body(70000, 'z');
    LoopbackHttpServer server([&](const auto&) { return send(LoopbackHttpServer::response(200, body, {}, false)); });
    winhttp::MemoryDownloadRequest request;

    const Outcome outcome = run(request, server.url("/"));

    EXPECT_TRUE(outcome.error.ok());
    EXPECT_EQ(request.progress().contentLength, 0u);
    EXPECT_EQ(request.progress().bytesReceived, body.size());
}

TEST_F(WinHttpTest, RedirectIsFollowedAndTheFinalResponseCounts)
{
    LoopbackHttpServer server([](const LoopbackHttpServer::Request& request) {
        if (request.target == "/old")
            return send(LoopbackHttpServer::response(302, "see elsewhere", "Location: /new?x=1\r\n"));
        return send(LoopbackHttpServer::response(200, "moved"));
    });
    winhttp::MemoryDownloadRequest request;

    const Outcome outcome = run(request, server.url("/old"));

    EXPECT_TRUE(outcome.error.ok());
    EXPECT_EQ(request.resultAsString(), u"moved");
    EXPECT_EQ(request.progress().statusCode, 200);
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].target, "/new?x=1");
}

TEST_F(WinHttpTest, BodyIsDecodedByTheCharsetOfItsContentType)
{
    struct Case {
        std::string contentType;
        std::string body;
        std::u16string expected;
    };
    const Case cases[] = {
        {"text/xml; charset=utf-8", "caf\xC3\xA9", u"caf\u00E9"},
        {"text/xml; charset=UTF-16", std::string("c\0a\0f\0\xE9\0", 8), u"caf\u00E9"},
        {"text/xml; charset=ISO-8859-1", "caf\xE9", u"caf\u00E9"},
        {"text/xml; charset=windows-1252", "\x80", u"\u20AC"},
        {"text/xml", "caf\xC3\xA9", u"caf\u00E9"},
        {"text/xml; charset=\"utf-8\"; format=flowed", "caf\xC3\xA9", u"caf\u00E9"},
        {"text/plain; charset=utf-8", std::string("stop\0here", 9), u"stop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentType);
        LoopbackHttpServer server([&](const auto&) {
            return send(LoopbackHttpServer::response(200, c.body, "Content-Type: " + c.contentType + "\r\n"));
        });
        winhttp::MemoryDownloadRequest request;
        ASSERT_TRUE(run(request, server.url("/")).error.ok());
        EXPECT_EQ(request.resultAsString(), c.expected);
    }
}

TEST_F(WinHttpTest, LargeBodyIsStreamedIntoTheFile)
{
    test::TempDir dir;
    const auto bytes = test::noisyTextBytes(6 * 1024 * 1024 + 17);
    const std::string body(bytes.begin(), bytes.end());
    LoopbackHttpServer server([&](const auto&) { return send(LoopbackHttpServer::response(200, body)); });
    auto request = std::make_unique<winhttp::FileDownloadRequest>(dir.at("installer.bin"));
    winhttp::RequestOptions options;
    options.bufferSize = 16384;

    const Outcome outcome = run(*request, server.url("/installer.bin"), options);

    EXPECT_TRUE(outcome.error.ok());
    EXPECT_EQ(request->progress().contentLength, body.size());
    EXPECT_EQ(request->progress().bytesReceived, body.size());
    // The file is closed before the end is reported.
    EXPECT_TRUE(dir.get("installer.bin") == body);
}

TEST_F(WinHttpTest, MemoryDownloadBeyondTheStreamLimitEndsWithWriteFault)
{
    const std::string body(kMemStreamSizeLimit + 1, 'm');
    LoopbackHttpServer server([&](const auto&) { return send(LoopbackHttpServer::response(200, body)); });
    winhttp::MemoryDownloadRequest request;

    EXPECT_EQ(run(request, server.url("/")).error.code, winhttp::code::kWriteFault);
}

TEST_F(WinHttpTest, CloseStopsARunningTransferAndEndsItOnce)
{
    LoopbackHttpServer server([](const auto&) {
        return Reply{Reply::Kind::Stall,
                     "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\nConnection: close\r\n\r\n" + std::string(1000, 'p')};
    });
    winhttp::MemoryDownloadRequest request;
    Outcome outcome;
    request.finished().connect([&](winhttp::Error error, winhttp::Request*) {
        ++outcome.count;
        outcome.error = error;
    });
    const winhttp::Url url(fromUtf8(server.url("/big")));
    ASSERT_TRUE(request.connect(url).ok());
    ASSERT_TRUE(request.open(*request.connection(), url, {}).ok());
    ASSERT_TRUE(request.start().ok());
    ASSERT_TRUE(server.waitForStallStart());

    request.close();

    EXPECT_TRUE(server.waitForStallEnd());
    EXPECT_TRUE(test::pumpDelegatesUntil([&] { return outcome.count > 0; }));
    MessageDelegateServer::instance().manualDispatcher().pump();
    EXPECT_EQ(outcome.count, 1);
    EXPECT_EQ(outcome.error.code, winhttp::code::kOperationCancelled);
    EXPECT_TRUE(request.isDone());
}

TEST_F(WinHttpTest, DroppedConnectionIsResentAFewTimesOnly)
{
    struct Case {
        int drops;
        uint32_t expectedCode;
        int expectedConnections;
    };
    const Case cases[] = {
        {1, winhttp::code::kSuccess, 2},
        {100, winhttp::code::kConnectionError, 1 + winhttp::kMaxResends},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drops);
        std::atomic<int> seen{0};
        LoopbackHttpServer server([&](const auto&) {
            if (seen++ < c.drops)
                return Reply{Reply::Kind::Drop, {}};
            return send(LoopbackHttpServer::response(200, "second time"));
        });
        winhttp::MemoryDownloadRequest request;

        const Outcome outcome = run(request, server.url("/flaky"));

        EXPECT_EQ(outcome.count, 1);
        EXPECT_EQ(outcome.error.code, c.expectedCode);
        EXPECT_EQ(server.connections(), c.expectedConnections);
    }
}

TEST_F(WinHttpTest, HttpsIsVerifiedAndFailsAgainstAServerWithoutTls)
{
    LoopbackHttpServer server([](const auto&) { return send(LoopbackHttpServer::response(200, "plain")); });
    winhttp::MemoryDownloadRequest request;

    const Outcome outcome = run(request, "https://127.0.0.1:" + std::to_string(server.port()) + "/");

    EXPECT_EQ(outcome.error.code, winhttp::code::kSecureFailure);
    EXPECT_EQ(request.flags() & winhttp::kFlagSecure, winhttp::kFlagSecure);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(WinHttpTest, RefusedConnectionEndsWithCannotConnect)
{
    uint16_t port = 0;
    {
        LoopbackHttpServer closed([](const auto&) { return send({}); });
        port = closed.port();
    }
    winhttp::MemoryDownloadRequest request;

    EXPECT_EQ(run(request, "http://127.0.0.1:" + std::to_string(port) + "/").error.code,
              winhttp::code::kCannotConnect);
}

TEST_F(WinHttpTest, UrlKeepsPortPathAndQuery)
{
    struct Case {
        std::u16string text;
        bool https;
        uint16_t port;
        std::string pathAndQuery;
    };
    const Case cases[] = {
        {u"https://updates.example/check/zvs.xml", true, 443, "/check/zvs.xml"},
        {u"https://updates.example:8443/a?b=c#d", true, 8443, "/a?b=c"},
        {u"http://127.0.0.1:8080", false, 8080, "/"},
        {u"http://host/x", false, 80, "/x"},
    };
    for (const Case& c : cases) {
        const winhttp::Url url(c.text);
        EXPECT_EQ(url.isHttps(), c.https);
        EXPECT_EQ(url.port(), c.port);
        EXPECT_EQ(url.pathAndQuery(), c.pathAndQuery);
    }
}

TEST_F(WinHttpTest, MalformedUrlsRaiseTheParseError)
{
    for (const char16_t* text : {u"", u"not a url", u"ftp://host/file", u"http://", u"http://host:99999/"}) {
        SCOPED_TRACE(toUtf8(String(text)));
        try {
            winhttp::Url url(text);
            ADD_FAILURE() << "no exception";
        } catch (const WinApiException& e) {
            EXPECT_TRUE(startsWith(e.message(), u"URL parse error")) << toUtf8(e.message());
            EXPECT_NE(e.errorCode(), 0u);
        }
    }
}

TEST_F(WinHttpTest, StartWithoutOpenIsAnError)
{
    winhttp::MemoryDownloadRequest request;
    EXPECT_EQ(test::thrownText([&] { request.start(); }), "winhttp Request::start: invalid handle");
}

TEST_F(WinHttpTest, HeaderQueriesWithoutAResponseHaveNoValue)
{
    winhttp::MemoryDownloadRequest request;
    const auto result = request.queryHeaderString("Content-Type");
    EXPECT_EQ(result.error.code, winhttp::code::kHeaderNotFound);
    EXPECT_THROW(result.value(), std::logic_error);
}
