#pragma once
// Names that do not clash: "Shift" taken gives "Shift (1)", "Shift (1)" and
// "Shift (2)" taken give "Shift (3)". Names compare as exact UTF-8 text.

#include <set>
#include <string>

namespace leds {

// The name itself when it is free; else its base (the text before a
// trailing "(digits)", trimmed) followed by " (k)" for the first free k,
// counting on from the name's own number. A number too large for a counter
// counts from the largest one, and past it from 1 again.
std::string makeUniqueName(const std::string& name, const std::set<std::string>& taken);

} // namespace leds
