#pragma once
// The open setup document: owns the store session (through its editing
// proxy), the node tree that mirrors it, and the bond to the undo history.
// Every write of a node comes here and becomes one undoable store command;
// after undo and redo the proxy tells the document, which brings the tree
// back in step and raises the node events.

#include <opalite/ListenerList.h>
#include <opalite/OpaliteUndoListener.h>
#include <opalite/OpaliteUndoProxy.h>
#include <opalite/Setup.h>
#include <opalite/SetupNodeEvent.h>
#include <opalite/SetupReferenceIndex.h>
#include <opalite/SetupUndoScope.h>

#include "zarn/base/String.h"
#include "zarn/command/UndoHandler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SetupGroupImpl;
class SetupItemImpl;

class SetupModel final : public Setup, public OpaliteUndoListener, public zarn::UndoHandlerListener {
public:
    enum Mode { ModeDocument = 0, ModeDefault = 1, ModePreview = 2, ModeNew = 3 };

    // Opens a setup file; InvalidSetupFileException when the store cannot.
    static std::shared_ptr<SetupModel> create(const zarn::String& path);
    static std::shared_ptr<SetupModel> createPreview(const zarn::String& path);

    ~SetupModel() override;

    // Labelled opener of an edit's undo step: inactive while undo runs or when
    // a macro is already open (the edit joins it and the outer label wins).
    // The label is translated.
    static SetupUndoScope UndoScope(Setup& setup, const char* label);
    static SetupUndoScope UndoScope(const zarn::RCPtr<SetupItem>& item, const char* label);

    // Setup
    zarn::RCPtr<SetupGroup> storeRootGroup(uint16_t tid) override;
    zarn::RCPtr<SetupItem> storeRootItem() const override;
    zarn::RCPtr<SetupItem> rootItem() const override;
    int mode() const override { return mode_; }
    void setUndoHandler(zarn::UndoHandler* handler) override;
    void beginUndoMacro(std::unique_ptr<zarn::MacroCommand> macro) override;
    void beginUndoMacro(const zarn::String& name) override;
    using Setup::endUndoMacro;
    void endUndoMacro(const zarn::String& name) override;
    bool reopenUndoMacro() override;
    void suspendRecording() override;
    void resumeRecording() override;
    zarn::UndoHandler* undoHandler() const override { return history_; }
    bool isUndoExecuting() const override;
    uint32_t undoIndex() const override;
    void setUndoIndex(int index) override;
    void combineUndo(int start, const zarn::String& name) override;
    void clearUndoHistory() override;
    void beginInsert() override;
    void endInsert() override;
    bool isInserting() const override { return insertDepth_ != 0; }
    void addUpdateListener(SetupUpdateListener* listener) override { updateListeners_.add(listener); }
    void removeUpdateListener(SetupUpdateListener* listener) override { updateListeners_.remove(listener); }
    void flushNodeNotifications() override;
    void beginAdjustValue() override;
    void endAdjustValue() override;
    zarn::RCPtr<SetupItem> itemForHandle(OP5_ITEM handle) const override;
    // The node layer's name for the same lookup.
    zarn::RCPtr<SetupItem> itemFor(OP5_ITEM handle) const { return itemForHandle(handle); }
    uint64_t changeCount() const override { return lastSeen_; }

    OpaliteUndoProxy& proxy() noexcept { return proxy_; }
    const OpaliteUndoProxy& proxy() const noexcept { return proxy_; }
    OP5_ITEM storeRoot() const noexcept { return proxy_.root(); }
    const zarn::String& path() const noexcept { return path_; }
    bool isInitialised() const noexcept { return initialised_; }
    bool automaticFixesApplied() const noexcept { return automaticFixes_; }
    // Rebuilds the node tree from the store.
    void loadNodeStructure();
    // Null before the tree is built.
    SetupReferenceIndex* referenceIndex() const noexcept { return referenceIndex_.get(); }

    // The node layer's writes. Each makes one store command through the proxy
    // and answers false when the store or the proxy refused (nothing changed).
    // The new item's handle; OpaliteError when the store refuses the append.
    OP5_ITEM appendItem(SetupItemImpl& node, uint16_t tid);
    // The node of the new last child of the source's TID; zarn::InternalException
    // "SetupModel::appendCopyOf failed" when refused.
    zarn::RCPtr<SetupItem> appendCopyOf(SetupItemImpl& node, OP5_ITEM source);
    bool deleteItems(SetupItemImpl& node, uint16_t tid);
    bool deleteItem(SetupItemImpl& node, uint16_t tid, int index);
    // Moves the store item to the index inside its group.
    bool moveItem(OP5_ITEM item, int index);
    bool deleteValue(SetupItemImpl& node, uint16_t vid);
    bool setValue(SetupItemImpl& node, uint16_t vid, const void* bytes, uint32_t size);
    bool setData(SetupItemImpl& node, uint32_t size, const void* bytes);
    bool setUtf16(SetupItemImpl& node, uint16_t vid, const char16_t* text);
    bool setUtf8(SetupItemImpl& node, uint16_t vid, const char* text);
    bool setRawString(SetupItemImpl& node, uint16_t vid, const char* text);

    // Queues the event while a batch is open, else delivers it at once.
    void postNodeEvent(const SetupNodeEvent& event);
    const SetupNodeEventQueue& pendingNodeEvents() const noexcept { return queue_; }

    // OpaliteUndoListener: the store changed under the tree by undo or redo.
    void valueChanged(const OpaliteLocationPtr& location, uint16_t vid) override;
    void itemsRemoved(const OpaliteLocationPtr& location, const TidSpan& span) override;
    void itemsInserted(const OpaliteLocationPtr& location, const TidSpan& span) override;
    void itemMoved(const OpaliteLocationPtr& location, const TidSpan& span) override;

    // zarn::UndoHandlerListener: the history runs commands.
    void onBeginNotifyScope() override { beginInsert(); }
    void onEndNotifyScope() override { endInsert(); }

private:
    SetupModel(const zarn::String& path, int mode);
    void init();
    // Refused while undo runs; opens the batch, then the history's macro.
    template <class Open>
    void openMacro(Open&& open);
    void checkNotificationDepth();
    void warnWithoutMacro() const;
    void applyAutomaticFixesLabel();
    SetupItemImpl* nodeAt(const OpaliteLocationPtr& location) const;
    SetupGroupImpl* childGroupAt(const OpaliteLocationPtr& location, uint32_t tid);
    // Makes the command at the node's store item and hands it to the proxy;
    // a refused item or a command that throws gives false.
    template <class Command, class... Args>
    bool run(OP5_ITEM at, Args&&... args);

    std::unique_ptr<SetupReferenceIndex> referenceIndex_;
    zarn::RCPtr<SetupGroupImpl> rootGroup_;
    zarn::RCPtr<SetupItemImpl> storeRootNode_;
    zarn::RCPtr<SetupItemImpl> rootNode_;
    zarn::UndoHandler* history_ = nullptr;
    OpaliteUndoProxy proxy_;
    uint16_t setupKindTid_ = 23;
    uint64_t lastSeen_ = 1;
    uint64_t saved_ = 1;
    zarn::String path_;
    int mode_ = ModeDocument;
    uint64_t insertDepth_ = 0;
    SetupNodeEventQueue queue_;
    int32_t inhibit_ = 0;
    int32_t recordingOff_ = 0;
    bool changedDuringInsert_ = false;
    bool automaticFixes_ = false;
    bool initialised_ = false;
    uint32_t notificationDepth_ = 0;
    int32_t endInsertNotificationDepth_ = 0;
    Opalite5::ListenerList<SetupUpdateListener> updateListeners_;
    zarn::MacroCommand* adjustMacro_ = nullptr;
    std::vector<uint16_t> scratch_;
};
