#include "zarncom/comtype/Parameter.h"

#include <stdexcept>

#include "zarncom/archive/ZinArchive.h"
#include "zarncom/definition/Zin.h"

namespace zarncom {

void Parameter::accept(zarn::Visitor& visitor)
{
    if (!zarn::visitAs<Parameter>(visitor, *this))
        ComType::accept(visitor);
}

Map* Parameter::linkedMap() const
{
    Zin* root = definition();
    if (root == nullptr || mapLinkIndex_ == 0)
        return nullptr;
    return root->mapAt(int64_t(mapLinkIndex_) - 1);
}

MetaObject* Parameter::getDependency(uint32_t i, ICalibration* cal)
{
    if (static_cast<int32_t>(i) < 0)
        return nullptr;
    if (i < 3)
        return ComType::getDependency(i, cal);
    if (i == 3)
        return linkedMap();
    throw std::out_of_range("Channel::getDependency");
}

void Parameter::invalidate()
{
    ComType::invalidate();
    cached_ = {};
}

int32_t Parameter::renumberMap(int32_t from, int32_t to)
{
    const int32_t previous = int32_t(mapLinkIndex_) - 1;
    if (previous == from)
        mapLinkIndex_ = static_cast<uint16_t>(to + 1);
    return previous;
}

void Parameter::serialize(ZinArchive& archive)
{
    ComType::serialize(archive);
    archive.serialize16(&mapLinkIndex_);
    archive.serialize8(&mapLinkKind_);
}

void Parameter::writeV306(ZinArchive& archive)
{
    writeLegacyRecord(archive);
    archive.serialize16(&mapLinkIndex_);
    int32_t index = userScalarIndex();
    archive.serialize32(&index);
    if (hasFunctionTable())
        serializeFunctionTable(archive, true);
}

void Parameter::writeV309(ZinArchive& archive) { serializeV309(archive, false); }

void Parameter::serializeV309(ZinArchive& archive, bool withKind)
{
    serializeRecord(archive);
    archive.serialize16(&mapLinkIndex_);
    if (withKind)
        archive.serialize8(&mapLinkKind_);
    serializeFunctionTable(archive, recordHasFunctionTable());
}

void Parameter::serializeV312(ZinArchive& archive)
{
    serializeRecord(archive);
    archive.serialize16(&mapLinkIndex_);
    archive.serialize8(&mapLinkKind_);
    serializeFunctionTable(archive, recordHasFunctionTable());
}

} // namespace zarncom
