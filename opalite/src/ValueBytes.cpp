#include <opalite/ValueBytes.h>

#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

namespace Opalite5 {

bool readValueBytes(OP5_ITEM item, uint16_t vid, ValueBytes& bytes)
{
    bytes.clear();
    if (!OP5_hasValue(item, vid))
        return false;
    const uint32_t size = OP5_getValueSize(item, vid);
    bytes.resize(size);
    if (size != 0)
        bytes.resize(OP5_getValue(item, vid, bytes.data(), size));
    return true;
}

uint32_t applyValueBytes(OP5_ITEM item, uint16_t vid, const ValueBytes& bytes, int32_t index)
{
    if (bytes.empty())
        return OP5_deleteValue(item, vid);
    const auto size = zarn::narrow_cast<uint32_t>(bytes.size());
    if (index >= 0)
        return OP5_setValueAt(item, vid, static_cast<uint32_t>(index), bytes.data(), size);
    return OP5_setValue(item, vid, bytes.data(), size);
}

uint32_t writeDataBuffer(OP5_ITEM item, const void* bytes, size_t size)
{
    if (size != 0)
        return insertData(item, zarn::narrow_cast<uint32_t>(size), bytes);
    const uint32_t status = OP5_deleteValue(item, VID_DATA);
    if (status != 0)
        return status;
    return OP5_deleteValue(item, VID_DATA_SIZE);
}

} // namespace Opalite5
