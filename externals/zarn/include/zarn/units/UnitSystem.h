#pragma once
// zarn::units::UnitSystem: the units of one document: the predefined
// quantities (a copy of the built-in table plus what the owner adds), the
// user's own units and the active table that merges them.

#include <memory>

#include "zarn/base/Signal.h"
#include "zarn/units/UnitsModel.h"

namespace zarn::units {

class UnitSystem {
public:
    // predefined = the built-in table, active = predefined, user empty.
    UnitSystem();
    // Deep copies; the signal copy calls the same slots.
    UnitSystem(const UnitSystem& other);
    // Assigns the three tables; the signal becomes a new one that calls the
    // source's slots, so connections made on either later stay its own.
    UnitSystem& operator=(const UnitSystem& other);

    static std::shared_ptr<UnitSystem> create();
    static std::shared_ptr<UnitSystem> clone(const UnitSystem& other);

    UnitsModel& active() noexcept { return active_; }
    const UnitsModel& active() const noexcept { return active_; }
    UnitsModel& predefined() noexcept { return predefined_; }
    const UnitsModel& predefined() const noexcept { return predefined_; }
    const UnitsModel& user() const noexcept { return user_; }

    // Merges the user units over the predefined quantities into a new active
    // table and completes their missing factors. A graph error (zarn::Exception)
    // leaves the system as it was.
    void setUserUnits(UnitsModel units);
    // Appends a copy to the predefined quantities; the active table follows at
    // the next setUserUnits. Throws zarn::Exception when the id exists.
    UnitQuantity& addPredefinedQuantity(const UnitQuantity& quantity);

private:
    UnitsModel active_;
    UnitsModel predefined_;
    UnitsModel user_;

public:
    // Emitted after the user units were applied. Declared last: it goes
    // before the tables.
    Signal<> changed;
};

// A new shared unit system with copies of the three tables; its signal calls
// the same slots as the original's.
std::shared_ptr<UnitSystem> makeUnitSystemCopy(const UnitSystem& other);

} // namespace zarn::units
