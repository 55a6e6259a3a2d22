#include "zarn/units/UnitsModel.h"

#include <algorithm>
#include <utility>

#include "zarn/io/Archive.h"
#include "zarn/value/EnumNameMap.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/model/RowMoves.h"

namespace zarn::units {

namespace {

constexpr ModelFlags kRowFlags = 7;

} // namespace

UnitsModel::UnitsModel(const UnitsModel& other) : Model()
{
    rows_.reserve(other.rows_.size());
    for (const auto& quantity : other.rows_)
        rows_.push_back(std::make_unique<UnitQuantity>(*quantity));
}

UnitsModel::UnitsModel(UnitsModel&& other) noexcept : Model(), rows_(std::move(other.rows_)) {}

UnitsModel::~UnitsModel()
{
    prototype_.reset();
    // Row order, as views expect quantities to go.
    for (auto& quantity : rows_)
        quantity.reset();
}

const UnitsModel& UnitsModel::builtIn()
{
    static const UnitsModel table = [] {
        UnitsModel model;
        fillBuiltInUnits(model);
        return model;
    }();
    return table;
}

// --- rows ---

UnitQuantity& UnitsModel::appendCopy(const UnitQuantity& quantity)
{
    const int row = narrow_cast<int>(rows_.size());
    rows_.push_back(std::make_unique<UnitQuantity>(quantity));
    UnitQuantity& added = *rows_.back();
    GuardedPtr<UnitsModel> self(this);
    notifyRowsInserted(ModelIndex::invalid(), row, row);
    if (self)
        notifySelectionReset();
    return added;
}

UnitQuantity& UnitsModel::insertCopy(int row, const UnitQuantity& quantity)
{
    if (!rowInRange(row))
        return appendCopy(quantity);
    auto inserted = rows_.insert(rows_.begin() + row, std::make_unique<UnitQuantity>(quantity));
    UnitQuantity& added = **inserted;
    GuardedPtr<UnitsModel> self(this);
    notifyRowsInserted(ModelIndex::invalid(), row, row);
    if (self)
        notifySelectionReset();
    return added;
}

void UnitsModel::assign(const UnitsModel& other)
{
    if (&other == this)
        return;
    Rows copies;
    copies.reserve(other.rows_.size());
    for (const auto& quantity : other.rows_)
        copies.push_back(std::make_unique<UnitQuantity>(*quantity));
    rows_.swap(copies);
}

void UnitsModel::clear()
{
    const std::size_t count = rows_.size();
    rows_.clear();
    GuardedPtr<UnitsModel> self(this);
    if (count > 0)
        notifyRowsRemoved(ModelIndex::invalid(), 0, narrow_cast<int>(count - 1));
    if (self)
        notifySelectionReset();
}

void UnitsModel::eraseRow(int row)
{
    rows_.erase(rows_.begin() + row);
    notifyRowsRemoved(ModelIndex::invalid(), row, row);
}

// --- model ---

String UnitsModel::text(const ModelIndex& index, int role) const
{
    if (!rowInRange(index.row()) || (role != kDisplayRole && role != kToolTipRole))
        return String();
    return quantityAt(index.row()).label();
}

int UnitsModel::rowCount(const ModelIndex& parent) const
{
    if (!parent.isRoot())
        return 0;
    return narrow_cast<int>(rows_.size());
}

ModelFlags UnitsModel::flags(const ModelIndex& index) const
{
    return rowInRange(index.row()) ? kRowFlags : ModelFlags();
}

Variant UnitsModel::value(const ModelIndex& index, int) const
{
    if (index.row() < 0)
        return Variant();
    return Variant::null();
}

bool UnitsModel::setValue(const ModelIndex& index, int, const Variant&)
{
    if (index.row() >= 0 && static_cast<std::size_t>(index.row()) == rows_.size() && prototype_) {
        GuardedPtr<UnitsModel> self(this);
        appendCopy(*prototype_);
        if (!self)
            return false;
    }
    // The quantities hold no cell values: there is nothing to write.
    return false;
}

void UnitsModel::notifyIndexesChanged(const ModelIndex& first, const ModelIndex&, int)
{
    if (rowInRange(first.row()))
        notifySelectionReset();
}

ModelIndex UnitsModel::findRow(const String& text, int role, bool exact) const
{
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        const ModelIndex candidate = index(static_cast<int>(row), 0, ModelIndex::invalid());
        const String rowText = this->text(candidate, role);
        if (exact ? rowText == text : compareNamesNoCase(rowText, text) == 0)
            return candidate;
    }
    return ModelIndex::invalid();
}

void UnitsModel::exchangeRows(std::size_t a, std::size_t b)
{
    // Contents move, the quantity objects (and their views) stay in place.
    UnitQuantity held(*rows_[a]);
    *rows_[a] = std::move(*rows_[b]);
    *rows_[b] = std::move(held);
}

void UnitsModel::rotateRow(std::size_t from, std::size_t to)
{
    if (from < to) {
        for (std::size_t i = from; i < to; ++i)
            exchangeRows(i, i + 1);
    } else {
        for (std::size_t i = from; i > to; --i)
            exchangeRows(i, i - 1);
    }
}

bool UnitsModel::moveRows(const ModelSelection& selection, int direction)
{
    if (selection.isEmpty())
        return false;
    std::vector<int> rows = selection.uniqueRows();
    // Rows the table does not have are not moved.
    std::erase_if(rows, [this](int row) { return !rowInRange(row); });
    if (direction < 0) {
        for (int row : rows) {
            if (row == 0)
                return false;
            exchangeRows(static_cast<std::size_t>(row), static_cast<std::size_t>(row - 1));
        }
    } else {
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            if (static_cast<std::size_t>(*it) + 1 >= rows_.size())
                return false;
            exchangeRows(static_cast<std::size_t>(*it), static_cast<std::size_t>(*it + 1));
        }
    }
    notifySelectionReset();
    return true;
}

int UnitsModel::moveRowsTo(const ModelSelection& selection, int destination)
{
    if (selection.isEmpty())
        return -1;
    const int count = narrow_cast<int>(rows_.size());
    // A destination beyond the end means the end.
    if (destination < 0 || destination > count)
        destination = count;
    std::vector<int> rows = selection.uniqueRows();
    std::erase_if(rows, [this](int row) { return !rowInRange(row); });
    const int result = moveRowsBefore(rows, destination, [this](int from, int to) {
        rotateRow(static_cast<std::size_t>(from), static_cast<std::size_t>(to));
    });
    notifySelectionReset();
    return result;
}

wxWindow* UnitsModel::createEditor(wxWindow*, Model&, const ModelIndex&, const Variant&, ModelEditorHost*)
{
    return nullptr;
}

void UnitsModel::sort(const Model* model, ModelSortRows rows, int column, ModelSortMode mode)
{
    if (mode != ModelSortMode::Ascending && mode != ModelSortMode::Descending)
        return;
    auto label = [&](int row) {
        // Down the proxy chain to our own rows.
        const ModelIndex mapped = model != nullptr
                                      ? model->mapTo(model->index(row, column, ModelIndex::invalid()), this)
                                      : ModelIndex(row, column);
        return text(mapped, kDisplayRole);
    };
    std::sort(rows.begin(), rows.end(), [&](int a, int b) {
        const int difference = compareNamesNoCase(label(a), label(b));
        return mode == ModelSortMode::Ascending ? difference < 0 : difference > 0;
    });
}

// --- lookups ---

UnitQuantity* UnitsModel::findQuantity(const String& id)
{
    const int row = quantityIndex(id);
    return row < 0 ? nullptr : rows_[static_cast<std::size_t>(row)].get();
}

const UnitQuantity* UnitsModel::findQuantity(const String& id) const
{
    const int row = quantityIndex(id);
    return row < 0 ? nullptr : rows_[static_cast<std::size_t>(row)].get();
}

int UnitsModel::quantityIndex(const String& id) const
{
    for (std::size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row]->id == id)
            return static_cast<int>(row);
    return -1;
}

UnitQuantity& UnitsModel::addQuantity(const String& id, const String& name)
{
    return appendCopy(UnitQuantity(id, name));
}

const Unit* UnitsModel::findInEvery(UnitFinder finder, const UnitID& id) const
{
    for (const auto& quantity : rows_)
        if (const Unit* unit = ((*quantity).*finder)(id))
            return unit;
    return nullptr;
}

const Unit* UnitsModel::findUnit(const UnitID& id) const
{
    // Symbols come last, so that a key or name finds what it always found,
    // and whatever resolveUnit takes is found here too.
    if (!id.prefix.empty()) {
        const UnitQuantity* quantity = findQuantity(id.prefix);
        if (quantity == nullptr)
            return nullptr;
        if (const Unit* unit = quantity->findUnitById(id))
            return unit;
        return quantity->findUnitBySymbol(id);
    }
    for (UnitFinder finder : {static_cast<UnitFinder>(&UnitQuantity::findUnitById), &UnitQuantity::findUnitByName,
                              &UnitQuantity::findUnitBySymbol})
        if (const Unit* unit = findInEvery(finder, id))
            return unit;
    return nullptr;
}

const Unit* UnitsModel::resolveUnit(const UnitID& id) const
{
    if (!id.prefix.empty()) {
        const UnitQuantity* quantity = findQuantity(id.prefix);
        if (quantity == nullptr)
            return nullptr;
        if (const Unit* unit = quantity->findUnitById(id))
            return unit;
        return quantity->findUnitBySymbol(id);
    }
    for (UnitFinder finder : {&UnitQuantity::findUnitBySymbol, static_cast<UnitFinder>(&UnitQuantity::findUnitById),
                              &UnitQuantity::findUnitByName})
        if (const Unit* unit = findInEvery(finder, id))
            return unit;
    return nullptr;
}

bool UnitsModel::normalise(UnitID& id) const
{
    const Unit* unit = resolveUnit(id);
    if (unit == nullptr)
        return false;
    id.mainPart = unit->id.mainPart;
    id.prefix = unit->id.prefix;
    return true;
}

UnitID UnitsModel::normalised(const UnitID& id) const
{
    const Unit* unit = resolveUnit(id);
    return unit != nullptr ? unit->id : id;
}

String UnitsModel::unitSymbol(const UnitID& id) const
{
    const Unit* unit = findUnit(id);
    return unit != nullptr ? unit->unit : id.mainPart;
}

void UnitsModel::quantitiesOf(const UnitID& id, std::vector<String>& out) const
{
    out.clear();
    if (!id.prefix.empty()) {
        out.push_back(id.prefix);
        return;
    }
    for (const auto& quantity : rows_)
        if (quantity->findUnit(id) != nullptr)
            out.push_back(quantity->id);
}

bool UnitsModel::conversion(const String& quantityId, const UnitID& from, const UnitID& to,
                            LinearConversion& out) const
{
    const UnitQuantity* quantity = findQuantity(quantityId);
    if (quantity == nullptr)
        return false;
    const Unit* fromUnit = quantity->findUnit(from);
    const Unit* toUnit = quantity->findUnit(to);
    if (fromUnit == nullptr || toUnit == nullptr)
        return false;
    return quantity->conversion(*fromUnit, *toUnit, out);
}

bool UnitsModel::isCompatible(const UnitID& a, const UnitID& b, LinearConversion& out) const
{
    if (a.prefix != b.prefix)
        return false;
    return conversion(a.prefix, a, b, out);
}

// --- merging user units ---

void UnitsModel::removeRootlessQuantities()
{
    std::vector<int> rootless;
    for (std::size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row]->rootUnit() == nullptr)
            rootless.push_back(static_cast<int>(row));
    for (auto it = rootless.rbegin(); it != rootless.rend(); ++it)
        eraseRow(*it);
}

void UnitsModel::copyFactorsTo(UnitsModel& other) const
{
    for (auto& quantity : other.rows_)
        if (const UnitQuantity* source = findQuantity(quantity->id))
            quantity->takeMissingFactors(*source);
}

void UnitsModel::completeAndCopyFactors(UnitsModel& other)
{
    for (auto& quantity : rows_)
        if (quantity->completeFactors())
            copyFactorsTo(other);
}

// --- the units document ---

void UnitsModel::serialize(Archive& archive)
{
    if (archive.isReading()) {
        ArchiveItemIterator items(archive, L"quantity");
        while (items.next())
            readQuantity(archive);
        return;
    }
    for (auto& quantity : rows_) {
        ArchiveElementScope scope(archive, L"quantity");
        serializeAttribute(archive, L"id", quantity->id);
        serializeAttribute(archive, L"name", quantity->name);
        // Without the flag a quantity read back would extend the predefined
        // one instead of replacing it.
        if (quantity->override)
            serializeAttribute(archive, L"override", quantity->override);
        if (!quantity->description.empty())
            serializeElement(archive, L"description", quantity->description);
        if (!quantity->attributes.empty())
            serializeAttributes(archive, L"attributes", quantity->attributes);
        quantity->serializeUnits(archive);
    }
}

void UnitsModel::readQuantity(Archive& archive)
{
    String id;
    String name;
    bool override = false;
    String description;
    UnitAttributes attributes;
    serializeAttribute(archive, L"id", id);
    serializeAttribute(archive, L"name", name);
    serializeAttribute(archive, L"override", override);
    serializeElement(archive, L"description", description);
    serializeAttributes(archive, L"attributes", attributes);
    if (id.empty()) {
        archive.warning(translate(u"Loading units: Ignored 'quantity' with empty 'id' attribute"));
        return;
    }
    UnitQuantity& quantity = addQuantity(id, name);
    quantity.attributes = std::move(attributes);
    quantity.notifySelectionReset();
    quantity.description = std::move(description);
    quantity.notifySelectionReset();
    quantity.serializeUnits(archive);
    quantity.override = override;
}

} // namespace zarn::units
