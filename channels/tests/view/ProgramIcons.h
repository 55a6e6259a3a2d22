#pragma once
// The program's icons for the channel window tests: the image handlers and
// the icon resources, registered once per test program.

#include <wx/image.h>

#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/core/App.h"

namespace channeltest {

inline void useProgramIcons()
{
    wxInitAllImageHandlers();
    static const bool registered = [] {
        vantic::resources::fileResources(zarn::gui::wx::App::instance()->resourceProvider(),
                                         {vantic::resources::iconResources()});
        return true;
    }();
    (void)registered;
}

} // namespace channeltest
