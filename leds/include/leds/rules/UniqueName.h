#pragma once
// Names of pasted or read LED groups and rules: a taken name gets a counter,
// "Shift" becoming "Shift (1)", "Shift (1)" becoming "Shift (2)".

#include <set>
#include <string>

namespace leds {

// The name itself when free; else the base with the first free " (k)",
// base and first k taken from a trailing "(N)" of the name. Exact UTF-8
// comparison. A counter of too many digits saturates instead of wrapping.
std::string makeUniqueName(const std::string& name, const std::set<std::string>& taken);

} // namespace leds
