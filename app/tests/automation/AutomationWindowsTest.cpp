// Window records, help documents and window pictures on real windows.
#include "automation/AutomationJson.h"
#include "automation/ScreenShot.h"
#include "zarn/gui/wx/menu/MenuItem.h"
#include "zarn/markup/JsonWriter.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace vantic::automation;
namespace fs = std::filesystem;

namespace {

// Checks, against real wxWidgets windows, the JSON records written for windows and menus and the
// pictures taken of them. Before each test the fixture builds a frame holding a panel, which holds
// a button, with fixed ids, names and sizes that the expected texts repeat. The record tests let a
// JsonWriter append to a string and compare that text; the picture tests pass windows to
// snapshotWindow and hand the image to saveSnapshot, which writes into a temporary folder. The
// frame is destroyed after each test, so windows created under it need no clean-up of their own.
class AutomationWindowsTest : public zarn::test::WxAppTest<::testing::Test> {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "records", wxPoint(40, 40), wxSize(320, 200));
        panel = new wxPanel(frame, 1234, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "body");
        button = new wxButton(panel, 77, "Press", wxPoint(10, 10), wxSize(90, 30), 0, wxDefaultValidator, "press");
        button->SetToolTip("Presses it");
        // Showing, updating and yielding lets the pending window events run, so that tests read
        // settled screen positions and have something painted to take a picture of.
        frame->Show();
        frame->Update();
        wxYield();
    }
    // Destroying the frame also destroys its children, so panel and button must not be deleted
    // separately.
    void TearDown() override { frame->Destroy(); }
    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxButton* button = nullptr;
};

TEST_F(AutomationWindowsTest, ALeafRecordEndsAfterItsClientRectangle)
{
    std::string text;
    // An indent of 0 puts the whole record on one line; the list test below passes 4 and gets line
    // breaks with four spaces per level.
    zarn::JsonWriter w(text, 0);
    writeWindow(w, *button);
    // The window manager decides where the frame lands, so screen and client positions are asked
    // of the button. The "rect" part is relative to the panel and can be spelled out as 10, 10,
    // 90, 30.
    const wxRect screen = button->GetScreenRect();
    const wxPoint origin = button->ClientToScreen(wxPoint(0, 0));
    const wxSize client = button->GetClientSize();
    std::ostringstream expected;
    expected << "{\"id\": 77,\"label\": \"Press\",\"name\": \"press\",\"tip\": \"Presses it\",\"type\": \"class "
                "wxButton\",\"rect\": {\"x\": 10,\"y\": 10,\"w\": 90,\"h\": 30},\"screen\": {\"x\": "
             << screen.x << ",\"y\": " << screen.y << ",\"w\": " << screen.width << ",\"h\": " << screen.height
             << "},\"client\": {\"x\": " << origin.x << ",\"y\": " << origin.y << ",\"w\": " << client.x
             << ",\"h\": " << client.y << "}}";
    EXPECT_EQ(text, expected.str());
}

TEST_F(AutomationWindowsTest, TheListNestsChildrenAndEndsWithOneLineFeed)
{
    std::string text;
    zarn::JsonWriter w(text, 4);
    writeWindowList(w, *frame);
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test.
    EXPECT_EQ(text.rfind("{\n    \"windows\": [\n        {\n", 0), 0u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text[text.size() - 2], '\n');
    // The panel has children; the button has none and so no "windows" key.
    EXPECT_NE(text.find("\"name\": \"body\""), std::string::npos);
    // The button is the last window in the tree at this point, so a "windows" key anywhere after
    // its name would have to be its own.
    const auto buttonAt = text.find("\"name\": \"press\"");
    ASSERT_NE(buttonAt, std::string::npos);
    EXPECT_EQ(text.find("\"windows\"", buttonAt), std::string::npos);
    // No label, name or tip: no keys for them.
    auto* bare = new wxWindow(panel, 5, wxPoint(0, 0), wxSize(4, 4), 0, "");
    // The empty name is passed on purpose, because wxWidgets would otherwise give the window a
    // default name and the "name" key would appear.
    std::string one;
    zarn::JsonWriter w1(one, 0);
    writeWindow(w1, *bare);
    EXPECT_EQ(one.find("\"label\""), std::string::npos);
    EXPECT_EQ(one.find("\"name\""), std::string::npos);
    EXPECT_EQ(one.find("\"tip\""), std::string::npos);
}

TEST_F(AutomationWindowsTest, MenuItemsByKind)
{
    wxMenu menu;
    // "label" keeps the ampersand and the shortcut after the tab, while "labelText" drops both:
    // "&Open\tCtrl+O" becomes "Open".
    menu.Append(10, "&Open\tCtrl+O","Opens a setup");
    menu.AppendSeparator();
    menu.AppendCheckItem(11, "&Grid");
    menu.AppendRadioItem(12, "Radio");
    // This submenu is also the last argument of writeMenuItems below: its entry is written with
    // label and id but without "items", so "one" must not appear. "More" is not named there and is
    // written in full.
    auto* recent = new wxMenu;
    recent->Append(20, "one");
    menu.AppendSubMenu(recent, "Recent &Files");
    auto* sub = new wxMenu;
    auto* own = new zarn::gui::wx::MenuItem(sub, 30, "Own");
    own->setHelpKey("actions/own");
    sub->Append(own);
    menu.AppendSubMenu(sub, "&More");
    std::string text;
    zarn::JsonWriter w(text, 0);
    w.beginObject();
    // The call writes an "items" key and its array, not a whole document, so an object has to be
    // open around it.
    writeMenuItems(w, menu, recent);
    w.endObject();
    // wxWidgets picks the ids of submenu entries, so they are read back by position: separators
    // count too, which puts "Recent Files" at 4 and "More" at 5.
    const std::string expected =
        "{\"items\": ["
        "{\"kind\": \"normal\",\"label\": \"&Open\\tCtrl+O\",\"labelText\": \"Open\",\"help\": \"Opens a setup\","
        "\"id\": 10},"
        "{\"kind\": \"separator\"},"
        "{\"kind\": \"check\",\"label\": \"&Grid\",\"labelText\": \"Grid\",\"id\": 11},"
        "{\"kind\": \"radio\",\"label\": \"Radio\",\"labelText\": \"Radio\",\"id\": 12},"
        "{\"kind\": \"menu\",\"label\": \"Recent &Files\",\"labelText\": \"Recent Files\",\"id\": " +
        std::to_string(menu.FindItemByPosition(4)->GetId()) +
        "},"
        "{\"kind\": \"menu\",\"label\": \"&More\",\"labelText\": \"More\",\"id\": " +
        std::to_string(menu.FindItemByPosition(5)->GetId()) +
        ",\"items\": [{\"kind\": \"normal\",\"label\": \"Own\",\"labelText\": \"Own\",\"id\": 30,\"helpId\": "
        "\"actions/own\"}]}"
        "]}";
    EXPECT_EQ(text, expected);
    // Kinds on either side of the known range, -2 and 3, must give an empty string and not a null
    // pointer, which EXPECT_STREQ tells apart.
    const struct {
        int kind;
        const char* name;
    } kinds[] = {{-1, "separator"}, {0, "normal"}, {1, "check"}, {2, "radio"}, {3, ""}, {-2, ""}};
    for (const auto& k : kinds)
        EXPECT_STREQ(menuItemKindName(k.kind), k.name);
}

TEST_F(AutomationWindowsTest, APictureOfAControlIsOpaqueAndOfAFrameHasAlpha)
{
    const wxImage control = snapshotWindow(*button, false);
    ASSERT_TRUE(control.IsOk());
    EXPECT_FALSE(control.HasAlpha());
    EXPECT_EQ(control.GetSize(), button->GetSize());
    const wxImage whole = snapshotWindow(*frame, true);
    ASSERT_TRUE(whole.IsOk());
    EXPECT_TRUE(whole.HasAlpha());
    // The override table is empty again once the picture is taken.
    EXPECT_TRUE(PaintOverride::table().empty());
}

TEST_F(AutomationWindowsTest, APictureIsSavedByItsEndingAndOnlyWhenComplete)
{
    // The process id keeps test runs at the same time apart, and a folder left by an earlier
    // process with the same id is removed first.
    const fs::path folder = fs::temp_directory_path() / ("h125-shots-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const wxImage image = snapshotWindow(*panel, false);
    const struct {
        const char* name;
        const char* magic;
    } cases[] = {{"a.PNG", "\x89PNG"}, {"b.bmp", "BM"}, {"c.JPEG", "\xFF\xD8"}, {"d.jpg", "\xFF\xD8"}};
    // The first bytes of the file prove the format really written, and the mixed-case names prove
    // that the ending is matched without regard to case.
    for (const auto& c : cases) {
        ASSERT_TRUE(saveSnapshot(image, zarn::fromUtf8((folder / c.name).string()))) << c.name;
        std::ifstream in(folder / c.name, std::ios::binary);
        std::string head(4, '\0');
        in.read(head.data(), 4);
        EXPECT_EQ(head.rfind(c.magic, 0), 0u) << c.name;
    }
    // An ending no image library knows, and a folder that is not there: nothing is written.
    const fs::path old = folder / "keep.png";
    // The temporary stream closes at the end of the statement, so "old" is on disk before
    // saveSnapshot is asked to replace the file with an invalid image.
    std::ofstream(old) << "old";
    EXPECT_FALSE(saveSnapshot(image, zarn::fromUtf8((folder / "x.unknownformat").string())));
    EXPECT_FALSE(saveSnapshot(wxImage(), zarn::fromUtf8(old.string())));
    EXPECT_FALSE(saveSnapshot(image, zarn::fromUtf8((folder / "none/x.png").string())));
    std::ifstream in(old);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "old");
    // Neither the good saves nor the refused ones may leave a partial file behind.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
    fs::remove_all(folder);
}

} // namespace
