#pragma once
// Where the process log lives.

#include "zarn/base/String.h"

namespace zarn::logging {

// Full path of a new log file in the per-user "log" folder (created when
// missing): the UTC start time as yyyyMMddThhmmss, "-", rand() & 0x2710 (one
// of 32 numbers from 0 to 10000), ".log". The name is reserved by creating the
// file exclusively, so two programs started in the same second (rand() is not
// seeded, both draw the same numbers) never share one file.
String makeLogFileName();
// The same in the given folder (created when missing).
String makeLogFileName(const String& folder);
inline String makeLogFilePath() { return makeLogFileName(); }

} // namespace zarn::logging
