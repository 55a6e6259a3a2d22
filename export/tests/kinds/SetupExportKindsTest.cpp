// The export dialog's bodies on saved setups: what each leaves at its output
// path, that a failure writes nothing, and that no temporary file stays.

#include <export/kinds/SetupExportKinds.h>

#include "../pipeline/PipelineFixture.h"
#include "../writer/SetupBinaryGoldenSetups.h"

#include <opalite5/Identifiers.h>
#include <qmr/stf/File.h>

#include "zarn/os/Files.h"

#include <cerrno>
#include <filesystem>

using namespace PipelineFixture;
using namespace SetupBinaryGoldenSetups;

namespace {

// Collects what an export logs. The sink captures this object by pointer, so the log must outlive
// the export and stay where it is.
struct KindsLog {
    std::vector<std::pair<int, std::string>> lines;
    ExportLog sink()
    {
        return [this](int level, const zarn::String& text) { lines.emplace_back(level, zarn::toUtf8(text)); };
    }
    bool has(int level, const std::string& start) const
    {
        // The level must match exactly and the text must begin with start; rfind from position 0
        // can match nowhere else.
        for (const auto& line : lines)
            if (line.first == level && line.second.rfind(start, 0) == 0)
                return true;
        return false;
    }
};

zarn::String kindsText(const std::string& text)
{
    return zarn::fromUtf8(text.c_str());
}

// Gives each test its own scratch folder. The usual order is saveSetup, then reference, then the
// export under test, then a look at which files are left.
class SetupExportKindsTest : public testing::Test {
protected:
    // A saved setup with logging, as the logger export needs.
    std::string saveSetup(const char* caseName = "logged_can")
    {
        for (const GoldenCase& golden : kGoldenCases)
            if (std::string(golden.name) == caseName) {
                // Builds the named golden setup in memory and writes it out, because the exports
                // take a path. An unknown name fails the test and returns an empty path.
                TestSetup setup;
                golden.build(setup);
                const std::string source = folder_.file("setup.zvs");
                EXPECT_EQ(setup.session.saveToFile(kindsText(source)), 0u);
                return source;
            }
        ADD_FAILURE() << caseName;
        return {};
    }
    // Starts from the command's own options but takes the temporary names from the pipeline
    // fixture, which is given the scratch folder. Leftovers can then be looked for with
    // folder_.others().
    SetupExportOptions options(const std::string& source)
    {
        SetupExportOptions made = setupExportCommandOptions(kindsText(source), false);
        made.tempFileName = optionsFor(folder_, source, nullptr).tempFileName;
        return made;
    }
    // What the export itself makes of the setup, for comparison.
    SetupExportRun reference(const std::string& source)
    {
        SetupExportRun run = exportSetupBinary(options(source));
        EXPECT_EQ(run.code, 0) << zarn::toUtf8(run.message);
        // The bytes are kept and the files deleted, as they would otherwise count as leftovers in
        // the checks that follow.
        binary_ = readBytes(zarn::toUtf8(run.result.binaryPath));
        logSetup_ = readBytes(zarn::toUtf8(run.result.logSetupPath));
        zarn::deleteFile(run.result.binaryPath);
        zarn::deleteFile(run.result.logSetupPath);
        return run;
    }

    ScratchFolder folder_;
    KindsLog log_;
    // Empty until reference() has run, so a test that compares with it must call that first.
    std::vector<uint8_t> binary_;
    std::vector<uint8_t> logSetup_;
};

} // namespace

TEST_F(SetupExportKindsTest, BinaryLeavesTheBinaryAndNoOtherFile)
{
    const std::string source = saveSetup();
    reference(source);
    const std::string out = folder_.file("out.tmp");
    EXPECT_EQ(moveExportedBinary(options(source), kindsText(out), log_.sink()), kExportJobSucceeded);
    // The binary is moved as the export made it, without the length stamp that the raw and locked
    // kinds add.
    EXPECT_EQ(readBytes(out), binary_);
    // The output is a working copy, which the log does not name as exported.
    EXPECT_FALSE(log_.has(3, "Exported to"));
    // The log setup made beside the binary is gone too.
    EXPECT_TRUE(folder_.others({source, out}).empty());
}

TEST_F(SetupExportKindsTest, LoggerLeavesTheLogSetup)
{
    const std::string source = saveSetup();
    reference(source);
    // Without this, an empty log setup would match an empty output.
    ASSERT_FALSE(logSetup_.empty());
    const std::string out = folder_.file("out.tmp");
    EXPECT_EQ(moveExportedFile(options(source), kindsText(out), log_.sink()), kExportJobSucceeded);
    EXPECT_EQ(readBytes(out), logSetup_);
    EXPECT_TRUE(folder_.others({source, out}).empty());
}

// The logger setup the program exports (File > Export Logger Setup) is an stf
// file of a display logger: it opens with its inputs and logged channels, has
// no data yet, and saves under another name as it was.
TEST_F(SetupExportKindsTest, LoggerSetupOpensAsAnStfLog)
{
    // The logged CAN setup with a scaled channel, which the logger setup keeps.
    TestSetup setup;
    goldenLoggedCan(setup);
    OP5_ITEM scale = add(setup.display, TID_SCALAR);
    setText(scale, VID_NAME, "Oil scale");
    OP5_ITEM scaled = setup.output("Oil scaled");
    // The new channel refers to the first source of the external bus and to the scale, so the
    // exported file has to carry both along.
    refer(scaled, 1, OP5_getItem(OP5_getItem(setup.session.root(), EQUIP_EXTERNAL, 0), TID_SOURCE, 0));
    refer(scaled, 65, scale);
    const std::string source = folder_.file("setup.zvs");
    ASSERT_EQ(setup.session.saveToFile(kindsText(source)), 0u);
    const std::string out = folder_.file("Untitled.stu");
    ASSERT_EQ(moveExportedFile(options(source), kindsText(out), log_.sink()), kExportJobSucceeded);

    // Counted in the exported store itself and compared with what the stf reader reports, so no
    // figures are fixed here.
    size_t inputs = 0;
    size_t channels = 0;
    {
        // Scoped so that the session is gone before the stf reader opens the same file.
        Opalite5::Session exported;
        ASSERT_EQ(reopenExportedStoreFile(kindsText(out), exported), 0u);
        for (uint32_t i = 0; i < OP5_getItemCount(exported.root(), EQUIP_EXTERNAL); ++i) {
            OP5_ITEM bus = OP5_getItem(exported.root(), EQUIP_EXTERNAL, int32_t(i));
            // A source without a name is not counted as an input.
            for (uint32_t j = 0; j < OP5_getItemCount(bus, TID_SOURCE); ++j)
                inputs += OP5_hasValue(OP5_getItem(bus, TID_SOURCE, int32_t(j)), VID_NAME) ? 1 : 0;
        }
        channels = OP5_getItemCount(OP5_getItem(exported.root(), EQUIP_VX24, 0), TID_OUTPUT);
    }
    // Zero on both sides would make the comparisons below pass without showing anything.
    ASSERT_GT(inputs, 0u);
    ASSERT_GT(channels, 0u);

    const std::string copy = folder_.file("copy.stu");
    // The order matters: the copy does not exist until the first pass has saved it, and the second
    // pass then puts it through the same checks.
    for (const std::string& path : {out, copy}) {
        qmr::stf::File file;
        // With no data, open returns false and reports the zero run time, yet the definitions have
        // been read and can be asked for. Callers cannot take false to mean that nothing was
        // loaded.
        EXPECT_FALSE(file.open(kindsText(path)));
        EXPECT_EQ(zarn::toUtf8(file.errorText()), "Zero run time");
        EXPECT_EQ(file.loggerType(), EQUIP_VX24);
        EXPECT_EQ(file.sourceCount(), inputs);
        EXPECT_EQ(file.outputCount(), channels);
        for (size_t i = 0; i < file.outputCount(); ++i)
            EXPECT_FALSE(file.outputDefinitionAt(i)->name.empty()) << i;
        if (path == out) {
            ASSERT_TRUE(file.saveAs(kindsText(copy)));
        }
    }
}

TEST_F(SetupExportKindsTest, RawWrapsTheStampedBinary)
{
    const std::string source = saveSetup();
    reference(source);
    const std::string out = folder_.file("out.tmp");
    // The number is wider than 16 bits, so a cut to a shorter type would show when it is read
    // back.
    EXPECT_EQ(exportRawSetup(options(source), 0x1234567u, kindsText(out), log_.sink()), kExportJobSucceeded);
    EXPECT_TRUE(folder_.others({source, out}).empty());

    Opalite5::Session reopened;
    ASSERT_EQ(reopenExportedStoreFile(kindsText(out), reopened), 0u);
    OP5_ITEM item = OP5_getItem(reopened.root(), EQUIP_VX24, 0);
    ASSERT_NE(item, nullptr);
    uint32_t index = 0;
    EXPECT_EQ(OP5_getValue(item, VID_INDEX_32, &index, sizeof index), sizeof index);
    EXPECT_EQ(index, 0x1234567u);
    // Sized from the stored value first, since the binary's length depends on the setup.
    std::vector<uint8_t> data(OP5_getValueSize(item, VID_DATA));
    ASSERT_FALSE(data.empty());
    OP5_getValue(item, VID_DATA, data.data(), static_cast<uint32_t>(data.size()));
    // The expected data is the export's own binary with its length stamped in, the same step the
    // raw export takes before wrapping it.
    std::vector<uint8_t> expected = binary_;
    stampSetupBinaryLength(expected);
    EXPECT_EQ(data, expected);
    // The stamp must have changed something; otherwise the comparison above would also accept a
    // binary that was never stamped.
    if (expected.size() > 14) {
        EXPECT_NE(expected, binary_);
    }
}

TEST_F(SetupExportKindsTest, LockedBuildsAVerifiableLockedSetup)
{
    const std::string source = saveSetup();
    reference(source);
    const std::string out = folder_.file("out.tmp");
    LockedExportValues values;
    // The file to embed is named separately from the one being exported; here both are the same
    // saved setup.
    values.sourceCopy = kindsText(source);
    values.displayType = 8;
    values.setupName = "Demo";
    values.options.embedSource = true;
    values.options.password = "Secret";
    values.options.name = u"demo.zvs";
    values.outputPath = kindsText(out);
    // Stands in for drawing the pages. It returns one picture, for page 1, whose two bytes are
    // enough because only its presence and page are checked.
    values.thumbnails = [](const zarn::String&) { return std::vector<LockedThumbnail>{{1, {0xff, 0xd8}, u"", u"Main"}}; };
    EXPECT_EQ(exportLockedSetup(options(source), values, log_.sink()), kExportJobSucceeded);
    EXPECT_TRUE(log_.has(3, "Generating thumbnails..."));
    EXPECT_TRUE(folder_.others({source, out}).empty());

    Opalite5::Session reopened;
    ASSERT_EQ(reopenExportedStoreFile(kindsText(out), reopened), 0u);
    LockedSetup locked(reopened);
    std::vector<uint8_t> inside;
    // Fills inside with the binary held by the locked setup, which must be the stamped form, as in
    // the raw export.
    verifyLockedSetupIntegrity(locked, inside);
    std::vector<uint8_t> expected = binary_;
    stampSetupBinaryLength(expected);
    EXPECT_EQ(inside, expected);
    EXPECT_EQ(locked.setupName(), "Demo");
    ASSERT_EQ(locked.thumbnails().size(), 1u);
    EXPECT_EQ(locked.thumbnails()[0].pageId, 1);
    EXPECT_EQ(zarn::toUtf8(locked.sourceFileName()), "demo.zvs");
    const std::string extracted = folder_.file("extracted.zvs");
    // Extraction with the password given at export must return the saved setup byte for byte.
    locked.extractSource(kindsText(extracted), "Secret");
    EXPECT_EQ(readBytes(extracted), readBytes(source));
}

// Every kind, on setups that cannot be exported: the export's own failure,
// no output and no temporary file.
TEST_F(SetupExportKindsTest, AFailedExportWritesNothing)
{
    const std::string junk = folder_.file("not-a-setup.zvs");
    {
        std::ofstream file(junk, std::ios::binary);
        file << "not a setup";
    }
    // More channels than the device file can number.
    const std::string large = folder_.file("large.zvs");
    {
        TestSetup setup;
        // One more than the 65535 channels allowed, so the failure comes from the limit itself.
        addChannelChain(setup, 65536);
        // The logger's screen 0, which logging exports read.
        set<uint16_t>(add(setup.display, TID_SCREEN_PAGES), VID_IDNUM, 0);
        ASSERT_EQ(setup.session.saveToFile(kindsText(large)), 0u);
    }
    // The first entry checks just the start of the message, the second the whole text with both
    // numbers.
    const std::pair<std::string, std::string> sources[] = {
        {junk, "Export failed: "},
        {large, "Export failed: The setup has too many referenced channels for the device file: 65536 (at most "
                "65535)."},
    };
    const std::string out = folder_.file("out.tmp");
    using Body = std::function<int(const SetupExportOptions&, const ExportLog&)>;
    for (const auto& [source, failure] : sources) {
        // Built again for each source because the locked body captures it. The wrappers give the
        // four exports one signature, so they share the checks below.
        const std::pair<const char*, Body> kinds[] = {
            {"binary",
             [&](const SetupExportOptions& o, const ExportLog& l) { return moveExportedBinary(o, kindsText(out), l); }},
            {"logger",
             [&](const SetupExportOptions& o, const ExportLog& l) { return moveExportedFile(o, kindsText(out), l); }},
            {"raw",
             [&](const SetupExportOptions& o, const ExportLog& l) { return exportRawSetup(o, 3, kindsText(out), l); }},
            {"locked",
             [&](const SetupExportOptions& o, const ExportLog& l) {
                 LockedExportValues values;
                 values.sourceCopy = kindsText(source);
                 values.outputPath = kindsText(out);
                 return exportLockedSetup(o, values, l);
             }},
        };
        for (const auto& [name, body] : kinds) {
            SCOPED_TRACE(source + ": " + name);
            // A new log for each kind, so that a message from an earlier one cannot satisfy the
            // check.
            KindsLog log;
            EXPECT_EQ(body(options(source), log.sink()), kExportJobFailed);
            EXPECT_TRUE(log.has(1, failure));
            EXPECT_FALSE(log.has(3, "Exported to"));
            EXPECT_FALSE(std::filesystem::exists(out));
            // Names both sources, as both lie in the folder during every round.
            EXPECT_TRUE(folder_.others({junk, large}).empty());
        }
    }
}

TEST_F(SetupExportKindsTest, DefaultFileNameDropsEveryExtension)
{
    // The name is cut at its first dot, so demo.v2.zvs gives demo.bin and not demo.v2.bin. An
    // empty path, as for a setup not yet saved, falls back to Untitled.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"/setups/demo.zvs", "demo.bin"},
        {u"/setups/demo.v2.zvs", "demo.bin"},
        {u"", "Untitled.bin"},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(zarn::toUtf8(exportDefaultFileName(path, u"bin")), expected) << zarn::toUtf8(zarn::String(path));
}

TEST_F(SetupExportKindsTest, PlacingReplacesTheOldFileAndTakesTheTemporary)
{
    const std::string exported = folder_.file("export.tmp");
    const std::string chosen = folder_.file("chosen.bin");
    { std::ofstream(exported, std::ios::binary) << "new"; }
    { std::ofstream(chosen, std::ios::binary) << "old file"; }
    // The streams above are temporaries that close at the end of their statements, so both files
    // are complete on disk by now.
    EXPECT_TRUE(placeExportedFile(kindsText(exported), kindsText(chosen)));
    EXPECT_EQ(readBytes(chosen), (std::vector<uint8_t>{'n', 'e', 'w'}));
    // Placing takes the temporary over, so a second call with the same path finds nothing.
    EXPECT_FALSE(std::filesystem::exists(exported));

    // Nothing to place: the old file stays as it was.
    EXPECT_FALSE(placeExportedFile(kindsText(exported), kindsText(chosen)));
    EXPECT_EQ(readBytes(chosen).size(), 3u);
    // A target that cannot be written keeps the temporary file.
    { std::ofstream(exported, std::ios::binary) << "again"; }
    // The missing folder is not created, and keeping the temporary means the exported data is not
    // lost with the failed placing.
    EXPECT_FALSE(placeExportedFile(kindsText(exported), kindsText(folder_.file("missing/chosen.bin"))));
    EXPECT_TRUE(std::filesystem::exists(exported));
}

// The chosen file is replaced as a saved setup is: a link stays a link, the
// file keeps its mode, and a read-only one is refused with its reason.
TEST_F(SetupExportKindsTest, PlacingReplacesTheChosenFileAsASaveDoes)
{
    namespace fs = std::filesystem;
    const std::string exported = folder_.file("export.tmp");
    const std::string real = folder_.file("real.bin");
    const std::string chosen = folder_.file("chosen.bin");
    { std::ofstream(exported, std::ios::binary) << "new"; }
    { std::ofstream(real, std::ios::binary) << "old file"; }
    fs::permissions(real, static_cast<fs::perms>(0640));
    // The target is relative, so it is resolved from the link's own folder.
    fs::create_symlink("real.bin", chosen);
    EXPECT_TRUE(placeExportedFile(kindsText(exported), kindsText(chosen)));
    EXPECT_TRUE(fs::is_symlink(chosen));
    // Read through the real path: the new bytes must arrive in the file behind the link, not in a
    // file that took the link's place.
    EXPECT_EQ(readBytes(real), (std::vector<uint8_t>{'n', 'e', 'w'}));
    EXPECT_EQ(fs::status(real).permissions(), static_cast<fs::perms>(0640));

    { std::ofstream(exported, std::ios::binary) << "again"; }
    // On POSIX a rename needs write permission on the folder, not on the file it replaces, so a
    // read-only target has to be refused on purpose.
    fs::permissions(real, static_cast<fs::perms>(0444));
    // Cleared first so that an older error cannot pass for this one, and copied right after the
    // call because the checks that follow may change it.
    errno = 0;
    const bool placed = placeExportedFile(kindsText(exported), kindsText(chosen));
    const int error = errno;
    EXPECT_FALSE(placed);
    EXPECT_EQ(error, EACCES) << "the cause is there for the message";
    EXPECT_EQ(readBytes(real).size(), 3u);
    EXPECT_TRUE(fs::exists(exported));
}

TEST_F(SetupExportKindsTest, LockedNotesListOnlyTheHashesThatExist)
{
    // With no hashes there is no heading and no blank line, just the notes.
    LockedSetup none = LockedSetup::create();
    EXPECT_EQ(zarn::toUtf8(lockedSaveNotes(none, u"My notes")), "My notes");

    LockedSetup some = LockedSetup::create();
    some.setSourceMd5("abc");
    EXPECT_EQ(zarn::toUtf8(lockedSaveNotes(some, u"My notes")), "Source Setup MD5: abc\n\nMy notes");
    some.setSourceSha("def");
    // Each hash takes one line, and a blank line follows the last one even when the notes are
    // empty.
    EXPECT_EQ(zarn::toUtf8(lockedSaveNotes(some, u"")), "Source Setup MD5: abc\nSource Setup SHA: def\n\n");
}

TEST_F(SetupExportKindsTest, LockedSaveWritesTheNotesAndKeepsTheOldFileOnFailure)
{
    LockedSetup locked = LockedSetup::create();
    locked.setSetupName("Demo");
    const std::string chosen = folder_.file("demo.zvsp");
    // Returns 0 on success and an error code otherwise, the reverse of placeExportedFile's true
    // and false.
    ASSERT_EQ(saveLockedSetupWithNotes(locked, u"Line", kindsText(chosen)), 0u);
    Opalite5::Session reopened;
    ASSERT_EQ(reopenExportedStoreFile(kindsText(chosen), reopened), 0u);
    // Read from the file and not from the object in memory, which shows that the notes were really
    // written.
    EXPECT_EQ(zarn::toUtf8(LockedSetup(reopened).notes()), "Line");

    // The folder does not exist, so the save must report an error and not create it.
    EXPECT_NE(saveLockedSetupWithNotes(locked, u"Other", kindsText(folder_.file("missing/demo.zvsp"))), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder_.file("missing")));
}
