#pragma once
// A property value that cannot be converted from or to a Variant.

#include <vector>

#include "zarn/base/Exception.h"

namespace zarn {

class PropertyError : public Exception {
public:
    enum Direction { FromVariant, ToVariant };
    // "<owner>: Property not convertable from variant" (or "to variant").
    PropertyError(const String& owner, Direction direction);
    // Input a policy refuses; the message is already translated.
    explicit PropertyError(const String& message);

    // A text (or a number's text) that names none of the choices, which the
    // message lists in the order given.
    static PropertyError noSuchChoice(const String& given, const std::vector<String>& choices);
};

} // namespace zarn
