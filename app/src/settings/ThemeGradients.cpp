/*
 * Fills two gradient groups: "Predefined" with a fixed table of presets, and the preferences with
 * the caption gradients of the docked windows. The presets come first, because the light theme's
 * captions refer to two of them by path. Preset colours are resolved through the named and system
 * colour groups when a gradient is built. Defining again keeps presets that exist but updates the
 * caption gradients.
 */
#include "settings/ThemeGradients.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <utility>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/ColourGroup.h"
#include "zarn/gui/wx/core/ColourSource.h"
#include "zarn/gui/wx/icons/GradientGroup.h"
#include "zarn/gui/wx/icons/GradientSourceCustom.h"

namespace vantic::settings {

namespace {

using zarn::gui::wx::Gradient;
using zarn::Rgba;
using zarn::gui::wx::SmartColour;
using zarn::gui::wx::SmartGradient;
using zarn::gui::wx::SystemColour;

constexpr char16_t kPredefinedGroup[] = u"Predefined";

// A stop colour of the preset table.
struct PresetColour {
    // Decides which other field counts: name for Named and SystemByName, system for System, rgb
    // for Fixed, and none for FaceTint.
    enum Kind { Named, System, Fixed, SystemByName, FaceTint } kind;
    const char16_t* name = nullptr;
    int system = 0;
    uint32_t rgb = 0;
};

constexpr PresetColour presetNamed(const char16_t* name) { return {PresetColour::Named, name}; }
constexpr PresetColour presetSystem(SystemColour colour)
{
    return {PresetColour::System, nullptr, static_cast<int>(colour)};
}
constexpr PresetColour presetFixed(uint32_t rgb) { return {PresetColour::Fixed, nullptr, 0, rgb}; }
// Unlike presetSystem(), which takes the enumerator, this leaves the system colour to be looked up
// by its name when the stop is built.
constexpr PresetColour presetSystemNamed(const char16_t* name) { return {PresetColour::SystemByName, name}; }
constexpr PresetColour presetFaceTint() { return {PresetColour::FaceTint}; }

struct PresetStop {
    // Runs from 0 at the first colour to 1 at the last; the table's middle stops lie strictly
    // between.
    double position;
    PresetColour colour;
};

struct Preset {
    const char16_t* name;
    PresetColour first;
    // The bias of the first stop; 0.5 means that the gradient's own setting is kept.
    double firstBlend;
    // An initializer_list does not own its elements. The rows are written directly inside the
    // static table, which keeps their arrays alive as long as the table; a Preset copied out of a
    // temporary one would be left dangling.
    std::initializer_list<PresetStop> middle;
    PresetColour last;
};

using S = SystemColour;

const std::array<Preset, 23>& presetTable()
{
    // Built on the first call and shared from then on, so the returned reference stays valid until
    // the program's static objects are destroyed.
    static const std::array<Preset, 23> presets{{
        {u"Black", presetNamed(u"Black"), 0.5, {}, presetNamed(u"Black")},
        {u"ZarnCharcoalDark", presetNamed(u"ZarnCharcoalDark"), 0.5, {}, presetNamed(u"ZarnCharcoalDark")},
        {u"YellowToRed", presetNamed(u"Yellow"), 0.2, {}, presetNamed(u"Red")},
        {u"RedYellowGreen", presetNamed(u"Red"), 0.5, {{0.5, presetNamed(u"Yellow")}}, presetFixed(0x00FF00)},
        {u"GreenOrangeRed", presetNamed(u"Green"), 0.5, {{0.5, presetNamed(u"Orange")}}, presetNamed(u"Red")},
        {u"BlackWhite", presetNamed(u"Black"), 0.5, {}, presetNamed(u"White")},
        {u"FadedBlue", presetNamed(u"DarkBlue"), 0.5, {}, presetNamed(u"LightBlue")},
        {u"WhiteToRed", presetNamed(u"White"), 0.5, {}, presetNamed(u"Red")},
        {u"HueShift", presetNamed(u"Blue"), 0.5,
         {{0.25, presetNamed(u"Cyan")}, {0.5, presetNamed(u"Lime")}, {0.75, presetNamed(u"Yellow")}},
         presetNamed(u"Red")},
        {u"LightHueShift", presetNamed(u"DodgerBlue"), 0.5,
         {{0.25, presetNamed(u"LightSkyBlue")}, {0.5, presetNamed(u"LightGreen")}, {0.75, presetNamed(u"Khaki")}},
         presetNamed(u"Tomato")},
        {u"BlueWhiteRed", presetNamed(u"Blue"), 0.5, {{0.5, presetNamed(u"White")}}, presetNamed(u"Red")},
        {u"Temperature", presetNamed(u"Blue"), 0.5,
         {{0.25, presetNamed(u"Cyan")}, {0.5, presetNamed(u"Red")}, {0.75, presetNamed(u"Orange")}},
         presetNamed(u"Yellow")},
        {u"TemperatureDark", presetNamed(u"Black"), 0.5,
         {{0.25, presetNamed(u"Cyan")}, {0.5, presetNamed(u"Red")}, {0.75, presetNamed(u"Orange")}},
         presetNamed(u"Yellow")},
        {u"TemperatureLight", presetNamed(u"Cyan"), 0.5,
         {{1.0 / 3.0, presetNamed(u"Red")}, {2.0 / 3.0, presetNamed(u"Orange")}}, presetNamed(u"Yellow")},
        {u"BlueGreenOrange", presetNamed(u"Blue"), 0.5, {{0.5, presetNamed(u"Green")}}, presetNamed(u"Orange")},
        {u"ZarnActiveCaption", presetNamed(u"White"), 0.8, {}, presetNamed(u"ZarnYellow")},
        {u"ZarnInactiveCaption", presetNamed(u"Gainsboro"), 0.8, {}, presetNamed(u"SlateGray")},
        {u"OSActiveCaption", presetSystem(S::ActiveCaption), 0.5, {}, presetSystem(S::GradientActiveCaption)},
        {u"OSInactiveCaption", presetSystem(S::InactiveCaption), 0.5, {}, presetSystem(S::GradientInactiveCaption)},
        {u"WindowActiveCaption", presetSystem(S::ActiveCaption), 0.8, {}, presetSystemNamed(u"Window")},
        {u"WindowInactiveCaption", presetSystem(S::InactiveCaption), 0.8, {}, presetSystemNamed(u"Window")},
        {u"Margin", presetFaceTint(), 0.6, {}, presetSystem(S::ButtonFace)},
        {u"ZarnCharcoalBlend", presetNamed(u"ZarnCharcoal"), 0.6, {}, presetNamed(u"ZarnCharcoalDark")},
    }};
    return presets;
}

// A name missing from its group leaves the stop at the default, opaque black.
SmartColour presetColour(const PresetColour& colour)
{
    SmartColour out;
    switch (colour.kind) {
    case PresetColour::Named:
        // The stop is tied to the found source instead of copying its present colour.
        if (auto* source = zarn::gui::wx::findByName(zarn::gui::wx::ColourGroupStatic::named(), colour.name))
            out.setSource(source);
        break;
    case PresetColour::System:
        out = SmartColour(static_cast<SystemColour>(colour.system));
        break;
    case PresetColour::Fixed:
        // Splits 0xRRGGBB and adds full opacity: 0x00FF00 gives red 0, green 255, blue 0, alpha
        // 255.
        out.setFixedValue(Rgba{static_cast<uint8_t>(colour.rgb >> 16), static_cast<uint8_t>(colour.rgb >> 8),
                               static_cast<uint8_t>(colour.rgb), 255});
        break;
    case PresetColour::SystemByName:
        out.setSystemColourByName(colour.name);
        break;
    case PresetColour::FaceTint: {
        auto& system = zarn::gui::wx::ColourGroupSystem::instance();
        // Mixes from the button face and White with a weight of 0.5, so the "Margin" preset starts
        // from a tint of the colour it ends with.
        zarn::gui::wx::makeTint(out, system.at(zarn::gui::wx::systemColourIndex(S::ButtonFace)),
                                zarn::gui::wx::findByName(zarn::gui::wx::ColourGroupStatic::named(), u"White"),
                                0.5f);
        break;
    }
    }
    return out;
}

Gradient presetGradient(const Preset& preset)
{
    Gradient gradient;
    // The two ends are set while the gradient has no middle stops, so index 1 still means the last
    // colour.
    gradient.stopAt(0).colour = presetColour(preset.first);
    gradient.stopAt(1).colour = presetColour(preset.last);
    if (preset.firstBlend != 0.5)
        gradient.stopAt(0).setBias(preset.firstBlend);
    // For "HueShift" this puts Cyan at 0.25, Lime at 0.5 and Yellow at 0.75 between the Blue and
    // Red ends.
    for (const PresetStop& stop : preset.middle)
        gradient.addStop(Gradient::Entry(presetColour(stop.colour)), stop.position);
    return gradient;
}

zarn::gui::wx::GradientGroup& predefinedGroup()
{
    // Looked up first, so that repeated calls share one group instead of adding another of the
    // same name.
    const int index = zarn::gui::wx::findGradientGroup(kPredefinedGroup);
    if (index >= 0)
        return *zarn::gui::wx::gradientGroupAt(index);
    // The position among the custom groups: registry index 1 is the first.
    const int added = zarn::gui::wx::addCustomGradientGroup(zarn::String(kPredefinedGroup));
    // The lookup above gives a registry index, but adding gives a position among the custom
    // groups, hence the shift by one: position 0 is registry index 1.
    return *zarn::gui::wx::gradientGroupAt(added + 1);
}

} // namespace

// Returns how many presets were added: 23 for an empty group, and 0 when every name is already
// there.
int definePredefinedGradients()
{
    auto& group = predefinedGroup();
    int added = 0;
    for (const Preset& preset : presetTable()) {
        const zarn::String name(preset.name);
        // A gradient that already has the name stays as it is, even if it differs from the table.
        if (group.find(name) != nullptr)
            continue;
        group.add(std::make_unique<zarn::gui::wx::GradientSourceCustom>(SmartGradient(presetGradient(preset)), name,
                                                                        &group));
        ++added;
    }
    return added;
}

void defineThemeGradients()
{
    // Has to run before the paths below are used, since they name presets in this group.
    definePredefinedGradients();
    SmartGradient caption;
    SmartGradient inactive;
    if (zarn::gui::wx::isDarkTheme()) {
        caption.setSolid(SmartColour(S::Highlight));
        inactive.setSolid(SmartColour(S::ButtonFace));
    } else {
        // These presets blend the system caption colours, so overrides of those colours show in
        // the captions too.
        caption.setSourceFromPath(u"Predefined/OSActiveCaption");
        inactive.setSourceFromPath(u"Predefined/OSInactiveCaption");
    }
    addPreferenceGradient(caption, u"FrameCaption");
    addPreferenceGradient(inactive, u"FrameCaptionInactive");
}

// Creates the preference gradient or changes the one that exists.
void addPreferenceGradient(const SmartGradient& gradient, const zarn::String& name)
{
    auto& group = zarn::gui::wx::GradientGroupPreferences::instance();
    // An entry of another type under this name counts as missing.
    auto* existing = dynamic_cast<zarn::gui::wx::GradientSourcePreference*>(group.find(name));
    if (existing == nullptr) {
        group.add(std::make_unique<zarn::gui::wx::GradientSourcePreference>(gradient, name, &group));
        return;
    }
    // A gradient that follows a source passes on that source, so the preference follows it as
    // well; one without a source passes on its own stops. The entry itself stays, which keeps
    // pointers to it valid.
    if (gradient.source() != nullptr)
        existing->inner().setSource(gradient.source());
    else
        existing->inner().setGradient(gradient.gradient());
}

} // namespace vantic::settings
