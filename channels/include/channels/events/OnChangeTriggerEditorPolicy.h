#pragma once
// The type of the on-change screen page's "On Change Triggers" property: its
// value is the page's title, shown and never written; the setup it names is
// what the trigger editor edits.

#include "zarn/base/String.h"
#include "zarn/property/PropertyPolicyBase.h"
#include "zarn/value/Variant.h"

class SetupModel;

namespace channels {

struct OnChangeTriggerEditorPolicy : zarn::PropertyPolicyBase {
    SetupModel* setup = nullptr;  // not owned

    static zarn::String text(const zarn::String& value) { return value; }
    static bool parse(const zarn::String&, zarn::String&) { return false; }
    static zarn::Variant toVariant(const zarn::String& value) { return zarn::Variant(value); }
    static bool fromVariant(const zarn::Variant&, zarn::String&) { return false; }
};

} // namespace channels
