#pragma once
// zarn::JsonTokenizer: a push tokenizer for relaxed JSON, fed one byte at a
// time (parseText takes the plain bytes of keys, texts, numbers and blanks in
// runs, to the same effect). It reports structure through a callback (objects
// and arrays opened and closed, keys, values with their type) and keeps only
// a small state: the nesting (at most 64 levels) is a 64-bit set, not a stack. Relaxed means
// "//" and "/* */" comments, unquoted identifier keys, hexadecimal numbers
// after "0x" and a trailing comma before "}". One top-level value.
//
// Two variants differ in the token buffer: a growable one, and a fixed one of
// 127 bytes that allocates nothing and refuses (fails the step on) a longer
// key, string or number.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "zarn/base/Exception.h"

namespace zarn {

enum class JsonEventKind : int32_t { BeginObject = 0, EndObject = 1, BeginArray = 2, EndArray = 3, Key = 4, Value = 5 };

enum class JsonValueType : int32_t { None = 0, String = 1, Number = 2, True = 3, False = 4, Null = 5 };

// code 0 success, 1 error; the line (from 1) and column (from 0) of the byte
// that failed, or of the end of the text.
struct JsonParseResult {
    int32_t code = 0;
    int32_t line = 0;
    int32_t column = 0;
};

// The error of a reader that records the tokenizer's events: the message and
// the step result, line and column at the time of the error. Bad text is the
// caller's input, not a fault of the program, so it writes no log line.
class JsonParserException : public Exception {
public:
    JsonParserException(const std::string& message, int32_t stepResult, int32_t line, int32_t column)
        : Exception(fromUtf8(message), NoLog{}), stepResult_(stepResult), line_(line), column_(column)
    {
    }
    int32_t stepResult() const noexcept { return stepResult_; }
    int32_t line() const noexcept { return line_; }
    int32_t column() const noexcept { return column_; }

private:
    int32_t stepResult_;
    int32_t line_;
    int32_t column_;
};

class JsonTokenizer {
public:
    // Called from inside step; reads the token, the value type and the
    // position from the tokenizer. What it throws leaves step.
    using Callback = void (*)(JsonEventKind kind, const JsonTokenizer& tokenizer, void* user);

    enum class TokenBuffer { Growable, Fixed };
    static constexpr size_t kFixedTokenSize = 127;
    static constexpr unsigned kMaxDepth = 64;

    explicit JsonTokenizer(Callback callback, void* user = nullptr, TokenBuffer buffer = TokenBuffer::Growable);

    // 0 to go on, 1 on error. Errors are sticky: every later step fails too.
    int step(unsigned char byte);

    // Feeds the text and a final NUL; code 1 when a step failed or the text
    // did not hold one whole value (an unfinished value or string, open
    // objects or arrays). Line and column are those of the failing byte, or
    // of the end of the text.
    static JsonParseResult parseText(const char* first, const char* last, JsonTokenizer& tokenizer);

    // Whether the bytes fed so far hold one whole value and nothing failed.
    bool complete() const;

    // The key, string (escapes resolved, UTF-8) or number as written.
    std::string_view token() const
    {
        return fixed_ ? std::string_view(fixedToken_, fixedSize_) : std::string_view(token_);
    }
    JsonValueType valueType() const { return valueType_; }
    bool keyUnquoted() const { return (flags_ & kUnquotedKey) != 0; }
    unsigned depth() const { return depth_; }
    bool failed() const { return (flags_ & kError) != 0; }
    void* user() const { return user_; }

    // Where the byte being fed lies; set by the driver before each step.
    void setPosition(const char* pointer, uint64_t offset, int32_t line, int32_t column)
    {
        pointer_ = pointer;
        offset_ = offset;
        line_ = line;
        column_ = column;
    }
    const char* pointer() const { return pointer_; }
    uint64_t offset() const { return offset_; }
    int32_t line() const { return line_; }
    int32_t column() const { return column_; }

private:
    static constexpr uint8_t kError = 1;
    static constexpr uint8_t kUnquotedKey = 2;

    int fail()
    {
        flags_ |= kError;
        return 1;
    }
    void clearToken()
    {
        token_.clear();
        fixedSize_ = 0;
    }
    bool append(char c)
    {
        if (!fixed_) {
            token_.push_back(c);
            return true;
        }
        if (fixedSize_ == kFixedTokenSize)
            return false; // never cut a token short without saying so
        fixedToken_[fixedSize_++] = c;
        return true;
    }
    bool appendCodePoint(char32_t c);
    bool appendEscapedUnit(char32_t unit);
    bool flushHighSurrogate();
    void emit(JsonEventKind kind) { callback_(kind, *this, user_); }
    bool inArray() const { return depth_ > 0 && ((scopes_ >> (depth_ - 1)) & 1) != 0; }
    // The end of the bytes from p on that steps would only append to the
    // token (p when there are none); nullptr when the step of the first byte
    // would fail. Leaves the state its first byte's step would. (These three
    // are defined beside parseText, their one caller.)
    inline const char* runEnd(const char* p, const char* last);
    // Appends a run; taken says how many of its bytes fitted.
    inline bool appendRun(const char* first, size_t count, size_t& taken);
    // Whether a blank would be passed over and nothing else.
    inline bool betweenTokens() const;
    int stepTable(unsigned char byte);
    int open(bool array);
    int close(bool array);
    int valueEnd(unsigned char byte, JsonValueType pending);
    int escape(unsigned char byte, int back);

    Callback callback_;
    void* user_;
    bool fixed_;
    int32_t state_ = 0;
    uint16_t depth_ = 0;
    uint64_t scopes_ = 0;
    uint8_t escapeCount_ = 0;
    uint16_t accumulator_ = 0;
    uint16_t pendingHigh_ = 0; // a \u escape of a leading surrogate, waiting for its partner
    uint8_t commentMode_ = 0;
    uint8_t flags_ = 0;
    JsonValueType valueType_ = JsonValueType::None;
    std::string token_;
    char fixedToken_[kFixedTokenSize];
    size_t fixedSize_ = 0;
    const char* pointer_ = nullptr;
    uint64_t offset_ = 0;
    int32_t line_ = 1;
    int32_t column_ = 0;
};

} // namespace zarn
