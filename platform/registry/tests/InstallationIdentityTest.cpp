// The installation identity read at start-up: both UUIDs, their Z85 text,
// the run count, the installer's values and where reading stops.

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "platform/registry/InstallationIdentity.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "platform/registry/Registry.h"
#include "platform/registry/ScopedRegistryStore.h"

namespace zarn {
namespace {

// Gives each test two empty roots, a writable one for the user and a read-only one for the
// machine. The stores are declared before the scopes that install them, because members are built
// in that order.
class InstallationIdentityTest : public ::testing::Test {
protected:
    // Opens the path, making it first if it is missing, so tests can use it both to prepare values
    // and to look at results. It changes the user store but no member, hence const.
    RegistryKey key(const String& path) const
    {
        RegistryKey made(HKEY_CURRENT_USER);
        made.createPath(path, KEY_READ | KEY_WRITE);
        return made;
    }
    RegistryKey installKey() const { return key(InstallationIdentity::installationKeyPath()); }
    RegistryKey makerKey() const { return key(InstallationIdentity::makerKeyPath()); }
    // Builds a new object each time instead of using the shared instance, so that every call acts
    // like another start of the program and counts another run.
    static InstallationIdentity readIdentity()
    {
        InstallationIdentity identity;
        identity.read();
        return identity;
    }

    std::shared_ptr<MemoryRegistryStore> user_ = std::make_shared<MemoryRegistryStore>();
    // Updates that would change this store are refused, so tests fill it through setHive, which
    // does not look at the mode.
    std::shared_ptr<MemoryRegistryStore> machine_ =
        std::make_shared<MemoryRegistryStore>(MemoryRegistryStore::Mode::ReadOnly);
    ScopedRegistryStore userScope_{HKEY_CURRENT_USER, user_};
    ScopedRegistryStore machineScope_{HKEY_LOCAL_MACHINE, machine_};
};

TEST_F(InstallationIdentityTest, KeysLieUnderTheMakerAndTheProgram)
{
    EXPECT_EQ(InstallationIdentity::makerKeyPath(), u"Software\\ZARN");
    EXPECT_EQ(InstallationIdentity::installationKeyPath(), u"Software\\ZARN\\VanticStudio\\InstallIdentifier");
}

TEST_F(InstallationIdentityTest, AFreshProfileGetsTwoUuidsAndRunOneThenTwo)
{
    const InstallationIdentity first = readIdentity();
    EXPECT_TRUE(first.isRead);
    EXPECT_EQ(first.runCount, 1);
    EXPECT_FALSE(uuidIsNil(first.user.uuid));
    EXPECT_FALSE(uuidIsNil(first.installation.uuid));
    // The two records are created separately, so a fresh profile must not end up with one UUID
    // under both keys.
    EXPECT_NE(first.user.uuid, first.installation.uuid);
    EXPECT_EQ(first.user.text.size(), 20u);
    EXPECT_EQ(first.installation.text.size(), 20u);
    // Each record is checked against the key it belongs to, which would show the two being stored
    // the wrong way round.
    for (const auto& [path, record] : {std::pair{InstallationIdentity::makerKeyPath(), first.user},
                                       std::pair{InstallationIdentity::installationKeyPath(), first.installation}}) {
        const RegistryValue stored = key(path).queryValue(u"uuid");
        EXPECT_EQ(stored.type, REG_SZ);
        EXPECT_EQ(stored.toString(), uuidToString(record.uuid));
    }
    EXPECT_EQ(installKey().queryValue(u"run"), RegistryValue::fromDword(1));
    EXPECT_TRUE(first.tag.empty());
    EXPECT_TRUE(first.metricsUrl.empty());

    // A second reading over the same store finds the UUIDs and keeps them; only the run count
    // moves on.
    const InstallationIdentity second = readIdentity();
    EXPECT_EQ(second.runCount, 2);
    EXPECT_EQ(second.user.uuid, first.user.uuid);
    EXPECT_EQ(second.installation.uuid, first.installation.uuid);
    EXPECT_EQ(second.user.text, first.user.text);
    EXPECT_EQ(installKey().queryValue(u"run"), RegistryValue::fromDword(2));
}

TEST_F(InstallationIdentityTest, StoredUuidsGiveTheirZ85Text)
{
    // Both texts name the same UUID in different case, so the results match. The first four bytes
    // in memory are 33 22 11 00; that number has the base-85 digits 16, 36, 76, 35, 17, which
    // gives "gA)zh".
    makerKey().setValue(u"uuid", RegistryValue::fromString(u"00112233-4455-6677-8899-aabbccddeeff"));
    installKey().setValue(u"uuid", RegistryValue::fromString(u"00112233-4455-6677-8899-AABBCCDDEEFF"));
    const InstallationIdentity identity = readIdentity();
    EXPECT_EQ(identity.user.text, "gA)zhryz4yH)+oP+?.Z!");
    EXPECT_EQ(identity.installation.text, "gA)zhryz4yH)+oP+?.Z!");
}

TEST_F(InstallationIdentityTest, AUuidTextThatDoesNotParseGetsANewUuid)
{
    makerKey().setValue(u"uuid", RegistryValue::fromString(u"not a uuid"));
    const InstallationIdentity identity = readIdentity();
    // An all-zero identity would be shared by every such installation.
    EXPECT_FALSE(uuidIsNil(identity.user.uuid));
    EXPECT_EQ(makerKey().queryValue(u"uuid").toString(), uuidToString(identity.user.uuid));
    // Another reading returns the same UUID, which shows that the replacement was stored and is
    // not made anew at each start.
    EXPECT_EQ(readIdentity().user.uuid, identity.user.uuid);
}

TEST_F(InstallationIdentityTest, InstallerValuesComeFromTheUserKeyElseTheMachineRoot)
{
    // An empty optional means the value is not written at all, which differs from writing an empty
    // text. The last two fields hold the expected result.
    struct Case {
        const char* name;
        std::optional<String> userTag, machineTag, userUrl, machineUrl;
        String tag;
        std::string url;
    };
    // In the "user" row both roots have values and the user's win; its U+00E9 comes out as the
    // UTF-8 bytes C3 A9. The "mixed" row shows that the choice is made for each value separately.
    const Case cases[] = {
        {"none", {}, {}, {}, {}, u"", ""},
        {"user", u"beta", u"machine", u"https://m.example/\u00E9", u"https://other/", u"beta",
         "https://m.example/\xC3\xA9"},
        {"machine", {}, u"dealer", {}, u"https://metrics.example/", u"dealer", "https://metrics.example/"},
        {"mixed", u"own", {}, {}, u"https://metrics.example/", u"own", "https://metrics.example/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the UUIDs, values and run count of the previous case; without this the count would
        // climb past the 1 expected below.
        user_->setHive({});
        const String path = InstallationIdentity::installationKeyPath();
        RegistryHive hive;
        // The key has to be there before values are set in it, and the hive is completed before it
        // goes into the store.
        hive.createKey(path);
        if (c.machineTag) {
            ASSERT_TRUE(hive.setValue(path, u"tag", RegistryValue::fromString(*c.machineTag)));
        }
        if (c.machineUrl) {
            ASSERT_TRUE(hive.setValue(path, u"MetricsURL", RegistryValue::fromString(*c.machineUrl)));
        }
        machine_->setHive(hive);
        if (c.userTag)
            installKey().setValue(u"tag", RegistryValue::fromString(*c.userTag));
        if (c.userUrl)
            installKey().setValue(u"MetricsURL", RegistryValue::fromString(*c.userUrl));
        const InstallationIdentity identity = readIdentity();
        EXPECT_EQ(identity.tag, c.tag);
        EXPECT_EQ(identity.metricsUrl, c.url);
        EXPECT_EQ(identity.runCount, 1);
    }
}

TEST_F(InstallationIdentityTest, ARunStoredAsTextStopsTheReadingThere)
{
    installKey().setValue(u"run", RegistryValue::fromString(u"3"));
    installKey().setValue(u"tag", RegistryValue::fromString(u"beta"));
    installKey().setValue(u"MetricsURL", RegistryValue::fromString(u"https://metrics.example/"));
    const InstallationIdentity identity = readIdentity();
    EXPECT_FALSE(uuidIsNil(identity.user.uuid));
    EXPECT_FALSE(uuidIsNil(identity.installation.uuid));
    // Tag and URL are filled although counting failed, so they have to be read before the run is
    // counted.
    EXPECT_EQ(identity.tag, u"beta");
    EXPECT_EQ(identity.metricsUrl, "https://metrics.example/");
    // The failed count leaves the initial 0, and the text "3" is neither converted nor
    // overwritten.
    EXPECT_EQ(identity.runCount, 0);
    const RegistryValue run = installKey().queryValue(u"run");
    EXPECT_EQ(run.type, REG_SZ);
    EXPECT_EQ(run.toString(), u"3");
}

TEST_F(InstallationIdentityTest, AFailureEarlyLeavesTheRestEmptyAndDoesNotThrow)
{
    // A DWORD where the UUID text belongs makes the very first step fail.
    makerKey().setValue(u"uuid", RegistryValue::fromDword(7));
    InstallationIdentity identity;
    EXPECT_NO_THROW(identity.read());
    // The flag is set even after a failure, so it tells that reading was tried, not that the
    // fields are filled.
    EXPECT_TRUE(identity.isRead);
    EXPECT_TRUE(uuidIsNil(identity.user.uuid));
    EXPECT_TRUE(identity.user.text.empty());
    EXPECT_TRUE(identity.installation.text.empty());
    EXPECT_EQ(identity.runCount, 0);
    // Starts as true so that the false below must come from the query. Passing the flag also keeps
    // a missing value from throwing.
    bool found = true;
    installKey().queryValue(u"run", &found);
    EXPECT_FALSE(found);
}

TEST_F(InstallationIdentityTest, TheProcessRecordIsReadOnce)
{
    // The shared record is filled on first use in the process. This test therefore needs to be the
    // first caller, or the run would have been counted in another store.
    const InstallationIdentity& first = InstallationIdentity::instance();
    const InstallationIdentity& again = InstallationIdentity::instance();
    EXPECT_EQ(&first, &again);
    EXPECT_TRUE(first.isRead);
    EXPECT_EQ(first.runCount, 1);
    EXPECT_EQ(installKey().queryValue(u"run"), RegistryValue::fromDword(1));
}

} // namespace
} // namespace zarn
