#include "qmr/testing/StfBuilder.h"

#include <stdexcept>

namespace qmr::testing {

StfBuilder::StfBuilder(uint16_t loggerType, uint32_t runTimeMs)
{
    session_.create();
    main_ = add(session_.root(), loggerType);
    if (runTimeMs != 0)
        set<uint32_t>(main_, VID_RUNTIME, runTimeMs);
}

OP5_ITEM StfBuilder::add(OP5_ITEM parent, uint16_t tid)
{
    OP5_appendItems(parent, tid, 1);
    return OP5_getItem(parent, tid, int32_t(OP5_getItemCount(parent, tid)) - 1);
}

OP5_ITEM StfBuilder::acl()
{
    if (OP5_getItemCount(root(), TID_ACL) != 0)
        return OP5_getItem(root(), TID_ACL, 0);
    OP5_ITEM list = add(root(), TID_ACL);
    set<uint16_t>(list, VID_API_VERSION, 0);
    set<uint16_t>(list, VID_MIN_API_VERSION, 0);
    return list;
}

OP5_ITEM StfBuilder::aclGroup(const std::string& name, const std::string& record,
                              const std::vector<std::string>& permissions, int enabled)
{
    OP5_ITEM group = add(acl(), TID_GROUP);
    OP5_setUtf8(group, VID_NAME, name.c_str());
    if (enabled >= 0)
        set<uint8_t>(group, VID_ENABLED, uint8_t(enabled));
    if (!record.empty())
        OP5_setUtf8(group, VID_PASSWORD, record.c_str());
    for (const std::string& permission : permissions) {
        OP5_ITEM entry = add(group, TID_PERMISSION);
        OP5_setUtf8(entry, VID_NAME, permission.c_str());
        set<uint8_t>(entry, VID_ENABLED, 1);
    }
    return group;
}

void StfBuilder::text(OP5_ITEM item, uint16_t vid, const zarn::String& value)
{
    OP5_setUtf16(item, vid, value.c_str());
}

void StfBuilder::refer(OP5_ITEM owner, uint16_t rid, OP5_ITEM target)
{
    if (!OP5_createReference(owner, rid, VID_NAME, target))
        throw std::runtime_error("StfBuilder: the reference target has no name");
}

OP5_ITEM StfBuilder::named(uint16_t tid, const zarn::String& name, OP5_ITEM parent)
{
    OP5_ITEM item = add(parent ? parent : main_, tid);
    text(item, VID_NAME, name);
    return item;
}

OP5_ITEM StfBuilder::data(const zarn::String& name, const std::vector<uint8_t>& bytes)
{
    OP5_ITEM item = named(TID_DATA, name);
    OP5_setValue(item, VID_DATA, bytes.data(), uint32_t(bytes.size()));
    set<uint32_t>(item, VID_DATA_SIZE, uint32_t(bytes.size()));
    return item;
}

OP5_ITEM StfBuilder::recordEntry(const zarn::String& name, uint8_t gain, uint8_t absRate)
{
    OP5_ITEM item = named(TID_QL99RECTAB, name);
    set<uint8_t>(item, VID_GAIN, gain);
    set<uint8_t>(item, VID_ABS_RATE, absRate);
    return item;
}

zarn::ByteBuffer StfBuilder::image()
{
    zarn::ByteBuffer buffer;
    if (session_.saveToBuffer(buffer) != OP5_OK)
        throw std::runtime_error("StfBuilder: the container did not save");
    return buffer;
}

void StfBuilder::saveTo(const zarn::String& path)
{
    if (session_.saveToFile(path) != OP5_OK)
        throw std::runtime_error("StfBuilder: the container did not save");
}

} // namespace qmr::testing
