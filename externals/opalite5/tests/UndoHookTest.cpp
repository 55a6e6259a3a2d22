#include "opalite5/op5.h"

#include <gtest/gtest.h>

#include "StoreTestSupport.h"

namespace {

using namespace op5test;

// Records each callback; performs the real call with the undo flag off when
// asked to, as the program's hook does.
class RecordingHook : public Opalite5::IUndoHook {
public:
    explicit RecordingHook(OP5_SESSION session) : session_(session) {}

    std::vector<std::string> calls;
    bool perform = false;
    uint32_t answer = OP5_OK;

    uint32_t setValue(OP5_ITEM item, uint16_t vid, const void* bytes, uint32_t size) override
    {
        return run("setValue", [&] { return OP5_setValue(item, vid, bytes, size); });
    }
    uint32_t setValueAt(OP5_ITEM item, uint16_t vid, uint32_t index, const void* bytes, uint32_t size) override
    {
        return run("setValueAt", [&] { return OP5_setValueAt(item, vid, index, bytes, size); });
    }
    uint32_t deleteValue(OP5_ITEM item, uint16_t vid) override
    {
        return run("deleteValue", [&] { return OP5_deleteValue(item, vid); });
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
        return run("writeValue", [&] { return OP5_writeValue(item, vid, offset, bytes, size); });
    }
    uint32_t setUtf8(OP5_ITEM item, uint16_t vid, const char* text) override
    {
        return run("setUtf8", [&] { return OP5_setUtf8(item, vid, text); });
    }
    uint32_t setUtf16(OP5_ITEM item, uint16_t vid, const char16_t* text) override
    {
        return run("setUtf16", [&] { return OP5_setUtf16(item, vid, text); });
    }
    uint32_t appendItems(OP5_ITEM parent, uint16_t tid, uint32_t count) override
    {
        return run("appendItems", [&] { return OP5_appendItems(parent, tid, count); });
    }
    OP5_ITEM copyItem(OP5_ITEM source, OP5_ITEM parent) override
    {
        OP5_ITEM made = nullptr;
        run("copyItem", [&] {
            made = OP5_copyItem(source, parent);
            return made ? OP5_OK : OP5_E_GENERAL;
        });
        return made;
    }
    uint32_t copyValue(uint16_t vid, OP5_ITEM source, OP5_ITEM target) override
    {
        return run("copyValue", [&] { return OP5_copyValue(vid, source, target); });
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
        return run("changeTid", [&] { return OP5_changeTid(item, tid); });
    }
    OP5_ITEM createReference(OP5_ITEM item, uint16_t rid, uint16_t keyVid, OP5_ITEM target) override
    {
        OP5_ITEM made = nullptr;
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
        return run("moveItem", [&] { return OP5_moveItem(item, index); });
    }

private:
    template <class Call>
    uint32_t run(const char* name, Call&& call)
    {
        calls.push_back(name);
        if (!perform)
            return answer;
        const bool was = OP5_isUndoEnabled(session_);
        OP5_enableUndo(session_, false);
        const uint32_t result = call();
        OP5_enableUndo(session_, was);
        return result;
    }

    OP5_SESSION session_;
};

TEST(Op5UndoHookTest, EveryMutationCallsItsCallbackInstead)
{
    Session s;
    OP5_ITEM parent = append(s.root(), 5);
    OP5_ITEM item = append(parent, 6);
    OP5_ITEM other = append(parent, 6);
    OP5_setUtf8(other, 1002, "other");
    const std::vector<uint8_t> before = image(s.handle());

    RecordingHook hook(s.handle());
    hook.answer = 77;
    OP5_setUndoHook(s.handle(), &hook);
    const uint32_t four = 4;
    const OP5_PARAMS data{OP5_KIND_MEMORY, 0, 4, reinterpret_cast<uintptr_t>(&four)};
    EXPECT_EQ(OP5_setValue(item, 10000, &four, 4), 77u);
    EXPECT_EQ(OP5_setValueAt(item, 10000, 0, &four, 4), 77u);
    EXPECT_EQ(OP5_deleteValue(item, 10000), 77u);
    EXPECT_EQ(OP5_allocData(item, 4), 77u);
    EXPECT_EQ(OP5_insertData(item, &data, 0), 77u);
    EXPECT_EQ(OP5_writeValue(item, 10000, 0, &four, 4), 77u);
    EXPECT_EQ(OP5_setUtf8(item, 1002, "x"), 77u);
    EXPECT_EQ(OP5_setUtf16(item, 1002, u"x"), 77u);
    EXPECT_EQ(OP5_appendItems(item, 7, 1), 77u);
    EXPECT_EQ(OP5_copyItem(other, item), nullptr);
    EXPECT_EQ(OP5_copyValue(1002, other, item), 77u);
    EXPECT_EQ(OP5_copyValues(other, item), 77u);
    EXPECT_EQ(OP5_copyContents(other, item), 77u);
    EXPECT_EQ(OP5_changeTid(item, 8), 77u);
    EXPECT_EQ(OP5_createReference(item, 1, 1002, other), nullptr);
    EXPECT_EQ(OP5_removeReference(item, 1), 77u);
    EXPECT_EQ(OP5_deleteItem(item), 77u);
    EXPECT_EQ(OP5_detachItem(item), 77u);
    EXPECT_EQ(OP5_deleteItems(parent, 6), 77u);
    EXPECT_EQ(OP5_restoreItem(item), 77u);
    EXPECT_EQ(OP5_moveItem(item, 1), 77u);
    EXPECT_EQ(hook.calls,
              (std::vector<std::string>{"setValue", "setValueAt", "deleteValue", "allocData", "insertData", "writeValue", "setUtf8",
                                        "setUtf16", "appendItems", "copyItem", "copyValue", "copyValues",
                                        "copyContents", "changeTid", "createReference", "removeReference",
                                        "deleteItem", "detachItem", "deleteItems", "restoreItem", "moveItem"}));
    // The store itself did nothing.
    OP5_setUndoHook(s.handle(), nullptr);
    EXPECT_EQ(image(s.handle()), before);
}

TEST(Op5UndoHookTest, NoCallbackWithTheFlagOffOrNoHook)
{
    Session s;
    RecordingHook hook(s.handle());
    OP5_setUndoHook(s.handle(), &hook);
    OP5_enableUndo(s.handle(), false);
    EXPECT_EQ(OP5_appendItems(s.root(), 5, 1), OP5_OK);
    OP5_enableUndo(s.handle(), true);
    OP5_setUndoHook(s.handle(), nullptr);
    EXPECT_EQ(OP5_appendItems(s.root(), 5, 1), OP5_OK);
    EXPECT_TRUE(hook.calls.empty());
    EXPECT_EQ(OP5_getItemCount(s.root(), 5), 2u);
}

TEST(Op5UndoHookTest, TheHookMayCallBackIn)
{
    Session s;
    RecordingHook hook(s.handle());
    hook.perform = true;
    OP5_setUndoHook(s.handle(), &hook);
    EXPECT_EQ(OP5_appendItems(s.root(), 5, 2), OP5_OK);
    OP5_ITEM item = OP5_getItem(s.root(), 5, 1);
    EXPECT_EQ(OP5_setUtf8(item, 1002, "made by the hook"), OP5_OK);
    EXPECT_EQ(OP5_moveItem(item, 5), OP5_E_RANGE); // the real status comes back
    EXPECT_EQ(utf8(item, 1002), "made by the hook");
    EXPECT_EQ(hook.calls, (std::vector<std::string>{"appendItems", "setUtf8", "moveItem"}));
    EXPECT_TRUE(OP5_isUndoEnabled(s.handle()));
    OP5_setUndoHook(s.handle(), nullptr);
}

// A hook that throws, as the program's hook does for writeValue.
class ThrowingHook : public RecordingHook {
public:
    using RecordingHook::RecordingHook;
    uint32_t writeValue(OP5_ITEM, uint16_t, uint32_t, const void*, uint32_t) override
    {
        throw std::runtime_error("writeValue command not supported by opalite undo system");
    }
};

TEST(Op5UndoHookTest, AThrowingHookBecomesAStatus)
{
    Session s;
    OP5_ITEM item = append(s.root(), 5);
    ThrowingHook hook(s.handle());
    OP5_setUndoHook(s.handle(), &hook);
    EXPECT_EQ(OP5_writeValue(item, 10000, 0, "abcd", 4), OP5_E_GENERAL);
    EXPECT_EQ(s.error(), "writeValue command not supported by opalite undo system");
    OP5_setUndoHook(s.handle(), nullptr);
}

} // namespace
