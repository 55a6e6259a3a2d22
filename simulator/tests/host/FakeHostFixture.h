#pragma once
// A Simulator run against simulator_fake_host: the script written into the
// test's folder, the runtime folder private to the test, the GUI queue
// pumped by hand, and the host's record of what it received.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "simulator/host/Simulator.h"
#include "simulator/testing/FakeHostScript.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/ScopedRuntimeFolder.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace simtest {

using zarn::String;

struct RecordedMessage {
    uint16_t id = 0;
    std::vector<uint8_t> body;
};

inline std::vector<uint8_t> hex(const std::string& text)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

inline uint32_t le32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

inline uint64_t le64(const std::vector<uint8_t>& b, size_t at)
{
    return uint64_t(le32(b, at)) | uint64_t(le32(b, at + 4)) << 32;
}

class FakeHostFixture : public zarn::test::TempDirTest {
protected:
    FakeHostFixture() : TempDirTest("simhost") {}

    void SetUp() override
    {
        zarn::MessageDelegateServer::instance().setDispatcher(nullptr);
        zarn::MessageDelegateServer::instance().clearPending();
    }
    void TearDown() override
    {
        simulator.reset();
        zarn::MessageDelegateServer::instance().clearPending();
    }

    // Starts a run whose host plays the lines; the record comes first.
    void start(std::vector<std::string> lines, std::shared_ptr<SetupModel> setup = nullptr)
    {
        lines.insert(lines.begin(), "record " + file("record.txt"));
        simtestScript = file("host.script");
        simulator::test::writeFakeHostScript(simtestScript, lines);
        if (!simulator)
            makeSimulator(std::move(setup));
        simulator->startHost(String(zarn::fromUtf8(SIMULATOR_FAKE_HOST)), String(zarn::fromUtf8(simtestScript)));
    }
    void makeSimulator(std::shared_ptr<SetupModel> setup = nullptr)
    {
        simulator = std::make_unique<simulator::Simulator>(std::move(setup), clock());
        simulator->setTempFolder(root());
    }
    virtual const zarn::TimerClock& clock() { return zarn::systemTimerClock(); }

    // Services the run (unless serviceIo is false: the GUI queue alone) and
    // the GUI queue until the condition holds; false after a generous limit.
    bool runUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(30),
                  bool serviceIo = true)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (simulator && serviceIo)
                simulator->serviceIo();
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Until the host has ended and its end was reported.
    bool runUntilHostEnded() { return runUntil([this] { return !simulator->hostStarted(); }); }

    // What the host received, in order, once it has written its last line.
    std::vector<RecordedMessage> received() const
    {
        std::vector<RecordedMessage> out;
        for (const std::string& line : simulator::test::readFakeHostRecord(file("record.txt"))) {
            if (line.rfind("hash ", 0) == 0)
                continue;
            std::istringstream in(line);
            RecordedMessage message;
            size_t length = 0;
            std::string body;
            in >> message.id >> length >> body;
            message.body = hex(body);
            out.push_back(message);
        }
        return out;
    }
    std::vector<uint16_t> receivedIds() const
    {
        std::vector<uint16_t> ids;
        for (const RecordedMessage& m : received())
            ids.push_back(m.id);
        return ids;
    }
    std::string fsRoot() const { return file("vxsim/" + std::to_string(::getpid())); }
    std::string hostLog() const { return zarn::toUtf8(simulator->hostLog()); }

    zarn::test::ScopedRuntimeFolder runtime;
    zarn::test::ScopedMemoryLogger log;
    std::unique_ptr<simulator::Simulator> simulator;
    std::string simtestScript;
};

} // namespace simtest
