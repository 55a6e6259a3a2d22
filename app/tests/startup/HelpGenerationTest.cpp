/*
 * Checks the two ways to ask for help generation, an environment variable and a lock held by the
 * tool, and then the move of the user folders to a fake user. The fixture's temporary folder
 * serves both as the place for lock files and as the fake user's home.
 */
#include <gtest/gtest.h>

#include "startup/HelpGeneration.h"
#include "startup/InstanceLock.h"
#include "zarn/os/Folders.h"
#include "zarn/testing/TestSupport.h"

namespace {

// Passed in explicitly, so the results depend on what each case sets under this name.
constexpr char kHelpGenerationTestVariable[] = "VANTIC_TEST_HELPGEN_SWITCH";

// The folder overrides are process-wide: each case puts them back.
class HelpGenerationTest : public zarn::test::TempDirTest {
protected:
    HelpGenerationTest() : TempDirTest("helpgen") {}
    ~HelpGenerationTest() override
    {
        zarn::roamingOverride() = roaming_;
        zarn::documentsOverride() = documents_;
    }

private:
    // Read while the fixture is constructed, before a test body can change the overrides.
    zarn::String roaming_ = zarn::roamingOverride();
    zarn::String documents_ = zarn::documentsOverride();
};

struct HelpGenerationEnvCase {
    const char* value;  // null: unset
    bool expected;
};

} // namespace

TEST_F(HelpGenerationTest, EnvironmentVariableIsReadAsABoolean)
{
    const HelpGenerationEnvCase cases[] = {
        {nullptr, false}, {"1", true}, {"true", true}, {"Yes", true}, {"0", false},
        {"false", false}, {"no", false}, {"", false}, {"maybe", false},
    };
    // Nobody holds this lock, so the result comes from the variable alone.
    const zarn::String noMutex = at("none.lock");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        zarn::test::ScopedEnv env(kHelpGenerationTestVariable, c.value);
        EXPECT_EQ(helpgen::requestedByEnvironment(noMutex, kHelpGenerationTestVariable), c.expected);
    }
}

TEST_F(HelpGenerationTest, TheToolsMutexTurnsItOn)
{
    // Set to false so that only the held lock can account for the change from false to true.
    zarn::test::ScopedEnv env(kHelpGenerationTestVariable, "false");
    const zarn::String path = at("ZARN_HELPGEN_AUTOMATED.lock");
    EXPECT_FALSE(helpgen::requestedByEnvironment(path, kHelpGenerationTestVariable));
    InstanceLock tool(root(), u"ZARN_HELPGEN_AUTOMATED");
    ASSERT_TRUE(tool.held());
    EXPECT_TRUE(helpgen::requestedByEnvironment(path, kHelpGenerationTestVariable));
}

TEST_F(HelpGenerationTest, MissingFakeUserStopsStartUp)
{
    const zarn::String before = zarn::roamingOverride();
    const zarn::String error = helpgen::redirectUserFolders(at("missing"));
    EXPECT_EQ(error, zarn::String(u"Helpgen: Fake user folder does not exist, it must be created by administrator "
                                  u"with full read/write permissions\n"));
    // A refused redirection leaves the earlier override in place.
    EXPECT_EQ(zarn::roamingOverride(), before);
}

TEST_F(HelpGenerationTest, FakeUserTakesTheUserFolders)
{
    EXPECT_TRUE(helpgen::redirectUserFolders(root()).empty());
    EXPECT_EQ(zarn::roamingOverride(), at(".config"));
    EXPECT_EQ(zarn::documentsOverride(), at("Documents"));
    // The roaming folder is derived from the override, with the program's own subfolders added.
    EXPECT_EQ(zarn::roamingFolder(), at(".config/ZARN/VanticStudio"));
}
