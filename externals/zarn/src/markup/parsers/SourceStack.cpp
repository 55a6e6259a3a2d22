/*
 * Feeds the parser code points from a stack of texts, where the last cursor is the one being read
 * and the ones below wait for it to end. Opening or including a file pushes a cursor, and
 * leaveEndedText() pops it and lets the outer text go on. The SourceFiles object keeps the texts
 * after their cursors are gone, so positions in them can still be located.
 */
#include "zarn/markup/parsers/SourceStack.h"

#include <algorithm>

#include "zarn/markup/parsers/ErrorInfo.h"
#include "zarn/markup/parsers/TextFunctions.h"
#include "zarn/markup/parsers/Utf8.h"

namespace zarn::parsers {

// The cursor reads one code point ahead: current_ is already decoded and begins at
// currentPosition_, while position_ is where the next one starts. The advance() here loads the
// first.
SourceCursor::SourceCursor(const SourceFilePtr& file)
    : begin_(file->begin()), end_(file->end()), position_(file->begin()), currentPosition_(file->begin()),
      file_(file)
{
    advance();
}

void SourceCursor::decodeMultiByte()
{
    char32_t c = 0;
    // decodeUtf8() leaves c at 0 only for a sequence cut short; for an invalid one it has already
    // stored the replacement character.
    if (!decodeUtf8(position_, end_, c) && c == 0)
        c = kReplacementChar; // cut off by the end of the text
    current_ = c;
}

void SourceCursor::moveToEnd()
{
    position_ = end_;
    currentPosition_ = end_;
    current_ = 0;
}

SourceStack::SourceStack() : files_(std::make_shared<SourceFiles>()) {}

// Only the first file of a given set is read; the others are merely known by name.
SourceStack::SourceStack(SourceFilesPtr files) : files_(std::move(files))
{
    if (!files_)
        files_ = std::make_shared<SourceFiles>();
    if (files_->count() > 0)
        cursors_.emplace_back(files_->files().front());
}

SourceStack::SourceStack(std::vector<char> text) : SourceStack() { pushText(std::move(text)); }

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

SourceFilePtr SourceStack::pushBorrowedText(std::string_view bytes)
{
    auto file = files_->addBorrowed(bytes, "source" + std::to_string(files_->count()));
    cursors_.emplace_back(file);
    return file;
}

int32_t SourceStack::open(const std::string& name)
{
    const auto opened = files_->open(name);
    if (!opened.file)
        return opened.code;
    // A file that is still being read somewhere on the stack is refused, which stops a file from
    // including itself directly or through others. Once finished, it can be included again.
    const bool reading = std::any_of(cursors_.begin(), cursors_.end(),
                                     [&](const SourceCursor& c) { return c.file() == opened.file; });
    if (reading)
        return errc::kFailedToOpenFile;
    cursors_.emplace_back(opened.file);
    return opened.code;
}

std::string SourceStack::resolveInclude(const std::string& name) const
{
    const SourceFilePtr file = currentFile();
    return resolvePath(name, file ? file->directory() : std::string());
}

int32_t SourceStack::include(const std::string& name) { return open(resolveInclude(name)); }

// Looks among the loaded files only and does not touch the disk.
bool SourceStack::includeExists(const std::string& name) const
{
    return files_->findByName(resolveInclude(name)) != nullptr;
}

bool SourceStack::leaveEndedText()
{
    if (cursors_.size() == 1)
        return false;
    cursors_.pop_back();
    SourceCursor& outer = cursors_.back();
    // When the outermost text has nothing left either, the input is over and no end marker is
    // produced.
    if (cursors_.size() == 1 && outer.current() == 0 && outer.atEnd())
        return false;
    // The included text ends with one code point 3 before the including text
    // resumes with the code point that followed the include.
    outer.replaceCurrent(3);
    return true;
}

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
    // Dropping the included texts first keeps the reader from resuming an outer text after an
    // error.
    cursors_.resize(1);
    cursors_.front().moveToEnd();
}

} // namespace zarn::parsers
