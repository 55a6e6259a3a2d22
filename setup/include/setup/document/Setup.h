#pragma once
// The setup document as the rest of the program sees it: its node tree, its
// undo macros and its change batches. SetupModel is the one implementation.

#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupParts.h>
#include <opalite/Session.h>

#include <opalite5/op5.h>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/command/MacroCommand.h"
#include "zarn/command/UndoHandler.h"

#include <cstdint>
#include <memory>
#include <vector>

class SetupCheckModel;

namespace zarn::units {
class UnitSystem;
}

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
    // 0 a display setup, 1 a screen package, 2 a locked setup.
    virtual int setupKind() const = 0;
    virtual int mode() const = 0;
    virtual void setAsynchronousUpdates(bool on) = 0;
    virtual bool asynchronousUpdates() const = 0;
    virtual bool isInitialised() const = 0;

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

    // The file.
    virtual void setNotes(const zarn::String& text) = 0;
    virtual zarn::String notes() const = 0;
    // False when the store could not write; zarn::Exception when the written
    // file failed its check or could not replace the old one.
    virtual bool save() = 0;
    virtual bool saveAs(const zarn::String& path) = 0;
    // Writes a copy; the document keeps its path and modified state.
    virtual bool saveCopy(const zarn::String& path) = 0;
    virtual void close() = 0;
    virtual bool isModified() const = 0;
    virtual bool canSaveInPlace() const = 0;
    virtual zarn::String path() const = 0;
    virtual zarn::String fileName() const = 0;
    virtual const DisplayTypeInfo& displayTypeInfo() const = 0;
    // The external-equipment TIDs under the store root, in store order.
    virtual std::vector<uint16_t> equipmentTids() const = 0;
    virtual bool isPredefinedName(const zarn::String& name) const = 0;

    // Channels.
    virtual std::weak_ptr<setupparts::Channel> channelByName(const zarn::String& name) const = 0;
    virtual setupparts::UnifiedChannelModel& channelModel() const = 0;
    virtual std::vector<std::weak_ptr<setupparts::Channel>> channelsOfType(uint32_t type) const = 0;
    virtual std::weak_ptr<setupparts::Channel> addChannel(int kind, const zarn::String& name) = 0;
    virtual std::weak_ptr<setupparts::Channel> addChannelWithTID(uint16_t tid, const zarn::String& name) = 0;
    virtual std::weak_ptr<setupparts::Channel> findChannelOfType(const zarn::String& name, uint32_t type) const = 0;
    virtual std::weak_ptr<setupparts::Channel> channelForItem(const zarn::RCPtr<SetupItem>& item) const = 0;
    virtual zarn::String inputSensorDescription(const zarn::RCPtr<SetupItem>& item) const = 0;

    // Graphics.
    virtual setupparts::GraphicModel& graphicModel() const = 0;
    virtual setupparts::GraphicInputModel& graphicInputModel() const = 0;
    // The graphic of the name, made when there is none.
    virtual zarn::GuardedPtr<setupparts::GraphicSourceBase> graphicForName(const zarn::String& name) = 0;
    virtual zarn::GuardedPtr<setupparts::GraphicSourceBase> findGraphic(const zarn::String& name) const = 0;
    virtual zarn::GuardedPtr<setupparts::GraphicSourceBase> graphicForItem(const zarn::RCPtr<SetupItem>& item) = 0;

    // Units.
    virtual std::shared_ptr<zarn::units::UnitSystem> unitSystem() const = 0;
    // Empty in preview.
    virtual std::shared_ptr<setupparts::UnitPreferencesModel> unitPreferences() const = 0;
    virtual const setupparts::UnitPreferencesModel::Entry&
    unitPreferenceFor(const setupparts::UnitPreferencesModel::Entry& entry) const = 0;
    virtual void applyUnitPreferencesNow() = 0;
    virtual void applyUnitPreferences() = 0;
    virtual bool unitPreferencesAutomatic() const = 0;

    // Screens and the other models.
    virtual zarn::RCPtr<SetupItem> screenPageItem(uint16_t pageId) const = 0;
    virtual setupparts::Screen& screen() const = 0;
    virtual std::shared_ptr<setupparts::ScreenGraphics> screenGraphics() const = 0;
    // The same display type's defaults, for comparisons; made once, not editable.
    virtual std::shared_ptr<Setup> defaultSetup() = 0;
    virtual setupparts::LEDSetup& ledSetup() const = 0;
    virtual SetupCheckModel& setupCheckModel() const = 0;
    virtual setupparts::AlarmTriggerModel& alarmTriggerModel() const = 0;
    virtual setupparts::TagDefinitionsModel& tagDefinitionsModel() = 0;
    virtual void reduceToScreenPackage(uint16_t pageId) = 0;
    virtual void collectUsedCharacters(std::vector<char32_t>& result) const = 0;
    // The font item of the file, new or already present.
    virtual zarn::RCPtr<SetupItem> embedFont(const zarn::String& path) = 0;
    virtual bool eraseFont(const zarn::String& name) = 0;
    // Another reference to the document's store session.
    virtual Opalite5::Session session() const = 0;

protected:
    Setup() = default;
};
