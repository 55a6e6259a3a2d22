/*
 * Keeps the user's settings in memory and moves them to and from XML. One method, serialize,
 * handles both directions, and load, save and the mementos all go through it, so a file and a
 * snapshot have the same form. Loading works as a transaction: the old values are remembered, and
 * a refused file has its effects undone and is recorded in `unreadable_`. Saving consults that
 * record before it writes. The folder and auto-save accessors are thin layers over the key/value
 * store, while the temporary folder base is a separate member under its own lock.
 */
#include "settings/UserSettings.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/io/Archive.h"
#include "zarn/io/ArchiveException.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/property/PropertyModel.h"
#include "zarn/resource/AppObject.h"
#include "zarn/settings/ThemeSettings.h"
#include "zarn/value/ArchiveXmlDoc.h"
#include "zarn/value/Variant.h"

#include "settings/ToolTipTimes.h"

namespace vantic::settings {

namespace {

constexpr char16_t kUserSettingsEmbedKey[] = u"auto_save_locked_setup_embed_filename";

// Reading and writing both build the key here, so they agree: "dbc" becomes "folders/dbc".
zarn::String folderKey(const zarn::String& name)
{
    return zarn::String(u"folders/") + name;
}

// The key/value pairs of a "kvp" section; an archive exception when the text
// is not the store's form, so that nothing is taken from a damaged file.
zarn::Variant::Map parseUserSettingsPairs(const zarn::String& text)
{
    // Blank text is an empty store and no damage; serialize passes it when the "kvp" section is
    // absent.
    if (zarn::trim(text).empty())
        return {};
    zarn::Variant parsed;
    const zarn::Variant::JsonTextResult result = zarn::Variant::fromJsonText(parsed, text);
    zarn::Variant::Map* map = parsed.asMap();
    // Well-formed JSON of another shape is refused too: for `[1]` the parse succeeds, but there is
    // no map to take.
    if (!result.ok() || map == nullptr)
        throw zarn::ArchiveCorruptedException(zarn::translate(u"Its settings are damaged.").str());
    return std::move(*map);
}

} // namespace

UserSettings::UserSettings(const std::function<void(bool dark)>& defineTheme)
{
    // A failure here leaves the base empty and construction goes on.
    try {
        tempFolderBase_ = zarn::getTempPath();
    } catch (const zarn::Exception& e) {
        zarn::logging::error("UserSettings::UserSettings: ", e.message());
    }
    try {
        // Written back at the end of the scope when reading it changed it.
        zarn::ThemeSettings theme = zarn::themeSettings();
        bool ok = false;
        // A value that does not convert to a bool counts as dark, like an absent one. The light
        // theme needs a stored value that converts to false: then `toBool` is false, `ok` is true
        // and both sides of the `||` fail.
        darkTheme_ = theme->valueForKey(zarn::kThemeDarkKey, zarn::Variant(true)).toBool(&ok) || !ok;
    } catch (const zarn::Exception& e) {
        // A damaged theme file must not keep the program from starting.
        zarn::logging::error("UserSettings::UserSettings: the theme could not be read: ", e.message());
        darkTheme_ = true;
    }
    // Set before the callback runs, so that code called from defineTheme already finds the
    // application object with the chosen theme.
    if (zarn::AppObject* app = zarn::AppObject::instance())
        app->setDarkTheme(darkTheme_ ? 1 : 0);
    if (defineTheme)
        defineTheme(darkTheme_);
}

UserSettings::~UserSettings() = default;

UserSettings& UserSettings::instance()
{
    // The cast gives null both when nothing is installed and when the installed store is of
    // another type; either way the exception follows.
    if (auto* settings = dynamic_cast<UserSettings*>(zarn::appUserSettings()))
        return *settings;
    throw zarn::Exception(zarn::String(u"UserSettings::instance: no user settings are installed"));
}

zarn::String UserSettings::userSettingsPath()
{
    return defaultPath();
}

// ---------------------------------------------------------------------------
// file

void UserSettings::load(const zarn::String& path)
{
    zarn::logging::info("UserSettings::load ", path);
    // The pairs go in before the "general" section is read: a file refused
    // there takes back what it had put in, so that it changes nothing.
    const zarn::Variant::Map before = values();
    // These two times live in their own object, outside the key/value map, so they are remembered
    // separately.
    ToolTipTimes& times = ToolTipTimes::instance();
    const double dwell = times.dwellTime();
    const double show = times.showTime();
    // Brings the store back to `before` in two passes: keys that were added go, then changed or
    // lost ones are set again. With {a:1} before and {a:2, b:3} now, b is cleared and a returns to
    // 1.
    const auto takeBack = [&] {
        for (const auto& [key, value] : values())
            if (before.count(key) == 0)
                clearValueForKey(key);
        for (const auto& [key, value] : before)
            if (valueForKey(key, zarn::Variant()) != value)
                setValueForKey(key, value);
        if (times.dwellTime() != dwell)
            times.setDwellTime(dwell);
        if (times.showTime() != show)
            times.setShowTime(show);
    };
    // A folder in the file's place, or a file this user may not read, is no
    // damaged file: it is not moved aside, and nothing is written over it.
    if (const zarn::String problem = fileOpenProblem(path); !problem.empty()) {
        // `openError` filled and `movedTo` empty is the state that makes save() refuse this path.
        // The throw stands outside the try block, so the handlers that move a file aside do not
        // run.
        unreadable_ = UnreadableFile{path, {}, {}, problem};
        throw zarn::ArchiveInvalidFileException(problem);
    }
    try {
        // What a crash in the middle of a write can leave: no settings at all.
        std::error_code error;
        // The error_code overloads report failure without throwing. A missing file is not regular
        // and skips the size test, and a failed file_size gives the largest value, not 0, so it is
        // not mistaken for an empty file.
        if (std::filesystem::is_regular_file(std::filesystem::path(std::u16string(path)), error) &&
            std::filesystem::file_size(std::filesystem::path(std::u16string(path)), error) == 0)
            throw zarn::ArchiveCorruptedException(zarn::translate(u"The file is empty.").str());
        zarn::ArchiveXmlDoc archive(path, zarn::archiveflags::kRead);
        serialize(archive);
    } catch (const zarn::ArchiveException&) {
        // The values are restored before the file is touched, so the store is already back in its
        // old state whatever the move brings.
        takeBack();
        moveAside(path);
        throw;
    } catch (const zarn::Exception& e) {
        // A text the document cannot decode is as unreadable as broken markup.
        takeBack();
        moveAside(path);
        // Turned into an archive exception, so that a caller handles a decoding failure like any
        // other damaged file.
        throw zarn::ArchiveCorruptedException(
            zarn::translate(u"Its settings cannot be read: %0").arg(e.message()).str());
    }
    // Reached only after a complete read. The revision is taken now, so the changes made by
    // reading count as saved.
    markSaved(revision(), path);
}

void UserSettings::load()
{
    zarn::logging::info("UserSettings::load");
    const zarn::String path = filePath();
    // A missing file, as on a first start, is no error: the current values simply stay.
    if (zarn::pathExists(path))
        load(path);
}

void UserSettings::moveAside(const zarn::String& path)
{
    // Left in place, the file would be reported at every start, and the
    // store, which keeps its path, would write the defaults over it.
    unreadable_ = moveUnreadableAside(path);
}

void UserSettings::save(const zarn::String& path)
{
    zarn::logging::info("UserSettings::save ", path);
    // Refused only while the unread file still stands at this path. Once it has been moved aside,
    // or someone has removed it, the path is free and saving works again.
    if (path == unreadable_.path && unreadable_.movedTo.empty() && zarn::pathExists(path))
        throw zarn::ArchiveInvalidFileException(
            unreadable_.openError.empty()
                ? zarn::translate(u"\"%0\" could not be read and could not be moved aside (%1); it is left as it "
                                  u"is.")
                      .arg(path)
                      .arg(unreadable_.moveError)
                      .str()
                : zarn::translate(u"\"%0\" could not be read (%1); nothing is written to it.")
                      .arg(path)
                      .arg(unreadable_.openError)
                      .str());
    // Taken before the values are read: a change made meanwhile stays
    // modified and is saved next time.
    const uint64_t written = revision();
    zarn::ArchiveXmlDoc archive(path, zarn::archiveflags::kWrite);
    serialize(archive);
    archive.flushToFile();
    // An exception from any step above skips this line, so the settings stay marked as modified.
    markSaved(written, path);
}

void UserSettings::save()
{
    zarn::logging::info("UserSettings::save");
    save(filePath());
}

bool UserSettings::savesHeldBack() const
{
    // The same test save() makes, asked for the current file. The first condition covers the case
    // where no unreadable file was ever recorded.
    return !unreadable_.path.empty() && unreadable_.path == filePath() && unreadable_.movedTo.empty() &&
           zarn::pathExists(unreadable_.path);
}

void UserSettings::saveAll()
{
    recentFiles_.save();
    save();
}

void UserSettings::serialize(zarn::Archive& archive)
{
    // Checked before any element is opened, since the property model reads and writes through the
    // XML document itself.
    auto* doc = dynamic_cast<zarn::ArchiveXmlDoc*>(&archive);
    if (doc == nullptr)
        throw zarn::InternalException(zarn::String(u"UserSettings::serialize: an XML document archive is needed"));

    if (!archive.isReading()) {
        // The whole store becomes one JSON text. Inside CDATA its `<` and `&` need no escaping.
        const zarn::String pairs = zarn::Variant(values()).toJsonText();
        zarn::ArchiveElementScope root(archive, L"user_settings");
        {
            zarn::ArchiveElementScope kvp(archive, L"kvp");
            archive.beginCData();
            archive.writeString(pairs);
            archive.endCData();
        }
        // The "kvp" scope has closed at its brace, which makes "general" its sibling and not its
        // child.
        zarn::ArchiveElementScope general(archive, L"general");
        zarn::PropertyModel model;
        // Reading builds its model with the same call, so a property defined there is covered in
        // both directions.
        defineProperties(model);
        model.serializeNode(*doc, model.root());
        return;
    }

    zarn::ArchiveElementScope root(archive, L"user_settings");
    if (!root) {
        // The form written before "general" existed.
        root.close();
        zarn::ArchiveElementScope legacy(archive, L"settings");
        // Neither root element is present, so this is some other XML; load() then moves the file
        // aside.
        if (!legacy)
            throw zarn::ArchiveCorruptedException(
                zarn::translate(u"It is not a settings file.").str());
        zarn::String text;
        {
            zarn::ArchiveElementScope kvp(archive, L"kvp");
            if (kvp)
                archive.readString(text);
        }
        // The text is parsed in full before the first value is added, so damaged pairs throw with
        // the store untouched.
        addMissingValues(parseUserSettingsPairs(text));
        broadcastChange();
        return;
    }
    zarn::String text;
    {
        zarn::ArchiveElementScope kvp(archive, L"kvp");
        if (kvp)
            archive.readString(text);
    }
    addMissingValues(parseUserSettingsPairs(text));
    {
        zarn::ArchiveElementScope general(archive, L"general");
        // A file without this section is accepted, and the preferences keep the values they have.
        if (general) {
            zarn::PropertyModel model;
            defineProperties(model);
            model.serializeNode(*doc, model.root());
        }
    }
    // Sent after both sections are in, so listeners see the pairs and the preferences together.
    broadcastChange();
}

// ---------------------------------------------------------------------------
// folders

zarn::String readFolderSetting(const zarn::ISettings& settings, const zarn::String& key,
                               const zarn::String& defaultFolder)
{
    // A stored folder that no longer exists is passed over but not erased, so it is used again
    // once it is back, for example on a remounted drive. For "dbc" with nothing stored, the result
    // is the "CAN" folder under the documents folder.
    const zarn::String stored = zarn::trim(settings.valueForKey(folderKey(key), zarn::Variant()).toString());
    if (!stored.empty() && zarn::directoryExists(stored))
        return stored;
    return zarn::documentsSubfolder(defaultFolder, true);
}

zarn::String UserSettings::getLastFolder(const zarn::String& name, const zarn::String& defaultFolder)
{
    return readFolderSetting(*this, name, defaultFolder);
}

void UserSettings::setLastFolder(const zarn::String& name, const zarn::String& folder)
{
    // Read again by later starts, which may run in another folder.
    setValueForKey(folderKey(name), zarn::Variant(zarn::absolutePath(zarn::trim(folder))));
}

// A getter and its setter must use the same name, or a stored folder would not be found again.
zarn::String UserSettings::lastSetupFolder() { return getLastFolder(u"last_setup", u"Setups"); }
zarn::String UserSettings::lastScreenPackageFolder() { return getLastFolder(u"last_screen_pkg", u"Setups/Screens"); }
void UserSettings::setLastScreenPackageFolder(const zarn::String& folder) { setLastFolder(u"last_screen_pkg", folder); }
zarn::String UserSettings::logSetupFolder() { return getLastFolder(u"logsetup", zarn::String()); }
void UserSettings::setLogSetupFolder(const zarn::String& folder) { setLastFolder(u"logsetup", folder); }
zarn::String UserSettings::dbcFolder() { return getLastFolder(u"dbc", u"CAN"); }
void UserSettings::setDbcFolder(const zarn::String& folder) { setLastFolder(u"dbc", folder); }

// ---------------------------------------------------------------------------
// auto-save

AutoSaveLockedSetup UserSettings::autoSaveLockedSetup() const { return zarn::autoSaveLockedSetup(*this); }

void UserSettings::setAutoSaveLockedSetup(AutoSaveLockedSetup value) { zarn::setAutoSaveLockedSetup(*this, value); }

OverwriteAutoSave UserSettings::autoSaveLockedSetupOverwrite() const
{
    return zarn::autoSaveLockedSetupOverwrite(*this);
}

void UserSettings::setAutoSaveLockedSetupOverwrite(OverwriteAutoSave value)
{
    zarn::setAutoSaveLockedSetupOverwrite(*this, value);
}

bool UserSettings::autoSaveLockedSetupEmbedFilename() const
{
    // Until the user chooses otherwise, the file name is embedded.
    return valueForKey(kUserSettingsEmbedKey, zarn::Variant(true)).toBool();
}

void UserSettings::setAutoSaveLockedSetupEmbedFilename(bool embed)
{
    setValueForKey(kUserSettingsEmbedKey, zarn::Variant(embed));
}

// ---------------------------------------------------------------------------
// temporary folder

zarn::String UserSettings::tempFolderBase() const
{
    // The copy is made under the lock, so a caller on another thread never holds a string that is
    // being replaced.
    std::lock_guard guard(settingsLock_);
    return tempFolderBase_;
}

void UserSettings::setTempFolderBase(const zarn::String& path)
{
    {
        // The lock covers just the assignment. It is released before the broadcast, so a listener
        // may wait for a thread that reads the base without a deadlock.
        std::lock_guard guard(settingsLock_);
        tempFolderBase_ = path;
    }
    markModified();
    broadcastChange();
}

// ---------------------------------------------------------------------------
// mementos

zarn::RCPtr<SettingsMemento> UserSettings::createMemento()
{
    // This archive is given no path: the text is built in memory and no file is written.
    zarn::ArchiveXmlDoc archive(zarn::archiveflags::kWrite);
    serialize(archive);
    return zarn::RCPtr<SettingsMemento>(new SettingsMemento(archive.toString()));
}

void UserSettings::restoreMemento(const SettingsMemento& memento)
{
    zarn::ArchiveXmlDoc archive(zarn::archiveflags::kRead);
    // Must come before serialize, which reads from the parsed document. Text that fails to parse
    // throws here, before any setting is touched.
    archive.parse(zarn::toUtf8(memento.text));
    serialize(archive);
    broadcastChange();
}

} // namespace vantic::settings
