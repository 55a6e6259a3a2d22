#pragma once
// Thrown by the String number parsers when a text is no number of the asked type
// or its base is unknown.

#include "zarn/base/Exception.h"

namespace zarn {

class BadStringConversion : public Exception {
public:
    explicit BadStringConversion(const String& message) : Exception(message) {}
    BadStringConversion(const FormatArg& message) : Exception(message) {}
};

} // namespace zarn
