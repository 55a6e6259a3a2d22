/*
 * Blends two colours channel by channel, from the first at t = 0 to the second at 1, into an
 * opaque result.
 */
#include "zarn/gui/wx/bars/MixColour.h"

namespace zarn::gui::wx {

wxColour mixColour(const wxColour& from, const wxColour& to, double t)
{
    const auto channel = [t](int a, int b) { return static_cast<unsigned char>(static_cast<int>(a + (b - a) * t)); };
    return wxColour(channel(from.Red(), to.Red()), channel(from.Green(), to.Green()),
                    channel(from.Blue(), to.Blue()), 255);
}

} // namespace zarn::gui::wx
