// The names and faces of every font file of fonts-dejavu-core and of a
// collection of two of them, as the font dialog reads them before embedding.
//
//   ours: FontNameReader over each file (its naming table), then
//         listFontFaces (every face and named instance through FreeType)
//   peer: fontconfig's FcFreeTypeQueryAll over the same files, the query
//         behind the system's own font list
// Family and style of every face and the full name of each file's first face
// are checked equal first. Goal: the embedding question shows without a
// visible pause.

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "SfntFiles.h"

#include <platform/fonts/FontNameReader.h>
#include <platform/fonts/FreeTypeFace.h>

#include <fontconfig/fontconfig.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

namespace sfnt = zarn::test::sfnt;

// The defaulted comparison covers all three fields. Later faces leave fullName empty on both
// sides, so it never makes them differ.
struct FaceNames {
    std::string family;
    std::string style;
    std::string fullName; // the file's first face only
    bool operator==(const FaceNames&) const = default;
};

const std::vector<std::string>& fontNamesFiles()
{
    static const std::vector<std::string> files = [] {
        const std::string dir = "/usr/share/fonts/truetype/dejavu/";
        std::vector<std::string> out;
        for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                                 "DejaVuSansMono-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"})
            out.push_back(dir + name);
        // Joins DejaVuSans.ttf and DejaVuSerif-Bold.ttf, entries 0 and 5. The stream is a
        // temporary, so the file is written and closed by the end of the statement.
        const std::string collection = (vantic::bench::scratchFolder("font-names") / "two-faces.ttc").string();
        std::ofstream(collection, std::ios::binary)
            << sfnt::writeCollection({sfnt::load(out[0]), sfnt::load(out[5])});
        out.push_back(collection);
        // Keeps the first and the last entry, one plain font and the collection. This has to come
        // after the collection is written, which needs entry 5.
        if (vantic::bench::smoke())
            out.erase(out.begin() + 1, out.end() - 1);
        return out;
    }();
    return files;
}

// Uses the reader for the full name and listFontFaces for family and style. The reader is passed
// in so that one object serves many files; it holds one name per file, so only the first face,
// added while out is still empty, receives it.
std::vector<FaceNames> oursOf(const std::string& file, zarn::FontNameReader& reader)
{
    vantic::bench::require(reader.open(zarn::fromUtf8(file)), "names of " + file);
    std::vector<FaceNames> out;
    for (const zarn::FontFaceInfo& face : zarn::listFontFaces(zarn::fromUtf8(file)))
        out.push_back({face.familyName, face.styleName, out.empty() ? zarn::toUtf8(reader.fullName()) : ""});
    return out;
}

// Takes the first value of the property, or an empty text when the pattern has none. The string
// belongs to the pattern, so it is returned as a copy.
std::string fcText(FcPattern* pattern, const char* object)
{
    FcChar8* text = nullptr;
    return FcPatternGetString(pattern, object, 0, &text) == FcResultMatch ? reinterpret_cast<const char*>(text) : "";
}

std::vector<FaceNames> peerOf(const std::string& file)
{
    FcFontSet* set = FcFontSetCreate();
    int count = 0;
    // The id -1 asks for all faces and named instances in the file, not for a single one, to match
    // what listFontFaces returns.
    FcFreeTypeQueryAll(reinterpret_cast<const FcChar8*>(file.c_str()), -1, nullptr, &count, set);
    std::vector<FaceNames> out;
    for (int f = 0; f < set->nfont; ++f)
        out.push_back({fcText(set->fonts[f], FC_FAMILY), fcText(set->fonts[f], FC_STYLE),
                       f == 0 ? fcText(set->fonts[f], FC_FULLNAME) : ""});
    // Destroys the patterns with the set; the names were copied by fcText before this.
    FcFontSetDestroy(set);
    vantic::bench::require(!out.empty(), "fontconfig read no face of " + file);
    return out;
}

void fontNamesCheck()
{
    static bool checked = false;
    if (checked)
        return;
    zarn::FontNameReader reader;
    for (const std::string& file : fontNamesFiles()) {
        const std::vector<FaceNames> ours = oursOf(file, reader);
        const std::vector<FaceNames> peer = peerOf(file);
        // The counts are compared first so that peer[n] stays in range in the loop below.
        vantic::bench::require(ours.size() == peer.size(), "face count of " + file);
        for (size_t n = 0; n < ours.size(); ++n)
            vantic::bench::require(ours[n] == peer[n], "names of face " + std::to_string(n) + " of " + file + ": " +
                                                           ours[n].family + "/" + ours[n].style + "/" +
                                                           ours[n].fullName + " against " + peer[n].family + "/" +
                                                           peer[n].style + "/" + peer[n].fullName);
    }
    // Set only after every file has passed, so a check that was left early is done again at the
    // next call.
    checked = true;
}

void FontNameReaderFaces(benchmark::State& state)
{
    fontNamesCheck();
    const auto& files = fontNamesFiles();
    size_t faces = 0;
    for (auto _ : state) {
        // One reader per pass, opened on each file in turn, so its construction is spread over all
        // files.
        zarn::FontNameReader reader;
        for (const std::string& file : files) {
            std::vector<FaceNames> names = oursOf(file, reader);
            faces += names.size();
            benchmark::DoNotOptimize(names.data());
        }
    }
    // The unit is a file, not a face: the collection counts once although it holds two fonts. The
    // peer counts the same way, so the two rates can be compared.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(files.size()));
    benchmark::DoNotOptimize(faces);
}
BENCHMARK(FontNameReaderFaces)->Apply(vantic::bench::fair);

void FontconfigQueryAll(benchmark::State& state)
{
    fontNamesCheck();
    const auto& files = fontNamesFiles();
    size_t faces = 0;
    for (auto _ : state) {
        for (const std::string& file : files) {
            // Each call creates and destroys its own font set, so that cost is part of the peer's
            // time.
            std::vector<FaceNames> names = peerOf(file);
            faces += names.size();
            benchmark::DoNotOptimize(names.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(files.size()));
    benchmark::DoNotOptimize(faces);
}
BENCHMARK(FontconfigQueryAll)->Apply(vantic::bench::fair);

} // namespace

VANTIC_BENCH_RATIO("FontNameReaderFaces", "FontconfigQueryAll", "font file names and faces");
