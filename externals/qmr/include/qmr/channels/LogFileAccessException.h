#pragma once
// qmr::LogFileAccessException: a channel's data could not be read from its
// log file. Background work over a channel ends quietly on it; the file's
// own error report is the user's.

#include "zarn/base/Exception.h"

namespace qmr {

class LogFileAccessException : public zarn::Exception {
public:
    explicit LogFileAccessException(const zarn::String& message) : zarn::Exception(message) {}
    LogFileAccessException(const zarn::FormatArg& message) : zarn::Exception(message) {}
};

} // namespace qmr
