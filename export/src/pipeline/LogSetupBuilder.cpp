// The reduced copy a logger keeps beside the device binary.

#include <export/pipeline/LogSetupBuilder.h>

#include <export/texts/ExportItems.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <algorithm>
#include <array>

namespace {

void logSetupDeleteAll(OP5_ITEM parent, uint16_t tid)
{
    for (OP5_ITEM item : ExportItems::children(parent, tid))
        OP5_deleteItem(item);
}

} // namespace

void LogSetupBuilder::build()
{
    session_ = Opalite5::Session();
    OP5_ITEM root = session_.root();
    OP5_copyContents(source_.root(), root);
    OP5_ITEM display = ExportItems::firstChild(root, EQUIP_VX24);
    if (!display)
        return;
    for (OP5_ITEM external : ExportItems::children(root, EQUIP_EXTERNAL)) {
        if (ExportItems::children(external, TID_OUTPUT).empty())
            continue;
        for (uint16_t tid : {TID_SCALAR, TID_OUTPUT})
            for (OP5_ITEM item : ExportItems::children(external, tid))
                OP5_copyItem(item, display);
    }
    logSetupDeleteAll(display, TID_BITMAP);
    logSetupDeleteAll(display, TID_FONT_TABLE);
    for (OP5_ITEM page : ExportItems::children(display, TID_SCREEN_PAGES))
        if (ExportItems::number<uint16_t>(page, VID_IDNUM) != 0)
            OP5_deleteItem(page);
    constexpr std::array<uint16_t, 4> kLoggedSources{TID_SCALAR, TID_FUNCTION, TID_BIT_STRING, TID_BITMASK};
    for (OP5_ITEM output : ExportItems::children(display, TID_OUTPUT)) {
        OP5_ITEM source = ExportItems::reference(output, 65);
        const uint16_t tid = ExportItems::tidOf(source);
        if (!source || std::find(kLoggedSources.begin(), kLoggedSources.end(), tid) == kLoggedSources.end())
            OP5_deleteItem(output);
    }
    for (uint16_t tid : {TID_BITMAP_SEL, TID_ALARM, TID_ERROR_STRING, TID_ON_CHANGE})
        logSetupDeleteAll(display, tid);
}

ExportResult LogSetupBuilder::save(const zarn::String& path, bool logCanFrames)
{
    // Binding the channels to whole CAN frames is not done yet: every CAN
    // source stays, as without the option, so no channel loses its source.
    (void)logCanFrames;
    build();
    if (session_.saveToFile(path) != 0)
        return {2, zarn::translate("Failed to save log setup to \"%0\".").arg(path)};
    return {};
}
