/*
 * Supplies three lookups: a numbering of items in the order they are first added, a packing of
 * 24-bit colours into 16 bits, and a renumbering of item kinds through a table of spans.
 */
#include <export/writer/SetupFileWriter.h>

int32_t SetupFileWriter::ItemTable::indexOf(OP5_ITEM item) const
{
    const auto found = index_.find(item);
    return found == index_.end() ? -1 : found->second;
}

int32_t SetupFileWriter::ItemTable::add(OP5_ITEM item)
{
    // emplace leaves an existing entry alone, so a repeated item gets its first index back and
    // items_ does not grow. That keeps each index in index_ equal to the item's place in items_.
    const auto [at, added] = index_.emplace(item, static_cast<int32_t>(items_.size()));
    if (added)
        items_.push_back(item);
    return at->second;
}

uint16_t SetupFileWriter::rgb565(uint32_t rgb) noexcept
{
    // Red is the low byte here: 0x0000FF packs to 0xF800 and 0xFF0000 to 0x001F.
    const uint32_t red = rgb & 0xff;
    const uint32_t green = (rgb >> 8) & 0xff;
    const uint32_t blue = (rgb >> 16) & 0xff;
    return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

uint16_t SetupFileWriter::kindCode(uint16_t tid) noexcept
{
    struct Span {
        uint16_t first;
        uint16_t last;
        uint16_t code;
    };
    static constexpr Span kSpans[] = {
        {100, 100, 3},  {101, 101, 1},  {102, 102, 2},  {114, 118, 4},  {120, 126, 10}, {130, 130, 18},
        {131, 131, 9},  {136, 136, 17}, {153, 153, 20}, {154, 157, 22}, {158, 158, 21}, {159, 159, 26},
        {160, 160, 27}, {161, 161, 28}, {164, 166, 29}, {180, 180, 32}, {182, 182, 33}, {185, 185, 34},
        {186, 186, 35}, {188, 190, 36}, {192, 192, 39}, {195, 197, 40}, {202, 205, 44}, {207, 207, 49},
        {210, 210, 50}, {211, 213, 52},
    };
    // Kind 122 lies in 120 to 126 and gives 10 + 2 = 12. A kind in no span, such as 119, comes
    // back unchanged.
    for (const Span& span : kSpans)
        if (tid >= span.first && tid <= span.last)
            return static_cast<uint16_t>(span.code + (tid - span.first));
    return tid;
}
