/*
 * Opens the program's message boxes, text prompts and file conflict boxes for real and checks what
 * they show, return, log and keep as the last automation error. A modal call blocks its caller, so
 * a test first creates a timer object holding a callback, then makes the call. The timer fires
 * inside the modal loop, finds the open box and runs the callback, which inspects it and ends it
 * with an id or through its own controls. Results pass out through captured locals that are
 * checked after the call returns. Theme flag, colour overrides, suppress count and last error
 * outlive a box, so the fixture sets and resets them around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/stockitem.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#ifdef ZARN_TEST_HAVE_GTK
#include <gtk/gtk.h>
#endif

#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/resource/ResourceIndex.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace zarn {
namespace {

namespace gw = gui::wx;
using gw::SystemColour;
namespace mb = gui::wx::msgbox;

// Must differ from the ids a callback returns to end a box, and from the -2 that marks a box
// nothing has answered.
constexpr int kNoAnswer = wxID_NONE;

// Answers the next modal custom dialog once it is on screen: the function
// sees it and returns the id that ends it, or kNoAnswer to let its own
// buttons end it (then it is ended with -2 when nothing does after a while,
// so a lost click fails the test instead of hanging it).
class DialogAnswerer : public wxTimer {
public:
    // The timer runs from construction, so the object has to exist before the modal call: nothing
    // after that call runs until the box has ended.
    explicit DialogAnswerer(std::function<int(gw::CustomDialog&)> answer) : answer_(std::move(answer))
    {
        Start(20);
    }
    ~DialogAnswerer() override { Stop(); }
    int seen() const noexcept { return seen_; }

    // Handles at most one dialog per tick. Dialogs that are not modal yet or not on screen are
    // passed over and looked at again 20 ms later.
    void Notify() override
    {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<gw::CustomDialog*>(window);
            if (dialog == nullptr || !dialog->IsModal() || !dialog->IsShownOnScreen())
                continue;
            // A dialog already handed to the callback is only timed. At 20 ms a tick, the 251st
            // further tick, after about five seconds, ends it with -2.
            if (current_.get() == dialog) {
                if (++waited_ > 250)
                    dialog->EndModal(-2);
                return;
            }
            // Counts dialogs, not ticks: a box that stays open for many ticks still adds one.
            ++seen_;
            // Set before the callback runs, because callbacks may wait and process events. A tick
            // arriving meanwhile would then find the dialog known and not answer it twice.
            current_ = dialog;
            waited_ = 0;
            const int id = answer_(*dialog);
            if (id != kNoAnswer)
                dialog->EndModal(id);
            return;
        }
    }

private:
    std::function<int(gw::CustomDialog&)> answer_;
    // Dialogs live on the stack: the next one may have the same address, but
    // the reference to the last one is cleared when it goes.
    wxWeakRef<gw::CustomDialog> current_;
    // Ticks since the current dialog was first seen; it starts again at 0 for each new one.
    int waited_ = 0;
    int seen_ = 0;
};

// Keeps the order of the dialog's button list, so comparing the result checks the order as well as
// the set.
std::vector<int> buttonIds(const gw::CustomDialog& dialog)
{
    std::vector<int> ids;
    for (const wxControl* button : dialog.buttons())
        ids.push_back(button->GetId());
    return ids;
}

// A picture of the window as the screen shows it, in the build folder.
void saveWindowPicture(wxWindow& window, const std::string& name)
{
    // Lets outstanding paints finish first. The pixels are copied from the screen, so unpainted
    // parts, or a window lying on top, would end up in the picture.
    window.Update();
    wxYield();
    const wxRect rect = window.GetScreenRect();
    wxBitmap picture(rect.GetSize());
    {
        // The inner block ends the memory DC before the bitmap is saved; a bitmap still selected
        // into a DC is not free for other use.
        wxMemoryDC memory(picture);
        wxScreenDC screen;
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    std::filesystem::create_directories(ZARN_TEST_PICTURE_DIR);
    picture.SaveFile(wxString::FromUTF8(std::string(ZARN_TEST_PICTURE_DIR) + "/" + name), wxBITMAP_TYPE_PNG);
}

// SetUp applies this table and TearDown walks the same one, so a colour added here is handled in
// both. Some tests repeat the values as literals, such as 0x2d, 0x2d, 0x30 for the dialog
// background, and must change with it.
constexpr std::pair<SystemColour, Rgba> kDarkColours[] = {
    {SystemColour::Window, Rgba{0x1e, 0x1e, 0x1e, 255}},
    {SystemColour::WindowText, Rgba{0xe8, 0xe8, 0xe8, 255}},
    {SystemColour::ButtonFace, Rgba{0x2d, 0x2d, 0x30, 255}},
    {SystemColour::ButtonText, Rgba{0xe0, 0xe0, 0xe0, 255}},
};

// The base for tests that open a box. googletest builds a new object for each test, so the log
// starts empty and its first line belongs to the test's own first box.
class MessageBoxTest : public test::WxAppTest<> {
protected:
    // Derived suites inherit this, so it runs once per suite and may run several times in one
    // process. The static flag keeps the icon resources from being registered again.
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        wxInitAllImageHandlers();
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        vantic::resources::fileResources(gw::App::instance()->resourceProvider(), {vantic::resources::iconResources()});
    }
    void SetUp() override
    {
        // The box titles are built from this name, and the title checks compare against it
        // literally.
        wxTheApp->SetAppDisplayName("Vantic Studio");
        // The dark theme as the program sets it: the flag and the dark system colours.
        gw::App::instance()->setDarkTheme(1);
        for (const auto& [index, value] : kDarkColours)
            gw::setSystemColourOverride(index, value);
        // confirmOverwrite keeps an error text that is already there, so one left by an earlier
        // test would hide the text a test expects.
        mb::clearAutomationLastError();
    }
    void TearDown() override
    {
        for (const auto& [index, value] : kDarkColours)
            gw::setSystemColourOverride(index, Rgba{0, 0, 0, 0});
        gw::App::instance()->setDarkTheme(0);
        // ConfirmOverwriteFollowsTheAutomationFileOptions raises the count and relies on this line
        // to lower it. Left above 0, later messageBoxOrQueue calls on this thread would show no
        // box.
        mb::messageBoxSuppressCount() = 0;
        mb::clearAutomationLastError();
    }

    test::ScopedMemoryLogger log_;
    // Every box here is modal and may take the display's keyboard focus; some
    // are clicked or checked for their focus.
    test::UiInputLock inputLock_;
};

// One style and what it must lead to: the end of the log line, the level and the button ids in the
// order shown.
struct LogCase {
    long style;
    const char* line;  // how the log line ends
    const char* level;
    std::vector<int> buttons;
};

class MessageBoxLogTest : public MessageBoxTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(MessageBoxLogTest, EveryBoxIsLoggedAtItsLevel)
{
    const LogCase& c = GetParam();
    std::vector<int> shown;
    // Answers with the first button, whichever it is, so one callback serves every row. Without
    // buttons it cancels, and the comparison below reports the empty list.
    DialogAnswerer answer([&](gw::CustomDialog& dialog) {
        shown = buttonIds(dialog);
        return shown.empty() ? wxID_CANCEL : shown.front();
    });
    mb::AppMessageBox(u"Disk full", c.style);
    EXPECT_EQ(answer.seen(), 1);
    EXPECT_EQ(shown, c.buttons);
    const auto lines = log_.lines();
    ASSERT_FALSE(lines.empty());
    // The level may stand anywhere in the line, but the text must end it; that leaves room for
    // whatever the logger puts in front.
    EXPECT_NE(lines.front().find(c.level), std::string::npos) << lines.front();
    EXPECT_TRUE(lines.front().ends_with(c.line)) << lines.front();
}

// The style picks both the wording and the level: 0x210 gives "Error" at <Error>, 0x104 gives
// "Warning" at <Warning>. The other two rows, one of them with the 0x80000 bit, log as "Message"
// at <Info>.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageBoxLogTest,
    ::testing::Values(LogCase{0x210, "AppMessageBox: Error: Disk full", "<Error>", {wxID_CANCEL}},
                      LogCase{0x104, "AppMessageBox: Warning: Disk full", "<Warning>", {wxID_OK}},
                      LogCase{0x4, "AppMessageBox: Message: Disk full", "<Info>", {wxID_OK}},
                      LogCase{0x80000 | 0x2 | 0x8 | 0x10, "AppMessageBox: Message: Disk full", "<Info>",
                              {wxID_YES, wxID_NO, wxID_CANCEL}}));

struct DarkCase {
    long style;
    std::vector<int> buttons;
    int defaultId;  // 0: none
    const char16_t* image;
};

// Derives from the plain parameter fixture, not from MessageBoxTest: the two functions under test
// turn a style into data, and no box is opened.
class MessageBoxDarkTableTest : public ::testing::TestWithParam<DarkCase> {};

TEST_P(MessageBoxDarkTableTest, ButtonsDefaultsAndPicture)
{
    const DarkCase& c = GetParam();
    const gw::ButtonList buttons = mb::messageBoxButtons(c.style);
    std::vector<int> ids;
    // Stays 0 when no button is marked as default, which is how the table writes that case.
    int defaultId = 0;
    for (const auto& b : buttons) {
        ids.push_back(b.id);
        EXPECT_EQ(b.placement, 512);
        // The list carries ids without texts. The button on screen then bears the stock label, as
        // the test that clicks Yes checks.
        EXPECT_TRUE(b.label.empty());
        if (b.isDefault)
            defaultId = b.id;
    }
    EXPECT_EQ(ids, c.buttons);
    EXPECT_EQ(defaultId, c.defaultId);
    EXPECT_EQ(mb::messageBoxImageName(c.style), String(c.image));
}

// Rows one and four show how a default is chosen: 0x80 makes 5104, the second button, the default,
// and 0x80000000 makes it 5101. Rows three and five show which picture wins: 0x210 gives the error
// picture, but 0x104 | 0x200 gives the warning one, so the 0x100 bit goes before 0x200. The last
// row has none of the bits that pick another picture and gets the info one.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageBoxDarkTableTest,
    ::testing::Values(DarkCase{0x8 | 0x2 | 0x80, {5103, 5104}, 5104, u"question.48x48.png"},
                      DarkCase{0x40000 | 0x2, {5103}, 0, u""},
                      DarkCase{0x210, {5101}, 0, u"error.48x48.png"},
                      DarkCase{0x10 | 0x4 | 0x80000000, {5100, 5101}, 5101, u"info.48x48.png"},
                      DarkCase{0x104 | 0x200, {5100}, 0, u"warning.48x48.png"},
                      DarkCase{0x80000 | 0x4, {5100}, 0, u"lock.48x48.png"},
                      DarkCase{0x800 | 0x20 | 0x40 | 0x1000, {5102, 5001, 5009}, 0, u"info.48x48.png"},
                      DarkCase{0x2000 | 0x4000 | 0x8000 | 0x10000 | 0x20000, {5106, 5107, 5111, 5109, 5110}, 0,
                               u"info.48x48.png"}));

TEST_F(MessageBoxTest, DarkBoxShowsYesAndNoWithNoAsDefaultAndAnswersAClick)
{
    bool pictured = false;
    String title;
    // Checks inside a callback are EXPECT, because a failing ASSERT returns without a value and
    // does not compile in a function that returns an id.
    DialogAnswerer answer([&](gw::CustomDialog& dialog) {
        title = gw::fromWx(dialog.GetTitle());
        EXPECT_NE(dialog.iconWindow(), nullptr);
        EXPECT_EQ(dialog.GetBackgroundColour(), wxColour(0x2d, 0x2d, 0x30));
        EXPECT_EQ(dialog.contentParent()->GetBackgroundColour(), wxColour(0x1e, 0x1e, 0x1e));
        EXPECT_EQ(dialog.messageText()->GetForegroundColour(), wxColour(0xe8, 0xe8, 0xe8));
        // Reads a missing default button as 0, so that case fails the comparison instead of
        // dereferencing null.
        EXPECT_EQ(dialog.defaultButton() != nullptr ? dialog.defaultButton()->GetId() : 0, wxID_NO);
        EXPECT_EQ(dialog.buttons().front()->GetLabel(), wxGetStockLabel(wxID_YES));
        saveWindowPicture(dialog, "dark-message-box.png");
        pictured = true;
        // A real click on Yes ends the box. It is clicked in the input area,
        // where no other test's box opens over it.
        const wxPoint at = test::inputAreaFor(dialog.GetSize());
        // The move may take effect later. The wait below must succeed before the button's screen
        // position is read, or the click would go to the old place.
        dialog.Move(at);
        EXPECT_TRUE(test::activate(dialog));
        EXPECT_TRUE(test::waitUntil([&] { return dialog.GetScreenPosition() == at; }));
        wxUIActionSimulator sim;
        const wxControl* yes = dialog.buttons().front();
        // Aims at the middle of the button: one at (100, 200) with size 80 x 30 is clicked at
        // (140, 215).
        EXPECT_TRUE(test::movePointer(sim, yes->GetScreenRect().GetPosition() + yes->GetSize() / 2));
        sim.MouseClick();
        // Leaves the box open so that only the click can end it. Yes is not the default button, so
        // a result of wxID_YES also shows that the click hit its target.
        return kNoAnswer;
    });
    const int result = mb::AppMessageBox(u"Replace the setup?", 0x8 | 0x2 | 0x80);
    EXPECT_TRUE(pictured);
    EXPECT_EQ(result, wxID_YES) << "-2: the click did not reach the box";
    EXPECT_EQ(title, u"Vantic Studio");
}

struct KeyCase {
    // Becomes the last part of the test's name through the function at the end of the table, so it
    // must be unique and made of letters and digits.
    const char* name;
    long style;
    int key;
    int answer;
};

class MessageBoxKeyTest : public MessageBoxTest, public ::testing::WithParamInterface<KeyCase> {};

// A person answers the dark box from the keyboard as the light theme's
// platform box takes it: without a default button the first one has the
// keyboard, so Return or Space presses it.
TEST_P(MessageBoxKeyTest, TheDarkBoxAnswersTheKeyboard)
{
    const KeyCase& c = GetParam();
    DialogAnswerer answer([&](gw::CustomDialog& dialog) {
        dialog.Move(test::inputAreaFor(dialog.GetSize()));
        // A simulated key goes to whichever window has the keyboard, so the box has to be active
        // before the key is sent.
        EXPECT_TRUE(test::activate(dialog));
        wxUIActionSimulator sim;
        sim.Char(c.key);
        return kNoAnswer;
    });
    EXPECT_EQ(mb::AppMessageBox(u"\"kPa\" names no unit of Speed.", c.style), c.answer)
        << "-2: the key did not answer the box";
    EXPECT_EQ(answer.seen(), 1);
}

// Both ways to find the button are covered: wxOK | wxCANCEL has no default and Return takes the
// first one, while wxNO_DEFAULT makes Return take No although Yes comes first.
INSTANTIATE_TEST_SUITE_P(Keys, MessageBoxKeyTest,
                         ::testing::Values(KeyCase{"OkReturn", wxOK | wxICON_ERROR, WXK_RETURN, wxID_OK},
                                           KeyCase{"OkSpace", wxOK | wxICON_ERROR, WXK_SPACE, wxID_OK},
                                           KeyCase{"OkCancelReturn", wxOK | wxCANCEL, WXK_RETURN, wxID_OK},
                                           KeyCase{"YesNoReturnTakesNo", wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION,
                                                   WXK_RETURN, wxID_NO}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// The dark box over a page of the main window, as the theme-change question
// stands there without a window manager's frame: the box's edge stands out
// from the page at 3:1 on every side, where the box's panels covered the
// line its dialog draws.
// A suite of its own, in a process of its own: a box another case moved
// and clicked leaves the X server's windows where this case cannot read them.
class MessageBoxEdgesTest : public MessageBoxTest {};

TEST_F(MessageBoxEdgesTest, DarkBoxStandsOutFromThePageItLiesOver)
{
    // Created before the box because it is passed as the parent, but sized and shown only in the
    // callback, once the box's size is known.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main");
    // The box's own background has this same colour, so nothing but its edge line can set it apart
    // from the page.
    frame->SetBackgroundColour(gw::systemColour(SystemColour::ButtonFace));
    // The colour the screen shows at a point.
    const auto shownAt = [](const wxPoint& point) {
        wxBitmap pixel(1, 1, 24);
        {
            wxMemoryDC memory(pixel);
            wxScreenDC screen;
            memory.Blit(0, 0, 1, 1, &screen, point.x, point.y);
        }
        const wxImage image = pixel.ConvertToImage();
        return wxColour(image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0));
    };
    // Starts with an entry so that the test fails if no box ever appears; only a real measurement
    // can empty the list.
    std::vector<std::string> merging{"not shown"};
    DialogAnswerer answer([&](gw::CustomDialog& dialog) {
        // The box in the input area, the page around it with room on every side.
        const wxSize margin(100, 100);
        // A box of 400 x 200 gets a page of 600 x 400 at the corner and stands 100 pixels in from
        // its left and top.
        const wxPoint corner = test::inputAreaFor(dialog.GetSize() + 2 * margin);
        const wxPoint at = corner + margin;
        frame->SetSize(wxRect(corner, dialog.GetSize() + 2 * margin));
        frame->Show();
        dialog.Move(at);
        // Without a window manager the page shown last would stand over the box.
        dialog.Raise();
        EXPECT_TRUE(test::activate(dialog));
        // Measuring needs both windows in place and painted. The probe at corner + (50, 50) lies
        // in the margin, outside the box, so it shows the page's own colour.
        EXPECT_TRUE(test::waitUntil([&] {
            return dialog.GetScreenPosition() == at && frame->GetScreenPosition() == corner &&
                   shownAt(corner + margin / 2) == frame->GetBackgroundColour() && test::isPaintedOnScreen(dialog);
        }));
        // Repeats the measurement while edges are still being painted. The result of the wait is
        // not needed: the last list stays in merging, and the check at the end names the edges
        // left in it.
        test::waitUntil([&] {
            merging = test::edgesThatMerge(dialog.GetScreenRect());
            return merging.empty();
        });
        saveWindowPicture(dialog, "dark-message-box-on-a-page.png");
        return int(wxID_NO);
    });
    mb::AppMessageBox(u"Changing the theme will require restarting Vantic Studio\n\nContinue?",
                      wxYES_NO | wxICON_QUESTION, frame);
    EXPECT_EQ(merging, std::vector<std::string>{});
    // Destroy only schedules the deletion of a top-level window; draining the events carries it
    // out before the next test.
    frame->Destroy();
    test::drainEvents();
}

#ifdef ZARN_TEST_HAVE_GTK
// Answers GTK's own message dialog once it is mapped.
class GtkMessageAnswerer : public wxTimer {
public:
    // The platform box is not a CustomDialog, so DialogAnswerer would never find it. This one
    // searches GTK's own windows and sends the same response each time.
    GtkMessageAnswerer(GtkResponseType response, std::function<void(GtkWindow*)> look)
        : response_(response), look_(std::move(look))
    {
        Start(20);
    }
    ~GtkMessageAnswerer() override { Stop(); }
    int seen = 0;

    void Notify() override
    {
        GList* windows = gtk_window_list_toplevels();
        for (GList* at = windows; at != nullptr; at = at->next) {
            auto* window = GTK_WINDOW(at->data);
            // The list holds all of the program's top-level windows, the test's frames included,
            // so both the type and the mapped state are checked.
            if (!GTK_IS_MESSAGE_DIALOG(window) || !gtk_widget_get_mapped(GTK_WIDGET(window)))
                continue;
            // No dialog is remembered here. A box still mapped at the next tick would be counted
            // again, so a count of 1 also means that the response closed it.
            ++seen;
            // Runs before the response, while the box is still up and the other windows are in the
            // state it put them in.
            look_(window);
            gtk_dialog_response(GTK_DIALOG(window), response_);
            // Leaves the loop rather than the method, so the list is freed on this path too.
            break;
        }
        // Frees only the list; the windows in it belong to GTK.
        g_list_free(windows);
    }

private:
    GtkResponseType response_;
    std::function<void(GtkWindow*)> look_;
};

TEST_F(MessageBoxTest, LightThemeShowsThePlatformBoxWithOtherWindowsDisabled)
{
    // Undoes the dark flag from SetUp, since the flag decides which kind of box AppMessageBox
    // opens.
    gw::App::instance()->setDarkTheme(0);
    auto* parent = new wxFrame(nullptr, wxID_ANY, "parent");
    auto* other = new wxFrame(nullptr, wxID_ANY, "other");
    parent->Show();
    other->Show();
    std::string text;
    std::string title;
    // Both flags start as the opposite of what is expected, so a callback that never ran cannot
    // pass the checks.
    bool otherEnabled = true;
    bool parentEnabled = false;
    GtkMessageAnswerer answer(GTK_RESPONSE_NO, [&](GtkWindow* window) {
        gchar* shown = nullptr;
        // g_object_get hands out a copy of the string, which the caller has to free.
        g_object_get(window, "text", &shown, nullptr);
        text = shown != nullptr ? shown : "";
        g_free(shown);
        title = gtk_window_get_title(window) != nullptr ? gtk_window_get_title(window) : "";
        otherEnabled = other->IsEnabled();
        parentEnabled = parent->IsEnabled();
    });
    EXPECT_EQ(mb::AppMessageBox(u"Keep the changes?", wxYES_NO | wxICON_WARNING, parent), wxID_NO);
    EXPECT_EQ(answer.seen, 1);
    EXPECT_EQ(text, "Keep the changes?");
    EXPECT_EQ(title, "Vantic Studio");
    EXPECT_FALSE(otherEnabled);
    EXPECT_TRUE(parentEnabled);
    EXPECT_TRUE(other->IsEnabled());
    EXPECT_TRUE(log_.lines().front().ends_with("AppMessageBox: Warning: Keep the changes?"));
    parent->Destroy();
    other->Destroy();
    wxTheApp->ProcessPendingEvents();
}
#endif

TEST_F(MessageBoxTest, NoIconFlagShowsNoPicture)
{
    bool hasPicture = true;
    DialogAnswerer answer([&](gw::CustomDialog& dialog) {
        hasPicture = dialog.iconWindow() != nullptr;
        return wxID_YES;
    });
    // The style of the second row in the dark table, here checked on the box itself.
    EXPECT_EQ(mb::AppMessageBox(u"Go on?", 0x40000 | 0x2), wxID_YES);
    EXPECT_FALSE(hasPicture);
}

TEST_F(MessageBoxTest, CustomCaptionsGetTheApplicationTitleOnce)
{
    std::vector<String> titles;
    DialogAnswerer answer([&](gw::CustomDialog& dialog) {
        titles.push_back(gw::fromWx(dialog.GetTitle()));
        return wxID_CANCEL;
    });
    // One list serves all three custom boxes; the title alone differs between the calls.
    gw::ButtonList ok = mb::messageBoxButtons(wxOK);
    mb::appCustomMessageBox(u"m", {}, ok, nullptr, u"Vantic Studio - Export");
    mb::appCustomMessageBox(u"m", {}, ok, nullptr, u"Export");
    mb::appCustomMessageBox(u"m", {}, ok, nullptr, u"");
    mb::AppGetTextFromUser(u"Name", u"", {}, nullptr, u"Vantic Studio - Rename");
    // A custom box adds the application name only where the caption lacks it: "Export" becomes
    // "Export - Vantic Studio". The text prompt appends it in any case, so a caption that starts
    // with the name ends with it as well.
    EXPECT_EQ(titles, (std::vector<String>{u"Vantic Studio - Export", u"Export - Vantic Studio", u"Vantic Studio",
                                           u"Vantic Studio - Rename - Vantic Studio"}));
    const auto lines = log_.lines();
    ASSERT_GE(lines.size(), 2u);
    // The second line belongs to the second box. It carries the caption as passed in, without the
    // application name.
    EXPECT_TRUE(lines[1].ends_with("AppCustomMessageBox: Export: m")) << lines[1];
}

TEST_F(MessageBoxTest, DetailsShowInAReadOnlyTextAndTheBoxKeepsItsSize)
{
    std::vector<wxSize> sizes;
    std::vector<bool> withText;
    DialogAnswerer answer([&](gw::CustomDialog& dialog) {
        sizes.push_back(dialog.GetSize());
        wxRichTextCtrl* text = nullptr;
        // Looks at the direct children of the content panel only, so the details control has to be
        // placed there.
        for (wxWindow* child : dialog.contentParent()->GetChildren())
            if (auto* rich = dynamic_cast<wxRichTextCtrl*>(child))
                text = rich;
        withText.push_back(text != nullptr);
        if (text != nullptr) {
            EXPECT_FALSE(text->IsEditable());
            EXPECT_EQ(text->GetValue(), "line 1\nline 2");
        }
        return wxID_OK;
    });
    const gw::ButtonList ok = mb::messageBoxButtons(wxOK);
    EXPECT_EQ(mb::AppMessageBoxWithDetails(u"Export failed", u"line 1\nline 2", ok), wxID_OK);
    EXPECT_EQ(mb::showCustomMessage(u"Export failed", u"", {}, ok), wxID_OK);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(withText, (std::vector<bool>{true, false}));
    // The box with the details text and the one without it have the same size, which is 540 x 320
    // scaled to the display's DPI.
    EXPECT_EQ(sizes[0], sizes[1]);
    EXPECT_EQ(sizes[0], gw::scaleSizeByDpi(nullptr, wxSize(540, 320)));
    EXPECT_TRUE(log_.lines().front().ends_with("AppDetailedMessageBox: Export failed"));
}

// Searches the dialog and everything below it. Null means that the name was not found or belongs
// to another kind of control.
wxTextCtrl* findText(wxWindow& dialog, const char* name)
{
    return dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName(name, &dialog));
}

TEST_F(MessageBoxTest, TextPromptReturnsTheTextOnOkAndNothingOnCancel)
{
    int round = 0;
    // The return type is spelled out because the callback returns both wxID values, which are an
    // enum, and kNoAnswer, which is an int; deduction would fail.
    DialogAnswerer answer([&](gw::CustomDialog& dialog) -> int {
        wxTextCtrl* field = findText(dialog, "promptText");
        EXPECT_NE(field, nullptr);
        if (field == nullptr)
            return wxID_CANCEL;
        EXPECT_EQ(field->GetValue(), "old name");
        field->ChangeValue("new name");
        // The counter leads through three boxes: the first sees 0 and answers OK, the second finds
        // 2 after the increment and cancels, the third finds 3 and goes on to the Enter event.
        if (round++ == 0)
            return wxID_OK;
        if (round == 2)
            return wxID_CANCEL;
        // Enter in the field answers as OK.
        wxCommandEvent enter(wxEVT_TEXT_ENTER, field->GetId());
        enter.SetEventObject(field);
        field->ProcessWindowEvent(enter);
        return kNoAnswer;
    });
    EXPECT_EQ(mb::AppGetTextFromUser(u"Name", u"old name"), u"new name");
    EXPECT_EQ(mb::AppGetTextFromUser(u"Name", u"old name"), u"");
    EXPECT_EQ(mb::AppGetTextFromUser(u"Name", u"old name"), u"new name");
    EXPECT_TRUE(log_.lines().front().ends_with("AppGetTextFromUser: Name"));
}

TEST_F(MessageBoxTest, TextPromptSelectsItsTextForTyping)
{
    String typed;
    DialogAnswerer answer([&](gw::CustomDialog& dialog) {
        wxTextCtrl* field = findText(dialog, "promptText");
        // The focus call is queued for the modal loop; this timer may come first.
        EXPECT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == field; }));
        long from = 0, to = 0;
        field->GetSelection(&from, &to);
        EXPECT_EQ(from, 0);
        // "old name" has eight characters, so 0 to 8 is the whole text and the first key typed
        // would replace it.
        EXPECT_EQ(to, 8);
        EXPECT_EQ(wxWindow::FindFocus(), field);
        return wxID_OK;
    });
    EXPECT_EQ(mb::AppGetTextFromUser(u"Name", u"old name"), u"old name");
}

TEST_F(MessageBoxTest, PasswordPromptUnmasksWhileShowIsTicked)
{
    DialogAnswerer answer([&](gw::CustomDialog& dialog) {
        wxTextCtrl* masked = findText(dialog, "promptPassword");
        wxTextCtrl* plain = findText(dialog, "promptPasswordShown");
        auto* show = dynamic_cast<wxCheckBox*>(wxWindow::FindWindowByName("promptShow", &dialog));
        EXPECT_TRUE(masked && plain && show);
        if (!(masked && plain && show))
            return wxID_CANCEL;
        EXPECT_EQ(show->GetLabel(), "Show");
        EXPECT_TRUE(masked->IsShown());
        EXPECT_FALSE(plain->IsShown());
        masked->ChangeValue("s3cret");
        show->SetValue(true);
        // SetValue changes the box without sending an event, so the click's event is built by
        // hand, with 1 for ticked.
        wxCommandEvent tick(wxEVT_CHECKBOX, show->GetId());
        tick.SetEventObject(show);
        tick.SetInt(1);
        show->ProcessWindowEvent(tick);
        EXPECT_TRUE(plain->IsShown());
        EXPECT_EQ(plain->GetValue(), "s3cret");
        // Changes only the visible field. The result "s3cret!" then shows that OK takes the text
        // from the field on display and not from the masked one.
        plain->ChangeValue("s3cret!");
        return wxID_OK;
    });
    EXPECT_EQ(mb::AppGetPasswordFromUser(nullptr, u"Password"), u"s3cret!");
    const auto lines = log_.lines();
    // One line that ends with the prompt's text: what the user typed does not follow it.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines.front().ends_with("AppGetPasswordFromUser: Password"));
}

class FileConflictTest : public MessageBoxTest {
protected:
    void SetUp() override
    {
        MessageBoxTest::SetUp();
        // The object's address in the name keeps fixtures that are alive at the same time in one
        // process from sharing a folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("zarn-conflict-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override
    {
        // The files go first, then the base puts the shared state back, the reverse of SetUp.
        std::filesystem::remove_all(folder_);
        MessageBoxTest::TearDown();
    }
    String touch(const std::string& name)
    {
        const auto path = folder_ / name;
        // The temporary stream closes at the end of this statement, so the file is on disk before
        // its path is returned.
        std::ofstream(path) << "x";
        return fromUtf8(path.string());
    }
    std::filesystem::path folder_;
};

TEST_F(FileConflictTest, PromptNamesTheFileAndAFreeAlternative)
{
    const String path = touch("setup.zvs");
    const mb::FileConflictPrompt prompt = mb::fileConflictPrompt(path);
    EXPECT_EQ(prompt.path, path);
    EXPECT_EQ(prompt.content, u"setup.zvs");
    EXPECT_EQ(prompt.title, u"Vantic Studio");
    EXPECT_EQ(prompt.instruction, u"The destination file already exists");
    EXPECT_TRUE(prompt.canSkip);
    EXPECT_NE(prompt.alternativePath, path);
    // The alternative must be free at the time of the call, not just different from the path.
    EXPECT_FALSE(std::filesystem::exists(gw::toWx(prompt.alternativePath).utf8_string()));
}

TEST_F(FileConflictTest, ApplyToAllWithSkipSkipsEveryLaterConflict)
{
    std::vector<String> paths;
    for (const char* name : {"a.bin", "b.bin", "c.bin"})
        paths.push_back(touch(name));
    std::vector<int> shown;
    String note;
    DialogAnswerer answer([&](gw::CustomDialog& dialog) {
        shown = buttonIds(dialog);
        // The second button is the one that keeps both files. Its label names the free
        // alternative, which for a.bin is "a (1).bin".
        note = gw::fromWx(dialog.buttons()[1]->GetLabel());
        EXPECT_EQ(dialog.defaultButton()->GetId(), mb::kSkipFile);
        auto* all = dynamic_cast<wxCheckBox*>(wxWindow::FindWindowByName("applyToAll", &dialog));
        EXPECT_NE(all, nullptr);
        if (all != nullptr)
            all->SetValue(true);
        return mb::kSkipFile;
    });
    // The caller's loop: ask once, reuse the answer when it applies to all.
    int asked = 0;
    // 0 means no standing answer yet. After a.bin it holds kSkipFile, so b.bin and c.bin are
    // skipped without a box: one question, three skipped files.
    int answerForAll = 0;
    std::vector<String> skipped;
    for (const String& path : paths) {
        int choice = answerForAll;
        if (choice == 0) {
            bool applyToAll = false;
            ++asked;
            choice = mb::askFileConflict(mb::fileConflictPrompt(path), nullptr, &applyToAll);
            if (applyToAll)
                answerForAll = choice;
        }
        if (choice == mb::kSkipFile)
            skipped.push_back(path);
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(skipped, paths);
    EXPECT_EQ(shown, (std::vector<int>{mb::kReplaceFile, mb::kKeepBothFiles, mb::kSkipFile, wxID_CANCEL}));
    EXPECT_NE(note.find(u"a (1).bin"), String::npos) << gw::toWx(note);
}

TEST_F(FileConflictTest, WithoutSkipReplaceIsTheDefault)
{
    mb::FileConflictPrompt prompt = mb::fileConflictPrompt(touch("d.bin"));
    // Changing this one field takes away both the Skip button and the "applyToAll" box, and the
    // default moves from Skip to Replace.
    prompt.canSkip = false;
    std::vector<int> shown;
    int defaultId = 0;
    DialogAnswerer answer([&](gw::CustomDialog& dialog) {
        shown = buttonIds(dialog);
        defaultId = dialog.defaultButton()->GetId();
        EXPECT_EQ(wxWindow::FindWindowByName("applyToAll", &dialog), nullptr);
        return wxID_CANCEL;
    });
    EXPECT_EQ(mb::askFileConflict(prompt, nullptr), wxID_CANCEL);
    EXPECT_EQ(shown, (std::vector<int>{mb::kReplaceFile, mb::kKeepBothFiles, wxID_CANCEL}));
    EXPECT_EQ(defaultId, mb::kReplaceFile);
}

TEST_F(FileConflictTest, ConfirmOverwriteFollowsTheAutomationFileOptions)
{
    const String existing = touch("project.zvs");
    const String missing = fromUtf8((folder_ / "new.zvs").string());
    int asked = 0;
    // The callback captures this by reference, so setting it to wxID_YES further down changes the
    // answer of the later box.
    int reply = wxID_NO;
    DialogAnswerer answer([&](gw::CustomDialog& dialog) {
        ++asked;
        EXPECT_EQ(buttonIds(dialog), (std::vector<int>{wxID_YES, wxID_NO}));
        EXPECT_NE(dialog.messageText()->GetLabel().Find("Save Project: Overwrite file?"), wxNOT_FOUND);
        return reply;
    });

    // Outside automation calls every file may be written.
    EXPECT_TRUE(mb::confirmOverwrite(existing, 0));
    // A raised count is what makes confirmOverwrite apply the file options. It does not silence
    // this question: the boxes below still open while the count is 1.
    ++mb::messageBoxSuppressCount();
    EXPECT_TRUE(mb::confirmOverwrite(missing, 0));
    // Both flags together permit the overwrite without asking, and a missing file needs no
    // permission, so nothing has been asked up to here.
    EXPECT_TRUE(mb::confirmOverwrite(existing, mb::kAllowFileOverwrite | mb::kSilentFileOverwrite));
    EXPECT_EQ(asked, 0);

    // Silent without the allow flag refuses at once; the reason, followed by the path, is left as
    // the last error.
    EXPECT_FALSE(mb::confirmOverwrite(existing, mb::kSilentFileOverwrite));
    EXPECT_EQ(mb::automationLastError(),
              String(u"File already exists and overwrites are not allowed by the file options (OverwriteAllow == false).\n") +
                  existing);

    // Needed because an existing text is kept: without it the next refusal would still show the
    // message from above.
    mb::clearAutomationLastError();
    EXPECT_FALSE(mb::confirmOverwrite(existing, mb::kAllowFileOverwrite));
    EXPECT_EQ(mb::automationLastError(), u"User did not allow file overwrite.");
    // An earlier failure text is kept.
    mb::setAutomationLastError(u"earlier");
    EXPECT_FALSE(mb::confirmOverwrite(existing, mb::kAllowFileOverwrite));
    EXPECT_EQ(mb::automationLastError(), u"earlier");
    reply = wxID_YES;
    EXPECT_TRUE(mb::confirmOverwrite(existing, mb::kAllowFileOverwrite));
    // The three calls with kAllowFileOverwrite alone each asked once; no other call did.
    EXPECT_EQ(asked, 3);
}

TEST_F(MessageBoxTest, SuppressedBoxesShowNothingAndKeepTheirTextAsTheLastError)
{
    // Would answer OK, so the wxID_CANCEL results below can only come from boxes that were never
    // shown.
    DialogAnswerer answer([](gw::CustomDialog&) { return wxID_OK; });
    mb::messageBoxSuppressCount() = 1;
    EXPECT_EQ(mb::messageBoxOrQueue(u"first"), wxID_CANCEL);
    EXPECT_EQ(mb::messageBoxOrQueue(u"second"), wxID_CANCEL);
    // Each suppressed box replaces the text, so the last one stays, unlike confirmOverwrite, which
    // keeps the earlier text.
    EXPECT_EQ(mb::automationLastError(), u"second");
    EXPECT_EQ(answer.seen(), 0);
    mb::messageBoxSuppressCount() = 0;
    EXPECT_EQ(mb::messageBoxOrQueue(u"third"), wxID_OK);
    EXPECT_EQ(answer.seen(), 1);
    // A box that is shown leaves the last error as it was.
    EXPECT_EQ(mb::automationLastError(), u"second");
}

TEST(MessageBoxSuppressTest, CountIsPerThread)
{
    mb::messageBoxSuppressCount() = 1;
    // Starts at -1 so that the 0 read in the thread cannot be mistaken for a value never written.
    int other = -1;
    std::thread([&] { other = mb::messageBoxSuppressCount(); }).join();
    EXPECT_EQ(other, 0);
    // A plain TEST has no fixture to reset the count, so it is lowered here for the tests that
    // follow on this thread.
    mb::messageBoxSuppressCount() = 0;
}

TEST(MessageBoxSuppressTest, WxStringConversion)
{
    const String s = u"a\u00E9\U0001F600";
    EXPECT_EQ(gw::fromWx(gw::toWx(s)), s);
    // The last character takes two units in the UTF-16 String, four units in all. Where wchar_t
    // has 32 bits it is one unit in the wxString, which makes three.
    EXPECT_EQ(gw::toWx(s).length(), 3u);
}

} // namespace
} // namespace zarn
