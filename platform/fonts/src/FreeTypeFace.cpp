/*
 * Opens font files with FreeType to list their faces and named instances, and turns FreeType's
 * error codes into exceptions or words. Handles are wrapped as soon as they are opened, so an
 * exception halfway through a listing still releases them. The naming-table texts come through
 * FontNameReader instead.
 */
#include "platform/fonts/FreeTypeFace.h"

#include "FreeTypeHandles.h"
#include "platform/fonts/FontNameReader.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace zarn {

namespace {

struct FreeTypeErrorWords {
    int code;
    const char* text;
};

// FreeType's own table of its errors and their words.
#undef FTERRORS_H_
// These macros shape the rows that the errors header expands to. The guard has to be undefined
// first, because freetype.h has already pulled that header in and a second include would otherwise
// be empty.
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST constexpr FreeTypeErrorWords kFreeTypeErrorWords[] = {
#define FT_ERROR_END_LIST {0, nullptr}};
#include FT_ERRORS_H

using fonts::Face;
using fonts::Library;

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

} // namespace

void FreeTypeFace::throwError(int code)
{
    // Only this code gets words in the message; any other shows its number, as in "FreeType error:
    // 6".
    if (code == FT_Err_Unknown_File_Format)
        throw FreeTypeError(translate(u"FreeType error: Unknown File Format"), code);
    throw FreeTypeError(translate(u"FreeType error: %0").arg(code).str(), code);
}

String FreeTypeFace::errorText(int code)
{
    for (const FreeTypeErrorWords& words : kFreeTypeErrorWords)
        if (words.text != nullptr && words.code == code)
            return String(words.text);
    return translate(u"error %0").arg(code).str();
}

std::vector<FontFaceInfo> listFontFaces(const String& path)
{
    const std::string file = toUtf8(path);
    const Library library = openLibrary();
    std::vector<FontFaceInfo> faces;
    // The true count is known only once a face is open, so 1 lets the first pass run and face 0
    // then corrects it.
    FT_Long faceCount = 1;
    for (FT_Long i = 0; i < faceCount && i <= 0xFFFF; ++i) {
        FT_Long instances = 0;
        for (FT_Long v = 0; v <= instances && v <= 0x7FFF; ++v) {
            // FreeType takes the face in the low 16 bits and the named instance above them: face
            // 2, instance 1 is 65538. Instance 0 is the face itself. One failing open throws, and
            // the rows gathered so far are lost.
            const Face face = openFace(library.get(), file, (v << 16) + i);
            if (v == 0) {
                faceCount = face->num_faces;
                // The upper half of the style flags holds the number of named instances, so a face
                // with two of them gives three rows, v = 0 to 2.
                instances = face->style_flags >> 16;
            }
            FontFaceInfo info;
            info.faceIndex = static_cast<uint16_t>(i);
            info.instanceIndex = static_cast<uint16_t>(v);
            info.styleFlags = face->style_flags;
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
    FontNameReader reader;
    // When the reader does not open, names keeps what the caller had in it.
    if (!reader.open(path))
        return false;
    names = {reader.uniqueId(), reader.copyright(), reader.trademark()};
    return true;
}

} // namespace zarn
