#pragma once
// The texts of one parse, kept whole as UTF-8, and the mapping from a byte
// position inside them to a file name, line and column.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::parsers {

struct SourceLocation {
    std::string fileName;
    uint32_t line = 0;   // from 1; 0 when empty
    uint32_t column = 0; // from 1, in bytes from the line start
    uint64_t offset = 0; // bytes from the start of the file's text
    uint64_t length = 0;

    bool empty() const { return fileName.empty() && line == 0 && column == 0; }
};

// A span of source text; last is one past the span.
class SourceView {
public:
    SourceView() = default;
    // A last before first throws InternalException.
    SourceView(const char* first, const char* last) : first_(first), last_(last)
    {
        if (last_ < first_)
            invalidRange();
    }

    const char* first() const { return first_; }
    const char* last() const { return last_; }
    void setFirst(const char* first) { first_ = first; }
    // A position before first throws InternalException.
    void setLast(const char* last)
    {
        if (last < first_)
            invalidRange();
        last_ = last;
    }

    size_t size() const { return static_cast<size_t>(last_ - first_); }
    bool empty() const { return first_ == last_; }
    std::string text() const { return first_ ? std::string(first_, last_) : std::string(); }

private:
    [[noreturn]] static void invalidRange();

    const char* first_ = nullptr;
    const char* last_ = nullptr;
};

class SourceFile : public std::enable_shared_from_this<SourceFile> {
public:
    SourceFile(std::vector<char> text, std::string name);
    // Reads the caller's bytes in place: they must outlive the file.
    SourceFile(std::string_view borrowed, std::string name);
    // begin and end point into the text: a copy would point into the original.
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    const std::string& name() const { return name_; }
    const char* begin() const { return begin_; }
    const char* end() const { return end_; }
    bool contains(const char* position) const { return begin() <= position && position < end(); }

    // Positions outside the text are clamped to it.
    SourceLocation locate(const char* position) const;
    // The name up to its last "\" or "/"; empty without one. A name whose
    // only separator is its first character lies in the root: "/".
    std::string directory() const;

private:
    std::string name_;
    std::vector<char> text_;
    const char* begin_ = nullptr;
    const char* end_ = nullptr;
    mutable std::vector<const char*> lineStarts_; // built on first use
};

using SourceFilePtr = std::shared_ptr<SourceFile>;

class SourceFiles {
public:
    // A file, or none and the code that says why (3000 cannot open, 3001
    // cannot read).
    struct OpenResult {
        SourceFilePtr file;
        int32_t code = 0;
    };

    SourceFilePtr add(std::vector<char> bytes, std::string name);
    // As add, for bytes that stay the caller's and must outlive the set.
    SourceFilePtr addBorrowed(std::string_view bytes, std::string name);
    // A file already in the set under that exact name is returned as it is;
    // otherwise the file of that UTF-8 name is read with load.
    OpenResult open(const std::string& name);
    // Reads the rest of the stream, converted to UTF-8 by its byte-order mark
    // (UTF-32 and UTF-16 in either order, UTF-8; none: ISO 8859-1), and adds it.
    // A UTF-16 or UTF-32 text holding a lone trailing surrogate or a value
    // above U+10FFFF throws EncodingException.
    OpenResult load(std::istream& in, std::string name);
    SourceFilePtr findByName(const std::string& name) const;
    // The file whose text holds the position; a text's end belongs to no file.
    SourceFilePtr find(const char* position) const;
    size_t count() const { return files_.size(); }
    const std::vector<SourceFilePtr>& files() const { return files_; }

    // Empty locations for positions that no file holds.
    SourceLocation locate(const char* position) const;
    SourceLocation locateSpan(const SourceView& view) const;

private:
    std::vector<SourceFilePtr> files_;
};

using SourceFilesPtr = std::shared_ptr<SourceFiles>;

} // namespace zarn::parsers
