#pragma once
// Small shared pieces of the store binding: the error that carries the store's
// own explanation, the scope that stops undo recording, the data-buffer reader.

#include <opalite/Session.h>

#include "zarn/base/ByteBuffer.h"
#include "zarn/base/Exception.h"
#include "zarn/base/String.h"

#include <cstdint>

// A failed store call, with the store's last error of the session it ran on.
class OpaliteError : public zarn::Exception {
public:
    // prefix + ": " + the store's text.
    OpaliteError(const zarn::String& prefix, const Opalite5::Session& session);
    // "Opalite Error: " + the store's text.
    explicit OpaliteError(const Opalite5::Session& session);
    OpaliteError(const zarn::String& prefix, OP5_SESSION session);
    explicit OpaliteError(OP5_SESSION session);
    OpaliteError(const OpaliteError&) = default;

    int32_t code() const noexcept { return code_; }

private:
    int32_t code_ = 0;
};

namespace Opalite5 {

// Switches the session's undo recording off for its lifetime and restores the
// flag it found.
class UndoSuspendScope {
public:
    explicit UndoSuspendScope(const Session& session) : UndoSuspendScope(session.handle()) {}
    explicit UndoSuspendScope(OP5_SESSION session);
    ~UndoSuspendScope();
    UndoSuspendScope(const UndoSuspendScope&) = delete;
    UndoSuspendScope& operator=(const UndoSuspendScope&) = delete;

private:
    OP5_SESSION session_;
    bool wasEnabled_;
};

} // namespace Opalite5

// The item's data buffer (VID_DATA, counted by VID_DATA_SIZE). False and an
// empty buffer when the item has none.
bool readDataBuffer(OP5_ITEM item, zarn::ByteBuffer& buffer);

// "Could not delete item: <item text>: <index>" at error level.
void logCouldNotDeleteItem(const zarn::String& itemText, int index);

// Identifier texts for labels: "TID: %0", "VID: %0".
zarn::String tidText(uint16_t tid);
zarn::String vidText(uint16_t vid);
