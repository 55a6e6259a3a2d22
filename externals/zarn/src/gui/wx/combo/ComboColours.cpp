#include "zarn/gui/wx/combo/ComboColours.h"

#include <wx/renderer.h>
#include <wx/window.h>

#include "zarn/gui/wx/core/SmartColour.h"

namespace zarn::gui::wx {

namespace {
constexpr int kHighlight = 13;
constexpr int kHighlightText = 14;
constexpr int kButtonShadow = 16;
constexpr int kGreyText = 17;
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
}

} // namespace zarn::gui::wx
