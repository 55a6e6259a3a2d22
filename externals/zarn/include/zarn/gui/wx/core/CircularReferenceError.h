#pragma once
// A colour or gradient would follow itself, directly or through other sources.

#include "zarn/io/ArchiveException.h"

namespace zarn::gui::wx {

class CircularReferenceError : public NonFatalException {
public:
    explicit CircularReferenceError(const String& message) : NonFatalException(message) {}
    CircularReferenceError(const FormatArg& message) : NonFatalException(message) {}
};

} // namespace zarn::gui::wx
