/*
 * Sets up the colours the windows paint with, in two layers. Overrides first replace some system
 * colours for the current theme; then each table row becomes a named entry of the preference
 * group, holding a fixed value or following a system colour. Both layers live in process-wide
 * groups, and sources whose override changes are told to notify, so that the colours following
 * them are updated.
 */
#include "settings/ThemeColours.h"

#include <array>
#include <memory>
#include <optional>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/ColourGroup.h"
#include "zarn/gui/wx/core/ColourSource.h"

namespace vantic::settings {

namespace {

using zarn::Rgba;
using zarn::gui::wx::SmartColour;
using zarn::gui::wx::SystemColour;

// A colour of the tables: a fixed value or a system colour.
struct ThemeColourValue {
    uint32_t rgb = 0;
    // Zero or more selects a system colour and makes rgb irrelevant; a negative value selects rgb.
    // Zero cannot serve as the marker, as it may itself be a valid system colour.
    int system = -1;

    SmartColour colour() const
    {
        if (system >= 0)
            return SmartColour(static_cast<SystemColour>(system));
        // Splits 0xRRGGBB and adds full opacity: 0x003399 gives red 0, green 51, blue 153, alpha
        // 255. The casts drop the higher bytes.
        return SmartColour(Rgba{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                static_cast<uint8_t>(rgb), 255});
    }
};

constexpr ThemeColourValue themeHex(uint32_t rgb) { return ThemeColourValue{rgb, -1}; }
constexpr ThemeColourValue themeSystem(SystemColour colour) { return ThemeColourValue{0, static_cast<int>(colour)}; }

struct ThemeColourRow {
    const char16_t* name;
    ThemeColourValue light;
    // Without a value the light one serves both themes. A system colour can still turn dark that
    // way: "StatusBar" follows ButtonFace, which the dark theme overrides with 0x2D2D30.
    std::optional<ThemeColourValue> dark;
};

using S = SystemColour;

// The size must match the rows: extra rows do not compile, but missing ones would be filled with
// entries whose name is null.
const std::array<ThemeColourRow, 33> kThemeColourRows{{
    {u"AltRowColour", themeHex(0xF2F2F2), themeHex(0x2B2B2C)},
    {u"MainTabBackground", themeHex(0xF4F4F4), themeSystem(S::AppWorkspace)},
    {u"StatusBar", themeSystem(S::ButtonFace), std::nullopt},
    {u"StatusText", themeSystem(S::ButtonText), std::nullopt},
    {u"ScreenEditor", themeHex(0xE8E8E8), themeSystem(S::AppWorkspace)},
    {u"ScreenLibraryBackground", themeHex(0xE8E8E8), themeSystem(S::AppWorkspace)},
    {u"ScreenLibraryTile", themeSystem(S::Window), std::nullopt},
    {u"ScreenLibraryThumbnail", themeHex(0xE3E3E3), themeSystem(S::ButtonFace)},
    {u"ScreenLibraryThumbnailText", themeSystem(S::ButtonText), std::nullopt},
    {u"ScreenLibraryTileText", themeSystem(S::WindowText), std::nullopt},
    {u"ScreenLibraryTileHeading", themeHex(0x003399), themeHex(0xFFCC66)},
    {u"ScreenLibraryTileHighlight", themeHex(0xA8C9E0), themeHex(0x004C7F)},
    {u"FrameCaptionText", themeSystem(S::CaptionText), std::nullopt},
    {u"FrameCaptionTextInactive", themeSystem(S::InactiveCaptionText), std::nullopt},
    {u"ToggleHover", themeSystem(S::ButtonHighlight), themeSystem(S::ButtonShadow)},
    {u"TogglePressed", themeSystem(S::Highlight), std::nullopt},
    {u"FrameBorder", themeSystem(S::ButtonShadow), std::nullopt},
    {u"FrameBorderInactive", themeSystem(S::ButtonShadow), std::nullopt},
    {u"FrameMdiBackground", themeSystem(S::ButtonFace), std::nullopt},
    {u"FrameMdiBorderOuter", themeSystem(S::ButtonShadow), std::nullopt},
    {u"FrameMdiBorderInner", themeSystem(S::ButtonShadow), std::nullopt},
    {u"FrameMdiWorkspace", themeSystem(S::AppWorkspace), std::nullopt},
    {u"FrameMdiTabsBackground", themeSystem(S::ButtonFace), std::nullopt},
    {u"FrameMdiTabsOutline", themeSystem(S::ButtonFace), std::nullopt},
    {u"DockSash", themeSystem(S::ButtonFace), themeSystem(S::ButtonShadow)},
    {u"FrameMdiTabsText", themeSystem(S::ButtonText), std::nullopt},
    {u"FrameMdiTabsTopLine", themeSystem(S::ButtonFace), std::nullopt},
    {u"FrameMdiTabsTextInactive", themeSystem(S::ButtonText), std::nullopt},
    {u"FrameMdiTabsInactive1", themeSystem(S::ButtonFace), std::nullopt},
    {u"FrameMdiTabsInactive2", themeSystem(S::ButtonFace), std::nullopt},
    {u"FrameMdiTabsActive", themeSystem(S::ButtonHighlight), themeSystem(S::ButtonShadow)},
    {u"FrameMdiTabsActiveLine1", themeSystem(S::ButtonHighlight), themeSystem(S::ButtonShadow)},
    {u"FrameMdiTabsActiveLine2", themeSystem(S::ButtonHighlight), themeSystem(S::ButtonShadow)},
}};

struct DarkSystemColour {
    SystemColour colour;
    uint32_t rgb;
};

// System colours not listed keep the desktop's value in the dark theme as well; Highlight is one,
// so "TogglePressed" still shows the desktop's selection colour.
constexpr std::array<DarkSystemColour, 11> kDarkSystemColours{{
    {S::Menu, 0x252526},
    {S::Window, 0x252526},
    {S::MenuText, 0xF1F1F1},
    {S::WindowText, 0xF1F1F1},
    {S::CaptionText, 0xFFFFFF},
    {S::AppWorkspace, 0x1E1E1E},
    {S::ButtonFace, 0x2D2D30},
    {S::ButtonShadow, 0x3F3F46},
    {S::ButtonText, 0xF1F1F1},
    {S::InactiveCaptionText, 0xF1F1F1},
    {S::ButtonHighlight, 0x696972},
}};

} // namespace

void applyDarkSystemColours(bool dark)
{
    auto& system = zarn::gui::wx::ColourGroupSystem::instance();
    for (const DarkSystemColour& row : kDarkSystemColours) {
        // Alpha 0 hands the colour back to the desktop.
        const Rgba value = dark ? themeHex(row.rgb).colour().rgba() : Rgba{0, 0, 0, 0};
        // The override is stored before the source notifies, so that followers asking for the
        // colour get the new value.
        zarn::gui::wx::setSystemColourOverride(row.colour, value);
        if (auto* source = system.source(zarn::gui::wx::systemColourIndex(row.colour)))
            source->notifyChanged();
    }
}

namespace {

// GTK draws no window captions and gives none of their colours: in the light
// theme the docked windows' captions take the desktop's selection colours
// when active and its button colours when not, so that their titles read.
void applyLightCaptionColours()
{
    namespace gw = zarn::gui::wx;
    // Alpha is forced to 255, since an override with alpha 0 would hand the colour back to the
    // desktop.
    const auto set = [](SystemColour which, const wxColour& colour) {
        gw::setSystemColourOverride(which, Rgba{colour.Red(), colour.Green(), colour.Blue(), 255});
        if (auto* source = gw::ColourGroupSystem::instance().source(gw::systemColourIndex(which)))
            source->notifyChanged();
    };
    // None of the colours read in this function is among those it sets, so the order of the set()
    // calls does not matter. Overriding one of the colours read here would change that, and would
    // make a second call blend already replaced values.
    const wxColour highlight = gw::systemColour(S::Highlight);
    const wxColour face = gw::systemColour(S::ButtonFace);
    set(S::ActiveCaption, highlight);
    set(S::GradientActiveCaption, gw::blendColour(highlight, gw::systemColour(S::Window), 0.3));
    set(S::CaptionText, gw::systemColour(S::HighlightText));
    set(S::InactiveCaption, gw::blendColour(face, gw::systemColour(S::ButtonShadow), 0.35));
    set(S::GradientInactiveCaption, face);
    set(S::InactiveCaptionText, gw::systemColour(S::ButtonText));
}

} // namespace

void defineThemeColours()
{
    const bool dark = zarn::gui::wx::isDarkTheme();
    if (dark)
        applyDarkSystemColours(true);
    else
        applyLightCaptionColours();
    // Runs after the overrides, so the entries are registered with the theme's system colours
    // already in place. A dark value counts only when the theme is dark and the row has one.
    for (const ThemeColourRow& row : kThemeColourRows)
        addPreferenceColour((dark && row.dark ? *row.dark : row.light).colour(), zarn::String(row.name));
}

void addPreferenceColour(const SmartColour& colour, const zarn::String& name)
{
    auto& group = zarn::gui::wx::ColourGroupPreferences::instance();
    // An entry of that name but of another type gives null here, just like a missing one, and a
    // new entry is added.
    auto* existing = dynamic_cast<zarn::gui::wx::ColourSourcePreference*>(zarn::gui::wx::findByName(group, name));
    if (existing == nullptr) {
        auto made = std::make_unique<zarn::gui::wx::ColourSourcePreference>(name, colour.source());
        // The pointer is taken before the move, because made is null afterwards.
        existing = made.get();
        group.add(std::move(made));
    }
    // An existing entry is changed in place rather than replaced, so pointers to it stay valid.
    existing->colour() = colour;
    existing->colour().rebindSource();
}

} // namespace vantic::settings
