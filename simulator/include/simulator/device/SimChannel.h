#pragma once
// One row of the simulator's channel list: a channel of the open setup whose
// simulation value the user feeds to the simulated display, with what its
// value editor needs (text, on/off, a range for a knob), and whether the user
// watches it. Watching is kept per user and channel name, across setups.

#include <cstdint>
#include <optional>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/value/Variant.h"

class SetupChannel;
class SetupItem;

namespace zarn {
class ISettings;
}

namespace simulator {

class SimChannel {
public:
    struct NamedValue {
        uint32_t value = 0;
        zarn::String label;
    };

    static constexpr uint32_t kOnOffFlag = 0x1000;
    static constexpr uint32_t kTextFlag = 0x2000;
    static constexpr const char16_t* kWatchPrefix = u"sim/watch/";

    // Watching reads and writes the settings given (the user's when null).
    SimChannel(SetupChannel& channel, zarn::ISettings* settings = nullptr);
    // A channel as the user sees it: `own` is the part the user made (its
    // kind, range and comment, and the item gauges are looked for from),
    // `shown` the part whose value gauges show, in the display's units (the
    // units part, or `own` itself), which gives the row its name.
    SimChannel(SetupChannel& own, SetupChannel& shown, zarn::ISettings* settings = nullptr);

    // An empty double once the channel is gone.
    zarn::Variant value() const;
    void setValue(const zarn::Variant& value);
    // "-" without a value, "On"/"Off" for an on/off channel, else the
    // channel's own text; empty once the channel is gone.
    zarn::String valueText() const;
    bool isWatched() const;
    void setWatched(bool watched);
    // The channel's list of named values; none for channels without one.
    std::optional<std::vector<NamedValue>> enumeration() const;

    SetupChannel* channel() const noexcept { return value_.get(); }
    const zarn::RCPtr<SetupItem>& item() const noexcept { return item_; }
    bool isText() const noexcept { return text_; }
    bool isOnOff() const noexcept { return onOff_; }
    bool hasRange() const noexcept { return range_; }
    double minimum() const noexcept { return min_; }
    double maximum() const noexcept { return max_; }
    const zarn::String& displayName() const noexcept { return displayName_; }
    const zarn::String& name() const noexcept { return name_; }
    zarn::String comment() const;

private:
    zarn::ISettings* settings() const;

    zarn::RCPtr<SetupItem> item_;
    zarn::GuardedPtr<SetupChannel> own_;
    zarn::GuardedPtr<SetupChannel> value_;
    bool text_ = false;
    bool onOff_ = false;
    bool range_ = false;
    double min_ = 0;
    double max_ = 0;
    zarn::String displayName_;
    zarn::String name_;
    zarn::ISettings* settings_ = nullptr;
};

// Which channels the simulator's list shows.
class SimChannelFilter {
public:
    bool showPredefined = true;
    bool usedOnly = true;
    bool watchedOnly = false;

    // For a channel as the user sees it, its parts as SimChannel takes them;
    // hidden channels and inputs that a channel reads are never listed.
    bool accepts(SetupChannel& own, SetupChannel& shown, zarn::ISettings* settings = nullptr) const;
    // Shown by a gauge of a screen page, directly or through one linked item.
    static bool isUsed(const SetupItem& item);
};

} // namespace simulator
