#pragma once
// The type of the bit gauge's "Items" property: its value is the number of
// elements, shown and never written; the gauge's item model is what the
// items editor edits.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/property/PropertyPolicyBase.h"
#include "zarn/value/Variant.h"

class BitGauge;

struct BitGaugeItemsPolicy : zarn::PropertyPolicyBase {
    zarn::GuardedPtr<BitGauge> gauge;

    static zarn::String text(const zarn::String& value) { return value; }
    static bool parse(const zarn::String&, zarn::String&) { return false; }
    static zarn::Variant toVariant(const zarn::String& value) { return zarn::Variant(value); }
    static bool fromVariant(const zarn::Variant&, zarn::String&) { return false; }
};
