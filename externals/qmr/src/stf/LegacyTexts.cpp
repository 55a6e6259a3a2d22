/*
 * Rewrites the text values of the items from start onward, reading each as UTF-8 and storing it
 * again, and reports whether that changed anything. isLegacyTextVid picks the values that take
 * part, and convertLegacyTexts walks items and values.
 */
#include "qmr/stf/LegacyTexts.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "opalite/ValueAccessors.h"
#include "opalite/ValueWalker.h"

namespace qmr::stf {

namespace {

// VID_NAME, VID_UNITS, VID_VARSTR, VID_FORMAT, VID_FTO_STRING, VID_LONG_VARSTR,
// VID_FILE_NAME, the five file-name VIDs from 1151 and VID_LOCAL_FILENAME.
constexpr uint16_t kLegacyTextVids[] = {1002, 1004, 1007, 1016, 1027, 1135, 1064,
                                        1151, 1152, 1153, 1154, 1155, 2001};

} // namespace

bool isLegacyTextVid(uint16_t vid) noexcept
{
    return std::find(std::begin(kLegacyTextVids), std::end(kLegacyTextVids), vid) != std::end(kLegacyTextVids);
}

bool convertLegacyTexts(OP5_ITEM start)
{
    bool changed = false;
    std::string text;
    Opalite5::ValueWalker walker(start);
    if (walker.item() == nullptr)
        return false;
    do {
        // Identifier 0 ends an item's values; the outer loop then moves to the next item.
        for (; walker.vid() != 0; walker.nextValue()) {
            const uint16_t vid = walker.vid();
            if (!isLegacyTextVid(vid))
                continue;
            OP5_ITEM item = walker.item();
            const int64_t before = OP5_getValueHash(item, vid);
            Opalite5::getUtf8(item, vid, text);
            OP5_setUtf8(item, vid, text.c_str());
            // Comparing hashes keeps a rewrite that leaves the value as it was from counting as a
            // change.
            changed = changed || OP5_getValueHash(item, vid) != before;
        }
    } while (walker.nextItem());
    return changed;
}

} // namespace qmr::stf
