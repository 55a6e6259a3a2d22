#pragma once
// A clipboard in memory, installed while it lives: one content under one
// format at a time, as the system's holds. It counts reads, writes and busy
// spans, and can refuse or fail its writes.

#include "zarn/os/Clipboard.h"

#include <optional>
#include <stdexcept>
#include <string>

namespace zarn::test {

class MemoryClipboard final : public Clipboard {
public:
    MemoryClipboard() : previous_(Clipboard::installed()) { Clipboard::install(this); }
    MemoryClipboard(const MemoryClipboard&) = delete;
    MemoryClipboard& operator=(const MemoryClipboard&) = delete;
    ~MemoryClipboard() override { Clipboard::install(previous_); }

    enum class Writes { Taken, Refused, Thrown };

    bool offers(const std::string& asked) override { return held_ && format_ == asked; }
    bool read(const std::string& asked, ByteBuffer& out) override
    {
        ++reads;
        if (!offers(asked))
            return false;
        out = bytes_;
        return true;
    }
    bool write(const std::string& written, const ByteBuffer& in) override
    {
        if (writes == Writes::Thrown)
            throw std::runtime_error("clipboard gone");
        if (writes == Writes::Refused)
            return false;
        format_ = written;
        bytes_ = in;
        held_ = true;
        ++writeCount;
        return true;
    }
    void setBusy(bool busy) override
    {
        busySpans += busy ? 1 : 0;
        depth += busy ? 1 : -1;
    }

    // Another program's bytes under the format.
    void hold(const std::string& held, const std::string& bytes)
    {
        format_ = held;
        bytes_.assign(bytes.data(), bytes.size());
        held_ = true;
    }
    void holdText(const String& text) { hold(kTextFormat, toUtf8(text)); }
    // Text, or nothing at all for none.
    void setText(const std::optional<String>& text)
    {
        if (text)
            holdText(*text);
        else
            empty();
    }
    void empty() { held_ = false; }

    bool holds() const noexcept { return held_; }
    const std::string& format() const noexcept { return format_; }
    const ByteBuffer& bytes() const noexcept { return bytes_; }
    // The content as text, whatever its format; none while empty.
    std::optional<String> text() const
    {
        if (!held_)
            return std::nullopt;
        return fromUtf8N(reinterpret_cast<const char*>(bytes_.data()), bytes_.size());
    }

    Writes writes = Writes::Taken;
    int reads = 0;
    int writeCount = 0;
    int busySpans = 0;
    // Back at 0 once every busy span ended.
    int depth = 0;

private:
    Clipboard* previous_;
    std::string format_;
    ByteBuffer bytes_;
    bool held_ = false;
};

} // namespace zarn::test
