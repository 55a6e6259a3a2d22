#pragma once
// zarn::units::UnitQuantity: a physical quantity with its units. As a model its
// rows are the units (a flat list under the root index).

#include <vector>

#include "zarn/model/Model.h"
#include "zarn/base/String.h"
#include "zarn/value/Variant.h"
#include "zarn/units/Unit.h"

namespace zarn {
class Archive;
}

namespace zarn::units {

struct UnitQuantityData {
    // The display label: the name, or the id when the name is empty.
    const String& label() const noexcept { return name.empty() ? id : name; }

    String id;
    String name;
    // A user quantity of this id replaces the predefined one instead of
    // extending it.
    bool override = false;
    std::vector<Unit> units;
    UnitAttributes attributes;
    String description;
};

// The icon of a unit row: a reference to a themed image resource by name. The
// widget layer draws it; the core only carries it.
class UnitIconReference final : public VariantObject {
public:
    explicit UnitIconReference(String resourceName) : resourceName_(std::move(resourceName)) {}
    const String& resourceName() const noexcept { return resourceName_; }
    bool equals(const VariantObject& other) const override { return &other == this; }
    const char* typeName() const override { return "IconReference"; }

private:
    String resourceName_;
};

class UnitQuantity : public Model, public UnitQuantityData {
public:
    // Model roles of the unit rows besides the display roles.
    static constexpr int kIconRole = 10;
    static constexpr int kKeyRole = 17;

    UnitQuantity() = default;
    UnitQuantity(const String& id, const String& name);
    explicit UnitQuantity(const UnitQuantityData& data);
    // A new model part with a copy of the data.
    UnitQuantity(const UnitQuantity& other);
    // Only the data moves; the model part (and whoever watches it) stays.
    UnitQuantity& operator=(const UnitQuantity& other);
    UnitQuantity& operator=(UnitQuantity&& other) noexcept;
    ~UnitQuantity() override;

    // --- model ---
    // Role 5: "name [symbol]"; role 6: the UnitID text; role 17: the key.
    String text(const ModelIndex& index, int role) const override;
    int rowCount(const ModelIndex& parent) const override;
    using Model::rowCount;
    ModelFlags flags(const ModelIndex& index) const override;
    // Role 10: the icon reference ("units-user.png" for user units, else
    // "units.png"); otherwise the null Variant.
    Variant value(const ModelIndex& index, int role) const override;

    // --- lookups by the main part of the reference; the first match in order ---
    const Unit* findUnitById(const UnitID& id) const;
    // By symbol, then by alias.
    const Unit* findUnitBySymbol(const UnitID& id) const;
    const Unit* findUnitByName(const UnitID& id) const;
    // By key, then symbol or alias, then name.
    const Unit* findUnit(const UnitID& id) const;
    Unit* findUnitById(const UnitID& id);

    // --- changes; views hear of each ---
    // Appends a copy that takes this quantity's id as prefix (a unit with an
    // empty id keeps it empty).
    Unit& addUnit(const Unit& unit);
    // Nothing for a row out of range.
    void removeUnitAt(int row);
    // Removes the first unit with the same key; true when one went.
    bool removeUnit(const Unit& unit);

    // --- conversions ---
    // The first unit with (m, c) = (1, 0) and no rel; a built-in candidate
    // wins over a user-defined one found before it. Null when none.
    const Unit* rootUnit() const;
    // from and to must be units of this quantity. Units without rel convert
    // through the root directly; otherwise along the unit graph, whose errors
    // propagate (zarn::Exception).
    bool conversion(const Unit& from, const Unit& to, LinearConversion& out) const;
    // Derives the missing mapping of every incomplete unit from its reference
    // unit; false when there is no root or nothing was incomplete.
    bool completeFactors();
    // Incomplete units copy both mappings from the other quantity's unit of the
    // same key.
    void takeMissingFactors(const UnitQuantity& other);

    // The "unit" elements; reading appends each unit read.
    void serializeUnits(Archive& archive);
};

} // namespace zarn::units
