#pragma once
// Copy data: items copied into a small store document of their own, whose
// root holds one copy-data item with the copies under it. The saved document
// is what travels on the clipboard under a format its caller names; here it
// is only bytes, so that the window layer wraps them in its data object.

#include <opalite/Session.h>

#include "zarn/base/ByteBuffer.h"

#include <string>

namespace Opalite5 {

// The clipboard data object as bytes: the format it is offered under and
// the saved document.
struct ClipboardDataObject {
    std::string format;
    zarn::ByteBuffer bytes;
};

// A fresh session with one copy-data item under its root. Opalite5::Exception
// when the store cannot make either.
Session makeCopyDataSession();

// The first copy-data item under the session's root; null when it has none.
OP5_ITEM copyDataRoot(const Session& session);

// The session saved into a data object of the format. zarn::Exception
// "Could not save copy data: ..." when the store cannot save it.
ClipboardDataObject makeClipboardDataObject(Session& session, const std::string& format);

// Replaces the session's content by the object's bytes. False, with the
// reason logged, when the object is of another format, holds no bytes, is no
// store document or holds no live copy-data item; the session is then empty
// or holds what the bytes held.
bool readItemsFromClipboardData(Session& session, const ClipboardDataObject& object, const std::string& format);

} // namespace Opalite5
