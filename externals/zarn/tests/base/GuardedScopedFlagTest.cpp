/*
 * Checks two scope guards and a flag test. GuardedScopedFlag sets a bool and puts the earlier
 * value back at the end of the scope, unless the object it watches has died by then; DepthGuard
 * takes one off a counter however the scope is left.
 */
#include "zarn/base/GuardedScopedFlag.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "zarn/base/Flags.h"

namespace zarn {
namespace {

struct Dialog : GuardedObject {
    bool ending = false;
};

TEST(GuardedScopedFlagTest, SetsTheFlagForTheScopeAndRestoresIt)
{
    Dialog dialog;
    {
        GuardedScopedFlag guard(dialog, dialog.ending, true);
        EXPECT_TRUE(dialog.ending);
        {
            GuardedScopedFlag inner(dialog, dialog.ending, false);
            EXPECT_FALSE(dialog.ending);
        }
        EXPECT_TRUE(dialog.ending);
    }
    EXPECT_FALSE(dialog.ending);
}

TEST(GuardedScopedFlagTest, ObjectDestroyedInTheScopeIsNotWritten)
{
    auto dialog = std::make_unique<Dialog>();
    {
        // The flag is a member of the dialog, so restoring it after the reset would write to freed
        // memory.
        GuardedScopedFlag guard(*dialog, dialog->ending, true);
        dialog.reset(); // under ASan a write after this would be reported
    }
    EXPECT_EQ(dialog, nullptr);
}

TEST(GuardedScopedFlagTest, DepthGuardTakesOneOffOnEveryExit)
{
    int64_t depth = 0;
    {
        // The caller counts up; the guard only counts down.
        ++depth;
        DepthGuard guard(depth);
        EXPECT_EQ(depth, 1);
    }
    EXPECT_EQ(depth, 0);
    try {
        ++depth;
        DepthGuard guard(depth);
        throw std::runtime_error("leaving");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(depth, 0);
}

TEST(GuardedScopedFlagTest, HasAllFlags)
{
    static_assert(hasAllFlags(0x7u, 0x5u));
    // 4 & 5 is 4, not 5: having some of the bits is not enough.
    static_assert(!hasAllFlags(0x4u, 0x5u));
    static_assert(hasAllFlags(0x0u, 0x0u));
    EXPECT_TRUE(hasAllFlags<uint32_t>(0xFFFFFFFFu, 0x80000001u));
    EXPECT_FALSE(hasAllFlags<uint32_t>(0x80000000u, 0x80000001u));
}

} // namespace
} // namespace zarn
