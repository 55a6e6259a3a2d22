#pragma once
// The desktop's light or dark preference, and the means to draw this
// program's windows dark: GTK's dark theme variant and a window background of
// our own. The real one reads the settings portal (org.freedesktop.appearance
// "color-scheme") over the session bus when it answers, else GTK's settings;
// tests use a fake.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "zarn/text/ColourText.h"

namespace zarn {

class DesktopAppearance {
public:
    virtual ~DesktopAppearance() = default;

    // True for dark, false for light; none when the desktop cannot be asked.
    virtual std::optional<bool> prefersDark() = 0;
    // Asks the toolkit for the dark (or the normal) variant of its theme for
    // this program's windows. False when there is no toolkit to ask.
    virtual bool useDarkVariant(bool dark) = 0;
    // Windows and dialogs made from now on erase in this colour. False when
    // there is no toolkit to ask.
    virtual bool setWindowBackground(const Rgba& colour) = 0;
};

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
// The CSS that gives windows and dialogs the background colour.
std::string windowBackgroundCss(const Rgba& colour);

} // namespace zarn
