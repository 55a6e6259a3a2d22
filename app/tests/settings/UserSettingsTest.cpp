/*
 * Runs UserSettings against real files in a temporary folder and checks what a save writes, what a
 * load brings back and what is left when either fails. The fixture points the default settings
 * path, the roaming and documents folders, the translator and the change broadcast at itself, and
 * gives them up after each test. Tooltip times sit in one object shared by the process, so tests
 * set them back before a load to see where a value came from. The later tests check refusal by
 * file mode, which needs a child process under another user, and the wording of the messages shown
 * for unreadable files.
 */
#include "settings/UserSettings.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "zarn/base/Format.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/property/PropertyModel.h"
#include "zarn/resource/AppObject.h"
#include "zarn/settings/ThemeSettings.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"

#include "settings/ToolTipTimes.h"
#include "settings/UnreadableFile.h"

using namespace vantic::settings;
using zarn::String;
using zarn::Variant;
using zarn::test::TempDir;

namespace {

// Every store of a test lives in a folder of its own: the settings file, the
// theme beside it and the documents folder of the folder settings.
class UserSettingsTest : public ::testing::Test {
protected:
    // The earlier overrides are read before they are replaced, since TearDown has to put the same
    // ones back. The tooltip times outlive a test, so they start from their defaults here,
    // whatever ran before.
    void SetUp() override
    {
        previousRoaming_ = zarn::roamingOverride();
        previousDocuments_ = zarn::documentsOverride();
        zarn::roamingOverride() = folder.at("roaming");
        zarn::documentsOverride() = folder.at("documents");
        zarn::Settings::setDefaultPath(folder.at("user_settings.xml"));
        // The callback holds this fixture's address and counts each broadcast; it has to be taken
        // out again before the fixture is destroyed.
        zarn::Settings::setChangeBroadcast([this] { ++broadcasts; });
        ToolTipTimes::instance().setDwellTime(ToolTipTimes::kDefaultDwell);
        ToolTipTimes::instance().setShowTime(ToolTipTimes::kDefaultShow);
    }
    // Undoes SetUp for the next test. The broadcast callback and the translator both point into
    // this fixture, and either would be called on a dead object if it stayed installed. Messages
    // still pending are dropped first, so none is delivered to a later test.
    void TearDown() override
    {
        zarn::MessageDelegateServer::instance().clearPending();
        zarn::Settings::setChangeBroadcast({});
        zarn::Settings::setDefaultPath(String());
        zarn::Translator::instance().install(nullptr, {});
        zarn::roamingOverride() = previousRoaming_;
        zarn::documentsOverride() = previousDocuments_;
        ToolTipTimes::instance().setDwellTime(ToolTipTimes::kDefaultDwell);
        ToolTipTimes::instance().setShowTime(ToolTipTimes::kDefaultShow);
    }

    // The same file as the default path set in SetUp, so save() and save(settingsPath()) write to
    // one place.
    String settingsPath() const { return folder.at("user_settings.xml"); }
    std::string settingsText() const { return folder.get("user_settings.xml"); }

    // Texts shown through a table, as in another language.
    void speak(std::map<String, String> words)
    {
        // The table is kept in the fixture because the installed function captures nothing and
        // finds it through the context pointer. A second call to speak therefore replaces the
        // whole language: a word in the old table but not in the new one comes out untranslated.
        language_ = std::move(words);
        zarn::Translator::instance().install(this, [](void* context, String& out, const String& in) {
            const auto& table = static_cast<UserSettingsTest*>(context)->language_;
            const auto found = table.find(in);
            out = found == table.end() ? in : found->second;
        });
    }

    TempDir folder{"vantic-user-settings"};
    int broadcasts = 0;

private:
    String previousRoaming_;
    String previousDocuments_;
    std::map<String, String> language_;
};

// Builds a settings file in the current form. The pairs stand in a CDATA section, so JSON quotes
// need no escaping, but the text must not contain "]]>", which would end the section. The general
// part is put in as it is and must already be XML.
std::string userSettingsFile(const std::string& kvp, const std::string& general)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><user_settings><kvp><![CDATA[" + kvp + "]]></kvp><general>" +
           general + "</general></user_settings>";
}

// Wraps preference elements in their category element, the nesting that a save gives them inside
// the general section.
std::string autoSaveSection(const std::string& body)
{
    return "<auto_save_locked_setups value=\"\">" + body + "</auto_save_locked_setups>";
}

} // namespace

// Writes with one object and reads with another, so what the second one knows of the pairs can
// only come from the file. The text of the file is checked in between, because a round trip alone
// would also pass if both sides agreed on a different form.
TEST_F(UserSettingsTest, RoundTripKeepsPairsPreferencesAndTheFileForm)
{
    {
        UserSettings settings;
        settings.setValue(u"Layout/Panel/sash", Variant(240));
        settings.setValue(u"open_last_file_at_startup", Variant(true));
        // A text chosen to strain each layer of the file: "]]>" would end the CDATA section early,
        // the quotes need escaping in JSON, the angle brackets and the ampersand are markup in
        // XML, and the last character takes two units in UTF-16.
        settings.setValue(u"folders/xml", Variant(String(u"/a]]>b/<c>&\"d\" \U0001F600")));
        settings.setAutoSaveLockedSetup(AutoSaveLockedSetup::WhenProgramming);
        settings.setAutoSaveLockedSetupEmbedFilename(false);
        ToolTipTimes::instance().setShowTime(2.5);
        settings.save();
        EXPECT_FALSE(settings.isModified());
    }
    const std::string text = settingsText();
    EXPECT_NE(text.find("<user_settings>"), std::string::npos) << text;
    EXPECT_NE(text.find("<![CDATA[{"), std::string::npos) << text;
    EXPECT_NE(text.find("<tooltip_show value=\"2.5\""), std::string::npos) << text;
    EXPECT_NE(text.find("<auto_save_locked_setup value=\"WhenProgramming\""), std::string::npos) << text;
    EXPECT_NE(text.find("<auto_save_locked_setup_embed_filename value=\"No\""), std::string::npos) << text;

    // The shared tooltip object still holds the 2.5 set above. Without this reset the check after
    // the load would pass even if the load ignored the element.
    ToolTipTimes::instance().setShowTime(ToolTipTimes::kDefaultShow);
    UserSettings read;
    // Counting starts anew, so the one broadcast expected below belongs to the load: it announces
    // itself once, not once for each pair or preference it reads.
    broadcasts = 0;
    read.load();
    EXPECT_EQ(read.value(u"Layout/Panel/sash", Variant()), Variant(240));
    EXPECT_EQ(read.value(u"open_last_file_at_startup", Variant()), Variant(true));
    EXPECT_EQ(read.value(u"folders/xml", Variant()), Variant(String(u"/a]]>b/<c>&\"d\" \U0001F600")));
    EXPECT_EQ(read.autoSaveLockedSetup(), AutoSaveLockedSetup::WhenProgramming);
    EXPECT_FALSE(read.autoSaveLockedSetupEmbedFilename());
    EXPECT_EQ(ToolTipTimes::instance().showTime(), 2.5);
    EXPECT_FALSE(read.isModified());
    EXPECT_EQ(broadcasts, 1);
}

// The earlier form has the root element "settings", its pairs as plain text without CDATA, and no
// general section. The preference is then taken from the pairs, and the dwell time, which the file
// does not mention, stays at 0.5.
TEST_F(UserSettingsTest, ReadsTheEarlierFormOfTheFile)
{
    folder.put("user_settings.xml",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><settings><kvp>{\"theme_seen\":true,"
               "\"auto_save_locked_setup\":\"OnSave\",\"folders/dbc\":\"/nowhere\"}</kvp></settings>");
    UserSettings settings;
    settings.load();
    EXPECT_EQ(settings.value(u"theme_seen", Variant()), Variant(true));
    EXPECT_EQ(settings.autoSaveLockedSetup(), AutoSaveLockedSetup::OnSave);
    EXPECT_FALSE(settings.isModified());
    EXPECT_EQ(ToolTipTimes::instance().dwellTime(), 0.5);

    // Saving after such a load must carry the old pairs along with the new one; a save that wrote
    // only what changed would lose "theme_seen".
    settings.setValue(u"x", Variant(1));
    settings.save();
    UserSettings again;
    again.load();
    EXPECT_EQ(again.value(u"theme_seen", Variant()), Variant(true));
    EXPECT_EQ(again.value(u"x", Variant()), Variant(1));
}

// Each case breaks the file at a different depth: the XML, the root element, the JSON of the
// pairs, or the general section. The outcome must be the same for each: an exception, the values
// from before the load, and the file's bytes under another name.
TEST_F(UserSettingsTest, UnreadableFileIsKeptAsideAndNothingChanges)
{
    const std::map<std::string, std::string> cases{
        {"not XML", "<user_settings><kvp>{\"a\":1}"},
        {"another document", "<?xml version=\"1.0\"?><workspace><kvp>{}</kvp></workspace>"},
        {"damaged pairs", userSettingsFile("{\"a\":", "")},
        {"pairs not an object", userSettingsFile("[1,2]", "")},
        {"text that cannot be decoded", "<?xml version=\"1.0\"?><settings><kvp>{\"a\":&x\"}</kvp></settings>"},
        {"empty", ""},
        // Its pairs read, then its general section refused: the pairs go again.
        {"general section that cannot be read",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><user_settings><kvp><![CDATA[{\"Layout/a\":1,"
         "\"auto_save_locked_setup\":\"OnSave\"}]]></kvp><general><auto_save_locked_setups value=\"\">"
         "<auto_save_locked_setup value=\"When&rogramming\"/></auto_save_locked_setups></general></user_settings>"},
    };
    for (const auto& [name, content] : cases) {
        SCOPED_TRACE(name);
        // A folder for each case, so a file kept aside by one case cannot influence the name or
        // the content found by the next.
        TempDir own{"vantic-user-settings-bad"};
        const String path = own.put("user_settings.xml", content);
        UserSettings settings;
        // A value set before the load shows that a failed load goes back to the earlier state and
        // does not just empty the store.
        settings.setValue(u"kept", Variant(7));
        EXPECT_THROW(settings.load(path), zarn::ArchiveException);
        // The count matters as much as the value: in the general section case two pairs had been
        // read before the failure, and a load that left them in would give 3 here.
        EXPECT_EQ(settings.values().size(), 1u);
        EXPECT_EQ(settings.value(u"kept", Variant()), Variant(7));
        ASSERT_FALSE(settings.keptAsidePath().empty());
        EXPECT_EQ(zarn::test::readFile(zarn::toUtf8(settings.keptAsidePath())), content);
        // Moved, not copied: the next start finds no damage to report.
        EXPECT_FALSE(std::filesystem::exists(zarn::toUtf8(path)));

        // The next save writes the defaults; the unreadable file stays aside.
        settings.save(path);
        // Checked again after the save, since the save writes to the path the damaged file came
        // from and must not touch the copy set aside.
        EXPECT_EQ(zarn::test::readFile(zarn::toUtf8(settings.keptAsidePath())), content);
        EXPECT_NE(own.get("user_settings.xml"), content);
    }
}

// Both damaged files come from the same path, so a fixed name for the copy would make the second
// overwrite the first. Each must keep its own content, and keptAsidePath() tells of the latest
// one.
TEST_F(UserSettingsTest, SecondUnreadableFileGetsAPlaceOfItsOwn)
{
    folder.put("user_settings.xml", "first <");
    UserSettings settings;
    EXPECT_THROW(settings.load(), zarn::ArchiveException);
    const String first = settings.keptAsidePath();
    folder.put("user_settings.xml", "second <");
    EXPECT_THROW(settings.load(), zarn::ArchiveException);
    EXPECT_NE(settings.keptAsidePath(), first);
    EXPECT_EQ(zarn::test::readFile(zarn::toUtf8(first)), "first <");
    EXPECT_EQ(zarn::test::readFile(zarn::toUtf8(settings.keptAsidePath())), "second <");
}

// The modified mark may go only once the file is written. If a failed save cleared it, the program
// would take the change as stored and could lose it.
TEST_F(UserSettingsTest, FailedSaveKeepsTheModifiedMark)
{
    UserSettings settings;
    settings.setValue(u"a", Variant(1));
    // A folder where the file should be: no file can replace it.
    std::filesystem::create_directories(folder.file("blocked.xml"));
    EXPECT_THROW(settings.save(folder.at("blocked.xml")), zarn::ArchiveException);
    EXPECT_TRUE(settings.isModified());

    // The same object saves to a usable path afterwards, so the failure leaves nothing behind that
    // blocks later saves.
    settings.save(settingsPath());
    EXPECT_FALSE(settings.isModified());
}

// The file holds fixed names such as "OnSave", not the label "On Save" and not its translation. If
// the shown text were stored, "Beim Speichern" would match nothing once the language below is
// installed, and the choice would be lost with a change of language.
TEST_F(UserSettingsTest, ChoicesAreArchivedByNameAndReadInAnyLanguage)
{
    speak({{u"On Save", u"Beim Speichern"}, {u"Always Overwrite", u"Immer überschreiben"}, {u"Yes", u"Ja"},
           {u"No", u"Nein"}});
    {
        UserSettings settings;
        settings.setAutoSaveLockedSetup(AutoSaveLockedSetup::OnSave);
        settings.setAutoSaveLockedSetupOverwrite(OverwriteAutoSave::AlwaysOverwrite);
        settings.setAutoSaveLockedSetupEmbedFilename(true);
        settings.save();
    }
    const std::string text = settingsText();
    EXPECT_NE(text.find("<auto_save_locked_setup value=\"OnSave\""), std::string::npos) << text;
    EXPECT_NE(text.find("<auto_save_locked_setup_overwrite value=\"AlwaysOverwrite\""), std::string::npos) << text;
    EXPECT_NE(text.find("<auto_save_locked_setup_embed_filename value=\"Yes\""), std::string::npos) << text;

    // Another language, another text for every choice.
    speak({{u"On Save", u"À l'enregistrement"}, {u"Always Overwrite", u"Toujours écraser"}, {u"Yes", u"Oui"}});
    UserSettings read;
    read.load();
    EXPECT_EQ(read.autoSaveLockedSetup(), AutoSaveLockedSetup::OnSave);
    EXPECT_EQ(read.autoSaveLockedSetupOverwrite(), OverwriteAutoSave::AlwaysOverwrite);
    EXPECT_TRUE(read.autoSaveLockedSetupEmbedFilename());
}

// Puts "OnSave" in the pairs and the text under test in the general section, so the result shows
// which one won. "whenprogramming" is recognised and replaces the pair; "Beim Speichern" is not in
// the installed table and the empty text names no choice, so for both the pair's "OnSave" stands.
TEST_F(UserSettingsTest, ChoiceTextsReadByNameLabelOrTranslationAndOthersChangeNothing)
{
    speak({{u"When Programming", u"Beim Programmieren"}});
    struct Case {
        const char* stored;
        AutoSaveLockedSetup expected;
    };
    const Case cases[] = {
        {"whenprogramming", AutoSaveLockedSetup::WhenProgramming},
        {"When Programming", AutoSaveLockedSetup::WhenProgramming},
        {"Beim Programmieren", AutoSaveLockedSetup::WhenProgramming},
        {"Beim Speichern", AutoSaveLockedSetup::OnSave},
        {"", AutoSaveLockedSetup::OnSave},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        folder.put("user_settings.xml",
                   userSettingsFile("{\"auto_save_locked_setup\":\"OnSave\"}",
                                    autoSaveSection(std::string("<auto_save_locked_setup value=\"") + c.stored +
                                                    "\"/><auto_save_locked_setup_embed_filename value=\"Nein\"/>")));
        UserSettings settings;
        settings.load();
        EXPECT_EQ(settings.autoSaveLockedSetup(), c.expected);
        // The pair is rewritten with the fixed name, whatever spelling was read: "Beim
        // Programmieren" in the file becomes "WhenProgramming" in the store.
        EXPECT_EQ(settings.value(u"auto_save_locked_setup", Variant()).toString(),
                  c.expected == AutoSaveLockedSetup::OnSave ? String(u"OnSave") : String(u"WhenProgramming"));
        // An unknown word for yes or no leaves the switch as it was.
        EXPECT_TRUE(settings.autoSaveLockedSetupEmbedFilename());
    }
}

// The two named choices are written only when they differ from their default, while the tooltip
// times and the yes or no switch are written at their defaults too.
TEST_F(UserSettingsTest, ChoicesAtTheirDefaultAreLeftOut)
{
    UserSettings settings;
    settings.save();
    const std::string text = settingsText();
    for (const char* present : {"<tooltips", "<tooltip_dwell value=\"0.5\"", "<tooltip_show value=\"5\"",
                                "<auto_save_locked_setups", "<auto_save_locked_setup_embed_filename value=\"Yes\""})
        EXPECT_NE(text.find(present), std::string::npos) << present << "\n" << text;
    // The space at the end of the searched text is needed: without it the search would also find
    // "<auto_save_locked_setups" and "<auto_save_locked_setup_embed_filename", which are present.
    EXPECT_EQ(text.find("<auto_save_locked_setup "), std::string::npos) << text;
    EXPECT_EQ(text.find("<auto_save_locked_setup_overwrite"), std::string::npos) << text;
}

// Zero is a value of its own and must not be taken for a missing one, which would give the default
// of 5 seconds. The dwell time has no element in this file and keeps its 0.5.
TEST_F(UserSettingsTest, ToolTipShowTimeZeroTurnsTooltipsOff)
{
    folder.put("user_settings.xml",
               userSettingsFile("{}", "<tooltips value=\"\"><tooltip_show value=\"0\"/></tooltips>"));
    UserSettings settings;
    settings.load();
    EXPECT_EQ(ToolTipTimes::instance().showTime(), 0.0);
    EXPECT_EQ(ToolTipTimes::instance().dwellTime(), 0.5);
}

// A stored text that matches no name, an empty text and an empty variant each read as AlwaysAsk.
// The getter works from the stored text at each call.
TEST_F(UserSettingsTest, EnumerationsReadWithoutRegardToCase)
{
    struct Case {
        Variant stored;
        OverwriteAutoSave expected;
    };
    const Case cases[] = {
        {Variant(String(u"alwaysoverwrite")), OverwriteAutoSave::AlwaysOverwrite},
        {Variant(String(u"NEVER")), OverwriteAutoSave::Never},
        {Variant(String(u"Sometimes")), OverwriteAutoSave::AlwaysAsk},
        {Variant(String()), OverwriteAutoSave::AlwaysAsk},
        {Variant(), OverwriteAutoSave::AlwaysAsk},
    };
    // One object serves the cases in turn. "Sometimes" comes right after "NEVER" and must still
    // give AlwaysAsk, so an unknown text falls back to the default and not to the choice read
    // before it.
    UserSettings settings;
    for (const Case& c : cases) {
        settings.setValue(u"auto_save_locked_setup_overwrite", c.stored);
        EXPECT_EQ(settings.autoSaveLockedSetupOverwrite(), c.expected) << zarn::toUtf8(c.stored.toString());
    }
    settings.setAutoSaveLockedSetup(AutoSaveLockedSetup::WhenProgramming);
    EXPECT_EQ(settings.value(u"auto_save_locked_setup", Variant()), Variant(String(u"WhenProgramming")));
    // A number outside the named choices is stored as an empty text, so the bare number does not
    // reach the store.
    settings.setAutoSaveLockedSetup(static_cast<AutoSaveLockedSetup>(9));
    EXPECT_EQ(settings.value(u"auto_save_locked_setup", Variant()), Variant(String()));
}

// A getter gives the stored folder while it exists and otherwise a default below the documents
// folder. The first check has nothing stored, and the folder must exist afterwards, so asking for
// a default also creates it.
TEST_F(UserSettingsTest, FoldersFallBackToTheirDefaultWhichIsMade)
{
    const String documents = zarn::documentsFolder(false);
    const String existing = folder.at("work");
    std::filesystem::create_directories(folder.file("work"));
    UserSettings settings;

    EXPECT_EQ(settings.lastScreenPackageFolder(), zarn::joinPath(documents, u"Setups/Screens"));
    EXPECT_TRUE(zarn::directoryExists(zarn::joinPath(documents, u"Setups/Screens")));

    // Blanks and the tab around the path are removed before the folder is looked up; with them the
    // path would name a folder that does not exist and the default would come back.
    settings.setLastScreenPackageFolder(String(u"  ") + existing + u"\t ");
    EXPECT_EQ(settings.lastScreenPackageFolder(), existing);
    settings.setDbcFolder(folder.at("gone"));
    EXPECT_EQ(settings.dbcFolder(), zarn::joinPath(documents, u"CAN"));
    // Falling back does not overwrite the stored path: "gone" stays in the store although the
    // getter answers with the CAN folder.
    EXPECT_EQ(settings.value(u"folders/dbc", Variant()), Variant(folder.at("gone")));
    EXPECT_EQ(settings.lastSetupFolder(), zarn::joinPath(documents, u"Setups"));
    // The second argument of getLastFolder names the default folder below the documents. It is not
    // used here, since the stored folder exists.
    settings.setLastFolder(u"xml", existing);
    EXPECT_EQ(settings.getLastFolder(u"xml", u"Xml"), existing);
}

// The exchange's folder: the stored one, trimmed, while it exists; else
// "Xml" in the program's documents folder, made when missing.
TEST_F(UserSettingsTest, ReadFolderSettingTrimsAndFallsBackToTheDocumentsFolder)
{
    const String documents = zarn::documentsFolder(false);
    UserSettings settings;
    // The folder is removed first, so the check that it exists can pass only if readFolderSetting
    // made it.
    std::filesystem::remove_all(zarn::toUtf8(zarn::joinPath(documents, u"Xml")));
    EXPECT_EQ(vantic::settings::readFolderSetting(settings, u"xml", u"Xml"), zarn::joinPath(documents, u"Xml"));
    EXPECT_TRUE(zarn::directoryExists(zarn::joinPath(documents, u"Xml")));
    std::filesystem::create_directories(folder.file("chosen"));
    settings.setValue(u"folders/xml", Variant(String(u" ") + folder.at("chosen") + u"\n"));
    EXPECT_EQ(vantic::settings::readFolderSetting(settings, u"xml", u"Xml"), folder.at("chosen"));
    settings.setValue(u"folders/xml", Variant(folder.at("removed")));
    EXPECT_EQ(vantic::settings::readFolderSetting(settings, u"xml", u"Xml"), zarn::joinPath(documents, u"Xml"));
}

// A memento restores less than the whole store. Preferences that it holds go back to their old
// values and a key removed since returns, but a plain pair that still exists keeps its newer
// value: "plain" was 1, became 10 and stays 10, while "erased" comes back as 2.
TEST_F(UserSettingsTest, MementoGivesBackPreferencesAndErasedKeys)
{
    UserSettings settings;
    settings.setValue(u"plain", Variant(1));
    settings.setValue(u"erased", Variant(2));
    settings.setAutoSaveLockedSetupOverwrite(OverwriteAutoSave::Never);
    ToolTipTimes::instance().setDwellTime(1.5);
    const auto memento = settings.createMemento();

    settings.setValue(u"plain", Variant(10));
    settings.remove(u"erased");
    settings.setAutoSaveLockedSetupOverwrite(OverwriteAutoSave::AlwaysOverwrite);
    settings.setAutoSaveLockedSetup(AutoSaveLockedSetup::OnSave);  // at its default in the memento
    settings.setAutoSaveLockedSetupEmbedFilename(false);
    ToolTipTimes::instance().setDwellTime(3);
    // Set to zero after the changes above, so the two broadcasts expected below come from the
    // restore alone.
    broadcasts = 0;

    settings.restoreMemento(*memento);
    EXPECT_EQ(ToolTipTimes::instance().dwellTime(), 1.5);
    EXPECT_TRUE(settings.autoSaveLockedSetupEmbedFilename());
    EXPECT_EQ(settings.autoSaveLockedSetupOverwrite(), OverwriteAutoSave::Never);
    EXPECT_EQ(settings.value(u"erased", Variant()), Variant(2));
    EXPECT_EQ(settings.value(u"plain", Variant()), Variant(10));
    // The preference that was at its default when the memento was made keeps the later choice,
    // unlike the overwrite choice, which goes back to Never.
    EXPECT_EQ(settings.autoSaveLockedSetup(), AutoSaveLockedSetup::OnSave);
    EXPECT_EQ(broadcasts, 2);
    EXPECT_TRUE(settings.isModified());
}

// The constructor reads the theme file beside the settings, so no load is called here. Only a
// readable false under "theme/dark" gives the light theme; a missing file, a missing key, a value
// that is no flag and a damaged file each end in dark.
TEST_F(UserSettingsTest, ThemeIsDarkUnlessTheUserChoseLight)
{
    struct Case {
        const char* name;
        const char* themeFile;  // null: none
        bool dark;
    };
    const Case cases[] = {
        {"no theme file", nullptr, true},
        {"dark chosen", "<settings><kvp>{\"theme/dark\":true}</kvp></settings>", true},
        {"light chosen", "<settings><kvp>{\"theme/dark\":false}</kvp></settings>", false},
        {"other keys only", "<settings><kvp>{\"theme/accent\":1}</kvp></settings>", true},
        {"not a flag", "<settings><kvp>{\"theme/dark\":\"maybe\"}</kvp></settings>", true},
        {"unreadable theme file", "<settings><kvp>", true},
    };
    // Made before any settings object, because the constructor passes the theme on to the
    // application object without being handed it.
    zarn::AppObject app;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the theme file of the case before; removing a file that is not there is no
        // error.
        std::filesystem::remove(folder.file("theme.xml"));
        if (c.themeFile != nullptr)
            folder.put("theme.xml", c.themeFile);
        // The application and the flag both start at the opposite of the expected theme. A
        // constructor that failed to set either one would otherwise pass unnoticed in half of the
        // outcomes.
        app.setDarkTheme(c.dark ? 0 : 1);
        bool told = !c.dark;
        // The callback writes to a local by reference, so that local is declared first and
        // outlives the settings object.
        UserSettings settings([&told](bool dark) { told = dark; });
        EXPECT_EQ(settings.darkTheme(), c.dark);
        EXPECT_EQ(app.darkTheme(), c.dark ? 1 : 0);
        EXPECT_EQ(told, c.dark);
    }
}

TEST_F(UserSettingsTest, TempFolderBaseIsTheSystemsUntilSet)
{
    UserSettings settings;
    EXPECT_FALSE(settings.tempFolderBase().empty());
    // Cleared so that the setter alone accounts for the one broadcast expected below.
    broadcasts = 0;
    settings.setTempFolderBase(u"/var/tmp/vantic");
    EXPECT_EQ(settings.tempFolderBase(), u"/var/tmp/vantic");
    EXPECT_TRUE(settings.isModified());
    EXPECT_EQ(broadcasts, 1);
}

// Checks the order and nesting of the property tree and that its properties work on the live
// settings: an edit reaches the store or the shared tooltip times at once, with no separate step
// to apply it.
TEST_F(UserSettingsTest, PreferencesAreTwoCategoriesOfProperties)
{
    speak({{u"Auto Save", u"Automatisch speichern"}, {u"When Programming", u"Beim Programmieren"}});
    UserSettings settings;
    zarn::PropertyModel model;
    settings.buildPreferenceProperties(model);
    // The tree is flattened into one list, with a leading space marking a child, so a single
    // comparison covers order, nesting and completeness.
    std::vector<std::string> keys;
    for (const auto& category : model.root()->children) {
        keys.push_back(zarn::toUtf8(category->property->key()));
        for (const auto& child : category->children)
            keys.push_back(" " + zarn::toUtf8(child->property->key()));
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"tooltips", " tooltip_dwell", " tooltip_show", "auto_save_locked_setups",
                                              " auto_save_locked_setup", " auto_save_locked_setup_overwrite",
                                              " auto_save_locked_setup_embed_filename"}));
    zarn::Property* autoSave = model.findByKey(u"auto_save_locked_setup");
    // Ends the test here on a null pointer, which the following lines would dereference.
    ASSERT_NE(autoSave, nullptr);
    EXPECT_EQ(autoSave->label(), u"Automatisch speichern");
    // The editor's text is the translated one, and it is turned back into the fixed name for the
    // store: "Beim Programmieren" goes in, "WhenProgramming" is stored, and the property still
    // shows "Beim Programmieren".
    autoSave->setValueText(u"Beim Programmieren");
    EXPECT_EQ(settings.value(u"auto_save_locked_setup", Variant()), Variant(String(u"WhenProgramming")));
    EXPECT_EQ(autoSave->valueText(), u"Beim Programmieren");
    zarn::Property* show = model.findByKey(u"tooltip_show");
    ASSERT_NE(show, nullptr);
    show->setValueText(u"0");
    EXPECT_EQ(ToolTipTimes::instance().showTime(), 0.0);
    // This setter and the getter below work on the same switch under two different names.
    settings.setEmbedSetupPath(false);
    EXPECT_FALSE(settings.autoSaveLockedSetupEmbedFilename());
}

namespace {

// What a load of the file says, run as the user nobody when this test runs
// as root (who may read any file), so that the file's mode refuses it as it
// refuses a user: the reason, or "loaded"; whether the file stayed as it was.
struct LoadOutcome {
    // The message of the exception, or a note from the test itself when no load result arrived.
    std::string reason;
    // The system's error as the settings object recorded it, kept apart from the exception's
    // message because the two are checked separately.
    std::string openError;
    bool throwsInvalidFile = false;
    bool movedAside = false;
};

// An outcome for a step that failed before any load result. Both flags stay false, so the caller's
// check for a refused file fails and prints this text.
LoadOutcome failedTo(std::string what)
{
    LoadOutcome outcome;
    outcome.reason = std::move(what);
    return outcome;
}

LoadOutcome loadAsAnotherUser(const String& path)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return failedTo("no pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string report;
        // The group goes first: once the user is no longer root, the process may not change its
        // group any more. Without root the child stays the same user, and the test relies on the
        // file's mode instead.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            report = "could not become another user";
        else {
            UserSettings settings;
            try {
                settings.load(path);
                report = "loaded";
            } catch (const zarn::ArchiveInvalidFileException& e) {
                report = "I" + zarn::toUtf8(e.message());
            } catch (const zarn::ArchiveException& e) {
                report = "C" + zarn::toUtf8(e.message());
            }
            report += '\n' + zarn::toUtf8(settings.unreadableFile().openError) + '\n' +
                      (settings.keptAsidePath().empty() ? "0" : "1");
        }
        // The child leaves through _exit so that it does not return into the test runner, carry on
        // with the remaining tests, or flush output buffers inherited from the parent.
        const ssize_t written = ::write(channel[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[512];
    // Reads until the end of the pipe, which comes only when no process holds its write end. The
    // parent's own copy therefore has to be closed before this loop, or it would wait for ever.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    ::close(channel[0]);
    // The child is waited for after the pipe is drained; the other way round, a child blocked on a
    // full pipe and a parent waiting for its exit would hold each other up.
    int status = 0;
    ::waitpid(child, &status, 0);
    LoadOutcome outcome;
    const size_t first = text.find('\n');
    const size_t second = text.find('\n', first + 1);
    // A text with fewer than two newlines is no load result, for example when the child could not
    // change its user. It is passed on as the reason so that the failure shows it.
    if (first == std::string::npos || second == std::string::npos)
        return failedTo(text.empty() ? "the child said nothing" : text);
    outcome.throwsInvalidFile = text[0] == 'I';
    // For "IPermission denied", a newline, "Permission denied", a newline and "0", the first
    // newline is at 18 and the second at 36. Skipping the letter, the reason is the 17 characters
    // from 1; the open error is the 17 characters from 19; the last part says the file was not
    // moved.
    outcome.reason = text.substr(text[0] == 'I' || text[0] == 'C' ? 1 : 0, first - 1);
    outcome.openError = text.substr(first + 1, second - first - 1);
    outcome.movedAside = text.substr(second + 1) == "1";
    return outcome;
}

} // namespace

// A settings file this user may not read is not damaged: the load refuses it
// with the system's reason, not as a corrupted archive, leaves it where it is
// and writes nothing over it; the same for a folder in the file's place.
TEST_F(UserSettingsTest, AFileThatCannotBeOpenedIsRefusedWithTheSystemsReasonAndLeftAsItIs)
{
    // Other users need to read and enter the folders on the way, so that the child gets as far as
    // the file and it is the file's own mode that refuses it.
    std::filesystem::permissions(folder.dir(), std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                   std::filesystem::perms::group_exec |
                                                   std::filesystem::perms::others_read |
                                                   std::filesystem::perms::others_exec);
    const std::string content = userSettingsFile("{\"a\":1}", "");
    const String locked = folder.put("locked/user_settings.xml", content);
    std::filesystem::permissions(folder.file("locked"), std::filesystem::perms::owner_all |
                                                            std::filesystem::perms::others_read |
                                                            std::filesystem::perms::others_exec);
    ::chmod(zarn::toUtf8(locked).c_str(), 0600);
    // Run as root, mode 0600 is enough, since the child is a different user. Otherwise the child
    // owns the file as well, and only mode 0000 keeps the owner out.
    if (::geteuid() != 0)
        ::chmod(zarn::toUtf8(locked).c_str(), 0000);
    const LoadOutcome refused = loadAsAnotherUser(locked);
    EXPECT_TRUE(refused.throwsInvalidFile) << refused.reason;
    EXPECT_EQ(refused.reason, "Permission denied");
    EXPECT_EQ(refused.openError, "Permission denied");
    EXPECT_EQ(refused.reason.find("Corrupted"), std::string::npos);
    EXPECT_FALSE(refused.movedAside);
    ::chmod(zarn::toUtf8(locked).c_str(), 0600);
    // Readable again through the mode just set, the file must hold the same bytes as before the
    // refused load.
    EXPECT_EQ(zarn::test::readFile(zarn::toUtf8(locked)), content);

    // A folder under the default name can be found but not read as a file, which gives another
    // system error than the mode did and must lead to the same handling.
    std::filesystem::create_directories(folder.file("user_settings.xml"));
    UserSettings settings;
    settings.setValue(u"kept", Variant(7));
    // Written out as try and catch because the message is checked as well as the type of the
    // exception.
    try {
        settings.load();
        ADD_FAILURE() << "a folder loaded";
    } catch (const zarn::ArchiveInvalidFileException& e) {
        EXPECT_EQ(e.message(), u"Is a directory");
    }
    EXPECT_EQ(settings.unreadableFile().openError, u"Is a directory");
    EXPECT_TRUE(settings.keptAsidePath().empty());
    // After a refused open the object holds back its saves: save() throws without replacing what
    // stands at the path. A damaged file is different, since it has been moved away and the next
    // save may write there.
    EXPECT_TRUE(settings.savesHeldBack());
    EXPECT_THROW(settings.save(), zarn::ArchiveInvalidFileException);
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("user_settings.xml")));
    EXPECT_EQ(settings.value(u"kept", Variant()), Variant(7));
}

// What start-up tells of an unreadable file names it once in full, and the
// reason says which file wherever its own text named it: no quotes left
// empty, no gap where the name stood.
TEST(UnreadableFileMessageTest, TheReasonNamesTheFileWhereItsTextNamedIt)
{
    const String path = u"/home/driver/.config/ZARN/VanticStudio/user_actions.zarnvsact";
    struct Case {
        const char16_t* reason;
        const char16_t* said;
    };
    // Each "%0" becomes the full path before the call, and the message must shorten it to the file
    // name in double quotes, whatever quotes stood around it. A line holding only the path is
    // dropped together with the blank lines, as in the corrupted archive case, and a reason
    // without the path passes unchanged.
    const Case cases[] = {
        {u"Failed to open file '%0'\nIs a directory.", u"Failed to open file \"user_actions.zarnvsact\"\nIs a directory."},
        {u"Failed to open \"%0\" for reading", u"Failed to open \"user_actions.zarnvsact\" for reading"},
        {u"The action scheme \"%0\" is not a file", u"The action scheme \"user_actions.zarnvsact\" is not a file"},
        {u"Corrupted XML Archive:\n\n\"%0\"\n\nFailed to unescape token\n\nline: 3, col: 7",
         u"Corrupted XML Archive:\nFailed to unescape token\nline: 3, col: 7"},
        {u"Cannot read %0 now", u"Cannot read \"user_actions.zarnvsact\" now"},
        {u"The file is empty.", u"The file is empty."},
    };
    // The second member is where the file was moved to; the closing sentence of the message takes
    // its name from there. The two texts left empty play no part in the expected message.
    const UnreadableFile file{path, path + u".unreadable", {}, {}};
    for (const Case& c : cases) {
        const String reason = zarn::format(c.reason).arg(path).str();
        const String text = unreadableFileMessage(u"Your keyboard shortcuts", u"the default shortcuts are used.", file, reason);
        SCOPED_TRACE(zarn::toUtf8(text));
        EXPECT_EQ(text, u"Your keyboard shortcuts could not be read from \"" + path +
                            u"\"; the default shortcuts are used.\n\n" + c.said +
                            u"\n\nThe file was moved aside to \"user_actions.zarnvsact.unreadable\" in the same folder.");
    }
    // A file that could not be opened was not moved, so this message speaks of no second file. It
    // gives the full path and the system's reason in one sentence and ends by saying that nothing
    // is written there for now.
    EXPECT_EQ(unopenableFileMessage(u"Your settings", u"Vantic Studio starts with its default settings.",
                                    u"/home/driver/user_settings.xml", u"Is a directory"),
              u"Your settings could not be read from \"/home/driver/user_settings.xml\": Is a directory. Vantic Studio "
              u"starts with its default settings. Nothing is written to it while it stays so.");
}
