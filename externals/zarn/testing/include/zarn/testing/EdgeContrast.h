#pragma once
// Whether a window stands out from what lies around it, as the screen shows
// it: along each side, the window's outermost lines of pixels (the line on
// the edge, or the one just inside or just outside it) read against what
// lies two pixels further out at a contrast of 3:1, as a control's edge must.

#include <algorithm>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>

#include "zarn/gui/wx/core/SmartColour.h"

namespace zarn::test {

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
