/*
 * Checks that a mutating call goes to the undo hook instead of the store while a hook is set and
 * the undo flag is on, and that the hook's answer becomes the call's result. RecordingUndoHook
 * logs each callback by name; it gives a fixed answer or, with perform set, calls back into the
 * store to do the work. The session is handed the address of a hook on the test's stack that is
 * destroyed before it, so each test clears the hook at its end.
 */
#include "opalite5/op5.h"

#include <gtest/gtest.h>

#include "StoreTestSupport.h"
#include "opalite5/testing/RecordingUndoHook.h"

namespace {

using namespace op5test;

TEST(Op5UndoHookTest, EveryMutationCallsItsCallbackInstead)
{
    Session s;
    OP5_ITEM parent = append(s.root(), 5);
    OP5_ITEM item = append(parent, 6);
    OP5_ITEM other = append(parent, 6);
    OP5_setUtf8(other, 1002, "other");
    // Taken once the items are built and before the hook is set, so equal bytes at the end show
    // that no call changed the store.
    const std::vector<uint8_t> before = image(s.handle());

    RecordingUndoHook hook(s.handle());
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
    // This call and OP5_createReference return an item instead of a status, so the answer 77
    // cannot come through and null does.
    EXPECT_EQ(OP5_copyItem(other, item), nullptr);
    EXPECT_EQ(OP5_copyValue(1002, other, item), 77u);
    EXPECT_EQ(OP5_copyValues(other, item), 77u);
    EXPECT_EQ(OP5_copyContents(other, item), 77u);
    EXPECT_EQ(OP5_changeTid(item, 8), 77u);
    EXPECT_EQ(OP5_createReference(item, 1, 1002, other), nullptr);
    EXPECT_EQ(OP5_removeReference(item, 1), 77u);
    EXPECT_EQ(OP5_deleteItem(item), 77u);
    // The item is still there after OP5_deleteItem, as the hook only recorded that call; the later
    // calls can go on using it.
    EXPECT_EQ(OP5_detachItem(item), 77u);
    EXPECT_EQ(OP5_deleteItems(parent, 6), 77u);
    EXPECT_EQ(OP5_restoreItem(item), 77u);
    EXPECT_EQ(OP5_moveItem(item, 1), 77u);
    // One entry per call, in call order: a compound call such as OP5_copyContents must not also
    // report the steps it is made of.
    EXPECT_EQ(hook.calls,
              (std::vector<std::string>{"setValue 10000", "setValueAt 10000", "deleteValue 10000", "allocData",
                                        "insertData", "writeValue 10000", "setUtf8 1002", "setUtf16 1002",
                                        "appendItems", "copyItem", "copyValue 1002", "copyValues",
                                        "copyContents", "changeTid", "createReference", "removeReference",
                                        "deleteItem", "detachItem", "deleteItems", "restoreItem", "moveItem"}));
    // The store itself did nothing.
    OP5_setUndoHook(s.handle(), nullptr);
    EXPECT_EQ(image(s.handle()), before);
}

TEST(Op5UndoHookTest, NoCallbackWithTheFlagOffOrNoHook)
{
    Session s;
    RecordingUndoHook hook(s.handle());
    OP5_setUndoHook(s.handle(), &hook);
    // Each half takes away one of the two conditions, first the flag and then the hook. Both
    // appends reach the store, which gives the count of 2.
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
    RecordingUndoHook hook(s.handle());
    // The hook now repeats the call on the store from inside its callback. Three calls leave three
    // log entries, so the inner call is not sent to the hook again.
    hook.perform = true;
    OP5_setUndoHook(s.handle(), &hook);
    EXPECT_EQ(OP5_appendItems(s.root(), 5, 2), OP5_OK);
    OP5_ITEM item = OP5_getItem(s.root(), 5, 1);
    EXPECT_EQ(OP5_setUtf8(item, 1002, "made by the hook"), OP5_OK);
    // Two items of this type exist, so position 5 is out of range.
    EXPECT_EQ(OP5_moveItem(item, 5), OP5_E_RANGE); // the real status comes back
    EXPECT_EQ(utf8(item, 1002), "made by the hook");
    EXPECT_EQ(hook.calls, (std::vector<std::string>{"appendItems", "setUtf8 1002", "moveItem"}));
    EXPECT_TRUE(OP5_isUndoEnabled(s.handle()));
    OP5_setUndoHook(s.handle(), nullptr);
}

// A hook that throws, as the program's hook does for writeValue.
class ThrowingHook : public RecordingUndoHook {
public:
    using RecordingUndoHook::RecordingUndoHook;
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
    // The exception must not leave through the C call: it becomes OP5_E_GENERAL, and its text
    // becomes the session's error text.
    EXPECT_EQ(OP5_writeValue(item, 10000, 0, "abcd", 4), OP5_E_GENERAL);
    EXPECT_EQ(s.error(), "writeValue command not supported by opalite undo system");
    OP5_setUndoHook(s.handle(), nullptr);
}

} // namespace
