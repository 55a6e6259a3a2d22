#pragma once
// Streaming JSON writer: keys, values and nesting are written as they come,
// into a narrow string or a file; both give the same text. With an indent
// every key and nested container starts a new line; with 0 the text is one
// line. Texts are UTF-8 and pass unchanged apart from escaping.
//
// Misuse throws: a key outside every container or one end too many is a
// std::logic_error, nesting beyond 255 levels a std::out_of_range.

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "zarn/base/String.h"

namespace zarn {

class FileHandle;

class JsonWriter {
public:
    // Appends to out, which must outlive the writer.
    explicit JsonWriter(std::string& out, uint16_t indent = 0);
    // Writes to the open file at its position; call flush() before closing it.
    explicit JsonWriter(FileHandle& file, uint16_t indent = 0);
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;
    // Flushes what a file writer still holds; errors are lost here, so call
    // flush() first when they matter.
    ~JsonWriter();

    // Keys made of identifier characters go unquoted; relaxed mode also
    // writes identifier-like strings unquoted and, when indented, no commas.
    void setBareKeys(bool on) noexcept { bareKeys_ = on; }
    void setRelaxed(bool on) noexcept { relaxed_ = on; }

    // "," when the current level already holds an element.
    void putSeparator();
    void putKey(std::string_view key);

    // An object or array as the next element; after a key, as its value.
    void beginObject();
    void beginObject(std::string_view key);
    void beginArray();
    void beginArray(std::string_view key);
    void endObject();
    void endArray();

    // Values after a key, or after putSeparator() in an array.
    void putInt(int32_t value);
    void putUInt(uint32_t value);
    void putBool(bool value);
    // Sixteen decimals, trailing zeros cut to one digit after the point;
    // NaN and infinities, which JSON lacks, as null.
    void putDouble(double value);
    void putString(std::string_view text);

    void putInt(std::string_view key, int32_t value);
    void putUInt(std::string_view key, uint32_t value);
    void putBool(std::string_view key, bool value);
    void putDouble(std::string_view key, double value);
    void putString(std::string_view key, std::string_view text);
    // Nothing at all for an empty text.
    void putStringValue(std::string_view key, const String& text);
    void putStringValue(std::string_view key, std::string_view utf8);

    uint16_t depth() const noexcept { return depth_; }
    // Hands buffered text to the file; throws its write error.
    void flush();

    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void write(std::string_view text) = 0;
        virtual void flush() {}
    };

private:
    void write(std::string_view text) { sink_->write(text); }
    void newLine();
    void enter(char bracket);
    void leave(char bracket);
    void writeQuoted(std::string_view text);

    std::unique_ptr<Sink> sink_;
    uint16_t indent_;
    uint16_t depth_ = 0;
    std::bitset<256> hasValue_;
    bool bareKeys_ = false;
    bool relaxed_ = false;
};

} // namespace zarn
