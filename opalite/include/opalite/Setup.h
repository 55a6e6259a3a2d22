#pragma once
// The setup document as the rest of the program sees it: its node tree, its
// undo macros and its change batches. SetupModel is the one implementation.

#include <opalite/SetupNode.h>

#include <opalite5/op5.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/command/MacroCommand.h"
#include "zarn/command/UndoHandler.h"

#include <cstdint>
#include <memory>

// Told when a batch of changes to a document begins and when it has ended.
class SetupUpdateListener {
public:
    virtual ~SetupUpdateListener();
    virtual void updateBegun() = 0;
    virtual void updateEnded() = 0;
};

class Setup : public std::enable_shared_from_this<Setup> {
public:
    Setup(const Setup&) = delete;
    Setup& operator=(const Setup&) = delete;
    virtual ~Setup();

    // The group of the store root's children of the TID, made when missing.
    virtual zarn::RCPtr<SetupGroup> storeRootGroup(uint16_t tid) = 0;
    virtual zarn::RCPtr<SetupItem> storeRootItem() const = 0;
    // The setup item under the store root; null when the document has none.
    virtual zarn::RCPtr<SetupItem> rootItem() const = 0;
    virtual int mode() const = 0;

    // Undo. Without a handler nothing is recorded, but macros still bracket
    // their changes so that listeners hear of them once.
    virtual void setUndoHandler(zarn::UndoHandler* handler) = 0;
    virtual void beginUndoMacro(std::unique_ptr<zarn::MacroCommand> macro) = 0;
    virtual void beginUndoMacro(const zarn::String& name) = 0;
    // Closes the innermost macro, naming it when the name is not empty.
    virtual void endUndoMacro(const zarn::String& name) = 0;
    void endUndoMacro() { endUndoMacro(zarn::String()); }
    // Reopens the newest history entry for more changes when it is a macro.
    virtual bool reopenUndoMacro() = 0;
    // Counted: changes are made but not recorded until the last resume.
    virtual void suspendRecording() = 0;
    virtual void resumeRecording() = 0;
    virtual zarn::UndoHandler* undoHandler() const = 0;
    // Undo or redo is running, or recording is suspended or inhibited.
    virtual bool isUndoExecuting() const = 0;
    // The history's position; 0xFFFFFFFF without a handler.
    virtual uint32_t undoIndex() const = 0;
    virtual void setUndoIndex(int index) = 0;
    virtual void combineUndo(int start, const zarn::String& name) = 0;
    virtual void clearUndoHistory() = 0;

    // Change batches: node events are queued until the outermost end.
    virtual void beginInsert() = 0;
    virtual void endInsert() = 0;
    virtual bool isInserting() const = 0;
    virtual void addUpdateListener(SetupUpdateListener* listener) = 0;
    virtual void removeUpdateListener(SetupUpdateListener* listener) = 0;
    virtual void flushNodeNotifications() = 0;
    // A continuous edit (a drag): one step named after its first command.
    virtual void beginAdjustValue() = 0;
    virtual void endAdjustValue() = 0;

    // The node of a store item of this document; null for a null, detached or
    // foreign handle.
    virtual zarn::RCPtr<SetupItem> itemForHandle(OP5_ITEM handle) const = 0;
    // Counts the changes made or seen through the document.
    virtual uint64_t changeCount() const = 0;

protected:
    Setup() = default;
};
