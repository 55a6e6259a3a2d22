#include <opalite/StateItems.h>

#include <opalite/OpaliteError.h>

#include "zarn/base/Format.h"

namespace Opalite5::detail {

StateImageWriter::StateImageWriter() = default;

void StateImageWriter::add(OP5_ITEM state)
{
    // A state missing from the image would be removed from the item it is
    // loaded into.
    if (!OP5_copyItem(state, session_.root()))
        throw OpaliteError(zarn::translate(u"Could not copy state item").str(), session_);
}

zarn::Variant StateImageWriter::finish()
{
    zarn::ByteBuffer image;
    if (session_.saveToBuffer(image) != 0)
        throw OpaliteError(zarn::translate(u"Could not save state items").str(), session_);
    return zarn::Variant(zarn::Variant::Bytes(image.data(), image.data() + image.size()));
}

void openStateImage(LegacySession& image, const zarn::Variant& value)
{
    const zarn::Variant::Bytes bytes = value.toBytes();
    // Bytes that are no image would open as an empty root and remove every state.
    if (image.openFromMemory(bytes.data(), bytes.size()) != 0)
        throw OpaliteError(zarn::translate(u"Could not read state items").str(), image);
}

uint16_t idOf(OP5_ITEM item, uint16_t vid) noexcept
{
    uint16_t id = 0;
    return OP5_getValue(item, vid, &id, sizeof id) == sizeof id ? id : 0;
}

} // namespace Opalite5::detail
