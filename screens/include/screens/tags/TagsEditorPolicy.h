#pragma once
// The type of a screen page's "tags" row: edited with the tags editor over
// the page's item, which writes its own undo steps. Its text stays the tag
// text itself, which the setup exchange writes and reads.

#include <setup/document/SetupNode.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/property/PropertyPolicyBase.h"
#include "zarn/value/Variant.h"

struct TagsEditorPolicy : zarn::PropertyPolicyBase {
    zarn::RCPtr<SetupItem> item;

    static zarn::String text(const zarn::String& value) { return value; }
    static bool parse(const zarn::String&, zarn::String&) { return false; }
    static zarn::Variant toVariant(const zarn::String& value) { return zarn::Variant(value); }
    static bool fromVariant(const zarn::Variant&, zarn::String&) { return false; }
};
