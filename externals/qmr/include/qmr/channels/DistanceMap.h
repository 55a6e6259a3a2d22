#pragma once
// qmr::DistanceMap: converts between time and distance over one distance
// channel of a log: the distance travelled at a time, and the time at which a
// distance was reached. Distances are metres whatever the channel's units.
//
// A map is used by one thread at a time; it keeps its cursors' blocks and
// positions between calls, so nearby conversions read few samples. Other
// threads reach a log's map through a PublishedDistanceMap.

#include <cstdint>
#include <mutex>

#include "qmr/channels/ChannelCursor.h"
#include "qmr/channels/LogChannel.h"

namespace qmr {

class DistanceMap {
public:
    DistanceMap();
    // The copy reads the same channel through cursors of its own.
    DistanceMap(const DistanceMap& other);
    DistanceMap& operator=(const DistanceMap& other);
    ~DistanceMap();

    // Binds both cursors to channel (null for none), reading metres.
    void setChannel(LogChannel::Ptr channel);
    const LogChannel::Ptr& channel() const noexcept { return channel_; }

    // Interpolated between samples; after the data the last sample's
    // distance; 0 without a usable channel.
    double distanceAtTime(int64_t time);
    // Interpolated between the samples around the distance; the first
    // sample's time below them, the last sample's above them; 0 without a
    // usable channel.
    int64_t timeAtDistance(double metres);
    // The time of the last sample not above the distance, or of the first
    // sample equal to it; 0 without a usable channel.
    int64_t timeAtOrBeforeDistance(double metres);
    // The time of the first sample, searching forward from the value index's
    // estimate, that reaches the distance (ChannelCursor::seekTimeForward);
    // 0 without a usable channel.
    int64_t firstTimeReaching(double metres);

    void swap(DistanceMap& other) noexcept;

private:
    // The sample to start searching for a distance from, by the channel's
    // value index; 0 without one.
    uint64_t indexEstimate(double metres);
    // Whether the search cursor has a usable channel.
    bool searchable();
    // The search cursor on the sample to walk from for a distance; false
    // when there is none, with the answer in time (a sample of exactly that
    // distance, or 0).
    bool startSearch(double metres, int64_t& time);

    // Times from distances.
    ChannelCursor search_;
    // Distances from times.
    ChannelCursor lookup_;
    LogChannel::Ptr channel_;
};

// A log's map as other threads take it: the exchange holds the mutex only
// for the swap, so the caller keeps the old map and drops it afterwards.
class PublishedDistanceMap {
public:
    void exchange(DistanceMap& map);
    // The published map's conversions, under the mutex.
    double distanceAtTime(int64_t time);
    int64_t timeAtDistance(double metres);

private:
    std::mutex mutex_;
    DistanceMap map_;
};

} // namespace qmr
