/*
 * Builds a locked setup from an exported binary and saves it. buildLockedSetup() stamps the
 * binary's length, adds the optional thumbnails and embeds either the source itself or its hashes;
 * exportLockedSetup() adds the check for an empty binary, the save and the error report.
 */
#include "export/locked/LockedExportTask.h"

#include "export/locked/LockedSetup.h"

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"

void stampSetupBinaryLength(std::vector<uint8_t>& binary)
{
    // The length field has 32 bits, so a larger binary cannot be described.
    if (binary.size() > UINT32_MAX)
        throw zarn::Exception(zarn::translate(u"Failed to read exported setup binary"));
    // Too short to hold the field with anything behind it; left unchanged.
    if (binary.size() <= 14)
        return;
    const uint32_t length = static_cast<uint32_t>(binary.size());
    // Lowest byte first: a length of 300 is stored as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        binary[10 + i] = static_cast<uint8_t>(length >> (8 * i));
}

LockedSetup buildLockedSetup(const LockedExportValues& values, std::vector<uint8_t> binary, const ExportLog& log)
{
    LockedSetup locked = LockedSetup::create();
    // Has to come before setSetupBinary(), which takes the stamped bytes. The caller's vector is
    // untouched, as binary is passed by value.
    stampSetupBinaryLength(binary);
    if (values.thumbnails) {
        log(3, zarn::translate(u"Generating thumbnails...").str());
        locked.setThumbnails(values.thumbnails(values.sourceCopy));
    }
    log(3, zarn::translate(u"Building Setup...").str());
    locked.setDisplayType(values.displayType);
    locked.setSetupBinary(binary);
    locked.setSetupName(values.setupName);
    if (values.options.embedSource) {
        log(3, zarn::translate(u"Embedding password protected source setup...").str());
        locked.embedSource(values.sourceCopy, values.options.password);
    } else {
        log(3, zarn::translate(u"Embedding source hashes...").str());
        locked.embedSourceHashes(values.sourceCopy);
    }
    // The source's name is embedded only on request.
    if (values.options.embedName)
        locked.setSourceFileName(values.options.name);
    return locked;
}

int exportLockedSetup(const LockedExportValues& values, std::vector<uint8_t> binary, const ExportLog& log)
{
    if (binary.empty()) {
        log(1, zarn::translate(u"Failed to read exported setup binary").str());
        return kExportJobFailed;
    }
    LockedSetup locked = buildLockedSetup(values, std::move(binary), log);
    if (locked.save(values.outputPath) != 0) {
        log(1, zarn::translate(u"Failed to save locked setup\n\n%0\n\n%1")
                   .arg(values.outputPath)
                   .arg(zarn::fromUtf8(locked.session().lastErrorString()))
                   .str());
        return kExportJobFailed;
    }
    // A working copy: the dialog says where the file goes once it is there.
    return kExportJobSucceeded;
}
