// The export run: its steps and messages, the clean-up of the working copy,
// and that a failing run leaves no file behind.

#include "PipelineFixture.h"

#include <opalite/ValueAccessors.h>

#include <export/locked/LockedSetup.h>
#include <export/texts/ExportItems.h>

#include "zarn/image/ImageReaders.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace PipelineFixture;
using namespace SetupBinaryFixture;

namespace {

// Each test drives the exporter from outside: it builds a setup in memory, saves it to the scratch
// folder, runs the export on that file, then checks the result, the caught messages, the working
// copy and the files left in the folder. googletest makes a new fixture object for each test, so
// folder and messages start empty there, but a test that runs several exports gathers their
// messages in one list.
class SetupBinaryExporterTest : public testing::Test {
protected:
    // Uses EXPECT because ASSERT needs a function returning void, so a failed save is recorded and
    // the test runs on with the path. A second save under the default name goes to the same file.
    std::string save(TestSetup& setup, const std::string& name = "setup.vxs")
    {
        const std::string path = folder.file(name);
        EXPECT_EQ(setup.session.saveToFile(zarn::fromUtf8(path.c_str())), 0u);
        return path;
    }

    // The logging steps need the logger's screen 0.
    static void addScreenZero(TestSetup& setup)
    {
        set<uint16_t>(add(setup.display, TID_SCREEN_PAGES), VID_IDNUM, 0);
    }

    ScratchFolder folder;
    // The export options hold a plain pointer to this, so it has to outlive the exporters. They
    // are locals of the test bodies and are gone before the fixture's members are destroyed.
    CaughtMessages messages;
};

// Outputs made here from one source differ in nothing but their name, which does not stop the
// merge: the clean-up test expects "First" and "Second" to end up as "First".
OP5_ITEM automaticOutput(TestSetup& setup, const char* name, OP5_ITEM source)
{
    OP5_ITEM output = setup.output(name, source);
    set<uint8_t>(output, VID_AUTO, 1);
    set<uint8_t>(output, VID_HX_MOD_TYPE, 1);
    return output;
}

// A reference entry to an output, as the merge reads them.
OP5_ITEM referOutput(OP5_ITEM owner, uint16_t rid, OP5_ITEM output)
{
    OP5_ITEM entry = refer(owner, rid, output);
    set<uint16_t>(entry, VID_REF, TID_OUTPUT);
    set<uint16_t>(entry, VID_RID, rid);
    return entry;
}

// Keeps the order in which the outputs stand under the display, so the expected lists depend on
// the order too.
std::vector<std::string> outputNames(const Opalite5::Session& session)
{
    std::vector<std::string> names;
    OP5_ITEM display = ExportItems::firstChild(session.root(), EQUIP_VX24);
    for (OP5_ITEM output : ExportItems::children(display, TID_OUTPUT))
        names.push_back(ExportItems::utf8(output, VID_NAME));
    return names;
}

} // namespace

TEST_F(SetupBinaryExporterTest, RunsTheStepsInOrderAndLeavesTheSourceAlone)
{
    TestSetup setup;
    setup.gauge(0, "Speed");
    const std::string source = save(setup);
    const std::vector<uint8_t> before = readBytes(source);

    SetupBinaryExporter exporter(optionsFor(folder, source, &messages));
    const ExportResult result = exporter.run();
    ASSERT_TRUE(result.ok()) << zarn::toUtf8(result.message);

    // The steps in the order their messages must appear. Other lines may come between them, as the
    // loop below compares positions and not the whole list.
    const std::vector<std::string> order{"Exporting setup: " + source,
                                         "Removing disabled channels...",
                                         "Optimizing setup...",
                                         "Removing unused/invalid items from setup...",
                                         "Fixup sensors...",
                                         "Screen cleanup...",
                                         "Converting / checking graphics...",
                                         "Exporting setup binary...",
                                         "Setup exported successfully."};
    // Starts at -1, the value indexOf gives for a missing line, so a missing line can never be
    // greater and fails. After that last is -1 again, and the next line is measured afresh instead
    // of failing along with it.
    int last = -1;
    for (const std::string& line : order) {
        const int at = messages.indexOf(line);
        EXPECT_GT(at, last) << line;
        last = at;
    }
    const SetupExportResult& files = exporter.result();
    EXPECT_EQ(files.binarySize, readBytes(zarn::toUtf8(files.binaryPath)).size());
    // Needed beside the size comparison: readBytes gives no bytes for a file that cannot be
    // opened, so a missing binary with a size of 0 would pass the line above.
    EXPECT_GT(files.binarySize, 0u);
    EXPECT_TRUE(files.logSetupPath.empty());
    EXPECT_EQ(readBytes(source), before);
}

// Three failures at different points: the open, the writing of the binary and the channel count.
// Each must give code 2, an empty binary path and a folder holding nothing but the source.
TEST_F(SetupBinaryExporterTest, FailuresLeaveNoFile)
{
    struct Case {
        const char* name;
        int pages;
        bool missing;
        int channels;
        const char* message;
    };
    // The case without a file has to stay first. The others save setup.vxs into the shared folder,
    // and the missing case passes an empty list of known files, so a setup saved earlier would
    // count as left behind.
    const Case cases[] = {
        {"no file", 1, true, 0, "Failed to open setup \""},
        {"no screen page", 0, false, 0, "Failed to export setup to \""},
        // The device file numbers its channels in 16 bits.
        {"too many channels", 1, false, 65536,
         "The setup has too many referenced channels for the device file: 65536 (at most 65535)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSetup setup(c.pages);
        if (c.channels)
            addChannelChain(setup, c.channels);
        const std::string source = c.missing ? folder.file("absent.vxs") : save(setup);
        SetupBinaryExporter exporter(optionsFor(folder, source, &messages));
        const ExportResult result = exporter.run();
        EXPECT_EQ(result.code, 2);
        // rfind with position 0 can match only at the very start, so this tests for a prefix. The
        // first two messages go on with a path that the table does not spell out.
        EXPECT_EQ(zarn::toUtf8(result.message).rfind(c.message, 0), 0u) << zarn::toUtf8(result.message);
        EXPECT_TRUE(exporter.result().binaryPath.empty());
        EXPECT_EQ(folder.others(c.missing ? std::vector<std::string>{} : std::vector<std::string>{source}),
                  std::vector<std::string>{});
    }
}

// A setup past the device file's channel limit is refused before the
// clean-up whenever the channels it certainly keeps are already too many;
// channels the clean-up removes or merges never refuse a setup that fits.
TEST_F(SetupBinaryExporterTest, ASetupThatCannotFitIsRefusedBeforeTheWork)
{
    // Each count adds one kind of channel or gauge to the chain. fits says whether the export
    // succeeds, early whether the refusal comes before the clean-up, and count is the number in
    // the refusal, left empty for setups that fit.
    struct Case {
        const char* name;
        int chain;
        int library;   // 1: the chain's first channel has a sensor library naming channels; 2: its second one does
        int disabled;  // gauges showing a disabled channel each
        int twins;     // gauges showing automatic channels that merge into one
        int single;    // gauges showing an automatic channel of their own
        int hidden;    // disabled gauges showing a channel of their own each
        int again;     // more gauges showing the chain's first channel
        bool byUuid;   // one more gauge showing a chain channel by its UUID
        bool nearer;   // a gauge showing a name a display channel and a disabled one on its page hold
        bool fits;
        bool early;
        const char* count;
    };
    // The limit is 65535, the largest 16-bit number. With twins, 65530 chain channels, the one
    // merged channel and the source they read make 65532, which fits, while eight unmerged ones
    // would make 65539. With a single automatic channel, 65535 plus that channel plus its source
    // gives the 65537 in the table.
    const Case cases[] = {
        {"at the limit", 65535, 0, 0, 0, 0, 0, 0, false, false, true, false, ""},
        {"one past the limit", 65536, 0, 0, 0, 0, 0, 0, false, false, false, true, "65536"},
        {"disabled channels go", 65535, 0, 8, 0, 0, 0, 0, false, false, true, false, ""},
        {"automatic twins merge", 65530, 0, 0, 8, 0, 0, 0, false, false, true, false, ""},
        // Automatic channels may merge: only the export's own count refuses
        // (the channel and the one it reads).
        {"past the limit through automatic channels", 65535, 0, 0, 0, 1, 0, 0, false, false, false, false, "65537"},
        // The writer never sees what disabled gauges show.
        {"disabled gauges go", 65535, 0, 0, 0, 0, 8, 0, false, false, true, false, ""},
        // A channel is numbered once however often and by whichever key it is shown.
        {"a channel shown again", 65535, 0, 0, 0, 0, 0, 8, false, false, true, false, ""},
        {"a channel shown by its UUID", 65535, 0, 0, 0, 0, 0, 0, true, false, true, false, ""},
        {"one past the limit, channels shown again", 65536, 0, 0, 0, 0, 0, 8, true, false, false, true, "65536"},
        // Of two channels of one name the gauge shows the one nearer to it,
        // here disabled: only the export's own count refuses.
        {"past the limit through the nearer of two channels", 65535, 0, 0, 0, 0, 0, 0, false, true, false, false,
         "65536"},
        // The sensor fix-up may copy channels of the kind an output's first
        // sensor library names: only the export's own count refuses.
        {"one past the limit, a sensor library names channels", 65536, 1, 0, 0, 0, 0, 0, false, false, false, false,
         "65536"},
        {"one past the limit, a second sensor library names channels", 65536, 2, 0, 0, 0, 0, 0, false, false, false,
         true, "65536"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The check for "Removing disabled channels..." below looks through all caught lines, so a
        // line from the case before would make an early refusal look late.
        messages.lines.clear();
        TestSetup setup;
        addChannelChain(setup, c.chain);
        // Present in each case but numbered only when a kept channel reads it: the case at the
        // limit holds 65535 chain channels and this one, and still fits.
        OP5_ITEM source = setup.output("Source");
        for (int i = 0; i < c.disabled; ++i) {
            OP5_ITEM output = setup.output(("Disabled " + std::to_string(i)).c_str(), source);
            set<uint8_t>(output, VID_ENABLED, 0);
            refer(setup.gauge(0, "Off"), 1, output);
        }
        for (int i = 0; i < c.twins; ++i)
            referOutput(setup.gauge(0, "Twin"), 1, automaticOutput(setup, ("Twin " + std::to_string(i)).c_str(), source));
        for (int i = 0; i < c.single; ++i) {
            OP5_ITEM output = automaticOutput(setup, ("Single " + std::to_string(i)).c_str(), source);
            set<uint8_t>(output, VID_HX_MOD_TYPE, 3);
            referOutput(setup.gauge(0, "Single"), 1, output);
        }
        for (int i = 0; i < c.hidden; ++i) {
            OP5_ITEM gauge = setup.gauge(0, "Hidden");
            set<uint8_t>(gauge, VID_ENABLED, 0);
            refer(gauge, 1, setup.output(("Hidden " + std::to_string(i)).c_str()));
        }
        // The chain was added before "Source", so the first output is "Channel 0", the one the
        // chain's gauge shows. Adding other outputs ahead of the chain would move the cases below
        // to another channel.
        OP5_ITEM first = ExportItems::firstChild(setup.display, TID_OUTPUT);
        // The add stands in the if's initializer, so it runs in each round, while the condition
        // holds only in the last. With 2 the first library names nothing and the second names
        // channels, which must not hold back the early refusal; with 1 the sole library names them
        // and does.
        for (int i = 0; i < c.library; ++i)
            if (OP5_ITEM library = add(first, TID_SENSOR_LIBRARY); i + 1 == c.library)
                set<uint16_t>(library, VID_REF, TID_OUTPUT);
        for (int i = 0; i < c.again; ++i)
            refer(setup.gauge(0, "Again"), 1, first);
        // The reference made here goes by the UUID where the others go by name. Both lead to
        // "Channel 0", so the total has to stay the same: 65535 still fits, and 65536 is not
        // counted as 65537.
        if (c.byUuid) {
            setText(first, VID_UUID_STR, "{0b5e1c3a-52d4-4c7e-9a61-3f0d2b8e7c14}");
            OP5_createReference(setup.gauge(0, "By UUID"), 1, VID_UUID_STR, first);
        }
        // Two channels are called "Twin", an enabled one on the display and a disabled one on the
        // gauge's page. The expected 65536 is the chain's 65535 plus one.
        if (c.nearer) {
            setup.output("Twin");
            OP5_ITEM nearer = add(setup.pages.front(), TID_OUTPUT);
            setText(nearer, VID_NAME, "Twin");
            set<uint8_t>(nearer, VID_ENABLED, 0);
            OP5_ITEM gauge = setup.gauge(0, "Nearer");
            refer(gauge, 1, nearer);
            // The case rests on the lookup finding the page's channel first. If it found the
            // display's, the setup would be a plain one past the limit and would test nothing
            // about nearness.
            ASSERT_EQ(OP5_getReference(gauge, 1), nearer);
        }
        const std::string path = save(setup, std::string(c.name) + ".vxs");
        SetupBinaryExporter exporter(optionsFor(folder, path, &messages));
        // A setup refused before the work is counted from its file, before
        // anything is opened.
        if (c.early) {
            // Asked before run(), so the answer comes from the file alone. std::stoul throws on an
            // empty text, which the setups that fit have as their count, so it must stay inside
            // this branch.
            EXPECT_EQ(exporter.channelsCertainlyReferencedInFile(), std::optional<size_t>(std::stoul(c.count)));
        }
        const ExportResult result = exporter.run();
        EXPECT_EQ(result.ok(), c.fits) << zarn::toUtf8(result.message);
        // This message belongs to the first clean-up step, so its absence shows that the refusal
        // came before that work, and its presence that the export got past the early count.
        EXPECT_EQ(messages.has("Removing disabled channels..."), !c.early);
        if (c.fits) {
            const Frame frame = readFrame(readBytes(zarn::toUtf8(exporter.result().binaryPath)));
            EXPECT_LE(frame.entries, 65535u);
            // The lower bound catches a binary that lost channels: the smallest fitting case has
            // 65532, the others 65535.
            EXPECT_GE(frame.entries, 65530u);
        } else {
            EXPECT_EQ(zarn::toUtf8(result.message),
                      std::string("The setup has too many referenced channels for the device file: ") + c.count +
                          " (at most 65535).");
            EXPECT_TRUE(exporter.result().binaryPath.empty());
        }
    }
}

// A damaged file reports the damage as it always did, also when it is past
// the channel limit: the count from the file never hides what the open finds.
// What the open does not read (a value large enough to stay on disk) is not
// found before the refusal.
TEST_F(SetupBinaryExporterTest, ADamagedFilePastTheLimitStillReportsTheDamage)
{
    // A null message means that the refusal for too many channels is expected; otherwise the text
    // is the start of the failure to open, completed with the path.
    struct Case {
        const char* name;
        uint32_t imageSize;
        bool inStructure;  // else in the payload
        const char* message;
    };
    const std::string refused = "The setup has too many referenced channels for the device file: 65536 (at most 65535).";
    const Case cases[] = {
        {"undamaged", 5000, false, nullptr},
        {"a damaged image", 5000, false, "Failed to open setup \""},
        {"a damaged structure", 5000, true, "Failed to open setup \""},
        {"a damaged image that stays on disk", 70000, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSetup setup;
        addChannelChain(setup, 65536);
        OP5_ITEM stream = add(add(setup.display, TID_BITMAP), TID_GRAPHIC_STREAM);
        const std::vector<uint8_t> image(c.imageSize, 0x5a);
        ASSERT_EQ(OP5_setValue(stream, VID_DATA, image.data(), c.imageSize), 0u);
        const std::string path = save(setup, std::string(c.name) + ".vxs");
        std::vector<uint8_t> bytes = readBytes(path);
        uint64_t payloadSize = 0;
        std::memcpy(&payloadSize, bytes.data() + 32, sizeof payloadSize);
        // The offsets used below hold only while the image is the sole payload. Were anything else
        // stored there, the flipped bit would land elsewhere and the case would test another kind
        // of damage.
        ASSERT_EQ(payloadSize, c.imageSize);
        // The undamaged case has neither a message nor a large image and is left as saved. For
        // 5000 bytes the flipped bit is at 96 + 2500 = 2596 in the image or 96 + 5000 + 20 = 5116
        // in the structure; for 70000 bytes it is at 35096. Flipping a bit always changes the byte
        // and keeps the file's length.
        if (c.message || c.imageSize > 65536) {
            // The image is the only payload; the structure follows it.
            bytes.at(c.inStructure ? 96 + payloadSize + 20 : 96 + c.imageSize / 2) ^= 0x01;
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before the exporter reads the file.
            std::ofstream(path, std::ios::binary | std::ios::trunc)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        SetupBinaryExporter exporter(optionsFor(folder, path, &messages));
        const ExportResult result = exporter.run();
        EXPECT_EQ(result.code, 2);
        if (c.message)
            EXPECT_EQ(zarn::toUtf8(result.message), std::string(c.message) + path + "\"");
        else
            EXPECT_EQ(zarn::toUtf8(result.message), refused);
        EXPECT_TRUE(exporter.result().binaryPath.empty());
    }
}

// The binary is written before the log setup; a failing log setup takes it along.
TEST_F(SetupBinaryExporterTest, FailingLogSetupRemovesTheBinary)
{
    TestSetup setup;
    addScreenZero(setup);
    const std::string source = save(setup);
    SetupExportOptions options = optionsFor(folder, source, &messages);
    options.logging = true;
    int calls = 0;
    const std::string binary = folder.file("binary.tmp");
    const std::string nowhere = folder.file("missing/log.tmp");
    // The first name asked for is the binary's, the second the log setup's. The second lies in a
    // folder that was never made, so the log setup cannot be written while the binary already can.
    options.tempFileName = [&] { return zarn::fromUtf8((++calls == 1 ? binary : nowhere).c_str()); };
    SetupBinaryExporter exporter(options);
    const ExportResult result = exporter.run();
    EXPECT_EQ(result.code, 2);
    EXPECT_EQ(zarn::toUtf8(result.message), "Failed to save log setup to \"" + nowhere + "\".");
    EXPECT_EQ(folder.others({source}), std::vector<std::string>{});
}

// Here the failure is an exception from the caller's own name function, not a result code. It has
// to reach the caller, and the binary written before it still has to go.
TEST_F(SetupBinaryExporterTest, ThrowAfterWritingRemovesTheBinary)
{
    TestSetup setup;
    addScreenZero(setup);
    const std::string source = save(setup);
    SetupExportOptions options = optionsFor(folder, source, &messages);
    options.logging = true;
    int calls = 0;
    options.tempFileName = [&] {
        if (++calls > 1)
            throw std::runtime_error("no more names");
        return zarn::fromUtf8(folder.file("binary.tmp").c_str());
    };
    {
        // The inner block destroys the exporter before the folder is looked at, so the test holds
        // whether the file is removed while the exception passes or by the destructor.
        SetupBinaryExporter exporter(options);
        EXPECT_THROW(exporter.run(), std::runtime_error);
    }
    EXPECT_EQ(folder.others({source}), std::vector<std::string>{});
}

TEST_F(SetupBinaryExporterTest, LockedSetupCopiesItsStoredBinary)
{
    LockedSetup empty = LockedSetup::create();
    const std::string emptySource = folder.file("empty.vxl");
    ASSERT_EQ(empty.save(zarn::fromUtf8(emptySource.c_str())), 0u);
    // The same options serve both runs with only the source path changed. The counter behind the
    // temporary names is shared by copies of the function, so the second run goes on numbering
    // instead of starting again at 1.
    SetupExportOptions options = optionsFor(folder, emptySource, &messages);
    options.logging = true;
    SetupBinaryExporter failing(options);
    EXPECT_EQ(zarn::toUtf8(failing.run().message), "Failed to extract setup data from locked setup");
    // The failed exporter is still alive here, so the file must already be gone when run()
    // returns, not just after destruction.
    EXPECT_EQ(folder.others({emptySource}), std::vector<std::string>{});

    LockedSetup locked = LockedSetup::create();
    const std::vector<uint8_t> binary{'V', 'X', '9', '9', 1, 2, 3};
    locked.setSetupBinary(binary);
    const std::string source = folder.file("locked.vxl");
    ASSERT_EQ(locked.save(zarn::fromUtf8(source.c_str())), 0u);
    options.sourcePath = zarn::fromUtf8(source.c_str());
    SetupBinaryExporter exporter(options);
    ASSERT_TRUE(exporter.run().ok());
    EXPECT_EQ(readBytes(zarn::toUtf8(exporter.result().binaryPath)), binary);
    // Logging is on in these options, yet a locked setup gives no log setup, as its stored binary
    // is copied without going through the clean-up.
    EXPECT_TRUE(exporter.result().logSetupPath.empty());
    EXPECT_FALSE(messages.has("Screen cleanup..."));
}

TEST_F(SetupBinaryExporterTest, CleanupRemovesDisabledAndInvalidOutputsAndMergesDuplicates)
{
    TestSetup setup;
    OP5_ITEM scalar = add(setup.display, TID_SCALAR);
    setText(scalar, VID_NAME, "Raw");
    OP5_ITEM off = setup.output("Off", scalar);
    set<uint8_t>(off, VID_ENABLED, 0);
    // "First" and "Second" read the same source with the same settings, so the later one merges
    // into the earlier. "User" refers to both and the gauge to "Second" alone, so the merge has
    // references to redirect.
    OP5_ITEM first = automaticOutput(setup, "First", scalar);
    OP5_ITEM second = automaticOutput(setup, "Second", scalar);
    OP5_ITEM user = setup.output("User", scalar);
    referOutput(user, 1, first);
    referOutput(user, 2, second);
    referOutput(setup.gauge(0, "Dial"), 1, second);
    OP5_ITEM maths = add(setup.display, TID_MATHS);
    setText(maths, VID_NAME, "Maths");
    OP5_ITEM broken = setup.output("Broken", maths);
    OP5_ITEM gone = setup.output("Gone", scalar);
    referOutput(broken, 1, gone);
    // Reads "Broken", which is itself invalid, so the removal has to carry on along the
    // references: once "Broken" goes, this one has nothing to read either.
    OP5_ITEM follower = setup.output("Follower", maths);
    referOutput(follower, 1, broken);
    // Deleted after "Broken" refers to it, as the reference needs an existing item when it is
    // made. The saved file then holds a reference that leads nowhere.
    OP5_deleteItem(gone);
    const std::string source = save(setup);

    SetupBinaryExporter exporter(optionsFor(folder, source, &messages));
    ASSERT_TRUE(exporter.run().ok());
    // "User" stays although no gauge shows it: this clean-up drops disabled, invalid and merged
    // outputs, not ones that are merely not shown.
    EXPECT_EQ(outputNames(exporter.workingCopy()), (std::vector<std::string>{"First", "User"}));
    EXPECT_TRUE(messages.has("Setup export: Removed disabled output: Off"));
    EXPECT_TRUE(messages.has("Setup export: Removed invalid output: Broken"));
    EXPECT_TRUE(messages.has("Setup export: Removed invalid output: Follower"));
    OP5_ITEM display = ExportItems::firstChild(exporter.workingCopy().root(), EQUIP_VX24);
    OP5_ITEM kept = ExportItems::children(display, TID_OUTPUT).at(1);
    // Reference 2 of "User" pointed to "Second" before the export; it must have been moved to the
    // kept channel and not dropped.
    EXPECT_EQ(ExportItems::utf8(ExportItems::reference(kept, 2), VID_NAME), "First");
}

// A damaged file whose channels refer to each other in a ring: every walk
// along reference 1 ends.
TEST_F(SetupBinaryExporterTest, ReferenceRingsEnd)
{
    TestSetup setup;
    OP5_ITEM scalar = add(setup.display, TID_SCALAR);
    setText(scalar, VID_NAME, "Raw");
    // Pass-through outputs in a ring, shown by a placeholder gauge.
    OP5_ITEM a = setup.output("A", scalar);
    OP5_ITEM b = setup.output("B", scalar);
    set<uint8_t>(a, VID_HX_MOD_TYPE, 2);
    set<uint8_t>(b, VID_HX_MOD_TYPE, 2);
    refer(a, 1, b);
    refer(b, 1, a);
    OP5_ITEM placeholder = setup.gauge(0, "Label");
    set<uint16_t>(placeholder, VID_GAUGE, 6);
    setText(placeholder, VID_FORMAT, "@name");
    referOutput(placeholder, 66, a);
    // Automatic outputs in rings, twice the same, so the merge walks them.
    OP5_ITEM c = automaticOutput(setup, "C", scalar);
    OP5_ITEM d = automaticOutput(setup, "D", scalar);
    // C reads D and D reads C, and E and F repeat the pattern. As the rings look alike, comparing
    // them for a merge leads round and round unless the walk stops by itself.
    referOutput(c, 1, d);
    referOutput(d, 1, c);
    OP5_ITEM e = automaticOutput(setup, "E", scalar);
    OP5_ITEM f = automaticOutput(setup, "F", scalar);
    referOutput(e, 1, f);
    referOutput(f, 1, e);
    referOutput(setup.gauge(0, "One"), 1, c);
    referOutput(setup.gauge(0, "Two"), 1, e);
    const std::string source = save(setup);

    SetupBinaryExporter exporter(optionsFor(folder, source, &messages));
    // That run() returns at all is the main check here: a walk that kept following the ring would
    // hang the test.
    ASSERT_TRUE(exporter.run().ok());
    // The placeholder found no channel and stays as it was.
    OP5_ITEM display = ExportItems::firstChild(exporter.workingCopy().root(), EQUIP_VX24);
    // The placeholder was added before the gauges "One" and "Two", so it is the first on the page.
    OP5_ITEM label = ExportItems::children(ExportItems::firstChild(display, TID_SCREEN_PAGES), TID_GAUGE).at(0);
    EXPECT_EQ(ExportItems::number<uint16_t>(label, VID_GAUGE), 6);
}

TEST_F(SetupBinaryExporterTest, PlaceholderGaugesBecomeFixedTexts)
{
    TestSetup setup;
    OP5_ITEM scalar = add(setup.display, TID_SCALAR);
    setText(scalar, VID_NAME, "Pressure");
    setText(scalar, VID_INPUT_UNITS, "bar");
    OP5_ITEM oil = setup.output("Oil", scalar);
    OP5_ITEM temperature = setup.output("Water", scalar);
    // "Water" has units of its own, and the text gets a degree sign before the C. "Oil" has none
    // and falls back to the "bar" of the scalar it reads.
    setText(temperature, VID_UNITS, "C");
    struct Case {
        const char* format;
        OP5_ITEM channel;
        const char* text;
    };
    // The literal for the degree sign is split before the C, since C is a hexadecimal digit and
    // would otherwise be read as part of the escape. An unknown format gives the text "!FORMAT"
    // and does not fail the export.
    const Case cases[] = {{"@name", oil, "Oil"},
                          {"@units", oil, "bar"},
                          {"@units", temperature, "\xC2\xB0" "C"},
                          {"@other", oil, "!FORMAT"}};
    for (const Case& c : cases) {
        OP5_ITEM gauge = setup.gauge(0, c.format);
        set<uint16_t>(gauge, VID_GAUGE, 6);
        setText(gauge, VID_FORMAT, c.format);
        // Reference 66 is the one that names the channel for the text. Reference 1 is added so
        // that each gauge starts with two, of which one must be left after the change.
        referOutput(gauge, 66, c.channel);
        referOutput(gauge, 1, c.channel);
    }
    const std::string source = save(setup);
    SetupBinaryExporter exporter(optionsFor(folder, source, &messages));
    ASSERT_TRUE(exporter.run().ok());
    OP5_ITEM display = ExportItems::firstChild(exporter.workingCopy().root(), EQUIP_VX24);
    const auto gauges = ExportItems::children(ExportItems::firstChild(display, TID_SCREEN_PAGES), TID_GAUGE);
    // Stops the test on a wrong count, because the loop uses the gauge's position as an index into
    // cases. Gauges keep the order in which they were added.
    ASSERT_EQ(gauges.size(), 4u);
    for (size_t i = 0; i < gauges.size(); ++i) {
        SCOPED_TRACE(cases[i].format);
        EXPECT_EQ(ExportItems::number<uint16_t>(gauges[i], VID_GAUGE), 7);
        EXPECT_EQ(zarn::toUtf8(Opalite5::getStringValue(gauges[i], VID_VARSTR)), cases[i].text);
        EXPECT_EQ(ExportItems::children(gauges[i], TID_REFERENCE).size(), 1u);
    }
}

TEST_F(SetupBinaryExporterTest, ScreenCleanupAndPageJumps)
{
    TestSetup setup(4);
    set<uint16_t>(setup.display, VID_DISPLAY_TYPE, 8);
    set<uint8_t>(setup.pages[2], VID_ENABLED, 0);
    setup.gauge(2, "Hidden");
    OP5_ITEM offGauge = setup.gauge(0, "Off gauge");
    set<uint8_t>(offGauge, VID_ENABLED, 0);
    struct Jump {
        uint16_t target;
        uint16_t expected;
    };
    // Screens count from 1 and the third is disabled. A jump to 3 goes on to the next enabled
    // screen, 4; a jump to 6 is past the four screens and goes to 1; a jump to 2 stays.
    const Jump jumps[] = {{3, 4}, {6, 1}, {2, 2}};
    for (const Jump& jump : jumps) {
        OP5_ITEM event = add(setup.pages[0], TID_KEYPAD_EVENT);
        set<uint8_t>(event, VID_EVENT_TYPE, 6);
        set<uint16_t>(event, VID_COUNT, jump.target);
    }
    add(setup.pages[2], TID_KEYPAD_EVENT);
    const std::string source = save(setup);

    SetupBinaryExporter exporter(optionsFor(folder, source, &messages));
    ASSERT_TRUE(exporter.run().ok());
    EXPECT_TRUE(messages.has("Setup export: Disabling screen: 3"));
    EXPECT_TRUE(messages.has("Setup export: Removed disabled gauge: Off gauge"));
    OP5_ITEM display = ExportItems::firstChild(exporter.workingCopy().root(), EQUIP_VX24);
    const auto pages = ExportItems::children(display, TID_SCREEN_PAGES);
    // The disabled screen is emptied but not removed, so the screens after it keep their numbers
    // and the jumps stay right.
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_TRUE(ExportItems::children(pages[2], TID_GAUGE).empty());
    EXPECT_TRUE(ExportItems::children(pages[2], TID_KEYPAD_EVENT).empty());
    EXPECT_TRUE(ExportItems::children(pages[0], TID_GAUGE).empty());
    const auto events = ExportItems::children(pages[0], TID_KEYPAD_EVENT);
    ASSERT_EQ(events.size(), 3u);
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(ExportItems::number<uint16_t>(events[i], VID_COUNT), jumps[i].expected) << i;
}

// Pictures are dithered and re-encoded only for the display types that smooth
// them; every other type gets a kept PNG byte for byte.
TEST_F(SetupBinaryExporterTest, OnlySmoothingDisplaysReencodeKeptPngs)
{
    // The colours rise with the position: red reaches 39 * 6 = 234 and green 29 * 8 = 232, so
    // neither wraps round in a byte.
    zarn::image::RgbaImage image(40, 30, false);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, static_cast<uint8_t>(x * 6), static_cast<uint8_t>(y * 8), 77);
    const std::vector<uint8_t> png = zarn::image::writePng(image);
    // Tries the types 0 to 24 and also 65535, the largest value the field can hold, so that a type
    // far outside the range is covered too.
    std::vector<uint16_t> types{65535};
    for (uint16_t type = 0; type <= 24; ++type)
        types.push_back(type);
    for (const uint16_t type : types) {
        SCOPED_TRACE(type);
        TestSetup setup;
        set<uint16_t>(setup.display, VID_DISPLAY_TYPE, type);
        Opalite5::insertData(add(setup.display, TID_BITMAP), static_cast<uint32_t>(png.size()), png.data());
        const std::string source = save(setup, "setup-" + std::to_string(type) + ".vxs");
        SetupExportOptions options = optionsFor(folder, source, &messages);
        options.keepPng = true;
        SetupBinaryExporter exporter(options);
        ASSERT_TRUE(exporter.run().ok());
        OP5_ITEM display = ExportItems::firstChild(exporter.workingCopy().root(), EQUIP_VX24);
        const auto bitmaps = ExportItems::children(display, TID_BITMAP);
        ASSERT_EQ(bitmaps.size(), 1u);
        const std::vector<uint8_t> stored = Opalite5::getData(bitmaps.front(), VID_DATA);
        const bool smooths = type == 8 || type == 18 || type == 20;
        // Checks both ways: the smoothing types must change the bytes, the others must not change
        // any. Reading the stored data as PNG below shows that a re-encoded picture is still one
        // and keeps its width.
        EXPECT_EQ(stored == png, !smooths);
        EXPECT_EQ(zarn::image::readPng(stored).width(), 40);
    }
}

TEST_F(SetupBinaryExporterTest, InstalledExportIsCalledThroughThePoint)
{
    EXPECT_FALSE(installedSetupExport());
    installSetupExport(exportSetupBinary);
    const SetupExportFunction function = installedSetupExport();
    // The installed function is shared by the whole process, so it is taken out again before the
    // first check that can end the test. The copy fetched above stays callable.
    installSetupExport({});
    ASSERT_TRUE(function);
    const SetupExportRun run = function(optionsFor(folder, folder.file("absent.vxs"), &messages));
    EXPECT_EQ(run.code, 2);
    EXPECT_EQ(zarn::toUtf8(run.options.sourcePath), folder.file("absent.vxs"));
}

// The display plays the animation from the gauge's own bytes: the binary
// carries them whole.
TEST_F(SetupBinaryExporterTest, AnimationGaugesCarryTheirBytesIntoTheBinary)
{
    TestSetup setup;
    OP5_ITEM animation = setup.gauge(0, "Flag");
    set<uint16_t>(animation, VID_GAUGE, 35);
    std::vector<uint8_t> bytes{'G', 'I', 'F', '8', '9', 'a'};
    // The factor 37 is odd, so the low byte runs through all 256 values before it repeats: 11, 48,
    // 85 and so on. With the six bytes in front this makes 606, a pattern that will hardly occur
    // in the binary by chance.
    for (int i = 0; i < 600; ++i)
        bytes.push_back(static_cast<uint8_t>((i * 37 + 11) & 0xff));
    Opalite5::insertData(animation, static_cast<uint32_t>(bytes.size()), bytes.data());
    const std::string source = save(setup);
    SetupBinaryExporter exporter(optionsFor(folder, source, &messages));
    const ExportResult result = exporter.run();
    ASSERT_TRUE(result.ok()) << zarn::toUtf8(result.message);
    const std::vector<uint8_t> binary = readBytes(zarn::toUtf8(exporter.result().binaryPath));
    // The search needs the 606 bytes in one unbroken piece, so splitting, packing or shortening
    // them would fail, as would an empty binary.
    EXPECT_NE(std::search(binary.begin(), binary.end(), bytes.begin(), bytes.end()), binary.end());
}
