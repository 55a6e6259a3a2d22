#pragma once
// A favourite folder on disk: a freedesktop link file ("<uuid>.desktop",
// Type=Link, URL=file://..., Name=the display name). Link files come from
// outside the program (a user may drop any file in the folder), so reading
// is bounded and strict: too long, not UTF-8, not a file URL or not absolute
// is refused.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "zarn/base/String.h"

namespace vantic::files {

inline constexpr std::size_t kMaxFavouriteLinkBytes = 64 * 1024;
inline constexpr std::size_t kMaxFavouriteLinkLine = 4096;

struct FavouriteLinkData {
    zarn::String name;
    // Absolute file-system path of the folder.
    zarn::String target;
};

// The link's name and target; nothing, with why set, when the text is no
// usable link.
std::optional<FavouriteLinkData> parseFavouriteLink(std::string_view bytes, zarn::String* why = nullptr);
// The file's text; parseFavouriteLink reads it back to the same data when
// favouriteLinkFits says it is within the reader's limits.
std::string formatFavouriteLink(const FavouriteLinkData& data);
bool favouriteLinkFits(std::string_view text);

// Reads a link file: a symbolic link names its target (made canonical), a
// regular file is parsed. Nothing, with why set, for anything else.
std::optional<FavouriteLinkData> readFavouriteLinkFile(const zarn::String& path, zarn::String* why = nullptr);
// Creates the file anew (an existing file is not replaced); false with
// errno's text in why when it cannot, leaving no partial file behind.
bool writeFavouriteLinkFile(const zarn::String& path, const FavouriteLinkData& data, zarn::String& why);

} // namespace vantic::files
