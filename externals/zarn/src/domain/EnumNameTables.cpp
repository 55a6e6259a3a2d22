/*
 * Pairs enum values with the words that stand for them, one table per enum. Each accessor builds
 * its table on the first call and hands out a reference to that same object afterwards, so callers
 * can keep the reference. Around the tables sit helpers that turn flag sets into "|" lists and
 * back, and helpers that load and store two auto-save choices through ISettings.
 */
#include "zarn/domain/EnumNameTables.h"

#include <vector>

namespace zarn {

namespace {

// Filled inside the static's initialisation, so two first uses on two threads
// still fill a table once.
template <typename E>
struct Table {
    // The map is filled in the constructor and reached only through const references afterwards,
    // so readers need no lock once the static is built.
    EnumNameMap<E> map;
    Table(E defaultValue, std::initializer_list<std::pair<E, const char*>> entries, bool translated,
          bool acceptsTranslations = false)
    {
        // The default is a separate argument and doesn't depend on the order of the entries. Every
        // table here passes translated as false.
        fillEnumNameMap(map, defaultValue, entries, translated);
        map.setAcceptsTranslations(acceptsTranslations);
    }
};

} // namespace

const EnumNameMap<FilterResetTrigger>& triggerEdgeNames()
{
    using T = FilterResetTrigger;
    // The only table that also accepts translated names on lookup, while its own entries stay
    // untranslated.
    static const Table<T> table(T::RisingEdge,
                                {{T::RisingEdge, "Rising Edge"},
                                 {T::FallingEdge, "Falling Edge"},
                                 {T::LevelOn, "Level: ON"},
                                 {T::LevelOff, "Level: OFF"},
                                 {T::AnyEdge, "Any Edge"}},
                                false, true);
    return table.map;
}

bool triggerEdgeFromName(FilterResetTrigger& value, const String& name)
{
    // The result tells whether the name was found, so check it before using value.
    return triggerEdgeNames().lookup(name, value);
}

const EnumNameMap<EID_cid_enum>& comparatorNames()
{
    using T = EID_cid_enum;
    // The words are operator signs, with "=" for equal and "<>" for not equal; "==" and "!=" are
    // not entries.
    static const Table<T> table(T::Less,
                                {{T::Less, "<"},
                                 {T::Greater, ">"},
                                 {T::Equal, "="},
                                 {T::NotEqual, "<>"},
                                 {T::LessOrEqual, "<="},
                                 {T::GreaterOrEqual, ">="}},
                                false);
    return table.map;
}

const EnumNameMap<ColourMapPresetKind>& colourMapPresetName()
{
    using T = ColourMapPresetKind;
    // These words match the enumerator names letter for letter, without spaces, unlike tables such
    // as crossHairTypeName.
    static const Table<T> table(T::None,
                                {{T::None, "None"},
                                 {T::Colour5, "Colour5"},
                                 {T::Colour7, "Colour7"},
                                 {T::Monochrome, "Monochrome"},
                                 {T::BlueRed, "BlueRed"},
                                 {T::BlackCyanWhite, "BlackCyanWhite"},
                                 {T::DeepSea, "DeepSea"},
                                 {T::ColourSpectrum, "ColourSpectrum"},
                                 {T::Incandescent, "Incandescent"},
                                 {T::HeatedMetal, "HeatedMetal"},
                                 {T::Sunrise, "Sunrise"},
                                 {T::SteppedColours, "SteppedColours"},
                                 {T::VisibleSpectrum, "VisibleSpectrum"},
                                 {T::Custom, "Custom"},
                                 {T::SharedPreset, "SharedPreset"}},
                                false);
    return table.map;
}

const EnumNameMap<DockState>& dockStateName()
{
    using T = DockState;
    // Docked is the default as well as the first entry; a new state needs its own line here or it
    // has no word.
    static const Table<T> table(T::Docked,
                                {{T::Docked, "Docked"},
                                 {T::Dragging, "Dragging"},
                                 {T::Floating, "Floating"},
                                 {T::Hidden, "Hidden"},
                                 {T::AutoHide, "AutoHide"}},
                                false);
    return table.map;
}

const EnumNameMap<DockOrientation>& orientationName()
{
    using T = DockOrientation;
    // None is a real entry with its own word, so an unset orientation can be written out and read
    // back.
    static const Table<T> table(T::None, {{T::None, "None"}, {T::Vertical, "Vertical"}, {T::Horizontal, "Horizontal"}},
                                false);
    return table.map;
}

const EnumNameMap<DockedWindowAttributes>& dockedWindowAttributeName()
{
    using T = DockedWindowAttributes;
    // Each entry names one value; combinations have no word of their own and go through
    // formatDockedWindowAttributes and parseDockedWindowAttributes.
    static const Table<T> table(T::DockedWindowAttributesNone,
                                {{T::DockedWindowAttributesNone, "DockedWindowAttributesNone"},
                                 {T::DockedWindowNonDestructiveClose, "DockedWindowNonDestructiveClose"}},
                                false);
    return table.map;
}

// The working lists are locals: two threads may format or parse at once.
uint32_t parseDockedWindowAttributes(const String& text)
{
    std::vector<String> parts;
    splitString(parts, text, u'|', false);
    uint32_t flags = 0;
    const auto& table = dockedWindowAttributeName();
    for (const String& part : parts) {
        DockedWindowAttributes value{};
        // Words are trimmed, so spaces around "|" do no harm. An unknown word is skipped and the
        // rest still count: "DockedWindowNonDestructiveClose | Other" gives just the first flag.
        // Repeated words change nothing, because the flags are combined with OR.
        if (table.lookup(trim(part), value))
            flags |= static_cast<uint32_t>(value);
    }
    return flags;
}

String formatDockedWindowAttributes(uint32_t flags)
{
    const auto& table = dockedWindowAttributeName();
    String text;
    // Walks from the lowest bit up and clears each one it handles, so the loop ends after the
    // highest set bit, within 32 rounds. With flags 0 it never runs, and the text is empty rather
    // than the word for no attributes.
    for (uint32_t bit = 1; flags != 0; bit <<= 1) {
        if ((flags & bit) == 0)
            continue;
        flags &= ~bit;
        const String word = table.textOf(static_cast<DockedWindowAttributes>(bit));
        // A bit without a word is left out, so it doesn't survive a round trip through text.
        // Skipping it before the separator is added avoids an empty part between two bars.
        if (word.empty())
            continue;
        if (!text.empty())
            text += u"|";
        text += word;
    }
    return text;
}

const EnumNameMap<TagFilterMode>& tagFilterModeName()
{
    using T = TagFilterMode;
    // Any is the default, not All, so swapping the two would change what an unset filter mode
    // means.
    static const Table<T> table(T::Any, {{T::Any, "Any"}, {T::All, "All"}}, false);
    return table.map;
}

const EnumNameMap<ScreenLibrarySortMode>& screenLibrarySortModeName()
{
    using T = ScreenLibrarySortMode;
    // Each sort key has an ascending and a descending word, so the direction is part of the value
    // and needs no second setting.
    static const Table<T> table(T::None,
                                {{T::None, "None"},
                                 {T::NameAsc, "NameAsc"},
                                 {T::NameDesc, "NameDesc"},
                                 {T::DateAsc, "DateAsc"},
                                 {T::DateDesc, "DateDesc"},
                                 {T::FileNameAsc, "FileNameAsc"},
                                 {T::FileNameDesc, "FileNameDesc"}},
                                false);
    return table.map;
}

const EnumNameMap<ShapeGaugeThickness>& shapeGaugeThicknessName()
{
    using T = ShapeGaugeThickness;
    // Thick is the default although Thin is listed first; reordering the entries would not change
    // that.
    static const Table<T> table(T::Thick, {{T::Thin, "Thin"}, {T::Thick, "Thick"}}, false);
    return table.map;
}

const EnumNameMap<ShapeGaugeShape>& shapeGaugeShapeName()
{
    using T = ShapeGaugeShape;
    // "Rounded Rectangle" has a space that its enumerator lacks, so the word can't be derived from
    // the enumerator name.
    static const Table<T> table(
        T::Rectangle,
        {{T::Rectangle, "Rectangle"}, {T::Ellipse, "Ellipse"}, {T::RoundedRectangle, "Rounded Rectangle"}}, false);
    return table.map;
}

const EnumNameMap<CrossHairType>& crossHairTypeName()
{
    using T = CrossHairType;
    // Some words begin with another entry, as "Square Block" does with "Square" and "Open Plus"
    // ends with "Plus", so a word has to be compared whole, not by its start or end.
    static const Table<T> table(T::SquareBlock,
                                {{T::SquareBlock, "Square Block"},
                                 {T::RoundBlock, "Round Block"},
                                 {T::Target, "Target"},
                                 {T::Circle, "Circle"},
                                 {T::Square, "Square"},
                                 {T::Diamond, "Diamond"},
                                 {T::Plus, "Plus"},
                                 {T::OpenPlus, "Open Plus"},
                                 {T::Times, "Times"},
                                 {T::Corners, "Corners"}},
                                false);
    return table.map;
}

const EnumNameMap<FourWayPosition>& fourWayPositionName()
{
    using T = FourWayPosition;
    // "Pos 0 " is part of each word: "Pos 0 Left" is an entry and plain "Left" is not, unlike in
    // directionName.
    static const Table<T> table(T::Left,
                                {{T::Left, "Pos 0 Left"},
                                 {T::Right, "Pos 0 Right"},
                                 {T::Top, "Pos 0 Top"},
                                 {T::Bottom, "Pos 0 Bottom"}},
                                false);
    return table.map;
}

const EnumNameMap<CanMultiplexMode>& canMultiplexModeName()
{
    using T = CanMultiplexMode;
    // Off is the default, so multiplexing has to be chosen explicitly.
    static const Table<T> table(T::Off, {{T::Off, "Off"}, {T::Multiplexor, "Multiplexor"}, {T::Index, "Index"}},
                                false);
    return table.map;
}

const EnumNameMap<TextColourMode>& textColourModeName()
{
    using T = TextColourMode;
    static const Table<T> table(T::Normal, {{T::Normal, "Normal"}, {T::Logic, "Logic"}, {T::Direct, "Direct"}},
                                false);
    return table.map;
}

// Shares its name with the table accessor: without an argument you get the table, with a value its
// word.
String textColourModeName(TextColourMode value) { return textColourModeName().textOf(value); }

const EnumNameMap<ValueColourMode>& valueColourModeName()
{
    using T = ValueColourMode;
    // Has the three words of textColourModeName plus "Limit". The enums are separate types, so a
    // mode added to one doesn't appear in the other.
    static const Table<T> table(
        T::Normal, {{T::Normal, "Normal"}, {T::Limit, "Limit"}, {T::Logic, "Logic"}, {T::Direct, "Direct"}}, false);
    return table.map;
}

const EnumNameMap<Direction>& directionName()
{
    using T = Direction;
    // Holds plain directions only; flips and rotations exist just in gaugeDirectionName.
    static const Table<T> table(T::Right, {{T::Right, "Right"}, {T::Left, "Left"}, {T::Up, "Up"}, {T::Down, "Down"}},
                                false);
    return table.map;
}

const EnumNameMap<GaugeDirection>& gaugeDirectionName()
{
    using T = GaugeDirection;
    // The first four words equal those of directionName, but the enums are distinct, so convert by
    // value with care instead of casting between them. The other five words contain spaces, as in
    // "Flip X" and "Rotate 180".
    static const Table<T> table(T::Right,
                                {{T::Right, "Right"},
                                 {T::Left, "Left"},
                                 {T::Up, "Up"},
                                 {T::Down, "Down"},
                                 {T::FlipX, "Flip X"},
                                 {T::FlipY, "Flip Y"},
                                 {T::RotateCW, "Rotate CW"},
                                 {T::RotateCCW, "Rotate CCW"},
                                 {T::Rotate180, "Rotate 180"}},
                                false);
    return table.map;
}

const EnumNameMap<GaugeJustify>& justifyName()
{
    using T = GaugeJustify;
    // The entry is spelled "Centre"; "Center" is not in the table.
    static const Table<T> table(T::Left, {{T::Left, "Left"}, {T::Centre, "Centre"}, {T::Right, "Right"}}, false);
    return table.map;
}

const EnumNameMap<ModelSortMode>& sortModeNames()
{
    using T = ModelSortMode;
    // None stands beside the two directions, so an unsorted column has a word too.
    static const Table<T> table(T::None, {{T::None, "None"}, {T::Ascending, "Ascending"}, {T::Descending, "Descending"}},
                                false);
    return table.map;
}

const EnumNameMap<AutoSaveLockedSetup>& autoSaveLockedSetupNames()
{
    using T = AutoSaveLockedSetup;
    // Never is the default, so automatic saving of a locked setup has to be switched on.
    static const Table<T> table(
        T::Never, {{T::Never, "Never"}, {T::OnSave, "OnSave"}, {T::WhenProgramming, "WhenProgramming"}}, false);
    return table.map;
}

const EnumNameMap<OverwriteAutoSave>& overwriteModeNames()
{
    using T = OverwriteAutoSave;
    // AlwaysAsk is the default, so the choice to overwrite, or never to, has to be made
    // explicitly.
    static const Table<T> table(
        T::AlwaysAsk, {{T::AlwaysAsk, "AlwaysAsk"}, {T::AlwaysOverwrite, "AlwaysOverwrite"}, {T::Never, "Never"}},
        false);
    return table.map;
}

AutoSaveLockedSetup autoSaveLockedSetup(const ISettings& settings)
{
    // Passes no fallback of its own. Key and table must stay the same as in
    // setAutoSaveLockedSetup, or a stored choice is no longer found or understood.
    return enumSetting(settings, u"auto_save_locked_setup", autoSaveLockedSetupNames());
}

void setAutoSaveLockedSetup(ISettings& settings, AutoSaveLockedSetup value)
{
    // Goes through the same table, so the setting is tied to the words and not to the enum's
    // numbers; the enumerators can be renumbered, but not their words changed.
    setEnumSetting(settings, u"auto_save_locked_setup", value, autoSaveLockedSetupNames());
}

OverwriteAutoSave autoSaveLockedSetupOverwrite(const ISettings& settings)
{
    // A separate key that merely extends the first one with "_overwrite"; the two choices are
    // stored independently.
    return enumSetting(settings, u"auto_save_locked_setup_overwrite", overwriteModeNames());
}

void setAutoSaveLockedSetupOverwrite(ISettings& settings, OverwriteAutoSave value)
{
    setEnumSetting(settings, u"auto_save_locked_setup_overwrite", value, overwriteModeNames());
}

const EnumNameMap<CanPortType>& canPortTypeNames()
{
    using T = CanPortType;
    // CanPortID::serialize writes these words into its type element and reads them back, so
    // changing one breaks port texts already stored. Mixed case such as "zCAN_UDP" is part of the
    // word.
    static const Table<T> table(T::None,
                                {{T::None, ""},
                                 {T::COM, "COM"},
                                 {T::ZSB, "ZSB"},
                                 {T::USB, "USB"},
                                 {T::Simulator, "Simulator"},
                                 {T::FTDI, "FTDI"},
                                 {T::HID, "HID"},
                                 {T::PCAN, "PCAN"},
                                 {T::Ethernet, "Ethernet"},
                                 {T::ShiftecCAN, "ShiftecCAN"},
                                 {T::DebugCAN, "DebugCAN"},
                                 {T::XcpCAN, "XcpCAN"},
                                 {T::KvaserCAN, "KvaserCAN"},
                                 {T::zCAN_UDP, "zCAN_UDP"},
                                 {T::XcpTCP, "XcpTCP"},
                                 {T::XcpUDP, "XcpUDP"}},
                                false);
    return table.map;
}

} // namespace zarn
