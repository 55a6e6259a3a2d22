#pragma once
// Where a failure caught inside an editor callback goes: the application
// installs a handler that shows it; without one it is logged.

#include <exception>
#include <functional>

#include "zarn/base/String.h"

namespace zarn {

using ExceptionMessageHandler = std::function<void(const String& text)>;

// Reports the exception's text and never throws; without a handler the log
// gets an error line "HandlePropertyException: <text>".
void showExceptionMessage(const std::exception& error) noexcept;
// Returns the handler it replaces; an empty one restores logging.
ExceptionMessageHandler setExceptionMessageHandler(ExceptionMessageHandler handler);

} // namespace zarn
