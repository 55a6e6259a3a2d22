#pragma once
// A colour map turns a number into a colour: breakpoints on a normalised
// scale, each with a colour, and a value range mapped onto that scale. A map
// follows a built-in style, carries breakpoints of its own ("Custom"), or
// names a shared preset that the setup keeps once. Gauges, the colour-gradient
// sensor and the setup converter share this value and its store and archive
// forms.

#include <setup/document/SetupNode.h>

#include <opalite5/op5.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/text/ColourText.h"

#include <cstdint>
#include <vector>

namespace zarn {
class Archive;
}
class SetupItem;

// 0 off, 1 to 12 built-in, 13 custom, 14 shared preset.
using ColourMapStyle = int32_t;

namespace colourmapstyle {
inline constexpr ColourMapStyle None = 0;
inline constexpr ColourMapStyle FirstBuiltIn = 1;
inline constexpr ColourMapStyle LastBuiltIn = 12;
inline constexpr ColourMapStyle Custom = 13;
inline constexpr ColourMapStyle SharedPreset = 14;
} // namespace colourmapstyle

struct ColourMapBreakpoint {
    zarn::Rgba colour;
    double position = 0.0;

    friend bool operator==(const ColourMapBreakpoint&, const ColourMapBreakpoint&) = default;
};

class ColourMap {
public:
    ColourMapStyle style = colourmapstyle::None;
    double start = 0.0;
    double end = 100.0;
    // A shared preset brings its own range; the gauge stores none.
    bool usePresetMinMax = false;
    // Sorted by position; equal positions keep their insertion order.
    std::vector<ColourMapBreakpoint> breakpoints;
    // The shared preset's name while the style is 14.
    zarn::String preset;

    friend bool operator==(const ColourMap&, const ColourMap&) = default;

    // The colour at a normalised position; opaque red without breakpoints.
    zarn::Rgba colourAt(double position) const;
    // The colour of a value of the range. Equal ends map every value to
    // position 0; a NaN value gives the first breakpoint's colour.
    zarn::Rgba colourForValue(double value) const;

    void applyStyle();
    void setStyle(ColourMapStyle newStyle);
    // Style 14 under that name; the breakpoints stay.
    void setSharedPreset(const zarn::String& name);
    // Makes the map custom and inserts after the breakpoints of lower or equal position.
    void insertBreakpoint(const ColourMapBreakpoint& breakpoint);
    void insertBreakpoint(const zarn::Rgba& colour, double position);

    // The colour-map node form.
    void save(SetupItem& node) const;
    void load(const SetupItem& node);
    // The shared-preset item form.
    void savePreset(SetupItem& item) const;
    void loadPreset(const SetupItem& item);
    void loadSharedPreset(const SetupItem& item);
    // The item's TID_GROUP children.
    void writeBreakpoints(SetupItem& item) const;
    void loadBreakpoints(const SetupItem& item);
    // The converter's writer, straight through the store; store refusals
    // throw zarn::Exception.
    void saveRaw(OP5_ITEM node) const;

    void serialize(zarn::Archive& archive);

    // The built-in breakpoints of styles 1 to 12; empty for any other.
    static const std::vector<ColourMapBreakpoint>& builtInBreakpoints(ColourMapStyle style);
};

// One row of a preset list.
struct ColourMapPreset {
    ColourMapStyle style = colourmapstyle::None;
    // The preset's TID_COLOUR_GRADIENT item for a shared preset, else empty.
    zarn::RCPtr<SetupItem> item;

    // The style's display name, translated; empty outside 0 to 14.
    const zarn::String& name() const;
    // A shared preset shows its item's name, "{error}" once the item is gone.
    zarn::String displayName() const;
};
