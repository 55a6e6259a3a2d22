#pragma once
// A thin, exception-based layer over SQLite 3: one connection (Db), one
// prepared statement (Statement) and the exception that carries SQLite's codes.
// Values reach SQL only through bound parameters.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "zarn/base/Exception.h"
#include "zarn/base/String.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zarn::SQLite {

inline constexpr int kOk = 0;
inline constexpr int kRow = 100;
inline constexpr int kDone = 101;
inline constexpr int kMisuse = 21;

inline constexpr int kOpenReadOnly = 0x01;
inline constexpr int kOpenReadWrite = 0x02;
inline constexpr int kOpenCreate = 0x04;

class Db;
class Statement;

class Exception : public ::zarn::Exception {
public:
    // Text from the connection's error message, extended code from the connection.
    Exception(sqlite3* connection, int code);
    Exception(const Db& db, int code);
    // Extended code -1: not taken from a connection.
    Exception(const String& text, int code);

    int code() const noexcept { return code_; }
    int extendedCode() const noexcept { return extendedCode_; }

private:
    int code_;
    int extendedCode_;
};

// One connection. Always owned through a shared pointer: statements share its
// ownership, so the connection outlives them.
class Db : public std::enable_shared_from_this<Db> {
public:
    // path: UTF-8; flags: kOpenReadWrite | kOpenCreate and the like.
    Db(const std::string& path, int flags);
    static std::shared_ptr<Db> open(const std::string& path, int flags);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    String errorMessage() const;
    // Needs a live shared owner of this Db (std::bad_weak_ptr otherwise).
    std::shared_ptr<Statement> prepare(const std::string& sql);
    // Runs one statement that returns no rows; gives the number of rows changed.
    int exec(const std::string& sql);
    // True when the main database is read-only or missing.
    bool isReadOnly() const;
    // True between BEGIN and the COMMIT or ROLLBACK that ends it, or until an
    // error made SQLite roll the transaction back.
    bool inTransaction() const;

    sqlite3* handle() const { return handle_; }
    const std::string& path() const { return path_; }

private:
    sqlite3* handle_ = nullptr;
    std::string path_;
};

class Statement {
public:
    Statement(std::shared_ptr<Db> db, const std::string& sql, unsigned flags = 0);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // One step of a statement that returns no rows; the rows it changed.
    int exec();
    // One step of a query: true when a row is ready, false when done.
    bool step();
    void reset();
    void clearBindings();

    // Parameters count from 1. Texts are bound as UTF-8.
    void bindInt64(int index, int64_t value);
    void bindDouble(int index, double value);
    void bindNull(int index);
    // Not copied: the text must stay alive until the statement is reset.
    void bindText(int index, std::string_view utf8);
    void bindText(int index, const char* utf8) { bindText(index, std::string_view(utf8)); }
    void bindText(int index, const std::string& utf8) { bindText(index, std::string_view(utf8)); }
    void bindText(int index, std::string&&) = delete;  // would dangle
    // Converted to UTF-8 and copied.
    void bindText(int index, const String& text);
    // Copied.
    void bindBlob(int index, std::span<const std::byte> bytes);

    // Columns count from 0; valid after step() returned true.
    int columnCount() const { return columnCount_; }
    bool isNull(int column) const;
    int64_t columnInt64(int column) const;
    double columnDouble(int column) const;
    // The column's UTF-8 bytes; valid until the next step or reset.
    std::string_view columnText(int column) const;
    String columnString(int column) const;
    std::span<const std::byte> columnBlob(int column) const;

    // The statement is reset and its bindings cleared when a use ends,
    // normally or by an exception.
    class Use {
    public:
        explicit Use(Statement& statement) : statement_(&statement) {}
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        Statement* operator->() const { return statement_; }
        Statement& operator*() const { return *statement_; }

    private:
        Statement* statement_;
    };

    // Cached statement use: prepares the slot's statement when it is empty,
    // then resets it and clears its bindings.
    static Use acquire(std::shared_ptr<Statement>& slot, Db& db, const std::string& sql);

    const std::string& sql() const { return sql_; }
    int lastStepResult() const { return lastStep_; }

private:
    [[noreturn]] void fail(int code) const;

    sqlite3* connection_;
    std::shared_ptr<Db> db_;
    std::string sql_;
    sqlite3_stmt* statement_ = nullptr;
    int columnCount_ = 0;
    int lastStep_ = kOk;
};

} // namespace zarn::SQLite
