/*
 * Runs the SQLite wrapper against real database files in a temporary folder. Tests open a
 * connection, run SQL on it, and compare the rows, result codes and messages that come back. A
 * statement is prepared from a connection held by shared_ptr, stepped before its columns are read,
 * and reset before it can run again. Statement::acquire puts that last rule into a scope guard.
 * Log output is captured where the behaviour shows only there.
 */
#include "zarn/store/SQLite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include "zarn/testing/LoggerTestSupport.h"

namespace fs = std::filesystem;
using zarn::String;
using namespace zarn::SQLite;

namespace {

constexpr int kCreate = kOpenReadWrite | kOpenCreate;

// Gives each test a folder of its own. The helpers are public because the case table's lambdas
// receive a plain SQLiteTest&, through which a derived TEST_F class could not reach protected
// members.
class SQLiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // string.
        std::string pattern = (fs::temp_directory_path() / "zarn-sqlite-XXXXXX").native();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

public:
    std::string path(const char* name) const { return (dir_ / name).native(); }
    // Removes what the previous case left, so that cases can reuse the name test.db; a surviving
    // file would make CREATE TABLE t fail.
    void emptyFolder()
    {
        fs::remove_all(dir_);
        fs::create_directory(dir_);
    }

    std::shared_ptr<Db> openWithTable(const char* name = "test.db")
    {
        auto db = Db::open(path(name), kCreate);
        // The column v has no declared type, so SQLite stores each value as it is given. The text
        // primary key gets an index of its own, separate from the table.
        db->exec("CREATE TABLE t (k TEXT PRIMARY KEY, v)");
        return db;
    }

private:
    fs::path dir_;
};

std::string bytesOf(std::string_view text) { return std::string(text); }

} // namespace

TEST_F(SQLiteTest, EveryTypeRoundTripsThroughBoundParameters)
{
    auto db = Db::open(path("types.db"), kCreate);
    EXPECT_FALSE(db->isReadOnly());
    db->exec("CREATE TABLE v (n INTEGER, x, s TEXT, w TEXT, b BLOB, e TEXT, z BLOB, nul)");

    // The length is passed because a plain C string would end at the NUL: 3 + 2 + 1 + 3 = 9 bytes.
    const std::string narrow("caf\xC3\xA9\0end", 9);  // UTF-8 with an embedded NUL
    const String wide(u"M\u00FCller \U0001F600 \u65E5\u672C");
    // Zeros at both ends would expose code that stops at a NUL, and 0x27 is the SQL quote
    // character.
    const std::byte blob[] = {std::byte{0}, std::byte{0xFF}, std::byte{0x27}, std::byte{0}};

    auto insert = db->prepare("INSERT INTO v VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert->bindInt64(1, std::numeric_limits<int64_t>::min());
    insert->bindDouble(2, -2.5e-300);
    insert->bindText(3, narrow);
    insert->bindText(4, wide);
    insert->bindBlob(5, blob);
    // A default string_view has a null data pointer, which sqlite3_bind_text would turn into NULL
    // if it were passed on as it is. The typeof columns below check that empty text arrives
    // instead.
    insert->bindText(6, std::string_view());
    insert->bindBlob(7, {});
    insert->bindNull(8);
    EXPECT_EQ(insert->exec(), 1);

    auto select = db->prepare(
        "SELECT n, x, s, w, b, e, z, nul, typeof(e), typeof(z), typeof(nul), length(w) FROM v");
    EXPECT_EQ(select->columnCount(), 12);
    ASSERT_TRUE(select->step());
    EXPECT_EQ(select->columnInt64(0), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(select->columnDouble(1), -2.5e-300);
    EXPECT_EQ(bytesOf(select->columnText(2)), narrow);
    // UTF-16 text is stored as UTF-8 and read back unchanged.
    EXPECT_EQ(bytesOf(select->columnText(3)), zarn::toUtf8(wide));
    EXPECT_EQ(select->columnString(3), wide);
    const auto readBlob = select->columnBlob(4);
    // Stops here on a size mismatch, since memcmp would otherwise read past the shorter buffer.
    ASSERT_EQ(readBlob.size(), sizeof blob);
    EXPECT_EQ(std::memcmp(readBlob.data(), blob, sizeof blob), 0);
    // Empty values stay empty values, not NULL.
    EXPECT_EQ(bytesOf(select->columnText(8)), "text");
    EXPECT_EQ(bytesOf(select->columnText(9)), "blob");
    EXPECT_EQ(bytesOf(select->columnText(10)), "null");
    EXPECT_TRUE(select->isNull(7));
    EXPECT_FALSE(select->isNull(5));
    EXPECT_EQ(select->columnInt64(11), 11);  // characters, the emoji counting once
    EXPECT_FALSE(select->step());
}

TEST_F(SQLiteTest, BoundTextNeverBecomesSql)
{
    auto db = openWithTable();
    const std::string hostile = "x', 'y'); DROP TABLE t; --";
    auto insert = db->prepare("INSERT INTO t (k, v) VALUES (?1, ?1)");
    insert->bindText(1, hostile);
    EXPECT_EQ(insert->exec(), 1);

    // The inner count shows that the table still exists and that exactly one row went in.
    auto select = db->prepare("SELECT k, (SELECT COUNT(*) FROM t) FROM t");
    ASSERT_TRUE(select->step());
    EXPECT_EQ(bytesOf(select->columnText(0)), hostile);
    EXPECT_EQ(select->columnInt64(1), 1);
}

TEST_F(SQLiteTest, FailuresCarryTheirCodesAndTexts)
{
    struct Case {
        const char* name;
        std::function<void(SQLiteTest&)> action;
        int code;
        // SQLite keeps the primary code in the low byte of the extended one:
        // SQLITE_CONSTRAINT_PRIMARYKEY is 1555, and 1555 & 0xFF is 19, SQLITE_CONSTRAINT.
        int extendedCode;
        const char* text;
    };
    const Case cases[] = {
        {"syntax error", [](SQLiteTest& t) { t.openWithTable()->prepare("SELEC 1"); }, SQLITE_ERROR,
         SQLITE_ERROR, "near \"SELEC\": syntax error"},
        {"unknown table", [](SQLiteTest& t) { t.openWithTable()->exec("DELETE FROM gone"); }, SQLITE_ERROR,
         SQLITE_ERROR, "no such table: gone"},
        {"unique constraint",
         [](SQLiteTest& t) {
             auto db = t.openWithTable();
             db->exec("INSERT INTO t VALUES ('a', 1)");
             db->exec("INSERT INTO t VALUES ('a', 2)");
         },
         SQLITE_CONSTRAINT, SQLITE_CONSTRAINT_PRIMARYKEY, "UNIQUE constraint failed: t.k"},
        {"parameter out of range",
         [](SQLiteTest& t) { t.openWithTable()->prepare("SELECT ?1")->bindInt64(2, 0); }, SQLITE_RANGE,
         SQLITE_RANGE, "column index out of range"},
        {"folder missing",
         [](SQLiteTest& t) { Db::open(t.path("missing/test.db"), kCreate); }, SQLITE_CANTOPEN, -1,
         "unable to open database file"},
        {"read-only connection",
         [](SQLiteTest& t) {
             // The returned pointer is dropped at the end of this statement, which closes the
             // writing connection. The file has to exist already, as a read-only open does not
             // create it.
             t.openWithTable("ro.db");
             auto db = Db::open(t.path("ro.db"), kOpenReadOnly);
             EXPECT_TRUE(db->isReadOnly());
             db->exec("INSERT INTO t VALUES ('a', 1)");
         },
         SQLITE_READONLY, SQLITE_READONLY, "attempt to write a readonly database"},
        {"locked by another connection",
         [](SQLiteTest& t) {
             // holder has to outlive the second connection's INSERT, since its exclusive lock is
             // what makes that INSERT fail.
             auto holder = t.openWithTable("locked.db");
             holder->exec("BEGIN EXCLUSIVE");
             holder->exec("INSERT INTO t VALUES ('a', 1)");
             Db::open(t.path("locked.db"), kCreate)->exec("INSERT INTO t VALUES ('b', 2)");
         },
         SQLITE_BUSY, SQLITE_BUSY, "database is locked"},
        {"not a database",
         [](SQLiteTest& t) {
             // The temporary stream closes at the semicolon, so the file is complete before it is
             // opened. SQLite looks at the header only once a statement needs the file, hence the
             // CREATE TABLE.
             std::ofstream(t.path("junk.db"), std::ios::binary) << std::string(8192, 'j');
             Db::open(t.path("junk.db"), kCreate)->exec("CREATE TABLE x (a)");
         },
         SQLITE_NOTADB, SQLITE_NOTADB, "file is not a database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptyFolder();
        try {
            c.action(*this);
            ADD_FAILURE() << "no exception";
        } catch (const zarn::SQLite::Exception& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.extendedCode(), c.extendedCode);
            EXPECT_EQ(e.message(), String(c.text));
        }
    }
}

TEST_F(SQLiteTest, DamagedPagesReportACorruptDatabase)
{
    {
        // The block ends the life of both the statement and the connection, so the file is closed
        // and complete before it is edited.
        auto db = openWithTable("corrupt.db");
        auto insert = db->prepare("INSERT INTO t VALUES (?1, ?2)");
        const std::string filler(200, 'f');
        db->exec("BEGIN");
        for (int i = 0; i < 200; ++i) {
            // The guard resets the statement at the end of each pass, without which the second
            // exec would be refused.
            auto use = Statement::acquire(insert, *db, insert->sql());
            const std::string key = std::to_string(i);
            use->bindText(1, key);
            use->bindText(2, filler);
            use->exec();
        }
        db->exec("COMMIT");
    }
    {
        // Page 2 is the table's root page: scribble over its header.
        std::fstream file(path("corrupt.db"), std::ios::in | std::ios::out | std::ios::binary);
        // Pages count from 1, so page 2 starts at (2 - 1) * 4096. Opening with in and out together
        // keeps the existing contents; out alone would truncate the file.
        file.seekp(4096);
        file << std::string(16, '\xEE');
    }
    // Page 1, with the file header and the schema, is untouched, so open and prepare succeed and
    // the damage is met only in step().
    auto db = Db::open(path("corrupt.db"), kCreate);
    // A sum over the values has to read the table itself, not the key's index.
    auto select = db->prepare("SELECT SUM(length(v)) FROM t");
    try {
        select->step();
        ADD_FAILURE() << "no exception";
    } catch (const zarn::SQLite::Exception& e) {
        EXPECT_EQ(e.code(), SQLITE_CORRUPT);
        EXPECT_EQ(e.message(), String("database disk image is malformed"));
    }
}

TEST_F(SQLiteTest, ExecRefusesRowsAndSecondRuns)
{
    auto db = openWithTable();
    db->exec("INSERT INTO t VALUES ('a', 1)");
    try {
        db->exec("SELECT * FROM t");
        ADD_FAILURE() << "no exception";
    } catch (const zarn::SQLite::Exception& e) {
        EXPECT_EQ(e.message(), String("exec() should not be used for queries that return a result set."));
        // -1 is no SQLite result code: the refusal comes from the wrapper, not from the library.
        EXPECT_EQ(e.code(), -1);
        EXPECT_EQ(e.extendedCode(), -1);
    }

    auto insert = db->prepare("INSERT INTO t VALUES ('b', 2)");
    EXPECT_EQ(insert->exec(), 1);
    try {
        // The statement has finished and was not reset, so running it again is misuse, even before
        // the duplicate key matters.
        insert->exec();
        ADD_FAILURE() << "no exception";
    } catch (const zarn::SQLite::Exception& e) {
        EXPECT_EQ(e.code(), SQLITE_MISUSE);
        EXPECT_EQ(e.message(), String("bad parameter or other API misuse"));
    }
    insert->reset();
    EXPECT_THROW(insert->exec(), zarn::SQLite::Exception);  // now a genuine constraint failure

    EXPECT_EQ(db->exec("UPDATE t SET v = 7"), 2);
    EXPECT_EQ(db->exec(""), 0);
}

// bad_weak_ptr is what shared_from_this() throws when no shared_ptr owns the object, as for this
// Db on the stack. exec() is bound by the same rule as prepare().
TEST_F(SQLiteTest, PrepareNeedsASharedOwner)
{
    Db db(path("plain.db"), kCreate);
    EXPECT_THROW(db.prepare("SELECT 1"), std::bad_weak_ptr);
    EXPECT_THROW(db.exec("SELECT 1"), std::bad_weak_ptr);
}

TEST_F(SQLiteTest, StatementsKeepTheirConnectionAlive)
{
    std::shared_ptr<Statement> select;
    {
        auto db = openWithTable();
        db->exec("INSERT INTO t VALUES ('a', 1)");
        // When the block ends, the statement is what still holds the connection.
        select = db->prepare("SELECT v FROM t");
    }
    ASSERT_TRUE(select->step());
    EXPECT_EQ(select->columnInt64(0), 1);
}

TEST_F(SQLiteTest, AcquiredStatementIsResetAndClearedAfterEveryUse)
{
    auto db = openWithTable();
    db->exec("INSERT INTO t VALUES ('a', 1), ('b', 2)");
    std::shared_ptr<Statement> slot;
    const std::string sql = "SELECT ?1, v FROM t ORDER BY k";

    {
        auto use = Statement::acquire(slot, *db, sql);
        use->bindInt64(1, 42);
        ASSERT_TRUE(use->step());
        EXPECT_EQ(use->columnInt64(0), 42);
        EXPECT_EQ(use->columnInt64(1), 1);
    }
    Statement* first = slot.get();
    ASSERT_NE(first, nullptr);

    try {
        auto use = Statement::acquire(slot, *db, sql);
        // The guard is destroyed while the exception unwinds, so neither the value 43 nor a
        // half-used statement may reach the next user.
        use->bindInt64(1, 43);
        throw std::runtime_error("caller failed");
    } catch (const std::runtime_error&) {
    }

    // Same statement, from the first row again, with the binding gone.
    auto use = Statement::acquire(slot, *db, sql);
    EXPECT_EQ(slot.get(), first);
    ASSERT_TRUE(use->step());
    // An unbound parameter reads as NULL; 42 or 43 here would mean that a binding had survived.
    EXPECT_TRUE(use->isNull(0));
    EXPECT_EQ(use->columnInt64(1), 1);
}

TEST_F(SQLiteTest, AcquireLetsAFinishedStatementRunAgain)
{
    auto db = openWithTable();
    std::shared_ptr<Statement> slot;
    const std::string sql = "INSERT OR REPLACE INTO t VALUES (?1, 1)";
    // The second "a" replaces the first one, so three runs leave two rows. Each run still counts
    // as one change, because SQLite does not count rows removed by REPLACE.
    for (const char* key : {"a", "b", "a"}) {
        auto use = Statement::acquire(slot, *db, sql);
        use->bindText(1, key);
        EXPECT_EQ(use->exec(), 1);
    }
    auto count = db->prepare("SELECT COUNT(*) FROM t");
    ASSERT_TRUE(count->step());
    EXPECT_EQ(count->columnInt64(0), 2);
}

TEST_F(SQLiteTest, ReadingOutsideARowThrows)
{
    auto db = openWithTable();
    auto select = db->prepare("SELECT k FROM t");
    // No row is current before the first step() nor after step() has returned false.
    EXPECT_THROW(select->columnInt64(0), zarn::SQLite::Exception);
    EXPECT_FALSE(select->step());
    EXPECT_THROW(select->columnText(0), zarn::SQLite::Exception);
    auto one = db->prepare("SELECT 1");
    ASSERT_TRUE(one->step());
    try {
        one->columnInt64(1);
        ADD_FAILURE() << "no exception";
    } catch (const zarn::SQLite::Exception& e) {
        EXPECT_EQ(e.code(), SQLITE_RANGE);
    }
}

TEST_F(SQLiteTest, ClosingWithAnOpenStatementIsLogged)
{
    zarn::test::ScopedMemoryLogger logger;
    sqlite3_stmt* stray = nullptr;
    {
        auto db = openWithTable();
        // Prepared through the raw C API, so the wrapper does not know of this statement and
        // cannot finalize it.
        ASSERT_EQ(sqlite3_prepare_v2(db->handle(), "SELECT 1", -1, &stray, nullptr), SQLITE_OK);
    }
    sqlite3_finalize(stray);  // the connection goes with it
    const auto lines = logger.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Warning"), std::string::npos);
    EXPECT_NE(lines[0].find(
                  "~SQLiteDB: database is locked; There are prepared statements that have not been finalized."),
              std::string::npos);
}

TEST_F(SQLiteTest, ExceptionsAreLoggedOnceAndCopyable)
{
    zarn::test::ScopedMemoryLogger logger;
    // Constructing the exception writes the log line; copying must not write a second one. Without
    // an extended code the value is -1.
    const zarn::SQLite::Exception original(String("boom"), 11);
    const zarn::SQLite::Exception copy = original;
    EXPECT_EQ(copy.code(), 11);
    EXPECT_EQ(copy.extendedCode(), -1);
    EXPECT_EQ(copy.message(), String("boom"));
    EXPECT_EQ(logger.lines().size(), 1u);
}

TEST_F(SQLiteTest, TransactionsAreSeenFromBeginToTheirEnd)
{
    auto db = openWithTable();
    EXPECT_FALSE(db->inTransaction());
    // 'k' is still there after the COMMIT pass, so a plain INSERT would break the primary key in
    // the ROLLBACK pass.
    for (const char* end : {"COMMIT", "ROLLBACK"}) {
        db->exec("BEGIN");
        EXPECT_TRUE(db->inTransaction());
        db->exec("INSERT OR REPLACE INTO t VALUES ('k', 1)");
        EXPECT_TRUE(db->inTransaction());
        db->exec(end);
        EXPECT_FALSE(db->inTransaction()) << end;
    }
}
