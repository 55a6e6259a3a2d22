/*
 * Replaces the ids of items in a tree and keeps the references to them matching. regenerateTree
 * records old ids with their replacements in map_, and remapReferences then looks up the reference
 * items there, so it must run second.
 */
#include <opalite/UuidRegenerator.h>

#include <opalite/ItemIterator.h>
#include <opalite/OpaliteError.h>
#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include "zarn/crypto/Uuid.h"

namespace Opalite5 {

template <typename Visit>
void UuidRegenerator::walkChildren(OP5_ITEM item, Visit&& visit)
{
    for (uint16_t tid : typeList(item)) {
        ItemIterator children(item, tid);
        while (OP5_ITEM child = children.next())
            visit(child);
    }
}

void UuidRegenerator::regenerate(OP5_ITEM item)
{
    if (!getUtf8(item, VID_UUID_STR, scratch_))
        return;
    std::string& fresh = map_[scratch_];
    // An empty string marks a key just added, which still needs an id. A key seen before reuses
    // its replacement, so two items that shared an id share the new one too.
    if (fresh.empty())
        zarn::newUuidHex(fresh);
    if (OP5_setUtf8(item, VID_UUID_STR, fresh.c_str()) != OP5_OK)
        throw OpaliteError(OP5_getItemSession(item));
}

void UuidRegenerator::regenerateTree(OP5_ITEM item)
{
    if (getTid(item) != TID_REFERENCE && OP5_hasValue(item, VID_UUID_STR))
        regenerate(item);
    walkChildren(item, [this](OP5_ITEM child) { regenerateTree(child); });
}

void UuidRegenerator::remapReferences(OP5_ITEM item)
{
    if (getTid(item) == TID_REFERENCE && getUtf8(item, VID_UUID_STR, scratch_) && map_.contains(scratch_))
        regenerate(item);
    walkChildren(item, [this](OP5_ITEM child) { remapReferences(child); });
}

} // namespace Opalite5
