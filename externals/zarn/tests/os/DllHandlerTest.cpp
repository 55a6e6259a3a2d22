/*
 * Loads a small test plugin through DllHandler and asks the dynamic linker itself whether the
 * library is in the process, so that loading, unloading and destruction are checked by their
 * effect and not just by what isLoaded says.
 */
#include "zarn/os/DllHandler.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace zarn {
namespace {

const char* const kPlugin = ZARN_TEST_PLUGIN;

// Whether the dynamic linker still holds the library, without loading it.
bool pluginResident()
{
    // RTLD_NOLOAD gives a handle just for a library already loaded, and that handle counts as one
    // more reference. Without the dlclose the question itself would keep the plugin resident.
    void* handle = dlopen(kPlugin, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}

TEST(DllHandlerTest, LoadsCallsAndUnloads)
{
    // If something else in the process held the plugin, the checks after unload could not succeed.
    ASSERT_FALSE(pluginResident());
    {
        DllHandler dll;
        EXPECT_FALSE(dll.isLoaded());
        EXPECT_EQ(dll.procAddress("zarnTestPluginAnswer"), nullptr);
        ASSERT_TRUE(dll.load(String(kPlugin))) << toUtf8(dll.lastError());
        EXPECT_TRUE(dll.lastError().empty());
        EXPECT_TRUE(pluginResident());
        auto* answer = reinterpret_cast<int (*)()>(dll.procAddress("zarnTestPluginAnswer"));
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer(), 42);
        EXPECT_EQ(dll.procAddress("noSuchFunction"), nullptr);
        EXPECT_EQ(dll.procAddress(nullptr), nullptr);
        dll.unload();
        EXPECT_FALSE(dll.isLoaded());
        EXPECT_FALSE(pluginResident());
        dll.unload(); // nothing held: nothing happens

        ASSERT_TRUE(dll.load(String(kPlugin)));
    }
    // The destructor frees it.
    EXPECT_FALSE(pluginResident());
}

TEST(DllHandlerTest, LoadingAgainFreesTheFirstLibraryAlsoWhenTheSecondFails)
{
    DllHandler dll;
    ASSERT_TRUE(dll.load(String(kPlugin)));
    EXPECT_FALSE(dll.load(u"/nonexistent/libnothing.so"));
    EXPECT_FALSE(dll.isLoaded());
    EXPECT_FALSE(pluginResident());
    EXPECT_FALSE(dll.lastError().empty());
    EXPECT_EQ(dll.procAddress("zarnTestPluginAnswer"), nullptr);

    // A name the linker finds on its own path.
    EXPECT_TRUE(dll.load(u"libc.so.6"));
    EXPECT_NE(dll.procAddress("strlen"), nullptr);
}

} // namespace
} // namespace zarn
