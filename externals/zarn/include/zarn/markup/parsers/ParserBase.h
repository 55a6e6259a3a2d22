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
    // Takes the next character; false (character 0) at the end of input.
    // Within a text the scanner reads the bytes itself; the source is asked
    // only where a text ends (an included text gives way to the one that
    // included it, with the code point 3 between them).
    bool advance()
    {
        if (next_ < end_) {
            const auto byte = static_cast<unsigned char>(*next_);
            if (byte < 0x80) {
                ch_ = byte;
                chPos_ = next_++;
                atEnd_ = false;
                return true;
            }
        }
        return advanceSlowly();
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
    // null when that character is not simply the bytes at chPosition (the
    // code point 3 that ends an include, the last one of an ended include);
    // skipTo makes the character at a position in that text (or its end) the
    // current one.
    const char* rawLimit() const
    {
        return next_ && chPos_ >= textBegin_ && chPos_ < next_ && next_ <= end_ ? end_ : nullptr;
    }
    void skipTo(const char* position)
    {
        next_ = position;
        advance();
    }
    // The text that holds the position the scanner reads from.
    const char* textBegin() const { return textBegin_; }
    const char* textEnd() const { return end_; }

    SourceStack& source() const { return *source_; }
    // Scans on from a position of the text being read, as if it had advanced
    // there (readers that go back to a saved place).
    void rewindTo(const char* position)
    {
        next_ = textBegin_ = end_ = nullptr;
        source_->seekTop(position);
        loadFromSource();
    }

private:
    bool advanceSlowly();
    // Takes the character the source stands on and moves the source on.
    bool loadFromSource();

    SourceStack* source_;
    Reporter* reporter_;
    bool throwMode_;
    bool ok_ = true;
    char32_t ch_ = 0;
    bool atEnd_ = true;
    const char* chPos_ = nullptr;
    // The text being read: where the next character starts and its bounds.
    // While next_ is set the source's cursor lags behind and is brought up to
    // it before the source is asked anything.
    const char* next_ = nullptr;
    const char* textBegin_ = nullptr;
    const char* end_ = nullptr;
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
