#pragma once
// What the device dialog tests share: the program's icons, filed once for
// each start of the toolkit, so buttons and marks show their pictures.

#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/core/App.h"

namespace devices_gui_test {

inline void fileDeviceDialogIcons()
{
    // A new start of the toolkit may make its application object where the
    // last one stood, with an empty index: the index itself is asked.
    auto& provider = zarn::gui::wx::App::instance()->resourceProvider();
    if (provider.find("png", "tick.png", 100) == nullptr)
        vantic::resources::fileResources(provider, {vantic::resources::iconResources()});
}

} // namespace devices_gui_test
