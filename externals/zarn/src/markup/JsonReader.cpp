#include "zarn/markup/JsonReader.h"

#include <stdexcept>

#include "zarn/base/Format.h"
#include "zarn/markup/parsers/CharClasses.h"
#include "zarn/markup/parsers/SymbolTrie.h"
#include "zarn/markup/parsers/Utf8.h"

namespace zarn {

namespace parsers::lang_jsonx {

namespace {

const std::vector<std::string>& symbolNames()
{
    static const std::vector<std::string> names = [] {
        const std::string text =
            "Undefined, EndInclude, Comment, IntegerLiteral, DoubleLiteral, StringLiteral, Identifier, "
            "OPERATOR_MIN, BeginObject, EndObject, BeginArray, EndArray, Comma, Colon, OPERATOR_MAX, "
            "KEYWORD_MIN, True, False, Null, KEYWORD_MAX, Key, NumericLiteral, StringLiteralOrNumber, "
            "ObjectOrArray, Value, LAST";
        std::vector<std::string> out;
        size_t start = 0;
        while (start <= text.size()) {
            const size_t comma = text.find(',', start);
            const size_t stop = comma == std::string::npos ? text.size() : comma;
            out.push_back(text.substr(start, stop - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
            while (start < text.size() && text[start] == ' ')
                ++start;
        }
        return out;
    }();
    return names;
}

} // namespace

const char* symbolName(Symbol symbol)
{
    const auto& names = symbolNames();
    const auto index = static_cast<size_t>(symbol);
    return index < names.size() ? names[index].c_str() : "";
}

} // namespace parsers::lang_jsonx

using namespace parsers::lang_jsonx;
using parsers::ErrorInfo;

namespace {

const parsers::SymbolTrie& operatorTrie()
{
    static const parsers::SymbolTrie trie = [] {
        parsers::SymbolTrie t;
        t.insert("{", BeginObject);
        t.insert("}", EndObject);
        t.insert("[", BeginArray);
        t.insert("]", EndArray);
        t.insert(",", Comma);
        t.insert(":", Colon);
        return t;
    }();
    return trie;
}

const parsers::SymbolTrie& keywordTrie()
{
    static const parsers::SymbolTrie trie = [] {
        parsers::SymbolTrie t;
        t.insert("true", True);
        t.insert("false", False);
        t.insert("null", Null);
        return t;
    }();
    return trie;
}

std::string translated(const char16_t* text) { return toUtf8(translate(text).str()); }

bool isScalar(Symbol kind)
{
    switch (kind) {
    case IntegerLiteral:
    case DoubleLiteral:
    case StringLiteral:
    case Identifier:
    case True:
    case False:
    case Null:
        return true;
    default:
        return false;
    }
}

bool isWordChar(char32_t c)
{
    return parsers::isLetter(c) || parsers::isDigit(c) || c == U'_' || c == U'$' || c == U'-' || c == U'.';
}

} // namespace

JsonReader::JsonReader(parsers::SourceStack& source, Reporter reporter) : ParserBase(source, std::move(reporter)) {}

void JsonReader::start()
{
    if (started_)
        return;
    started_ = true;
    shift(false);
    shift(false);
}

void JsonReader::shift(bool record)
{
    if (record)
        last_ = std::move(current_);
    current_ = std::move(lookahead_);
    lookahead_ = Token{};
    scan(lookahead_);
}

void JsonReader::scan(Token& token)
{
    token = Token{};
    if (!ok())
        return;

    for (;;) {
        while (!atEnd() && parsers::isWhitespace(ch()))
            advance();
        if (ch() == U'#') {
            while (!atEnd() && !parsers::isLineEnd(ch()))
                advance();
            advance();
            continue;
        }
        if (ch() != U'/')
            break;
        advance();
        if (ch() == U'/') {
            while (!atEnd() && !parsers::isLineEnd(ch()))
                advance();
            advance();
        } else if (ch() == U'*') {
            advance();
            while (!atEnd()) {
                if (ch() == U'*') {
                    advance();
                    if (ch() == U'/') {
                        advance();
                        break;
                    }
                } else {
                    advance();
                }
            }
        }
        // A slash that starts no comment is dropped.
    }

    const char* start = chPosition();
    token.range = parsers::SourceView(start, start);
    if (atEnd())
        return; // Undefined with an empty range
    const char32_t c = ch();

    if (c == 3) {
        // The end of an included text.
        token.kind = EndInclude;
        advance();
        return;
    }

    if (c == U'"' || c == U'\'' || c == U'`') {
        scanString(token, c);
    } else if (parsers::isLetter(c) || c == U'_' || c == U'$') {
        while (isWordChar(ch()))
            advance();
        token.range.setLast(chPosition());
        const std::string word = token.range.text();
        const auto match = keywordTrie().lookup(word);
        token.kind = (match.symbol != 0 && match.consumed == word.size()) ? static_cast<Symbol>(match.symbol)
                                                                          : Identifier;
        return;
    } else if (parsers::isDigit(c) || parsers::isSign(c)) {
        char32_t previous = c;
        advance();
        for (;;) {
            const char32_t n = ch();
            const bool exponentSign = parsers::isSign(n) && (previous == U'e' || previous == U'E');
            if (!(parsers::isDigit(n) || parsers::isLetter(n) || n == U'.' || exponentSign))
                break;
            previous = n;
            advance();
        }
        token.range.setLast(chPosition());
        const std::string word = token.range.text();
        const auto has = [&word](const char* set) { return word.find_first_of(set) != std::string::npos; };
        if (has("xX") || has("bB") || has("oO"))
            token.kind = IntegerLiteral;
        else if (has(".eE"))
            token.kind = DoubleLiteral;
        else
            token.kind = IntegerLiteral;
        return;
    } else {
        const std::string one(1, parsers::toAscii(c));
        const auto match = c < 128 ? operatorTrie().lookup(one) : parsers::SymbolTrie::Match{};
        token.kind = static_cast<Symbol>(match.symbol); // Undefined holding the character
        advance();
    }
    if (ok())
        token.range.setLast(chPosition());
}

void JsonReader::scanString(Token& token, char32_t quote)
{
    token.kind = StringLiteral;
    token.quoted = true;
    advance();

    // A \u escape of a leading surrogate waits for its trailing half.
    char32_t pendingHigh = 0;
    const auto flushHigh = [&] {
        if (pendingHigh != 0) {
            const char32_t lone = pendingHigh;
            pendingHigh = 0;
            parsers::appendUtf8(token.decoded, lone); // throws EncodingException
        }
    };

    for (;;) {
        if (atEnd()) {
            flushHigh();
            return; // the string ends with the input
        }
        const char32_t c = ch();
        if (c == quote) {
            flushHigh();
            advance();
            return;
        }
        if (c == U'\n') {
            if (quote != U'`') {
                report(translated(u"Newline character encountered in non-backtick delimited string."));
                return;
            }
            flushHigh();
            token.decoded.push_back('\n');
            advance();
            continue;
        }
        if (c == U'\r') {
            if (quote != U'`') {
                report(translated(u"Carriage return character encountered in non-backtick delimited string."));
                return;
            }
            advance();
            continue;
        }
        if (c != U'\\') {
            flushHigh();
            parsers::appendUtf8(token.decoded, c);
            advance();
            continue;
        }

        advance();
        if (atEnd()) {
            flushHigh();
            return;
        }
        const char32_t e = ch();
        char simple = 0;
        switch (e) {
        case U'"':
        case U'/':
        case U'\\':
        case U'`':
            simple = static_cast<char>(e);
            break;
        case U'b':
            simple = 8;
            break;
        case U'f':
            simple = 12;
            break;
        case U'n':
            simple = 10;
            break;
        case U'r':
            simple = 13;
            break;
        case U't':
            simple = 9;
            break;
        case U'\n':
            advance(); // line continuation
            continue;
        case U'\r':
            advance();
            if (ch() == U'\n')
                advance();
            continue;
        case U'u':
        case U'x': { // older settings texts escaped non-ASCII characters as \xXXXX
            advance();
            char32_t value = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = parsers::hexDigitValue(ch());
                if (digit < 0) {
                    report(translated(u"Escape sequence \\u expected 4 hexadecimal digits."));
                    return;
                }
                value = value * 16 + static_cast<char32_t>(digit);
                advance();
            }
            if (value >= 0xD800 && value <= 0xDBFF) {
                flushHigh();
                pendingHigh = value;
            } else if (value >= 0xDC00 && value <= 0xDFFF && pendingHigh != 0) {
                const char32_t combined = 0x10000 + ((pendingHigh - 0xD800) << 10) + (value - 0xDC00);
                pendingHigh = 0;
                parsers::appendUtf8(token.decoded, combined);
            } else {
                flushHigh();
                parsers::appendUtf8(token.decoded, value);
            }
            continue;
        }
        default: {
            std::string character;
            parsers::appendUtf8(character, e);
            report(toUtf8(translate(u"Unknown escape sequence \\%0.").arg(fromUtf8(character)).str()));
            return;
        }
        }
        flushHigh();
        token.decoded.push_back(simple);
        advance();
    }
}

bool JsonReader::accept(Symbol symbol)
{
    if (!ok())
        return false;
    if (!started_)
        throw std::logic_error("Must call start() on the JSON parser");
    if (current_.kind != symbol)
        return false;
    shift(true);
    return true;
}

bool JsonReader::beginObject() { return openScope(BeginObject); }

bool JsonReader::beginArray() { return openScope(BeginArray); }

bool JsonReader::openScope(Symbol opener)
{
    if (ok() && started_ && current_.kind == opener && scopes_.size() >= kMaxNesting) {
        reportAt(current_.range.first(),
                 toUtf8(translate(u"Nesting deeper than %0 levels.").arg(kMaxNesting).str()));
        return false;
    }
    if (!accept(opener))
        return false;
    keyPending_ = false;
    scopes_.push_back(opener == BeginObject);
    return true;
}

bool JsonReader::endObject()
{
    if (!ok())
        return true;
    if (inObject())
        return closeScope(EndObject);
    reportAt(last_.range.first(), translated(u"endObject called when not within object scope"));
    return false;
}

bool JsonReader::endArray()
{
    if (!ok())
        return true;
    if (inArray())
        return closeScope(EndArray);
    reportAt(last_.range.first(), translated(u"endArray called when not within array scope"));
    return false;
}

bool JsonReader::inObject() const { return !scopes_.empty() && scopes_.back(); }

bool JsonReader::inArray() const { return !scopes_.empty() && !scopes_.back(); }

bool JsonReader::closeScope(Symbol closer)
{
    if (!ok())
        return false;
    if (keyPending_) {
        // A key without its value.
        if (current_.kind == closer)
            raiseUnexpected(current_);
        else if (current_.kind == Comma && lookahead_.kind == closer)
            raiseUnexpected(lookahead_);
        return false;
    }
    if (!accept(closer))
        return false;
    skipComma();
    scopes_.pop_back();
    return true;
}

void JsonReader::skipComma()
{
    if (!scopes_.empty() && current_.kind == Comma)
        shift(false);
}

void JsonReader::acceptKey()
{
    shift(true);
    last_.kind = Key;
    keyPending_ = true;
    shift(false); // the colon
}

bool JsonReader::matchKey(std::string_view name)
{
    if (!ok() || lookahead_.kind != Colon)
        return false;
    if (current_.kind != StringLiteral && current_.kind != Identifier)
        return false;
    if (tokenText(current_) != name)
        return false;
    acceptKey();
    return true;
}

bool JsonReader::readKey()
{
    if (!ok() || lookahead_.kind != Colon)
        return false;
    if (current_.kind != StringLiteral && current_.kind != Identifier)
        return false;
    acceptKey();
    return true;
}

bool JsonReader::expectKey()
{
    if (readKey())
        return true;
    raiseExpected(Key);
    return false;
}

bool JsonReader::readValue()
{
    if (!ok() || lookahead_.kind == Colon)
        return false;
    if (isScalar(current_.kind)) {
        keyPending_ = false;
        accept(current_.kind);
        skipComma();
        return true;
    }
    return beginArray() || beginObject();
}

bool JsonReader::expectValue()
{
    if (readValue())
        return true;
    raiseExpected(Value);
    return false;
}

bool JsonReader::readScalar(Symbol symbol)
{
    if (!isScalar(symbol))
        return false;
    if (!ok() || lookahead_.kind == Colon || current_.kind != symbol)
        return false;
    keyPending_ = false;
    accept(symbol);
    skipComma();
    return true;
}

bool JsonReader::readNull() { return readScalar(Null); }

bool JsonReader::readNumber() { return readScalar(IntegerLiteral) || readScalar(DoubleLiteral); }

bool JsonReader::expectNumber()
{
    if (readNumber())
        return true;
    raiseExpected(NumericLiteral);
    return false;
}

bool JsonReader::expectBeginObject()
{
    if (beginObject())
        return true;
    raiseExpected(BeginObject);
    return false;
}

bool JsonReader::expectEndObject()
{
    if (endObject())
        return true;
    raiseExpected(EndObject);
    return false;
}

bool JsonReader::expectEndArray()
{
    if (endArray())
        return true;
    raiseExpected(EndArray);
    return false;
}

bool JsonReader::skipValue()
{
    // One token per step until the value's own scope closes: no recursion,
    // whatever the nesting.
    const size_t depth = scopes_.size();
    if (!readValue())
        return false;
    while (ok() && scopes_.size() > depth) {
        if (inObject()) {
            if (!(keyPending_ ? readValue() : readKey()))
                expectEndObject();
        } else if (!readValue()) {
            expectEndArray();
        }
    }
    return true;
}

bool JsonReader::readNext()
{
    if (!started_)
        start();
    if (ok()) {
        bool done = false;
        if (scopes_.empty()) {
            // A lone scalar is a document only when it is the last token.
            if (lookahead_.kind == Undefined && readValue())
                done = true;
            else
                done = beginObject() || beginArray();
        } else if (inObject()) {
            done = (keyPending_ ? readValue() : readKey()) || endObject();
        } else {
            done = readValue() || endArray();
        }
        if (done && ok())
            return true;
    }
    // Raise only the first error: a later one would hide where the text broke.
    // An Undefined token that holds a character is a stray character, not
    // the end of the input.
    if (ok()) {
        if (current_.kind != Undefined || !current_.range.empty())
            raiseUnexpected(current_);
        else if (inObject())
            report(translated(u"Unexpected end of input, expected }"));
        else if (inArray())
            report(translated(u"Unexpected end of input, expected ]"));
    }
    last_ = Token{};
    return false;
}

std::string JsonReader::tokenText(const Token& token)
{
    if (!token.decoded.empty() || token.kind == StringLiteral || token.quoted)
        return token.decoded;
    return token.range.text();
}

void JsonReader::raiseUnexpected(const Token& token)
{
    const std::string text = token.range.text();
    ErrorInfo info{parsers::errc::kUnexpectedSymbol, ParserBase::locate(token.range.first()),
                   std::string("Unexpected symbol: ") + symbolName(token.kind) + " \"" + text + "\"."};
    setError(info);
    if (throwMode())
        throw UnexpectedSymbolError(std::move(info), token.kind, text);
}

void JsonReader::raiseExpected(Symbol expected)
{
    if (!ok())
        return;
    // Names the token found in place of the expected one, and stands there.
    const Token& found = current_;
    const std::string text = found.range.text();
    std::string message = text.empty() ? std::string("Expected ") + symbolName(expected)
                                       : std::string("Unexpected symbol: ") + symbolName(found.kind) + " \"" +
                                             text + "\". Expected " + symbolName(expected);
    ErrorInfo info{parsers::errc::kUnexpectedSymbol, ParserBase::locate(found.range.first()), std::move(message)};
    setError(info);
    if (throwMode())
        throw ExpectedSymbolError(std::move(info), found.kind, expected, text);
}

} // namespace zarn
