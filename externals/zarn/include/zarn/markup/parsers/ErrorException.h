#pragma once
// Exceptions of the hand-written parsers; each carries its error record.

#include <string>

#include "zarn/base/Exception.h"
#include "zarn/markup/parsers/ErrorInfo.h"

namespace zarn::parsers {

class ErrorException : public Exception {
public:
    ErrorException(const SourceLocation& location, const std::string& message, int32_t code);
    explicit ErrorException(ErrorInfo info);

    const ErrorInfo& info() const noexcept { return info_; }
    int32_t code() const noexcept { return info_.code; }
    const SourceLocation& location() const noexcept { return info_.location; }

protected:
    // The exception's text takes a prefix before the record's message.
    ErrorException(ErrorInfo info, const std::string& prefix);

private:
    ErrorInfo info_;
};

class SyntaxError : public ErrorException {
public:
    explicit SyntaxError(ErrorInfo info) : ErrorException(std::move(info), "SyntaxError: ") {}
};

template <typename Symbol>
class UnexpectedSymbolError : public ErrorException {
public:
    UnexpectedSymbolError(ErrorInfo info, Symbol symbol, std::string text)
        : ErrorException(std::move(info)), symbol_(symbol), text_(std::move(text))
    {
    }
    Symbol symbol() const noexcept { return symbol_; }
    const std::string& text() const noexcept { return text_; }

private:
    Symbol symbol_;
    std::string text_;
};

template <typename Symbol>
class ExpectedSymbolError : public ErrorException {
public:
    ExpectedSymbolError(ErrorInfo info, Symbol found, Symbol expected, std::string text)
        : ErrorException(std::move(info)), found_(found), expected_(expected), text_(std::move(text))
    {
    }
    Symbol found() const noexcept { return found_; }
    Symbol expected() const noexcept { return expected_; }
    const std::string& text() const noexcept { return text_; }

private:
    Symbol found_;
    Symbol expected_;
    std::string text_;
};

// A code point that UTF-8 cannot carry.
class EncodingException : public Exception {
public:
    explicit EncodingException(const std::string& cause);
    const std::string& cause() const noexcept { return cause_; }

private:
    std::string cause_;
};

} // namespace zarn::parsers
