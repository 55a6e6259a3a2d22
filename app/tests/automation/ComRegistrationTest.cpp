// "regserver" and "unregister": the activation file and the interface
// descriptions in a data folder of the test's own.
#include "automation/ComApplicationFactory.h"
#include "zarn/os/Files.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>

using namespace vantic::automation;
namespace fs = std::filesystem;

namespace {

// Each test gets an empty folder of its own as XDG_DATA_HOME, so whatever the registration writes
// below that variable can be counted and compared exactly, and the user's real data folder stays
// out of it.
class ComRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run at the same time apart. Tests within one
        // process share the name, so both SetUp and TearDown empty it.
        folder = fs::temp_directory_path() / ("h125-registration-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("XDG_DATA_HOME");
        fs::remove_all(folder);
    }
    // A file that cannot be opened yields an empty string, so a missing file shows up as a failed
    // text comparison.
    static std::string read(const fs::path& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path folder;
    // Nothing clears these streams between calls, so an expected text has to cover every call the
    // test has made so far, in order.
    std::ostringstream out, err;
};

TEST_F(ComRegistrationTest, RegisteringTwiceLeavesOneServiceFile)
{
    ASSERT_EQ(comRegisterServer(u"/opt/vantic/VanticStudio", out, err), 0) << err.str();
    ASSERT_EQ(comRegisterServer(u"/opt/vantic/VanticStudio", out, err), 0) << err.str();
    const fs::path services = folder / "dbus-1/services";
    // A default-constructed iterator is the end, so the distance is the number of entries. A
    // missing folder makes the iterator throw, which also fails the test.
    EXPECT_EQ(std::distance(fs::directory_iterator(services), fs::directory_iterator()), 1);
    EXPECT_EQ(read(services / "ZarnVanticStudio.Application.service"),
              "[D-BUS Service]\nName=ZarnVanticStudio.Application\nExec=/opt/vantic/VanticStudio -embedding\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "dbus-1/interfaces"), fs::directory_iterator()), 6);
    EXPECT_NE(read(folder / "dbus-1/interfaces/ZarnVanticStudio.IVanticApplication.xml").find("BindSimuatorCANPort"),
              std::string::npos);
    // Each line says, in the bus's words, which file went where.
    const std::string service = (services / "ZarnVanticStudio.Application.service").string();
    const std::string interfaces = (folder / "dbus-1/interfaces").string();
    const std::string unregistering = "Unregistering the D-Bus service ZarnVanticStudio.Application...\n";
    const std::string registering = "Registering the D-Bus service ZarnVanticStudio.Application...\n"
                                    "Wrote the D-Bus service file " + service +
                                    ": the session bus runs /opt/vantic/VanticStudio -embedding when a client calls "
                                    "ZarnVanticStudio.Application\n"
                                    "Wrote the D-Bus interface descriptions of 6 interfaces to " + interfaces + "\n";
    // Registering first unregisters. The first call therefore finds nothing to remove and writes,
    // while the second removes the service file and the 6 descriptions before it writes them
    // again.
    EXPECT_EQ(out.str(), unregistering + "No D-Bus service file at " + service +
                             "\nNo D-Bus interface descriptions in " + interfaces + "\n" + registering +
                             unregistering + "Removed the D-Bus service file " + service +
                             "\nRemoved 6 D-Bus interface descriptions from " + interfaces + "\n" + registering);
    EXPECT_EQ(err.str(), "");
    for (const char* word : {"COM", "TypeLib", "succeeded"})
        EXPECT_EQ(out.str().find(word), std::string::npos) << word;
}

TEST_F(ComRegistrationTest, AProgramPathWithBlanksIsQuoted)
{
    // The path stands in single quotes. The quote inside it closes them, follows as an escaped
    // quote and opens them again, so Vantic's becomes Vantic'\''s. The -embedding stays outside as
    // an argument of its own.
    EXPECT_EQ(serviceFileText("/opt/my tools/Vantic's"),
              "[D-BUS Service]\nName=ZarnVanticStudio.Application\nExec='/opt/my tools/Vantic'\\''s' -embedding\n");
}

TEST_F(ComRegistrationTest, UnregisteringWhatIsNotRegisteredSucceeds)
{
    EXPECT_EQ(comUnregisterServer(out, err), 0);
    // This comparison has to come before the registration below, whose lines go to the same
    // stream.
    EXPECT_EQ(out.str(), "Unregistering the D-Bus service ZarnVanticStudio.Application...\nNo D-Bus service file at " +
                             (folder / "dbus-1/services/ZarnVanticStudio.Application.service").string() +
                             "\nNo D-Bus interface descriptions in " + (folder / "dbus-1/interfaces").string() +
                             "\n");
    ASSERT_EQ(comRegisterServer(u"/opt/vantic/VanticStudio", out, err), 0);
    EXPECT_EQ(comUnregisterServer(out, err), 0);
    EXPECT_FALSE(fs::exists(folder / "dbus-1/services/ZarnVanticStudio.Application.service"));
    // Only the descriptions go; their folder stays, as is_empty would throw if it were missing.
    EXPECT_TRUE(fs::is_empty(folder / "dbus-1/interfaces"));
}

// A registration that failed ends the program with a failure, not success.
TEST_F(ComRegistrationTest, AFailedStepIsReportedAndAnswersFailure)
{
    fs::create_directories(folder / "dbus-1");
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // call. Creating anything below it then fails with "Not a directory".
    std::ofstream(folder / "dbus-1/services") << "a file where the folder belongs";
    EXPECT_EQ(comRegisterServer(u"/opt/vantic/VanticStudio", out, err), 1);
    // With a start position of 0, rfind can match only at the very beginning, so this checks a
    // prefix.
    EXPECT_EQ(err.str().rfind("Could not register the D-Bus service: ", 0), 0u) << err.str();
    EXPECT_NE(err.str().find("ZarnVanticStudio.Application.service"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("Not a directory"), std::string::npos) << err.str();
    // The failed service file must also keep the interface descriptions from being reported as
    // written.
    EXPECT_EQ(out.str().find("Wrote"), std::string::npos);
}

} // namespace
