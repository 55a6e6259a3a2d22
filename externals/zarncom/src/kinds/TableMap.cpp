#include "zarncom/kinds/TableMap.h"

#include "zarn/text/NumberText.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"

namespace zarncom {

namespace {

void transferScalarIndex(ZinArchive& archive, int32_t& index)
{
    int16_t value = static_cast<int16_t>(index);
    archive.serialize16(&value);
    if (archive.isReading())
        index = value < 0 ? -1 : value;
}

void writeFloat(ZinArchive& archive, double value)
{
    float f = static_cast<float>(value);
    archive.serialize32(&f);
}

void write16(ZinArchive& archive, int64_t value)
{
    uint16_t word = static_cast<uint16_t>(value);
    archive.serialize16(&word);
}

void write32(ZinArchive& archive, int64_t value)
{
    uint32_t word = static_cast<uint32_t>(value);
    archive.serialize32(&word);
}

// The wide axis of the V3.06 map record: count, flags, start, offset, input.
void writeMapAxisV306(ZinArchive& archive, const Axis& axis)
{
    write32(archive, axis.count());
    write32(archive, axis.kindFlags());
    writeFloat(archive, axis.fixedStart());
    writeFloat(archive, axis.fixedOffset());
    write16(archive, axis.inputIndex);
}

} // namespace

Table::Table(Zin* definition, const zarn::String& name, const DataRef& ref)
    : ComType(definition, name, ref), xAxis(definition)
{
}

void Table::accept(zarn::Visitor& visitor)
{
    if (!zarn::visitAs<Table>(visitor, *this))
        ComType::accept(visitor);
}

MetaObject* Table::getDependency(uint32_t i, ICalibration* cal)
{
    return i < 3 ? ComType::getDependency(i, cal) : xAxis.getDependency(i - 3, cal);
}

void Table::setDefinition(Zin* definition)
{
    ComType::setDefinition(definition);
    xAxis.setDefinition(definition);
}

int32_t Table::renumberReference(int32_t from, int32_t to)
{
    const int32_t previous = ComType::renumberReference(from, to);
    if (xAxis.userScalarIndex == from)
        xAxis.userScalarIndex = to;
    return previous;
}

void Table::resolveAfterLoad()
{
    ComType::resolveAfterLoad();
    const zarn::String& name = attribute(u"axis_x_param_cc");
    if (name.empty() || definition() == nullptr)
        return;
    xAxis.channelOption = -1;
    const ZinItemList& options = definition()->options;
    for (size_t i = 0; i < options.size(); ++i)
        if (options.at(int64_t(i))->displayName(nullptr) == name) {
            xAxis.channelOption = static_cast<int32_t>(i);
            break;
        }
}

bool Table::usedAsLookup() const
{
    if (usedAsLookupCache_ < 0) {
        const Zin* root = definition();
        usedAsLookupCache_ = root != nullptr && root->isBreakpointTable(*this) ? 1 : 0;
    }
    return usedAsLookupCache_ == 1;
}

void Table::forgetLookupUse() noexcept
{
    usedAsLookupCache_ = -1;
    invertLookupCache_ = -1;
    if (const Zin* root = definition())
        root->forgetBreakpointTables();
}

bool Table::isInvertedLookup() const
{
    if (invertLookupCache_ < 0) {
        const zarn::String& text = attribute(u"invert_lookup");
        if (!text.empty()) {
            bool ok = false;
            const bool value = zarn::stringToBool(text, &ok);
            invertLookupCache_ = !ok || value ? 1 : 0;
        } else {
            invertLookupCache_ = usedAsLookup() ? 1 : 0;
        }
    }
    return invertLookupCache_ == 1;
}

bool Table::convertsThroughAxisSource(ICalibration* cal) { return axisSource(cal) != nullptr; }

ComType* Table::axisSource(ICalibration* cal)
{
    if (!isInvertedLookup())
        return nullptr;
    MetaObject* in = xAxis.input(cal);
    return in != nullptr && in != this ? in->asComType() : nullptr;
}

void Table::serializeRecord(ZinArchive& archive)
{
    ComType::serializeRecord(archive);
    xAxis.serializeTableRecord(archive, name_);
    transferScalarIndex(archive, xAxis.userScalarIndex);
    serializeFunctionTable(archive, recordHasFunctionTable());
}

void Table::writeRecordV306(ZinArchive& archive)
{
    writeLegacyRecord(archive);
    write16(archive, xAxis.count());
    write16(archive, xAxis.kindFlags());
    writeFloat(archive, xAxis.fixedStart());
    writeFloat(archive, xAxis.fixedOffset());
    write16(archive, xAxis.inputIndex);
    write32(archive, int16_t(userScalarIndex()));
    write32(archive, xAxis.userScalarIndex);
    if (hasFunctionTable())
        serializeFunctionTable(archive, true);
}

void Table::serialize(ZinArchive& archive)
{
    ComType::serialize(archive);
    xAxis.serialize(archive);
}

Map::Map(Zin* definition, const zarn::String& name, const DataRef& ref)
    : ComType(definition, name, ref), xAxis(definition), yAxis(definition)
{
}

void Map::accept(zarn::Visitor& visitor)
{
    if (!zarn::visitAs<Map>(visitor, *this))
        ComType::accept(visitor);
}

MetaObject* Map::getDependency(uint32_t i, ICalibration* cal)
{
    if (i < 3)
        return ComType::getDependency(i, cal);
    const uint32_t x = xAxis.getDependencyCount();
    return i - 3 < x ? xAxis.getDependency(i - 3, cal) : yAxis.getDependency(i - 3 - x, cal);
}

void Map::setDefinition(Zin* definition)
{
    ComType::setDefinition(definition);
    xAxis.setDefinition(definition);
    yAxis.setDefinition(definition);
}

int32_t Map::renumberReference(int32_t from, int32_t to)
{
    const int32_t previous = ComType::renumberReference(from, to);
    for (Axis* axis : {&xAxis, &yAxis})
        if (axis->userScalarIndex == from)
            axis->userScalarIndex = to;
    return previous;
}

bool Map::setMapCode(uint16_t code) noexcept
{
    if (code >= 128)
        return false;
    mapCode_ = code;
    return true;
}

void Map::serializeRecord(ZinArchive& archive)
{
    ComType::serializeRecord(archive);
    xAxis.serializeMapRecord(archive, name_);
    yAxis.serializeMapRecord(archive, name_);
    archive.serialize32(&mapWord1);
    archive.serialize32(&mapWord2);
    archive.serialize32(&mapWord3);
    uint8_t code = static_cast<uint8_t>(mapCode_);
    archive.serialize8(&code);
    // One byte holds codes the setter would refuse; they are kept below 128.
    mapCode_ = code & 0x7F;
    transferScalarIndex(archive, xAxis.userScalarIndex);
    transferScalarIndex(archive, yAxis.userScalarIndex);
    serializeFunctionTable(archive, recordHasFunctionTable());
}

void Map::writeRecordV306(ZinArchive& archive)
{
    writeLegacyRecord(archive);
    writeMapAxisV306(archive, xAxis);
    writeMapAxisV306(archive, yAxis);
    write32(archive, mapWord1);
    write32(archive, mapWord2);
    write32(archive, mapWord3);
    uint8_t code = static_cast<uint8_t>(mapCode_);
    archive.serialize8(&code);
    write32(archive, int16_t(userScalarIndex()));
    write32(archive, int16_t(xAxis.userScalarIndex));
    write32(archive, int16_t(yAxis.userScalarIndex));
    if (hasFunctionTable())
        serializeFunctionTable(archive, true);
}

void Map::serialize(ZinArchive& archive)
{
    ComType::serialize(archive);
    archive.serialize16(&mapCode_);
    if (archive.isReading())
        mapCode_ &= 0x7F;
    xAxis.serialize(archive);
    yAxis.serialize(archive);
    archive.serialize32(&mapWord1);
    archive.serialize32(&mapWord2);
    archive.serialize32(&mapWord3);
}

} // namespace zarncom
