#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InstallFixture.h"
#include "zarn/base/Exception.h"
#include "zarn/os/Path.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarncom/calibration/CalibrationException.h"

namespace zarncom {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using test::InstallTest;
using test::sha1Of;

std::string failureText(const std::function<void()>& action, std::string* detail = nullptr)
{
    try {
        action();
    } catch (const SetupFailure& e) {
        if (detail)
            *detail = zarn::toUtf8(e.secondText());
        return zarn::toUtf8(e.message());
    }
    return "no SetupFailure";
}

std::string fileText(const zarn::String& path)
{
    return zarn::readFileText(path);
}

// --- installed names ---

struct InstallNameCase {
    const char* what;
    // Where the source lies: "sources" or "definitions".
    const char* folder;
    // The file name; "@" stands for the file's own SHA-1.
    const char* file;
    // The installed name, "@" again the SHA-1.
    const char* installed;
};

class InstalledNames : public InstallTest, public ::testing::WithParamInterface<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<InstallNameCase>& cases();
    static const InstallNameCase& row() { return cases()[GetParam()]; }
};

std::string withSha1(std::string text, const std::string& sha1)
{
    if (const size_t at = text.find('@'); at != std::string::npos)
        text.replace(at, 1, sha1);
    return text;
}

TEST_P(InstalledNames, TheCopyIsNamedByItsStemSha1AndLowerCaseExtension)
{
    const InstallNameCase& c = row();
    const zarn::String scratch = dir.put("scratch.zin", "");
    test::writeTestZin(scratch, "ECU1", "1.00a");
    const std::string sha1 = sha1Of(scratch);
    const std::string folder = std::string(c.folder) == "sources" ? "sources/" : "data/ZARN/ZIN/";
    const zarn::String path = dir.put(folder + withSha1(c.file, sha1), dir.get("scratch.zin"));

    const EcuInstallEntry entry = install(path);

    const std::string expected = withSha1(c.installed, sha1);
    EXPECT_EQ(zarn::toUtf8(entry.fileName), expected);
    EXPECT_TRUE(zarn::isSameFile(definition(expected), path) || zarn::filesEqual(definition(expected), path));
    const EcuInstallManifest manifest = handler().manifest();
    ASSERT_EQ(manifest.entryCount(), 1u);
    EXPECT_EQ(zarn::toUtf8(manifest.byName.begin()->second.begin()->second.fileName), expected);
    EXPECT_EQ(entry.identity.getString("OriginalPath"), zarn::toUtf8(path));
    EXPECT_EQ(entry.identity.getString("InstallPath"), zarn::toUtf8(definition(expected)));
    EXPECT_EQ(entry.identity.getString("FileSha1"), sha1);
    EXPECT_EQ(logged("Copying ECU definition to: "), std::string(c.folder) == "sources");
}

const std::vector<InstallNameCase>& InstalledNames::cases()
{
    static const std::vector<InstallNameCase> cases{
        InstallNameCase{"elsewhere", "sources", "ECU1.ZIN", "ECU1-@.zin"},
        InstallNameCase{"named by its sha1", "sources", "ECU1-@.Zin", "ECU1-@.zin"},
        InstallNameCase{"in the definitions folder", "definitions", "ECU1.zin", "ECU1.zin"}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Names, InstalledNames, ::testing::Range<std::size_t>(0, InstalledNames::cases().size()),
                         [](const auto& info) {
                             const std::string folder = InstalledNames::cases()[info.param].folder;
                             return folder + std::to_string(info.index);
                         });

// --- what a second install does ---

TEST_F(InstallTest, TheSameFileTwiceIsSkippedAndChangesNothing)
{
    const zarn::String path = zinSource("ECU1.ZIN", "ECU1", "1.00a");
    install(path);
    const std::string before = fileText(manifestPath());

    install(path);

    EXPECT_TRUE(logged(zarn::toUtf8(path) + " already installed - skipping"));
    EXPECT_EQ(fileText(manifestPath()), before);
}

TEST_F(InstallTest, SkipIfInstalledStopsAtTheEntry)
{
    const zarn::String path = zinSource("ECU1.ZIN", "ECU1", "1.00a");
    const EcuInstallEntry first = install(path);
    install(path, {}, true);
    EXPECT_TRUE(logged("ECU Definition already installed for " + first.identity.displayName() + " - skipped"));
}

TEST_F(InstallTest, NewContentUnderTheSameNameAndVersionIsCopiedAndReplacesTheEntry)
{
    const zarn::String path = zinSource("ECU1.ZIN", "ECU1", "1.00a");
    const EcuInstallEntry first = install(path);
    test::writeTestZin(path, "ECU1", "1.00a", "second");
    const EcuInstallEntry second = install(path);

    EXPECT_NE(first.fileName, second.fileName);
    EXPECT_EQ(zarn::toUtf8(second.fileName), "ECU1-" + sha1Of(path) + ".zin");
    const EcuInstallManifest manifest = handler().manifest();
    ASSERT_EQ(manifest.entryCount(), 1u);
    EXPECT_EQ(manifest.byName.begin()->second.begin()->second.fileName, second.fileName);
    EXPECT_TRUE(zarn::pathExists(definition(zarn::toUtf8(first.fileName))));
}

TEST_F(InstallTest, AnOverwriteRefusedLeavesTheTargetAndTheManifest)
{
    const zarn::String path = zinSource("ECU1.ZIN", "ECU1", "1.00a");
    const std::string target = "ECU1-" + sha1Of(path) + ".zin";
    dir.put("data/ZARN/ZIN/" + target, "older");
    std::vector<zarn::String> asked;

    install(path, [&](const zarn::String& t) {
        asked.push_back(t);
        return false;
    });

    EXPECT_EQ(asked, std::vector<zarn::String>{definition(target)});
    EXPECT_EQ(dir.get("data/ZARN/ZIN/" + target), "older");
    EXPECT_TRUE(logged("ECU definition not installed (overwrite==false): " + zarn::toUtf8(definition(target))));
    EXPECT_EQ(handler().manifest().entryCount(), 0u);
}

TEST_F(InstallTest, AnOverwriteAllowedReplacesAReadOnlyTarget)
{
    const zarn::String path = zinSource("ECU1.ZIN", "ECU1", "1.00a");
    const std::string target = "ECU1-" + sha1Of(path) + ".zin";
    const zarn::String older = dir.put("data/ZARN/ZIN/" + target, "older");
    zarn::setReadOnly(older, true);

    install(path, [](const zarn::String&) { return true; });

    EXPECT_TRUE(zarn::filesEqual(older, path));
    EXPECT_EQ(handler().manifest().entryCount(), 1u);
}

TEST_F(InstallTest, InPlaceRegistersTheFileWhereItLies)
{
    const zarn::String path = zinSource("ECU1.ZIN", "ECU1", "1.00a");
    handler().setInstallInPlace(true);
    const EcuInstallEntry entry = install(path);

    EXPECT_EQ(entry.fileName, path);
    EXPECT_EQ(entry.identity.getString("FileSha1"), "");
    EXPECT_EQ(entry.identity.getString("InstallPath"), zarn::toUtf8(path));
    EXPECT_FALSE(zarn::pathExists(definition("ECU1.zin")));
    EXPECT_TRUE(handler().isInstalledPath(path));
    EXPECT_THAT(fileText(manifestPath()), HasSubstr("<filename>" + zarn::toUtf8(path) + "</filename>"));
}

// --- files without a readable identity ---

struct KindCase {
    const char* file;
    bool a2l;
    bool definitionFile;
};

class FileKinds : public InstallTest, public ::testing::WithParamInterface<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<KindCase>& cases();
    static const KindCase& row() { return cases()[GetParam()]; }
};

TEST_P(FileKinds, AreToldByTheirExtension)
{
    EXPECT_EQ(EcuInstallHandler::isA2lFile(zarn::fromUtf8(row().file)), row().a2l);
    EXPECT_EQ(EcuInstallHandler::isEcuDefinitionFile(zarn::fromUtf8(row().file)), row().definitionFile);
}

const std::vector<KindCase>& FileKinds::cases()
{
    static const std::vector<KindCase> cases{
        KindCase{"/a/b.A2L", true, false},
        KindCase{"/a/b.a2l", true, false},
        KindCase{"/a/b.a2lx", false, false},
        KindCase{"/a/b.EcuDef", false, true},
        KindCase{"/a/b.ovkecudef", false, true},
        KindCase{"/a/b.DORVELECUDEF", false, true},
        KindCase{"/a/b.zin", false, false}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, FileKinds, ::testing::Range<std::size_t>(0, FileKinds::cases().size()));

TEST_F(InstallTest, AnA2lFileHasOnlyTheInstallersKeys)
{
    const zarn::String path = dir.put("sources/ENGINE.A2L", "/begin PROJECT p \"\" /end PROJECT");
    const EcuInstallEntry entry = install(path);

    EXPECT_EQ(zarn::toUtf8(entry.fileName), "ENGINE-" + sha1Of(path) + ".a2l");
    std::vector<std::string> keys;
    for (const auto& member : entry.identity.members())
        keys.push_back(member.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"OriginalPath", "InstallPath", "FileSha1"}));
    // Its version text is its SHA-1, for want of another.
    EXPECT_THAT(fileText(manifestPath()), HasSubstr("<name></name>"));
    EXPECT_THAT(fileText(manifestPath()), HasSubstr("<version>" + sha1Of(path) + "</version>"));
}

// Registered in place such files all have the empty name and version; each
// keeps its own entry.
class WithoutIdentity : public InstallTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WithoutIdentity, FilesKeepEntriesOfTheirOwn)
{
    const zarn::String a = dir.put("sources/ENGINE.A2L", "engine");
    const zarn::String b = dir.put("sources/GEARBOX.a2l", "gearbox");
    const zarn::String c = dir.put("sources/broken.zin", "not a definition");
    handler().setInstallInPlace(GetParam());
    for (const zarn::String& path : {a, b, c})
        install(path);

    EXPECT_EQ(handler().manifest().entryCount(), 3u);
    makeHandler();
    EXPECT_EQ(handler().manifest().entryCount(), 3u);
    for (const zarn::String& path : {a, b, c}) {
        EcuIdentity query;
        if (GetParam())
            query.setString("InstallPath", zarn::toUtf8(path));
        else
            query.setString("FileSha1", sha1Of(path));
        EXPECT_TRUE(handler().isInstalledFile(query)) << zarn::toUtf8(path);
    }
}

std::vector<bool> withoutIdentityModesCases()
{
    return {
        false,
        true};
}

INSTANTIATE_TEST_SUITE_P(Modes, WithoutIdentity, ::testing::ValuesIn(withoutIdentityModesCases()),
                         [](const auto& info) { return info.param ? "InPlace" : "Copied"; });

// --- refusals ---

TEST_F(InstallTest, AnotherEcusFileIsRefusedWithBothNames)
{
    const zarn::String path = zinSource("ECU1.ZIN", "ECU1", "1.00a");
    EcuInstallEntry request;
    request.sourcePath = path;
    request.identity.setName("OTHER");
    request.identity.setVersion("2.00");
    request.identity.setString("DefinitionType", "zin");
    const EcuIdentity file = EcuInstallHandler::fileIdentity(path);

    const std::string text = failureText([&] { handler().install(request); });

    EXPECT_EQ(text, "ECU definition file identity \"" + file.displayName() + "\" does not match expected identity \"" +
                        "OTHER-2.00" + "\".");
    EXPECT_EQ(handler().manifest().entryCount(), 0u);
    EXPECT_FALSE(zarn::pathExists(definition("ECU1-" + sha1Of(path) + ".zin")));
    const auto texts = messageTexts();
    EXPECT_THAT(texts, Contains(text));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().second, zarn::logging::Level::Error);
}

TEST_F(InstallTest, RequestsAreChecked)
{
    EcuInstallEntry empty;
    try {
        handler().install(empty);
        ADD_FAILURE() << "empty request";
    } catch (const SetupFailure&) {
        ADD_FAILURE() << "a request error is no setup failure";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Expected original_path field to be set");
    }
    EcuInstallEntry named;
    named.sourcePath = zinSource("ECU1.ZIN", "ECU1", "1.00a");
    named.fileName = u"x.zin";
    try {
        handler().install(named);
        ADD_FAILURE() << "file name set";
    } catch (const zarn::Exception& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()), "Did not expect filename field to be set");
    }
    const zarn::String missing = source("missing.zin");
    EXPECT_EQ(failureText([&] { install(missing); }),
              "Could not install ECU definition file.  '" + zarn::toUtf8(missing) + "' is not a valid file.");
    EXPECT_EQ(failureText([&] { install(dir.at("sources")); }),
              "Could not install ECU definition file.  '" + zarn::toUtf8(dir.at("sources")) + "' is not a valid file.");
    // The request errors are raised, not posted.
    EXPECT_TRUE(messageTexts().empty());
}

TEST_F(InstallTest, AFailedCopyNamesBothFilesAndLeavesTheManifest)
{
    const zarn::String path = zinSource("ECU1.ZIN", "ECU1", "1.00a");
    const std::string target = "ECU1-" + sha1Of(path) + ".zin";
    // A folder where the copy should go cannot be overwritten.
    std::filesystem::create_directories(dir.dir() / "data/ZARN/ZIN" / target);

    std::string detail;
    const std::string text = failureText([&] { install(path); }, &detail);

    EXPECT_EQ(text, "Could not install ECU definition file.  Failed copying file from '" + zarn::toUtf8(path) + "' to '" +
                        zarn::toUtf8(definition(target)) + "'.");
    EXPECT_FALSE(detail.empty());
    EXPECT_EQ(handler().manifest().entryCount(), 0u);
}

// --- the manifest file ---

TEST_F(InstallTest, TheFirstQueryMakesAnEmptyManifestAndAnswersFalse)
{
    EcuIdentity identity;
    identity.setName("ECU1");
    EXPECT_FALSE(handler().isInstalledFile(identity));
    EXPECT_TRUE(zarn::pathExists(manifestPath()));
    EXPECT_EQ(handler().manifest().entryCount(), 0u);
}

TEST_F(InstallTest, TheWrittenRevisionIsUpperCaseHexAndReadsBack)
{
    install(zinSource("ECU1.ZIN", "ECU1", "1.00a"));
    const EcuInstallManifest manifest = handler().manifest();
    char hex[33];
    zarn::toHex16(manifest.revision.bytes.data(), hex);
    const std::string text = fileText(manifestPath());
    EXPECT_THAT(text, HasSubstr("revision=\"" + std::string(hex) + "\""));
    for (const char c : std::string(hex))
        EXPECT_FALSE(c >= 'a' && c <= 'f');
    makeHandler();
    EXPECT_EQ(handler().manifest().revision, manifest.revision);
}

TEST_F(InstallTest, AnUnchangedManifestIsNotReadAgain)
{
    handler();
    pump();
    const int before = changes;
    EcuIdentity identity;
    identity.setName("ECU1");
    handler().isInstalledFile(identity);
    handler().isInstalledFile(identity);
    pump();
    EXPECT_EQ(changes, before);
    install(zinSource("ECU1.ZIN", "ECU1", "1.00a"));
    pump();
    EXPECT_GT(changes, before);
}

struct CorruptCase {
    const char* what;
    const char* text;
};

class CorruptedManifest : public InstallTest, public ::testing::WithParamInterface<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<CorruptCase>& cases();
    static const CorruptCase& row() { return cases()[GetParam()]; }
};

TEST_P(CorruptedManifest, IsMovedAsideAndTold)
{
    dir.put("config/ZARN/v4_00/ecu_installations.xml", row().text);
    dir.put("config/ZARN/v4_00/ecu_installations.xml.corrupted", "an older one");

    std::string detail;
    const std::string title = failureText([&] { makeHandler(); }, &detail);

    EXPECT_EQ(title, "Corrupted ECU Installation Manifest");
    const zarn::String moved = manifestPath() + u".corrupted";
    EXPECT_EQ(detail, "ECU installation manifest file appears to be corrupted.\nThe file has been moved to:\n\"" +
                          zarn::toUtf8(moved) + "\".\n\nThis will clear your ECU installation list.");
    EXPECT_EQ(fileText(moved), row().text);
    EXPECT_FALSE(zarn::pathExists(manifestPath()));
    // The next start finds no manifest and begins an empty one.
    makeHandler();
    EXPECT_EQ(handler().manifest().entryCount(), 0u);
    EXPECT_TRUE(zarn::pathExists(manifestPath()));
}

const std::vector<CorruptCase>& CorruptedManifest::cases()
{
    static const std::vector<CorruptCase> cases{
        CorruptCase{"not xml", "<installations"},
        CorruptCase{"not a document", "\x01\x02"},
        CorruptCase{"short revision", "<installations revision=\"ABC\"/>"},
        CorruptCase{"revision not hex", "<installations revision=\"ZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZZ\"/>"},
        CorruptCase{"identity not json",
            "<installations><ecu origpath=\"{broken\"><name>A</name></ecu></installations>"}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Texts, CorruptedManifest, ::testing::Range<std::size_t>(0, CorruptedManifest::cases().size()));

TEST_F(InstallTest, AnOldStyleOrigpathGivesANamedZinIdentity)
{
    dir.put("config/ZARN/v4_00/ecu_installations.xml",
            "<installations revision=\"00112233445566778899AABBCCDDEEFF\"><ecu origpath=\"C:/defs/ECU1.ZIN\" "
            "check_updates=\"false\"><name>ECU1</name><version>1.00a</version><filename>ECU1.zin</filename></ecu>"
            "<ecu><name>ECU2</name><version>2.00</version><filename>ECU2.zin</filename></ecu></installations>");
    dir.put("data/ZARN/ZIN/ECU1.zin", "x");
    const EcuInstallManifest manifest = handler().manifest();
    const EcuInstallEntry& old = manifest.byName.at(u"ECU1").at(u"1.00a");
    EXPECT_EQ(old.identity.getString("Name"), "ECU1");
    EXPECT_EQ(old.identity.getString("Version"), "1.00a");
    EXPECT_EQ(old.identity.getString("DefinitionType"), "zin");
    EXPECT_EQ(old.identity.getString("OriginalPath"), "C:/defs/ECU1.ZIN");
    EXPECT_EQ(zarn::toUtf8(old.sourcePath), "C:/defs/ECU1.ZIN");
    EXPECT_FALSE(old.checkUpdates);
    EXPECT_NE(old.fileTime, 0u);
    const EcuInstallEntry& bare = manifest.byName.at(u"ECU2").at(u"2.00");
    EXPECT_FALSE(bare.identity.has("OriginalPath"));
    EXPECT_TRUE(bare.checkUpdates);
    EXPECT_EQ(bare.fileTime, 0u);

    EcuIdentity query;
    query.setName("ECU1");
    query.setVersion("1.00a");
    query.setString("DefinitionType", "zin");
    EXPECT_EQ(handler().installedPathFor(query), definition("ECU1.zin"));
    EXPECT_TRUE(handler().isInstalledFile(query));
    query.setName("ECU2");
    query.setVersion("2.00");
    EXPECT_EQ(handler().installedPathFor(query), definition("ECU2.zin"));
    EXPECT_FALSE(handler().isInstalledFile(query)) << "its file is missing";
}

struct InstallLookupCase {
    const char* what;
    // The identity asked for, as JSON; "@" stands for the installed file's path.
    const char* query;
    bool found;
};

class Lookups : public InstallTest, public ::testing::WithParamInterface<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<InstallLookupCase>& cases();
    static const InstallLookupCase& row() { return cases()[GetParam()]; }
};

TEST_P(Lookups, FindTheInstalledDefinitionOfAnIdentity)
{
    install(zinSource("M150.ZIN", "M150", "1.02"));
    const EcuInstallEntry other = install(zinSource("ECU1.ZIN", "ECU1", "1.00a"));
    std::string json = row().query;
    if (const size_t at = json.find('@'); at != std::string::npos)
        json.replace(at, 1, zarn::toUtf8(handler().entryPath(other)));
    EcuIdentity query;
    ASSERT_TRUE(query.parse(json));

    EcuInstallEntry entry;
    EXPECT_EQ(handler().findEntry(query, entry), row().found);
    EXPECT_EQ(handler().isInstalledFile(query), row().found);
    EXPECT_EQ(handler().installedPathFor(query).empty(), !row().found);
    if (row().found) {
        EXPECT_TRUE(zarn::pathExists(handler().installedPathFor(query)));
    }
}

const std::vector<InstallLookupCase>& Lookups::cases()
{
    static const std::vector<InstallLookupCase> cases{
        InstallLookupCase{"log identity", R"({"Name":"M150","Version":"1.02","DefinitionType":"zin"})", true},
        InstallLookupCase{"name with blanks", R"({"Name":"M150  ","Version":"1.02","DefinitionType":"zin"})", true},
        InstallLookupCase{"five characters", R"({"Name":"ECU1","Version":"1.00a","DefinitionType":"zin"})", true},
        InstallLookupCase{"another version", R"({"Name":"M150","Version":"2.00","DefinitionType":"zin"})", false},
        InstallLookupCase{"another ECU", R"({"Name":"M400","Version":"1.02","DefinitionType":"zin"})", false},
        InstallLookupCase{"by the installed file", R"({"InstallPath":"@"})", true},
        InstallLookupCase{"empty", "{}", false}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Queries, Lookups, ::testing::Range<std::size_t>(0, Lookups::cases().size()));

TEST_F(InstallTest, ANameWithBlanksIsFoundByItsTrimmedAlias)
{
    dir.put("config/ZARN/v4_00/ecu_installations.xml",
            "<installations revision=\"\"><ecu><name>ECU1   </name><version>1.00a</version>"
            "<filename>ECU1.zin</filename></ecu></installations>");
    dir.put("data/ZARN/ZIN/ECU1.zin", "x");
    const EcuInstallManifest manifest = handler().manifest();
    EXPECT_EQ(manifest.aliases.at(u"ECU1"), u"ECU1   ");
    EcuIdentity query;
    query.setName("ECU1");
    query.setVersion("1.00a");
    query.setString("DefinitionType", "zin");
    EcuInstallEntry entry;
    ASSERT_TRUE(handler().findEntry(query, entry));
    EXPECT_EQ(entry.fileName, u"ECU1.zin");
    EXPECT_THAT(fileText(manifestPath()), HasSubstr("<name>ECU1   </name>"));
}

TEST_F(InstallTest, AManifestThatCannotBeReplacedFailsAfterBoundedTries)
{
    install(zinSource("ECU1.ZIN", "ECU1", "1.00a"));
    const std::string before = fileText(manifestPath());
    // A file without write permission is never replaced, not even by root.
    ASSERT_EQ(::chmod(zarn::toUtf8(manifestPath()).c_str(), 0444), 0);

    std::string title = failureText([&] { install(zinSource("ECU2.ZIN", "ECU2", "2.00")); });

    EXPECT_THAT(title, HasSubstr("Could not replace ECU installations file " + zarn::toUtf8(manifestPath()) + ": "));
    EXPECT_EQ(fileText(manifestPath()), before);
    EcuIdentity query;
    query.setName("ECU2");
    EXPECT_FALSE(handler().isInstalledFile(query));
    // No temporary file stays behind.
    size_t files = 0;
    for (const auto& item : std::filesystem::directory_iterator(dir.dir() / "config/ZARN/v4_00"))
        files += item.path().filename().string().rfind("tmp", 0) == 0 ? 1 : 0;
    EXPECT_EQ(files, 0u);
}

// --- manifest rules ---

TEST_F(InstallTest, UninstallLeavesTheFileAndTheLastVersionTakesTheName)
{
    const EcuInstallEntry a = install(zinSource("A.ZIN", "ECU1", "1.00a"));
    const EcuInstallEntry b = install(zinSource("B.ZIN", "ECU1", "1.00b"));
    EXPECT_EQ(handler().manifest().byName.size(), 1u);
    handler().uninstall(a);
    EXPECT_TRUE(zarn::pathExists(definition(zarn::toUtf8(a.fileName))));
    EXPECT_EQ(handler().manifest().entryCount(), 1u);
    EXPECT_THAT(messageTexts(), Contains(HasSubstr("Un-installing ECU Definition for ")));
    handler().uninstall(b);
    EXPECT_TRUE(handler().manifest().byName.empty());
}

TEST_F(InstallTest, RemoveKeyOfAnUnknownNameKeepsTheRevision)
{
    EcuInstallManifest manifest;
    const zarn::Uuid revision = manifest.revision;
    EXPECT_FALSE(manifest.removeKey({u"NONE", u"1"}));
    EXPECT_EQ(manifest.revision, revision);
}

TEST_F(InstallTest, RemoveMissingInstallationsDropsEntriesWhoseFileWent)
{
    const EcuInstallEntry a = install(zinSource("A.ZIN", "ECU1", "1.00a"));
    install(zinSource("B.ZIN", "ECU2", "2.00a"));
    zarn::deleteFile(definition(zarn::toUtf8(a.fileName)));
    handler().removeMissingInstallations();
    const EcuInstallManifest manifest = handler().manifest();
    EXPECT_EQ(manifest.entryCount(), 1u);
    EXPECT_EQ(manifest.versionsOf(u"ECU1"), nullptr);
    EXPECT_THAT(messageTexts(), Contains(HasSubstr("Removing missing ECU Definition installation for ")));
}

TEST_F(InstallTest, InstalledPathsCompareExactly)
{
    const EcuInstallEntry a = install(zinSource("A.ZIN", "ECU1", "1.00a"));
    EXPECT_TRUE(handler().isInstalledPath(definition(zarn::toUtf8(a.fileName))));
    std::string upper = zarn::toUtf8(definition(zarn::toUtf8(a.fileName)));
    upper.back() = 'N';
    EXPECT_FALSE(handler().isInstalledPath(zarn::fromUtf8(upper)));
}

TEST_F(InstallTest, MessagesReachTheSignalOnTheGuiThreadOnly)
{
    handler().postMessage(u"one", zarn::logging::Level::Warning);
    EXPECT_TRUE(messages.empty());
    handler().message->block();
    pump();
    EXPECT_TRUE(messages.empty());
    handler().message->unblock();
    handler().postInfo(u"two");
    pump();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "two");
    EXPECT_TRUE(logged("one"));
    // A post that outlives its handler does nothing.
    handler().postInfo(u"three");
    handler_.reset();
    pump();
    EXPECT_EQ(messages.size(), 1u);
}

TEST(EcuInstallHandlerFolders, FollowTheUsersConfigurationAndDataFolders)
{
    zarn::test::TempDir dir("ecu-install-folders");
    const zarn::test::ScopedEnv config("XDG_CONFIG_HOME", dir.file("cfg").c_str());
    const zarn::test::ScopedEnv data("XDG_DATA_HOME", dir.file("share").c_str());
    EXPECT_EQ(EcuInstallHandler::defaultManifestPath(), dir.at("cfg/ZARN/v4_00/ecu_installations.xml"));
    EXPECT_EQ(EcuInstallHandler::defaultDefinitionsFolder(), dir.at("share/ZARN/ZIN"));
    EXPECT_TRUE(zarn::isDirectory(dir.at("share/ZARN/ZIN")));
    EcuInstallHandler handler(EcuInstallHandler::defaultManifestPath(), EcuInstallHandler::defaultDefinitionsFolder());
    EcuIdentity identity;
    identity.setName("ECU1");
    EXPECT_FALSE(handler.isInstalledFile(identity));
    EXPECT_TRUE(zarn::pathExists(dir.at("cfg/ZARN/v4_00/ecu_installations.xml")));
    zarn::MessageDelegateServer::instance().clearPending();
}

TEST_F(InstallTest, AManifestFolderRemovedWhileRunningIsMadeAgain)
{
    install(zinSource("ECU1.ZIN", "ECU1", "1.00a"));
    std::filesystem::remove_all(dir.dir() / "config");
    install(zinSource("ECU2.ZIN", "ECU2", "2.00a"));
    EXPECT_TRUE(zarn::pathExists(manifestPath()));
    EXPECT_EQ(handler().manifest().entryCount(), 1u);
}

// --- the lock ---

TEST(EcuInstallLockTest, IsRecursiveAndBalancedWhenAnExceptionLeaves)
{
    EcuInstallLock& lock = EcuInstallLock::instance();
    EXPECT_FALSE(lock.heldByCaller());
    try {
        EcuInstallLock::Guard outer;
        EcuInstallLock::Guard inner;
        EXPECT_EQ(lock.depth(), 2u);
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(lock.heldByCaller());
    EXPECT_EQ(lock.depth(), 0u);
    bool taken = false;
    std::thread other([&] {
        EcuInstallLock::Guard guard;
        taken = true;
    });
    other.join();
    EXPECT_TRUE(taken);
}

TEST(ManifestFileLockTest, AFolderThatCannotBeMadeIsToldWithTheReason)
{
    zarn::test::TempDir dir("manifest-lock");
    const zarn::String path = dir.put("file") + u"/v4_00/ecu_installations.xml.lock";
    ManifestFileLock lock(path);
    try {
        lock.acquire();
        ADD_FAILURE() << "locked";
    } catch (const SetupFailure& e) {
        EXPECT_EQ(zarn::toUtf8(e.message()),
                  "Could not lock the ECU installations file " + zarn::toUtf8(path) + ": Not a directory");
    }
    EXPECT_FALSE(lock.held());
}

} // namespace
} // namespace zarncom
