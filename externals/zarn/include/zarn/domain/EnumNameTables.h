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
// archive key "reset_type"). Names translated. Default RisingEdge.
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
const EnumNameMap<ColourMapPresetKind>& colourMapPresetNames();

// State of a dock panel, splitter, docked window or dock document (archive key
// "state"). Default Docked.
enum class DockState : int32_t { Docked = 0, Dragging = 1, Floating = 2, Hidden = 3, AutoHide = 4 };
const EnumNameMap<DockState>& dockStateNames();

// Orientation of a dock splitter. Default None.
enum class DockOrientation : int32_t { None = 0, Vertical = 1, Horizontal = 2 };
const EnumNameMap<DockOrientation>& orientationName();

// Attributes of a docked window's persisted description. Default None.
enum class DockedWindowAttributes : int32_t {
    DockedWindowAttributesNone = 0,
    DockedWindowNonDestructiveClose = 1,
};
const EnumNameMap<DockedWindowAttributes>& dockedWindowAttributesNames();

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

} // namespace zarn
