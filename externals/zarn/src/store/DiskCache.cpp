#include "zarn/store/DiskCache.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "zarn/os/FileHash.h"
#include "zarn/os/Files.h"
#include "zarn/os/Folders.h"
#include "zarn/base/Logger.h"
#include "zarn/text/NumberText.h"
#include "zarn/os/Path.h"
#include "zarn/crypto/Uuid.h"

namespace zarn {

namespace {

namespace fs = std::filesystem;

// SQLite result codes that mean the file is no usable database of ours.
constexpr int kReadOnly = 8;
constexpr int kCorrupt = 11;
constexpr int kNotADatabase = 26;

const std::string kInsertSql =
    "INSERT OR REPLACE INTO kv(key, value, size, clock) VALUES (?1, ?2, ?3, (1 + (SELECT COALESCE(MAX(clock), 1) "
    "FROM kv)))";
const std::string kTouchSql = "UPDATE kv SET clock=(1 + COALESCE((SELECT MAX(clock) FROM kv), 1)) WHERE key = ?1";
const std::string kSelectSizeSql = "SELECT size FROM kv WHERE key=?1";
const std::string kSelectValueSql = "SELECT value FROM kv WHERE key=?1";
const std::string kDeleteSql = "DELETE FROM kv WHERE key=?";
const std::string kDeleteByValueSql = "DELETE FROM kv WHERE value=?1";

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

} // namespace

DiskCache::DiskCache(const String& folder)
    : folder_(folder), objects_(joinPath(folder, u"objects")), temp_(joinPath(folder, u"temp"))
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
        db_ = SQLite::Db::open(path, SQLite::kOpenReadWrite | SQLite::kOpenCreate);
        if (db_->handle() == nullptr || db_->isReadOnly())
            throw SQLite::Exception(String(u"attempt to write a readonly database"), kReadOnly);
        // SQLite reads nothing while opening: make it read the header and the
        // schema now, so that a damaged file shows here rather than later.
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
    release();
}

void DiskCache::release() noexcept
{
    insert_.reset();
    touch_.reset();
    selectSize_.reset();
    selectValue_.reset();
    delete_.reset();
    deleteByValue_.reset();
    db_.reset();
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

String DiskCache::objectPathForKey(const std::string& key) const
{
    if (key.size() < 3)
        return {};
    for (char c : key)
        if (!isHexDigit(c))
            return {};
    return joinPath(joinPath(objects_, fromUtf8(key.substr(0, 2))), fromUtf8(key.substr(2)));
}

std::string DiskCache::storeFile(const String& path)
{
    const Sha1Digest digest = FileHash::sha1(path);
    char hex[2 * 20 + 1];
    hexBytesLower(digest.data(), digest.size(), hex);
    const std::string key(hex);

    const String target = objectPathForKey(key);
    createDirectories(parentPath(target));
    // A failed move leaves whatever was there: the row records the size found,
    // and a size of 0 makes the object read as absent.
    moveFile(path, target);
    const uint64_t size = fileSizeOrZero(target);

    auto insert = SQLite::Statement::acquire(insert_, db(), kInsertSql);
    insert->bindText(1, key);
    insert->bindText(2, std::string_view());
    insert->bindInt64(3, static_cast<int64_t>(size));
    insert->exec();
    return key;
}

String DiskCache::objectPath(const std::string& key)
{
    int64_t size = 0;
    {
        auto select = SQLite::Statement::acquire(selectSize_, db(), kSelectSizeSql);
        select->bindText(1, key);
        if (!select->step())
            return {};
        size = select->columnInt64(0);
    }
    touch(key);
    if (size <= 0)
        return {};
    return objectPathForKey(key);
}

void DiskCache::setValue(const std::string& key, const std::string& value)
{
    auto insert = SQLite::Statement::acquire(insert_, db(), kInsertSql);
    insert->bindText(1, key);
    insert->bindText(2, value);
    insert->bindInt64(3, static_cast<int64_t>(value.size()));
    insert->exec();
}

std::string DiskCache::value(const std::string& key)
{
    std::string result;
    {
        auto select = SQLite::Statement::acquire(selectValue_, db(), kSelectValueSql);
        select->bindText(1, key);
        if (!select->step())
            return {};
        result = std::string(select->columnText(0));
    }
    touch(key);
    return result;
}

void DiskCache::remove(const std::string& key)
{
    auto statement = SQLite::Statement::acquire(delete_, db(), kDeleteSql);
    statement->bindText(1, key);
    statement->exec();
}

void DiskCache::removeByValue(const std::string& value)
{
    auto statement = SQLite::Statement::acquire(deleteByValue_, db(), kDeleteByValueSql);
    statement->bindText(1, value);
    statement->exec();
}

void DiskCache::touch(const std::string& key)
{
    auto statement = SQLite::Statement::acquire(touch_, db(), kTouchSql);
    statement->bindText(1, key);
    statement->exec();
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
