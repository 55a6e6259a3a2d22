#include "files/BrowseHistory.h"

namespace vantic::files {

void BrowseHistory::push(const zarn::ShellPath& path)
{
    if (path.isEmpty())
        return;
    if (entries_.empty()) {
        entries_.push_back(path);
        index_ = 0;
        return;
    }
    if (entries_[static_cast<size_t>(index_)] == path)
        return;
    entries_.resize(static_cast<size_t>(index_) + 1);
    entries_.push_back(path);
    index_ = static_cast<int>(entries_.size()) - 1;
}

bool BrowseHistory::canGoForward() const noexcept
{
    return index_ >= 0 && index_ < static_cast<int>(entries_.size()) - 1;
}

zarn::ShellPath BrowseHistory::back()
{
    if (index_ < 1)
        return zarn::ShellPath();
    --index_;
    return entries_[static_cast<size_t>(index_)];
}

zarn::ShellPath BrowseHistory::forward()
{
    if (!canGoForward())
        return zarn::ShellPath();
    ++index_;
    return entries_[static_cast<size_t>(index_)];
}

} // namespace vantic::files
