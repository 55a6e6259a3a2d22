/*
 * Checks what the system queries say about the process, the kernel and the distribution. Answers
 * that depend on the machine are compared with geteuid and uname, while the os-release parser and
 * the description text get fixed input. The parser is fed strings directly; readOsRelease gets
 * paths in a temporary folder to show its order of fallback.
 */
#include "zarn/os/SystemInfo.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace zarn {
namespace {

TEST(SystemInfoTest, ElevatedOnlyAsRoot)
{
    EXPECT_EQ(isProcessElevated(), ::geteuid() == 0);
}

TEST(SystemInfoTest, VersionTestsAnswerTrue)
{
    EXPECT_TRUE(isWindowsVistaOrGreater());
    EXPECT_TRUE(isWindows81OrGreater());
}

struct OsReleaseCase {
    const char* text;
    const char* name;
    const char* expected; // nullptr: the name is not assigned
};

TEST(SystemInfoTest, OsReleaseValuesAreReadAsTheShellReadsThem)
{
    // Single quotes keep every character as it is. In double quotes a backslash escapes a quote, a
    // dollar, a backslash or a backtick, so \n keeps its backslash; outside quotes it takes the
    // next character literally. Adjacent pieces join, as "ab"'cd'ef gives abcdef, and the last
    // assignment of a name wins.
    const OsReleaseCase cases[] = {
        {"ID=debian\n", "ID", "debian"},
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "PRETTY_NAME", "Debian GNU/Linux 12 (bookworm)"},
        {"NAME='Fedora Linux'\n", "NAME", "Fedora Linux"},
        {"NAME='a \\\"b\\\" $c'\n", "NAME", "a \\\"b\\\" $c"},
        {"NAME=\"say \\\"hi\\\" \\$HOME \\\\ \\`x\\`\"\n", "NAME", "say \"hi\" $HOME \\ `x`"},
        {"NAME=\"keep \\n as it is\"\n", "NAME", "keep \\n as it is"},
        {"NAME=one\\ word\n", "NAME", "one word"},
        {"NAME=\"ab\"'cd'ef\n", "NAME", "abcdef"},
        {"  VERSION_ID=\"12\"  \r\n", "VERSION_ID", "12"},
        {"NAME=\"Tux\" # a remark\n", "NAME", "Tux"},
        {"EMPTY=\n", "EMPTY", ""},
        {"ID=first\nID=second\n", "ID", "second"},
        {"ID=last-line-without-newline", "ID", "last-line-without-newline"},
        {"UTF=\"Ünïcödé ✓\"\n", "UTF", "Ünïcödé ✓"},
        // Not assignments, or broken ones: passed over.
        {"# ID=commented\n", "ID", nullptr},
        {"NAME=\"never closed\n", "NAME", nullptr},
        {"NAME='never closed\n", "NAME", nullptr},
        {"NAME=two words\n", "NAME", nullptr},
        {"1ID=digit\n", "1ID", nullptr},
        {"ID =spaced\n", "ID", nullptr},
        {"export ID=x\n", "ID", nullptr},
        {"NAME=\"broken\nID=kept\n", "ID", "kept"},
    };
    for (const auto& c : cases) {
        const OsRelease fields = parseOsRelease(c.text);
        const auto found = fields.find(c.name);
        if (c.expected == nullptr) {
            EXPECT_EQ(found, fields.end()) << c.text;
        } else {
            // Stops the test on a missing name, because the iterator is dereferenced next.
            ASSERT_NE(found, fields.end()) << c.text;
            EXPECT_EQ(found->second, c.expected) << c.text;
        }
    }
}

TEST(SystemInfoTest, OsReleaseFallsBackToTheSecondFileAndIsEmptyWithoutEither)
{
    // The process id keeps test processes running side by side out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("zarn-os-release-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string missing = (folder / "missing").string();
    const std::string present = (folder / "os-release").string();
    std::ofstream(present) << "ID=tux\n";

    // The path "missing" is never created. With neither file there the result is an empty map, not
    // an exception.
    EXPECT_TRUE(readOsRelease(missing, missing).empty());
    EXPECT_EQ(readOsRelease(missing, present).at("ID"), "tux");
    EXPECT_EQ(readOsRelease(present, missing).at("ID"), "tux");
    std::filesystem::remove_all(folder);
}

TEST(SystemInfoTest, OperatingSystemIsTheRunningKernelAndTheDistribution)
{
    struct utsname names {};
    ASSERT_EQ(::uname(&names), 0);
    const OperatingSystemInfo info = operatingSystemInfo();
    EXPECT_EQ(info.idName, names.sysname);
    EXPECT_EQ(info.kernel, std::string(names.sysname) + " " + names.release + " " + names.machine);
    int major = 0, minor = 0, micro = 0;
    // sscanf fills the parts it can read and leaves the rest at 0: "6.1.0-13-amd64" gives 6, 1 and
    // 0, and "6.1-rc2" gives 6 and 1 with micro still 0.
    std::sscanf(names.release, "%d.%d.%d", &major, &minor, &micro);
    EXPECT_EQ(info.major, major);
    EXPECT_EQ(info.minor, minor);
    EXPECT_EQ(info.micro, micro);

    // Filled by hand so that the text does not depend on the machine: the kernel stands alone
    // until there is a prettyName to put before it.
    OperatingSystemInfo known;
    known.kernel = "Linux 6.1.0 x86_64";
    EXPECT_EQ(known.description(), "Linux 6.1.0 x86_64");
    known.prettyName = "Debian GNU/Linux 12 (bookworm)";
    EXPECT_EQ(known.description(), "Debian GNU/Linux 12 (bookworm), Linux 6.1.0 x86_64");
}

} // namespace
} // namespace zarn
