#pragma once
// The desktop of zarn/os/DesktopAppearance.h on GTK: GTK's dark theme variant
// and a window background of our own. It reads the settings portal (org.freedesktop.appearance
// "color-scheme") over the session bus when it answers, else GTK's settings;
// tests use a fake.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "zarn/os/DesktopAppearance.h"
#include "zarn/text/ColourText.h"

namespace zarn {

struct GtkDesktopOptions {
    // The bus the settings portal is asked on: empty for the session bus
    // (not asked when the session has none), "none" to skip the portal.
    std::string portalBusAddress;
    // How long the portal may take to answer.
    int portalTimeoutMs = 500;
};

// GTK must have been started (wxWidgets does) for the GTK parts to answer.
std::unique_ptr<DesktopAppearance> makeGtkDesktopAppearance(const GtkDesktopOptions& options = {});

// The portal's "color-scheme": 1 prefers dark, 2 prefers light, anything
// else states no preference.
std::optional<bool> darkFromColorScheme(uint32_t value);
// A dark theme by its name: "Adwaita-dark" (GtkSettings) or "Adwaita:dark"
// (the GTK_THEME variable), in any letter case.
bool isDarkThemeName(std::string_view name);
// The CSS that gives windows and dialogs the background colour, and menu
// separators a line that shows on it.
std::string windowBackgroundCss(const Rgba& colour);

// A theme as GTK_THEME names it ("name" or "name:variant") given the dark
// variant or none; a name that is itself a dark theme ("Adwaita-dark") loses
// its suffix for the light one.
std::string themeWithVariant(std::string_view theme, bool dark);

} // namespace zarn
