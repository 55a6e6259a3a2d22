#pragma once
// A prepared statement of an SQLite peer: bound, stepped and reset again,
// so that a peer's loop does the same work on each row as the side it is
// compared with. A statement that does not compile stops the run.

#include "BenchSupport.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>

namespace vantic::bench {

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
            throw Mismatch(std::string("the peer's statement does not compile: ") + sqlite3_errmsg(db));
    }
    ~SqliteStatement() { sqlite3_finalize(stmt_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    SqliteStatement& bind(int index, int64_t value)
    {
        sqlite3_bind_int64(stmt_, index, value);
        return *this;
    }
    SqliteStatement& bind(int index, int value) { return bind(index, int64_t{value}); }
    SqliteStatement& bind(int index, double value)
    {
        sqlite3_bind_double(stmt_, index, value);
        return *this;
    }
    SqliteStatement& bind(int index, const std::string& text)
    {
        sqlite3_bind_text(stmt_, index, text.c_str(), -1, SQLITE_TRANSIENT);
        return *this;
    }
    bool step() { return sqlite3_step(stmt_) == SQLITE_ROW; }
    int64_t column(int index) const { return sqlite3_column_int64(stmt_, index); }
    // The column's text, valid until the next step; null for NULL.
    const char* chars(int index) const { return reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index)); }
    std::string text(int index) const
    {
        const char* value = chars(index);
        return value ? value : "";
    }
    void reset()
    {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    void run()
    {
        step();
        reset();
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

inline void execSql(sqlite3* db, const char* sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

} // namespace vantic::bench
