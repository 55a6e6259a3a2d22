#include "zarn/settings/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "zarn/io/Archive.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"

using namespace zarn;
using test::TempDir;

namespace {

// The deferred save runs when the manual dispatcher is pumped, as the GUI
// thread's event loop would run it.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { server().clearPending(); }
    void TearDown() override
    {
        server().clearPending();
        Settings::setChangeBroadcast({});
    }
    static MessageDelegateServer& server() { return MessageDelegateServer::instance(); }
    static size_t pump() { return server().manualDispatcher().pump(); }
    static size_t scheduled() { return server().manualDispatcher().scheduledCount(); }

    // A store bound to a file of its own that counts its saves.
    struct Counted {
        explicit Counted(const String& path) : settings(path)
        {
            settings.changed.connect([this] { ++saves; });
            settings.saveFailed.connect([this](const String& why) { failures.push_back(why); });
        }
        Settings settings;
        int saves = 0;
        std::vector<String> failures;
    };

    TempDir folder{"zarn-settings"};
};

std::string settingsFile(const std::string& kvp)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><settings><kvp>" + kvp + "</kvp></settings>";
}

} // namespace

TEST_F(SettingsTest, StoresReplacesAndRemovesValues)
{
    Settings settings(folder.at("s.xml"));
    EXPECT_FALSE(settings.isModified());
    EXPECT_TRUE(settings.setValueForKey(u"a", Variant(1)));
    EXPECT_TRUE(settings.isModified());
    EXPECT_EQ(settings.valueForKey(u"a", Variant(9)), Variant(1));
    EXPECT_EQ(settings.valueForKey(u"b", Variant(9)), Variant(9));
    EXPECT_TRUE(settings.setValueForKey(u"a", Variant(2)));
    EXPECT_EQ(settings.value(u"a", Variant()), Variant(2));

    // The empty variant removes the key and says whether it was there.
    EXPECT_TRUE(settings.setValueForKey(u"a", Variant()));
    EXPECT_FALSE(settings.contains(u"a"));
    EXPECT_EQ(settings.valueForKey(u"a", Variant(String(u"default"))), Variant(String(u"default")));
    EXPECT_FALSE(settings.setValueForKey(u"a", Variant()));

    settings.setValue(u"c", Variant(true));
    settings.clearValueForKey(u"c");
    settings.clearValueForKey(u"never");
    EXPECT_TRUE(settings.values().empty());
}

TEST_F(SettingsTest, SettingTheSameValueSchedulesNoSave)
{
    Counted store(folder.at("s.xml"));
    store.settings.setValueForKey(u"k", Variant(5));
    pump();
    ASSERT_EQ(store.saves, 1);
    EXPECT_FALSE(store.settings.setValueForKey(u"k", Variant(5)));
    store.settings.clearValueForKey(u"absent");
    EXPECT_EQ(scheduled(), 0u);
    EXPECT_FALSE(store.settings.isModified());
}

// The store's own save request: nothing while unmodified, else one save and
// one changed.
TEST_F(SettingsTest, ASaveRequestSavesOnlyAModifiedStore)
{
    const String path = folder.at("request.xml");
    Counted store(path);
    store.settings.saveRequested.emit();
    EXPECT_EQ(store.saves, 0);
    EXPECT_FALSE(test::fs::exists(toUtf8(path)));

    store.settings.setValueForKey(u"k", Variant(1));
    store.settings.saveRequested.emit();
    EXPECT_EQ(store.saves, 1);
    EXPECT_TRUE(test::fs::exists(toUtf8(path)));
    // The request the change posted finds nothing left to save.
    pump();
    EXPECT_EQ(store.saves, 1);
}

TEST_F(SettingsTest, BurstOfChangesIsSavedOnceOnThePumpedThread)
{
    const String path = folder.at("burst.xml");
    Counted store(path);
    int broadcasts = 0;
    Settings::setChangeBroadcast([&] { ++broadcasts; });

    for (int i = 0; i < 10; ++i)
        store.settings.setValueForKey(u"key" + String::number(i), Variant(i));
    EXPECT_EQ(scheduled(), 1u);
    EXPECT_FALSE(test::fs::exists(toUtf8(path))) << "saved before the GUI thread ran";

    EXPECT_EQ(pump(), 1u);
    EXPECT_EQ(store.saves, 1);
    EXPECT_EQ(broadcasts, 1);
    EXPECT_FALSE(store.settings.isModified());

    Settings reread(path);
    EXPECT_EQ(reread.values(), store.settings.values());
    EXPECT_EQ(reread.valueForKey(u"key7", Variant()), Variant(7));

    // The next change schedules a new save.
    store.settings.setValueForKey(u"key0", Variant(100));
    EXPECT_EQ(pump(), 1u);
    EXPECT_EQ(store.saves, 2);
    EXPECT_EQ(broadcasts, 2);
}

TEST_F(SettingsTest, FileHoldsTheValuesAsOneJsonObject)
{
    const String path = folder.at("form.xml");
    Settings settings(path);
    settings.setValueForKey(u"name", Variant(String(u"a <b> & \"c\"")));
    settings.setValueForKey(u"flag", Variant(true));
    settings.setValueForKey(u"ratio", Variant(0.25));
    settings.setValueForKey(u"list", Variant(Variant::List{Variant(1), Variant(String(u"x"))}));
    settings.setValueForKey(u"nested", Variant(Variant::Map{{u"inner", Variant(3)}}));
    settings.flush();

    EXPECT_EQ(folder.get("form.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?><settings><kvp>"
              "{\"flag\":true,\"list\":[1,\"x\"],\"name\":\"a &lt;b&gt; &amp; \\\"c\\\"\","
              "\"nested\":{\"inner\":3},\"ratio\":0.25}</kvp></settings>");

    Settings reread(path);
    EXPECT_EQ(reread.values(), settings.values());
    EXPECT_FALSE(reread.isModified());
}

TEST_F(SettingsTest, MissingFileStartsEmptyAndIsMadeByTheFirstSave)
{
    const String path = folder.at("sub/new.xml");
    test::fs::create_directories(folder.dir() / "sub");
    Counted store(path);
    EXPECT_TRUE(store.settings.values().empty());
    EXPECT_EQ(store.settings.filePath(), path);
    store.settings.load(); // no file: nothing happens
    EXPECT_TRUE(store.settings.values().empty());

    store.settings.setValueForKey(u"k", Variant(String(u"v")));
    pump();
    EXPECT_EQ(store.saves, 1);
    EXPECT_EQ(Settings(path).valueForKey(u"k", Variant()), Variant(String(u"v")));
}

// Damaged files: a text that is not XML is refused and the values stay; a
// "kvp" that is missing or not a JSON object empties them; a document
// without "settings" leaves them but binds the store to the file.
TEST_F(SettingsTest, DamagedFiles)
{
    struct Case {
        const char* name;
        std::string content;
        bool throws;
        std::vector<String> keysAfter;
    };
    const std::vector<Case> cases = {
        {"not xml", "<settings><kvp>{}</kvp>", true, {u"kept"}},
        {"binary", std::string("\0\x01\xFF<", 4), true, {u"kept"}},
        {"kvp missing", "<?xml version=\"1.0\"?><settings/>", false, {}},
        {"kvp not json", settingsFile("{&quot;a&quot;:"), false, {}},
        {"kvp a list", settingsFile("[1,2]"), false, {}},
        {"no settings element", "<?xml version=\"1.0\"?><other><kvp>{}</kvp></other>", false, {u"kept"}},
        {"good", settingsFile("{&quot;a&quot;:1}"), false, {u"a"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const String path = folder.put(std::string(c.name) + ".xml", c.content);
        Settings settings(folder.at("bound.xml"));
        settings.setValueForKey(u"kept", Variant(1));
        if (c.throws) {
            EXPECT_THROW(settings.load(path), ArchiveException);
            EXPECT_EQ(settings.filePath(), folder.at("bound.xml"));
            EXPECT_TRUE(settings.isModified());
        } else {
            EXPECT_NO_THROW(settings.load(path));
            EXPECT_EQ(settings.filePath(), path);
            EXPECT_FALSE(settings.isModified());
        }
        std::vector<String> keys;
        for (const auto& [key, value] : settings.values())
            keys.push_back(key);
        EXPECT_EQ(keys, c.keysAfter);
        server().clearPending();
    }
    // Built on a damaged file, the store cannot start.
    EXPECT_THROW(Settings(folder.at("not xml.xml")), ArchiveException);
}

// A file that cannot be read is copied aside before anything can save over
// it; later failures never replace an earlier copy.
TEST_F(SettingsTest, UnreadableFileIsKeptAside)
{
    const std::string damaged = "<settings><kvp>{&quot;a&quot;:1}</kvp>";
    const String path = folder.put("user_settings.xml", damaged);
    Settings settings;
    settings.setFilePath(path);
    EXPECT_THROW(settings.load(path), ArchiveException);
    EXPECT_EQ(settings.unreadableCopy(), folder.at("user_settings.xml.unreadable"));
    EXPECT_EQ(folder.get("user_settings.xml.unreadable"), damaged);

    // The defaults go over the file; the user's text survives beside it.
    settings.setValueForKey(u"b", Variant(2));
    settings.save();
    EXPECT_NE(folder.get("user_settings.xml"), damaged);
    EXPECT_EQ(folder.get("user_settings.xml.unreadable"), damaged);

    const std::string second = "<settings>";
    folder.put("user_settings.xml", second);
    EXPECT_THROW(settings.load(path), ArchiveException);
    EXPECT_EQ(settings.unreadableCopy(), folder.at("user_settings (1).xml.unreadable"));
    EXPECT_EQ(folder.get("user_settings (1).xml.unreadable"), second);
    EXPECT_EQ(folder.get("user_settings.xml.unreadable"), damaged);

    // The same damaged file read again is kept once, under its first copy.
    EXPECT_THROW(settings.load(path), ArchiveException);
    EXPECT_EQ(settings.unreadableCopy(), folder.at("user_settings (1).xml.unreadable"));
    folder.put("user_settings.xml", damaged);
    EXPECT_THROW(Settings{path}, ArchiveException);
    EXPECT_FALSE(pathExists(folder.at("user_settings (2).xml.unreadable")));
    EXPECT_EQ(Settings::keepUnreadableCopy(path), folder.at("user_settings.xml.unreadable"));

    // Settings that are no JSON object load as none: kept aside as well.
    const std::string notJson = settingsFile("[1,2]");
    const String listPath = folder.put("list.xml", notJson);
    Settings list(listPath);
    EXPECT_TRUE(list.values().empty());
    EXPECT_EQ(list.unreadableCopy(), folder.at("list.xml.unreadable"));
    EXPECT_EQ(folder.get("list.xml.unreadable"), notJson);

    // A readable file leaves nothing aside.
    Settings good(folder.at("good.xml"));
    EXPECT_TRUE(good.unreadableCopy().empty());
    EXPECT_TRUE(Settings::keepUnreadableCopy(folder.at("missing.xml")).empty());
}

// A failed deferred save is reported, not thrown into the event loop, and
// the store stays modified so that the next change tries again.
TEST_F(SettingsTest, FailedSaveIsReportedAndRetried)
{
    test::ScopedMemoryLogger log;
    const String path = folder.at("blocked.xml");
    Counted store(path);
    // A folder where the file should go cannot be replaced by a file.
    test::fs::create_directories(folder.dir() / "blocked.xml" / "inside");

    store.settings.setValueForKey(u"k", Variant(1));
    EXPECT_NO_THROW(pump());
    EXPECT_EQ(store.saves, 0);
    ASSERT_EQ(store.failures.size(), 1u);
    EXPECT_NE(store.failures[0].find(path), String::npos) << toUtf8(store.failures[0]);
    EXPECT_TRUE(store.settings.isModified());
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("Settings::flush: ") != std::string::npos; }));

    // A direct flush reports the failure to its caller.
    EXPECT_THROW(store.settings.flush(), ArchiveException);

    test::fs::remove_all(folder.dir() / "blocked.xml");
    store.settings.setValueForKey(u"k", Variant(2));
    EXPECT_EQ(pump(), 1u);
    EXPECT_EQ(store.saves, 1);
    EXPECT_FALSE(store.settings.isModified());
    EXPECT_EQ(Settings(path).valueForKey(u"k", Variant()), Variant(2));
}

TEST_F(SettingsTest, StoreDestroyedBeforeItsSaveRunsIsNotTouched)
{
    const String path = folder.at("gone.xml");
    {
        Settings settings(path);
        settings.setValueForKey(u"k", Variant(1));
    }
    EXPECT_EQ(pump(), 1u);
    EXPECT_FALSE(test::fs::exists(toUtf8(path)));
}

TEST_F(SettingsTest, ChangesFromAnotherThreadAreSavedOnThePumpingThread)
{
    const String path = folder.at("threads.xml");
    Counted store(path);
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            store.settings.setValueForKey(u"n", Variant(i));
    });
    worker.join();
    EXPECT_EQ(scheduled(), 1u);
    pump();
    EXPECT_EQ(store.saves, 1);
    EXPECT_EQ(Settings(path).valueForKey(u"n", Variant()), Variant(99));
}

TEST_F(SettingsTest, DefaultPathAndFolderOperations)
{
    // The user's own folder is left alone: the roaming folder is replaced.
    const String previousRoaming = roamingOverride();
    roamingOverride() = folder.root();
    Settings::setDefaultPath({});
    const String expected = joinPath(joinPath(joinPath(folder.root(), kMakerFolder), kProductFolder),
                                     u"user_settings.xml");
    EXPECT_EQ(Settings::defaultPath(), expected);

    Settings settings;
    EXPECT_EQ(settings.filePath(), expected);
    settings.setValueForKey(u"k", Variant(1));
    settings.flush();
    EXPECT_TRUE(test::fs::exists(toUtf8(expected)));
    roamingOverride() = previousRoaming;
    Settings::setDefaultPath({});

    EXPECT_THROW(settings.getLastFolder(), Exception);
    EXPECT_THROW(settings.setLastFolder(u"/tmp"), Exception);
}

// A store whose own file layout fails half-way leaves the previous file whole.
TEST_F(SettingsTest, SerializationFailingHalfWayLeavesThePreviousFile)
{
    struct Breaking : Settings {
        using Settings::Settings;
        bool fail = false;
        void serialize(Archive& archive) override
        {
            Settings::serialize(archive);
            if (fail && !archive.isReading())
                throw Exception(u"layout failed");
        }
    };
    const String path = folder.at("half.xml");
    Breaking settings(path);
    settings.setValueForKey(u"k", Variant(1));
    settings.flush();
    const std::string before = folder.get("half.xml");

    settings.fail = true;
    settings.setValueForKey(u"k", Variant(2));
    EXPECT_THROW(settings.flush(), Exception);
    EXPECT_EQ(folder.get("half.xml"), before);
    EXPECT_TRUE(settings.isModified());
}
