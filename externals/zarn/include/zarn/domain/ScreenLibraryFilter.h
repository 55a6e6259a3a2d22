#pragma once
// The filter of the screen library: which screens its list shows. Kept in the
// element "filter" of the screen library's settings.

#include <set>

#include "zarn/base/String.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/io/Archive.h"

namespace zarn {

struct ScreenLibraryFilter {
    bool enabled = false;
    bool untagged = false;
    bool favourites = false;
    TagFilterMode mode = TagFilterMode::Any;
    std::set<String> tags;
};

// Attributes "enabled", "untagged" and "favourites" ("true"/"false"; raw
// archives a byte each), "mode" by word, then the element "tags" with one
// "item" per tag. Loading replaces the tags only when "tags" is there; an
// attribute that is missing keeps its member. Raw archives cannot hold the
// tags: ArchiveException "Binary serialization of std::set not implemented.".
void serializeScreenLibraryFilter(Archive& archive, ScreenLibraryFilter& filter);

} // namespace zarn
