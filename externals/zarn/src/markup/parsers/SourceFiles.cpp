/*
 * Holds the loaded texts and turns raw positions in them back into file, line and column. A text
 * enters as owned bytes, as borrowed bytes or through open() and load(), which convert the content
 * to UTF-8 by its byte order mark. Positions are plain pointers, so find() identifies a file by
 * asking which one contains the address, and the buffers must stay where they are while views into
 * them exist.
 */
#include "zarn/markup/parsers/SourceFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <istream>

#include "zarn/base/Exception.h"
#include "zarn/base/Unicode.h"
#include "zarn/io/TextReaders.h"
#include "zarn/markup/parsers/ErrorInfo.h"

namespace zarn::parsers {

void SourceView::invalidRange() { throw InternalException(u"SourceView::setLast: invalid range"); }

// begin_ and end_ point into text_, so they are taken from the member after the move, which needs
// text_ to be declared before them.
SourceFile::SourceFile(std::vector<char> text, std::string name)
    : name_(std::move(name)), text_(std::move(text)), begin_(text_.data()), end_(text_.data() + text_.size())
{
}

// Nothing is copied: the caller's bytes must outlive this object and every view into it.
SourceFile::SourceFile(std::string_view borrowed, std::string name)
    : name_(std::move(name))
{
    // An empty text has no bytes to point at, as an empty owned one.
    if (!borrowed.empty()) {
        begin_ = borrowed.data();
        end_ = borrowed.data() + borrowed.size();
    }
}

SourceLocation SourceFile::locate(const char* position) const
{
    // The table of line starts is built on the first call and kept, so files that never need a
    // location pay nothing for it.
    if (lineStarts_.empty()) {
        lineStarts_.push_back(begin());
        for (const char* p = begin(); p != end(); ++p)
            if (*p == '\n')
                lineStarts_.push_back(p + 1);
    }
    // A position outside the text is moved to its nearer end; the end itself is allowed and lies
    // one column past the last character.
    position = std::clamp(position, begin(), end());
    // The greatest line start not after the position.
    const auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), position) - 1;
    SourceLocation location;
    location.fileName = name_;
    location.line = static_cast<uint32_t>(it - lineStarts_.begin()) + 1;
    location.column = static_cast<uint32_t>(position - *it) + 1;
    location.offset = static_cast<uint64_t>(position - begin());
    return location;
}

// Both kinds of slash count. "a/b.json" gives "a", "/b.json" gives "/", and a bare file name gives
// an empty string.
std::string SourceFile::directory() const
{
    const size_t slash = name_.find_last_of("\\/");
    if (slash == std::string::npos)
        return {};
    if (slash == 0)
        return name_[0] == '/' ? "/" : std::string(); // a file in the root
    return name_.substr(0, slash);
}

SourceFilePtr SourceFiles::add(std::vector<char> bytes, std::string name)
{
    files_.push_back(std::make_shared<SourceFile>(std::move(bytes), std::move(name)));
    return files_.back();
}

SourceFilePtr SourceFiles::addBorrowed(std::string_view bytes, std::string name)
{
    files_.push_back(std::make_shared<SourceFile>(bytes, std::move(name)));
    return files_.back();
}

// A name that is already loaded returns the same file without reading the disk again. Names are
// compared as plain text, so two spellings of one path load twice.
SourceFiles::OpenResult SourceFiles::open(const std::string& name)
{
    if (auto file = findByName(name))
        return {std::move(file), 0};
    std::error_code ec;
    std::ifstream in;
    // A folder opens as a stream on this platform but reads nothing.
    if (!name.empty() && !std::filesystem::is_directory(name, ec))
        in.open(name, std::ios::in | std::ios::binary);
    if (!in.is_open())
        return {nullptr, errc::kFailedToOpenFile};
    return load(in, name);
}

namespace {

enum class Encoding { Latin1, Utf8, Utf16Be, Utf16Le, Utf32Be, Utf32Le };

struct Mark {
    Encoding encoding;
    size_t length;
};

// The four-byte marks are tested first because the UTF-32 little-endian mark begins with the
// UTF-16 one, FF FE. The length checks matter too: the caller's buffer is zero-filled, so a file
// of just FF FE would otherwise look like UTF-32. Latin1 with length 0 stands for no mark.
Mark byteOrderMark(const unsigned char* b, size_t n)
{
    if (n >= 4 && b[0] == 0x00 && b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF)
        return {Encoding::Utf32Be, 4};
    if (n >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0x00 && b[3] == 0x00)
        return {Encoding::Utf32Le, 4};
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF)
        return {Encoding::Utf16Be, 2};
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        return {Encoding::Utf16Le, 2};
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return {Encoding::Utf8, 3};
    return {Encoding::Latin1, 0};
}

bool isUtf8(const std::vector<char>& raw) { return utf8::isValid(std::string_view(raw.data(), raw.size())); }

} // namespace

SourceFiles::OpenResult SourceFiles::load(std::istream& in, std::string name)
{
    unsigned char head[4] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const auto got = static_cast<size_t>(in.gcount());
    const Mark mark = byteOrderMark(head, got);

    // The bytes after the mark, then the rest of the stream.
    std::vector<char> raw(head + mark.length, head + got);
    // A short first read means the stream has already ended.
    if (got == sizeof head && in) {
        char chunk[65536];
        // The last chunk is usually partial: read() then reports failure although gcount() is
        // above zero, and those bytes still count. The next read on the failed stream gets nothing
        // and ends the loop.
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
            raw.insert(raw.end(), chunk, chunk + in.gcount());
    }
    // Reaching the end sets the eof and fail bits, so only bad() tells a real read error.
    if (in.bad())
        return {nullptr, errc::kFailedToReadFile};

    std::vector<char> text;
    switch (mark.encoding) {
    case Encoding::Utf8: text = std::move(raw); break;
    case Encoding::Latin1:
        // Text that is UTF-8 all through is taken as such, mark or not: JSON
        // files are UTF-8 and rarely carry one.
        if (isUtf8(raw))
            text = std::move(raw);
        else
            textToUtf8(std::string_view(raw.data(), raw.size()), TextEncoding::SingleByte, text);
        break;
    // Whole units only; a unit cut off by the end of the text reads as
    // U+FFFD, so that damage shows instead of vanishing.
    case Encoding::Utf16Be: textToUtf8(std::string_view(raw.data(), raw.size()), TextEncoding::Utf16Be, text); break;
    case Encoding::Utf16Le: textToUtf8(std::string_view(raw.data(), raw.size()), TextEncoding::Utf16Le, text); break;
    case Encoding::Utf32Be: textToUtf8(std::string_view(raw.data(), raw.size()), TextEncoding::Utf32Be, text); break;
    case Encoding::Utf32Le: textToUtf8(std::string_view(raw.data(), raw.size()), TextEncoding::Utf32Le, text); break;
    }
    return {add(std::move(text), std::move(name)), 0};
}

SourceFilePtr SourceFiles::findByName(const std::string& name) const
{
    for (const auto& file : files_)
        if (file->name() == name)
            return file;
    return nullptr;
}

SourceFilePtr SourceFiles::find(const char* position) const
{
    for (const auto& file : files_)
        if (file->contains(position))
            return file;
    return nullptr;
}

SourceLocation SourceFiles::locate(const char* position) const
{
    if (const auto file = find(position))
        return file->locate(position);
    return {};
}

// Both ends are located in the file that holds the first one. An end in another text is clamped to
// this file, and a view from offset 4 to 9 gets length 5.
SourceLocation SourceFiles::locateSpan(const SourceView& view) const
{
    const auto file = find(view.first());
    if (!file)
        return {};
    SourceLocation location = file->locate(view.first());
    const SourceLocation last = file->locate(view.last());
    location.length = last.offset - location.offset;
    return location;
}

} // namespace zarn::parsers
