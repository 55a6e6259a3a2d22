#pragma once
// What the device dialog tests share: the program's icons, filed once for
// each start of the toolkit, so buttons and marks show their pictures.

#include <wx/app.h>

#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/testing/WxTestApp.h"

namespace devices_gui_test {

inline void fileDeviceDialogIcons()
{
    static int filedFor = -1;
    if (zarn::test::toolkitStarts() == filedFor)
        return;
    filedFor = zarn::test::toolkitStarts();
    vantic::resources::fileResources(zarn::gui::wx::App::instance()->resourceProvider(),
                                     {vantic::resources::iconResources()});
}

} // namespace devices_gui_test
