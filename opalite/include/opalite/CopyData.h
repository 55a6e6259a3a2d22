#pragma once
// Copy data: items copied into a small store document of their own, whose
// root holds one copy-data item with the copies under it. The saved document
// is what travels on the clipboard (zarn::Clipboard) under a format its
// caller names. The other form is the item text: one item with its values and
// children as the store-tree XML document, put on the clipboard as text.
//
// What goes wrong with copy data is reported, never thrown: "Could not find
// copy data root", "Could not read buffer from data object", "Opalite could
// not deserialize data object", "Opalite data does not appear to be valid copy
// data". The program sends the reports to its message list.

#include <opalite/Session.h>

#include "zarn/base/ByteBuffer.h"
#include "zarn/base/String.h"

#include <functional>
#include <string>

namespace Opalite5 {

// The clipboard data object as bytes: the format it is offered under and
// the saved document.
struct ClipboardDataObject {
    std::string format;
    zarn::ByteBuffer bytes;
};

// Where the reports go; null sends them to the log again.
using CopyDataReporter = std::function<void(const zarn::String&)>;
void setCopyDataReporter(CopyDataReporter reporter);

// A fresh session with one copy-data item under its root. Opalite5::Exception
// when the store cannot make either.
Session makeCopyDataSession();

// The first copy-data item under the session's root; null when it has none.
OP5_ITEM copyDataRoot(const Session& session);

// The session saved into a data object of the format. zarn::Exception
// "Could not save copy data: ..." when the store cannot save it.
ClipboardDataObject makeClipboardDataObject(Session& session, const std::string& format);

// Appends a copy of the item (with its subtree) under the copy-data root;
// false, with "Could not find copy data root" reported and nothing copied,
// when the session has no live one, or when the store refused the copy.
bool addItemToCopyData(Session& session, OP5_ITEM item);

// Puts the saved session on the installed clipboard as data of the format;
// false, the clipboard as it was, when there is none or it refused the data.
// zarn::Exception "Could not save copy data: ..." when the store cannot save it.
bool writeCopyDataToClipboard(Session& session, const std::string& format);
// Replaces the session by the clipboard's data of the format. False without a
// report when there is no clipboard or it offers no data of the format; false
// with the report when the data are no valid copy data.
bool readCopyDataFromClipboard(Session& session, const std::string& format);

// The item's text: its store-tree XML document (the root element "opalite"
// for a session root).
zarn::String writeItemsAsText(OP5_ITEM item);

// Replaces the session's content by the object's bytes. False, with the
// reason reported, when the object holds no bytes, is no store document or
// holds no live copy-data item (an object of another format is no report);
// the session is then empty or holds what the bytes held.
bool readItemsFromClipboardData(Session& session, const ClipboardDataObject& object, const std::string& format);

} // namespace Opalite5
