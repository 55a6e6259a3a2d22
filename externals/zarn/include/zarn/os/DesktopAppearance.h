#pragma once
// The desktop's light or dark preference, and the means to draw this
// program's windows dark. The program installs the real one (platform/desktop);
// tests use a fake.

#include <optional>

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
    // Windows and dialogs made from now on erase in this colour, and the
    // lines between menu entries stay visible on it. False when there is no
    // toolkit to ask.
    virtual bool setWindowBackground(const Rgba& colour) = 0;
};

} // namespace zarn
