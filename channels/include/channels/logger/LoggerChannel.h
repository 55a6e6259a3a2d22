#pragma once
// One loggable channel of a setup with its log rate. A source item holds its
// rate in VID_ABS_RATE; a scalar, function, bit-string or bitmask channel
// logs at its input's rate and a maths channel at its slowest input's. The
// walks below follow stored references, which may form a cycle: an item met
// again on the way is not loggable.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Channel;
class Setup;
class SetupItem;

namespace channels {

// Whether the item logs: a source, or a derived channel whose inputs all do.
bool isLoggableItem(const zarn::RCPtr<SetupItem>& item);
// The item's rate code: a source's stored rate (unnamed codes count as 255),
// a derived channel's slowest input; 255 when not logged.
uint8_t logRateOfItem(const zarn::RCPtr<SetupItem>& item);
// Writes the rate on the sources the item logs from (255 un-logs them);
// whether a source was reached. Opens no undo step.
bool setLogRateOfItem(const zarn::RCPtr<SetupItem>& item, uint8_t code);
// The source items the item logs from, each once, in walking order.
std::vector<zarn::RCPtr<SetupItem>> logSourcesOfItem(const zarn::RCPtr<SetupItem>& item);

class LoggerChannel {
public:
    // The class mask of the member whose name a log-setup file keeps.
    static constexpr uint32_t kStoredNameMask = 0x400;

    LoggerChannel() = default;
    LoggerChannel(zarn::GuardedPtr<Channel> channel, zarn::RCPtr<SetupItem> item);

    // The entry of a channel whose own setup channel is loggable; else empty.
    static LoggerChannel fromChannel(const zarn::GuardedPtr<Channel>& channel);

    bool isEmpty() const noexcept { return !item_; }
    // The channel is still there.
    bool isAlive() const;
    const zarn::GuardedPtr<Channel>& channel() const noexcept { return channel_; }
    const zarn::RCPtr<SetupItem>& item() const noexcept { return item_; }

    // 255 without item, and for an entry the display cannot log.
    uint8_t rate() const;
    // One undo step "Set channel log rate" (joins an open step); an entry
    // the display cannot log takes only 255.
    void setRate(uint8_t code);
    // Why the display cannot log the channel; empty when it can. Set by the
    // page that asks the display's record table.
    const zarn::String& notLoggedReason() const noexcept { return notLogged_; }
    void setNotLoggedReason(zarn::String reason) { notLogged_ = std::move(reason); }
    bool canLog() const noexcept { return notLogged_.empty(); }
    // The other rows that record a source of this one, so that a rate set on
    // either is the rate of both: how many, and the first names of them in
    // list order. Set by markSharedLogRates.
    static constexpr size_t kSharedNamesShown = 5;
    size_t sharedRateCount() const noexcept { return sharedCount_; }
    const std::vector<zarn::String>& sharesRateWith() const noexcept { return sharesWith_; }
    void setSharesRateWith(std::vector<zarn::String> firstNames, size_t count);
    // What the page says of the rows that share this one's rate; empty when none does.
    zarn::String sharedRateText() const;
    // The name a log-setup file keeps: the numeric member's name, else the
    // channel's own.
    zarn::String storedName() const;
    // The channel's name; empty when it is gone.
    zarn::String channelName() const;
    zarn::String name() const { return channelName(); }
    // The stored name, or else the channel's name (exact).
    bool matches(const zarn::String& text) const;

private:
    zarn::GuardedPtr<Channel> channel_;
    zarn::RCPtr<SetupItem> item_;
    zarn::String notLogged_;
    std::vector<zarn::String> sharesWith_;
    size_t sharedCount_ = 0;
};

// Gives every entry the names of the other entries that record one of its
// sources, in list order.
void markSharedLogRates(std::vector<LoggerChannel>& entries);

// The class mask of the channel list the logger shows: the outputs the user sees.
inline constexpr uint32_t kLoggerListMask = 1;

// The entries of the setup's channel list (class mask 1) that log, in list
// order: the logger tab's rows and what the archive form writes.
std::vector<LoggerChannel> loggableChannels(const Setup& setup);

} // namespace channels
