#pragma once
// The input-filter property of a gauge: its value is the chain of one of the
// gauge's inputs, shown by its summary and edited in place by the chain's
// picker; the value itself is never parsed or written.

#include <channels/filters/ChannelFilterListModel.h>

#include "zarn/base/String.h"
#include "zarn/property/PropInfo.h"
#include "zarn/property/Properties.h"
#include "zarn/property/PropertyPolicyBase.h"
#include "zarn/value/Variant.h"

#include <functional>

struct ChannelFilterPropertyPolicy : zarn::PropertyPolicyBase {
    static zarn::String text(const ChannelFilter::Chain& chain) { return ChannelFilter::chainSummary(chain); }
    static bool parse(const zarn::String&, ChannelFilter::Chain&) { return false; }
    static zarn::Variant toVariant(const ChannelFilter::Chain& chain) { return zarn::Variant(text(chain)); }
    static bool fromVariant(const zarn::Variant&, ChannelFilter::Chain&) { return false; }
};

namespace ChannelFilter {

// The setter runs, with the current chain, each time the picker changed it.
zarn::PropertyPtr addInputFilterProperty(zarn::Properties& properties, std::function<Chain()> getter,
                                         std::function<void(const Chain&)> setter,
                                         const zarn::PropInfoPtr& description);

} // namespace ChannelFilter
