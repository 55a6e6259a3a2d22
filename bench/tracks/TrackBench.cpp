// Loading a KML track (parse, project, outline) with n = 100,000 outline
// points and its timing lines, and with 10n, against pugixml parsing the same
// file and reading the same coordinate texts into doubles. A folder of a few
// hundred ordinary tracks is loaded the same two ways.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <pugixml.hpp>
#include <unistd.h>

#include "tracks/model/TrackDefinition.h"
#include "zarn/base/String.h"

namespace {

namespace fs = std::filesystem;

// Writes KML files into a scratch folder and times two readers over them, the project's
// TrackDefinition and a hand-written walk with pugixml. The benchmark functions take their paths
// from one shared trackBenchFiles() object, which writes the files on first use and deletes them
// at exit. ourLoad and pugixmlLoad both reduce a file to one number, outline points plus timing
// lines, so that the readers can be compared. The n case makes that comparison after its timed
// loop.
const int kTrackPoints = vantic::bench::scaled(100000, 1000);
const int kFolderTracks = vantic::bench::scaled(300, 3);

// An oval of the given number of points, written as mapping tools do: one
// tuple per line, indented; then a start/finish line and three splits.
std::string trackBenchKml(int points)
{
    std::string kml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
                      "<Document><Folder><name>Bench</name><Placemark><name>Track</name><LineString>\n"
                      "<coordinates>\n";
    // The longest text put here is an outline row of 38 characters: ten spaces, a tuple such as
    // -0.9900000,52.0050000,101.0 and the newline. snprintf cuts a longer row without stopping, so
    // check the size when a format grows.
    char line[96];
    for (int i = 0; i < points; ++i) {
        // t stops one step short of a full turn, so the last point does not repeat the first. With
        // points = 4, i = 1 is a quarter turn: longitude -1.0, latitude 52.005, altitude 99.0.
        const double t = 6.283185307179586 * i / points;
        std::snprintf(line, sizeof line, "          %.7f,%.7f,%.1f\n", -1.0 + 0.01 * std::cos(t),
                      52.0 + 0.005 * std::sin(t), 100.0 + std::sin(3 * t));
        kml += line;
    }
    kml += "</coordinates></LineString></Placemark>\n";
    const char* lines[] = {"Start/Finish", "Split 1", "Split 2", "Split 3"};
    for (int i = 0; i < 4; ++i) {
        const double lon = -0.99 - 0.002 * i;
        std::snprintf(line, sizeof line, "%.4f,52.0000,0 %.4f,52.0002,0", lon, lon);
        kml += std::string("<Placemark><name>") + lines[i] + "</name><LineString><coordinates>" + line +
               "</coordinates></LineString></Placemark>\n";
    }
    kml += "</Folder></Document></kml>\n";
    return kml;
}

struct TrackBenchFiles {
    fs::path folder;
    std::string large;
    std::string larger;
    std::vector<std::string> ordinary;

    TrackBenchFiles()
    {
        // The folder has to be set and created before the first write(), which joins names to it
        // and needs an existing directory to open a file in.
        folder = vantic::bench::scratchFolder("track-bench");
        fs::create_directories(folder);
        large = write("large.kml", trackBenchKml(kTrackPoints));
        larger = write("larger.kml", trackBenchKml(10 * kTrackPoints));
        const std::string small = trackBenchKml(2000);
        for (int i = 0; i < kFolderTracks; ++i)
            ordinary.push_back(write("t" + std::to_string(i) + ".kml", small));
    }
    ~TrackBenchFiles()
    {
        // The overload with an error code does not report a failed removal by throwing, which in a
        // destructor would end the program.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string write(const std::string& name, const std::string& text) const
    {
        const fs::path path = folder / name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when its path is returned.
        std::ofstream(path, std::ios::binary) << text;
        return path.native();
    }
};

const TrackBenchFiles& trackBenchFiles()
{
    static const TrackBenchFiles files;
    return files;
}

size_t ourLoad(const std::string& path)
{
    const auto track = tracks::TrackDefinition::load(zarn::fromUtf8(path));
    return track->outlinePoints.size() + track->splits.size();
}

// The peer: the same file through pugixml, every coordinates text read into
// longitude, latitude and altitude doubles.
size_t pugixmlLoad(const std::string& path)
{
    pugi::xml_document doc;
    vantic::bench::require(static_cast<bool>(doc.load_file(path.c_str())), "pugixml could not read " + path);
    size_t points = 0;
    size_t lines = 0;
    for (const pugi::xpath_node& node : doc.select_nodes("//Placemark/LineString/coordinates")) {
        const char* p = node.node().child_value();
        const char* end = p + std::strlen(p);
        while (p < end) {
            while (p < end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
                ++p;
            // The skip above can run to the end, as it does after the newline behind the last
            // outline tuple. Without this test that blank tail would count as one more point.
            if (p >= end)
                break;
            double values[3] = {0, 0, 0};
            // from_chars does not step over a comma, so the loop does. In "-0.9900,52.0000,0
            // -0.9900,52.0002,0" it stops after three numbers at the space, and the next pass
            // reads the second tuple.
            for (int i = 0; i < 3 && p < end; ++i) {
                const auto result = std::from_chars(p, end, values[i]);
                p = result.ptr;
                if (p < end && *p == ',')
                    ++p;
            }
            benchmark::DoNotOptimize(values);
            ++points;
        }
        // Counts the outline's element too. For n = 100,000 the file has 100,008 points in 5
        // elements, so the result is 100,008 - (5 - 1) = 100,004.
        ++lines;
    }
    // As ours counts: the outline's points, then one per two-point timing line.
    return points - (lines - 1);
}

void BM_TrackLoad_N(benchmark::State& state)
{
    const std::string& path = trackBenchFiles().large;
    for (auto _ : state)
        benchmark::DoNotOptimize(ourLoad(path));
    vantic::bench::require(ourLoad(path) == pugixmlLoad(path), "point counts differ");
}

void BM_PugixmlLoad_N(benchmark::State& state)
{
    const std::string& path = trackBenchFiles().large;
    for (auto _ : state)
        benchmark::DoNotOptimize(pugixmlLoad(path));
}

void BM_TrackLoad_10N(benchmark::State& state)
{
    const std::string& path = trackBenchFiles().larger;
    for (auto _ : state)
        benchmark::DoNotOptimize(ourLoad(path));
}

void BM_PugixmlLoad_10N(benchmark::State& state)
{
    const std::string& path = trackBenchFiles().larger;
    for (auto _ : state)
        benchmark::DoNotOptimize(pugixmlLoad(path));
}

void BM_TrackLoadFolder(benchmark::State& state)
{
    for (auto _ : state) {
        for (const std::string& path : trackBenchFiles().ordinary)
            benchmark::DoNotOptimize(ourLoad(path));
    }
    // One item is one track file, so the reported rate is tracks per second.
    state.SetItemsProcessed(state.iterations() * kFolderTracks);
}

void BM_PugixmlLoadFolder(benchmark::State& state)
{
    for (auto _ : state) {
        for (const std::string& path : trackBenchFiles().ordinary)
            benchmark::DoNotOptimize(pugixmlLoad(path));
    }
    state.SetItemsProcessed(state.iterations() * kFolderTracks);
}

} // namespace

BENCHMARK(BM_TrackLoad_N)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_PugixmlLoad_N)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_TrackLoad_10N)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_PugixmlLoad_10N)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_TrackLoadFolder)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);
BENCHMARK(BM_PugixmlLoadFolder)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

// The strings repeat the function names that BENCHMARK registers, so a renamed case needs its
// string changed here too.
VANTIC_BENCH_RATIO("BM_TrackLoad_N", "BM_PugixmlLoad_N", "KML track load, n points");
VANTIC_BENCH_RATIO("BM_TrackLoad_10N", "BM_PugixmlLoad_10N", "KML track load, 10n points");
VANTIC_BENCH_RATIO("BM_TrackLoadFolder", "BM_PugixmlLoadFolder", "KML folder of ordinary tracks");
