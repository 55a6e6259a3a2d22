#pragma once
// The program's help ids for the channel window tests, which tag their
// controls with them: the built-in help file, loaded once per test program.

#include "vantic/resources/helpResources.h"

#include "zarn/gui/wx/menu/HelpIdRegistry.h"

#include <string_view>

namespace channeltest {

// Whether the help file was among the resources.
inline bool useProgramHelpIds()
{
    static const bool loaded = [] {
        for (const auto& row : vantic::resources::helpResources())
            if (std::string_view(row.name) == "help-default.xml") {
                zarn::gui::wx::HelpIdRegistry::instance().load(reinterpret_cast<const char*>(row.data),
                                                               reinterpret_cast<const char*>(row.data) + row.size);
                return true;
            }
        return false;
    }();
    return loaded;
}

} // namespace channeltest
