/*
 * Checks the About box twice over: once as plain text from aboutText(), once as a real window
 * whose parts are looked up by window name. Text lines are picked by position with aboutLine() and
 * compared with the numbers the libraries report themselves, so the order of the lines matters.
 * The window test builds a fresh box for each theme and saves a picture of it. The last test
 * changes the process-wide application directory and puts it back.
 */
#include <gtest/gtest.h>

#include <boost/version.hpp>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "frame/AboutDialog.h"
#include "opalite5/op5.h"
#include "../startup/ProgramPicturesTest.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/os/Folders.h"
#include "zarn/testing/SaveControlPng.h"

namespace {

class AboutDialogTest : public ProgramPicturesTest {};

// Returns the line with the zero-based index, without its line break. The index must be below the
// number of lines: after the last line find() gives npos, and npos + 1 is 0, so the count would
// begin again at the first line.
std::string aboutLine(const std::string& text, size_t index)
{
    size_t begin = 0;
    for (size_t i = 0; i < index; ++i)
        begin = text.find('\n', begin) + 1;
    // On the last line find() gives npos; the length is then larger than what is left and substr()
    // cuts it at the end.
    return text.substr(begin, text.find('\n', begin) - begin);
}

} // namespace

TEST_F(AboutDialogTest, TextNamesTheProgramAndItsLibraries)
{
    const std::string text = zarn::toUtf8(aboutText());
    uint16_t store[4] = {};
    OP5_getLibraryVersion(store);
    EXPECT_TRUE(aboutLine(text, 0).starts_with("Version ")) << text;
    EXPECT_NE(aboutLine(text, 0).find(" build "), std::string::npos) << text;
    EXPECT_TRUE(aboutLine(text, 1).starts_with("Built On ")) << text;
    EXPECT_EQ(aboutLine(text, 2), "Opalite Version: " + std::to_string(store[0]) + "." + std::to_string(store[1]) +
                                      "." + std::to_string(store[2]));
    EXPECT_EQ(aboutLine(text, 3), "wxWidgets Version: " + std::to_string(wxMAJOR_VERSION) + "." +
                                      std::to_string(wxMINOR_VERSION) + "." + std::to_string(wxRELEASE_NUMBER));
    // BOOST_VERSION packs three numbers into one: 108300 gives 1, then 1083 % 1000 = 83, then 0,
    // so "1.83.0".
    EXPECT_EQ(aboutLine(text, 4), "Boost Library Version: " + std::to_string(BOOST_VERSION / 100000) + "." +
                                      std::to_string(BOOST_VERSION / 100 % 1000) + "." +
                                      std::to_string(BOOST_VERSION % 100));
    // No line break after the last line.
    EXPECT_EQ(text.back(), '0' + BOOST_VERSION % 10);
}

TEST_F(AboutDialogTest, BoxShowsTitleTextAndLicenseButtonInBothThemes)
{
    for (const int dark : {0, 1}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Set before the box is built, so that its constructor already runs under this theme.
        zarn::gui::wx::App::instance()->setDarkTheme(dark);
        auto* box = new AboutBox(nullptr);
        EXPECT_EQ(box->GetTitle(), wxS("About ZARN Vantic Studio"));
        auto* logo = dynamic_cast<wxStaticBitmap*>(box->FindWindow("logo"));
        ASSERT_NE(logo, nullptr) << "zarn_logo_150.png is not among the program's pictures";
        EXPECT_GT(logo->GetSize().x, 100);
        auto* text = dynamic_cast<wxStaticText*>(box->FindWindow("aboutText"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetLabel(), zarn::gui::wx::toWx(aboutText()));
        auto* title = dynamic_cast<wxStaticText*>(box->FindWindow("title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetLabel(), wxS("ZARN Vantic Studio"));
        auto* licenses = dynamic_cast<wxButton*>(box->FindWindow("viewLicenses"));
        ASSERT_NE(licenses, nullptr);
        EXPECT_EQ(licenses->GetLabel(), wxS("View Licenses"));
        EXPECT_NE(box->FindWindow(wxID_OK), nullptr);
        box->Show();
        box->Update();
        wxTheApp->Yield();
        EXPECT_TRUE(zarn::test::saveControlPng(*box, dark ? wxS("about-dark") : wxS("about-light")));
        delete box;
    }
}

TEST_F(AboutDialogTest, LicensesLieWithTheProgramsRunTimeFiles)
{
    // Kept for the last line, because later tests in this process read the same directory.
    const zarn::String before = zarn::getAppDirectory();
    zarn::setAppDirectory(u"/opt/vantic/bin");
    EXPECT_EQ(AboutBox::licensesFolder(), zarn::String(u"/opt/vantic/share/vantic-studio/licenses"));
    zarn::setAppDirectory(before);
}
