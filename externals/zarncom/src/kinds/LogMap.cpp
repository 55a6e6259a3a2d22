#include <stdexcept>

#include "zarn/crypto/Uuid.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"

namespace zarncom {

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
        target_ = std::make_unique<LogMapTarget>(definition(), displayName(nullptr));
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
        secondaryParameter_ = secondary;
        hasSecondary_ = secondary >= 0;
        if (withTertiary) {
            tertiaryParameter_ = tertiary;
            hasTertiary_ = tertiary >= 0;
        }
    }
}

void LogMap::serializeRecord(ZinArchive& archive) { serializeCommon(archive, false); }

void LogMap::serializeRecordWithTertiary(ZinArchive& archive) { serializeCommon(archive, true); }

} // namespace zarncom
