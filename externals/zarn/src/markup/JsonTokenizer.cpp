#include "zarn/markup/JsonTokenizer.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zarn/base/Unicode.h"
#include "zarn/markup/parsers/CharClasses.h"

namespace zarn {

namespace {

// The states of one step; the comments name where the tokenizer stands.
enum State : int32_t {
    kStart = 0,          // the one top-level value is expected
    kArrayNext = 1,      // after "," in an array
    kValue = 2,          // after "[" or ":"
    kAfterValue = 3,     // a value is complete
    kObjectFirst = 4,    // after "{"
    kObjectNext = 5,     // after "," in an object
    kKeyStart = 7,       // after the quote of a key
    kKeyEscape = 8,      // after "\" in a key
    kStringEscape = 9,   // after "\" in a string
    kKey = 10,           // inside a quoted key
    kAfterKey = 11,      // a key is complete, ":" is expected
    kBareKey = 12,       // inside an unquoted key
    kMinus = 13,         // after a leading "-"
    kZero = 14,          // after a leading "0"
    kDigits = 15,        // integer digits
    kFraction = 16,      // after "." and its digits
    kExponentSign = 17,  // after "e" or "E"
    kExponent = 18,      // exponent digits
    kHexDigits = 19,     // after "0x"
    kStringStart = 20,   // after the quote of a string
    kString = 21,        // inside a string
    kTrue = 22,          // "t" read; 23, 24 then 25 after "true"
    kTrueEnd = 25,
    kFalse = 26,         // "f" read; 27 to 29, then 30 after "false"
    kFalseEnd = 30,
    kNull = 31,          // "n" read; 32, 33 then 34 after "null"
    kNullEnd = 34,
};

enum CommentMode : uint8_t { kNoComment = 0, kSlash = 1, kLineComment = 2, kBlockComment = 3, kBlockStar = 4 };

constexpr bool isBlank(unsigned char b) { return b == ' ' || b == '\t' || b == '\n' || b == '\r'; }
using parsers::isDigit;
using parsers::isHexDigit;
constexpr bool isKeyStart(unsigned char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b == '_'; }
constexpr bool isKeyByte(unsigned char b) { return isKeyStart(b) || isDigit(b); }
// Worth of a \u digit; any other byte counts 0.
constexpr unsigned hexValue(unsigned char b)
{
    if (isDigit(b))
        return b - '0';
    if (b >= 'a' && b <= 'f')
        return b - 'a' + 10;
    if (b >= 'A' && b <= 'F')
        return b - 'A' + 10;
    return 0;
}

// The first byte from p on that a key or string does not simply take: the
// quote, the backslash, and the line ends, which move the position.
const char* textRun(const char* p, const char* last)
{
#if defined(__SSE2__)
    // Sixteen bytes at a time, as the value reader scans its texts.
    while (last - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i stops =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
                         _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(stops));
        if (mask != 0)
            return p + std::countr_zero(mask);
        p += 16;
    }
#endif
    while (p < last && *p != '"' && *p != '\\' && *p != '\n' && *p != '\r')
        ++p;
    return p;
}

// The first byte from p on that a number does not simply take.
template <typename IsDigit>
const char* digitRun(const char* p, const char* last, IsDigit isDigit)
{
    while (p < last && isDigit(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// Key and string states read "/" as an ordinary byte.
constexpr bool readsComments(int32_t state)
{
    return state != kKeyStart && state != kKeyEscape && state != kStringEscape && state != kKey &&
           state != kStringStart && state != kString;
}

} // namespace

JsonTokenizer::JsonTokenizer(Callback callback, void* user, TokenBuffer buffer)
    : callback_(callback), user_(user), fixed_(buffer == TokenBuffer::Fixed)
{
}

int JsonTokenizer::step(unsigned char byte)
{
    if (flags_ & kError)
        return 1;
    if (commentMode_ != kNoComment || (byte == '/' && readsComments(state_))) {
        switch (commentMode_) {
        case kNoComment: commentMode_ = kSlash; return 0;
        case kSlash:
            if (byte == '/') {
                commentMode_ = kLineComment;
                return 0;
            }
            if (byte == '*') {
                commentMode_ = kBlockComment;
                return stepTable(' '); // a block comment separates tokens
            }
            commentMode_ = kNoComment;
            return fail(); // a lone "/" is never valid outside strings
        case kLineComment:
            if (byte == '\n' || byte == '\r')
                commentMode_ = kNoComment;
            return 0;
        case kBlockComment:
            if (byte == '*')
                commentMode_ = kBlockStar;
            return 0;
        case kBlockStar:
            if (byte == '/')
                commentMode_ = kNoComment;
            else if (byte != '*')
                commentMode_ = kBlockComment;
            return 0;
        }
    }
    return stepTable(byte);
}

int JsonTokenizer::open(bool array)
{
    if (depth_ >= kMaxDepth)
        return fail();
    if (array)
        scopes_ |= uint64_t{1} << depth_;
    else
        scopes_ &= ~(uint64_t{1} << depth_);
    ++depth_;
    state_ = array ? kValue : kObjectFirst;
    emit(array ? JsonEventKind::BeginArray : JsonEventKind::BeginObject);
    return 0;
}

int JsonTokenizer::close(bool array)
{
    if (depth_ == 0 || inArray() != array)
        return fail();
    --depth_;
    state_ = kAfterValue;
    emit(array ? JsonEventKind::EndArray : JsonEventKind::EndObject);
    return 0;
}

int JsonTokenizer::valueEnd(unsigned char byte, JsonValueType pending)
{
    const auto emitPending = [&] {
        if (pending != JsonValueType::None) {
            valueType_ = pending;
            emit(JsonEventKind::Value);
        }
    };
    if (isBlank(byte) || byte == 0) {
        emitPending();
        state_ = kAfterValue;
        return 0;
    }
    switch (byte) {
    case ',':
        emitPending();
        state_ = inArray() ? kArrayNext : kObjectNext;
        return 0;
    case ']':
    case '}':
        if (depth_ == 0 || inArray() != (byte == ']'))
            return fail();
        emitPending();
        return close(byte == ']');
    default: return fail();
    }
}

bool JsonTokenizer::appendCodePoint(char32_t c)
{
    char bytes[4];
    const size_t count = utf8::encode(c, bytes);
    for (size_t i = 0; i < count; ++i)
        if (!append(bytes[i]))
            return false;
    return true;
}

bool JsonTokenizer::flushHighSurrogate()
{
    if (pendingHigh_ == 0)
        return true;
    pendingHigh_ = 0;
    return appendCodePoint(utf8::kReplacement); // a leading half alone
}

// A \u unit: surrogate pairs make one character, halves alone U+FFFD.
bool JsonTokenizer::appendEscapedUnit(char32_t unit)
{
    if (utf16::isLowSurrogate(unit) && pendingHigh_ != 0) {
        const char32_t c = 0x10000 + ((char32_t(pendingHigh_) - 0xD800) << 10) + (unit - 0xDC00);
        pendingHigh_ = 0;
        return appendCodePoint(c);
    }
    if (!flushHighSurrogate())
        return false;
    if (utf16::isHighSurrogate(unit)) {
        pendingHigh_ = static_cast<uint16_t>(unit);
        return true;
    }
    return appendCodePoint(unit); // a trailing half alone becomes U+FFFD
}

int JsonTokenizer::escape(unsigned char byte, int back)
{
    if (escapeCount_ == 0) {
        char simple = 0;
        switch (byte) {
        case '"': simple = '"'; break;
        case '/': simple = '/'; break;
        case '\\': simple = '\\'; break;
        case 'b': simple = '\b'; break;
        case 'f': simple = '\f'; break;
        case 'n': simple = '\n'; break;
        case 'r': simple = '\r'; break;
        case 't': simple = '\t'; break;
        case 'u':
            accumulator_ = 0;
            escapeCount_ = 1;
            return 0;
        default: return fail();
        }
        if (!flushHighSurrogate() || !append(simple))
            return fail();
        escapeCount_ = 5;
    } else {
        accumulator_ = static_cast<uint16_t>(accumulator_ * 16 + hexValue(byte));
        if (++escapeCount_ < 5)
            return 0;
        if (!appendEscapedUnit(accumulator_))
            return fail();
    }
    state_ = back;
    return 0;
}

int JsonTokenizer::stepTable(unsigned char byte)
{
    switch (state_) {
    case kStart:
    case kArrayNext:
    case kValue:
        clearToken();
        switch (byte) {
        case '"': state_ = kStringStart; return 0;
        case '-':
            append('-');
            state_ = kMinus;
            return 0;
        case '0':
            append('0');
            state_ = kZero;
            return 0;
        case '[': return open(true);
        case '{': return open(false);
        case ']':
            if (state_ == kArrayNext)
                return fail(); // no trailing comma in arrays
            return close(true);
        case 't': state_ = kTrue; return 0;
        case 'f': state_ = kFalse; return 0;
        case 'n': state_ = kNull; return 0;
        default:
            if (byte >= '1' && byte <= '9') {
                append(static_cast<char>(byte));
                state_ = kDigits;
                return 0;
            }
            return isBlank(byte) ? 0 : fail();
        }
    case kAfterValue:
        if (isBlank(byte))
            return 0;
        return valueEnd(byte, JsonValueType::None);
    case kObjectFirst:
    case kObjectNext:
        if (byte == '}')
            return close(false); // so a trailing comma before "}" is taken
        if (byte == '"') {
            clearToken();
            flags_ &= static_cast<uint8_t>(~kUnquotedKey);
            pendingHigh_ = 0;
            state_ = kKeyStart;
            return 0;
        }
        if (isKeyStart(byte)) {
            clearToken();
            append(static_cast<char>(byte));
            flags_ |= kUnquotedKey;
            state_ = kBareKey;
            return 0;
        }
        return isBlank(byte) ? 0 : fail();
    case kKeyStart:
    case kKey:
        if (byte == '"') {
            if (!flushHighSurrogate())
                return fail();
            state_ = kAfterKey;
            emit(JsonEventKind::Key);
            return 0;
        }
        state_ = kKey;
        if (byte == '\\') {
            escapeCount_ = 0;
            state_ = kKeyEscape;
            return 0;
        }
        return flushHighSurrogate() && append(static_cast<char>(byte)) ? 0 : fail();
    case kAfterKey:
        if (byte == ':') {
            state_ = kValue;
            return 0;
        }
        return isBlank(byte) ? 0 : fail();
    case kBareKey:
        if (isKeyByte(byte))
            return append(static_cast<char>(byte)) ? 0 : fail();
        if (byte == ':') {
            state_ = kValue;
            emit(JsonEventKind::Key);
            return 0;
        }
        if (isBlank(byte)) {
            state_ = kAfterKey;
            emit(JsonEventKind::Key);
            return 0;
        }
        return fail();
    case kKeyEscape: return escape(byte, kKey);
    case kStringEscape: return escape(byte, kString);
    case kStringStart:
    case kString:
        if (state_ == kStringStart) {
            clearToken();
            pendingHigh_ = 0;
            state_ = kString;
        }
        if (byte == '"') {
            if (!flushHighSurrogate())
                return fail();
            valueType_ = JsonValueType::String;
            state_ = kAfterValue;
            emit(JsonEventKind::Value);
            return 0;
        }
        if (byte == '\\') {
            escapeCount_ = 0;
            state_ = kStringEscape;
            return 0;
        }
        return flushHighSurrogate() && append(static_cast<char>(byte)) ? 0 : fail();
    case kMinus:
        if (byte == '0' || (byte >= '1' && byte <= '9')) {
            state_ = byte == '0' ? kZero : kDigits;
            return append(static_cast<char>(byte)) ? 0 : fail();
        }
        return fail();
    case kZero:
        if (byte == '.' || byte == 'x') {
            state_ = byte == '.' ? kFraction : kHexDigits;
            return append(static_cast<char>(byte)) ? 0 : fail();
        }
        return valueEnd(byte, JsonValueType::Number); // so "01" fails
    case kDigits:
        if (isDigit(byte) || byte == '.') {
            if (byte == '.')
                state_ = kFraction;
            return append(static_cast<char>(byte)) ? 0 : fail();
        }
        return valueEnd(byte, JsonValueType::Number); // an exponent needs a fraction
    case kFraction:
        if (isDigit(byte) || byte == 'e' || byte == 'E') {
            if (!isDigit(byte))
                state_ = kExponentSign;
            return append(static_cast<char>(byte)) ? 0 : fail();
        }
        return valueEnd(byte, JsonValueType::Number);
    case kExponentSign:
        if (byte == '+' || byte == '-' || isDigit(byte)) {
            state_ = kExponent;
            return append(static_cast<char>(byte)) ? 0 : fail();
        }
        return fail();
    case kExponent:
        if (isDigit(byte))
            return append(static_cast<char>(byte)) ? 0 : fail();
        if (isBlank(byte) || byte == 0 || byte == ',' || byte == ']' || byte == '}')
            return valueEnd(byte, JsonValueType::Number);
        return fail();
    case kHexDigits:
        if (isHexDigit(byte))
            return append(static_cast<char>(byte)) ? 0 : fail();
        return valueEnd(byte, JsonValueType::Number);
    case kTrueEnd: return valueEnd(byte, JsonValueType::True);
    case kFalseEnd: return valueEnd(byte, JsonValueType::False);
    case kNullEnd: return valueEnd(byte, JsonValueType::Null);
    default: {
        // The letters after the first of true, false and null, one state each
        // (25 and 30 end their words above).
        static constexpr char kNextLetter[] = {'r', 'u', 'e', 0, 'a', 'l', 's', 'e', 0, 'u', 'l', 'l'};
        if (state_ < kTrue || state_ >= kNullEnd)
            return fail();
        const char letter = kNextLetter[state_ - kTrue];
        if (letter == 0 || byte != static_cast<unsigned char>(letter))
            return fail();
        ++state_;
        return 0;
    }
    }
}

bool JsonTokenizer::complete() const
{
    return state_ == kAfterValue && depth_ == 0 && (flags_ & kError) == 0;
}

inline bool JsonTokenizer::betweenTokens() const
{
    // Inside a comment a line end may end it.
    return (state_ <= kObjectNext || state_ == kAfterKey) && commentMode_ == kNoComment && (flags_ & kError) == 0;
}

inline bool JsonTokenizer::appendRun(const char* first, size_t count, size_t& taken)
{
    if (!fixed_) {
        token_.append(first, count);
        taken = count;
        return true;
    }
    taken = std::min(count, kFixedTokenSize - fixedSize_);
    std::memcpy(fixedToken_ + fixedSize_, first, taken);
    fixedSize_ += taken;
    return taken == count;
}

inline const char* JsonTokenizer::runEnd(const char* p, const char* last)
{
    if ((flags_ & kError) != 0 || commentMode_ != kNoComment)
        return p;
    switch (state_) {
    case kStringStart:
    case kString:
    case kKeyStart:
    case kKey: {
        const char* const stop = textRun(p, last);
        if (stop == p)
            return p;
        // What the step of the run's first byte does before it appends.
        if (state_ == kStringStart) {
            clearToken();
            pendingHigh_ = 0;
        }
        state_ = state_ == kStringStart || state_ == kString ? kString : kKey;
        return flushHighSurrogate() ? stop : nullptr;
    }
    case kDigits:
    case kFraction:
    case kExponent: return digitRun(p, last, isDigit);
    case kHexDigits: return digitRun(p, last, isHexDigit);
    default: return p;
    }
}

JsonParseResult JsonTokenizer::parseText(const char* first, const char* last, JsonTokenizer& tokenizer)
{
    JsonParseResult result;
    int32_t line = 1;
    int32_t column = 0;
    int code = 0;
    const auto pass = [&](char c) {
        if (c == '\n') {
            column = 0;
            ++line;
        } else if (c != '\r') {
            ++column;
        }
    };
    const char* p = first;
    while (p < last) {
        // Runs that steps would only append to a key, string or number, or
        // pass over between tokens, are taken whole; every other byte is one
        // step, so events see the position of the byte that made them.
        if (const char* const stop = tokenizer.runEnd(p, last); stop != p) {
            size_t taken = 0;
            if (stop == nullptr || !tokenizer.appendRun(p, static_cast<size_t>(stop - p), taken)) {
                // The byte that did not fit fails, as its step would.
                p += taken;
                column += static_cast<int32_t>(taken);
                tokenizer.setPosition(p, static_cast<uint64_t>(p - first), line, column);
                code = tokenizer.fail();
                break;
            }
            column += static_cast<int32_t>(taken); // no line end in a run
            p = stop;
            continue;
        }
        if (tokenizer.betweenTokens() && isBlank(static_cast<unsigned char>(*p))) {
            // All that their steps would do: before a value, clear the token.
            if (tokenizer.state_ <= kValue)
                tokenizer.clearToken();
            do
                pass(*p++);
            while (p < last && isBlank(static_cast<unsigned char>(*p)));
            continue;
        }
        tokenizer.setPosition(p, static_cast<uint64_t>(p - first), line, column);
        code = tokenizer.step(static_cast<unsigned char>(*p));
        if (code != 0)
            break;
        pass(*p++);
    }
    const char* const end = code != 0 ? nullptr : last;
    if (end)
        tokenizer.setPosition(end, static_cast<uint64_t>(end - first), line, column);
    // The final NUL ends a value like a blank; after a failure it fails too.
    const int finalCode = tokenizer.step(0);
    if (code == 0)
        code = finalCode;
    // One whole value: anything else (a string, key or value left open, an
    // open object or array, no value at all) fails at the end of the text.
    if (code == 0 && !tokenizer.complete())
        code = tokenizer.fail();
    result.code = code;
    result.line = line;
    result.column = column;
    return result;
}

} // namespace zarn
