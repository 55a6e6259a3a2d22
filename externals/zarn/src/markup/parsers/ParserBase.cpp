#include "zarn/markup/parsers/ParserBase.h"

#include "zarn/markup/parsers/ErrorException.h"

namespace zarn::parsers {

ParserBase::ParserBase(SourceStack& source, Reporter reporter)
    : source_(&source), reporter_(std::move(reporter)), throwMode_(!reporter_)
{
    advance();
}

bool ParserBase::advance()
{
    ch_ = source_->current();
    chPos_ = source_->currentPosition();
    atEnd_ = ch_ == 0 && source_->atEnd();
    source_->advance();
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

void ParserBase::report(const std::string& message) { reportAt(chPos_, message); }

void ParserBase::reportAt(const char* position, const std::string& message)
{
    ErrorInfo info{errc::kSyntaxError, locate(position), message};
    setError(info);
    if (throwMode_)
        throw SyntaxError(std::move(info));
}

void ParserBase::setError(ErrorInfo info)
{
    error_ = std::move(info);
    ok_ = false;
    source_->skipToEnd();
    ch_ = 0;
    atEnd_ = true;
    if (source_->currentPosition())
        chPos_ = source_->currentPosition();
    if (reporter_)
        reporter_(error_);
}

} // namespace zarn::parsers
