#pragma once
// A temporary installation for the installer tests: a manifest, a
// definitions folder and a folder of sources, ZIN files written through the
// archive, the handler's posted messages and the process log.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "zarn/crypto/Digest.h"
#include "zarn/os/FileHash.h"
#include "zarn/os/Files.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/text/NumberText.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarncom/install/EcuInstallHandler.h"
#include "zarncom/testing/TestDefinitions.h"

namespace zarncom::test {

using zarncom::testing::writeTestZin;

inline std::string sha1Of(const zarn::String& path)
{
    const zarn::Sha1Digest digest = zarn::FileHash::sha1(path);
    return zarn::toHex(digest.data(), digest.size());
}

class InstallTest : public ::testing::Test {
protected:
    InstallTest()
    {
        server().setDispatcher(nullptr);
        server().clearPending();
    }
    ~InstallTest() override
    {
        handler_.reset();
        server().clearPending();
    }

    static zarn::MessageDelegateServer& server() { return zarn::MessageDelegateServer::instance(); }
    static size_t pump() { return server().manualDispatcher().pump(); }

    EcuInstallHandler& handler()
    {
        if (!handler_)
            makeHandler();
        return *handler_;
    }
    void makeHandler()
    {
        handler_.reset();
        handler_ = std::make_unique<EcuInstallHandler>(manifestPath(), definitions());
        messageConnection_ = handler_->message->connect(
            [this](const zarn::String& text, zarn::logging::Level level) { messages.emplace_back(zarn::toUtf8(text), level); });
        changedConnection_ = handler_->manifestChanged->connect([this](EcuInstallHandler*) { ++changes; });
    }

    zarn::String manifestPath() const { return dir.at("config/ZARN/v4_00/ecu_installations.xml"); }
    zarn::String definitions() const { return dir.at("data/ZARN/ZIN"); }
    zarn::String definition(const std::string& name) const { return dir.at("data/ZARN/ZIN/" + name); }
    zarn::String source(const std::string& name) const { return dir.at("sources/" + name); }

    // A ZIN source file in the sources folder.
    zarn::String zinSource(const std::string& file, const std::string& name, const std::string& version,
                           const std::string& note = {})
    {
        const zarn::String path = dir.put("sources/" + file, "");
        writeTestZin(path, name, version, note);
        return path;
    }

    EcuInstallEntry install(const zarn::String& path, const EcuInstallHandler::OverwriteCallback& overwrite = {},
                            bool skip = false)
    {
        EcuInstallEntry request;
        request.sourcePath = path;
        handler().install(request, overwrite, skip);
        return request;
    }

    std::vector<std::string> logLines() const { return log.lines(); }
    bool logged(const std::string& text) const
    {
        for (const std::string& line : log.lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Delivers what the handler posted to the GUI thread.
    std::vector<std::string> messageTexts()
    {
        pump();
        std::vector<std::string> texts;
        for (const auto& [text, level] : messages)
            texts.push_back(text);
        return texts;
    }
    // Pumps the GUI queue until done() holds; woken by every post, never by a timer.
    bool pumpUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < limit) {
            const uint64_t seen = server().postGeneration();
            pump();
            if (done())
                return true;
            server().waitForPost(seen, std::chrono::milliseconds(1000));
        }
        return false;
    }

    zarn::test::TempDir dir{"ecu-install"};
    zarn::test::ScopedMemoryLogger log{4};
    std::vector<std::pair<std::string, zarn::logging::Level>> messages;
    int changes = 0;
    std::unique_ptr<EcuInstallHandler> handler_;

private:
    zarn::SignalConnection messageConnection_;
    zarn::SignalConnection changedConnection_;
};

} // namespace zarncom::test
