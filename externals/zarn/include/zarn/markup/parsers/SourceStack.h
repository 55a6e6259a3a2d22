#pragma once
// Cursors that walk the parse's sources code point by code point. The bottom
// cursor reads the main text; cursors above it read included texts.

#include <string>
#include <string_view>
#include <vector>

#include "zarn/markup/parsers/SourceFiles.h"

namespace zarn::parsers {

class SourceCursor {
public:
    SourceCursor() = default;
    // Set up on the file's text and loaded with its first code point.
    explicit SourceCursor(const SourceFilePtr& file);

    // Moves to the next code point; false only at the end of the text.
    // Malformed UTF-8 reads as U+FFFD (the library's strict decoder).
    bool advance()
    {
        currentPosition_ = position_;
        if (position_ >= end_) {
            current_ = 0;
            return false;
        }
        const auto byte = static_cast<unsigned char>(*position_);
        if (byte < 0x80) {
            current_ = byte;
            ++position_;
            return true;
        }
        decodeMultiByte();
        return true;
    }
    // Steps back to the current code point's start and makes c current.
    void replaceCurrent(char32_t c)
    {
        position_ = currentPosition_;
        current_ = c;
    }
    // Reads on from a position inside the text (or at its end).
    void seek(const char* position)
    {
        position_ = position;
        advance();
    }
    void moveToEnd();

    char32_t current() const { return current_; }
    const char* currentPosition() const { return currentPosition_; }
    const char* position() const { return position_; }
    const char* begin() const { return begin_; }
    const char* end() const { return end_; }
    // Past the last code point; a NUL in the text is not the end.
    bool atEnd() const { return currentPosition_ == end_; }
    const SourceFilePtr& file() const { return file_; }

private:
    void decodeMultiByte();

    const char* begin_ = nullptr;
    const char* end_ = nullptr;
    const char* position_ = nullptr;        // where the next code point starts
    const char* currentPosition_ = nullptr; // where the current one starts
    char32_t current_ = 0;
    SourceFilePtr file_;
};

class SourceStack {
public:
    // A fresh, empty set of sources.
    SourceStack();
    // Reads the first file of the set, when it has one.
    explicit SourceStack(SourceFilesPtr files);
    // A fresh set holding one in-memory text, read at once.
    explicit SourceStack(std::vector<char> text);

    // Adds a text to the set and reads it next; unnamed texts are called
    // "source" followed by the number of files already in the set.
    SourceFilePtr pushText(std::vector<char> bytes);
    SourceFilePtr pushText(std::vector<char> bytes, std::string name);
    // As pushText, reading the caller's bytes in place without a copy: they
    // must outlive the stack and everything read from it.
    SourceFilePtr pushBorrowedText(std::string_view bytes);

    // Opens a file (SourceFiles::open) and reads it next; 0, 3000 or 3001. A
    // file that is being read already is refused (3000): it would include
    // itself without end.
    int32_t open(const std::string& name);
    // As open, with the name taken relative to the folder of the text being
    // read (resolvePath).
    int32_t include(const std::string& name);
    // Whether the set holds a file of the name that include would open; never
    // looks at the disk.
    bool includeExists(const std::string& name) const;

    // False once the whole input is exhausted. When an included text ends, the
    // code point 3 is delivered once before the including text goes on.
    bool advance()
    {
        if (cursors_.empty())
            return false;
        SourceCursor& top = cursors_.back();
        top.advance();
        if (top.current() != 0 || !top.atEnd())
            return true;
        return leaveEndedText();
    }
    // 0 at the end of the input, and for a NUL in the text: atEnd tells them
    // apart.
    char32_t current() const { return cursors_.empty() ? 0 : cursors_.back().current(); }
    const char* currentPosition() const { return cursors_.empty() ? nullptr : cursors_.back().currentPosition(); }
    SourceFilePtr currentFile() const { return cursors_.empty() ? nullptr : cursors_.back().file(); }
    bool atEnd() const { return cursors_.empty() || cursors_.back().atEnd(); }
    // The cursor of the text being read; null without one.
    const SourceCursor* top() const { return cursors_.empty() ? nullptr : &cursors_.back(); }
    size_t depth() const { return cursors_.size(); }

    bool seek(const char* position);
    // Moves the top cursor to a position in its text (its end included), as
    // if it had advanced there.
    void seekTop(const char* position)
    {
        SourceCursor& top = cursors_.back();
        top.seek(position);
        if (top.current() == 0 && top.atEnd())
            leaveEndedText();
    }
    // Drops included texts and moves the main cursor to the end of its text.
    void skipToEnd();

    SourceLocation locate(const char* position) const { return files_->locate(position); }
    SourceLocation locateSpan(const SourceView& view) const { return files_->locateSpan(view); }
    const SourceFilesPtr& files() const { return files_; }

private:
    // The top cursor has reached the end of its text: an included text gives
    // way to the one that included it.
    bool leaveEndedText();
    // The name include opens.
    std::string resolveInclude(const std::string& name) const;

    SourceFilesPtr files_;
    std::vector<SourceCursor> cursors_;
};

} // namespace zarn::parsers
