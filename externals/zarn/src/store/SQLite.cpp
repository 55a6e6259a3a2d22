#include "zarn/store/SQLite.h"

#include <sqlite3.h>

#include "zarn/base/Logger.h"

namespace zarn::SQLite {

namespace {

// The connection's message describes the connection's last error; for a code
// the connection did not report (a misuse we detect ourselves) it would say
// "not an error", so the code's own text is used instead.
String errorText(sqlite3* connection, int code)
{
    if (connection && (sqlite3_errcode(connection) & 0xFF) == (code & 0xFF))
        return fromUtf8(sqlite3_errmsg(connection));
    return fromUtf8(sqlite3_errstr(code));
}

} // namespace

Exception::Exception(sqlite3* connection, int code)
    : ::zarn::Exception(errorText(connection, code)),
      code_(code),
      extendedCode_(connection ? sqlite3_extended_errcode(connection) : -1)
{
}

Exception::Exception(const Db& db, int code) : Exception(db.handle(), code) {}

Exception::Exception(const String& text, int code) : ::zarn::Exception(text), code_(code), extendedCode_(-1) {}

// ---- Db ----

Db::Db(const std::string& path, int flags) : path_(path)
{
    sqlite3* handle = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        const String text = handle ? fromUtf8(sqlite3_errmsg(handle)) : fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(handle);
        throw Exception(text, rc);
    }
    handle_ = handle;
}

std::shared_ptr<Db> Db::open(const std::string& path, int flags)
{
    return std::make_shared<Db>(path, flags);
}

Db::~Db()
{
    if (sqlite3_close(handle_) == SQLITE_BUSY) {
        logging::warning(
            "~SQLiteDB: database is locked; There are prepared statements that have not been finalized.");
        // Let the connection go once its last statement is finalised instead of leaking it.
        sqlite3_close_v2(handle_);
    }
}

String Db::errorMessage() const
{
    return fromUtf8(sqlite3_errmsg(handle_));
}

std::shared_ptr<Statement> Db::prepare(const std::string& sql)
{
    return std::make_shared<Statement>(shared_from_this(), sql, 0);
}

int Db::exec(const std::string& sql)
{
    Statement statement(shared_from_this(), sql, 0);
    return statement.exec();
}

bool Db::isReadOnly() const
{
    return sqlite3_db_readonly(handle_, "main") != 0;
}

bool Db::inTransaction() const
{
    return sqlite3_get_autocommit(handle_) == 0;
}

// ---- Statement ----

Statement::Statement(std::shared_ptr<Db> db, const std::string& sql, unsigned flags)
    : connection_(db->handle()), db_(std::move(db)), sql_(sql)
{
    const int rc = sqlite3_prepare_v3(connection_, sql_.c_str(), static_cast<int>(sql_.size() + 1), flags,
                                      &statement_, nullptr);
    if (rc != SQLITE_OK)
        throw Exception(connection_, rc);
    columnCount_ = sqlite3_column_count(statement_);
}

Statement::~Statement()
{
    sqlite3_finalize(statement_);
}

void Statement::fail(int code) const
{
    throw Exception(connection_, code);
}

int Statement::exec()
{
    // Stepping a finished statement again would silently run it once more.
    if (lastStep_ == SQLITE_DONE)
        fail(SQLITE_MISUSE);
    if (!statement_) {  // empty text or only a comment: nothing to run
        lastStep_ = SQLITE_DONE;
        return 0;
    }
    lastStep_ = sqlite3_step(statement_);
    if (lastStep_ == SQLITE_DONE)
        return sqlite3_changes(connection_);
    if (lastStep_ == SQLITE_ROW)
        throw Exception(String(u"exec() should not be used for queries that return a result set."), -1);
    fail(lastStep_);
}

bool Statement::step()
{
    if (lastStep_ == SQLITE_DONE)
        fail(SQLITE_MISUSE);
    if (!statement_) {
        lastStep_ = SQLITE_DONE;
        return false;
    }
    lastStep_ = sqlite3_step(statement_);
    if (lastStep_ == SQLITE_ROW)
        return true;
    if (lastStep_ == SQLITE_DONE)
        return false;
    fail(lastStep_);
}

void Statement::reset()
{
    lastStep_ = sqlite3_reset(statement_);
    if (lastStep_ != SQLITE_OK)
        fail(lastStep_);
}

void Statement::clearBindings()
{
    if (!statement_)
        return;
    const int rc = sqlite3_clear_bindings(statement_);
    if (rc != SQLITE_OK)
        fail(rc);
}

void Statement::bindInt64(int index, int64_t value)
{
    if (const int rc = sqlite3_bind_int64(statement_, index, value); rc != SQLITE_OK)
        fail(rc);
}

void Statement::bindDouble(int index, double value)
{
    if (const int rc = sqlite3_bind_double(statement_, index, value); rc != SQLITE_OK)
        fail(rc);
}

void Statement::bindNull(int index)
{
    if (const int rc = sqlite3_bind_null(statement_, index); rc != SQLITE_OK)
        fail(rc);
}

void Statement::bindText(int index, std::string_view utf8)
{
    // A null pointer would bind NULL instead of an empty text.
    const char* data = utf8.data() ? utf8.data() : "";
    if (const int rc = sqlite3_bind_text64(statement_, index, data, utf8.size(), SQLITE_STATIC, SQLITE_UTF8);
        rc != SQLITE_OK)
        fail(rc);
}

void Statement::bindText(int index, const String& text)
{
    const std::string utf8 = toUtf8(text);
    if (const int rc =
            sqlite3_bind_text64(statement_, index, utf8.c_str(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        rc != SQLITE_OK)
        fail(rc);
}

void Statement::bindBlob(int index, std::span<const std::byte> bytes)
{
    const void* data = bytes.data() ? static_cast<const void*>(bytes.data()) : "";
    if (const int rc = sqlite3_bind_blob64(statement_, index, data, bytes.size(), SQLITE_TRANSIENT);
        rc != SQLITE_OK)
        fail(rc);
}

namespace {

void checkColumn(int column, int columnCount, int lastStep)
{
    // Reading outside a row or past the last column is undefined in SQLite.
    if (lastStep != SQLITE_ROW)
        throw Exception(fromUtf8(sqlite3_errstr(SQLITE_MISUSE)), SQLITE_MISUSE);
    if (column < 0 || column >= columnCount)
        throw Exception(fromUtf8(sqlite3_errstr(SQLITE_RANGE)), SQLITE_RANGE);
}

} // namespace

bool Statement::isNull(int column) const
{
    checkColumn(column, columnCount_, lastStep_);
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

int64_t Statement::columnInt64(int column) const
{
    checkColumn(column, columnCount_, lastStep_);
    return sqlite3_column_int64(statement_, column);
}

double Statement::columnDouble(int column) const
{
    checkColumn(column, columnCount_, lastStep_);
    return sqlite3_column_double(statement_, column);
}

std::string_view Statement::columnText(int column) const
{
    checkColumn(column, columnCount_, lastStep_);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    const int bytes = sqlite3_column_bytes(statement_, column);
    return text ? std::string_view(text, static_cast<size_t>(bytes)) : std::string_view();
}

String Statement::columnString(int column) const
{
    const std::string_view text = columnText(column);
    return text.empty() ? String() : fromUtf8N(text.data(), text.size());
}

std::span<const std::byte> Statement::columnBlob(int column) const
{
    checkColumn(column, columnCount_, lastStep_);
    const auto* data = static_cast<const std::byte*>(sqlite3_column_blob(statement_, column));
    const int bytes = sqlite3_column_bytes(statement_, column);
    return data ? std::span<const std::byte>(data, static_cast<size_t>(bytes)) : std::span<const std::byte>();
}

Statement::Use::~Use()
{
    // Failures here were already reported by the step that caused them.
    statement_->lastStep_ = sqlite3_reset(statement_->statement_);
    if (statement_->statement_)
        sqlite3_clear_bindings(statement_->statement_);
}

Statement::Use Statement::acquire(std::shared_ptr<Statement>& slot, Db& db, const std::string& sql)
{
    if (!slot)
        slot = db.prepare(sql);
    slot->reset();
    slot->clearBindings();
    return Use(*slot);
}

} // namespace zarn::SQLite
