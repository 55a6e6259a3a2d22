/*
 * Rethrows the exception being handled to find its type and logs its text.
 */
#include "document/CurrentFailure.h"

#include "zarn/base/Logger.h"

#include <exception>

void logCurrentFailure(const char* where) noexcept
{
    try {
        try {
            // Valid only inside a catch block, as in logFailures; with no current exception it
            // ends the process.
            throw;
        } catch (const std::exception& e) {
            zarn::logging::error(where, ": ", e.what());
        } catch (...) {
            zarn::logging::error(where, ": unknown error");
        }
    } catch (...) {
    }
}
