/*
 * Pulls JSON tokens from a lexer and keeps the nesting rules on top of them. Two tokens are held,
 * the current one and the lookahead, and shift() moves this window, leaving a recorded token in
 * last_. scopes_ holds true for an open object and false for an open array; keyPending_ is set
 * between a key and its value. When a token does not fit, the read calls return false and the
 * expect calls raise an error as well. readNext() chooses among them by scope and pending key.
 * start() must fill the window first; readNext() does so itself.
 */
#include "zarn/markup/JsonReader.h"

#include <stdexcept>

#include "zarn/base/Format.h"

namespace zarn {

using namespace parsers::lang_jsonx;

namespace {

std::string translated(const char16_t* text) { return toUtf8(translate(text).str()); }

bool isScalar(Symbol kind)
{
    switch (kind) {
    case IntegerLiteral:
    case DoubleLiteral:
    case StringLiteral:
    // A bare word counts as a value too, so callers may meet an Identifier where JSON proper has
    // only literals.
    case Identifier:
    case True:
    case False:
    case Null: return true;
    default: return false;
    }
}

} // namespace

JsonReader::JsonReader(parsers::SourceStack& source, parsers::Reporter* reporter) : Lexer(source, reporter) {}

void JsonReader::start()
{
    if (started_)
        return;
    started_ = true;
    // The first shift brings a token into the lookahead, the second moves it to current. Neither
    // is recorded, as nothing has been consumed yet.
    shift(false);
    shift(false);
}

void JsonReader::shift(bool record)
{
    // The slots change places; the lexer reuses the one it gets back.
    if (record)
        exchangePrevious(last_);
    next();
}

bool JsonReader::accept(Symbol symbol)
{
    if (!ok())
        return false;
    if (!started_)
        throw std::logic_error("Must call start() on the JSON parser");
    if (current().kind != symbol)
        return false;
    shift(true);
    return true;
}

bool JsonReader::beginObject() { return openScope(BeginObject); }

bool JsonReader::beginArray() { return openScope(BeginArray); }

bool JsonReader::openScope(Symbol opener)
{
    // Checked before accept(), so the opener that goes too deep is not consumed and the error
    // stands on it. Without a start() the test is passed over and accept() throws.
    if (ok() && started_ && current().kind == opener && scopes_.size() >= kMaxNesting) {
        const std::string message = toUtf8(translate(u"Nesting deeper than %0 levels.").arg(kMaxNesting).str());
        syntaxErrorAtOffset(current().range.first(), message.c_str());
        return false;
    }
    if (!accept(opener))
        return false;
    // The container itself is the value the key was waiting for.
    keyPending_ = false;
    scopes_.push_back(opener == BeginObject);
    return true;
}

bool JsonReader::endObject()
{
    // After an error the answer is true, so a loop that runs until endObject() succeeds still
    // terminates. Callers must ask ok() to tell this from a real end.
    if (!ok())
        return true;
    if (inObject())
        return closeScope(EndObject);
    syntaxErrorAtOffset(last_->range.first(), translated(u"endObject called when not within object scope").c_str());
    return false;
}

bool JsonReader::endArray()
{
    if (!ok())
        return true;
    if (inArray())
        return closeScope(EndArray);
    syntaxErrorAtOffset(last_->range.first(), translated(u"endArray called when not within array scope").c_str());
    return false;
}

bool JsonReader::inObject() const { return !scopes_.empty() && scopes_.back(); }

bool JsonReader::inArray() const { return !scopes_.empty() && !scopes_.back(); }

bool JsonReader::closeScope(Symbol closer)
{
    if (!ok())
        return false;
    // In {"a": } the closer is reported, and in {"a": ,} the closer behind the comma. With other
    // tokens it returns false without an error, since the value may still be read.
    if (keyPending_) {
        // A key without its value.
        if (current().kind == closer)
            raiseUnexpected(current());
        else if (current().kind == Comma && lookahead().kind == closer)
            raiseUnexpected(lookahead());
        return false;
    }
    if (!accept(closer))
        return false;
    skipComma();
    scopes_.pop_back();
    return true;
}

// Commas are taken if present but not demanded, so [1 2] and [1,] both read like their strict
// forms. The comma is not recorded: last_ still holds the value before it.
void JsonReader::skipComma()
{
    if (!scopes_.empty() && current().kind == Comma)
        shift(false);
}

// Callers have already seen the colon in the lookahead. The key moves to last_ and is marked as
// Key there, whether it was quoted or bare; dropping the colon unrecorded keeps it there for the
// caller.
void JsonReader::acceptKey()
{
    shift(true);
    last_->kind = Key;
    keyPending_ = true;
    shift(false); // the colon
}

// Consumes nothing on a mismatch, so a caller can try several names in turn against the same key.
bool JsonReader::matchKey(std::string_view name)
{
    if (!ok() || lookahead().kind != Colon)
        return false;
    if (current().kind != StringLiteral && current().kind != Identifier)
        return false;
    if (parsers::lang_jsonx::tokenText(current()) != name)
        return false;
    acceptKey();
    return true;
}

bool JsonReader::readKey()
{
    if (!ok() || lookahead().kind != Colon)
        return false;
    if (current().kind != StringLiteral && current().kind != Identifier)
        return false;
    acceptKey();
    return true;
}

bool JsonReader::expectKey()
{
    if (readKey())
        return true;
    raiseExpected(Key);
    return false;
}

bool JsonReader::readValue()
{
    // A token followed by a colon is a key, and must not be taken as a value.
    if (!ok() || lookahead().kind == Colon)
        return false;
    if (isScalar(current().kind)) {
        keyPending_ = false;
        accept(current().kind);
        skipComma();
        return true;
    }
    return beginArray() || beginObject();
}

bool JsonReader::expectValue()
{
    if (readValue())
        return true;
    raiseExpected(Value);
    return false;
}

bool JsonReader::readScalar(Symbol symbol)
{
    // Keeps brackets and punctuation out: accepting those here would bypass scopes_.
    if (!isScalar(symbol))
        return false;
    if (!ok() || lookahead().kind == Colon || current().kind != symbol)
        return false;
    keyPending_ = false;
    accept(symbol);
    skipComma();
    return true;
}

bool JsonReader::readNull() { return readScalar(Null); }

bool JsonReader::readNumber() { return readScalar(IntegerLiteral) || readScalar(DoubleLiteral); }

bool JsonReader::expectNumber()
{
    if (readNumber())
        return true;
    raiseExpected(NumericLiteral);
    return false;
}

bool JsonReader::expectBeginObject()
{
    if (beginObject())
        return true;
    raiseExpected(BeginObject);
    return false;
}

bool JsonReader::expectEndObject()
{
    if (endObject())
        return true;
    raiseExpected(EndObject);
    return false;
}

bool JsonReader::expectEndArray()
{
    if (endArray())
        return true;
    raiseExpected(EndArray);
    return false;
}

// Returns true once the value has begun, even if an error stops it midway, so check ok()
// afterwards. For {"a":[1]} from depth 0 the depth goes 1, 2, 1, 0 and the loop ends; a scalar
// never enters it. A step that fits nothing raises an error, which also ends the loop.
bool JsonReader::skipValue()
{
    // One token per step until the value's own scope closes: no recursion,
    // whatever the nesting.
    const size_t depth = scopes_.size();
    if (!readValue())
        return false;
    while (ok() && scopes_.size() > depth) {
        if (inObject()) {
            if (!(keyPending_ ? readValue() : readKey()))
                expectEndObject();
        } else if (!readValue()) {
            expectEndArray();
        }
    }
    return true;
}

// False means either the end of the input or an error, and ok() tells which.
bool JsonReader::readNext()
{
    if (!started_)
        start();
    if (ok()) {
        bool done = false;
        if (scopes_.empty()) {
            // A lone scalar is a document only when it is the last token.
            if (lookahead().kind == Undefined && readValue())
                done = true;
            else
                done = beginObject() || beginArray();
        } else if (inObject()) {
            done = (keyPending_ ? readValue() : readKey()) || endObject();
        } else {
            done = readValue() || endArray();
        }
        // endObject() and endArray() also return true after an error, hence the second test.
        if (done && ok())
            return true;
    }
    // Raise only the first error: a later one would hide where the text broke.
    // An Undefined token that holds a character is a stray character, not
    // the end of the input.
    if (ok()) {
        if (current().kind != Undefined || !current().range.empty())
            raiseUnexpected(current());
        else if (inObject())
            syntaxError(translated(u"Unexpected end of input, expected }"), currentLocation());
        else if (inArray())
            syntaxError(translated(u"Unexpected end of input, expected ]"), currentLocation());
    }
    clear(*last_);
    return false;
}

void JsonReader::reportAt(const Token& token, const std::string& message)
{
    syntaxErrorAtOffset(token.range.first(), message.c_str());
}

void JsonReader::reportAt(const Token& token, const std::string& message, int32_t code)
{
    raiseError(parsers::ErrorInfo(ParserBase::locate(token.range.first()), message, code));
}

// Both tokens are saved along with the position because the lexer has already read past them. The
// last token is copied by content, as shift() exchanges the slot last_ points to.
JsonReader::Bookmark JsonReader::bookmark() const
{
    Bookmark mark;
    mark.position = chPosition();
    mark.current = current();
    mark.lookahead = lookahead();
    mark.last = *last_;
    mark.location = ParserBase::locate(current().range.first());
    mark.scopes = scopes_;
    mark.keyPending = keyPending_;
    mark.started = started_;
    return mark;
}

void JsonReader::restore(const Bookmark& mark)
{
    // An error is not undone by going back, and a default mark without a position is ignored.
    if (!ok() || mark.position == nullptr)
        return;
    rewindTo(mark.position);
    // The lexer's previous token is this reader's current one, and its token is the lookahead.
    previous() = mark.current;
    token() = mark.lookahead;
    *last_ = mark.last;
    scopes_ = mark.scopes;
    keyPending_ = mark.keyPending;
    started_ = mark.started;
}

void JsonReader::raiseUnexpected(const Token& token)
{
    raiseUnexpectedSymbol(token.kind, token.range, ParserBase::locate(token.range.first()));
}

void JsonReader::raiseExpected(Symbol expected)
{
    // Keeps the first error, so the expect calls may follow a call that has already raised one.
    if (!ok())
        return;
    // Names the token found in place of the expected one, and stands there.
    const Token& found = current();
    raiseSyntaxError(expected, found.kind, found.range, ParserBase::locate(found.range.first()));
}

} // namespace zarn
