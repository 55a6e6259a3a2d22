#pragma once
// Icons by name from the embedded resources, with the dark theme's variants
// ("dark-" + name) and a bounded report of missing pictures. Missing pictures
// never throw; only a missing application object does ("App pointer invalid").

#include "zarn/base/String.h"
#include "zarn/gui/wx/icons/IconSourceRef.h"

namespace zarn {

// The "png" resource of the name, else the one of "__" + name, as an
// IconSourceResource named with the name found over its IconSourcePngResource;
// empty when neither exists. The reference carries displayName.
gui::wx::IconSourceRef findPngSource(const String& resourceName, const String& displayName);
// findPngSource (name, name); a miss is reported as a warning.
gui::wx::IconSourceRef FindPng(const String& name);
// The usual way to an icon: in the dark theme the "dark-" variant when drawn,
// else the light picture adapted to the theme when drawn ("__" pictures as they are).
gui::wx::IconSourceRef findThemedResource(const String& name);
// Pictures shown inverted in the dark theme when they have no "dark-" variant.
gui::wx::IconSourceRef findThemedImage(const String& name);

} // namespace zarn
