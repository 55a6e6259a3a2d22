// The source picker: its folder listing, the "File" and "Include Subfolders"
// boxes, the stepping buttons, the sources it makes and the settings it keeps.
#include "ScreenLibrarySourcesTestSupport.h"

#include <screens/library/ScreenLibrarySourceDir.h>
#include <screens/library/ScreenLibrarySourceFile.h>
#include <screens/library/ScreenLibrarySourcePicker.h>

#include <chrono>
#include <functional>
#include <thread>

#include <wx/frame.h>

#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/files/FileAddressBar.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/model/StandardItemModel.h"
#include "zarn/os/Path.h"
#include "zarn/os/ShellPath.h"
#include "zarn/settings/SettingsPropertyXmlImpl.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"

using namespace librarytest;
using zarn::gui::wx::CheckBox;

namespace {

// Fixture that shows one picker in a frame of its own and counts two of its signals: changes of
// the choice and listings delivered. Tests drive the picker through its controls as a user would,
// settle, and then compare rows, current file and counters.
class ScreenLibrarySourcePickerTest : public LibrarySourcesTest {
protected:
    static void SetUpTestSuite()
    {
        // This function hides the base's function of the same name, so the base's must be called
        // here.
        LibrarySourcesTest::SetUpTestSuite();
        // The buttons' arrows are the program's own pictures.
        auto& provider = zarn::gui::wx::App::instance()->resourceProvider();
        // The provider belongs to the application and outlasts this suite, so the pictures are
        // added only if they aren't there yet.
        if (provider.find("png", "arrow-up.png", 100) == nullptr)
            vantic::resources::fileResources(provider, {vantic::resources::iconResources()});
    }
    void TearDown() override
    {
        // The picker works with the cache, so it has to go before the base takes its fixture down.
        closePicker();
        LibrarySourcesTest::TearDown();
    }

    // Replaces any picker still open, so a test can call it once per case to begin with the boxes
    // in their first state.
    ScreenLibrarySourcePicker& openPicker()
    {
        closePicker();
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("picker"), wxDefaultPosition, wxSize(800, 80));
        // The frame is the parent and owns the picker, which is deleted together with it.
        picker_ = new ScreenLibrarySourcePicker(frame_, &cache());
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(picker_, wxSizerFlags(0).Expand());
        frame_->SetSizer(sizer);
        frame_->Show();
        frame_->Layout();
        // Cleared before the handlers are connected, so the counts begin at the finished picker
        // and leave out its construction.
        changes_ = 0;
        listings_ = 0;
        picker_->sourceChanged.connect([this] { ++changes_; });
        // The model resets once when a listing is delivered, so this counts the listings that
        // arrived, not those asked for.
        picker_->fileModel()->reset.connect([this] { ++listings_; });
        return *picker_;
    }
    // Deletes the frame at once. Destroy() would put the deletion of a top-level window off until
    // the event loop runs, and tests need the picker gone now. It does nothing if no picker is
    // open.
    void closePicker()
    {
        if (frame_) {
            delete frame_;
            frame_ = nullptr;
            picker_ = nullptr;
        }
    }

    // The picker's folder set and its listing delivered.
    void openAt(const zarn::String& folder)
    {
        // Takes the open picker if there is one, so its boxes keep their state from one call to
        // the next.
        ScreenLibrarySourcePicker& picker = picker_ ? *picker_ : openPicker();
        picker.setPath(folder);
        ASSERT_TRUE(settle());
        // Tests count from here: what setting the folder and its listing caused is left out.
        changes_ = 0;
        listings_ = 0;
    }

    // As a user's click does.
    static void click(CheckBox& box, bool ticked)
    {
        // SetValue changes the box without sending an event, so the event is sent by hand. The
        // value goes first, as a handler may read the box and not the event.
        box.SetValue(ticked);
        wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
        event.SetEventObject(&box);
        event.SetInt(ticked ? 1 : 0);
        box.GetEventHandler()->ProcessEvent(event);
    }
    static void press(wxWindow& button)
    {
        wxCommandEvent event(wxEVT_BUTTON, button.GetId());
        event.SetEventObject(&button);
        button.GetEventHandler()->ProcessEvent(event);
    }

    // Read from the model, so these are the names in list order, without folders.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        zarn::StandardItemModel& model = *picker_->fileModel();
        for (int row = 0; row < model.rowCount(); ++row)
            out.push_back(zarn::toUtf8(model.item(row)->text()));
        return out;
    }
    // The name without its folder, and empty while no file is chosen.
    std::string current() const { return zarn::toUtf8(zarn::fileName(picker_->currentFile())); }

    enum class Kind { Folder, File };
    // Anything that isn't a file source must be a folder source. A null pointer or another type
    // fails the expectation and still returns Folder.
    static Kind kindOf(const std::shared_ptr<ScreenLibrarySource>& source)
    {
        if (std::dynamic_pointer_cast<ScreenLibrarySourceFile>(source))
            return Kind::File;
        EXPECT_TRUE(std::dynamic_pointer_cast<ScreenLibrarySourceDir>(source));
        return Kind::Folder;
    }

    wxFrame* frame_ = nullptr;
    // Owned by frame_; both are set and cleared together.
    ScreenLibrarySourcePicker* picker_ = nullptr;
    // How often the choice was announced since the last clearing. Tests set it to 0 before the
    // step they measure.
    int changes_ = 0;
    int listings_ = 0;
};

TEST_F(ScreenLibrarySourcePickerTest, ListsTheSetupFilesOfTheFolderByPathWithTheirPathsAndIcons)
{
    put("b.zvs");
    put("a.vx32");
    put("c.zvsp");
    put("notes.txt");
    put("single.zvsscreen");
    put("sub/d.zvs");
    openAt(root());
    // The order goes by path and not by name alone: sub/d.zvs comes after c.zvsp. The text file
    // and the single screen file are left out.
    EXPECT_EQ(rows(), (std::vector<std::string>{"a.vx32", "b.zvs", "c.zvsp", "d.zvs"}));
    const zarn::StandardItemModel& model = *picker_->fileModel();
    // The row shows the bare name, and the full path is kept beside it. Files of the same name in
    // different folders can be told apart only by that path.
    EXPECT_EQ(model.item(3)->value(ScreenLibrarySourcePicker::kPathRole).toString(), at("sub/d.zvs"));
    EXPECT_FALSE(model.item(0)->value(10).isNull());
    EXPECT_FALSE(picker_->fileBox()->GetValue());
    // Subfolders are included from the start, which is why d.zvs is in the list.
    EXPECT_TRUE(picker_->subfoldersBox()->GetValue());
    EXPECT_EQ(picker_->folder(), root());
}

// What ticking or clearing "File" makes of the choice.
TEST_F(ScreenLibrarySourcePickerTest, TheFileBoxChoosesBetweenTheFolderAndAFile)
{
    // The clicks are made in order, and the expected values hold after the last of them.
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::vector<bool> clicks;
        std::string expectedCurrent;
        Kind expectedKind;
    };
    const std::vector<Case> cases = {
        {"ticked without files", {}, {true}, "", Kind::Folder},
        {"ticked with files", {"b.zvs", "a.zvs"}, {true}, "a.zvs", Kind::File},
        {"ticked, then cleared", {"a.zvs"}, {true, false}, "", Kind::Folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = std::string("case") + std::to_string(&c - cases.data());
        // Made explicitly, as the case without files puts nothing that would create it.
        std::filesystem::create_directories(dir() / folder);
        for (const std::string& file : c.files)
            put(folder + "/" + file);
        openAt(at(folder));
        EXPECT_EQ(rows().size(), c.files.size());
        for (bool ticked : c.clicks) {
            // Each click must announce a change, even when there is no file to choose. More than
            // one signal is allowed.
            const int before = changes_;
            click(*picker_->fileBox(), ticked);
            EXPECT_GT(changes_, before);
        }
        EXPECT_EQ(current(), c.expectedCurrent);
        // The box stays as the user left it. Without files it is ticked while no file is current,
        // and the picker then still makes a folder source.
        EXPECT_EQ(picker_->fileBox()->GetValue(), c.clicks.back());
        EXPECT_EQ(rows().size(), c.files.size()) << "the files stay listed";
        EXPECT_EQ(kindOf(picker_->makeSource()), c.expectedKind);
        // Choosing between the folder and a file works on the rows already there and must not list
        // again.
        EXPECT_EQ(listings_, 0);
    }
}

TEST_F(ScreenLibrarySourcePickerTest, TheMadeSourcesAreOverTheFolderOrTheCurrentFile)
{
    put("a.zvs");
    put("sub/b.zvs");
    openAt(root());
    // The change lists the folder again. That is waited for, so ticking "File" below picks from
    // the new rows.
    click(*picker_->subfoldersBox(), false);
    ASSERT_TRUE(settle());
    auto folderSource = std::dynamic_pointer_cast<ScreenLibrarySourceDir>(picker_->makeSource());
    ASSERT_TRUE(folderSource);
    EXPECT_EQ(folderSource->folder(), root());
    // The box's state must reach the source, not just the picker's own list.
    EXPECT_FALSE(folderSource->recursive());
    click(*picker_->fileBox(), true);
    // makeSource and createSource both go by the choice at the time of the call, which is now the
    // first listed file.
    auto fileSource = std::dynamic_pointer_cast<ScreenLibrarySourceFile>(picker_->createSource());
    ASSERT_TRUE(fileSource);
    EXPECT_TRUE(settle());
    EXPECT_EQ(fileSource->path(), at("a.zvs"));
}

// "Include Subfolders" always lists again; it changes the choice only while
// the folder is chosen.
TEST_F(ScreenLibrarySourcePickerTest, IncludeSubfoldersListsAgainAndAnnouncesOnlyAFolderChoice)
{
    // Both cases list again; expectedChanges tells whether the new listing also counts as a new
    // choice.
    struct Case {
        const char* what;
        bool fileTicked;
        int expectedChanges;
    };
    const std::vector<Case> cases = {
        {"the folder chosen", false, 1},
        {"a file chosen", true, 0},
    };
    put("a.zvs");
    put("sub/b.zvs");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new picker for each case, as the click below clears the subfolders box.
        openPicker();
        openAt(root());
        if (c.fileTicked) {
            click(*picker_->fileBox(), true);
            ASSERT_EQ(current(), "a.zvs");
        }
        // Ticking "File" has announced a change of its own, which isn't the one measured here.
        changes_ = 0;
        click(*picker_->subfoldersBox(), false);
        ASSERT_TRUE(settle());
        EXPECT_EQ(listings_, 1);
        // b.zvs lies in the subfolder and drops out.
        EXPECT_EQ(rows(), (std::vector<std::string>{"a.zvs"}));
        EXPECT_EQ(changes_, c.expectedChanges);
        // The chosen file is still in the new list, so it stays chosen and nothing is announced.
        EXPECT_EQ(current(), c.fileTicked ? "a.zvs" : "");
        EXPECT_EQ(picker_->fileBox()->GetValue(), c.fileTicked);
    }
}

TEST_F(ScreenLibrarySourcePickerTest, UpAndDownStepThroughTheFilesAndStopAtTheEnds)
{
    put("a.zvs");
    put("b.zvs");
    put("c.zvs");
    openAt(root());
    struct Step {
        bool down;
        std::string expected;
    };
    // With no file chosen, the first step down goes to the first file. At either end a further
    // step stays where it is and doesn't wrap round.
    const std::vector<Step> steps = {
        {true, "a.zvs"}, {true, "b.zvs"}, {true, "c.zvs"}, {true, "c.zvs"},
        {false, "b.zvs"}, {false, "a.zvs"}, {false, "a.zvs"},
    };
    for (const Step& step : steps) {
        // The cast gives both branches one type, wxWindow&, which the conditional needs.
        press(step.down ? static_cast<wxWindow&>(*picker_->downButton()) : *picker_->upButton());
        EXPECT_EQ(current(), step.expected) << (step.down ? "down" : "up");
        EXPECT_TRUE(picker_->fileBox()->GetValue()) << "a current file ticks the box";
    }
    // Seven presses, of which the second on c.zvs and the second on a.zvs change nothing: 7 - 2 =
    // 5.
    EXPECT_EQ(changes_, 5) << "only the moves that changed the file";
}

TEST_F(ScreenLibrarySourcePickerTest, TheButtonsHaveTheirArrowIcons)
{
    // The pictures are looked up apart from the buttons, so a missing picture can be told from a
    // button that doesn't show it.
    EXPECT_FALSE(zarn::findThemedResource(u"arrow-up.png").isEmpty());
    EXPECT_FALSE(zarn::findThemedResource(u"arrow-down.png").isEmpty());
    openPicker();
    EXPECT_TRUE(picker_->upButton()->GetBitmap().IsOk());
    EXPECT_TRUE(picker_->downButton()->GetBitmap().IsOk());
}

// A path naming a file shows its folder and selects the file once listed.
TEST_F(ScreenLibrarySourcePickerTest, SetPathShowsTheFolderOfAFileAndSelectsIt)
{
    // An empty expectedCurrent means that no file is to be chosen, and so that the box is clear
    // and nothing is announced.
    struct Case {
        const char* what;
        std::string path;
        zarn::String expectedFolder;
        std::string expectedCurrent;
    };
    put("sub/a.zvs");
    put("sub/b.zvs");
    const std::vector<Case> cases = {
        {"a file", "sub/b.zvs", at("sub"), "b.zvs"},
        {"a folder", "sub", at("sub"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openPicker();
        picker_->setPath(at(c.path));
        // The folder is set at once, before the listing. The file can be selected only when its
        // row has arrived, so it is checked after settling.
        EXPECT_EQ(picker_->folder(), c.expectedFolder);
        ASSERT_TRUE(settle());
        EXPECT_EQ(rows(), (std::vector<std::string>{"a.zvs", "b.zvs"}));
        EXPECT_EQ(current(), c.expectedCurrent);
        EXPECT_EQ(picker_->fileBox()->GetValue(), !c.expectedCurrent.empty());
        // Selecting the file from the path announces one change. Setting a folder through setPath
        // announces none, unlike a pick on the address bar.
        EXPECT_EQ(changes_, c.expectedCurrent.empty() ? 0 : 1);
    }
}

TEST_F(ScreenLibrarySourcePickerTest, AFolderPickedOnTheAddressBarIsListedAndAnnounced)
{
    put("one/a.zvs");
    put("two/b.zvs");
    openAt(at("one"));
    picker_->addressBar()->selectPath(zarn::ShellPath(at("two")));
    // Checked before settling: the pick is announced at once and doesn't wait for the new folder's
    // rows.
    EXPECT_EQ(changes_, 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(picker_->folder(), at("two"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"b.zvs"}));
}

// Two listings asked for at once: only the newer one arrives.
TEST_F(ScreenLibrarySourcePickerTest, ANewerListingCancelsTheOlderOne)
{
    // relist asks for two listings in a row, and expected holds the files of the second.
    struct Case {
        const char* what;
        std::function<void(ScreenLibrarySourcePicker&)> relist;
        std::vector<std::string> expected;
    };
    put("one/a.zvs");
    put("one/sub/c.zvs");
    put("two/b.zvs");
    const std::vector<Case> cases = {
        {"two folders",
         [this](ScreenLibrarySourcePicker& picker) {
             picker.setPath(at("one"));
             picker.setPath(at("two"));
         },
         {"b.zvs"}},
        {"the older one listed, not yet delivered",
         [this](ScreenLibrarySourcePicker& picker) {
             picker.setPath(at("two"));
             // Waited for without running the event loop, which would deliver it.
             const auto end = std::chrono::steady_clock::now() + zarn::test::kUiWaitLimit;
             while (!cache().secondaryService()->isIdle() && std::chrono::steady_clock::now() < end)
                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
             // Returns from the lambda alone if it fails; the case then goes on without the second
             // listing.
             ASSERT_TRUE(cache().secondaryService()->isIdle());
             picker.setPath(at("one"));
         },
         {"a.zvs", "c.zvs"}},
        {"subfolders off and on",
         [](ScreenLibrarySourcePicker& picker) {
             // Off and on again ends at the first state, yet it asks for two listings. The rows
             // must come from the second, with sub/c.zvs in them.
             click(*picker.subfoldersBox(), false);
             click(*picker.subfoldersBox(), true);
         },
         {"a.zvs", "c.zvs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openPicker();
        openAt(at("one"));
        c.relist(*picker_);
        ASSERT_TRUE(settle());
        // An overtaken listing must not reset the model at all, not even briefly before the newer
        // one arrives.
        EXPECT_EQ(listings_, 1);
        EXPECT_EQ(rows(), c.expected);
    }
}

// The picker is deleted right after it asked for a listing, without the event loop running in
// between. The answer then finds no picker, and settling must still come to an end.
TEST_F(ScreenLibrarySourcePickerTest, AListingStillRunningWhenThePickerGoesIsDropped)
{
    put("a.zvs");
    openPicker().setPath(root());
    closePicker();
    EXPECT_TRUE(settle());
}

// Settings written by one picker and read by a new one.
TEST_F(ScreenLibrarySourcePickerTest, TheSettingsRestoreTheChoice)
{
    // The first three flags set up the picker that is saved; the expected values are those of the
    // new picker after it has applied the settings.
    struct Case {
        const char* what;
        bool fileTicked;
        bool recursive;
        bool removeFolder;
        std::string expectedCurrent;
        int expectedChanges;
    };
    const std::vector<Case> cases = {
        {"the folder, without subfolders", false, false, false, "", 0},
        {"a file", true, true, false, "b.zvs", 1},
        {"a folder that has gone", false, false, true, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = std::string("saved") + std::to_string(&c - cases.data());
        put(folder + "/a.zvs");
        put(folder + "/b.zvs");
        put(folder + "/sub/c.zvs");
        put("other/d.zvs");
        openPicker();
        openAt(at(folder));
        if (!c.recursive) {
            click(*picker_->subfoldersBox(), false);
            ASSERT_TRUE(settle());
        }
        if (c.fileTicked) {
            // Two steps down choose the second file. The first would prove little, as ticking
            // "File" alone chooses it too.
            press(*picker_->downButton());
            press(*picker_->downButton());
            ASSERT_EQ(current(), "b.zvs");
        }
        zarn::SettingsPropertyXmlImpl<ScreenLibrarySourcePicker> saved(u"picker", picker_);
        // Taken while the first picker is still there; openPicker below deletes it.
        const zarn::Variant value = saved.currentValue();
        const std::string text = zarn::toUtf8(value.toString());
        EXPECT_NE(text.find("recursive2"), std::string::npos) << text;
        // The folder goes between saving and restoring, so the settings name a folder that no
        // longer exists.
        if (c.removeFolder)
            std::filesystem::remove_all(dir() / folder);

        openPicker();
        // The new picker starts in another folder, so a restored folder shows as a change and a
        // failed restore as "other".
        openAt(at("other"));
        zarn::SettingsPropertyXmlImpl<ScreenLibrarySourcePicker> restored(u"picker", picker_);
        restored.apply(value);
        // A folder that has gone leaves the picker where it is. The subfolders box is restored all
        // the same.
        EXPECT_EQ(picker_->folder(), c.removeFolder ? at("other") : at(folder));
        EXPECT_EQ(picker_->subfoldersBox()->GetValue(), c.recursive);
        EXPECT_EQ(picker_->fileBox()->GetValue(), c.fileTicked);
        // The saved file can't be chosen before its row exists, so applying the settings announces
        // nothing yet.
        EXPECT_EQ(changes_, 0) << "nothing before the listing";
        ASSERT_TRUE(settle());
        // Folder and subfolders setting are applied together and must lead to one listing, not one
        // for each.
        EXPECT_EQ(listings_, 1);
        if (c.removeFolder) {
            EXPECT_EQ(rows(), (std::vector<std::string>{"d.zvs"}));
        }
        EXPECT_EQ(current(), c.expectedCurrent);
        // The one change in the file case is the saved file being selected when the listing
        // arrives. A restored folder isn't announced.
        EXPECT_EQ(changes_, c.expectedChanges);
        EXPECT_EQ(kindOf(picker_->makeSource()), c.fileTicked ? Kind::File : Kind::Folder);
    }
}

// Checks the layout in both themes and saves a picture of each. The picture is taken from the
// screen, so the test first waits until the frame is painted and the tick has finished fading in.
TEST_F(ScreenLibrarySourcePickerTest, LaysItsControlsOutInOneRowAt800Pixels)
{
    put("Long Setup Name.zvs");
    put("b.zvs");
    put("sub/c.zvs");
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Set before the picker is opened, so its windows are created under the theme.
        const zarn::test::ScopedTheme theme(dark);
        openPicker();
        openAt(root());
        frame_->SetClientSize(800, picker_->GetBestSize().y);
        frame_->Layout();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*frame_); }));
        // The theme fades a tick in: the picture waits until the box shows
        // the bluest colour of the other ticked box.
        const auto pixelsOf = [&](wxWindow& box) {
            // The box's rectangle is relative to the picker. It fits the picture of the frame
            // because the picker starts at the frame's top left corner.
            const wxImage image = zarn::test::controlBitmap(*frame_).ConvertToImage().GetSubImage(box.GetRect());
            std::vector<wxColour> out;
            for (int y = 0; y < image.GetHeight(); ++y)
                for (int x = 0; x < image.GetWidth(); ++x)
                    out.emplace_back(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
            return out;
        };
        // Compares blue less red, so that white and grey count as 0 and not as blue: 255 - 255 for
        // white, but 215 - 0 for (0, 120, 215). The pixels must not be empty, as the result of
        // max_element is dereferenced.
        const auto bluest = [](const std::vector<wxColour>& pixels) {
            return *std::max_element(pixels.begin(), pixels.end(), [](const wxColour& a, const wxColour& b) {
                return int(a.Blue()) - int(a.Red()) < int(b.Blue()) - int(b.Red());
            });
        };
        const auto tickShown = [&] {
            frame_->Refresh();
            frame_->Update();
            // The subfolders box is ticked from the start, so its tick has its final colour and
            // serves as the measure.
            const wxColour target = bluest(pixelsOf(*picker_->subfoldersBox()));
            const std::vector<wxColour> file = pixelsOf(*picker_->fileBox());
            // The margin of 80 makes sure that a tick was found and not a tinted edge. The file
            // box must then show that very colour, which it doesn't while it is fading in.
            return target.Blue() > target.Red() + 80 && std::find(file.begin(), file.end(), target) != file.end();
        };
        click(*picker_->fileBox(), true);
        ASSERT_TRUE(zarn::test::waitUntil(tickShown));
        ASSERT_TRUE(picker_->fileBox()->GetValue());
        const wxRect bar = picker_->addressBar()->GetRect();
        const wxRect list = picker_->fileList()->GetRect();
        const wxRect sub = picker_->subfoldersBox()->GetRect();
        EXPECT_EQ(picker_->GetClientSize().x, frame_->GetClientSize().x);
        EXPECT_GE(bar.width, 200);
        EXPECT_GE(list.width, 200);
        // The subfolders box must end within the picker, so the row isn't cut off at this width.
        EXPECT_LE(sub.GetRight(), picker_->GetClientSize().x);
        for (wxWindow* child : picker_->GetChildren()) {
            // All children start at the top edge; a control wrapped to a second row would have a
            // larger y.
            EXPECT_EQ(child->GetRect().y, 0) << "one row";
            EXPECT_GT(child->GetRect().width, 0);
        }
        EXPECT_TRUE(zarn::test::saveControlPng(*frame_, dark ? "library-source-picker-dark" : "library-source-picker-light"));
        // Closed while the theme is still in force, so the windows are gone before the scope puts
        // it back.
        closePicker();
    }
}

} // namespace
