// The reduced copy a logger keeps beside the device binary.

#include <export/pipeline/LogSetupBuilder.h>

#include <export/texts/ExportItems.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"

#include <algorithm>
#include <array>
#include <set>

namespace {

void logSetupDeleteAll(OP5_ITEM parent, uint16_t tid)
{
    ExportItems::deleteItems(ExportItems::children(parent, tid));
}

// The external items that carry CAN buses 0 and 1.
std::vector<OP5_ITEM> logSetupCanBuses(OP5_ITEM root)
{
    std::vector<OP5_ITEM> buses = ExportItems::children(root, EQUIP_EXTERNAL);
    if (buses.size() > 2)
        buses.resize(2);
    return buses;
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
    std::vector<OP5_ITEM> doomed;
    for (OP5_ITEM page : ExportItems::children(display, TID_SCREEN_PAGES))
        if (ExportItems::number<uint16_t>(page, VID_IDNUM) != 0)
            doomed.push_back(page);
    ExportItems::deleteItems(doomed);
    doomed.clear();
    constexpr std::array<uint16_t, 4> kLoggedSources{TID_SCALAR, TID_FUNCTION, TID_BIT_STRING, TID_BITMASK};
    for (OP5_ITEM output : ExportItems::children(display, TID_OUTPUT)) {
        OP5_ITEM source = ExportItems::reference(output, 65);
        const uint16_t tid = ExportItems::tidOf(source);
        if (!source || std::find(kLoggedSources.begin(), kLoggedSources.end(), tid) == kLoggedSources.end())
            doomed.push_back(output);
    }
    ExportItems::deleteItems(doomed);
    for (uint16_t tid : {TID_BITMAP_SEL, TID_ALARM, TID_ERROR_STRING, TID_ON_CHANGE})
        logSetupDeleteAll(display, tid);
}

void LogSetupBuilder::bindCanFrames()
{
    frames_ = {};
    OP5_ITEM root = session_.root();
    OP5_ITEM display = ExportItems::firstChild(root, EQUIP_VX24);
    if (!display)
        return;
    const std::vector<OP5_ITEM> buses = logSetupCanBuses(root);
    for (size_t bus = 0; bus < buses.size(); ++bus)
        for (OP5_ITEM item : ExportItems::children(buses[bus], TID_SOURCE)) {
            CanSource record;
            if (readCanSource(record, SetupItemAdaptor(item)) && record.rate != CanSource::kNoRate)
                addCanSourceToMessages(frames_[bus], record);
        }

    std::vector<OP5_ITEM> unsourced;
    for (OP5_ITEM output : ExportItems::children(display, TID_OUTPUT)) {
        OP5_ITEM source = ExportItems::reference(output, 1);
        if (!source) {
            unsourced.push_back(output);
            continue;
        }
        // Each channel keeps its own signal's layout on its output, so that
        // the channels sharing a source still read their own bits.
        SetupItemAdaptor sourceItem(source);
        SetupItemAdaptor outputItem(output);
        if (!relinkCanOutputPlain(frames_, sourceItem, outputItem))
            relinkCanOutputProtected(frames_, sourceItem, outputItem);
    }
    ExportItems::deleteItems(unsourced);

    std::set<OP5_ITEM> used;
    for (OP5_ITEM output : ExportItems::children(display, TID_OUTPUT))
        if (OP5_ITEM source = ExportItems::reference(output, 1))
            used.insert(source);
    for (OP5_ITEM bus : buses) {
        std::vector<OP5_ITEM> unused;
        for (OP5_ITEM item : ExportItems::children(bus, TID_SOURCE)) {
            const bool laidOut = OP5_hasValue(item, VID_CAN_DBC_START_BIT) ||
                                 OP5_hasValue(item, VID_PROTECTED_CAN_DBC_START_BIT);
            // A source some channel still reads (one the logger receives on
            // its own, without a rate) stays.
            if (laidOut && !OP5_hasValue(item, VID_BYTE_MASK) && !used.contains(item))
                unused.push_back(item);
        }
        ExportItems::deleteItems(unused);
    }
}

ExportResult LogSetupBuilder::save(const zarn::String& path, bool logCanFrames)
{
    build();
    if (logCanFrames)
        bindCanFrames();
    if (session_.saveToFile(path) != 0)
        return {2, zarn::translate("Failed to save log setup to \"%0\".").arg(path)};
    return {};
}
