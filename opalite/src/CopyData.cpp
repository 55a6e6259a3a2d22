#include <opalite/CopyData.h>

#include <opalite/ItemXmlWriter.h>

#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/os/Clipboard.h"

#include <mutex>
#include <utility>

namespace Opalite5 {

namespace {

std::mutex& reporterLock()
{
    static std::mutex lock;
    return lock;
}

CopyDataReporter& installedReporter()
{
    static CopyDataReporter reporter;
    return reporter;
}

void report(const char16_t* text)
{
    const zarn::String translated = zarn::translate(zarn::String(text)).str();
    CopyDataReporter reporter;
    {
        std::lock_guard lock(reporterLock());
        reporter = installedReporter();
    }
    if (reporter)
        reporter(translated);
    else
        zarn::logging::error(translated);
}

bool isLiveCopyDataRoot(OP5_ITEM root)
{
    return root && !OP5_isItemDetached(root);
}

} // namespace

void setCopyDataReporter(CopyDataReporter reporter)
{
    std::lock_guard lock(reporterLock());
    installedReporter() = std::move(reporter);
}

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

bool addItemToCopyData(Session& session, OP5_ITEM item)
{
    OP5_ITEM root = copyDataRoot(session);
    if (!isLiveCopyDataRoot(root)) {
        report(u"Could not find copy data root");
        return false;
    }
    return item && !OP5_isItemDetached(item) && OP5_copyItem(item, root) != nullptr;
}

ClipboardDataObject makeClipboardDataObject(Session& session, const std::string& format)
{
    ClipboardDataObject object{format, {}};
    if (session.saveToBuffer(object.bytes) != 0)
        throw zarn::Exception(zarn::String(u"Could not save copy data: ") + zarn::fromUtf8(session.lastErrorString()));
    return object;
}

bool writeCopyDataToClipboard(Session& session, const std::string& format)
{
    zarn::Clipboard* clipboard = zarn::Clipboard::installed();
    if (!clipboard)
        return false;
    const ClipboardDataObject object = makeClipboardDataObject(session, format);
    return clipboard->write(object.format, object.bytes);
}

bool readCopyDataFromClipboard(Session& session, const std::string& format)
{
    zarn::Clipboard* clipboard = zarn::Clipboard::installed();
    ClipboardDataObject object{format, {}};
    // A clipboard that offers nothing of the format, or no longer when it is
    // fetched, has nothing to read: no report.
    if (!clipboard || !clipboard->read(format, object.bytes))
        return false;
    return readItemsFromClipboardData(session, object, format);
}

zarn::String writeItemsAsText(OP5_ITEM item)
{
    zarn::String text;
    itemToXmlText(item, text);
    return text;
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
    if (!isLiveCopyDataRoot(copyDataRoot(session))) {
        report(u"Opalite data does not appear to be valid copy data");
        return false;
    }
    return true;
}

} // namespace Opalite5
