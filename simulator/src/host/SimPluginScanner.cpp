#include "simulator/host/SimPluginScanner.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "zarn/base/Logger.h"
#include "zarn/io/Archive.h"
#include "zarn/os/FindFiles.h"
#include "zarn/os/Folders.h"
#include "zarn/os/Path.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace simulator {

using zarn::String;

SimPluginScanner::SimPluginScanner()
    : SimPluginScanner(zarn::getAppDirectory(), zarn::joinPath(zarn::getAppDataDirectory(), u"sim"))
{
}

SimPluginScanner::SimPluginScanner(String programFolder, String fallbackFolder)
    : programFolder_(std::move(programFolder)), fallbackFolder_(std::move(fallbackFolder))
{
}

void SimPluginScanner::scan()
{
    String folder = zarn::joinPath(programFolder_, u"sim");
    if (!zarn::directoryExists(folder))
        folder = fallbackFolder_;
    hostPath_ = zarn::joinPath(folder, kHostName);
    folders_ = {folder};
    readOverride();
    scanFolders();
}

void SimPluginScanner::readOverride()
{
    const String path = zarn::joinPath(programFolder_, kOverrideFile);
    try {
        if (!zarn::isRegularFile(path))
            return;
        zarn::ArchiveXmlDoc archive(path, zarn::archiveflags::kRead);
        zarn::ArchiveElementScope root(archive, L"simulator");
        if (!root)
            return;
        String host;
        if (zarn::serializeElement(archive, L"host", host))
            hostPath_ = host;
        zarn::ArchiveItemIterator firmware(archive, L"firmware");
        while (firmware.next()) {
            String folder;
            archive.readString(folder);
            folders_.push_back(folder);
        }
    } catch (const std::exception& e) {
        // What was read before the fault stays.
        zarn::logging::warning("Simulator override file ", zarn::toUtf8(path), " ignored from here on: ", e.what());
    }
}

void SimPluginScanner::scanFolders()
{
    for (const String& folder : folders_) {
        std::vector<String> files;
        zarn::findFiles(folder, kPluginPattern, files, false);
        for (const String& file : files)
            addPlugin(file);
    }
}

bool SimPluginScanner::addPlugin(const String& path)
{
    std::optional<SimPluginEntry> entry = parsePluginPath(path);
    if (!entry)
        return false;
    entries_.push_back(std::move(*entry));
    return true;
}

std::optional<SimPluginEntry> SimPluginScanner::parsePluginPath(const String& path)
{
    String base = zarn::fileStem(path);
    String part = zarn::extensionNoDot(base);
    uint32_t model = kDefaultModel;
    if (part.size() >= 3 && zarn::startsWith(part, u"VX") && zarn::endsWith(part, u"X")) {
        const String digits = part.mid(2, part.size() - 3);
        model = 0;
        if (!digits.empty()) {
            bool ok = false;
            const bool decimal = std::all_of(digits.begin(), digits.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
            if (decimal)
                model = digits.toUInt(&ok, 10);
            if (!decimal || !ok) {
                // One odd file name must not hide the other plug-ins.
                zarn::logging::warning("Simulator plug-in skipped, its model part is not a number: ", zarn::toUtf8(path));
                return std::nullopt;
            }
        }
        base = zarn::stemPath(base);
        part = zarn::extensionNoDot(base);
    }
    SimPluginEntry entry;
    entry.name = zarn::stemPath(base);
    if (part.empty() || !entry.version.parse(zarn::toUtf8(part)))
        return std::nullopt;
    entry.modelNumber = model;
    entry.path = path;
    return entry;
}

std::optional<size_t> SimPluginScanner::bestEntry(const std::vector<const SimPluginEntry*>& candidates)
{
    std::optional<size_t> best;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const SimPluginEntry& entry = *candidates[i];
        if (!best) {
            best = i;
            continue;
        }
        const SimPluginEntry& held = *candidates[*best];
        if (entry.modelNumber > held.modelNumber ||
            (entry.modelNumber == held.modelNumber && entry.version.compare(held.version) > 0))
            best = i;
    }
    return best;
}

} // namespace simulator
