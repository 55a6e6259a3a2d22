/*
 * Cuts a JSON-like text into tokens. A call to next() swaps the current and previous token slots,
 * then scanToken() passes over blanks and comments and lets the first character choose between the
 * string, word and number scanners and a table of one-character operators. A token's range starts
 * out empty at its first character and is closed once the scanner has found the end. String
 * contents stay a view into the source until something forces a copy into decoded; tokenText()
 * hides that difference from callers. The remaining functions turn symbols into names and error
 * messages.
 */
#include "zarn/markup/parsers/JsonxLexer.h"

#include <array>
#include <vector>

#include "zarn/base/Format.h"
#include "zarn/base/Unicode.h"
#include "zarn/markup/parsers/CharArg.h"
#include "zarn/markup/parsers/CharClasses.h"
#include "zarn/markup/parsers/SymbolTrie.h"
#include "zarn/markup/parsers/Utf8.h"

namespace zarn::parsers::lang_jsonx {

namespace {

// The position in this list is the numeric value of the symbol, because symbolName() indexes it
// directly. Names must therefore stand in the same order as the Symbol values, the MIN and MAX
// markers included: Comma, for example, is found at index 12. Inserting a name in one place only
// shifts the names after it.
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
        for (;;) {
            const size_t separator = text.find(", ", start);
            // For the last name separator is npos, so the count is far too large and substr cuts
            // it at the end of the text.
            out.push_back(text.substr(start, separator - start));
            if (separator == std::string::npos)
                break;
            start = separator + 2;
        }
        return out;
    }();
    return names;
}

const SymbolTrie& operatorTrie()
{
    static const SymbolTrie trie = [] {
        SymbolTrie t;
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

// The operators are single characters: their trie answers once per character
// into a table.
const std::array<Symbol, 128>& operatorTable()
{
    static const std::array<Symbol, 128> table = [] {
        std::array<Symbol, 128> t{};
        for (size_t c = 0; c < t.size(); ++c) {
            const char one = static_cast<char>(c);
            std::string_view input(&one, 1);
            t[c] = static_cast<Symbol>(operatorTrie().match(input));
        }
        return t;
    }();
    return table;
}

const SymbolTrie& keywordTrie()
{
    static const SymbolTrie trie = [] {
        SymbolTrie t;
        t.insert("true", True);
        t.insert("false", False);
        t.insert("null", Null);
        return t;
    }();
    return trie;
}

std::string translated(const char16_t* text) { return toUtf8(translate(text).str()); }

} // namespace

// A value outside the list gives an empty string, never null, so the message functions can append
// the result unchecked.
const char* symbolName(Symbol symbol)
{
    const auto& names = symbolNames();
    const auto index = static_cast<size_t>(symbol);
    return index < names.size() ? names[index].c_str() : "";
}

std::string unexpectedSymbolMessage(Symbol symbol, const std::string& text)
{
    return std::string("Unexpected symbol: ") + symbolName(symbol) + " \"" + text + "\".";
}

// With text the message names both symbols: a comma found where a colon belongs gives: Unexpected
// symbol: Comma ",". Expected Colon. Without text there is nothing to quote, and just the expected
// symbol is named.
std::string expectedSymbolMessage(Symbol expected, Symbol found, const std::string& text)
{
    if (text.empty())
        return std::string("Expected ") + symbolName(expected);
    return std::string("Unexpected symbol: ") + symbolName(found) + " \"" + text + "\". Expected " +
           symbolName(expected);
}

void throwUnexpectedSymbol(const SourceLocation& location, Symbol symbol, std::string text)
{
    throw UnexpectedSymbolError<Symbol>(location, symbol, std::move(text));
}

void throwExpectedSymbol(const SourceLocation& location, Symbol expected, Symbol found, std::string text)
{
    throw ExpectedSymbolError<Symbol>(location, expected, found, std::move(text));
}

// The result is a view, not a copy. For a quoted token it points at the characters between the
// quotes, or into token.decoded when the contents had to be copied, and then it lasts only as long
// as that string is left alone. next() reuses the slot of a token on the second call after the one
// that filled it.
std::string_view tokenText(const Token& token)
{
    if (token.quoted) {
        if (token.verbatim.first())
            return {token.verbatim.first(), token.verbatim.size()};
        return token.decoded;
    }
    if (!token.range.first())
        return {};
    return {token.range.first(), token.range.size()};
}

Lexer::Lexer(SourceStack& source, Reporter* reporter) : ParserBase(source, reporter) {}

// Returns false when there is no token, either because an earlier error cleared ok() or because
// the input has ended. The token handed out before stays readable in previous_ for one more call.
bool Lexer::next()
{
    // The slot that comes back is reused, with its room for text.
    std::swap(previous_, token_);
    clear(*token_);
    if (!ok())
        return false;
    if (atEnd() && !flushPendingText()) {
        token_->range = SourceView(chPosition(), chPosition());
        return false;
    }
    return scanToken();
}

void Lexer::skipBlanksAndComments()
{
    for (;;) {
        // Runs of plain blanks go by without decoding them one by one.
        if (const char* limit = rawLimit()) {
            const char* p = chPosition();
            while (p < limit && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
                ++p;
            if (p != chPosition())
                skipTo(p);
        }
        // Takes the blanks the byte loop could not: those met when there is no raw limit, and
        // characters that isWhitespace() accepts beyond the four plain ones.
        while (!atEnd() && isWhitespace(ch()))
            advance();
        if (ch() == U'#') {
            while (!atEnd() && !isLineEnd(ch()))
                advance();
            advance();
            continue;
        }
        if (ch() != U'/' || atEnd())
            return;
        // The slash has to be consumed before the next character shows whether a comment follows,
        // and it is not put back.
        advance();
        if (ch() == U'/') {
            while (!atEnd() && !isLineEnd(ch()))
                advance();
            advance();
        } else if (ch() == U'*') {
            advance();
            while (!atEnd()) {
                // After a star only a slash is consumed here; any other character goes back to the
                // top of the loop. That lets a comment ending in two stars and a slash close: the
                // first star is passed, the second is tested afresh, and then the slash matches.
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
}

bool Lexer::scanToken()
{
    Token& token = *token_;
    clear(token);
    if (!ok())
        return false;

    skipBlanksAndComments();

    const char* start = chPosition();
    setTokenStart(start);
    // The empty range gives the token a place even if the input ends here or a scanner stops on an
    // error before closing it.
    token.range = SourceView(start, start);
    if (atEnd())
        return false; // Undefined with an empty range
    const char32_t c = ch();

    if (c == 3) {
        // The end of an included text.
        token.kind = EndInclude;
        flushPendingText();
        return true;
    }

    if (c == U'"' || c == U'\'' || c == U'`')
        scanString(c);
    else if (isLetter(c) || c == U'_' || c == U'$')
        scanWord();
    else if (isDigit(c) || isSign(c))
        scanNumber();
    else {
        // The table has 128 entries, so the test on c must come before the lookup.
        token.kind = c < 128 ? operatorTable()[c] : Undefined; // Undefined holding the character
        advance();
        closeRange(chPosition());
    }
    return ok();
}

// The token ran past the end of an included text: it ends with the text it
// started in.
void Lexer::closeRangeAcrossTexts(const char* last)
{
    SourceView& range = token_->range;
    const SourceFilePtr file = source().files()->find(range.first());
    const char* end = file ? file->end() : range.first();
    range.setLast(last >= range.first() && last <= end ? last : end);
}

// Extends the token over the bytes that accept() allows and closes its range, even when nothing
// was added. The caller has already consumed the first character. The slower branch tests ch() <
// 128 before narrowing it to a byte; without that U+0141 would be cut to 0x41 and pass for the
// letter A.
template <typename Accept>
void Lexer::scanRun(Accept accept)
{
    if (const char* limit = rawLimit()) {
        const char* p = chPosition();
        while (p < limit && accept(static_cast<unsigned char>(*p)))
            ++p;
        if (p != chPosition())
            skipTo(p);
    } else {
        while (!atEnd() && ch() < 128 && accept(static_cast<unsigned char>(ch())))
            advance();
    }
    closeRange(chPosition());
}

void Lexer::scanWord()
{
    advance(); // a letter, "_" or "$"
    scanRun(isWordByte);
    std::string_view word(token_->range.first(), token_->range.size());
    // match() strips what it consumed from word, so an empty rest means the whole word was used.
    // "true" leaves nothing and is a keyword; "truely" leaves "ly" and "tru" stops at a node with
    // symbol 0, so both are identifiers.
    const int32_t symbol = keywordTrie().match(word);
    token_->kind = (symbol != 0 && word.empty()) ? static_cast<Symbol>(symbol) : Identifier;
}

void Lexer::scanNumber()
{
    advance(); // a digit or a sign
    for (;;) {
        scanRun(isNumberByte);
        // A sign goes on with the word right after an exponent letter only.
        const char* last = token_->range.last();
        // last[-1] is the character just taken. In "1e-5" it is the e, so the minus joins the
        // number and the loop scans on; in "1-2" it is the 1, so the token ends there and the
        // minus starts the next one.
        if (!isSign(ch()) || atEnd() || (last[-1] != 'e' && last[-1] != 'E'))
            break;
        advance();
    }
    token_->kind = numberSymbol(std::string_view(token_->range.first(), token_->range.size()));
}

void Lexer::scanString(char32_t quote)
{
    Token& token = *token_;
    token.kind = StringLiteral;
    token.quoted = true;
    advance();

    // The text stays in the source while nothing changes it; the first escape
    // or malformed byte copies it out into decoded.
    const char* textFirst = chPosition();
    const char* textLast = textFirst;
    bool verbatim = true;
    // Switches the string from view to copy. The first call copies what has been passed so far;
    // later calls just return the buffer. It must run before anything is appended to decoded, or
    // the assignment would overwrite it.
    const auto decodedText = [&]() -> std::string& {
        if (verbatim) {
            token.decoded.assign(textFirst, textLast);
            verbatim = false;
        }
        return token.decoded;
    };
    const auto finish = [&] {
        if (verbatim)
            token.verbatim = SourceView(textFirst, textLast);
    };

    // A \u escape of a leading surrogate waits for its trailing half.
    char32_t pendingHigh = 0;
    // Must run before other text is appended and wherever the string ends, so that a high
    // surrogate without its partner is noticed at that point. The pending value is cleared before
    // the call that may throw.
    const auto flushHigh = [&] {
        if (pendingHigh != 0) {
            const char32_t lone = pendingHigh;
            pendingHigh = 0;
            utf8::appendCodePoint(lone, token.decoded); // throws EncodingException
        }
    };
    const auto quoteByte = static_cast<unsigned char>(quote);

    for (;;) {
        if (const char* limit = rawLimit()) {
            // Plain characters go by in runs; valid UTF-8 stands as it is.
            const char* p = chPosition();
            while (p < limit) {
                const auto b = static_cast<unsigned char>(*p);
                if (b >= 0x20 && b < 0x80) {
                    if (b == quoteByte || b == '\\')
                        break;
                    ++p;
                } else if (b >= 0x80) {
                    // Multi-byte characters are checked here, so a malformed one ends the run and
                    // is replaced further down, while well-formed ones stay part of the view.
                    const utf8::Decoded d = utf8::decode(p, limit);
                    if (d.status != utf8::Status::Ok)
                        break;
                    p += d.length;
                } else {
                    break;
                }
            }
            if (p != chPosition()) {
                // A pending surrogate implies that decoded is already in use, so only the copying
                // branch needs to flush it.
                if (verbatim) {
                    textLast = p;
                } else {
                    flushHigh();
                    token.decoded.append(chPosition(), p);
                }
                skipTo(p);
            }
        }

        if (atEnd()) {
            flushHigh();
            finish();
            break; // the string ends with the input
        }
        const char32_t c = ch();
        if (c == quote) {
            flushHigh();
            finish();
            advance();
            break;
        }
        if (c == U'\n') {
            if (quote != U'`') {
                syntaxError(translated(u"Newline character encountered in non-backtick delimited string."),
                            currentLocation());
                return;
            }
            std::string& text = decodedText();
            flushHigh();
            text.push_back('\n');
            advance();
            continue;
        }
        if (c == U'\r') {
            if (quote != U'`') {
                syntaxError(translated(u"Carriage return character encountered in non-backtick delimited string."),
                            currentLocation());
                return;
            }
            // A view cannot leave out a character, hence the switch to a copy. A CR LF pair in a
            // backtick string thus becomes a single LF, which the branch above appends.
            decodedText(); // dropped
            advance();
            continue;
        }
        if (c != U'\\') {
            // A control character or a malformed byte (read as U+FFFD).
            std::string& text = decodedText();
            flushHigh();
            utf8::appendCodePoint(c, text);
            advance();
            continue;
        }

        // From the first backslash on the value differs from the source text, so what came before
        // is copied while textLast still ends in front of the backslash.
        std::string& text = decodedText();
        advance();
        if (atEnd()) {
            flushHigh();
            break;
        }
        const char32_t e = ch();
        char simple = 0;
        switch (e) {
        case U'"':
        case U'/':
        case U'\\':
        case U'`': simple = static_cast<char>(e); break;
        case U'b': simple = 8; break;
        case U'f': simple = 12; break;
        case U'n': simple = 10; break;
        case U'r': simple = 13; break;
        case U't': simple = 9; break;
        case U'\n':
            advance(); // line continuation
            continue;
        case U'\r':
            // A CR LF pair after the backslash counts as one line end, and neither character
            // reaches the value.
            advance();
            if (ch() == U'\n' && !atEnd())
                advance();
            continue;
        case U'u':
        case U'x': { // variant texts escape characters as \xXXXX
            advance();
            // Exactly four digits are read: 0041 builds 0, 0, 4 and then 0x41, the letter A. A
            // fifth digit is ordinary text.
            char32_t value = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = atEnd() ? -1 : hexDigitValue(ch());
                if (digit < 0) {
                    syntaxError(translated(u"Escape sequence \\u expected 4 hexadecimal digits."), currentLocation());
                    return;
                }
                value = value * 16 + static_cast<char32_t>(digit);
                advance();
            }
            // Characters above U+FFFF arrive as two escapes. D83D is held back, and DE00 then
            // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A second high surrogate flushes the
            // first as a lone one, and a low one with nothing pending goes to appendCodePoint() by
            // itself.
            if (utf16::isHighSurrogate(value)) {
                flushHigh();
                pendingHigh = value;
            } else if (utf16::isLowSurrogate(value) && pendingHigh != 0) {
                const char32_t combined = 0x10000 + ((pendingHigh - 0xD800) << 10) + (value - 0xDC00);
                pendingHigh = 0;
                utf8::appendCodePoint(combined, text);
            } else {
                flushHigh();
                utf8::appendCodePoint(value, text);
            }
            continue;
        }
        default: {
            auto message = translate(u"Unknown escape sequence \\%0.");
            if (e < 0x80) {
                charArg(message, static_cast<char>(e));
            } else {
                std::string character;
                utf8::appendCodePoint(e, character);
                message.arg(fromUtf8(character));
            }
            syntaxError(toUtf8(message.str()), currentLocation());
            return;
        }
        }
        // Only the one-character escapes get here; the other cases continue the loop or return.
        flushHigh();
        text.push_back(simple);
        advance();
    }
    // The range takes in the quotes, while verbatim and decoded hold just what lies between them.
    closeRange(chPosition());
}

} // namespace zarn::parsers::lang_jsonx
