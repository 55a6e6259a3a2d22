#include <opalite/CopyData.h>

#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"

namespace Opalite5 {

namespace {

void report(const char16_t* text)
{
    zarn::logging::error(zarn::translate(zarn::String(text)));
}

} // namespace

Session makeCopyDataSession()
{
    Session session;
    if (!session.root() || OP5_appendItems(session.root(), TID_COPY_DATA, 1) != 0)
        throw Exception(std::string("Could not add TID_COPY_DATA: ") + session.lastErrorString());
    return session;
}

OP5_ITEM copyDataRoot(const Session& session)
{
    OP5_ITEM root = session.root();
    return root && OP5_getItemCount(root, TID_COPY_DATA) > 0 ? OP5_getItem(root, TID_COPY_DATA, 0) : nullptr;
}

ClipboardDataObject makeClipboardDataObject(Session& session, const std::string& format)
{
    ClipboardDataObject object{format, {}};
    if (session.saveToBuffer(object.bytes) != 0)
        throw zarn::Exception(zarn::String(u"Could not save copy data: ") + zarn::fromUtf8(session.lastErrorString()));
    return object;
}

bool readItemsFromClipboardData(Session& session, const ClipboardDataObject& object, const std::string& format)
{
    if (object.format != format)
        return false;
    if (object.bytes.empty()) {
        report(u"Could not read buffer from data object");
        return false;
    }
    if (session.openFromMemory(object.bytes.data(), object.bytes.size()) != 0) {
        report(u"Opalite could not deserialize data object");
        return false;
    }
    OP5_ITEM root = copyDataRoot(session);
    if (!root || OP5_isItemDetached(root)) {
        report(u"Opalite data does not appear to be valid copy data");
        return false;
    }
    return true;
}

} // namespace Opalite5
