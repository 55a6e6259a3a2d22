/*
 * Packs and unpacks font tables with a run-length code. A stored table is a little-endian header,
 * the expanded size and then the payload size, followed by the payload. In the payload a byte
 * written twice is followed by the number of copies after the first, so 7 7 7 9 becomes 7 7 2 9.
 * compressFontTable() writes this form, expandFontTable() checks and undoes it, and
 * decodeFontTable() splits the expanded bytes into sheet size, character widths and ink bits.
 * Damage is thrown as zarn::Exception.
 */
#include <export/fonts/DeviceFontTable.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

namespace Export {

namespace {

void fontTablePut32(std::vector<uint8_t>& out, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t fontTableGet32(std::span<const uint8_t> in, std::size_t at)
{
    return uint32_t(in[at]) | uint32_t(in[at + 1]) << 8 | uint32_t(in[at + 2]) << 16 | uint32_t(in[at + 3]) << 24;
}

[[noreturn]] void fontTableCorrupt(const char16_t* why)
{
    throw zarn::Exception(zarn::translate(u"Damaged font table: %0").arg(zarn::translate(why)));
}

} // namespace

std::vector<uint8_t> compressFontTable(std::span<const uint8_t> table)
{
    // The header's bytes are set aside first and filled in at the end, when the payload size is
    // known.
    std::vector<uint8_t> out(kFontTableHeader);
    // Runs of two are the worst case at 1.5 bytes per input byte.
    out.reserve(kFontTableHeader + table.size() * 2);
    std::size_t i = 0;
    if (!table.empty()) {
        uint8_t v = table[0];
        // Copies of v seen after the first one; a lone byte keeps 0 and is written without a
        // count.
        unsigned n = 0;
        bool pending = true;
        for (i = 1; i < table.size(); ++i) {
            const uint8_t b = table[i];
            if (!pending) {
                // The byte after a full run starts afresh.
                v = b;
                n = 0;
                pending = true;
                continue;
            }
            if (b != v) {
                out.push_back(v);
                if (n > 0) {
                    out.push_back(v);
                    out.push_back(static_cast<uint8_t>(n));
                }
                v = b;
                n = 0;
                continue;
            }
            // The count has to fit one byte, so a run closes at 256 equal bytes. 257 equal bytes
            // become v v 255 v.
            if (++n == 255) {
                out.insert(out.end(), {v, v, uint8_t(255)});
                pending = false;
            }
        }
        // Nothing is left to write when the last byte completed a full run.
        if (pending) {
            out.push_back(v);
            if (n > 0) {
                out.push_back(v);
                out.push_back(static_cast<uint8_t>(n));
            }
        }
    }
    fontTablePut32(out, 0, static_cast<uint32_t>(table.size()));
    fontTablePut32(out, 4, static_cast<uint32_t>(out.size() - kFontTableHeader));
    return out;
}

std::vector<uint8_t> expandFontTable(std::span<const uint8_t> stored, std::size_t maxUncompressed)
{
    if (stored.size() < kFontTableHeader)
        fontTableCorrupt(u"shorter than its header");
    const uint32_t expanded = fontTableGet32(stored, 0);
    const uint32_t packed = fontTableGet32(stored, 4);
    // The subtraction cannot wrap, since the header's presence was checked above.
    if (packed > stored.size() - kFontTableHeader)
        fontTableCorrupt(u"payload beyond the data");
    // Checked before the reserve below, so a damaged size cannot ask for an unbounded allocation.
    if (expanded > maxUncompressed)
        fontTableCorrupt(u"too large");
    const std::span<const uint8_t> payload = stored.subspan(kFontTableHeader, packed);
    std::vector<uint8_t> out;
    out.reserve(expanded);
    std::size_t i = 0;
    while (i < payload.size()) {
        const uint8_t v = payload[i++];
        std::size_t copies = 1;
        if (i < payload.size() && payload[i] == v) {
            if (i + 1 >= payload.size())
                fontTableCorrupt(u"a run without its count");
            copies = std::size_t(payload[i + 1]) + 1;
            i += 2;
        }
        // This keeps out.size() at or below expanded, so the unsigned difference never wraps.
        if (copies > expanded - out.size())
            fontTableCorrupt(u"longer than its header says");
        out.insert(out.end(), copies, v);
    }
    if (out.size() != expanded)
        fontTableCorrupt(u"shorter than its header says");
    return out;
}

DecodedFontTable decodeFontTable(std::span<const uint8_t> stored)
{
    const std::vector<uint8_t> table = expandFontTable(stored);
    // Must precede the fixed-offset reads below, which do no bounds checks of their own.
    if (table.size() < 8 + kAbcTableSize)
        fontTableCorrupt(u"no room for the widths");
    DecodedFontTable decoded;
    decoded.width = static_cast<int32_t>(fontTableGet32(table, 0));
    decoded.height = static_cast<int32_t>(fontTableGet32(table, 4));
    if (decoded.width <= 0 || decoded.width % 256 != 0 || decoded.height <= 0 || decoded.height % kFontRows != 0)
        fontTableCorrupt(u"a sheet size of no 16 × 14 cells");
    // One bit per pixel: a sheet 256 wide and 224 high takes 32 * 224 = 7168 bytes. The division
    // is exact because the width is a multiple of 256.
    const std::size_t bits = std::size_t(decoded.width / 8) * std::size_t(decoded.height);
    if (table.size() != 8 + kAbcTableSize + bits)
        fontTableCorrupt(u"a size that is not its sheet's");
    for (int k = 0; k < kFontChars; ++k) {
        const std::size_t at = 8 + std::size_t(k) * 12;
        decoded.abc[k] = {static_cast<int32_t>(fontTableGet32(table, at)), fontTableGet32(table, at + 4),
                          static_cast<int32_t>(fontTableGet32(table, at + 8))};
    }
    decoded.inkBits.assign(table.begin() + 8 + kAbcTableSize, table.end());
    return decoded;
}

} // namespace Export
