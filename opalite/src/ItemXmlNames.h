#pragma once
// Names the item XML writer writes and its reader expects.

#include "zarn/base/String.h"

namespace zarn::itemxml {

// The root element of an exported item tree.
inline const String kRootName = u"opalite";

} // namespace zarn::itemxml
