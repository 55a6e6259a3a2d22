#pragma once
// The lexer of the program's JSON dialect (lang_jsonx): JSON plus comments
// ("//", "#", "/* */"), bare words, single-quoted and backtick strings
// (backtick strings may span lines), line continuations and hexadecimal,
// binary and octal number words. The grammar on top is JsonReader.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "zarn/markup/parsers/CharClasses.h"
#include "zarn/markup/parsers/ErrorException.h"
#include "zarn/markup/parsers/ParserBase.h"

namespace zarn::parsers::lang_jsonx {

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

// "Unexpected symbol: EndObject "}"."
std::string unexpectedSymbolMessage(Symbol symbol, const std::string& text);
// "Unexpected symbol: StringLiteral ""x"". Expected NumericLiteral", or
// "Expected NumericLiteral" when the text is empty.
std::string expectedSymbolMessage(Symbol expected, Symbol found, const std::string& text);

template <typename S>
class UnexpectedSymbolError : public SyntaxError {
public:
    UnexpectedSymbolError(const SourceLocation& location, S symbol, std::string text)
        : SyntaxError(location, unexpectedSymbolMessage(symbol, text), errc::kUnexpectedSymbol), symbol_(symbol),
          text_(std::move(text))
    {
    }
    S symbol() const noexcept { return symbol_; }
    const std::string& text() const noexcept { return text_; }

private:
    S symbol_;
    std::string text_;
};

template <typename S>
class ExpectedSymbolError : public SyntaxError {
public:
    ExpectedSymbolError(const SourceLocation& location, S expected, S found, std::string text)
        : SyntaxError(location, expectedSymbolMessage(expected, found, text), errc::kUnexpectedSymbol),
          expected_(expected), found_(found), text_(std::move(text))
    {
    }
    S expected() const noexcept { return expected_; }
    S found() const noexcept { return found_; }
    const std::string& text() const noexcept { return text_; }

private:
    S expected_;
    S found_;
    std::string text_;
};

// How ParserBase raises this language's symbol errors.
[[noreturn]] void throwUnexpectedSymbol(const SourceLocation& location, Symbol symbol, std::string text);
[[noreturn]] void throwExpectedSymbol(const SourceLocation& location, Symbol expected, Symbol found,
                                      std::string text);

struct Token {
    Symbol kind = Undefined;
    SourceView range;
    // The text of a string whose escapes or malformed bytes made it differ
    // from its source bytes (UTF-8).
    std::string decoded;
    // The text of a string that stands in the source as it is, between its
    // quotes; set when decoded is not used.
    SourceView verbatim;
    bool quoted = false; // scanned as a string (a key keeps this)
};

// A string's text; the source text of any other token (words, numbers,
// operators). Valid while the token and its source live.
std::string_view tokenText(const Token& token);

// The bytes that go on a word (after its first letter, "_" or "$") and on a
// number (after its first digit or sign; a sign also right after an exponent
// letter).
constexpr bool isWordByte(unsigned char c)
{
    return isLetter(c) || isDigit(c) || c == '_' || c == '$' || c == '-' || c == '.';
}
constexpr bool isNumberByte(unsigned char c) { return isDigit(c) || isLetter(c) || c == '.'; }

// What a number word reads as: DoubleLiteral when it has a point or an
// exponent and no base letter (x, b, o), else IntegerLiteral.
constexpr Symbol numberSymbol(std::string_view word)
{
    bool base = false, fraction = false;
    for (const char b : word) {
        base |= b == 'x' || b == 'X' || b == 'b' || b == 'B' || b == 'o' || b == 'O';
        fraction |= b == '.' || b == 'e' || b == 'E';
    }
    return !base && fraction ? DoubleLiteral : IntegerLiteral;
}

class Lexer : public ParserBase {
public:
    explicit Lexer(SourceStack& source, Reporter* reporter = nullptr);

    // Moves the token to previous and scans the next one at the current
    // character; false at the end of input and once an error was recorded.
    // The end of an included text is the token EndInclude.
    bool next();

    const Token& token() const { return *token_; }
    const Token& previous() const { return *previous_; }

protected:
    Token& token() { return *token_; }
    Token& previous() { return *previous_; }
    // Hands the previous token over to a caller's slot and takes the slot in
    // its place (no text is copied).
    void exchangePrevious(Token*& slot) { std::swap(slot, previous_); }
    // One token at the current character (after blanks and comments) into
    // token(); false at the end of input or after an error.
    bool scanToken();
    static void clear(Token& token)
    {
        token.kind = Undefined;
        token.range = SourceView();
        token.decoded.clear(); // keeps its room for the next string
        token.verbatim = SourceView();
        token.quoted = false;
    }

private:
    void skipBlanksAndComments();
    void scanString(char32_t quote);
    void scanWord();
    void scanNumber();
    // Extends the token over the bytes that belong to a word or number.
    template <typename Accept>
    void scanRun(Accept accept);
    // Ends the token's range at a position; never past the end of the text
    // the token started in.
    void closeRange(const char* last)
    {
        SourceView& range = token_->range;
        if (textBegin() && range.first() >= textBegin() && last >= range.first() && last <= textEnd())
            range.setLast(last);
        else
            closeRangeAcrossTexts(last);
    }
    void closeRangeAcrossTexts(const char* last);

    // Tokens stay where they are; next turns the slots around. The two
    // pointers lie apart so that their swap is two plain stores: swapped as
    // one wide store, the next read of one of them stalls.
    Token* token_ = &first_;
    Token first_;
    Token second_;
    Token* previous_ = &second_;
};

} // namespace zarn::parsers::lang_jsonx
