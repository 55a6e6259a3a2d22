#pragma once
// Drives log files headless: the delegates their workers post for the GUI
// thread are run here by hand, and LogLoaded and the other events are
// recorded in the order they arrive.

#include <chrono>
#include <string>
#include <vector>

#include "qmr/sources/LogFile.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace qmr::testing {

// Runs posted delegates until done() holds; false when it still does not
// after limit (a generous bound that only a hang reaches).
template <typename Done>
bool pumpUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(120))
{
    auto& server = zarn::MessageDelegateServer::instance();
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const uint64_t seen = server.postGeneration();
        server.manualDispatcher().pump();
        if (done())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= end)
            return false;
        server.waitForPost(seen, std::chrono::duration_cast<std::chrono::milliseconds>(end - now));
    }
}

// Every event of a log file, by name and in order, and LogLoaded's answer.
class LogEventRecorder : public zarn::GuardedObject,
                         public zarn::EventHandler<events::LogLoaded>,
                         public zarn::EventHandler<events::DistanceScaleChanged>,
                         public zarn::EventHandler<events::CursorData>,
                         public zarn::EventHandler<events::LapDataChanged>,
                         public zarn::EventHandler<events::BaseUnitsChanged>,
                         public zarn::EventHandler<events::ChannelsChanged>,
                         public zarn::EventHandler<events::LimitsChanged>,
                         public zarn::EventHandler<events::ChannelChanged>,
                         public zarn::EventHandler<events::PeakDataChanged> {
public:
    void handleEvent(const events::LogLoaded& event) override
    {
        ++loadedCount;
        success = event.success != 0;
        message = event.message;
        calls.push_back("LogLoaded");
    }
    void handleEvent(const events::DistanceScaleChanged&) override { calls.push_back("DistanceScaleChanged"); }
    void handleEvent(const events::CursorData&) override { calls.push_back("CursorData"); }
    void handleEvent(const events::LapDataChanged&) override { calls.push_back("LapDataChanged"); }
    void handleEvent(const events::BaseUnitsChanged&) override { calls.push_back("BaseUnitsChanged"); }
    void handleEvent(const events::ChannelsChanged&) override { calls.push_back("ChannelsChanged"); }
    void handleEvent(const events::LimitsChanged&) override { calls.push_back("LimitsChanged"); }
    void handleEvent(const events::ChannelChanged& event) override
    {
        calls.push_back("ChannelChanged");
        changed.push_back(event.channel);
    }
    void handleEvent(const events::PeakDataChanged& event) override
    {
        calls.push_back("PeakDataChanged");
        peaks.push_back(event.channel);
    }

    size_t count(const std::string& call) const
    {
        size_t n = 0;
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }

    int loadedCount = 0;
    bool success = false;
    zarn::String message;
    std::vector<std::string> calls;
    std::vector<LogChannel*> changed;
    std::vector<LogChannel*> peaks;
};

// Opens path (or the kind opt gives) with a recorder listening and pumps to LogLoaded.
struct OpenedLog {
    explicit OpenedLog(const zarn::String& path, const LogFileOptions& options = {}, const LogFile::Ptr& global = {})
    {
        file = LogFile::open(path, options, global);
        file->addListener(recorder);
        loaded = pumpUntil([this] { return recorder.loadedCount > 0; });
    }
    ~OpenedLog()
    {
        if (file)
            file->stop();
    }
    LogEventRecorder recorder;
    LogFile::Ptr file;
    bool loaded = false;
};

} // namespace qmr::testing
