#include "zarn/gui/wx/combo/ComboColours.h"

#include <cmath>

#include <wx/renderer.h>
#include <wx/window.h>

#include "zarn/gui/wx/core/SmartColour.h"

namespace zarn::gui::wx {

namespace {
constexpr int kHighlight = 13;
constexpr int kHighlightText = 14;
constexpr int kButtonShadow = 16;
constexpr int kGreyText = 17;
// Below this difference in brightness (0-255) the drop-down arrow is lost on
// its face.
constexpr double kLeastMarkContrast = 64;

double brightness(const wxColour& c)
{
    return 0.299 * c.Red() + 0.587 * c.Green() + 0.114 * c.Blue();
}
} // namespace

ComboColours::ComboColours(const wxWindow& window, unsigned stateFlags)
    : face(window.GetBackgroundColour()),
      text(window.IsEnabled() ? window.GetForegroundColour() : systemColour(kGreyText)),
      edge(systemColour(kButtonShadow)),
      mark(edge),
      markFace(face)
{
    if ((stateFlags & wxCONTROL_FOCUSED) != 0) {
        edge = systemColour(kHighlight);
        mark = edge;
    }
    if ((stateFlags & wxCONTROL_PRESSED) != 0) {
        face = edge;
        markFace = systemColour(kHighlight);
        mark = systemColour(kHighlightText);
    } else if ((stateFlags & wxCONTROL_CURRENT) != 0) {
        face = edge;
        mark = systemColour(kHighlight);
    }
    // A dark desktop's button shadow hardly shows on a dark field: the arrow
    // then takes the text colour.
    if (std::abs(brightness(mark) - brightness(markFace)) < kLeastMarkContrast)
        mark = text;
}

} // namespace zarn::gui::wx
