#include <opalite/OpaliteError.h>

#include <algorithm>

#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"

namespace {

zarn::String storeText(OP5_SESSION session)
{
    const char* text = session ? OP5_lastErrorString(session) : nullptr;
    return text ? zarn::String(zarn::ansiToWide(text)) : zarn::String();
}

int32_t storeCode(OP5_SESSION session)
{
    return session ? OP5_lastError(session) : 0;
}

} // namespace

OpaliteError::OpaliteError(const zarn::String& prefix, OP5_SESSION session)
    : zarn::Exception(prefix + u": " + storeText(session)), code_(storeCode(session))
{
}

OpaliteError::OpaliteError(OP5_SESSION session)
    : zarn::Exception(zarn::translate(u"Opalite Error: ").str() + storeText(session)),
      code_(storeCode(session))
{
}

OpaliteError::OpaliteError(const zarn::String& prefix, const Opalite5::Session& session)
    : OpaliteError(prefix, session.handle())
{
}

OpaliteError::OpaliteError(const Opalite5::Session& session) : OpaliteError(session.handle()) {}

namespace Opalite5 {

UndoSuspendScope::UndoSuspendScope(OP5_SESSION session)
    : session_(session), wasEnabled_(session && OP5_isUndoEnabled(session))
{
    if (wasEnabled_)
        OP5_enableUndo(session_, false);
}

UndoSuspendScope::~UndoSuspendScope()
{
    if (session_)
        OP5_enableUndo(session_, wasEnabled_);
}

} // namespace Opalite5

bool readDataBuffer(OP5_ITEM item, zarn::ByteBuffer& buffer)
{
    uint32_t size = 0;
    if (OP5_getValueSize(item, OP5_VID_DATA_SIZE) != sizeof size ||
        OP5_getValue(item, OP5_VID_DATA_SIZE, &size, sizeof size) != sizeof size)
        size = 0;
    // The count comes from the file; the block itself is what is really there.
    size = std::min(size, OP5_getValueSize(item, OP5_VID_DATA));
    if (size == 0) {
        buffer.resize(0);
        return false;
    }
    buffer.resize(size);
    const uint32_t read = OP5_getValue(item, OP5_VID_DATA, buffer.data(), size);
    buffer.resize(read);
    return read != 0;
}

void logCouldNotDeleteItem(const zarn::String& itemText, int index)
{
    if (zarn::logging::Logger* log = zarn::logging::getLogger())
        log->error("Could not delete item: ", itemText, ": ", index);
}

zarn::String tidText(uint16_t tid)
{
    return zarn::translate(u"TID: %0").arg(static_cast<unsigned>(tid));
}

zarn::String vidText(uint16_t vid)
{
    return zarn::translate(u"VID: %0").arg(static_cast<unsigned>(vid));
}
