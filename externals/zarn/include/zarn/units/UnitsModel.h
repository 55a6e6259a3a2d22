#pragma once
// zarn::units::UnitsModel: the units table, one owned quantity per row, with
// the lookups and conversions over it. As a list model every row shows the
// quantity's display label.

#include <cstddef>
#include <memory>
#include <vector>

#include "zarn/model/Model.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/model/ModelSortPolicy.h"
#include "zarn/value/Variant.h"
#include "zarn/model/ModelEditorFactory.h"
#include "zarn/units/UnitQuantity.h"

namespace zarn {
class Archive;
}

namespace zarn::units {

class UnitsModel : public Model, public ModelEditorFactory, public ModelSortPolicy {
public:
    using Rows = std::vector<std::unique_ptr<UnitQuantity>>;

    UnitsModel() = default;
    // Copies every quantity deeply; the prototype is not copied.
    UnitsModel(const UnitsModel& other);
    UnitsModel(UnitsModel&& other) noexcept;
    UnitsModel& operator=(const UnitsModel&) = delete;
    ~UnitsModel() override;

    // The process-wide table of built-in quantities, filled on first use.
    static const UnitsModel& builtIn();

    // --- rows ---
    const Rows& quantities() const noexcept { return rows_; }
    // The caller keeps the row in range.
    UnitQuantity& quantityAt(int row) { return *rows_[static_cast<std::size_t>(row)]; }
    const UnitQuantity& quantityAt(int row) const { return *rows_[static_cast<std::size_t>(row)]; }

    // Appends a deep copy; rows-inserted, then the selection reset.
    UnitQuantity& appendCopy(const UnitQuantity& quantity);
    // Inserts a deep copy before the row; a row out of range appends.
    UnitQuantity& insertCopy(int row, const UnitQuantity& quantity);
    // Replaces every quantity by deep copies of the other model's; no signal.
    void assign(const UnitsModel& other);
    // Deletes every quantity; rows-removed when there were any, then the
    // selection reset.
    void clear();
    // The caller keeps the row in range; rows-removed for it.
    void eraseRow(int row);
    // The quantity copied in by setValue on the add row under the last row.
    void setPrototype(std::unique_ptr<UnitQuantity> prototype) { prototype_ = std::move(prototype); }
    const UnitQuantity* prototype() const noexcept { return prototype_.get(); }

    // --- model ---
    // Roles 5 and 6: the row's display label.
    String text(const ModelIndex& index, int role) const override;
    int rowCount(const ModelIndex& parent) const override;
    using Model::rowCount;
    // 7 for a row in range, 0 otherwise.
    ModelFlags flags(const ModelIndex& index) const override;
    // No values: the empty Variant for a negative row, else the null Variant.
    Variant value(const ModelIndex& index, int role) const override;
    // Changes nothing; on the add row it first adds a copy of the prototype.
    bool setValue(const ModelIndex& index, int role, const Variant& value) override;
    // A change of the indexes from first to last re-emits the selection reset.
    void notifyIndexesChanged(const ModelIndex& first, const ModelIndex& last, int role);
    // The first row whose text for the role matches (exactly, or ignoring
    // case); the invalid index when none does.
    ModelIndex findRow(const String& text, int role, bool exact) const override;
    // Moves the selected rows by one, up for a negative direction; false when a
    // row meets the end (exchanges already made stay).
    bool moveRows(const ModelSelection& selection, int direction) override;
    // Moves the selected rows, in order, before the row at destination (after
    // the last for a negative one); the new row of the first selected row, or
    // -1 for an empty selection.
    int moveRowsTo(const ModelSelection& selection, int destination);
    // Quantities are not edited in place: no editor for any cell.
    wxWindow* createEditor(wxWindow* parent, Model& gridModel, const ModelIndex& index, const Variant& currentValue,
                           ModelEditorHost* host) override;
    // Sorts a proxy's rows by the labels of the quantities behind them,
    // ignoring case, ascending or descending; other modes change nothing.
    // model is the proxy whose source chain leads here (null: rows are our own).
    void sort(const Model* model, ModelSortRows rows, int column, ModelSortMode mode) override;

    // --- lookups; rows in order are the search order ---
    UnitQuantity* findQuantity(const String& id);
    const UnitQuantity* findQuantity(const String& id) const;
    int quantityIndex(const String& id) const;
    // Appends a new, empty quantity even when one of that id exists.
    UnitQuantity& addQuantity(const String& id, const String& name);
    // With a prefix: key, then symbol or alias in that quantity. Without: key,
    // then name, then symbol or alias, each over every quantity. Finds a unit
    // whenever resolveUnit does.
    const Unit* findUnit(const UnitID& id) const;
    // With a prefix: key, then symbol or alias in that quantity. Without: symbol
    // or alias, then key, then name, each over every quantity.
    const Unit* resolveUnit(const UnitID& id) const;
    // Replaces main part and prefix by the resolved unit's; false when none.
    bool normalise(UnitID& id) const;
    // The resolved unit's whole id, or the argument.
    UnitID normalised(const UnitID& id) const;
    // The symbol of the unit findUnit finds, else the main part.
    String unitSymbol(const UnitID& id) const;
    // The quantities that know the reference (the prefix alone when it has one).
    void quantitiesOf(const UnitID& id, std::vector<String>& out) const;
    // false when the quantity or one of the units is not there.
    bool conversion(const String& quantityId, const UnitID& from, const UnitID& to, LinearConversion& out) const;
    // Requires equal prefixes; callers normalise both references first.
    bool isCompatible(const UnitID& a, const UnitID& b, LinearConversion& out) const;

    // --- merging user units ---
    void removeRootlessQuantities();
    // The other model's same-id quantities take their missing factors from ours.
    void copyFactorsTo(UnitsModel& other) const;
    void completeAndCopyFactors(UnitsModel& other);

    // The "quantity" elements. Reading appends to the quantities already here;
    // writing gives "override" only to the quantities that have it set.
    void serialize(Archive& archive);

private:
    using UnitFinder = const Unit* (UnitQuantity::*)(const UnitID&) const;
    // The first unit that the lookup finds, quantity by quantity in row order.
    const Unit* findInEvery(UnitFinder finder, const UnitID& id) const;
    bool rowInRange(int row) const noexcept { return row >= 0 && static_cast<std::size_t>(row) < rows_.size(); }
    void exchangeRows(std::size_t a, std::size_t b);
    void rotateRow(std::size_t from, std::size_t to);
    void readQuantity(Archive& archive);

    Rows rows_;
    std::unique_ptr<UnitQuantity> prototype_;
};

// Clears the model and fills it with the built-in quantities and units.
void fillBuiltInUnits(UnitsModel& model);

} // namespace zarn::units
