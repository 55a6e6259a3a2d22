/*
 * Reads a code of two numbers with one separator character between them and orders such codes.
 * Parsing walks the characters once through three states, and an invalid code ends with an empty
 * text and both numbers at -1. Valid codes compare by major, minor and then separator, and invalid
 * ones sort before them.
 */
#include "zarn/text/VersionCode.h"

#include <limits>

namespace zarn {

namespace {

// Appends a digit; false when the number would no longer fit an int.
bool appendDigit(int& number, int digit)
{
    const int base = number < 0 ? 0 : number;
    // Tested before multiplying, since int overflow is undefined: with a 32-bit int, 214748364
    // takes a 7 but not an 8.
    if (base > (std::numeric_limits<int>::max() - digit) / 10)
        return false;
    number = base * 10 + digit;
    return true;
}

} // namespace

VersionCode::VersionCode(const std::string& code) : text(code) { parse(code); }

// Leading non-digits are skipped, so "v1.2" gives 1 and 2; "1." lacks a minor and "1.2.3" has a
// second separator, so both fail.
bool VersionCode::parse(const std::string& code)
{
    major = -1;
    minor = -1;
    separator = 0;
    enum class State { BeforeMajor, Major, Minor } state = State::BeforeMajor;
    bool fits = true;
    for (const char c : code) {
        const bool digit = c >= '0' && c <= '9';
        switch (state) {
        case State::BeforeMajor:
            if (digit) {
                major = c - '0';
                state = State::Major;
            }
            break;
        case State::Major:
            if (digit) {
                fits = appendDigit(major, c - '0') && fits;
            } else {
                if (separator == 0)
                    separator = c;
                state = State::Minor;
            }
            break;
        case State::Minor:
            if (digit)
                fits = appendDigit(minor, c - '0') && fits;
            else
                major = -1;  // a second separator
            break;
        }
    }
    if (fits && state == State::Minor && major >= 0 && minor >= 0) {
        text = code;
        return true;
    }
    text.clear();
    major = -1;
    minor = -1;
    return false;
}

bool operator<(const VersionCode& a, const VersionCode& b) noexcept
{
    if (a.isValid()) {
        if (!b.isValid())
            return false;
        if (a.major != b.major)
            return a.major < b.major;
        if (a.minor != b.minor)
            return a.minor < b.minor;
        return static_cast<signed char>(a.separator) < static_cast<signed char>(b.separator);
    }
    if (b.isValid())
        return true;
    return a.text < b.text;
}

} // namespace zarn
