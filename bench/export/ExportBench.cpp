// The export of a whole setup: 50 screens of 40 value gauges, 2,000 channels,
// 8 fonts and 100 small images, and ten times each. What each side does:
// - font tables: ours finds the setup's fonts, draws each one's 224
//   characters through FreeType, packs the sheet (run-length code) and stores
//   it in the setup; the peer, plain FreeType and zlib, opens each font's
//   face, measures and draws the same characters as one-bit glyphs into a
//   sheet of 16 columns, deflates it and keeps it. The peer sizes each face
//   by its em where ours fits the em into the cell and renders while it
//   measures, so the sheets are alike in work, not equal in bytes.
// - images: ours decodes each stored PNG and dithers it to device pixels;
//   libpng decodes the same files.
// - binary: ours builds the device binary from the setup and writes it
//   durably. No library builds this format: ours alone, beside plain POSIX
//   calls writing its finished bytes as durably, which is what the file
//   itself costs.
// - pipeline: the whole export of the setup saved as a file, with the log
//   setup: ours alone, against its own smaller scale.
// - locked: ours hashes, compresses (xz at preset 3), encrypts and saves the
//   binary with the source embedded; xz (liblzma) compresses the same binary
//   and source at the same preset.
//   bench_export --benchmark_filter=Export

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "LibpngPeer.h"
#include "ScaledSetup.h"
#include <zlib.h>

#include <export/fonts/DeviceFontTable.h>
#include <export/fonts/DeviceFontTableBuilder.h>
#include <export/locked/LockedExportTask.h>
#include <export/locked/LockedSetupFormat.h>
#include <export/pipeline/SetupBinaryExporter.h>
#include <export/writer/SetupFileWriter.h>
#include <screens/graphics/GraphicConversions.h>

#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include "zarn/base/String.h"
#include "zarn/image/ImageReaders.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <lzma.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using ExportSetup = vantic::bench::ScaledSetup;
using vantic::bench::kScaledDocumentDisplayType;
using vantic::bench::kScaledImageHeight;
using vantic::bench::kScaledImageWidth;

// An image's device form: the stored PNG decoded and dithered to RGB565 bytes.
std::vector<uint8_t> exportDevicePixels(const std::vector<uint8_t>& png)
{
    return rgb565Bytes(ditherToRgb565(decodeImageData(png)));
}

// One setup per scale, made once; the font tables and the images' device
// pixels are put in place the first time, so the binary carries both.
ExportSetup& exportSetup(int times)
{
    static std::map<int, std::unique_ptr<ExportSetup>> made;
    auto& setup = made[times];
    if (!setup) {
        setup = std::make_unique<ExportSetup>(times);
        const Export::DeviceFontTablesResult fonts = Export::buildDeviceFontTables(setup->session, false);
        vantic::bench::require(fonts.error.ok() && fonts.tableCount == uint32_t(setup->scale.fonts),
                               "a table for every font");
        for (OP5_ITEM image : setup->images) {
            const std::vector<uint8_t> pixels = exportDevicePixels(setup->storedPng(image));
            vantic::bench::require(pixels.size() == size_t(kScaledImageWidth) * kScaledImageHeight * 2,
                                   "device pixels of every image");
            OP5_setValue(image, VID_DATA, pixels.data(), uint32_t(pixels.size()));
        }
    }
    return *setup;
}

std::string exportTempPath(const char* name)
{
    return (vantic::bench::scratchFolder("export") / name).string();
}

void ExportFontTables(benchmark::State& state)
{
    ExportSetup& setup = exportSetup(int(state.range(0)));
    uint32_t bytes = 0;
    for (auto _ : state) {
        const Export::DeviceFontTablesResult result = Export::buildDeviceFontTables(setup.session, false);
        vantic::bench::require(result.error.ok() && result.tableCount == uint32_t(setup.scale.fonts),
                               "a table for every font");
        bytes = result.uncompressedSize;
    }
    state.counters["tables_bytes"] = double(bytes);
}
BENCHMARK(ExportFontTables)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

// The fonts of a scale's gauges as plain FreeType opens them: face file,
// pixel size and vertical offset.
struct ExportPeerFont {
    const char* file;
    int size;
    int offsetY;
};

std::vector<ExportPeerFont> exportPeerFonts(const vantic::bench::SetupScale& scale)
{
    std::vector<ExportPeerFont> fonts;
    for (int font = 0; font < scale.fonts; ++font)
        fonts.push_back({font % 2 ? "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
                                  : "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                         10 + 2 * (font % 8), font / 8});
    return fonts;
}

// One font table the way plain FreeType and zlib make it, in the same steps
// as the build: the face opened, the 224 characters from 32 measured, then
// each drawn as a one-bit glyph into its cell of a sheet of 16 columns, the
// sheet with its widths deflated and kept.
std::vector<uint8_t> exportPeerTable(FT_Library library, const ExportPeerFont& font, uint32_t& uncompressed)
{
    FT_Face face = nullptr;
    vantic::bench::require(FT_New_Face(library, font.file, 0, &face) == 0, std::string("FreeType opens ") + font.file);
    vantic::bench::require(FT_Set_Pixel_Sizes(face, 0, FT_UInt(font.size)) == 0, "FreeType sizes the face");
    constexpr int kFirst = 32, kCount = 224, kColumns = 16;
    std::array<int, kCount> advances{};
    int widest = 0;
    for (int k = 0; k < kCount; ++k)
        if (FT_Load_Char(face, FT_ULong(kFirst + k), FT_LOAD_TARGET_MONO) == 0) {
            advances[size_t(k)] = int(face->glyph->advance.x >> 6);
            widest = std::max(widest, advances[size_t(k)]);
        }
    const int cellWidth = std::max(16, (widest + 15) / 16 * 16);
    const int cellHeight = int(face->size->metrics.height >> 6);
    const int ascender = int(face->size->metrics.ascender >> 6);
    const size_t rowBytes = size_t(cellWidth) * kColumns / 8;
    std::vector<uint8_t> table(8 + size_t(kCount) * 12 + rowBytes * size_t(cellHeight) * (kCount / kColumns));
    for (int k = 0; k < kCount; ++k)
        std::memcpy(&table[8 + size_t(k) * 12 + 4], &advances[size_t(k)], 4);
    uint8_t* sheet = table.data() + 8 + size_t(kCount) * 12;
    for (int k = 0; k < kCount; ++k) {
        if (FT_Load_Char(face, FT_ULong(kFirst + k), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            continue;
        const FT_Bitmap& glyph = face->glyph->bitmap;
        const int left = cellWidth * (k % kColumns) + face->glyph->bitmap_left;
        const int top = cellHeight * (k / kColumns) + ascender + font.offsetY - face->glyph->bitmap_top;
        for (int y = 0; y < int(glyph.rows); ++y)
            for (int x = 0; x < int(glyph.width); ++x) {
                const int cx = x + face->glyph->bitmap_left, cy = y + ascender + font.offsetY - face->glyph->bitmap_top;
                if (cx < 0 || cx >= cellWidth || cy < 0 || cy >= cellHeight ||
                    !(glyph.buffer[y * glyph.pitch + x / 8] & (0x80 >> (x % 8))))
                    continue;
                const int px = left + x;
                sheet[size_t(top + y) * rowBytes + size_t(px / 8)] |= uint8_t(0x80 >> (px % 8));
            }
    }
    FT_Done_Face(face);
    uncompressed += uint32_t(table.size());
    uLongf size = compressBound(uLong(table.size()));
    std::vector<uint8_t> packed(size);
    vantic::bench::require(compress2(packed.data(), &size, table.data(), uLong(table.size()), Z_DEFAULT_COMPRESSION) ==
                               Z_OK,
                           "deflate");
    packed.resize(size);
    return packed;
}

void ExportFontTablesFreeType(benchmark::State& state)
{
    const std::vector<ExportPeerFont> fonts = exportPeerFonts(vantic::bench::setupScale(int(state.range(0))));
    FT_Library library = nullptr;
    vantic::bench::require(FT_Init_FreeType(&library) == 0, "FreeType starts");
    uint32_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        std::vector<std::vector<uint8_t>> kept;
        for (const ExportPeerFont& font : fonts)
            kept.push_back(exportPeerTable(library, font, bytes));
        vantic::bench::require(kept.size() == fonts.size(), "a table for every font");
        benchmark::DoNotOptimize(kept.data());
    }
    FT_Done_FreeType(library);
    state.counters["tables_bytes"] = double(bytes);
}
BENCHMARK(ExportFontTablesFreeType)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void ExportImages(benchmark::State& state)
{
    ExportSetup& setup = exportSetup(int(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (OP5_ITEM image : setup.images) {
            const std::vector<uint8_t> pixels = exportDevicePixels(setup.storedPng(image));
            bytes += pixels.size();
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    vantic::bench::require(bytes == setup.images.size() * kScaledImageWidth * kScaledImageHeight * 2,
                           "device pixels of every image");
}
BENCHMARK(ExportImages)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void ExportImagesLibpng(benchmark::State& state)
{
    ExportSetup& setup = exportSetup(int(state.range(0)));
    // The same pixels as our decoder, so both sides do the same work.
    std::vector<uint8_t> pixels;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    for (const auto& png : setup.pngs) {
        vantic::bench::require(vantic::bench::libpngDecode(png, pixels, width, height), "libpng decodes");
        const zarn::image::RgbaImage ours = decodeImageData(png);
        std::vector<uint8_t> expected(ours.bytes().begin(), ours.bytes().end());
        if (!ours.hasAlpha())
            for (size_t i = 3; i < expected.size(); i += 4)
                expected[i] = 255;
        vantic::bench::require(pixels == expected, "libpng and the export decode the same pixels");
    }
    bool ok = true;
    for (auto _ : state)
        for (OP5_ITEM image : setup.images) {
            ok = vantic::bench::libpngDecode(setup.storedPng(image), pixels, width, height) && ok;
            benchmark::DoNotOptimize(pixels.data());
        }
    vantic::bench::require(ok, "libpng decodes");
}
BENCHMARK(ExportImagesLibpng)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

void ExportBinary(benchmark::State& state)
{
    ExportSetup& setup = exportSetup(int(state.range(0)));
    const std::string path = exportTempPath("setup.bin");
    for (auto _ : state)
        vantic::bench::require(writeSetupBinary(zarn::fromUtf8(path), setup.session), "binary written");
    FILE* file = std::fopen(path.c_str(), "rb");
    vantic::bench::require(file != nullptr, "binary exists");
    std::fseek(file, 0, SEEK_END);
    state.counters["file_bytes"] = double(std::ftell(file));
    std::fclose(file);
    std::remove(path.c_str());
}
BENCHMARK(ExportBinary)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

// Ours alone: no library builds this format. Beside it, the same finished
// bytes written as durably (temporary file, fsync, rename): what the file
// itself costs, without building it.
void ExportBinaryRawWrite(benchmark::State& state)
{
    ExportSetup& setup = exportSetup(int(state.range(0)));
    SetupFileWriter writer(setup.session.handle());
    const std::optional<std::vector<uint8_t>> bytes = writer.build();
    vantic::bench::require(bytes && bytes->size() > 20, "binary built");
    const std::string path = exportTempPath("raw.bin");
    const std::string temporary = path + ".tmp";
    for (auto _ : state) {
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        vantic::bench::require(fd >= 0, "temporary file opened");
        size_t done = 0;
        while (done < bytes->size()) {
            const ssize_t wrote = ::write(fd, bytes->data() + done, bytes->size() - done);
            vantic::bench::require(wrote > 0, "bytes written");
            done += size_t(wrote);
        }
        vantic::bench::require(::fsync(fd) == 0 && ::close(fd) == 0, "file synced");
        vantic::bench::require(std::rename(temporary.c_str(), path.c_str()) == 0, "file renamed");
    }
    state.counters["file_bytes"] = double(bytes->size());
    std::remove(path.c_str());
}
BENCHMARK(ExportBinaryRawWrite)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

// The setup of a scale saved as a document file, its images' pixels, and the
// binary its export writes; made once per scale.
struct ExportDocument {
    ExportDocument() = default;
    ExportDocument(const ExportDocument&) = delete;
    ExportDocument& operator=(const ExportDocument&) = delete;
    // The saved document goes with the run.
    ~ExportDocument()
    {
        if (!path.empty())
            std::remove(path.c_str());
    }

    std::string path;
    std::vector<uint8_t> binary;
    std::vector<uint8_t> sourceBytes;
};

std::vector<uint8_t> exportReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    vantic::bench::require(file != nullptr, "file opened");
    uint8_t buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + got);
    std::fclose(file);
    return bytes;
}

// The options of one export of the document, with logging; each temporary
// name is new.
SetupExportOptions exportOptionsFor(const std::string& path)
{
    SetupExportOptions options;
    options.sourcePath = zarn::fromUtf8(path);
    options.logging = true;
    options.tempFileName = [n = std::make_shared<int>(0)] {
        return zarn::fromUtf8(exportTempPath(("run-" + std::to_string((*n)++) + ".tmp").c_str()));
    };
    return options;
}

// Runs the export and removes what it wrote; the binary's bytes when asked.
SetupExportRun exportRunOnce(const SetupExportOptions& options, std::vector<uint8_t>* binary = nullptr)
{
    SetupExportRun run = exportSetupBinary(options);
    vantic::bench::require(run.code == 0 && !run.result.binaryPath.empty() && !run.result.logSetupPath.empty(),
                           "export with its log setup");
    if (binary)
        *binary = exportReadFile(zarn::toUtf8(run.result.binaryPath));
    std::remove(zarn::toUtf8(run.result.binaryPath).c_str());
    std::remove(zarn::toUtf8(run.result.logSetupPath).c_str());
    return run;
}

const ExportDocument& exportDocument(int times)
{
    static std::map<int, std::unique_ptr<ExportDocument>> made;
    auto& document = made[times];
    if (!document) {
        document = std::make_unique<ExportDocument>();
        ExportSetup setup(times, true);
        document->path = exportTempPath(("document-" + std::to_string(times) + ".zvs").c_str());
        vantic::bench::require(setup.session.saveToFile(zarn::fromUtf8(document->path)) == 0, "document saved");
        const SetupExportRun run = exportRunOnce(exportOptionsFor(document->path), &document->binary);
        vantic::bench::require(run.result.imageSize > 0 && document->binary.size() > 20, "images in the binary");
        document->sourceBytes = exportReadFile(document->path);
    }
    return *document;
}

void ExportPipeline(benchmark::State& state)
{
    const ExportDocument& document = exportDocument(int(state.range(0)));
    const SetupExportOptions options = exportOptionsFor(document.path);
    uint64_t binaryBytes = 0;
    for (auto _ : state)
        binaryBytes = exportRunOnce(options).result.binarySize;
    state.counters["binary_bytes"] = double(binaryBytes);
}
BENCHMARK(ExportPipeline)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

// The locked export of the binary with the source embedded under a password:
// both compressed, encrypted and saved as the locked document.
void ExportLocked(benchmark::State& state)
{
    const ExportDocument& document = exportDocument(int(state.range(0)));
    LockedExportValues values;
    values.sourceCopy = zarn::fromUtf8(document.path);
    values.displayType = kScaledDocumentDisplayType;
    values.setupName = "Bench";
    values.options.embedSource = true;
    values.options.password = "bench password";
    const std::string output = exportTempPath("locked.zvsp");
    values.outputPath = zarn::fromUtf8(output);
    const ExportLog log = [](int, const zarn::String&) {};
    for (auto _ : state)
        vantic::bench::require(exportLockedSetup(values, document.binary, log) == kExportJobSucceeded,
                               "locked setup saved");
    state.counters["file_bytes"] = double(exportReadFile(output).size());
    std::remove(output.c_str());
}
BENCHMARK(ExportLocked)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

std::vector<uint8_t> exportXz(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> packed(lzma_stream_buffer_bound(bytes.size()));
    size_t size = 0;
    vantic::bench::require(lzma_easy_buffer_encode(uint32_t(vantic::exporting::kLockedSetupLzmaPreset), LZMA_CHECK_CRC64, nullptr,
                                                   bytes.data(), bytes.size(), packed.data(), &size,
                                                   packed.size()) == LZMA_OK,
                           "xz compresses");
    packed.resize(size);
    return packed;
}

// liblzma compressing the same binary and source at the locked export's preset.
void ExportLockedXz(benchmark::State& state)
{
    const ExportDocument& document = exportDocument(int(state.range(0)));
    size_t packed = 0;
    for (auto _ : state) {
        packed = exportXz(document.binary).size() + exportXz(document.sourceBytes).size();
        benchmark::DoNotOptimize(packed);
    }
    state.counters["packed_bytes"] = double(packed);
}
BENCHMARK(ExportLockedXz)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

} // namespace

VANTIC_BENCH_RATIO("ExportFontTables/1", "ExportFontTablesFreeType/1", "export: font tables, 8 fonts");
VANTIC_BENCH_RATIO("ExportFontTables/10", "ExportFontTablesFreeType/10", "export: font tables, 80 fonts");
VANTIC_BENCH_RATIO("ExportImages/1", "ExportImagesLibpng/1", "export: 100 images to device pixels");
VANTIC_BENCH_RATIO("ExportImages/10", "ExportImagesLibpng/10", "export: 1,000 images to device pixels");
// Ours alone from here on: the binary and the whole export against the
// finished bytes' durable write and against their own smaller scale, each
// syncing its file; the locked export against xz compressing the same bytes
// in memory.
VANTIC_BENCH_RATIO_REAL("ExportBinary/1", "ExportBinaryRawWrite/1", "export: binary 2,000 gauges, ours/raw write");
VANTIC_BENCH_RATIO_REAL("ExportBinary/10", "ExportBinaryRawWrite/10", "export: binary 20,000 gauges, ours/raw write");
VANTIC_BENCH_RATIO_REAL("ExportPipeline/10", "ExportPipeline/1", "export: whole, 10x over 1x (ours alone)");
VANTIC_BENCH_RATIO_REAL("ExportLocked/1", "ExportLockedXz/1", "export: locked, with source, 2,000 gauges");
VANTIC_BENCH_RATIO_REAL("ExportLocked/10", "ExportLockedXz/10", "export: locked, with source, 20,000 gauges");
