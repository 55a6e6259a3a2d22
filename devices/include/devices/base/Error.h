#pragma once
// Display::Error: the result of every driver operation and device task, a code
// with a text; an empty text stands for the code's default text.

#include <cstdint>

#include "zarn/base/String.h"

namespace Display {

struct Error {
    enum Code : int32_t {
        Succeeded = 0,
        Aborted = 1,
        Failed = 2,
        ReadDevice = 3,
        WriteDevice = 4,
        ReadFile = 5,
        WriteFile = 6,
        NotOpen = 7,
        NoData = 8,
        NotSupported = 9,
    };

    int32_t code = Succeeded;
    zarn::String text;

    Error() = default;
    Error(int32_t c, zarn::String t = {}) : code(c), text(std::move(t)) {}

    bool ok() const noexcept { return code == Succeeded; }
    // The text, or the code's default text when it is empty.
    zarn::String displayText() const;

    // The translated default text of a code; "Unknown error" outside the table.
    static zarn::String defaultText(int32_t code);
};

} // namespace Display
