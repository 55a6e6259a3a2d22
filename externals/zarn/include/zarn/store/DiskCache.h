#pragma once
// The disk store of the cache: content-addressed object files plus one SQLite
// key-value table ("index.db") in a cache folder:
//   index.db   the database
//   objects/   one file per object, at objects/<first two key digits>/<rest>
//   temp/      files being prepared, named by 32 hexadecimal digits
//   version    the format number as text
// Object keys are the lower-case hexadecimal SHA-1 of the object's bytes. Rows
// carry a clock: every write or read gives the row 1 + the largest clock.
//
// No lock of its own: apart from the constructor and emptyTempFolder, callers
// serialise every call (the cache context holds its disk mutex around them).

#include <cstdint>
#include <memory>
#include <string>

#include "zarn/store/SQLite.h"
#include "zarn/base/String.h"

namespace zarn {

class DiskCache {
public:
    static constexpr unsigned kFormatVersion = 2;

    // Creates the folder when missing; wipes it when its version is not ours;
    // opens (or recreates) the database and writes the version.
    explicit DiskCache(const String& folder);
    // Closes the database; never throws.
    ~DiskCache();
    DiskCache(const DiskCache&) = delete;
    DiskCache& operator=(const DiskCache&) = delete;

    // Moves a prepared file into the store and gives its key.
    std::string storeFile(const String& path);
    // The stored object's path (and a fresh clock for its row), or "" when the
    // key has no row or the row is not an object.
    String objectPath(const std::string& key);

    void setValue(const std::string& key, const std::string& value);
    // The value (and a fresh clock for its row); "" when absent.
    std::string value(const std::string& key);
    void remove(const std::string& key);
    void removeByValue(const std::string& value);
    // Gives the key's row the next clock.
    void touch(const std::string& key);

    // "temp" / 32 upper-case hexadecimal digits of a new UUID.
    String newTempFilePath() const;
    // Deletes every file in "temp".
    void emptyTempFolder();

    // Releases every cached statement, then the connection.
    void close();
    void initDatabase();
    void openDatabase();
    void deleteCacheFolder();
    // Writes the format number into "version".
    void writeCacheVersion();

    bool isOpen() const noexcept { return db_ != nullptr; }
    const String& folder() const noexcept { return folder_; }
    const String& objectsFolder() const noexcept { return objects_; }
    const String& tempFolder() const noexcept { return temp_; }
    // Where an object of this key lives, without asking the database; "" for
    // a text that is no object key.
    String objectPathForKey(const std::string& key) const;

private:
    SQLite::Db& db();
    // Statements first: they share the connection's ownership.
    void release() noexcept;

    String folder_;
    String objects_;
    String temp_;
    std::shared_ptr<SQLite::Db> db_;
    std::shared_ptr<SQLite::Statement> insert_;
    std::shared_ptr<SQLite::Statement> touch_;
    std::shared_ptr<SQLite::Statement> selectSize_;
    std::shared_ptr<SQLite::Statement> selectValue_;
    std::shared_ptr<SQLite::Statement> delete_;
    std::shared_ptr<SQLite::Statement> deleteByValue_;
};

} // namespace zarn
