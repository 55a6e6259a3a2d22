#pragma once
// Owning wrappers over a data-store session: one session is one open document.

#include <opalite5/op5.h>

#include "zarn/base/ByteBuffer.h"
#include "zarn/base/String.h"

#include <opalite/ReadWriteValueMixin.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Opalite5 {

// Raised when the store cannot make a session.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
};

// A parameter record of one kind; every other field zero.
OP5_PARAMS makeParams(uint32_t kind, uint64_t pointer = 0, uint64_t size = 0) noexcept;

// Holds one counted reference to a store session.
class Session {
public:
    // Makes a fresh, empty session.
    Session();
    // Shares an existing session (one more reference); null holds nothing.
    explicit Session(OP5_SESSION shared);
    Session(const Session& other);
    Session& operator=(const Session& other);
    Session(Session&& other) noexcept;
    Session& operator=(Session&& other) noexcept;
    virtual ~Session();

    virtual void close();
    virtual void create();
    // Always opens into a fresh session; the status is the store's, unchanged.
    virtual uint32_t open(const OP5_PARAMS* params);
    virtual uint32_t save(const OP5_PARAMS* params);

    uint32_t saveToFile(const zarn::String& path);
    // A memory image of the document: asks the store for the size, grows the
    // buffer to it and saves into it. The buffer's size is the image's size.
    uint32_t saveToBuffer(zarn::ByteBuffer& buffer);
    uint32_t openFromMemory(const void* bytes, uint64_t size);

    const char* lastErrorString() const noexcept;
    int32_t lastError() const noexcept;

    OP5_SESSION handle() const noexcept { return session_; }
    OP5_ITEM root() const noexcept { return session_ ? OP5_getRoot(session_) : nullptr; }
    explicit operator bool() const noexcept { return session_ != nullptr; }

protected:
    // Closes without virtual dispatch (for destructors).
    void release() noexcept;
    void newSession();

private:
    OP5_SESSION session_ = nullptr;
};

// A session with a current item, the root after every create or open; the
// value accessors of the mixin act on the current item.
class LegacySession : public Session, public ReadWriteValueMixin<LegacySession> {
public:
    LegacySession();
    explicit LegacySession(OP5_SESSION shared);
    LegacySession(const LegacySession& other) = default;
    LegacySession& operator=(const LegacySession& other) = default;
    ~LegacySession() override;

    void close() override;
    void create() override;
    uint32_t open(const OP5_PARAMS* params) override;
    uint32_t save(const OP5_PARAMS* params) override;

    OP5_ITEM currentItem() const noexcept { return current_; }
    void setCurrentItem(OP5_ITEM item) noexcept { current_ = item; }

    // Appends a child of the TID under the current item and makes it current.
    bool appendItem(uint16_t tid);
    // Makes the last child of the TID current; false (unchanged) when none.
    bool enterLastItem(uint16_t tid);
    // Makes current the first output child of the current item whose name
    // equals the text without regard to case (and has its length); false,
    // unchanged, when there is none.
    bool findOutputByName(const zarn::String& name);
    // The current item's name; empty when it has none.
    zarn::String currentName() const;

    // Value operations on the current item, as the typed helpers of the mixin
    // use them.
    uint32_t vidSize(uint16_t vid, uint32_t flags) const noexcept;
    // True when bytes were copied.
    bool getValue(uint16_t vid, void* buffer, uint32_t size) const noexcept;
    // True when the store accepted the value.
    bool setValue(uint16_t vid, const void* buffer, uint32_t size) noexcept;
    bool hasValue(uint16_t vid) const noexcept;
    bool getUtf16(uint16_t vid, std::u16string& text) const;
    bool setUtf16(uint16_t vid, const char16_t* text) noexcept;

private:
    OP5_ITEM current_ = nullptr;
};

// Puts the session's current item back when it leaves scope, unless that
// item is detached by then.
class CursorRestore {
public:
    explicit CursorRestore(LegacySession& session) noexcept : session_(session), saved_(session.currentItem()) {}
    ~CursorRestore()
    {
        if (saved_ && !OP5_isItemDetached(saved_))
            session_.setCurrentItem(saved_);
    }
    CursorRestore(const CursorRestore&) = delete;
    CursorRestore& operator=(const CursorRestore&) = delete;

private:
    LegacySession& session_;
    OP5_ITEM saved_;
};

} // namespace Opalite5
