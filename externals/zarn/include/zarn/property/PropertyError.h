#pragma once
// A property value that cannot be converted from or to a Variant.

#include "zarn/base/Exception.h"

namespace zarn {

class PropertyError : public Exception {
public:
    enum Direction { FromVariant, ToVariant };
    // "<owner>: Property not convertable from variant" (or "to variant").
    PropertyError(const String& owner, Direction direction);
    // Input a policy refuses; the message is already translated.
    explicit PropertyError(const String& message);
};

} // namespace zarn
