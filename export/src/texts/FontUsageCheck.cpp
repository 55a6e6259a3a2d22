/*
 * Checks that anti-aliased gauges and groups name a font carried by the embedded font page, and
 * marks the fonts they use. The first pass maps font names to carrier gauges and removes their
 * in-use marks; the second looks up each reference and sets the mark again, so a font without
 * references ends up without one. An unknown name stops the check with an exception, leaving the
 * marks set so far.
 */
#include <export/texts/FontUsageCheck.h>

#include <export/texts/ExportItems.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

#include <map>
#include <string>

void checkFontUsage(OP5_ITEM displayItem, const std::function<void(const zarn::String&)>& info)
{
    if (info)
        info(zarn::String(u"Checking font usage..."));

    const std::vector<OP5_ITEM> pages = ExportItems::children(displayItem, TID_SCREEN_PAGES);
    // Font name to the gauge that carries it; the first of equal names wins.
    std::map<std::string, OP5_ITEM> fonts;
    // If no page has this number, fonts stays empty and the first anti-aliased item with a font
    // name throws.
    for (OP5_ITEM page : pages) {
        if (ExportItems::number<uint16_t>(page, VID_IDNUM) != kEmbeddedFontPageId)
            continue;
        for (OP5_ITEM gauge : ExportItems::children(page, TID_GAUGE)) {
            const std::string name = ExportItems::utf8(gauge, VID_FONT);
            if (name.empty())
                continue;
            // A later gauge with the same name loses its mark below but isn't stored, so only the
            // first can be marked again.
            fonts.emplace(name, gauge);
            OP5_deleteValue(gauge, VID_ITEM_IN_USE);
        }
        break;
    }

    for (OP5_ITEM page : pages) {
        // A page without a number counts as -1, which is checked.
        const auto stored = ExportItems::number<uint16_t>(page, VID_IDNUM);
        const int32_t id = stored ? int32_t(*stored) : -1;
        if (id == 0 || id == kEmbeddedFontPageId)
            continue;
        for (OP5_ITEM gauge : ExportItems::children(page, TID_GAUGE)) {
            // The gauge and its direct groups each carry their own font and flag, so they are
            // tested one by one.
            std::vector<OP5_ITEM> items{gauge};
            for (OP5_ITEM group : ExportItems::children(gauge, TID_GROUP))
                items.push_back(group);
            for (OP5_ITEM item : items) {
                if (ExportItems::number<uint8_t>(item, VID_ANTI_ALIASED_FONT).value_or(0) == 0)
                    continue;
                const std::string name = ExportItems::utf8(item, VID_FONT);
                if (name.empty())
                    continue;
                const auto font = fonts.find(name);
                if (font == fonts.end()) {
                    std::string pageName = ExportItems::utf8(page, VID_NAME);
                    if (pageName.empty())
                        pageName = std::to_string(id);
                    throw zarn::Exception(
                        zarn::FormatArg(u"Invalid embedded font reference '%0' on gauge '%1' on Screen: %2")
                            .argCString(name.c_str())
                            .argCString(ExportItems::utf8(gauge, VID_NAME).c_str())
                            .argCString(pageName.c_str()));
                }
                const uint8_t inUse = 1;
                OP5_setValue(font->second, VID_ITEM_IN_USE, &inUse, sizeof inUse);
            }
        }
    }
}
