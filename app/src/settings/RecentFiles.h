#pragma once
// The recently opened or saved setups, newest first, kept in
// "recent_files.xml" in the user's application folder.

#include <cstddef>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

namespace zarn {
class Archive;
}

namespace vantic::settings {

class RecentFiles : public zarn::GuardedObject {
public:
    static constexpr std::size_t kMaxFiles = 10;

    // Bound to "recent_files.xml" beside the user settings file.
    RecentFiles();
    explicit RecentFiles(zarn::String path) : path_(std::move(path)) {}

    // Moves the path, made absolute, to the front (inserted when new, the
    // list cut to kMaxFiles), makes it the last file, emits changed and saves.
    void add(const zarn::String& path);
    // Entry n, or empty past the end.
    zarn::String file(std::size_t n) const;
    const std::vector<zarn::String>& files() const noexcept { return files_; }
    const zarn::String& lastFile() const noexcept { return lastFile_; }
    bool isModified() const noexcept { return modified_; }
    const zarn::String& path() const noexcept { return path_; }

    // Reads the file (archive exceptions when it is missing or damaged; the
    // list is then unchanged) and emits changed.
    void load();
    // load() when the file exists.
    void loadIfExists();
    // Writes the file once something was added in this run; before that it
    // writes nothing. Throws the archive's exceptions.
    void save();
    void serialize(zarn::Archive& archive);

    zarn::Signal<> changed;

private:
    zarn::String path_;
    zarn::String lastFile_;
    std::vector<zarn::String> files_;
    bool modified_ = false;
};

} // namespace vantic::settings
