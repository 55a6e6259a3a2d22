#pragma once
// The working copy of one filter's parameters: a cell per parameter of every
// kind, with its default and clamp, loaded from the filter and written back
// by the filter's type. The parameter rows say which cells a kind shows and
// how: one table, read by the types and by nothing else.

#include <opalite/VidProperty.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/property/PropInfo.h"
#include "zarn/property/Properties.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class SetupItem;

namespace ChannelFilter {

// Reference ids on the filter item: its sensor names the kind, 67 the channel
// that resets the since-reset kinds, 2 the input the error text tests.
inline constexpr uint16_t kSensorReference = 65;
inline constexpr uint16_t kResetSourceReference = 67;
inline constexpr uint16_t kErrorSourceReference = 2;

struct Params {
    // The filter item (the filter channel's item); its sensor holds the values.
    zarn::RCPtr<SetupItem> item;
    VidProperty<VID_MIN, double> valueLimitMin{0.0};
    VidProperty<VID_MAX, double> valueLimitMax{100.0};
    VidProperty<VID_FILTER_RATE, double> rateLimitRate{500.0};
    VidProperty<VID_UPDATE_PERIOD, uint16_t> updatePeriodMs{10, VidClamp<5000, uint16_t>};
    VidProperty<VID_ROLLING_PERIOD, uint16_t> rollingPeriodMs{100, VidClamp<5000, uint16_t>};
    VidProperty<VID_ROLLING_MODIFIER, uint16_t> rollingModifier{0};
    zarn::RCPtr<SetupItem> resetSource;
    VidProperty<VID_RESET_TYPE, zarn::FilterResetTrigger, uint16_t> resetTrigger{zarn::FilterResetTrigger::RisingEdge};
    zarn::RCPtr<SetupItem> errorSource;
    VidProperty<VID_DOUBLE, double> timeoutValue{0.0};
    VidProperty<VID_MILLISECS, uint16_t> timeoutMillisec{2000, VidClamp<60000, uint16_t>};
    VidProperty<VID_DOUBLE, double> comparisonValue{0.0};
    VidProperty<VID_COMPARATOR, zarn::EID_cid_enum, uint8_t> comparator{static_cast<zarn::EID_cid_enum>(2)};
    VidPropertyString<VID_VARSTR> errorText;

    // Takes the item; every cell reads its value from the filter sensor or
    // takes its default; the sources come from references 67 and 2. A null or
    // dead item is taken and the cells keep what they hold. A value stored in
    // another width reads as absent.
    void load(const zarn::RCPtr<SetupItem>& filter);
    // Fresh defaults loaded from the item.
    static Params of(const zarn::RCPtr<SetupItem>& filter);
    // Where the values live: the filter sensor, or the filter item itself
    // when the sensor is a shared instance (the timeout filter's); null
    // without a live item or sensor.
    zarn::RCPtr<SetupItem> sensor() const;
};

// One parameter a kind shows: its owner (the type's class), help key, title,
// tip and VID, and the binding of the property to its cell. Every edit only
// changes the cell; the type writes the cells when it is configured.
struct ParameterRow {
    std::string_view owner;
    std::string_view key;
    std::u16string_view title;
    std::u16string_view tip;
    uint16_t vid;
    zarn::PropertyPtr (*bind)(zarn::Properties& properties, Params& params, const zarn::PropInfoPtr& description);
};

std::span<const ParameterRow> parameterRows();
// The owner's rows in the order its properties are added.
std::vector<const ParameterRow*> parameterRowsOf(std::string_view owner);
// The row's one descriptor (category "Parameters"), made once per key.
zarn::PropInfoPtr parameterDescriptor(const ParameterRow& row);

} // namespace ChannelFilter
