/*
 * Checks on an in-memory registry that AppVersionKey ignores a version set before open() and keeps
 * one set after it under the expected path.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/AppVersionKey.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryKey.h"
#include "platform/registry/RegistryValue.h"
#include "platform/registry/ScopedRegistryStore.h"

using namespace zarn;

TEST(AppVersionKeyTest, KeepsTheVersionUnderTheProgramsKey)
{
    const auto store = std::make_shared<MemoryRegistryStore>();
    const ScopedRegistryStore scoped(HKEY_CURRENT_USER, store);
    {
        AppVersionKey key;
        EXPECT_EQ(key.current(), u"");
        key.setCurrent(u"1.0.0.0"); // closed: nothing written
        ASSERT_TRUE(key.open());
        EXPECT_EQ(key.current(), u"");
        key.setCurrent(u"1.2.3.4");
    }
    // The first key is out of scope, so the version has to come from the store.
    AppVersionKey again;
    ASSERT_TRUE(again.open());
    EXPECT_EQ(again.current(), u"1.2.3.4");

    RegistryKey raw(Registry::currentUser());
    raw.openPath(u"Software\\ZARN\\VanticStudio\\version", KEY_READ);
    bool found = false;
    // Read without AppVersionKey, so a changed path or value name fails here.
    EXPECT_EQ(raw.queryValue(String(u"current"), &found).toString(), u"1.2.3.4");
    EXPECT_TRUE(found);
}
