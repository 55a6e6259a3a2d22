// The file list's listing: FileListModel asked for a folder of 20,000 files
// until its rows are there and each row's name, size, kind (file or folder),
// modified and created times have been read, against GIO's
// g_file_enumerate_children asked for the same attributes of the same folder.
// The second pair asks for a second folder while the first is being listed:
// the model drops the first listing at its next item; GIO enumerates the
// same part of the first folder, stops, and enumerates the second.
// Before timing, both sides must give the same names and sizes.
//
// The model lists on its own thread, so the ratios compare wall-clock time;
// the counter gui_share is the GUI thread's CPU time over the wall-clock
// time of the model's cases (the rest is the listing thread, or waiting).
//   bench_filelist --benchmark_filter=FileList

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <gio/gio.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "zarn/gui/wx/files/FileListModel.h"
#include "zarn/gui/wx/files/FileListThread.h"
#include "zarn/testing/TestSupport.h"
#include "zarn/thread/MessageDelegateServer.h"

namespace {

using zarn::ModelIndex;
using zarn::gui::wx::FileListColumn;
using zarn::gui::wx::FileListModel;

// What one row gives: name and size are compared, the rest only read.
struct Row {
    std::string name;
    uint64_t size = 0;
    bool folder = false;
    uint64_t modified = 0;
    uint64_t created = 0;
};

// The point in the first folder's listing at which the second one is asked for.
std::size_t switchPoint(std::size_t files)
{
    return files / 10;
}

// Two folders of the same number of files, made once; sizes vary so that a
// mixed-up size shows.
class Folders {
public:
    static Folders& get(std::size_t files)
    {
        static std::unique_ptr<Folders> made;
        if (!made || made->files_ != files)
            made.reset(new Folders(files));
        return *made;
    }

    std::string first() const { return dir_.file("first"); }
    std::string second() const { return dir_.file("second"); }
    std::size_t files() const { return files_; }

private:
    explicit Folders(std::size_t files) : dir_("zarn-filelist-bench"), files_(files)
    {
        for (const char* folder : {"first", "second"}) {
            for (std::size_t i = 0; i < files; ++i) {
                const std::string name = std::string(folder) + "/file" + std::to_string(i) + ".txt";
                dir_.put(name, std::string(i % 3000, 'x'));
            }
        }
    }

    zarn::test::TempDir dir_;
    std::size_t files_;
};

double threadCpuSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

zarn::MessageDelegateServer& server()
{
    return zarn::MessageDelegateServer::instance();
}

// The model's side, on the calling (GUI) thread.
class ModelSide {
public:
    ModelSide()
    {
        model_.setColumns({FileListColumn::Name, FileListColumn::Size, FileListColumn::Type,
                           FileListColumn::DateModified, FileListColumn::DateCreated});
        model_.reset.connect([this] { ++resets_; });
    }

    // Asks for the folder and waits until its rows are there.
    void list(const std::string& folder)
    {
        const int before = resets_;
        model_.setFolder(zarn::ShellPath(zarn::fromUtf8(folder)));
        waitForRows(before);
    }

    // Asks for first, then for second once the first listing has passed
    // `point` items, and waits until the second folder's rows are there.
    void listSwitching(const std::string& first, const std::string& second, std::size_t point)
    {
        // Shared with the hook: a listing keeps the hook it started with.
        struct Passing {
            std::mutex mutex;
            std::condition_variable reached;
            bool passed = false;
            std::size_t items = 0;
        };
        const auto passing = std::make_shared<Passing>();
        model_.listingThread().setItemHook([passing, point](int) {
            std::lock_guard lock(passing->mutex);
            if (++passing->items == point) {
                passing->passed = true;
                passing->reached.notify_all();
            }
        });
        const int before = resets_;
        model_.setFolder(zarn::ShellPath(zarn::fromUtf8(first)));
        {
            std::unique_lock lock(passing->mutex);
            passing->reached.wait(lock, [&] { return passing->passed; });
        }
        model_.setFolder(zarn::ShellPath(zarn::fromUtf8(second)));
        waitForRows(before);
        model_.listingThread().setItemHook({});
    }

    // Every row's data, as the grid reads it.
    std::vector<Row> rows()
    {
        std::vector<Row> out(static_cast<std::size_t>(model_.rowCount()));
        for (int row = 0; row < model_.rowCount(); ++row) {
            Row& r = out[static_cast<std::size_t>(row)];
            r.name = zarn::toUtf8(model_.text(ModelIndex(row, 0), zarn::kDisplayRole));
            r.size = model_.value(ModelIndex(row, 1), zarn::kSortRole).toUInt64();
            r.folder = model_.entry(row)->isDirectory();
            r.modified = model_.value(ModelIndex(row, 3), zarn::kSortRole).toUInt64();
            r.created = model_.value(ModelIndex(row, 4), zarn::kSortRole).toUInt64();
        }
        return out;
    }

    const zarn::ShellPath& folder() const { return model_.folder(); }

private:
    // Until the rows have changed and nothing more is being listed or waits
    // for the GUI thread: then the rows are the last request's.
    void waitForRows(int resetsBefore)
    {
        // The listing thread may go idle without a further post: the wait
        // for a post is short and the minute counts over all of them.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (true) {
            const uint64_t seen = server().postGeneration();
            const std::size_t ran = server().manualDispatcher().pump();
            if (resets_ > resetsBefore && ran == 0 && model_.listingThread().waitUntilIdle(std::chrono::milliseconds(0)) &&
                server().manualDispatcher().scheduledCount() == 0)
                return;
            if (ran != 0)
                continue;
            if (!server().waitForPost(seen, std::chrono::milliseconds(20)))
                vantic::bench::require(std::chrono::steady_clock::now() < deadline,
                                       "the file list model announced no listing within a minute");
        }
    }

    FileListModel model_;
    int resets_ = 0;
};

const char* const kAttributes = "standard::name,standard::size,standard::type,time::modified,time::created";

// GIO's side: the folder's rows, at most `limit` of them.
std::vector<Row> gioRows(const std::string& folder, std::size_t limit = SIZE_MAX)
{
    GFile* file = g_file_new_for_path(folder.c_str());
    GError* error = nullptr;
    GFileEnumerator* items = g_file_enumerate_children(file, kAttributes, G_FILE_QUERY_INFO_NONE, nullptr, &error);
    g_object_unref(file);
    vantic::bench::require(items != nullptr, std::string("GIO cannot list ") + folder + ": " +
                                                 (error != nullptr ? error->message : "no reason given"));
    std::vector<Row> out;
    while (out.size() < limit) {
        GFileInfo* info = g_file_enumerator_next_file(items, nullptr, &error);
        if (info == nullptr)
            break;
        Row r;
        r.name = g_file_info_get_name(info);
        r.size = static_cast<uint64_t>(g_file_info_get_size(info));
        r.folder = g_file_info_get_file_type(info) == G_FILE_TYPE_DIRECTORY;
        r.modified = g_file_info_get_attribute_uint64(info, G_FILE_ATTRIBUTE_TIME_MODIFIED);
        r.created = g_file_info_get_attribute_uint64(info, G_FILE_ATTRIBUTE_TIME_CREATED);
        out.push_back(std::move(r));
        g_object_unref(info);
    }
    if (error != nullptr)
        g_error_free(error);
    g_file_enumerator_close(items, nullptr, nullptr);
    g_object_unref(items);
    return out;
}

void requireSameListing(std::vector<Row> ours, std::vector<Row> peer, const std::string& what)
{
    const auto byName = [](const Row& a, const Row& b) { return a.name < b.name; };
    std::sort(ours.begin(), ours.end(), byName);
    std::sort(peer.begin(), peer.end(), byName);
    vantic::bench::require(ours.size() == peer.size(), what + ": " + std::to_string(ours.size()) + " rows against " +
                                                           std::to_string(peer.size()));
    for (std::size_t i = 0; i < ours.size(); ++i) {
        vantic::bench::require(ours[i].name == peer[i].name && ours[i].size == peer[i].size &&
                                   ours[i].folder == peer[i].folder,
                               what + ": row " + ours[i].name + " differs from " + peer[i].name);
    }
}

// Both sides give the same rows for both folders, once per size.
void checkOnce(Folders& folders)
{
    static std::size_t checked = 0;
    if (checked == folders.files())
        return;
    ModelSide side;
    side.list(folders.first());
    requireSameListing(side.rows(), gioRows(folders.first()), "first folder");
    side.listSwitching(folders.first(), folders.second(), switchPoint(folders.files()));
    requireSameListing(side.rows(), gioRows(folders.second()), "second folder after a switch");
    checked = folders.files();
}

std::size_t benchFiles()
{
    return vantic::bench::scaled<std::size_t>(20000, 50);
}

// Times the model's work on the GUI thread against the wall clock, so the
// thread's share comes out beside the time.
template <typename Work>
void timeModelSide(benchmark::State& state, Work&& work)
{
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = threadCpuSeconds();
        work();
        cpu += threadCpuSeconds() - startCpu;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["gui_share"] = wall > 0 ? cpu / wall : 0;
}

void FileListModelFolder(benchmark::State& state)
{
    Folders& folders = Folders::get(benchFiles());
    checkOnce(folders);
    ModelSide side;
    timeModelSide(state, [&] {
        side.list(folders.first());
        benchmark::DoNotOptimize(side.rows());
    });
    state.counters["rows"] = double(folders.files());
}
BENCHMARK(FileListModelFolder)->UseRealTime()->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void FileListGioFolder(benchmark::State& state)
{
    Folders& folders = Folders::get(benchFiles());
    checkOnce(folders);
    for (auto _ : state)
        benchmark::DoNotOptimize(gioRows(folders.first()));
    state.counters["rows"] = double(folders.files());
}
BENCHMARK(FileListGioFolder)->UseRealTime()->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void FileListModelSwitch(benchmark::State& state)
{
    Folders& folders = Folders::get(benchFiles());
    checkOnce(folders);
    ModelSide side;
    timeModelSide(state, [&] {
        side.listSwitching(folders.first(), folders.second(), switchPoint(folders.files()));
        benchmark::DoNotOptimize(side.rows());
    });
}
BENCHMARK(FileListModelSwitch)->UseRealTime()->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void FileListGioSwitch(benchmark::State& state)
{
    Folders& folders = Folders::get(benchFiles());
    checkOnce(folders);
    for (auto _ : state) {
        benchmark::DoNotOptimize(gioRows(folders.first(), switchPoint(folders.files())));
        benchmark::DoNotOptimize(gioRows(folders.second()));
    }
}
BENCHMARK(FileListGioSwitch)->UseRealTime()->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

} // namespace

VANTIC_BENCH_RATIO_REAL("FileListModelFolder", "FileListGioFolder", "20,000 files listed with their data");
VANTIC_BENCH_RATIO_REAL("FileListModelSwitch", "FileListGioSwitch", "a second folder asked while the first lists");
