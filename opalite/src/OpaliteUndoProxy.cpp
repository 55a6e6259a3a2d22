/*
 * Edits a document so that the changes can be undone. An edit function makes its target current,
 * asks whether it lies within an item new to the running step, builds a command whose constructor
 * changes the store, and hands it to run(). That passes the command to the innermost journal or
 * else to the history, and keeps the revision in line with the store. Writes below a new item stay
 * unrecorded, because the command that added the item saves it whole on undo. The marks and caches
 * behind this are dropped when the step they belong to may have changed.
 */
#include <opalite/OpaliteUndoProxy.h>

#include <opalite/OpaliteError.h>
#include <opalite/OpaliteUndoCmd.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"

#include <algorithm>
#include <cstring>
#include <exception>

OpaliteUndoListener::~OpaliteUndoListener() = default;

OpaliteUndoProxy::OpaliteUndoProxy() = default;

OpaliteUndoProxy::~OpaliteUndoProxy() = default;

// Takes only attached items of this session; on false nothing has changed. Setting the item that
// is already current keeps the cached location.
bool OpaliteUndoProxy::setCurrentItem(OP5_ITEM item)
{
    if (!item || OP5_isItemDetached(item) || OP5_getItemSession(item) != session_.handle())
        return false;
    if (item == session_.currentItem())
        return true;
    // The cached path belongs to the former item. location() works out the new one when it is next
    // asked.
    location_.reset();
    session_.setCurrentItem(item);
    return true;
}

const OpaliteLocationPtr& OpaliteUndoProxy::location()
{
    if (!location_) {
        Opalite5::tidPath(session_.currentItem(), steps_);
        location_ = locations_.intern(steps_);
    }
    return location_;
}

// The same pointer as the cached one means that the session already stands there, which spares
// resolving the path. A null location, or one that resolves to nothing, throws and leaves the
// current item as it was.
void OpaliteUndoProxy::setLocation(const OpaliteLocationPtr& location)
{
    if (location && location == location_)
        return;
    OP5_ITEM item = location ? location->resolve(session_.handle()) : nullptr;
    if (!item)
        throw OpaliteError(session_);
    session_.setCurrentItem(item);
    location_ = location;
}

bool OpaliteUndoProxy::openFile(const zarn::String& path)
{
    const std::u16string wide(path);
    // The parameters carry only the address of the characters, so wide has to live until open()
    // has returned.
    const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(wide.c_str()));
    // Whatever the outcome, the session is a new one: nothing cached holds.
    location_.reset();
    forgetNewItems();
    return session_.open(&params) == 0;
}

bool OpaliteUndoProxy::saveFile(const zarn::String& path)
{
    return session_.saveToFile(path) == 0;
}

void OpaliteUndoProxy::close()
{
    // Has to come before the session closes, as it clears marks through item handles of that
    // session.
    forgetNewItems();
    session_.close();
    location_.reset();
    locations_ = OpaliteLocationTable();
    steps_.clear();
}

// Reads the smaller of the stated size and the real one: 1000 stated over a block of 600 reads
// 600, and 200 stated reads 200. A stated size that is missing or not exactly four bytes wide
// counts as 0, which gives false and an empty buffer.
bool OpaliteUndoProxy::readDataBlock(std::vector<uint8_t>& buffer)
{
    OP5_ITEM item = session_.currentItem();
    uint32_t size = 0;
    if (!item || OP5_getValueSize(item, VID_DATA_SIZE) != sizeof size ||
        OP5_getValue(item, VID_DATA_SIZE, &size, sizeof size) != sizeof size)
        size = 0;
    // The count comes from the file; the block itself is what is really there.
    size = std::min(size, OP5_getValueSize(item, VID_DATA));
    if (size == 0) {
        buffer.clear();
        return false;
    }
    buffer.resize(size);
    const uint32_t read = OP5_getValue(item, VID_DATA, buffer.data(), size);
    // The read may deliver less than was asked for, and the buffer must not end in zeros that were
    // never in the store.
    buffer.resize(read);
    return read != 0;
}

// The commands take their location from the proxy when they are built, so the target has to be
// current by then. A handle that is refused throws before anything is edited.
void OpaliteUndoProxy::enter(OP5_ITEM item, const char* operation)
{
    if (!setCurrentItem(item))
        throw zarn::InternalException(
            zarn::format(u"OpaliteUndoProxy::%0: the item is not a live item of this document").arg(operation));
}

bool OpaliteUndoProxy::setValue(OP5_ITEM item, uint16_t vid, const void* data, uint32_t size)
{
    // No bytes would remove the value: that is deleteValue's business.
    if (!data || size == 0)
        throw zarn::InternalException(zarn::String(u"OpaliteUndoProxy::setValue: no value given"));
    enter(item, "setValue");
    // No command is built in this branch: the bytes go straight to the store and count as one
    // revision. Undoing the append of the surrounding item covers them.
    if (withinNewItem(item)) {
        // The store's value as it is: an unchanged one counts for nothing.
        if (OP5_getValueSize(item, vid) == size) {
            // Up to 64 bytes are compared on the stack; only larger values cost an allocation.
            uint8_t small[64];
            std::vector<uint8_t> large;
            uint8_t* held = small;
            if (size > sizeof small) {
                large.resize(size);
                held = large.data();
            }
            if (OP5_getValue(item, vid, held, size) == size && std::memcmp(held, data, size) == 0)
                return true;
        }
        if (OP5_setValue(item, vid, data, size) != 0)
            throw OpaliteError(zarn::translate(u"OpaliteUndoCmdInsertValue: failed"), session_);
        ++revision_;
        return true;
    }
    return run(std::make_unique<OpaliteUndoCmdInsertValue>(*this, vid, data, size), false);
}

bool OpaliteUndoProxy::deleteValue(OP5_ITEM item, uint16_t vid)
{
    enter(item, "deleteValue");
    // The command is built even for an unrecorded edit, because its constructor is what changes
    // the store; run() then lets it go. The text, data and copy functions below work the same way.
    const bool unrecorded = withinNewItem(item);
    return run(std::make_unique<OpaliteUndoCmdDeleteValue>(*this, vid), unrecorded);
}

bool OpaliteUndoProxy::setUtf16(OP5_ITEM item, uint16_t vid, const std::u16string& text)
{
    enter(item, "setUtf16");
    const bool unrecorded = withinNewItem(item);
    return run(std::make_unique<OpaliteUndoCmdInsertStringUTF16>(*this, vid, text), unrecorded);
}

bool OpaliteUndoProxy::setUtf8(OP5_ITEM item, uint16_t vid, const std::string& text)
{
    enter(item, "setUtf8");
    const bool unrecorded = withinNewItem(item);
    return run(std::make_unique<OpaliteUndoCmdInsertStringUTF8>(*this, vid, text), unrecorded);
}

bool OpaliteUndoProxy::setRawString(OP5_ITEM item, uint16_t vid, const std::string& text)
{
    enter(item, "setRawString");
    const bool unrecorded = withinNewItem(item);
    return run(std::make_unique<OpaliteUndoCmdInsertStringRaw>(*this, vid, text), unrecorded);
}

bool OpaliteUndoProxy::insertData(OP5_ITEM item, uint32_t size, const void* data)
{
    if (size != 0 && !data)
        throw zarn::InternalException(zarn::String(u"OpaliteUndoProxy::insertData: no data given"));
    enter(item, "insertData");
    const bool unrecorded = withinNewItem(item);
    return run(std::make_unique<OpaliteUndoCmdInsertData>(*this, size, data), unrecorded);
}

OP5_ITEM OpaliteUndoProxy::appendItem(OP5_ITEM parent, uint16_t tid)
{
    enter(parent, "appendItem");
    // The count before the append is the index of the item to come: with 3 present, the new one is
    // found at 3.
    const auto count = static_cast<int32_t>(OP5_getItemCount(parent, tid));
    if (withinNewItem(parent)) {
        if (OP5_appendItems(parent, tid, 1) != 0)
            throw OpaliteError(session_);
        ++revision_;
        return OP5_getItem(parent, tid, count);
    }
    auto command = std::make_unique<OpaliteUndoCmdAppendItem>(*this, tid);
    const bool isNew = newItemsHold();
    // Later writes below this item will go unrecorded, so its undo has to save the content. The
    // flag must be set now, while the command has not been handed over.
    if (isNew)
        command->keepContent();
    if (!run(std::move(command), false))
        return nullptr;
    OP5_ITEM item = OP5_getItem(parent, tid, count);
    if (item && isNew) {
        // withinNewItem() looks for the mark, and the list lets forgetNewItems() find the marked
        // items again to clear them.
        OP5_setItemMark(item, kNewItem);
        newItems_.push_back(item);
        // What is written next mostly goes into the item just added.
        lastWithinNew_ = item;
    }
    return item;
}

bool OpaliteUndoProxy::appendCopyOf(OP5_ITEM parent, OP5_ITEM source)
{
    if (!source || OP5_isItemDetached(source))
        throw zarn::InternalException(zarn::String(u"OpaliteUndoProxy::appendCopyOf: the source is not a live item"));
    enter(parent, "appendCopyOf");
    const bool unrecorded = withinNewItem(parent);
    return run(std::make_unique<OpaliteUndoCmdInsertItemFrom>(*this, source), unrecorded);
}

int32_t OpaliteUndoProxy::appendCopiesOf(OP5_ITEM parent, OP5_ITEM sourceParent, uint16_t tid, int32_t first)
{
    if (!sourceParent || OP5_isItemDetached(sourceParent))
        throw zarn::InternalException(zarn::String(u"OpaliteUndoProxy::appendCopiesOf: the source is not a live item"));
    enter(parent, "appendCopiesOf");
    const bool unrecorded = withinNewItem(parent);
    auto command = std::make_unique<OpaliteUndoCmdInsertItemsFrom>(*this, sourceParent, tid, first);
    // Read before the command is moved away. The result can then tell a step that copied 0 items
    // from a failed one, which gives -1.
    const int32_t count = command->count();
    return run(std::move(command), unrecorded) ? count : -1;
}

bool OpaliteUndoProxy::moveItem(OP5_ITEM parent, uint16_t tid, int32_t from, int32_t to)
{
    enter(parent, "moveItem");
    // The command keeps 16-bit indexes: anything else is refused, not cut.
    const auto count = static_cast<int64_t>(OP5_getItemCount(parent, tid));
    const auto inRange = [count](int32_t index) { return index >= 0 && index < count && index <= UINT16_MAX; };
    if (!inRange(from) || !inRange(to))
        throw zarn::InternalException(zarn::format(u"OpaliteUndoProxy::moveItem: index out of range (%0 to %1 of %2)")
                                          .arg(from)
                                          .arg(to)
                                          .arg(count));
    if (from == to)
        return true;
    const bool unrecorded = withinNewItem(parent);
    if (!unrecorded)
        recordedStructure();
    // Comes after withinNewItem(), which may fill these caches itself, and before the command
    // changes the store.
    forgetPlaces();
    return run(std::make_unique<OpaliteUndoCmdMoveItem>(*this, tid, static_cast<uint16_t>(from),
                                                        static_cast<uint16_t>(to)),
               unrecorded);
}

bool OpaliteUndoProxy::moveCurrentItem(OP5_ITEM item, int32_t to)
{
    enter(item, "moveCurrentItem");
    int32_t index = -1;
    const uint16_t tid = OP5_getTid(item, &index);
    if (tid == 0) {
        zarn::logging::error("OpaliteUndoProxy::moveCurrentItem: Could not get parent TID/index");
        return false;
    }
    // moveItem() makes the parent current, so the proxy no longer stands on the moved item
    // afterwards.
    return moveItem(OP5_getParent(item), tid, index, to);
}

bool OpaliteUndoProxy::deleteItem(OP5_ITEM parent, uint16_t tid, int32_t index)
{
    enter(parent, "deleteItem");
    // Nothing there is nothing done, not a success.
    if (!Opalite5::childAt(parent, tid, index))
        return false;
    const bool unrecorded = withinNewItem(parent);
    if (!unrecorded)
        recordedStructure();
    forgetPlaces();
    return run(std::make_unique<OpaliteUndoCmdDeleteItem>(*this, tid, index), unrecorded);
}

bool OpaliteUndoProxy::deleteAllItems(OP5_ITEM parent, uint16_t tid)
{
    return deleteItemsFrom(parent, tid, 0);
}

// Deletes the children from first to the end. Nothing to delete is a success here, unlike in
// deleteItem(): 3 children with a first of 3, or a negative first, give true without a command.
bool OpaliteUndoProxy::deleteItemsFrom(OP5_ITEM parent, uint16_t tid, int32_t first)
{
    enter(parent, "deleteAllItems");
    if (first < 0 || static_cast<int64_t>(OP5_getItemCount(parent, tid)) <= first)
        return true;
    const bool unrecorded = withinNewItem(parent);
    if (!unrecorded)
        recordedStructure();
    forgetPlaces();
    if (unrecorded)
        return run(std::make_unique<OpaliteUndoCmdDeleteItems>(*this, tid, first), true);
    // One command for the lot: one image, however many children there are.
    // The macro gives the step its name where its commands can go.
    const bool macro = history_ && recording_ && !history_->isExecuting();
    if (macro)
        history_->beginUndoMacro(zarn::translate(u"Delete item blocks (%0)").arg(static_cast<unsigned>(tid)));
    bool deleted = false;
    try {
        deleted = run(std::make_unique<OpaliteUndoCmdDeleteItems>(*this, tid, first));
    } catch (...) {
        // The macro has to be closed on this way out too, or later commands would end up in it. An
        // error while closing is only logged, so that the first one reaches the caller.
        if (macro) {
            try {
                history_->endUndoMacro();
            } catch (const std::exception& e) {
                zarn::logging::error("OpaliteUndoProxy::deleteAllItems: ", e.what());
            }
        }
        throw;
    }
    if (macro)
        history_->endUndoMacro();
    return deleted;
}

namespace {

// While alive, nobody hears of the proxy's changes: the signals are blocked and
// the listeners muted.
class QuietScope {
public:
    QuietScope(zarn::Signal<>& begin, zarn::Signal<>& end, int& quiet) : begin_(begin), end_(end), quiet_(quiet)
    {
        begin_.block();
        end_.block();
        // A count and not a flag, so that the end of an inner scope does not let the listeners
        // hear again too early.
        ++quiet_;
    }
    ~QuietScope()
    {
        --quiet_;
        end_.unblock();
        begin_.unblock();
    }
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    zarn::Signal<>& begin_;
    zarn::Signal<>& end_;
    int& quiet_;
};

} // namespace

bool OpaliteUndoProxy::run(std::unique_ptr<OpaliteUndoCmd> command)
{
    return run(std::move(command), false);
}

// The edit is already in the store, so each way out has to settle whether it stays and which
// revision fits. Starting at 10, a recorded edit gives 11, a refused one that was undone gives 10,
// and a refused one that could not be undone gives 11. A result of false therefore does not by
// itself mean that the store is unchanged.
bool OpaliteUndoProxy::run(std::unique_ptr<OpaliteUndoCmd> command, bool unrecorded)
{
    const uint64_t before = revision_;
    std::unique_ptr<zarn::Command> held;
    try {
        if (!command || !command->hasEffect())
            return true;
        if (unrecorded) {
            // Below an item new to the step: the step keeps the item whole.
            ++revision_;
            return true;
        }
        // An open journal takes the command ahead of the history, even while recording is off.
        if (!journals_.empty()) {
            held = std::move(command);
            journals_.back()->add(std::move(held));
            revision_ = before + 1;
            return true;
        }
        if (!history_ || !recording_) {
            ++revision_;
            return true;
        }
        // Kept in a variable of its own so that the catch block can tell who owns the command:
        // held still set means it was not taken, held empty means it was.
        held = std::move(command);
        history_->addUndoCommand(std::move(held));
    } catch (...) {
        if (held) {
            // Refused: the edit leaves the store again, unheard, since making
            // it told nobody either.
            try {
                QuietScope quiet(beginChange, endChange, quiet_);
                held->undo();
                revision_ = before;
            } catch (...) {
                // Still in the store, without an undo step: it counts.
                revision_ = before + 1;
            }
            return false;
        }
        // Failed before the history saw the command (still in `command`), or
        // after it recorded it, while telling its views.
        revision_ = command ? before : before + 1;
        return false;
    }
    // Taken, or declined by a history that drops what is made while it undoes
    // or redoes; either way the edit is in the store.
    revision_ = before + 1;
    return true;
}

// Only the outermost scope notes where it began, as the innermost journal or else the history's
// state id; newItemsHold() compares against these. Nested scopes just count, and the last one to
// end forgets the new items.
OpaliteUndoProxy::NewItemsScope::NewItemsScope(OpaliteUndoProxy& proxy) : proxy_(proxy)
{
    if (proxy_.newItemsDepth_++ > 0)
        return;
    proxy_.forgetNewItems();
    proxy_.newItemsJournal_ = proxy_.journals_.empty() ? nullptr : proxy_.journals_.back().get();
    proxy_.newItemsState_ = proxy_.history_ ? proxy_.history_->stateId() : 0;
}

OpaliteUndoProxy::NewItemsScope::~NewItemsScope()
{
    if (--proxy_.newItemsDepth_ == 0)
        proxy_.forgetNewItems();
}

// Reaches the marks through the handles, so it has to run while the items still exist.
void OpaliteUndoProxy::forgetNewItems() noexcept
{
    for (OP5_ITEM item : newItems_)
        OP5_setItemMark(item, 0);
    newItems_.clear();
    forgetPlaces();
}

// Tells whether commands made now still go to the step the scope began in. A scope begun in a
// journal needs the same journal on top; one begun without needs an open, recording macro with the
// same state id. Otherwise an unrecorded write could fall outside the step that saves its item.
bool OpaliteUndoProxy::newItemsHold() const noexcept
{
    if (newItemsDepth_ == 0)
        return false;
    const zarn::MacroCommand* journal = journals_.empty() ? nullptr : journals_.back().get();
    if (journal != newItemsJournal_)
        return false;
    if (journal)
        return true;
    // Into the step the scope began in, and only there.
    return history_ && recording_ && !history_->isExecuting() && history_->isUndoMacroOpen() &&
           history_->stateId() == newItemsState_;
}

// Goes from the cheap tests to the dear one: no new items, the last item found inside, recent ones
// found outside, then the walk up the parents. If D was the last one inside and its child E is
// asked about, the walk ends at D after one step and E becomes the last one.
bool OpaliteUndoProxy::withinNewItem(OP5_ITEM item)
{
    if (newItems_.empty())
        return false;
    if (!newItemsHold()) {
        forgetNewItems();
        return false;
    }
    if (item == lastWithinNew_)
        return true;
    if (std::find(outsideNew_.begin(), outsideNew_.end(), item) != outsideNew_.end())
        return false;
    // Reads write item after item below one another: the last one found
    // mostly is the parent, or near it.
    for (OP5_ITEM at = item; at; at = OP5_getParent(at))
        if (at == lastWithinNew_ || OP5_getItemMark(at) == kNewItem) {
            lastWithinNew_ = item;
            return true;
        }
    // The slots are filled in a ring, and the oldest entry is overwritten. Losing one costs
    // another walk, not a wrong answer.
    outsideNew_[nextOutside_] = item;
    nextOutside_ = (nextOutside_ + 1) % outsideNew_.size();
    return false;
}

void OpaliteUndoProxy::forgetPlaces() noexcept
{
    // The handle of a removed item may come back as another item's.
    lastWithinNew_ = nullptr;
    outsideNew_.fill(nullptr);
}

// Journals form a stack, and run() adds to the top one. A new journal changes where commands go,
// so new items noted before it no longer count.
void OpaliteUndoProxy::openJournal()
{
    forgetNewItems();
    journals_.push_back(std::make_unique<zarn::MacroCommand>());
}

// Hands the top journal on as a single command, to the journal around it or else to the history.
// Without a history, or with recording off, the edits stay in the store but no undo step remains.
void OpaliteUndoProxy::keepJournal()
{
    forgetNewItems();
    if (journals_.empty())
        return;
    std::unique_ptr<zarn::MacroCommand> journal = std::move(journals_.back());
    journals_.pop_back();
    if (journal->isEmpty())
        return;
    if (!journals_.empty()) {
        journals_.back()->add(std::move(journal));
        return;
    }
    if (!history_ || !recording_)
        return;
    std::unique_ptr<zarn::Command> held = std::move(journal);
    try {
        history_->addUndoCommand(std::move(held));
    } catch (...) {
        // Refused: the edits leave the store again, as a refused command's do.
        if (held) {
            try {
                held->undo();
            } catch (const std::exception& e) {
                zarn::logging::error("OpaliteUndoProxy::keepJournal: ", e.what());
            }
        }
        // Other than run(), which answers a refusal with false, this passes it on to the caller
        // once the undo has been tried.
        throw;
    }
}

void OpaliteUndoProxy::dropJournal() noexcept
{
    forgetNewItems();
    if (journals_.empty())
        return;
    std::unique_ptr<zarn::MacroCommand> journal = std::move(journals_.back());
    journals_.pop_back();
    const auto& commands = journal->children();
    // Last made first, because an undo expects the store as its own edit left it; an appended
    // item, for one, is looked for at the end of its group. Each command has its own try, so one
    // failure does not stop the rest.
    for (auto command = commands.rbegin(); command != commands.rend(); ++command) {
        try {
            (*command)->undo();
        } catch (const std::exception& e) {
            zarn::logging::error("OpaliteUndoProxy::dropJournal: ", e.what());
        } catch (...) {
            zarn::logging::error("OpaliteUndoProxy::dropJournal: a command could not be undone");
        }
    }
}

// The location is that of the item holding the value. In the three functions below it is the
// parent's, and the span names the tid and indexes of the children.
void OpaliteUndoProxy::notifyValueChanged(const OpaliteLocationPtr& location, uint16_t vid)
{
    if (quiet_)
        return;
    listeners_.forEach([&](OpaliteUndoListener& l) { l.valueChanged(location, vid); });
}

// The indexes are those from before the removal; the items are already gone when listeners hear of
// it.
void OpaliteUndoProxy::notifyItemsRemoved(const OpaliteLocationPtr& location, const TidSpan& span)
{
    if (quiet_)
        return;
    listeners_.forEach([&](OpaliteUndoListener& l) { l.itemsRemoved(location, span); });
}

void OpaliteUndoProxy::notifyItemsInserted(const OpaliteLocationPtr& location, const TidSpan& span)
{
    if (quiet_)
        return;
    listeners_.forEach([&](OpaliteUndoListener& l) { l.itemsInserted(location, span); });
}

// The span runs from the old index to the new one, so its first index can be the greater of the
// two.
void OpaliteUndoProxy::notifyItemMoved(const OpaliteLocationPtr& location, const TidSpan& span)
{
    if (quiet_)
        return;
    listeners_.forEach([&](OpaliteUndoListener& l) { l.itemMoved(location, span); });
}
