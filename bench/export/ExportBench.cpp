// The export of a whole setup: 50 screens of 40 gauges, 2,000 channels, 8
// fonts and 100 small images, and ten times each. Timed are the device font
// tables, the images' conversion to device pixels and the device binary
// written to a file; beside them zlib deflates the same uncompressed font
// tables, libpng decodes the same images and plain POSIX calls write the same
// binary's bytes as durably. The whole export of the setup saved as a file
// (with the log setup) runs beside libpng encoding the same images, and the
// locked export of its binary with the source embedded beside xz (liblzma)
// compressing the same binary and source at the same preset.
//   bench_export --benchmark_filter=Export

#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "LibpngPeer.h"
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

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <lzma.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kExportImageWidth = 96;
constexpr int kExportImageHeight = 64;
constexpr uint16_t kExportGraphicSlot = 69;
// A display model that logs, for the setup the whole export opens.
constexpr uint16_t kExportDocumentDisplayType = 17;

// The counts of one scale; the smoke run shrinks every one.
struct ExportScale {
    int screens;
    int gaugesPerScreen;
    int channels;
    int fonts;
    int images;
};

ExportScale exportScale(int times)
{
    return vantic::bench::smoke() ? ExportScale{2 * times, 4, 8 * times, 2 * times, 3 * times}
                                  : ExportScale{50 * times, 40, 2000 * times, 8 * times, 100 * times};
}

template <class T>
void exportSet(OP5_ITEM item, uint16_t vid, T value)
{
    OP5_setValue(item, vid, &value, sizeof value);
}

// Gradients with some noise, so the files compress like pictures.
std::vector<uint8_t> exportPng(int n)
{
    zarn::image::RgbaImage image(kExportImageWidth, kExportImageHeight, n % 4 == 0);
    uint32_t noise = 57u + uint32_t(n);
    for (int y = 0; y < kExportImageHeight; ++y)
        for (int x = 0; x < kExportImageWidth; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int jitter = int((noise >> 16) % 9);
            image.setPixel(x, y, uint8_t((x * 2 + n * 7 + jitter) & 255), uint8_t((y * 3 + jitter) & 255),
                           uint8_t((x + y + n) & 255), uint8_t(255 - (x & 63)));
        }
    return zarn::image::writePng(image);
}

// One scale's setup in a store session, built through the store's calls the
// way the program stores them: a CAN connection whose sources feed the
// channels (every fourth channel also uses the one before it), screens of
// gauges that each show a channel in one of the fonts, and images as the
// program keeps them (a PNG stream child) that the first gauges show.
struct ExportSetup {
    ExportScale scale;
    Opalite5::Session session;
    OP5_ITEM display = nullptr;
    std::vector<OP5_ITEM> images;
    std::vector<std::vector<uint8_t>> pngs;

    // As a document, the setup is the file the program saves: a display type,
    // the logger's screen 0 and the images under the display.
    explicit ExportSetup(int times, bool document = false) : scale(exportScale(times))
    {
        display = Opalite5::appendItem(session.root(), EQUIP_VX24);
        if (document) {
            exportSet<uint16_t>(display, VID_DISPLAY_TYPE, kExportDocumentDisplayType);
            exportSet<uint16_t>(Opalite5::appendItem(display, TID_SCREEN_PAGES), VID_IDNUM, 0);
        }
        OP5_ITEM connection = Opalite5::appendItem(display, TID_CONNECTION);
        exportSet<uint8_t>(connection, VID_CONNECTION, 1);
        std::vector<OP5_ITEM> channels;
        for (int i = 0; i < scale.channels; ++i) {
            OP5_ITEM source = Opalite5::appendItem(connection, TID_SOURCE);
            OP5_setUtf8(source, VID_NAME, ("Source " + std::to_string(i)).c_str());
            exportSet<uint16_t>(source, VID_CAN_OUTPUT, uint16_t(0x100 + i % 0x700));
            OP5_ITEM channel = Opalite5::appendItem(display, TID_OUTPUT);
            OP5_setUtf8(channel, VID_NAME, ("Channel " + std::to_string(i)).c_str());
            OP5_createReference(channel, 65, VID_NAME, source);
            OP5_createReference(channel, 1, VID_NAME, source);
            if (i % 4 == 3)
                OP5_createReference(channel, 2, VID_NAME, channels.back());
            channels.push_back(channel);
        }
        for (int n = 0; n < scale.images; ++n) {
            OP5_ITEM image = Opalite5::appendItem(document ? display : session.root(), TID_BITMAP);
            OP5_setUtf8(image, VID_FILE_NAME, ("image-" + std::to_string(n) + ".png").c_str());
            pngs.push_back(exportPng(n));
            OP5_ITEM stream = Opalite5::appendItem(image, TID_GRAPHIC_STREAM);
            if (document)
                Opalite5::insertData(stream, uint32_t(pngs.back().size()), pngs.back().data());
            else
                OP5_setValue(stream, VID_DATA, pngs.back().data(), uint32_t(pngs.back().size()));
            images.push_back(image);
        }
        int gauge = 0;
        for (int s = 0; s < scale.screens; ++s) {
            OP5_ITEM page = Opalite5::appendItem(display, TID_SCREEN_PAGES);
            exportSet<uint16_t>(page, VID_IDNUM, uint16_t(s + 1));
            for (int g = 0; g < scale.gaugesPerScreen; ++g, ++gauge) {
                OP5_ITEM item = Opalite5::appendItem(page, TID_GAUGE);
                OP5_setUtf8(item, VID_NAME, ("Gauge " + std::to_string(gauge)).c_str());
                // Fonts as in the font table benchmark: beyond eight, the same
                // sizes again with other offsets, so each font is a table.
                const int font = gauge % scale.fonts;
                OP5_setUtf16(item, VID_FONT, font % 2 ? u"DejaVu Sans" : u"DejaVu Sans Mono");
                exportSet<uint16_t>(item, VID_FONT_POINT_SIZE, uint16_t(10 + 2 * (font % 8)));
                exportSet<int16_t>(item, VID_FONT_OFFSET_Y, int16_t(font / 8));
                OP5_createReference(item, 1, VID_NAME, channels[size_t(gauge % scale.channels)]);
                if (gauge < scale.images)
                    OP5_createReference(item, kExportGraphicSlot, VID_FILE_NAME, images[size_t(gauge)]);
            }
        }
    }

    // The stored PNG of an image, read back from the store.
    std::vector<uint8_t> storedPng(OP5_ITEM image) const
    {
        return Opalite5::getData(OP5_getItem(image, TID_GRAPHIC_STREAM, 0), VID_DATA);
    }
};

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
            vantic::bench::require(pixels.size() == size_t(kExportImageWidth) * kExportImageHeight * 2,
                                   "device pixels of every image");
            OP5_setValue(image, VID_DATA, pixels.data(), uint32_t(pixels.size()));
        }
    }
    return *setup;
}

// The uncompressed font tables of a scale, as the device reads them.
const std::vector<std::vector<uint8_t>>& exportFontTables(int times)
{
    static std::map<int, std::vector<std::vector<uint8_t>>> made;
    auto found = made.find(times);
    if (found == made.end()) {
        ExportSetup& setup = exportSetup(times);
        std::vector<std::vector<uint8_t>> tables;
        for (uint32_t i = 0; i < OP5_getItemCount(setup.display, TID_FONT_TABLE); ++i)
            tables.push_back(Export::expandFontTable(
                Opalite5::getData(OP5_getItem(setup.display, TID_FONT_TABLE, int32_t(i)), VID_DATA)));
        found = made.emplace(times, std::move(tables)).first;
    }
    return found->second;
}

std::string exportTempPath(const char* name)
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/vantic-bench-" + std::to_string(getpid()) + "-" + name;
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

// zlib packing the tables the build above makes (and packs) each time.
void ExportFontTablesDeflate(benchmark::State& state)
{
    const auto& tables = exportFontTables(int(state.range(0)));
    int64_t total = 0;
    for (const auto& table : tables) {
        uLongf size = compressBound(uLong(table.size()));
        std::vector<uint8_t> packed(size);
        vantic::bench::require(compress2(packed.data(), &size, table.data(), uLong(table.size()),
                                         Z_DEFAULT_COMPRESSION) == Z_OK,
                               "deflate");
        std::vector<uint8_t> back(table.size());
        uLongf backSize = uLongf(back.size());
        vantic::bench::require(uncompress(back.data(), &backSize, packed.data(), size) == Z_OK && back == table,
                               "deflate round trip");
        total += int64_t(table.size());
    }
    std::vector<uint8_t> packed;
    for (auto _ : state) {
        for (const auto& table : tables) {
            uLongf size = compressBound(uLong(table.size()));
            packed.resize(size);
            compress2(packed.data(), &size, table.data(), uLong(table.size()), Z_DEFAULT_COMPRESSION);
            benchmark::DoNotOptimize(packed.data());
        }
    }
    state.counters["tables_bytes"] = double(total);
}
BENCHMARK(ExportFontTablesDeflate)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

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
    vantic::bench::require(bytes == setup.images.size() * kExportImageWidth * kExportImageHeight * 2,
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

// The same finished bytes written as durably (temporary file, fsync, rename):
// what the file itself costs, without building it.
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
    std::string path;
    std::vector<std::vector<uint8_t>> rgba;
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
        for (const auto& png : setup.pngs) {
            const zarn::image::RgbaImage image = decodeImageData(png);
            std::vector<uint8_t> pixels(image.bytes().begin(), image.bytes().end());
            if (!image.hasAlpha())
                for (size_t i = 3; i < pixels.size(); i += 4)
                    pixels[i] = 255;
            document->rgba.push_back(std::move(pixels));
        }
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

// libpng encoding the document's images from their pixels: the library's
// side of the picture work the export does on every image.
void ExportPipelineLibpng(benchmark::State& state)
{
    const ExportDocument& document = exportDocument(int(state.range(0)));
    std::vector<uint8_t> file;
    std::vector<uint8_t> back;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    vantic::bench::require(vantic::bench::libpngEncode(document.rgba.front(), kExportImageWidth, kExportImageHeight,
                                                       file) &&
                               vantic::bench::libpngDecode(file, back, width, height) && back == document.rgba.front(),
                           "libpng round trip");
    bool ok = true;
    for (auto _ : state)
        for (const auto& pixels : document.rgba) {
            ok = vantic::bench::libpngEncode(pixels, kExportImageWidth, kExportImageHeight, file) && ok;
            benchmark::DoNotOptimize(file.data());
        }
    vantic::bench::require(ok, "libpng encodes");
}
BENCHMARK(ExportPipelineLibpng)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Apply(vantic::bench::fair);

// The locked export of the binary with the source embedded under a password:
// both compressed, encrypted and saved as the locked document.
void ExportLocked(benchmark::State& state)
{
    const ExportDocument& document = exportDocument(int(state.range(0)));
    LockedExportValues values;
    values.sourceCopy = zarn::fromUtf8(document.path);
    values.displayType = kExportDocumentDisplayType;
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

VANTIC_BENCH_RATIO("ExportFontTables/1", "ExportFontTablesDeflate/1", "export: font tables, 8 fonts");
VANTIC_BENCH_RATIO("ExportFontTables/10", "ExportFontTablesDeflate/10", "export: font tables, 80 fonts");
VANTIC_BENCH_RATIO("ExportImages/1", "ExportImagesLibpng/1", "export: 100 images to device pixels");
VANTIC_BENCH_RATIO("ExportImages/10", "ExportImagesLibpng/10", "export: 1,000 images to device pixels");
VANTIC_BENCH_RATIO("ExportBinary/1", "ExportBinaryRawWrite/1", "export: device binary, 2,000 gauges");
VANTIC_BENCH_RATIO("ExportBinary/10", "ExportBinaryRawWrite/10", "export: device binary, 20,000 gauges");
VANTIC_BENCH_RATIO("ExportPipeline/1", "ExportPipelineLibpng/1", "export: setup and log setup, 100 images");
VANTIC_BENCH_RATIO("ExportPipeline/10", "ExportPipelineLibpng/10", "export: setup and log setup, 1,000 images");
VANTIC_BENCH_RATIO("ExportLocked/1", "ExportLockedXz/1", "export: locked, with source, 2,000 gauges");
VANTIC_BENCH_RATIO("ExportLocked/10", "ExportLockedXz/10", "export: locked, with source, 20,000 gauges");
