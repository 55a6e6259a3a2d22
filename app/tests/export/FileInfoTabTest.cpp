// The File Info page over locked setups made here: what it shows for an
// embedded source, for hashes only and for no source record, that other
// documents leave it alone, and "Extract Setup" with right and wrong
// passwords, cancelled questions and a folder that cannot be written.

#include "SetupTabTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

#include <export/locked/LockedSetup.h>
#include <setup/document/SetupModel.h>

#include "configure/ConfigureTab.h"
#include "export/FileInfoTab.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/text/LabelSelectable.h"
#include "zarn/gui/wx/text/RichTextEdit.h"
#include "zarn/os/Files.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/testing/UiWait.h"

namespace {

namespace fs = std::filesystem;
namespace gw = zarn::gui::wx;
using vantic::exporting::FileInfoCalls;
using vantic::exporting::FileInfoTab;
using zarn::String;

// Checks a File Info page against locked setup files that the fixture writes into a temporary
// folder. openLocked builds a file, keeps a view of the same session in expected_ for comparison
// and opens the file as a SetupModel, which the test gives to the page. The page's questions, its
// error box and its explore action are replaced by callbacks that answer from password_ and
// savePath_ and record each call. A test therefore sets those answers first, clicks, and then
// reads the counters, the records and the folder.
constexpr uint16_t kFileInfoDisplay = 8;
// Holds letters outside ASCII, so the password must survive the way from UTF-8 to the prompt's
// string and back. The wrong password in ExtractSetup differs in case and writes ss for ß, which
// catches a loose comparison.
constexpr const char* kFileInfoPassword = "Grüße-Mönch";

// What the locked file records about its source: the whole encrypted file, just its hashes, or
// nothing, in which case no source path is set either.
enum class FileInfoSource { Embedded, HashesOnly, None };

class FileInfoTabTest : public setuptab_test::SetupTabWindowTest {
protected:
    void SetUp() override
    {
        SetupTabWindowTest::SetUp();
        tab_ = place(new FileInfoTab(frame_));
        FileInfoCalls calls;
        // The callbacks capture the fixture, whose members serve as the user's answers. An empty
        // password or path stands for a cancelled question.
        calls.askPassword = [this](wxWindow* parent) {
            ++passwordAsked_;
            askedParents_.push_back(parent);
            return password_;
        };
        calls.askSavePath = [this](wxWindow* parent, uint16_t displayType) {
            ++pathAsked_;
            askedParents_.push_back(parent);
            askedType_ = displayType;
            return savePath_;
        };
        calls.explore = [this](const String& path) { explored_.push_back(path); };
        calls.errorBox = [this](const String& text, wxWindow*) { errors_.push_back(zarn::toUtf8(text)); };
        tab_->setCalls(std::move(calls));
    }

    void TearDown() override
    {
        // The page lets go of its model while its window still exists; the base's teardown comes
        // after.
        tab_->setSetup(nullptr);
        SetupTabWindowTest::TearDown();
    }

    String at(std::string_view name) const { return folder_.at(name); }
    const fs::path& dir() const { return folder_.dir(); }

    // Gives the same bytes on each call, so the extracted file can be compared with what
    // openLocked embedded.
    static std::vector<uint8_t> sourceBytes() { return std::vector<uint8_t>(5000, 0x5a); }

    // A locked setup file of the test display, opened as the program opens it.
    std::shared_ptr<SetupModel> openLocked(FileInfoSource source, const std::string& name = "locked")
    {
        // The source and the locked file are both named after the argument, so one test can open
        // several setups in the same folder.
        const String sourcePath = at(name + "-source.zvs");
        const std::vector<uint8_t> bytes = sourceBytes();
        EXPECT_TRUE(zarn::writeFileBytes(sourcePath, bytes.data(), bytes.size()));
        LockedSetup locked = LockedSetup::create();
        locked.setDisplayType(kFileInfoDisplay);
        locked.setSetupBinary(std::vector<uint8_t>(300, 0x11));
        locked.setSetupName("Race Day");
        if (source == FileInfoSource::Embedded)
            locked.embedSource(sourcePath, kFileInfoPassword);
        else if (source == FileInfoSource::HashesOnly)
            locked.embedSourceHashes(sourcePath);
        // The recorded path is a made-up one, not the file that was embedded. The page must
        // therefore show the record and not the place the bytes came from.
        if (source != FileInfoSource::None)
            locked.setSourceFileName(u"/home/driver/setups/race.zvs");
        locked.setNotes(u"Soft tyres, wet map");
        // Built over the session that is about to be saved, and replaced at each call, so it
        // describes the file opened last.
        expected_ = std::make_unique<LockedSetup>(locked.session());
        const String path = at(name + ".zvsp");
        EXPECT_EQ(locked.save(path), 0u);
        std::shared_ptr<SetupModel> model = SetupModel::create(path);
        EXPECT_EQ(model->setupKind(), 2);
        return model;
    }

    // Sends the event straight to the button's handlers, which run before this returns, so results
    // can be checked on the next line. A failed assertion here leaves only this helper, not the
    // calling test.
    void click(gw::Button* button)
    {
        ASSERT_TRUE(button->IsEnabled());
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    std::vector<std::string> folderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir()))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no fixed order, so the names are sorted to make two listings
        // comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    zarn::test::TempDir folder_{"file-info"};
    FileInfoTab* tab_ = nullptr;
    // Source of the expected checksums and hashes, so the tests hold no fixed digest values.
    std::unique_ptr<LockedSetup> expected_;
    String password_;
    String savePath_;
    int passwordAsked_ = 0;
    int pathAsked_ = 0;
    // The window each question was asked over; ExtractSetup requires a top-level one.
    std::vector<wxWindow*> askedParents_;
    uint16_t askedType_ = 0;
    std::vector<String> explored_;
    std::vector<std::string> errors_;
};

TEST_F(FileInfoTabTest, ShowsWhatTheLockedSetupCarries)
{
    const std::shared_ptr<SetupModel> model = openLocked(FileInfoSource::Embedded);
    tab_->setSetup(model);
    frame_->Show();
    zarn::test::drainEvents();

    EXPECT_EQ(tab_->binaryChecksumText()->text(), zarn::fromUtf8(expected_->binaryChecksum()));
    // The comparison above would also pass with two empty texts; the length rules that out.
    EXPECT_EQ(tab_->binaryChecksumText()->text().size(), 32u);
    EXPECT_EQ(tab_->binaryShaText()->text(), zarn::fromUtf8(expected_->binarySha()));
    EXPECT_EQ(tab_->setupNameText()->text(), String(u"Race Day"));
    EXPECT_EQ(tab_->sourcePathText()->text(), String(u"/home/driver/setups/race.zvs"));
    EXPECT_EQ(tab_->sourceMd5Text()->text(), zarn::fromUtf8(expected_->sourceMd5()));
    EXPECT_EQ(tab_->sourceShaText()->text(), zarn::fromUtf8(expected_->sourceSha()));
    EXPECT_EQ(tab_->notesEdit()->text(), String(u"Soft tyres, wet map"));
    EXPECT_TRUE(tab_->exploreButton()->IsEnabled());
    EXPECT_TRUE(tab_->extractButton()->IsEnabled());
    EXPECT_TRUE(zarn::test::saveControlPng(*tab_, "file-info-tab"));

    click(tab_->exploreButton());
    // Explore hands over the recorded source path as it stands. The file need not exist on this
    // machine.
    EXPECT_EQ(explored_, std::vector<String>{u"/home/driver/setups/race.zvs"});
}

TEST_F(FileInfoTabTest, SourceRecordDecidesTheButtons)
{
    // The expectations for one kind of source record. Hashes alone are enough to show and explore
    // the source, but there is nothing to extract.
    struct Case {
        FileInfoSource source;
        bool explore;
        bool extract;
        bool sourceTexts;
    };
    const Case cases[] = {
        {FileInfoSource::Embedded, true, true, true},
        {FileInfoSource::HashesOnly, true, false, true},
        {FileInfoSource::None, false, false, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        // The counter gives each case its own files, such as case0.zvsp and case1.zvsp. It goes up
        // here, after the trace has already taken the current number.
        tab_->setSetup(openLocked(c.source, "case" + std::to_string(index++)));
        EXPECT_EQ(tab_->exploreButton()->IsEnabled(), c.explore);
        EXPECT_EQ(tab_->extractButton()->IsEnabled(), c.extract);
        EXPECT_EQ(tab_->sourceMd5Text()->text().empty(), !c.sourceTexts);
        EXPECT_EQ(tab_->sourceShaText()->text().empty(), !c.sourceTexts);
        EXPECT_EQ(tab_->sourcePathText()->text().empty(), !c.sourceTexts);
        // The binary's values are there whatever the source record holds.
        EXPECT_EQ(tab_->binaryChecksumText()->text(), zarn::fromUtf8(expected_->binaryChecksum()));
        EXPECT_EQ(tab_->binaryShaText()->text(), zarn::fromUtf8(expected_->binarySha()));
        EXPECT_EQ(tab_->setupNameText()->text(), String(u"Race Day"));
    }
}

TEST_F(FileInfoTabTest, OrdinarySetupLeavesThePageAsItWas)
{
    tab_->setSetup(openLocked(FileInfoSource::Embedded));
    // Kept as a copy, because the page's text could change with the next document.
    const String checksum = tab_->binaryChecksumText()->text();
    const std::shared_ptr<SetupModel> ordinary = SetupModel::createNew(kFileInfoDisplay);
    // An ordinary setup has no locked data to show, and neither setting it nor a refresh may clear
    // the earlier texts.
    tab_->setSetup(ordinary);
    tab_->refresh();
    EXPECT_EQ(tab_->binaryChecksumText()->text(), checksum);
    EXPECT_EQ(tab_->notesEdit()->text(), String(u"Soft tyres, wet map"));
    // A usable password is ready, so a count of zero means the question was never put and not that
    // it was cancelled.
    password_ = u"x";
    // Called directly and not through the button, so the method's own check is tested whatever
    // state the button is in.
    tab_->extractLockedSetup();
    EXPECT_EQ(passwordAsked_, 0);
}

TEST_F(FileInfoTabTest, ExtractSetup)
{
    // One run of the extraction with the user's answers and the outcome. pathAsked also fixes the
    // order: a wrong or cancelled password must end it before a target is asked for, so those
    // cases expect 0.
    struct Case {
        const char* name;
        String password;
        String target; // relative to the folder; empty: the user cancels
        int pathAsked;
        const char* error; // empty: none
        bool written;
        const char* cause = ""; // in the error too
        bool readOnlyTarget = false;
    };
    const Case cases[] = {
        {"right password", zarn::fromUtf8(kFileInfoPassword), u"out/extracted.zvs", 1, "", true},
        {"wrong password", u"grüsse-mönch", u"out/extracted.zvs", 0, "Invalid password.", false},
        {"password cancelled", u"", u"out/extracted.zvs", 0, "", false},
        {"save cancelled", zarn::fromUtf8(kFileInfoPassword), u"", 1, "", false},
        {"folder missing", zarn::fromUtf8(kFileInfoPassword), u"missing/extracted.zvs", 1,
         "Failed to move extracted setup file to ", false},
        // A file there that may not be written stays, and the message says why.
        {"read-only target", zarn::fromUtf8(kFileInfoPassword), u"out/locked.zvs", 1,
         "Failed to move extracted setup file to ", false, "' is read-only", true},
    };
    tab_->setSetup(openLocked(FileInfoSource::Embedded));
    // Listed before the out folder is created, which is why that name is taken from the second
    // listing at the end.
    const std::vector<std::string> before = folderEntries();
    fs::create_directories(fs::path(zarn::toUtf8(at("out"))));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty target folder, so the number of files found in it
        // afterwards belongs to that case alone.
        fs::remove_all(fs::path(zarn::toUtf8(at("out"))));
        fs::create_directories(fs::path(zarn::toUtf8(at("out"))));
        errors_.clear();
        passwordAsked_ = pathAsked_ = 0;
        askedParents_.clear();
        password_ = c.password;
        // An empty target is passed on as empty, not joined to the folder, because empty is how
        // the callback reports a cancel.
        savePath_ = c.target.empty() ? String() : at(zarn::toUtf8(c.target));
        if (c.readOnlyTarget) {
            zarn::test::writeFile(fs::path(zarn::toUtf8(savePath_)), "mine");
            // On POSIX a plain rename would replace a read-only file, as that needs write
            // permission on the folder only. The extraction has to notice the file's own
            // permission and refuse.
            fs::permissions(fs::path(zarn::toUtf8(savePath_)), fs::perms::owner_read);
        }
        click(tab_->extractButton());
        EXPECT_EQ(passwordAsked_, 1);
        EXPECT_EQ(pathAsked_, c.pathAsked);
        // Asked over the window the user is in, not the page.
        for (wxWindow* parent : askedParents_)
            EXPECT_TRUE(parent != nullptr && parent->IsTopLevel());
        if (c.pathAsked) {
            EXPECT_EQ(askedType_, kFileInfoDisplay);
        }
        if (*c.error) {
            ASSERT_EQ(errors_.size(), 1u);
            // Matches the start of the message, since the target path follows it and differs from
            // run to run.
            EXPECT_EQ(errors_[0].rfind(c.error, 0), 0u) << errors_[0];
            // Cases without a cause search for an empty string, which is found at position 0, so
            // the check passes for them.
            EXPECT_NE(errors_[0].find(c.cause), std::string::npos) << errors_[0];
        } else {
            EXPECT_TRUE(errors_.empty()) << errors_.front();
        }
        const fs::path written = fs::path(zarn::toUtf8(at("out/extracted.zvs")));
        EXPECT_EQ(fs::exists(written), c.written);
        if (c.written) {
            std::vector<uint8_t> bytes;
            zarn::readFileBytes(zarn::fromUtf8(written.string()), bytes);
            // The full round trip: embedded under the password, saved, reopened, decrypted and
            // moved into place with the same bytes.
            EXPECT_EQ(bytes, sourceBytes());
        }
        // Nothing else is left behind: no temporary copy, no half-written file.
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(fs::path(zarn::toUtf8(at("out")))))
            out.push_back(entry.path().filename().string());
        // One entry is either the extracted file or the read-only file the test put there, and the
        // other cases leave none. A leftover temporary copy would raise the count.
        EXPECT_EQ(out.size(), c.written || c.readOnlyTarget ? 1u : 0u);
        if (c.readOnlyTarget) {
            // The refused target must still hold its old content, not just still exist.
            EXPECT_EQ(zarn::test::readFile(fs::path(zarn::toUtf8(savePath_))), "mine");
        }
        // The extraction must fail on a missing folder and not create it.
        EXPECT_FALSE(fs::exists(fs::path(zarn::toUtf8(at("missing")))));
    }
    std::vector<std::string> after = folderEntries();
    after.erase(std::remove(after.begin(), after.end(), "out"), after.end());
    // Equal listings show that nothing was left beside the locked file either, in any of the
    // cases.
    EXPECT_EQ(after, before);
}

TEST_F(FileInfoTabTest, ConfigureTabMakesThePageForLockedSetups)
{
    const vantic::configure::ConfigurePages pages = vantic::configure::defaultConfigurePages();
    // The item number is one above the page's index in the list.
    const auto& factory = pages[vantic::configure::kFileInfoItem - 1];
    // Asserted because the next line calls the factory.
    ASSERT_TRUE(factory);
    wxWindow* page = factory(frame_);
    EXPECT_NE(dynamic_cast<FileInfoTab*>(page), nullptr);
    EXPECT_EQ(page->GetName(), wxString("FileInfoTab"));
    // This page was made by the factory and is separate from the fixture's tab_, so the test
    // removes it itself.
    page->Destroy();
}

} // namespace
