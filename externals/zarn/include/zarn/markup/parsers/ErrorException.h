#pragma once
// Exceptions of the hand-written parsers; each carries its error record.
// (The symbol errors of a language live with its lexer.)

#include <string>

#include "zarn/base/Exception.h"
#include "zarn/base/Unicode.h" // EncodingException
#include "zarn/markup/parsers/ErrorInfo.h"

namespace zarn::parsers {

class ErrorException : public Exception {
public:
    // The text is formatError of the location and the message.
    ErrorException(const SourceLocation& location, const std::string& message, int32_t code);
    explicit ErrorException(ErrorInfo info);

    const ErrorInfo& info() const noexcept { return info_; }
    int32_t code() const noexcept { return info_.code; }
    const SourceLocation& location() const noexcept { return info_.location; }

protected:
    ErrorException(ErrorInfo info, const String& text);

private:
    ErrorInfo info_;
};

// Code 1000 unless given. The message, in the exception's own record as well
// as in its text, starts "SyntaxError: ".
class SyntaxError : public ErrorException {
public:
    SyntaxError(const SourceLocation& location, const std::string& message, int32_t code = errc::kSyntaxError)
        : ErrorException(location, "SyntaxError: " + message, code)
    {
    }
};

// An included source that could not be read: "including file: "name"", with
// the code the source gave.
class IncludeError : public ErrorException {
public:
    IncludeError(const SourceLocation& location, int32_t code, std::string fileName);
    const std::string& fileName() const noexcept { return fileName_; }
    static std::string messageFor(const std::string& fileName);

private:
    std::string fileName_;
};

// "Illegal Identifier: "name"", code 3011.
class IllegalIdentifierError : public SyntaxError {
public:
    IllegalIdentifierError(const SourceLocation& location, const std::string& identifier);
};

// One reported message made an exception by ThrowingReporter: its text is the
// catalogue name of the code, ": " and the message.
class ReporterError : public ErrorException {
public:
    explicit ReporterError(const ErrorInfo& message);
};

} // namespace zarn::parsers
