#pragma once
// A vector picture read from SVG text. This holds the checked source text and
// the declared size; drawing renders the kept text.

#include <memory>
#include <string>
#include <string_view>

#include "zarn/base/Exception.h"

namespace zarn {

// The SVG text could not be read; the message is the parser's. The caller
// decides whether it is logged.
class SvgParseException : public Exception {
public:
    explicit SvgParseException(const String& message) : Exception(message, NoLog{}) {}
};

class SvgDocument {
public:
    using Handle = std::unique_ptr<SvgDocument>;

    static Handle create();
    // Replaces the handle's document by a new empty one.
    static void reset(Handle& handle);
    // Reads the text into the handle's document and keeps it; throws
    // SvgParseException for text that is no SVG document.
    static void parse(Handle& handle, std::string_view text);

    bool isEmpty() const noexcept { return text_.empty(); }
    const std::string& text() const noexcept { return text_; }
    // The root element's width and height (0 when not given).
    double width() const noexcept { return width_; }
    double height() const noexcept { return height_; }

private:
    std::string text_;
    double width_ = 0;
    double height_ = 0;
};

} // namespace zarn
