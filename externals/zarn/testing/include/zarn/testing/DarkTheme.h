#pragma once
// The dark theme as the program shows it under GTK's dark variant: the
// program's flag and the dark system colours. A test cannot switch GTK's own
// theme, so the system colours are overridden; both go back at the end of
// the scope.

#include <utility>

#include <wx/settings.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"

namespace zarn::test {

inline constexpr std::pair<int, Rgba> kDarkSystemColours[] = {
    {wxSYS_COLOUR_WINDOW, Rgba{0x2d, 0x2d, 0x2d, 255}},
    {wxSYS_COLOUR_WINDOWTEXT, Rgba{0xe8, 0xe8, 0xe8, 255}},
    {wxSYS_COLOUR_APPWORKSPACE, Rgba{0x2d, 0x2d, 0x2d, 255}},
    {wxSYS_COLOUR_HIGHLIGHT, Rgba{0x35, 0x84, 0xe4, 255}},
    {wxSYS_COLOUR_HIGHLIGHTTEXT, Rgba{0xff, 0xff, 0xff, 255}},
    {wxSYS_COLOUR_BTNFACE, Rgba{0x35, 0x35, 0x35, 255}},
    {wxSYS_COLOUR_BTNSHADOW, Rgba{0x46, 0x46, 0x46, 255}},
    {wxSYS_COLOUR_GRAYTEXT, Rgba{0x82, 0x82, 0x82, 255}},
    {wxSYS_COLOUR_BTNTEXT, Rgba{0xe0, 0xe0, 0xe0, 255}},
    {wxSYS_COLOUR_BTNHIGHLIGHT, Rgba{0x50, 0x50, 0x50, 255}},
};

class ScopedTheme {
public:
    // dark false: the light theme with GTK's own colours.
    explicit ScopedTheme(bool dark)
    {
        set(dark);
    }
    ~ScopedTheme() { set(false); }
    ScopedTheme(const ScopedTheme&) = delete;
    ScopedTheme& operator=(const ScopedTheme&) = delete;

private:
    static void set(bool dark)
    {
        if (gui::wx::App* app = gui::wx::App::instance())
            app->setDarkTheme(dark ? 1 : 0);
        for (const auto& [index, colour] : kDarkSystemColours)
            gui::wx::setSystemColourOverride(index, dark ? colour : Rgba{0, 0, 0, 0});
    }
};

} // namespace zarn::test
