// The open dialog's favourites: 1,000 favourite link files read through
// FavouriteLinks, against GLib's GKeyFile reading the same files (name and
// URL of the desktop entry, the URL made a path). Both sides' names and
// targets are checked equal before any timing.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <glib.h>

#include "files/FavouriteLinkFile.h"
#include "files/FavouriteLinks.h"
#include "zarn/os/ShellPath.h"

namespace {

namespace fs = std::filesystem;
using vantic::files::FavouriteLinks;

// Written on the first call and kept for the run. Both checks call this before any timing, so
// creating the files is never part of a measurement.
const fs::path& linkFolder()
{
    static const fs::path folder = [] {
        const fs::path path = vantic::bench::scratchFolder("favourite-links") / "favourites";
        const fs::path targets = vantic::bench::scratchFolder("favourite-links") / "targets";
        fs::create_directories(path);
        const int count = vantic::bench::scaled(1000, 20);
        for (int i = 0; i < count; ++i) {
            // The space in the folder name makes the trip from path to URL and back matter: it is
            // escaped in a URL and has to be decoded again for the targets to match.
            const fs::path target = targets / ("Setups " + std::to_string(i));
            fs::create_directories(target);
            zarn::String why;
            // The result and the reason are not looked at here. A file that was not written shows
            // up later, when checkBothSidesOnce counts the rows.
            vantic::files::writeFavouriteLinkFile(zarn::fromUtf8((path / (std::to_string(i) + ".desktop")).native()),
                                                  {zarn::fromUtf8("Favourite " + std::to_string(i)),
                                                   zarn::fromUtf8(target.native())},
                                                  why);
        }
        return path;
    }();
    return folder;
}

using Rows = std::vector<std::pair<std::string, std::string>>;

Rows readOurs()
{
    FavouriteLinks links;
    links.load(zarn::fromUtf8(linkFolder().native()));
    Rows rows;
    // The invalid index asks for the rows at the top level. They are taken in the order of the
    // model, which need not be that of readWithKeyFile.
    for (int row = 0; row < links.rowCount(zarn::ModelIndex::invalid()); ++row)
        rows.emplace_back(zarn::toUtf8(links.item(row).name), zarn::toUtf8(links.item(row).target.fileSystemPath()));
    return rows;
}

Rows readWithKeyFile()
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(linkFolder()))
        if (entry.path().extension() == ".desktop")
            files.push_back(entry.path());
    // A directory iterator gives no fixed order. Sorting goes by text, so "10.desktop" comes
    // before "2.desktop".
    std::sort(files.begin(), files.end());
    Rows rows;
    for (const fs::path& file : files) {
        GKeyFile* keys = g_key_file_new();
        // A file that does not load adds no row, but its key file object is still freed below.
        if (g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, nullptr)) {
            gchar* type = g_key_file_get_string(keys, "Desktop Entry", "Type", nullptr);
            gchar* url = g_key_file_get_string(keys, "Desktop Entry", "URL", nullptr);
            gchar* name = g_key_file_get_string(keys, "Desktop Entry", "Name", nullptr);
            // Decodes the URL into a local path. The result is null when it is not a file URL, and
            // the entry is then skipped.
            gchar* path = url != nullptr ? g_filename_from_uri(url, nullptr, nullptr) : nullptr;
            if (type != nullptr && std::string(type) == "Link" && path != nullptr)
                rows.emplace_back(name != nullptr ? name : "", path);
            // The row already holds copies of the strings, so they can be freed. g_free accepts
            // null, which covers any missing key.
            g_free(path);
            g_free(name);
            g_free(url);
            g_free(type);
        }
        g_key_file_free(keys);
    }
    return rows;
}

void checkBothSidesOnce()
{
    static const bool checked = [] {
        Rows ours = readOurs(), theirs = readWithKeyFile();
        // Both lists are sorted by name and then target, so only the contents are compared and not
        // the order of reading.
        std::sort(ours.begin(), ours.end());
        std::sort(theirs.begin(), theirs.end());
        // Needed besides the comparison below, which would also hold if both sides had read
        // nothing.
        vantic::bench::require(ours.size() == static_cast<size_t>(vantic::bench::scaled(1000, 20)),
                               "every favourite reads");
        vantic::bench::require(ours == theirs, "both sides read the same names and targets");
        return true;
    }();
    benchmark::DoNotOptimize(checked);
}

void BM_FavouriteLinksLoad(benchmark::State& state)
{
    checkBothSidesOnce();
    for (auto _ : state) {
        // A new object for each iteration, so every load starts empty; destroying it is timed as
        // well.
        FavouriteLinks links;
        links.load(zarn::fromUtf8(linkFolder().native()));
        benchmark::DoNotOptimize(links.rowCount(zarn::ModelIndex::invalid()));
    }
}

void BM_GKeyFileFavouritesLoad(benchmark::State& state)
{
    checkBothSidesOnce();
    for (auto _ : state) {
        // Covers listing the folder, sorting and parsing, so the peer also starts from the folder
        // alone.
        Rows rows = readWithKeyFile();
        benchmark::DoNotOptimize(rows.data());
    }
}

} // namespace

BENCHMARK(BM_FavouriteLinksLoad)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_GKeyFileFavouritesLoad)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
// Pairs the two benchmarks by name, so these strings have to follow any renaming.
VANTIC_BENCH_RATIO("BM_FavouriteLinksLoad", "BM_GKeyFileFavouritesLoad", "1,000 favourite link files loaded");
