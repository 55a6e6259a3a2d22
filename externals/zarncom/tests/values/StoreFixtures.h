#pragma once
// A data-store session with one item for the store forms of the values to
// write into and read from.

#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

namespace zarncom::test {

// Released at the end.
class StoreItem {
public:
    StoreItem() : session_(OP5_newSession())
    {
        OP5_addRefCount(session_);
        OP5_appendItems(OP5_getRoot(session_), TID_FT_IOPAIR, 1);
        item_ = OP5_getItem(OP5_getRoot(session_), TID_FT_IOPAIR, 0);
    }
    ~StoreItem() { OP5_remRefCount(session_); }
    StoreItem(const StoreItem&) = delete;
    StoreItem& operator=(const StoreItem&) = delete;
    OP5_ITEM item() const { return item_; }

private:
    OP5_SESSION session_;
    OP5_ITEM item_ = nullptr;
};

} // namespace zarncom::test
