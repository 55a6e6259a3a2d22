/*
 * Describes the properties that are stored under a VID and binds them to property lists. Each
 * table row joins an owner, a key and its labels with a factory that makes a fresh member, which
 * holds the field's value and the policy for showing and editing it. Binding a row first makes the
 * member, then fetches the description shared by all rows with that key, and lastly adds the
 * property with or without an owner. The descriptions are the only state that changes after start,
 * and a mutex guards them.
 */
#include <screens/catalogue/StoreBoundCatalogue.h>
#include <screens/gauges/GaugePropertyInstances.h>
#include <screens/gauges/PropDescriptors.h>

#include <opalite5/Identifiers.h>

#include "zarn/domain/DomainPolicies.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/property/EnumPolicy.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/property/StringPropertyPolicy.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace {

// One class per field and policy kind: the VID is the field's, held at run
// time, so the rows of many VIDs share their code.
template <typename Field, typename Policy>
class StoreBoundMemberOf final : public StoreBoundMember {
public:
    // Takes field and policy by value and moves them in, so each member has its own policy and
    // setting the save mode cannot affect another member. It also means that each policy type used
    // here must have a saveMode.
    StoreBoundMemberOf(Field field, Policy policy) : field_(std::move(field)), policy_(std::move(policy))
    {
        // Every store-bound property is written to archives.
        policy_.saveMode = 1;
    }

    // Asks the field rather than a template argument, which is what lets a single instantiation
    // serve, say, all black-by-default colours whatever their VID.
    uint16_t vid() const noexcept override { return field_.fieldVid(); }
    bool load(const ValueInterface& item) override { return field_.load(item); }
    // Formats the value the field holds at the moment of the call; no text is kept.
    zarn::String text() const override { return policy_.text(field_.value); }
    zarn::PropertyPtr addProperty(zarn::Properties& properties, VidPropertyOwner& owner,
                                  const zarn::PropInfoPtr& description) override
    {
        // The form for a property that belongs to an owner, which is passed on along with the
        // field and policy.
        return addVidProperty(properties, owner, field_, policy_, description);
    }
    zarn::PropertyPtr addCachedProperty(zarn::Properties& properties, const zarn::PropInfoPtr& description) override
    {
        // The same binding without an owner: the overload is chosen by the missing argument.
        // bindStoreBoundRow comes here when it is given a null owner.
        return addVidProperty(properties, field_, policy_, description);
    }

private:
    Field field_;
    Policy policy_;
};

// Builds a member for a plain value. T is the type the program works with and S the stored one; S
// follows from T unless a caller names it, as the enum rows do with uint8_t. Policy is deduced
// from the argument, so it can come after a defaulted parameter. The clamp type depends on T and
// cannot help to deduce it. Without a clamp argument the field gets an empty one.
template <typename T, typename S = Opalite5::detail::VidStorage<T>, typename Policy>
std::unique_ptr<StoreBoundMember> catalogueMember(uint16_t vid, T defaultValue, Policy policy,
                                                  typename VidField<T, S>::Clamp clamp = {})
{
    return std::make_unique<StoreBoundMemberOf<VidField<T, S>, Policy>>(
        VidField<T, S>(vid, defaultValue, std::move(clamp)), std::move(policy));
}

// Text has a field type of its own and takes neither a default value nor a clamp, so it cannot go
// through the template above.
std::unique_ptr<StoreBoundMember> catalogueText(uint16_t vid)
{
    return std::make_unique<StoreBoundMemberOf<VidTextField, zarn::StringPropertyPolicy>>(
        VidTextField(vid), zarn::StringPropertyPolicy{});
}

// The limits are 64 bits wide, so one policy type covers signed and unsigned fields of each width
// used here, for example 0 to 65535 as well as -32768 to 32767.
zarn::BoundedIntPolicy catalogueBounds(int64_t minimum, int64_t maximum)
{
    zarn::BoundedIntPolicy policy;
    policy.minimum = minimum;
    policy.maximum = maximum;
    return policy;
}

// One place for the settings of all colour members, so that they cannot differ from row to row.
zarn::ColourPropertyPolicy catalogueColourPolicy()
{
    zarn::ColourPropertyPolicy policy;
    policy.sharedPicker = false;
    policy.archiveInline = true;
    return policy;
}

// The default of -1 reaches the policy unchanged, as for the start and end values. The cross
// hair's axis limits pass 10 instead.
zarn::RealPropertyPolicy catalogueReal(int maxDecimals = -1)
{
    zarn::RealPropertyPolicy policy;
    policy.maxDecimals = maxDecimals;
    return policy;
}

// The policy keeps its default as a 32-bit number, whatever the enum's own type. The field has a
// default too, so callers pass the same enumerator twice and both must be changed together.
template <typename E>
zarn::EnumPolicy catalogueEnum(E defaultValue)
{
    zarn::EnumPolicy policy;
    policy.defaultValue = static_cast<int32_t>(defaultValue);
    return policy;
}

// Opaque black, the default of every colour member that does not name another.
constexpr zarn::Rgba catalogueBlack{0, 0, 0, 255};
// Opaque white, used for the start of a gradient so that it differs from the black end by default.
constexpr zarn::Rgba catalogueWhite{255, 255, 255, 255};

// Members that several owners share are made by one function each.
std::unique_ptr<StoreBoundMember> colourMember(uint16_t vid, zarn::Rgba defaultValue = catalogueBlack)
{
    return catalogueMember<zarn::Rgba>(vid, defaultValue, catalogueColourPolicy());
}
// For integers with no limit but their type: the bounds come from T itself, so uint8_t allows 0 to
// 255 and short -32768 to 32767. No clamp is passed. T has to be named at the call, because a
// literal such as 500 would be deduced as int.
template <typename T>
std::unique_ptr<StoreBoundMember> fullRangeMember(uint16_t vid, T defaultValue)
{
    return catalogueMember<T>(vid, defaultValue,
                              catalogueBounds(std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}
// Off unless stated otherwise; the needle's centre mark is the one row that starts switched on.
std::unique_ptr<StoreBoundMember> boolMember(uint16_t vid, bool defaultValue = false)
{
    return catalogueMember<bool>(vid, defaultValue, zarn::BoolPropertyPolicy{});
}
// Hands the number of decimals to the policy only; the field knows nothing of it.
std::unique_ptr<StoreBoundMember> realMember(uint16_t vid, double defaultValue, int maxDecimals = -1)
{
    return catalogueMember<double>(vid, defaultValue, catalogueReal(maxDecimals));
}

// Named functions such as this stand directly in the table where several rows need an identical
// member. A change to a default here reaches all of those rows, for this one the five gauge kinds
// with a corner radius.
std::unique_ptr<StoreBoundMember> cornerRadius() { return fullRangeMember<uint16_t>(VID_RADIUS, 0); }
std::unique_ptr<StoreBoundMember> backgroundColour() { return colourMember(VID_BK_RGB); }
std::unique_ptr<StoreBoundMember> lineColour() { return colourMember(VID_LINE_RGB); }
std::unique_ptr<StoreBoundMember> lineSpacing() { return fullRangeMember<uint8_t>(VID_LINE_HEIGHT, 2); }
std::unique_ptr<StoreBoundMember> needleAutoSize() { return boolMember(VID_CALCULATED); }
// The centre is a signed short, so it may also lie at negative coordinates.
std::unique_ptr<StoreBoundMember> needleCentreX() { return fullRangeMember<short>(VID_RT_X_CENTRE, 20); }
std::unique_ptr<StoreBoundMember> needleCentreY() { return fullRangeMember<short>(VID_RT_Y_CENTRE, 20); }
std::unique_ptr<StoreBoundMember> needleSize()
{
    // Two ranges are at work. The policy's bounds are the whole range of a short, while the
    // narrower 2 to 10000 goes to the field as its clamp. To change the permitted size, change the
    // clamp's arguments and keep the default of 20 inside them. The arc uses this member for its
    // outer radius, the needle for its length.
    return catalogueMember<short>(VID_SIZE, 20, catalogueBounds(-32768, 32767), VidClamp<2, 10000, short>);
}
// Serves as the inner radius of an arc and as the centre offset of a needle, both under the same
// VID.
std::unique_ptr<StoreBoundMember> needleCentreOffset() { return fullRangeMember<short>(VID_RT_CENTRE_OFFSET, 0); }
std::unique_ptr<StoreBoundMember> needleStartAngle()
{
    // The bounds are those of uint16_t and the clamp has the range in degrees, 0 to 360 with both
    // ends included in its arguments. The default of 20, with 340 for the end angle, spans 320
    // degrees.
    return catalogueMember<uint16_t>(VID_RT_START_ANGLE, 20, catalogueBounds(0, 65535), VidClamp<0, 360, uint16_t>);
}
std::unique_ptr<StoreBoundMember> needleEndAngle()
{
    // Has the same limits as the start angle. Neither is compared with the other here, so an end
    // below the start is not ruled out.
    return catalogueMember<uint16_t>(VID_RT_END_ANGLE, 340, catalogueBounds(0, 65535), VidClamp<0, 360, uint16_t>);
}
std::unique_ptr<StoreBoundMember> startValue() { return realMember(VID_MIN, 0.0); }
// With the start value's default of 0 this gives a new needle or arc the range 0 to 1000.
std::unique_ptr<StoreBoundMember> endValue() { return realMember(VID_MAX, 1000.0); }
using F = StoreBoundRow::Factory;
// Writes the VID into a row twice, as number and as spelling, from one word, so the two columns
// cannot disagree. The # operator takes the word unexpanded, so the name survives even if the VID
// is itself a macro. It is undefined again right after the table.
#define CATALOGUE_VID(name) name, #name

// Rows come out in this order, which is therefore the display order within an owner. The VID
// column and the VID inside the factory are written separately and have to match, or a row would
// announce one VID and its member use another. Needle gauges have two owners, "NeedleGauge/arc"
// and "NeedleGauge/needle", since the same VIDs get other keys, labels and order in each. Rows
// that share a key must also share title and category, because they get a common description.
const StoreBoundRow catalogueRows[] = {
    // FileExplorerGauge
    {"FileExplorerGauge", "gauge/FileExplorerGauge/buttonRepeatDelay", u"Repeat Interval [ms]", u"Buttons",
     CATALOGUE_VID(VID_MILLISECS), F::Value, [] { return fullRangeMember<uint16_t>(VID_MILLISECS, 500); }},
    {"FileExplorerGauge", "gauge/FileExplorerGauge/videoSeekInterval", u"Video Seek Interval [s]", u"Buttons",
     CATALOGUE_VID(VID_SECONDS_TIME_BASE), F::Value,
     [] { return fullRangeMember<uint16_t>(VID_SECONDS_TIME_BASE, 30); }},
    {"FileExplorerGauge", "gauge/FileExplorerGauge/caption", u"Caption", u"Appearance", CATALOGUE_VID(VID_VARSTR),
     F::Text, [] { return catalogueText(VID_VARSTR); }},
    {"FileExplorerGauge", "gauge/FileExplorerGauge/lineSpacing", u"Line Spacing", u"Appearance",
     CATALOGUE_VID(VID_LINE_HEIGHT), F::Value, lineSpacing},
    {"FileExplorerGauge", "gauge/backgroundColour", u"Background", u"Appearance", CATALOGUE_VID(VID_BK_RGB), F::Colour,
     backgroundColour},
    {"FileExplorerGauge", "gauge/lineColour", u"Line", u"Appearance", CATALOGUE_VID(VID_LINE_RGB), F::Colour, lineColour},
    {"FileExplorerGauge", "gauge/FileExplorerGauge/selectedFill", u"Selected Fill", u"Appearance",
     CATALOGUE_VID(VID_FILL_RGB), F::Colour, [] { return colourMember(VID_FILL_RGB); }},
    {"FileExplorerGauge", "gauge/FileExplorerGauge/unsupportedTextColour", u"Unsupported Text Colour", u"Appearance",
     CATALOGUE_VID(VID_WARNING_RGB), F::Colour, [] { return colourMember(VID_WARNING_RGB); }},
    // GraphGauge
    {"GraphGauge", "gauge/backgroundColour", u"Background", u"Appearance", CATALOGUE_VID(VID_BK_RGB), F::Colour,
     backgroundColour},
    {"GraphGauge", "gauge/Graph/timeBase", u"Time Base", u"Data", CATALOGUE_VID(VID_SECONDS_TIME_BASE), F::Value,
     [] { return fullRangeMember<uint16_t>(VID_SECONDS_TIME_BASE, 60); }},
    // MenuGauge
    {"MenuGauge", "gauge/backgroundColour", u"Background", u"Appearance", CATALOGUE_VID(VID_BK_RGB), F::Colour,
     backgroundColour},
    {"MenuGauge", "gauge/lineColour", u"Line", u"Appearance", CATALOGUE_VID(VID_LINE_RGB), F::Colour, lineColour},
    {"MenuGauge", "gauge/textColour", u"Text", u"Appearance", CATALOGUE_VID(VID_TEXT_RGB), F::Colour,
     [] { return colourMember(VID_TEXT_RGB); }},
    {"MenuGauge", "gauge/Menu/selectedColour", u"Selected", u"Appearance", CATALOGUE_VID(VID_WARNING_RGB), F::Colour,
     [] { return colourMember(VID_WARNING_RGB); }},
    {"MenuGauge", "gauge/Menu/lineSpacing", u"Line Spacing", u"Appearance", CATALOGUE_VID(VID_LINE_HEIGHT), F::Value,
     lineSpacing},
    {"MenuGauge", "gauge/textJustify", u"Justify", u"Appearance", CATALOGUE_VID(VID_JUSTIFY), F::Value,
     [] {
         // The enum is stored in one byte, hence the explicit uint8_t. Left is given to both the
         // field and the policy, so that they agree on the default.
         return catalogueMember<zarn::GaugeJustify, uint8_t>(VID_JUSTIFY, zarn::GaugeJustify::Left,
                                                             catalogueEnum(zarn::GaugeJustify::Left));
     }},
    // ShapeGauge
    {"ShapeGauge", "gauge/lineColour", u"Line", u"Appearance", CATALOGUE_VID(VID_LINE_RGB), F::Colour, lineColour},
    {"ShapeGauge", "gauge/fillColour", u"Fill", u"Appearance", CATALOGUE_VID(VID_FILL_RGB), F::Colour,
     [] { return colourMember(VID_FILL_RGB); }},
    {"ShapeGauge", "gauge/cornerRadius", u"Corner Radius", u"Appearance", CATALOGUE_VID(VID_RADIUS), F::Value,
     cornerRadius},
    {"ShapeGauge", "gauge/Shape/borderThickness", u"Thickness", u"Appearance", CATALOGUE_VID(VID_THICKNESS), F::Value,
     [] {
         // Stored as a byte like the justification, with Thick as the default on both sides.
         return catalogueMember<zarn::ShapeGaugeThickness, uint8_t>(
             VID_THICKNESS, zarn::ShapeGaugeThickness::Thick, catalogueEnum(zarn::ShapeGaugeThickness::Thick));
     }},
    {"ShapeGauge", "gauge/gradientDirection", u"Direction", u"Gradient", CATALOGUE_VID(VID_DIRECTION), F::Value,
     [] {
         // Right is the default for field and policy alike, stored in one byte.
         return catalogueMember<zarn::Direction, uint8_t>(VID_DIRECTION, zarn::Direction::Right,
                                                          catalogueEnum(zarn::Direction::Right));
     }},
    {"ShapeGauge", "gauge/gradientStartColour", u"Start Colour", u"Gradient",
     CATALOGUE_VID(VID_GRADIENT_START_COLOUR_RGB), F::Colour,
     [] { return colourMember(VID_GRADIENT_START_COLOUR_RGB, catalogueWhite); }},
    {"ShapeGauge", "gauge/gradientEndColour", u"End Colour", u"Gradient", CATALOGUE_VID(VID_GRADIENT_END_COLOUR_RGB),
     F::Colour, [] { return colourMember(VID_GRADIENT_END_COLOUR_RGB); }},
    // TextMsgGauge
    {"TextMsgGauge", "gauge/borderColour", u"Border", u"Appearance", CATALOGUE_VID(VID_LINE_RGB), F::Colour, lineColour},
    {"TextMsgGauge", "gauge/TextMessage/urgentOnly", u"Urgent Only", u"Appearance", CATALOGUE_VID(VID_BOOL), F::Value,
     [] { return boolMember(VID_BOOL); }},
    {"TextMsgGauge", "gauge/TextMessage/newestInBold", u"Newest in Bold", u"Appearance",
     CATALOGUE_VID(VID_NEWEST_IN_BOLD), F::Value, [] { return boolMember(VID_NEWEST_IN_BOLD); }},
    {"TextMsgGauge", "gauge/TextMessage/newestOnTop", u"Newest on Top", u"Appearance", CATALOGUE_VID(VID_NEWEST_ON_TOP),
     F::Value, [] { return boolMember(VID_NEWEST_ON_TOP); }},
    // NeedleGauge, arc kind (type code 42)
    {"NeedleGauge/arc", "gauge/Arc/autoSize", u"Auto-size", u"Arc", CATALOGUE_VID(VID_CALCULATED), F::Value,
     needleAutoSize},
    {"NeedleGauge/arc", "gauge/Arc/centreX", u"X Centre", u"Arc", CATALOGUE_VID(VID_RT_X_CENTRE), F::Value,
     needleCentreX},
    {"NeedleGauge/arc", "gauge/Arc/centreY", u"Y Centre", u"Arc", CATALOGUE_VID(VID_RT_Y_CENTRE), F::Value,
     needleCentreY},
    {"NeedleGauge/arc", "gauge/Arc/outerRadius", u"Outer Radius", u"Arc", CATALOGUE_VID(VID_SIZE), F::Value, needleSize},
    {"NeedleGauge/arc", "gauge/Arc/innerRadius", u"Inner Radius", u"Arc", CATALOGUE_VID(VID_RT_CENTRE_OFFSET), F::Value,
     needleCentreOffset},
    {"NeedleGauge/arc", "gauge/Arc/startAngle", u"Start Degrees", u"Arc", CATALOGUE_VID(VID_RT_START_ANGLE), F::Value,
     needleStartAngle},
    {"NeedleGauge/arc", "gauge/Arc/endAngle", u"End Degrees", u"Arc", CATALOGUE_VID(VID_RT_END_ANGLE), F::Value,
     needleEndAngle},
    {"NeedleGauge/arc", "gauge/startValue", u"Start", u"Data", CATALOGUE_VID(VID_MIN), F::Value, startValue},
    {"NeedleGauge/arc", "gauge/endValue", u"End", u"Data", CATALOGUE_VID(VID_MAX), F::Value, endValue},
    // NeedleGauge, needle kinds: the centre offset comes before the length
    {"NeedleGauge/needle", "gauge/Needle/autoSize", u"Auto-size", u"Needle", CATALOGUE_VID(VID_CALCULATED), F::Value,
     needleAutoSize},
    {"NeedleGauge/needle", "gauge/Needle/centreX", u"X Centre", u"Needle", CATALOGUE_VID(VID_RT_X_CENTRE), F::Value,
     needleCentreX},
    {"NeedleGauge/needle", "gauge/Needle/centreY", u"Y Centre", u"Needle", CATALOGUE_VID(VID_RT_Y_CENTRE), F::Value,
     needleCentreY},
    {"NeedleGauge/needle", "gauge/Needle/centreOffset", u"Centre Offset", u"Needle",
     CATALOGUE_VID(VID_RT_CENTRE_OFFSET), F::Value, needleCentreOffset},
    {"NeedleGauge/needle", "gauge/Needle/needleLength", u"Needle Length", u"Needle", CATALOGUE_VID(VID_SIZE), F::Value,
     needleSize},
    {"NeedleGauge/needle", "gauge/Needle/startAngle", u"Start Degrees", u"Needle", CATALOGUE_VID(VID_RT_START_ANGLE),
     F::Value, needleStartAngle},
    {"NeedleGauge/needle", "gauge/Needle/endAngle", u"End Degrees", u"Needle", CATALOGUE_VID(VID_RT_END_ANGLE),
     F::Value, needleEndAngle},
    {"NeedleGauge/needle", "gauge/Needle/baseWidth", u"Base Width", u"Needle", CATALOGUE_VID(VID_NEEDLE_WIDTH),
     F::Value,
     [] {
         // The default of 2 is also the lowest value of the clamp's range, so a higher minimum
         // would need a new default. The clamp is spelled with uint16_t to fit the field, whereas
         // the needle size uses short.
         return catalogueMember<uint16_t>(VID_NEEDLE_WIDTH, 2, catalogueBounds(0, 65535),
                                          VidClamp<2, 10000, uint16_t>);
     }},
    {"NeedleGauge/needle", "gauge/Needle/drawCentre", u"Draw Centre", u"Needle", CATALOGUE_VID(VID_DRAW_CENTRE),
     F::Value, [] { return boolMember(VID_DRAW_CENTRE, true); }},
    {"NeedleGauge/needle", "gauge/startValue", u"Start", u"Data", CATALOGUE_VID(VID_MIN), F::Value, startValue},
    {"NeedleGauge/needle", "gauge/endValue", u"End", u"Data", CATALOGUE_VID(VID_MAX), F::Value, endValue},
    // CrossHairGauge
    {"CrossHairGauge", "gauge/cursorPixelSize", u"Size", u"Cursor", CATALOGUE_VID(VID_SIZE), F::Value,
     [] { return fullRangeMember<uint16_t>(VID_SIZE, 0); }},
    {"CrossHairGauge", "gauge/cursorShape", u"Shape", u"Cursor", CATALOGUE_VID(VID_XHAIR_TYPE), F::Value,
     [] {
         // The empty braces give the enumerator with the value 0, whichever that is, so reordering
         // the enum would change this default.
         return catalogueMember<zarn::CrossHairType, uint8_t>(VID_XHAIR_TYPE, zarn::CrossHairType{},
                                                              catalogueEnum(zarn::CrossHairType{}));
     }},
    {"CrossHairGauge", "gauge/cursorThickness", u"Thickness", u"Cursor", CATALOGUE_VID(VID_LINE_WIDTH), F::Value,
     [] { return fullRangeMember<uint8_t>(VID_LINE_WIDTH, 0); }},
    {"CrossHairGauge", "gauge/minimumValueX", u"Minimum X", u"Data", CATALOGUE_VID(VID_X_AXIS_START), F::Value,
     [] { return realMember(VID_X_AXIS_START, 0.0, 10); }},
    {"CrossHairGauge", "gauge/maximumValueX", u"Maximum X", u"Data", CATALOGUE_VID(VID_X_AXIS_OFFSET), F::Value,
     [] { return realMember(VID_X_AXIS_OFFSET, 0.0, 10); }},
    {"CrossHairGauge", "gauge/minimumValueY", u"Minimum Y", u"Data", CATALOGUE_VID(VID_Y_AXIS_START), F::Value,
     [] { return realMember(VID_Y_AXIS_START, 0.0, 10); }},
    {"CrossHairGauge", "gauge/maximumValueY", u"Maximum Y", u"Data", CATALOGUE_VID(VID_Y_AXIS_OFFSET), F::Value,
     [] { return realMember(VID_Y_AXIS_OFFSET, 0.0, 10); }},
    // The corner radius, one member kind over five gauge kinds
    {"WarningGauge", "gauge/cornerRadius", u"Corner Radius", u"Appearance", CATALOGUE_VID(VID_RADIUS), F::Value,
     cornerRadius},
    {"WarningGauge", "gauge/Warning/flash", u"Flash", u"Appearance", CATALOGUE_VID(VID_FLASH_ALL), F::Value,
     [] { return boolMember(VID_FLASH_ALL); }},
    {"VSBarGauge", "gauge/cornerRadius", u"Corner Radius", u"Appearance", CATALOGUE_VID(VID_RADIUS), F::Value,
     cornerRadius},
    {"HSBarGauge", "gauge/cornerRadius", u"Corner Radius", u"Appearance", CATALOGUE_VID(VID_RADIUS), F::Value,
     cornerRadius},
    {"BitGauge", "gauge/cornerRadius", u"Corner Radius", u"Appearance", CATALOGUE_VID(VID_RADIUS), F::Value,
     cornerRadius},
    // CameraGauge
    {"CameraGauge", "gauge/cameraCropLeft", u"Crop Left", u"Appearance", CATALOGUE_VID(VID_LEFT_CROP), F::Value,
     [] { return fullRangeMember<uint16_t>(VID_LEFT_CROP, 0); }},
    {"CameraGauge", "gauge/cameraCropTop", u"Crop Top", u"Appearance", CATALOGUE_VID(VID_TOP_CROP), F::Value,
     [] { return fullRangeMember<uint16_t>(VID_TOP_CROP, 0); }},
    {"CameraGauge", "gauge/cameraCropRight", u"Crop Right", u"Appearance", CATALOGUE_VID(VID_RIGHT_CROP), F::Value,
     [] { return fullRangeMember<uint16_t>(VID_RIGHT_CROP, 0); }},
    {"CameraGauge", "gauge/cameraCropBottom", u"Crop Bottom", u"Appearance", CATALOGUE_VID(VID_BOTTOM_CROP), F::Value,
     [] { return fullRangeMember<uint16_t>(VID_BOTTOM_CROP, 0); }},
};

#undef CATALOGUE_VID

} // namespace

// A view of the static table without a copy, valid for the whole run.
std::span<const StoreBoundRow> storeBoundRows()
{
    return catalogueRows;
}

// Returns pointers into the table, in table order. The owner must match exactly: "NeedleGauge"
// alone finds nothing, because its rows are filed under the arc and needle owners. An unknown
// owner gives an empty vector.
std::vector<const StoreBoundRow*> storeBoundRowsOf(std::string_view owner)
{
    std::vector<const StoreBoundRow*> rows;
    for (const StoreBoundRow& row : catalogueRows)
        if (row.owner == owner)
            rows.push_back(&row);
    return rows;
}

// Turns a visible category label into a key: capitals A to Z become small and each space becomes
// an underscore, so "Lower Limit" gives "lower_limit". Other characters, accented letters
// included, pass unchanged, and an empty label gives an empty key.
zarn::String storeBoundCategoryKey(std::u16string_view label)
{
    zarn::String key;
    // For 'L' the sum is 76 - 65 + 97 = 108, which is 'l'. The arithmetic is done in int, and the
    // cast back keeps the whole conditional a char16_t, so that a character is appended and not a
    // number.
    for (const char16_t c : label)
        key += c == u' ' ? u'_' : (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    return key;
}

// Looks in three places in turn: the descriptions kept here, those the gauges already have, and
// lastly the row itself. The key alone decides, so the first row asked for supplies title and
// category for all later rows with that key. The five rows with gauge/cornerRadius, for instance,
// end up with one description.
zarn::PropInfoPtr storeBoundDescriptor(const StoreBoundRow& row)
{
    // Built once per key and kept for the run: owners copy the pointer only.
    static std::mutex guard;
    // The transparent comparison lets the search use the row's key as it is, without building a
    // std::string for each call.
    static std::map<std::string, zarn::PropInfoPtr, std::less<>> descriptors;
    // Held from the search to the insertion, so two threads asking for a new key cannot both build
    // it. findPropInfo runs under this lock too; it must not call back into this function, since
    // the mutex is not recursive.
    const std::lock_guard lock(guard);
    if (const auto found = descriptors.find(row.key); found != descriptors.end())
        return found->second;
    // A key the gauges describe keeps their one descriptor, title and tip.
    if (zarn::PropInfoPtr shared = findPropInfo(row.key)) {
        // Kept under the key as well, so the next request is answered by the map without asking
        // the gauges again.
        descriptors.emplace(std::string(row.key), shared);
        return shared;
    }
    const zarn::String category(row.category);
    // Only a key unknown to the gauges gets here, and its description has a title but no tip. It
    // is made const because every owner of the key points to the same object.
    auto descriptor = std::make_shared<const zarn::PropInfo>(row.key, zarn::String(row.title), zarn::String(), category,
                                                             storeBoundCategoryKey(row.category), 0);
    descriptors.emplace(std::string(row.key), descriptor);
    return descriptor;
}

// Makes the member and its property together and returns them as a pair. Each call runs the row's
// factory, so binding one row twice gives two members with separate values, each starting at the
// default, while the description is shared between them.
StoreBoundBinding bindStoreBoundRow(const StoreBoundRow& row, zarn::Properties& properties, VidPropertyOwner* owner)
{
    // The member must exist before the property, because it is the member that adds the property
    // to the list. Until then the property stays null.
    StoreBoundBinding binding{row.makeMember(), nullptr};
    const zarn::PropInfoPtr description = storeBoundDescriptor(row);
    // A null owner is a valid argument and selects the form without an owner; it is never
    // dereferenced.
    if (!owner)
        binding.property = binding.member->addCachedProperty(properties, description);
    else
        binding.property = binding.member->addProperty(properties, *owner, description);
    // The binding takes the new member with it, so the caller decides how long the member lives.
    return binding;
}
