/*
 * Splits KML bytes into start tags, end tags and text with a state machine that moves one byte at
 * a time. feedAll drives feed, and feed reports to the handler as soon as a name or a text run
 * ends. mark_ remembers where the current piece began, so the views passed on point into the input
 * and nothing is copied. Attributes, comments, processing instructions and CDATA sections are
 * checked for form but not reported.
 */
#include "tracks/model/KmlTokenizer.h"

#include <cstring>

#include "zarn/markup/XmlName.h"

namespace tracks {

namespace {

// Bytes are widened as signed values: those above 0x7F belong to no class.
bool kmlIsSpace(int c) { return c == 0x09 || c == 0x0A || c == 0x0D || c == 0x20; }
bool kmlIsNameStart(int c) { return c >= 0 && zarn::isXmlNameStartChar(static_cast<uint32_t>(c)); }
bool kmlIsName(int c) { return kmlIsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

} // namespace

// Returns false at the first byte the state machine rejects; the handler has by then received
// everything before it. The bytes must stay in place while a name or text run is open, because
// mark_ points into them. True means only that no byte was rejected, not that every element was
// closed.
bool KmlTokenizer::feedAll(std::string_view bytes)
{
    const char* at = bytes.data();
    const char* const end = at + bytes.size();
    while (at < end) {
        // Inside text every byte but '<' only stays: skip to the next '<'.
        if (state_ == Text) {
            at = static_cast<const char*>(std::memchr(at, '<', static_cast<size_t>(end - at)));
            // No further '<': the rest is unfinished text, which is not reported.
            if (at == nullptr)
                return true;
        }
        if (feed(at) != 0)
            return false;
        ++at;
    }
    return true;
}

// Returns 0 when the byte is accepted and 1 when it is not. The view helper spans from mark_ up
// to, but not including, the current byte, so it must be used on the byte that ends the piece.
int KmlTokenizer::feed(const char* at)
{
    const int c = static_cast<signed char>(*at);
    const auto view = [this, at] { return std::string_view(mark_, static_cast<size_t>(at - mark_)); };
    switch (state_) {
    case Prolog:
        if (c == '<') {
            // Comments, processing instructions and declarations can stand before the root element
            // or inside it; returnState_ tells them where to resume.
            returnState_ = Prolog;
            state_ = MarkupStart;
            return 0;
        }
        // Before the first tag only white space may stand between pieces of markup.
        return kmlIsSpace(c) ? 0 : 1;
    case MarkupStart:
        if (c == '/') {
            state_ = EndTagStart;
        } else if (c == '?') {
            state_ = PiStart;
        } else if (c == '!') {
            state_ = BangStart;
        } else if (kmlIsNameStart(c)) {
            mark_ = at;
            state_ = StartTagName;
        } else {
            return 1;
        }
        return 0;
    case StartTagName:
        if (kmlIsName(c))
            return 0;
        if (kmlIsSpace(c)) {
            state_ = InStartTag;
            // The handler hears of the element once its name is complete, before the attributes
            // are read.
            handler_.startElement(view());
        } else if (c == '/') {
            state_ = EmptyTagEnd;
            handler_.startElement(view());
        } else if (c == '>') {
            // Only a tag that ends in '>' raises the depth. An empty-element tag leaves it alone,
            // because EmptyTagEnd does not lower it.
            ++depth_;
            state_ = Content;
            handler_.startElement(view());
        } else {
            return 1;
        }
        return 0;
    case InStartTag:
        if (kmlIsName(c)) {
            mark_ = at;
            state_ = AttrName;
        } else if (c == '/') {
            state_ = EmptyTagEnd;
        } else if (c == '>') {
            ++depth_;
            state_ = Content;
        } else if (!kmlIsSpace(c)) {
            return 1;
        }
        return 0;
    case AttrName:
        if (kmlIsName(c))
            return 0;
        if (kmlIsSpace(c))
            state_ = AfterAttrName;
        else if (c == '=')
            state_ = BeforeAttrValue;
        else
            return 1;
        return 0;
    case AfterAttrName:
        if (c == '=')
            state_ = BeforeAttrValue;
        else if (!kmlIsSpace(c))
            state_ = InStartTag;
        return 0;
    case BeforeAttrValue:
        if (kmlIsSpace(c))
            return 0;
        if (c == '"' || c == '\'') {
            // The value ends only at the same kind of quote, so a='x"y' is one value.
            quote_ = static_cast<char>(c);
            quoted_ = true;
        } else if (c == '<' || c == '>') {
            return 1;
        } else {
            quoted_ = false;
        }
        state_ = AttrValueStart;
        return 0;
    case AttrValueStart:
    case AttrValue:
        if (quoted_) {
            // Also reached from AttrValueStart, where the closing quote follows the opening one at
            // once: a="" is valid.
            if (c == quote_) {
                state_ = InStartTag;
            } else if (state_ == AttrValueStart) {
                mark_ = at;
                state_ = AttrValue;
            }
            return 0;
        }
        // Without quotes, white space is what ends the value; quotes, '&' and angle brackets are
        // errors inside it.
        if (c == '"' || c == '&' || c == '\'' || c == '<' || c == '>')
            return 1;
        if (kmlIsSpace(c)) {
            state_ = InStartTag;
        } else if (state_ == AttrValueStart) {
            mark_ = at;
            state_ = AttrValue;
        }
        return 0;
    case EmptyTagEnd:
        if (c != '>')
            return 1;
        state_ = Content;
        // startElement was already called at the end of the name, so this completes the pair. The
        // empty name tells the handler to close whatever is open.
        handler_.endElement({});
        return 0;
    case EndTagStart:
        if (!kmlIsNameStart(c))
            return 1;
        mark_ = at;
        state_ = EndTagName;
        return 0;
    case EndTagName:
        if (kmlIsName(c))
            return 0;
        if (c == '>')
            state_ = Content;
        else if (kmlIsSpace(c))
            state_ = AfterEndTagName;
        else
            return 1;
        // Reached for both "</a>" and "</a >", so the element is reported closed before the
        // trailing white space is read.
        handler_.endElement(view());
        --depth_;
        return 0;
    case AfterEndTagName:
        if (c == '>')
            state_ = Content;
        else if (!kmlIsSpace(c))
            return 1;
        return 0;
    case Content:
        if (c == '<') {
            returnState_ = Content;
            state_ = MarkupStart;
        } else {
            // The first byte belongs to the text even if it is white space, so a reported range
            // may begin with blanks.
            mark_ = at;
            state_ = Text;
        }
        return 0;
    case Text:
        if (c == '<') {
            const std::string_view range = view();
            returnState_ = Content;
            state_ = MarkupStart;
            // Runs of nothing but white space, such as the indentation between tags, are dropped.
            // Otherwise the whole range is reported once, with its blanks, when the first other
            // byte is found.
            for (char byte : range) {
                if (!kmlIsSpace(static_cast<signed char>(byte))) {
                    handler_.text(range);
                    break;
                }
            }
        }
        return 0;
    // In <?xml version="1.0"?> the target is xml; the space leads to PiAttrs, version is the name,
    // the quoted 1.0 the value, and the closing quote leads back to PiAttrs. The '?' then moves to
    // PiEnd and the '>' resumes at returnState_.
    case PiStart:
        if (!kmlIsNameStart(c))
            return 1;
        state_ = PiTarget;
        return 0;
    case PiTarget:
        if (kmlIsName(c))
            return 0;
        // A target followed directly by '?' goes on as after white space.
        if (kmlIsSpace(c) || c == '?')
            state_ = c == '?' ? PiEnd : PiAttrs;
        else
            return 1;
        return 0;
    case PiAttrs:
        if (kmlIsName(c)) {
            mark_ = at;
            state_ = PiAttrName;
        } else if (c == '?') {
            state_ = PiEnd;
        } else if (!kmlIsSpace(c)) {
            return 1;
        }
        return 0;
    case PiAttrName:
        if (kmlIsName(c))
            return 0;
        if (kmlIsSpace(c))
            state_ = PiAfterAttrName;
        else if (c == '=')
            state_ = PiBeforeValue;
        else
            return 1;
        return 0;
    case PiAfterAttrName:
        if (c == '=')
            state_ = PiBeforeValue;
        else if (!kmlIsSpace(c))
            return 1;
        return 0;
    case PiBeforeValue:
        if (c == '"' || c == '\'') {
            quote_ = static_cast<char>(c);
            state_ = PiValueStart;
        } else if (!kmlIsSpace(c)) {
            return 1;
        }
        return 0;
    case PiValueStart:
    case PiValue:
        if (c == quote_) {
            state_ = PiAttrs;
        } else if (c == '<') {
            // XML forbids '<' in attribute values, and the same is applied here.
            return 1;
        } else if (state_ == PiValueStart) {
            mark_ = at;
            state_ = PiValue;
        }
        return 0;
    case PiEnd:
        if (c == '>')
            state_ = returnState_;
        return 0;
    case BangStart:
        if (c == '-') {
            state_ = CommentStart;
        } else if (c == '[') {
            // The buffer is shared with the search for the end of the section, so it must start
            // empty.
            buffer_.clear();
            state_ = CdataKeyword;
        } else if (kmlIsNameStart(c)) {
            mark_ = at;
            state_ = Declaration;
        } else {
            return 1;
        }
        return 0;
    case Declaration:
        if (c == '>')
            state_ = returnState_;
        return 0;
    case CdataKeyword:
        buffer_ += static_cast<char>(c);
        // The '[' after "<!" is already consumed, so six more bytes have to spell the keyword. Six
        // that differ are an error.
        if (buffer_ == "CDATA[") {
            buffer_.clear();
            state_ = CdataStart;
        } else if (buffer_.size() >= 6) {
            return 1;
        }
        return 0;
    case CdataStart:
        // A section may end at once: in "<![CDATA[]]>" this first ']' is already part of the
        // terminator and has to be kept.
        if (c == ']')
            buffer_ += ']';
        state_ = Cdata;
        return 0;
    case Cdata:
        if (c == ']' || c == '>') {
            buffer_ += static_cast<char>(c);
            // Keeps the last three bytes as a sliding window. For "]]]>" the buffer grows to four
            // and loses its first byte, which leaves "]]>" and ends the section.
            if (buffer_.size() > 3)
                buffer_.erase(0, 1);
            if (buffer_ == "]]>") {
                buffer_.clear();
                state_ = returnState_;
            }
        } else {
            // Any other byte breaks the sequence, so the brackets in "]x]>" do not add up to an
            // end.
            buffer_.clear();
        }
        return 0;
    case CommentStart:
        if (c != '-')
            return 1;
        state_ = CommentFirst;
        return 0;
    case CommentFirst:
        state_ = c == '-' ? CommentHyphen : Comment;
        return 0;
    case Comment:
        if (c == '-')
            state_ = CommentHyphen;
        return 0;
    case CommentHyphen:
        // A single hyphen is ordinary comment text; only two in a row can begin the end.
        state_ = c == '-' ? CommentHyphens : Comment;
        return 0;
    case CommentHyphens:
        // XML allows "--" in a comment only as part of "-->", so "<!-- a -- b -->" is rejected
        // here.
        if (c != '>')
            return 1;
        state_ = returnState_;
        return 0;
    }
    return 1;
}

} // namespace tracks
