/*
 * Checks where an HTML view sends its links, which border it takes in the dark theme, and how the
 * print frame around such a view keeps, saves and offers its content. Links that leave the program
 * start a stub script found first on PATH, which appends each address to a text file that the
 * tests read back. Launches finish in their own time, so the tests poll for their results. Saving
 * is tried twice over: with a path supplied by a subclass, and through the real file dialog and
 * overwrite question, both answered from inside their modal loops.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <wx/frame.h>
#include <wx/html/htmprint.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/HtmlPrintFrame.h"
#include "zarn/gui/wx/popup/HtmlView.h"
#include "zarn/gui/wx/menu/MenuItem.h"
#include "zarn/gui/wx/menu/MenuPopup.h"
#include "FileDialogTestSupport.h"
#include "zarn/testing/MessageBoxAnswers.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/os/Shell.h"
#include "zarn/gui/wx/dialog/MessageBox.h"

namespace zarn {
namespace {

namespace fs = std::filesystem;
namespace gw = gui::wx;

// Reads raw bytes, so comparisons are exact. A file that is not there reads as empty, which is why
// no launch yet counts as zero.
std::string fileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A stub launcher first on PATH records what it was asked to open.
class HtmlViewTest : public test::WxAppTest<> {
protected:
    HtmlViewTest()
    {
        const fs::path stub = dir_.dir() / "xdg-open";
        std::ofstream(stub) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" << launched_.string() << "\"\n";
        // The script must be executable to be started by name through PATH.
        fs::permissions(stub, fs::perms::owner_all);
    }
    void TearDown() override
    {
        // The theme belongs to the one App instance, so it is set back after each test. Processing
        // pending events then deletes the frames that were only scheduled for destruction.
        gw::App::instance()->setDarkTheme(0);
        wxTheApp->ProcessPendingEvents();
    }
    std::string launched() const { return fileText(launched_); }
    long launchCount() const
    {
        const std::string text = launched();
        // The stub ends each address with a newline, so two complete lines count as 2 and a line
        // still being written is not counted.
        return std::count(text.begin(), text.end(), '\n');
    }

    // The order of these members matters: the two paths are built from the folder, and the PATH
    // entry reads the string before it. They are destroyed in reverse, so the folder outlasts the
    // entry that names it.
    test::TempDir dir_{"zarn-html"};
    fs::path launched_ = dir_.dir() / "launched.txt";
    std::string path_ = dir_.dir().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    test::ScopedEnv pathEnv_{"PATH", path_.c_str()};
};

// A web link with no browser on the desktop: the view goes on at once, and
// the program's box for launches names the address and why, as the launcher
// said it.
TEST_F(HtmlViewTest, ALinkTheDesktopCannotOpenIsToldInABox)
{
    const fs::path stub = dir_.dir() / "xdg-open";
    // Replaces the fixture's stub with one that complains on stderr and fails. Rewriting an
    // existing file keeps its mode, so it stays executable.
    std::ofstream(stub) << "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
    // The handler is shared by the whole program, so the earlier one is kept and put back below.
    // The checks in between are EXPECTs, which do not leave the function before that.
    const ShellFailureHandler previous = setShellFailureHandler(gw::shellFailureBox());
    auto* frame = new wxFrame(nullptr, wxID_ANY, "html");
    auto* view = new gw::HtmlView(frame);
    frame->Show();
    {
        test::MessageBoxAnswers boxes({wxID_OK});
        view->OnLinkClicked(wxHtmlLinkInfo("https://example.com/a_b?c=1"));
        EXPECT_EQ(boxes.shown(), 0u);
        // The failure arrives through the message server's manual dispatcher, so each round of the
        // wait pumps that as well as the wx events.
        EXPECT_TRUE(test::waitUntil([&] {
            MessageDelegateServer::instance().manualDispatcher().pump();
            test::drainEvents();
            return boxes.shown() == 1;
        }));
        // The launcher's own words stand in the brackets without the newline that echo put after
        // them.
        EXPECT_EQ(boxes.texts, std::vector<std::string>{"\"https://example.com/a_b?c=1\" could not be opened.\n\nThe "
                                                        "desktop has no program for it (xdg-open: no method available "
                                                        "for opening 'https://example.com/a_b?c=1')."});
    }
    setShellFailureHandler(previous);
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
}

TEST_F(HtmlViewTest, LinksRouteByTheirCaseSensitivePrefix)
{
    using Route = gw::HtmlView::LinkRoute;
    // The last two rows differ from a browser or mail link only in their capitals, and that alone
    // makes them pages for the view.
    const struct {
        const char* href;
        Route route;
    } cases[] = {
        {"http://example.com/a", Route::Browser}, {"https://example.com/b", Route::Browser},
        {"mailto:someone@example.com", Route::Mail}, {"units.html", Route::View},
        {"HTTP://example.com/", Route::View},      {"MAILTO:x", Route::View},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gw::HtmlView::linkRoute(c.href), c.route) << c.href;
}

TEST_F(HtmlViewTest, WebAndMailLinksOpenOutsideAndOthersLoadIntoTheView)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "html");
    auto* view = new gw::HtmlView(frame);
    std::ofstream(dir_.dir() / "next.html") << "<html><body>next page</body></html>";
    view->SetPage("<a href=\"x\">x</a>");

    view->OnLinkClicked(wxHtmlLinkInfo("https://example.com/page?a=1"));
    view->OnLinkClicked(wxHtmlLinkInfo("mailto:someone@example.com"));
    EXPECT_TRUE(test::waitUntil([&] { return launchCount() == 2; }));
    const std::string opened = launched();
    // Each address is searched for on its own, since two separate launches may write their lines
    // in either order.
    EXPECT_NE(opened.find("https://example.com/page?a=1\n"), std::string::npos) << opened;
    EXPECT_NE(opened.find("mailto:someone@example.com\n"), std::string::npos) << opened;

    const std::string next = (dir_.dir() / "next.html").string();
    view->OnLinkClicked(wxHtmlLinkInfo(wxString::FromUTF8(next)));
    // Read straight after the click, so a page has to load before OnLinkClicked returns. The two
    // trims take white space off the end and then the start.
    EXPECT_EQ(view->ToText().Trim().Trim(false), "next page");
    EXPECT_EQ(launchCount(), 2);
    frame->Destroy();
}

TEST_F(HtmlViewTest, DarkThemeGivesADefaultOrThemeBorderASimpleOne)
{
    const struct {
        long style;
        bool dark;
        long border;
    } cases[] = {
        {wxBORDER_THEME, true, wxBORDER_SIMPLE}, {wxBORDER_DEFAULT, true, wxBORDER_SIMPLE},
        {wxBORDER_NONE, true, wxBORDER_NONE},     {wxBORDER_SUNKEN, true, wxBORDER_SUNKEN},
        {wxBORDER_THEME, false, wxBORDER_THEME},
    };
    // The scrollbar flag is added to both sides to show that style bits outside the border pass
    // through unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(gw::HtmlView::themedStyle(c.style | wxHW_SCROLLBAR_AUTO, c.dark),
                  c.border | wxHW_SCROLLBAR_AUTO)
            << c.style << " dark " << c.dark;
    gw::App::instance()->setDarkTheme(1);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "dark");
    auto* view = new gw::HtmlView(frame, wxID_ANY, wxBORDER_THEME);
    // The same rule seen through the constructor; the mask leaves only the border bits to compare.
    EXPECT_EQ(view->GetWindowStyleFlag() & wxBORDER_MASK, wxBORDER_SIMPLE);
    frame->Destroy();
}

// Saves to a chosen file instead of asking.
class TestPrintFrame : public gw::HtmlPrintFrame {
public:
    using HtmlPrintFrame::HtmlPrintFrame;
    // Empty stands for a cancelled dialog.
    String chosen;

protected:
    String askSavePath() override { return chosen; }
};

TEST_F(HtmlViewTest, EmptyPrintTextFallsBackToThePageAndSavedHtmlReadsBackExactly)
{
    auto* frame = new TestPrintFrame(nullptr, "Units");
    EXPECT_EQ(frame->view()->GetName(), "htmlWindow");
    // Holds characters outside ASCII, one of them beyond 16 bits: U+1F600 takes two units in this
    // string and four bytes in UTF-8, so a lossy conversion would show in the saved file.
    const String page = u"<html><body><h1>Einheiten \u00B0C \u2013 \u00B5s \U0001F600</h1></body></html>";
    frame->setContent(page, {});
    EXPECT_EQ(frame->printText(), page);
    EXPECT_TRUE(frame->basePath().empty());

    // Cancelled: nothing written.
    const fs::path target = dir_.dir() / "page.html";
    frame->saveHtml();
    EXPECT_FALSE(fs::exists(target));

    frame->chosen = fromUtf8(target.string());
    frame->saveHtml();
    EXPECT_EQ(fileText(target), toUtf8(page));

    frame->setContent(page, u"<p>print</p>");
    EXPECT_EQ(frame->printText(), u"<p>print</p>");
    // With a print text set, that is what gets saved, not the page. The file exists by now and is
    // replaced without a question, because the overridden path request stands in for the dialog.
    frame->saveHtml();
    EXPECT_EQ(fileText(target), "<p>print</p>");

    // A folder that does not exist: an error, and no file.
    EXPECT_THROW(frame->writeHtml(fromUtf8((dir_.dir() / "missing" / "x.html").string())), Exception);

    const std::unique_ptr<gw::MenuPopup> full = frame->makeContextMenu(true);
    const std::unique_ptr<gw::MenuPopup> copyOnly = frame->makeContextMenu(false);
    EXPECT_EQ(full->GetMenuItemCount(), 3u);
    EXPECT_EQ(full->FindItemByPosition(1)->GetItemLabelText(), "Copy HTML");
    EXPECT_EQ(full->FindItemByPosition(2)->GetItemLabelText(), "Save HTML");
    EXPECT_EQ(copyOnly->GetMenuItemCount(), 1u);
    EXPECT_EQ(copyOnly->FindItemByPosition(0)->GetItemLabelText(), "Copy");

    // Margins are in millimetres.
    auto& margins = *gw::sharedHtmlPrinter().GetPageSetupData();
    EXPECT_EQ(margins.GetMarginTopLeft(), wxPoint(10, 10));
    EXPECT_EQ(margins.GetMarginBottomRight(), wxPoint(10, 10));
    EXPECT_EQ(gw::sharedHtmlPrinter().GetName(), "Printing");

    frame->Show();
    frame->setContent(u"<html><body><h2>Information</h2><p>A page with a <a href=\"https://example.com\">link</a>."
                      u"</p></body></html>",
                      {});
    // Draws the view's cell tree directly, from the top down to the client height. The rendering
    // info only points to the style, so the style has to live until the drawing is done.
    test::saveControlPng(*frame->view(), "html-view", [&](wxDC& dc) {
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        wxHtmlRenderingInfo info;
        wxDefaultHtmlRenderingStyle style;
        info.SetStyle(&style);
        frame->view()->GetInternalRepresentation()->Draw(dc, 0, 0, 0, frame->view()->GetClientSize().y, info);
    });
    frame->Close(false);
    wxTheApp->ProcessPendingEvents();
}

// "Save HTML" from the view's menu onto page.html, typed with and without
// its extension: the real file dialog, then the real question; No keeps the
// file (the dialog comes again and is cancelled), Yes replaces it.
TEST_F(HtmlViewTest, SaveHtmlAsksBeforeItReplacesAFile)
{
    auto* frame = new gw::HtmlPrintFrame(nullptr, "Units");
    frame->setContent(u"<p>new</p>", {});
    const fs::path target = dir_.dir() / "page.html";
    struct Case {
        const char* typed;
        int answer;
    };
    for (const Case& c : {Case{"page", wxID_NO}, Case{"page.html", wxID_NO}, Case{"page", wxID_YES}}) {
        SCOPED_TRACE(std::string(c.typed) + (c.answer == wxID_YES ? " Yes" : " No"));
        // Puts the same content back for every round, so that a changed file can only come from
        // the round's own answer.
        std::ofstream(target, std::ios::trunc) << "earlier";
        auto seen = std::make_shared<filedialogtest::SeenDialog>();
        auto again = std::make_shared<filedialogtest::SeenDialog>();
        // Posted before the menu item runs, because its handler blocks in the dialog. For No, a
        // second answer is posted just before the first dialog ends, and cancels the one that
        // comes back.
        filedialogtest::answerSaveDialog(seen, wxString::FromUTF8((dir_.dir() / c.typed).string()),
                                         c.answer == wxID_NO ? again : nullptr);
        {
            test::MessageBoxAnswers boxes({c.answer});
            const std::unique_ptr<gw::MenuPopup> menu = frame->makeContextMenu(true);
            ASSERT_TRUE(gw::runItemHandler(menu->FindItemByPosition(2)));
            // One text exactly: the question comes once a round and names page.html even when only
            // "page" was typed.
            EXPECT_EQ(boxes.texts, std::vector<std::string>{"\"page.html\" already exists.  Overwrite?"});
        }
        ASSERT_TRUE(seen->answered);
        EXPECT_EQ(seen->message, "Save HTML");
        // A cancelled dialog counts as answered too, so this tells whether a second dialog came up
        // at all.
        EXPECT_EQ(again->answered, c.answer == wxID_NO);
        EXPECT_EQ(fileText(target), c.answer == wxID_YES ? "<p>new</p>" : "earlier");
        // The extension is added before anything is written, so the bare name never appears in the
        // folder.
        EXPECT_FALSE(fs::exists(dir_.dir() / "page"));
    }
    frame->Destroy();
    wxTheApp->ProcessPendingEvents();
}

} // namespace
} // namespace zarn
