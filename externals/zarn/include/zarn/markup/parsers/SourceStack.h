#pragma once
// Cursors that walk the parse's sources code point by code point. The bottom
// cursor reads the main text; cursors above it read included texts.

#include <string>
#include <vector>

#include "zarn/markup/parsers/SourceFiles.h"

namespace zarn::parsers {

class SourceCursor {
public:
    SourceCursor() = default;
    // Set up on the file's text and loaded with its first code point.
    explicit SourceCursor(const SourceFilePtr& file);

    // Moves to the next code point; false only at the end of the text.
    bool advance();
    // Steps back to the current code point's start and makes c current.
    void replaceCurrent(char32_t c);
    void seek(const char* position);
    void moveToEnd();

    char32_t current() const { return current_; }
    const char* currentPosition() const { return currentPosition_; }
    const char* position() const { return position_; }
    // Past the last code point; a NUL in the text is not the end.
    bool atEnd() const { return currentPosition_ == end_; }
    const SourceFilePtr& file() const { return file_; }

private:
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

    // Adds a text to the set and reads it next; unnamed texts are called
    // "source" followed by the number of files already in the set.
    SourceFilePtr pushText(std::vector<char> bytes);
    SourceFilePtr pushText(std::vector<char> bytes, std::string name);

    // False once the whole input is exhausted. When an included text ends, the
    // code point 3 is delivered once before the including text goes on.
    bool advance();
    // 0 at the end of the input, and for a NUL in the text: atEnd tells them
    // apart.
    char32_t current() const;
    const char* currentPosition() const;
    SourceFilePtr currentFile() const;
    bool atEnd() const;
    bool seek(const char* position);
    // Drops included texts and moves the main cursor to the end of its text.
    void skipToEnd();

    SourceLocation locate(const char* position) const { return files_->locate(position); }
    SourceLocation locateSpan(const SourceView& view) const { return files_->locateSpan(view); }
    const SourceFilesPtr& files() const { return files_; }

private:
    SourceFilesPtr files_;
    std::vector<SourceCursor> cursors_;
};

} // namespace zarn::parsers
