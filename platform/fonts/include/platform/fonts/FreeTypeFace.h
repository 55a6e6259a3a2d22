#pragma once
// The faces of a font file as FreeType lists them: every face of a collection
// and every named instance of a variable face.

#include "zarn/base/Exception.h"
#include "zarn/base/String.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zarn {

// Font files larger than this are refused before they are read.
inline constexpr uint64_t kMaxFontFileSize = 128u * 1024 * 1024;

struct FontFaceInfo {
    uint16_t faceIndex = 0;
    uint16_t instanceIndex = 0; // 0 for the face itself
    long styleFlags = 0;        // FreeType's FT_STYLE_FLAG_ bits; named instances above bit 16
    std::string postscriptName;
    std::string familyName;
    std::string styleName;

    uint32_t freeTypeIndex() const noexcept { return uint32_t(instanceIndex) * 65536u + faceIndex; }
};

// A failure FreeType reported, with its code.
class FreeTypeError : public Exception {
public:
    FreeTypeError(const String& message, int code) : Exception(message), code_(code) {}
    int code() const noexcept { return code_; }

private:
    int code_;
};

class FreeTypeFace {
public:
    // FreeTypeError "FreeType error: Unknown File Format" for 2, else
    // "FreeType error: %0" with the code.
    [[noreturn]] static void throwError(int code);
    // FreeType's own words for the code ("broken table"); the number when
    // it has none.
    static String errorText(int code);
};

// Widths of texts in the installed face fontconfig matches to a family (normal
// weight, upright), at a point size on a 96-dpi screen: the sum of the
// glyphs' hinted advances, as a screen device context measures a line.
class FreeTypeTextMeasure {
public:
    // Exception "No font face for %0" when fontconfig finds none; a
    // FreeTypeError when the face cannot be loaded.
    FreeTypeTextMeasure(const String& family, int pointSize);
    ~FreeTypeTextMeasure();
    FreeTypeTextMeasure(const FreeTypeTextMeasure&) = delete;
    FreeTypeTextMeasure& operator=(const FreeTypeTextMeasure&) = delete;

    int width(const String& text);
    // The file the family was matched to.
    const std::string& faceFile() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Every face and named instance of the file, in file order; a FreeType
// failure throws through FreeTypeFace::throwError.
std::vector<FontFaceInfo> listFontFaces(const String& path);

// The name-table texts the description of an embedded font uses.
struct FontNameTable {
    String uniqueId;   // name 3
    String copyright;  // name 0
    String trademark;  // name 7
};
// False when the file has no readable name table.
bool readFontNameTable(const String& path, FontNameTable& names);

// The face (family) names the system knows the file's fonts by, as fontconfig
// reads them from the file; empty when it is not a font. Never throws.
std::vector<String> loadFontFileFaceNames(const String& path);

// Makes the font bytes usable by this process only: a copy is written to a
// temporary file kept until the process ends and added to fontconfig's
// application fonts. Returns the number of faces added; 0 when none.
int addPrivateFont(const void* bytes, size_t size);

} // namespace zarn
