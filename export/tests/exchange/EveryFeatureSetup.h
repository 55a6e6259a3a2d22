#pragma once
// A setup of one display model made through the program's own models, as a
// user's edits make it, with every feature the model offers.

#include <cstdint>
#include <memory>
#include <string>

class SetupModel;

namespace exchangetest {

// `folder` takes the pictures and animations the setup is made from.
std::shared_ptr<SetupModel> buildEveryFeatureSetup(uint16_t displayType, const std::string& folder);

} // namespace exchangetest
