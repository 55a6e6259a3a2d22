#pragma once
// The logger item of a display setup: loop logging, log always and the three
// trigger channels. Reads never write; the logger item ("LOGGER", a gauge of
// kind 30 on page 0) is made by the first write, inside the caller's undo
// step. Without a setup, or on a display that does not log, reads give the
// defaults and writes do nothing.

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <memory>

class Setup;
class SetupItem;

namespace zarn {
class Archive;
}

namespace channels {

class LoggerSetup {
public:
    // The references of the logger item that hold the triggers.
    enum TriggerRef : uint16_t { kSingleTrigger = 1, kStartTrigger = 2, kStopTrigger = 3 };
    // VID_GAUGE of the logger item.
    static constexpr uint16_t kLoggerGaugeKind = 30;

    LoggerSetup() = default;
    explicit LoggerSetup(std::shared_ptr<Setup> setup);

    // Stores the setup and forgets the cached logger item.
    void setSetup(std::shared_ptr<Setup> setup);
    const std::shared_ptr<Setup>& setup() const noexcept { return setup_; }
    // Whether the setup's display logs at all.
    bool hasLogging() const;

    // The existing logger item; empty when there is none yet (never made here).
    zarn::RCPtr<SetupItem> loggerItem() const;
    // The logger item, made when missing and its gauge kind set back to 30,
    // inside whatever undo step is open; empty without logging.
    zarn::RCPtr<SetupItem> makeLoggerItem();

    bool isLoopLogging() const;
    bool isLogAlways() const;
    void setLoopLogging(bool on);
    // On clears all three triggers; off deletes the value.
    void setLogAlways(bool on);

    void setSingleTrigger(const zarn::RCPtr<SetupItem>& item);
    void setStartTrigger(const zarn::RCPtr<SetupItem>& item);
    void setStopTrigger(const zarn::RCPtr<SetupItem>& item);
    // Clears log always; sets (or, with an empty item, removes) the
    // reference; the single trigger clears start and stop, start or stop
    // clears the single one. zarn::Exception "Could not create reference"
    // when the item has no name to key it by.
    void setTrigger(uint16_t reference, const zarn::RCPtr<SetupItem>& item);
    // The item under the reference; empty without one.
    zarn::RCPtr<SetupItem> trigger(uint16_t reference) const;

    // The logger part of the setup exchange: flags, trigger names and the
    // logged channels by name and rate text. zarn::Exception
    // "LoggerSetup::serialize: Setup not set" without a setup; nothing read
    // or written on a display that does not log.
    void serialize(zarn::Archive& archive);

private:
    std::shared_ptr<Setup> setup_;
    mutable zarn::RCPtr<SetupItem> logger_;
};

} // namespace channels
