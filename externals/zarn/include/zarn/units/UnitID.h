#pragma once
// zarn::units::UnitID: how channels, signals and preferences name a unit. The
// text form is "quantity:unit", optionally followed by ":" and a suffix that
// travels with the reference.

#include "zarn/base/String.h"

namespace zarn::units {

class UnitID {
public:
    UnitID() = default;
    // Parses the text (see parse).
    explicit UnitID(const String& text);
    // The given main part and prefix, no suffix.
    UnitID(const String& mainPart, const String& prefix);

    // Splits at the first ':' into prefix and rest, the rest at its next ':'
    // into main part and suffix; a text without ':' is the main part alone.
    void parse(const String& text);
    // The main part alone when prefix and suffix are empty; otherwise prefix,
    // ':', main part and, with a suffix, ':' and the suffix.
    String toString() const;

    bool empty() const noexcept { return mainPart.empty() && prefix.empty() && suffix.empty(); }

    // Exact, case-sensitive comparison of all three parts.
    friend bool operator==(const UnitID& a, const UnitID& b) noexcept;

    String mainPart;  // the unit's key inside its quantity, or a symbol/alias/name to resolve
    String prefix;    // the quantity's id
    String suffix;
};

} // namespace zarn::units
