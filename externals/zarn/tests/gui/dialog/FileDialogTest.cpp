#include "zarn/gui/wx/dialog/FileDialog.h"

#include <gtest/gtest.h>

#include <memory>

#include <wx/frame.h>

#include "FileDialogTestSupport.h"
#include "zarn/gui/wx/core/StringWx.h"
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
        other_ = new wxFrame(nullptr, wxID_ANY, "another window");
        frame_->Show();
        other_->Show();
    }
    void TearDown() override
    {
        frame_->Destroy();
        other_->Destroy();
        wxTheApp->ProcessIdle();
    }

    wxFrame* frame_ = nullptr;
    wxFrame* other_ = nullptr;
    TempFolder files_{{"engine.bin", "track.bin", "notes.txt"}};
};

TEST_F(FileDialogTest, TheFilterIsFoundByItsPattern)
{
    const String wildcard = u"Firmware Files (*.bin)|*.bin|All Files (*.*)|*";
    struct Case {
        const char16_t* wildcard;
        const char16_t* filter;
        int index;
    };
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
    answerNextFileDialog(seen, Answer{{files_.file("track.bin")}, 1}, other_);

    ASSERT_TRUE(runFileDialog(options, frame_));
    ASSERT_TRUE(seen->answered);
    EXPECT_EQ(seen->name, "filedlg");
    EXPECT_EQ(seen->message, "Select Firmware File");
    EXPECT_EQ(seen->directory, files_.folder());
    EXPECT_EQ(seen->wildcard, toWx(options.wildcard));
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

TEST_F(FileDialogTest, AMultipleSelectionDialogGivesPathsAndAnEmptyPath)
{
    FileDialogOptions options;
    options.path = u"before";
    options.directory = fromWx(files_.folder());
    options.style = wxFD_OPEN | wxFD_MULTIPLE;
    auto seen = std::make_shared<SeenDialog>();
    answerNextFileDialog(seen, Answer{{files_.file("engine.bin")}});

    ASSERT_TRUE(runFileDialog(options, frame_));
    ASSERT_TRUE(seen->answered);
    EXPECT_NE(seen->style & wxFD_MULTIPLE, 0);
    EXPECT_TRUE(options.path.empty());
    EXPECT_EQ(options.paths, std::vector<String>{fromWx(files_.file("engine.bin"))});
    EXPECT_EQ(options.filter, u"") << "a wildcard without \"|\" names no pattern";
}

} // namespace
