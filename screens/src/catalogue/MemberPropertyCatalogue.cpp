/*
 * Keeps a fixed table of property rows and picks from it the rows that a given gauge kind or the
 * screen page shows. Rows are grouped by owner, and an owner may be a shared base such as
 * BarBaseGauge or TextBaseGauge, whose rows several kinds borrow. A kind's list is put together by
 * small append helpers, which add either an owner's whole block in table order or named keys in
 * the order written. The caller's choice decides the optional rows, for instance those of the
 * current colour mode. Results are pointers into the constant table, so nothing is copied and
 * there is no state to guard.
 */
#include <screens/catalogue/MemberPropertyCatalogue.h>

#include <setup/channels/Channel.h>

#include <stdexcept>
#include <string>

namespace {

using MP = MemberPolicy;

// Stands in the last column of the channel input rows whose source gives numbers. The history,
// input and message text gauges use the text constant below instead.
constexpr uint32_t kMemberNumeric = ChannelKind::NumericOutput;
constexpr uint32_t kMemberText = ChannelKind::TextOutput;
// Marks the rows that hold a preview value, in the column where ordinary rows have 0. The colour
// preview of the text gauges carries it as well as the input previews.
constexpr int kMemberPreview = 2;

// The type column of the colour rows is plain text. One constant keeps the spelling the same in
// all of them.
constexpr std::string_view kMemberColour = "ColourRgba<unsigned char>";

// clang-format off
const MemberPropertyRow memberRows[] = {
    // Every kind
    {"Gauge", "gauge/name", u"Name", u"Design", "String", MP::String, 0},

    {"WarningGauge", "gauge/input", u"Input", u"Design", "GuardedPtr<SetupChannel>", MP::InputChannel, 0, kMemberNumeric},
    {"WarningGauge", "gauge/inputPreviewValue", u"Input Value", u"Design", "double", MP::Real, kMemberPreview},
    {"WarningGauge", "gauge/lineColour", u"Line", u"Appearance", kMemberColour, MP::Colour, 4},
    {"WarningGauge", "gauge/backgroundColour", u"Background", u"Appearance", kMemberColour, MP::Colour, 4},
    {"WarningGauge", "gauge/fillColour", u"Fill", u"Appearance", kMemberColour, MP::Colour, 4},
    {"WarningGauge", "gauge/Warning/borderless", u"Borderless", u"Appearance", "bool", MP::Bool, 0},
    {"WarningGauge", "gauge/Warning/direct", u"Colour from input value", u"Appearance", "bool", MP::Bool, 0},
    {"WarningGauge", "gauge/colourMap", u"Colour Map", u"Appearance", "ColourMap", MP::ColourMap, 0},

    {"VSBarGauge", "gauge/fillBarFromCenterVertical", u"Fill From Centre", u"Appearance", "bool", MP::Bool, 0},
    {"VSBarGauge", "gauge/singleLineMode", u"Single Line Mode", u"Appearance", "bool", MP::Bool, 0},
    {"VSBarGauge", "gauge/separatorsBetweenBars", u"Separators Between Bars", u"Appearance", "bool", MP::Bool, 0},
    {"VSBarGauge", "gauge/squareMode", u"Square Mode", u"Appearance", "bool", MP::Bool, 0},
    {"HSBarGauge", "gauge/fillBarFromCenterHorizontal", u"Fill From Centre", u"Appearance", "bool", MP::Bool, 0},
    {"HSBarGauge", "gauge/singleLineMode", u"Single Line Mode", u"Appearance", "bool", MP::Bool, 0},
    {"HSBarGauge", "gauge/separatorsBetweenBars", u"Separators Between Bars", u"Appearance", "bool", MP::Bool, 0},
    {"HSBarGauge", "gauge/squareMode", u"Square Mode", u"Appearance", "bool", MP::Bool, 0},
    {"VTBarGauge", "gauge/separatorsBetweenBars", u"Separators Between Bars", u"Appearance", "bool", MP::Bool, 0},
    {"HTBarGauge", "gauge/separatorsBetweenBars", u"Separators Between Bars", u"Appearance", "bool", MP::Bool, 0},

    {"BarBaseGauge", "gauge/input", u"Input", u"Design", "GuardedPtr<SetupChannel>", MP::InputChannel, 0, kMemberNumeric},
    {"BarBaseGauge", "gauge/lineColour", u"Line", u"Appearance", kMemberColour, MP::Colour, 4},
    {"BarBaseGauge", "gauge/backgroundColour", u"Background", u"Appearance", kMemberColour, MP::Colour, 4},
    {"BarBaseGauge", "gauge/fillColour", u"Fill", u"Appearance", kMemberColour, MP::Colour, 4},
    {"BarBaseGauge", "gauge/startValue", u"Start", u"Data", "double", MP::Real, 0},
    {"BarBaseGauge", "gauge/endValue", u"End", u"Data", "double", MP::Real, 0},
    {"BarBaseGauge", "gauge/segmentSize", u"Segment Size", u"Data", "double", MP::Real, 0},
    {"BarBaseGauge", "gauge/inputPreviewValue", u"Input Value", u"Design", "double", MP::Real, kMemberPreview},

    {"BarTachoGauge", "gauge/labelColour", u"Label Colour", u"Appearance", kMemberColour, MP::Colour, 4},
    {"BarTachoGauge", "gauge/labelFont", u"Label Font", u"Appearance", "GaugeFont", MP::GaugeFont, 0},
    {"BarTachoGauge", "gauge/barTachoRectangular", u"Rectangular Tacho", u"Appearance", "bool", MP::Bool, 0},
    {"BarTachoGauge", "gauge/separatorsBetweenBars", u"Separators Between Bars", u"Appearance", "bool", MP::Bool, 0},
    {"BarTachoGauge", "gauge/smoothEdges", u"Smooth Edges", u"Appearance", "bool", MP::Bool, 0},
    {"BarTachoGauge", "gauge/formatString", u"Format", u"Data", "String", MP::FormatString, 0},
    {"BarTachoGauge", "gauge/labelFrequency", u"Label Frequency", u"Data", "uint16", MP::UnsignedInt, 0},
    {"BarTachoGauge", "gauge/labelDivisor", u"Label Divisor", u"Data", "uint32", MP::UnsignedInt, 0},
    {"BarTachoGauge", "gauge/lowerLimitEnabled", u"Lower Limit Enabled", u"Lower Limit", "bool", MP::Bool, 0},
    {"BarTachoGauge", "gauge/lowerLimitEnd", u"Lower Limit End", u"Lower Limit", "double", MP::Real, 0},
    {"BarTachoGauge", "gauge/lowerLimitColour", u"Lower Limit Colour", u"Lower Limit", kMemberColour, MP::Colour, 4},
    {"BarTachoGauge", "gauge/upperLimitEnabled", u"Upper Limit Enabled", u"Upper Limit", "bool", MP::Bool, 0},
    {"BarTachoGauge", "gauge/upperLimitStart", u"Upper Limit Start", u"Upper Limit", "double", MP::Real, 0},
    {"BarTachoGauge", "gauge/upperLimitColour", u"Upper Limit Colour", u"Upper Limit", kMemberColour, MP::Colour, 4},
    {"BarTachoGauge", "gauge/lowerLimitFlash", u"Lower Limit Flash", u"Flash", "bool", MP::Bool, 0},
    {"BarTachoGauge", "gauge/upperLimitFlash", u"Upper Limit Flash", u"Flash", "bool", MP::Bool, 0},
    {"BarTachoGauge", "gauge/flashAllEnabled", u"Flash All Enabled", u"Flash", "bool", MP::Bool, 0},
    {"BarTachoGauge", "gauge/flashAllStart", u"Flash All Start", u"Flash", "double", MP::Real, 0},
    {"BarTachoGauge", "gauge/flashRate", u"Flash Rate", u"Flash", "double", MP::Real, 0},

    {"ValueGauge", "gauge/input", u"Input", u"Design", "GuardedPtr<SetupChannel>", MP::InputChannel, 0, kMemberNumeric},
    {"ValueGauge", "gauge/inputPreviewValue", u"Input Value", u"Design", "double", MP::Real, kMemberPreview},
    {"ValueGauge", "gauge/formatString", u"Format", u"Data", "String", MP::FormatString, 0},
    {"ValueGauge", "gauge/specialFormat", u"Special Format", u"Data", "String", MP::StringMap, 0},

    {"TextGauge", "gauge/caption", u"Caption", u"Design", "String", MP::String, 0},
    {"TextHistoryGauge", "gauge/input", u"Input", u"Design", "GuardedPtr<SetupChannel>", MP::InputChannel, 0, kMemberText},
    {"TextHistoryGauge", "gauge/textHistoryLineCount", u"Line Count", u"Data", "uint16", MP::UnsignedInt, 0},
    {"TextInputGauge", "gauge/input", u"Input", u"Design", "GuardedPtr<SetupChannel>", MP::InputChannel, 0, kMemberText},
    {"TextMsgGauge", "gauge/input", u"Input", u"Design", "GuardedPtr<SetupChannel>", MP::InputChannel, 0, kMemberText},
    {"TextMsgGauge", "gauge/TextMessage/normalFont", u"Font", u"Normal Font", "GaugeFont", MP::GaugeFont, 0},
    {"TextMsgGauge", "gauge/TextMessage/normalTextColour", u"Colour", u"Normal Font", kMemberColour, MP::Colour, 0},
    {"TextMsgGauge", "gauge/TextMessage/boldFont", u"Font", u"Bold Font", "GaugeFont", MP::GaugeFont, 0},
    {"TextMsgGauge", "gauge/TextMessage/boldTextColour", u"Colour", u"Bold Font", kMemberColour, MP::Colour, 0},

    {"TextBaseGauge", "gauge/backgroundColour", u"Background", u"Appearance", kMemberColour, MP::Colour, 4},
    {"TextBaseGauge", "gauge/textColour", u"Text", u"Appearance", kMemberColour, MP::Colour, 4},
    {"TextBaseGauge", "gauge/font", u"Font", u"Appearance", "GaugeFont", MP::GaugeFont, 0},
    {"TextBaseGauge", "gauge/textDirection", u"Direction", u"Appearance", "GaugeDirection", MP::Enum, 0},
    {"TextBaseGauge", "gauge/textJustify", u"Justify", u"Appearance", "GaugeJustify", MP::Enum, 0},
    {"TextBaseGauge", "gauge/colourMode", u"Mode", u"Colour Mode", "ValueColourMode or TextColourMode", MP::EnumChoice, 0},
    {"TextBaseGauge", "gauge/alarmLimit", u"Alarm Limit", u"Colour Mode", "double", MP::Real, 0},
    {"TextBaseGauge", "gauge/colourModeInput", u"Colour Input", u"Colour Mode", "GuardedPtr<SetupChannel>", MP::InputChannel, 0, kMemberNumeric},
    {"TextBaseGauge", "gauge/colourDriveInput", u"Colour Input", u"Colour Mode", "GuardedPtr<SetupChannel>", MP::InputChannel, 0, kMemberNumeric},
    {"TextBaseGauge", "gauge/colourDriveColourMap", u"Colour Map", u"Colour Mode", "ColourMap", MP::ColourMap, 0},
    {"TextBaseGauge", "gauge/colourPreview", u"Colour Preview", u"Colour Mode", "double", MP::Real, kMemberPreview},
    {"TextBaseGauge", "gauge/alarmColour", u"Alarm Colour", u"Colour Mode", kMemberColour, MP::Colour, 4},
    {"TextBaseGauge", "gauge/alarmFlash", u"Alarm Flash", u"Colour Mode", "bool", MP::Bool, 0},

    {"RoundTachoGauge", "gauge/labelColour", u"Label Colour", u"Appearance", kMemberColour, MP::Colour, 4},
    {"RoundTachoGauge", "gauge/labelFont", u"Label Font", u"Appearance", "GaugeFont", MP::GaugeFont, 0},
    {"RoundTachoGauge", "gauge/formatString", u"Format", u"Data", "String", MP::FormatString, 0},
    {"RoundTachoGauge", "gauge/labelFrequency", u"Label Frequency", u"Data", "uint16", MP::UnsignedInt, 0},
    {"RoundTachoGauge", "gauge/labelDivisor", u"Label Divisor", u"Data", "uint32", MP::UnsignedInt, 0},
    {"RoundTachoGauge", "gauge/inputPreviewValue", u"Input Value", u"Design", "double", MP::Real, kMemberPreview},

    {"NeedleGauge", "gauge/input", u"Input", u"Design", "GuardedPtr<SetupChannel>", MP::InputChannel, 0, kMemberNumeric},
    {"NeedleGauge", "gauge/inputPreviewValue", u"Input Value", u"Design", "double", MP::Real, kMemberPreview},
    {"NeedleGauge", "gauge/lineColour", u"Line", u"Appearance", kMemberColour, MP::Colour, 4},
    {"NeedleGauge", "gauge/type", u"Type", u"Design", "uint16", MP::Choice, 0},
    {"NeedleGauge", "gauge/Arc/thickness", u"Thickness", u"Arc", "uint16", MP::BoundedInt, 0},

    {"LimiterGauge", "gauge/input", u"Input", u"Design", "GuardedPtr<SetupChannel>", MP::InputChannel, 0, kMemberNumeric},
    {"LimiterGauge", "gauge/inputPreviewValue", u"Input Value", u"Design", "double", MP::Real, kMemberPreview},
    {"LimiterGauge", "gauge/height", u"Height", u"Layout", "int16", MP::SignedInt, 0},
    {"LimiterGauge", "gauge/lineColour", u"Line", u"Appearance", kMemberColour, MP::Colour, 4},
    {"LimiterGauge", "gauge/backgroundColour", u"Background", u"Appearance", kMemberColour, MP::Colour, 4},
    {"LimiterGauge", "gauge/fillColour", u"Fill", u"Appearance", kMemberColour, MP::Colour, 4},
    {"LimiterGauge", "gauge/Limiter/circularLights", u"Circular Lights", u"Appearance", "bool", MP::Bool, 0},
    {"LimiterGauge", "gauge/Limiter/start", u"Start", u"Data", "double", MP::Real, 0},
    {"LimiterGauge", "gauge/Limiter/increment", u"Increment", u"Data", "double", MP::Real, 0},

    {"BitGauge", "gauge/input", u"Input", u"Design", "GuardedPtr<SetupChannel>", MP::InputChannel, 0, kMemberNumeric},
    {"BitGauge", "gauge/inputPreviewValue", u"Input Value", u"Design", "uint32", MP::UnsignedInt, kMemberPreview},
    {"BitGauge", "gauge/onColour", u"On", u"Appearance", kMemberColour, MP::Colour, 4},
    {"BitGauge", "gauge/offColour", u"Off", u"Appearance", kMemberColour, MP::Colour, 4},
    {"BitGauge", "gauge/bit/spacing", u"Spacing", u"Appearance", "uint16", MP::UnsignedInt, 0},
    {"BitGauge", "gauge/bit/boxWidth", u"Box Width", u"Appearance", "uint16", MP::UnsignedInt, 0},
    {"BitGauge", "gauge/bit/boxHeight", u"Box Height", u"Appearance", "uint16", MP::UnsignedInt, 0},
    {"BitGauge", "gauge/bit/styleCircles", u"Circle Style", u"Appearance", "bool", MP::Bool, 0},
    {"BitGauge", "gauge/bit/direction", u"Direction", u"Appearance", "BitGaugeDirection", MP::Enum, 0},

    // The image gauge's defining function lives with the gauge; these rows hold it.
    {"BitmapGauge", "gauge/inputPreviewValue", u"Input Value", u"Design", "double", MP::Real, kMemberPreview},
    {"BitmapGauge", "gauge/graphicInput", u"Graphic/Input", u"Design", "GuardedPtr<GraphicSource>", MP::GraphicSource, 0},

    {"ShapeGauge", "gauge/Shape/shape", u"Shape", u"Appearance", "ShapeGaugeShape", MP::Enum, 0},
    {"ShapeGauge", "gauge/gradientFillEnable", u"Enable Gradient", u"Gradient", "bool", MP::Bool, 0},

    {"MenuGauge", "gauge/font", u"Font", u"Appearance", "GaugeFont", MP::GaugeFont, 0},

    {"AnimationGauge", "gauge/animationFile", u"Animation File", u"Appearance", "String", MP::Filename, 0},
    {"AnimationGauge", "gauge/AnimationGauge/enablePreview", u"Enable Preview", u"Preview", "bool", MP::Bool, 0},
    {"AnimationGauge", "gauge/AnimationGauge/repeatCount", u"Repeat Count", u"Parameters", "uint16", MP::UnsignedInt, 0},

    {"CameraGauge", "gauge/width", u"Width", u"Layout", "int16", MP::SignedInt, 0},
    {"CameraGauge", "gauge/height", u"Height", u"Layout", "int16", MP::SignedInt, 0},
    {"CameraGauge", "gauge/cameraDisplayMode", u"Display Mode", u"Appearance", "uint8", MP::Choice, 0},
    {"CameraGauge", "gauge/cameraMirror", u"Mirror Image from Camera", u"Appearance", "bool", MP::Bool, 0},

    {"ScreenPage", "screen/screenId", u"Screen", u"Screen", "String", MP::ReadOnlyString, 0},
    {"ScreenPage", "screen/name", u"Name", u"Screen", "String", MP::String, 0},
    {"ScreenPage", "screen/colour", u"Colour", u"Screen", kMemberColour, MP::Colour, 0},
    {"ScreenPage", "screen/enabled", u"Screen Enabled", u"Screen", "bool", MP::Bool, 0},
    {"ScreenPage", "screen/favourite", u"Favourite", u"Tags", "bool", MP::Bool, 0},
    {"ScreenPage", "screen/splashDuration", u"Duration [s]", u"Splash Screen", "double", MP::Real, 0},
    {"ScreenPage", "screen/defaultBgColour", u"Background", u"Defaults", kMemberColour, MP::Colour, 0},
    {"ScreenPage", "screen/defaultLineColour", u"Line", u"Defaults", kMemberColour, MP::Colour, 0},
    {"ScreenPage", "screen/defaultFillColour", u"Fill", u"Defaults", kMemberColour, MP::Colour, 0},
    {"ScreenPage", "screen/defaultTextColour", u"Text", u"Defaults", kMemberColour, MP::Colour, 0},
    {"ScreenPage", "screen/defaultWarningColour", u"Warning", u"Defaults", kMemberColour, MP::Colour, 0},
    {"ScreenPage", "screen/defaultFont", u"Font", u"Defaults", "GaugeFont", MP::GaugeFont, 0},
};
// clang-format on

const MemberPropertyRow& memberRowOf(std::string_view owner, std::string_view key)
{
    // Both parts are compared because a key alone is not unique: "gauge/input" occurs under
    // WarningGauge, ValueGauge, NeedleGauge and others, with different channel kinds. The scan
    // stops at the first match, so a second row with the same owner and key would never be reached
    // from here. The returned reference points into the static table and stays valid.
    for (const MemberPropertyRow& row : memberRows)
        if (row.owner == owner && row.key == key)
            return row;
    // The key lists below are strings that the compiler cannot check against the table. A key that
    // is misspelt, or renamed only in the table, ends here as soon as its branch runs, and the
    // message names the owner and key to look for.
    throw std::logic_error("no member property row " + std::string(owner) + " " + std::string(key));
}

// Takes an owner's complete block, so a row added to the table for that owner appears without
// further change. An owner without rows adds nothing and raises no error, unlike the lookup by
// key.
void appendMemberOwner(std::vector<const MemberPropertyRow*>& out, std::string_view owner)
{
    // The order of the table is the order of the result, so moving a row within its block moves it
    // in the list too.
    for (const MemberPropertyRow& row : memberRows)
        if (row.owner == owner)
            out.push_back(&row);
}

// Adds chosen rows of one owner in the order of the keys, which may differ from the table. It
// suits kinds that show only part of an owner's block, or that weave rows of two owners together.
// On an unknown key it throws, and the rows added before that key stay in the vector.
void appendMembers(std::vector<const MemberPropertyRow*>& out, std::string_view owner,
            std::initializer_list<std::string_view> keys)
{
    // The table outlives every caller, so the address of the row found can be kept without copying
    // the row.
    for (const std::string_view key : keys)
        out.push_back(&memberRowOf(owner, key));
}

// `gauge/colourMode` and the rows of the current mode.
void appendMemberColourMode(std::vector<const MemberPropertyRow*>& out, MemberColourModeKind kind,
                      const MemberRowsChoice& choice)
{
    // The mode row comes first and does not depend on the mode, so the mode can still be changed
    // when no other row of the group applies.
    appendMembers(out, "TextBaseGauge", {"gauge/colourMode"});
    // The number means different things for the two kinds. Value gauges count 1 for the alarm
    // limit, 2 for the colour input and 3 for the colour map; text gauges have no alarm limit, so
    // the other two move down to 1 and 2. Mode 2 therefore lists gauge/colourModeInput for a value
    // gauge, but the drive input, colour map and preview for a text gauge.
    const int mode = choice.colourMode;
    const bool value = kind == MemberColourModeKind::Value;
    // The mode in which a separate input channel switches the colour: 2 for value gauges, 1 for
    // text gauges.
    const int logic = value ? 2 : 1;
    // The mode in which a drive channel picks the colour from a map, directly after the input mode
    // in both countings.
    const int direct = value ? 3 : 2;
    // The kind has to be tested along with the number, since mode 1 of a text gauge is its input
    // mode and must fall through to the next test. Mode 0, or a number beyond the direct mode,
    // matches no branch and leaves the mode row alone.
    if (value && mode == 1)
        appendMembers(out, "TextBaseGauge", {"gauge/alarmLimit"});
    else if (mode == logic)
        appendMembers(out, "TextBaseGauge", {"gauge/colourModeInput"});
    else if (mode == direct)
        appendMembers(out, "TextBaseGauge",
               {"gauge/colourDriveInput", "gauge/colourDriveColourMap", "gauge/colourPreview"});
    // Alarm colour and flash go with the two modes that switch to an alarm, by limit or by input.
    // In the direct mode the colour map supplies the colours, so both rows stay out. A value gauge
    // in mode 1 thus ends with four rows of this group: mode, limit, alarm colour and alarm flash.
    const bool alarm = (value && mode == 1) || mode == logic;
    if (alarm)
        appendMembers(out, "TextBaseGauge", {"gauge/alarmColour", "gauge/alarmFlash"});
}

// Adds the range, input and colour rows that bars and tachos have in common. The preview can be
// left out because RoundTachoGauge has a row of its own under the same key, and taking both would
// list gauge/inputPreviewValue twice.
void appendMemberBarBase(std::vector<const MemberPropertyRow*>& out, bool withPreview)
{
    // These are named one by one, rather than taken as a block, so that the preview can be held
    // back. A new BarBaseGauge row therefore needs its key added here before any kind shows it.
    appendMembers(out, "BarBaseGauge",
           {"gauge/input", "gauge/lineColour", "gauge/backgroundColour", "gauge/fillColour", "gauge/startValue",
            "gauge/endValue", "gauge/segmentSize"});
    // The preview comes after the seven shared rows and before those of the kind itself.
    if (withPreview)
        appendMembers(out, "BarBaseGauge", {"gauge/inputPreviewValue"});
}

} // namespace

// Gives the whole table for callers that walk over all owners.
std::span<const MemberPropertyRow> memberPropertyRows()
{
    // The span is only a view of the static array, so it stays valid for the whole run and costs
    // no copy.
    return memberRows;
}

// Filters by the owner column alone, without the name row, the borrowed base rows or any choice.
// "BarBaseGauge" gives eight rows here although it is not a kind, while "VTBarGauge" gives just
// its separators row. An unknown owner gives an empty vector instead of an exception.
std::vector<const MemberPropertyRow*> memberPropertyRowsOf(std::string_view owner)
{
    std::vector<const MemberPropertyRow*> rows;
    // Appending to a fresh vector keeps the block in table order.
    appendMemberOwner(rows, owner);
    return rows;
}

// Builds the list for one kind in the order in which the branches append. The flags and the colour
// mode in the choice matter only to the branches that read them; the bar kinds, for example,
// ignore the choice altogether. A value gauge with background colour and colour mode 1 gets 13
// rows, and without background in mode 0 it gets 9.
std::vector<const MemberPropertyRow*> memberPropertyRowsOfKind(std::string_view kind, const MemberRowsChoice& choice)
{
    std::vector<const MemberPropertyRow*> rows;
    // The name leads the list of each gauge kind, so it is added before the kind is examined. Only
    // the screen page takes it out again.
    appendMembers(rows, "Gauge", {"gauge/name"});
    if (kind == "Gauge") {
        // Only the name.
    } else if (kind == "VTBarGauge" || kind == "HTBarGauge" || kind == "VSBarGauge" || kind == "HSBarGauge") {
        // Name, eight shared rows and then the bar's own block: VTBarGauge comes to 10 rows and
        // VSBarGauge to 13.
        appendMemberBarBase(rows, true);
        appendMemberOwner(rows, kind);
    } else if (kind == "BarTachoGauge") {
        // The 19 rows of labels, limits and flashing follow the shared ones, which makes 28 with
        // the name.
        appendMemberBarBase(rows, true);
        appendMemberOwner(rows, kind);
    } else if (kind == "RoundTachoGauge") {
        // The round tacho shares the bars' range and colours; its own preview closes the list.
        appendMemberBarBase(rows, false);
        // The preview is last in the RoundTachoGauge block of the table, and that position alone
        // puts it at the end. A row added after it there would follow it here too.
        appendMemberOwner(rows, kind);
    } else if (kind == "ValueGauge") {
        // Input and preview stand together at the top. The appearance rows borrowed from
        // TextBaseGauge come between them and the format rows, which is why the ValueGauge block
        // is not taken whole.
        appendMembers(rows, "ValueGauge", {"gauge/input", "gauge/inputPreviewValue"});
        appendMembers(rows, "TextBaseGauge", {"gauge/textColour", "gauge/font", "gauge/textJustify"});
        // Whether a background can be set is the caller's decision. Without the flag the format
        // rows follow the justification directly.
        if (choice.backgroundColour)
            appendMembers(rows, "TextBaseGauge", {"gauge/backgroundColour"});
        appendMembers(rows, "ValueGauge", {"gauge/formatString", "gauge/specialFormat"});
        // Selects the counting with the alarm limit, so mode 1 means the limit here.
        appendMemberColourMode(rows, MemberColourModeKind::Value, choice);
    } else if (kind == "TextGauge") {
        appendMembers(rows, "TextGauge", {"gauge/caption"});
        // The only kind that lists the text direction. It has no input channel, its caption being
        // fixed text.
        appendMembers(rows, "TextBaseGauge",
               {"gauge/textColour", "gauge/font", "gauge/textDirection", "gauge/textJustify"});
        // Selects the counting without the alarm limit: mode 1 is the colour input and mode 2 the
        // colour map. In mode 2 a text gauge shows 10 rows.
        appendMemberColourMode(rows, MemberColourModeKind::Text, choice);
    } else if (kind == "TextHistoryGauge") {
        appendMembers(rows, "TextHistoryGauge", {"gauge/input"});
        // The history has neither background nor colour mode rows, so nothing in the choice
        // changes its six rows.
        appendMembers(rows, "TextBaseGauge", {"gauge/textColour", "gauge/font", "gauge/textJustify"});
        appendMembers(rows, "TextHistoryGauge", {"gauge/textHistoryLineCount"});
    } else if (kind == "TextInputGauge") {
        appendMembers(rows, "TextInputGauge", {"gauge/input"});
        appendMembers(rows, "TextBaseGauge", {"gauge/textColour"});
        // The background belongs between the text colour and the font, so the TextBaseGauge keys
        // are split into separate calls around this test.
        if (choice.backgroundColour)
            appendMembers(rows, "TextBaseGauge", {"gauge/backgroundColour"});
        appendMembers(rows, "TextBaseGauge", {"gauge/font", "gauge/textJustify"});
        appendMemberColourMode(rows, MemberColourModeKind::Text, choice);
    } else if (kind == "TextMsgGauge") {
        appendMembers(rows, "TextMsgGauge", {"gauge/input"});
        // Here the background does not depend on the choice, unlike for the value and input
        // gauges.
        appendMembers(rows, "TextBaseGauge", {"gauge/backgroundColour"});
        // The pairs of normal and bold font and colour take the place of the base's single
        // gauge/font and gauge/textColour, which are left out for this kind.
        appendMembers(rows, "TextMsgGauge",
               {"gauge/TextMessage/normalFont", "gauge/TextMessage/normalTextColour", "gauge/TextMessage/boldFont",
                "gauge/TextMessage/boldTextColour"});
        appendMembers(rows, "TextBaseGauge", {"gauge/textJustify"});
        appendMemberColourMode(rows, MemberColourModeKind::Text, choice);
    } else if (kind == "NeedleGauge") {
        appendMembers(rows, "NeedleGauge", {"gauge/input", "gauge/inputPreviewValue", "gauge/lineColour"});
        // The two arc flags are tested separately: the first offers the type row, the second the
        // thickness. Neither implies the other here, so the caller must set them consistently.
        // With both set the needle has six rows, with neither four.
        if (choice.arcSupported)
            appendMembers(rows, "NeedleGauge", {"gauge/type"});
        if (choice.arcType)
            appendMembers(rows, "NeedleGauge", {"gauge/Arc/thickness"});
    } else if (kind == "AnimationGauge") {
        // The kind can serve as the owner because this branch has just matched it against the
        // owner's name.
        appendMembers(rows, kind, {"gauge/animationFile", "gauge/AnimationGauge/enablePreview"});
        // The repeat count appears only if the caller says that it applies to the animation.
        if (choice.gifRepeatCount)
            appendMembers(rows, kind, {"gauge/AnimationGauge/repeatCount"});
    } else if (kind == "WarningGauge" || kind == "LimiterGauge" || kind == "BitGauge" || kind == "BitmapGauge" ||
               kind == "ShapeGauge" || kind == "MenuGauge" || kind == "CameraGauge") {
        // For these kinds the name and the owner's full block make up the list, with no borrowed
        // rows. A new table row shows up at once, whereas the branches with key lists need the key
        // as well.
        appendMemberOwner(rows, kind);
    } else if (kind == "ScreenPage") {
        // The page has its own name row, screen/name, so the gauge name added at the start must
        // go. What remains is exactly the 12 rows of the page's block.
        rows.clear();
        appendMemberOwner(rows, kind);
    } else {
        // Base owners such as "TextBaseGauge" end here too, because they lend rows but are not
        // kinds. A new kind needs a branch above even if the table already has rows for it.
        throw std::logic_error("no member property rows of the kind " + std::string(kind));
    }
    return rows;
}
