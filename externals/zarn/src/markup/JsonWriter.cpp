#include "zarn/markup/JsonWriter.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "zarn/os/FileHandle.h"
#include "zarn/markup/parsers/CharClasses.h"

namespace zarn {

namespace {

class StringSink final : public JsonWriter::Sink {
public:
    explicit StringSink(std::string& out) : out_(out) {}
    void write(std::string_view text) override { out_.append(text); }

private:
    std::string& out_;
};

// Collects small pieces so that the file sees large writes.
class FileSink final : public JsonWriter::Sink {
public:
    explicit FileSink(FileHandle& file) : file_(file) {}
    void write(std::string_view text) override
    {
        buffer_.append(text);
        if (buffer_.size() >= kChunk)
            flush();
    }
    void flush() override
    {
        if (buffer_.empty())
            return;
        file_.write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

private:
    static constexpr size_t kChunk = 64 * 1024;
    FileHandle& file_;
    std::string buffer_;
};

using parsers::isDigit;
using parsers::isLetter;

// Relaxed form: a letter, "_" or "$", then also digits, "-" and ".".
bool isRelaxedIdentifier(std::string_view text)
{
    if (text.empty() || !(isLetter(text[0]) || text[0] == '_' || text[0] == '$'))
        return false;
    for (char c : text.substr(1))
        if (!(isLetter(c) || isDigit(c) || c == '_' || c == '$' || c == '-' || c == '.'))
            return false;
    return true;
}

bool isPlainIdentifier(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!(isLetter(c) || isDigit(c) || c == '_'))
            return false;
    return true;
}

} // namespace

JsonWriter::JsonWriter(std::string& out, uint16_t indent) : sink_(std::make_unique<StringSink>(out)), indent_(indent)
{
}

JsonWriter::JsonWriter(FileHandle& file, uint16_t indent) : sink_(std::make_unique<FileSink>(file)), indent_(indent)
{
}

JsonWriter::~JsonWriter()
{
    try {
        sink_->flush();
    } catch (...) {
    }
}

void JsonWriter::flush()
{
    sink_->flush();
}

void JsonWriter::putSeparator()
{
    if (relaxed_ && indent_ != 0)
        return;
    if (hasValue_[depth_])
        write(",");
    hasValue_.set(depth_);
}

void JsonWriter::newLine()
{
    if (indent_ == 0)
        return;
    write("\n");
    write(std::string(size_t(depth_) * indent_, ' '));
}

void JsonWriter::putKey(std::string_view key)
{
    if (depth_ == 0)
        throw std::logic_error("JsonWriter::putKey depth == 0");
    putSeparator();
    newLine();
    if (bareKeys_ && (relaxed_ ? isRelaxedIdentifier(key) : isPlainIdentifier(key)))
        write(key);
    else
        writeQuoted(key);
    write(": ");
}

void JsonWriter::enter(char bracket)
{
    // Checked before anything is written, so the text stays well formed.
    if (depth_ + 1 >= int(hasValue_.size()))
        throw std::out_of_range("invalid bitset position");
    write(std::string_view(&bracket, 1));
    ++depth_;
    hasValue_.reset(depth_);
}

void JsonWriter::leave(char bracket)
{
    if (depth_ == 0)
        throw std::logic_error("JsonWriter: endArray()/endObject() called too many times");
    --depth_;
    hasValue_.set(depth_);
    newLine();
    write(std::string_view(&bracket, 1));
    if (indent_ != 0 && depth_ == 0)
        write("\n");
}

void JsonWriter::beginObject()
{
    if (depth_ + 1 >= int(hasValue_.size()))
        throw std::out_of_range("invalid bitset position");
    putSeparator();
    if (depth_ > 0)
        newLine();
    enter('{');
}

void JsonWriter::beginArray()
{
    if (depth_ + 1 >= int(hasValue_.size()))
        throw std::out_of_range("invalid bitset position");
    putSeparator();
    if (depth_ > 0)
        newLine();
    enter('[');
}

void JsonWriter::beginObject(std::string_view key)
{
    if (depth_ + 1 >= int(hasValue_.size()))
        throw std::out_of_range("invalid bitset position");
    putKey(key);
    enter('{');
}

void JsonWriter::beginArray(std::string_view key)
{
    if (depth_ + 1 >= int(hasValue_.size()))
        throw std::out_of_range("invalid bitset position");
    putKey(key);
    enter('[');
}

void JsonWriter::endObject()
{
    leave('}');
}

void JsonWriter::endArray()
{
    leave(']');
}

void JsonWriter::putInt(int32_t value)
{
    write(std::to_string(value));
}

void JsonWriter::putUInt(uint32_t value)
{
    write(std::to_string(value));
}

void JsonWriter::putBool(bool value)
{
    write(value ? "true" : "false");
}

void JsonWriter::putDouble(double value)
{
    if (!std::isfinite(value)) {
        write("null");
        return;
    }
    // Room for the largest double in fixed notation.
    char buffer[400];
    int length = std::snprintf(buffer, sizeof buffer, "%.16f", value);
    if (length <= 0 || size_t(length) >= sizeof buffer)
        throw std::logic_error("JsonWriter::putDouble: formatting failed");
    std::string_view text(buffer, size_t(length));
    if (text.find('.') != std::string_view::npos) {
        while (text.back() == '0')
            text.remove_suffix(1);
        if (text.back() == '.')
            text = std::string_view(buffer, text.size() + 1); // keep one zero
    }
    write(text);
}

void JsonWriter::putString(std::string_view text)
{
    if (relaxed_ && isRelaxedIdentifier(text))
        write(text);
    else
        writeQuoted(text);
}

void JsonWriter::writeQuoted(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back('"');
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            // Every other control character too, so no text can break the JSON.
            if (byte < 0x20) {
                out += "\\u00";
                out.push_back(kHex[byte >> 4]);
                out.push_back(kHex[byte & 0xF]);
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
    write(out);
}

void JsonWriter::putInt(std::string_view key, int32_t value)
{
    putKey(key);
    putInt(value);
}

void JsonWriter::putUInt(std::string_view key, uint32_t value)
{
    putKey(key);
    putUInt(value);
}

void JsonWriter::putBool(std::string_view key, bool value)
{
    putKey(key);
    putBool(value);
}

void JsonWriter::putDouble(std::string_view key, double value)
{
    putKey(key);
    putDouble(value);
}

void JsonWriter::putString(std::string_view key, std::string_view text)
{
    putKey(key);
    putString(text);
}

void JsonWriter::putStringValue(std::string_view key, const String& text)
{
    if (!text.empty())
        putString(key, toUtf8(text));
}

void JsonWriter::putStringValue(std::string_view key, std::string_view utf8)
{
    if (!utf8.empty())
        putString(key, utf8);
}

} // namespace zarn
