#include "zarn/markup/parsers/SourceFiles.h"

#include <algorithm>

#include "zarn/base/Exception.h"

namespace zarn::parsers {

SourceView::SourceView(const char* first, const char* last) : first_(first), last_(last)
{
    if (last_ < first_)
        throw InternalException(u"SourceView::setLast: invalid range");
}

void SourceView::setLast(const char* last)
{
    if (last < first_)
        throw InternalException(u"SourceView::setLast: invalid range");
    last_ = last;
}

SourceFile::SourceFile(std::vector<char> text, std::string name) : name_(std::move(name)), text_(std::move(text)) {}

SourceLocation SourceFile::locate(const char* position) const
{
    if (lineStarts_.empty()) {
        lineStarts_.push_back(begin());
        for (const char* p = begin(); p != end(); ++p)
            if (*p == '\n')
                lineStarts_.push_back(p + 1);
    }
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

std::string SourceFile::directory() const
{
    const size_t slash = name_.find_last_of("\\/");
    if (slash == std::string::npos || slash == 0)
        return {};
    return name_.substr(0, slash);
}

SourceFilePtr SourceFiles::add(std::vector<char> bytes, std::string name)
{
    files_.push_back(std::make_shared<SourceFile>(std::move(bytes), std::move(name)));
    return files_.back();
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
