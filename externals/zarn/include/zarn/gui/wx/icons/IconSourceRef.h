#pragma once
// An icon reference is an Icon: the shared source and the name it was asked
// for by. A variant of kind 21 carries one.

#include "zarn/value/Variant.h"
#include "zarn/gui/wx/icons/Icon.h"

namespace zarn::gui::wx {

using IconSourceRef = Icon;

// Kind 21; icon references never compare equal.
Variant toVariant(const IconSourceRef& icon);
// The reference of kind 21, else an empty one.
IconSourceRef toIconSourceRef(const Variant& value);
// Kind 21: assigns and returns true; otherwise leaves out alone.
bool getIconSourceRef(const Variant& value, IconSourceRef& out);

} // namespace zarn::gui::wx
