#pragma once
// One message of the setup checker. Level and text make its key: two messages
// of the same level and text are one message, wherever they point.

#include <setup/document/SetupLocation.h>

#include "zarn/base/String.h"

#include <cstdint>
#include <string>

class SetupCheckAlgorithm;

class SetupCheckItem {
public:
    // 1 Error, 2 Warning, 3 Info (4 Debug is counted, never filed by checks).
    SetupCheckItem(SetupCheckAlgorithm* algorithm, int32_t level, zarn::String text, SetupLocation location,
                   bool sticky);

    SetupCheckAlgorithm* algorithm() const noexcept { return algorithm_; }
    int32_t level() const noexcept { return level_; }
    const zarn::String& text() const noexcept { return text_; }
    const SetupLocation& location() const noexcept { return location_; }
    // Survives the runs of its check that do not file it again.
    bool isSticky() const noexcept { return sticky_; }
    uint64_t generation() const noexcept { return generation_; }

    // 40 lower-case hexadecimal digits of the SHA-1 of the level (4 bytes,
    // little-endian) and the text's UTF-16 code units (little-endian).
    const std::string& key() const;
    static std::string keyOf(int32_t level, const zarn::String& text);

    // Not sticky and filed before its check's latest run.
    bool isStale() const noexcept;
    // Marks it as filed by its check's current run.
    void touch() noexcept;
    // Becomes the other message (filed again, perhaps by another check).
    void takeOver(SetupCheckItem&& other) noexcept;

    void setAlgorithm(SetupCheckAlgorithm* algorithm) noexcept { algorithm_ = algorithm; }

private:
    SetupCheckAlgorithm* algorithm_;
    int32_t level_;
    zarn::String text_;
    SetupLocation location_;
    bool sticky_;
    mutable std::string key_;
    uint64_t generation_ = 0;
};
