// The registry in its XML files: values persist across runs with their types,
// the file format, the read-only local machine root and damaged files.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/registry/InstallIdentifier.h"
#include "platform/registry/Registry.h"
#include "platform/registry/ScopedRegistryStore.h"
#include "platform/registry/XmlRegistryStore.h"
#include "RegistryTestSupport.h"
#include "zarn/testing/TestSupport.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
using test::thrownRegistryCode;
using test::thrownText;

// Drives the registry through RegistryKey against XML files in a temporary folder and checks
// values, exact file bytes and error texts. The fixture points both XDG variables into that folder
// before it installs the stores, so the real configuration is not used. Tests write, drop the
// stores with restart() to imitate a new run, and read again; format tests go straight to parse
// and serialize with a RegistryHive. The failure tests share one rule: an operation that cannot be
// done reports an error and leaves the file as it was.
const std::string kDataDir = VANTIC_TEST_DATA_DIR;

// Files in the folder other than the registry file and its lock file.
std::vector<std::string> strayFiles(const fs::path& folder)
{
    std::vector<std::string> names;
    // With an error code, a folder that cannot be opened gives the end iterator, so a missing
    // folder yields an empty list instead of an exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // Whatever is left over here would be a temporary file that a write did not clean up.
        if (name != "HKEY_CURRENT_USER.xml" && name != "HKEY_CURRENT_USER.xml.lock")
            names.push_back(name);
    }
    return names;
}

class XmlRegistryStoreTest : public test::TempDirTest {
protected:
    XmlRegistryStoreTest() : TempDirTest("registry-xml") {}

    // A new run of the program: the stores read the files afresh.
    void restart()
    {
        // A null store gives up the current one, together with what it has read. Tests that put a
        // file in place after the fixture was built call this before they read it.
        Registry::setStore(HKEY_CURRENT_USER, nullptr);
        Registry::setStore(HKEY_LOCAL_MACHINE, nullptr);
    }
    fs::path userFile() const { return dir() / "config/ZARN/registry/HKEY_CURRENT_USER.xml"; }
    // Creates the path or opens it if it exists, and returns a key that stands at that path, so
    // values set on it land there and not in the root.
    RegistryKey userKey(const String& path, uint32_t access = KEY_READ | KEY_WRITE) const
    {
        RegistryKey key(HKEY_CURRENT_USER);
        key.createPath(path, access);
        return key;
    }

    // The order of these members matters. The path strings come first because the environment
    // members take their c_str(), and the stores come last so that they are made with the
    // variables already set. Destruction runs the other way, so the stores go while the variables
    // still point into the temporary folder.
    std::string config_ = file("config");
    std::string system_ = file("system");
    test::ScopedEnv configHome_{"XDG_CONFIG_HOME", config_.c_str()};
    test::ScopedEnv configDirs_{"XDG_CONFIG_DIRS", system_.c_str()};
    ScopedRegistryStore user_{HKEY_CURRENT_USER, nullptr};
    ScopedRegistryStore machine_{HKEY_LOCAL_MACHINE, nullptr};
};

TEST_F(XmlRegistryStoreTest, ValuesPersistAcrossRunsWithTheirTypes)
{
    IdentifierRecord identity;
    {
        // The inner block ends the life of these keys before restart(), so the second half works
        // only with keys opened on the new stores.
        RegistryKey version = userKey(u"Software\\ZARN\\VanticStudio\\version");
        version.setValue(u"current", RegistryValue::fromString(u"1.0.12.7"));
        RegistryKey install = userKey(getInstallIdentifier(u"Software\\ZARN\\VanticStudio"));
        readOrCreateUuid(install, u"uuid", identity);
        int32_t run = 0;
        countRun(install, run);
        // A zero byte and 0xFF show that binary data is not cut at a terminator or changed as
        // text.
        install.setValue(u"blob", RegistryValue(REG_BINARY, {0x00, 0xFF, 0x10}));
        // std::nullopt names the key's default value. The four bytes are "%" and a terminator in
        // UTF-16 little endian; type and bytes must come back unexpanded.
        install.setValue(std::nullopt, RegistryValue(REG_EXPAND_SZ, {'%', 0, 0, 0}));
    }
    restart();
    // The path is written here in another letter case than when it was created, because key lookup
    // ignores case.
    const RegistryKey version(Registry::currentUser(), u"software\\zarn\\vanticstudio\\VERSION");
    EXPECT_EQ(version.queryValue(u"current"), RegistryValue::fromString(u"1.0.12.7"));
    RegistryKey install(Registry::currentUser(), u"Software\\ZARN\\VanticStudio\\InstallIdentifier");
    IdentifierRecord again;
    // On the first run this call made a UUID and stored it; now it must find that one, so both the
    // binary and the text form equal the first record.
    readOrCreateUuid(install, u"uuid", again);
    EXPECT_EQ(again.uuid, identity.uuid);
    EXPECT_EQ(again.text, identity.text);
    int32_t run = 0;
    countRun(install, run);
    // The first run stored 1, and this call reads it and adds one. A result of 1 would mean that
    // the count was lost at the restart.
    EXPECT_EQ(run, 2);
    EXPECT_EQ(install.queryValue(u"run"), RegistryValue::fromDword(2));
    EXPECT_EQ(install.queryValue(u"blob"), RegistryValue(REG_BINARY, {0x00, 0xFF, 0x10}));
    EXPECT_EQ(install.queryValue(std::nullopt), RegistryValue(REG_EXPAND_SZ, {'%', 0, 0, 0}));
}

TEST_F(XmlRegistryStoreTest, FileHoldsKeysAndValuesInItsFormat)
{
    RegistryKey root(HKEY_CURRENT_USER);
    // A value on the root itself, which belongs to no named key, must have its place in the file
    // too.
    root.setValue(u"top", RegistryValue::fromDword(5));
    RegistryKey version = userKey(u"Software\\ZARN\\VanticStudio\\version");
    version.setValue(u"current", RegistryValue::fromString(u"1.0.12.7"));
    RegistryKey install = userKey(u"Software\\ZARN\\VanticStudio\\InstallIdentifier");
    install.setValue(u"run", RegistryValue::fromDword(3));
    // The ampersand and angle brackets need escaping in XML, and the accented letter checks the
    // file's text encoding.
    install.setValue(u"tag", RegistryValue::fromString(u"caf\u00e9 & <co>"));
    install.setValue(u"empty", RegistryValue(REG_BINARY, {}));
    // A key without values still has to be written, or it would vanish at the next run.
    userKey(u"Software\\Empty Key");
    // The comparison is byte for byte, so a change of order, indentation or escaping in serialize
    // also needs a new data file.
    EXPECT_EQ(test::readFile(userFile()), test::readFile(kDataDir + "/HKEY_CURRENT_USER.xml"));

    // Read back from the same bytes, the file gives the same keys and values.
    RegistryHive hive;
    String reason;
    ASSERT_TRUE(XmlRegistryStore::parse(test::readFile(userFile()), hive, reason)) << toUtf8(reason);
    EXPECT_EQ(XmlRegistryStore::serialize(hive), test::readFile(userFile()));
}

TEST_F(XmlRegistryStoreTest, NamesComeBackExactlyAsWritten)
{
    // These names are the ones XML tends to alter: a parser turns a raw carriage return into a
    // line feed, and raw tabs and line breaks in attributes into blanks. The slash in "a/b" is
    // part of the name here, since the hive takes paths as given and splits them at backslashes
    // only.
    const std::vector<String> names = {u" lead", u"trail ", u"two  spaces", u"tab\there", u"line\nbreak",
                                       u"cr\rhere", u"&amp; <x> \"q\" 'a'", u"\u00e9\u4e2d\U0001F600", u"a/b"};
    RegistryHive hive;
    for (const String& name : names) {
        const String path = u"Software\\" + name;
        hive.createKey(path);
        // Each name serves as key name, value name and string data, so one pass covers all three
        // places where text is stored.
        hive.setValue(path, name, RegistryValue::fromString(name));
    }
    RegistryHive read;
    String reason;
    ASSERT_TRUE(XmlRegistryStore::parse(XmlRegistryStore::serialize(hive), read, reason)) << toUtf8(reason);
    for (const String& name : names) {
        const RegistryHive::Key* key = read.findKey(u"Software\\" + name);
        ASSERT_NE(key, nullptr) << toUtf8(name);
        EXPECT_EQ(toUtf8(key->path), toUtf8(u"Software\\" + name));
        // Exactly one value per key shows that no two names were merged into one key on the way.
        ASSERT_EQ(key->values.size(), 1u);
        EXPECT_EQ(toUtf8(key->values.begin()->second.name), toUtf8(name));
        EXPECT_EQ(key->values.begin()->second.value, RegistryValue::fromString(name));
    }
}

TEST_F(XmlRegistryStoreTest, TwoInstancesKeepEachOthersWrites)
{
    const String file = fromUtf8(userFile().string());
    // Creating the key makes the first store read and write the file before the second one touches
    // it, so its copy is out of date later on.
    RegistryKey first = userKey(u"Software");
    // A second store on the same file stands for another running instance.
    auto other = std::make_shared<XmlRegistryStore>(file);
    {
        // While this scope lives, the root is served by the other store; the key is made inside it
        // so that it uses that store.
        ScopedRegistryStore scope(HKEY_CURRENT_USER, other);
        RegistryKey key(Registry::currentUser(), u"Software");
        key.setValue(u"second", RegistryValue::fromDword(2));
    }
    // The first store had read the file before; it reads it again to write.
    first.setValue(u"first", RegistryValue::fromDword(1));
    {
        ScopedRegistryStore scope(HKEY_CURRENT_USER, other);
        RegistryKey key(Registry::currentUser(), u"Software");
        // Seeing "first" here shows that the first store's write went into the shared file and
        // that this store noticed it.
        EXPECT_EQ(key.queryValue(u"first").toDword(), 1u);
        key.setValue(u"third", RegistryValue::fromDword(3));
    }
    EXPECT_EQ(first.queryValue(u"second").toDword(), 2u);
    // "third" was written after the first store's own last write, so a plain read has to notice
    // the changed file as well.
    EXPECT_EQ(first.queryValue(u"third").toDword(), 3u);
    EXPECT_TRUE(strayFiles(userFile().parent_path()).empty());
}

TEST_F(XmlRegistryStoreTest, NothingIsWrittenForReadsOrUnchangedValues)
{
    RegistryKey key = userKey(u"Software");
    key.setValue(u"v", RegistryValue::fromDword(1));
    // A write puts a new file in place of the old one, which gives another inode number. An
    // unchanged number therefore shows that no write took place, where a time stamp could be too
    // coarse to tell.
    struct stat before {};
    ASSERT_EQ(::stat(userFile().c_str(), &before), 0);
    key.setValue(u"v", RegistryValue::fromDword(1));
    // An empty path means the key itself, which already exists, so even with write access there is
    // nothing to store.
    key.createPath(u"", KEY_READ | KEY_WRITE);
    key.queryValue(u"v");
    struct stat after {};
    ASSERT_EQ(::stat(userFile().c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST_F(XmlRegistryStoreTest, NoFileIsAnEmptyRootAndNoFolderIsMade)
{
    RegistryKey root(HKEY_CURRENT_USER);
    // Starts as true so that the false checked below can only come from the call.
    bool found = true;
    root.queryValue(u"x", &found);
    EXPECT_FALSE(found);
    // 2 is the Windows code for "file not found", the answer for a missing key.
    EXPECT_EQ(thrownRegistryCode([&] { root.openPath(u"Software", KEY_READ); }), 2);
    EXPECT_FALSE(fs::exists(dir() / "config"));
}

TEST_F(XmlRegistryStoreTest, LocalMachineIsReadFromTheSystemFolderAndNeverWritten)
{
    const std::string content = test::readFile(kDataDir + "/HKEY_CURRENT_USER.xml");
    put("system/ZARN/registry/HKEY_LOCAL_MACHINE.xml", content);
    // The file was put there after the fixture had installed its stores, so they are renewed
    // before the first read.
    restart();
    RegistryKey key(Registry::localMachine(), u"Software\\ZARN\\VanticStudio\\version");
    EXPECT_EQ(key.queryValue(u"current").toString(), u"1.0.12.7");
    EXPECT_EQ(thrownText([&] { key.setValue(u"current", RegistryValue::fromString(u"2")); }),
              "Failed to set value: Software\\ZARN\\VanticStudio\\version\\current\n\nPermission denied.\n");
    RegistryKey root(HKEY_LOCAL_MACHINE);
    // 5 is the Windows code for "access denied". Read access alone does not help, because the
    // missing key would have to be created.
    EXPECT_EQ(thrownRegistryCode([&] { root.createPath(u"Software\\New", KEY_READ); }), 5);
    EXPECT_EQ(get("system/ZARN/registry/HKEY_LOCAL_MACHINE.xml"), content);
    // Reading this root must not create a lock file either, since an ordinary user often cannot
    // write to a system folder.
    EXPECT_FALSE(fs::exists(dir() / "system/ZARN/registry/HKEY_LOCAL_MACHINE.xml.lock"));
}

TEST_F(XmlRegistryStoreTest, FailedWriteLeavesTheFileAsItWas)
{
    RegistryKey key = userKey(u"Software");
    key.setValue(u"v", RegistryValue::fromDword(1));
    const std::string before = test::readFile(userFile());
    {
        // A file size limit makes the larger new file fail to write, even for root.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
        rlimit limited = previous;
        // The limit is the size of the present file, so any longer file fails in its last bytes.
        // Only the soft limit is lowered, which lets the process raise it again without
        // privileges. SIGXFSZ is ignored meanwhile because its default action would end the test
        // program.
        limited.rlim_cur = before.size();
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        const std::string text = thrownText([&] { key.setValue(u"larger", RegistryValue(REG_BINARY, std::vector<uint8_t>(64))); });
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
        // Checked only after limit and handler are back, since test output sent to a file would
        // fall under the same limit.
        EXPECT_EQ(text, "Failed to set value: Software\\larger\n\nNo space left on device.\n");
    }
    EXPECT_EQ(test::readFile(userFile()), before);
    EXPECT_TRUE(strayFiles(userFile().parent_path()).empty());
    bool found = true;
    // The store must also forget the value in memory; otherwise this run would see something that
    // the next one does not.
    key.queryValue(u"larger", &found);
    EXPECT_FALSE(found);
    EXPECT_EQ(key.queryValue(u"v").toDword(), 1u);
}

struct DamagedCase {
    const char* file;
    // Only the start of the reason is compared. "line " accepts any line number and the XML
    // parser's own words after it, and an empty string accepts every reason.
    const char* reason;
};

class DamagedFileTest : public XmlRegistryStoreTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, IsReportedAndKept)
{
    const std::string content = test::readFile(kDataDir + "/damaged/" + GetParam().file);
    put("config/ZARN/registry/HKEY_CURRENT_USER.xml", content);
    const std::string expected = "The registry file " + userFile().string() + " cannot be read and is left as it is: ";

    RegistryKey root(HKEY_CURRENT_USER);
    bool found = false;
    // Reads and writes are both tried, as a write that took a damaged file for an empty root would
    // replace the user's data.
    const std::vector<std::function<void()>> uses = {
        [&] { root.queryValue(u"run"); },
        // Damage is no absence: a found flag does not hide it.
        [&] { root.queryValue(u"run", &found); },
        [&] { root.openPath(u"Software", KEY_READ); },
        [&] { root.createPath(u"Software", KEY_READ); },
        [&] { root.setValue(u"run", RegistryValue::fromDword(1)); },
    };
    // All uses go through the same key in turn, so a failed read must not leave behind an empty
    // root that lets the next call succeed.
    for (const auto& use : uses) {
        try {
            use();
            ADD_FAILURE() << "no exception";
        } catch (const RegistryException& e) {
            EXPECT_EQ(e.errorCode(), kErrorBadDb);
            const std::string text = toUtf8(e.message());
            EXPECT_TRUE(text.starts_with(expected + GetParam().reason)) << text;
        }
    }
    EXPECT_EQ(get("config/ZARN/registry/HKEY_CURRENT_USER.xml"), content);
    EXPECT_TRUE(strayFiles(userFile().parent_path()).empty());

    // Once mended, the file is read again.
    put("config/ZARN/registry/HKEY_CURRENT_USER.xml", test::readFile(kDataDir + "/HKEY_CURRENT_USER.xml"));
    // The same key object works again without restart(), so the failure is not remembered once the
    // file has changed.
    EXPECT_EQ(root.queryValue(u"top").toDword(), 5u);
}

INSTANTIATE_TEST_SUITE_P(
    Registry, DamagedFileTest,
    ::testing::Values(DamagedCase{"truncated.xml", "line "},
                      DamagedCase{"empty.xml", ""},
                      DamagedCase{"other-root.xml", "no <registry> element"},
                      DamagedCase{"bad-hex.xml", "value \"run\" of key \"Software\" has invalid data"},
                      DamagedCase{"odd-hex.xml", "value \"run\" of key \"Software\" has invalid data"},
                      DamagedCase{"no-type.xml", "value \"run\" of key \"Software\" has no valid type"},
                      DamagedCase{"bad-type.xml", "value \"run\" of key \"Software\" has no valid type"},
                      DamagedCase{"no-path.xml", "a key has no path"},
                      DamagedCase{"bad-path.xml", "invalid key path \"\\Software\""},
                      DamagedCase{"twice-key.xml", "key \"software\" is listed twice"},
                      DamagedCase{"twice-value.xml", "value \"RUN\" of key \"Software\" is listed twice"},
                      DamagedCase{"stray-element.xml", "unexpected content in key \"Software\""},
                      DamagedCase{"stray-text.xml", "unexpected content in <registry>"}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "other-root.xml" becomes
        // "other_root". The names must also stay unique, which the different file names ensure.
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST_F(XmlRegistryStoreTest, NonFileInPlaceOfTheFileIsReportedAndKept)
{
    // This makes a folder that bears the registry file's own name, along with its parents.
    fs::create_directories(userFile());
    RegistryKey root(HKEY_CURRENT_USER);
    const std::string text = thrownText([&] { root.queryValue(u"x"); });
    EXPECT_NE(text.find("cannot be read and is left as it is: it is not a regular file"), std::string::npos) << text;
    EXPECT_EQ(thrownRegistryCode([&] { root.setValue(u"x", RegistryValue::fromDword(1)); }), int64_t(kErrorBadDb));
    EXPECT_TRUE(fs::is_directory(userFile()));
}

TEST_F(XmlRegistryStoreTest, OversizedFileIsReportedAndKept)
{
    put("config/ZARN/registry/HKEY_CURRENT_USER.xml", "<registry/>");
    // One byte over the limit is the smallest size that must be refused. Growing the file this way
    // fills it with zero bytes without writing them one by one.
    fs::resize_file(userFile(), XmlRegistryStore::kMaxFileSize + 1);
    RegistryKey root(HKEY_CURRENT_USER);
    EXPECT_EQ(thrownRegistryCode([&] { root.queryValue(u"x"); }), int64_t(kErrorBadDb));
    EXPECT_EQ(thrownRegistryCode([&] { root.setValue(u"x", RegistryValue::fromDword(1)); }), int64_t(kErrorBadDb));
    EXPECT_EQ(fs::file_size(userFile()), XmlRegistryStore::kMaxFileSize + 1);
}

} // namespace
} // namespace zarn
