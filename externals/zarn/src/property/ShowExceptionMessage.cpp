/*
 * Turns an exception into text and hands it to one process-wide handler, or to the log when none
 * is set. The handler sits behind a mutex, so it can be replaced from another thread.
 */
#include "zarn/property/ShowExceptionMessage.h"

#include <mutex>
#include <utility>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"

namespace zarn {

namespace {

struct ExceptionMessageState {
    std::mutex lock;
    ExceptionMessageHandler handler;
};

ExceptionMessageState& exceptionMessageState()
{
    static ExceptionMessageState state;
    return state;
}

String exceptionText(const std::exception& error)
{
    // The library's own exceptions carry a String already, so no conversion from UTF-8 is needed.
    if (const auto* own = dynamic_cast<const Exception*>(&error))
        return own->message();
    return fromUtf8(error.what());
}

} // namespace

void showExceptionMessage(const std::exception& error) noexcept
{
    try {
        const String text = exceptionText(error);
        ExceptionMessageHandler handler;
        {
            // The handler is copied under the lock and called after it is released, so a handler
            // may itself call setExceptionMessageHandler() without deadlock.
            std::lock_guard guard(exceptionMessageState().lock);
            handler = exceptionMessageState().handler;
        }
        if (handler)
            handler(text);
        else
            logging::error("HandlePropertyException: ", text);
    } catch (...) {
        // Reporting must not turn one failure into a second one.
    }
}

// Returns the previous handler so that a caller can put it back later.
ExceptionMessageHandler setExceptionMessageHandler(ExceptionMessageHandler handler)
{
    std::lock_guard guard(exceptionMessageState().lock);
    return std::exchange(exceptionMessageState().handler, std::move(handler));
}

} // namespace zarn
