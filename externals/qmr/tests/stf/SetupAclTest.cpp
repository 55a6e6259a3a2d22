#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <string>
#include <thread>
#include <vector>

#include "opalite5/Identifiers.h"
#include "qmr/stf/File.h"
#include "qmr/stf/SetupAcl.h"
#include "qmr/testing/StfBuilder.h"
#include "zarn/crypto/Digest.h"
#include "zarn/io/Base64.h"

namespace {

using qmr::SetupAcl;
using qmr::SetupAclGrant;
using qmr::testing::OpenedStf;
using qmr::testing::StfBuilder;

// Made with Python: "0$" + salt + "$" + b64encode(sha256((salt + ":" + pw).encode()).digest()[:24]).
constexpr const char* kSecretRecord = "0$abc$CHruTtFKjGFWnCiE+SkH58AIGzSu2/zo";  // "secret"
constexpr const char* kHunterRecord = "0$s4lt$L0PfyvFR9I4BqF45jixruiAq97E+Z+1D"; // "hunter2"

size_t grantCount()
{
    auto& session = qmr::sessionGrants();
    std::lock_guard lock(session.mutex);
    return session.grants.size();
}

TEST(SetupAclPasswordTest, RecordsMatchTheirPasswordOnly)
{
    struct Case {
        std::string record;
        std::string password;
        bool matches;
    };
    const Case cases[] = {
        {kSecretRecord, "secret", true},
        {kSecretRecord, "Secret", false},
        {kSecretRecord, "", false},
        {"", "secret", false},
        {kHunterRecord, "hunter2", true},
        {"1$abc$CHruTtFKjGFWnCiE+SkH58AIGzSu2/zo", "secret", false},  // another scheme
        {"0$$abc$CHruTtFKjGFWnCiE+SkH58AIGzSu2/zo", "secret", false}, // doubled "$": same pieces, other text
        {"0$abc", "secret", false},                                    // two pieces
        {"0$abc$CHruTtFKjGFWnCiE+SkH58AIGzSu2/zO", "secret", false},  // last character changed
        {"0$abc$CHruTtFKjGFWnCiE+SkH58AIGzSu2/zo$", "secret", false}, // trailing "$"
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmr::matchPasswordRecord(c.record, c.password), c.matches) << c.record << " / " << c.password;
    EXPECT_EQ(qmr::buildPasswordRecord("0", "abc", "secret"), kSecretRecord);
}

TEST(SetupAclPasswordTest, ConstantTimeEqualNeedsSameLengthAndBytes)
{
    EXPECT_TRUE(qmr::constantTimeEqual("abc", "abc"));
    EXPECT_TRUE(qmr::constantTimeEqual("", ""));
    EXPECT_FALSE(qmr::constantTimeEqual("abc", "abd"));
    EXPECT_FALSE(qmr::constantTimeEqual("abc", "abcd"));
}

TEST(SetupAclPasswordTest, AccountIdentityIsTheRealUserId)
{
    EXPECT_EQ(qmr::currentAccountIdentity(), std::to_string(::getuid()));
}

TEST(SetupAclPasswordTest, NoncesAreSixteenCharactersAndFresh)
{
    const std::string a = qmr::makeGrantNonce();
    const std::string b = qmr::makeGrantNonce();
    EXPECT_EQ(a.size(), 16u);
    EXPECT_NE(a, b);
}

TEST(SetupAclFileTest, AFileWithoutListAllowsEverything)
{
    StfBuilder builder;
    OpenedStf opened(builder);
    ASSERT_TRUE(opened.loaded);
    EXPECT_FALSE(opened.file.hasAcl());
    EXPECT_TRUE(opened.file.hasPermission("view_log"));
    EXPECT_TRUE(opened.file.everyoneHasPermission("extract_setup"));
    EXPECT_TRUE(opened.file.isAdministratorUnlocked());
    EXPECT_TRUE(opened.file.groupInfo("secret").empty());
    EXPECT_FALSE(opened.file.isAclEqual(opened.file.session()));
}

TEST(SetupAclFileTest, ANewListHoldsTheBuiltInGroupsAndUnlocksNothing)
{
    StfBuilder builder;
    SetupAcl acl(builder.session().handle());
    ASSERT_EQ(acl.groupCount(), 2u);
    EXPECT_TRUE(acl.groupAt(0)->isAdministrator());
    EXPECT_TRUE(acl.groupAt(1)->isEveryone());
    EXPECT_FALSE(acl.everyoneHasPermission("view_log"));
    EXPECT_TRUE(acl.groupInfo("").empty());
    EXPECT_TRUE(acl.groupInfo("anything").empty());
    EXPECT_FALSE(acl.hasPermission("view_log"));
    EXPECT_EQ(OP5_getItemCount(acl.item(), TID_GROUP), 2u);
}

TEST(SetupAclFileTest, EveryonePermissionsNeedNoPassword)
{
    StfBuilder builder;
    builder.aclGroup("Administrator");
    builder.aclGroup("everyone", {}, {"view_log"});
    OpenedStf opened(builder);
    ASSERT_TRUE(opened.loaded);
    ASSERT_TRUE(opened.file.hasAcl());
    EXPECT_TRUE(opened.file.everyoneHasPermission("view_log"));
    EXPECT_TRUE(opened.file.hasPermission("view_log"));
    EXPECT_FALSE(opened.file.hasPermission("extract_setup"));
    EXPECT_FALSE(opened.file.hasPermission("VIEW_LOG")); // permission names match exactly
}

TEST(SetupAclFileTest, APasswordGrantsItsGroupsPermissionsOnceAdded)
{
    const qmr::testing::SessionGrantsRestored restored;
    StfBuilder builder;
    builder.aclGroup("Everyone");
    builder.aclGroup("Team", kSecretRecord, {"extract_setup"});
    OpenedStf opened(builder);
    ASSERT_TRUE(opened.loaded);
    EXPECT_FALSE(opened.file.hasPermission("extract_setup"));
    EXPECT_TRUE(opened.file.groupInfo("wrong").empty());
    const SetupAclGrant grant = opened.file.groupInfo("secret");
    ASSERT_FALSE(grant.empty());
    EXPECT_EQ(grant.groupName, "Team");
    EXPECT_EQ(grant.nonce.size(), 16u);
    EXPECT_TRUE(opened.file.grantHasPermission("extract_setup", grant));
    EXPECT_FALSE(opened.file.grantHasPermission("view_log", grant));
    EXPECT_FALSE(opened.file.isAdministratorGrant(grant));
    // Asking makes no grant; only adding it does.
    EXPECT_FALSE(opened.file.hasPermission("extract_setup"));
    grant.addToSession();
    EXPECT_TRUE(opened.file.hasPermission("extract_setup"));
    EXPECT_FALSE(opened.file.hasPermission("view_log"));
}

TEST(SetupAclFileTest, TheProofCoversNonceNameAccountAndRecord)
{
    StfBuilder builder;
    OP5_ITEM item = builder.aclGroup("Proof", kHunterRecord);
    qmr::SetupAclGroup group(item);
    const std::string nonce = "AAAAAAAAAAAAAAAA";
    const std::string text = nonce + ":Proof:" + qmr::currentAccountIdentity() + ":" + kHunterRecord;
    std::array<uint8_t, 32> digest{};
    zarn::sha256(text.data(), text.size(), digest.data());
    EXPECT_EQ(group.grantProof(nonce, "Proof"), nonce + "Proof" + zarn::base64Encode(digest.data(), 24));
}

TEST(SetupAclFileTest, AdministratorHoldsEveryPermissionWhateverItsCase)
{
    StfBuilder builder;
    builder.aclGroup("ADMINISTRATOR", qmr::buildPasswordRecord("0", "zz", "root-pw"));
    builder.aclGroup("Everyone");
    OpenedStf opened(builder);
    ASSERT_TRUE(opened.loaded);
    const SetupAclGrant grant = opened.file.groupInfo("root-pw");
    ASSERT_FALSE(grant.empty());
    EXPECT_TRUE(opened.file.isAdministratorGrant(grant));
    EXPECT_TRUE(opened.file.grantHasPermission("view_log", grant));
    EXPECT_TRUE(opened.file.grantHasPermission("anything", grant));
}

// A disabled group used to unlock all the same.
TEST(SetupAclFileTest, ADisabledGroupUnlocksNothing)
{
    StfBuilder builder;
    builder.aclGroup("Everyone");
    builder.aclGroup("Off", kHunterRecord, {"view_log"}, 0);
    OpenedStf opened(builder);
    ASSERT_TRUE(opened.loaded);
    EXPECT_TRUE(opened.file.groupInfo("hunter2").empty());
    // A grant made while it was enabled is refused too.
    qmr::SetupAclGroup group(OP5_getItem(SetupAcl::aclItemOf(opened.file.session()), TID_GROUP, 1));
    const SetupAclGrant grant = group.makeGrant();
    EXPECT_FALSE(opened.file.grantHasPermission("view_log", grant));
}

TEST(SetupAclFileTest, ADisabledEveryoneGroupGrantsNothing)
{
    StfBuilder builder;
    builder.aclGroup("Everyone", {}, {"view_log"}, 0);
    OpenedStf opened(builder);
    ASSERT_TRUE(opened.loaded);
    EXPECT_FALSE(opened.file.everyoneHasPermission("view_log"));
}

// Opening used to write the missing built-in groups into the file.
TEST(SetupAclFileTest, ReadingAListDoesNotChangeIt)
{
    StfBuilder builder;
    builder.aclGroup("Team", kSecretRecord, {"view_log"});
    OpenedStf opened(builder);
    ASSERT_TRUE(opened.loaded);
    ASSERT_TRUE(opened.file.hasAcl());
    EXPECT_EQ(opened.file.acl()->groupCount(), 3u);
    EXPECT_EQ(OP5_getItemCount(SetupAcl::aclItemOf(opened.file.session()), TID_GROUP), 1u);
    EXPECT_FALSE(opened.file.everyoneHasPermission("view_log"));
    EXPECT_TRUE(opened.file.isAclEqual(builder.session().handle()));
}

TEST(SetupAclFileTest, AGrantServesAnotherFileWithTheSameRecordOnly)
{
    StfBuilder first;
    first.aclGroup("Crew", qmr::buildPasswordRecord("0", "crew", "pit"), {"view_log"});
    StfBuilder same;
    same.aclGroup("Crew", qmr::buildPasswordRecord("0", "crew", "pit"), {"view_log"});
    StfBuilder changed;
    changed.aclGroup("Crew", qmr::buildPasswordRecord("0", "crew2", "pit"), {"view_log"});
    OpenedStf a(first), b(same), c(changed);
    ASSERT_TRUE(a.loaded && b.loaded && c.loaded);
    const SetupAclGrant grant = a.file.groupInfo("pit");
    ASSERT_FALSE(grant.empty());
    grant.addToSession();
    EXPECT_TRUE(a.file.hasPermission("view_log"));
    EXPECT_TRUE(b.file.hasPermission("view_log"));
    EXPECT_FALSE(c.file.hasPermission("view_log"));
    // A changed record voids the grant in the file it was made for.
    OP5_ITEM group = OP5_getItem(SetupAcl::aclItemOf(a.file.session()), TID_GROUP, 0);
    OP5_setUtf8(group, VID_PASSWORD, qmr::buildPasswordRecord("0", "crew", "other").c_str());
    EXPECT_FALSE(a.file.hasPermission("view_log"));
}

TEST(SetupAclFileTest, GrantsAreKeptOnceAndEmptyOnesNever)
{
    StfBuilder builder;
    builder.aclGroup("Twice", qmr::buildPasswordRecord("0", "tw", "two"));
    OpenedStf opened(builder);
    ASSERT_TRUE(opened.loaded);
    const size_t before = grantCount();
    SetupAclGrant{}.addToSession();
    EXPECT_EQ(grantCount(), before);
    const SetupAclGrant one = opened.file.groupInfo("two");
    const SetupAclGrant two = opened.file.groupInfo("two");
    EXPECT_NE(one.nonce, two.nonce);
    one.addToSession();
    one.addToSession();
    two.addToSession();
    EXPECT_EQ(grantCount(), before + 2);
}

TEST(SetupAclFileTest, TwoThreadsAddGrantsAtOnce)
{
    StfBuilder builder;
    builder.aclGroup("Threads", qmr::buildPasswordRecord("0", "th", "go"), {"view_log"});
    OpenedStf opened(builder);
    ASSERT_TRUE(opened.loaded);
    std::vector<SetupAclGrant> grants;
    for (int i = 0; i < 40; ++i)
        grants.push_back(opened.file.groupInfo("go"));
    const size_t before = grantCount();
    auto add = [&](size_t from) {
        for (size_t i = from; i < grants.size(); i += 1) {
            grants[i].addToSession();
            (void)opened.file.hasPermission("view_log");
        }
    };
    std::thread first(add, 0);
    std::thread second(add, 0);
    first.join();
    second.join();
    EXPECT_EQ(grantCount(), before + grants.size());
    EXPECT_TRUE(opened.file.hasPermission("view_log"));
}

TEST(SetupAclFileTest, AdministratorUnlockedFollowsTheFirstAcceptedGrant)
{
    StfBuilder builder;
    builder.aclGroup("Administrator", qmr::buildPasswordRecord("0", "ad", "boss"));
    builder.aclGroup("Users", qmr::buildPasswordRecord("0", "us", "user"));
    OpenedStf opened(builder);
    ASSERT_TRUE(opened.loaded);
    EXPECT_FALSE(opened.file.isAdministratorUnlocked());
    opened.file.groupInfo("user").addToSession();
    opened.file.groupInfo("boss").addToSession();
    EXPECT_FALSE(opened.file.isAdministratorUnlocked());
}

TEST(SetupAclFileTest, ANewerListIsRefused)
{
    StfBuilder builder;
    StfBuilder::set<uint16_t>(builder.acl(), VID_MIN_API_VERSION, 1);
    OpenedStf opened(builder);
    EXPECT_FALSE(opened.loaded);
    EXPECT_EQ(opened.file.errorText(), u"This file can only be opened with a more recent version of Vantic Studio");
}

TEST(SetupAclFileTest, ListsAreCopiedReplacedAndRemoved)
{
    StfBuilder protectedBuilder;
    protectedBuilder.aclGroup("Everyone", {}, {"view_log"});
    OpenedStf source(protectedBuilder);
    StfBuilder plainBuilder;
    OpenedStf target(plainBuilder);
    ASSERT_TRUE(source.loaded && target.loaded);

    target.file.replaceAclFrom(source.file.session());
    ASSERT_TRUE(target.file.hasAcl());
    EXPECT_TRUE(target.file.everyoneHasPermission("view_log"));
    EXPECT_TRUE(target.file.isAclEqual(source.file.session()));

    target.file.replaceAclFrom(plainBuilder.session().handle());
    EXPECT_FALSE(target.file.hasAcl());
    EXPECT_FALSE(SetupAcl::sessionHasAcl(target.file.session()));

    Opalite5::LegacySession other;
    other.create();
    source.file.copyAclTo(other.handle());
    EXPECT_TRUE(source.file.isAclEqual(other.handle()));
    source.file.removeAcl();
    EXPECT_FALSE(source.file.hasAcl());
    EXPECT_FALSE(SetupAcl::sessionHasAcl(source.file.session()));
    EXPECT_TRUE(source.file.hasPermission("extract_setup"));
}

TEST(SetupAclGroupTest, BuiltInGroupsRefuseEditsAndTheModelShowsFlags)
{
    StfBuilder builder;
    builder.aclGroup("Everyone");
    builder.aclGroup("Team", kSecretRecord);
    SetupAcl acl(builder.session().handle());
    ASSERT_EQ(acl.groupCount(), 3u);
    EXPECT_THROW(acl.groupAt(0)->setName(u"Other"), zarn::Exception);
    EXPECT_THROW(acl.groupAt(0)->setEnabled(false), zarn::Exception);
    auto& model = acl.groups();
    EXPECT_EQ(unsigned(model.flags(model.index(0, 0, {}))), 5u);
    EXPECT_EQ(unsigned(model.flags(model.index(1, 0, {}))), 7u);
    EXPECT_EQ(model.value(model.index(1, 0, {}), 9).toBool(), true);
    acl.groupAt(1)->setEnabled(false);
    EXPECT_EQ(model.value(model.index(1, 0, {}), 9).toBool(), false);
    acl.groupAt(1)->setName(u"Everyone");
    EXPECT_FALSE(acl.groupAt(1)->isEveryone()); // flags stay until the list is read again
    EXPECT_EQ(acl.groupAt(1)->storedName(), u"Everyone");
    // The in-memory Administrator row has no item and holds nothing.
    EXPECT_FALSE(acl.groupAt(2)->hasPermission("view_log"));
}

} // namespace
