#include "zarn/markup/parsers/SourceStack.h"

#include "zarn/markup/parsers/Utf8.h"

namespace zarn::parsers {

SourceCursor::SourceCursor(const SourceFilePtr& file)
    : begin_(file->begin()), end_(file->end()), position_(file->begin()), currentPosition_(file->begin()),
      file_(file)
{
    advance();
}

bool SourceCursor::advance()
{
    currentPosition_ = position_;
    if (position_ >= end_) {
        current_ = 0;
        return false;
    }
    char32_t c = 0;
    if (!decodeUtf8(position_, end_, c) && position_ >= end_ && c == 0)
        c = kReplacementChar; // cut off by the end of the text
    current_ = c;
    return true;
}

void SourceCursor::replaceCurrent(char32_t c)
{
    position_ = currentPosition_;
    current_ = c;
}

void SourceCursor::seek(const char* position)
{
    position_ = position;
    currentPosition_ = position;
    advance();
}

void SourceCursor::moveToEnd()
{
    position_ = end_;
    currentPosition_ = end_;
    current_ = 0;
}

SourceStack::SourceStack() : files_(std::make_shared<SourceFiles>()) {}

SourceStack::SourceStack(SourceFilesPtr files) : files_(std::move(files))
{
    if (!files_)
        files_ = std::make_shared<SourceFiles>();
    if (files_->count() > 0)
        cursors_.emplace_back(files_->files().front());
}

SourceFilePtr SourceStack::pushText(std::vector<char> bytes)
{
    return pushText(std::move(bytes), "source" + std::to_string(files_->count()));
}

SourceFilePtr SourceStack::pushText(std::vector<char> bytes, std::string name)
{
    auto file = files_->add(std::move(bytes), std::move(name));
    cursors_.emplace_back(file);
    return file;
}

bool SourceStack::advance()
{
    if (cursors_.empty())
        return false;
    SourceCursor& top = cursors_.back();
    top.advance();
    if (top.current() != 0 || !top.atEnd())
        return true;
    if (cursors_.size() == 1)
        return false;
    cursors_.pop_back();
    SourceCursor& outer = cursors_.back();
    if (cursors_.size() == 1 && outer.atEnd())
        return false;
    // The included text ends with one code point 3 before the including text
    // resumes with the code point that followed the include.
    outer.replaceCurrent(3);
    return true;
}

char32_t SourceStack::current() const { return cursors_.empty() ? 0 : cursors_.back().current(); }

const char* SourceStack::currentPosition() const
{
    return cursors_.empty() ? nullptr : cursors_.back().currentPosition();
}

SourceFilePtr SourceStack::currentFile() const { return cursors_.empty() ? nullptr : cursors_.back().file(); }

bool SourceStack::atEnd() const { return cursors_.empty() || cursors_.back().atEnd(); }

bool SourceStack::seek(const char* position)
{
    for (auto& cursor : cursors_) {
        if (cursor.file()->contains(position)) {
            cursor.seek(position);
            return true;
        }
    }
    return false;
}

void SourceStack::skipToEnd()
{
    if (cursors_.empty())
        return;
    cursors_.resize(1);
    cursors_.front().moveToEnd();
}

} // namespace zarn::parsers
