/*
 * Entry points that run a PredefinedChannelBuilder on the session of a setup, either to create the
 * display item of a new setup or to complete the built-in items of an existing one.
 */
#include <setup/predefined/PredefinedStructureBuilder.h>

#include <setup/document/SetupModel.h>
#include <setup/predefined/PredefinedChannelBuilder.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

namespace {

// A setup an exchange file fills gets its pages without their default labels.
bool importing(const SetupModel& setup, OP5_ITEM source)
{
    return source != nullptr || setup.mode() == SetupModel::ModeImport;
}

} // namespace

void PredefinedStructureBuilder::create(SetupModel& setup, uint16_t kindTid, const DisplayTypeInfo& type,
                                        OP5_ITEM source, bool)
{
    // The builder works on the store session, not on the model, so the session is taken from the
    // root item.
    PredefinedChannelBuilder builder(OP5_getItemSession(setup.storeRoot()), kindTid, type, importing(setup, source));
    builder.createDisplayItem();
    OP5_ITEM item = builder.displayItem();
    const uint32_t compatibility = 1;
    // Checks that creation worked: the item must exist and hold a two-byte display type before
    // compatibility version 1 is written.
    if (!item || OP5_getValueSize(item, VID_DISPLAY_TYPE) != sizeof(uint16_t) ||
        OP5_setValue(item, VID_COMPATIBILITY_VERSION, &compatibility, sizeof compatibility) != OP5_OK)
        throw zarn::InternalException(zarn::String(u"Could not create the setup item"));
}

void PredefinedStructureBuilder::ensure(SetupModel& setup, uint16_t kindTid, const DisplayTypeInfo& type,
                                        OP5_ITEM source, bool)
{
    PredefinedChannelBuilder(OP5_getItemSession(setup.storeRoot()), kindTid, type, importing(setup, source))
        .ensurePredefinedItems();
}
