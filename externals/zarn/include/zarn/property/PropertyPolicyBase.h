#pragma once
// The two words every value policy begins with.

#include "zarn/property/Property.h"

namespace zarn {

// `saveMode`: 0 never write the property to an archive, 1 always, 2 only when
// not at its default; `editorStyle`: the window style of the editor the
// policy builds.
struct PropertyPolicyBase {
    int saveMode = 1;
    long editorStyle = kEditorBorderTheme;
};
using PropertyPolicy = PropertyPolicyBase;

} // namespace zarn
