#include <stdexcept>

#include "zarncom/archive/ZinArchive.h"
#include "zarncom/definition/Zin.h"
#include "zarncom/objects/ObjectKinds.h"

namespace zarncom {

void Option::serializeRecord(ZinArchive& archive)
{
    ComType::serializeRecord(archive);
    serializeFunctionTable(archive, recordHasFunctionTable());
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
