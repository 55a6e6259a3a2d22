/*
 * Keeps each traffic entry it is handed in arrival order, so that a test can drive a port and then
 * check what it logged. One mutex guards the list; readers get copies, so a result stays as it was
 * while more entries arrive or the list is cleared.
 */
#pragma once
// A traffic monitor that keeps its entries, for tests.

#include <mutex>
#include <string>
#include <vector>

#include "platform/ports/MonitoredPort.h"

namespace platform_test {

class RecordingMonitor : public zarn::TrafficMonitor {
public:
    void record(const zarn::TrafficMonitorEntry& entry) override
    {
        std::lock_guard guard(lock_);
        entries_.push_back(entry);
    }
    std::vector<zarn::TrafficMonitorEntry> entries() const
    {
        std::lock_guard guard(lock_);
        return entries_;
    }
    std::vector<zarn::TrafficMonitorEntry> ofKind(uint32_t kind) const
    {
        std::vector<zarn::TrafficMonitorEntry> out;
        // entries() takes the lock itself and returns a copy; holding the non-recursive lock_ here
        // as well would deadlock.
        for (auto& e : entries()) {
            if (e.kind == kind)
                out.push_back(e);
        }
        return out;
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (auto& e : entries()) {
            if (e.kind == zarn::monitorkind::kInformation || e.kind == zarn::monitorkind::kWarning)
                out.emplace_back(e.data.begin(), e.data.end());
        }
        return out;
    }
    void clear()
    {
        std::lock_guard guard(lock_);
        entries_.clear();
    }

private:
    mutable std::mutex lock_;
    std::vector<zarn::TrafficMonitorEntry> entries_;
};

} // namespace platform_test
