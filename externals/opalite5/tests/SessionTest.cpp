/*
 * Checks a session's life through the C calls: what a new one answers, how its count keeps it,
 * what a failed call leaves in it, and what null handles get back. The first two tests count
 * references by hand and own the session; the next two use the Session helper, which takes one
 * reference and drops it at scope end. A failure on a live item is reported twice, as the returned
 * status and as a number and text kept in the session.
 */
#include "opalite5/op5.h"

#include <gtest/gtest.h>

#include "StoreTestSupport.h"

namespace {

using namespace op5test;

TEST(Op5SessionTest, NewSessionHasAnEmptyRootAndNoReference)
{
    OP5_SESSION session = OP5_newSession();
    ASSERT_NE(session, nullptr);
    OP5_ITEM root = OP5_getRoot(session);
    ASSERT_NE(root, nullptr);
    // Starts at 7 so that the -1 expected below must come from the call: the root has no place
    // among siblings.
    int32_t index = 7;
    EXPECT_EQ(OP5_getTid(root, &index), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(OP5_getParent(root), nullptr);
    EXPECT_FALSE(OP5_isItemDetached(root));
    EXPECT_EQ(OP5_getTypeList(root, nullptr, 0), 0u);
    EXPECT_EQ(OP5_getValueList(root, nullptr, 0), 0u);
    EXPECT_EQ(OP5_fileType(session), OP5_FILE_TYPE_PLAIN);
    EXPECT_FALSE(OP5_isStreamed(session));
    EXPECT_TRUE(OP5_isUndoEnabled(session));
    // The creator's first reference balances its one release.
    EXPECT_EQ(OP5_addRefCount(session), 1u);
    EXPECT_EQ(OP5_remRefCount(session), 0u);
}

TEST(Op5SessionTest, ReferencesKeepTheSessionAndItemSessionAddsNone)
{
    OP5_SESSION session = OP5_newSession();
    EXPECT_EQ(OP5_addRefCount(session), 1u);
    EXPECT_EQ(OP5_addRefCount(session), 2u);
    OP5_ITEM child = append(OP5_getRoot(session), 100);
    // Neither lookup takes a reference: two added and two released end at 0, where a hidden one
    // would leave a rest.
    EXPECT_EQ(OP5_getItemSession(child), session);
    EXPECT_EQ(OP5_getItemSession(OP5_getRoot(session)), session);
    EXPECT_EQ(OP5_remRefCount(session), 1u);
    // Still alive: its items answer.
    EXPECT_EQ(OP5_getTid(child, nullptr), 100);
    EXPECT_EQ(OP5_remRefCount(session), 0u);
}

TEST(Op5SessionTest, FailuresLeaveNumberAndText)
{
    Session s;
    EXPECT_EQ(OP5_lastError(s.handle()), 0);
    EXPECT_STREQ(OP5_lastErrorString(s.handle()), "");
    // Type 0 is refused, though the same call with type 100 works on a root.
    EXPECT_EQ(OP5_appendItems(s.root(), 0, 1), OP5_E_NOT_ALLOWED);
    EXPECT_EQ(OP5_lastError(s.handle()), static_cast<int32_t>(OP5_E_NOT_ALLOWED));
    EXPECT_NE(s.error(), "");
    EXPECT_EQ(OP5_deleteItem(s.root()), OP5_E_NOT_ALLOWED);
    EXPECT_EQ(OP5_appendItems(nullptr, 100, 1), OP5_E_NO_ITEM);
}

TEST(Op5SessionTest, UndoFlagSwitches)
{
    Session s;
    OP5_enableUndo(s.handle(), false);
    EXPECT_FALSE(OP5_isUndoEnabled(s.handle()));
    OP5_enableUndo(s.handle(), true);
    EXPECT_TRUE(OP5_isUndoEnabled(s.handle()));
}

TEST(Op5SessionTest, LibraryVersionAndNullHandles)
{
    uint16_t version[4] = {};
    OP5_getLibraryVersion(version);
    EXPECT_EQ(version[0], 5);
    EXPECT_EQ(OP5_getRoot(nullptr), nullptr);
    EXPECT_EQ(OP5_remRefCount(nullptr), 0u);
    EXPECT_STREQ(OP5_lastErrorString(nullptr), "");
    EXPECT_EQ(OP5_getItemCount(nullptr, 100), 0u);
    EXPECT_EQ(OP5_getValueSize(nullptr, 1002), 0u);
    EXPECT_FALSE(OP5_isItemDetached(nullptr));
    OP5_setGlobalTempDir(u"/tmp");
    OP5_setGlobalTempDir(nullptr);
}

} // namespace
