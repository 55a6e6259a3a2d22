#pragma once
// The built-in help index, loaded before the first test as start-up loads it:
// the colour map windows bind their controls to its identifiers.

#include "zarn/gui/wx/menu/HelpIdRegistry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace colourmaptest {

class HelpIndexEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        std::ifstream in(VANTIC_HELP_INDEX_FILE, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.empty())
            throw std::runtime_error("the help index could not be read: " VANTIC_HELP_INDEX_FILE);
        zarn::gui::wx::HelpIdRegistry::instance().load(bytes.data(), bytes.data() + bytes.size());
    }
};

} // namespace colourmaptest
