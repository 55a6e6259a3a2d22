#pragma once
// The user's settings: the key/value store of zarn::Settings written to
// "user_settings.xml" together with the preferences ("general"), the recent
// files, the last folders per purpose, the locked-setup auto-save choices,
// the base of the temporary folder and snapshots for the preferences dialog.

#include <cstdint>
#include <functional>
#include <mutex>

#include "zarn/base/RCPtr.h"
#include "zarn/base/String.h"
#include "zarn/domain/EnumNameTables.h"
#include "zarn/settings/Settings.h"

#include "settings/RecentFiles.h"
#include "settings/SettingsMemento.h"
#include "settings/UnreadableFile.h"

namespace zarn {
class Archive;
class PropertyModel;
} // namespace zarn

namespace vantic::settings {

using zarn::AutoSaveLockedSetup;
using zarn::OverwriteAutoSave;

class UserSettings : public zarn::Settings {
public:
    // Reads the theme choice ("theme/dark" in "theme.xml", dark when absent)
    // into the application object, when there is one, and then calls
    // defineTheme with it: the window side registers the theme colours and
    // gradients there.
    explicit UserSettings(const std::function<void(bool dark)>& defineTheme = {});
    ~UserSettings() override;

    // The store the application installed; Exception when it installed none.
    static UserSettings& instance();
    // Settings::defaultPath(): "user_settings.xml" in the user's application folder.
    static zarn::String userSettingsPath();

    // Reads the file: this form ("user_settings") or the earlier one
    // ("settings" holding "kvp"). A file that is not a readable settings
    // file (an empty one included) throws before any setting changes; it is
    // first moved aside whole (unreadableFile), so that the next start reads
    // no damage and no save writes over it. One that cannot be opened at all
    // (a folder in its place, no permission) throws with the system's reason
    // and stays where it is (unreadableFile().openError).
    void load(const zarn::String& path) override;
    // load(filePath()) when that file exists: the file last read or written,
    // else userSettingsPath().
    void load() override;
    // Writes the file through a temporary file renamed over it; the modified
    // mark is cleared only once the file is written. Throws the archive's
    // exceptions; refuses to write over an unreadable file that could not be
    // moved aside.
    void save(const zarn::String& path) override;
    // save(filePath()).
    void save() override;
    // Needs an XML document archive (zarn::ArchiveXmlDoc).
    void serialize(zarn::Archive& archive) override;
    // The recent files when modified, then the settings.
    void saveAll();

    // The last unreadable settings file and where it went.
    const UnreadableFile& unreadableFile() const noexcept { return unreadable_; }
    // The settings file could not be read and is left as it is: no save
    // writes it (each says why), as the start told the user.
    bool savesHeldBack() const;
    // Where the last unreadable settings file went, or empty.
    const zarn::String& keptAsidePath() const noexcept { return unreadable_.movedTo; }
    // The theme chosen at construction.
    bool darkTheme() const noexcept { return darkTheme_; }

    // --- folders, stored under "folders/" + name ---
    using Settings::getLastFolder;
    using Settings::setLastFolder;
    // readFolderSetting for this store.
    zarn::String getLastFolder(const zarn::String& name, const zarn::String& defaultFolder);
    void setLastFolder(const zarn::String& name, const zarn::String& folder);
    zarn::String lastSetupFolder();
    zarn::String lastScreenPackageFolder();
    void setLastScreenPackageFolder(const zarn::String& folder);
    zarn::String logSetupFolder();
    void setLogSetupFolder(const zarn::String& folder);
    zarn::String dbcFolder();
    void setDbcFolder(const zarn::String& folder);

    // --- locked-setup auto-save, stored by name ---
    AutoSaveLockedSetup autoSaveLockedSetup() const;
    void setAutoSaveLockedSetup(AutoSaveLockedSetup value);
    OverwriteAutoSave autoSaveLockedSetupOverwrite() const;
    void setAutoSaveLockedSetupOverwrite(OverwriteAutoSave value);
    bool autoSaveLockedSetupEmbedFilename() const;
    void setAutoSaveLockedSetupEmbedFilename(bool embed);
    // The names the property lists use for the same settings.
    OverwriteAutoSave overwriteAutoSave() const { return autoSaveLockedSetupOverwrite(); }
    void setOverwriteAutoSave(OverwriteAutoSave value) { setAutoSaveLockedSetupOverwrite(value); }
    bool embedSetupPath() const { return autoSaveLockedSetupEmbedFilename(); }
    void setEmbedSetupPath(bool embed) { setAutoSaveLockedSetupEmbedFilename(embed); }

    // --- temporary folder; any thread ---
    zarn::String tempFolderBase() const;
    void setTempFolderBase(const zarn::String& path);

    // --- preferences dialog ---
    zarn::RCPtr<SettingsMemento> createMemento();
    void restoreMemento(const SettingsMemento& memento);
    // The preference properties of the "general" section.
    void defineProperties(zarn::PropertyModel& model);
    void buildPreferenceProperties(zarn::PropertyModel& model) { defineProperties(model); }

    RecentFiles& recentFiles() noexcept { return recentFiles_; }

private:
    void moveAside(const zarn::String& path);

    mutable std::recursive_mutex settingsLock_;
    zarn::String tempFolderBase_;
    RecentFiles recentFiles_;
    UnreadableFile unreadable_;
    bool darkTheme_ = true;
};

// The folder setting "folders/" + key, trimmed, when it names an existing
// folder; else the program's documents folder joined with the default
// folder name, which is created when missing.
zarn::String readFolderSetting(const zarn::ISettings& settings, const zarn::String& key,
                               const zarn::String& defaultFolder);

} // namespace vantic::settings
