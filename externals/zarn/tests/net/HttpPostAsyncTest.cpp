#include <gtest/gtest.h>

#include "zarn/testing/LoopbackHttpServer.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/net/HttpPostAsync.h"

using namespace zarn;
using zarn::test::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

namespace {

struct ReceivedPart {
    std::string headers;
    std::string content;
};

// Splits a multipart body the way a server does: by the boundary that the
// Content-Type names.
std::vector<ReceivedPart> splitMultipart(const std::string& contentType, const std::string& body)
{
    const std::string marker = "boundary=";
    const std::string boundary = contentType.substr(contentType.find(marker) + marker.size());
    const std::string first = "--" + boundary + "\r\n";
    const std::string delimiter = "\r\n--" + boundary;
    std::vector<ReceivedPart> parts;
    EXPECT_EQ(body.compare(0, first.size(), first), 0);
    size_t at = first.size();
    for (;;) {
        const size_t end = body.find(delimiter, at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "unterminated part";
            break;
        }
        const std::string part = body.substr(at, end - at);
        const size_t split = part.find("\r\n\r\n");
        parts.push_back({part.substr(0, split), part.substr(split + 4)});
        at = end + delimiter.size();
        if (body.compare(at, 4, "--\r\n") == 0) {
            EXPECT_EQ(at + 4, body.size());
            break;
        }
        EXPECT_EQ(body.compare(at, 2, "\r\n"), 0);
        at += 2;
    }
    return parts;
}

class HttpPostAsyncTest : public test::TempDirTest {
protected:
    HttpPostAsyncTest() : TempDirTest("http-post") {}

    // Posts the form to the loopback server and returns what the client got.
    HttpResponse post(LoopbackHttpServer& server, const HttpPostForm& form, const std::string& path = "/upload")
    {
        HttpPostAsync client;
        HttpResponse response;
        bool done = false;
        client.finished().connect([&](const HttpResponse& r) {
            response = r;
            done = true;
        });
        client.post(fromUtf8(server.url(path)), form);
        EXPECT_TRUE(test::pumpDelegatesUntil([&] { return done; }));
        return response;
    }

    test::ScopedEnv noProxy_{"no_proxy", "*"};
};

LoopbackHttpServer::Handler answerOk()
{
    return [](const auto&) {
        return Reply{Reply::Kind::Send, LoopbackHttpServer::response(201, "stored", "X-Id: 7\r\n")};
    };
}

} // namespace

TEST(HttpPostContent, UrlEncodedForms)
{
    struct Case {
        std::vector<HttpPostField> fields;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "Content-Type: application/x-www-form-urlencoded\r\nContent-length: 0\r\n\r\n"},
        {{{"v", u"a b&c"}},
         "Content-Type: application/x-www-form-urlencoded\r\nContent-length: 11\r\n\r\nv=a%20b%26c"},
        {{{"name", u"\u00E9t\u00E9"}, {"x y", u"-._~"}},
         "Content-Type: application/x-www-form-urlencoded\r\nContent-length: 29\r\n\r\n"
         "name=%C3%A9t%C3%A9&x%20y=-._~"},
    };
    for (const Case& c : cases) {
        HttpPostForm form;
        form.fields = c.fields;
        std::string out;
        EXPECT_EQ(writeHttpPostContent(form, out), "");
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(HttpPostAsyncTest, MultipartFormReachesTheServerWhole)
{
    LoopbackHttpServer server(answerOk());
    HttpPostForm form;
    const std::string binary("\0\x01\xFF\r\n--x", 8);
    form.files = {{"log", put("logs/run 1.bin", binary)}, {"setup", put("setup.zvs", "second file")}};
    form.fields = {{"comment", u"caf\u00E9"}, {"plain name", u"v"}};

    const HttpResponse response = post(server, form, "/upload?id=3");

    EXPECT_TRUE(response.error.empty()) << toUtf8(response.error);
    EXPECT_EQ(response.statusCode, 201u);
    EXPECT_EQ(response.statusText, u"Status");
    EXPECT_EQ(response.body, "stored");
    EXPECT_EQ(response.headers.at("x-id"), "7");
    ASSERT_EQ(server.requests().size(), 1u);
    const auto request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/upload?id=3");
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    EXPECT_EQ(request.header("host"), host);
    EXPECT_EQ(request.header("origin"), "http://" + host);
    EXPECT_EQ(request.header("user-agent"), "ZARNPostman/1.0");
    EXPECT_EQ(request.header("connection"), "close");
    EXPECT_EQ(request.header("content-type"),
              std::string("multipart/form-data; boundary=") + HttpPostForm::kDefaultBoundary);

    const auto parts = splitMultipart(request.header("content-type"), request.body);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0].headers, "Content-disposition: form-data; name=\"log\"; filename=\"run 1.bin\"\r\n"
                                "Content-Type: application/octet-stream");
    EXPECT_EQ(parts[0].content, binary);
    EXPECT_EQ(parts[1].content, "second file");
    EXPECT_EQ(parts[2].headers, "Content-disposition: form-data; name=\"comment\"\r\n"
                                "Content-Type: text/plain; charset=UTF-8");
    EXPECT_EQ(parts[2].content, "caf\xC3\xA9");
    EXPECT_EQ(parts[3].headers.substr(0, 51), "Content-disposition: form-data; name=\"plain name\"\r\n");
}

TEST_F(HttpPostAsyncTest, NamesCannotBreakOutOfTheirQuotes)
{
    LoopbackHttpServer server(answerOk());
    HttpPostForm form;
    form.files = {{"f\"; filename=\"evil.exe", put("a\"b\r\nX-Evil: 1.txt", "data")}};
    form.fields = {{"x\r\nX-Injected: 1", u"v"}};

    ASSERT_TRUE(post(server, form).error.empty());

    const auto request = server.requests().at(0);
    const auto parts = splitMultipart(request.header("content-type"), request.body);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].headers, "Content-disposition: form-data; name=\"f%22; filename=%22evil.exe\"; "
                                "filename=\"a%22b%0D%0AX-Evil: 1.txt\"\r\nContent-Type: application/octet-stream");
    EXPECT_EQ(parts[1].headers, "Content-disposition: form-data; name=\"x%0D%0AX-Injected: 1\"\r\n"
                                "Content-Type: text/plain; charset=UTF-8");
}

TEST_F(HttpPostAsyncTest, ABoundaryFoundInTheDataIsReplaced)
{
    LoopbackHttpServer server(answerOk());
    HttpPostForm form;
    const std::string content = std::string("before\r\n--") + HttpPostForm::kDefaultBoundary + "--\r\nafter " +
                                HttpPostForm::kDefaultBoundary + "-1";
    form.files = {{"file", put("tricky.txt", content)}};

    ASSERT_TRUE(post(server, form).error.empty());

    const auto request = server.requests().at(0);
    EXPECT_EQ(request.header("content-type").find(HttpPostForm::kDefaultBoundary + std::string("-2")),
              std::string("multipart/form-data; boundary=").size());
    const auto parts = splitMultipart(request.header("content-type"), request.body);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].content, content);
}

TEST_F(HttpPostAsyncTest, UnreadableFileFailsBeforeAnythingIsSent)
{
    LoopbackHttpServer server(answerOk());
    HttpPostForm form;
    form.files = {{"missing", at("no such file.bin")}};
    form.fields = {{"a", u"b"}};

    const HttpResponse response = post(server, form);

    EXPECT_EQ(toUtf8(response.error), "Could not read file " + file("no such file.bin"));
    EXPECT_EQ(response.statusCode, 0u);
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(HttpPostAsyncTest, UrlEncodedPostAndAChunkedAnswer)
{
    LoopbackHttpServer server([](const auto&) {
        return Reply{Reply::Kind::Send, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                                        "3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n"};
    });
    HttpPostForm form;
    form.fields = {{"v", u"a b&c"}};

    const HttpResponse response = post(server, form);

    EXPECT_EQ(response.body, "abcde");
    EXPECT_EQ(response.versionMajor, 1u);
    EXPECT_EQ(response.versionMinor, 1u);
    const auto request = server.requests().at(0);
    EXPECT_EQ(request.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(request.body, "v=a%20b%26c");
}

TEST_F(HttpPostAsyncTest, MalformedOrOversizedRepliesFailCleanly)
{
    const auto send = [](std::string bytes) { return Reply{Reply::Kind::Send, std::move(bytes)}; };
    // The head, then the piece again and again until the client hangs up.
    const auto flood = [](std::string head, std::string piece) {
        return Reply{Reply::Kind::Flood, std::move(head), std::move(piece)};
    };
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    struct Case {
        const char* what;
        Reply reply;
        const char* error;
    };
    const Case cases[] = {
        {"huge chunk-size line", send(chunked + std::string(100000, '0') + "5\r\nhello\r\n0\r\n\r\n"),
         "chunk size line too long"},
        // Added to the offset after it, this size wraps back to the start of
        // its own line: a reader that did so would append the rest for ever.
        {"chunk size that wraps", send(chunked + "1\r\nx\r\nffffffffffffffec\r\nabc\r\n0\r\n\r\n"), "reply too large"},
        {"chunk size past 64 bits", send(chunked + "10000000000000000\r\nabc\r\n0\r\n\r\n"), "reply too large"},
        {"chunks past the body limit",
         send(chunked + "800000\r\n" + std::string(0x800000, 'x') + "\r\n800001\r\n"), "reply too large"},
        {"chunk size not a number", send(chunked + "zz\r\nabc\r\n0\r\n\r\n"), "invalid chunk size"},
        {"chunk longer than its size", send(chunked + "3\r\nabcd\r\n0\r\n\r\n"), "invalid chunk"},
        {"truncated chunk", send(chunked + "5\r\nab"), "truncated reply"},
        {"no last chunk", send(chunked + "2\r\nab\r\n"), "truncated reply"},
        {"truncated body", send(ok + "Content-Length: 10\r\n\r\nabc"), "truncated reply"},
        {"length past the body limit", send(ok + "Content-Length: 99999999999999999999\r\n\r\n"), "reply too large"},
        {"length not a number", send(ok + "Content-Length: -1\r\n\r\n"), "invalid content length"},
        {"two lengths", send(ok + "Content-Length: 1\r\nContent-Length: 2\r\n\r\nab"), "invalid content length"},
        {"unknown coding", send(ok + "Transfer-Encoding: gzip\r\n\r\nabc"), "unsupported transfer encoding"},
        {"header line without a colon", send(ok + "broken\r\n\r\n"), "invalid header line"},
        {"bad status line", send("HTTP/1.1 -200 OK\r\n\r\n"), "invalid status line"},
        {"head cut short", send(ok + "Content-Length: 3\r\n"), "invalid response"},
        {"header that never ends", flood(ok, "X-Filler: " + std::string(1000, 'h') + "\r\n"), "reply header too large"},
        {"body that never ends", flood(ok + "\r\n", std::string(65536, 'b')), "reply too large"},
        {"chunks that never end", flood(chunked, "4000\r\n" + std::string(0x4000, 'c') + "\r\n"), "reply too large"},
        {"interim replies that never end", flood({}, "HTTP/1.1 100 Continue\r\n\r\n"), "reply header too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server([&](const auto&) { return c.reply; });

        const HttpResponse response = post(server, HttpPostForm{});

        EXPECT_EQ(toUtf8(response.error), c.error);
        EXPECT_EQ(response.statusCode, 0u);
        EXPECT_TRUE(response.body.empty());
        EXPECT_TRUE(response.headers.empty());
    }
}

TEST_F(HttpPostAsyncTest, AReplyEndsWhereItSaysWithoutWaitingForTheServerToClose)
{
    struct Case {
        const char* what;
        std::string reply;
        std::string body;
    };
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", "ok"},
        {"chunks with extensions and a trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n2;x=y\r\nok\r\n1 \r\n!\r\n0\r\nX-Sum: 1\r\n\r\n", "ok!"},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", ""},
        {"after an interim reply", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", "ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server([&](const auto&) { return Reply{Reply::Kind::Stall, c.reply}; });

        const HttpResponse response = post(server, HttpPostForm{});

        EXPECT_TRUE(response.error.empty()) << toUtf8(response.error);
        EXPECT_EQ(response.body, c.body);
        EXPECT_TRUE(server.waitForStallEnd());
    }
}

TEST_F(HttpPostAsyncTest, CancelEndsAStalledExchange)
{
    LoopbackHttpServer server([](const auto&) { return Reply{Reply::Kind::Stall, "HTTP/1.1 200 OK\r\n"}; });
    HttpPostAsync client;
    HttpResponse response;
    bool done = false;
    client.finished().connect([&](const HttpResponse& r) {
        response = r;
        done = true;
    });
    client.post(fromUtf8(server.url("/")), HttpPostForm{});
    ASSERT_TRUE(server.waitForStallStart());

    client.cancel();

    EXPECT_TRUE(test::pumpDelegatesUntil([&] { return done; }));
    EXPECT_EQ(response.error, u"cancelled");
    EXPECT_TRUE(server.waitForStallEnd());
}
