#pragma once
// The program's platform for the application object: the version marker in
// the per-user registry and the desktop through GTK.

#include "zarn/gui/wx/core/AppPlatform.h"

class ProgramPlatform : public zarn::gui::wx::AppPlatform {
public:
    zarn::String storedVersion() override;
    void storeVersion(const zarn::String& version) override;
    std::unique_ptr<zarn::DesktopAppearance> makeDesktopAppearance() override;
};
