/*
 * Tells the unit size and the kind of a value from its 16-bit identifier. entryOf is the central
 * lookup: the older identifiers come from a table built at compile time, the later ones from fixed
 * ranges, and the rest get size 0 and kNone. isTextVid and isLongTextVid keep lists of their own,
 * so a changed identifier has to be considered there as well. Nothing here changes at run time, so
 * calls may come in any order.
 */
#include "opalite5/VidTable.h"

#include <array>
#include <cstddef>
#include <initializer_list>

namespace op5 {

namespace {

constexpr uint16_t kOldFirst = 1000;
constexpr uint16_t kOldLast = 1168;

// size is the bytes of one unit, not of the whole value: 2 for UTF-16 text, 0 for kData, which has
// no unit.
struct Entry {
    uint8_t size;
    uint8_t kind;
};

// One identifier or an inclusive range of them.
struct Span {
    uint16_t first;
    uint16_t last;
};

// The spans refer to temporary arrays that live only as long as the rows, so buildOldTable copies
// the results out.
struct Row {
    uint8_t size;
    uint8_t kind;
    std::initializer_list<Span> spans;
};

// The older identifiers 1000 to 1168 are mixed; every one not listed is unit
// size 1, kind 5, as the table has it.
constexpr std::array<Entry, kOldLast - kOldFirst + 1> buildOldTable()
{
    // Both ends are included: 1168 - 1000 + 1 = 169 entries.
    std::array<Entry, kOldLast - kOldFirst + 1> table{};
    for (auto& entry : table)
        entry = {1, vidkind::kDouble};

    const Row rows[] = {
        {8, vidkind::kDateTime, {{1000, 1001}}},
        {8, vidkind::kDouble,
         {{1005, 1006}, {1011, 1012}, {1026, 1026}, {1031, 1031}, {1035, 1035}, {1045, 1047},
          {1056, 1056}, {1078, 1081}, {1087, 1088}, {1098, 1103}, {1114, 1115}, {1118, 1119},
          {1121, 1122}, {1126, 1129}, {1140, 1140}, {1146, 1146}, {1148, 1150}, {1158, 1161}}},
        {5, vidkind::kVersion, {{1003, 1003}}},
        {3, vidkind::kRecordAddress, {{1028, 1028}}},
        {0, vidkind::kData, {{1063, 1063}}},
        {2, vidkind::kUtf16Text, {{1135, 1135}}},
        {2, vidkind::kUInt16,
         {{1013, 1013}, {1015, 1015}, {1019, 1025}, {1029, 1030}, {1032, 1034}, {1036, 1036},
          {1038, 1038}, {1040, 1044}, {1048, 1049}, {1051, 1055}, {1059, 1061}, {1067, 1067},
          {1073, 1073}, {1076, 1077}, {1084, 1084}, {1089, 1089}, {1124, 1124}, {1137, 1137}}},
        {4, vidkind::kUInt32,
         {{1018, 1018}, {1065, 1066}, {1075, 1075}, {1108, 1109}, {1131, 1131}, {1133, 1134},
          {1143, 1145}, {1147, 1147}, {1151, 1154}, {1156, 1157}, {1162, 1163}, {1166, 1168}}},
        {1, vidkind::kUtf8Text,
         {{1002, 1002}, {1004, 1004}, {1007, 1007}, {1016, 1016}, {1027, 1027}, {1037, 1037},
          {1039, 1039}, {1064, 1064}, {1155, 1155}, {1165, 1165}}},
        {1, vidkind::kUInt8,
         {{1008, 1010}, {1014, 1014}, {1017, 1017}, {1050, 1050}, {1057, 1058}, {1062, 1062},
          {1068, 1072}, {1074, 1074}, {1082, 1083}, {1085, 1086}, {1090, 1097}, {1104, 1107},
          {1110, 1112}, {1116, 1117}, {1125, 1125}, {1138, 1139}, {1141, 1142}}},
        {1, vidkind::kFlag,
         {{1113, 1113}, {1120, 1120}, {1123, 1123}, {1130, 1130}, {1132, 1132}, {1136, 1136},
          {1164, 1164}}},
    };
    // A later row overwrites an earlier one, so an identifier belongs in one span only. Identifier
    // 1005 lands at index 5 and 1168 at 168, the last. A span outside the limits would index past
    // the array, which stops the build because the table is evaluated at compile time.
    for (const Row& row : rows)
        for (const Span& span : row.spans)
            for (int vid = span.first; vid <= span.last; ++vid)
                table[static_cast<size_t>(vid - kOldFirst)] = {row.size, row.kind};
    return table;
}

constexpr auto kOldTable = buildOldTable();

constexpr uint16_t kSelfTestDelay = 13512; // a double among the 64-bit integers

constexpr Entry entryOf(uint16_t vid)
{
    // Must cover exactly the identifiers the table was built for, as the subtraction is the index.
    if (vid >= kOldFirst && vid <= kOldLast)
        return kOldTable[vid - kOldFirst];
    if (vid >= 1500 && vid <= 1999)
        return {8, vidkind::kDateTime};
    if (vid >= 2000 && vid <= 3999)
        return {1, vidkind::kUtf8Text};
    if (vid >= 4000 && vid <= 5999)
        return {2, vidkind::kUtf16Text};
    if (vid >= 6000 && vid <= 7999)
        return {1, vidkind::kUInt8};
    if (vid >= 8000 && vid <= 9999)
        return {2, vidkind::kUInt16};
    if (vid >= 10000 && vid <= 11999)
        return {4, vidkind::kUInt32};
    if (vid >= 12000 && vid <= 13499)
        return {8, vidkind::kDouble};
    // Identifier 13511 gives kUInt64 and 13512 kDouble, both of 8 bytes.
    if (vid >= 13500 && vid <= 13999)
        return {8, vid == kSelfTestDelay ? uint8_t(vidkind::kDouble) : uint8_t(vidkind::kUInt64)};
    // Reached below 1000, from 1169 to 1499, and from 14000 up.
    return {0, vidkind::kNone};
}

static_assert(entryOf(1003).size == 5 && entryOf(1063).kind == vidkind::kData);
// Pins 1151 as an integer by kind, although isTextVid counts it as text.
static_assert(entryOf(1151).kind == vidkind::kUInt32 && entryOf(1155).kind == vidkind::kUtf8Text);
// Checks the identifiers just outside both ends of the table.
static_assert(entryOf(1169).kind == vidkind::kNone && entryOf(999).size == 0);

} // namespace

int vidDataType(uint16_t vid) noexcept
{
    return entryOf(vid).kind;
}

uint32_t vidSize(uint16_t vid) noexcept
{
    // Zero for kData as well as for unknown identifiers, so test it before dividing a byte count
    // by it; vidDataType tells the two apart.
    return entryOf(vid).size;
}

bool isTextVid(uint16_t vid) noexcept
{
    // Not the same answer as the kind gives: 1151 to 1154 are text here, while entryOf calls them
    // kUInt32. Use isTextKind where the kind matters.
    switch (vid) {
    case 1002: case 1004: case 1007: case 1016: case 1027: case 1037: case 1039: case 1064:
    case 1151: case 1152: case 1153: case 1154: case 1155: case 1165:
        return true;
    default:
        return vid >= 2000 && vid <= 3999;
    }
}

bool isLongTextVid(uint16_t vid) noexcept
{
    // Covers the identifiers to which entryOf gives kUtf16Text; keep the two in step.
    return vid == 1135 || (vid >= 4000 && vid <= 5999);
}

bool isFixedSizeKind(int kind) noexcept
{
    // Works by exclusion, so a kind added later counts as fixed in size unless it is named here.
    // kVersion with its 5 bytes and kRecordAddress with 3 are fixed.
    return kind != vidkind::kNone && kind != vidkind::kUtf8Text && kind != vidkind::kUtf16Text &&
           kind != vidkind::kData;
}

bool isTextKind(int kind) noexcept
{
    return kind == vidkind::kUtf8Text || kind == vidkind::kUtf16Text;
}

} // namespace op5
