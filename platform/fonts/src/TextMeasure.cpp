/*
 * Measures the pixel width of a line of text in the regular, upright face matched to a family. The
 * constructor opens the face and sets its size once, and width() then adds up the advances one
 * character at a time, without kerning.
 */
#include "platform/fonts/FreeTypeFace.h"

#include "FaceMatch.h"
#include "FreeTypeHandles.h"
#include "zarn/base/Format.h"

namespace zarn {

struct FreeTypeTextMeasure::Impl {
    fonts::FaceMatch match;
    // The library is declared before the face so that it is destroyed after it; the other order
    // would close a face the library had already freed.
    fonts::Library library;
    fonts::Face face;
};

FreeTypeTextMeasure::FreeTypeTextMeasure(const String& family, int pointSize) : impl_(std::make_unique<Impl>())
{
    if (!fonts::findFace(toUtf8(family), 400, false, impl_->match))
        throw Exception(translate(u"No font face for %0").arg(family));
    FT_Library library = nullptr;
    if (const FT_Error error = FT_Init_FreeType(&library))
        FreeTypeFace::throwError(error);
    // Handed over before the face is opened, so a throw below still releases the library.
    impl_->library.reset(library);
    FT_Face face = nullptr;
    if (const FT_Error error = FT_New_Face(library, impl_->match.file.c_str(), impl_->match.index, &face))
        FreeTypeFace::throwError(error);
    impl_->face.reset(face);
    constexpr FT_UInt kScreenDpi = 96;
    // The size is in 1/64 point and a width of 0 means the same as the height. At 96 dpi, 9 points
    // come to 12 pixels.
    if (const FT_Error error = FT_Set_Char_Size(face, 0, FT_F26Dot6(pointSize) * 64, kScreenDpi, kScreenDpi))
        FreeTypeFace::throwError(error);
}

FreeTypeTextMeasure::~FreeTypeTextMeasure() = default;

int FreeTypeTextMeasure::width(const String& text)
{
    int total = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t codePoint = text[i];
        if (codePoint >= 0xD800 && codePoint < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            // Joins a UTF-16 surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            // The extra step of i skips the second half; a lone surrogate is looked up as it
            // stands.
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (FT_Load_Char(impl_->face.get(), codePoint, FT_LOAD_DEFAULT))
            continue;
        // Each advance is rounded before it is added, so three of 6.4 pixels make 18, not 19.
        total += static_cast<int>((impl_->face->glyph->advance.x + 32) >> 6);
    }
    return total;
}

const std::string& FreeTypeTextMeasure::faceFile() const noexcept
{
    return impl_->match.file;
}

} // namespace zarn
