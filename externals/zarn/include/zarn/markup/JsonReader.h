#pragma once
// Pull reader for the program's JSON dialect: JSON plus comments ("//", "#",
// "/* */"), unquoted keys and bare words, single-quoted and backtick strings
// (backtick strings may span lines), line continuations, hexadecimal, binary
// and octal number words, and optional or trailing commas.
//
// Callers either walk a document key by key (matchKey, readValue, skipValue,
// endObject...) or pull every structural event with readNext and read it from
// lastToken/tokenText.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/markup/parsers/ErrorException.h"
#include "zarn/markup/parsers/ParserBase.h"

namespace zarn {

namespace parsers::lang_jsonx {

enum Symbol : int32_t {
    Undefined = 0,
    EndInclude = 1,
    Comment = 2,
    IntegerLiteral = 3,
    DoubleLiteral = 4,
    StringLiteral = 5,
    Identifier = 6,
    OPERATOR_MIN = 7,
    BeginObject = 8,
    EndObject = 9,
    BeginArray = 10,
    EndArray = 11,
    Comma = 12,
    Colon = 13,
    OPERATOR_MAX = 14,
    KEYWORD_MIN = 15,
    True = 16,
    False = 17,
    Null = 18,
    KEYWORD_MAX = 19,
    Key = 20,
    NumericLiteral = 21,
    StringLiteralOrNumber = 22,
    ObjectOrArray = 23,
    Value = 24,
    LAST = 25,
};

// The symbol's name as error messages show it; "" outside the table.
const char* symbolName(Symbol symbol);

} // namespace parsers::lang_jsonx

class JsonReader : public parsers::ParserBase {
public:
    using Symbol = parsers::lang_jsonx::Symbol;

    struct Token {
        Symbol kind = parsers::lang_jsonx::Undefined;
        parsers::SourceView range;
        std::string decoded; // string literals only: escapes resolved, UTF-8
        bool quoted = false; // scanned as a string (a key keeps this)
    };

    using UnexpectedSymbolError = parsers::UnexpectedSymbolError<Symbol>;
    using ExpectedSymbolError = parsers::ExpectedSymbolError<Symbol>;

    // Containers open at once, at most. Opening one more is an error (code
    // 1000, "Nesting deeper than 512 levels."), so that no text can make the
    // reader or anything that walks what was read recurse without bound.
    static constexpr size_t kMaxNesting = 512;

    // No token is read until start (readNext starts by itself).
    explicit JsonReader(parsers::SourceStack& source, Reporter reporter = {});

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

    // The decoded text of a string, else the token's source text.
    static std::string tokenText(const Token& token);
    std::string tokenText() const { return tokenText(last_); }
    const Token& lastToken() const { return last_; }
    const Token& currentToken() const { return current_; }
    Symbol peekKind() const { return lookahead_.kind; }

    parsers::SourceLocation locate(const Token& token) const { return ParserBase::locate(token.range.first()); }
    uint64_t offsetOf(const Token& token) const { return locate(token).offset; }

private:
    void shift(bool record);
    void scan(Token& token);
    void scanString(Token& token, char32_t quote);
    void skipComma();
    bool openScope(Symbol opener);
    bool closeScope(Symbol closer);
    void acceptKey();
    void raiseUnexpected(const Token& token);
    void raiseExpected(Symbol expected);

    bool started_ = false;
    bool keyPending_ = false;
    std::vector<bool> scopes_; // true: object, false: array
    Token last_;
    Token current_;
    Token lookahead_;
};

} // namespace zarn
