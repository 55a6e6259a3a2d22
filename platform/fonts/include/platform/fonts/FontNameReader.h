#pragma once
// The descriptive texts of a font file's naming table: rights notice, family,
// subfamily, unique identifier, full name, version, PostScript name and
// trademark. The first record of a name in file order wins, whatever its
// platform or language; a collection gives the names of its first face.

#include "zarn/base/String.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace zarn {

class FontNameReader {
public:
    // Name IDs of the naming table that the reader keeps.
    enum NameId : unsigned {
        Copyright = 0,
        Family = 1,
        Subfamily = 2,
        UniqueId = 3,
        FullName = 4,
        Version = 5,
        PostScriptName = 6,
        Trademark = 7,
    };
    static constexpr unsigned kNameCount = 8;

    FontNameReader() = default;
    ~FontNameReader();
    FontNameReader(const FontNameReader&) = delete;
    FontNameReader& operator=(const FontNameReader&) = delete;

    // Forgets the previous file and reads the names of this one. False when
    // the file cannot be read as a font or has no naming table. The file is
    // closed again before it returns.
    bool open(const String& path);
    // The same over font bytes held in memory; the bytes are not kept.
    bool openMemory(const uint8_t* bytes, size_t size);
    // Clears the texts and the path.
    void close();

    const String& path() const noexcept { return path_; }
    // The text of name ID 0 to 7; empty when the file lacks it (or id > 7).
    const String& text(unsigned nameId) const noexcept;
    // True once a record of that name ID was read, even an empty one.
    bool has(unsigned nameId) const noexcept;

    const String& copyright() const noexcept { return text(Copyright); }
    const String& family() const noexcept { return text(Family); }
    const String& subfamily() const noexcept { return text(Subfamily); }
    const String& uniqueId() const noexcept { return text(UniqueId); }
    const String& fullName() const noexcept { return text(FullName); }
    const String& version() const noexcept { return text(Version); }
    const String& postscriptName() const noexcept { return text(PostScriptName); }
    const String& trademark() const noexcept { return text(Trademark); }

private:
    std::array<String, kNameCount> texts_;
    uint8_t taken_ = 0; // bit n: name ID n was read
    String path_;
};

// One name record's bytes as text: UTF-16 big-endian for the Unicode and
// Windows platforms up to the first zero unit, Mac Roman for Macintosh Roman,
// any other encoding in the ANSI code page up to the first zero byte.
String decodeFontName(unsigned platformId, unsigned encodingId, const uint8_t* bytes, size_t size);

} // namespace zarn
