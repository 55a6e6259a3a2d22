#include "zarn/domain/EnumNameTables.h"

namespace zarn {

namespace {

// Filled inside the static's initialisation, so two first uses on two threads
// still fill a table once.
template <typename E>
struct Table {
    EnumNameMap<E> map;
    Table(E defaultValue, std::initializer_list<std::pair<E, const char*>> entries, bool translated)
    {
        fillEnumNameMap(map, defaultValue, entries, translated);
    }
};

} // namespace

const EnumNameMap<FilterResetTrigger>& triggerEdgeNames()
{
    using T = FilterResetTrigger;
    static const Table<T> table(T::RisingEdge,
                                {{T::RisingEdge, "Rising Edge"},
                                 {T::FallingEdge, "Falling Edge"},
                                 {T::LevelOn, "Level: ON"},
                                 {T::LevelOff, "Level: OFF"},
                                 {T::AnyEdge, "Any Edge"}},
                                true);
    return table.map;
}

bool triggerEdgeFromName(FilterResetTrigger& value, const String& name)
{
    return triggerEdgeNames().lookup(name, value);
}

const EnumNameMap<EID_cid_enum>& comparatorNames()
{
    using T = EID_cid_enum;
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

const EnumNameMap<ColourMapPresetKind>& colourMapPresetNames()
{
    using T = ColourMapPresetKind;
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

const EnumNameMap<DockState>& dockStateNames()
{
    using T = DockState;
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
    static const Table<T> table(T::None, {{T::None, "None"}, {T::Vertical, "Vertical"}, {T::Horizontal, "Horizontal"}},
                                false);
    return table.map;
}

const EnumNameMap<DockedWindowAttributes>& dockedWindowAttributesNames()
{
    using T = DockedWindowAttributes;
    static const Table<T> table(T::DockedWindowAttributesNone,
                                {{T::DockedWindowAttributesNone, "DockedWindowAttributesNone"},
                                 {T::DockedWindowNonDestructiveClose, "DockedWindowNonDestructiveClose"}},
                                false);
    return table.map;
}

const EnumNameMap<ModelSortMode>& sortModeNames()
{
    using T = ModelSortMode;
    static const Table<T> table(T::None, {{T::None, "None"}, {T::Ascending, "Ascending"}, {T::Descending, "Descending"}},
                                false);
    return table.map;
}

const EnumNameMap<AutoSaveLockedSetup>& autoSaveLockedSetupNames()
{
    using T = AutoSaveLockedSetup;
    static const Table<T> table(
        T::Never, {{T::Never, "Never"}, {T::OnSave, "OnSave"}, {T::WhenProgramming, "WhenProgramming"}}, false);
    return table.map;
}

const EnumNameMap<OverwriteAutoSave>& overwriteModeNames()
{
    using T = OverwriteAutoSave;
    static const Table<T> table(
        T::AlwaysAsk, {{T::AlwaysAsk, "AlwaysAsk"}, {T::AlwaysOverwrite, "AlwaysOverwrite"}, {T::Never, "Never"}},
        false);
    return table.map;
}

AutoSaveLockedSetup autoSaveLockedSetup(const ISettings& settings)
{
    return enumSetting(settings, u"auto_save_locked_setup", autoSaveLockedSetupNames());
}

void setAutoSaveLockedSetup(ISettings& settings, AutoSaveLockedSetup value)
{
    setEnumSetting(settings, u"auto_save_locked_setup", value, autoSaveLockedSetupNames());
}

OverwriteAutoSave autoSaveLockedSetupOverwrite(const ISettings& settings)
{
    return enumSetting(settings, u"auto_save_locked_setup_overwrite", overwriteModeNames());
}

void setAutoSaveLockedSetupOverwrite(ISettings& settings, OverwriteAutoSave value)
{
    setEnumSetting(settings, u"auto_save_locked_setup_overwrite", value, overwriteModeNames());
}

const EnumNameMap<CanPortType>& canPortTypeNames()
{
    using T = CanPortType;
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
