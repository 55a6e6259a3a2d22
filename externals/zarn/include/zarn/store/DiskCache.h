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
// Speed and crash safety: the database runs with a write-ahead log and syncs
// only at checkpoints; writes gather in one transaction that is committed
// kCommitDelay after its first write (at the next call, or sooner through
// flushIfDue from a background path), after kMaxBatchWrites writes, or by
// flush and close; object files are moved into place without a sync. So a
// crash may lose the last entries. It never makes the store serve wrong
// bytes: an object is handed out only when its file has the size its row
// records and hashes to its key (hashed once a session: a crash that tears a
// file ends the session), and a value only when its row's size is the
// value's length; a damaged entry reads as absent and is removed. The
// clocks that reads give wait in memory, one per key, and are written now
// and then in the same way; a crash loses them, which only makes entries look
// older. A write of what a row already holds only gives it the next clock,
// which waits like a read's. Another connection sees writes once they are
// committed.
//
// Reads share a transaction too, which ends as a batch of writes does (or
// when writing starts): a read then costs no lock of its own, and another
// connection's commits show once the batch has ended. Rows read or written
// are remembered (up to kMaxKnownRows, values up to kMaxKnownBytes in all)
// and answered from memory while no other connection has changed the
// database; a batch asks SQLite whether one has before it uses them.
//
// No lock of its own: apart from the constructor, emptyTempFolder and
// readObjectFile, callers serialise every call (the cache context holds its
// disk mutex around them), so the connection runs without SQLite's mutexes.

#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "zarn/store/SQLite.h"
#include "zarn/base/String.h"

namespace zarn {

class DiskCache {
public:
    static constexpr unsigned kFormatVersion = 2;
    // Writes are committed this long after the first uncommitted one ...
    static constexpr std::chrono::milliseconds kCommitDelay{100};
    // ... or once there are this many.
    static constexpr size_t kMaxBatchWrites = 1000;
    // Clocks of reads are written once this many keys have one waiting ...
    static constexpr size_t kMaxPendingClocks = 65536;
    // ... or the oldest has waited this long.
    static constexpr std::chrono::seconds kClockFlushInterval{5};
    // Objects found whole in this session are remembered, up to this many.
    static constexpr size_t kMaxRememberedObjects = 65536;
    // Rows remembered between calls, up to this many ...
    static constexpr size_t kMaxKnownRows = 65536;
    // ... and values of this many bytes in all.
    static constexpr size_t kMaxKnownBytes = size_t{8} << 20;
    // Objects are read into memory only up to this size.
    static constexpr uint64_t kMaxLoadSize = uint64_t{1} << 30;
    // How long a write waits for another connection's transaction.
    static constexpr int kBusyTimeoutMs = 2000;

    // Creates the folder when missing; wipes it when its version is not ours;
    // opens (or recreates) the database and writes the version.
    explicit DiskCache(const String& folder);
    // The same, reading time from the given clock (tests hold time still).
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    DiskCache(const String& folder, Clock clock);
    // Commits, writes waiting clocks and closes the database; never throws.
    ~DiskCache();
    DiskCache(const DiskCache&) = delete;
    DiskCache& operator=(const DiskCache&) = delete;

    // Moves a prepared file into the store and gives its key.
    std::string storeFile(const String& path);
    // The stored object's path (and a fresh clock for its row), or "" when the
    // key has no row, the row is not an object, or the object's file is
    // missing or damaged (then the row and the file are removed).
    String objectPath(const std::string& key);
    // The stored object's bytes (and a fresh clock for its row); false, with
    // bytes empty, where objectPath gives "" or the object is larger than
    // kMaxLoadSize.
    bool readObject(const std::string& key, std::vector<uint8_t>& bytes);

    void setValue(const std::string& key, const std::string& value);
    // The value (and a fresh clock for its row); "" when absent or when the
    // row is damaged (then it is removed).
    std::string value(const std::string& key);
    void remove(const std::string& key);
    void removeByValue(const std::string& value);
    // Gives the key's row the next clock.
    void touch(const std::string& key);
    // Writes the clocks that reads and touches gave since the last flush and
    // commits every write.
    void flush();
    // Ends the open batch (committing its writes), and writes waiting
    // clocks, when their time has come.
    void flushIfDue();
    // When flushIfDue next has work; nothing when all is written.
    std::optional<std::chrono::steady_clock::time_point> nextFlushTime() const;
    size_t pendingClockCount() const noexcept { return pendingClocks_.size(); }

    // What an object file holds, found without the database, so any thread
    // may ask while others use the store.
    enum class FileState { Whole, Missing, Damaged };
    // Reads the object file of a key when it still hashes to the key. Files
    // larger than kMaxLoadSize count as missing.
    FileState readObjectFile(const std::string& key, std::vector<uint8_t>& bytes) const;
    // Removes the key's object row and file when the file is (still) not
    // whole; for a reader of readObjectFile that found it damaged.
    void removeDamagedObject(const std::string& key);

    // "temp" / 32 upper-case hexadecimal digits of a new UUID.
    String newTempFilePath() const;
    // Deletes every file in "temp".
    void emptyTempFolder();

    // Commits, writes waiting clocks, releases every cached statement, then the
    // connection.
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
    struct Row {
        int64_t rowid = 0;
        int64_t size = 0;
        bool isObject = false;  // an object row has an empty value
    };
    // A row as this connection last read or wrote it.
    struct KnownRow {
        Row row;
        std::string value;
    };
    enum class Batch { None, Read, Write };

    SQLite::Db& db();
    // A cached statement, prepared on first use; the use resets it.
    SQLite::Statement::Use use(std::shared_ptr<SQLite::Statement>& slot, const std::string& sql);
    // Statements first: they share the connection's ownership.
    void release() noexcept;
    // Opens a batch of that kind unless one is open that serves: any batch
    // serves reads, a read batch ends before writing starts.
    void openBatch(Batch kind);
    // Once a batch, before the known rows are used: forgets them all when
    // another connection has written since the last look, and counts on
    // from its clocks.
    void checkVersion();
    // The key's known row, current; null when none is known.
    const KnownRow* knownRow(const std::string& key);
    bool findRow(const std::string& key, Row& row, std::string* value);
    // Runs one write inside the open batch, opening one when there is none.
    template <typename F>
    void write(F&& statement);
    // Inserts or replaces a row with the next clock.
    void setRow(const std::string& key, std::string_view value, int64_t size);
    // Writes the row in SQL; gives its rowid, or 0 when that is not known.
    int64_t writeRow(const std::string& key, std::string_view value, int64_t size, int64_t clock);
    void deleteRow(const std::string& key);
    void remember(const std::string& key, const Row& row, std::string_view value);
    void forget(const std::string& key);
    void forgetAll() noexcept;
    // After rows left the table: counts on from the largest clock left, as
    // if every clock had been written when it was given.
    void rowsRemoved();
    // Checks the object of a row; bytes, when given, receive its content.
    bool objectIsWhole(const std::string& key, const Row& row, std::vector<uint8_t>* bytes);
    void rememberWhole(const std::string& key);
    void discardObject(const std::string& key);
    // Gives a row that was read the next clock, kept in memory.
    void giveClock(const std::string& key, int64_t rowid);
    void writePendingClocks();
    void commit();
    void readLargestClock();

    // objectPathForKey in UTF-8.
    std::string objectFileForKey(const std::string& key) const;

    Clock now_;
    String folder_;
    String objects_;
    String temp_;
    std::string objectsUtf8_;
    std::shared_ptr<SQLite::Db> db_;
    std::shared_ptr<SQLite::Statement> insert_;
    std::shared_ptr<SQLite::Statement> setClock_;
    std::shared_ptr<SQLite::Statement> selectRow_;
    std::shared_ptr<SQLite::Statement> largestClock_;
    std::shared_ptr<SQLite::Statement> delete_;
    std::shared_ptr<SQLite::Statement> deleteByValue_;
    std::shared_ptr<SQLite::Statement> update_;
    std::shared_ptr<SQLite::Statement> dataVersion_;
    std::shared_ptr<SQLite::Statement> beginRead_;
    std::shared_ptr<SQLite::Statement> beginWrite_;
    std::shared_ptr<SQLite::Statement> commit_;
    std::shared_ptr<SQLite::Statement> rollback_;

    // The largest clock in the table as this connection has made it,
    // counting the clocks that still wait in memory.
    int64_t clock_ = 1;
    // Key -> the clock its latest read gave it, and where its row was.
    struct PendingClock {
        int64_t clock;
        int64_t rowid;
    };
    std::unordered_map<std::string, PendingClock> pendingClocks_;
    std::chrono::steady_clock::time_point firstPendingClock_{};
    // Keys whose object files were found whole (or written) in this session.
    std::unordered_set<std::string> wholeObjects_;
    // Key -> its row, for rows read or written while no other connection
    // changed the database (by SQLite's data version).
    std::unordered_map<std::string, KnownRow> known_;
    size_t knownBytes_ = 0;
    int64_t knownVersion_ = -1;
    bool versionChecked_ = false;
    // The open batch: its kind, its writes or reads and when it began.
    Batch batch_ = Batch::None;
    size_t batchWrites_ = 0;
    size_t batchReads_ = 0;
    std::chrono::steady_clock::time_point batchStarted_{};
};

} // namespace zarn
