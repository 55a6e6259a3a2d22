#pragma once
// zarn::units::Unit: one unit of a quantity, held by value in the quantity.

#include <map>
#include <vector>

#include "zarn/base/String.h"
#include "zarn/units/LinearConversion.h"
#include "zarn/units/UnitID.h"

namespace zarn {
class Archive;
}

namespace zarn::units {

using UnitAttributes = std::map<String, String>;

class Unit {
public:
    Unit() = default;
    // A unit defined directly against its quantity's root: relM/relC = m/c.
    Unit(const String& name, const String& symbol, const String& key, double m, double c);
    // The same with the key as symbol.
    Unit(const String& name, const String& key, double m, double c);

    // A copy whose alias list is the given one.
    Unit withAliases(std::vector<String> aliases) const;

    // Both mappings known; a factor of exactly 0 marks a mapping still to be
    // derived from the other one.
    bool isComplete() const noexcept { return m != 0.0 && relM != 0.0; }
    LinearConversion scaling() const noexcept { return {m, c}; }
    LinearConversion relScaling() const noexcept { return {relM, relC}; }

    // The "unit" element of the units document. Reading replaces every field
    // and marks the unit user-defined; a "rel" naming another quantity throws
    // zarn::Exception, a factor that is no number BadStringConversion.
    void serialize(Archive& archive);

    UnitID id;           // key; prefix = owning quantity's id once added
    String name;         // long name
    String unit;         // display symbol
    double m = 1.0;      // value in this unit = m * value in root + c
    double c = 0.0;
    double relM = 1.0;   // value in this unit = relM * value in rel unit + relC
    double relC = 0.0;
    std::vector<String> aliases;
    String rel;          // key of the unit this one is defined against; empty: the root
    bool userDefined = false;
    UnitAttributes attributes;
    String description;
};

// An ordered String map as the named element of an archive: "item" elements
// with "key" and "value" in structured archives, a count and the pairs in flat
// ones. Reading an absent element returns false and leaves the map alone.
bool serializeAttributes(Archive& archive, const wchar_t* name, UnitAttributes& map);

} // namespace zarn::units
