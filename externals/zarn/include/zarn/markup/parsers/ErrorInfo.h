#pragma once
// The error record of a parse and the numeric error catalogue.

#include <cstdint>
#include <string>

#include "zarn/markup/parsers/SourceFiles.h"

namespace zarn::parsers {

// The thousands group the kind: 1000s lexical, 2000s A2L, 3000s input, object
// binding and execution, 4000s warnings.
namespace errc {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kInternal = 1;
inline constexpr int32_t kSyntaxError = 1000;
inline constexpr int32_t kUnexpectedSymbol = 1001;
inline constexpr int32_t kUnicodeEncoding = 1002;
inline constexpr int32_t kFailedToOpenFile = 3000;
inline constexpr int32_t kFailedToReadFile = 3001;
inline constexpr int32_t kRequiredObject = 3010;
inline constexpr int32_t kIllegalIdentifier = 3011;
inline constexpr int32_t kWarning = 4000;
} // namespace errc

struct ErrorInfo {
    ErrorInfo() = default;
    ErrorInfo(const SourceLocation& where, std::string text, int32_t errorCode)
        : code(errorCode), location(where), message(std::move(text))
    {
    }
    ErrorInfo(const SourceLocation& where, const char* text, int32_t errorCode)
        : ErrorInfo(where, std::string(text ? text : ""), errorCode)
    {
    }

    int32_t code = errc::kNone;
    SourceLocation location;
    std::string message; // UTF-8

    bool ok() const { return code == errc::kNone; }
};

// The catalogue text of a code; "Error" for codes it does not hold.
const char* errorCodeText(int32_t code);

// "name (line,column): message" when the location has a line and a column,
// else the message alone.
std::string formatError(const SourceLocation& location, const std::string& message);

} // namespace zarn::parsers
