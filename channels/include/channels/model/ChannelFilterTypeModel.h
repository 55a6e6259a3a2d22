#pragma once
// The kinds of filter a channel's input can pass through, and the one-line
// description and tip of a filter, as the filter lists show them.

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <vector>

class SetupItem;

namespace ChannelFilter {

// What describing a filter reads of it: the filter item and, from its filter
// sensor (reference 65), the rolling modifier, the timeout and the fallback.
struct Params {
    zarn::RCPtr<SetupItem> item;
    uint16_t rollingModifier = 0;
    uint16_t timeoutMs = 0;
    double fallback = 0.0;

    // A null item gives the defaults and no item.
    static Params of(const zarn::RCPtr<SetupItem>& item);
};

// One kind of filter: the filter sensor's TID and, for the rolling kinds that
// share it, the rolling modifier.
struct Type {
    const char16_t* name = nullptr;
    uint16_t kind = 0;
    // Negative for the kinds that are not rolling.
    int mode = -1;
    const char* helpEntry = nullptr;
    const char16_t* tip = nullptr;

    bool matches(const Params& params) const;
};

class TypeModel {
public:
    // The process-wide model.
    static const TypeModel& instance();
    TypeModel();

    const std::vector<Type>& types() const noexcept { return types_; }
    // The first type that matches; -1 when none does.
    int find(const Params& params) const;
    bool containsKind(uint16_t tid) const;
    // "Timeout: %0ms => %1" for the timeout filter, the type's name for another
    // known one; else the name of the channel of the filter item, or "Unknown".
    zarn::String describe(const Params& params) const;
    // The matching type's tip (empty when it keeps none); else the description.
    zarn::String helpText(const Params& params) const;

private:
    std::vector<Type> types_;
};

// An entry of a channel's filter chain: the filter item, or none.
class Item : public zarn::thread::RCObjectBase {
public:
    explicit Item(zarn::RCPtr<SetupItem> filter = nullptr) : filter_(std::move(filter)) {}
    const zarn::RCPtr<SetupItem>& filter() const noexcept { return filter_; }
    Params params() const { return Params::of(filter_); }

private:
    zarn::RCPtr<SetupItem> filter_;
};

} // namespace ChannelFilter
