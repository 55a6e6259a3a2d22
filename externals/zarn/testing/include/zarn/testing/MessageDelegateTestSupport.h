#pragma once
// A case every dispatcher must get right: a delegate that posts another one.

#include <string>
#include <vector>

#include "zarn/thread/MessageDelegateServer.h"

namespace zarn::test {

// Posts a delegate that posts a second one while it runs and records the calls;
// the second must wait until the first has finished.
class NestedPosting {
public:
    void post()
    {
        MessageDelegateServer::instance().postCall([this] {
            calls.push_back("outer");
            MessageDelegateServer::instance().postCall([this] { calls.push_back("inner"); });
            calls.push_back("outer done");
        });
    }
    static std::vector<std::string> expectedCalls() { return {"outer", "outer done", "inner"}; }

    std::vector<std::string> calls;
};

} // namespace zarn::test
