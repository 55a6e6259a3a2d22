#include "help/HelpIdentifiers.h"

namespace vantic::help {

const HelpIdentifiers& registerHelpIdentifiers()
{
    // The registry is a first-use instance, so this may run before main.
    static const HelpIdentifiers identifiers;
    return identifiers;
}

namespace {
[[maybe_unused]] const HelpIdentifiers& helpIdentifiersAtStart = registerHelpIdentifiers();
} // namespace

} // namespace vantic::help
