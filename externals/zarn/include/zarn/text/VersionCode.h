#pragma once
// A short version text, digits, one separator, digits ("01V00", "01x04"),
// ordered by its numbers. Device drivers and the track database compare the
// code they read with a fixed minimum.

#include <string>

namespace zarn {

class VersionCode {
public:
    VersionCode() = default;
    explicit VersionCode(const std::string& text);

    // Reads the text; false (and the code invalid, its text empty) when it is
    // not digits, one separator and digits, or a number does not fit an int.
    bool parse(const std::string& text);

    bool isValid() const noexcept { return major >= 0; }

    // Equal numbers; the separator and the text do not matter.
    friend bool operator==(const VersionCode& a, const VersionCode& b) noexcept
    {
        return a.major == b.major && a.minor == b.minor;
    }
    friend bool operator>(const VersionCode& a, const VersionCode& b) noexcept
    {
        return a.major > b.major || (a.major == b.major && a.minor > b.minor);
    }
    // Valid codes by major, minor, then separator; an invalid code comes
    // before every valid one, and invalid codes order by their texts.
    friend bool operator<(const VersionCode& a, const VersionCode& b) noexcept;

    std::string text;  // as read when valid, else empty
    int major = 0;
    int minor = 0;
    char separator = 0;
};

} // namespace zarn
