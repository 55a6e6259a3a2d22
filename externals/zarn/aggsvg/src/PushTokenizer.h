#pragma once
// zarn::xml::PushTokenizer: XML read one byte at a time, reported as element
// starts, attributes, texts and element ends. It keeps no text: every range
// is a byte range of the caller's document, so values reach the handler as
// written (references are not decoded). A byte that XML does not allow where
// it stands is refused, and the caller stops there; what was reported before
// stays valid. The open elements are a stack, never a recursion.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zarn::xml {

// [begin, end) in the caller's document.
struct TextRange {
    size_t begin = 0;
    size_t end = 0;

    bool empty() const noexcept { return begin == end; }
    std::string_view in(std::string_view text) const noexcept { return text.substr(begin, end - begin); }
};

class PushTokenizerHandler {
public:
    virtual ~PushTokenizerHandler() = default;
    virtual void elementStart(TextRange name) = 0;
    virtual void attribute(TextRange name) = 0;
    virtual void attributeValue(TextRange value) = 0;
    // Character data between tags, and CDATA sections (their content).
    virtual void text(TextRange text) = 0;
    // An empty name ends a self-closing element.
    virtual void elementEnd(TextRange name) = 0;
};

class PushTokenizer {
public:
    // What feed answers.
    enum Result : int { Accepted = 0, Refused = 1, TooDeep = 2 };
    // Open elements beyond this are refused with TooDeep: each one costs its
    // reader memory, and a few bytes of input must not cost unbounded memory.
    static constexpr size_t kMaxDepth = 100000;

    explicit PushTokenizer(PushTokenizerHandler& handler, std::string_view document)
        : handler_(handler), document_(document)
    {
    }

    // The next byte of the document (the byte at position()). Anything but
    // Accepted ends the document, position() staying on the byte; later
    // bytes are refused as well.
    Result feed(char c);

    size_t position() const noexcept { return at_; }
    // Where the tag being read, or the last one read, begins (its "<").
    size_t tagStart() const noexcept { return tagStart_; }
    size_t depth() const noexcept { return open_.size(); }

private:
    enum class State : uint8_t {
        Text,
        TagOpen,
        StartName,
        InTag,
        AttributeName,
        AfterAttributeName,
        BeforeValue,
        Value,
        AfterValue,
        EmptyEnd,
        EndName,
        AfterEndName,
        Markup,          // after "<!"
        CommentOpen,     // after "<!-"
        Comment,
        CDataOpen,       // inside "<![CDATA["
        CData,
        Doctype,
        ProcessingInstruction,
        Done,
    };

    Result step(char c);
    Result refuse() noexcept;
    Result openElement();
    Result textEnds();

    PushTokenizerHandler& handler_;
    std::string_view document_;
    State state_ = State::Text;
    size_t at_ = 0;
    size_t tagStart_ = 0;
    size_t mark_ = 0;          // start of the name, value, text or section being read
    size_t matched_ = 0;       // bytes of a fixed opening or closing text matched so far
    char quote_ = 0;
    int doctypeBrackets_ = 0;
    bool rootSeen_ = false;
    TextRange name_;           // name of the start tag being read
    std::vector<TextRange> open_;
};

} // namespace zarn::xml
