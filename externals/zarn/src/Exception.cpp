/*
 * Builds exceptions that keep the message as a full String beside the ANSI bytes given to
 * std::runtime_error, and logs it on construction unless NoLog is passed.
 */
#include "zarn/Exception.h"

#include "zarn/Logger.h"

namespace zarn {

Exception::Exception(const String& message, NoLog) : std::runtime_error(toAnsi(message)), message_(message) {}

Exception::Exception(const String& message) : Exception(message, NoLog{})
{
    if (auto* logger = logging::getLogger())
        logger->logException(message_);
}

const char* Exception::what() const noexcept
{
    const char* text = std::runtime_error::what();
    // An empty message is reported as this fixed text.
    return (text && *text) ? text : "Unknown exception";
}

WinApiException::WinApiException(const String& context, uint32_t errorCode)
    : Exception(context + u"\r\n\r\n" + formatWinApiError(errorCode)), errorCode_(errorCode)
{
}

} // namespace zarn
