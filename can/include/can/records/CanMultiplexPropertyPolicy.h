#pragma once
// The value policy of a receive signal's multiplex role: "Off",
// "Multiplexor" or "m=<index>", as the receive grid's cells show it. The
// editor (the multiplex spin box) comes from the view side; it redraws the
// message layout of the page the policy names after every role it writes.

#include <can/records/CanMultiplexor.h>

#include "zarn/base/String.h"
#include "zarn/property/PropertyPolicyBase.h"
#include "zarn/value/Variant.h"

namespace can {

class CanSignalAliases;

struct CanMultiplexPropertyPolicy : zarn::PropertyPolicyBase {
    // The page whose message layout follows the role; may be null.
    CanSignalAliases* aliases = nullptr;

    // Translated; a role other than 1 and 2 reads "Off".
    static zarn::String text(const CanMultiplexor& value);
    // Reads the text form back (either language, any letter case): a text
    // that names no role is refused and the value kept, so that a role never
    // turns into another one unasked.
    bool parse(const zarn::String& text, CanMultiplexor& value) const;
    zarn::Variant toVariant(const CanMultiplexor& value) const { return zarn::Variant(text(value)); }
    // The variant's text, read as parse reads it.
    bool fromVariant(const zarn::Variant& value, CanMultiplexor& out) const;
};

} // namespace can
