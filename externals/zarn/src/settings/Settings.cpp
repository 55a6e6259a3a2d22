/*
 * Stores key/value settings in memory and saves them as JSON text inside an XML file. A change
 * raises revision_ and posts one call to the event loop; that call emits saveRequested, which
 * leads through flushRequested() to flush() and save(). The store is modified while revision_
 * differs from savedRevision_. mutex_ guards the values and bookkeeping of one store, while the
 * default path and the change broadcast are shared by all stores under a lock of their own. A file
 * that cannot be read is copied aside before a later save can replace it.
 */
#include "zarn/settings/Settings.h"

#include <iterator>
#include <utility>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/io/Archive.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/value/ArchiveXml.h"

namespace zarn {

namespace {

struct ProcessWide {
    std::mutex lock;
    String defaultPath;
    std::function<void()> broadcast;
};

ProcessWide& processWide()
{
    static ProcessWide instance;
    return instance;
}

void runSettingsChangeBroadcast()
{
    std::function<void()> broadcast;
    {
        std::lock_guard guard(processWide().lock);
        // Called on a copy outside the lock, so the broadcast may itself use defaultPath() or
        // setChangeBroadcast(), which take the same lock.
        broadcast = processWide().broadcast;
    }
    if (broadcast)
        broadcast();
}

} // namespace

Settings::Settings()
{
    // Closes the circuit of the deferred save: the call posted by markModified() emits this
    // signal.
    saveRequested.connect(this, &Settings::flushRequested);
}

Settings::Settings(const String& path) : Settings()
{
    // Set before the existence check, so a store whose file does not exist yet still knows where
    // to save. If the load throws, so does the constructor.
    path_ = path;
    if (pathExists(path))
        Settings::load(path);
}

Settings::~Settings() = default;

// ---------------------------------------------------------------------------
// values

bool Settings::setValueForKey(const String& key, const Variant& value)
{
    {
        std::lock_guard guard(mutex_);
        // An empty value means "no entry": setting it removes the key. Removing a key that is not
        // there is no change and returns false.
        if (value.isEmpty()) {
            if (values_.erase(key) == 0)
                return false;
        } else {
            auto it = values_.find(key);
            if (it == values_.end()) {
                values_.emplace(key, value);
            } else {
                // Writing an equal value neither raises the revision nor causes a save.
                if (it->second == value)
                    return false;
                it->second = value;
            }
        }
    }
    // Called after the guard's block has ended, because markModified() locks mutex_ itself.
    markModified();
    return true;
}

Variant Settings::valueForKey(const String& key, const Variant& defaultValue) const
{
    std::lock_guard guard(mutex_);
    auto it = values_.find(key);
    // Returns a copy, so the result stays valid when another thread changes the entry.
    return it == values_.end() ? defaultValue : it->second;
}

void Settings::clearValueForKey(const String& key)
{
    {
        std::lock_guard guard(mutex_);
        if (values_.erase(key) == 0)
            return;
    }
    markModified();
}

bool Settings::contains(const String& key) const
{
    std::lock_guard guard(mutex_);
    return values_.count(key) != 0;
}

Variant::Map Settings::values() const
{
    std::lock_guard guard(mutex_);
    return values_;
}

bool Settings::isModified() const
{
    std::lock_guard guard(mutex_);
    return revision_ != savedRevision_;
}

uint64_t Settings::revision() const
{
    std::lock_guard guard(mutex_);
    return revision_;
}

// The saved revision only moves forward. If saves of revisions 7 and 5 finish in that order, it
// stays at 7.
void Settings::markSaved(uint64_t revision, const String& path)
{
    std::lock_guard guard(mutex_);
    // A change made while the file was written stays modified.
    if (revision > savedRevision_)
        savedRevision_ = revision;
    path_ = path;
}

// Fills in entries the store lacks and never overwrites one it holds. With a and c held, adding b
// and c inserts b, keeps the old c and returns 1.
size_t Settings::addMissingValues(Variant::Map values)
{
    // Empty values stand for missing entries and must not enter the map, or contains() would
    // report them.
    std::erase_if(values, [](const auto& entry) { return entry.second.isEmpty(); });
    size_t added = 0;
    {
        std::lock_guard guard(mutex_);
        if (values_.empty()) {
            added = values.size();
            values_.swap(values);
        } else {
            // Both maps are in key order: one walk over both, the new nodes
            // moved across rather than copied.
            const auto less = values_.key_comp();
            auto held = values_.begin();
            for (auto it = values.begin(); it != values.end();) {
                // Taken before the extract, which moves the node into the other map and would lead
                // the walk astray.
                const auto next = std::next(it);
                while (held != values_.end() && less(held->first, it->first))
                    ++held;
                // held is now the first key not below the incoming one. If it is greater, or there
                // is none, the key is missing and belongs right before held, which makes it an
                // exact hint for the insert.
                if (held == values_.end() || less(it->first, held->first)) {
                    values_.insert(held, values.extract(it));
                    ++added;
                }
                it = next;
            }
        }
    }
    if (added != 0)
        markModified();
    return added;
}

// ---------------------------------------------------------------------------
// paths

String Settings::filePath() const
{
    {
        // The guard ends before defaultPath() takes the process-wide lock, so the two locks are
        // not held together here.
        std::lock_guard guard(mutex_);
        if (!path_.empty())
            return path_;
    }
    return defaultPath();
}

void Settings::setFilePath(const String& path)
{
    std::lock_guard guard(mutex_);
    path_ = path;
}

String Settings::defaultPath()
{
    std::lock_guard guard(processWide().lock);
    String& path = processWide().defaultPath;
    // Worked out on first use and then kept. Setting an empty default path causes it to be worked
    // out again.
    if (path.empty())
        path = joinPath(applicationFolder(systemfolder::kUserAppData, true), u"user_settings.xml");
    return path;
}

void Settings::setDefaultPath(const String& path)
{
    std::lock_guard guard(processWide().lock);
    processWide().defaultPath = path;
}

void Settings::broadcastChange()
{
    runSettingsChangeBroadcast();
}

void Settings::setChangeBroadcast(std::function<void()> broadcast)
{
    std::lock_guard guard(processWide().lock);
    processWide().broadcast = std::move(broadcast);
}

// ---------------------------------------------------------------------------
// loading and saving

void Settings::load(const String& path)
{
    try {
        ArchiveXml archive(path, archiveflags::kRead);
        serialize(archive);
    } catch (...) {
        // The store keeps its path, so its next save would replace what the
        // user had with defaults: the file goes aside first.
        String copy = keepUnreadableCopy(path);
        std::lock_guard guard(mutex_);
        unreadableCopy_ = std::move(copy);
        throw;
    }
    std::lock_guard guard(mutex_);
    // What was just read counts as saved, so loading alone does not make the store modified. A
    // failed load does not get here and leaves path_ as it was.
    savedRevision_ = revision_;
    path_ = path;
}

void Settings::load()
{
    const String path = filePath();
    // A missing file is not an error: the values stay as they are.
    if (pathExists(path))
        load(path);
}

String Settings::unreadableCopy() const
{
    std::lock_guard guard(mutex_);
    return unreadableCopy_;
}

// Returns the path of a copy with the same bytes, or an empty string when there is no regular file
// or the copy fails. Failure to copy is logged, not thrown, by this branch.
String Settings::keepUnreadableCopy(const String& path)
{
    if (!isRegularFile(path))
        return {};
    const String plain = path + u".unreadable";
    // The same damaged file read again (the start-up reads the theme twice)
    // is kept once: a copy of the same bytes stands for it.
    for (uint64_t n = 0;; ++n) {
        const String kept = n == 0 ? plain : numberedPath(plain, n);
        // Existing copies are compared one by one up to the first free name. If two different
        // damaged files were kept before, a third one is compared with both and then gets a name
        // of its own.
        if (!pathExists(kept))
            break;
        try {
            if (filesEqual(path, kept))
                return kept;
        } catch (const Exception&) {
            // A copy that cannot be read is not this one.
        }
    }
    const String copy = pathExists(plain) ? uniqueNumberedPath(plain) : plain;
    if (!copyFile(path, copy, false)) {
        logging::error("Settings::load: could not keep a copy of the unreadable file \"", path, "\"");
        return {};
    }
    logging::warning("Settings::load: the unreadable file \"", path, "\" was copied to \"", copy, "\"");
    return copy;
}

void Settings::save(const String& path)
{
    // Taken before the values are: what changes meanwhile is saved next time.
    const uint64_t written = revision();
    // Built in memory first: an archive bound to the file writes whatever it
    // holds when it goes, also after a serialize that failed half-way.
    ArchiveXml staged(archiveflags::kWrite);
    serialize(staged);
    // Opened only after serialize() has succeeded, so an error there leaves the existing file
    // untouched.
    ArchiveXml archive(path, archiveflags::kWrite);
    archive.document()->root().swapChildren(staged.document()->root());
    archive.close();
    // Reached only if nothing above threw, so a failed save leaves the store modified and can be
    // tried again.
    markSaved(written, path);
}

void Settings::save() { save(filePath()); }

void Settings::flush()
{
    if (!isModified())
        return;
    // The broadcast comes before the save and changed after it, so receivers of changed know that
    // the save went through. If save() throws, changed is not emitted.
    runSettingsChangeBroadcast();
    save();
    changed.emit();
}

// Works in both directions. On reading, a missing settings element leaves the values alone, while
// an element without text replaces them with an empty map. Text that is not a JSON object also
// gives an empty map, but the file is copied aside first.
void Settings::serialize(Archive& archive)
{
    if (!archive.isReading()) {
        // Made first, so that nothing can fail once the elements are open.
        const String text = Variant(values()).toJsonText();
        ArchiveElementScope settings(archive, L"settings");
        ArchiveElementScope kvp(archive, L"kvp");
        archive.writeString(text);
        return;
    }
    ArchiveElementScope settings(archive, L"settings");
    if (!settings)
        return;
    String text;
    {
        ArchiveElementScope kvp(archive, L"kvp");
        if (kvp)
            archive.readString(text);
    }
    Variant parsed;
    const Variant::JsonTextResult result = Variant::fromJsonText(parsed, text);
    Variant::Map next;
    String copy;
    if (Variant::Map* map = parsed.asMap(); result.ok() && map != nullptr) {
        next = std::move(*map);
    } else if (!text.empty()) {
        logging::warning("Settings::serialize: the settings in \"", archive.fileName(),
                         "\" are not a JSON object; they are left out");
        // What is left out would be gone after the next save.
        copy = keepUnreadableCopy(archive.fileName());
    }
    // Locked only for the exchange, after all parsing and file work. next was declared before the
    // guard, so the old values are freed after the mutex is released.
    std::lock_guard guard(mutex_);
    values_.swap(next);
    if (!copy.empty())
        unreadableCopy_ = std::move(copy);
}

String Settings::getLastFolder()
{
    throw Exception(String(translate(u"Settings::getLastFolder not implemented")));
}

void Settings::setLastFolder(const String&)
{
    throw Exception(String(translate(u"Settings::setLastFolder not implemented")));
}

// ---------------------------------------------------------------------------
// the deferred save

void Settings::markModified()
{
    bool post = false;
    {
        std::lock_guard guard(mutex_);
        ++revision_;
        // savePosted_ merges changes: ten changes before the event loop runs raise the revision
        // ten times but post one call.
        post = !savePosted_;
        savePosted_ = true;
    }
    if (!post)
        return;
    // Without this reset after a failed post, savePosted_ would stay true and no later change
    // would post a save.
    const auto clearPosted = [this] {
        std::lock_guard guard(mutex_);
        savePosted_ = false;
    };
    try {
        // The call may run after the store is destroyed, so it holds a guarded pointer and does
        // nothing when that yields null.
        const bool posted = MessageDelegateServer::instance().postCall([self = GuardedPtr<Settings>(this)] {
            Settings* settings = self.get();
            if (settings == nullptr)
                return;
            {
                std::lock_guard guard(settings->mutex_);
                // Cleared before the signal is emitted, so a change made while the save runs posts
                // a new call instead of being taken as covered by this one.
                settings->savePosted_ = false;
            }
            // This runs in the event loop: nothing may leave it.
            try {
                settings->saveRequested.emit();
            } catch (const std::exception& e) {
                logging::error("Settings: a save request handler failed: ", e.what());
            } catch (...) {
                logging::error("Settings: a save request handler failed");
            }
        });
        // Only after shutdown; owners flush themselves then.
        if (!posted)
            clearPosted();
    } catch (...) {
        clearPosted();
        throw;
    }
}

// Runs as a handler of saveRequested, so errors become a log line and a saveFailed signal. When
// the save itself fails the store stays modified, but nothing here schedules another try; that
// takes a further change or an explicit flush().
void Settings::flushRequested() noexcept
{
    String message;
    try {
        flush();
        // Success ends here; the code after the handlers runs only with a failure message.
        return;
    } catch (const Exception& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = fromUtf8(e.what());
    } catch (...) {
        message = u"unknown error";
    }
    try {
        logging::error("Settings::flush: ", message);
        saveFailed.emit(message);
    } catch (...) {
        // Nothing more can be told from inside the event loop.
    }
}

} // namespace zarn
