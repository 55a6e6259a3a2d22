#pragma once
// What every hand-written lexer and parser shares: the source it reads, the
// character under the scanner, the error record and how errors are raised.

#include <string>

#include "zarn/markup/parsers/ErrorException.h"
#include "zarn/markup/parsers/ErrorInfo.h"
#include "zarn/markup/parsers/Reporter.h"
#include "zarn/markup/parsers/SourceStack.h"

namespace zarn::parsers {

class ParserBase {
public:
    // Without a reporter errors are thrown; with one (not owned) they go to
    // it and the parse stops, every later step answering false.
    explicit ParserBase(SourceStack& source, Reporter* reporter = nullptr);
    virtual ~ParserBase() = default;
    ParserBase(const ParserBase&) = delete;
    ParserBase& operator=(const ParserBase&) = delete;

    bool ok() const { return ok_; }
    // The last error; code 0 while ok.
    const ErrorInfo& errorInfo() const { return error_; }
    bool throwMode() const { return throwMode_; }
    void setThrowMode(bool on) { throwMode_ = on; }

    // Also places the end of a text (where end-of-input errors happen).
    SourceLocation locate(const char* position) const;
    // The place of the character under the scanner.
    SourceLocation currentLocation() const { return locate(chPos_); }

protected:
    // --- errors -----------------------------------------------------------
    // Stores the record, stops the parse (the source reports the end from
    // now on) and hands the record to the reporter.
    void recordError(ErrorInfo info);
    // Code 1000; SyntaxError in throw mode.
    void syntaxError(const std::string& message, const SourceLocation& location);
    // At the start of the token being scanned.
    void syntaxErrorHere(const std::string& message);
    void syntaxErrorAtOffset(const char* position, const char* message);
    // The code the source gave for an include it could not read.
    void raiseIncludeError(int32_t code, const std::string& fileName);
    // Code 1001 naming the symbol and the text of its range. The language
    // (the namespace of Symbol) gives the message and the exception through
    // unexpectedSymbolMessage and throwUnexpectedSymbol.
    template <typename Symbol>
    void raiseUnexpectedSymbol(Symbol symbol, const SourceView& range, const SourceLocation& location);
    // Code 1001: found where expected should be (expectedSymbolMessage,
    // throwExpectedSymbol).
    template <typename Symbol>
    void raiseSyntaxError(Symbol expected, Symbol found, const SourceView& range, const SourceLocation& location);
    // Records; in throw mode throws by code: SyntaxError (1000),
    // IllegalIdentifierError (3011, the message naming the identifier),
    // ErrorException for any other.
    void raiseError(ErrorInfo info);

    // --- characters -------------------------------------------------------
    // Takes the source's current character and moves the source on; false
    // (character 0) at the end of input.
    bool advance()
    {
        ch_ = source_->current();
        chPos_ = source_->currentPosition();
        atEnd_ = ch_ == 0 && source_->atEnd();
        source_->advance();
        return !atEnd_;
    }
    // Opens a pending include first (relative to the current text; a code
    // other than 0 raises an include error), then advances.
    bool flushPendingText();
    // The text read after the current token.
    void setPendingInclude(std::string name) { pendingInclude_ = std::move(name); }

    char32_t ch() const { return ch_; }
    // No character is loaded: the input is exhausted. A NUL in the text is a
    // character like any other, so ch() == 0 alone does not say this.
    bool atEnd() const { return atEnd_; }
    const char* chPosition() const { return chPos_; }
    const char* tokenStart() const { return tokenStart_; }
    void setTokenStart(const char* position) { tokenStart_ = position; }

    // Scanners may run over plain bytes without decoding them one by one:
    // rawLimit is the end of the text that holds the current character, or
    // null when that character is not simply the byte under chPosition (the
    // code point 3 that ends an include, the last one of an ended include);
    // skipTo makes the character at a position in that text (or its end) the
    // current one.
    const char* rawLimit() const
    {
        const SourceCursor* top = source_->top();
        if (!top || !chPos_ || chPos_ < top->begin() || chPos_ >= top->end() || top->currentPosition() <= chPos_)
            return nullptr;
        return top->end();
    }
    void skipTo(const char* position)
    {
        source_->seekTop(position);
        advance();
    }

    SourceStack& source() const { return *source_; }

private:
    SourceStack* source_;
    Reporter* reporter_;
    bool throwMode_;
    bool ok_ = true;
    char32_t ch_ = 0;
    bool atEnd_ = true;
    const char* chPos_ = nullptr;
    const char* tokenStart_ = nullptr;
    std::string pendingInclude_;
    ErrorInfo error_;
};

template <typename Symbol>
void ParserBase::raiseUnexpectedSymbol(Symbol symbol, const SourceView& range, const SourceLocation& location)
{
    std::string text = range.text();
    recordError(ErrorInfo(location, unexpectedSymbolMessage(symbol, text), errc::kUnexpectedSymbol));
    if (throwMode_)
        throwUnexpectedSymbol(error_.location, symbol, std::move(text));
}

template <typename Symbol>
void ParserBase::raiseSyntaxError(Symbol expected, Symbol found, const SourceView& range,
                                  const SourceLocation& location)
{
    std::string text = range.text();
    ok_ = false;
    recordError(ErrorInfo(location, expectedSymbolMessage(expected, found, text), errc::kUnexpectedSymbol));
    if (throwMode_)
        throwExpectedSymbol(error_.location, expected, found, std::move(text));
}

} // namespace zarn::parsers
