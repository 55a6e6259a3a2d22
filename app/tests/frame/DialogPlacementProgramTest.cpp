// Where the File menu's dialogs open on a laptop's screen, as the X server
// shows them: with fresh settings over the main window wherever it stands,
// inside the work area; a place kept from a larger screen comes back pulled
// to the work area's corner, a place that fits this screen comes back as kept.
// Under a window manager the program's dialogs stand centred over their
// parents too.

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include "../export/ExportTestSupport.h"
#include "../files/TaskDialogCatcher.h"
#include "../setuptab/MainFrameProgramTest.h"
#include "can/CanReceiveTab.h"
#include "can/CanTab.h"
#include "configure/ConfigureTab.h"
#include "devices/detect/DeviceModel.h"
#include "devices/controller/DriverController.h"
#include "devices/factories/DriverEnumerator.h"
#include "devices/gui/UploadSetupDialog.h"
#include "devices/simdisplay/SimDisplayMedium.h"
#include "export/ExportSetupDialog.h"
#include "export/LockedSetupOptionsDialog.h"
#include "files/BrowseSetupDialog.h"
#include "files/SetupFileCommands.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/testing/TestDisplay.h"
#include "zarn/testing/ToolkitPlacement.h"

namespace {

namespace gw = zarn::gui::wx;
using exporttest::exportTestText;
using vantic::exporting::ExportSetupDialog;
using vantic::exporting::LockedSetupOptionsDialog;
using vantic::files::BrowseSetupDialog;

std::string describe(const wxRect& rect)
{
    return std::to_string(rect.x) + "," + std::to_string(rect.y) + " " + std::to_string(rect.width) + "x" +
           std::to_string(rect.height);
}

// The rectangle the X server holds for a shown top-level window; empty
// while it is not mapped.
wxRect onServer(wxWindow& window)
{
    GtkWidget* widget = window.GetHandle();
    GdkWindow* gdk = widget != nullptr ? gtk_widget_get_window(widget) : nullptr;
    if (gdk == nullptr || !gdk_window_is_viewable(gdk))
        return {};
    int x = 0, y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    return {x, y, gdk_window_get_width(gdk), gdk_window_get_height(gdk)};
}

// Waits until the server shows the window where the program put it, and
// gives the server's rectangle (what the user sees, settled or not); empty
// when the window went meanwhile.
wxRect shownRect(const wxWeakRef<wxDialog>& window)
{
    wxRect shown;
    zarn::test::waitUntil([&] {
        shown = window ? onServer(*window) : wxRect();
        return !window || (!shown.IsEmpty() && shown == window->GetScreenRect());
    });
    return shown;
}

// Every dialog of the program, once it runs: its name (its class's),
// where the server shows it and where its parent stands, then the answer.
struct Seen {
    wxRect rect;
    wxRect parent;
};

class ShownDialogs : public wxEventFilter {
public:
    using Answer = std::function<void(wxDialog&)>;

    explicit ShownDialogs(std::map<std::string, Answer> answers) : answers_(std::move(answers))
    {
        wxEvtHandler::AddFilter(this);
    }
    ~ShownDialogs() override
    {
        *alive_ = false;
        wxEvtHandler::RemoveFilter(this);
    }
    ShownDialogs(const ShownDialogs&) = delete;
    ShownDialogs& operator=(const ShownDialogs&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_INIT_DIALOG)
            return Event_Skip;
        auto* dialog = dynamic_cast<wxDialog*>(event.GetEventObject());
        // Prompts are answered by their own catchers.
        if (dialog == nullptr || dynamic_cast<gw::TaskDialog*>(dialog) != nullptr)
            return Event_Skip;
        wxWeakRef<wxDialog> weak(dialog);
        // Later, once the dialog runs: its modal loop, or the one of the test.
        wxTheApp->CallAfter([this, alive = alive_, weak] {
            if (*alive && weak)
                look(weak);
        });
        return Event_Skip;
    }

    std::map<std::string, Seen> seen;

private:
    void look(const wxWeakRef<wxDialog>& dialog)
    {
        const std::string name = kind(*dialog);
        Seen& entry = seen[name];
        entry.rect = shownRect(dialog);
        if (!dialog)
            return;
        if (wxWindow* parent = dialog->GetParent())
            entry.parent = onServer(*wxGetTopLevelParent(parent));
        if (const auto answer = answers_.find(name); answer != answers_.end())
            answer->second(*dialog);
    }
    static std::string kind(wxDialog& dialog)
    {
        if (auto* browser = dynamic_cast<BrowseSetupDialog*>(&dialog))
            return browser->GetTitle().utf8_string();
        if (dynamic_cast<Display::UploadSetupDialog*>(&dialog))
            return "Upload Setup";
        if (dynamic_cast<LockedSetupOptionsDialog*>(&dialog))
            return "Locked Setup Options";
        if (dynamic_cast<ExportSetupDialog*>(&dialog))
            return "Export Locked Setup";
        return "other: " + dialog.GetTitle().utf8_string();
    }

    std::map<std::string, Answer> answers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

void pressCancel(wxDialog& dialog)
{
    wxWindow* cancel = dialog.FindWindow(wxID_CANCEL);
    ASSERT_NE(cancel, nullptr) << dialog.GetTitle().utf8_string();
    wxCommandEvent event(wxEVT_BUTTON, wxID_CANCEL);
    event.SetEventObject(cancel);
    cancel->ProcessWindowEvent(event);
}

// Where the main window stands in the work area.
enum class FramePlace { FirstGeometry, LowerRight, UpperLeft };
// What the settings hold of the dialogs' last places.
enum class Stored { Nothing, FromALargerScreen, InsideThisScreen };

struct PlacementCase {
    const char* name;
    FramePlace frame;
    Stored stored;
    // A display is attached: the upload window's list shows its row.
    bool display = false;
};

void PrintTo(const PlacementCase& each, std::ostream* out)
{
    *out << each.name;
}

// The dialogs, their settings keys and the sizes their kept places have.
struct Kept {
    const char* dialog;
    const char16_t* key;
    wxSize size;
};
const Kept kKept[] = {{"Upload Setup", u"UploadSetupDialog/geometry", {380, 320}},
                      {"Export Locked Setup", u"ExportSetupDialog/geometry", {380, 320}},
                      {"Save Locked Setup", u"SaveSetupDialog/geometry", {800, 600}},
                      {"Save Setup", u"SaveSetupDialog/geometry", {800, 600}}};

class DialogPlacementProgramTest : public setuptab_test::MainFrameProgramTest,
                                   public testing::WithParamInterface<PlacementCase> {
protected:
    void SetUp() override
    {
        scratch_ = scratchDir_.dir() / "files";
        std::filesystem::create_directories(scratch_);
        fixture_ = (scratch_ / "design-demo.zvs").string();
        std::filesystem::copy_file(std::string(VANTIC_APP_TEST_DATA) + "/design-demo.zvs", fixture_);
        previousDocuments_ = zarn::documentsOverride();
        zarn::documentsOverride() = exportTestText((scratchDir_.dir() / "documents").string());
        // Fresh settings: a file of the test's own that does not exist yet.
        settings_.install((scratchDir_.dir() / "settings.xml").string());
        MainFrameProgramTest::SetUp();
        area_ = wxDisplay(0u).GetClientArea();
    }
    void TearDown() override
    {
        if (mainFrame_ != nullptr && mainFrame_->setup())
            mainFrame_->fileCommands().setFileOptions(vantic::files::DiscardModifiedFiles);
        MainFrameProgramTest::TearDown();
        Display::setDriverEnumerator(nullptr);
        settings_.uninstall();
        zarn::documentsOverride() = previousDocuments_;
    }

    // The frame's rectangle for the case, sized to the screen the test gets.
    wxRect frameRect(FramePlace place) const
    {
        const wxRect first = AppMainFrame::initialGeometry(area_);
        const wxSize size(std::min(1000, area_.width * 3 / 4), std::min(640, area_.height * 4 / 5));
        switch (place) {
        case FramePlace::FirstGeometry:
            return first;
        case FramePlace::LowerRight:
            return {area_.GetRight() + 1 - size.x, area_.GetBottom() + 1 - size.y, size.x, size.y};
        case FramePlace::UpperLeft:
            break;
        }
        return {area_.GetPosition(), size};
    }
    // The kept place of a dialog of this size: the lower right corner of a
    // 1920x1080 screen (or one as much larger than this one as that is than
    // 1366x768), or of this screen's work area.
    wxRect keptRect(Stored stored, const wxSize& size) const
    {
        if (stored == Stored::FromALargerScreen) {
            const wxSize larger(std::max(1920, area_.width + 554), std::max(1080, area_.height + 312));
            return {larger.x - size.x - 40, larger.y - size.y - 60, size.x, size.y};
        }
        return {area_.GetRight() + 1 - size.x - 20, area_.GetBottom() + 1 - size.y - 20, size.x, size.y};
    }
    // Nothing stored is an empty text, as in fresh settings.
    void storePlaces(Stored stored)
    {
        for (const Kept& each : kKept) {
            if (stored == Stored::Nothing) {
                settings_.setValueForKey(each.key, zarn::Variant(zarn::String()));
                continue;
            }
            const wxRect rect = keptRect(stored, each.size);
            settings_.setValueForKey(each.key, zarn::Variant(zarn::format(zarn::String(u"%0,%1,%2,%3,0,0,0,0,%4"))
                                                                 .arg(rect.x)
                                                                 .arg(rect.y)
                                                                 .arg(rect.width)
                                                                 .arg(rect.height)
                                                                 .arg(gw::dpiPercent(mainFrame_))
                                                                 .str()));
        }
    }
    // A display on its removable medium, listed by the program's enumerator.
    void attachDisplay()
    {
        medium_ = std::make_unique<Display::simdisplay::SimDisplayMedium>();
        Display::DefaultDriverEnumerator::Sources sources;
        sources.mountFolders = [folder = medium_->mountFolder()] { return std::vector<zarn::String>{folder}; };
        Display::setDriverEnumerator(std::make_shared<Display::DefaultDriverEnumerator>(std::move(sources)));
        Display::DeviceModel& devices = mainFrame_->driverController().deviceModel();
        devices.refresh();
        ASSERT_TRUE(zarn::test::waitUntil([&] {
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            return !devices.isUpdating();
        }));
        ASSERT_EQ(devices.rowCount(zarn::ModelIndex::invalid()), 1);
        ASSERT_FALSE(devices.isPlaceholder(devices.factoryAt(0)));
    }
    // The File menu's entry, chosen.
    void choose(const char* key, const char* label)
    {
        const int id = action(key).id();
        wxMenuBar& bar = *mainFrame_->GetMenuBar();
        wxMenu* file = bar.GetMenu(0);
        ASSERT_NE(file->FindItem(id), nullptr) << key;
        EXPECT_EQ(wxMenuItem::GetLabelText(bar.GetLabel(id)).utf8_string(), label);
        wxCommandEvent chosen(wxEVT_MENU, id);
        chosen.SetEventObject(file);
        mainFrame_->ProcessWindowEvent(chosen);
        zarn::test::drainEvents();
    }

    exporttest::ExportTestSettings settings_;
    zarn::test::TempDir scratchDir_{"vantic-dialog-placement"};
    std::filesystem::path scratch_;
    std::string fixture_;
    zarn::String previousDocuments_;
    wxRect area_;
    std::unique_ptr<Display::simdisplay::SimDisplayMedium> medium_;
};

TEST_P(DialogPlacementProgramTest, FileMenuDialogsOpenOverTheMainWindowInsideTheWorkArea)
{
    const PlacementCase& each = GetParam();
    ASSERT_TRUE(mainFrame_->openSetupFile(exportTestText(fixture_)));
    const wxRect frameWanted = frameRect(each.frame);
    mainFrame_->SetSize(frameWanted);
    ASSERT_TRUE(zarn::test::waitUntil([&] { return onServer(*mainFrame_) == frameWanted; }))
        << "the main window at " << describe(onServer(*mainFrame_)) << ", not " << describe(frameWanted);
    storePlaces(each.stored);
    if (each.display)
        attachDisplay();

    ShownDialogs dialogs({{"Locked Setup Options", [](wxDialog& dialog) { dialog.EndModal(wxID_OK); }},
                          {"Save Locked Setup", pressCancel},
                          {"Save Setup", pressCancel}});
    // The export's result page, if any, is closed.
    TaskDialogCatcher results([](gw::TaskDialog* page) { page->endDialog(wxID_CLOSE); });

    choose("actions/uploadToDisplay", "Upload To Display");
    ASSERT_TRUE(zarn::test::waitUntil([&] { return dialogs.seen.contains("Upload Setup"); }));
    // The list fits its rows once the window has its first size.
    zarn::test::drainEvents();
    for (wxWindow* child : mainFrame_->GetChildren())
        if (auto* upload = dynamic_cast<Display::UploadSetupDialog*>(child)) {
            dialogs.seen["Upload Setup"].rect = shownRect(upload);
            upload->Close();
        }

    choose("actions/exportLockedSetup", "Export Compiled / Locked Setup...");
    ASSERT_TRUE(zarn::test::waitUntil([&] { return dialogs.seen.contains("Save Locked Setup"); },
                                      std::chrono::seconds(60)));
    zarn::test::drainEvents();
    for (wxWindow* child : mainFrame_->GetChildren())
        if (auto* exporting = dynamic_cast<ExportSetupDialog*>(child))
            exporting->Destroy();

    // The locked export's chooser kept its place under the same key.
    storePlaces(each.stored);
    choose("actions/fileSaveAs", "Save Setup As...");
    ASSERT_TRUE(dialogs.seen.contains("Save Setup"));
    wxTheApp->ProcessIdle();

    const wxRect frame = onServer(*mainFrame_);
    std::vector<std::string> names;
    for (const auto& [name, seen] : dialogs.seen)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Export Locked Setup", "Locked Setup Options", "Save Locked Setup",
                                               "Save Setup", "Upload Setup"}));
    for (const auto& [name, seen] : dialogs.seen) {
        SCOPED_TRACE(name + " at " + describe(seen.rect) + ", the main window at " + describe(frame) +
                     ", the work area " + describe(area_));
        EXPECT_FALSE(seen.rect.IsEmpty()) << "shown";
        EXPECT_TRUE(area_.Contains(seen.rect)) << "inside the work area";
        const auto kept = std::find_if(std::begin(kKept), std::end(kKept),
                                       [&](const Kept& k) { return name == k.dialog; });
        if (each.stored == Stored::Nothing || kept == std::end(kKept)) {
            const wxPoint centre(seen.rect.x + seen.rect.width / 2, seen.rect.y + seen.rect.height / 2);
            EXPECT_TRUE(frame.Contains(centre)) << "over the main window";
            EXPECT_TRUE(seen.parent.Contains(centre)) << "over its parent at " << describe(seen.parent);
        } else if (each.stored == Stored::FromALargerScreen) {
            EXPECT_EQ(seen.rect, wxRect(area_.GetPosition(), kept->size)) << "pulled to the work area's corner";
        } else {
            EXPECT_EQ(seen.rect, keptRect(each.stored, kept->size)) << "where it was kept";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, DialogPlacementProgramTest,
    testing::Values(PlacementCase{"FirstGeometryFresh", FramePlace::FirstGeometry, Stored::Nothing},
                    PlacementCase{"LowerRightFresh", FramePlace::LowerRight, Stored::Nothing},
                    PlacementCase{"UpperLeftFresh", FramePlace::UpperLeft, Stored::Nothing},
                    PlacementCase{"FirstGeometryKeptOnALargerScreen", FramePlace::FirstGeometry,
                                  Stored::FromALargerScreen},
                    PlacementCase{"LowerRightKeptOnALargerScreen", FramePlace::LowerRight, Stored::FromALargerScreen},
                    PlacementCase{"UpperLeftKeptOnThisScreen", FramePlace::UpperLeft, Stored::InsideThisScreen},
                    PlacementCase{"LowerRightFreshWithADisplay", FramePlace::LowerRight, Stored::Nothing, true},
                    PlacementCase{"UpperLeftKeptOnThisScreenWithADisplay", FramePlace::UpperLeft,
                                  Stored::InsideThisScreen, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// On a desktop with a window manager, as a person has one: the dialogs a
// person opens from the menus and the CAN page stand centred over the main
// window, with the pointer left where the person's click left it (on the menu
// bar, on the Import button), whichever way the manager places a window whose
// program chose its place itself (evilwm puts such a window under the pointer).
namespace {

using zarn::test::WindowManager;

// The frame once it has stood still for a moment; empty when the window went.
wxRect settledFrame(const wxWeakRef<wxDialog>& window)
{
    wxRect last;
    auto since = std::chrono::steady_clock::now();
    zarn::test::waitUntil([&] {
        const wxRect now = window ? zarn::test::frameOnScreen(*window) : wxRect();
        if (now != last) {
            last = now;
            since = std::chrono::steady_clock::now();
        }
        return !window || (!now.IsEmpty() && std::chrono::steady_clock::now() - since > std::chrono::milliseconds(300));
    });
    return window ? last : wxRect();
}

struct ManagerCase {
    const char* name;
    WindowManager::Kind kind;
};

void PrintTo(const ManagerCase& each, std::ostream* out)
{
    *out << each.name;
}

class DialogPlacementUnderWindowManagerTest : public setuptab_test::MainFrameProgramTest,
                                              public testing::WithParamInterface<ManagerCase> {
protected:
    void SetUp() override
    {
        manager_.emplace(GetParam().kind);
        ASSERT_TRUE(manager_->running()) << manager_->error();
        scratch_ = scratchDir_.dir() / "files";
        std::filesystem::create_directories(scratch_);
        fixture_ = (scratch_ / "channels-demo.ovkvx7.zvs").string();
        std::filesystem::copy_file(std::string(VANTIC_APP_TEST_DATA) + "/channels-demo.ovkvx7.zvs", fixture_);
        previousDocuments_ = zarn::documentsOverride();
        zarn::documentsOverride() = exportTestText((scratchDir_.dir() / "documents").string());
        settings_.install((scratchDir_.dir() / "settings.xml").string());
        MainFrameProgramTest::SetUp();
        ASSERT_TRUE(zarn::test::activate(*mainFrame_));
    }
    void TearDown() override
    {
        if (mainFrame_ != nullptr && mainFrame_->setup())
            mainFrame_->fileCommands().setFileOptions(vantic::files::DiscardModifiedFiles);
        MainFrameProgramTest::TearDown();
        settings_.uninstall();
        zarn::documentsOverride() = previousDocuments_;
        manager_.reset();
    }

    // The pointer where a person's click left it; the toolkit's menu bar
    // hands the program no motion, so the server's word is waited for.
    static void pointTo(const wxPoint& at)
    {
        wxUIActionSimulator sim;
        sim.MouseMove(at);
        ASSERT_TRUE(zarn::test::waitUntil([&] { return wxGetMousePosition() == at; })) << at.x << "," << at.y;
    }
    // On the menu bar's first title.
    void pointAtMenuBar()
    {
        wxMenuBar* bar = mainFrame_->GetMenuBar();
        ASSERT_NE(bar, nullptr);
        pointTo(bar->GetScreenPosition() + wxPoint(16, 8));
    }
    static void pointAt(wxWindow& window)
    {
        const wxRect rect = window.GetScreenRect();
        pointTo(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
    }

    std::optional<WindowManager> manager_;
    exporttest::ExportTestSettings settings_;
    zarn::test::TempDir scratchDir_{"vantic-dialog-placement-wm"};
    std::filesystem::path scratch_;
    std::string fixture_;
    zarn::String previousDocuments_;
};

// Every dialog of the program's own that is shown, by its title: where the
// manager's frame around it stands and where its parent does, then the dialog
// closed as Escape closes it.
class FramedDialogs : public wxEventFilter {
public:
    FramedDialogs() { wxEvtHandler::AddFilter(this); }
    ~FramedDialogs() override
    {
        *alive_ = false;
        wxEvtHandler::RemoveFilter(this);
    }
    FramedDialogs(const FramedDialogs&) = delete;
    FramedDialogs& operator=(const FramedDialogs&) = delete;

    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_INIT_DIALOG)
            return Event_Skip;
        auto* dialog = dynamic_cast<gw::Dialog*>(event.GetEventObject());
        if (dialog == nullptr)
            return Event_Skip;
        wxWeakRef<wxDialog> weak(dialog);
        wxTheApp->CallAfter([this, alive = alive_, weak] {
            if (!*alive || !weak)
                return;
            Seen& entry = seen[weak->GetTitle().utf8_string()];
            entry.rect = settledFrame(weak);
            if (!weak)
                return;
            // What it is centred over: its parent window, framed where that
            // is a top-level one.
            if (wxWindow* parent = weak->GetParent())
                entry.parent = parent->IsTopLevel() ? zarn::test::frameOnScreen(*parent) : parent->GetScreenRect();
            if (auto* ours = dynamic_cast<gw::Dialog*>(weak.get()))
                ours->endDialog(ours->escapeId() == -1 ? wxID_CANCEL : ours->escapeId());
        });
        return Event_Skip;
    }

    std::map<std::string, Seen> seen;

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

TEST_P(DialogPlacementUnderWindowManagerTest, DialogsStandCentredOverTheMainWindow)
{
    ASSERT_TRUE(mainFrame_->openSetupFile(exportTestText(fixture_)));
    zarn::test::drainEvents();
    FramedDialogs dialogs;
    const auto waitFor = [&](const char* title) {
        return zarn::test::waitUntil([&] { return dialogs.seen.contains(title); }, std::chrono::seconds(60));
    };
    const auto titles = [&] {
        std::string all;
        for (const auto& [title, seen] : dialogs.seen)
            all += "\"" + title + "\" ";
        return all;
    };

    // The File menu's Save Setup As, and Configure's Unit Preferences.
    pointAtMenuBar();
    EXPECT_TRUE(trigger("actions/fileSaveAs"));
    ASSERT_TRUE(waitFor("Save Setup"));
    pointAtMenuBar();
    EXPECT_TRUE(trigger("actions/unitPreferences"));
    ASSERT_TRUE(waitFor("Unit Preferences"));
    // Tools > Track Database.
    pointAtMenuBar();
    EXPECT_TRUE(trigger("actions/trackDB"));
    ASSERT_TRUE(waitFor("Track Database")) << titles();

    // The Design page's Screen > Duplicate Screen.
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"design"));
    zarn::test::drainEvents();
    mainFrame_->refreshActionStates();
    ASSERT_TRUE(action("actions/screenDuplicate").isEnabled());
    pointAtMenuBar();
    EXPECT_TRUE(trigger("actions/screenDuplicate"));
    ASSERT_TRUE(waitFor("Duplicate Screen")) << titles();

    // The CAN page's Import..., a DBC chosen in the file dialog.
    ASSERT_TRUE(mainFrame_->configureTab()->showPageByKey(u"can"));
    zarn::test::drainEvents();
    auto* can = dynamic_cast<vantic::cantab::CanTab*>(mainFrame_->configureTab()->currentPage());
    ASSERT_NE(can, nullptr);
    vantic::cantab::CanReceiveTab* receive = can->receiveTab();
    ASSERT_NE(receive, nullptr);
    receive->setFileChooser([](gw::FileDialogOptions& options) {
        options.path = zarn::fromUtf8(VANTIC_APP_TEST_DATA "/opendbc/can__tests__test.dbc");
        options.directory = zarn::parentPath(options.path);
        return true;
    });
    ASSERT_NE(receive->importButton(), nullptr);
    pointAt(*receive->importButton());
    gw::ActionEventArgs args(receive->importAction(0));
    receive->importAction(0)->trigger(args);
    ASSERT_TRUE(waitFor("Import CAN")) << titles();

    const wxRect frame = zarn::test::frameOnScreen(*mainFrame_);
    ASSERT_FALSE(frame.IsEmpty()) << "the main window is framed";
    // The manager's frame around the dialog is not the one the program
    // reckoned with before it was shown: a title bar's height apart at most.
    constexpr int kNear = 32;
    for (const char* name :
         {"Save Setup", "Unit Preferences", "Track Database", "Duplicate Screen", "Import CAN"}) {
        const Seen& seen = dialogs.seen[name];
        SCOPED_TRACE(std::string(name) + " at " + describe(seen.rect) + ", its parent at " + describe(seen.parent) +
                     ", the main window at " + describe(frame));
        ASSERT_FALSE(seen.rect.IsEmpty()) << "framed by the window manager";
        ASSERT_FALSE(seen.parent.IsEmpty()) << "its parent shown";
        EXPECT_TRUE(frame.Contains(seen.parent)) << "a parent in the main window";
        const wxPoint centre(seen.rect.x + seen.rect.width / 2, seen.rect.y + seen.rect.height / 2);
        const wxPoint middle(seen.parent.x + seen.parent.width / 2, seen.parent.y + seen.parent.height / 2);
        EXPECT_LE(std::abs(centre.x - middle.x), kNear) << "centred across its parent";
        EXPECT_LE(std::abs(centre.y - middle.y), kNear) << "centred down its parent";
    }
}

INSTANTIATE_TEST_SUITE_P(Managers, DialogPlacementUnderWindowManagerTest,
                         testing::Values(ManagerCase{"Evilwm", WindowManager::Kind::Evilwm},
                                         ManagerCase{"Openbox", WindowManager::Kind::Openbox}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
