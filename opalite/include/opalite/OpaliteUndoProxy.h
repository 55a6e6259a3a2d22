#pragma once
// The setup document's editing proxy: owns the document's store session and a
// current item, and is the one place where the document's edits become undo
// commands. Commands find their items again through it by location.

#include <opalite/ListenerList.h>
#include <opalite/OpaliteLocation.h>
#include <opalite/OpaliteUndoListener.h>
#include <opalite/Session.h>

#include "zarn/base/Signal.h"
#include "zarn/command/MacroCommand.h"
#include "zarn/command/UndoHandler.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class OpaliteUndoCmd;

class OpaliteUndoProxy {
public:
    // A fresh session whose root is the current item; revision 1, recording on.
    OpaliteUndoProxy();
    ~OpaliteUndoProxy();
    OpaliteUndoProxy(const OpaliteUndoProxy&) = delete;
    OpaliteUndoProxy& operator=(const OpaliteUndoProxy&) = delete;

    Opalite5::LegacySession& session() noexcept { return session_; }
    const Opalite5::LegacySession& session() const noexcept { return session_; }
    OP5_ITEM root() const noexcept { return session_.root(); }
    const char* lastErrorString() const noexcept { return session_.lastErrorString(); }

    // Opens the file into a fresh session (the root becomes current); true on
    // the store's status 0.
    bool openFile(const zarn::String& path);
    bool saveFile(const zarn::String& path);
    // Releases the session and the cached locations; every item of the closed
    // session is refused afterwards.
    void close();
    // The current item's data block (VID_DATA, counted by VID_DATA_SIZE). The
    // counted size is bounded by the stored block, so a damaged count cannot
    // make a huge buffer. False and empty when there is no block.
    bool readDataBlock(std::vector<uint8_t>& buffer);

    OP5_ITEM currentItem() const noexcept { return session_.currentItem(); }
    // Refuses a null or detached item and an item of another session.
    bool setCurrentItem(OP5_ITEM item);
    // The interned location of the current item, computed on first demand.
    const OpaliteLocationPtr& location();
    // Makes the item at the location current; OpaliteError when none is there.
    void setLocation(const OpaliteLocationPtr& location);
    void dropLocation() noexcept { location_.reset(); }

    // Counts the changes that reached the store; undo and redo set it back.
    uint64_t revision() const noexcept { return revision_; }
    void setRevision(uint64_t revision) noexcept { revision_ = revision; }

    // Not owned; null records nothing.
    zarn::UndoHandler* undoHandler() const noexcept { return history_; }
    void setUndoHandler(zarn::UndoHandler* history) noexcept { history_ = history; }
    bool isRecording() const noexcept { return recording_; }
    void setRecording(bool recording) noexcept { recording_ = recording; }

    // A command that changed something counts and, while recording with a
    // handler, goes to the handler; any other is destroyed. The edit is made
    // once, by the command's construction. False only when an exception
    // passed: a command the handler refuses (throws) is undone, unheard, so
    // store and revision stay as they were. A handler that declines without
    // an error (a non-strict history while it undoes or redoes) leaves the
    // edit in the store, unrecorded, and the revision counts it.
    bool run(std::unique_ptr<OpaliteUndoCmd> command);

    // A journal keeps the commands made while it is open, so that a step that
    // fails part-way can be taken back whole, whether or not anything records.
    // Journals nest.
    void openJournal();
    // The innermost journal's commands go on as one macro: into the enclosing
    // journal, else to the history while recording, else nowhere (the edits
    // stay in the store). A history that refuses the macro has it undone, and
    // its error goes on.
    void keepJournal();
    // Undoes the innermost journal's commands, newest first, telling the
    // listeners; the revision goes back with them. A command that cannot be
    // undone is logged and the rest are still undone.
    void dropJournal() noexcept;
    bool isJournalOpen() const noexcept { return !journals_.empty(); }

    // The document's edits, each one undoable command at its item (values) or
    // parent (children). The item must be a live item of this session: a
    // null, detached or foreign one is refused with zarn::InternalException
    // before anything changes, so an edit never lands on the previous current
    // item. Store refusals while the command is made throw OpaliteError; the
    // result is that of run().
    bool setValue(OP5_ITEM item, uint16_t vid, const void* data, uint32_t size);
    bool deleteValue(OP5_ITEM item, uint16_t vid);
    bool setUtf16(OP5_ITEM item, uint16_t vid, const std::u16string& text);
    bool setUtf8(OP5_ITEM item, uint16_t vid, const std::string& text);
    bool setRawString(OP5_ITEM item, uint16_t vid, const std::string& text);
    // Size 0 removes the block.
    bool insertData(OP5_ITEM item, uint32_t size, const void* data);
    // The new last child of the TID, or null when it was not kept.
    OP5_ITEM appendItem(OP5_ITEM parent, uint16_t tid);
    // A copy of a live item of any session becomes the last child of its TID.
    bool appendCopyOf(OP5_ITEM parent, OP5_ITEM source);
    // Appends copies of the source's children of one TID (of any session), from
    // the index on, as one step; the number appended, or -1 when the step was refused.
    int32_t appendCopiesOf(OP5_ITEM parent, OP5_ITEM sourceParent, uint16_t tid, int32_t first = 0);
    // Both indexes must name existing children; equal ones change nothing.
    bool moveItem(OP5_ITEM parent, uint16_t tid, int32_t from, int32_t to);
    // An item outside any group (the root) is logged and answered false.
    bool moveCurrentItem(OP5_ITEM item, int32_t to);
    // False when no child is at the index.
    bool deleteItem(OP5_ITEM parent, uint16_t tid, int32_t index);
    // Every child of the TID as one step, in a macro "Delete item blocks (%0)"
    // while recording; false when they were not deleted.
    bool deleteAllItems(OP5_ITEM parent, uint16_t tid);
    // The children of the TID from the index on, as one step; true when there are none.
    bool deleteItemsFrom(OP5_ITEM parent, uint16_t tid, int32_t first);

    // While one is open inside a step, every item appended is new to the
    // step: what is written below it afterwards makes no command of its own,
    // and undoing the append keeps an image of the item with all that, which
    // redo puts back. An import of thousands of items so records one command
    // per item it adds. New items stop being new when the step's commands
    // could stop going to one place (a journal opens or ends, undo or redo
    // runs, the step closes) or an item outside them is removed or moved.
    // Scopes nest; outside an open step or journal they change nothing.
    class NewItemsScope {
    public:
        explicit NewItemsScope(OpaliteUndoProxy& proxy);
        ~NewItemsScope();
        NewItemsScope(const NewItemsScope&) = delete;
        NewItemsScope& operator=(const NewItemsScope&) = delete;

    private:
        OpaliteUndoProxy& proxy_;
    };
    // Every item new to the step is from now on an item like any other.
    void forgetNewItems() noexcept;
    size_t newItemCount() const noexcept { return newItems_.size(); }

    void addListener(OpaliteUndoListener* listener) { listeners_.add(listener); }
    void removeListener(OpaliteUndoListener* listener) { listeners_.remove(listener); }
    void notifyValueChanged(const OpaliteLocationPtr& location, uint16_t vid);
    void notifyItemsRemoved(const OpaliteLocationPtr& location, const TidSpan& span);
    void notifyItemsInserted(const OpaliteLocationPtr& location, const TidSpan& span);
    void notifyItemMoved(const OpaliteLocationPtr& location, const TidSpan& span);

    // Around every undo and redo of a command.
    zarn::Signal<> beginChange;
    zarn::Signal<> endChange;

private:
    // Makes the item current, or throws without touching anything.
    void enter(OP5_ITEM item, const char* operation);
    // The commands of the step still go where they went when the new items
    // began.
    bool newItemsHold() const noexcept;
    // The item is new to the step or lies below one: an edit there needs no
    // command. Forgets the new items when they no longer hold.
    bool withinNewItem(OP5_ITEM item);
    // The edit at an item that is not new: one that removes or moves items
    // ends what was new.
    void recordedStructure() noexcept { forgetNewItems(); }
    // Items removed or moved: what was known of where items lie goes.
    void forgetPlaces() noexcept;

    bool run(std::unique_ptr<OpaliteUndoCmd> command, bool unrecorded);

    Opalite5::LegacySession session_;
    zarn::UndoHandler* history_ = nullptr;
    OpaliteLocationTable locations_;
    OpaliteLocationPtr location_;
    Opalite5::TidPath steps_;
    uint64_t revision_ = 1;
    Opalite5::ListenerList<OpaliteUndoListener> listeners_;
    bool recording_ = true;
    std::vector<std::unique_ptr<zarn::MacroCommand>> journals_;
    int quiet_ = 0; // listeners hear nothing while above 0
    int newItemsDepth_ = 0;
    const zarn::MacroCommand* newItemsJournal_ = nullptr;
    uint64_t newItemsState_ = 0;
    // Each carries the store's mark (OP5_setItemMark), which a write asks
    // for on the item it already reads: no table of a large import's items
    // to look them up in. The list is where forgetting them starts.
    std::vector<OP5_ITEM> newItems_;
    static constexpr uint8_t kNewItem = 1;
    OP5_ITEM lastWithinNew_ = nullptr; // the last item found below a new one
    // The last items found outside every new one (an import appends to a
    // port and to the display in turn): an item that was there before the
    // new ones stays outside them until it is removed or moved.
    std::array<OP5_ITEM, 2> outsideNew_{};
    size_t nextOutside_ = 0;
};
