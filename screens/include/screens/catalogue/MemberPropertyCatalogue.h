#pragma once
// Every member-function property of the gauge kinds and of the screen page:
// one row per property with its owner, key, title, category, value type,
// policy and descriptor flags, each owner's rows in the order it adds them.
// The kinds' defining functions are held to these rows by the tests; the
// property form shows them in this order within their categories.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The value policy a row's property is shown and edited with; every row is
// wrapped in the undo policy of its set.
enum class MemberPolicy {
    String,          // StringPropertyPolicy
    ReadOnlyString,  // ReadOnlyStringPolicy, borderless
    FormatString,    // FormatStringPropertyPolicy
    StringMap,       // StringMapPolicy over texts
    InputChannel,    // InputChannelPolicy, with the row's channel type
    Real,            // RealPropertyPolicy
    Bool,            // BoolPropertyPolicy
    Colour,          // ColourPropertyPolicy
    ColourMap,       // ColourMapPropertyPolicy
    GaugeFont,       // GaugeFontPropertyPolicy
    UnsignedInt,     // UnsignedIntPolicy
    SignedInt,       // SignedIntPolicy
    BoundedInt,      // BoundedIntPolicy
    Enum,            // EnumPolicy over the row's enumeration
    EnumChoice,      // EnumChoicePolicy over the row's enumeration
    Choice,          // ChoicePolicy over a list of named numbers
    Filename,        // FilenamePolicy
    GraphicSource,   // GraphicSourcePropertyPolicy
};

struct MemberPropertyRow {
    // The class whose defining function adds the row: "Gauge", a kind,
    // "BarBaseGauge" and "TextBaseGauge" for the shared parts, "ScreenPage".
    std::string_view owner;
    std::string_view key;
    std::u16string_view title;
    std::u16string_view category;
    std::string_view valueType;
    MemberPolicy policy;
    // 2: a preview value, never part of the document; 4: a write changes its
    // own value alone (kPropInfoOwnValueOnly)
    int flags;
    uint32_t channelType = 0;  // input rows: the kind of channel they take
};

// All rows, owner by owner, each owner's in the order it adds them.
std::span<const MemberPropertyRow> memberPropertyRows();
// The rows one owner's table gives, in its order.
std::vector<const MemberPropertyRow*> memberPropertyRowsOf(std::string_view owner);

// The colour-mode rows a text or value gauge shows for one mode.
enum class MemberColourModeKind { Value, Text };
// What a kind's defining function adds of the member rows, in its order.
// `mode` picks the colour-mode rows (value gauges 0 to 3, the other text
// gauges 0 to 2); `arcType` and `arcSupported` pick the needle's rows; the
// display decides on the value and text-input gauges' background and the
// animation's repeat count.
struct MemberRowsChoice {
    int colourMode = 0;
    bool arcSupported = false;
    bool arcType = false;
    bool backgroundColour = false;
    bool gifRepeatCount = false;
};
std::vector<const MemberPropertyRow*> memberPropertyRowsOfKind(std::string_view kind,
                                                               const MemberRowsChoice& choice = {});
