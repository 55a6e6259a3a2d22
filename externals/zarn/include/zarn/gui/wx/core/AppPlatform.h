#pragma once
// What the application object needs from the operating system: the marker of
// the version that last ran and the desktop's appearance. zarn reaches no
// platform layer itself; the program installs its own before it makes its App.

#include <memory>

#include "zarn/base/String.h"

namespace zarn {
class DesktopAppearance;
}

namespace zarn::gui::wx {

class AppPlatform {
public:
    virtual ~AppPlatform() = default;

    // The version that last ran; empty when none is stored or it is unreadable.
    virtual String storedVersion() = 0;
    // Failures are ignored: the marker is a convenience.
    virtual void storeVersion(const String& version) = 0;
    // The desktop that the dark theme asks; made once, when first needed.
    virtual std::unique_ptr<DesktopAppearance> makeDesktopAppearance() = 0;
};

// Serves every App made afterwards. Without one, no version is remembered and
// the desktop answers nothing (windows keep the toolkit's light look).
void installAppPlatform(std::shared_ptr<AppPlatform> platform);
std::shared_ptr<AppPlatform> appPlatform();

} // namespace zarn::gui::wx
