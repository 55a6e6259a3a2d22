#pragma once
// The type of a screen page's "tags" row: shown as "{tags}" and edited with
// the tags editor over the page's item, which writes its own undo steps.

#include <setup/document/SetupNode.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/property/PropertyPolicyBase.h"
#include "zarn/value/Variant.h"

struct TagsEditorPolicy : zarn::PropertyPolicyBase {
    zarn::RCPtr<SetupItem> item;

    static zarn::String text(const zarn::String&) { return zarn::String(u"{tags}"); }
    static bool parse(const zarn::String&, zarn::String&) { return false; }
    static zarn::Variant toVariant(const zarn::String& value) { return zarn::Variant(value); }
    static bool fromVariant(const zarn::Variant&, zarn::String&) { return false; }
};
