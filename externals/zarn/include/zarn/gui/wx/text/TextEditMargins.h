#pragma once
// The space a TextEdit keeps between its window edge and its text.

#include <algorithm>
#include <cstdint>

#include <wx/gdicmn.h>

namespace zarn::gui::wx {

struct TextEditMargins {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool isZero() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }

    // The rectangle moved and shrunk by the margins; a side never moves past
    // the rectangle and no extent goes below 0.
    wxRect deflate(const wxRect& rect) const noexcept
    {
        wxRect out = rect;
        out.x += std::min(rect.width, left);
        int width = std::max(0, rect.width - left);
        out.width = width < right ? 0 : width - right;
        out.y += std::min(rect.height, top);
        int height = std::max(0, rect.height - top);
        out.height = height < bottom ? 0 : height - bottom;
        return out;
    }

    friend bool operator==(const TextEditMargins&, const TextEditMargins&) = default;
};

} // namespace zarn::gui::wx
