#pragma once
// The dark theme as the program shows it under GTK's dark variant: the
// program's flag and the dark system colours. A test cannot switch GTK's own
// theme, so the system colours are overridden; both go back at the end of
// the scope.

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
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

// Whether a window stands out from what lies around it, as the screen shows
// it (a dark theme's dialogs and fields are where it fails first): along each
// side, the window's outermost lines of pixels (the line on the edge, or the
// one just inside or just outside it) read against what lies two pixels
// further out at a contrast of 3:1, as a control's edge must.
// The sides of the screen rectangle ("top", "bottom", "left", "right") along
// which fewer than share of the pixels of every line near the edge stand out
// at ratio from the pixel beyond them, each with the best share found.
inline std::vector<std::string> edgesThatMerge(const wxRect& onScreen, double ratio = 3.0, double share = 0.9)
{
    constexpr int kAround = 3;
    wxRect area = onScreen;
    area.Inflate(kAround);
    wxBitmap bitmap(area.GetSize(), 24);
    {
        wxMemoryDC memory(bitmap);
        wxScreenDC screen;
        memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
    }
    const wxImage image = bitmap.ConvertToImage();
    const auto at = [&](int x, int y) {
        x = std::clamp(x, 0, image.GetWidth() - 1);
        y = std::clamp(y, 0, image.GetHeight() - 1);
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    };
    // The window's edge in the image; a line at offset d runs d pixels
    // outward from it, the pixel beyond lies two further out.
    const int left = kAround, top = kAround;
    const int right = kAround + onScreen.width - 1, bottom = kAround + onScreen.height - 1;
    struct Side {
        const char* name;
        int dx, dy;  // outward
    };
    std::vector<std::string> merging;
    for (const Side& side : {Side{"top", 0, -1}, Side{"bottom", 0, 1}, Side{"left", -1, 0}, Side{"right", 1, 0}}) {
        double best = 0;
        for (int d = -1; d <= 1; ++d) {
            int standing = 0, count = 0;
            const bool across = side.dy != 0;
            const int from = across ? left + 2 : top + 2;
            const int to = across ? right - 2 : bottom - 2;
            for (int along = from; along <= to; ++along) {
                const int x = across ? along : (side.dx < 0 ? left : right) + side.dx * d;
                const int y = across ? (side.dy < 0 ? top : bottom) + side.dy * d : along;
                const wxColour line = at(x, y);
                const wxColour beyond = at(x + 2 * side.dx, y + 2 * side.dy);
                ++count;
                if (gui::wx::contrastRatio(line, beyond) >= ratio)
                    ++standing;
            }
            if (count > 0)
                best = std::max(best, double(standing) / count);
        }
        if (best < share)
            merging.push_back(std::string(side.name) + " (" + std::to_string(int(best * 100)) + "% stand out)");
    }
    return merging;
}

} // namespace zarn::test
