// The document frame and its two entries: the fixtures of every display
// family round trip, the root and its attributes, damaged and hostile
// documents, and what the files on disk go through.

#include "ExchangeTestSupport.h"

#include <export/exchange/SetupXmlExchange.h>

#include <channels/logger/LoggerSetup.h>
#include <screens/pages/ScreenPartsFactory.h>

#include <setup/document/SetupModel.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/os/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using namespace exchangetest;

// Runs whole setup documents through exportDisplaySetupXml and importDisplaySetupXml, by way of
// memory, a stream and files on disk, and compares the text, the setup and the log that come out.
// Most tests use importText, which returns the log and leaves the setup it made in the fixture's
// `imported`; that member is replaced by the next import and is null after a refusal, so it is
// checked before it is used. Two outcomes are kept apart throughout: a document that cannot give a
// setup yields null and one error, while a fault in one part yields a setup and a log line. The
// parameterised suites feed in the family fixtures, refused texts and damaged files, and the
// single tests build their own input.
class SetupXmlDocumentTest : public ExchangeTest {};

class FamilyFixtureTest : public ExchangeTest, public ::testing::WithParamInterface<Family> {};

// The builder's setup exported gives the stored fixture; the fixture read
// and written again gives itself, apart from the two file names.
TEST_P(FamilyFixtureTest, ExportImportExportGivesTheSameDocument)
{
    const Family family = GetParam();
    // The builder gets the test's own directory as well as the display type, so what it writes for
    // the setup stays out of the fixtures.
    const std::shared_ptr<SetupModel> built = buildFamilySetup(family.type, dir().string());
    SetupExchangeLog exportLog;
    const std::string exported = exportText(*built, &exportLog);
    EXPECT_TRUE(exportLog.empty()) << ::testing::PrintToString(texts(exportLog));
    const std::string stored = fixturePath(std::string(family.file) + ".xml");
    // Only the presence of the variable counts, so even an empty value rewrites the fixture. The
    // new text is stored before it is read back, which means the comparison of export and fixture
    // below cannot fail in such a run.
    if (std::getenv("VANTIC_REGENERATE_EXCHANGE") != nullptr)
        std::ofstream(stored, std::ios::binary) << exported;
    const std::string fixture = readText(stored);
    ASSERT_FALSE(fixture.empty()) << stored;
    EXPECT_SAME_DOCUMENT(exported, fixture);

    // The import receives the address of this local history. It is declared before the setup, so
    // it is destroyed after it, and the setup is detached from it at the end of the test.
    zarn::CommandHistory history;
    auto [setup, log] = importDisplaySetupXml(zarn::fromUtf8(stored), &history);
    ASSERT_TRUE(setup) << ::testing::PrintToString(texts(log));
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
    EXPECT_SAME_DOCUMENT(exportText(*setup), fixture);
    // One step, and a setup with no file of its own that must be saved.
    ASSERT_EQ(history.entryCount(), 1u);
    // The import as a whole is one undo entry under this text, however many channels, pages and
    // graphics it created.
    EXPECT_EQ(zarn::toUtf8(history.entryCommand(0)->text()), "Import Setup");
    EXPECT_TRUE(setup->path().empty());
    EXPECT_TRUE(setup->isModified());
    EXPECT_EQ(setup->displayTypeInfo().type, family.type);
    // The setup must not keep a pointer to the history once this function's locals go.
    setup->setUndoHandler(nullptr);
}

// The file stem becomes the test's name. GoogleTest accepts only letters, digits and underscores
// there and wants each name once, so a new family's stem has to keep to that.
INSTANTIATE_TEST_SUITE_P(Families, FamilyFixtureTest, ::testing::ValuesIn(families()),
                         [](const ::testing::TestParamInfo<Family>& info) { return std::string(info.param.file); });

// Looks at the change count as well as the modified flag: a change made and taken back during the
// export could leave the flag clear but would still move the count.
TEST_F(SetupXmlDocumentTest, ExportLeavesTheSetupAsItWas)
{
    const std::shared_ptr<SetupModel> setup = buildFamilySetup(20, dir().string());
    const zarn::String path = at("saved.zcw43.zvs");
    // Saving first gives a setup that is not modified; otherwise the flag could already be set and
    // would prove nothing about the export.
    ASSERT_TRUE(setup->saveAs(path));
    ASSERT_FALSE(setup->isModified());
    const uint64_t before = setup->changeCount();
    exportDisplaySetupXml(*setup, at("out.xml"));
    EXPECT_FALSE(setup->isModified());
    EXPECT_EQ(setup->changeCount(), before);
}

// Type 4 is written under its model name VX34, with its screen size of 800 by 480. The search text
// spans the whole start tag, so the order of the attributes is fixed too.
TEST_F(SetupXmlDocumentTest, RootCarriesModelFilesAndScreenSize)
{
    const std::shared_ptr<SetupModel> setup = newSetup(4);
    const std::string text = exportText(*setup);
    // A setup never saved names no original file, and says so.
    EXPECT_NE(text.find("<display_setup type=\"VX34\" OriginalFilename=\"\" XMLFilename=\"exchange.xml\" "
                        "screen_width=\"800\" screen_height=\"480\">"),
              std::string::npos)
        << text.substr(0, 300);
    // The same setup is exported again after a save, and the attribute that was empty must now
    // hold the full path.
    const zarn::String path = at("saved.vx34.zvs");
    ASSERT_TRUE(setup->saveAs(path));
    EXPECT_NE(exportText(*setup).find("OriginalFilename=\"" + zarn::toUtf8(path) + "\""), std::string::npos);
}

TEST_F(SetupXmlDocumentTest, ModelNameIsReadIgnoringCase)
{
    // All three spellings must lead to display type 1, and a spelling other than the usual one
    // must not cost a log line.
    for (const char* type : {"VX24", "vx24", "Vx24"}) {
        const SetupExchangeLog log = importText(document(type, ""));
        ASSERT_TRUE(imported) << type;
        EXPECT_EQ(imported->displayTypeInfo().type, 1) << type;
        EXPECT_TRUE(log.empty()) << type;
    }
}

// The error holds just the start of the expected line. What follows, such as the parser's own
// reason or the file's name, is left open by the prefix comparison in the test.
struct RefusedDocument {
    const char* name;
    std::string xml;
    std::string error;
};

class RefusedDocumentTest : public ExchangeTest, public ::testing::WithParamInterface<RefusedDocument> {};

// Exactly one error, naming the file, and no setup; nothing escapes.
TEST_P(RefusedDocumentTest, GivesOneErrorAndNoSetup)
{
    SetupExchangeLog log;
    // The log is declared outside the macro so that it outlives the statement. An exception would
    // be reported here, and the size check after it would then stop the test on the empty log.
    EXPECT_NO_THROW(log = importText(GetParam().xml));
    EXPECT_FALSE(imported);
    ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(texts(log));
    // Cuts the logged line to the length of the expected start, so a shorter line fails and a
    // longer one passes if it begins alike.
    EXPECT_EQ(texts(log)[0].substr(0, GetParam().error.size()), GetParam().error);
    // Checked apart from the prefix because several expected starts end before the place where the
    // file is named.
    EXPECT_NE(texts(log)[0].find("\"exchange.xml\""), std::string::npos) << texts(log)[0];
}

// MissingRoot is well-formed XML with another root, and the empty text is answered the same way,
// not as a parse error. NoModel shows two spaces where the missing model's name would stand. The
// last two cases differ in when the bad reference is met: in the type, before the model is known,
// or in the notes, when the setup is already being read; the wording of the error follows from
// that.
INSTANTIATE_TEST_SUITE_P(
    Documents, RefusedDocumentTest,
    ::testing::Values(
        RefusedDocument{"MissingRoot", "<?xml version=\"1.0\"?><setup type=\"VX24\"/>",
                        "ERROR: Not a valid display setup file"},
        RefusedDocument{"UnknownModel", document("VX99", ""),
                        "ERROR: Display type VX99 not recognised by this version of Vantic Studio"},
        RefusedDocument{"NoModel", "<display_setup/>", "ERROR: Display type  not recognised"},
        RefusedDocument{"NotXml", "PK\x03\x04 this is a zip file", "ERROR: \"exchange.xml\" is not an XML document: "},
        RefusedDocument{"Truncated", "<display_setup type=\"VX24\"><channels><channel>",
                        "ERROR: \"exchange.xml\" is not an XML document: "},
        RefusedDocument{"Empty", "", "ERROR: Not a valid display setup file"},
        // The model's name cannot be read: a reference to no entity.
        RefusedDocument{"TypeThatIsNoText", "<display_setup type=\"&x\"/>",
                        "ERROR: \"exchange.xml\" is not a valid display setup file: "},
        RefusedDocument{"NotesThatAreNoText", document("VX24", "<notes>&x;</notes>"),
                        "ERROR: \"exchange.xml\" could not be imported: "}),
    [](const ::testing::TestParamInfo<RefusedDocument>& info) { return std::string(info.param.name); });

// The damaged and hostile files beside the fixtures, read from disk: a
// document that cannot give a setup names the file or the fault in its one
// error; one that can gives the setup and files what it left out.
struct DamagedFile {
    const char* file;
    // True where a setup comes back in spite of the logged faults: bad-base64.xml loses its
    // graphic and keeps the setup, whereas truncated.xml gives none.
    bool setup;
    // Each line of the log starts so; "%0" stands for the file's path.
    std::vector<std::string> lines;
};

class DamagedFileTest : public ExchangeTest, public ::testing::WithParamInterface<DamagedFile> {};

TEST_P(DamagedFileTest, IsRefusedOrReadWithItsFaultsLogged)
{
    const std::string path = fixturePath(std::string("damaged/") + GetParam().file);
    auto [setup, log] = importDisplaySetupXml(zarn::fromUtf8(path));
    EXPECT_EQ(static_cast<bool>(setup), GetParam().setup);
    const std::vector<std::string> lines = texts(log);
    // An assertion that ends the test, because the loop below uses one index for both lists.
    ASSERT_EQ(lines.size(), GetParam().lines.size()) << ::testing::PrintToString(lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string expected = GetParam().lines[i];
        // Replaces the first mark only, so an expected line can name the path once. A line without
        // the mark, such as the one for bad-png.xml, is compared as it stands.
        if (const size_t at = expected.find("%0"); at != std::string::npos)
            expected.replace(at, 2, path);
        // As with the refused texts, only the start is compared; an expected line that ends in a
        // colon leaves the reason after it open.
        EXPECT_EQ(lines[i].substr(0, expected.size()), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Values(
        DamagedFile{"not-xml.xml", false, {"ERROR: \"%0\" is not an XML document: "}},
        DamagedFile{"truncated.xml", false, {"ERROR: \"%0\" is not an XML document: "}},
        DamagedFile{"no-root.xml", false, {"ERROR: Not a valid display setup file: \"%0\" has no display_setup element"}},
        DamagedFile{"unknown-type.xml", false,
                    {"ERROR: Display type VX99 not recognised by this version of Vantic Studio: \"%0\""}},
        DamagedFile{"bad-base64.xml", true, {"ERROR: Error loading graphic 'bad64.png': "}},
        DamagedFile{"bad-png.xml", true, {"ERROR: Error loading graphic 'cut.png': "}},
        DamagedFile{"entities.xml", false,
                    {"ERROR: \"%0\" declares a document type; a setup document has none, so it is not read"}},
        DamagedFile{"deep-nesting.xml", true, {"ERROR: Gauge groups nested deeper than 32 levels were left out"}}),
    [](const ::testing::TestParamInfo<DamagedFile>& info) {
        // Dots and hyphens are not allowed in a GoogleTest name, so the extension is cut and the
        // hyphens are dropped: bad-base64.xml becomes badbase64. Two files that differ only in
        // hyphens would clash.
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        std::erase(name, '-');
        return name;
    });

TEST_F(SetupXmlDocumentTest, NotesTravelWithLineBreaksAndMarkup)
{
    const std::shared_ptr<SetupModel> setup = newSetup(4);
    // The line break, the markup characters and the accented letter each need their own care in
    // XML text: kept white space, escaping and encoding.
    setup->setNotes(zarn::String(u"First line\nsecond <b>&</b> \u00e9"));
    const SetupExchangeLog log = importText(exportText(*setup));
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->notes(), zarn::String(u"First line\nsecond <b>&</b> \u00e9"));
}

TEST_F(SetupXmlDocumentTest, DocumentWithoutLoggerElementsKeepsTheNewLogger)
{
    // The expected values come from a new import model of the same display type, 4 for VX34, and
    // not from constants, so the test follows the defaults if they change.
    const std::shared_ptr<SetupModel> fresh = makeImportSetupModel(4);
    channels::LoggerSetup before(fresh);
    const SetupExchangeLog log = importText(document("VX34", "<notes/>"));
    ASSERT_TRUE(imported) << ::testing::PrintToString(texts(log));
    channels::LoggerSetup after(imported);
    EXPECT_EQ(after.isLogAlways(), before.isLogAlways());
    EXPECT_EQ(after.isLoopLogging(), before.isLoopLogging());
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
}

TEST_F(SetupXmlDocumentTest, CleanImportLogsNothingAndBringsNoSetupChecksNoise)
{
    const std::shared_ptr<SetupModel> setup = newSetup(22);
    const SetupExchangeLog log = importText(exportText(*setup));
    ASSERT_TRUE(imported);
    EXPECT_TRUE(log.empty()) << ::testing::PrintToString(texts(log));
}

// A hostile document: deep nesting anywhere, gauge groups inside groups,
// entity declarations. Nothing recurses without bound, nothing is expanded.
TEST_F(SetupXmlDocumentTest, DeepNestingIsReadWithoutRecursion)
{
    // Builds 200000 elements inside one another, 1.4 million characters in all. Every one is
    // closed, so depth is the only unusual thing about the document and a parse error cannot hide
    // the case.
    std::string deep;
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    for (int i = 0; i < 200000; ++i)
        deep += "</a>";
    const SetupExchangeLog log = importText(document("VX34", "<channels>" + deep + "</channels>"));
    EXPECT_TRUE(imported) << ::testing::PrintToString(texts(log));
}

// Filters are channel records, and a record of an ordinary kind reads
// filters of its own: a chain of them nested without end must not take the
// reader's stack.
TEST_F(SetupXmlDocumentTest, FiltersNestedInFiltersAreBounded)
{
    // Each level opens a filter inside the filter before it, F0 outermost, and the second loop
    // closes them all. The names differ so that no filter is turned away as a duplicate.
    std::string nested;
    const int depth = 20000;
    for (int i = 0; i < depth; ++i)
        nested += "<filters><filter type=\"Scalar\"><name>F" + std::to_string(i) + "</name>";
    for (int i = 0; i < depth; ++i)
        nested += "</filter></filters>";
    const SetupExchangeLog log = importText(
        document("VX34", "<channels><channel type=\"Scalar\"><name>Top</name>" + nested + "</channel></channels>"));
    ASSERT_TRUE(imported) << ::testing::PrintToString(texts(log));
    // The channel that carries the chain survives; only the levels beyond the limit are dropped.
    EXPECT_NE(channelNamed(*imported, "Top"), nullptr);
    // One line covers everything that was cut off. A line for each level left out would flood the
    // log with thousands of entries.
    EXPECT_EQ(countText(log, "ERROR: Filters nested deeper than 32 levels were left out"), 1u)
        << ::testing::PrintToString(texts(log));
}

// Every element the readers know, nested in itself where the readers meet
// it: nothing follows the nesting down the call stack.
TEST_F(SetupXmlDocumentTest, KnownElementsNestedInThemselvesAreReadWithoutRecursion)
{
    // An element newly taught to a reader belongs in this list, and a section with a reader of its
    // own belongs in the places below; the loops pair every name with every place.
    const std::vector<std::string> names{"channel", "filters", "filter", "sensor", "inputs", "input", "output",
                                         "can_port", "can_channels", "can_channel", "page", "gauges", "gauge",
                                         "properties", "graphic", "events", "event", "keypad_events", "leds"};
    // Where each nesting starts: inside a section, a record of it and a gauge.
    const std::vector<std::pair<std::string, std::string>> places{
        {"<channels>", "</channels>"},
        {"<channels><channel type=\"Scalar\"><name>Top</name>", "</channel></channels>"},
        {"<shared_sensors>", "</shared_sensors>"},
        {"<can_ports><can_port><index>0</index><can_channels><can_channel><name>S</name><id>#100</id>",
         "</can_channel></can_channels></can_port></can_ports>"},
        {"<pages><page id=\"1\"><gauges><gauge type=\"VALUE\">", "</gauge></gauges></page></pages>"},
        {"<graphics>", "</graphics>"},
        {"<leds>", "</leds>"},
        {"<led_rules>", "</led_rules>"}};
    // The 19 names in 8 places make 152 imports of this depth, so raising the number is felt in
    // the running time.
    const int depth = 20000;
    for (const auto& [open, close] : places)
        for (const std::string& name : names) {
            std::string body = open;
            // The type is put on every element, whether its reader uses one or not, so that a
            // channel or filter counts as a record of an ordinary kind and its children are looked
            // at.
            for (int i = 0; i < depth; ++i)
                body += "<" + name + " type=\"Scalar\">";
            for (int i = 0; i < depth; ++i)
                body += "</" + name + ">";
            body += close;
            const SetupExchangeLog log = importText(document("VX34", body));
            // Only the setup's return is required. Many of these pairings make no sense as a
            // document, so what the log says about them is not checked.
            EXPECT_TRUE(imported) << open << name << ::testing::PrintToString(texts(log));
        }
}

TEST_F(SetupXmlDocumentTest, GaugeGroupsNestedTooDeeplyAreLeftOut)
{
    // Wraps one value gauge in 100 groups, well past the limit of 32, so the innermost gauge lies
    // in the part that is left out.
    std::string groups;
    for (int i = 0; i < 100; ++i)
        groups += "<gauge type=\"GROUP\"><gauges>";
    groups += "<gauge type=\"VALUE\"/>";
    for (int i = 0; i < 100; ++i)
        groups += "</gauges></gauge>";
    const SetupExchangeLog log =
        importText(document("VX34", "<pages><page id=\"1\"><gauges>" + groups + "</gauges></page></pages>"));
    ASSERT_TRUE(imported);
    // The limit is reported once for the whole nest, and the page and the setup around it are
    // still read.
    EXPECT_EQ(countText(log, "ERROR: Gauge groups nested deeper than 32 levels were left out"), 1u)
        << ::testing::PrintToString(texts(log));
}

// Entities are neither declared nor expanded: a document type refuses the
// document, wherever the prolog puts it; a reference to an entity XML does
// not define is the document's fault.
TEST_F(SetupXmlDocumentTest, DocumentTypesAreRefusedAndUnknownEntitiesFail)
{
    const std::string doctype = "<!DOCTYPE display_setup [<!ENTITY a \"aaaa\">]>";
    // The four prologs put the declaration at the very start, after a byte order mark, after an
    // XML declaration with a comment, and in the form that points to an external file. A check of
    // the first characters alone would miss three of them.
    for (const std::string& prolog : std::vector<std::string>
         {doctype, "\xEF\xBB\xBF" + doctype, "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n" + doctype,
          "<?xml version=\"1.0\"?><!DOCTYPE display_setup SYSTEM \"file:///etc/passwd\">"}) {
        const SetupExchangeLog log = importText(prolog + "<display_setup type=\"VX34\"><notes>&a;</notes></display_setup>");
        EXPECT_FALSE(imported) << prolog;
        // The log must hold this line and nothing else. The notes refer to the declared entity, so
        // a second line, or another one, would show that reading had gone on past the prolog.
        EXPECT_EQ(texts(log), std::vector<std::string>{"ERROR: \"exchange.xml\" declares a document type; a setup "
                                                       "document has none, so it is not read"})
            << prolog;
    }
    // Text that only looks like one inside the document is text.
    SetupExchangeLog log = importText(document("VX34", "<notes>&lt;!DOCTYPE x&gt;</notes>"));
    ASSERT_TRUE(imported) << ::testing::PrintToString(texts(log));
    // The escaped brackets come back as plain characters, so the refusal looks at the prolog and
    // not for the word anywhere in the text.
    EXPECT_EQ(zarn::toUtf8(imported->notes()), "<!DOCTYPE x>");
    // Without a document type nothing declares this entity, so the fault surfaces when the notes
    // are read. The column in the expected message equals the 27 characters of the root's start
    // tag plus the 7 of the notes tag; a change to the frame that document() writes would move it.
    log = importText(document("VX34", "<notes>&lol9;</notes>"));
    EXPECT_FALSE(imported);
    EXPECT_EQ(texts(log), std::vector<std::string>{"ERROR: \"exchange.xml\" could not be imported: Corrupted XML "
                                                   "Archive:\n\n\"exchange.xml\"\n\nFailed to unescape token\n\nline: 2, "
                                                   "col: 34"});
}

// A failure other than the program's own exceptions while the setup is
// built still ends in the log, and no setup comes back.
class FailingParts : public screens::ScreenPartsFactory {
public:
    // Only this maker is replaced and the others are inherited, so the import gets some way into
    // building the setup before it fails. The exception comes from the standard library and does
    // not derive from zarn::Exception, which a handler for the program's own type would let
    // through.
    std::unique_ptr<setupparts::AlarmTriggerModel> makeAlarmTriggerModel(SetupModel&) override
    {
        throw std::bad_alloc();
    }
};

TEST_F(SetupXmlDocumentTest, AnyFailureWhileBuildingIsLoggedNotThrown)
{
    // The text is made while the fixture's factory is still in place, so that the failure strikes
    // the import alone.
    const std::string xml = exportText(*newSetup(4));
    FailingParts failing;
    // The factory is installed by address and serves the whole program. It is a local here, so the
    // fixture's own one has to be put back before the function returns.
    setupparts::SetupPartsFactory::install(&failing);
    std::shared_ptr<SetupModel> made;
    SetupExchangeLog log;
    // An EXPECT and not an ASSERT, so that the factory below is restored even when the import
    // throws. The pair is moved out whole because the comma of a structured binding would split
    // the macro's argument.
    EXPECT_NO_THROW({
        auto result = importDisplaySetupXml(xml.data(), xml.size(), u"exchange.xml");
        made = std::move(result.first);
        log = std::move(result.second);
    });
    setupparts::SetupPartsFactory::install(&factory);
    EXPECT_FALSE(made);
    EXPECT_EQ(texts(log), std::vector<std::string>{"ERROR: \"exchange.xml\" could not be imported: std::bad_alloc"});
}

TEST_F(SetupXmlDocumentTest, ExportWritesTheFileAndImportReadsIt)
{
    const std::shared_ptr<SetupModel> setup = buildFamilySetup(12, dir().string());
    const zarn::String path = at("setup.xml");
    const SetupExchangeLog log = exportDisplaySetupXml(*setup, path);
    EXPECT_TRUE(log.empty());
    const std::string written = readText(zarn::toUtf8(path));
    EXPECT_NE(written.find("XMLFilename=\"" + zarn::toUtf8(path) + "\""), std::string::npos);
    auto [again, readLog] = importDisplaySetupXml(path);
    ASSERT_TRUE(again) << ::testing::PrintToString(texts(readLog));
    // The file names itself by its path, while exportText writes exchange.xml, so the comparison
    // has to pass over the file name attributes.
    EXPECT_SAME_DOCUMENT(exportText(*again), written);
}

// A failure in the middle of an export leaves the file that was there, and no temporary file.
TEST_F(SetupXmlDocumentTest, FailedExportLeavesTheOldFile)
{
    const std::shared_ptr<SetupModel> setup = newSetup(20);
    const zarn::String path = at("setup.xml");
    {
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before the export starts.
        std::ofstream(zarn::toUtf8(path)) << "the old file";
    }
    // The LED rules have no "All Screens" group: their serialiser refuses.
    ASSERT_GT(setup->rootItem()->itemCount(TID_LED_GROUP), 0);
    // Takes out what the rules' serialiser depends on. The assertion above makes sure there was
    // something to remove; without it the export might succeed and the test would say nothing.
    setup->rootItem()->clearChildGroup(TID_LED_GROUP);
    EXPECT_THROW(exportDisplaySetupXml(*setup, path), zarn::Exception);
    EXPECT_EQ(readText(zarn::toUtf8(path)), "the old file");
    // Counts the directory's entries: the old setup.xml is the one allowed, and a leftover
    // temporary file would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir()), std::filesystem::directory_iterator()), 1);
}

TEST_F(SetupXmlDocumentTest, ExportOfAnUnknownModelWritesNothing)
{
    // The largest value a 16-bit type can hold, used here as a number no display has.
    const std::shared_ptr<SetupModel> setup = newSetup(65535);
    const zarn::String path = at("setup.xml");
    // Written out as try and catch because the message is compared too; the ADD_FAILURE line is
    // reached only if nothing was thrown.
    try {
        exportDisplaySetupXml(*setup, path);
        ADD_FAILURE() << "no exception";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Unknown display type");
    }
    // The refusal must not leave an empty or partial file at the target path.
    EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(path)));
}

TEST_F(SetupXmlDocumentTest, MissingAndOversizedFilesAreNamedWithTheReason)
{
    const zarn::String missing = at("missing.xml");
    auto [none, log] = importDisplaySetupXml(missing);
    EXPECT_FALSE(none);
    EXPECT_EQ(texts(log),
              std::vector<std::string>{"ERROR: Could not read \"" + zarn::toUtf8(missing) + "\": No such file or directory"});

    const zarn::String large = at("large.xml");
    {
        // The content is a valid document, so after the file is stretched to one byte over the
        // limit its size is the only ground for refusing it.
        std::ofstream(zarn::toUtf8(large)) << "<display_setup type=\"VX34\"/>";
    }
    // Sparse: the size is checked before a byte is read.
    ASSERT_EQ(::truncate(zarn::toUtf8(large).c_str(), static_cast<off_t>(kMaxSetupXmlBytes) + 1), 0);
    auto [refused, tooLarge] = importDisplaySetupXml(large);
    EXPECT_FALSE(refused);
    EXPECT_EQ(texts(tooLarge),
              std::vector<std::string>{"ERROR: \"" + zarn::toUtf8(large) + "\" is larger than 256 MB and is not read"});
}

TEST_F(SetupXmlDocumentTest, StreamImportReadsTheSameDocument)
{
    const std::string xml = exportText(*newSetup(3));
    std::istringstream in(xml);
    // A stream has no path, so the caller supplies the name that messages use for the document.
    auto [setup, log] = importDisplaySetupXml(in, u"stream.xml");
    ASSERT_TRUE(setup);
    EXPECT_SAME_DOCUMENT(exportText(*setup), xml);
}

} // namespace
