#include <algorithm>
#include <stdexcept>

#include "zarn/crypto/Uuid.h"
#include "zarn/value/EnumNameMap.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/definition/ICalibration.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"

namespace zarncom {

namespace {

enum class LogMapShape : int32_t { Proportional = LogMap::kProportional, BellShaped = LogMap::kBellShaped };

const zarn::EnumNameMap<LogMapShape>& shapeNames()
{
    static const zarn::EnumNameMap<LogMapShape>& table = [] () -> const zarn::EnumNameMap<LogMapShape>& {
        static zarn::EnumNameMap<LogMapShape> names;
        zarn::fillEnumNameMap(names, LogMapShape::Proportional,
                              {{LogMapShape::Proportional, "Proportional"}, {LogMapShape::BellShaped, "Bell Shaped"}},
                              false);
        return names;
    }();
    return table;
}

zarn::String displayedName(MetaObject* object) { return object != nullptr ? object->displayName(nullptr) : zarn::String(); }

bool isNamed(MetaObject& object, const zarn::String& name)
{
    if (object.displayName(nullptr) == name)
        return true;
    const ZinItem* item = dynamic_cast<const ZinItem*>(&object);
    if (item == nullptr)
        return false;
    const auto& aliases = item->aliases();
    return std::find(aliases.begin(), aliases.end(), name) != aliases.end();
}

// The cell an index pair names: the first index is the column, the second the row.
void cellOf(const IndexVector& idx, uint32_t& row, uint32_t& column)
{
    column = idx.data != nullptr && idx.count > 0 ? idx.data[0] : 0;
    row = idx.data != nullptr && idx.count > 1 ? idx.data[1] : 0;
}

ICalibration* calibrationOf(const ZinItem& item, ICalibration* cal)
{
    return cal != nullptr ? cal : item.activeCalibration();
}

ScalarValue inRawType(const ScalarValue& value, Parameter& parameter, ICalibration* cal)
{
    ScalarValue converted = value;
    converted.convertTo(parameter.rawType(cal));
    return converted;
}

// The conversions both log-map items take from the log parameter.
ScalarValue stepThrough(Parameter* p, const ScalarValue& raw, int64_t steps, const IndexVector& idx,
                        ICalibration* cal)
{
    return p != nullptr ? p->stepRaw(inRawType(raw, *p, cal), steps, idx, cal) : raw;
}

ScalarValue engineeringThrough(Parameter* p, const ScalarValue& raw, const IndexVector& idx, ICalibration* cal)
{
    if (raw.code() == ScalarValue::kEmpty)
        return {};
    return p != nullptr ? p->toEngineering(inRawType(raw, *p, cal), idx, cal) : raw;
}

ScalarValue rawThrough(Parameter* p, const ScalarValue& value, const IndexVector& idx, ICalibration* cal)
{
    if (value.code() == ScalarValue::kEmpty)
        return {};
    return p != nullptr ? p->toRaw(value, idx, cal) : value;
}

void formatThrough(Parameter* p, zarn::String& text, const ScalarValue& raw, const IndexVector& idx, int precision,
                   ICalibration* cal)
{
    text.clear();
    if (p != nullptr && raw.code() != ScalarValue::kEmpty)
        p->formatRaw(text, inRawType(raw, *p, cal), idx, precision, cal);
}

ScalarValue parseThrough(Parameter* p, const zarn::String& text, const IndexVector& idx, bool* ok, ICalibration* cal)
{
    if (text.empty() || p == nullptr) {
        if (ok != nullptr)
            *ok = text.empty();
        return {};
    }
    return p->parseRaw(text, idx, ok, cal);
}

void byteLimits(ScalarValue* min, ScalarValue* max)
{
    if (min != nullptr)
        *min = ScalarValue(0, ScalarValue::kU8);
    if (max != nullptr)
        *max = ScalarValue(255, ScalarValue::kU8);
}

} // namespace

LogMap::LogMap(Zin* definition, const zarn::String& name)
    : ZinItem(definition, name), uuid_(zarn::uuidToString(zarn::uuidNew(1)))
{
}

LogMap::LogMap(const LogMap& other)
    : ZinItem(other), baseMap(other.baseMap), logParameter(other.logParameter), secondaryMin(other.secondaryMin),
      secondaryMax(other.secondaryMax), tertiaryMin(other.tertiaryMin), tertiaryMax(other.tertiaryMax),
      useModMap(other.useModMap), maxAbsoluteChange(other.maxAbsoluteChange),
      maxPercentChange(other.maxPercentChange), maxAbsoluteChangeNeg(other.maxAbsoluteChangeNeg),
      maxPercentChangeNeg(other.maxPercentChangeNeg), removeTimeMs_(other.removeTimeMs_),
      weightTimeMs_(other.weightTimeMs_), hasSecondary_(other.hasSecondary_),
      secondaryParameter_(other.secondaryParameter_), hasTertiary_(other.hasTertiary_),
      tertiaryParameter_(other.tertiaryParameter_), siteAccuracyPercent_(other.siteAccuracyPercent_),
      weight100Percent_(other.weight100Percent_), filterType_(other.filterType_), filterLimit_(other.filterLimit_),
      uuid_(other.uuid_)
{
}

zarn::String LogMap::text(int column, ICalibration* cal)
{
    return column == 3 ? uuid_ : ZinItem::text(column, cal);
}

LogMapTarget& LogMap::ensureTarget()
{
    if (!target_)
        target_ = std::make_unique<LogMapTarget>(definition(), displayName(nullptr), this);
    return *target_;
}

Map* LogMap::baseMapObject() const { return definition() != nullptr ? definition()->mapAt(baseMap) : nullptr; }

Parameter* LogMap::logParameterObject() const
{
    return definition() != nullptr ? definition()->parameterAt(logParameter) : nullptr;
}

Parameter* LogMap::secondaryParameterObject() const
{
    return hasSecondary_ && definition() != nullptr ? definition()->parameterAt(secondaryParameter_) : nullptr;
}

Parameter* LogMap::tertiaryParameterObject() const
{
    return hasTertiary_ && definition() != nullptr ? definition()->parameterAt(tertiaryParameter_) : nullptr;
}

MetaObject* LogMap::getDependency(uint32_t i, ICalibration* cal)
{
    switch (i) {
    case 0:
        return ZinItem::getDependency(0, cal);
    case 1:
        return baseMapObject();
    case 2:
        return logParameterObject();
    case 3:
        return secondaryParameterObject();
    case 4:
        return tertiaryParameterObject();
    default:
        throw std::out_of_range("LogMap::getDependency");
    }
}

bool LogMap::settingsEqual(const LogMap& o) const noexcept
{
    return baseMap == o.baseMap && logParameter == o.logParameter && removeTimeMs_ == o.removeTimeMs_ &&
           weightTimeMs_ == o.weightTimeMs_ && hasSecondary_ == o.hasSecondary_ &&
           secondaryParameter_ == o.secondaryParameter_ && secondaryMin == o.secondaryMin &&
           secondaryMax == o.secondaryMax && hasTertiary_ == o.hasTertiary_ &&
           tertiaryParameter_ == o.tertiaryParameter_ && tertiaryMin == o.tertiaryMin &&
           tertiaryMax == o.tertiaryMax && siteAccuracyPercent_ == o.siteAccuracyPercent_ &&
           weight100Percent_ == o.weight100Percent_ && filterType_ == o.filterType_ &&
           filterLimit_ == o.filterLimit_ && useModMap == o.useModMap && maxAbsoluteChange == o.maxAbsoluteChange &&
           maxPercentChange == o.maxPercentChange && maxAbsoluteChangeNeg == o.maxAbsoluteChangeNeg &&
           maxPercentChangeNeg == o.maxPercentChangeNeg;
}

void LogMap::renumberParameter(int32_t from, int32_t to) noexcept
{
    for (int32_t* index : {&logParameter, &secondaryParameter_, &tertiaryParameter_})
        if (*index == from)
            *index = to;
}

void LogMap::renumberMap(int32_t from, int32_t to) noexcept
{
    if (baseMap == from)
        baseMap = to;
}

void LogMap::serializeCommon(ZinArchive& archive, bool withTertiary)
{
    const bool reading = archive.isReading();
    const int32_t version = archive.version();
    const uint32_t start = archive.position();
    zarn::String text = name_;
    if (!withTertiary && version < kZinV323)
        archive.serializeFixedText(text, 20);
    else
        archive.serializeString(text);
    if (reading)
        setName(text);
    archive.serialize32(&baseMap);
    archive.serialize32(&logParameter);
    archive.serialize32(&removeTimeMs_);
    archive.serialize32(&weightTimeMs_);
    int32_t secondary = hasSecondary_ ? secondaryParameter_ : -1;
    archive.serialize32(&secondary);
    int32_t tertiary = hasTertiary_ ? tertiaryParameter_ : -1;
    if (withTertiary)
        archive.serialize32(&tertiary);
    archive.serialize64(&secondaryMin);
    archive.serialize64(&secondaryMax);
    if (withTertiary) {
        archive.serialize64(&tertiaryMin);
        archive.serialize64(&tertiaryMax);
    }
    archive.serialize16(&siteAccuracyPercent_);
    archive.serialize16(&weight100Percent_);
    archive.serialize32(&filterType_);
    archive.serialize16(&filterLimit_);
    uint8_t flag = useModMap ? 1 : 0;
    archive.serialize8(&flag);
    useModMap = flag != 0;
    for (double* limit : {&maxAbsoluteChange, &maxPercentChange, &maxAbsoluteChangeNeg, &maxPercentChangeNeg})
        archive.serialize64(limit);
    if (!withTertiary && version <= kZinV315) {
        const uint32_t used = archive.position() - start;
        if (used < 227)
            archive.serializeFiller(static_cast<int>(227 - used));
    }
    if (reading) {
        // Values a file holds outside their ranges are taken as the setters clamp them.
        setRemoveTimeMs(removeTimeMs_);
        setWeightTimeMs(weightTimeMs_);
        setSiteAccuracyPercent(siteAccuracyPercent_);
        setWeight100Percent(weight100Percent_);
        setFilterType(filterType_);
        setFilterLimit(filterLimit_);
        secondaryParameter_ = secondary;
        hasSecondary_ = secondary >= 0;
        if (withTertiary) {
            tertiaryParameter_ = tertiary;
            hasTertiary_ = tertiary >= 0;
        }
    }
}

uint32_t LogMap::axisCount(ICalibration*) { return baseMapObject() != nullptr ? 2 : 0; }

uint32_t LogMap::elementCount(ICalibration* cal)
{
    Map* map = baseMapObject();
    return map != nullptr ? map->elementCount(cal) : 0;
}

MetaObject* LogMap::axisAt(uint32_t i, ICalibration* cal)
{
    Map* map = baseMapObject();
    return map != nullptr ? map->axisAt(i, cal) : nullptr;
}

ScalarValue LogMap::readValue(const IndexVector& idx, uint8_t* state, ICalibration* cal)
{
    ICalibration* used = calibrationOf(*this, cal);
    if (used == nullptr || logParameterObject() == nullptr)
        return {};
    uint32_t row = 0;
    uint32_t column = 0;
    cellOf(idx, row, column);
    float x = 0;
    float y = 0;
    if (!used->logMapCell(*this, row, column, x, y, state) || !(y > 0.0f))
        return {};
    return ScalarValue::fromFloat(x);
}

bool LogMap::writeValue(const ScalarValue& raw, const IndexVector& idx, uint8_t mode, ICalibration* cal)
{
    ICalibration* used = calibrationOf(*this, cal);
    if (used == nullptr)
        return false;
    uint32_t row = 0;
    uint32_t column = 0;
    cellOf(idx, row, column);
    ScalarValue value = raw;
    value.convertTo(ScalarValue::kFloat);
    return used->setLogMapCell(*this, row, column, static_cast<float>(value.toDouble()), 0.0f, mode);
}

ScalarValue LogMap::stepRaw(const ScalarValue& raw, int64_t steps, const IndexVector& idx, ICalibration* cal)
{
    return stepThrough(logParameterObject(), raw, steps, idx, cal);
}

ScalarValue LogMap::toEngineering(const ScalarValue& raw, const IndexVector& idx, ICalibration* cal)
{
    return engineeringThrough(logParameterObject(), raw, idx, cal);
}

ScalarValue LogMap::toRaw(const ScalarValue& value, const IndexVector& idx, ICalibration* cal)
{
    return rawThrough(logParameterObject(), value, idx, cal);
}

void LogMap::formatRaw(zarn::String& text, const ScalarValue& raw, const IndexVector& idx, int precision,
                       ICalibration* cal)
{
    formatThrough(logParameterObject(), text, raw, idx, precision, cal);
}

ScalarValue LogMap::parseRaw(const zarn::String& text, const IndexVector& idx, bool* ok, ICalibration* cal)
{
    return parseThrough(logParameterObject(), text, idx, ok, cal);
}

void LogMap::rawLimits(ScalarValue* min, ScalarValue* max, const IndexVector& idx, ICalibration* cal)
{
    if (Parameter* p = logParameterObject())
        p->rawLimits(min, max, idx, cal);
    else
        byteLimits(min, max);
}

void LogMap::limits(ScalarValue* min, ScalarValue* max, const IndexVector& idx, bool useCache, ICalibration* cal)
{
    if (Parameter* p = logParameterObject()) {
        p->limits(min, max, idx, useCache, cal);
        return;
    }
    if (min != nullptr)
        *min = ScalarValue::fromDouble(0.0);
    if (max != nullptr)
        *max = ScalarValue::fromDouble(1.0);
}

uint32_t LogMap::rawType(ICalibration* cal)
{
    Parameter* p = logParameterObject();
    return p != nullptr ? p->rawType(cal) : ScalarValue::kFloat;
}

int32_t LogMap::precision(ICalibration* cal)
{
    Parameter* p = logParameterObject();
    return p != nullptr ? p->precision(cal) : ZinItem::precision(cal);
}

// --- LogMapTarget ---

namespace {

Parameter* logParameterOf(const LogMapTarget& target)
{
    return target.logMap != nullptr ? target.logMap->logParameterObject() : nullptr;
}

} // namespace

uint32_t LogMapTarget::axisCount(ICalibration* cal) { return logMap != nullptr ? logMap->axisCount(cal) : 0; }

uint32_t LogMapTarget::elementCount(ICalibration* cal) { return logMap != nullptr ? logMap->elementCount(cal) : 0; }

MetaObject* LogMapTarget::axisAt(uint32_t i, ICalibration* cal)
{
    return logMap != nullptr ? logMap->axisAt(i, cal) : nullptr;
}

ScalarValue LogMapTarget::readValue(const IndexVector& idx, uint8_t*, ICalibration* cal)
{
    ICalibration* used = calibrationOf(*this, cal);
    if (used == nullptr || logMap == nullptr)
        return {};
    uint32_t row = 0;
    uint32_t column = 0;
    cellOf(idx, row, column);
    ScalarValue value;
    return used->logMapTargetValue(*logMap, row, column, value) ? value : ScalarValue();
}

bool LogMapTarget::writeValue(const ScalarValue& raw, const IndexVector& idx, uint8_t, ICalibration* cal)
{
    ICalibration* used = calibrationOf(*this, cal);
    if (used == nullptr || logMap == nullptr)
        return false;
    uint32_t row = 0;
    uint32_t column = 0;
    cellOf(idx, row, column);
    return used->setLogMapTargetValue(*logMap, row, column, raw);
}

ScalarValue LogMapTarget::stepRaw(const ScalarValue& raw, int64_t steps, const IndexVector& idx, ICalibration* cal)
{
    return stepThrough(logParameterOf(*this), raw, steps, idx, cal);
}

ScalarValue LogMapTarget::toEngineering(const ScalarValue& raw, const IndexVector& idx, ICalibration* cal)
{
    return engineeringThrough(logParameterOf(*this), raw, idx, cal);
}

ScalarValue LogMapTarget::toRaw(const ScalarValue& value, const IndexVector& idx, ICalibration* cal)
{
    return rawThrough(logParameterOf(*this), value, idx, cal);
}

void LogMapTarget::formatRaw(zarn::String& text, const ScalarValue& raw, const IndexVector& idx, int precision,
                             ICalibration* cal)
{
    formatThrough(logParameterOf(*this), text, raw, idx, precision, cal);
}

ScalarValue LogMapTarget::parseRaw(const zarn::String& text, const IndexVector& idx, bool* ok, ICalibration* cal)
{
    return parseThrough(logParameterOf(*this), text, idx, ok, cal);
}

void LogMapTarget::rawLimits(ScalarValue* min, ScalarValue* max, const IndexVector& idx, ICalibration* cal)
{
    if (Parameter* p = logParameterOf(*this))
        p->rawLimits(min, max, idx, cal);
    else
        byteLimits(min, max);
}

void LogMapTarget::limits(ScalarValue* min, ScalarValue* max, const IndexVector& idx, bool useCache,
                          ICalibration* cal)
{
    if (Parameter* p = logParameterOf(*this))
        p->limits(min, max, idx, useCache, cal);
    else
        byteLimits(min, max);
}

MetaObject* LogMapTarget::getDependency(uint32_t i, ICalibration* cal)
{
    switch (i) {
    case 0:
        return ZinItem::getDependency(0, cal);
    case 1:
        return logMap;
    default:
        return nullptr;
    }
}

uint32_t LogMapTarget::rawType(ICalibration* cal)
{
    Parameter* p = logParameterOf(*this);
    return p != nullptr ? p->rawType(cal) : ScalarValue::kFloat;
}

int32_t LogMap::findParameterByName(const zarn::String& name) const
{
    const Zin* root = definition();
    if (root == nullptr)
        return -1;
    for (size_t i = 0; i < root->parameters.size(); ++i)
        if (isNamed(*root->parameters.at(int64_t(i)), name))
            return int32_t(i);
    return -1;
}

void LogMap::serializeXml(zarn::Archive& archive)
{
    const bool reading = archive.isReading();
    zarn::String text = name_;
    zarn::serializeElement(archive, L"name", text);
    if (reading)
        setName(text);
    zarn::serializeElement(archive, L"uuidstr", uuid_);
    zarn::serializeElement(archive, L"remove_time_ms", removeTimeMs_);
    zarn::serializeElement(archive, L"weight_time_ms", weightTimeMs_);
    zarn::serializeElement(archive, L"secondary_param_min", secondaryMin);
    zarn::serializeElement(archive, L"secondary_param_max", secondaryMax);
    zarn::serializeElement(archive, L"tertiary_param_min", tertiaryMin);
    zarn::serializeElement(archive, L"tertiary_param_max", tertiaryMax);
    zarn::serializeElement(archive, L"site_accuracy_percent", siteAccuracyPercent_);
    zarn::serializeElement(archive, L"weight_100_percent", weight100Percent_);
    zarn::serializeElement(archive, L"filter_limit", filterLimit_);
    auto shape = static_cast<LogMapShape>(filterType_);
    zarn::serializeEnumElement(archive, L"filter_type", shape, shapeNames());
    zarn::serializeElement(archive, L"use_mod_map", useModMap);
    zarn::serializeElement(archive, L"max_absolute_change", maxAbsoluteChange);
    zarn::serializeElement(archive, L"max_percent_change", maxPercentChange);
    zarn::serializeElement(archive, L"max_absolute_change_neg", maxAbsoluteChangeNeg);
    zarn::serializeElement(archive, L"max_percent_change_neg", maxPercentChangeNeg);
    zarn::String mapName, logName, secondaryName, tertiaryName;
    if (!reading) {
        mapName = displayedName(baseMapObject());
        logName = displayedName(logParameterObject());
        secondaryName = displayedName(secondaryParameterObject());
        tertiaryName = displayedName(tertiaryParameterObject());
    }
    zarn::serializeElement(archive, L"map_base", mapName);
    zarn::serializeElement(archive, L"log_param", logName);
    zarn::serializeElement(archive, L"secondary_param", secondaryName);
    zarn::serializeElement(archive, L"tertiary_param", tertiaryName);
    if (!reading)
        return;
    // Values from elsewhere keep the setters' ranges.
    setRemoveTimeMs(removeTimeMs_);
    setWeightTimeMs(weightTimeMs_);
    setSiteAccuracyPercent(siteAccuracyPercent_);
    setWeight100Percent(weight100Percent_);
    setFilterLimit(filterLimit_);
    const int32_t shapeValue = static_cast<int32_t>(shape);
    setFilterType(shapeValue < 0 ? kProportional : shapeValue);
    Zin* root = definition();
    if (root == nullptr)
        return;
    secondaryParameter_ = findParameterByName(secondaryName);
    tertiaryParameter_ = findParameterByName(tertiaryName);
    logParameter = findParameterByName(logName);
    baseMap = -1;
    for (size_t i = 0; i < root->maps.size(); ++i) {
        if (isNamed(*root->maps.at(int64_t(i)), mapName)) {
            baseMap = int32_t(i);
            break;
        }
    }
    hasSecondary_ = secondaryParameter_ >= 0;
    hasTertiary_ = tertiaryParameter_ >= 0;
}

void LogMap::serializeRecord(ZinArchive& archive) { serializeCommon(archive, false); }

void LogMap::serializeRecordWithTertiary(ZinArchive& archive) { serializeCommon(archive, true); }

} // namespace zarncom
