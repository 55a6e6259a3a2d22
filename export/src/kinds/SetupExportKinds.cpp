/*
 * Runs the setup exporter and turns its result into the different products a user can ask for: a
 * moved binary, a moved logger file, a raw setup, bytes in memory or a locked setup. These
 * functions share one pattern: run with a log sink, hand the products to a guard that deletes
 * them, check the status, then keep or read what is wanted. Helpers at the end reopen and place
 * finished files, and compose the notes and save a locked setup.
 */
#include "export/kinds/SetupExportKinds.h"

#include <devices/base/Error.h>
#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"
#include "zarn/base/Exception.h"
#include "zarn/os/Files.h"
#include "zarn/os/Path.h"

#include <limits>

namespace {

using zarn::logging::Level;

// The exporter's products that a body did not keep go at once: the
// program's temporary folder is only cleared at the next start.
struct SetupExportKindLeftovers {
    // Clearing one of these paths takes that file out of the guard's hands.
    SetupExportResult result;
    ~SetupExportKindLeftovers()
    {
        if (!result.binaryPath.empty())
            zarn::deleteFile(result.binaryPath);
        if (!result.logSetupPath.empty())
            zarn::deleteFile(result.logSetupPath);
    }
};

SetupExportRun setupExportKindRun(SetupExportOptions& options, ExportLogSink& sink)
{
    // The options keep a bare pointer to the sink, so the sink has to outlive the run. Callers
    // hold both as locals or by-value parameters.
    options.messages = &sink;
    return exportSetupBinary(options);
}

// Takes the path by reference because clearing it is what releases the file from the leftovers
// guard; after a failed move the path stays set and the guard deletes the file.
int setupExportKindMove(zarn::String& product, const zarn::String& outputPath, const ExportLog& log)
{
    if (product.empty() || !zarn::moveFile(product, outputPath, zarn::kMoveReplacing)) {
        // The system's error is fetched before any other call can replace it. With an empty path
        // no move was tried, so there is no cause to quote.
        const zarn::String cause = product.empty() ? zarn::String() : zarn::lastErrorText();
        log(static_cast<int>(Level::Error), zarn::translate(u"Move file failed").str() + u"\n\n" + cause);
        return kExportJobFailed;
    }
    // The output is a working copy: where the file goes is said once it is
    // placed where the user chose.
    product.clear();
    // The file now has its place and is no longer a leftover.
    return kExportJobSucceeded;
}

// False (logged) when the run failed: its status decides, so that a file
// left from an earlier step never passes for the product of a failed run.
bool setupExportKindSucceeded(const SetupExportRun& run, const ExportLog& log)
{
    // Zero is the exporter's success status; any other code is logged with its text.
    if (run.code == 0)
        return true;
    log(static_cast<int>(Level::Error), setupExportFailureText(run.code, run.message));
    return false;
}

// The run's binary; empty when it cannot be read.
std::vector<uint8_t> setupExportKindBinary(const SetupExportRun& run)
{
    std::vector<uint8_t> binary;
    try {
        zarn::readFileBytes(run.result.binaryPath, binary);
    } catch (...) {
        // A partly read file is thrown away, so that callers can take an empty vector as the one
        // sign of failure.
        binary.clear();
    }
    return binary;
}

} // namespace

SetupExportOptions setupExportCommandOptions(const zarn::String& sourceCopy, bool vectorFonts)
{
    SetupExportOptions options;
    options.sourcePath = sourceCopy;
    options.vectorFonts = vectorFonts;
    options.logging = true;
    options.logCanFrames = true;
    options.keepPng = true;
    return options;
}

void ExportLogSink::taskMessage(zarn::logging::Level level, const zarn::String& text)
{
    // The log is an optional callback; calling an empty std::function would throw.
    if (log_)
        log_(static_cast<int>(level), text);
}

zarn::String setupExportFailureText(int32_t code, const zarn::String& message)
{
    // The run's own message is preferred, and the code's default text stands in when there is
    // none.
    const zarn::String text = message.empty() ? Display::Error::defaultText(code) : message;
    return zarn::translate(u"Export failed: %0").arg(text).str();
}

namespace {

// The binary kinds and the logger kind differ only in the product they keep.
int setupExportKindMoveProduct(SetupExportOptions& options, zarn::String SetupExportResult::*product,
                               const zarn::String& outputPath, const ExportLog& log)
{
    ExportLogSink sink(log);
    const SetupExportRun outcome = setupExportKindRun(options, sink);
    // Set up before the status check, so that the files of a failed run are deleted as well.
    SetupExportKindLeftovers run{outcome.result};
    if (!setupExportKindSucceeded(outcome, log))
        return kExportJobFailed;
    // The member pointer picks the path inside the guard's own copy. Clearing it there keeps that
    // one file, and the other product is still deleted on return.
    return setupExportKindMove(run.result.*product, outputPath, log);
}

} // namespace

int moveExportedBinary(SetupExportOptions options, const zarn::String& outputPath, const ExportLog& log)
{
    return setupExportKindMoveProduct(options, &SetupExportResult::binaryPath, outputPath, log);
}

int moveExportedFile(SetupExportOptions options, const zarn::String& outputPath, const ExportLog& log)
{
    // Asks the run for the logger product; options is a by-value copy, so the caller's settings do
    // not change.
    options.loggerSwitch = true;
    return setupExportKindMoveProduct(options, &SetupExportResult::logSetupPath, outputPath, log);
}

// Wraps the exported binary in a new store file with a single EQUIP_VX24 item: the type index is
// its value and the binary its data.
int exportRawSetup(SetupExportOptions options, uint32_t rawSetupTypeIndex, const zarn::String& outputPath,
                   const ExportLog& log)
{
    options.headerLength = true;
    ExportLogSink sink(log);
    const SetupExportRun outcome = setupExportKindRun(options, sink);
    SetupExportKindLeftovers run{outcome.result};
    if (!setupExportKindSucceeded(outcome, log))
        return kExportJobFailed;
    // Read into memory while the file still exists; the guard deletes it when this function
    // returns.
    std::vector<uint8_t> binary = setupExportKindBinary(outcome);
    if (binary.empty()) {
        log(static_cast<int>(Level::Error), zarn::translate(u"Failed to read exported setup binary").str());
        return kExportJobFailed;
    }
    // Writes the total size into bytes 10 to 13, which has to happen before the bytes are handed
    // to the store.
    if (options.headerLength)
        stampSetupBinaryLength(binary);

    Opalite5::Session session;
    session.create();
    OP5_appendItems(session.root(), EQUIP_VX24, 1);
    OP5_ITEM item = OP5_getItem(session.root(), EQUIP_VX24, 0);
    OP5_setValue(item, VID_INDEX_32, &rawSetupTypeIndex, sizeof rawSetupTypeIndex);
    // The parameters hold the address of binary's buffer, so the vector must not be resized or
    // destroyed before the insert below.
    const OP5_PARAMS source =
        Opalite5::makeParams(OP5_KIND_MEMORY, reinterpret_cast<uint64_t>(binary.data()), binary.size());
    OP5_insertData(item, &source, 0);
    if (session.saveToFile(outputPath) != 0) {
        log(static_cast<int>(Level::Error), zarn::translate(u"Failed to save raw setup\n\n%0\n\n%1")
                                                .arg(outputPath)
                                                .arg(zarn::fromUtf8(session.lastErrorString()))
                                                .str());
        return kExportJobFailed;
    }
    return kExportJobSucceeded;
}

// Returns the bytes as the exporter wrote them, without stamping the length. An empty vector means
// failure, and the reason has then been logged.
std::vector<uint8_t> exportedSetupBinary(SetupExportOptions options, const ExportLog& log)
{
    ExportLogSink sink(log);
    const SetupExportRun outcome = setupExportKindRun(options, sink);
    SetupExportKindLeftovers run{outcome.result};
    if (!setupExportKindSucceeded(outcome, log))
        return {};
    std::vector<uint8_t> binary = setupExportKindBinary(outcome);
    if (binary.empty())
        log(static_cast<int>(Level::Error), zarn::translate(u"Failed to read exported setup binary").str());
    return binary;
}

int exportLockedSetup(SetupExportOptions options, const LockedExportValues& values, const ExportLog& log)
{
    ExportLogSink sink(log);
    const SetupExportRun outcome = setupExportKindRun(options, sink);
    SetupExportKindLeftovers run{outcome.result};
    // Ends here on a failed run, so the locked setup is not started from leftover bytes.
    if (!setupExportKindSucceeded(outcome, log))
        return kExportJobFailed;
    // An empty binary is reported there as unreadable.
    return exportLockedSetup(values, setupExportKindBinary(outcome), log);
}

zarn::String exportDefaultFileName(const zarn::String& setupPath, const zarn::String& extension)
{
    // A setup that was never saved has no path and gets a translated placeholder. The extension is
    // passed without its dot.
    zarn::String stem = setupPath.empty() ? zarn::translate(u"Untitled").str() : zarn::fileStemAll(setupPath);
    return stem + u"." + extension;
}

uint32_t reopenExportedStoreFile(const zarn::String& path, Opalite5::Session& session, bool readOnly)
{
    // A named copy is needed because the parameters carry only its raw pointer, which has to stay
    // valid until open() returns.
    const std::u16string wide(path);
    const OP5_PARAMS params = Opalite5::makeParams(OP5_KIND_PATH | (readOnly ? OP5_KIND_READ_ONLY : 0u),
                                                   reinterpret_cast<uint64_t>(wide.c_str()));
    return session.open(&params);
}

zarn::String reopenFailureText(const zarn::String& path, uint32_t status)
{
    return zarn::translate(u"Failed to re-open exported setup\n\n%0\n\nOpalite Error %1")
        .arg(path)
        .arg(zarn::String::number(status))
        .str();
}

// Returns false, without touching the chosen path, when the exported file is missing or is not a
// regular file.
bool placeExportedFile(const zarn::String& exported, const zarn::String& chosen)
{
    // moveFile renames, or across file systems copies beside the target and
    // renames over it: an interrupted save never leaves half a file. A file
    // that is there is replaced as every file is: through a link, refused
    // when read-only, keeping its owner and mode.
    return zarn::isRegularFile(exported) &&
           zarn::moveFile(exported, chosen, zarn::kMoveResetPermissions | zarn::kMoveReplacing);
}

zarn::String lockedSaveNotes(const LockedSetup& locked, const zarn::String& setupNotes)
{
    zarn::String notes;
    // A value that is absent leaves no line behind, so the notes do not show labels without
    // content.
    const auto line = [&notes](const char16_t* label, const std::string& value) {
        if (!value.empty())
            notes += zarn::translate(label).arg(zarn::fromUtf8(value)).str() + u"\n";
    };
    line(u"Setup Binary Checksum: %0", locked.binaryChecksum());
    line(u"Setup Binary SHA: %0", locked.binarySha());
    line(u"Source Setup MD5: %0", locked.sourceMd5());
    line(u"Source Setup SHA: %0", locked.sourceSha());
    // The blank line separates the checksums from the user's notes; without any checksum the notes
    // start at the top.
    if (!notes.empty())
        notes += u"\n";
    return notes + setupNotes;
}

uint32_t saveLockedSetupWithNotes(LockedSetup& locked, const zarn::String& notes, const zarn::String& chosen)
{
    // The notes have to be set before save(), which writes the file. The returned status is 0 on
    // success.
    locked.setNotes(notes);
    return locked.save(chosen);
}
