// The setup file commands without a window: answers come from a script, and
// every failure must leave the open setup and its file as they were.

#include "files/SetupFileCommands.h"

#include <deque>
#include <fstream>

#include <gtest/gtest.h>

#include <opalite/Session.h>
#include <opalite5/Identifiers.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>
#include <setup/leds/LEDRulesCompiler.h>

#include "document/DocumentParts.h"
#include "settings/RecentFiles.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/os/Path.h"
#include "zarn/testing/TestSupport.h"

namespace {

using vantic::files::SavePromptAnswer;
using vantic::files::SetupFileCommands;

// Files of this model get the extension .ovkvx7.zvs, which the paths in these tests rely on.
constexpr uint16_t kModel = 8;

// Plays the user. Prompt answers are taken from the front of a queue, the paths are fixed fields,
// and everything shown is recorded for the test to check.
class ScriptedSetupFileUi : public vantic::files::SetupFileUi {
public:
    SavePromptAnswer askSaveChanges(unsigned choices) override
    {
        promptChoices.push_back(choices);
        // A used-up script cancels, so a prompt the test did not expect ends the command instead
        // of repeating without end.
        if (answers.empty())
            return SavePromptAnswer::Cancel;
        const SavePromptAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    zarn::String askOpenPath(const zarn::String&) override { return openPath; }
    zarn::String askSavePath(const SetupModel&) override
    {
        ++savePathAsked;
        return savePath;
    }
    uint16_t askDisplayModel(uint16_t) override { return 0; }
    void showError(const zarn::String& text) override { errors.push_back(text); }
    void showWarning(const zarn::String& text) override { warnings.push_back(text); }
    void setupInstalled(const std::shared_ptr<SetupModel>&) override { ++installed; }

    std::deque<SavePromptAnswer> answers;
    std::vector<unsigned> promptChoices;
    zarn::String openPath;
    zarn::String savePath;
    int savePathAsked = 0;
    std::vector<zarn::String> errors;
    std::vector<zarn::String> warnings;
    int installed = 0;
};

// Every step works but the last: the file is never moved over the target.
class SetupFileCommandsFailingReplace : public SetupFileSteps {
public:
    // Throws where the finished file would take the target's place. The other steps are inherited,
    // so the save gets as far as it can before it fails.
    void replace(const zarn::String&, const zarn::String&) override
    {
        throw zarn::Exception(zarn::String(u"the file is locked"));
    }
};

// Reads the whole file, so that a test can compare its content before and after a command.
std::string setupFileCommandsBytes(const zarn::String& path)
{
    return zarn::test::readFile(std::filesystem::path(zarn::toUtf8(path)));
}

class SetupFileCommandsTest : public zarn::test::TempDirTest {
protected:
    SetupFileCommandsTest() : TempDirTest("setup-file-commands") {}

    // Leaves each test with saved.ovkvx7.zvs open, unmodified and at the front of the recent list.
    // The list is made before the commands, which receive a plain pointer to it.
    void SetUp() override
    {
        recents = std::make_unique<vantic::settings::RecentFiles>(at("recent_files.xml"));
        commands = std::make_unique<SetupFileCommands>(ui, recents.get());
        saved = at("saved.ovkvx7.zvs");
        // This model serves only to write the file. The commands open their own model from it, so
        // the two are different objects.
        auto made = SetupModel::createNew(kModel);
        ASSERT_TRUE(made->saveAs(saved));
        ASSERT_TRUE(commands->openSetupFile(saved));
        ASSERT_TRUE(commands->setup());
    }

    // The open setup with an edit not yet saved.
    std::shared_ptr<SetupModel> modifiedSetup()
    {
        // The caller holds on to the returned pointer. The old model then stays alive even when it
        // is replaced, so comparing it with commands->setup() tells reliably whether another one
        // was installed.
        auto open = commands->setup();
        open->setNotes(u"edited");
        EXPECT_TRUE(open->isModified());
        return open;
    }

    // Members are destroyed in reverse order, so the commands go before the recent list and the
    // scripted user they were given. Keep the commands declared after both.
    DocumentParts parts;
    ScriptedSetupFileUi ui;
    std::unique_ptr<vantic::settings::RecentFiles> recents;
    std::unique_ptr<SetupFileCommands> commands;
    zarn::String saved;
};

TEST_F(SetupFileCommandsTest, AMissingFileIsReportedBeforeAnyPrompt)
{
    const auto open = modifiedSetup();
    // The setup is modified, so a prompt would be due if the file existed. The empty prompt list
    // below shows that the existence check comes first.
    EXPECT_FALSE(commands->openSetupFile(at("missing.ovkvx7.zvs")));
    EXPECT_EQ(ui.warnings, std::vector<zarn::String>{zarn::String(u"Selected file does not exist")});
    EXPECT_TRUE(ui.promptChoices.empty());
    EXPECT_EQ(commands->setup(), open);
}

TEST_F(SetupFileCommandsTest, AScreenPackageIsRefusedByItsFileNameAndTheSetupStays)
{
    // Builds a readable file whose root holds screen pages with a display type and a compatibility
    // version. It has the usual setup extension, so the refusal has to come from its content.
    Opalite5::Session package;
    OP5_ITEM pages = Opalite5::appendItem(package.root(), TID_SCREEN_PAGES);
    const uint16_t type = kModel;
    const uint32_t compatibility = 1;
    OP5_setValue(pages, VID_DISPLAY_TYPE, &type, sizeof type);
    OP5_setValue(pages, VID_COMPATIBILITY_VERSION, &compatibility, sizeof compatibility);
    const zarn::String path = at("package.ovkvx7.zvs");
    ASSERT_EQ(package.saveToFile(path), OP5_OK);

    const auto open = commands->setup();
    EXPECT_FALSE(commands->openSetupFile(path));
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0], zarn::String(u"\"package.ovkvx7.zvs\" is not an editable display setup."));
    EXPECT_EQ(commands->setup(), open);
    // A refused file does not enter the recent list either.
    EXPECT_EQ(recents->file(0), saved);
}

TEST_F(SetupFileCommandsTest, ADamagedFileKeepsTheOpenSetup)
{
    const zarn::String path = at("damaged.ovkvx7.zvs");
    // The temporary stream is closed at the end of this statement, so the whole text is on disk
    // before the open.
    std::ofstream(zarn::toUtf8(path)) << "OPALITE but nothing after it";
    const auto open = commands->setup();
    EXPECT_FALSE(commands->openSetupFile(path));
    EXPECT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(commands->setup(), open);
}

// The save prompt and the file options: whether another setup replaces a
// modified one.
TEST_F(SetupFileCommandsTest, TheFileOptionsAndTheAnswerDecideWhetherAModifiedSetupIsReplaced)
{
    struct Case {
        unsigned options;
        std::deque<SavePromptAnswer> answers;
        bool replaced;
        std::size_t prompts;
    };
    // Options 6 and 2 differ only in the bit of value 4: with it the edit is dropped and the open
    // goes ahead, without it the open fails, and neither asks. With 25 the user is asked once, and
    // of the three answers tried only Discard lets the open go ahead.
    const Case cases[] = {
        {6, {}, true, 0},   // automation default: discarded without a dialog
        {2, {}, false, 0},  // no discarding allowed: the open is refused
        {25, {SavePromptAnswer::Cancel}, false, 1},
        {25, {SavePromptAnswer::Discard}, true, 1},
        // Skip is not offered when a setup is replaced: it does not discard.
        {25, {SavePromptAnswer::Skip}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // A fresh copy, whatever the case before left.
        commands->setFileOptions(vantic::files::DiscardModifiedFiles);
        ASSERT_TRUE(commands->openSetupFile(saved));
        // Prompts are counted per case, so those of the cases before are dropped.
        ui.promptChoices.clear();
        const auto open = modifiedSetup();
        commands->setFileOptions(c.options);
        ui.answers = c.answers;
        // The same path is opened again. A successful open builds a new model, so the pointer
        // changes although the path does not.
        EXPECT_EQ(commands->openSetupFile(saved), c.replaced);
        EXPECT_EQ(commands->setup() != open, c.replaced);
        EXPECT_EQ(ui.promptChoices.size(), c.prompts);
        commands->setFileOptions(vantic::files::kDefaultFileOptions);
    }
}

TEST_F(SetupFileCommandsTest, ACancelledSaveAsShowsThePromptAgain)
{
    const auto open = modifiedSetup();
    // No save path is set, so the file dialog gives an empty one, which counts as cancelled. The
    // prompt then comes back and takes the second answer: two prompts, one question for a path,
    // and the close is refused.
    ui.answers = {SavePromptAnswer::SaveAs, SavePromptAnswer::Cancel};
    EXPECT_FALSE(commands->closeSetup());
    EXPECT_EQ(ui.promptChoices, (std::vector<unsigned>{1, 1}));
    EXPECT_EQ(ui.savePathAsked, 1);
    EXPECT_EQ(commands->setup(), open);
    EXPECT_TRUE(open->isModified());
}

TEST_F(SetupFileCommandsTest, SaveAsInThePromptSavesThenReplaces)
{
    modifiedSetup();
    ui.answers = {SavePromptAnswer::SaveAs};
    ui.savePath = at("renamed");
    EXPECT_TRUE(commands->closeSetup());
    // The display model's extension is added, the file goes to the recent list.
    const zarn::String expected = at("renamed.ovkvx7.zvs");
    EXPECT_TRUE(zarn::pathExists(expected));
    EXPECT_EQ(recents->file(0), expected);
    // Closing puts a new setup in place of the saved one, so it has no path and no changes, and
    // commands->setup() is still not null.
    EXPECT_TRUE(commands->setup()->path().empty());
    EXPECT_FALSE(commands->setup()->isModified());
}

TEST_F(SetupFileCommandsTest, ClosingAnUnmodifiedSetupMakesANewOneOfItsModelWithoutAPrompt)
{
    EXPECT_TRUE(commands->closeSetup());
    EXPECT_TRUE(ui.promptChoices.empty());
    EXPECT_EQ(commands->currentDisplayModel(), kModel);
    EXPECT_TRUE(commands->setup()->path().empty());
}

TEST_F(SetupFileCommandsTest, AConvertedSetupReplacesAModifiedOneOnlyAfterThePrompt)
{
    const auto open = modifiedSetup();
    ui.answers = {SavePromptAnswer::Cancel};
    // The converted setup is handed over ready made, but it passes the same prompt as an open or a
    // close. After Cancel it is dropped and the edited one stays.
    EXPECT_FALSE(commands->installConverted(SetupModel::createNew(kModel)));
    EXPECT_EQ(ui.promptChoices.size(), 1u);
    EXPECT_EQ(commands->setup(), open);
    EXPECT_TRUE(open->isModified());
}

TEST_F(SetupFileCommandsTest, AFailedSaveSaysWhyAndLeavesSetupAndFileAsTheyWere)
{
    const std::string before = setupFileCommandsBytes(saved);
    const auto open = modifiedSetup();
    SetupFileCommandsFailingReplace steps;
    // The model gets a plain pointer to a local object, so it is reset right after the save and
    // before that object goes away.
    open->setFileSteps(&steps);
    EXPECT_FALSE(commands->saveSetup());
    open->setFileSteps(nullptr);
    EXPECT_EQ(ui.errors.size(), 1u);
    EXPECT_TRUE(open->isModified());
    // The target still has its old bytes, because new content reaches it only through the replace
    // step that failed.
    EXPECT_EQ(setupFileCommandsBytes(saved), before);
}

// The user reads why a save failed, not only that it did.
TEST_F(SetupFileCommandsTest, AFailedSaveCarriesItsCause)
{
    const auto open = modifiedSetup();
    // The folder "missing" does not exist, so this save fails on writing and the cause comes from
    // the operating system. The second save below fails in the replace step instead, with the
    // exception's own text.
    const zarn::String target = at("missing/other.ovkvx7.zvs");
    EXPECT_FALSE(commands->saveSetup(target));
    ASSERT_EQ(ui.errors.size(), 1u);
    const std::string told = zarn::toUtf8(ui.errors[0]);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // message begins with the sentence, the quoted path and a blank line. The cause follows after
    // it.
    EXPECT_EQ(told.rfind("The setup could not be saved to \"" + zarn::toUtf8(target) + "\".\n\n", 0), 0u) << told;
    EXPECT_NE(told.find("No such file or directory"), std::string::npos) << told;

    SetupFileCommandsFailingReplace steps;
    open->setFileSteps(&steps);
    EXPECT_FALSE(commands->saveSetup());
    open->setFileSteps(nullptr);
    // The errors add up over both saves, so the second message is at index 1.
    ASSERT_EQ(ui.errors.size(), 2u);
    EXPECT_NE(zarn::toUtf8(ui.errors[1]).find("\n\nthe file is locked"), std::string::npos) << zarn::toUtf8(ui.errors[1]);
    EXPECT_TRUE(open->isModified());
}

TEST_F(SetupFileCommandsTest, SaveWritesInPlaceAndPutsTheFileFirstInTheRecentList)
{
    // Pushes the saved file down to index 1, so that finding it at index 0 later proves the save
    // moved it up.
    recents->add(at("other.ovkvx7.zvs"));
    const auto open = modifiedSetup();
    EXPECT_TRUE(commands->saveSetup());
    EXPECT_TRUE(ui.errors.empty());
    EXPECT_FALSE(open->isModified());
    EXPECT_EQ(recents->file(0), saved);
    // Reads the file into a new model, so the notes must have come from disk and not from the open
    // setup.
    EXPECT_EQ(SetupModel::create(saved)->notes(), zarn::String(u"edited"));
}

TEST_F(SetupFileCommandsTest, ANewVersionNeverOverwritesAnEarlierOne)
{
    // Takes the first number, 000, before the commands try it. The first new version must step
    // over it to 001, and the second counts on to 002.
    const zarn::String taken = at("saved000.ovkvx7.zvs");
    std::ofstream(zarn::toUtf8(taken)) << "kept";
    EXPECT_TRUE(commands->saveSetupNewVersion());
    EXPECT_EQ(commands->setup()->path(), at("saved001.ovkvx7.zvs"));
    EXPECT_TRUE(commands->saveSetupNewVersion());
    EXPECT_EQ(commands->setup()->path(), at("saved002.ovkvx7.zvs")) << "counted on from the current number";
    EXPECT_EQ(setupFileCommandsBytes(taken), "kept");
}

// A setup named relative to the folder the program runs in (a bare name,
// "./", "../", a save under a relative name) is known by its full name from
// then on: from another folder the recent files, the last setup and the next
// save still name that file, not another one of the same name there.
TEST_F(SetupFileCommandsTest, ARelativeNameIsRememberedByItsFullName)
{
    struct Case {
        const char* name;
        // Where the program runs, below the test's folder, and what it is given.
        const char* folder;
        const char* given;
        // Saved under a relative name rather than opened.
        bool saveAs;
        const char* file;
    };
    // Each given name is resolved against the folder of its row. In "up and over",
    // ../../b/demo.vx6-43.zvs seen from a/deeper leads up to the test's folder and down again,
    // which gives b/demo.vx6-43.zvs.
    const Case cases[] = {
        {"bare name", "a", "demo.vx6-43.zvs", false, "a/demo.vx6-43.zvs"},
        {"dot", "a", "./demo.vx6-43.zvs", false, "a/demo.vx6-43.zvs"},
        {"up and over", "a/deeper", "../../b/demo.vx6-43.zvs", false, "b/demo.vx6-43.zvs"},
        {"name with _", "b", "the_demo.vx6-43.zvs", false, "b/the_demo.vx6-43.zvs"},
        {"saved under a relative name", "b", "../a/copy.vx6-43.zvs", true, "a/copy.vx6-43.zvs"},
    };
    // Creating a/deeper makes its parent a as well, where two of the rows run.
    for (const char* folder : {"a/deeper", "b", "elsewhere"})
        std::filesystem::create_directories(file(folder));
    for (const char* name : {"a/demo.vx6-43.zvs", "b/demo.vx6-43.zvs", "b/the_demo.vx6-43.zvs"})
        ASSERT_TRUE(SetupModel::createNew(21)->saveAs(at(name))) << name;
    // The current folder belongs to the whole process, so it is put back after the loop for the
    // tests that follow.
    const std::filesystem::path was = std::filesystem::current_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const zarn::String full = at(c.file);
        // The folder is changed just before the relative name is used and again right after, so a
        // path kept in relative form would point into "elsewhere" from then on.
        std::filesystem::current_path(file(c.folder));
        if (c.saveAs) {
            ASSERT_TRUE(commands->saveSetup(zarn::fromUtf8(c.given)));
        } else {
            ASSERT_TRUE(commands->openSetupFile(zarn::fromUtf8(c.given)));
        }
        // Another folder, which holds a file of each name too.
        std::filesystem::current_path(file("elsewhere"));
        // These files catch a save that resolves a relative name too late: their text would be
        // overwritten. They are written again for each case.
        for (const char* name : {"demo.vx6-43.zvs", "the_demo.vx6-43.zvs", "copy.vx6-43.zvs"})
            put(std::string("elsewhere/") + name, "not this one");
        EXPECT_EQ(commands->setup()->path(), full);
        EXPECT_EQ(recents->file(0), full);
        EXPECT_EQ(recents->lastFile(), full);
        // Written again from there: the file it came from takes the save.
        commands->setup()->setNotes(zarn::fromUtf8(c.name));
        // Runs while the current folder is still "elsewhere", which is what puts the remembered
        // path to the test.
        EXPECT_TRUE(commands->saveSetup());
        EXPECT_EQ(SetupModel::create(full)->notes(), zarn::fromUtf8(c.name));
        for (const char* name : {"demo.vx6-43.zvs", "the_demo.vx6-43.zvs", "copy.vx6-43.zvs"})
            EXPECT_EQ(get(std::string("elsewhere/") + name), "not this one") << name;
        // And a later start reads the list from its file as it was written.
        vantic::settings::RecentFiles reread(at("recent_files.xml"));
        reread.load();
        EXPECT_EQ(reread.lastFile(), full);
        EXPECT_EQ(reread.file(0), full);
    }
    std::filesystem::current_path(was);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(ui.errors.empty()) << zarn::toUtf8(ui.errors.front());
}

// The LED rules a save had to leave out are told after the save.
TEST_F(SetupFileCommandsTest, WhatTheLedRulesLeftOutIsToldAfterTheSave)
{
    const zarn::String path = at("rules.vx6-43.zvs");
    auto made = SetupModel::createNew(21);
    ASSERT_TRUE(made->saveAs(path));
    ASSERT_TRUE(commands->openSetupFile(path));
    const std::shared_ptr<SetupModel> open = commands->setup();
    // The groups are compiled only for a setup with rules, and this item carries the switch that
    // is turned on below.
    const zarn::RCPtr<SetupItem> gauge = LEDRulesCompiler::rulesGauge(*open);
    ASSERT_TRUE(gauge) << "the new setup has no rules gauge";
    {
        // The rule-based setup, with more groups than a display takes.
        SetupUndoScope scope(*open, zarn::String(u"Add groups"));
        gauge->insertValueT<uint8_t>(VID_ENABLED, 1);
        const zarn::RCPtr<SetupItem> root = open->rootItem();
        // Counts the groups that are there already, so the total ends at 257 however many a new
        // setup starts with.
        while (root->itemCount(TID_LED_GROUP) < 257)
            root->insertItem(TID_LED_GROUP, -1)->setUtf8(VID_NAME, "Many");
    }
    // Without this the save would have no rules to compile, and the missing warning below would be
    // hard to explain.
    ASSERT_TRUE(open->ledSetup().rebuildsDerivedData());
    ASSERT_TRUE(commands->saveSetup());
    // The save itself succeeds. What was left out arrives as a single warning, not as an error.
    ASSERT_EQ(ui.warnings.size(), 1u);
    EXPECT_NE(zarn::toUtf8(ui.warnings[0]).find("'Many' was not compiled"), std::string::npos)
        << zarn::toUtf8(ui.warnings[0]);
}

TEST(SetupFileCommandsNames, TitleText)
{
    DocumentParts parts;
    auto setup = SetupModel::createNew(kModel);
    // No setup gives the bare application name, and one without a path counts as Untitled. Once
    // saved, the file name is shown without its folder.
    EXPECT_EQ(vantic::files::setupTitleText(nullptr, u"App"), zarn::String(u"App"));
    EXPECT_EQ(vantic::files::setupTitleText(setup.get(), u"App"), zarn::String(u"Untitled - App"));
    zarn::test::TempDir dir("setup-file-commands-title");
    ASSERT_TRUE(setup->saveAs(dir.at("t.ovkvx7.zvs")));
    // Edited after the save, because a successful save clears the modified state that the star and
    // [Modified] stand for.
    setup->setNotes(u"x");
    EXPECT_EQ(vantic::files::setupTitleText(setup.get(), u"App"), zarn::String(u"*t.ovkvx7.zvs [Modified] - App"));
}

} // namespace
