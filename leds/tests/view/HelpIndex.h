#pragma once
// The built-in help index, loaded once: the LED dialogs bind their controls
// to its identifiers.

#include "zarn/gui/wx/menu/HelpIdRegistry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace ledstest {

inline void loadHelpIndex()
{
    static bool loaded = false;
    if (std::exchange(loaded, true))
        return;
    std::ifstream in(VANTIC_HELP_INDEX_FILE, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << "the help index could not be read: " VANTIC_HELP_INDEX_FILE;
    zarn::gui::wx::HelpIdRegistry::instance().load(bytes.data(), bytes.data() + bytes.size());
}

} // namespace ledstest
