#include "zarn/markup/TextParser.h"

#include "zarn/base/Unicode.h"
#include "zarn/markup/JsonTokenizer.h"
#include "zarn/markup/parsers/CharClasses.h"

namespace zarn {

namespace {

bool isWordChar(int c) noexcept
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '+' ||
           c == '.';
}

using parsers::isDigit;

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view s) noexcept
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        return i > from;
    };
    if (i < s.size() && s[i] == '-')
        ++i;
    if (i < s.size() && s[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == s.size();
}

} // namespace

TextParser::TextParser(std::string_view text, Mode mode) : text_(text), mode_(mode)
{
    scan();
}

void TextParser::advanceChar() noexcept
{
    const char c = text_[pos_++];
    if (c == '\n') {
        ++line_;
        column_ = 0;
    } else if (c != '\r') {
        ++column_;
    }
}

void TextParser::skipWhite() noexcept
{
    for (int c = peek(); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = peek())
        advanceChar();
}

void TextParser::fail(const char* message)
{
    if (!characterError_) {
        characterError_ = true;
        if (message_.empty()) {
            message_ = message;
            errorLine_ = line_;
            errorColumn_ = column_;
        }
    }
    symbol_ = Symbol::End;
    symbolLine_ = line_;
    symbolColumn_ = column_;
}

bool TextParser::open(bool array)
{
    if (depth_ == kMaxDepth) {
        fail("nesting deeper than 64 levels");
        return false;
    }
    advanceChar();
    if (array)
        arrays_ |= uint64_t{1} << depth_;
    else
        arrays_ &= ~(uint64_t{1} << depth_);
    ++depth_;
    want_ = array ? Want::ValueOrClose : Want::KeyOrClose;
    symbol_ = array ? Symbol::ArrayBegin : Symbol::ObjectBegin;
    return true;
}

bool TextParser::close(bool array)
{
    if (depth_ == 0 || inArray() != array) {
        fail("unexpected character");
        return false;
    }
    advanceChar();
    --depth_;
    valueDone();
    symbol_ = array ? Symbol::ArrayEnd : Symbol::ObjectEnd;
    return true;
}

void TextParser::valueDone()
{
    want_ = depth_ == 0 ? Want::Nothing : Want::CommaOrClose;
}

bool TextParser::scanString(std::string& out)
{
    out.clear();
    advanceChar(); // the opening quote
    for (;;) {
        const int c = peek();
        if (c < 0) {
            fail("unterminated string");
            return false;
        }
        if (c < 0x20) {
            fail("control character in a string");
            return false;
        }
        advanceChar();
        if (c == '"')
            return true;
        if (c != '\\') {
            out.push_back(static_cast<char>(c));
            continue;
        }
        const int e = peek();
        if (e < 0) {
            fail("unterminated string");
            return false;
        }
        advanceChar();
        switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
            const auto unit = [this]() -> int {
                int value = 0;
                for (int k = 0; k < 4; ++k) {
                    const int next = peek();
                    const int h = next < 0 ? -1 : parsers::hexDigitValue(static_cast<char32_t>(next));
                    if (h < 0)
                        return -1;
                    advanceChar();
                    value = value * 16 + h;
                }
                return value;
            };
            const int first = unit();
            if (first < 0) {
                fail("invalid escape");
                return false;
            }
            char32_t code = static_cast<char32_t>(first);
            if (first >= 0xDC00 && first <= 0xDFFF) {
                fail("lone surrogate");
                return false;
            }
            if (first >= 0xD800 && first <= 0xDBFF) {
                if (peek() != '\\') {
                    fail("lone surrogate");
                    return false;
                }
                advanceChar();
                if (peek() != 'u') {
                    fail("lone surrogate");
                    return false;
                }
                advanceChar();
                const int second = unit();
                if (second < 0xDC00 || second > 0xDFFF) {
                    fail("lone surrogate");
                    return false;
                }
                code = 0x10000 + ((static_cast<char32_t>(first) - 0xD800) << 10) +
                       (static_cast<char32_t>(second) - 0xDC00);
            }
            utf8::appendCodePoint(out, code);
            break;
        }
        default: fail("invalid escape"); return false;
        }
    }
}

bool TextParser::scanWord()
{
    const std::size_t from = pos_;
    while (isWordChar(peek()))
        advanceChar();
    const std::string_view word = text_.substr(from, pos_ - from);
    if (word.empty() || !(word == "true" || word == "false" || word == "null" || isJsonNumber(word))) {
        fail("invalid value");
        return false;
    }
    token_.assign(word);
    return true;
}

void TextParser::scan()
{
    if (characterError_) {
        symbol_ = Symbol::End;
        return;
    }
    for (;;) {
        skipWhite();
        symbolLine_ = line_;
        symbolColumn_ = column_;
        const int c = peek();
        if (c < 0) {
            if (want_ == Want::Nothing)
                symbol_ = Symbol::End;
            else
                fail("unexpected end of text");
            return;
        }
        switch (want_) {
        case Want::Nothing: fail("unexpected character after the value"); return;
        case Want::Colon:
            if (c != ':') {
                fail("unexpected character");
                return;
            }
            advanceChar();
            want_ = Want::Value;
            continue;
        case Want::CommaOrClose:
            if (c == ',') {
                advanceChar();
                want_ = inArray() ? Want::Value : Want::Key;
                continue;
            }
            if (c == ']' || c == '}')
                close(c == ']');
            else
                fail("unexpected character");
            return;
        case Want::KeyOrClose:
        case Want::Key:
            if (c == '}' && want_ == Want::KeyOrClose) {
                close(false);
            } else if (c == '"') {
                if (scanString(key_)) {
                    symbol_ = Symbol::MemberName;
                    want_ = Want::Colon;
                }
            } else {
                fail("unexpected character");
            }
            return;
        case Want::ValueOrClose:
            if (c == ']') {
                close(true);
                return;
            }
            [[fallthrough]];
        case Want::Value:
            if (c == '{' || c == '[') {
                open(c == '[');
            } else if (c == '"') {
                if (scanString(token_)) {
                    symbol_ = Symbol::Scalar;
                    valueDone();
                }
            } else if (scanWord()) {
                symbol_ = Symbol::Scalar;
                valueDone();
            }
            return;
        }
    }
}

bool TextParser::accept(Symbol symbol)
{
    if (symbol_ != symbol)
        return false;
    next();
    return true;
}

bool TextParser::expect(Symbol symbol)
{
    if (accept(symbol))
        return true;
    expectFailed_ = true;
    if (message_.empty()) {
        message_ = kUnexpectedSymbol;
        errorLine_ = symbolLine_;
        errorColumn_ = symbolColumn_;
    }
    if (mode_ == Mode::Throwing)
        throw JsonParserException(kUnexpectedSymbol, 0, symbolLine_, symbolColumn_);
    return false;
}

void TextParser::next()
{
    if (symbol_ != Symbol::End)
        scan();
}

void TextParser::skipValue()
{
    if (symbol_ != Symbol::ObjectBegin && symbol_ != Symbol::ArrayBegin) {
        if (symbol_ == Symbol::Scalar)
            next();
        return;
    }
    unsigned level = 0;
    do {
        if (symbol_ == Symbol::ObjectBegin || symbol_ == Symbol::ArrayBegin)
            ++level;
        else if (symbol_ == Symbol::ObjectEnd || symbol_ == Symbol::ArrayEnd)
            --level;
        next();
    } while (level > 0 && symbol_ != Symbol::End);
}

void TextParser::finish()
{
    while (symbol_ != Symbol::End)
        next();
}

} // namespace zarn
