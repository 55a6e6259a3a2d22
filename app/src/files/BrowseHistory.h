#pragma once
// The file browser's back and forward history: the folders visited, in order,
// and the place of the one shown.

#include <vector>

#include "zarn/os/ShellPath.h"

namespace vantic::files {

class BrowseHistory {
public:
    // An empty path is ignored, and so is the path already at the current
    // place; otherwise the forward part is dropped and the path becomes the
    // newest entry.
    void push(const zarn::ShellPath& path);

    bool canGoBack() const noexcept { return index_ > 0; }
    bool canGoForward() const noexcept;
    // The entry before (after) the current one, which becomes current; an
    // empty path at the ends.
    zarn::ShellPath back();
    zarn::ShellPath forward();

    // -1 when empty.
    int index() const noexcept { return index_; }
    const std::vector<zarn::ShellPath>& entries() const noexcept { return entries_; }

private:
    int index_ = -1;
    std::vector<zarn::ShellPath> entries_;
};

} // namespace vantic::files
