#include "zarn/markup/parsers/ParserBase.h"

#include "zarn/base/Unicode.h"

namespace zarn::parsers {

ParserBase::ParserBase(SourceStack& source, Reporter* reporter)
    : source_(&source), reporter_(reporter), throwMode_(reporter == nullptr)
{
    loadFromSource();
}

bool ParserBase::advanceSlowly()
{
    if (next_ && next_ < end_) {
        // A multi-byte character, read in place.
        const utf8::Decoded d = utf8::decode(next_, end_);
        ch_ = d.codePoint; // U+FFFD unless well-formed
        chPos_ = next_;
        next_ += d.length;
        atEnd_ = false;
        return true;
    }
    if (next_)
        source_->seekTop(next_); // the end of the text: the source knows what follows
    return loadFromSource();
}

bool ParserBase::loadFromSource()
{
    ch_ = source_->current();
    chPos_ = source_->currentPosition();
    atEnd_ = ch_ == 0 && source_->atEnd();
    source_->advance();
    const SourceCursor* top = source_->top();
    if (top && top->current() != 3) {
        next_ = top->currentPosition();
        textBegin_ = top->begin();
        end_ = top->end();
    } else {
        // The code point 3 that ends an include comes from the source too.
        next_ = textBegin_ = end_ = nullptr;
    }
    return !atEnd_;
}

SourceLocation ParserBase::locate(const char* position) const
{
    SourceLocation location = source_->locate(position);
    if (location.empty() && position) {
        // The end of a text belongs to no file, yet errors at the end of input
        // need a place: give them the end of the text that ended there.
        for (const auto& file : source_->files()->files())
            if (file->end() == position)
                return file->locate(position);
    }
    return location;
}

void ParserBase::recordError(ErrorInfo info)
{
    error_ = std::move(info);
    ok_ = false;
    source_->skipToEnd();
    ch_ = 0;
    atEnd_ = true;
    next_ = textBegin_ = end_ = nullptr;
    if (source_->currentPosition())
        chPos_ = source_->currentPosition();
    if (reporter_)
        reporter_->report(error_);
}

void ParserBase::syntaxError(const std::string& message, const SourceLocation& location)
{
    recordError(ErrorInfo(location, message, errc::kSyntaxError));
    if (throwMode_)
        throw SyntaxError(error_.location, message, errc::kSyntaxError);
}

void ParserBase::syntaxErrorHere(const std::string& message) { syntaxError(message, locate(tokenStart_)); }

void ParserBase::syntaxErrorAtOffset(const char* position, const char* message)
{
    raiseError(ErrorInfo(locate(position), message, errc::kSyntaxError));
}

void ParserBase::raiseIncludeError(int32_t code, const std::string& fileName)
{
    recordError(ErrorInfo(locate(tokenStart_), IncludeError::messageFor(fileName), code));
    if (throwMode_)
        throw IncludeError(error_.location, code, fileName);
}

void ParserBase::raiseError(ErrorInfo info)
{
    recordError(std::move(info));
    if (!throwMode_)
        return;
    switch (error_.code) {
    case errc::kSyntaxError: throw SyntaxError(error_.location, error_.message, errc::kSyntaxError);
    case errc::kIllegalIdentifier: throw IllegalIdentifierError(error_.location, error_.message);
    default: throw ErrorException(error_);
    }
}

bool ParserBase::flushPendingText()
{
    if (!pendingInclude_.empty()) {
        const std::string name = std::move(pendingInclude_);
        pendingInclude_.clear();
        tokenStart_ = chPos_;
        // The character under the scanner is read again after the included
        // text (and the code point 3 that ends it).
        if (!atEnd_)
            source_->seek(chPos_);
        next_ = textBegin_ = end_ = nullptr;
        if (const int32_t code = source_->include(name); code != 0) {
            raiseIncludeError(code, name);
        } else {
            loadFromSource();
            tokenStart_ = chPos_;
            return !atEnd_ || ch_ != 0;
        }
    }
    advance();
    tokenStart_ = chPos_;
    return !atEnd_ || ch_ != 0;
}

} // namespace zarn::parsers
