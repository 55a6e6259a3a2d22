/*
 * Keeps the maths language's built-in constants in one static array and looks them up by name or
 * copies them out for callers. The array is built during static initialisation, or earlier if
 * another initialiser asks for it first, and does not change afterwards. Name lookups share one
 * linear search, which also serves ranges the caller supplies.
 */
#include "qmr/grammar/MathConstant.h"

#include <array>

namespace qmr::OpaliteMath {

namespace {

const std::array<MathConstant, 5>& table()
{
    static const std::array<MathConstant, 5> constants = {
        MathConstant::real(u"PI", 3.141592653589793),
        MathConstant::real(u"PHI", 1.618033988749895),
        MathConstant::real(u"E", 2.718281828459045),
        MathConstant::integer(u"true", 1),
        MathConstant::integer(u"false", 0),
    };
    return constants;
}

// Built before the program's own code runs, as the editors read it unlocked.
[[maybe_unused]] const auto& builtAtStart = table();

} // namespace

std::span<const MathConstant> builtinConstants() noexcept
{
    return table();
}

const MathConstant* findConstant(const MathConstant* first, const MathConstant* last, const zarn::String& name)
{
    // The first match wins when a range holds a name twice; an empty range gives null.
    for (; first != last; ++first)
        if (first->name == name)
            return first;
    return nullptr;
}

const MathConstant* findBuiltinConstant(const zarn::String& name)
{
    const auto constants = builtinConstants();
    return findConstant(constants.data(), constants.data() + constants.size(), name);
}

void fillSetupConstants(std::vector<MathConstant>& list)
{
    const auto constants = builtinConstants();
    list.reserve(list.size() + constants.size());
    list.insert(list.end(), constants.begin(), constants.end());
}

void constantNamesText(const MathConstant* first, const MathConstant* last, zarn::String& text)
{
    for (; first != last; ++first) {
        text += first->name;
        // The blank follows the last name too, so two calls in a row keep their names apart.
        text += u' ';
    }
}

} // namespace qmr::OpaliteMath
