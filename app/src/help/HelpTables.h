#pragma once
// Loading the help index at start-up: the built-in one, then the optional
// "help.xml" among the program's run-time files (share/vantic-studio).

#include <string_view>

#include "zarn/base/String.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"

namespace vantic::help {

// Merges the texts of an override file. A file that does not read as a help
// index changes nothing and gives the reason; success gives an empty text.
zarn::String loadHelpOverride(zarn::gui::wx::HelpIdRegistry& registry, std::string_view bytes);

} // namespace vantic::help
