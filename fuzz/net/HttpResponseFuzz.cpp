// Reads arbitrary bytes as the server's answer to the client's HTTP POST,
// through the reader the client uses: once whole, as the client reads what it
// receives, and once in small pieces of sizes taken from the input, as a slow
// server sends them. Both must end the same way.
//
// Whatever the answer, the body is made of the answer's own bytes, so it can
// never be longer than the answer, and a failure carries no response data.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "zarn/net/HttpReplyReader.h"

using namespace zarn;

namespace {

// The reply fed in pieces of 1 to 8 bytes; the outcome as parseHttpResponse
// gives it.
void readInPieces(std::string_view reply, HttpResponse& out)
{
    out.reset();
    try {
        HttpReplyReader reader(out);
        bool complete = false;
        for (size_t at = 0; !complete && at < reply.size();) {
            const size_t piece = std::min<size_t>(1 + (static_cast<unsigned char>(reply[at]) & 7), reply.size() - at);
            complete = reader.feed(reply.data() + at, piece);
            at += piece;
        }
        if (!complete)
            reader.finish();
    } catch (const HttpReplyError& e) {
        out.reset();
        out.error = e.message();
    }
}

bool same(const HttpResponse& a, const HttpResponse& b)
{
    return a.versionMajor == b.versionMajor && a.versionMinor == b.versionMinor && a.statusCode == b.statusCode &&
           a.statusText == b.statusText && a.error == b.error && a.body == b.body && a.headers == b.headers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    HttpResponse whole;
    const bool ok = parseHttpResponse(reply, whole);

    if (ok != whole.error.empty())
        fuzz::fail("the result and the error text disagree");
    if (whole.body.size() > size)
        fuzz::fail("a body of " + std::to_string(whole.body.size()) + " bytes from an answer of " +
                   std::to_string(size));
    if (!ok && (whole.statusCode != 0 || !whole.body.empty() || !whole.headers.empty()))
        fuzz::fail("a failed reply that still carries a response");

    HttpResponse pieces;
    readInPieces(reply, pieces);
    if (!same(whole, pieces))
        fuzz::fail("the reply read in pieces ends otherwise than read whole: \"" + toUtf8(whole.error) + "\" / \"" +
                   toUtf8(pieces.error) + "\"");
    return 0;
}
