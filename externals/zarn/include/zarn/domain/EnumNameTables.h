#pragma once
// The enumerations that are stored, shown and edited by name, with their name
// tables. Each getter fills its table once, on first use, in the order given
// here; the comments give each table's default value.

#include <cstdint>

#include "zarn/model/ModelSortPolicy.h"
#include "zarn/value/EnumNameMap.h"
#include "zarn/settings/ISettings.h"

namespace zarn {

// When a min, max or average channel filter resets (store value 1042,
// archive key "reset_type"). Names stored as written and shown translated;
// a name as the interface language shows it is taken too. Default RisingEdge.
enum class FilterResetTrigger : uint16_t { RisingEdge = 0, FallingEdge = 1, LevelOn = 2, LevelOff = 3, AnyEdge = 4 };
const EnumNameMap<FilterResetTrigger>& triggerEdgeNames();
// False, with the default, for an unknown name.
bool triggerEdgeFromName(FilterResetTrigger& value, const String& name);

// Comparator of a channel filter condition (store value 1057). Default Less.
enum class EID_cid_enum : int32_t {
    Less = 1,
    Greater = 2,
    Equal = 3,
    NotEqual = 4,
    LessOrEqual = 5,
    GreaterOrEqual = 6,
};
const EnumNameMap<EID_cid_enum>& comparatorNames();

// Preset of a gauge colour map (archive key "preset"). Default None.
enum class ColourMapPresetKind : int32_t {
    None = 0,
    Colour5 = 1,
    Colour7 = 2,
    Monochrome = 3,
    BlueRed = 4,
    BlackCyanWhite = 5,
    DeepSea = 6,
    ColourSpectrum = 7,
    Incandescent = 8,
    HeatedMetal = 9,
    Sunrise = 10,
    SteppedColours = 11,
    VisibleSpectrum = 12,
    Custom = 13,
    SharedPreset = 14,
};
const EnumNameMap<ColourMapPresetKind>& colourMapPresetName();

// State of a dock panel, splitter, docked window or dock document (archive key
// "state"). Default Docked.
enum class DockState : int32_t { Docked = 0, Dragging = 1, Floating = 2, Hidden = 3, AutoHide = 4 };
const EnumNameMap<DockState>& dockStateName();

// Orientation of a dock splitter. Default None.
enum class DockOrientation : int32_t { None = 0, Vertical = 1, Horizontal = 2 };
const EnumNameMap<DockOrientation>& orientationName();

// Attributes of a docked window's persisted description. Default None.
enum class DockedWindowAttributes : int32_t {
    DockedWindowAttributesNone = 0,
    DockedWindowNonDestructiveClose = 1,
};
const EnumNameMap<DockedWindowAttributes>& dockedWindowAttributeName();
// The "attributes" text of a docked window: known words between "|" (blanks
// around them ignored) OR their flags together; unknown words add nothing.
uint32_t parseDockedWindowAttributes(const String& text);
// The words of the known set bits, lowest first, joined by "|"; "" when none.
String formatDockedWindowAttributes(uint32_t flags);

// Match mode of a tag filter: items with any, or all, of the chosen tags.
// Default Any.
enum class TagFilterMode : int32_t { Any = 0, All = 1 };
const EnumNameMap<TagFilterMode>& tagFilterModeName();

// Order of the screen library (archive key "sort"). Default None.
enum class ScreenLibrarySortMode : int32_t {
    None = 0,
    NameAsc = 1,
    NameDesc = 2,
    DateAsc = 3,
    DateDesc = 4,
    FileNameAsc = 5,
    FileNameDesc = 6,
};
const EnumNameMap<ScreenLibrarySortMode>& screenLibrarySortModeName();

// Line thickness of a shape gauge. Default Thick.
enum class ShapeGaugeThickness : int32_t { Thin = 0, Thick = 1 };
const EnumNameMap<ShapeGaugeThickness>& shapeGaugeThicknessName();

// Outline of a shape gauge. Default Rectangle.
enum class ShapeGaugeShape : int32_t { Rectangle = 1, Ellipse = 2, RoundedRectangle = 3 };
const EnumNameMap<ShapeGaugeShape>& shapeGaugeShapeName();

// Marker of a cross-hair gauge. Default SquareBlock.
enum class CrossHairType : int32_t {
    SquareBlock = 0,
    RoundBlock = 1,
    Target = 2,
    Circle = 3,
    Square = 4,
    Diamond = 5,
    Plus = 6,
    OpenPlus = 7,
    Times = 8,
    Corners = 9,
};
const EnumNameMap<CrossHairType>& crossHairTypeName();

// Side of a four-way position. Default Left.
enum class FourWayPosition : int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };
const EnumNameMap<FourWayPosition>& fourWayPositionName();

// Multiplex mode of a received CAN signal (element "mode" of the XML setup
// exchange). Default Off.
enum class CanMultiplexMode : int32_t { Off = 0, Multiplexor = 1, Index = 2 };
const EnumNameMap<CanMultiplexMode>& canMultiplexModeName();

// Colour mode of a text gauge (property "colour_mode"). Default Normal.
enum class TextColourMode : int32_t { Normal = 0, Logic = 1, Direct = 2 };
const EnumNameMap<TextColourMode>& textColourModeName();
// The word of a value; "" for an unknown one.
String textColourModeName(TextColourMode value);

// Colour mode of a value gauge. Default Normal.
enum class ValueColourMode : int32_t { Normal = 0, Limit = 1, Logic = 2, Direct = 3 };
const EnumNameMap<ValueColourMode>& valueColourModeName();

// Direction of a gauge's bar or sweep (store value VID_DIRECTION, one byte).
// Default Right.
enum class Direction : uint8_t { Right = 0, Left = 1, Up = 2, Down = 3 };
const EnumNameMap<Direction>& directionName();

// Direction of a gauge. Default Right.
enum class GaugeDirection : int32_t {
    Right = 0,
    Left = 1,
    Up = 2,
    Down = 3,
    FlipX = 4,
    FlipY = 5,
    RotateCW = 6,
    RotateCCW = 7,
    Rotate180 = 8,
};
const EnumNameMap<GaugeDirection>& gaugeDirectionName();

// Justification of a gauge's text (store value VID_JUSTIFY). Default Left.
enum class GaugeJustify : int32_t { Left = 0, Centre = 1, Right = 2 };
const EnumNameMap<GaugeJustify>& justifyName();

// Sort mode of sortable models and grids (zarn/model/ModelSortPolicy.h).
// Default None.
const EnumNameMap<ModelSortMode>& sortModeNames();

// User setting "auto_save_locked_setup". Default Never.
enum class AutoSaveLockedSetup : int32_t { Never = 0, OnSave = 1, WhenProgramming = 2 };
const EnumNameMap<AutoSaveLockedSetup>& autoSaveLockedSetupNames();

// User setting "auto_save_locked_setup_overwrite". Default AlwaysAsk.
enum class OverwriteAutoSave : int32_t { AlwaysAsk = 0, AlwaysOverwrite = 1, Never = 2 };
const EnumNameMap<OverwriteAutoSave>& overwriteModeNames();

// A setting that holds an enumeration by name: 0 when the key holds nothing,
// else the value of the stored name (the table's default for an unknown one).
template <typename E>
E enumSetting(const ISettings& settings, const String& key, const EnumNameMap<E>& table)
{
    const Variant stored = settings.value(key, Variant());
    if (stored.isEmpty())
        return static_cast<E>(0);
    return table.valueOf(stored.toString());
}

// Stores the name of the value (empty for an unknown value, which removes
// nothing but stores the empty text).
template <typename E>
void setEnumSetting(ISettings& settings, const String& key, E value, const EnumNameMap<E>& table)
{
    settings.setValue(key, Variant(table.nameOf(value)));
}

AutoSaveLockedSetup autoSaveLockedSetup(const ISettings& settings);
void setAutoSaveLockedSetup(ISettings& settings, AutoSaveLockedSetup value);
OverwriteAutoSave autoSaveLockedSetupOverwrite(const ISettings& settings);
void setAutoSaveLockedSetupOverwrite(ISettings& settings, OverwriteAutoSave value);

// The kinds of CAN port; an unknown name is None.
enum class CanPortType : int32_t {
    None = -1,
    COM = 0,
    ZSB = 1,
    USB = 2,
    Simulator = 3,
    FTDI = 4,
    HID = 5,
    PCAN = 6,
    Ethernet = 7,
    ShiftecCAN = 8,
    DebugCAN = 9,
    XcpCAN = 10,
    KvaserCAN = 11,
    zCAN_UDP = 12,
    XcpTCP = 13,
    XcpUDP = 14,
};
const EnumNameMap<CanPortType>& canPortTypeNames();

// Each enumeration's table for EnumNameMap<E>::instance().
inline const EnumNameMap<FilterResetTrigger>& enumNameTable(FilterResetTrigger) { return triggerEdgeNames(); }
inline const EnumNameMap<EID_cid_enum>& enumNameTable(EID_cid_enum) { return comparatorNames(); }
inline const EnumNameMap<ColourMapPresetKind>& enumNameTable(ColourMapPresetKind) { return colourMapPresetName(); }
inline const EnumNameMap<DockState>& enumNameTable(DockState) { return dockStateName(); }
inline const EnumNameMap<DockOrientation>& enumNameTable(DockOrientation) { return orientationName(); }
inline const EnumNameMap<DockedWindowAttributes>& enumNameTable(DockedWindowAttributes)
{
    return dockedWindowAttributeName();
}
inline const EnumNameMap<TagFilterMode>& enumNameTable(TagFilterMode) { return tagFilterModeName(); }
inline const EnumNameMap<ScreenLibrarySortMode>& enumNameTable(ScreenLibrarySortMode)
{
    return screenLibrarySortModeName();
}
inline const EnumNameMap<ShapeGaugeThickness>& enumNameTable(ShapeGaugeThickness) { return shapeGaugeThicknessName(); }
inline const EnumNameMap<ShapeGaugeShape>& enumNameTable(ShapeGaugeShape) { return shapeGaugeShapeName(); }
inline const EnumNameMap<CrossHairType>& enumNameTable(CrossHairType) { return crossHairTypeName(); }
inline const EnumNameMap<FourWayPosition>& enumNameTable(FourWayPosition) { return fourWayPositionName(); }
inline const EnumNameMap<CanMultiplexMode>& enumNameTable(CanMultiplexMode) { return canMultiplexModeName(); }
inline const EnumNameMap<TextColourMode>& enumNameTable(TextColourMode) { return textColourModeName(); }
inline const EnumNameMap<ValueColourMode>& enumNameTable(ValueColourMode) { return valueColourModeName(); }
inline const EnumNameMap<Direction>& enumNameTable(Direction) { return directionName(); }
inline const EnumNameMap<GaugeDirection>& enumNameTable(GaugeDirection) { return gaugeDirectionName(); }
inline const EnumNameMap<GaugeJustify>& enumNameTable(GaugeJustify) { return justifyName(); }
inline const EnumNameMap<ModelSortMode>& enumNameTable(ModelSortMode) { return sortModeNames(); }
inline const EnumNameMap<AutoSaveLockedSetup>& enumNameTable(AutoSaveLockedSetup) { return autoSaveLockedSetupNames(); }
inline const EnumNameMap<OverwriteAutoSave>& enumNameTable(OverwriteAutoSave) { return overwriteModeNames(); }
inline const EnumNameMap<CanPortType>& enumNameTable(CanPortType) { return canPortTypeNames(); }

} // namespace zarn
