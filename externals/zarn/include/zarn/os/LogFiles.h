#pragma once
// Where the process log lives.

#include "zarn/base/String.h"

namespace zarn::logging {

// Full path of a new log file in the per-user "log" folder (created when
// missing): the UTC start time as yyyyMMddThhmmss, "-", a random number, ".log".
String makeLogFileName();

} // namespace zarn::logging
