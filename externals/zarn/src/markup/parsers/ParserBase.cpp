#include "zarn/markup/parsers/ParserBase.h"

namespace zarn::parsers {

ParserBase::ParserBase(SourceStack& source, Reporter* reporter)
    : source_(&source), reporter_(reporter), throwMode_(reporter == nullptr)
{
    advance();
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
        if (const int32_t code = source_->include(name); code != 0)
            raiseIncludeError(code, name);
    }
    advance();
    tokenStart_ = chPos_;
    return !atEnd_ || ch_ != 0;
}

} // namespace zarn::parsers
