#pragma once
// zarn::Settings: the program's persistent key/value store. Values live in an
// ordered map in memory and in an XML archive file ("settings" holding "kvp",
// the map as one JSON object). A change schedules one save on the GUI thread
// for the whole burst of changes that follows it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/settings/ISettings.h"
#include "zarn/value/Variant.h"

namespace zarn {

class Archive;

class Settings : public GuardedObject, public ISettings {
public:
    // Loads the file at path when something exists there (this class's own
    // load, not an override); a missing file leaves the store empty and the
    // first save creates it. A file that cannot be read throws.
    explicit Settings(const String& path);
    // Empty, bound to the default file, nothing loaded.
    Settings();
    // Does not save: owners call flush first.
    ~Settings() override;
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Reads the file, replaces the values and binds the store to the path.
    // On failure (ArchiveException family) the values and the path stay, and
    // the file is copied aside first (see unreadableCopy), since the next save
    // writes over it.
    virtual void load(const String& path);
    // load(filePath()) when that file exists; otherwise nothing.
    virtual void load();
    // Nothing when not modified. Otherwise posts the settings-changed
    // broadcast, saves and emits changed. Throws what save throws; the store
    // then stays modified.
    virtual void flush();
    // Writes the file through a temporary file renamed over it, so that a
    // failed save leaves the previous file whole. Clears modified only when
    // the file was written; throws the archive's exceptions.
    virtual void save(const String& path);
    virtual void save();
    virtual void serialize(Archive& archive);
    // Stores that keep folders override these; here they throw Exception.
    virtual String getLastFolder();
    virtual void setLastFolder(const String& folder);

    bool setValueForKey(const String& key, const Variant& value) override;
    Variant valueForKey(const String& key, const Variant& defaultValue) const override;
    void clearValueForKey(const String& key) override;

    // Where the last load that failed put its copy of the file:
    // "user_settings.xml.unreadable", else "user_settings (1).xml.unreadable" and
    // on; empty when no load failed or no copy could be made.
    String unreadableCopy() const;
    // The copy step alone: copies an existing file at path aside, never over an
    // earlier copy; answers the copy's path, empty when none was made (logged).
    static String keepUnreadableCopy(const String& path);

    bool contains(const String& key) const;
    Variant::Map values() const;
    bool isModified() const;

    // The bound file, or defaultPath() while none is bound.
    String filePath() const;
    void setFilePath(const String& path);

    // The user application folder's "user_settings.xml" (the folder is made
    // when missing), unless replaced for the process.
    static String defaultPath();
    static void setDefaultPath(const String& path);

    // What flush calls to tell the windows that settings changed; the GUI
    // installs SettingsChangedEvent::broadcastDeferred. Any thread may call it.
    static void setChangeBroadcast(std::function<void()> broadcast);
    // Calls the installed broadcast, if any. Any thread.
    static void broadcastChange();

    // Connected to flush at construction; emitted on the GUI thread once per
    // burst of changes.
    Signal<> saveRequested;
    // After each flush that saved.
    Signal<> changed;
    // A deferred save failed: the message says why. The store stays modified,
    // so the next change tries again.
    Signal<const String&> saveFailed;

protected:
    // Records a change and, unless a save is already on its way, posts one to
    // the GUI thread. Any thread.
    void markModified();
    // Stores that write their own file take the revision before they read
    // the values and mark it saved once the file is written.
    uint64_t revision() const;
    // The file holds every change up to the revision.
    void markSaved(uint64_t revision, const String& path);
    // Adds the pairs whose keys the store does not hold; a held key keeps its
    // value. Marks the store modified when something was added; gives the
    // number added.
    size_t addMissingValues(Variant::Map values);

private:
    // The deferred save: flush, with every failure logged and reported
    // through saveFailed, since it runs in the event loop.
    void flushRequested() noexcept;

    mutable std::mutex mutex_;
    String path_;
    Variant::Map values_;
    // Changes counted since construction; equal to savedRevision_ when the
    // file holds them all.
    uint64_t revision_ = 0;
    uint64_t savedRevision_ = 0;
    bool savePosted_ = false;
    String unreadableCopy_;
};

} // namespace zarn
