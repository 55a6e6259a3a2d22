/*
 * Installs itself as a session's undo hook and keeps a log of the mutating calls that reach it.
 * Each override passes its name and a lambda holding the real store call to run(), which logs the
 * name, carries out the call with undo switched off and hands back its result. Construction starts
 * the recording and destruction ends it, so the session must outlive the object.
 */
#pragma once
// Counts the mutating store calls of a session while it is installed; each
// call is still carried out. A pass that should change nothing must leave
// the count at zero.

#include <opalite5/op5.h>

#include <string>
#include <vector>

class StoreWriteCounter : public Opalite5::IUndoHook {
public:
    // Sets the hook before undo is enabled, so undo is not switched on here without a receiver.
    explicit StoreWriteCounter(OP5_SESSION session) : session_(session)
    {
        OP5_setUndoHook(session_, this);
        OP5_enableUndo(session_, true);
    }
    ~StoreWriteCounter() override
    {
        // Undo goes off before the hook is cleared, the reverse of construction. Earlier undo
        // settings are not restored: the session is left with undo off and no hook.
        OP5_enableUndo(session_, false);
        OP5_setUndoHook(session_, nullptr);
    }
    // The session holds this object's address, and a copy's destructor would unhook the original.
    StoreWriteCounter(const StoreWriteCounter&) = delete;
    StoreWriteCounter& operator=(const StoreWriteCounter&) = delete;

    // In call order, and not cleared by this class. Some entries carry the value identifier to
    // help trace a stray write: deleting value 7 logs "deleteValue 7".
    std::vector<std::string> calls;

    uint32_t setValue(OP5_ITEM i, uint16_t v, const void* b, uint32_t s) override
    {
        return run(("setValue " + std::to_string(v)).c_str(), [&] { return OP5_setValue(i, v, b, s); });
    }
    uint32_t setValueAt(OP5_ITEM i, uint16_t v, uint32_t x, const void* b, uint32_t s) override
    {
        return run("setValueAt", [&] { return OP5_setValueAt(i, v, x, b, s); });
    }
    uint32_t deleteValue(OP5_ITEM i, uint16_t v) override
    {
        return run(("deleteValue " + std::to_string(v)).c_str(), [&] { return OP5_deleteValue(i, v); });
    }
    uint32_t allocData(OP5_ITEM i, uint32_t s) override
    {
        return run("allocData", [&] { return OP5_allocData(i, s); });
    }
    uint32_t insertData(OP5_ITEM i, const OP5_PARAMS* p, uint32_t f) override
    {
        return run("insertData", [&] { return OP5_insertData(i, p, f); });
    }
    uint32_t writeValue(OP5_ITEM i, uint16_t v, uint32_t o, const void* b, uint32_t s) override
    {
        return run("writeValue", [&] { return OP5_writeValue(i, v, o, b, s); });
    }
    uint32_t setUtf8(OP5_ITEM i, uint16_t v, const char* t) override
    {
        return run(("setUtf8 " + std::to_string(v)).c_str(), [&] { return OP5_setUtf8(i, v, t); });
    }
    uint32_t setUtf16(OP5_ITEM i, uint16_t v, const char16_t* t) override
    {
        return run("setUtf16", [&] { return OP5_setUtf16(i, v, t); });
    }
    uint32_t appendItems(OP5_ITEM p, uint16_t t, uint32_t c) override
    {
        return run("appendItems", [&] { return OP5_appendItems(p, t, c); });
    }
    OP5_ITEM copyItem(OP5_ITEM s, OP5_ITEM p) override
    {
        // run() deals in status codes, so the new item leaves through this captured variable. A
        // null item becomes OP5_E_GENERAL inside the lambda, but that status is dropped and the
        // caller sees just the null pointer.
        OP5_ITEM made = nullptr;
        run("copyItem", [&] {
            made = OP5_copyItem(s, p);
            return made ? OP5_OK : OP5_E_GENERAL;
        });
        return made;
    }
    uint32_t copyValue(uint16_t v, OP5_ITEM s, OP5_ITEM t) override
    {
        return run("copyValue", [&] { return OP5_copyValue(v, s, t); });
    }
    uint32_t copyValues(OP5_ITEM s, OP5_ITEM t) override
    {
        return run("copyValues", [&] { return OP5_copyValues(s, t); });
    }
    uint32_t copyContents(OP5_ITEM s, OP5_ITEM t) override
    {
        return run("copyContents", [&] { return OP5_copyContents(s, t); });
    }
    uint32_t changeTid(OP5_ITEM i, uint16_t t) override
    {
        return run("changeTid", [&] { return OP5_changeTid(i, t); });
    }
    OP5_ITEM createReference(OP5_ITEM i, uint16_t r, uint16_t k, OP5_ITEM t) override
    {
        OP5_ITEM made = nullptr;
        run("createReference", [&] {
            made = OP5_createReference(i, r, k, t);
            return made ? OP5_OK : OP5_E_GENERAL;
        });
        return made;
    }
    uint32_t removeReference(OP5_ITEM i, uint16_t r) override
    {
        return run("removeReference", [&] { return OP5_removeReference(i, r); });
    }
    uint32_t deleteItem(OP5_ITEM i) override
    {
        return run("deleteItem", [&] { return OP5_deleteItem(i); });
    }
    uint32_t detachItem(OP5_ITEM i) override
    {
        return run("detachItem", [&] { return OP5_detachItem(i); });
    }
    uint32_t deleteItems(OP5_ITEM p, uint16_t t) override
    {
        return run("deleteItems", [&] { return OP5_deleteItems(p, t); });
    }
    uint32_t restoreItem(OP5_ITEM i) override
    {
        return run("restoreItem", [&] { return OP5_restoreItem(i); });
    }
    uint32_t moveItem(OP5_ITEM i, int32_t x) override
    {
        return run("moveItem", [&] { return OP5_moveItem(i, x); });
    }

private:
    template <class Call>
    uint32_t run(const char* name, Call&& call)
    {
        // Logged before the call, so a call the store refuses counts too. The string is copied,
        // which lets callers pass the c_str() of a temporary.
        calls.push_back(name);
        // With undo left on, the forwarded call would come back to this hook and recurse.
        OP5_enableUndo(session_, false);
        const uint32_t result = call();
        OP5_enableUndo(session_, true);
        return result;
    }

    OP5_SESSION session_;
};
