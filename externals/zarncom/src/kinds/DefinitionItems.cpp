#include <stdexcept>

#include "zarn/io/ArchiveException.h"
#include "zarncom/archive/ZinArchive.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"

namespace zarncom {

void Option::serializeRecord(ZinArchive& archive)
{
    ComType::serializeRecord(archive);
    serializeFunctionTable(archive, recordHasFunctionTable());
}

void Option::writeRecordV306(ZinArchive& archive)
{
    writeLegacyRecord(archive);
    int32_t index = userScalarIndex();
    archive.serialize32(&index);
    if (hasFunctionTable())
        serializeFunctionTable(archive, true);
}

MetaObject* Category::getDependency(uint32_t i, ICalibration* cal)
{
    switch (i) {
    case 0:
        return ZinItem::getDependency(0, cal);
    case 1:
        return parent();
    default:
        throw std::out_of_range("Category::getDependency");
    }
}

Category* Category::parent() const
{
    const Zin* root = definition();
    return root != nullptr ? root->categoryAt(parentCategory) : nullptr;
}

void Category::serializeRecord(ZinArchive& archive)
{
    serializeItemRecord(archive);
    zarn::String text = name_;
    archive.serializeString(text);
    if (archive.isReading())
        setName(text);
    archive.serializeString(categoryText);
    archive.serialize32(&parentCategory);
}

} // namespace zarncom

namespace zarncom {

uint32_t ParameterTable::rawType(ICalibration* cal)
{
    Parameter* first = parameterAt(0);
    return first != nullptr ? first->rawType(cal) : ScalarValue::kDouble;
}

Parameter* ParameterTable::parameterAt(int16_t position) const
{
    return position >= 0 && size_t(position) < parameters.size() ? parameters[size_t(position)] : nullptr;
}

Parameter* ParameterTable::selected(const IndexVector& idx) const
{
    if (idx.count > 0 && idx.data != nullptr)
        return idx.data[0] < 0x8000 ? parameterAt(static_cast<int16_t>(idx.data[0])) : nullptr;
    return parameterAt(0);
}

ScalarValue ParameterTable::readValue(const IndexVector& idx, uint8_t* state, ICalibration* cal)
{
    Parameter* p = selected(idx);
    return p != nullptr ? p->readValue(kNoIndexes, state, cal) : ScalarValue();
}

ScalarValue ParameterTable::toEngineering(const ScalarValue& raw, const IndexVector& idx, ICalibration* cal)
{
    Parameter* p = selected(idx);
    return p != nullptr ? p->toEngineering(raw, kNoIndexes, cal) : raw;
}

ScalarValue ParameterTable::toRaw(const ScalarValue& value, const IndexVector& idx, ICalibration* cal)
{
    Parameter* p = selected(idx);
    return p != nullptr ? p->toRaw(value, kNoIndexes, cal) : value;
}

void ParameterTable::rawLimits(ScalarValue* min, ScalarValue* max, const IndexVector& idx, ICalibration* cal)
{
    if (Parameter* p = selected(idx)) {
        p->rawLimits(min, max, kNoIndexes, cal);
        return;
    }
    if (min != nullptr)
        *min = ScalarValue::fromSigned(0, ScalarValue::kS32);
    if (max != nullptr)
        *max = ScalarValue::fromSigned(1, ScalarValue::kS32);
}

void ParameterTable::limits(ScalarValue* min, ScalarValue* max, const IndexVector& idx, bool useCache,
                            ICalibration* cal)
{
    if (Parameter* p = selected(idx)) {
        p->limits(min, max, kNoIndexes, useCache, cal);
        return;
    }
    if (min != nullptr)
        *min = ScalarValue::fromDouble(0.0);
    if (max != nullptr)
        *max = ScalarValue::fromDouble(1.0);
}

MetaObject* ParameterTable::getDependency(uint32_t i, ICalibration* cal)
{
    if (i == 0)
        return ZinItem::getDependency(0, cal);
    if (i == 1)
        return tableAxis.input(cal);
    return parameterAt(i - 2 < 0x8000 ? static_cast<int16_t>(i - 2) : -1);
}

void ParameterTable::setDefinition(Zin* definition)
{
    parameters.clear();
    ZinItem::setDefinition(definition);
    tableAxis.setDefinition(definition);
    resolve();
}

size_t ParameterTable::resolve()
{
    parameters.assign(parameterIndices.size(), nullptr);
    tableAxis.setElementCount(static_cast<uint32_t>(parameterIndices.size()));
    if (Zin* root = definition())
        for (size_t i = 0; i < parameterIndices.size(); ++i)
            parameters[i] = root->parameterAt(parameterIndices[i]);
    return parameters.size();
}

void ParameterTable::setParameters(size_t count, const int16_t* indices)
{
    parameterIndices.assign(indices, indices + (indices != nullptr ? count : 0));
    resolve();
}

void ParameterTable::serializeRecord(ZinArchive& archive)
{
    const int32_t version = archive.version();
    const bool reading = archive.isReading();
    zarn::String text = name_;
    if (version < kZinV323)
        archive.serializeFixedText(text, 64);
    else
        archive.serializeString(text);
    if (reading)
        setName(text);
    uint16_t count = static_cast<uint16_t>(parameterIndices.size());
    uint32_t countAt = 0;
    if (version >= kZinV323) {
        tableAxis.serialize(archive);
        countAt = archive.position();
        archive.serialize16(&count);
    } else {
        double start = tableAxis.fixedStart();
        double offset = tableAxis.fixedOffset();
        archive.serialize64(&start);
        archive.serialize64(&offset);
        countAt = archive.position();
        archive.serialize16(&count);
        if (version >= kZinV315) {
            archive.serialize32(&tableAxis.inputIndex);
        } else {
            int16_t input = static_cast<int16_t>(tableAxis.inputIndex);
            archive.serialize16(&input);
            tableAxis.inputIndex = input;
        }
        if (reading) {
            tableAxis.setStart(start);
            tableAxis.setOffset(offset);
        }
    }
    if (reading) {
        archive.requireRoom(count, 2, countAt);
        parameterIndices.assign(count, 0);
    }
    for (int16_t& index : parameterIndices)
        archive.serialize16(&index);
    if (reading)
        resolve();
}

} // namespace zarncom

namespace zarncom {

void ParameterTable::renumberParameter(int32_t from, int32_t to) noexcept
{
    if (!tableAxis.isTableDriven() && tableAxis.inputIndex == from)
        tableAxis.inputIndex = to;
}

void ParameterTable::renumberTable(int32_t from, int32_t to) noexcept
{
    if (tableAxis.isTableDriven() && tableAxis.inputIndex == from)
        tableAxis.inputIndex = to;
}

void ParameterTable::renumberOption(int32_t from, int32_t to)
{
    ZinItem::renumberOption(from, to);
    tableAxis.renumberOption(from, to);
}

void ParameterTable::renumberUserScalar(int32_t from, int32_t to) noexcept
{
    if (tableAxis.userScalarIndex == from)
        tableAxis.userScalarIndex = to;
}

void DataStream::transferLength(ZinArchive& archive)
{
    uint16_t length = static_cast<uint16_t>(axis_.count());
    archive.serialize16(&length);
    axis_.setElementCount(length);
}

void DataStream::serializeRecord(ZinArchive& archive)
{
    ComType::serializeRecord(archive);
    transferLength(archive);
    serializeFunctionTable(archive, recordHasFunctionTable());
}

void DataStream::writeRecordV306(ZinArchive& archive)
{
    // The reader takes the stream's reference two bytes longer than stored.
    const DataRef full = dataRef();
    DataRef stored = full;
    stored.size = full.size > 2 ? full.size - 2 : 1;
    setDataRef(stored);
    try {
        writeLegacyRecord(archive);
    } catch (...) {
        setDataRef(full);
        throw;
    }
    setDataRef(full);
    transferLength(archive);
}

void DataStream::serialize(ZinArchive& archive)
{
    ComType::serialize(archive);
    transferLength(archive);
}

} // namespace zarncom
