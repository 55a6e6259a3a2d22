#pragma once
// Small store trees for the walk tests: items added by name and told apart
// by a short label.

#include <opalite/ValueAccessors.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <string>

namespace walktest {

// A new last child of the TID, with VID_NAME when a name is given.
inline OP5_ITEM addItem(OP5_ITEM parent, uint16_t tid, const char* name)
{
    OP5_ITEM item = Opalite5::appendItem(parent, tid);
    EXPECT_NE(item, nullptr);
    if (name) {
        EXPECT_EQ(OP5_setUtf8(item, VID_NAME, name), 0u);
    }
    return item;
}

// "root" for the store root, else the item's name, else "-" and its TID.
inline std::string itemLabel(OP5_ITEM item)
{
    if (OP5_getParent(item) == nullptr)
        return "root";
    std::string text;
    if (!Opalite5::getUtf8(item, VID_NAME, text))
        return "-" + std::to_string(Opalite5::getTid(item));
    return text;
}

} // namespace walktest
