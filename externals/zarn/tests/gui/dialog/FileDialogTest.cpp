/*
 * Checks the file dialog code on GTK, from its string helpers for filters and extensions up to
 * real choosers on screen. A dialog test fills FileDialogOptions, registers an Answer, then calls
 * runFileDialog or ShowModal, which blocks while the answer makes its choice, runs beforeEnd and
 * ends the dialog. OK writes the choice back into the options and Cancel leaves them alone. The
 * placement tests hand the dialog a DisplayList of their own before it is shown and measure the
 * native window from inside the modal loop, since it can be measured only while it is up.
 */
#include "zarn/gui/wx/dialog/FileDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include <wx/frame.h>
#include <wx/modalhook.h>

#include <gtk/gtk.h>

#include "FileDialogTestSupport.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/TestDisplay.h"
#include "zarn/testing/ToolkitPlacement.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;
using namespace filedialogtest;

namespace {

class FileDialogTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "file dialog owner");
        // A second top-level window, there to show whether windows other than the parent are
        // disabled while the dialog runs.
        other_ = new wxFrame(nullptr, wxID_ANY, "another window");
        frame_->Show();
        other_->Show();
    }
    void TearDown() override
    {
        frame_->Destroy();
        other_->Destroy();
        // Frames are deleted at idle time, so this pass keeps them from living on into the next
        // test.
        wxTheApp->ProcessIdle();
    }

    wxFrame* frame_ = nullptr;
    wxFrame* other_ = nullptr;
    TempFolder files_{{"engine.bin", "track.bin", "notes.txt"}};
};

TEST_F(FileDialogTest, TheFilterIsFoundByItsPattern)
{
    // The cases keep c_str() pointers into this string, so it has to outlive the table.
    const String wildcard = u"Firmware Files (*.bin)|*.bin|All Files (*.*)|*";
    struct Case {
        const char16_t* wildcard;
        const char16_t* filter;
        int index;
    };
    // A wildcard alternates descriptions and patterns between bars, and the index counts the
    // pairs. In the third case "*.bin" is the fourth field, hence pair 1. The filter is looked for
    // behind a bar, so the "(*.bin)" in a description does not count. A filter that is not found
    // gives 0, the first pair.
    const Case cases[] = {
        {wildcard.c_str(), u"*.bin", 0},
        {wildcard.c_str(), u"*", 0},  // "|*" first occurs before "*.bin"
        {u"Text (*.txt)|*.txt|Binary (*.bin)|*.bin", u"*.bin", 1},
        {wildcard.c_str(), u"bin", 0},  // an extension without "*." is no pattern
        {wildcard.c_str(), u"", 0},
        {u"*.*", u"*.*", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(String(c.wildcard)) + " / " + toUtf8(String(c.filter)));
        EXPECT_EQ(fileDialogFilterIndex(c.wildcard, c.filter), c.index);
    }
}

TEST_F(FileDialogTest, TheSelectedFilterGivesItsPattern)
{
    const String wildcard = u"Firmware Files (*.bin)|*.bin|All Files (*.*)|*";
    struct Case {
        const char16_t* wildcard;
        int index;
        const char16_t* pattern;
    };
    // The pattern of pair n is field 2n + 1 counted from zero, so index 1 reads field 3, "*".
    // Index 2 lies past the end, -1 selects nothing, and "*.*" without a bar has no pattern field;
    // these give an empty string.
    const Case cases[] = {
        {wildcard.c_str(), 0, u"*.bin"}, {wildcard.c_str(), 1, u"*"}, {wildcard.c_str(), 2, u""},
        {u"*.*", 0, u""},                {wildcard.c_str(), -1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(fileDialogFilterPattern(c.wildcard, c.index), String(c.pattern));
    }
}

TEST_F(FileDialogTest, OptionsStartAtTheirDefaults)
{
    const FileDialogOptions options;
    EXPECT_TRUE(options.path.empty());
    EXPECT_TRUE(options.message.empty());
    EXPECT_TRUE(options.directory.empty());
    EXPECT_TRUE(options.filter.empty());
    // The one text option that does not start empty. It has no bar, so a dialog run with it
    // reports an empty filter.
    EXPECT_EQ(options.wildcard, u"*.*");
    EXPECT_EQ(options.style, 0);
    EXPECT_TRUE(options.paths.empty());
}

TEST_F(FileDialogTest, OkTakesTheChoiceFolderAndFilter)
{
    FileDialogOptions options;
    options.message = u"Select Firmware File";
    options.directory = fromWx(files_.folder());
    options.wildcard = u"Firmware Files (*.bin)|*.bin|All Files (*.*)|*";
    options.filter = u"*.bin";
    options.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    auto seen = std::make_shared<SeenDialog>();
    // The answer moves the filter to index 1, so options.filter goes in as "*.bin" and comes out
    // as "*". Passing other_ has its enabled state recorded while the dialog is modal.
    answerNextFileDialog(seen, Answer{{files_.file("track.bin")}, 1}, other_);

    ASSERT_TRUE(runFileDialog(options, frame_));
    ASSERT_TRUE(seen->answered);
    EXPECT_EQ(seen->name, "filedlg");
    EXPECT_EQ(seen->message, "Select Firmware File");
    EXPECT_EQ(seen->directory, files_.folder());
    EXPECT_EQ(seen->wildcard, toWx(options.wildcard));
    // This is the index the dialog opened with, recorded before the answer changed it to 1.
    EXPECT_EQ(seen->filterIndex, 0) << "the filter of \"*.bin\"";
    EXPECT_NE(seen->style & wxFD_FILE_MUST_EXIST, 0);
    EXPECT_EQ(seen->parent, frame_);
    EXPECT_TRUE(seen->parentEnabled) << "the parent stays enabled";
    EXPECT_FALSE(seen->otherEnabled) << "other windows wait for the answer";
    EXPECT_TRUE(other_->IsEnabled()) << "and are enabled again afterwards";

    EXPECT_EQ(options.path, fromWx(files_.file("track.bin")));
    EXPECT_EQ(options.paths, std::vector<String>{options.path});
    EXPECT_EQ(options.directory, fromWx(files_.folder()));
    EXPECT_EQ(options.filter, u"*") << "the filter left selected";
}

TEST_F(FileDialogTest, CancelLeavesEveryOptionAlone)
{
    FileDialogOptions options;
    // The old path lies outside the folder and differs from the file in the answer, so any value
    // written back on Cancel would show up.
    options.path = u"/nowhere/old.bin";
    options.directory = fromWx(files_.folder());
    options.filter = u"*.bin";
    options.wildcard = u"Firmware Files (*.bin)|*.bin";
    options.paths = {u"/nowhere/old.bin"};
    const FileDialogOptions before = options;
    auto seen = std::make_shared<SeenDialog>();
    answerNextFileDialog(seen, Answer{{files_.file("engine.bin")}, -1, wxID_CANCEL});

    EXPECT_FALSE(runFileDialog(options, frame_));
    EXPECT_TRUE(seen->answered);
    EXPECT_EQ(options.path, before.path);
    EXPECT_EQ(options.directory, before.directory);
    EXPECT_EQ(options.filter, before.filter);
    EXPECT_EQ(options.paths, before.paths);
}

// One display whose work area is smaller than GTK's chooser at its
// font-sized default (about 1100 x 820 and more).
class SmallDisplay : public DisplayList {
public:
    unsigned count() const override { return 1; }
    // Whatever window is asked about is on display 0, the only one, and 100 percent leaves sizes
    // unscaled.
    int displayOf(const wxWindow*) const override { return 0; }
    wxRect clientArea(unsigned) const override { return kArea; }
    int dpiPercent(unsigned) const override { return 100; }

    // The origin is not zero, so fitting the size alone is not enough: the window must lie within
    // x 40 to 939 and y 30 to 629.
    static inline const wxRect kArea{40, 30, 900, 600};
};

// Asks GTK itself for the position and size instead of relying on what wx has recorded. The size
// leaves out a title bar drawn by a window manager, so the tests under one measure with
// frameOnScreen.
wxRect gtkWindowRect(wxWindow& window)
{
    wxRect rect;
    GtkWindow* gtk = GTK_WINDOW(window.GetHandle());
    gtk_window_get_position(gtk, &rect.x, &rect.y);
    gtk_window_get_size(gtk, &rect.width, &rect.height);
    return rect;
}

// Geometry can be read before GTK has put a window on screen, so the waits below test for this as
// well.
bool isMapped(wxWindow& window)
{
    return gtk_widget_get_mapped(static_cast<GtkWidget*>(window.GetHandle())) != FALSE;
}

// The chooser's buttons stay where the user can reach them: once shown it
// lies inside the work area, open and save, light and dark.
TEST_F(FileDialogTest, TheChooserLiesInsideASmallWorkArea)
{
    const SmallDisplay small;
    for (const long style : {long(wxFD_OPEN), long(wxFD_SAVE)})
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(testing::Message() << (style == wxFD_SAVE ? "save" : "open") << (dark ? ", dark" : ""));
            // Set before the dialog is built, and undone after it is gone, because locals are
            // destroyed in reverse order.
            const test::ScopedTheme theme(dark);
            FileDialog dialog(frame_, u"Import Setup", fromWx(files_.folder()), u"", u"All Files (*.*)|*", style);
            // The replacement has to be in place before ShowModal, where the chooser is shown. The
            // display object is declared outside the loops and so outlives the dialogs that use
            // it.
            dialog.setDisplays(small);
            wxRect shown;
            auto seen = std::make_shared<SeenDialog>();
            Answer answer{{}, -1, wxID_CANCEL};
            // Placement takes several turns of the event loop, so this polls instead of measuring
            // once. If the wait runs out, shown keeps the last rectangle read and the check after
            // ShowModal prints it. Capturing by reference works because ShowModal returns before
            // these locals go.
            answer.beforeEnd = [&] {
                test::waitUntil([&] {
                    shown = gtkWindowRect(dialog);
                    return isMapped(dialog) && SmallDisplay::kArea.Contains(shown);
                });
            };
            answerNextFileDialog(seen, answer);
            EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
            ASSERT_TRUE(seen->answered);
            EXPECT_TRUE(SmallDisplay::kArea.Contains(shown))
                << "the chooser at " << shown.x << "," << shown.y << " " << shown.width << "x" << shown.height;
        }
}

TEST_F(FileDialogTest, TheFolderChooserLiesInsideASmallWorkArea)
{
    const SmallDisplay small;
    FolderDialog dialog(frame_, u"Select Temporary Folder", fromWx(files_.folder()));
    dialog.setDisplays(small);
    wxRect shown;
    bool mapped = false;
    // Queued before ShowModal, this runs once the modal loop is going. It has to end the dialog
    // itself, whether or not the wait succeeded, or ShowModal would not return.
    wxTheApp->CallAfter([&] {
        test::waitUntil([&] {
            shown = gtkWindowRect(dialog);
            // Kept outside the wait so that a failure can tell a chooser that was not shown from
            // one that was shown in the wrong place.
            mapped = isMapped(dialog);
            return mapped && SmallDisplay::kArea.Contains(shown);
        });
        dialog.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(mapped) << "the chooser was shown";
    EXPECT_TRUE(SmallDisplay::kArea.Contains(shown))
        << "the chooser at " << shown.x << "," << shown.y << " " << shown.width << "x" << shown.height;
}

// A desktop with a window manager, as a person has one: the manager's frame
// and title bar go around the chooser, and the chooser, frame and all, lies
// inside the work area of an 800-pixel-high screen, its Cancel and Open whole.
class LaptopDisplay : public DisplayList {
public:
    unsigned count() const override { return 1; }
    int displayOf(const wxWindow*) const override { return 0; }
    wxRect clientArea(unsigned) const override { return area(); }
    int dpiPercent(unsigned) const override { return 100; }

    static wxRect area()
    {
        // The area is cut to the real screen: 1920 x 1080 gives 1280 x 800, while 1024 x 768 stays
        // as it is. It therefore does not promise room the display lacks.
        const wxSize screen = wxGetDisplaySize();
        return {0, 0, std::min(screen.x, 1280), std::min(screen.y, 800)};
    }
};

// One combination of window manager and dialog style. The name also becomes the end of the test's
// name, so it must be unique and made of letters, digits or underscores.
struct ManagedCase {
    const char* name;
    test::WindowManager::Kind manager;
    long style;
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const ManagedCase& each, std::ostream* out)
{
    *out << each.name;
}

class FileDialogUnderWindowManagerTest : public test::WxAppTest<>, public testing::WithParamInterface<ManagedCase> {
protected:
    void SetUp() override
    {
        // The manager has to be running before the frame is created and activated. A failed ASSERT
        // leaves SetUp at once, with frame_ still null.
        manager_.emplace(GetParam().manager);
        ASSERT_TRUE(manager_->running()) << manager_->error();
        frame_ = new wxFrame(nullptr, wxID_ANY, "file dialog owner");
        frame_->SetSize(LaptopDisplay::area());
        ASSERT_TRUE(test::activate(*frame_));
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp failed, so the frame may not exist.
        if (frame_ != nullptr)
            frame_->Destroy();
        // The frame's deletion is finished while the manager still runs; the manager is stopped
        // last.
        wxTheApp->ProcessIdle();
        manager_.reset();
    }

    // Optional because the kind of manager is known only from the parameter, in SetUp.
    std::optional<test::WindowManager> manager_;
    wxFrame* frame_ = nullptr;
    TempFolder files_{{"engine.bin", "notes.txt"}};
};

TEST_P(FileDialogUnderWindowManagerTest, TheChooserFramedByTheManagerLiesInsideTheWorkArea)
{
    const LaptopDisplay laptop;
    const wxRect area = LaptopDisplay::area();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const test::ScopedTheme theme(dark);
        FileDialog dialog(frame_, u"Import CAN", fromWx(files_.folder()), u"", u"All Files (*.*)|*", GetParam().style);
        dialog.setDisplays(laptop);
        wxRect framed;
        auto seen = std::make_shared<SeenDialog>();
        Answer answer{{}, -1, wxID_CANCEL};
        answer.beforeEnd = [&] {
            // Framed, then fitted once the manager says what its frame takes.
            test::waitUntil([&] {
                // An empty rectangle stands for a window the manager has not framed yet. It is
                // tested separately, here and after ShowModal, so that a missing frame is not
                // reported as a misplaced one.
                framed = test::frameOnScreen(dialog);
                return !framed.IsEmpty() && area.Contains(framed);
            });
        };
        answerNextFileDialog(seen, answer);
        EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
        ASSERT_TRUE(seen->answered);
        ASSERT_FALSE(framed.IsEmpty()) << "framed by the window manager";
        EXPECT_TRUE(area.Contains(framed)) << "the chooser's frame at " << framed.x << "," << framed.y << " "
                                           << framed.width << "x" << framed.height << " in a work area "
                                           << area.width << "x" << area.height;
    }
}

// The last argument names the cases, so the third runs as ".../OpenboxSave" instead of ".../2".
INSTANTIATE_TEST_SUITE_P(
    Managers, FileDialogUnderWindowManagerTest,
    testing::Values(ManagedCase{"EvilwmOpen", test::WindowManager::Kind::Evilwm, wxFD_OPEN},
                    ManagedCase{"OpenboxOpen", test::WindowManager::Kind::Openbox, wxFD_OPEN},
                    ManagedCase{"OpenboxSave", test::WindowManager::Kind::Openbox, wxFD_SAVE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileDialogTest, AMultipleSelectionDialogGivesPathsAndAnEmptyPath)
{
    FileDialogOptions options;
    // Filled beforehand to show that OK clears the single path of a several-file dialog and does
    // not merely leave it untouched.
    options.path = u"before";
    options.directory = fromWx(files_.folder());
    options.style = wxFD_OPEN | wxFD_MULTIPLE;
    auto seen = std::make_shared<SeenDialog>();
    // One selected file is enough: the style decides that the choice goes to paths, not the number
    // of files.
    answerNextFileDialog(seen, Answer{{files_.file("engine.bin")}});

    ASSERT_TRUE(runFileDialog(options, frame_));
    ASSERT_TRUE(seen->answered);
    EXPECT_NE(seen->style & wxFD_MULTIPLE, 0);
    EXPECT_TRUE(options.path.empty());
    EXPECT_EQ(options.paths, std::vector<String>{fromWx(files_.file("engine.bin"))});
    EXPECT_EQ(options.filter, u"") << "a wildcard without \"|\" names no pattern";
}

TEST_F(FileDialogTest, AFilterPatternGivesItsExtension)
{
    struct Case {
        const char16_t* pattern;
        const char16_t* extension;
    };
    // Only the first pattern before a semicolon counts, so "*.jpg;*.jpeg" gives "jpg". It must
    // begin with "*.", and what follows is kept whole, as in "vx32.zvs". A rest that still holds a
    // wildcard, as in "*.*" or "*.p?g", is no extension.
    for (const Case& c : {Case{u"*.png", u"png"}, Case{u"*.png;", u"png"}, Case{u"*.jpg;*.jpeg", u"jpg"},
                          Case{u"*.vx32.zvs", u"vx32.zvs"}, Case{u"*.*", u""}, Case{u"*", u""}, Case{u"", u""},
                          Case{u"*.p?g", u""}, Case{u"png", u""}}) {
        SCOPED_TRACE(toUtf8(String(c.pattern)));
        EXPECT_EQ(fileDialogPatternExtension(c.pattern), String(c.extension));
    }
    EXPECT_EQ(withDefaultExtension(u"/a.b/race", u"png"), u"/a.b/race.png") << "a dotted folder is no extension";
    // An extension already in the name wins even if it differs from the default, and an empty
    // default adds nothing, not even a dot.
    EXPECT_EQ(withDefaultExtension(u"/a/race.bmp", u"png"), u"/a/race.bmp");
    EXPECT_EQ(withDefaultExtension(u"/a/race", u""), u"/a/race");
}

// Reads the whole file. One that cannot be opened gives an empty string, so comparing with "x"
// also catches a file that has disappeared.
std::string contentOf(const wxString& path)
{
    std::ifstream in(path.utf8_string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A save, answered as the user would: the name typed into the real dialog,
// the real question answered with the button pressed. A name typed without
// its extension is asked about as the file it will replace.
TEST_F(FileDialogTest, ASaveAsksBeforeItReplacesAFileWhateverNameWasTyped)
{
    struct Case {
        const char* what;
        const char* typed;
        const char16_t* wildcard;
        const char16_t* defaultExtension;
        int filterIndex;
        std::vector<int> answers;  // one per question; No shows the dialog again, then cancelled
        bool dark;
        const char* chosen;  // empty: the save was given up
    };
    // Filters 0 and 1 supply "bin" and "txt". Filter 2 is "*.*", which names no extension, so
    // there defaultExtension decides.
    const char16_t* bins = u"Firmware Files (*.bin)|*.bin|Text (*.txt)|*.txt|All Files (*.*)|*.*";
    // The question depends on the completed name. "engine" under filter 0 becomes engine.bin,
    // which exists, so it is asked about; under filter 2 without a default it stays "engine",
    // which does not exist, so nothing is asked.
    const Case cases[] = {
        {"typed without its extension, Yes", "engine", bins, u"", 0, {wxID_YES}, false, "engine.bin"},
        {"typed without its extension, No", "engine", bins, u"", 0, {wxID_NO}, false, ""},
        {"the other filter's extension", "notes", bins, u"", 1, {wxID_YES}, false, "notes.txt"},
        {"typed with its extension", "track.bin", bins, u"", 0, {wxID_YES}, false, "track.bin"},
        {"a new file asks nothing", "fresh", bins, u"", 0, {}, false, "fresh.bin"},
        {"all files, the default extension", "engine", bins, u"bin", 2, {wxID_YES}, false, "engine.bin"},
        {"all files, no default", "engine", bins, u"", 2, {}, false, "engine"},
        {"dark, Yes", "engine", bins, u"", 0, {wxID_YES}, true, "engine.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const test::ScopedTheme theme(c.dark);
        FileDialogOptions options;
        options.message = u"Save Firmware";
        options.directory = fromWx(files_.folder());
        options.wildcard = c.wildcard;
        options.defaultExtension = c.defaultExtension;
        options.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
        auto seen = std::make_shared<SeenDialog>();
        // Records the second dialog, which opens only after No. In the other cases it must stay
        // unanswered, which is checked against refused below.
        auto again = std::make_shared<SeenDialog>();
        const bool refused = !c.answers.empty() && c.answers.back() == wxID_NO;
        Answer answer{{files_.file(c.typed)}, c.filterIndex};
        // After No the dialog comes again; the user gives up there.
        if (refused)
            answer.beforeEnd = [again] { answerNextFileDialog(again, Answer{{}, -1, wxID_CANCEL}); };
        answerNextFileDialog(seen, answer);
        bool saved = false;
        std::vector<std::string> questions;
        {
            // The prepared button presses apply only within this block, so the texts of the
            // questions are copied out before it ends.
            test::MessageBoxAnswers boxes(c.answers);
            saved = runFileDialog(options, frame_);
            questions = boxes.texts;
        }
        ASSERT_TRUE(seen->answered);
        EXPECT_EQ(seen->style & wxFD_OVERWRITE_PROMPT, wxFD_OVERWRITE_PROMPT) << "the style as asked";
        const std::string chosen = c.chosen;
        if (!c.answers.empty()) {
            // After No the case has no chosen name, so the expected one is rebuilt from what was
            // typed. Adding ".bin" fits because the only No case uses filter 0; a new No case
            // under another filter would need its own extension here.
            const std::string asked = chosen.empty() ? std::string(c.typed) + ".bin" : chosen;
            EXPECT_EQ(questions, std::vector<std::string>{"\"" + asked + "\" already exists.  Overwrite?"});
        }
        EXPECT_EQ(again->answered, refused) << "No shows the dialog again";
        EXPECT_EQ(saved, !chosen.empty());
        if (saved) {
            EXPECT_EQ(options.path, fromWx(files_.file(chosen)));
        }
        // Nothing was written here: the files are as they were.
        EXPECT_EQ(contentOf(files_.file("engine.bin")), "x");
    }
}

// A name typed and the dialog answered at once, while GTK still holds its
// chooser past the dialog's end (as its own folder reading does on a busy
// machine): the chooser's answer to the typed name must not come after its
// lists went, which GTK reports as criticals (each fails the test).
TEST_F(FileDialogTest, AnAnswerRightAfterANameWasTypedLeavesGtkNothingToRefuse)
{
    // Both ways of ending are tried, since the pending answer to a typed name has to be harmless
    // after either.
    for (const int button : {int(wxID_CANCEL), int(wxID_OK)}) {
        SCOPED_TRACE(button == wxID_OK ? "OK" : "Cancel");
        FileDialogOptions options;
        options.message = u"Save Firmware";
        options.directory = fromWx(files_.folder());
        options.wildcard = u"Firmware Files (*.bin)|*.bin";
        options.style = wxFD_SAVE;
        auto seen = std::make_shared<SeenDialog>();
        auto watch = std::make_shared<FileDialogWatch>();
        GtkWidget* held = nullptr;
        Answer answer{{}, -1, button};
        // The watch is captured by value and held by reference, because the test goes on using the
        // widget after the dialog ended. An ASSERT in here leaves only the lambda, so held is
        // checked again after the run.
        answer.beforeEnd = [watch, &held] {
            wxFileDialog* dialog = watch->running();
            ASSERT_NE(dialog, nullptr);
            held = fileChooserWidgetIn(static_cast<GtkWidget*>(dialog->GetHandle()));
            ASSERT_NE(held, nullptr);
            // The extra reference keeps the chooser alive beyond its dialog, so a late answer from
            // GTK would still find a widget to act on.
            g_object_ref(held);
            // Typed as the last step before the dialog ends, so GTK's delayed reaction to the name
            // is still pending at that moment.
            gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(held), "fresh.bin");
        };
        answerNextFileDialog(seen, answer);
        // The result does not matter here; the test is about what GTK reports while and after the
        // dialog goes.
        runFileDialog(options, frame_);
        ASSERT_TRUE(seen->answered);
        ASSERT_NE(held, nullptr);
        // The dialog goes at idle time; GTK's answer to the name would come
        // 150 ms after it was typed.
        const auto ended = std::chrono::steady_clock::now();
        // The condition turns true only after 500 ms, well past the 150 ms delay. Running idle
        // work meanwhile lets the dialog be deleted and GTK's timers fire.
        test::waitUntil([&] {
            wxTheApp->ProcessIdle();
            return std::chrono::steady_clock::now() - ended > std::chrono::milliseconds(500);
        });
        // Let go of by its last holder, the chooser goes.
        gpointer chooser = held;
        // GLib sets chooser to null when the widget goes. This must be registered before the
        // reference is given up, because held may point to freed memory afterwards.
        g_object_add_weak_pointer(G_OBJECT(held), &chooser);
        g_object_unref(held);
        EXPECT_TRUE(test::waitUntil([&] { return chooser == nullptr; })) << "the chooser was kept";
        // If the widget is still alive, GLib would later write to the address of this local
        // variable, so the weak pointer is taken back.
        if (chooser != nullptr)
            g_object_remove_weak_pointer(G_OBJECT(chooser), &chooser);
    }
}

// GTK changes its chooser's folder in the background, then builds the path
// bar's buttons for it one parent at a time and adds them at the end. Another
// folder, or the dialog's end, before then leaves GTK writing into buttons it
// freed. Like a person, an answer in another folder waits until GTK showed
// the folder the dialog opened in, and ends the dialog once GTK shows the
// chosen one. Deep folders keep GTK building long enough to be caught.
TEST_F(FileDialogTest, AnAnswerInAnotherFolderWaitsForGtkToShowEachFolder)
{
    TempFolder top{{}};
    std::filesystem::path opened = std::string(top.folder().utf8_str());
    std::filesystem::path chosenFolder = opened;
    // Builds two branches of twelve folders that share only the top folder, so moving between them
    // replaces the buttons of all twelve levels. The numbers let a single button be recognised,
    // such as "opened12" for the deepest.
    for (int depth = 1; depth <= 12; ++depth) {
        opened /= "opened" + std::to_string(depth);
        chosenFolder /= "chosen" + std::to_string(depth);
    }
    std::filesystem::create_directories(opened);
    std::filesystem::create_directories(chosenFolder);
    std::ofstream(chosenFolder / "other.bin") << "x";

    // The buttons GTK adds to the path bar while the dialog runs, named, in
    // the order it adds them.
    class PathBarWatch : public wxModalDialogHook {
    public:
        // Registering makes wx call Enter and Exit around modal dialogs. The hook must be
        // unregistered before the object goes, or wx would call into a dead one.
        PathBarWatch() { Register(); }
        ~PathBarWatch() override
        {
            Unregister();
            stop();
        }
        std::vector<std::string> added;

    protected:
        int Enter(wxDialog* dialog) override
        {
            bar_ = pathBarIn(static_cast<GtkWidget*>(dialog->GetHandle()));
            // Without a path bar no handler is connected and added stays empty, which the checks
            // on the order then report.
            if (bar_ != nullptr)
                handler_ = g_signal_connect(bar_, "add", G_CALLBACK(&PathBarWatch::onAdd), this);
            // wxID_NONE lets the dialog run; another value would be taken as its result without
            // showing it.
            return wxID_NONE;
        }
        // Disconnects while the dialog, and with it the path bar, still exists.
        void Exit(wxDialog*) override { stop(); }

    private:
        // A plain C callback for GTK, so it is static and gets the object through the user data
        // pointer.
        static void onAdd(GtkContainer*, GtkWidget* button, gpointer self)
        {
            // Only a button whose child is a plain label has a name to record; others are skipped.
            GtkWidget* inside = gtk_bin_get_child(GTK_BIN(button));
            if (inside != nullptr && GTK_IS_LABEL(inside))
                static_cast<PathBarWatch*>(self)->added.emplace_back(gtk_label_get_text(GTK_LABEL(inside)));
        }
        // Called from Exit and again from the destructor. Clearing both fields makes the second
        // call do nothing instead of disconnecting from a bar that may be gone.
        void stop()
        {
            if (bar_ != nullptr && handler_ != 0)
                g_signal_handler_disconnect(bar_, handler_);
            bar_ = nullptr;
            handler_ = 0;
        }
        GtkWidget* bar_ = nullptr;
        gulong handler_ = 0;
    };

    for (const long style : {long(wxFD_SAVE), long(wxFD_OPEN)}) {
        SCOPED_TRACE(style == wxFD_SAVE ? "save" : "open");
        FileDialogOptions options;
        options.message = u"Firmware";
        options.directory = fromWx(wxString::FromUTF8(opened.string()));
        options.wildcard = u"Firmware Files (*.bin)|*.bin";
        options.style = style;
        // A save names a file not there yet, so nothing asks to replace it.
        const std::string name = style == wxFD_SAVE ? "fresh.bin" : "other.bin";
        const wxString chosen = wxString::FromUTF8((chosenFolder / name).string());
        auto seen = std::make_shared<SeenDialog>();
        auto watch = std::make_shared<FileDialogWatch>();
        // Made anew for each style so that the buttons of the previous run do not count, and
        // before the dialog opens so that Enter sees it.
        PathBarWatch bar;
        std::string shownAtTheEnd;
        std::optional<std::string> pressedAtTheEnd;
        Answer answer{{chosen}};
        // Folder and pressed button are read here because the chooser is no longer there to ask
        // once runFileDialog has returned.
        answer.beforeEnd = [&] {
            auto* handle = static_cast<GtkWidget*>(watch->running()->GetHandle());
            shownAtTheEnd = chooserFolder(handle);
            pressedAtTheEnd = pathBarView(handle).pressed;
        };
        answerNextFileDialog(seen, answer);
        ASSERT_TRUE(runFileDialog(options, frame_));
        ASSERT_TRUE(seen->answered);
        // Gives the position at which a button was first added, or the size of the list if it was
        // not. A missing "opened12" thus gets the largest value and fails the first check, and a
        // missing "chosen12" equals the size and fails the second.
        const auto at = [&](const std::string& button) {
            return std::find(bar.added.begin(), bar.added.end(), button) - bar.added.begin();
        };
        EXPECT_LT(at("opened12"), at("chosen1")) << "the opening folder was shown first";
        EXPECT_LT(at("chosen12"), std::ptrdiff_t(bar.added.size())) << "the chosen folder was shown";
        EXPECT_EQ(shownAtTheEnd, chosenFolder.string());
        // With no button pressed the optional is empty, which compares unequal to the name.
        EXPECT_EQ(pressedAtTheEnd, "chosen12");
        EXPECT_EQ(options.path, fromWx(chosen));
    }
}

} // namespace
