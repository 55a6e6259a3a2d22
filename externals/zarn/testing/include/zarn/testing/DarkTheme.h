#pragma once
// The dark theme as the program shows it under GTK's dark variant: the
// program's flag and the dark system colours. A test cannot switch GTK's own
// theme, so the system colours are overridden; both go back at the end of
// the scope.

#include <functional>
#include <utility>

#include <wx/settings.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"

namespace zarn::test {

inline constexpr std::pair<gui::wx::SystemColour, Rgba> kDarkSystemColours[] = {
    {gui::wx::SystemColour::Window, Rgba{0x2d, 0x2d, 0x2d, 255}},
    {gui::wx::SystemColour::WindowText, Rgba{0xe8, 0xe8, 0xe8, 255}},
    {gui::wx::SystemColour::AppWorkspace, Rgba{0x2d, 0x2d, 0x2d, 255}},
    {gui::wx::SystemColour::Highlight, Rgba{0x35, 0x84, 0xe4, 255}},
    {gui::wx::SystemColour::HighlightText, Rgba{0xff, 0xff, 0xff, 255}},
    {gui::wx::SystemColour::ButtonFace, Rgba{0x35, 0x35, 0x35, 255}},
    {gui::wx::SystemColour::ButtonShadow, Rgba{0x46, 0x46, 0x46, 255}},
    {gui::wx::SystemColour::GreyText, Rgba{0x82, 0x82, 0x82, 255}},
    {gui::wx::SystemColour::ButtonText, Rgba{0xe0, 0xe0, 0xe0, 255}},
    {gui::wx::SystemColour::ButtonHighlight, Rgba{0x50, 0x50, 0x50, 255}},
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
        for (const auto& [which, colour] : kDarkSystemColours)
            gui::wx::setSystemColourOverride(which, dark ? colour : Rgba{0, 0, 0, 0});
    }
};

// The theme as the program shows it: its colours as ScopedTheme sets them
// and the toolkit's own variant, switched by variant (a desktop appearance's
// dark-variant switch); both go back to the light theme at the end of the
// scope. switched() tells whether the toolkit took the variant.
class ScopedToolkitTheme {
public:
    using Variant = std::function<bool(bool dark)>;

    ScopedToolkitTheme(bool dark, Variant variant) : theme_(dark), variant_(std::move(variant))
    {
        switched_ = variant_ && variant_(dark);
    }
    ~ScopedToolkitTheme()
    {
        if (variant_)
            variant_(false);
    }
    ScopedToolkitTheme(const ScopedToolkitTheme&) = delete;
    ScopedToolkitTheme& operator=(const ScopedToolkitTheme&) = delete;

    bool switched() const noexcept { return switched_; }

private:
    ScopedTheme theme_;
    Variant variant_;
    bool switched_ = false;
};

} // namespace zarn::test
