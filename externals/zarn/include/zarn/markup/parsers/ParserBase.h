#pragma once
// What every hand-written lexer and parser shares: the source it reads, the
// character under the scanner, the error record and how errors are raised.

#include <functional>
#include <string>

#include "zarn/markup/parsers/ErrorInfo.h"
#include "zarn/markup/parsers/SourceStack.h"

namespace zarn::parsers {

class ParserBase {
public:
    using Reporter = std::function<void(const ErrorInfo&)>;

    // Without a reporter errors are thrown; with one they are reported and the
    // parser stops, returning false from then on.
    explicit ParserBase(SourceStack& source, Reporter reporter = {});
    virtual ~ParserBase() = default;
    ParserBase(const ParserBase&) = delete;
    ParserBase& operator=(const ParserBase&) = delete;

    bool ok() const { return ok_; }
    const ErrorInfo& errorInfo() const { return error_; }
    bool throwMode() const { return throwMode_; }
    void setThrowMode(bool on) { throwMode_ = on; }

    // Also places the end of a text (where end-of-input errors happen).
    SourceLocation locate(const char* position) const;
    // The place of the character under the scanner.
    SourceLocation currentLocation() const { return locate(chPos_); }

protected:
    // Takes the source's current character and moves the source on; false
    // (character 0) at the end of input.
    bool advance();
    char32_t ch() const { return ch_; }
    // No character is loaded: the input is exhausted. A NUL in the text is a
    // character like any other, so ch() == 0 alone does not say this.
    bool atEnd() const { return atEnd_; }
    const char* chPosition() const { return chPos_; }

    // Code 1000 at the scanner's character or at a given position; throws
    // SyntaxError in throw mode.
    void report(const std::string& message);
    void reportAt(const char* position, const std::string& message);
    // Stores the record, stops the parse and calls the reporter.
    void setError(ErrorInfo info);

    SourceStack& source() const { return *source_; }

private:
    SourceStack* source_;
    Reporter reporter_;
    bool throwMode_;
    bool ok_ = true;
    char32_t ch_ = 0;
    bool atEnd_ = true;
    const char* chPos_ = nullptr;
    ErrorInfo error_;
};

} // namespace zarn::parsers
