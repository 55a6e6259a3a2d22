#pragma once
// The export dialog's kinds as worker bodies and save helpers. A body runs
// the device-binary export on a copy of the setup and leaves its product in
// the output path; a save helper puts that product where the user chose.
// Nothing here touches a window or the open document.

#include <export/locked/LockedExportTask.h>
#include <export/locked/LockedSetup.h>
#include <export/pipeline/SetupBinaryExporter.h>

#include "zarn/base/String.h"

#include <cstdint>
#include <functional>
#include <vector>

// The options the export commands fill: the copy as source, the display's
// vector-font flag, logging, CAN frames and PNG images on.
SetupExportOptions setupExportCommandOptions(const zarn::String& sourceCopy, bool vectorFonts);

// Hands the exporter's messages to an ExportLog.
class ExportLogSink : public Display::TaskMsgDelegate {
public:
    explicit ExportLogSink(ExportLog log) : log_(std::move(log)) {}
    void taskMessage(zarn::logging::Level level, const zarn::String& text) override;

private:
    ExportLog log_;
};

// "Export failed: %0" with the run's text, or the text for its code.
zarn::String setupExportFailureText(int32_t code, const zarn::String& message);

// Binary kinds: the setup binary to the output path. A failed export ends
// with its own failure, never with a moved file.
int moveExportedBinary(SetupExportOptions options, const zarn::String& outputPath, const ExportLog& log);
// Logger kind: the log setup beside the binary to the output path.
int moveExportedFile(SetupExportOptions options, const zarn::String& outputPath, const ExportLog& log);
// Raw kind: the binary, its length stamped, as the data block of a one-item
// store document (display model item, VID_INDEX_32 = rawSetupTypeIndex).
int exportRawSetup(SetupExportOptions options, uint32_t rawSetupTypeIndex, const zarn::String& outputPath,
                   const ExportLog& log);

// The setup binary itself, for a caller that builds on it: nothing is kept
// on disk and no file is announced. Empty (the failure logged) when the
// export failed or its binary cannot be read.
std::vector<uint8_t> exportedSetupBinary(SetupExportOptions options, const ExportLog& log);

// Locked kind: the binary built into a locked setup (values.outputPath),
// with the pages drawn by values.thumbnails when it is set.
int exportLockedSetup(SetupExportOptions options, const LockedExportValues& values, const ExportLog& log);

// The setup's file name without any extension, "." and the extension;
// "Untitled" for a setup without a file.
zarn::String exportDefaultFileName(const zarn::String& setupPath, const zarn::String& extension);

// Opens a store file into session; the store's status (0 success).
uint32_t reopenExportedStoreFile(const zarn::String& path, Opalite5::Session& session, bool readOnly = true);
// "Failed to re-open exported setup\n\n%0\n\nOpalite Error %1".
zarn::String reopenFailureText(const zarn::String& path, uint32_t status);

// Puts an export's temporary file at the chosen path: the old file there is
// replaced only once the new one is complete; true on success.
bool placeExportedFile(const zarn::String& exported, const zarn::String& chosen);

// The notes the locked save offers: a line per hash that exists, a blank
// line after them when there was one, then the setup's notes.
zarn::String lockedSaveNotes(const LockedSetup& locked, const zarn::String& setupNotes);
// Writes the notes into the opened locked setup and saves it to the chosen
// path (the store writes beside it and replaces the old file last); the
// store's status.
uint32_t saveLockedSetupWithNotes(LockedSetup& locked, const zarn::String& notes, const zarn::String& chosen);
