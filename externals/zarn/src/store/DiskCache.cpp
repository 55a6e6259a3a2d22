#include "zarn/store/DiskCache.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "zarn/os/FileHash.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/base/Logger.h"
#include "zarn/text/NumberText.h"
#include "zarn/os/Path.h"
#include "zarn/crypto/Digest.h"
#include "zarn/crypto/Uuid.h"

namespace zarn {

namespace {

namespace fs = std::filesystem;

// SQLite result codes that mean the file is no usable database of ours.
constexpr int kReadOnly = 8;
constexpr int kCorrupt = 11;
constexpr int kNotADatabase = 26;

// Clocks are counted here (see DiskCache::clock_) rather than by a MAX()
// subquery per statement, so that the clocks reads give can wait in memory
// and still come out in the order of the calls. An existing row is updated
// in place: replacing it would also rewrite its entry in the key's index.
const std::string kInsertSql =
    "INSERT INTO kv(key, value, size, clock) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT(key) DO UPDATE SET value=excluded.value, size=excluded.size, clock=excluded.clock";
// A row whose rowid is known, checked against the key.
const std::string kUpdateSql = "UPDATE kv SET value=?2, size=?3, clock=?4 WHERE rowid=?1 AND key=?5";
// By the rowid the read found, checked against the key; never lowers a clock
// another connection raised meanwhile.
const std::string kSetClockSql = "UPDATE kv SET clock=?2 WHERE rowid=?1 AND key=?3 AND clock<?2";
const std::string kSelectRowSql = "SELECT size, value, rowid FROM kv WHERE key=?1";
const std::string kLargestClockSql = "SELECT COALESCE(MAX(clock), 1) FROM kv";
const std::string kDeleteSql = "DELETE FROM kv WHERE key=?";
const std::string kDeleteByValueSql = "DELETE FROM kv WHERE value=?1";
// Changes when another connection has committed since the last time asked.
const std::string kDataVersionSql = "PRAGMA data_version";
const std::string kBeginReadSql = "BEGIN";
const std::string kBeginWriteSql = "BEGIN IMMEDIATE";
const std::string kCommitSql = "COMMIT";
const std::string kRollbackSql = "ROLLBACK";

constexpr size_t kReadChunk = 65536;
// Larger values are not remembered between calls.
constexpr size_t kMaxKnownValue = DiskCache::kMaxKnownBytes / 64;

fs::path fsPath(const String& path) { return fs::path(toUtf8(path)); }

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The version the folder was written with; false when there is none or it is
// no decimal number.
bool readCacheVersion(const String& file, unsigned& version)
{
    if (!isRegularFile(file))
        return false;
    const String text = readFileTextUtf8(file);
    if (text.empty()) {
        version = 0;
        return true;
    }
    bool ok = false;
    version = text.toUInt(&ok, 10);
    return ok;
}

// Object keys: the lower-case hexadecimal SHA-1 digest.
std::string keyOf(const Sha1Digest& digest)
{
    char hex[2 * Sha1::kDigestSize + 1];
    hexBytesLower(digest.data(), digest.size(), hex);
    return std::string(hex, 2 * Sha1::kDigestSize);
}

// A read-only descriptor. Object files are opened here rather than through
// FileHandle: a missing file is an ordinary miss, not a logged exception, and
// no lock is taken.
class Descriptor {
public:
    explicit Descriptor(const std::string& path)
    {
        do {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd_ < 0 && errno == EINTR);
    }
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

bool readFully(int fd, uint8_t* out, size_t count)
{
    while (count > 0) {
        const ssize_t n = ::read(fd, out, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// Checks that the file at path (UTF-8) holds the bytes the key was made from
// (and, when expectedSize is not negative, that many). The key is the file's
// SHA-1, so this catches a file that a crash left short, empty or half
// written. bytes, when given, receive the content (emptied on failure; their
// old content is only overwritten, not filled first). Without hashing only
// the size is checked, for a file already found whole.
DiskCache::FileState checkObjectFile(const std::string& path, const std::string& key, int64_t expectedSize,
                                     std::vector<uint8_t>* bytes, bool hash = true)
{
    using State = DiskCache::FileState;
    if (!bytes && !hash) {
        // Only the size: no need to open the file.
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0)
            return errno == ENOENT || errno == ENOTDIR ? State::Missing : State::Damaged;
        if (!S_ISREG(st.st_mode) || (expectedSize >= 0 && static_cast<uint64_t>(st.st_size) != static_cast<uint64_t>(expectedSize)))
            return State::Damaged;
        return State::Whole;
    }
    const auto fail = [bytes](State state) {
        if (bytes)
            bytes->clear();
        return state;
    };
    const Descriptor file(path);
    if (file.fd() < 0)
        return fail(State::Missing);
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode))
        return fail(State::Damaged);
    const auto size = static_cast<uint64_t>(st.st_size);
    if (expectedSize >= 0 && size != static_cast<uint64_t>(expectedSize))
        return fail(State::Damaged);
    if (bytes && size > DiskCache::kMaxLoadSize)
        return fail(State::Missing);

    Sha1Digest sum;
    if (bytes) {
        bytes->resize(static_cast<size_t>(size));
        if (!readFully(file.fd(), bytes->data(), bytes->size()))
            return fail(State::Damaged);
        if (!hash)
            return State::Whole;
        sum = sha1Digest(bytes->data(), bytes->size());
    } else {
        Sha1 digest;
        std::vector<uint8_t> chunk(static_cast<size_t>(std::min<uint64_t>(size, kReadChunk)));
        for (uint64_t left = size; left > 0;) {
            const size_t n = static_cast<size_t>(std::min<uint64_t>(left, chunk.size()));
            if (!readFully(file.fd(), chunk.data(), n))
                return State::Damaged;
            digest.update(chunk.data(), n);
            left -= n;
        }
        digest.finish(sum.data());
    }
    if (keyOf(sum) != key)
        return fail(State::Damaged);
    return State::Whole;
}

// True when the regular file at path holds exactly the bytes of the file at
// reference: for a file whose key is known, the same answer as hashing path,
// at the cost of reading both.
bool sameContent(const std::string& path, const std::string& reference, uint64_t size)
{
    const Descriptor file(path);
    const Descriptor other(reference);
    if (file.fd() < 0 || other.fd() < 0)
        return false;
    struct stat st {};
    if (::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) != size)
        return false;
    std::vector<uint8_t> chunk(2 * static_cast<size_t>(std::min<uint64_t>(size, kReadChunk)));
    uint8_t* const mine = chunk.data();
    uint8_t* const theirs = chunk.data() + chunk.size() / 2;
    for (uint64_t left = size; left > 0;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(left, chunk.size() / 2));
        if (!readFully(file.fd(), mine, n) || !readFully(other.fd(), theirs, n) || std::memcmp(mine, theirs, n) != 0)
            return false;
        left -= n;
    }
    return true;
}

} // namespace

DiskCache::DiskCache(const String& folder) : DiskCache(folder, [] { return std::chrono::steady_clock::now(); })
{
}

DiskCache::DiskCache(const String& folder, Clock clock)
    : now_(std::move(clock)), folder_(folder), objects_(joinPath(folder, u"objects")), temp_(joinPath(folder, u"temp")),
      objectsUtf8_(toUtf8(objects_))
{
    if (directoryExists(folder_)) {
        unsigned version = 0;
        // A text that is no number counts as a foreign format: start afresh.
        if (!readCacheVersion(joinPath(folder_, u"version"), version) || version != kFormatVersion) {
            logging::info("deleteCacheFolder: ", folder_);
            deleteCacheFolder();
        }
    }
    initDatabase();
    writeCacheVersion();
}

DiskCache::~DiskCache()
{
    try {
        close();
    } catch (const std::exception& e) {
        logging::error("~DiskCache: ", e.what());
    } catch (...) {
        logging::error("~DiskCache: unknown exception");
    }
}

void DiskCache::writeCacheVersion()
{
    logging::info("writeCacheVersion");
    const std::string text = std::to_string(kFormatVersion);
    if (!writeFileBytes(joinPath(folder_, u"version"), text.data(), text.size()))
        logging::error("writeCacheVersion: cannot write ", joinPath(folder_, u"version"));
}

void DiskCache::initDatabase()
{
    logging::info("initDatabase");
    openDatabase();
    logging::info("ensureSchema");
    db().exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY, value TEXT, size INTEGER, clock INTEGER DEFAULT 0)");
    db().exec("CREATE INDEX IF NOT EXISTS kv_index ON kv(value)");
    db().exec("CREATE INDEX IF NOT EXISTS kv_clock ON kv(clock)");
    readLargestClock();
}

void DiskCache::openDatabase()
{
    logging::info("openDatabase");
    createDirectories(folder_);
    const std::string path = toUtf8(joinPath(folder_, u"index.db"));

    const auto open = [&] {
        createDirectories(folder_);
        createDirectories(objects_);
        createDirectories(temp_);
        // Callers serialise every use of the connection (see the header).
        db_ = SQLite::Db::open(path, SQLite::kOpenReadWrite | SQLite::kOpenCreate | SQLITE_OPEN_NOMUTEX);
        if (db_->handle() == nullptr || db_->isReadOnly())
            throw SQLite::Exception(String(u"attempt to write a readonly database"), kReadOnly);
        // A write-ahead log synced only at checkpoints: a commit costs no
        // sync, and a crash loses the last commits but never tears one. This
        // also reads the header, so a damaged file shows here.
        db_->prepare("PRAGMA journal_mode=WAL")->step();
        db_->exec("PRAGMA synchronous=NORMAL");
        // Another program's batch is short: wait for it rather than fail.
        db_->prepare("PRAGMA busy_timeout=" + std::to_string(kBusyTimeoutMs))->step();
        // SQLite reads nothing more while opening: make it read the schema
        // now, so that a damaged file shows here rather than later.
        auto probe = db_->prepare("SELECT count(*) FROM sqlite_master");
        probe->step();
    };

    try {
        open();
    } catch (const SQLite::Exception& e) {
        if (e.code() != kCorrupt && e.code() != kReadOnly && e.code() != kNotADatabase)
            throw;
        release();
        logging::error("Disk cache corrupted.  Erasing entire cache and recreating database: ", folder_);
        logging::info("deleteCacheFolder: ", folder_);
        deleteCacheFolder();
        createDirectories(folder_);
        try {
            open();
        } catch (...) {
            // No half-open connection is kept: every later call reports the failure.
            release();
            throw;
        }
    }
}

void DiskCache::close()
{
    if (!db_)
        return;
    logging::info("close disk cache DB");
    try {
        flush();
    } catch (const std::exception& e) {
        // Closing rolls back what could not be committed: the last entries
        // are lost, as in a crash.
        logging::warning("close disk cache DB: not all written: ", e.what());
    }
    release();
}

void DiskCache::release() noexcept
{
    insert_.reset();
    setClock_.reset();
    selectRow_.reset();
    largestClock_.reset();
    delete_.reset();
    deleteByValue_.reset();
    update_.reset();
    dataVersion_.reset();
    beginRead_.reset();
    beginWrite_.reset();
    commit_.reset();
    rollback_.reset();
    db_.reset();
    pendingClocks_.clear();
    wholeObjects_.clear();
    forgetAll();
    knownVersion_ = -1;
    clock_ = 1;
    batch_ = Batch::None;
    batchWrites_ = 0;
    batchReads_ = 0;
}

void DiskCache::deleteCacheFolder()
{
    std::error_code ec;
    fs::remove_all(fsPath(folder_), ec);
    if (ec)
        logging::error("deleteCacheFolder: ", folder_, ": ", ec.message());
}

SQLite::Db& DiskCache::db()
{
    if (!db_)
        throw SQLite::Exception(String(u"The disk cache database is closed."), 21);
    return *db_;
}

SQLite::Statement::Use DiskCache::use(std::shared_ptr<SQLite::Statement>& slot, const std::string& sql)
{
    // Every use resets its statement when it ends: a cached one is ready.
    if (!slot)
        slot = db().prepare(sql);
    return SQLite::Statement::Use(*slot);
}

std::string DiskCache::objectFileForKey(const std::string& key) const
{
    if (key.size() < 3)
        return {};
    for (char c : key)
        if (!isHexDigit(c))
            return {};
    std::string path;
    path.reserve(objectsUtf8_.size() + key.size() + 2);
    path.append(objectsUtf8_).append(1, '/').append(key, 0, 2).append(1, '/').append(key, 2);
    return path;
}

String DiskCache::objectPathForKey(const std::string& key) const
{
    if (key.size() < 3)
        return {};
    for (char c : key)
        if (!isHexDigit(c))
            return {};
    return joinPath(joinPath(objects_, fromUtf8(key.substr(0, 2))), fromUtf8(key.substr(2)));
}

// ---- batches and clocks ----

void DiskCache::openBatch(Batch kind)
{
    SQLite::Db& connection = db();
    if (connection.inTransaction()) {
        if (kind == Batch::Read || batch_ == Batch::Write)
            return;
        // Upgrading a read batch in place fails once another connection has
        // committed since it began: end it and begin writing afresh.
        commit();
    } else if (batch_ != Batch::None) {
        // SQLite rolled the batch back after a failure: what it wrote is gone.
        forgetAll();
    }
    batch_ = Batch::None;
    use(kind == Batch::Write ? beginWrite_ : beginRead_, kind == Batch::Write ? kBeginWriteSql : kBeginReadSql)->exec();
    batch_ = kind;
    batchWrites_ = 0;
    batchReads_ = 0;
    batchStarted_ = now_();
    versionChecked_ = false;
}

void DiskCache::checkVersion()
{
    if (versionChecked_)
        return;
    versionChecked_ = true;
    // Read inside the batch, so that it holds for all the batch sees.
    int64_t version = 0;
    {
        auto statement = use(dataVersion_, kDataVersionSql);
        if (statement->step())
            version = statement->columnInt64(0);
    }
    if (version != knownVersion_) {
        // Another connection has written (or this is the first look): what
        // this one knew of rows may be old, and it may have counted further.
        forgetAll();
        knownVersion_ = version;
        const int64_t mine = clock_;
        readLargestClock();
        clock_ = std::max(clock_, mine);
    }
}

const DiskCache::KnownRow* DiskCache::knownRow(const std::string& key)
{
    checkVersion();
    const auto known = known_.find(key);
    return known == known_.end() ? nullptr : &known->second;
}

template <typename F>
void DiskCache::write(F&& statement)
{
    openBatch(Batch::Write);
    statement();
    ++batchWrites_;
}

void DiskCache::commit()
{
    SQLite::Db& connection = db();
    const bool open = connection.inTransaction();
    if (batch_ != Batch::None && !open)
        forgetAll();  // rolled back by SQLite
    batch_ = Batch::None;
    batchWrites_ = 0;
    batchReads_ = 0;
    if (!open)
        return;
    try {
        use(commit_, kCommitSql)->exec();
    } catch (...) {
        // What the batch held is lost, as in a crash; the failure is reported.
        forgetAll();
        if (connection.inTransaction()) {
            try {
                use(rollback_, kRollbackSql)->exec();
            } catch (...) {
                // The failure that led here is the one to report.
            }
        }
        throw;
    }
}

void DiskCache::readLargestClock()
{
    auto select = use(largestClock_, kLargestClockSql);
    clock_ = select->step() ? select->columnInt64(0) : 1;
}

void DiskCache::giveClock(const std::string& key, int64_t rowid)
{
    if (pendingClocks_.empty())
        firstPendingClock_ = now_();
    pendingClocks_.insert_or_assign(key, PendingClock{++clock_, rowid});
}

void DiskCache::writePendingClocks()
{
    if (pendingClocks_.empty())
        return;
    openBatch(Batch::Write);
    // Another connection may have counted further.
    checkVersion();
    // Whatever happens, they are not tried again: clocks only order entries.
    std::vector<std::pair<std::string, PendingClock>> clocks(std::make_move_iterator(pendingClocks_.begin()),
                                                             std::make_move_iterator(pendingClocks_.end()));
    pendingClocks_.clear();
    // In the table's order, so that the pages are visited once each.
    std::sort(clocks.begin(), clocks.end(),
              [](const auto& a, const auto& b) { return a.second.rowid < b.second.rowid; });
    for (const auto& [key, pending] : clocks) {
        write([&, &key = key, &pending = pending] {
            auto update = use(setClock_, kSetClockSql);
            update->bindInt64(1, pending.rowid);
            update->bindInt64(2, pending.clock);
            update->bindText(3, key);
            update->exec();
        });
    }
}

void DiskCache::flush()
{
    writePendingClocks();
    commit();
}

std::optional<std::chrono::steady_clock::time_point> DiskCache::nextFlushTime() const
{
    std::optional<std::chrono::steady_clock::time_point> next;
    if (!pendingClocks_.empty())
        next = firstPendingClock_ + kClockFlushInterval;
    if (db_ && db_->inTransaction()) {
        const auto commitTime = batchStarted_ + kCommitDelay;
        next = next ? std::min(*next, commitTime) : commitTime;
    }
    return next;
}

void DiskCache::flushIfDue()
{
    if (!db_)
        return;
    const auto now = now_();
    if (!pendingClocks_.empty() &&
        (pendingClocks_.size() >= kMaxPendingClocks || now - firstPendingClock_ >= kClockFlushInterval))
        writePendingClocks();
    if (db_->inTransaction() && (batchWrites_ >= kMaxBatchWrites || batchReads_ >= kMaxBatchWrites ||
                                 now - batchStarted_ >= kCommitDelay))
        commit();
}

// ---- rows ----

bool DiskCache::findRow(const std::string& key, Row& row, std::string* value)
{
    openBatch(Batch::Read);
    if (batch_ == Batch::Read)
        ++batchReads_;
    if (const KnownRow* known = knownRow(key)) {
        row = known->row;
        if (value)
            *value = known->value;
        return true;
    }
    auto select = use(selectRow_, kSelectRowSql);
    select->bindText(1, key);
    if (!select->step())
        return false;
    row.size = select->columnInt64(0);
    row.rowid = select->columnInt64(2);
    const std::string_view text = select->columnText(1);
    row.isObject = text.empty();
    if (value)
        value->assign(text);
    // A value row whose size disagrees is damaged: its reader removes it.
    if (row.isObject || row.size == static_cast<int64_t>(text.size()))
        remember(key, row, text);
    return true;
}

void DiskCache::setRow(const std::string& key, std::string_view value, int64_t size)
{
    // Writing holds the database: the known rows are current.
    openBatch(Batch::Write);
    if (const KnownRow* known = knownRow(key); known && known->row.size == size && known->value == value) {
        // The row holds this already: only its clock is new, and that waits
        // like a read's.
        giveClock(key, known->row.rowid);
        return;
    }
    const int64_t clock = clock_ + 1;
    int64_t rowid = 0;
    write([&] { rowid = writeRow(key, value, size, clock); });
    clock_ = clock;
    // The write outdates a waiting read.
    pendingClocks_.erase(key);
    if (rowid != 0)
        remember(key, Row{rowid, size, value.empty()}, value);
    else
        forget(key);
}

int64_t DiskCache::writeRow(const std::string& key, std::string_view value, int64_t size, int64_t clock)
{
    // A known rowid spares the look-up by key; the key is checked all the same.
    if (const auto known = known_.find(key); known != known_.end()) {
        const int64_t rowid = known->second.row.rowid;
        auto update = use(update_, kUpdateSql);
        update->bindInt64(1, rowid);
        update->bindText(2, value);
        update->bindInt64(3, size);
        update->bindInt64(4, clock);
        update->bindText(5, key);
        if (update->exec() == 1)
            return rowid;
    }
    sqlite3* connection = db().handle();
    const int64_t before = sqlite3_last_insert_rowid(connection);
    auto insert = use(insert_, kInsertSql);
    insert->bindText(1, key);
    insert->bindText(2, value);
    insert->bindInt64(3, size);
    insert->bindInt64(4, clock);
    insert->exec();
    // An update of the row that was there leaves the last rowid as it was.
    const int64_t after = sqlite3_last_insert_rowid(connection);
    return after != before ? after : 0;
}

void DiskCache::deleteRow(const std::string& key)
{
    pendingClocks_.erase(key);
    wholeObjects_.erase(key);
    forget(key);
    write([&] {
        auto statement = use(delete_, kDeleteSql);
        statement->bindText(1, key);
        statement->exec();
    });
}

void DiskCache::remember(const std::string& key, const Row& row, std::string_view value)
{
    // Known rows hold for the version they were known at.
    checkVersion();
    // A large value is read again rather than crowd out the others.
    if (value.size() > kMaxKnownValue) {
        forget(key);
        return;
    }
    auto known = known_.find(key);
    if (known != known_.end())
        knownBytes_ -= known->second.value.size();
    if (knownBytes_ + value.size() > kMaxKnownBytes || (known == known_.end() && known_.size() >= kMaxKnownRows)) {
        // Full: start again from this row.
        forgetAll();
        known = known_.end();
    }
    if (known == known_.end())
        known = known_.try_emplace(key).first;
    known->second.row = row;
    known->second.value.assign(value);
    knownBytes_ += value.size();
}

void DiskCache::forget(const std::string& key)
{
    if (const auto known = known_.find(key); known != known_.end()) {
        knownBytes_ -= known->second.value.size();
        known_.erase(known);
    }
}

void DiskCache::forgetAll() noexcept
{
    known_.clear();
    knownBytes_ = 0;
}

void DiskCache::rowsRemoved()
{
    writePendingClocks();
    readLargestClock();
}

// ---- objects ----

bool DiskCache::objectIsWhole(const std::string& key, const Row& row, std::vector<uint8_t>* bytes)
{
    const std::string path = objectFileForKey(key);
    if (path.empty()) {
        if (bytes)
            bytes->clear();
        return false;
    }
    // A crash that could have torn a file found whole in this session would
    // have ended the session too: its content need not be hashed again.
    const bool known = wholeObjects_.count(key) != 0;
    if (checkObjectFile(path, key, row.size, bytes, !known) != FileState::Whole)
        return false;
    if (!known)
        rememberWhole(key);
    return true;
}

void DiskCache::rememberWhole(const std::string& key)
{
    if (wholeObjects_.size() >= kMaxRememberedObjects)
        wholeObjects_.clear();
    wholeObjects_.insert(key);
}

void DiskCache::discardObject(const std::string& key)
{
    logging::warning("Disk cache: damaged object removed: ", key);
    deleteFile(objectPathForKey(key));
    deleteRow(key);
    rowsRemoved();
}

std::string DiskCache::storeFile(const String& path)
{
    const std::string key = keyOf(FileHash::sha1(path));

    const std::string from = toUtf8(path);
    const std::string to = objectFileForKey(key);
    struct stat prepared {};
    const bool stated = ::stat(from.c_str(), &prepared) == 0;
    uint64_t size = 0;
    // The prepared file hashes to the key: a file with the same bytes does too.
    if (stated && sameContent(to, from, static_cast<uint64_t>(prepared.st_size))) {
        // The same bytes are there, whole: keep that file, which may have
        // reached the disk long ago, rather than one that has not (and that
        // some file systems would write out at once on replacing).
        ::unlink(from.c_str());
        size = static_cast<uint64_t>(prepared.st_size);
    } else {
        // No sync: a crash may leave the file short or empty, and reads check
        // every object against its key before handing it out.
        bool moved = ::rename(from.c_str(), to.c_str()) == 0;
        if (!moved && errno == ENOENT) {
            createDirectories(parentPath(objectPathForKey(key)));
            moved = ::rename(from.c_str(), to.c_str()) == 0;
        }
        // Another file system, or a folder in the way: the general move
        // decides. A failed move leaves whatever was there: the row records
        // the size found, and a size of 0 makes the object read as absent.
        if (!moved)
            moveFile(path, objectPathForKey(key));
        size = moved && stated ? static_cast<uint64_t>(prepared.st_size) : fileSizeOrZero(objectPathForKey(key));
    }

    setRow(key, std::string_view(), static_cast<int64_t>(size));
    // Hashed just now, and the file at the object path is that one (or was
    // found whole).
    if (size > 0 && stated && size == static_cast<uint64_t>(prepared.st_size))
        rememberWhole(key);
    flushIfDue();
    return key;
}

String DiskCache::objectPath(const std::string& key)
{
    Row row;
    if (!findRow(key, row, nullptr))
        return {};
    giveClock(key, row.rowid);
    String path;
    if (row.isObject && row.size > 0) {
        if (objectIsWhole(key, row, nullptr))
            path = objectPathForKey(key);
        else
            discardObject(key);
    }
    flushIfDue();
    return path;
}

bool DiskCache::readObject(const std::string& key, std::vector<uint8_t>& bytes)
{
    // The bytes are kept until the read replaces them: a buffer used again
    // is not filled first.
    Row row;
    if (!findRow(key, row, nullptr)) {
        bytes.clear();
        return false;
    }
    giveClock(key, row.rowid);
    bool found = false;
    if (row.isObject && row.size > 0 && static_cast<uint64_t>(row.size) <= kMaxLoadSize) {
        found = objectIsWhole(key, row, &bytes);
        if (!found)
            discardObject(key);
    } else {
        bytes.clear();
    }
    flushIfDue();
    return found;
}

DiskCache::FileState DiskCache::readObjectFile(const std::string& key, std::vector<uint8_t>& bytes) const
{
    const std::string path = objectFileForKey(key);
    if (path.empty()) {
        bytes.clear();
        return FileState::Missing;
    }
    return checkObjectFile(path, key, -1, &bytes);
}

void DiskCache::removeDamagedObject(const std::string& key)
{
    // Hashed again: the reader found the content changed, whatever was
    // known of it.
    wholeObjects_.erase(key);
    Row row;
    if (findRow(key, row, nullptr) && row.isObject && row.size > 0 && !objectIsWhole(key, row, nullptr)) {
        discardObject(key);
        flushIfDue();
    }
}

// ---- values ----

void DiskCache::setValue(const std::string& key, const std::string& value)
{
    setRow(key, value, static_cast<int64_t>(value.size()));
    flushIfDue();
}

std::string DiskCache::value(const std::string& key)
{
    Row row;
    std::string result;
    if (!findRow(key, row, &result))
        return {};
    // A value row records its value's length: a row that disagrees was not
    // written by us in one piece.
    if (!row.isObject && row.size != static_cast<int64_t>(result.size())) {
        logging::warning("Disk cache: damaged value removed: ", key);
        deleteRow(key);
        rowsRemoved();
        result.clear();
    } else {
        giveClock(key, row.rowid);
    }
    flushIfDue();
    return result;
}

void DiskCache::remove(const std::string& key)
{
    deleteRow(key);
    rowsRemoved();
    flushIfDue();
}

void DiskCache::removeByValue(const std::string& value)
{
    write([&] {
        auto statement = use(deleteByValue_, kDeleteByValueSql);
        statement->bindText(1, value);
        statement->exec();
    });
    // Which rows went is not known here.
    forgetAll();
    // Which rows went is not known here; object rows have an empty value.
    if (value.empty())
        wholeObjects_.clear();
    rowsRemoved();
    flushIfDue();
}

void DiskCache::touch(const std::string& key)
{
    Row row;
    if (findRow(key, row, nullptr)) {
        giveClock(key, row.rowid);
        flushIfDue();
    }
}

String DiskCache::newTempFilePath() const
{
    const Uuid uuid = uuidNew(1);
    char digits[33];
    toHex16(uuid.bytes.data(), digits);
    return joinPath(temp_, fromUtf8(digits));
}

void DiskCache::emptyTempFolder()
{
    std::vector<String> files;
    listFolderFiles(temp_, u"*", files);
    for (const String& file : files)
        deleteFile(file);
}

} // namespace zarn
