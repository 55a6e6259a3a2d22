/*
 * Builds the font tables for a session and then converts the texts of its display to the code page
 * stored with them. The table size and error go into the result first, so they are returned even
 * when there is no attached display and conversion stays null. info may be empty; each use is
 * guarded.
 */
#include <export/texts/FontTablesAndTexts.h>

#include <export/fonts/DeviceFontTableBuilder.h>
#include <export/texts/ExportItems.h>


#include <opalite5/Identifiers.h>

#include "zarn/os/Files.h"
#include "zarn/base/Format.h"

FontTablesAndTextsResult buildFontTablesAndConvertTexts(Opalite5::Session& session, bool vectorFonts,
                                                        const std::function<void(const zarn::String&)>& info,
                                                        const TextConversion::Warn& warn)
{
    if (info)
        info(zarn::String(u"Building font tables..."));
    const Export::DeviceFontTablesResult tables = Export::buildDeviceFontTables(session, vectorFonts);
    FontTablesAndTextsResult result;
    result.error = tables.error;
    result.uncompressedSize = tables.uncompressedSize;
    if (info)
        info(zarn::FormatArg(u"Uncompressed font table size: %0").arg(zarn::formatBinarySize(tables.uncompressedSize)));

    OP5_ITEM display = ExportItems::firstChild(session.root(), EQUIP_VX24);
    if (!ExportItems::isAttached(display))
        return result;
    // The builder stores the code page its tables were drawn with beside them.
    CustomCodePage codePage;
    // Must follow buildDeviceFontTables, which writes this definition. With no definition or an
    // empty table, codePage stays as default constructed and is used that way.
    if (OP5_ITEM definition = ExportItems::firstChild(display, TID_CODEPAGE_DEF)) {
        const std::vector<uint8_t> table = ExportItems::bytes(definition, VID_DATA);
        if (!table.empty())
            codePage.read(table.data(), table.size());
    }
    result.conversion = std::make_unique<TextConversion>(display, codePage, warn);
    result.conversion->run();
    return result;
}
