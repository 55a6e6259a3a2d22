#pragma once
// Free text as a property value: shown and stored as typed, compared case
// by case; there is no default, so a mode-2 text is always written.

#include "zarn/base/String.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/value/Variant.h"

namespace zarn {

struct StringPropertyPolicy : PropertyPolicyBase {
    static String text(const String& value) { return value; }
    // Every text is taken, the empty one too.
    static bool parse(const String& text, String& value)
    {
        value = text;
        return true;
    }
    static Variant toVariant(const String& value) { return Variant(value); }
    // A number variant stores the number's text.
    static bool fromVariant(const Variant& value, String& out)
    {
        out = value.toString();
        return true;
    }
};

} // namespace zarn
