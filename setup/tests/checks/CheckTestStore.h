#pragma once
// Raw store writes for the small setups the check tests build.

#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace checktest {

// A new last child of the TID, named when a name is given.
inline OP5_ITEM storeAppend(OP5_ITEM parent, uint16_t tid, const char* name)
{
    EXPECT_EQ(OP5_appendItems(parent, tid, 1), 0u);
    OP5_ITEM item = OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
    if (name) {
        EXPECT_EQ(OP5_setUtf8(item, VID_NAME, name), 0u);
    }
    return item;
}

template <class T>
void storeSet(OP5_ITEM item, uint16_t vid, T value)
{
    EXPECT_EQ(OP5_setValue(item, vid, &value, sizeof value), 0u);
}

inline void storeLink(OP5_ITEM from, uint16_t rid, OP5_ITEM to)
{
    ASSERT_TRUE(OP5_createReference(from, rid, VID_NAME, to));
}

} // namespace checktest
