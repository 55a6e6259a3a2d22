#include "platform/fonts/FontNameReader.h"

#include "FreeTypeHandles.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TAGS_H
#include FT_TRUETYPE_TABLES_H

#include <limits>

namespace zarn {

namespace {

// Mac OS Roman, bytes 0x80 to 0xFF.
constexpr char16_t kMacRoman[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

constexpr uint8_t kAllNames = 0xFF;

} // namespace

String decodeFontName(unsigned platformId, unsigned encodingId, const uint8_t* bytes, size_t size)
{
    String text;
    if (!bytes)
        return text;
    if (platformId == TT_PLATFORM_APPLE_UNICODE || platformId == TT_PLATFORM_MICROSOFT) {
        // An odd last byte is no whole unit and is dropped.
        for (size_t i = 0; i + 1 < size; i += 2) {
            const char16_t unit = char16_t((bytes[i] << 8) | bytes[i + 1]);
            if (unit == 0)
                break;
            text.push_back(unit);
        }
        return text;
    }
    size_t length = 0;
    while (length < size && bytes[length] != 0)
        ++length;
    if (platformId == TT_PLATFORM_MACINTOSH && encodingId == TT_MAC_ID_ROMAN) {
        text.reserve(length);
        for (size_t i = 0; i < length; ++i)
            text.push_back(bytes[i] < 0x80 ? char16_t(bytes[i]) : kMacRoman[bytes[i] - 0x80]);
        return text;
    }
    return fromCodePage(std::string(reinterpret_cast<const char*>(bytes), length), kAnsiCodePage);
}

FontNameReader::~FontNameReader()
{
    close();
}

bool FontNameReader::open(const String& path)
{
    close();
    path_ = path;
    const fonts::Library library = fonts::tryOpenLibrary();
    if (!library)
        return false;
    FT_Face face = nullptr;
    // A collection opens at its first face.
    if (FT_New_Face(library.get(), toUtf8(path).c_str(), 0, &face))
        return false;
    return readNames(fonts::Face(face).get());
}

bool FontNameReader::openMemory(const uint8_t* bytes, size_t size)
{
    close();
    if (!bytes || size == 0 || size > size_t(std::numeric_limits<FT_Long>::max()))
        return false;
    const fonts::Library library = fonts::tryOpenLibrary();
    if (!library)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(library.get(), bytes, FT_Long(size), 0, &face))
        return false;
    return readNames(fonts::Face(face).get());
}

// FreeType has bounded every record by the file: a record whose text lies
// outside the string storage is not among them.
bool FontNameReader::readNames(FT_FaceRec_* face)
{
    FT_ULong tableLength = 0;
    if (!FT_IS_SFNT(face) || FT_Load_Sfnt_Table(face, TTAG_name, 0, nullptr, &tableLength) != 0)
        return false;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt n = 0; n < count && taken_ != kAllNames; ++n) {
        FT_SfntName name{};
        if (FT_Get_Sfnt_Name(face, n, &name) || name.name_id >= kNameCount)
            continue;
        const uint8_t bit = uint8_t(1u << name.name_id);
        if (taken_ & bit)
            continue;
        texts_[name.name_id] = decodeFontName(name.platform_id, name.encoding_id, name.string, name.string_len);
        taken_ |= bit;
    }
    return true;
}

void FontNameReader::close()
{
    for (String& text : texts_)
        text.clear();
    taken_ = 0;
    path_.clear();
}

const String& FontNameReader::text(unsigned nameId) const noexcept
{
    static const String empty;
    return nameId < kNameCount ? texts_[nameId] : empty;
}

bool FontNameReader::has(unsigned nameId) const noexcept
{
    return nameId < kNameCount && ((taken_ >> nameId) & 1u) != 0;
}

} // namespace zarn
