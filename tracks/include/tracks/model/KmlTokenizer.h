#pragma once
// A byte-driven XML tokenizer for KML: fed one byte at a time, it reports
// element starts, element ends and non-blank text to its handler as views
// into the caller's buffer. It builds no tree, decodes nothing and copies
// nothing; comments, CDATA, declarations and processing instructions are
// skipped.

#include <cstdint>
#include <string>
#include <string_view>

namespace tracks {

class KmlTokenHandler {
public:
    virtual ~KmlTokenHandler() = default;
    virtual void startElement(std::string_view name) = 0;
    // An empty name closes an empty-element tag.
    virtual void endElement(std::string_view name) = 0;
    // A run of character data holding a byte that is not white space, untrimmed.
    virtual void text(std::string_view range) = 0;
};

class KmlTokenizer {
public:
    enum State : int32_t {
        Prolog,
        MarkupStart,
        StartTagName,
        InStartTag,
        AttrName,
        AfterAttrName,
        BeforeAttrValue,
        AttrValueStart,
        AttrValue,
        EmptyTagEnd,
        EndTagStart,
        EndTagName,
        AfterEndTagName,
        Content,
        Text,
        PiStart,
        PiTarget,
        PiAttrs,
        PiAttrName,
        PiAfterAttrName,
        PiBeforeValue,
        PiValueStart,
        PiValue,
        PiEnd,
        BangStart,
        Declaration,
        CdataKeyword,
        CdataStart,
        Cdata,
        CommentStart,
        CommentFirst,
        Comment,
        CommentHyphen,
        CommentHyphens,
    };

    explicit KmlTokenizer(KmlTokenHandler& handler) : handler_(handler) {}

    // The byte at `at`, which lies in the same buffer as every earlier one.
    // 0: accepted; 1: rejected (feed no more). Handler exceptions pass through.
    int feed(const char* at);
    // Feeds every byte; false at the first rejected one.
    bool feedAll(std::string_view bytes);

    State state() const noexcept { return state_; }
    int32_t depth() const noexcept { return depth_; }

private:
    KmlTokenHandler& handler_;
    State state_ = Prolog;
    State returnState_ = Prolog;
    const char* mark_ = nullptr;
    std::string buffer_;
    int32_t depth_ = 0;
    char quote_ = '"';
    bool quoted_ = false;
};

} // namespace tracks
