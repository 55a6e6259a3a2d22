#include "help/HelpIdentifiers.h"

#include <screens/gauges/PropDescriptors.h>

#include <string>

namespace vantic::help {

const HelpIdentifiers& registerHelpIdentifiers()
{
    // The registry is a first-use instance, so this may run before main.
    static const HelpIdentifiers identifiers;
    // Property descriptors take their titles and tips from the same registry.
    static const bool descriptorsLookHere = [] {
        setPropHelpLookup([](std::string_view key) -> const zarn::HelpIdData* {
            const auto& entries = zarn::gui::wx::HelpIdRegistry::instance().entries();
            const auto found = entries.find(std::string(key));
            return found == entries.end() ? nullptr : &found->second;
        });
        return true;
    }();
    (void)descriptorsLookHere;
    return identifiers;
}

namespace {
[[maybe_unused]] const HelpIdentifiers& helpIdentifiersAtStart = registerHelpIdentifiers();
} // namespace

} // namespace vantic::help
