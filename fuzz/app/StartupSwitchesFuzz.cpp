// Feeds arbitrary command lines to the start-up switch parser: the bytes are
// split at NUL into arguments. Every argument lands in exactly one place.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "startup/StartupSwitches.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<zarn::String> arguments;
    std::string current;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            arguments.push_back(zarn::fromUtf8(current));
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    const StartupSwitches switches = parseStartupSwitches(arguments);
    size_t switchCount = 0;
    size_t empty = 0;
    for (const zarn::String& argument : arguments) {
        if (argument.empty())
            ++empty;
        else if (isHelpGenerationSwitch(argument) || automationSwitchOf(argument))
            ++switchCount;
    }
    if (switches.files.size() + switches.unknown.size() + switchCount + empty != arguments.size())
        std::abort();
    return 0;
}
