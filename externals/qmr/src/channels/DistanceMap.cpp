/*
 * Converts between distance and time over a channel of distances read in metres that are expected
 * to rise. search_ stays where the last distance query left it, so rising queries walk on from
 * there, while lookup_ serves time queries without disturbing it. Since queries move these
 * cursors, PublishedDistanceMap puts a mutex round each call and takes a new map by swapping.
 */
#include "qmr/channels/DistanceMap.h"

#include <algorithm>
#include <utility>

#include "zarn/units/UnitID.h"

namespace qmr {

namespace {

using zarncom::ScalarValue;

const zarn::units::UnitID& distanceMapMetres()
{
    static const zarn::units::UnitID metres(u"m", u"distance");
    return metres;
}

// Its blocks dropped, then reading metres.
void distanceMapReset(ChannelCursor& cursor)
{
    cursor.release();
    cursor.setPosition(0);
    cursor.setTargetUnits(distanceMapMetres());
}

double distanceMapReal(const ChannelCursor& cursor)
{
    return cursor.currentValue().toDouble();
}

} // namespace

DistanceMap::DistanceMap()
{
    distanceMapReset(search_);
    distanceMapReset(lookup_);
}

// Only the channel is taken over; the cursors of the copy start afresh.
DistanceMap::DistanceMap(const DistanceMap& other) : DistanceMap()
{
    setChannel(other.channel_);
}

DistanceMap& DistanceMap::operator=(const DistanceMap& other)
{
    if (this != &other)
        setChannel(other.channel_);
    return *this;
}

// The channel first, then the cursors, as they were made in reverse.
DistanceMap::~DistanceMap()
{
    channel_.reset();
}

void DistanceMap::setChannel(LogChannel::Ptr channel)
{
    search_.setChannel(channel);
    lookup_.setChannel(channel);
    distanceMapReset(search_);
    distanceMapReset(lookup_);
    // Moved last, because both cursors are given the same pointer above.
    channel_ = std::move(channel);
}

void DistanceMap::swap(DistanceMap& other) noexcept
{
    search_.swap(other.search_);
    lookup_.swap(other.lookup_);
    std::swap(channel_, other.channel_);
}

bool DistanceMap::searchable()
{
    return search_.channel() && !search_.channel()->isDetached();
}

uint64_t DistanceMap::indexEstimate(double metres)
{
    if (!channel_)
        return 0;
    double value = metres;
    const double gain = search_.gain();
    const double offset = search_.offset();
    if (gain != 1.0 || offset != 0.0) {
        // Undoes value * gain + offset to get back to the channel's own units: with a gain of 1000
        // and no offset, 2500 metres become 2.5. A zero gain is taken as 1 to avoid dividing by
        // zero.
        const double g = gain == 0.0 ? 1.0 : gain;
        value = metres * (1.0 / g) + (-offset / g);
    }
    return channel_->indexAtValue(ScalarValue::fromDouble(value));
}

// False means there is nothing to walk and time already holds the answer: the cursor's time on an
// exact hit, otherwise 0.
bool DistanceMap::startSearch(double metres, int64_t& time)
{
    time = 0;
    if (!searchable())
        return false;
    if (search_.isValid() && distanceMapReal(search_) == metres) {
        time = search_.currentTime();
        return false;
    }
    uint64_t start = indexEstimate(metres);
    // Never back from where the cursor stands below the distance.
    if (search_.isValid() && metres >= distanceMapReal(search_))
        start = std::max(start, search_.currentIndex());
    search_.seek(start);
    return search_.isValid();
}

int64_t DistanceMap::timeAtDistance(double metres)
{
    int64_t previousTime = 0;
    if (!startSearch(metres, previousTime))
        return previousTime;
    previousTime = search_.currentTime();
    double previousValue = distanceMapReal(search_);
    while (search_.isValid()) {
        const double v = distanceMapReal(search_);
        const int64_t t = search_.currentTime();
        if (v == metres)
            return t;
        if (metres < v) {
            // Samples of 10 m at time 100 and 20 m at time 200 put 15 m at 150. v is above
            // previousValue here, so the division is never by zero. A distance below the first
            // sample read gets that sample's time.
            if (metres >= previousValue)
                return previousTime + int64_t((metres - previousValue) / (v - previousValue) *
                                              double(t - previousTime));
            return previousTime;
        }
        previousTime = t;
        previousValue = v;
        search_.next();
    }
    // Past the last sample, its time is the answer.
    return previousTime;
}

// The same walk without interpolation: 15 m in the example above gives 100.
int64_t DistanceMap::timeAtOrBeforeDistance(double metres)
{
    int64_t previousTime = 0;
    if (!startSearch(metres, previousTime))
        return previousTime;
    previousTime = search_.currentTime();
    while (search_.isValid()) {
        const double v = distanceMapReal(search_);
        const int64_t t = search_.currentTime();
        if (v == metres)
            return t;
        if (v > metres)
            return previousTime;
        previousTime = t;
        search_.next();
    }
    return previousTime;
}

int64_t DistanceMap::firstTimeReaching(double metres)
{
    return searchable() ? search_.seekTimeForward(ScalarValue::fromDouble(metres)) : 0;
}

double DistanceMap::distanceAtTime(int64_t time)
{
    if (!lookup_.channel() || lookup_.channel()->isDetached())
        return 0.0;
    if (lookup_.seekTime(time))
        return lookup_.valueAt(time).toDouble();
    // A cursor still on a sample answers with that one; one that has run off goes to the last
    // sample, and 0 is left for a channel without any.
    if (!lookup_.isValid())
        lookup_.seekLast();
    return lookup_.isValid() ? distanceMapReal(lookup_) : 0.0;
}

void PublishedDistanceMap::exchange(DistanceMap& map)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The caller leaves with the previous map, so its release need not happen under the lock.
    map_.swap(map);
}

double PublishedDistanceMap::distanceAtTime(int64_t time)
{
    // Even a lookup moves a cursor, so readers exclude each other too.
    std::lock_guard<std::mutex> lock(mutex_);
    return map_.distanceAtTime(time);
}

int64_t PublishedDistanceMap::timeAtDistance(double metres)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return map_.timeAtDistance(metres);
}

} // namespace qmr
