#include "platform/fonts/FreeTypeFace.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <memory>

namespace zarn {

namespace {

struct LibraryDeleter {
    void operator()(FT_Library library) const noexcept { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const noexcept { FT_Done_Face(face); }
};
using Library = std::unique_ptr<FT_LibraryRec_, LibraryDeleter>;
using Face = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

Library openLibrary()
{
    FT_Library library = nullptr;
    if (const FT_Error error = FT_Init_FreeType(&library))
        FreeTypeFace::throwError(error);
    return Library(library);
}

Face openFace(FT_Library library, const std::string& path, FT_Long index)
{
    FT_Face face = nullptr;
    if (const FT_Error error = FT_New_Face(library, path.c_str(), index, &face))
        FreeTypeFace::throwError(error);
    return Face(face);
}

std::string text(const char* value)
{
    return value ? std::string(value) : std::string();
}

// Windows names are UTF-16 big-endian; Macintosh Roman is taken as Latin-1,
// which it matches for the printable ASCII these names use.
String decodeName(const FT_SfntName& name)
{
    String out;
    if (name.platform_id == TT_PLATFORM_MICROSOFT || name.platform_id == TT_PLATFORM_APPLE_UNICODE) {
        for (FT_UInt i = 0; i + 1 < name.string_len; i += 2)
            out.push_back(char16_t((name.string[i] << 8) | name.string[i + 1]));
    } else {
        for (FT_UInt i = 0; i < name.string_len; ++i)
            out.push_back(char16_t(name.string[i]));
    }
    return out;
}

// Lower is better: Windows English first, then any Windows, then the rest.
int rank(const FT_SfntName& name)
{
    if (name.platform_id == TT_PLATFORM_MICROSOFT)
        return name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 0 : 1;
    if (name.platform_id == TT_PLATFORM_APPLE_UNICODE)
        return 2;
    return 3;
}

} // namespace

void FreeTypeFace::throwError(int code)
{
    if (code == FT_Err_Unknown_File_Format)
        throw Exception(translate(u"FreeType error: Unknown File Format"));
    throw Exception(translate(u"FreeType error: %0").arg(code));
}

std::vector<FontFaceInfo> listFontFaces(const String& path)
{
    const std::string file = toUtf8(path);
    const Library library = openLibrary();
    std::vector<FontFaceInfo> faces;
    FT_Long faceCount = 1;
    for (FT_Long i = 0; i < faceCount && i <= 0xFFFF; ++i) {
        FT_Long instances = 0;
        for (FT_Long v = 0; v <= instances && v <= 0x7FFF; ++v) {
            const Face face = openFace(library.get(), file, (v << 16) + i);
            if (v == 0) {
                faceCount = face->num_faces;
                instances = face->style_flags >> 16;
            }
            FontFaceInfo info;
            info.faceIndex = static_cast<uint16_t>(i);
            info.instanceIndex = static_cast<uint16_t>(v);
            info.styleFlags = face->style_flags & 0xFFFF;
            info.postscriptName = text(FT_Get_Postscript_Name(face.get()));
            info.familyName = text(face->family_name);
            info.styleName = text(face->style_name);
            faces.push_back(std::move(info));
        }
    }
    return faces;
}

bool readFontNameTable(const String& path, FontNameTable& names)
{
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw))
        return false;
    const Library library(raw);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), toUtf8(path).c_str(), 0, &rawFace))
        return false;
    const Face face(rawFace);
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face.get());
    if (count == 0)
        return false;
    struct Best {
        int rank = 99;
        String value;
    } best[3];
    for (FT_UInt n = 0; n < count; ++n) {
        FT_SfntName name{};
        if (FT_Get_Sfnt_Name(face.get(), n, &name))
            continue;
        int slot = -1;
        if (name.name_id == TT_NAME_ID_UNIQUE_ID)
            slot = 0;
        else if (name.name_id == TT_NAME_ID_COPYRIGHT)
            slot = 1;
        else if (name.name_id == TT_NAME_ID_TRADEMARK)
            slot = 2;
        if (slot < 0 || rank(name) >= best[slot].rank)
            continue;
        best[slot] = {rank(name), decodeName(name)};
    }
    names = {best[0].value, best[1].value, best[2].value};
    return true;
}

} // namespace zarn
