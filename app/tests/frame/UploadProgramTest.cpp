// File > Upload To Display as a user runs it on the demo setup: F7 opens the
// one Upload Setup window, the simulated display (over TCP, or its removable
// medium) is listed by the program's own enumerator, and after Upload it holds
// exactly the binary the program's export wrote. Cancel and the close box
// stop a held transfer; unsaved changes are asked about first.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <map>
#include <mutex>

#include <unistd.h>

#include <gtk/gtk.h>

#include <wx/uiaction.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include "frame/DarkThemeSetting.h"
#include "zarn/gui/wx/dialog/CustomDialog.h"

#include "../export/ExportTestSupport.h"
#include "../files/TaskDialogCatcher.h"
#include "../setuptab/MainFrameProgramTest.h"
#include "devices/detect/DeviceModel.h"
#include "devices/controller/DriverController.h"
#include "devices/factories/DriverEnumerator.h"
#include "devices/drivers/DriverInfoImpl.h"
#include "devices/drivers/DriverMedia.h"
#include "devices/tasks/UploadSetupTask.h"
#include "devices/gui/DeviceListUI.h"
#include "devices/gui/DownloadSetupDialog.h"
#include "devices/gui/TaskProgressPage.h"
#include "devices/gui/UploadSetupDialog.h"
#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/SimDisplayMedium.h"
#include "devices/simdisplay/SimLoopbackAdapters.h"
#include "devices/simdisplay/SimUploadHold.h"
#include "devices/simdisplay/TcpAcceptor.h"
#include "files/SetupFileCommands.h"
#include "frame/StatusBar.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/net/EthernetDiscoveryService.h"
#include "zarn/net/EthernetDiscoveryServicePrivate.h"
#include "zarn/net/TcpSocket.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/SaveControlPng.h"

namespace {

namespace gw = zarn::gui::wx;
using exporttest::exportTestBytes;
using exporttest::exportTestText;
using Display::simdisplay::SimDisplay;

constexpr int kUploadSetupCode = 2;
constexpr int kUploadOriginalCode = 15;
constexpr int kUploadLogSetupCode = 18;

class UploadProgramTest : public setuptab_test::MainFrameProgramTest {
protected:
    void SetUp() override
    {
        // Per process: another run of the same test may use the machine
        // meanwhile. A case's name holds a slash when it has parameters.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        scratch_ = std::filesystem::temp_directory_path() /
                   ("vantic-upload-program-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(scratch_);
        std::filesystem::create_directories(scratch_);
        fixture_ = (scratch_ / "design-demo.zvs").string();
        std::filesystem::copy_file(std::string(VANTIC_APP_TEST_DATA) + "/design-demo.zvs", fixture_);
        settings_.install(scratch_.string() + "-settings.xml");
        frameSize_ = wxSize(1000, 700);
        MainFrameProgramTest::SetUp();
        // The program's export, watched: what it wrote is what the display must hold.
        programExport_ = Display::installedUploadSetupExport();
        ASSERT_TRUE(programExport_);
        Display::installUploadSetupExport([this](const Display::ExportSetupParams& params) {
            auto result = programExport_(params);
            Display::ExportedSetupInfo& info = std::get<1>(result);
            if (padBinary_ > 0 && !info.binaryFile.empty()) {
                std::ofstream(zarn::toUtf8(info.binaryFile), std::ios::binary | std::ios::app)
                    << std::string(padBinary_, '\0');
                info.binarySize += padBinary_;
            }
            std::lock_guard guard(exportedLock_);
            exportedBinary_ = info.binaryFile.empty() ? std::vector<uint8_t>() : exportTestBytes(zarn::toUtf8(info.binaryFile));
            exportedLogger_ =
                info.loggerSetupFile.empty() ? std::vector<uint8_t>() : exportTestBytes(zarn::toUtf8(info.loggerSetupFile));
            ++exports_;
            return result;
        });
        // Every prompt is answered as the test set it, and recorded.
        catcher_ = std::make_unique<TaskDialogCatcher>([this](gw::TaskDialog* prompt) {
            const std::string asked = zarn::toUtf8(gw::fromWx(prompt->instructionLabel()->GetLabel()));
            prompts_.push_back(asked);
            const auto answer = answers_.find(asked);
            const int id = answer != answers_.end() ? answer->second : wxID_CANCEL;
            // The prompt's own button, pressed: the answer is what the box returns for it.
            wxWindow* button = prompt->FindWindow(id);
            if (button == nullptr) {
                ADD_FAILURE() << "\"" << asked << "\" has no button " << id;
                prompt->endDialog(id);
                return;
            }
            click(button);
        });
    }
    void TearDown() override
    {
        if (hold_)
            hold_->release();
        catcher_.reset();
        MainFrameProgramTest::TearDown();
        Display::installUploadSetupExport(programExport_);
        Display::setDriverEnumerator(nullptr);
        Display::DriverFactoryMedia::setMountFolders({});
        acceptor_.reset();
        settings_.uninstall();
        std::filesystem::remove_all(scratch_);
        std::filesystem::remove(scratch_.string() + "-settings.xml");
    }

    void openDemo()
    {
        ASSERT_TRUE(mainFrame_->openSetupFile(exportTestText(fixture_)));
        ASSERT_TRUE(action("actions/uploadToDisplay").isEnabled());
    }

    // The bytes as the display gets them: the driver writes the length into
    // the first block at the model's place (the rest is the file as it is).
    static std::vector<uint8_t> asSent(std::vector<uint8_t> bytes, size_t sizeAt)
    {
        const auto size = static_cast<uint32_t>(bytes.size());
        for (size_t i = 0; i < 4 && sizeAt + i < bytes.size(); ++i)
            bytes[sizeAt + i] = static_cast<uint8_t>(size >> (8 * i));
        return bytes;
    }

    // The display the program's enumerator lists: found on the network
    // (discovery answered on 127.0.0.1) or as a mounted medium.
    void attach(const std::string& link)
    {
        // Logging displays: the upload also programs their logger setup.
        const char* model = link == "tcp" ? "VX6-43" : "VX34";
        model_ = Display::findDriverInfoByName(zarn::fromUtf8(model));
        ASSERT_NE(model_, nullptr);
        Display::DefaultDriverEnumerator::Sources sources;
        if (link == "tcp") {
            display_ = std::make_shared<SimDisplay>(model);
            display_->setKeepUploadBytes(true);
            acceptor_ = std::make_unique<Display::simdisplay::TcpAcceptor>(display_, 0);
            acceptor_->start();
            const auto presence = Display::simdisplay::discoverOnLoopback(acceptor_->discoveryPort());
            ASSERT_TRUE(presence);
            sources.ethernetDisplays = [found = *presence] { return std::vector<zarn::EthernetPresenceInfo>{found}; };
        } else {
            medium_ = std::make_unique<Display::simdisplay::SimDisplayMedium>(model);
            // What a display keeps from an earlier upload.
            medium_->put("orgsetup.zvs", "an older setup");
            sources.mountFolders = [folder = medium_->mountFolder()] { return std::vector<zarn::String>{folder}; };
        }
        Display::setDriverEnumerator(std::make_shared<Display::DefaultDriverEnumerator>(std::move(sources)));
        Display::DeviceModel& devices = mainFrame_->driverController().deviceModel();
        devices.refresh();
        ASSERT_TRUE(pumpUntil([&] { return !devices.isUpdating(); }));
        ASSERT_EQ(devices.rowCount(zarn::ModelIndex::invalid()), 1);
        ASSERT_FALSE(devices.isPlaceholder(devices.factoryAt(0)));
    }

    bool pumpUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(60))
    {
        return zarn::test::waitUntil(
            [&] {
                zarn::MessageDelegateServer::instance().manualDispatcher().pump();
                return done();
            },
            limit);
    }

    // F7 on the main window, through the X server.
    Display::UploadSetupDialog* pressF7()
    {
        EXPECT_TRUE(zarn::test::activate(*mainFrame_));
        wxUIActionSimulator sim;
        zarn::test::InputArrivals arrivals;
        EXPECT_TRUE(arrivals.type(sim, WXK_F7));
        zarn::test::drainEvents();
        return findDialog();
    }
    Display::UploadSetupDialog* findDialog() const
    {
        for (wxWindow* child : mainFrame_->GetChildren())
            if (auto* dialog = dynamic_cast<Display::UploadSetupDialog*>(child); dialog && !dialog->IsBeingDeleted())
                return dialog;
        return nullptr;
    }
    static void click(wxWindow* button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
        zarn::test::drainEvents();
    }
    static std::string logOf(Display::UploadSetupDialog& dialog)
    {
        return zarn::toUtf8(gw::fromWx(dialog.progressPage()->log().GetValue()));
    }
    std::vector<uint8_t> uploaded(int code) const
    {
        for (const auto& upload : display_->uploads())
            if (upload.code == code)
                return upload.bytes;
        return {};
    }
    std::vector<int> uploadCodes() const
    {
        std::vector<int> codes;
        for (const auto& upload : display_->uploads())
            codes.push_back(upload.code);
        return codes;
    }
    std::vector<uint8_t> onMedium(const std::string& name) const
    {
        const std::string text = medium_->file(name);
        return {text.begin(), text.end()};
    }
    std::vector<uint8_t> binary() const
    {
        std::lock_guard guard(exportedLock_);
        return exportedBinary_;
    }
    std::vector<uint8_t> sentBinary() const
    {
        return model_->setupSizeInHeader() ? asSent(binary(), 10) : binary();
    }
    std::vector<uint8_t> loggerSetup() const
    {
        std::lock_guard guard(exportedLock_);
        return exportedLogger_;
    }

    exporttest::ExportTestSettings settings_;
    std::filesystem::path scratch_;
    std::string fixture_;
    std::shared_ptr<const Display::DriverInfo> model_;
    std::shared_ptr<SimDisplay> display_;
    std::unique_ptr<Display::simdisplay::TcpAcceptor> acceptor_;
    std::unique_ptr<Display::simdisplay::SimDisplayMedium> medium_;
    std::unique_ptr<Display::simdisplay::SimUploadHold> hold_;
    Display::SetupExportCall programExport_;
    mutable std::mutex exportedLock_;
    std::vector<uint8_t> exportedBinary_;
    std::vector<uint8_t> exportedLogger_;
    int exports_ = 0;
    // Zeros the export's binary gets at its end (a setup too large for the
    // sockets' buffers to take at once).
    size_t padBinary_ = 0;
    // The demo setup is of a model no display driver speaks for: each upload
    // asks whether to go on, and the tests go on unless they say otherwise.
    std::map<std::string, int> answers_{{"The display type does not match the setup", wxID_OK}};
    std::vector<std::string> prompts_;
    std::unique_ptr<TaskDialogCatcher> catcher_;
};

const char* const kTypePrompt = "The display type does not match the setup";

// Says Yes to the theme's restart question, a plain message box (the
// program's own in the dark theme, the toolkit's in the light one).
class ThemeQuestionAnswer : public wxModalDialogHook {
public:
    ThemeQuestionAnswer() { Register(); }
    ~ThemeQuestionAnswer() override { Unregister(); }
    int asked = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<gw::TaskDialog*>(dialog) ||
            (!dynamic_cast<gw::CustomDialog*>(dialog) && !dynamic_cast<wxMessageDialogBase*>(dialog)))
            return wxID_NONE;
        ++asked;
        return wxID_YES;
    }
    void Exit(wxDialog*) override {}
};

TEST_F(UploadProgramTest, TheEntryNeedsAnOpenSetupAndOpensOneWindow)
{
    EXPECT_EQ(action("actions/uploadToDisplay").accelerator().GetKeyCode(), WXK_F7);
    EXPECT_FALSE(action("actions/uploadToDisplay").isEnabled());
    EXPECT_EQ(pressF7(), nullptr) << "no setup, no upload window";
    EXPECT_EQ(mainFrame_->showUploadSetup(), nullptr);

    openDemo();
    Display::UploadSetupDialog* dialog = pressF7();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), "Upload Setup");
    EXPECT_EQ(mainFrame_->showUploadSetup(), dialog) << "a live window is only shown again";
    EXPECT_TRUE(trigger("actions/uploadToDisplay"));
    EXPECT_EQ(findDialog(), dialog);
    // The program's help file names the option.
    EXPECT_EQ(dialog->uploadPage()->uploadOriginalCheckBox()->GetToolTipText(),
              wxString::FromUTF8("Stores the original setup in the display for later downloading. \xC2\xA0Increases "
                                 "the upload time."));
    dialog->Close();
    zarn::test::drainEvents();
    wxTheApp->ProcessIdle();
    EXPECT_EQ(findDialog(), nullptr);
    Display::UploadSetupDialog* again = pressF7();
    EXPECT_NE(again, nullptr) << "a closed window is made anew";
}

// A display on the network lists a row wider than the window's first size:
// the window widens for it and stands centred over the main window as the
// X server shows it, not its growth's width to the right of the centre.
TEST_F(UploadProgramTest, AWindowWidenedForADisplaysRowStaysCentredOverTheMainWindow)
{
    openDemo();
    attach("tcp");
    ASSERT_FALSE(HasFatalFailure());
    Display::UploadSetupDialog* dialog = pressF7();
    ASSERT_NE(dialog, nullptr);
    const wxRect frame = mainFrame_->GetScreenRect();
    const auto onServer = [](wxWindow& window) {
        GdkWindow* gdk = gtk_widget_get_window(window.GetHandle());
        if (gdk == nullptr || !gdk_window_is_viewable(gdk))
            return wxRect();
        int x = 0, y = 0;
        gdk_window_get_origin(gdk, &x, &y);
        return wxRect(x, y, gdk_window_get_width(gdk), gdk_window_get_height(gdk));
    };
    // The list fits its row after the window has its first size.
    const int first = gw::scaleSizeByDpi(dialog, wxSize(380, 320)).x;
    wxRect shown;
    ASSERT_TRUE(pumpUntil([&] {
        zarn::test::drainEvents();
        shown = onServer(*dialog);
        return shown.width > first && shown == dialog->GetScreenRect();
    })) << "the display's row widens the window; it stands at " << shown.x << "," << shown.y << " " << shown.width
        << "x" << shown.height;
    const wxPoint centre(shown.x + shown.width / 2, shown.y + shown.height / 2);
    const wxPoint middle(frame.x + frame.width / 2, frame.y + frame.height / 2);
    EXPECT_LE(std::abs(centre.x - middle.x), 1) << shown.x << "+" << shown.width << " over " << frame.x << "+"
                                                << frame.width;
    EXPECT_LE(std::abs(centre.y - middle.y), 1) << shown.y << "+" << shown.height << " over " << frame.y << "+"
                                                << frame.height;
    EXPECT_TRUE(zarn::test::saveControlPng(*dialog, "UploadProgram-a-network-display"));
}

// Over either way to the display, Upload leaves it holding the exported
// binary and the logger setup; ticked, the saved setup too, unticked its old
// copy is erased.
TEST_F(UploadProgramTest, TheDisplayHoldsTheExportedBinary)
{
    openDemo();
    struct Case {
        const char* link;
        bool ticked;
    };
    for (const Case& each : {Case{"tcp", false}, Case{"medium", true}, Case{"tcp", true}, Case{"medium", false}}) {
        SCOPED_TRACE(std::string(each.link) + (each.ticked ? ", ticked" : ", unticked"));
        attach(each.link);
        Display::UploadSetupDialog* dialog = pressF7();
        ASSERT_NE(dialog, nullptr);
        dialog->uploadPage()->uploadOriginalCheckBox()->SetValue(each.ticked);
        ASSERT_TRUE(dialog->startButton()->IsEnabled()) << "the one display comes selected";
        const int exportsBefore = exports_;
        click(dialog->startButton());
        ASSERT_NE(dialog->task(), nullptr) << "nothing to ask for a saved setup";
        ASSERT_TRUE(pumpUntil([&] { return dialog->task() == nullptr; }));
        EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "UploadSetup/closeOk") << logOf(*dialog);
        ASSERT_EQ(exports_, exportsBefore + 1);
        ASSERT_FALSE(binary().empty());
        ASSERT_EQ(!loggerSetup().empty(), model_->isLogger());
        const std::vector<uint8_t> saved = exportTestBytes(fixture_);
        const std::vector<uint8_t> exported = binary();
        const std::vector<uint8_t> logger = loggerSetup();
        if (std::string(each.link) == "tcp") {
            EXPECT_EQ(uploaded(kUploadSetupCode), model_->setupSizeInHeader() ? asSent(exported, 10) : exported);
            std::vector<int> codes{kUploadSetupCode};
            if (each.ticked)
                codes.push_back(kUploadOriginalCode);
            if (model_->isLogger())
                codes.push_back(kUploadLogSetupCode);
            EXPECT_EQ(uploadCodes(), codes);
            if (each.ticked) {
                EXPECT_EQ(uploaded(kUploadOriginalCode), asSent(saved, 0));
            }
            if (model_->isLogger()) {
                EXPECT_EQ(uploaded(kUploadLogSetupCode), asSent(logger, 0));
            }
        } else {
            EXPECT_EQ(onMedium("zvssetup.bin"), exported);
            if (each.ticked) {
                EXPECT_EQ(onMedium("orgsetup.zvs"), saved);
            } else {
                EXPECT_FALSE(medium_->has("orgsetup.zvs")) << "the older copy is erased";
            }
            if (model_->isLogger()) {
                EXPECT_EQ(onMedium("logsetup.bin"), logger);
            }
        }
        if (each.ticked && std::string(each.link) == "medium") {
            EXPECT_TRUE(zarn::test::saveControlPng(*dialog, "UploadSetupProgramDone"));
        }
        click(dialog->cancelButton());
        wxTheApp->ProcessIdle();
        EXPECT_EQ(findDialog(), nullptr) << "the ended window's Cancel closes it";
        acceptor_.reset();
        medium_.reset();
    }
}

// The user guide's demo is a setup of the simulated display's model: Upload
// sends it and its logger setup without asking about the display type.
TEST_F(UploadProgramTest, TheGuidesDemoGoesToTheSimulatedDisplayWithoutAQuestion)
{
    fixture_ = (scratch_ / "gauges-demo.vx6-43.zvs").string();
    std::filesystem::copy_file(std::string(VANTIC_APP_TEST_DATA) + "/gauges-demo.vx6-43.zvs", fixture_);
    openDemo();
    attach("tcp");
    Display::UploadSetupDialog* dialog = pressF7();
    ASSERT_NE(dialog, nullptr);
    click(dialog->startButton());
    ASSERT_TRUE(pumpUntil([&] { return dialog->task() == nullptr; }));
    EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "UploadSetup/closeOk") << logOf(*dialog);
    EXPECT_EQ(prompts_, std::vector<std::string>{});
    EXPECT_EQ(uploadCodes(), (std::vector<int>{kUploadSetupCode, kUploadLogSetupCode}));
    EXPECT_FALSE(uploaded(kUploadSetupCode).empty());
    click(dialog->cancelButton());
    wxTheApp->ProcessIdle();
}

// Unsaved changes are asked about before anything is made: Cancel leaves the
// window choosing and sends nothing; Save writes the setup, then it goes.
TEST_F(UploadProgramTest, UnsavedChangesArePromptedFirst)
{
    openDemo();
    attach("tcp");
    mainFrame_->setup()->setSetupName("Changed for the display");
    ASSERT_TRUE(mainFrame_->setup()->isModified());
    answers_["Save Setup?"] = wxID_CANCEL;
    Display::UploadSetupDialog* dialog = pressF7();
    ASSERT_NE(dialog, nullptr);
    click(dialog->startButton());
    EXPECT_EQ(prompts_, std::vector<std::string>{"Save Setup?"});
    EXPECT_EQ(dialog->task(), nullptr);
    EXPECT_EQ(dialog->pages()->currentPage(), dialog->optionsPage());
    EXPECT_TRUE(display_->requests().empty());
    EXPECT_TRUE(mainFrame_->setup()->isModified());

    answers_["Save Setup?"] = wxID_SAVE;
    click(dialog->startButton());
    ASSERT_NE(dialog->task(), nullptr);
    EXPECT_FALSE(mainFrame_->setup()->isModified());
    ASSERT_TRUE(pumpUntil([&] { return dialog->task() == nullptr; }));
    EXPECT_EQ(prompts_, (std::vector<std::string>{"Save Setup?", "Save Setup?", kTypePrompt}));
    EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "UploadSetup/closeOk") << logOf(*dialog);
    EXPECT_EQ(uploaded(kUploadSetupCode), sentBinary());
    EXPECT_EQ(SetupModel::create(exportTestText(fixture_))->setupName(), "Changed for the display");
}

// A question the task asks, answered Cancel: the task ends, nothing is
// programmed.
TEST_F(UploadProgramTest, ADeclinedQuestionProgramsNothing)
{
    openDemo();
    attach("tcp");
    answers_[kTypePrompt] = wxID_CANCEL;
    Display::UploadSetupDialog* dialog = pressF7();
    ASSERT_NE(dialog, nullptr);
    click(dialog->startButton());
    ASSERT_TRUE(pumpUntil([&] { return dialog->task() == nullptr; }));
    EXPECT_EQ(prompts_, std::vector<std::string>{kTypePrompt});
    EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "UploadSetup/closeError") << logOf(*dialog);
    EXPECT_TRUE(display_->uploads().empty());
    EXPECT_EQ(exports_, 0);
}

// Download From Display with no setup open: nothing to save first, the
// download runs (here it brings nothing the store can read).
TEST_F(UploadProgramTest, ADownloadNeedsNoOpenSetup)
{
    ASSERT_EQ(mainFrame_->setup(), nullptr);
    attach("tcp");
    display_->setDownload(16, {});
    auto* dialog = dynamic_cast<Display::DownloadSetupDialog*>(mainFrame_->showDownloadSetup());
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->startButton()->IsEnabled());
    // A failure would be told in a message box; held back, it is kept as text.
    gw::msgbox::clearAutomationLastError();
    ++gw::messageBoxSuppressCount();
    click(dialog->startButton());
    --gw::messageBoxSuppressCount();
    EXPECT_EQ(gw::msgbox::automationLastError(), zarn::String());
    ASSERT_NE(dialog->task(), nullptr) << "the download starts without an open setup";
    ASSERT_TRUE(pumpUntil([&] { return dialog->task() == nullptr; }));
    EXPECT_TRUE(prompts_.empty());
    const std::string log = zarn::toUtf8(gw::fromWx(dialog->progressPage()->log().GetValue()));
    EXPECT_NE(log.find("Reading device information"), std::string::npos) << log;
    EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "DownloadSetup/closeError") << log;
}

// Upload to a listed network display that refuses the connection: the task
// fails, and the application log names the display and says why in this
// system's words.
TEST_F(UploadProgramTest, AConnectionTheDisplayRefusesIsLoggedInThisSystemsWords)
{
    const zarn::test::ScopedMemoryLogger log;
    openDemo();
    attach("tcp");
    // The display is gone from its port; a socket bound there, not listening, keeps it refusing.
    const uint16_t port = acceptor_->tcpPort();
    acceptor_.reset();
    zarn::TcpSocket refusing;
    ASSERT_TRUE(refusing.open().ok());
    ASSERT_TRUE(refusing.bind(0x7F000001u, port).ok());

    Display::UploadSetupDialog* dialog = pressF7();
    ASSERT_NE(dialog, nullptr);
    click(dialog->startButton());
    ASSERT_NE(dialog->task(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return dialog->task() == nullptr; }));
    EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "UploadSetup/closeError") << logOf(*dialog);
    EXPECT_NE(logOf(*dialog).find("Failed to open ethernet port"), std::string::npos) << logOf(*dialog);

    const std::vector<std::string> lines = log.lines();
    const auto failed = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("<Error> :Failed to connect to ") != std::string::npos;
    });
    ASSERT_NE(failed, lines.end());
    EXPECT_NE(failed->find("VX6-43"), std::string::npos) << *failed;
    EXPECT_NE(failed->find(" on TCP 127.0.0.1:" + std::to_string(port)), std::string::npos) << *failed;
    ASSERT_NE(failed + 1, lines.end());
    EXPECT_TRUE(failed[1].ends_with("<Error> :Connection refused")) << failed[1];
}

// With the setup's data arriving: Cancel stops the task and keeps the window;
// the close box asks "Abort Upload?" and never closes under the task.
TEST_F(UploadProgramTest, CancelAndTheCloseBoxStopATransferInHand)
{
    openDemo();
    // The demo's binary fits in the sockets' buffers whole; a larger one is
    // still on its way when the display holds its reader.
    padBinary_ = 24u << 20;
    answers_["Setup may exceed available RAM"] = wxID_OK;
    enum class Way { CancelButton, CloseBoxAbort, CloseBoxCancel };
    struct Case {
        const char* name;
        Way way;
        bool aborted;
        std::vector<std::string> prompts;
    };
    for (const Case& each :
         {Case{"Cancel", Way::CancelButton, true, {kTypePrompt}},
          Case{"close box, Abort upload", Way::CloseBoxAbort, true, {kTypePrompt, "Abort Upload?"}},
          Case{"close box, Cancel", Way::CloseBoxCancel, false, {kTypePrompt, "Abort Upload?"}}}) {
        SCOPED_TRACE(each.name);
        attach("tcp");
        hold_ = std::make_unique<Display::simdisplay::SimUploadHold>();
        hold_->arm(*display_, kUploadSetupCode);
        prompts_.clear();
        answers_["Abort Upload?"] = each.way == Way::CloseBoxAbort ? wxID_ABORT : wxID_CANCEL;
        Display::UploadSetupDialog* dialog = pressF7();
        ASSERT_NE(dialog, nullptr);
        dialog->uploadPage()->uploadOriginalCheckBox()->SetValue(true);
        click(dialog->startButton());
        ASSERT_NE(dialog->task(), nullptr);
        ASSERT_TRUE(pumpUntil([&] { return hold_->reached(); })) << logOf(*dialog);

        if (each.way == Way::CancelButton) {
            click(dialog->cancelButton());
        } else {
            dialog->Close();
            zarn::test::drainEvents();
        }
        EXPECT_EQ(prompts_, each.prompts);
        ASSERT_EQ(findDialog(), dialog) << "the window stays while its task runs";
        ASSERT_NE(dialog->task(), nullptr);

        hold_->release();
        ASSERT_TRUE(pumpUntil([&] { return dialog->task() == nullptr; }));
        if (each.aborted) {
            EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "UploadSetup/closeError") << logOf(*dialog);
            EXPECT_EQ(uploadCodes(), std::vector<int>{kUploadSetupCode}) << "nothing goes after the cancel";
            EXPECT_LT(display_->uploads().back().received, binary().size()) << "the transfer stopped short";
            EXPECT_NE(logOf(*dialog).find("Upload setup aborted"), std::string::npos) << logOf(*dialog);
        } else {
            EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "UploadSetup/closeOk") << logOf(*dialog);
            EXPECT_EQ(uploaded(kUploadSetupCode).size(), binary().size());
        }
        // Ended: the close box closes without asking.
        dialog->Close();
        zarn::test::drainEvents();
        wxTheApp->ProcessIdle();
        EXPECT_EQ(prompts_, each.prompts);
        EXPECT_EQ(findDialog(), nullptr);
        acceptor_.reset();
        hold_.reset();
    }
}

// The window's own Cancel, pressed with the pointer while the display keeps
// the task waiting for its answer: before the setup is sent the task gives
// up at once and ends aborted, with nothing sent; in the wait for the display
// after programming the wait's result stands. The window stays, asks
// nothing, and says how the task ended. (A transfer in hand: above.)
enum class CancelStage { LogCheck, ReadyWait };

struct CancelStageCase {
    const char* name;
    CancelStage stage;
    const char* shownLine;
    bool aborted;
};

void PrintTo(const CancelStageCase& each, std::ostream* out)
{
    *out << each.name;
}

class UploadProgramCancelTest : public UploadProgramTest, public testing::WithParamInterface<CancelStageCase> {};

TEST_P(UploadProgramCancelTest, TheWindowsCancelEndsTheTaskAndTheWindowSaysHow)
{
    const CancelStageCase& each = GetParam();
    constexpr uint8_t kLogDirectoryCode = 9;
    openDemo();
    attach("tcp");
    hold_ = std::make_unique<Display::simdisplay::SimUploadHold>();
    switch (each.stage) {
    case CancelStage::LogCheck:
        hold_->armAtRequest(*display_, kLogDirectoryCode);
        break;
    case CancelStage::ReadyWait:
        hold_->armAtReadyWait(*display_);
        break;
    }
    Display::UploadSetupDialog* dialog = pressF7();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(zarn::test::activate(*dialog));
    click(dialog->startButton());
    ASSERT_NE(dialog->task(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return hold_->reached(); })) << logOf(*dialog);
    ASSERT_TRUE(pumpUntil([&] { return logOf(*dialog).find(each.shownLine) != std::string::npos; })) << logOf(*dialog);
    const size_t promptsBefore = prompts_.size();

    wxUIActionSimulator sim;
    zarn::test::InputArrivals arrivals;
    const wxRect cancel = dialog->cancelButton()->GetScreenRect();
    ASSERT_TRUE(arrivals.click(sim, wxPoint(cancel.x + cancel.width / 2, cancel.y + cancel.height / 2)));
    zarn::test::drainEvents();
    EXPECT_EQ(prompts_.size(), promptsBefore) << "Cancel asks nothing";
    ASSERT_EQ(findDialog(), dialog) << "the window stays while its task runs";

    if (each.aborted) {
        // The display still holds its answer: the task did not wait for it.
        ASSERT_TRUE(pumpUntil([&] { return dialog->task() == nullptr; }, std::chrono::seconds(15))) << logOf(*dialog);
        EXPECT_TRUE(hold_->reached());
        hold_->release();
    } else {
        ASSERT_NE(dialog->task(), nullptr) << "the wait goes on";
        hold_->release();
        ASSERT_TRUE(pumpUntil([&] { return dialog->task() == nullptr; })) << logOf(*dialog);
    }
    ASSERT_EQ(findDialog(), dialog) << "the ended window waits to be closed";
    const std::string shown = logOf(*dialog);
    if (each.aborted) {
        EXPECT_NE(shown.find("Upload setup aborted"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("failed"), std::string::npos) << shown;
        EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "UploadSetup/closeError");
        EXPECT_TRUE(display_->uploads().empty()) << "nothing was sent";
    } else {
        EXPECT_NE(shown.find("Upload setup completed successfully"), std::string::npos) << shown;
        EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "UploadSetup/closeOk");
        EXPECT_EQ(uploaded(kUploadSetupCode), sentBinary());
    }
    // Ended: the same Cancel closes the window.
    click(dialog->cancelButton());
    wxTheApp->ProcessIdle();
    EXPECT_EQ(findDialog(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, UploadProgramCancelTest,
    testing::Values(CancelStageCase{"CheckingForLogData", CancelStage::LogCheck, "Checking for log data", true},
                    CancelStageCase{"WaitingForTheDisplay", CancelStage::ReadyWait, "Waiting for device.", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The status bar names the display the program found on the network; once
// that display's process is gone, it reads "Disconnected" within seconds,
// with no window of the program open that lists the displays.
TEST_F(UploadProgramTest, TheStatusBarFollowsANetworkDisplayThatWentAway)
{
    display_ = std::make_shared<SimDisplay>("VX6-43");
    acceptor_ = std::make_unique<Display::simdisplay::TcpAcceptor>(display_, 0);
    acceptor_->start();
    // The program's discovery, sent to this display's port over loopback.
    zarn::EthernetDiscoverySettings settings;
    settings.targetPort = acceptor_->discoveryPort();
    settings.adapters = std::make_shared<Display::simdisplay::SimLoopbackAdapters>();
    zarn::EthernetDiscoveryService discovery(settings);
    Display::DefaultDriverEnumerator::Sources sources;
    sources.ethernetDisplays = [&discovery] { return discovery.worker().knownDevicesCopy(); };
    Display::setDriverEnumerator(std::make_shared<Display::DefaultDriverEnumerator>(std::move(sources)));
    Display::DeviceModel devices(
        [this](const zarn::String& title) { return mainFrame_->driverController().createTask(title); },
        std::make_unique<Display::Detector>(nullptr, &discovery));
    vantic::frame::StatusBar& bar = *mainFrame_->statusBar();
    bar.setDeviceSource(&devices);
    const auto shown = [&] { return zarn::toUtf8(gw::fromWx(bar.attachedDisplayPanel()->label()->GetLabel())); };
    devices.refresh();
    ASSERT_TRUE(pumpUntil([&] { return shown() == "VX6-43"; }, std::chrono::seconds(30))) << shown();

    acceptor_.reset();
    EXPECT_TRUE(pumpUntil([&] { return shown() == "Disconnected"; }, std::chrono::seconds(30))) << shown();
    EXPECT_EQ(devices.currentDevice(), nullptr);
    bar.setDeviceSource(&mainFrame_->driverController().deviceModel());
    discovery.worker().stop();
}

// The main window's close while the setup's data is on its way asks as the
// upload window's close box does; the window goes only once the task has
// stopped at a block, and a transfer kept goes on to its end.
enum class FrameClose { CloseBox, Exit, Forced, Theme };

struct FrameCloseCase {
    const char* name;
    FrameClose way;
    int answer;
    std::vector<std::string> prompts;
    bool closes;
};

void PrintTo(const FrameCloseCase& each, std::ostream* out)
{
    *out << each.name;
}

class UploadProgramFrameCloseTest : public UploadProgramTest, public testing::WithParamInterface<FrameCloseCase> {};

TEST_P(UploadProgramFrameCloseTest, TheFrameAsksAndEndsOnlyOnceTheTransferStopped)
{
    const FrameCloseCase& each = GetParam();
    openDemo();
    padBinary_ = 24u << 20;
    answers_["Setup may exceed available RAM"] = wxID_OK;
    answers_["Abort Upload?"] = each.answer;
    attach("tcp");
    hold_ = std::make_unique<Display::simdisplay::SimUploadHold>();
    hold_->arm(*display_, kUploadSetupCode);
    Display::UploadSetupDialog* dialog = pressF7();
    ASSERT_NE(dialog, nullptr);
    click(dialog->startButton());
    ASSERT_NE(dialog->task(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return hold_->reached(); })) << logOf(*dialog);

    switch (each.way) {
    case FrameClose::CloseBox:
        mainFrame_->Close(false);
        break;
    case FrameClose::Exit:
        EXPECT_TRUE(trigger("actions/exit"));
        break;
    case FrameClose::Forced:
        // As a termination signal closes it.
        mainFrame_->Close(true);
        break;
    case FrameClose::Theme: {
        const ThemeQuestionAnswer yes;
        EXPECT_TRUE(trigger("actions/darkTheme"));
        EXPECT_EQ(yes.asked, 1);
        break;
    }
    }
    zarn::test::drainEvents();
    wxTheApp->ProcessIdle();
    EXPECT_EQ(prompts_, each.prompts);
    ASSERT_EQ(theMainFrame(), mainFrame_) << "the window stays while the task runs";
    ASSERT_EQ(findDialog(), dialog);
    ASSERT_NE(dialog->task(), nullptr);

    hold_->release();
    const auto ended = [&] {
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        zarn::test::drainEvents();
        wxTheApp->ProcessIdle();
        return each.closes ? theMainFrame() == nullptr : dialog->task() == nullptr;
    };
    ASSERT_TRUE(zarn::test::waitUntil(ended, std::chrono::seconds(60)));
    if (each.closes) {
        mainFrame_ = nullptr;
        EXPECT_EQ(uploadCodes(), std::vector<int>{kUploadSetupCode}) << "nothing goes after the cancel";
        EXPECT_LT(display_->uploads().back().received, binary().size()) << "the transfer stopped short";
        // Only the theme's change starts the program again.
        EXPECT_EQ(gw::relaunchOnExit(), each.way == FrameClose::Theme);
        gw::setRelaunchOnExit(false);
        // The stored choice goes back for the cases after this one.
        if (each.way == FrameClose::Theme)
            vantic::frame::applyDarkThemeSetting(gw::isDarkTheme());
    } else {
        EXPECT_EQ(theMainFrame(), mainFrame_);
        EXPECT_FALSE(mainFrame_->quitRequested());
        EXPECT_EQ(gw::queryHelpId(dialog->cancelButton()), "UploadSetup/closeOk") << logOf(*dialog);
        EXPECT_EQ(uploaded(kUploadSetupCode).size(), binary().size());
    }
    EXPECT_EQ(prompts_, each.prompts);
}

// The close box and Exit while the task waits for the display to come back
// after programming ask as they do while bytes move: Abort lets the program
// (or the window) go once the task has ended, Cancel keeps it running; the
// application log says how the upload ended.
enum class WaitClose { CloseBox, Exit };

struct WaitCloseCase {
    const char* name;
    WaitClose way;
    int answer;
    bool closes;
};

void PrintTo(const WaitCloseCase& each, std::ostream* out)
{
    *out << each.name;
}

class UploadProgramWaitCloseTest : public UploadProgramTest, public testing::WithParamInterface<WaitCloseCase> {};

TEST_P(UploadProgramWaitCloseTest, TheWaitForTheDisplayAsksAndTheLogSaysHowItEnded)
{
    const WaitCloseCase& each = GetParam();
    const zarn::test::ScopedMemoryLogger log;
    openDemo();
    answers_["Abort Upload?"] = each.answer;
    attach("tcp");
    hold_ = std::make_unique<Display::simdisplay::SimUploadHold>();
    hold_->armAtReadyWait(*display_);
    Display::UploadSetupDialog* dialog = pressF7();
    ASSERT_NE(dialog, nullptr);
    click(dialog->startButton());
    ASSERT_NE(dialog->task(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return hold_->reached(); })) << logOf(*dialog);
    ASSERT_TRUE(pumpUntil([&] { return logOf(*dialog).find("Waiting for device.") != std::string::npos; }))
        << logOf(*dialog);
    ASSERT_TRUE(dialog->task()->isWaitingForDevice());

    if (each.way == WaitClose::CloseBox)
        dialog->Close();
    else
        EXPECT_TRUE(trigger("actions/exit"));
    zarn::test::drainEvents();
    wxTheApp->ProcessIdle();
    EXPECT_EQ(prompts_, (std::vector<std::string>{kTypePrompt, "Abort Upload?"}));
    ASSERT_EQ(theMainFrame(), mainFrame_) << "the program stays while the task runs";
    ASSERT_EQ(findDialog(), dialog) << "the window stays while its task runs";
    ASSERT_NE(dialog->task(), nullptr);

    hold_->release();
    const bool programCloses = each.closes && each.way == WaitClose::Exit;
    const auto ended = [&] {
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        zarn::test::drainEvents();
        wxTheApp->ProcessIdle();
        return programCloses ? theMainFrame() == nullptr : dialog->task() == nullptr;
    };
    ASSERT_TRUE(zarn::test::waitUntil(ended, std::chrono::seconds(60)));
    if (programCloses) {
        mainFrame_ = nullptr;
    } else {
        EXPECT_EQ(theMainFrame(), mainFrame_);
        EXPECT_FALSE(mainFrame_->quitRequested());
        ASSERT_EQ(findDialog(), dialog) << "the window waits for a second close after the end";
    }
    // The display came back: the setup is on it, whatever was asked meanwhile.
    EXPECT_EQ(uploaded(kUploadSetupCode).size(), binary().size());
    const std::vector<std::string> lines = log.lines();
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& line) {
                               return line.find("Upload setup completed successfully") != std::string::npos;
                           }),
              lines.end())
        << "the application log says how the upload ended:\n" << [&] {
               std::string all;
               for (const std::string& line : lines)
                   all += line + "\n";
               return all;
           }();
    EXPECT_EQ(prompts_, (std::vector<std::string>{kTypePrompt, "Abort Upload?"}));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, UploadProgramWaitCloseTest,
    testing::Values(WaitCloseCase{"CloseBoxAborts", WaitClose::CloseBox, wxID_ABORT, true},
                    WaitCloseCase{"CloseBoxKeepsTheUpload", WaitClose::CloseBox, wxID_CANCEL, false},
                    WaitCloseCase{"ExitAborts", WaitClose::Exit, wxID_ABORT, true},
                    WaitCloseCase{"ExitKeepsTheUpload", WaitClose::Exit, wxID_CANCEL, false}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Ways, UploadProgramFrameCloseTest,
    testing::Values(
        FrameCloseCase{"CloseBoxKeepsTheUpload", FrameClose::CloseBox, wxID_CANCEL, {kTypePrompt, "Abort Upload?"}, false},
        FrameCloseCase{"CloseBoxAborts", FrameClose::CloseBox, wxID_ABORT, {kTypePrompt, "Abort Upload?"}, true},
        FrameCloseCase{"ExitKeepsTheUpload", FrameClose::Exit, wxID_CANCEL, {kTypePrompt, "Abort Upload?"}, false},
        FrameCloseCase{"ExitAborts", FrameClose::Exit, wxID_ABORT, {kTypePrompt, "Abort Upload?"}, true},
        FrameCloseCase{"ForcedCancelsWithoutAsking", FrameClose::Forced, wxID_CANCEL, {kTypePrompt}, true},
        FrameCloseCase{"ThemeChangeAbortsAndRestarts", FrameClose::Theme, wxID_ABORT,
                       {kTypePrompt, "Abort Upload?"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
