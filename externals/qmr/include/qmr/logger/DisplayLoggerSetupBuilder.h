#pragma once
// The display setup a display logger's logger setup is saved as: built from
// the newest base fragment of the common data folder. Without a base
// fragment every save is refused with "No base QD10 fragment".

#include <cstdint>
#include <vector>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

namespace qmr {

struct FragmentFile {
    zarn::String name;
    zarn::String path;
    uint64_t lastWriteTime = 0;
    uint8_t flag = 0;
};

class DisplayLoggerSetupBuilder {
public:
    DisplayLoggerSetupBuilder() = default;
    DisplayLoggerSetupBuilder(const DisplayLoggerSetupBuilder&) = delete;
    DisplayLoggerSetupBuilder& operator=(const DisplayLoggerSetupBuilder&) = delete;

    // The fragment catalogues, empty in this build: no fragment folder is read.
    void loadFragments();
    // Builds and saves to the path; saveAs keeps the path on success.
    bool saveAs(const zarn::String& path);
    bool saveCopy(const zarn::String& path);
    const zarn::String& path() const noexcept { return path_; }
    void setNotes(const zarn::String& text) { notes_ = text; }
    const zarn::String& notes() const noexcept { return notes_; }
    const std::vector<FragmentFile>& baseFragments() const noexcept { return baseCatalogue_; }

    // Failures, as texts.
    zarn::Signal<const zarn::String&> message;

private:
    bool build();

    zarn::String path_;
    std::vector<FragmentFile> baseCatalogue_;
    zarn::String notes_;
};

} // namespace qmr
