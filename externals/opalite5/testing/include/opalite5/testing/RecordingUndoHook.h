/*
 * Stands in for the program's undo hook in tests. Each override wraps the matching store call in a
 * lambda and passes it with a name to run, which logs the name and then either returns the preset
 * status or makes the call with undo switched off. The log thus keeps the order of arrival and
 * also holds calls that failed or were not carried out. The lambdas capture by reference, which
 * works because run is done with them before the override returns.
 */
#pragma once
// Test doubles for a session's undo hook: every mutating store call that
// reaches the hook is recorded by name (with its VID where it has one).

#include <opalite5/op5.h>

#include <cstdint>
#include <string>
#include <vector>

namespace op5test {

// Records each callback. With perform set it carries the real call out with
// the undo flag off, as the program's hook does, and gives back its status;
// otherwise it answers `answer` and the store does nothing.
class RecordingUndoHook : public Opalite5::IUndoHook {
public:
    // The handle is only stored, not owned: it must stay open for as long as calls are carried
    // out, and someone else closes it.
    explicit RecordingUndoHook(OP5_SESSION session) : session_(session) {}
    RecordingUndoHook(const RecordingUndoHook&) = delete;
    RecordingUndoHook& operator=(const RecordingUndoHook&) = delete;

    // Entries read "setValue 2000" or just "allocData". Nothing here empties the list, so a test
    // with several stages clears it between them.
    std::vector<std::string> calls;
    // Read anew at each call, so a test may switch it midway.
    bool perform = false;
    // Has no effect on copyItem and createReference, which return an item and not a status.
    uint32_t answer = OP5_OK;

    uint32_t setValue(OP5_ITEM item, uint16_t vid, const void* bytes, uint32_t size) override
    {
        // Only the VID goes into the entry; the bytes and their size are not kept.
        return run(named("setValue", vid), [&] { return OP5_setValue(item, vid, bytes, size); });
    }
    uint32_t setValueAt(OP5_ITEM item, uint16_t vid, uint32_t index, const void* bytes, uint32_t size) override
    {
        return run(named("setValueAt", vid), [&] { return OP5_setValueAt(item, vid, index, bytes, size); });
    }
    uint32_t deleteValue(OP5_ITEM item, uint16_t vid) override
    {
        return run(named("deleteValue", vid), [&] { return OP5_deleteValue(item, vid); });
    }
    uint32_t allocData(OP5_ITEM item, uint32_t size) override
    {
        return run("allocData", [&] { return OP5_allocData(item, size); });
    }
    uint32_t insertData(OP5_ITEM item, const OP5_PARAMS* source, uint32_t flags) override
    {
        return run("insertData", [&] { return OP5_insertData(item, source, flags); });
    }
    uint32_t writeValue(OP5_ITEM item, uint16_t vid, uint32_t offset, const void* bytes, uint32_t size) override
    {
        return run(named("writeValue", vid), [&] { return OP5_writeValue(item, vid, offset, bytes, size); });
    }
    uint32_t setUtf8(OP5_ITEM item, uint16_t vid, const char* text) override
    {
        return run(named("setUtf8", vid), [&] { return OP5_setUtf8(item, vid, text); });
    }
    uint32_t setUtf16(OP5_ITEM item, uint16_t vid, const char16_t* text) override
    {
        return run(named("setUtf16", vid), [&] { return OP5_setUtf16(item, vid, text); });
    }
    uint32_t appendItems(OP5_ITEM parent, uint16_t tid, uint32_t count) override
    {
        return run("appendItems", [&] { return OP5_appendItems(parent, tid, count); });
    }
    OP5_ITEM copyItem(OP5_ITEM source, OP5_ITEM parent) override
    {
        OP5_ITEM made = nullptr;
        // The status from run is dropped. Without perform the lambda never runs, so made stays
        // null and the caller sees no item, even while answer is OP5_OK.
        run("copyItem", [&] {
            made = OP5_copyItem(source, parent);
            // run needs a status from each call, so a null item is turned into an error code.
            return made ? OP5_OK : OP5_E_GENERAL;
        });
        return made;
    }
    uint32_t copyValue(uint16_t vid, OP5_ITEM source, OP5_ITEM target) override
    {
        return run(named("copyValue", vid), [&] { return OP5_copyValue(vid, source, target); });
    }
    uint32_t copyValues(OP5_ITEM source, OP5_ITEM target) override
    {
        return run("copyValues", [&] { return OP5_copyValues(source, target); });
    }
    uint32_t copyContents(OP5_ITEM source, OP5_ITEM target) override
    {
        return run("copyContents", [&] { return OP5_copyContents(source, target); });
    }
    uint32_t changeTid(OP5_ITEM item, uint16_t tid) override
    {
        // The TID is not logged: changes to two different TIDs leave equal entries, so a test that
        // cares must look at the item.
        return run("changeTid", [&] { return OP5_changeTid(item, tid); });
    }
    OP5_ITEM createReference(OP5_ITEM item, uint16_t rid, uint16_t keyVid, OP5_ITEM target) override
    {
        OP5_ITEM made = nullptr;
        // Works as copyItem does; rid and keyVid are left out of the entry.
        run("createReference", [&] {
            made = OP5_createReference(item, rid, keyVid, target);
            return made ? OP5_OK : OP5_E_GENERAL;
        });
        return made;
    }
    uint32_t removeReference(OP5_ITEM item, uint16_t rid) override
    {
        return run("removeReference", [&] { return OP5_removeReference(item, rid); });
    }
    uint32_t deleteItem(OP5_ITEM item) override
    {
        return run("deleteItem", [&] { return OP5_deleteItem(item); });
    }
    uint32_t detachItem(OP5_ITEM item) override
    {
        return run("detachItem", [&] { return OP5_detachItem(item); });
    }
    uint32_t deleteItems(OP5_ITEM parent, uint16_t tid) override
    {
        return run("deleteItems", [&] { return OP5_deleteItems(parent, tid); });
    }
    uint32_t restoreItem(OP5_ITEM item) override
    {
        return run("restoreItem", [&] { return OP5_restoreItem(item); });
    }
    uint32_t moveItem(OP5_ITEM item, int32_t index) override
    {
        // The index is left out too, so two moves of an item look the same in the list.
        return run("moveItem", [&] { return OP5_moveItem(item, index); });
    }

protected:
    // Lets a derived double reach the handle while the member itself stays private.
    OP5_SESSION session() const noexcept { return session_; }

private:
    static std::string named(const char* name, uint16_t vid) { return std::string(name) + " " + std::to_string(vid); }

    template <class Call>
    uint32_t run(std::string name, Call&& call)
    {
        // Logged before perform is looked at, so refused calls show up too.
        calls.push_back(std::move(name));
        if (!perform)
            return answer;
        // The earlier state is saved and not taken to be on: if undo was already off, it stays off
        // afterwards.
        const bool was = OP5_isUndoEnabled(session_);
        // With undo left on, the store call could come back to this hook and be recorded a second
        // time.
        OP5_enableUndo(session_, false);
        // The status is held so that the flag can be put back before returning; errors from the
        // store are passed on unchanged.
        const uint32_t result = call();
        OP5_enableUndo(session_, was);
        return result;
    }

    OP5_SESSION session_;
};

} // namespace op5test
