#include "zarn/base/Exception.h"

#include <cerrno>
#include <cstdio>
#include "zarn/base/Format.h"

#include "zarn/base/Logger.h"

namespace zarn {

Exception::Exception(const String& message, NoLog) : std::runtime_error(toAnsi(message)), message_(message) {}

Exception::Exception(const String& message) : Exception(message, NoLog{})
{
    if (auto* logger = logging::getLogger())
        logger->logException(message_);
}

void Exception::appendToMessage(const String& text)
{
    message_ += text;
    static_cast<std::runtime_error&>(*this) = std::runtime_error(toAnsi(message_));
}

const char* Exception::what() const noexcept
{
    const char* text = std::runtime_error::what();
    return (text && *text) ? text : "Unknown exception";
}

// These texts are never translated except the variant one; they are widened
// from narrow literals as the ANSI code page gives them.
ObjectExpiredException::ObjectExpiredException() : Exception(String(ansiToWide("Object Expired"))) {}

VariantTypeException::VariantTypeException() : Exception(translate(String(ansiToWide("Invalid variant type")))) {}

OperationAbortedException::OperationAbortedException() : Exception(String(ansiToWide("Operation Aborted"))) {}

WinApiException::WinApiException(const String& context, uint32_t errorCode)
    : Exception(context + u"\n\n" + formatWinApiError(errorCode)), errorCode_(errorCode)
{
}

WinApiException::WinApiException(const String& context, FromErrno from)
    : Exception(context + u"\n\n" + errnoLine(from.err)), errorCode_(winErrorFromErrno(from.err))
{
}

WinApiException::WinApiException(uint32_t errorCode) : Exception(formatWinApiError(errorCode)), errorCode_(errorCode) {}

WinApiException::WinApiException(const String& message, uint32_t errorCode, AsGiven)
    : Exception(message), errorCode_(errorCode)
{
}

WinApiException WinApiException::fileError(const String& what, int err)
{
    return WinApiException(what + u": " + systemErrorText(err), winErrorFromErrno(err), AsGiven{});
}

WinApiException WinApiException::fromErrno(const String& context, int err) { return WinApiException(context, FromErrno{err}); }

RegistryException::RegistryException(const String& context) : WinApiException(context, FromErrno{errno}) {}

RegistryException::RegistryException(uint32_t errorCode) : WinApiException(errorCode) {}

namespace {

double narrowToDouble(uint64_t value)
{
    const double result = static_cast<double>(value);
    // 2^64 itself does not fit back; anything below converts back exactly or not.
    if (result >= 18446744073709551616.0 || static_cast<uint64_t>(result) != value)
        throw narrow_cast_error(detail::narrowCastMessage("double", "uint64", std::to_string(value),
                                                          "which a double cannot hold exactly"));
    return result;
}

} // namespace

namespace detail {

std::string narrowNumberText(long long value)
{
    return std::to_string(value);
}

std::string narrowNumberText(unsigned long long value)
{
    return std::to_string(value);
}

std::string narrowNumberText(long double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17Lg", value);
    return text;
}

std::string narrowCastMessage(const std::string& to, const std::string& from, const std::string& value,
                              const std::string& why)
{
    return "zarn::narrow_cast<" + to + ", " + from + "> of " + value + ", " + why + ", failed";
}

} // namespace detail

template <>
double narrow_cast<double, unsigned long>(unsigned long value)
{
    return narrowToDouble(value);
}

template <>
double narrow_cast<double, unsigned long long>(unsigned long long value)
{
    return narrowToDouble(value);
}

String exceptionText(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return fromUtf8(e.what());
    } catch (...) {
    }
    return translate(u"Unspecified Exception").str();
}

} // namespace zarn
