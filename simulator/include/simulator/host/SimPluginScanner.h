#pragma once
// The display firmware plug-ins the simulator host can run: shared objects
// named name.version.so or name.version.VXnnX.so (nn the display's model
// number) in the program's "sim" folder, or the installation's when the
// program has none, plus the folders an override file beside the program
// names. The host program "Trelmont" lives in the same folder.

#include <cstdint>
#include <optional>
#include <vector>

#include "devices/base/NumberPair.h"
#include "zarn/base/String.h"

namespace simulator {

struct SimPluginEntry {
    zarn::String name;
    NumberPair version;
    // 3 for a name without a model part.
    uint32_t modelNumber = 3;
    zarn::String path;
};

class SimPluginScanner {
public:
    static constexpr const char16_t* kOverrideFile = u"simulator.override.xml";
    static constexpr const char16_t* kHostName = u"Trelmont";
    static constexpr const char16_t* kPluginPattern = u"*.so";
    static constexpr uint32_t kDefaultModel = 3;

    // The running program's folder and its installation's "sim".
    SimPluginScanner();
    // The program folder holds "sim" and the override file; the fallback
    // folder is searched when the program folder has no "sim".
    SimPluginScanner(zarn::String programFolder, zarn::String fallbackFolder);

    // The folders, the host path and the entries, read afresh.
    void scan();
    // A host and more folders from the override file; a damaged file is
    // read up to its fault.
    void readOverride();
    void scanFolders();
    // Adds the file when its name is a plug-in's; whether it was added.
    bool addPlugin(const zarn::String& path);
    void clear() { entries_.clear(); }

    // The entry a plug-in path names; none for other names, and for a model
    // part that is not a decimal number.
    static std::optional<SimPluginEntry> parsePluginPath(const zarn::String& path);
    // Of the candidates, the highest model number, then the higher version;
    // the earlier of equals. None for no candidates.
    static std::optional<size_t> bestEntry(const std::vector<const SimPluginEntry*>& candidates);

    const zarn::String& hostPath() const noexcept { return hostPath_; }
    const std::vector<zarn::String>& folders() const noexcept { return folders_; }
    const std::vector<SimPluginEntry>& entries() const noexcept { return entries_; }

private:
    zarn::String programFolder_;
    zarn::String fallbackFolder_;
    zarn::String hostPath_;
    std::vector<zarn::String> folders_;
    std::vector<SimPluginEntry> entries_;
};

} // namespace simulator
