#include "zarncom/objects/MetaObject.h"

#include <cmath>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "zarn/base/Format.h"
#include "zarn/units/UnitsModel.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/definition/ICalibration.h"
#include "zarncom/definition/Zin.h"

namespace zarncom {

namespace {

const zarn::String& emptyText()
{
    static const zarn::String text;
    return text;
}

const zarn::units::UnitID& emptyUnits()
{
    static const zarn::units::UnitID units;
    return units;
}

// The decimals of g: 0 for a whole number, else how many times the distance
// to the nearest whole number is multiplied by ten until it is one (at most 15).
int32_t decimalsOf(double g)
{
    const double nearest = std::round(g);
    if (g == 0.0 || std::fabs(g - nearest) <= 1e-7)
        return 0;
    double d = std::fabs(g - nearest);
    int32_t count = 0;
    while (count < 15) {
        d *= 10.0;
        ++count;
        if (d - std::floor(d) <= 1e-7)
            break;
    }
    return count;
}

// Half away from zero; floor(x + 0.5) would round 0.49999999999999994 up.
double roundAway(double x) { return std::round(x); }

} // namespace

// --- MetaObject ---

void MetaObject::accept(zarn::Visitor& visitor) { zarn::visitAsOrThrow<MetaObject>(visitor, *this); }

DataRef MetaObject::elementRef(const IndexVector&, ICalibration*) { return {}; }

void MetaObject::setName(const zarn::String&) {}

const zarn::units::UnitID& MetaObject::units(ICalibration*) { return emptyUnits(); }

const zarn::units::UnitID& MetaObject::ownUnits() { return emptyUnits(); }

const zarn::String& MetaObject::unitsText(ICalibration* cal) { return units(cal).mainPart; }

ScalarValue MetaObject::parseValue(const zarn::String& text, const IndexVector& idx, bool* ok, ICalibration* cal)
{
    return toEngineering(parseRaw(text, idx, ok, cal), idx, cal);
}

void MetaObject::formatValue(zarn::String& text, const ScalarValue& engineering, const IndexVector& idx,
                             int precision, ICalibration* cal)
{
    formatRaw(text, toRaw(engineering, idx, cal), idx, precision, cal);
}

bool MetaObject::writeEngineering(const ScalarValue& engineering, const IndexVector& idx, uint8_t mode,
                                  ICalibration* cal)
{
    return writeValue(toRaw(engineering, idx, cal), idx, mode, cal);
}

bool MetaObject::writeText(const zarn::String& text, const IndexVector& idx, uint8_t mode, ICalibration* cal)
{
    bool ok = false;
    const ScalarValue raw = parseRaw(text, idx, &ok, cal);
    return ok && writeValue(raw, idx, mode, cal);
}

ScalarValue MetaObject::readEngineering(const IndexVector& idx, uint8_t* state, ICalibration* cal)
{
    return toEngineering(readValue(idx, state, cal), idx, cal);
}

void MetaObject::readText(zarn::String& text, const IndexVector& idx, uint8_t* state, ICalibration* cal)
{
    formatRaw(text, readValue(idx, state, cal), idx, -1, cal);
}

int32_t MetaObject::calibrationKey(ICalibration* cal) const
{
    ICalibration* used = cal != nullptr ? cal : activeCalibration();
    return used != nullptr ? used->changeCounter() : 0;
}

int32_t MetaObject::precision(ICalibration* cal)
{
    const int32_t key = calibrationKey(cal);
    if (key != precisionKey_) {
        precisionCache_ = computePrecision(cal);
        precisionKey_ = key;
    }
    return precisionCache_;
}

int32_t MetaObject::computePrecision(ICalibration* cal)
{
    if (!isFractional(nullptr))
        return 0;
    const RationalFunction f = displayScaling(nullptr).compose(scaling(nullptr));
    if (f.isLinear()) {
        const int32_t d = decimalsOf(std::fabs(f.a.toDouble()));
        if (d >= 1 && d <= 3)
            return d;
    }
    ScalarValue min;
    ScalarValue max;
    viewRange(&min, &max, cal);
    if (!min.isFloating() && !max.isFloating())
        return 0;
    const double magnitude = std::max(std::fabs(min.toDouble()), std::fabs(max.toDouble()));
    int32_t e = 3;
    // A range of nothing has no decimal exponent: it counts as a small one.
    if (magnitude > 0.0 && std::isfinite(magnitude)) {
        const auto r = static_cast<int32_t>(std::trunc(std::log10(magnitude)));
        e = r >= 3 ? 0 : r < 0 ? 3 : r == 0 ? 2 : 3 - r;
    }
    const uint32_t type = rawType(cal);
    static constexpr uint32_t zeros[2] = {0, 0};
    const IndexVector two{2, zeros};
    const ScalarValue zero(0, type);
    const ScalarValue a = toEngineering(zero, two, cal);
    const ScalarValue b = toEngineering(stepRaw(zero, 1, two, cal), two, cal);
    if (!a.equals(b)) {
        const double step = std::fabs(b.toDouble() - a.toDouble());
        const int32_t x = stepExponent(step);
        e = x < 0 ? std::min(-x, e) : 0;
    }
    return ScalarValue::isFloating(type) && e == 0 ? 2 : e;
}

void MetaObject::formatWidestLimit(zarn::String& text, int precision, ICalibration* cal)
{
    ScalarValue min;
    ScalarValue max;
    limits(&min, &max, kNoIndexes, false, cal);
    const ScalarValue& widest = std::fabs(min.toDouble()) < std::fabs(max.toDouble()) ? max : min;
    formatRaw(text, toRaw(widest, kNoIndexes, cal), kNoIndexes, precision, cal);
}

const zarn::String& MetaObject::aliasAt(uint32_t) const { return emptyText(); }

const zarn::String& MetaObject::attribute(const zarn::String&) const { return emptyText(); }

ScalarValue MetaObject::decodeRaw(const EcuRaw& raw) { return ScalarValue(raw.bits, raw.byteCount); }

EcuRaw MetaObject::encodeRaw(const ScalarValue& raw)
{
    return EcuRaw(raw.payload(), ScalarValue::sizeOfType(raw.code()));
}

uint32_t MetaObject::layoutCount(MetaObject& axis, ICalibration* cal) { return axis.elementCount(cal); }

void MetaObject::elementToIndexes(uint32_t element, uint32_t* out, uint32_t count, ICalibration* cal)
{
    const uint32_t axes = std::min(axisCount(cal), count);
    std::vector<uint32_t> sizes(axes);
    for (uint32_t i = 0; i < axes; ++i) {
        MetaObject* axis = axisAt(i, cal);
        sizes[i] = axis != nullptr ? layoutCount(*axis, cal) : 0;
        // An axis of no elements holds no element: no indexes at all.
        if (sizes[i] == 0)
            return;
    }
    for (uint32_t i = axes; i-- > 0;) {
        out[i] = element % sizes[i];
        element /= sizes[i];
    }
}

void MetaObject::addressToIndexes(uint32_t address, std::vector<uint32_t>& out, ICalibration* cal)
{
    out.clear();
    const DataRef whole = elementRef(kNoIndexes, cal);
    if (address < whole.address)
        return;
    const uint64_t stride = uint64_t(whole.size) + elementPadding();
    if (stride == 0)
        return;
    const auto element = static_cast<uint32_t>((address - whole.address) / stride);
    const uint32_t count = std::min(axisCount(cal), 3u);
    std::vector<uint32_t> indexes(count, UINT32_MAX);
    elementToIndexes(element, indexes.data(), count, cal);
    if (count > 0 && indexes[0] == UINT32_MAX)
        return;
    out = std::move(indexes);
}

uint64_t MetaObject::byteSize(ICalibration* cal)
{
    const uint64_t padding = elementPadding();
    const uint64_t bytes = uint64_t(elementCount(cal)) * (elementRef(kNoIndexes, cal).size + padding);
    return bytes >= padding ? bytes - padding : 0;
}

void MetaObject::viewRange(ScalarValue* min, ScalarValue* max, ICalibration* cal)
{
    limits(min, max, kNoIndexes, false, cal);
}

MetaObject* MetaObject::axisInput(uint32_t i, ICalibration* cal)
{
    MetaObject* axis = axisAt(i, cal);
    return axis != nullptr ? axis->axisInput(0, cal) : nullptr;
}

bool MetaObject::isInRegion(ICalibration* cal)
{
    const Zin* root = definition();
    const DataRef ref = elementRef(kNoIndexes, cal);
    return root != nullptr && ref.hasAddress() && root->isAddressInAnyRegion(ref.address);
}

bool MetaObject::isInUnsecurePage(ICalibration* cal)
{
    const Zin* root = definition();
    const DataRef ref = elementRef(kNoIndexes, cal);
    return root != nullptr && ref.hasAddress() && root->isInUnsecurePage(ref.address);
}

const ScalarValue& MetaObject::gain() const
{
    static const ScalarValue one = ScalarValue::fromDouble(1.0);
    return one;
}

const ScalarValue& MetaObject::offset() const
{
    static const ScalarValue zero = ScalarValue::fromDouble(0.0);
    return zero;
}

bool MetaObject::hasDynamicSize(ICalibration* cal)
{
    const uint32_t axes = axisCount(cal);
    for (uint32_t i = 0; i < axes; ++i)
        if (MetaObject* axis = axisAt(i, cal); axis != nullptr && axis->hasDynamicSize(cal))
            return true;
    return false;
}

int32_t stepExponent(double x)
{
    if (x != 0.0 && std::isfinite(x)) {
        const double p = std::copysign(std::pow(10.0, std::floor(std::log10(std::fabs(x))) + 1), x);
        if (p != 0.0)
            x = roundAway(x / p * 1000.0) / 1000.0 * p;
    }
    if (x > 1 && static_cast<int64_t>(std::ceil(2 * x)) % 2 != 0)
        return -1;
    if (!(x > 0.0) || !std::isfinite(x))
        return 0;
    auto r = static_cast<int32_t>(std::floor(std::log10(x)));
    if (r < 0) {
        const double b = std::pow(10.0, -r);
        const double scaled = x * b > 5 ? 10.0 : x * b;
        r = static_cast<int32_t>(std::floor(std::log10(scaled / b)));
    }
    return r;
}

int32_t decimalsForStep(double step)
{
    const int32_t r = stepExponent(step);
    return r < 0 ? -r : 0;
}

// --- ZinItem ---

ZinItem::ZinItem(Zin* definition, const zarn::String& name) : name_(name), definition_(definition) {}

ZinItem::ZinItem(const ZinItem& other) = default;

ZinItem::~ZinItem() = default;

void ZinItem::accept(zarn::Visitor& visitor)
{
    if (!zarn::visitAs<ZinItem>(visitor, *this))
        MetaObject::accept(visitor);
}

zarn::String ZinItem::text(int column, ICalibration* cal)
{
    switch (column) {
    case 0:
        return displayName(cal);
    case 1:
        return description_;
    case 2:
        return kindName();
    case 4:
        return name_;
    case 5:
        return valueAttribute();
    default:
        return {};
    }
}

ScalarValue ZinItem::parseRaw(const zarn::String&, const IndexVector&, bool* ok, ICalibration*)
{
    if (ok != nullptr)
        *ok = false;
    return {};
}

MetaObject* ZinItem::getDependency(uint32_t i, ICalibration*)
{
    return i == 0 ? static_cast<MetaObject*>(nameOptionObject()) : nullptr;
}

void ZinItem::setName(const zarn::String& name)
{
    name_ = name;
    if (definition_ != nullptr)
        definition_->markIndexStale(*this);
}

const zarn::String& ZinItem::unitsText(ICalibration* cal)
{
    const zarn::units::UnitID& u = units(cal);
    if (u == unitsCacheKey_)
        return unitsText_;
    if (definition_ == nullptr)
        return u.mainPart;
    unitsCacheKey_ = u;
    const zarn::units::UnitsModel* model = definition_->unitsModel();
    unitsText_ = model != nullptr ? model->unitSymbol(u) : u.mainPart;
    return unitsText_;
}

bool ZinItem::belongsToCategory(const MetaObject& category) const
{
    const int32_t index = category.listIndex();
    return std::find(categories_.begin(), categories_.end(), index) != categories_.end();
}

MetaObject* ZinItem::categoryAt(uint32_t i) const
{
    if (i >= categories_.size() || definition_ == nullptr)
        return nullptr;
    return definition_->categoryAt(categories_[i]);
}

const zarn::String& ZinItem::aliasAt(uint32_t i) const
{
    return i < aliases_.size() ? aliases_[i] : emptyText();
}

bool ZinItem::hasAttribute(const zarn::String& key) const { return attributes_.count(key) != 0; }

const zarn::String& ZinItem::attribute(const zarn::String& key) const
{
    const auto found = attributes_.find(key);
    return found != attributes_.end() ? found->second : emptyText();
}

ICalibration* ZinItem::activeCalibration() const
{
    return definition_ != nullptr ? definition_->calibration() : nullptr;
}

const zarn::String& ZinItem::displayName(ICalibration* cal)
{
    if (nameOption_ < 0 || definition_ == nullptr || !definition_->optionNamesEnabled)
        return name_;
    ICalibration* used = cal != nullptr ? cal : definition_->calibration();
    if (used == nullptr)
        return name_;
    if (Option* option = nameOptionObject()) {
        const ScalarValue value = option->readValue(kNoIndexes, nullptr, used);
        if (!(value == optionNameKey_ && !optionNameCache_.empty())) {
            optionNameKey_ = value;
            if (Enumeration* names = option->enumeration(used))
                optionNameCache_ = names->textAt(names->indexOf(value));
        }
    }
    return !optionNameCache_.empty() && optionNameCache_ != u"-" ? optionNameCache_ : name_;
}

zarn::String ZinItem::kindName() const
{
    static const std::unordered_map<std::type_index, const char16_t*> names = {
        {typeid(EcuRegister), u"ECU Register"},   {typeid(EcuLogBuffer), u"Log Buffer"},
        {typeid(Option), u"Option"},              {typeid(Parameter), u"Channel"},
        {typeid(Table), u"Table"},                {typeid(Map), u"Map"},
        {typeid(LogMap), u"Log Map"},             {typeid(LogMapTarget), u"Log Map Target"},
        {typeid(EcuString), u"String"},           {typeid(DataStream), u"Data Stream"},
        {typeid(UserScalar), u"User Scalar"},     {typeid(Enumeration), u"Enumeration"},
        {typeid(ParameterTable), u"Channel Table"}, {typeid(Profile), u"Profile"},
        {typeid(Category), u"Category"},
    };
    const auto found = names.find(std::type_index(typeid(*this)));
    if (found != names.end())
        return found->second;
    return zarn::String(typeid(*this).name());
}

Option* ZinItem::nameOptionObject() const
{
    if (nameOption_ < 0 || definition_ == nullptr)
        return nullptr;
    return definition_->optionAt(nameOption_);
}

void ZinItem::setNameOption(int32_t index)
{
    if (index == nameOption_)
        return;
    nameOption_ = index;
    optionNameKey_ = ScalarValue();
    optionNameCache_.clear();
    if (definition_ != nullptr)
        definition_->markIndexStale(*this);
}

void ZinItem::renumberOption(int32_t from, int32_t to)
{
    if (nameOption_ == from)
        setNameOption(to);
}

void ZinItem::renumberCategory(int32_t from, int32_t to)
{
    for (int32_t& category : categories_)
        if (category == from)
            category = to;
}

bool ZinItem::matchesProfiles(const std::vector<int32_t>& ids) const
{
    if (ids.empty())
        return true;
    return std::find_if(ids.begin(), ids.end(), [](int32_t id) { return id == -1 || id == -2; }) != ids.end();
}

void ZinItem::refreshCalibrationState(ICalibration* cal)
{
    ICalibration* used = cal != nullptr ? cal : activeCalibration();
    if (used == nullptr) {
        invalidate();
        return;
    }
    const int32_t counter = used->changeCounter();
    const int32_t revision = definition_ != nullptr ? definition_->userScalarRevision : 0;
    if (used != stateCalibration_ || counter != stateCounter_ || revision != stateRevision_) {
        stateCalibration_ = used;
        stateCounter_ = counter;
        stateRevision_ = revision;
        invalidate();
    }
}

void ZinItem::serializeItemRecord(ZinArchive& archive)
{
    const int32_t version = archive.version();
    if (version >= kZinV322)
        archive.serializeIntList(categories_);
    if (version >= kZinV323)
        archive.serializeString(description_);
    if (version >= kZinV328)
        archive.serialize32(&nameOption_);
    if (version >= kZinV332) {
        archive.serializeString(identifier);
        archive.serializeString(longIdentifier);
        archive.serializeString(displayIdentifier);
        archive.serializeStringMap(attributes_);
        return;
    }
    if (archive.isReading())
        return;
    if (!identifier.empty())
        archive.warn(zarn::translate(u"'Identifier' field not supported in ZIN versions prior to 3.32"));
    if (!longIdentifier.empty())
        archive.warn(zarn::translate(u"'LongIdentifier' field not supported in ZIN versions prior to 3.32"));
    if (!displayIdentifier.empty())
        archive.warn(zarn::translate(u"'DisplayIdentifier' field not supported in ZIN versions prior to 3.32"));
    if (!attributes_.empty() && dynamic_cast<const EcuObject*>(this) == nullptr)
        archive.warn(zarn::translate(u"Attributes not supported for objects of type '%0' in ZIN versions prior to 3.32")
                         .arg(kindName()));
}

void ZinItem::serializeUnits(zarn::units::UnitID& units, ZinArchive& archive)
{
    const int32_t version = archive.version();
    if (version >= kZinV324) {
        archive.serializeString(units.mainPart);
        archive.serializeString(units.prefix);
        return;
    }
    if (archive.isReading()) {
        units.mainPart.clear();
        units.prefix.clear();
    }
    if (version < kZinV323)
        archive.serializeFixedText(units.mainPart, 6);
    else
        archive.serializeString(units.mainPart);
}

} // namespace zarncom
