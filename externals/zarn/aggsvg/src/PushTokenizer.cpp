/*
 * Splits an XML document into tags, attributes and text, one byte at a time. Each byte goes
 * through feed() to step(), a state machine that tells handler_ what it found as offset ranges
 * into document_, so no text is copied or decoded here. at_ is the offset of the current byte and
 * mark_ the start of the piece being collected. The names of open elements are stacked in open_,
 * against which end tags are matched. Once a byte is refused or the nesting is too deep, the state
 * is Done and later bytes are refused.
 */
#include "PushTokenizer.h"

namespace zarn::xml {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameStart(char c)
{
    // char may be signed, which would make bytes from 0x80 up negative. They all count as name
    // bytes, so UTF-8 names pass undecoded.
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || u >= 0x80;
}

bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// What must follow "<![", whose bracket the Markup state has already taken.
constexpr std::string_view kCData = "CDATA[";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace

PushTokenizer::Result PushTokenizer::feed(char c)
{
    if (state_ == State::Done)
        return Refused;
    // A UTF-8 byte-order mark that begins the document is no text.
    if (at_ < kByteOrderMark.size() && document_.starts_with(kByteOrderMark) && c == kByteOrderMark[at_]) {
        ++at_;
        return Accepted;
    }
    // While step() runs, at_ is still the offset of c: a range ending at at_ leaves c out, and a
    // piece that starts after c is marked at_ + 1.
    const Result result = step(c);
    // A refused byte stays the current one.
    if (result == Accepted)
        ++at_;
    return result;
}

PushTokenizer::Result PushTokenizer::refuse() noexcept
{
    state_ = State::Done;
    return Refused;
}

PushTokenizer::Result PushTokenizer::openElement()
{
    // The handler has already been told of this element's start when the limit stops it. Elements
    // closed by "/>" do not come through here and take no place on the stack.
    if (open_.size() >= kMaxDepth) {
        state_ = State::Done;
        return TooDeep;
    }
    open_.push_back(name_);
    rootSeen_ = true;
    state_ = State::Text;
    mark_ = at_ + 1;
    return Accepted;
}

// Runs at each "<", so a comment or CDATA section splits text into several calls. In "<a>hi<b>"
// mark_ is 3 and at_ is 5, giving the range 3 to 5; an empty run is not reported.
PushTokenizer::Result PushTokenizer::textEnds()
{
    // Only markup and layout outside the root element.
    if (!open_.empty() && at_ > mark_)
        handler_.text(TextRange{mark_, at_});
    tagStart_ = at_;
    state_ = State::TagOpen;
    return Accepted;
}

PushTokenizer::Result PushTokenizer::step(char c)
{
    switch (state_) {
    case State::Text:
        if (c == '<')
            return textEnds();
        if (open_.empty() && !isSpace(c))
            return refuse();
        return Accepted;

    case State::TagOpen:
        if (c == '/') {
            if (open_.empty())
                return refuse();
            state_ = State::EndName;
            mark_ = at_ + 1;
        } else if (c == '?') {
            state_ = State::ProcessingInstruction;
            matched_ = 0;
        } else if (c == '!') {
            state_ = State::Markup;
        } else if (isNameStart(c)) {
            // One root element.
            if (open_.empty() && rootSeen_)
                return refuse();
            state_ = State::StartName;
            mark_ = at_;
        } else {
            return refuse();
        }
        return Accepted;

    case State::StartName:
        if (isNameChar(c))
            return Accepted;
        name_ = TextRange{mark_, at_};
        handler_.elementStart(name_);
        state_ = State::InTag;
        // The byte that ended the name is not part of it and still has its own meaning, such as
        // ">" or "/", so it is handled again in the new state.
        return step(c);

    case State::InTag:
    case State::AfterValue:
        if (isSpace(c)) {
            state_ = State::InTag;
        } else if (c == '>') {
            return openElement();
        } else if (c == '/') {
            // After a closing quote only space, ">" or "/" may follow: a="1"b="2" is refused,
            // because a new attribute needs the InTag state that a space brings back.
            state_ = State::EmptyEnd;
        } else if (state_ == State::InTag && isNameStart(c)) {
            state_ = State::AttributeName;
            mark_ = at_;
        } else {
            return refuse();
        }
        return Accepted;

    case State::AttributeName:
        if (isNameChar(c))
            return Accepted;
        // Reported before "=" is seen, so the handler can get a name whose value never comes: in
        // "<a b>" the ">" is then refused.
        handler_.attribute(TextRange{mark_, at_});
        state_ = State::AfterAttributeName;
        return step(c);

    case State::AfterAttributeName:
        if (c == '=')
            state_ = State::BeforeValue;
        else if (!isSpace(c))
            return refuse();
        return Accepted;

    case State::BeforeValue:
        if (c == '"' || c == '\'') {
            quote_ = c;
            state_ = State::Value;
            mark_ = at_ + 1;
        } else if (!isSpace(c)) {
            return refuse();
        }
        return Accepted;

    case State::Value:
        if (c == quote_) {
            // An empty value is reported too, as an empty range, unlike empty text. The other kind
            // of quote is an ordinary byte here.
            handler_.attributeValue(TextRange{mark_, at_});
            state_ = State::AfterValue;
        } else if (c == '<') {
            return refuse();
        }
        return Accepted;

    case State::EmptyEnd:
        if (c != '>')
            return refuse();
        // A root written as "<a/>" never reaches openElement(), so it is recorded here to keep a
        // second root out.
        if (open_.empty())
            rootSeen_ = true;
        state_ = State::Text;
        mark_ = at_ + 1;
        // The empty range tells the handler that the element just started has ended without an end
        // tag of its own.
        handler_.elementEnd(TextRange{at_, at_});
        return Accepted;

    case State::EndName:
    case State::AfterEndName:
        if (state_ == State::EndName) {
            if (isNameChar(c) && (at_ > mark_ || isNameStart(c)))
                return Accepted;
            const TextRange name{mark_, at_};
            // Names are compared by their text, as the two ranges lie at different offsets. open_
            // is not empty here, since TagOpen refuses "</" when nothing is open.
            if (name.empty() || name.in(document_) != open_.back().in(document_))
                return refuse();
            state_ = State::AfterEndName;
        }
        if (c == '>') {
            // Copied before the pop, which would leave a reference dangling.
            const TextRange name = open_.back();
            open_.pop_back();
            state_ = State::Text;
            mark_ = at_ + 1;
            handler_.elementEnd(name);
        } else if (!isSpace(c)) {
            return refuse();
        }
        return Accepted;

    case State::Markup:
        if (c == '-') {
            state_ = State::CommentOpen;
        } else if (c == '[' && !open_.empty()) {
            state_ = State::CDataOpen;
            matched_ = 0;
        } else if (c == 'D' && open_.empty() && !rootSeen_) {
            state_ = State::Doctype;
            doctypeBrackets_ = 0;
        } else {
            return refuse();
        }
        return Accepted;

    case State::CommentOpen:
        if (c != '-')
            return refuse();
        state_ = State::Comment;
        // The two opening dashes do not count towards the closing ones, so "<!-->" does not end
        // the comment.
        matched_ = 0;
        return Accepted;

    case State::Comment:
        if (c == '-') {
            // The count stops at 2 so that extra dashes still close: in "--->" it goes 1, 2, 2 and
            // the ">" matches.
            if (matched_ < 2)
                ++matched_;
        } else if (c == '>' && matched_ == 2) {
            state_ = State::Text;
            mark_ = at_ + 1;
        } else {
            matched_ = 0;
        }
        return Accepted;

    case State::CDataOpen:
        if (c != kCData[matched_])
            return refuse();
        if (++matched_ == kCData.size()) {
            state_ = State::CData;
            mark_ = at_ + 1;
            matched_ = 0;
        }
        return Accepted;

    case State::CData:
        if (c == ']') {
            if (matched_ < 2)
                ++matched_;
        } else if (c == '>' && matched_ == 2) {
            // The two brackets before ">" belong to the terminator. In "<![CDATA[a]]]>" mark_ is 9
            // and at_ is 13, so the range 9 to 11 gives "a]".
            handler_.text(TextRange{mark_, at_ - 2});
            state_ = State::Text;
            mark_ = at_ + 1;
        } else {
            matched_ = 0;
        }
        return Accepted;

    case State::Doctype:
        if (c == '[') {
            ++doctypeBrackets_;
        } else if (c == ']') {
            if (doctypeBrackets_ == 0)
                return refuse();
            --doctypeBrackets_;
        } else if (c == '>' && doctypeBrackets_ == 0) {
            state_ = State::Text;
            mark_ = at_ + 1;
        }
        return Accepted;

    case State::ProcessingInstruction:
        if (c == '>' && matched_ == 1) {
            state_ = State::Text;
            mark_ = at_ + 1;
        } else {
            // Remembers only whether the previous byte was "?", as just "?>" ends the instruction;
            // its content is not reported.
            matched_ = c == '?' ? 1 : 0;
        }
        return Accepted;

    case State::Done:
        break;
    }
    // Only Done gets here; every other state returns from its own case.
    return Refused;
}

} // namespace zarn::xml
