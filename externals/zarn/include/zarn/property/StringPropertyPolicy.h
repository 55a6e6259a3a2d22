#pragma once
// Value policies of text properties. Text is stored as given: never trimmed
// or normalised, and two texts are equal only when they have the same
// characters in the same case.

#include "zarn/base/String.h"
#include "zarn/property/PropertyPolicyBase.h"
#include "zarn/value/Variant.h"

namespace zarn {

// Free text.
struct StringPropertyPolicy : PropertyPolicyBase {
    static String text(const String& value) { return value; }
    static bool parse(const String& text, String& value)
    {
        value = text;
        return true;
    }
    static Variant toVariant(const String& value) { return Variant(value); }
    // A number variant stores the number's text.
    static bool fromVariant(const Variant& variant, String& value) { return parse(variant.toString(), value); }
};

// Number-format texts of gauges and notifications: free text of a type of its
// own, so that a format property compares and combines with format
// properties only.
struct FormatStringPropertyPolicy : StringPropertyPolicy {};

// A text that is shown and never written: every input is ignored.
struct ReadOnlyStringPolicy : PropertyPolicyBase {
    static String text(const String& value) { return value; }
    static bool parse(const String&, String&) { return false; }
    static Variant toVariant(const String& value) { return Variant(value); }
    static bool fromVariant(const Variant&, String&) { return false; }
};

} // namespace zarn
