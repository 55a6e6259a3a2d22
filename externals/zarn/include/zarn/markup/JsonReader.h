#pragma once
// Pull reader for the program's JSON dialect (lang_jsonx, see
// zarn/markup/parsers/JsonxLexer.h), including optional and trailing commas.
//
// Callers either walk a document key by key (matchKey, readValue, skipValue,
// endObject...) or pull every structural event with readNext and read it from
// lastToken/tokenText.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/markup/parsers/JsonxLexer.h"

namespace zarn {

class JsonReader : public parsers::lang_jsonx::Lexer {
public:
    using Symbol = parsers::lang_jsonx::Symbol;
    using Token = parsers::lang_jsonx::Token;
    using UnexpectedSymbolError = parsers::lang_jsonx::UnexpectedSymbolError<Symbol>;
    using ExpectedSymbolError = parsers::lang_jsonx::ExpectedSymbolError<Symbol>;

    // Containers open at once, at most. Opening one more is an error (code
    // 1000, "Nesting deeper than 512 levels."), so that no text can make the
    // reader or anything that walks what was read recurse without bound.
    static constexpr size_t kMaxNesting = 512;

    // No token is read until start (readNext starts by itself). Without a
    // reporter (not owned) errors are thrown.
    explicit JsonReader(parsers::SourceStack& source, parsers::Reporter* reporter = nullptr);

    // Loads the first two tokens; later calls do nothing.
    void start();
    bool started() const { return started_; }

    // Each returns false once an error has been recorded (endObject and
    // endArray return true then, so that loops written against them end).
    bool accept(Symbol symbol);
    bool beginObject();
    bool beginArray();
    bool endObject();
    bool endArray();
    bool inObject() const;
    bool inArray() const;
    bool matchKey(std::string_view name);
    bool readKey();
    bool expectKey();
    bool readValue();
    bool expectValue();
    bool readScalar(Symbol symbol);
    bool readNull();
    bool readNumber();
    bool expectNumber();
    bool expectBeginObject();
    bool expectEndObject();
    bool expectEndArray();
    bool skipValue();
    // One structural event per call, read from lastToken: BeginObject,
    // EndObject, BeginArray, EndArray, Key or a scalar. False at the end of
    // the document or on error.
    bool readNext();

    // A string's text (escapes resolved), else the token's source text.
    static std::string tokenText(const Token& token) { return std::string(parsers::lang_jsonx::tokenText(token)); }
    std::string tokenText() const { return tokenText(*last_); }
    // The same without a copy; valid until the next step of the reader.
    std::string_view tokenView() const { return parsers::lang_jsonx::tokenText(*last_); }
    const Token& lastToken() const { return *last_; }
    const Token& currentToken() const { return previous(); }
    Symbol peekKind() const { return token().kind; }

    parsers::SourceLocation locate(const Token& token) const { return ParserBase::locate(token.range.first()); }
    uint64_t offsetOf(const Token& token) const { return locate(token).offset; }
    // The value parser's own checks: code 1000 with the message at the
    // token's place (a number it cannot read), or code 1001 naming the token.
    void reportAt(const Token& token, const std::string& message);
    // The same with a code of the caller's.
    void reportAt(const Token& token, const std::string& message, int32_t code);
    void raiseUnexpected(const Token& token);
    // The expected-symbol error (code 1001) at the token the reader stands on.
    void raiseExpected(Symbol expected);

    // A place to come back to within one text: the scanner's position, the
    // tokens, the open containers and the key flag. Going back after an
    // error changes nothing.
    struct Bookmark {
        const char* position = nullptr;
        Token current;
        Token lookahead;
        Token last;
        parsers::SourceLocation location;
        std::vector<bool> scopes;
        bool keyPending = false;
        bool started = false;
    };
    Bookmark bookmark() const;
    void restore(const Bookmark& mark);

private:
    // The current token and the one after it are the lexer's previous and
    // token; the last accepted one is kept here.
    const Token& current() const { return previous(); }
    const Token& lookahead() const { return token(); }
    void shift(bool record);
    void skipComma();
    bool openScope(Symbol opener);
    bool closeScope(Symbol closer);
    void acceptKey();

    bool started_ = false;
    bool keyPending_ = false;
    std::vector<bool> scopes_; // true: object, false: array
    Token lastSlot_;
    Token* last_ = &lastSlot_;
};

} // namespace zarn
