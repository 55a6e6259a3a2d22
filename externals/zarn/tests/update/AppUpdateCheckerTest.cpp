#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include "zarn/testing/LoopbackHttpServer.h"
#include "zarn/testing/TestSigningKey.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/update/AppUpdateChecker.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/update/InstallerTrust.h"
#include "zarn/testing/MemorySettings.h"

using namespace zarn;
using zarn::test::LoopbackHttpServer;
using zarn::test::TestSigningKey;
using Reply = LoopbackHttpServer::Reply;

// --- the description document ---------------------------------------------------

TEST(UpdateDocument, FieldsAreReadFromTheUpdateElement)
{
    struct Case {
        const char* text;
        AppUpdateItem expected;
    };
    const Case cases[] = {
        {"<update><name>Vantic Studio</name><version>2.4.0.17</version>"
         "<installer>https://host/setup.exe</installer><sha256>ABCDEF</sha256><other>x</other>"
         "<whats_new><ul><li>Faster saving</li><li><b>New</b></li></ul></whats_new></update>",
         {{}, {}, u"Vantic Studio", u"2.4.0.17", u"https://host/setup.exe", u"ABCDEF", {}, u"<ul><li>Faster saving</li><li><b>New</b></li></ul>"}},
        {"<update><version>3.0</version></update>", {{}, {}, {}, u"3.0", {}, {}, {}, {}}},
        {"<update><whats_new>Only text</whats_new></update>", {{}, {}, {}, {}, {}, {}, {}, u"Only text"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AppUpdateItem item;
        parseUpdateDocument(fromUtf8(c.text), item);
        EXPECT_EQ(toUtf8(item.whats_new), toUtf8(c.expected.whats_new));
        EXPECT_EQ(item, c.expected);
    }
}

TEST(UpdateDocument, WithoutUpdateNothingChangesAndBrokenTextThrows)
{
    AppUpdateItem item;
    item.name = u"kept";
    parseUpdateDocument(u"<other><name>x</name></other>", item);
    EXPECT_EQ(item.name, u"kept");
    EXPECT_THROW(parseUpdateDocument(u"<update><name>x</update>", item), ArchiveException);
}

// --- installer trust ----------------------------------------------------------------

TEST(InstallerTrust, ResultsMapToTheirTexts)
{
    struct Case {
        uint32_t result;
        uint32_t lastError;
        bool trusted;
        std::u16string message;
    };
    const Case cases[] = {
        {0, 0, true, u""},
        {trust::kNoSignature, trust::kNoSignature, false, u"The installer is not signed."},
        {trust::kNoSignature, 2, false, u"An unknown error occurred trying to verify the installer signature."},
        {trust::kNoSignature, trust::kSubjectFormUnknown, false, u"The installer is not signed."},
        {trust::kNoSignature, trust::kProviderUnknown, false, u"The installer is not signed."},
        // As results of their own these two are codes like any other.
        {trust::kSubjectFormUnknown, 0, false,
         u"Trust verification on the installer file failed with error code 00000000800B0003."},
        {trust::kProviderUnknown, trust::kNoSignature, false,
         u"Trust verification on the installer file failed with error code 00000000800B0001."},
        {trust::kSecuritySettings, 0, false,
         u"The hash representing the subject or the publisher wasn't explicitly trusted by the admin and admin "
         u"policy has disabled user trust. No signature, publisher or timestamp errors."},
        {trust::kExplicitDistrust, 0, false, u"The installer signature was explicitly disallowed."},
        {trust::kSubjectNotTrusted, 0, false, u"The installer signature is present but not trusted."},
        {0x800B010A, 0, false, u"Trust verification on the installer file failed with error code 00000000800B010A."},
        {0x1F, 0, false, u"Trust verification on the installer file failed with error code 1F."},
        {0x1234, 0, false, u"Trust verification on the installer file failed with error code 1234."},
        {0x123456, 0, false, u"Trust verification on the installer file failed with error code 00123456."},
    };
    for (const Case& c : cases) {
        String message;
        EXPECT_EQ(installerTrustMessage(c.result, c.lastError, message), c.trusted);
        EXPECT_EQ(message, c.message);
    }
}

class InstallerTrustTest : public test::TempDirTest {
protected:
    InstallerTrustTest() : TempDirTest("trust") {}
    TestSigningKey key_;
    TestSigningKey otherKey_;
};

TEST_F(InstallerTrustTest, DetachedSignatureIsCheckedAgainstTheConfiguredKey)
{
    const std::string installer = "installer bytes " + std::string(200000, 'i');
    struct Case {
        const char* what;
        std::string content;
        std::string signature;
        std::string pem;
        bool trusted;
        std::u16string message;
    };
    const Case cases[] = {
        {"good", installer, key_.sign(installer), key_.publicPem(), true, u""},
        {"tampered", installer + "!", key_.sign(installer), key_.publicPem(), false,
         u"Trust verification on the installer file failed with error code 0000000080096010."},
        {"other publisher", installer, otherKey_.sign(installer), key_.publicPem(), false,
         u"Trust verification on the installer file failed with error code 0000000080096010."},
        {"no key", installer, key_.sign(installer), "", false, u"The installer signature is present but not trusted."},
        {"no signature", installer, "", key_.publicPem(), false, u"The installer is not signed."},
        {"broken key", installer, key_.sign(installer), "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n",
         false, u"Trust verification on the installer file failed with error code 0000000080096001."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const String path = put("setup.exe", c.content);
        if (c.signature.empty())
            std::filesystem::remove(file("setup.exe.sig"));
        else
            put("setup.exe.sig", c.signature);
        String message;
        EXPECT_EQ(verifyInstallerTrust(path, fromUtf8(c.pem), message), c.trusted);
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(InstallerTrustTest, KeyComesFromTheApplicationSettings)
{
    const String path = put("setup.exe", "content");
    put("setup.exe.sig", key_.sign("content"));
    String message;
    // No settings store at all: refused.
    EXPECT_FALSE(verifyInstallerTrust(path, message));

    auto settings = std::make_shared<MemorySettings>();
    setAppUserSettingsSource([settings] { return settings.get(); });
    EXPECT_FALSE(verifyInstallerTrust(path, message));
    settings->setValue(kUpdateSigningKeySetting, Variant(fromUtf8(key_.publicPem())));
    EXPECT_TRUE(verifyInstallerTrust(path, message));
    setAppUserSettingsSource({});
}

// --- the description address -----------------------------------------------------------

TEST(UpdateAddress, ChannelServerAndTestingOverride)
{
    test::ScopedEnv clear("ZVS_UPDATES_TESTING_URL", nullptr);
    MemorySettings settings;
    EXPECT_EQ(updateDescriptionAddress(nullptr), u"https://updates.zarn.invalid/check/zvs.xml");
    settings.setValue(kUpdateServerSetting, Variant(String(u"updates.example")));
    EXPECT_EQ(updateDescriptionAddress(&settings), u"https://updates.example/check/zvs.xml");
    settings.setValue(kUpdateUseBetaChannelSetting, Variant(true));
    EXPECT_EQ(updateDescriptionAddress(&settings), u"https://updates.example/check/beta/zvs.xml");

    test::ScopedEnv testing("ZVS_UPDATES_TESTING_URL", "http://127.0.0.1:8000/zvs.xml");
    EXPECT_EQ(updatesTestingAddress(), u"http://127.0.0.1:8000/zvs.xml");
    EXPECT_EQ(updateDescriptionAddress(&settings), u"http://127.0.0.1:8000/zvs.xml");
}

// --- checks and downloads over the loopback server --------------------------------------------

namespace {

class UpdateCheckerTest : public test::TempDirTest {
protected:
    UpdateCheckerTest()
        : TempDirTest("update"), server_([this](const LoopbackHttpServer::Request& request) { return answer(request); })
    {
        setAppUserSettingsSource([this] { return &settings_; });
        settings_.setValue(kUpdateSigningKeySetting, Variant(fromUtf8(key_.publicPem())));
    }
    ~UpdateCheckerTest() override
    {
        setAppUserSettingsSource({});
        MessageDelegateServer::instance().clearPending();
    }

    void serve(const std::string& path, const std::string& body)
    {
        std::lock_guard lock(mutex_);
        files_[path] = body;
    }
    // The installer and its signature under /setup.exe.
    AppUpdateItem publish(const std::string& installer, const std::string& signature)
    {
        serve("/setup.exe", installer);
        serve("/setup.exe.sig", signature);
        AppUpdateItem item;
        item.name = u"Vantic Studio";
        item.version = u"2.5";
        item.installer = fromUtf8(server_.url("/setup.exe"));
        item.sha256 = fromUtf8(TestSigningKey::sha256Hex(installer));
        item.file_path = at("Setup Vantic Studio 2.5 Update.exe");
        return item;
    }

    struct Download {
        std::shared_ptr<AppUpdateProgressShared> progress;
        std::vector<String> status;
        std::vector<AppUpdateItem> finished;
        std::vector<AppUpdateItem> checkerFinished;
    };
    // Runs one download to its end.
    Download download(const AppUpdateItem& item)
    {
        Download result;
        const auto connection = checker_.downloadFinished().connect(
            [&](const AppUpdateItem& done) { result.checkerFinished.push_back(done); });
        result.progress = checker_.downloadAndCheckUpdate(item);
        result.progress->status.connect([&](const String& text) { result.status.push_back(text); });
        result.progress->finished.connect([&](const AppUpdateItem& done) { result.finished.push_back(done); });
        EXPECT_TRUE(test::pumpDelegatesUntil([&] { return !result.finished.empty(); }));
        MessageDelegateServer::instance().manualDispatcher().pump();
        // The slot refers to this frame; the record's own signals fire no more.
        checker_.downloadFinished().disconnect(connection);
        return result;
    }

    Reply answer(const LoopbackHttpServer::Request& request)
    {
        std::lock_guard lock(mutex_);
        auto it = files_.find(request.target);
        if (it == files_.end())
            return {Reply::Kind::Send, LoopbackHttpServer::response(404, "no")};
        return {Reply::Kind::Send, LoopbackHttpServer::response(200, it->second, "Content-Type: text/xml\r\n")};
    }

    test::ScopedEnv noProxy_{"no_proxy", "*"};
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
    LoopbackHttpServer server_;
    MemorySettings settings_;
    TestSigningKey key_;
    AppUpdateCheckerPrivate checker_;
};

} // namespace

TEST_F(UpdateCheckerTest, CheckReadsTheDescriptionOnceWhileItRuns)
{
    serve("/check/zvs.xml", "<update><name>Vantic Studio</name><version>2.5</version>"
                            "<installer>https://host/setup.exe</installer><sha256>00</sha256>"
                            "<whats_new><ul><li>New</li></ul></whats_new></update>");
    std::vector<AppUpdateInfo> results;
    checker_.checkFinished().connect([&](const AppUpdateInfo& info) { results.push_back(info); });
    const String address = fromUtf8(server_.url("/check/zvs.xml"));

    checker_.checkForUpdates(address, true);
    checker_.checkForUpdates(address, false);
    ASSERT_TRUE(test::pumpDelegatesUntil([&] { return !results.empty(); }));
    MessageDelegateServer::instance().manualDispatcher().pump();

    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].manual);
    ASSERT_EQ(results[0].items.size(), 1u);
    const AppUpdateItem& item = results[0].items[0];
    EXPECT_EQ(item.error, u"");
    EXPECT_EQ(item.source, address);
    EXPECT_EQ(item.version, u"2.5");
    EXPECT_EQ(item.whats_new, u"<ul><li>New</li></ul>");
    EXPECT_FALSE(checker_.isChecking());
    EXPECT_EQ(server_.requests().at(0).header("accept"), "application/xml, text/*");
}

// Each failure says in this system's words what went wrong and names the
// server or the description: offline, refused, missing, damaged.
TEST_F(UpdateCheckerTest, FailedChecksCarryTheirErrorText)
{
    serve("/broken.xml", "<update><name>");
    uint16_t closedPort = 0;
    {
        LoopbackHttpServer closed([](const LoopbackHttpServer::Request&) {
            return Reply{Reply::Kind::Send, LoopbackHttpServer::response(404, "no")};
        });
        closedPort = closed.port();
    }
    struct Case {
        std::string address;
        std::u16string error;
        // The error starts with the text, or is the text.
        bool prefix = false;
    };
    const Case cases[] = {
        {server_.url("/check/zvs.xml"), u"Request error: HTTP Status 404"},
        {server_.url("/broken.xml"), u"Corrupted XML Archive:\n\n\"" + fromUtf8(server_.url("/broken.xml")) + u"\"", true},
        {"http://nonexistent.invalid/check/zvs.xml",
         u"Request error: No network connection: could not resolve \"nonexistent.invalid\""},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/check/zvs.xml",
         u"Request error: Could not connect to \"127.0.0.1\""},
    };
    std::vector<AppUpdateInfo> results;
    checker_.checkFinished().connect([&](const AppUpdateInfo& info) { results.push_back(info); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        results.clear();
        checker_.checkForUpdates(fromUtf8(c.address), false);
        ASSERT_TRUE(test::pumpDelegatesUntil([&] { return !results.empty(); }));
        ASSERT_EQ(results.at(0).items.size(), 1u);
        const String& error = results[0].items[0].error;
        if (c.prefix)
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << toUtf8(error);
        else
            EXPECT_EQ(error, c.error);
    }
    EXPECT_THROW(checker_.checkForUpdates(u"no address", false), WinApiException);
    EXPECT_FALSE(checker_.isChecking());
}

TEST_F(UpdateCheckerTest, VerifiedInstallerIsReported)
{
    const std::string installer(300000, 'I');
    const AppUpdateItem item = publish(installer, key_.sign(installer));

    const Download result = download(item);

    ASSERT_EQ(result.finished.size(), 1u);
    EXPECT_EQ(result.finished[0].error, u"");
    EXPECT_EQ(result.checkerFinished.size(), 1u);
    EXPECT_EQ(result.status, (std::vector<String>{u"Downloading update...", u"Download completed"}));
    EXPECT_EQ(get("Setup Vantic Studio 2.5 Update.exe"), installer);
    const auto snapshot = result.progress->snapshot();
    EXPECT_TRUE(snapshot.complete);
    EXPECT_FALSE(snapshot.failed);
    EXPECT_EQ(snapshot.done, installer.size());
    EXPECT_EQ(checker_.downloadCount(), 0u);
}

TEST_F(UpdateCheckerTest, InstallerThatFailsItsChecksIsRefusedAndRemoved)
{
    const std::string installer(5000, 'I');
    struct Case {
        const char* what;
        std::string served;
        std::string signature;
        std::string pem;
        std::u16string error;
    };
    const Case cases[] = {
        {"other bytes", installer + "x", key_.sign(installer + "x"), key_.publicPem(), u"Installer could not be verified"},
        {"bad signature", installer, key_.sign("something else"), key_.publicPem(),
         u"Trust verification on the installer file failed with error code 0000000080096010."},
        {"no signature", installer, "", key_.publicPem(), u"The installer is not signed."},
        {"no key configured", installer, key_.sign(installer), "", u"The installer signature is present but not trusted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppUpdateItem item = publish(c.served, c.signature);
        item.sha256 = fromUtf8(TestSigningKey::sha256Hex(installer));
        if (c.signature.empty()) {
            std::lock_guard lock(mutex_);
            files_.erase("/setup.exe.sig");
        }
        settings_.setValue(kUpdateSigningKeySetting, Variant(fromUtf8(c.pem)));

        const Download result = download(item);

        ASSERT_EQ(result.finished.size(), 1u);
        EXPECT_EQ(result.finished[0].error, c.error);
        EXPECT_EQ(result.status.back(), u"Installer could not be verified");
        EXPECT_TRUE(result.progress->snapshot().failed);
        EXPECT_FALSE(std::filesystem::exists(file("Setup Vantic Studio 2.5 Update.exe")));
    }
}

TEST_F(UpdateCheckerTest, MissingInstallerIsARequestError)
{
    AppUpdateItem item = publish("x", key_.sign("x"));
    item.installer = fromUtf8(server_.url("/gone.exe"));

    const Download result = download(item);

    EXPECT_EQ(result.finished.at(0).error, u"Request error: HTTP Status 404");
    EXPECT_FALSE(std::filesystem::exists(file("Setup Vantic Studio 2.5 Update.exe")));
}

TEST_F(UpdateCheckerTest, ExistingTrustedInstallerIsNotDownloadedAgain)
{
    const std::string installer = "already here";
    AppUpdateItem item = publish(installer, key_.sign(installer));
    item.sha256 = toUpper(item.sha256);
    put("Setup Vantic Studio 2.5 Update.exe", installer);
    put("Setup Vantic Studio 2.5 Update.exe.sig", key_.sign(installer));

    const Download result = download(item);

    EXPECT_EQ(result.finished.at(0).error, u"");
    EXPECT_EQ(result.status, std::vector<String>{u"File already downloaded."});
    EXPECT_TRUE(result.progress->snapshot().alreadyDownloaded);
    EXPECT_EQ(result.progress->snapshot().total, installer.size());
    EXPECT_EQ(server_.connections(), 0);
    EXPECT_EQ(checker_.downloadCount(), 0u);
}

TEST_F(UpdateCheckerTest, ExistingFileWithAnotherHashIsReplaced)
{
    const std::string installer = "the new one";
    const AppUpdateItem item = publish(installer, key_.sign(installer));
    put("Setup Vantic Studio 2.5 Update.exe", "an old one");
    put("Setup Vantic Studio 2.5 Update.exe.sig", key_.sign("an old one"));

    const Download result = download(item);

    EXPECT_EQ(result.finished.at(0).error, u"");
    EXPECT_EQ(get("Setup Vantic Studio 2.5 Update.exe"), installer);
}

TEST_F(UpdateCheckerTest, DownloadRequestsThatCannotRunAreRefused)
{
    const AppUpdateItem item = publish("x", key_.sign("x"));
    auto progress = checker_.downloadAndCheckUpdate(item);
    try {
        checker_.downloadAndCheckUpdate(item);
        ADD_FAILURE() << "no exception";
    } catch (const AppUpdateAlreadyInProgressException& e) {
        EXPECT_EQ(e.message(), u"An update for version 2.5 is already in progress.");
        EXPECT_EQ(e.item().version, u"2.5");
    }
    closeProgressRequest(*progress);
    ASSERT_TRUE(test::pumpDelegatesUntil([&] { return checker_.downloadCount() == 0; }));

    AppUpdateItem noPath = item;
    noPath.file_path.clear();
    EXPECT_THROW(checker_.downloadAndCheckUpdate(noPath), std::logic_error);
    AppUpdateItem shortHash = item;
    shortHash.sha256 = u"abc";
    EXPECT_EQ(test::thrownText([&] { checker_.downloadAndCheckUpdate(shortHash); }),
              "Update did not have sha256 field set");

    // One that cannot start is not left behind as running.
    // A path of its own: the first download may have finished before it was
    // closed, and a finished, trusted file would be taken as already there.
    AppUpdateItem badAddress = item;
    badAddress.installer = u"nowhere";
    badAddress.file_path += u".unstarted";
    EXPECT_THROW(checker_.downloadAndCheckUpdate(badAddress), WinApiException);
    EXPECT_EQ(checker_.downloadCount(), 0u);
    EXPECT_EQ(download(item).finished.at(0).error, u"");
}
