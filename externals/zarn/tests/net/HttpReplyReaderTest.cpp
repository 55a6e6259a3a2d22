#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "zarn/net/HttpReplyReader.h"

using namespace zarn;

namespace {

// The reply fed in two pieces split at `at`, as parseHttpResponse reports it.
HttpResponse readSplit(const std::string& reply, size_t at)
{
    HttpResponse out;
    try {
        HttpReplyReader reader(out);
        if (!reader.feed(reply.data(), at) && !reader.feed(reply.data() + at, reply.size() - at))
            reader.finish();
    } catch (const HttpReplyError& e) {
        out.reset();
        out.error = e.message();
    }
    return out;
}

} // namespace

TEST(HttpReplyReaderTest, ParsesAWholeReplyAndIgnoresWhatFollowsItsEnd)
{
    const std::string reply = "HTTP/1.1 100 Continue\r\n\r\n"
                              "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\nX-Id:  7 \r\n\r\n"
                              "3;ext=1\r\nabc\r\n2\r\nde\r\n0\r\nX-Trailer: t\r\n\r\n"
                              "HTTP/1.1 500 Later\r\n\r\n";
    HttpResponse response;
    ASSERT_TRUE(parseHttpResponse(reply, response)) << toUtf8(response.error);
    EXPECT_EQ(response.versionMajor, 1u);
    EXPECT_EQ(response.versionMinor, 1u);
    EXPECT_EQ(response.statusCode, 200u);
    EXPECT_EQ(response.statusText, u"OK");
    EXPECT_EQ(response.body, "abcde");
    EXPECT_EQ(response.headers, (std::map<std::string, std::string>{{"transfer-encoding", "Chunked"}, {"x-id", "7"}}));
    EXPECT_TRUE(response.error.empty());
}

TEST(HttpReplyReaderTest, AFailureLeavesOnlyTheErrorText)
{
    HttpResponse response;
    response.statusCode = 99;
    EXPECT_FALSE(parseHttpResponse("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc", response));
    EXPECT_EQ(response.error, u"truncated reply");
    EXPECT_EQ(response.statusCode, 0u);
    EXPECT_TRUE(response.body.empty());
    EXPECT_TRUE(response.headers.empty());
}

// However the bytes arrive, the outcome is the same as read whole.
TEST(HttpReplyReaderTest, EverySplitEndsAsTheWholeReply)
{
    const std::string replies[] = {
        "HTTP/1.1 201 Created\r\nContent-Length: 6\r\n\r\nstored",
        "HTTP/1.0 404 Not Found\r\nServer:x\r\n\r\nmissing",
        "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\ntransfer-encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabcd\r\n0\r\n\r\n",
        "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab",
        "HTTP/1.1 204 No Content\r\n\r\ntrailing",
        "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n",
    };
    for (const std::string& reply : replies) {
        SCOPED_TRACE(reply);
        HttpResponse whole;
        parseHttpResponse(reply, whole);
        for (size_t at = 0; at <= reply.size(); ++at) {
            const HttpResponse split = readSplit(reply, at);
            EXPECT_EQ(split.error, whole.error) << at;
            EXPECT_EQ(split.statusCode, whole.statusCode) << at;
            EXPECT_EQ(split.statusText, whole.statusText) << at;
            EXPECT_EQ(split.body, whole.body) << at;
            EXPECT_EQ(split.headers, whole.headers) << at;
        }
    }
}
