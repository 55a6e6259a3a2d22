#pragma once
// The store-level undo hook: installed on a session, it turns every mutating
// store call into a command that performs the change, keeps what it needs to
// reverse it and goes to an undo handler. Removed items are detached, not
// deleted, so that the commands can bring them back by handle.

#include <opalite/ListenerList.h>
#include <opalite/Session.h>

#include <opalite5/op5.h>

#include "zarn/command/UndoHandler.h"

#include <cstdint>
#include <memory>

namespace Opalite5 {

// A run of items of one group, first to last inclusive.
struct ItemSpan {
    OP5_GROUP group = nullptr;
    int32_t first = -1;
    int32_t last = -1;
    friend bool operator==(const ItemSpan&, const ItemSpan&) = default;
};

// The span of one item at its present index (-1 for the root).
ItemSpan itemSpan(OP5_ITEM item);

class UndoListener {
public:
    virtual ~UndoListener();
    virtual void valueChanged(OP5_ITEM item, uint16_t vid) = 0;
    virtual void itemsRemoved(const ItemSpan& span) = 0;
    virtual void itemsInserted(const ItemSpan& span) = 0;
    virtual void itemMoved(OP5_ITEM item, int32_t formerIndex) = 0;
    virtual void tidChanged(OP5_ITEM item, uint16_t formerTid) = 0;
    virtual void beforeUndo() {}
    virtual void afterUndo() {}
    virtual void beforeRedo() {}
    virtual void afterRedo() {}
};

class UndoCmd;

class Undo : public IUndoHook {
public:
    // Installs itself on the session, which it keeps alive.
    explicit Undo(const Session& session);
    // Removes itself from the session; with a handler attached, clears it, so
    // that no command outlives the hook.
    ~Undo() override;
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;

    OP5_SESSION session() const noexcept { return session_.handle(); }
    zarn::UndoHandler* undoHandler() const noexcept { return history_; }
    void setUndoHandler(zarn::UndoHandler* history) noexcept { history_ = history; }
    // Set while the hook itself is being destroyed.
    bool isClosing() const noexcept { return closing_; }
    // A handler is attached and not executing commands.
    bool isRecording() const;

    void addListener(UndoListener* listener) { listeners_.add(listener); }
    void removeListener(UndoListener* listener) { listeners_.remove(listener); }
    void valueChanged(OP5_ITEM item, uint16_t vid);
    void itemsRemoved(const ItemSpan& span);
    void itemsInserted(const ItemSpan& span);
    void itemMoved(OP5_ITEM item, int32_t formerIndex);
    void tidChanged(OP5_ITEM item, uint16_t formerTid);
    void beforeUndo();
    void afterUndo();
    void beforeRedo();
    void afterRedo();

    // IUndoHook
    uint32_t setValue(OP5_ITEM item, uint16_t vid, const void* bytes, uint32_t size) override;
    uint32_t setValueAt(OP5_ITEM item, uint16_t vid, uint32_t index, const void* bytes, uint32_t size) override;
    uint32_t deleteValue(OP5_ITEM item, uint16_t vid) override;
    uint32_t allocData(OP5_ITEM item, uint32_t size) override;
    uint32_t insertData(OP5_ITEM item, const OP5_PARAMS* source, uint32_t flags) override;
    uint32_t writeValue(OP5_ITEM item, uint16_t vid, uint32_t offset, const void* bytes, uint32_t size) override;
    uint32_t setUtf8(OP5_ITEM item, uint16_t vid, const char* text) override;
    uint32_t setUtf16(OP5_ITEM item, uint16_t vid, const char16_t* text) override;
    uint32_t appendItems(OP5_ITEM parent, uint16_t tid, uint32_t count) override;
    OP5_ITEM copyItem(OP5_ITEM source, OP5_ITEM parent) override;
    uint32_t copyValue(uint16_t vid, OP5_ITEM source, OP5_ITEM target) override;
    uint32_t copyValues(OP5_ITEM source, OP5_ITEM target) override;
    uint32_t copyContents(OP5_ITEM source, OP5_ITEM target) override;
    uint32_t changeTid(OP5_ITEM item, uint16_t tid) override;
    OP5_ITEM createReference(OP5_ITEM item, uint16_t rid, uint16_t keyVid, OP5_ITEM target) override;
    uint32_t removeReference(OP5_ITEM item, uint16_t rid) override;
    uint32_t deleteItem(OP5_ITEM item) override;
    uint32_t detachItem(OP5_ITEM item) override;
    uint32_t deleteItems(OP5_ITEM parent, uint16_t tid) override;
    uint32_t restoreItem(OP5_ITEM item) override;
    uint32_t moveItem(OP5_ITEM item, int32_t index) override;

    // Hands a command that succeeded and changed something to the handler;
    // destroys any other.
    void recordCommand(std::unique_ptr<UndoCmd> command);

private:

    Session session_;
    zarn::UndoHandler* history_ = nullptr;
    ListenerList<UndoListener> listeners_;
    bool closing_ = false;
};

} // namespace Opalite5
