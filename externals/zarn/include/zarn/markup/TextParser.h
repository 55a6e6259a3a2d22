#pragma once
// zarn::TextParser: a pull tokenizer for JSON over a narrow text, for readers
// that walk a small grammar with accept and expect. The text is checked
// character by character as it is read (one top-level value, at most 64
// levels of nesting); a rejected character ends the symbols and is kept as a
// status that the caller reads after its walk. Lines and columns count from
// 0; a line feed starts a new line and a carriage return takes no column.

#include <cstdint>
#include <string>
#include <string_view>

namespace zarn {

class TextParser {
public:
    enum class Symbol : int { ObjectBegin, ObjectEnd, ArrayBegin, ArrayEnd, MemberName, Scalar, End };

    // Throwing: a failed expect raises JsonParserException; Recording: it
    // only records the error.
    enum class Mode { Recording, Throwing };

    static constexpr unsigned kMaxDepth = 64;
    static constexpr const char* kUnexpectedSymbol = "expect: unexpected symbol";

    // The text must outlive the parser.
    explicit TextParser(std::string_view text, Mode mode = Mode::Throwing);

    Symbol symbol() const noexcept { return symbol_; }
    // The text of the current scalar (strings unescaped, UTF-8).
    const std::string& tokenText() const noexcept { return token_; }
    // The name of the last member name taken or current.
    const std::string& key() const noexcept { return key_; }
    // Where the current symbol starts; after a character error, where it lies.
    int32_t line() const noexcept { return symbolLine_; }
    int32_t column() const noexcept { return symbolColumn_; }

    // Takes the current symbol when it is the given one.
    bool accept(Symbol symbol);
    // accept, or the error "expect: unexpected symbol" (raised in the
    // throwing mode); false on mismatch.
    bool expect(Symbol symbol);
    // Takes the current symbol, whatever it is (nothing at the end).
    void next();
    // Takes one value: a whole object or array, or one scalar.
    void skipValue();
    // Reads on to the end of the text, so that a rejected character anywhere
    // is known.
    void finish();

    // A character of the text was rejected.
    bool characterError() const noexcept { return characterError_; }
    // A failed expect was recorded (recording mode).
    bool expectFailed() const noexcept { return expectFailed_; }
    // The first error's text, line and column; empty when none.
    const std::string& message() const noexcept { return message_; }
    int32_t errorLine() const noexcept { return errorLine_; }
    int32_t errorColumn() const noexcept { return errorColumn_; }

private:
    // What the grammar allows next at the character level.
    enum class Want { Value, ValueOrClose, KeyOrClose, Key, Colon, CommaOrClose, Nothing };

    void scan();
    void fail(const char* message);
    int peek() const noexcept { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
    void advanceChar() noexcept;
    void skipWhite() noexcept;
    bool open(bool array);
    bool close(bool array);
    void valueDone();
    bool scanString(std::string& out);
    bool scanWord();
    bool inArray() const noexcept { return depth_ > 0 && ((arrays_ >> (depth_ - 1)) & 1u) != 0; }

    std::string_view text_;
    Mode mode_;
    std::size_t pos_ = 0;
    int32_t line_ = 0;
    int32_t column_ = 0;
    Want want_ = Want::Value;
    unsigned depth_ = 0;
    uint64_t arrays_ = 0; // bit d set: level d + 1 is an array
    Symbol symbol_ = Symbol::End;
    int32_t symbolLine_ = 0;
    int32_t symbolColumn_ = 0;
    std::string token_;
    std::string key_;
    bool characterError_ = false;
    bool expectFailed_ = false;
    std::string message_;
    int32_t errorLine_ = 0;
    int32_t errorColumn_ = 0;
};

} // namespace zarn
