#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "InstallFixture.h"

namespace zarncom {
namespace {

constexpr int kInstallsEach = 200;

std::string processFileName(int process, int index)
{
    char name[32];
    std::snprintf(name, sizeof name, "P%dE%03d.ZIN", process, index);
    return name;
}

// Installs one process's files through a handler of its own; 0 when all went in.
int installAll(const zarn::String& manifest, const zarn::String& definitions, const std::vector<zarn::String>& files)
{
    try {
        EcuInstallHandler handler(manifest, definitions);
        for (const zarn::String& file : files) {
            EcuInstallEntry request;
            request.sourcePath = file;
            handler.install(request);
        }
        return 0;
    } catch (const std::exception&) {
        return 1;
    }
}

class EcuInstallProcessesTest : public test::InstallTest {};

TEST_F(EcuInstallProcessesTest, TwoProcessesCommittingAtOnceLoseNoEntry)
{
    std::vector<zarn::String> files[2];
    for (int process = 0; process < 2; ++process)
        for (int i = 0; i < kInstallsEach; ++i) {
            const std::string file = processFileName(process, i);
            files[process].push_back(zinSource(file, file.substr(0, 7), "1.00"));
        }
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(gate[1]);
        char go = 0;
        const bool opened = ::read(gate[0], &go, 1) == 1;
        ::_exit(opened ? installAll(manifestPath(), definitions(), files[1]) : 2);
    }
    ::close(gate[0]);
    ASSERT_EQ(::write(gate[1], "g", 1), 1);
    ::close(gate[1]);
    const int mine = installAll(manifestPath(), definitions(), files[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(mine, 0);

    const EcuInstallManifest manifest = handler().manifest();
    EXPECT_EQ(manifest.entryCount(), size_t(2 * kInstallsEach));
    for (int process = 0; process < 2; ++process)
        for (int i = 0; i < kInstallsEach; ++i)
            EXPECT_NE(manifest.versionsOf(zarn::fromUtf8(processFileName(process, i).substr(0, 7))), nullptr)
                << processFileName(process, i);
}

} // namespace
} // namespace zarncom
