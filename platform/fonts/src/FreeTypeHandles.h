#pragma once
// Owning handles of FreeType's library and faces for this concern's sources.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace zarn::fonts {

struct LibraryDeleter {
    void operator()(FT_Library library) const noexcept { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const noexcept { FT_Done_Face(face); }
};
using Library = std::unique_ptr<FT_LibraryRec_, LibraryDeleter>;
using Face = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

// A library handle, or null when FreeType cannot start.
inline Library tryOpenLibrary() noexcept
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library))
        return nullptr;
    return Library(library);
}

} // namespace zarn::fonts
