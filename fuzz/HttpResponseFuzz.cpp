// Sends arbitrary bytes as the server's answer to an HTTP POST and lets the
// client read and parse them. The response parser is private to the client,
// so the bytes travel the real way: a loopback server answers the request with
// the input and closes; the client's finished signal carries the outcome.
//
// Whatever the answer, the body the client hands on is made of the answer's
// own bytes, so it can never be longer than the answer.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "zarn/net/HttpPostAsync.h"
#include "zarn/testing/LoopbackHttpServer.h"

using namespace zarn;
using zarn::test::LoopbackHttpServer;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string answer(reinterpret_cast<const char*>(data), size);
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) {
        return LoopbackHttpServer::Reply{LoopbackHttpServer::Reply::Kind::Send, answer};
    });
    HttpPostAsync client;
    HttpResponse response;
    bool done = false;
    client.finished().connect([&](const HttpResponse& r) {
        response = r;
        done = true;
    });
    HttpPostForm form;
    form.fields = {{"id", u"7"}};
    client.post(fromUtf8(server.url("/upload")), form);
    if (!test::pumpDelegatesUntil([&] { return done; }))
        fuzz::fail("the client never finished");

    if (response.body.size() > size)
        fuzz::fail("a body of " + std::to_string(response.body.size()) + " bytes from an answer of " +
                   std::to_string(size));
    if (!response.error.empty() && (response.statusCode != 0 || !response.body.empty()))
        fuzz::fail("a failed exchange that still carries a response");
    return 0;
}
