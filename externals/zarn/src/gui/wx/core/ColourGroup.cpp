/*
 * Keeps colour sources in named groups and finds them by index, name or value. Each group owns its
 * sources, while a list of groups puts three built-in ones at indexes 0 to 2 and borrowed extra
 * ones from 3 on. The built-in groups are made on first use. The system group also listens for the
 * toolkit's colour change signal and passes it on to its sources. Searches run from index 0 and
 * return the first match, or -1 when there is none, so order decides between equals.
 */
#include "zarn/gui/wx/core/ColourGroup.h"

#include <algorithm>
#include <array>

#include "zarn/gui/wx/core/SystemColoursChanged.h"

namespace zarn::gui::wx {

namespace {

// The colour is packed as 0xRRGGBB without alpha; the group's constructor adds an alpha of 255.
struct NamedEntry {
    const char16_t* name;
    uint32_t rgb;
};

// Index order is part of the saved form: append only.
constexpr std::array<NamedEntry, ColourGroupStatic::kCount> kNamedColours{{
    {u"AliceBlue", 0xF0F8FF},
    {u"AntiqueWhite", 0xFAEBD7},
    {u"Aqua", 0x00FFFF},
    {u"Aquamarine", 0x7FFFD4},
    {u"Azure", 0xF0FFFF},
    {u"Beige", 0xF5F5DC},
    {u"Bisque", 0xFFE4C4},
    {u"Black", 0x000000},
    {u"BlanchedAlmond", 0xFFEBCD},
    {u"Blue", 0x0000FF},
    {u"BlueViolet", 0x8A2BE2},
    {u"Brown", 0xA52A2A},
    {u"Burlywood", 0xDEB887},
    {u"CadetBlue", 0x5F9EA0},
    {u"Chartreuse", 0x7FFF00},
    {u"Chocolate", 0xD2691E},
    {u"Coral", 0xFF7F50},
    {u"CornflowerBlue", 0x6495ED},
    {u"Cornsilk", 0xFFF8DC},
    {u"Crimson", 0xDC143C},
    {u"Cyan", 0x00FFFF},
    {u"DarkBlue", 0x00008B},
    {u"DarkCyan", 0x008B8B},
    {u"DarkGoldenRod", 0xB8860B},
    {u"DarkGray", 0xA9A9A9},
    {u"DarkGreen", 0x006400},
    {u"DarkKhaki", 0xBDB76B},
    {u"DarkMagenta", 0x8B008B},
    {u"DarkOliveGreen", 0x556B2F},
    {u"DarkOrange", 0xFF8C00},
    {u"DarkOrchid", 0x9932CC},
    {u"DarkRed", 0x8B0000},
    {u"DarkSalmon", 0xE9967A},
    {u"DarkSeaGreen", 0x8FBC8B},
    {u"DarkSlateBlue", 0x483D8B},
    {u"DarkSlateGray", 0x2F4F4F},
    {u"DarkTurquoise", 0x00CED1},
    {u"DarkViolet", 0x9400D3},
    {u"DeepPink", 0xFF1493},
    {u"DeepSkyBlue", 0x00BFFF},
    {u"DimGray", 0x696969},
    {u"DodgerBlue", 0x1E90FF},
    {u"FireBrick", 0xB22222},
    {u"FloralWhite", 0xFFFAF0},
    {u"ForestGreen", 0x228B22},
    {u"Fuchsia", 0xFF00FF},
    {u"Gainsboro", 0xDCDCDC},
    {u"Charcoal", 0x2C3B3E},
    {u"CharcoalDark", 0x161D1F},
    {u"CharcoalMediumLight", 0x4A6368},
    {u"CharcoalLight", 0x618289},
    {u"GoldenYellow", 0xFDB813},
    {u"GhostWhite", 0xF8F8FF},
    {u"Gold", 0xFFD700},
    {u"GoldenRod", 0xDAA520},
    {u"Gray", 0x808080},
    {u"Green", 0x008000},
    {u"GreenYellow", 0xADFF2F},
    {u"HoneyDew", 0xF0FFF0},
    {u"HotPink", 0xFF69B4},
    {u"IndianRed", 0xCD5C5C},
    {u"Indigo", 0x4B0082},
    {u"Ivory", 0xFFFFF0},
    {u"Khaki", 0xF0E68C},
    {u"Lavender", 0xE6E6FA},
    {u"LavenderBlush", 0xFFF0F5},
    {u"Lawngreen", 0x7CFC00},
    {u"LemonChiffon", 0xFFFACD},
    {u"LightBlue", 0xADD8E6},
    {u"LightCoral", 0xF08080},
    {u"LightCyan", 0xE0FFFF},
    {u"LightGoldenRodYellow", 0xFAFAD2},
    {u"LightGreen", 0x90EE90},
    {u"LightGray", 0xD3D3D3},
    {u"LightPink", 0xFFB6C1},
    {u"LightSalmon", 0xFFA07A},
    {u"LightSeaGreen", 0x20B2AA},
    {u"LightSkyBlue", 0x87CEFA},
    {u"LightSlateGray", 0x778899},
    {u"LightSteelBlue", 0xB0C4DE},
    {u"LightYellow", 0xFFFFE0},
    {u"Lime", 0x00FF00},
    {u"LimeGreen", 0x32CD32},
    {u"Linen", 0xFAF0E6},
    {u"Magenta", 0xFF00FF},
    {u"Maroon", 0x800000},
    {u"MediumAquamarine", 0x66CDAA},
    {u"MediumBlue", 0x0000CD},
    {u"MediumOrchid", 0xBA55D3},
    {u"MediumPurple", 0x9370DB},
    {u"MediumSeaGreen", 0x3CB371},
    {u"MediumSlateBlue", 0x7B68EE},
    {u"MediumSpringGreen", 0x00FA9A},
    {u"MediumTurquoise", 0x48D1CC},
    {u"MediumVioletRed", 0xC71585},
    {u"MidnightBlue", 0x191970},
    {u"MintCream", 0xF5FFFA},
    {u"MistyRose", 0xFFE4E1},
    {u"Moccasin", 0xFFE4B5},
    {u"NavajoWhite", 0xFFDEAD},
    {u"Navy", 0x000080},
    {u"Navyblue", 0x9FAFDF},
    {u"OldLace", 0xFDF5E6},
    {u"Olive", 0x808000},
    {u"OliveDrab", 0x6B8E23},
    {u"Orange", 0xFFA500},
    {u"OrangeRed", 0xFF4500},
    {u"Orchid", 0xDA70D6},
    {u"PaleGoldenRod", 0xEEE8AA},
    {u"PaleGreen", 0x98FB98},
    {u"PaleTurquoise", 0xAFEEEE},
    {u"PaleVioletRed", 0xDB7093},
    {u"PapayaWhip", 0xFFEFD5},
    {u"PeachPuff", 0xFFDAB9},
    {u"Peru", 0xCD853F},
    {u"Pink", 0xFFC0CB},
    {u"Plum", 0xDDA0DD},
    {u"PowderBlue", 0xB0E0E6},
    {u"Purple", 0x800080},
    {u"Red", 0xFF0000},
    {u"RosyBrown", 0xBC8F8F},
    {u"RoyalBlue", 0x4169E1},
    {u"SaddleBrown", 0x8B4513},
    {u"Salmon", 0xFA8072},
    {u"SandyBrown", 0xF4A460},
    {u"SeaGreen", 0x2E8B57},
    {u"SeaShell", 0xFFF5EE},
    {u"Sienna", 0xA0522D},
    {u"Silver", 0xC0C0C0},
    {u"SkyBlue", 0x87CEEB},
    {u"SlateBlue", 0x6A5ACD},
    {u"SlateGray", 0x708090},
    {u"Snow", 0xFFFAFA},
    {u"SpringGreen", 0x00FF7F},
    {u"SteelBlue", 0x4682B4},
    {u"Tan", 0xD2B48C},
    {u"Teal", 0x008080},
    {u"Thistle", 0xD8BFD8},
    {u"Tomato", 0xFF6347},
    {u"Turquoise", 0x40E0D0},
    {u"Violet", 0xEE82EE},
    {u"Wheat", 0xF5DEB3},
    {u"White", 0xFFFFFF},
    {u"WhiteSmoke", 0xF5F5F5},
    {u"Yellow", 0xFFFF00},
    {u"YellowGreen", 0x9ACD32},
}};

// A name's position is the index handed to its ColourSourceSystem, so moving a name would pair it
// with a different system colour index.
constexpr std::array<const char16_t*, ColourGroupSystem::kCount> kSystemNames{
    u"Scrollbar",       u"Desktop",           u"ActiveCaption",         u"InactiveCaption",
    u"Menu",            u"Window",            u"WindowFrame",           u"MenuText",
    u"WindowText",      u"CaptionText",       u"ActiveBorder",          u"InactiveBorder",
    u"AppWorkspace",    u"Highlight",         u"HighlightText",         u"ButtonFace",
    u"ButtonShadow",    u"GrayText",          u"ButtonText",            u"InactiveCaptionText",
    u"ButtonHighlight", u"ControlDark",       u"ControlLight",          u"InfoText",
    u"InfoBackground",  u"ListBox",           u"HotLight",              u"ActiveCaptionGradient",
    u"InactiveCaptionGradient", u"MenuHighlight", u"MenuBar",
};

// Maps a name that is no longer in kNamedColours to the entry that answers for it.
struct LegacyName {
    const char16_t* legacy;
    const char16_t* name;
};
// Each right-hand name must exist in kNamedColours, or the lookup of the old name ends in -1. The
// table is needed because dropping the prefix is not enough: "ZarnYellow" stands for
// "GoldenYellow".
constexpr std::array<LegacyName, 5> kLegacyNames{{
    {u"ZarnCharcoal", u"Charcoal"},
    {u"ZarnCharcoalDark", u"CharcoalDark"},
    {u"ZarnCharcoalMediumLight", u"CharcoalMediumLight"},
    {u"ZarnCharcoalLight", u"CharcoalLight"},
    {u"ZarnYellow", u"GoldenYellow"},
}};

// Compares one UTF-16 unit at a time. The sizes are checked first because std::equal is given no
// end for b and would read past a shorter one.
bool equalNoCase(const String& a, const String& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](char16_t x, char16_t y) { return lowerCaseUnit(x) == lowerCaseUnit(y); });
}

// Holds borrowed pointers: a group has to be taken out with removeExtraColourGroup before it is
// destroyed, or the searches would follow a dangling pointer.
std::vector<ColourGroup*>& extraGroups()
{
    static std::vector<ColourGroup*> groups;
    return groups;
}

} // namespace

// Writes group and colour name joined by a slash, such as "Named/Coral", replacing what out held.
// The source must not be null, and it is not checked to belong to this group.
void ColourGroup::referenceText(const IColourSource* source, String& out) const
{
    String colourName;
    source->name(colourName);
    out = name_ + u"/" + colourName;
}

// Equal colours resolve to the earlier entry: in the named group 0x00FFFF gives 2, "Aqua", and not
// 20, "Cyan". A caller that must keep the exact name cannot go through the value.
int ColourGroup::indexOfValue(const Rgba& value) const
{
    for (int i = 0, n = size(); i < n; ++i)
        if (at(i)->value() == value)
            return i;
    return -1;
}

// Ignores case and relies on at() giving a source for each index below size(). The one string is
// refilled for each source.
int ColourGroup::indexOfName(const String& text) const
{
    String colourName;
    for (int i = 0, n = size(); i < n; ++i) {
        at(i)->name(colourName);
        if (equalNoCase(colourName, text))
            return i;
    }
    return -1;
}

ColourGroupSystem& ColourGroupSystem::instance()
{
    static ColourGroupSystem group;
    return group;
}

ColourGroupSystem::ColourGroupSystem() : ColourGroup(String(u"System"))
{
    sources_.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
        sources_.push_back(std::make_unique<ColourSourceSystem>(i, String(kSystemNames[static_cast<size_t>(i)])));
    // Connected last, when the sources that the handler walks are all in place.
    systemColoursChanged().connect(this, &ColourGroupSystem::onSystemColoursChanged);
}

ColourGroupSystem::~ColourGroupSystem()
{
    // The signal must not be left with a receiver that no longer exists.
    systemColoursChanged().disconnectReceiver(this);
}

IColourSource* ColourGroupSystem::at(int index) const
{
    return source(index);
}

// Gives the same source as at() but with its concrete type; at() calls this, so both share one
// range check and return null outside it.
ColourSourceSystem* ColourGroupSystem::source(int index) const
{
    return index >= 0 && index < kCount ? sources_[static_cast<size_t>(index)].get() : nullptr;
}

void ColourGroupSystem::onSystemColoursChanged()
{
    for (auto& source : sources_)
        source->notifyChanged();
}

ColourGroupStatic& ColourGroupStatic::named()
{
    static ColourGroupStatic group;
    return group;
}

// Adds the sources in table order, which makes a colour's table position its index in the group.
ColourGroupStatic::ColourGroupStatic() : ColourGroup(String(u"Named"))
{
    sources_.reserve(kNamedColours.size());
    for (const NamedEntry& entry : kNamedColours) {
        // The casts keep the low byte of each shift: for DarkOrange, 0xFF8C00, they give 0xFF,
        // then 0x8C out of 0xFF8C, then 0x00, so 255, 140, 0.
        const Rgba value{static_cast<uint8_t>(entry.rgb >> 16), static_cast<uint8_t>(entry.rgb >> 8),
                         static_cast<uint8_t>(entry.rgb), 255};
        sources_.push_back(std::make_unique<ColourSourceStatic>(value, String(entry.name)));
    }
}

ColourGroupStatic::~ColourGroupStatic() = default;

IColourSource* ColourGroupStatic::at(int index) const
{
    return index >= 0 && index < size() ? sources_[static_cast<size_t>(index)].get() : nullptr;
}

// Current names win, and old ones are tried only after a miss. "ZarnYellow" is not in the table,
// maps to "GoldenYellow" and returns 51. Old names are compared with ==, not with equalNoCase.
int ColourGroupStatic::indexOfName(const String& text) const
{
    const int index = ColourGroup::indexOfName(text);
    if (index >= 0 || !startsWith(text, u"Zarn"))
        return index;
    for (const LegacyName& legacy : kLegacyNames)
        if (text == legacy.legacy)
            return ColourGroup::indexOfName(String(legacy.name));
    return -1;
}

ColourGroupCustomBase::~ColourGroupCustomBase()
{
    // A vector does not promise in which order it destroys its elements, so the sources are
    // removed one by one here.
    clear();
}

IColourSource* ColourGroupCustomBase::at(int index) const
{
    return index >= 0 && index < size() ? sources_[static_cast<size_t>(index)].get() : nullptr;
}

// Takes ownership and appends, so existing indexes stay as they are. Null is refused because the
// searches dereference what at() returns for each index in range.
void ColourGroupCustomBase::add(std::unique_ptr<ColourSourceCustomBase> source)
{
    if (!source)
        throw InternalException(String(u"Null pointer in 'push_back()'"));
    sources_.push_back(std::move(source));
}

void ColourGroupCustomBase::clear()
{
    // Last first: a later preference may follow an earlier one.
    while (!sources_.empty())
        sources_.pop_back();
}

ColourGroupPreferences& ColourGroupPreferences::instance()
{
    static ColourGroupPreferences group;
    return group;
}

ColourGroupPreferences::~ColourGroupPreferences() = default;

// The returned source still belongs to the group and lives no longer than its place there; null
// means that no name matched.
IColourSource* findByName(const ColourGroup& group, const String& text)
{
    const int index = group.indexOfName(text);
    return index >= 0 ? group.at(index) : nullptr;
}

// The built-in groups are searched first, so an extra group called "system" would not be found by
// name: index 0 matches before it.
int groupIndexByName(const String& text)
{
    for (int i = 0, n = groupCount(); i < n; ++i)
        if (ColourGroup* group = groupAt(i); group != nullptr && equalNoCase(group->name(), text))
            return i;
    return -1;
}

// Indexes from 3 on select extra groups in the order they were added, so 4 is the second one.
// Anything out of range gives null.
ColourGroup* groupAt(int index)
{
    switch (index) {
    case 0:
        return &ColourGroupSystem::instance();
    case 1:
        return &ColourGroupStatic::named();
    case 2:
        return &ColourGroupPreferences::instance();
    default:
        break;
    }
    auto& extra = extraGroups();
    // The test for 3 comes first, so a negative index never reaches the cast to size_t, where it
    // would turn into a huge number.
    return index >= 3 && static_cast<size_t>(index - 3) < extra.size() ? extra[static_cast<size_t>(index - 3)]
                                                                         : nullptr;
}

// The 3 must match the fixed cases in groupAt; a new built-in group has to change both, and the
// offset of the extra ones.
int groupCount()
{
    return 3 + static_cast<int>(extraGroups().size());
}

// Null is ignored, but a group added twice is listed twice.
void addExtraColourGroup(ColourGroup* group)
{
    if (group != nullptr)
        extraGroups().push_back(group);
}

// Drops every entry for the group and does nothing if there is none. Extra groups behind it move
// down, so a group index kept from before may now mean another group.
void removeExtraColourGroup(ColourGroup* group)
{
    auto& extra = extraGroups();
    extra.erase(std::remove(extra.begin(), extra.end(), group), extra.end());
}

} // namespace zarn::gui::wx
