// CountedObject pointers: taking another object, and the one already held.
#include "zarn/base/RCPtr.h"

#include <gtest/gtest.h>

namespace {

struct CountedObject : zarn::thread::RCObjectBase {
    explicit CountedObject(int* destroyed) : destroyed(destroyed) {}
    ~CountedObject() override { ++*destroyed; }
    int* destroyed;
    // An object that the counted one owns, released with it.
    zarn::RCPtr<CountedObject> owned;
};

} // namespace

TEST(RCPtrTest, ResetTakesTheNewObjectBeforeLettingTheOldGo)
{
    int destroyed = 0;
    zarn::RCPtr<CountedObject> held(new CountedObject(&destroyed));
    CountedObject* first = held.get();
    held.reset(first);
    EXPECT_EQ(first->referenceCount(), 1);
    EXPECT_EQ(destroyed, 0);

    // The new object is reached only through the old one: it must survive
    // the old one's release.
    CountedObject* inner = new CountedObject(&destroyed);
    first->owned = inner;
    held.reset(inner);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(held.get(), inner);
    EXPECT_EQ(inner->referenceCount(), 1);

    held.reset(nullptr);
    EXPECT_EQ(destroyed, 2);
    held.reset(nullptr);
    EXPECT_EQ(held.get(), nullptr);
}
