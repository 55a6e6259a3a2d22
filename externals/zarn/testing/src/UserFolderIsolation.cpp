// Linked into a test program, this keeps every per-user file of the program
// (settings, recent files, workspace, shortcut schemes, registry) out of the
// user's own folders: before any test runs HOME and the XDG folders point into
// a fresh temporary folder, which child processes inherit too. After every
// test the folders the program would write to are checked: a test that left
// one pointing elsewhere fails the run, and the next test is isolated again.

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "zarn/base/String.h"
#include "zarn/os/Folders.h"
#include "zarn/settings/Settings.h"

namespace zarn::test {
namespace {

namespace fs = std::filesystem;

class UserFolderIsolation {
public:
    UserFolderIsolation()
    {
        std::string pattern = (fs::temp_directory_path() / "zarn-user-XXXXXX").native();
        if (::mkdtemp(pattern.data()) == nullptr) {
            // Without a folder of its own no test may run: it would write the user's.
            error_ = "mkdtemp " + pattern + ": " + std::strerror(errno);
            return;
        }
        root_ = fs::canonical(pattern);
        isolate();
    }
    ~UserFolderIsolation()
    {
        std::error_code ignored;
        if (!root_.empty())
            fs::remove_all(root_, ignored);
    }
    UserFolderIsolation(const UserFolderIsolation&) = delete;
    UserFolderIsolation& operator=(const UserFolderIsolation&) = delete;

    static UserFolderIsolation& instance()
    {
        static UserFolderIsolation isolation;
        return isolation;
    }

    const std::string& error() const noexcept { return error_; }

    // The per-user places this program writes to that lie outside its own folder.
    std::vector<std::string> escapes() const
    {
        std::vector<std::string> out;
        const auto check = [&](const char* what, const std::string& path) {
            if (!path.empty() && !inside(path))
                out.push_back(std::string(what) + " " + path);
        };
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            if (const char* value = std::getenv(name))
                check(name, value);
        check("the per-user folder", toUtf8(applicationFolder(systemfolder::kUserAppData, false)));
        check("the settings file", toUtf8(Settings::defaultPath()));
        return out;
    }

    // Points everything back into the program's own folder.
    void isolate() const
    {
        if (root_.empty())
            return;
        const auto set = [&](const char* name, const fs::path& path) {
            std::error_code ignored;
            fs::create_directories(path, ignored);
            ::setenv(name, path.c_str(), 1);
        };
        set("HOME", root_);
        set("XDG_CONFIG_HOME", root_ / ".config");
        set("XDG_DATA_HOME", root_ / ".local/share");
        set("XDG_CACHE_HOME", root_ / ".cache");
        roamingOverride().clear();
        documentsOverride().clear();
        Settings::setDefaultPath({});
    }

private:
    bool inside(const std::string& path) const
    {
        std::error_code ec;
        const fs::path resolved = fs::weakly_canonical(fs::path(path), ec);
        if (ec || root_.empty())
            return false;
        const auto [rootEnd, unused] = std::mismatch(root_.begin(), root_.end(), resolved.begin(), resolved.end());
        return rootEnd == root_.end();
    }

    fs::path root_;
    std::string error_;
};

// What the tests left outside the program's own folder, in the order found.
std::vector<std::string>& offences()
{
    static std::vector<std::string> found;
    return found;
}

// After every test: notes what it left outside and isolates the next one again.
class UserFolderListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& test) override
    {
        UserFolderIsolation& isolation = UserFolderIsolation::instance();
        const std::vector<std::string> escapes = isolation.escapes();
        for (const std::string& escape : escapes)
            offences().push_back(std::string(test.test_suite_name()) + "." + test.name() + " left " + escape);
        if (!escapes.empty())
            isolation.isolate();
    }
};

// Fails the run for a missing folder of its own or for what a test left outside.
class UserFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const UserFolderIsolation& isolation = UserFolderIsolation::instance();
        ASSERT_TRUE(isolation.error().empty()) << "no per-user folder of the tests' own: " << isolation.error();
        for (const std::string& escape : isolation.escapes())
            ADD_FAILURE() << "before the first test, " << escape << " is outside the tests' own folder";
    }
    void TearDown() override
    {
        for (const std::string& offence : offences())
            ADD_FAILURE() << offence << ": tests must not reach the user's own folders";
    }
};

// At load time, before any test object or toolkit reads a folder.
[[maybe_unused]] const bool installed = [] {
    UserFolderIsolation::instance();
    ::testing::UnitTest::GetInstance()->listeners().Append(new UserFolderListener);
    ::testing::AddGlobalTestEnvironment(new UserFolderEnvironment);
    return true;
}();

} // namespace
} // namespace zarn::test
