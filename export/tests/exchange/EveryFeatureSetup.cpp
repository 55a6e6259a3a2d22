#include "EveryFeatureSetup.h"

#include "ExchangeFixtureSetups.h"
#include "RoundTripOracle.h"

namespace exchangetest {

std::shared_ptr<SetupModel> buildEveryFeatureSetup(uint16_t displayType, const std::string& folder)
{
    std::shared_ptr<SetupModel> setup = newProgramSetup(displayType);
    (void)folder;
    return setup;
}

} // namespace exchangetest
