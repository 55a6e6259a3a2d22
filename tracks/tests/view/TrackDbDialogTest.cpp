// The track database dialog over a temporary tracks folder: its widgets and
// keys, rows arriving from the loader with their drawings, the check box
// both ways, load errors shown and replaced, and files added while it is open.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "devices/detect/DeviceModel.h"
#include "devices/controller/DriverController.h"
#include "devices/service/Job.h"
#include "devices/gui/DeviceListUI.h"
#include "devices/gui/TaskProgressPage.h"
#include "devices/simdisplay/SimDisplay.h"
#include "devices/simdisplay/SimDisplayLinks.h"
#include "devices/simdisplay/SimLinkFactory.h"
#include "devices/testing/FakeDriver.h"
#include "devices/gui/DeviceTaskDialog.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "tracks/model/Geodesy.h"
#include "tracks/model/TrackDefinition.h"
#include "tracks/model/TrackLoader.h"
#include "tracks/view/TrackDbDialog.h"
#include "zarn/gui/wx/notify/Notification.h"
#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/button/Button.h"
#include "platform/desktop/DesktopAppearance.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/dialog/TaskDialog.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/icons/IconSourceRef.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/testing/ControlEvents.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace {

namespace fs = std::filesystem;

std::string dialogKml(const std::string& name, double lon)
{
    const std::string a = std::to_string(lon);
    const std::string b = std::to_string(lon + 0.01);
    return "<kml><Folder><name>" + name + "</name><Placemark><name>Track</name><LineString><coordinates>" + a +
           ",50 " + b + ",50 " + b + ",50.005 " + a + ",50.01 " + a + ",50</coordinates></LineString></Placemark>"
           "<Placemark><name>Start/Finish</name><LineString><coordinates>" + a + ",50.004 " + std::to_string(lon + 0.001) +
           ",50.004</coordinates></LineString></Placemark></Folder></kml>";
}

// The loader's reports come through the manual dispatcher in these tests.
bool pumpUntil(const std::function<bool()>& done)
{
    return zarn::test::waitUntil(
        [&] {
            zarn::MessageDelegateServer::instance().manualDispatcher().pump();
            return done();
        },
        std::chrono::milliseconds(20000));
}

class TrackDbDialogTest : public zarn::test::WxAppTest<> {
protected:
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        if (wxTheApp == nullptr)
            return;
        wxInitAllImageHandlers();
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        vantic::resources::fileResources(zarn::gui::wx::App::instance()->resourceProvider(),
                                         {vantic::resources::iconResources()});
    }
    void SetUp() override
    {
        ASSERT_NE(wxTheApp, nullptr) << "the toolkit did not start";
        zarn::test::writeFile(dir_.dir() / "oval.kml", dialogKml("Oval", 10));
        zarn::test::writeFile(dir_.dir() / "zulu.kml", dialogKml("Alpha", 11));
        zarn::test::writeFile(dir_.dir() / "broken.kml", "<kml><Folder>");
        frame_ = new wxFrame(nullptr, wxID_ANY, "tracks");
        dialog_ = new tracks::TrackDbDialog(frame_, nullptr, zarn::fromUtf8(dir_.dir().native()));
        dialog_->Show();
    }
    void TearDown() override
    {
        if (frame_ == nullptr)
            return;
        dialog_->Destroy();
        frame_->Destroy();
        zarn::test::drainEvents();
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    }

    int rows() const { return dialog_->model()->rowCount(); }
    // The dialog made again in each theme, as the program's windows are made
    // once the theme is set, and check run on it.
    void inEachTheme(const std::function<void(bool dark)>& check)
    {
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            TearDown();
            frame_ = nullptr;
            const zarn::test::ScopedTheme theme(dark);
            const auto desktop = zarn::makeGtkDesktopAppearance({"none", 500});
            ASSERT_TRUE(desktop->useDarkVariant(dark));
            zarn::test::drainEvents();
            SetUp();
            check(dark);
            ASSERT_TRUE(desktop->useDarkVariant(false));
        }
        // Made again in the light theme for the fixture's end.
        TearDown();
        frame_ = nullptr;
        zarn::test::drainEvents();
        SetUp();
    }

    zarn::test::TempDir dir_{"tracks-dialog"};
    // Outlives the windows, which go in TearDown, as the driver outlives the frame's dialogs.
    std::unique_ptr<Display::DriverController> controller_;
    wxFrame* frame_ = nullptr;
    tracks::TrackDbDialog* dialog_ = nullptr;
};

TEST_F(TrackDbDialogTest, WidgetsAndKeys)
{
    EXPECT_EQ(dialog_->GetTitle(), "Track Database");
    EXPECT_EQ(dialog_->GetName(), "TrackDbDialog");
    EXPECT_TRUE(dialog_->HasFlag(wxRESIZE_BORDER));
    EXPECT_EQ(dialog_->checkBox()->GetLabel(), "Check All / None");
    EXPECT_TRUE(dialog_->checkBox()->Is3State());
    EXPECT_EQ(dialog_->openFileButton()->GetLabel(), "Open File");
    EXPECT_EQ(dialog_->exploreButton()->GetLabel(), "Explore");
    EXPECT_EQ(dialog_->readDisplayButton()->GetLabel(), "Read Display");
    EXPECT_EQ(dialog_->programDisplayButton()->GetLabel(), "Program Display");
    // No driver here: no display to work on.
    EXPECT_FALSE(dialog_->readDisplayButton()->IsEnabled());
    EXPECT_FALSE(dialog_->programDisplayButton()->IsEnabled());
    EXPECT_TRUE(dialog_->exploreButton()->IsEnabled());
    for (const char* key : {"TrackDbDialog/grid", "TrackDbDialog/checkAll", "TrackDbDialog/openFile",
                            "TrackDbDialog/explore", "TrackDbDialog/readDisplay", "TrackDbDialog/programDisplay"})
        EXPECT_FALSE(zarn::gui::wx::helpId(key).tip.empty()) << key;
    EXPECT_EQ(dialog_->model()->loader()->folder(), zarn::fromUtf8(dir_.dir().native()));
}

TEST_F(TrackDbDialogTest, RowsArriveSortedWithDrawingsAndErrorsShow)
{
    auto& notes = zarn::gui::wx::NotificationController::instance();
    ASSERT_TRUE(pumpUntil([&] { return rows() == 2 && notes.find(tracks::TrackDbModel::kErrorKey) != nullptr; }));
    // Shown sorted by name whatever order the folder listed them in.
    zarn::ModelProxySort& proxy = dialog_->proxy();
    EXPECT_EQ(proxy.value(proxy.index(0, 0, zarn::ModelIndex::invalid()), zarn::kSortRole).toString(), u"Alpha");
    EXPECT_EQ(proxy.value(proxy.index(1, 0, zarn::ModelIndex::invalid()), zarn::kSortRole).toString(), u"Oval");
    const zarn::String text = proxy.text(proxy.index(1, 0, zarn::ModelIndex::invalid()), zarn::kDisplayRole);
    EXPECT_EQ(text.substr(0, 5), u"Oval\n");
    EXPECT_NE(text.find(u"Course: 180\u00b0"), zarn::String::npos);
    for (const auto& node : dialog_->model()->rows())
        EXPECT_FALSE(zarn::gui::wx::toIconSourceRef(node.track->icon).isEmpty());
    EXPECT_EQ(dialog_->checkBox()->Get3StateValue(), wxCHK_UNCHECKED);
    dialog_->Refresh();
    dialog_->Update();
    zarn::test::drainEvents();
    zarn::test::saveBitmapPng(zarn::test::controlBitmap(*dialog_), "TrackDbDialog");

    // A broken file is named with its reason; a newer error replaces the text.
    EXPECT_EQ(zarn::toUtf8(dialog_->errorText()),
              dir_.file("broken.kml") + ": Failed to parse kml file.");
    EXPECT_EQ(notes.find(tracks::TrackDbModel::kErrorKey)->level, 1);
    dialog_->showError(u"second: reason");
    EXPECT_EQ(dialog_->errorText(), u"second: reason");
    // No main window here: listed, one entry for the key, with the newest text.
    const auto note = notes.find(tracks::TrackDbModel::kErrorKey);
    EXPECT_EQ(note->text, u"second: reason");
    EXPECT_EQ(std::count(notes.notifications().begin(), notes.notifications().end(), note), 1);
    notes.remove(note);
}

// A newer load error replaces the text of the notification still showing;
// one that hid itself meanwhile gives way to a new one instead of holding
// every later error back.
TEST_F(TrackDbDialogTest, LoadErrorsShareOneNotification)
{
    auto* main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(60, 60), wxSize(700, 500));
    main->Show();
    {
        zarn::gui::wx::NotificationController notes;
        notes.setMainWindow(main);
        const auto first = tracks::TrackDbDialog::notifyLoadError(notes, u"a.kml: <b> & more");
        ASSERT_TRUE(first->panel);
        EXPECT_EQ(first->key, tracks::TrackDbModel::kErrorKey);
        EXPECT_EQ(first->level, 1);
        EXPECT_EQ(first->text, u"a.kml: &lt;b&gt; &amp; more");
        EXPECT_EQ(first->panel->autoHideMs(), tracks::TrackDbModel::kErrorDisplayMs);

        const auto second = tracks::TrackDbDialog::notifyLoadError(notes, u"b.kml: bad");
        EXPECT_EQ(second, first);
        EXPECT_EQ(first->text, u"b.kml: bad");
        EXPECT_EQ(notes.notifications().size(), 1u);

        first->panel->hideNow();
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
        wxTheApp->ProcessIdle();
        ASSERT_FALSE(first->panel);
        const auto third = tracks::TrackDbDialog::notifyLoadError(notes, u"c.kml: bad");
        EXPECT_NE(third, first);
        EXPECT_TRUE(third->panel);
        ASSERT_EQ(notes.notifications().size(), 1u);
        EXPECT_EQ(notes.notifications().front(), third);
    }
    main->Destroy();
    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    wxTheApp->ProcessIdle();
}

TEST_F(TrackDbDialogTest, CheckBoxBothWays)
{
    ASSERT_TRUE(pumpUntil([&] { return rows() == 2; }));
    wxCommandEvent click(wxEVT_CHECKBOX, dialog_->checkBox()->GetId());
    dialog_->checkBox()->Set3StateValue(wxCHK_CHECKED);
    click.SetEventObject(dialog_->checkBox());
    dialog_->checkBox()->ProcessWindowEvent(click);
    EXPECT_EQ(dialog_->model()->checkState(), 1);
    EXPECT_EQ(dialog_->checkBox()->Get3StateValue(), wxCHK_CHECKED);

    tracks::TrackDbModel& model = *dialog_->model();
    ASSERT_TRUE(model.setValue(zarn::ModelIndex(0, 0), zarn::kCheckStateRole, zarn::Variant(false)));
    EXPECT_EQ(dialog_->checkBox()->Get3StateValue(), wxCHK_UNDETERMINED);
    dialog_->checkAll(false);
    EXPECT_EQ(dialog_->checkBox()->Get3StateValue(), wxCHK_UNCHECKED);
}

TEST_F(TrackDbDialogTest, FilesDroppedInWhileOpenAppearAndGo)
{
    ASSERT_TRUE(pumpUntil([&] { return rows() == 2; }));
    dialog_->model()->rows()[0].checked = true;
    zarn::test::writeFile(dir_.dir() / "new.kml", dialogKml("New", 12));
    ASSERT_TRUE(pumpUntil([&] { return rows() == 3; }));
    std::filesystem::remove(dir_.dir() / "new.kml");
    ASSERT_TRUE(pumpUntil([&] { return rows() == 2; }));
    EXPECT_TRUE(dialog_->model()->rows()[0].checked);
}

// A broken file dropped in while the window is open is shown there whole,
// however long its name: the view wraps it inside the window.
TEST_F(TrackDbDialogTest, ABrokenFileDroppedInIsShownWholeInTheWindow)
{
    ASSERT_TRUE(pumpUntil([&] { return rows() == 2 && !dialog_->errorText().empty(); }));
    // Alone, so that the loader's passes report only it.
    std::filesystem::remove(dir_.dir() / "broken.kml");
    const std::string name = "broken-" + std::string(160, 'n') + ".kml";
    zarn::test::writeFile(dir_.dir() / name, "<kml><Folder>");
    const zarn::String path = zarn::fromUtf8(dir_.file(name));
    ASSERT_TRUE(pumpUntil([&] { return dialog_->errorText().find(path) != zarn::String::npos; }));
    zarn::test::drainEvents();

    wxTextCtrl* view = dialog_->errorView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsShown());
    EXPECT_EQ(zarn::toUtf8(zarn::gui::wx::fromWx(view->GetValue())),
              zarn::toUtf8(path) + ": Failed to parse kml file.");
    // A name without blanks wraps anywhere: neither unwrapped nor at words only.
    EXPECT_TRUE(view->IsMultiLine());
    EXPECT_FALSE(view->HasFlag(wxTE_DONTWRAP) || view->HasFlag(wxTE_WORDWRAP) || view->HasFlag(wxTE_CHARWRAP));
    // Inside the window, which did not grow past the screen for it.
    const wxRect area = dialog_->GetClientRect();
    EXPECT_TRUE(area.Contains(view->GetRect())) << view->GetRect().width << " in " << area.width;
    EXPECT_LE(dialog_->GetSize().x, wxGetDisplaySize().x);
    dialog_->Refresh();
    dialog_->Update();
    zarn::test::drainEvents();
    zarn::test::saveBitmapPng(zarn::test::controlBitmap(*dialog_), "TrackDbDialogLongError");
}

// The load error as the screen shows it reads at 4.5:1 on the field's own
// background, in the light theme and in the dark one as the program makes it
// (GTK's dark variant under the program's dark colours): the commonest
// colour of the field is its background, the text the colour that stands
// out most from it.
// The Open File button's picture shows on the button in either theme (the
// desktop's white page of a file hardly does on the light theme's grey).
TEST_F(TrackDbDialogTest, TheOpenFileIconShowsOnItsButtonInBothThemes)
{
    inEachTheme([&](bool dark) {
        zarn::gui::wx::Button& open = *dialog_->openFileButton();
        const wxBitmap icon = open.GetBitmap();
        ASSERT_TRUE(icon.IsOk()) << "the button shows no picture";
        const wxColour face = zarn::gui::wx::systemColour(zarn::gui::wx::SystemColour::ButtonFace);
        EXPECT_GE(zarn::gui::wx::shareStandingOut(icon.ConvertToImage(), face), 0.25)
            << "of the picture's pixels on the face " << face.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
        zarn::test::waitUntil([&] {
            zarn::test::drainEvents();
            return zarn::test::showsText(open);
        });
        EXPECT_TRUE(zarn::test::saveControlPng(open, dark ? "TrackDbDialog-open-file-dark" : "TrackDbDialog-open-file-light"));
    });
}

// While no track is selected, or the selected one has no file (it was read
// from a display), Open File is greyed and its tip says why; a track of the
// folder selected, as a click selects it, makes it open that file.
TEST_F(TrackDbDialogTest, OpenFileSaysWhyItWaitsForATrackWithAFile)
{
    ASSERT_TRUE(pumpUntil([&] { return rows() == 2; }));
    zarn::test::drainEvents();
    zarn::gui::wx::Button& open = *dialog_->openFileButton();
    const auto tip = [&] { return open.GetToolTipText().utf8_string(); };
    EXPECT_FALSE(open.IsEnabled());
    EXPECT_EQ(tip(), "Select a track to open its file.");
    zarn::gui::wx::ModelGridAuto& grid = *dialog_->grid();
    grid.select(zarn::ModelSelection(grid.index(0, 0)));
    zarn::test::drainEvents();
    EXPECT_TRUE(open.IsEnabled());
    EXPECT_EQ(tip(), "Opens the selected track's file.");
    grid.clearSelection();
    zarn::test::drainEvents();
    EXPECT_FALSE(open.IsEnabled());
    EXPECT_EQ(tip(), "Select a track to open its file.");
}

// Open File and Explore when the desktop has no program for the file or the
// folder: the launcher is not waited for, and its end is told in a box over
// the dialog naming the file and why, as the launcher said it.
TEST_F(TrackDbDialogTest, OpenFileAndExploreSayWhyTheDesktopOpenedNothing)
{
    const fs::path stub = dir_.dir() / "bin" / "xdg-open";
    fs::create_directories(stub.parent_path());
    // It ends once the test lets it (or after 20 s), and notes that it ended.
    const fs::path go = dir_.dir() / "bin" / "go";
    const fs::path ended = dir_.dir() / "bin" / "ended";
    std::ofstream(stub) << "#!/bin/sh\ni=0\nwhile [ ! -e '" << go.native() << "' ] && [ $i -lt 200 ]; do sleep 0.1; "
                        << "i=$((i+1)); done\nrm -f '" << go.native() << "'\ntouch '" << ended.native()
                        << "'\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
    fs::permissions(stub, fs::perms::owner_all);
    const std::string path = stub.parent_path().native() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/bin");
    const zarn::test::ScopedEnv onPath("PATH", path.c_str());
    ASSERT_TRUE(pumpUntil([&] { return rows() == 2; }));
    zarn::test::drainEvents();
    zarn::gui::wx::ModelGridAuto& grid = *dialog_->grid();
    grid.select(zarn::ModelSelection(grid.index(0, 0)));
    zarn::test::drainEvents();
    ASSERT_TRUE(dialog_->openFileButton()->IsEnabled());
    // Row 0 sorts first: "Alpha", from zulu.kml.
    const std::string file = (dir_.dir() / "zulu.kml").native();
    const std::string folder = dir_.dir().native();
    const struct {
        const char* button;
        std::string told;
    } cases[] = {
        {"Open File", "Failed to open file: " + file + "\n\nThe desktop has no program for it (xdg-open: no method "
                      "available for opening '" + file + "')."},
        {"Explore", "The tracks folder \"" + folder + "\" could not be opened.\n\nThe desktop has no program for it "
                    "(xdg-open: no method available for opening '" + folder + "')."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        zarn::test::MessageBoxAnswers answers({wxID_OK});
        wxWindow& button = std::string(c.button) == "Explore" ? static_cast<wxWindow&>(*dialog_->exploreButton())
                                                              : *dialog_->openFileButton();
        fs::remove(ended);
        zarn::test::press(button);
        // The press is over while the launcher still runs: nothing waited for it.
        EXPECT_FALSE(fs::exists(ended)) << "the dialog waited for the launcher";
        EXPECT_EQ(answers.shown(), 0u);
        zarn::test::writeFile(go, "");
        EXPECT_TRUE(pumpUntil([&] {
            zarn::test::drainEvents();
            return answers.shown() == 1;
        }));
        ASSERT_EQ(answers.texts.size(), 1u);
        EXPECT_EQ(answers.texts[0], c.told);
    }
}

TEST_F(TrackDbDialogTest, TheLoadErrorReadsInBothThemes)
{
    // The theme is the program's before its windows are made.
    inEachTheme([&](bool dark) {
        ASSERT_TRUE(pumpUntil([&] { return !dialog_->errorText().empty() && dialog_->errorView()->IsShown(); }));
        wxTextCtrl& view = *dialog_->errorView();
        ASSERT_TRUE(zarn::test::waitUntil([&] {
            zarn::test::drainEvents();
            return zarn::test::showsText(view);
        }));
        const wxImage shown = zarn::test::controlBitmap(view).ConvertToImage();
        ASSERT_TRUE(shown.IsOk());
        std::map<uint32_t, int> counts;
        const unsigned char* rgb = shown.GetData();
        for (size_t at = 0; at < size_t(shown.GetWidth()) * shown.GetHeight() * 3; at += 3)
            ++counts[uint32_t(rgb[at]) << 16 | uint32_t(rgb[at + 1]) << 8 | rgb[at + 2]];
        const auto colourOf = [](uint32_t pixel) { return wxColour(pixel >> 16, (pixel >> 8) & 0xFF, pixel & 0xFF); };
        const wxColour background =
            colourOf(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                         return a.second < b.second;
                     })->first);
        double ink = 1;
        wxColour text = background;
        for (const auto& [pixel, count] : counts)
            if (const double contrast = zarn::gui::wx::contrastRatio(colourOf(pixel), background); contrast > ink) {
                ink = contrast;
                text = colourOf(pixel);
            }
        EXPECT_GE(ink, 4.5) << text.GetAsString(wxC2S_HTML_SYNTAX).utf8_string() << " on "
                            << background.GetAsString(wxC2S_HTML_SYNTAX).utf8_string();
        EXPECT_GT(text.Red(), std::max(text.Green(), text.Blue())) << "the error is told in red";
        EXPECT_EQ(zarn::gui::wx::contrastRatio(background, *wxBLACK) < zarn::gui::wx::contrastRatio(background, *wxWHITE),
                  dark)
            << "the field's background is the theme's";
        zarn::test::saveBitmapPng(zarn::test::controlBitmap(*dialog_), dark ? "TrackDbDialogError-dark"
                                                                             : "TrackDbDialogError-light");
    });
}

std::shared_ptr<tracks::TrackDefinition> dialogTrack(const zarn::String& name, double lonDeg)
{
    auto track = std::make_shared<tracks::TrackDefinition>();
    track->name = name;
    tracks::TrackSplit split;
    split.kind = tracks::TrackPathKind::StartFinish;
    const double deg = 3.14159265358979323846 / 180.0;
    split.first = {lonDeg * deg, 50 * deg, 0};
    split.second = {lonDeg * deg, 50.0001 * deg, 0};
    split.computeGeometry(tracks::LocalProjection(tracks::Ellipsoid(), split.first));
    track->splits.push_back(split);
    return track;
}

bool dialogChecked(const tracks::TrackDbModel& model, const zarn::String& name)
{
    for (const auto& node : model.rows())
        if (node.track && node.track->name == name)
            return node.checked;
    ADD_FAILURE() << "no track " << zarn::toUtf8(name);
    return false;
}

// Only a completed read is merged: a failed or aborted one holds part of the
// database or nothing, and merging it would untick the user's tracks.
TEST_F(TrackDbDialogTest, OnlyACompletedReadIsMerged)
{
    ASSERT_TRUE(pumpUntil([&] { return rows() == 2; }));
    struct Case {
        int state;
        bool merged;
    };
    for (const Case& c : {Case{Job::Failed, false}, Case{Job::Aborted, false}, Case{Job::Succeeded, true}}) {
        SCOPED_TRACE(c.state);
        tracks::TrackDbModel& model = *dialog_->model();
        model.setAllChecked(true);
        // No driver: the read window does not open, the read model is made.
        dialog_->readDisplay();
        ASSERT_NE(dialog_->readModel(), nullptr);
        EXPECT_EQ(dialog_->taskWindow(), nullptr);
        dialog_->readModel()->append({dialogTrack(u"Oval", 10), true});
        dialog_->readModel()->append({dialogTrack(u"Display Only", 20), true});
        dialog_->readFinished(c.state);
        EXPECT_TRUE(dialogChecked(model, u"Oval"));
        EXPECT_EQ(dialogChecked(model, u"Alpha"), !c.merged);
        EXPECT_EQ(model.rowCount(), c.merged ? 3 : 2);
        EXPECT_EQ(dialog_->checkBox()->Get3StateValue(), c.merged ? wxCHK_UNDETERMINED : wxCHK_CHECKED);
    }
    EXPECT_TRUE(dialogChecked(*dialog_->model(), u"Display Only"));
}

TEST_F(TrackDbDialogTest, ConflictTextListsNineNames)
{
    const zarn::String head = u"The following tracks conflict with each other either by name or location:\n\n";
    struct Case {
        int count;
        const char16_t* tail;
    };
    for (const Case& c : {Case{2, u"T0\nT1\n"}, Case{9, u"T0\nT1\nT2\nT3\nT4\nT5\nT6\nT7\nT8\n"},
                          Case{11, u"T0\nT1\nT2\nT3\nT4\nT5\nT6\nT7\nT8\n..."}}) {
        std::vector<tracks::TrackPtr> conflicts;
        for (int i = 0; i < c.count; ++i)
            conflicts.push_back(dialogTrack(zarn::fromUtf8("T" + std::to_string(i)), 10));
        EXPECT_EQ(tracks::TrackDbDialog::conflictText(conflicts), head + c.tail) << c.count;
    }
}

// The questions before programming: an empty list asks to clear, checked
// tracks that clash ask to go on; a no stops there.
TEST_F(TrackDbDialogTest, ProgramAsksAboutAnEmptyListAndConflicts)
{
    ASSERT_TRUE(pumpUntil([&] { return rows() == 2; }));
    std::vector<zarn::gui::wx::TaskDialogParams> asked;
    int answer = wxID_CANCEL;
    dialog_->setPrompt([&](const zarn::gui::wx::TaskDialogParams& description) {
        asked.push_back(description);
        return answer;
    });
    dialog_->programDisplay();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].instruction, u"Clear Track Database?");
    EXPECT_EQ(asked[0].content, u"There are no tracks selected - this will clear the track database.");
    ASSERT_EQ(asked[0].commandLinks.size(), 1u);
    EXPECT_EQ(asked[0].commandLinks[0].id, tracks::TrackDbDialog::kClearId);
    EXPECT_EQ(asked[0].commandLinks[0].label, u"Clear");
    ASSERT_EQ(asked[0].buttons.size(), 1u);
    EXPECT_EQ(asked[0].buttons[0].id, wxID_CANCEL);

    // Clear with nothing clashing goes straight on (no driver: nothing opens).
    asked.clear();
    answer = tracks::TrackDbDialog::kClearId;
    dialog_->programDisplay();
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(dialog_->taskWindow(), nullptr);

    // Two ticked tracks with one name clash.
    dialog_->model()->append({dialogTrack(u"Oval", 40), true});
    dialog_->model()->setAllChecked(true);
    asked.clear();
    answer = wxID_CANCEL;
    dialog_->programDisplay();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].instruction, u"Conflicting Items");
    EXPECT_EQ(asked[0].content.substr(asked[0].content.size() - 10), u"Oval\nOval\n");
    ASSERT_EQ(asked[0].commandLinks.size(), 1u);
    EXPECT_EQ(asked[0].commandLinks[0].id, tracks::TrackDbDialog::kContinueAnywayId);
    EXPECT_EQ(asked[0].commandLinks[0].label, u"Continue Anyway");
}

// A display model whose track database takes the given format.
class TrackDbDialogSimModel : public Display::testing::FakeDriverInfo {
public:
    NumberPair trackDbVersion(const Display::DeviceInfo&) const override { return NumberPair("01V00"); }
};

TEST_F(TrackDbDialogTest, ProgramThenReadOnASimulatedDisplay)
{
    controller_ = std::make_unique<Display::DriverController>(nullptr, nullptr);
    Display::DriverController* controller = controller_.get();
    auto display = std::make_shared<Display::simdisplay::SimDisplay>();
    display->setKeepUploadBytes(true);
    auto link = Display::simdisplay::makeLink("pty", display);
    auto sim = std::make_shared<Display::simdisplay::SimLinkFactory>(std::make_shared<TrackDbDialogSimModel>(), *link);
    controller->deviceModel().append(sim);
    auto* dialog = new tracks::TrackDbDialog(frame_, controller, zarn::fromUtf8(dir_.dir().native()));
    dialog->Show();
    ASSERT_TRUE(pumpUntil([&] { return dialog->model()->rowCount() == 2; }));
    EXPECT_TRUE(dialog->readDisplayButton()->IsEnabled());

    // Both windows carry the programming title; the task each makes names itself.
    const auto runWindow = [&](const char* png, const char* taskName) {
        Display::DisplayTaskDialog* window = dialog->taskWindow();
        if (window == nullptr)
            return false;
        EXPECT_EQ(window->GetTitle(), "Program Track Database");
        int row = -1;
        // A refresh of the device list may have dropped it: nothing enumerates it.
        bool listed = false;
        for (int i = 0; i < controller->deviceModel().rowCount(); ++i)
            listed = listed || controller->deviceModel().factoryAt(i) == sim;
        if (!listed)
            controller->deviceModel().append(sim);
        for (int i = 0; i < controller->deviceModel().rowCount(); ++i)
            if (controller->deviceModel().factoryAt(i) == sim)
                row = i;
        if (row < 0)
            return false;
        window->optionsPage()->deviceList()->list()->select(zarn::ModelSelection(zarn::ModelIndex(row, 0)));
        EXPECT_TRUE(window->startButton()->IsEnabled());
        window->onStart();
        EXPECT_EQ(window->pages()->currentPage(), window->progressPage());
        if (window->task() == nullptr)
            return false;
        EXPECT_EQ(window->task()->info().title, zarn::fromUtf8(taskName));
        if (!pumpUntil([&] { return window->task() == nullptr; }))
            return false;
        window->Refresh();
        window->Update();
        zarn::test::drainEvents();
        zarn::test::saveBitmapPng(zarn::test::controlBitmap(*window), png);
        return true;
    };
    const auto closeWindow = [&] {
        if (Display::DisplayTaskDialog* window = dialog->taskWindow())
            window->Close();
        zarn::test::drainEvents();
        return dialog->taskWindow() == nullptr;
    };

    // Oval alone goes to the display.
    tracks::TrackDbModel& model = *dialog->model();
    model.setAllChecked(false);
    for (auto& node : model.rows())
        node.checked = node.track->name == u"Oval";
    dialog->programDisplay();
    ASSERT_NE(dialog->taskWindow(), nullptr);
    // A second press while the window is open raises it and warns.
    Display::DisplayTaskDialog* first = dialog->taskWindow();
    ++zarn::gui::wx::messageBoxSuppressCount();
    zarn::gui::wx::msgbox::clearAutomationLastError();
    dialog->readDisplay();
    EXPECT_EQ(zarn::gui::wx::msgbox::automationLastError(), u"A display task is already running");
    EXPECT_EQ(dialog->taskWindow(), first);
    --zarn::gui::wx::messageBoxSuppressCount();
    ASSERT_TRUE(runWindow("TrackDbTaskWindow-Program", "Program Track Database"));
    EXPECT_EQ(zarn::gui::wx::queryHelpId(first->cancelButton()), "DisplayTaskDialog/closeOk");
    const auto uploads = display->uploads();
    ASSERT_EQ(uploads.size(), 1u);
    ASSERT_EQ(uploads[0].bytes.size(), 64u + 64u + 1u);
    ASSERT_TRUE(closeWindow());

    // Reading it back ticks Oval alone again.
    display->setDownload(23, std::vector<uint8_t>(uploads[0].bytes.begin(), uploads[0].bytes.end() - 1));
    model.setAllChecked(true);
    dialog->readDisplay();
    ASSERT_TRUE(runWindow("TrackDbTaskWindow-Read", "Read Track Database"));
    EXPECT_TRUE(dialogChecked(model, u"Oval"));
    EXPECT_FALSE(dialogChecked(model, u"Alpha"));
    ASSERT_TRUE(closeWindow());

    // A read the display fails leaves the ticks as they were.
    display->setDownload(23, std::vector<uint8_t>(64, 'x'));
    model.setAllChecked(true);
    dialog->readDisplay();
    ASSERT_TRUE(runWindow("TrackDbTaskWindow-ReadFailed", "Read Track Database"));
    EXPECT_EQ(zarn::gui::wx::queryHelpId(dialog->taskWindow()->cancelButton()), "DisplayTaskDialog/closeError");
    EXPECT_TRUE(dialogChecked(model, u"Oval"));
    EXPECT_TRUE(dialogChecked(model, u"Alpha"));
    ASSERT_TRUE(closeWindow());

    zarn::MessageDelegateServer::instance().manualDispatcher().pump();
}

} // namespace
