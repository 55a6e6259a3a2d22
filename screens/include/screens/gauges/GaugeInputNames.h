#pragma once
// The name a gauge shows for one of its inputs: the channel its filters
// read, or the referenced name when it has none.

#include <screens/gauges/ItemValueAccessors.h>

#include <setup/channels/InputModifierChain.h>
#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/String.h"

inline zarn::String gaugeInputNameOf(const zarn::RCPtr<SetupItem>& owner, uint16_t rid)
{
    if (!owner)
        return {};
    const InputModifierChain chain(owner, rid);
    if (chain.hasNoModifiers())
        return owner->referencedName(rid);
    const zarn::RCPtr<SetupItem> source = chain.sourceItem();
    return source ? getString(source.get(), VID_NAME) : zarn::String();
}
