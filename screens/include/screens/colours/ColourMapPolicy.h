#pragma once
// The property policy of a gauge's colour map. The map is edited in its own
// picker: as text the grid shows its style's name and takes no text.

#include <setup/sensors/ColourMap.h>

#include "zarn/base/Exception.h"
#include "zarn/base/String.h"
#include "zarn/value/Variant.h"
#include "zarn/property/PropertyPolicyBase.h"

class SetupModel;

struct ColourMapPropertyPolicy : zarn::PropertyPolicyBase {
    // The setup whose shared presets the picker's dialog lists; not owned.
    SetupModel* setup = nullptr;
    // A shared preset shows its own name rather than the style's.
    bool namesSharedPreset = true;

    zarn::String text(const ColourMap& map) const
    {
        if (namesSharedPreset && map.style == colourmapstyle::SharedPreset)
            return map.preset;
        return ColourMapPreset{map.style, {}}.name();
    }
    bool parse(const zarn::String&, ColourMap&) const { return false; }
    zarn::Variant toVariant(const ColourMap& map) const { return zarn::Variant(text(map)); }
    bool fromVariant(const zarn::Variant&, ColourMap&) const { return false; }
    // A map has no text form to be typed in.
    [[noreturn]] static void setStringValue(const zarn::String&)
    {
        throw zarn::InternalException(zarn::String(u"ColourMapPropertyPolicy::setStringValue unexpected"));
    }
};
