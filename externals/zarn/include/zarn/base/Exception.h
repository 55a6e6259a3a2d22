#pragma once

// The in-house exception family. A zarn::Exception built from a message writes
// an Error line to the process log; copies never log.

#include <exception>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "zarn/base/Format.h"
#include "zarn/base/String.h"

namespace zarn {

class Exception : public std::runtime_error {
public:
    explicit Exception(const String& message);
    Exception(const FormatArg& message) : Exception(message.str()) {}
    Exception(const Exception&) = default;
    Exception& operator=(const Exception&) = default;
    ~Exception() override = default;

    const char* what() const noexcept override;
    virtual const String& message() const noexcept { return message_; }
    virtual const String& secondText() const noexcept { return secondText_; }
    void setSecondText(const String& text) { secondText_ = text; }

protected:
    struct NoLog {};
    Exception(const String& message, NoLog);
    // Extends the message; what() follows.
    void appendToMessage(const String& text);

private:
    String message_;
    String secondText_;
};

// A broken internal rule; writes no log line.
class InternalException : public Exception {
public:
    explicit InternalException(const String& message) : Exception(message, NoLog{}) {}
    InternalException(const FormatArg& message) : Exception(message.str(), NoLog{}) {}
};

// An object reached through a guarded handle is gone: "Object Expired".
class ObjectExpiredException : public Exception {
public:
    ObjectExpiredException();
};

// A value has a variant type that cannot be taken: "Invalid variant type",
// translated.
class VariantTypeException : public Exception {
public:
    VariantTypeException();
};

// The user cancelled a long operation: "Operation Aborted".
class OperationAbortedException : public Exception {
public:
    OperationAbortedException();
};

// One of the program's own embedded resources is missing.
class ResourceNotFoundException : public Exception {
public:
    using Exception::Exception;
};

// A failed operating-system call, with its Windows-numbered error code.
class WinApiException : public Exception {
public:
    WinApiException(const String& context, uint32_t errorCode);
    // The text of the code alone as the message.
    explicit WinApiException(uint32_t errorCode);
    // A failed file operation in this system's words: what failed, naming the
    // file, then the system's reason ("Cannot replace '/a/b': Permission
    // denied"); the code is the errno value's Windows-numbered one.
    static WinApiException fileError(const String& what, int err);
    // The context, a blank line and the system's reason for the errno value
    // as strerror gives it; the code is its Windows-numbered one, which may
    // stand for several reasons (a folder and a refused file share one).
    static WinApiException fromErrno(const String& context, int err);
    uint32_t errorCode() const noexcept { return errorCode_; }

protected:
    struct FromErrno {
        int err;
    };
    WinApiException(const String& context, FromErrno from);

private:
    struct AsGiven {};
    WinApiException(const String& message, uint32_t errorCode, AsGiven);
    uint32_t errorCode_;
};

class RegistryException : public WinApiException {
public:
    using WinApiException::WinApiException;
    // The calling thread's last error (errno) as the code.
    explicit RegistryException(const String& context);
    // The text of the code alone as the message.
    explicit RegistryException(uint32_t errorCode);
};

// Text of a Windows-numbered error code in this system's words (strerror's
// where the code stands for an errno value), line break at the end included;
// codes without a text give "Network error %0" (12000..12500) or "System error %0".
String formatWinApiError(uint32_t errorCode);
// Maps an errno value onto the Windows error code that the system reports.
uint32_t winErrorFromErrno(int err);
// The calling thread's errno as a Windows error code.
uint32_t lastWinError();
// The system's text of an errno value as a line ("Is a directory.\n"), the
// form formatWinApiError gives a code.
String errnoLine(int err);
// The system's text of the calling thread's last error (errno), line break at
// the end included. Never fails.
String lastErrorText();
// The system's own text for an errno value, as strerror gives it ("No such
// file or directory"): the reason a file error gives.
String systemErrorText(int err);

// Windows error codes the library reports by number.
namespace winerror {
inline constexpr uint32_t kSuccess = 0;
inline constexpr uint32_t kFileNotFound = 2;
inline constexpr uint32_t kPathNotFound = 3;
inline constexpr uint32_t kTooManyOpenFiles = 4;
inline constexpr uint32_t kAccessDenied = 5;
inline constexpr uint32_t kInvalidHandle = 6;
inline constexpr uint32_t kNotEnoughMemory = 8;
inline constexpr uint32_t kWriteProtect = 19;
inline constexpr uint32_t kNotReady = 21;
inline constexpr uint32_t kWriteFault = 29;
inline constexpr uint32_t kReadFault = 30;
inline constexpr uint32_t kSharingViolation = 32;
inline constexpr uint32_t kLockViolation = 33;
inline constexpr uint32_t kHandleEof = 38;
inline constexpr uint32_t kNotSupported = 50;
inline constexpr uint32_t kFileExists = 80;
inline constexpr uint32_t kInvalidParameter = 87;
inline constexpr uint32_t kBrokenPipe = 109;
inline constexpr uint32_t kDiskFull = 112;
inline constexpr uint32_t kInvalidName = 123;
inline constexpr uint32_t kDirNotEmpty = 145;
inline constexpr uint32_t kBusy = 170;
inline constexpr uint32_t kAlreadyExists = 183;
inline constexpr uint32_t kFilenameExcedRange = 206;
inline constexpr uint32_t kDirectory = 267;
inline constexpr uint32_t kOperationAborted = 995;
inline constexpr uint32_t kIoPending = 997;
inline constexpr uint32_t kNoAccess = 998;
inline constexpr uint32_t kTimeout = 1460;
} // namespace winerror

// A checked narrowing conversion lost its value. Not a zarn::Exception: no log line.
class narrow_cast_error : public std::runtime_error {
public:
    explicit narrow_cast_error(const std::string& message) : std::runtime_error(message) {}
};

namespace detail {

template <typename T>
struct NarrowNumber {
    using type = T;
};
template <typename T>
    requires std::is_enum_v<T>
struct NarrowNumber<T> {
    using type = std::underlying_type_t<T>;
};

// "int32", "uint16", "double": the words a person reads, not the compiler's.
template <typename T>
std::string narrowTypeName()
{
    using N = typename NarrowNumber<T>::type;
    if constexpr (std::is_same_v<N, bool>)
        return "bool";
    else if constexpr (std::is_floating_point_v<N>)
        return sizeof(N) == sizeof(float) ? "float" : "double";
    else
        return std::string(std::is_signed_v<N> ? "int" : "uint") + std::to_string(sizeof(N) * 8);
}

std::string narrowNumberText(long long value);
std::string narrowNumberText(unsigned long long value);
std::string narrowNumberText(long double value);

template <typename T>
std::string narrowValueText(T value)
{
    using N = typename NarrowNumber<T>::type;
    const N number = static_cast<N>(value);
    if constexpr (std::is_floating_point_v<N>)
        return narrowNumberText(static_cast<long double>(number));
    else if constexpr (std::is_signed_v<N>)
        return narrowNumberText(static_cast<long long>(number));
    else
        return narrowNumberText(static_cast<unsigned long long>(number));
}

// "zarn::narrow_cast<uint16, int32> of 70000, outside 0 to 65535, failed".
std::string narrowCastMessage(const std::string& to, const std::string& from, const std::string& value,
                              const std::string& why);

} // namespace detail

// The failure of narrowing value to To: names both types, the value and
// the range it left.
template <typename To, typename From>
[[noreturn]] void throwNarrowCastError(From value)
{
    using ToNumber = typename detail::NarrowNumber<To>::type;
    using FromNumber = typename detail::NarrowNumber<From>::type;
    using Limits = std::numeric_limits<ToNumber>;
    const auto number = static_cast<FromNumber>(value);
    std::string why;
    if constexpr (std::is_floating_point_v<FromNumber>) {
        if (number != number)
            why = "which is not a number";
        else if (std::is_integral_v<ToNumber> && number >= static_cast<FromNumber>(Limits::lowest()) &&
                 number <= static_cast<FromNumber>(Limits::max()))
            why = "which is not a whole number";
    } else if constexpr (std::is_floating_point_v<ToNumber>) {
        why = "which a " + detail::narrowTypeName<To>() + " cannot hold exactly";
    }
    if (why.empty())
        why = "outside " + detail::narrowValueText(Limits::lowest()) + " to " + detail::narrowValueText(Limits::max());
    throw narrow_cast_error(detail::narrowCastMessage(detail::narrowTypeName<To>(), detail::narrowTypeName<From>(),
                                                      detail::narrowValueText(value), why));
}

template <typename To, typename From>
To narrow_cast(From value)
{
    const To result = static_cast<To>(value);
    if (static_cast<From>(result) != value ||
        (std::is_signed_v<To> != std::is_signed_v<From> && ((result < To{}) != (value < From{}))))
        throwNarrowCastError<To>(value);
    return result;
}

// Unsigned 64-bit to double: fails once the value needs more than 53
// significant bits; the message names the conversion as the system's log shows it.
template <>
double narrow_cast<double, unsigned long>(unsigned long value);
template <>
double narrow_cast<double, unsigned long long>(unsigned long long value);

// The text a caught exception reports: a zarn exception's message, a
// standard exception's what(), else "Unspecified Exception" (translated);
// also for a null pointer.
String exceptionText(std::exception_ptr error);

} // namespace zarn
