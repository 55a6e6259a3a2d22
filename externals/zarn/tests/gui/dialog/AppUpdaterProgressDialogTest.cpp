#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include "zarn/testing/LoopbackHttpServer.h"
#include "zarn/testing/TestSigningKey.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/os/Files.h"
#include "zarn/update/InstallerTrust.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/os/Shell.h"
#include "zarn/gui/wx/dialog/AppUpdaterProgressDialog.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/core/StringWx.h"

using namespace zarn;
using zarn::gui::wx::AppUpdaterProgressDialog;
using zarn::test::LoopbackHttpServer;
using zarn::test::TestSigningKey;

namespace {

class AppUpdaterProgressDialogTest : public test::WxAppTest<test::TempDirTest> {
protected:
    AppUpdaterProgressDialogTest() : WxAppTest("updater-dialog")
    {
        setAppUserSettingsSource([this] { return &settings_; });
        settings_.setValue(kUpdateSigningKeySetting, Variant(fromUtf8(key_.publicPem())));
        previousRunner_ = setProcessRunner([this](const std::vector<std::string>& argv, bool) {
            started_.push_back(argv);
            return 0;
        });
        ++gui::wx::messageBoxSuppressCount();
    }
    ~AppUpdaterProgressDialogTest() override
    {
        if (AppUpdaterProgressDialog* dialog = dialog_.get())
            delete dialog;
        wxTheApp->ProcessIdle();
        MessageDelegateServer::instance().clearPending();
        --gui::wx::messageBoxSuppressCount();
        setProcessRunner(previousRunner_);
        setAppUserSettingsSource({});
    }

    AppUpdateItem item() const
    {
        AppUpdateItem result;
        result.name = u"Vantic Studio";
        result.version = u"2.5";
        result.sha256 = fromUtf8(TestSigningKey::sha256Hex(installer_));
        result.file_path = at("Setup Vantic Studio 2.5 Update.exe");
        result.whats_new = u"<p>Faster</p>";
        return result;
    }
    // An installer with its signature already in place.
    void placeInstaller()
    {
        put("Setup Vantic Studio 2.5 Update.exe", installer_);
        put("Setup Vantic Studio 2.5 Update.exe.sig", key_.sign(installer_));
    }
    AppUpdaterProgressDialog& open(const std::shared_ptr<AppUpdateProgressShared>& progress)
    {
        auto* dialog = new AppUpdaterProgressDialog(nullptr, progress->item, progress);
        dialog_ = GuardedPtr<AppUpdaterProgressDialog>(dialog);
        dialog->Show();
        return *dialog;
    }
    String label(const char* name) const
    {
        auto* text = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName(name, dialog_.get()));
        return text ? gui::wx::fromWx(text->GetLabel()) : String(u"(missing)");
    }
    wxButton& button(int id) const { return *dynamic_cast<wxButton*>(dialog_.get()->FindWindow(id)); }
    // Runs the posted calls, then the idle step that deletes destroyed windows.
    void pump()
    {
        MessageDelegateServer::instance().manualDispatcher().pump();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }

    const std::string installer_ = "installer " + std::string(4000, 'x');
    MemorySettings settings_;
    TestSigningKey key_;
    ProcessRunner previousRunner_;
    std::vector<std::vector<std::string>> started_;
    GuardedPtr<AppUpdaterProgressDialog> dialog_;
};

} // namespace

TEST_F(AppUpdaterProgressDialogTest, ReleaseNotesPageCarriesTheColours)
{
    AppUpdateItem notes = item();
    EXPECT_EQ(AppUpdaterProgressDialog::releaseNotesPage(notes, wxColour(0x10, 0x20, 0x30), wxColour(200, 200, 200)),
              u"<html><body bgcolor=\"#102030\" text=\"#C8C8C8\"><p>Faster</p></body></html>");
}

TEST_F(AppUpdaterProgressDialogTest, ProgressShowsBytesOrPulsesWithoutALength)
{
    auto progress = std::make_shared<AppUpdateProgressShared>(item());
    AppUpdaterProgressDialog& dialog = open(progress);
    EXPECT_EQ(label("detailLabel"), u"Connecting...");
    EXPECT_FALSE(button(wxID_OK).IsShown());

    progress->done = 4096;
    dialog.updateProgress();
    EXPECT_TRUE(dialog.isPulsing());
    EXPECT_EQ(label("detailLabel"), u"Connecting...");

    progress->total = 16384;
    dialog.updateProgress();
    EXPECT_FALSE(dialog.isPulsing());
    EXPECT_EQ(dynamic_cast<wxGauge*>(dialog.FindWindowByName("progressBar"))->GetValue(), 250);
    EXPECT_EQ(label("detailLabel"), formatByteSize(4096) + u" of " + formatByteSize(16384));

    progress->failed = true;
    dialog.updateProgress();
    EXPECT_TRUE(dialog.isErrorState());
}

TEST_F(AppUpdaterProgressDialogTest, FailedDownloadIsShownWithItsReason)
{
    auto progress = std::make_shared<AppUpdateProgressShared>(item());
    open(progress);
    AppUpdateItem failed = item();
    failed.error = u"The installer is not signed.";

    progress->finished.emit(failed);

    EXPECT_EQ(label("statusLabel"), u"Download Failed");
    EXPECT_EQ(label("detailLabel"), u"The installer is not signed.");
    EXPECT_EQ(dialog_.get()->FindWindowByName("detailLabel")->GetToolTipText(), "The installer is not signed.");
    EXPECT_EQ(button(wxID_CANCEL).GetLabel(), "Close");
    EXPECT_FALSE(button(wxID_OK).IsEnabled());
}

TEST_F(AppUpdaterProgressDialogTest, InstallerAlreadyInPlaceIsReadyWithoutATransfer)
{
    placeInstaller();
    LoopbackHttpServer server([](const auto&) { return LoopbackHttpServer::Reply{}; });
    AppUpdateItem update = item();
    update.installer = fromUtf8(server.url("/setup.exe"));
    AppUpdateCheckerPrivate checker;
    auto progress = checker.downloadAndCheckUpdate(update);
    open(progress);

    pump();

    EXPECT_EQ(label("statusLabel"), u"Installer was already downloaded");
    EXPECT_EQ(label("detailLabel"), u"Vantic Studio 2.5 is ready to install");
    EXPECT_TRUE(button(wxID_OK).IsShown());
    EXPECT_TRUE(button(wxID_OK).IsEnabled());
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(AppUpdaterProgressDialogTest, CheckedPackageGoesToThePackageInstaller)
{
    put("Setup Vantic Studio 2.5 Update.deb", installer_);
    put("Setup Vantic Studio 2.5 Update.deb.sig", key_.sign(installer_));
    AppUpdateItem ready = item();
    ready.file_path = at("Setup Vantic Studio 2.5 Update.deb");
    auto progress = std::make_shared<AppUpdateProgressShared>(ready);
    AppUpdaterProgressDialog& dialog = open(progress);
    progress->finished.emit(ready);

    dialog.accept();
    pump();

    ASSERT_EQ(started_.size(), 1u);
    EXPECT_EQ(started_[0], (std::vector<std::string>{"xdg-open", file("Setup Vantic Studio 2.5 Update.deb")}));
    struct stat info {};
    ASSERT_EQ(::stat(file("Setup Vantic Studio 2.5 Update.deb").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & S_IXUSR, 0u);
}

TEST_F(AppUpdaterProgressDialogTest, InstallStartsTheCheckedInstallerOnly)
{
    struct Case {
        const char* what;
        bool withPath;
        bool tamper;
        size_t started;
    };
    const Case cases[] = {
        {"verified", true, false, 1},
        {"no file path", false, false, 0},
        {"changed after its check", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        started_.clear();
        placeInstaller();
        AppUpdateItem ready = item();
        if (!c.withPath)
            ready.file_path.clear();
        auto progress = std::make_shared<AppUpdateProgressShared>(ready);
        AppUpdaterProgressDialog& dialog = open(progress);
        progress->finished.emit(ready);
        if (c.tamper)
            put("Setup Vantic Studio 2.5 Update.exe", installer_ + "?");

        dialog.accept();
        pump();

        EXPECT_FALSE(dialog_.isValid());
        ASSERT_EQ(started_.size(), c.started);
        if (c.started != 0) {
            EXPECT_EQ(started_[0], std::vector<std::string>{file("Setup Vantic Studio 2.5 Update.exe")});
            struct stat info {};
            ASSERT_EQ(::stat(file("Setup Vantic Studio 2.5 Update.exe").c_str(), &info), 0);
            EXPECT_NE(info.st_mode & S_IXUSR, 0u);
        }
        if (c.tamper) {
            EXPECT_NE(gui::wx::msgbox::automationLastError().find(u"Installer could not be verified"), String::npos);
        }
    }
}

TEST_F(AppUpdaterProgressDialogTest, ClosingTheDialogStopsTheDownload)
{
    test::ScopedEnv noProxy("no_proxy", "*");
    LoopbackHttpServer server([](const auto&) {
        return LoopbackHttpServer::Reply{LoopbackHttpServer::Reply::Kind::Stall,
                                         "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\npartial"};
    });
    AppUpdateItem update = item();
    update.installer = fromUtf8(server.url("/setup.exe"));
    AppUpdateCheckerPrivate checker;
    auto progress = checker.downloadAndCheckUpdate(update);
    AppUpdaterProgressDialog& dialog = open(progress);
    ASSERT_TRUE(server.waitForStallStart());

    dialog.Close();
    pump();

    EXPECT_FALSE(dialog_.isValid());
    EXPECT_TRUE(server.waitForStallEnd());
    ASSERT_TRUE(test::pumpDelegatesUntil([&] { return checker.downloadCount() == 0; }));
    EXPECT_FALSE(std::filesystem::exists(file("Setup Vantic Studio 2.5 Update.exe")));
}
