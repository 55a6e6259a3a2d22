#pragma once
// The program's pictures and help texts filed into the running application,
// as the program does at start-up, for window tests of the main frame.

#include "vantic/resources/FileResources.h"
#include "vantic/resources/helpResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"

#include <cstddef>
#include <string_view>

namespace frame_test {

// True when every resource was filed.
inline bool fileProgramResourcesAndHelp()
{
    std::size_t given = 0;
    const std::size_t count = vantic::resources::fileResources(
        zarn::gui::wx::App::instance()->resourceProvider(),
        {vantic::resources::iconResources(), vantic::resources::helpResources()}, &given);
    for (const auto& row : vantic::resources::helpResources())
        if (std::string_view(row.name) == "help-default.xml")
            zarn::gui::wx::HelpIdRegistry::instance().load(reinterpret_cast<const char*>(row.data),
                                                           reinterpret_cast<const char*>(row.data) + row.size);
    return count == given;
}

} // namespace frame_test
