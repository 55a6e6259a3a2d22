#pragma once
// Font files made for tests: an sfnt file taken apart into its tables and put
// together again, with a naming table of chosen records, or several fonts
// joined into one collection. Offsets are written fresh; checksums are not
// kept, as readers do not check them.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::test::sfnt {

struct Table {
    std::string tag;   // four characters
    std::string bytes;
};

struct Font {
    uint32_t version = 0x00010000;
    std::vector<Table> tables;

    Table* find(std::string_view tag)
    {
        for (Table& table : tables)
            if (table.tag == tag)
                return &table;
        return nullptr;
    }
    // Replaces the table or adds it at the end.
    void put(std::string_view tag, std::string bytes)
    {
        if (Table* table = find(tag))
            table->bytes = std::move(bytes);
        else
            tables.push_back({std::string(tag), std::move(bytes)});
    }
};

inline uint32_t be(const std::string& s, size_t at, int bytes)
{
    if (at + size_t(bytes) > s.size())
        throw std::runtime_error("sfnt: read past the end");
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | uint8_t(s[at + size_t(i)]);
    return value;
}

// Widths past four bytes are zero-filled at the front.
inline void putBe(std::string& s, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        s.push_back(i < 4 ? char((value >> (8 * i)) & 0xFF) : '\0');
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("sfnt: cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The font whose offset table starts at `at` of the file.
inline Font parse(const std::string& file, size_t at = 0)
{
    Font font;
    font.version = be(file, at, 4);
    const uint32_t count = be(file, at + 4, 2);
    for (uint32_t n = 0; n < count; ++n) {
        const size_t record = at + 12 + 16 * size_t(n);
        const uint32_t offset = be(file, record + 8, 4);
        const uint32_t length = be(file, record + 12, 4);
        if (size_t(offset) + length > file.size())
            throw std::runtime_error("sfnt: table past the end");
        font.tables.push_back({file.substr(record, 4), file.substr(offset, length)});
    }
    return font;
}

inline Font load(const std::string& path)
{
    return parse(readFile(path));
}

namespace detail {

inline void directory(std::string& out, const Font& font, size_t& dataAt, std::vector<const Table*>& order)
{
    putBe(out, font.version, 4);
    putBe(out, uint32_t(font.tables.size()), 2);
    putBe(out, 0, 6); // search range, entry selector, range shift: unused by readers
    for (const Table& table : font.tables) {
        out += table.tag;
        putBe(out, 0, 4);
        putBe(out, uint32_t(dataAt), 4);
        putBe(out, uint32_t(table.bytes.size()), 4);
        dataAt += (table.bytes.size() + 3) & ~size_t(3);
        order.push_back(&table);
    }
}

inline void data(std::string& out, const std::vector<const Table*>& order)
{
    for (const Table* table : order) {
        out += table->bytes;
        out.append((4 - table->bytes.size() % 4) % 4, '\0');
    }
}

} // namespace detail

inline std::string write(const Font& font)
{
    std::string out;
    size_t dataAt = 12 + 16 * font.tables.size();
    std::vector<const Table*> order;
    detail::directory(out, font, dataAt, order);
    detail::data(out, order);
    return out;
}

// A TrueType collection ("ttcf" version 1) of the fonts, in that order.
inline std::string writeCollection(const std::vector<Font>& fonts)
{
    std::string out = "ttcf";
    putBe(out, 0x00010000, 4);
    putBe(out, uint32_t(fonts.size()), 4);
    size_t dirAt = 12 + 4 * fonts.size();
    size_t dataAt = dirAt;
    for (const Font& font : fonts)
        dataAt += 12 + 16 * font.tables.size();
    for (const Font& font : fonts) {
        putBe(out, uint32_t(dirAt), 4);
        dirAt += 12 + 16 * font.tables.size();
    }
    std::vector<const Table*> order;
    for (const Font& font : fonts)
        detail::directory(out, font, dataAt, order);
    detail::data(out, order);
    return out;
}

struct NameRecord {
    uint16_t platform = 3;
    uint16_t encoding = 1;
    uint16_t language = 0x409;
    uint16_t nameId = 0;
    std::string bytes;
};

// A Windows record: the UTF-8 text as UTF-16 big-endian (BMP only).
inline NameRecord windowsName(uint16_t nameId, std::u16string_view text, uint16_t language = 0x409)
{
    NameRecord record{3, 1, language, nameId, {}};
    for (char16_t c : text)
        putBe(record.bytes, c, 2);
    return record;
}

// A Macintosh Roman record of the bytes as given.
inline NameRecord macName(uint16_t nameId, std::string bytes)
{
    return {1, 0, 0, nameId, std::move(bytes)};
}

// A format 0 naming table of the records in this order.
inline std::string nameTable(const std::vector<NameRecord>& records)
{
    std::string out;
    putBe(out, 0, 2);
    putBe(out, uint32_t(records.size()), 2);
    putBe(out, uint32_t(6 + 12 * records.size()), 2);
    std::string storage;
    for (const NameRecord& record : records) {
        putBe(out, record.platform, 2);
        putBe(out, record.encoding, 2);
        putBe(out, record.language, 2);
        putBe(out, record.nameId, 2);
        putBe(out, uint32_t(record.bytes.size()), 2);
        putBe(out, uint32_t(storage.size()), 2);
        storage += record.bytes;
    }
    return out + storage;
}

// DejaVu Sans Mono as a variable font: one weight axis with these named
// instances (subfamily name IDs from 257 on), the first at the default.
inline std::string variableMono(const std::vector<std::u16string>& instances)
{
    Font font = load("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
    std::string fvar;
    putBe(fvar, 1, 2);  // major version
    putBe(fvar, 0, 2);  // minor version
    putBe(fvar, 16, 2); // axes at
    putBe(fvar, 2, 2);
    putBe(fvar, 1, 2);  // axis count
    putBe(fvar, 20, 2); // axis size
    putBe(fvar, uint32_t(instances.size()), 2);
    putBe(fvar, 8, 2); // instance size: name, flags, one coordinate
    fvar += "wght";
    putBe(fvar, 100u << 16, 4);
    putBe(fvar, 400u << 16, 4);
    putBe(fvar, 900u << 16, 4);
    putBe(fvar, 0, 2);
    putBe(fvar, 256, 2);
    std::vector<NameRecord> names = {windowsName(1, u"Vary Mono"), windowsName(2, u"Book"),
                                           windowsName(4, u"Vary Mono"), windowsName(6, u"VaryMono"),
                                           windowsName(256, u"Weight")};
    for (size_t i = 0; i < instances.size(); ++i) {
        putBe(fvar, uint32_t(257 + i), 2);
        putBe(fvar, 0, 2);
        putBe(fvar, uint32_t(400 + 300 * i) << 16, 4); // the first at the default
        names.push_back(windowsName(uint16_t(257 + i), instances[i]));
    }
    // Variations of no glyph: FreeType sets named instances only with one.
    const uint32_t glyphs = be(font.find("maxp")->bytes, 4, 2);
    std::string gvar;
    putBe(gvar, 1, 2);
    putBe(gvar, 0, 2);
    putBe(gvar, 1, 2); // axis count
    putBe(gvar, 0, 2); // shared tuples
    putBe(gvar, 20 + 2 * (glyphs + 1), 4);
    putBe(gvar, glyphs, 2);
    putBe(gvar, 0, 2); // short offsets
    putBe(gvar, 20 + 2 * (glyphs + 1), 4);
    gvar.append(2 * (glyphs + 1), '\0');
    font.put("fvar", fvar);
    font.put("gvar", gvar);
    font.put("name", nameTable(names));
    return write(font);
}

} // namespace zarn::test::sfnt
