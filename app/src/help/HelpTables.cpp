#include "help/HelpTables.h"

#include <exception>

namespace vantic::help {

zarn::String loadHelpOverride(zarn::gui::wx::HelpIdRegistry& registry, std::string_view bytes)
{
    // Read whole into a scratch registry first: a fault half way through the
    // file must not leave half of its texts applied.
    zarn::gui::wx::HelpIdRegistry scratch;
    try {
        scratch.load(bytes.data(), bytes.data() + bytes.size());
    } catch (const zarn::Exception& e) {
        return e.message();
    } catch (const std::exception& e) {
        return zarn::fromUtf8(e.what());
    }
    for (const auto& [name, entry] : scratch.entries())
        registry.parseEntry(name, entry);
    return {};
}

} // namespace vantic::help
