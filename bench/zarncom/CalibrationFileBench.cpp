// A calibration of eight regions (4 MiB of bytes in all, a state byte beside
// each) saved to a file and opened again.
//
//   ours: zarncom::Calibration::saveToFile, then the file's bytes read and
//         opened with Calibration::open (the store writes beside the target,
//         checks, fsyncs and renames)
//   peer: SQLite (libsqlite3) storing the same region bytes and states as
//         blobs in one transaction with synchronous=FULL, then reading them
// Both sides fsync. The images and states read back are checked equal to
// the written ones on both sides before timing.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <sqlite3.h>
#include <zarn/os/Files.h>
#include <zarncom/calibration/Calibration.h>
#include <zarncom/definition/Zin.h>
#include <zarncom/kinds/Region.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times a save and reopen of one calibration against SQLite storing the same bytes. content()
// makes the region images and states once for both sides: filledCalibration() writes them into a
// Calibration, Database::write() stores them as blobs. Each side hands back a Content, so
// checkBoth() can compare what was read with what was written. Both benchmark functions call
// checkBoth() before their timed loop, and a comparison that has passed is not repeated.
constexpr int kRegions = 8;

uint32_t regionSize() { return vantic::bench::scaled<uint32_t>(512 * 1024, 1024); }

zarn::RefCountedGuardedPtr<zarncom::Zin> benchDefinition()
{
    zarn::RefCountedGuardedPtr<zarncom::Zin> zin(new zarncom::Zin());
    zin->setEcuName("BENCH");
    zin->setEcuVersion("1.00");
    for (int r = 0; r < kRegions; ++r) {
        // Region r starts at r times 16 MiB, so region 7 begins at 0x07000000 and the 512 KiB
        // ranges do not overlap. The cast comes before the shift to keep the arithmetic unsigned.
        auto region = std::make_unique<zarncom::Region>(zin.get(), zarncom::DataRef(uint32_t(r) << 24, regionSize(), 0));
        region->checksumKind = zarncom::Region::kNoChecksum;
        region->setName(zarn::String(u"Region ") + zarn::String::number(r));
        zin->regions.append(std::move(region));
    }
    return zin;
}

// Index r in both vectors belongs to region r, and states[r] has one byte for each byte of
// images[r].
struct Content {
    std::vector<std::vector<uint8_t>> images;
    std::vector<std::vector<uint8_t>> states;
};

const Content& content()
{
    static const Content c = [] {
        Content out;
        uint32_t seed = 99;
        for (int r = 0; r < kRegions; ++r) {
            std::vector<uint8_t> image(regionSize()), state(regionSize());
            for (uint32_t i = 0; i < regionSize(); ++i) {
                // The unsigned product wraps modulo 2^32, which is well defined. The seed carries
                // on from region to region, so they do not all start alike. The first step turns
                // 99 into 1178692198, which gives image byte 70 and state 1.
                seed = seed * 1664525u + 1013904223u;
                image[i] = uint8_t(seed >> 24);
                // 31 would mean "keep the state": codes 0 to 15 only.
                state[i] = uint8_t((seed >> 16) & 0x0F);
            }
            out.images.push_back(std::move(image));
            out.states.push_back(std::move(state));
        }
        return out;
    }();
    return c;
}

zarn::RefCountedGuardedPtr<zarncom::Calibration> filledCalibration()
{
    zarn::RefCountedGuardedPtr<zarncom::Calibration> cal(new zarncom::Calibration(benchDefinition()));
    for (int r = 0; r < kRegions; ++r)
        cal->writeBytesWithStates(cal->regionRanges()[size_t(r)], content().images[size_t(r)].data(),
                                  content().states[size_t(r)].data());
    return cal;
}

// Ours: save, then read the bytes back and open them.
Content ourRoundTrip(zarncom::Calibration& cal, const std::filesystem::path& path)
{
    vantic::bench::require(cal.saveToFile(zarn::fromUtf8(path.string())) == zarncom::Calibration::Saved,
                           "the calibration was not saved");
    std::vector<uint8_t> bytes;
    zarn::readFileBytes(zarn::fromUtf8(path.string()), bytes);
    vantic::bench::require(!bytes.empty(), "the file cannot be read");
    std::vector<zarn::String> warnings;
    // The file is opened against a newly built definition of the same shape, not the one the saved
    // calibration was made with. Building it is part of the timed round trip.
    auto read = zarncom::Calibration::open(bytes.data(), bytes.size(), benchDefinition(), warnings);
    vantic::bench::require(warnings.empty(), "the calibration opened with warnings");
    return Content{read->images(), read->states()};
}

class Database {
public:
    explicit Database(const std::filesystem::path& path)
    {
        // A file left by an earlier run would already hold the table, and CREATE TABLE would fail.
        // A missing file is no error for remove().
        std::filesystem::remove(path);
        vantic::bench::require(sqlite3_open(path.string().c_str(), &db_) == SQLITE_OK, "SQLite could not open");
        exec("PRAGMA synchronous=FULL");
        exec("CREATE TABLE region(id INTEGER PRIMARY KEY, image BLOB, state BLOB)");
    }
    ~Database() { sqlite3_close(db_); }
    void exec(const char* sql)
    {
        vantic::bench::require(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql);
    }
    void write(const Content& c)
    {
        // One transaction means one commit for all the rows; without it each statement would
        // commit on its own. The DELETE is needed because the timed loop writes ids 0 to 7 again
        // on each pass, which the primary key would refuse.
        exec("BEGIN");
        exec("DELETE FROM region");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db_, "INSERT INTO region(id, image, state) VALUES(?, ?, ?)", -1, &insert, nullptr);
        for (size_t r = 0; r < c.images.size(); ++r) {
            sqlite3_bind_int(insert, 1, int(r));
            // SQLITE_STATIC makes SQLite use the caller's memory without a copy, so c must stay
            // unchanged until the parameter is bound again or the statement finalized.
            sqlite3_bind_blob(insert, 2, c.images[r].data(), int(c.images[r].size()), SQLITE_STATIC);
            sqlite3_bind_blob(insert, 3, c.states[r].data(), int(c.states[r].size()), SQLITE_STATIC);
            vantic::bench::require(sqlite3_step(insert) == SQLITE_DONE, "SQLite insert failed");
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(insert);
        }
        // sqlite3_close() does not close a connection that still has unfinalized statements.
        sqlite3_finalize(insert);
        exec("COMMIT");
    }
    Content read()
    {
        Content c;
        sqlite3_stmt* select = nullptr;
        sqlite3_prepare_v2(db_, "SELECT image, state FROM region ORDER BY id", -1, &select, nullptr);
        while (sqlite3_step(select) == SQLITE_ROW) {
            // These pointers hold until the next step, so the bytes are copied inside the loop.
            // ORDER BY id puts region r at index r.
            const auto* image = static_cast<const uint8_t*>(sqlite3_column_blob(select, 0));
            const auto* state = static_cast<const uint8_t*>(sqlite3_column_blob(select, 1));
            c.images.emplace_back(image, image + sqlite3_column_bytes(select, 0));
            c.states.emplace_back(state, state + sqlite3_column_bytes(select, 1));
        }
        sqlite3_finalize(select);
        return c;
    }

private:
    sqlite3* db_ = nullptr;
};

void checkBoth()
{
    static const bool checked = [] {
        const auto folder = vantic::bench::scratchFolder("calibration-file");
        auto cal = filledCalibration();
        const Content ours = ourRoundTrip(*cal, folder / "check.cal");
        vantic::bench::require(ours.images == content().images, "our images read back differ");
        vantic::bench::require(ours.states == content().states, "our states read back differ");
        Database db(folder / "check.sqlite");
        db.write(content());
        const Content peer = db.read();
        vantic::bench::require(peer.images == content().images && peer.states == content().states,
                               "SQLite's blobs read back differ");
        return true;
    }();
    benchmark::DoNotOptimize(checked);
}

void CalibrationFileSaveOpen(benchmark::State& state)
{
    checkBoth();
    const auto path = vantic::bench::scratchFolder("calibration-file") / "ours.cal";
    auto cal = filledCalibration();
    for (auto _ : state)
        benchmark::DoNotOptimize(ourRoundTrip(*cal, path));
    // Counts image and state bytes: at full size 8 x 524,288 x 2 = 8 MiB per round trip.
    state.SetBytesProcessed(int64_t(state.iterations()) * kRegions * regionSize() * 2);
}
// Waiting in fsync uses hardly any CPU time, so the case is measured by the wall clock.
BENCHMARK(CalibrationFileSaveOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);

void SqliteBlobsSaveOpen(benchmark::State& state)
{
    checkBoth();
    // Opened before the loop, so creating the file and its table is not timed.
    Database db(vantic::bench::scratchFolder("calibration-file") / "peer.sqlite");
    for (auto _ : state) {
        db.write(content());
        benchmark::DoNotOptimize(db.read());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kRegions * regionSize() * 2);
}
BENCHMARK(SqliteBlobsSaveOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(vantic::bench::fair);

} // namespace

VANTIC_BENCH_RATIO_REAL("CalibrationFileSaveOpen", "SqliteBlobsSaveOpen",
                        "a calibration of eight regions, 4 MiB with states, saved with fsync and opened again");
