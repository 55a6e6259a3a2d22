/*
 * Checks that a theme store writes its changes to disk when it goes out of scope, whether by
 * return, by exception or at the end of the block. The fixture points the process-wide default
 * settings path into a temporary folder, from which the theme file's place follows, and drops
 * queued save requests before and after each test. No test pumps that queue, so a file that
 * appears was written by the scope end and not by a deferred save.
 */
#include "zarn/settings/ThemeSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "zarn/os/Path.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"

using namespace zarn;
using test::TempDir;

namespace {

class ThemeSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageDelegateServer::instance().clearPending();
        Settings::setDefaultPath(folder.at("user_settings.xml"));
    }
    void TearDown() override
    {
        MessageDelegateServer::instance().clearPending();
        // The default path is static and outlasts the fixture, so it is reset before the temporary
        // folder is destroyed.
        Settings::setDefaultPath({});
    }

    // Reads through a new Settings, so the answer comes from the file and not from a live store. A
    // missing file or key gives false.
    static bool storedDark(const String& path) { return Settings(path).valueForKey(kThemeDarkKey, Variant(false)).toBool(); }

    TempDir folder{"zarn-theme"};
};

} // namespace

TEST_F(ThemeSettingsTest, LivesBesideTheUserSettingsAndStartsEmpty)
{
    EXPECT_EQ(themeSettingsPath(), folder.at("theme.xml"));
    ThemeSettings store = themeSettings();
    EXPECT_TRUE(store->values().empty());
}

// However the scope ends, the change reaches the file without a flush of its own.
TEST_F(ThemeSettingsTest, ScopeEndWritesTheFileOnEveryWayOut)
{
    enum class Exit { Normal, Exception, Return };
    for (const Exit exit : {Exit::Normal, Exit::Exception, Exit::Return}) {
        SCOPED_TRACE(static_cast<int>(exit));
        // Without this, the true written in one round would satisfy the check of the next.
        test::fs::remove(folder.dir() / "theme.xml");
        // The store is local to the lambda, so it is destroyed before the caller looks at the
        // file.
        const auto body = [exit]() -> int {
            ThemeSettings store = themeSettings();
            store->setValueForKey(kThemeDarkKey, Variant(true));
            if (exit == Exit::Exception)
                throw std::runtime_error("dialog failed");
            if (exit == Exit::Return)
                return 1;
            return 0;
        };
        if (exit == Exit::Exception)
            EXPECT_THROW(body(), std::runtime_error);
        else
            body();
        EXPECT_TRUE(storedDark(folder.at("theme.xml")));
        MessageDelegateServer::instance().clearPending();
    }
}

// A write that fails at scope end is logged; it neither ends the program nor
// replaces the exception that is unwinding.
TEST_F(ThemeSettingsTest, FailedWriteAtScopeEndIsLoggedNotThrown)
{
    test::ScopedMemoryLogger log;
    // A file where the folder should be: the store starts empty, the write fails.
    folder.put("blocked", "");
    const String blocked = joinPath(folder.at("blocked"), u"theme.xml");
    // The store is destroyed while the first exception unwinds. A second one leaving its
    // destructor would end the program through std::terminate.
    const auto unwinding = [&] {
        ThemeSettings store(blocked);
        store->setValueForKey(kThemeDarkKey, Variant(true));
        throw std::runtime_error("first failure");
    };
    try {
        unwinding();
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "first failure");
    }
    EXPECT_NO_THROW({
        ThemeSettings store(blocked);
        store->setValueForKey(kThemeDarkKey, Variant(true));
    });
    const auto lines = log.lines();
    // One line for the store destroyed during unwinding and one for the store that ended normally.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("Could not save the theme") != std::string::npos &&
                                       line.find("blocked") != std::string::npos;
                            }),
              2);
    MessageDelegateServer::instance().clearPending();
}

TEST_F(ThemeSettingsTest, AnUnchangedStoreWritesNothing)
{
    { const ThemeSettings store = themeSettings(); }
    EXPECT_FALSE(test::fs::exists(folder.dir() / "theme.xml"));
}
