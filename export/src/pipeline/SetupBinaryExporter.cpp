// The run: open a private copy, prepare it, write the binary and the log setup.

#include <export/pipeline/SetupBinaryExporter.h>

#include <export/pipeline/GraphicsConversion.h>
#include <export/locked/LockedSetup.h>
#include <export/pipeline/LogSetupBuilder.h>
#include <export/records/RecordTableBuilder.h>
#include <export/texts/ExportItems.h>
#include <export/texts/FontTablesAndTexts.h>
#include <export/texts/FontUsageCheck.h>
#include <export/writer/SetupFileWriter.h>

#include <opalite/SetupItemAdaptor.h>
#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"
#include "zarn/os/Files.h"

#include <filesystem>
#include <mutex>
#include <system_error>

using zarn::logging::Level;

namespace {

std::mutex& installedExportMutex()
{
    static std::mutex mutex;
    return mutex;
}

SetupExportFunction& installedExportSlot()
{
    static SetupExportFunction function;
    return function;
}

uint64_t exporterFileSize(const zarn::String& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(std::filesystem::path(zarn::toUtf8(path)), error);
    return error ? 0 : static_cast<uint64_t>(size);
}

} // namespace

// The run's temporary files; each is removed on every exit unless the run
// succeeded and handed it to the caller.
struct SetupBinaryExporter::TempFiles {
    std::vector<zarn::String> paths;
    bool kept = false;

    ~TempFiles()
    {
        if (kept)
            return;
        for (const zarn::String& path : paths) {
            std::error_code error;
            std::filesystem::remove(std::filesystem::path(zarn::toUtf8(path)), error);
        }
    }
};

void postExportMessage(const SetupExportOptions& options, Level level, const zarn::String& text)
{
    if (options.messages)
        options.messages->taskMessage(level, text);
    else if (auto* logger = zarn::logging::getLogger())
        logger->writeLevel(static_cast<int>(level), text);
}

SetupBinaryExporter::SetupBinaryExporter(SetupExportOptions options)
    : options_(std::move(options)), units_(&zarn::units::UnitsModel::builtIn())
{
}

SetupBinaryExporter::~SetupBinaryExporter() = default;

void SetupBinaryExporter::post(Level level, const zarn::String& text) const
{
    postExportMessage(options_, level, text);
}

ExportResult SetupBinaryExporter::run()
{
    // A fresh record per run: a failed run names no file.
    result_ = {};
    // Removes the run's files when it fails or throws.
    TempFiles temps;
    temps_ = &temps;
    struct Detach {
        TempFiles*& slot;
        ~Detach() { slot = nullptr; }
    } detach{temps_};
    post(Level::Info, zarn::String(zarn::translate("Exporting setup: ")) + options_.sourcePath);
    // A setup the device file cannot hold is refused from its file when that
    // tells, before the open of a large setup costs more than the count.
    const std::optional<size_t> counted = channelsCertainlyReferencedInFile();
    ExportResult outcome = counted ? refuseWhatCannotFit(*counted) : ExportResult{};
    if (outcome.ok())
        outcome = open();
    if (outcome.ok() && !locked_ && !counted)
        outcome = refuseWhatCannotFit(channelsCertainlyReferenced());
    if (outcome.ok() && !locked_)
        outcome = prepare();
    if (outcome.ok())
        outcome = write();
    if (outcome.ok() && !locked_ && options_.logging)
        outcome = writeLogSetup();
    if (outcome.ok())
        temps.kept = true;
    else
        result_ = {};
    return outcome;
}

ExportResult SetupBinaryExporter::open()
{
    const std::u16string wide(options_.sourcePath);
    const OP5_PARAMS params =
        Opalite5::makeParams(OP5_KIND_PATH | OP5_KIND_READ_ONLY, reinterpret_cast<uint64_t>(wide.c_str()));
    exportItem_ = nullptr;
    locked_ = false;
    if (session_.open(&params) == 0) {
        exportItem_ = ExportItems::firstChild(session_.root(), EQUIP_VX24);
        if (!exportItem_) {
            exportItem_ = ExportItems::firstChild(session_.root(), TID_SETUP);
            locked_ = exportItem_ != nullptr;
        }
    }
    if (!exportItem_)
        return {2, zarn::translate("Failed to open setup \"%0\"").arg(options_.sourcePath)};
    displayType_.setType(ExportItems::number<uint16_t>(exportItem_, VID_DISPLAY_TYPE).value_or(0));
    return {};
}

ExportResult SetupBinaryExporter::refuseWhatCannotFit(size_t channels)
{
    try {
        SetupFileWriter::checkReferencedChannels(channels);
    } catch (const std::exception&) {
        return {2, zarn::exceptionText(std::current_exception())};
    }
    return {};
}

ExportResult SetupBinaryExporter::prepare()
{
    OP5_deleteValue(session_.root(), VID_RAW_MD5);
    OP5_deleteValue(session_.root(), VID_SHA_DIGEST);
    for (OP5_ITEM page : ExportItems::children(exportItem_, TID_SCREEN_PAGES))
        if (ExportItems::number<uint16_t>(page, VID_IDNUM).value_or(0) != 0)
            resolvePlaceholders(page);
    const auto info = [this](const zarn::String& text) { post(Level::Info, text); };
    const auto warn = [this](const zarn::String& text) { post(Level::Warning, text); };
    checkFontUsage(exportItem_, info);
    cleanup();
    FontTablesAndTextsResult fonts = buildFontTablesAndConvertTexts(session_, options_.vectorFonts, info, warn);
    if (!fonts.error.ok())
        return {fonts.error.code, fonts.error.text};
    result_.fontTableSize = fonts.uncompressedSize;
    conversion_ = std::move(fonts.conversion);
    if (options_.logging) {
        RecordTableBuilder records{SetupItemAdaptor(session_.root())};
        records.build(options_.logCanFrames);
    }
    GraphicsConversionOptions graphics;
    graphics.keepPng = options_.keepPng;
    graphics.modelSmooths = displayType_.smoothsImages;
    graphics.info = info;
    result_.imageSize = convertGraphics(exportItem_, graphics).imageSize;
    return {};
}

void SetupBinaryExporter::cleanup()
{
    post(Level::Info, zarn::translate("Removing disabled channels..."));
    removeDisabledOutputs();
    post(Level::Info, zarn::translate("Optimizing setup..."));
    mergeAutomaticOutputs();
    post(Level::Info, zarn::translate("Removing unused/invalid items from setup..."));
    removeInvalidOutputs();
    post(Level::Info, zarn::translate("Fixup sensors..."));
    fixupSensors();
    post(Level::Info, zarn::translate("Screen cleanup..."));
    cleanupScreens();
}

zarn::String SetupBinaryExporter::newTempFile()
{
    if (!temps_ || !options_.tempFileName)
        throw std::logic_error("export: no temporary file names");
    zarn::String path = options_.tempFileName();
    temps_->paths.push_back(path);
    return path;
}

ExportResult SetupBinaryExporter::write()
{
    post(Level::Info, zarn::translate("Exporting setup binary..."));
    const zarn::String target = newTempFile();
    if (locked_) {
        std::vector<uint8_t> bytes;
        verifyLockedSetupIntegrity(LockedSetup(session_), bytes);
        if (bytes.empty())
            return {2, zarn::translate("Failed to extract setup data from locked setup")};
        if (!zarn::writeFileBytes(target, bytes.data(), bytes.size()))
            return {2, zarn::translate("Failed to export setup to \"%0\"").arg(target)};
        post(Level::Info, zarn::translate("Setup exported successfully."));
    } else {
        SetupBinaryOptions writerOptions;
        writerOptions.convertedTexts = conversion_.get();
        writerOptions.warn = [this](const zarn::String& text) { post(Level::Warning, text); };
        // A setup the device file cannot hold (more channels than its 16-bit
        // numbers reach, say) is refused with the writer's reason.
        bool written = false;
        try {
            written = writeSetupBinary(target, session_, writerOptions);
        } catch (const std::exception&) {
            return {2, zarn::exceptionText(std::current_exception())};
        }
        if (!written)
            return {2, zarn::translate("Failed to export setup to \"%0\"").arg(target)};
        post(Level::Info, zarn::translate("Setup exported successfully."));
        if (auto* logger = zarn::logging::getLogger())
            logger->writeLevel(static_cast<int>(Level::Info), zarn::String(u"Setup exported to: ") + target);
    }
    result_.binaryPath = target;
    result_.binarySize = exporterFileSize(target);
    return {};
}

ExportResult SetupBinaryExporter::writeLogSetup()
{
    const zarn::String target = newTempFile();
    LogSetupBuilder builder(session_);
    ExportResult saved = builder.save(target, options_.logCanFrames);
    if (saved.ok())
        result_.logSetupPath = target;
    return saved;
}

SetupExportRun exportSetupBinary(const SetupExportOptions& options)
{
    SetupExportRun run;
    run.options = options;
    SetupBinaryExporter exporter(options);
    const ExportResult outcome = exporter.run();
    run.code = outcome.code;
    run.message = outcome.message;
    run.result = exporter.result();
    return run;
}

void installSetupExport(SetupExportFunction function)
{
    std::lock_guard lock(installedExportMutex());
    installedExportSlot() = std::move(function);
}

SetupExportFunction installedSetupExport()
{
    std::lock_guard lock(installedExportMutex());
    return installedExportSlot();
}
