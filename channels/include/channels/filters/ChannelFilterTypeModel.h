#pragma once
// The kinds of filter a channel's input can pass through: one type object per
// kind that recognises a filter of its kind, shows its parameters and stores
// them; the list of the kinds a setup's display supports, with the one-line
// description and tip of a filter, as the filter lists show them.

#include <channels/filters/ChannelFilterParams.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/model/ModelTraits.h"
#include "zarn/model/VectorModel.h"
#include "zarn/property/Properties.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string_view>

class Setup;
class SetupItem;

namespace ChannelFilter {

class Type {
public:
    Type(zarn::String name, uint16_t kind, const char* help, const char16_t* tip, std::string_view owner);
    virtual ~Type() = default;
    Type(const Type&) = delete;
    Type& operator=(const Type&) = delete;

    // Adds the kind's parameter properties, bound to the params' cells.
    virtual void defineProperties(zarn::Properties& properties, Params& params) const;
    // The filter sensor's TID is the kind.
    virtual bool matches(const Params& params) const;
    // Stores the kind's parameters into the filter item and its sensor, each
    // value only when it differs.
    virtual void write(Params& params) const;

    // One undo step "Configure "%0" filter on channel "%1"": the filter's
    // channel takes the kind and the parameters are written. Nothing without
    // a live channel of the item.
    void configure(Params& params) const;

    zarn::String name;
    uint16_t kind;
    // The help key; its tip is the kind's description.
    const char* help;
    zarn::String tip;

protected:
    std::string_view owner_;
};

class ResetBase : public Type {
public:
    using Type::Type;
    void write(Params& params) const override;
};
class Min final : public ResetBase {
public:
    Min();
};
class Max final : public ResetBase {
public:
    Max();
};
class Avg final : public ResetBase {
public:
    Avg();
};
class Limit final : public Type {
public:
    Limit();
    void write(Params& params) const override;
};
class RateReject final : public Type {
public:
    RateReject();
    void write(Params& params) const override;
};
class Timeout final : public Type {
public:
    Timeout();
    void write(Params& params) const override;
};
class ErrorText final : public Type {
public:
    ErrorText();
    void write(Params& params) const override;
};

// The rolling kinds share one TID and are told apart by the rolling modifier.
class RollingBase : public Type {
public:
    RollingBase(zarn::String name, uint16_t mode, const char* help, const char16_t* tip, std::string_view owner);
    bool matches(const Params& params) const override;
    void write(Params& params) const override;

    uint16_t mode;
};
class RollingMin final : public RollingBase {
public:
    RollingMin();
};
class RollingMax final : public RollingBase {
public:
    RollingMax();
};
class RollingAvg final : public RollingBase {
public:
    RollingAvg();
};
class SampleAndHold final : public RollingBase {
public:
    SampleAndHold();
};

// The eight sensor kinds that make a channel a filter.
bool isFilterKind(uint16_t tid) noexcept;

class TypeModelTraits : public zarn::ModelTraits<std::unique_ptr<Type>> {
public:
    TypeModelTraits();
};

class TypeModel : public zarn::VectorModel<std::unique_ptr<Type>, TypeModelTraits> {
public:
    // The process-wide model; it starts empty like every other.
    static TypeModel& instance();

    // The rows become the kinds the setup's display supports, in the table's
    // order; an unchanged set of sensor kinds leaves them as they are.
    void updateForDisplay(const Setup& setup);
    // The same for the setup of the params' item, when it has one.
    void updateForItem(const Params& params);

    // The first row whose type matches; -1 when none does.
    int find(const Params& params) const;
    const Type* typeAt(int row) const;
    bool containsKind(uint16_t tid) const;
    // "Timeout: %0ms => %1" for the timeout filter, the type's name for another
    // known one; else the name of the channel of the filter item, or "Unknown".
    zarn::String describe(const Params& params) const;
    // The matching type's tip; else the description.
    zarn::String helpText(const Params& params) const;

    const std::set<uint16_t>& supportedKinds() const noexcept { return kinds_; }

private:
    template <typename T>
    void registerType();

    std::set<uint16_t> kinds_;
};

// Fills the process-wide model for the filter's setup, then describes it.
zarn::String describeFilter(const zarn::RCPtr<SetupItem>& filter);
zarn::String filterHelpText(const zarn::RCPtr<SetupItem>& filter);
// The filter's type name: the timeout without its values; an entry of no
// known kind as describeFilter names it.
zarn::String filterTypeName(const zarn::RCPtr<SetupItem>& filter);
// Modifier chains name their filters by this registry.
void installFilterNames();

// An entry of a channel's filter chain: a filter item, or the chain's own item.
class Item : public zarn::thread::RCObjectBase {
public:
    explicit Item(zarn::RCPtr<SetupItem> filter = nullptr) : filter_(std::move(filter)) {}
    const zarn::RCPtr<SetupItem>& filter() const noexcept { return filter_; }
    Params params() const { return Params::of(filter_); }

private:
    zarn::RCPtr<SetupItem> filter_;
};

} // namespace ChannelFilter
