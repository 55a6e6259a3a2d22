#include "platform/canports/CanAscFile.h"

#include <array>
#include <cstdint>
#include <optional>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/base/SystemPath.h"

namespace zarn {

namespace {

// Frame lines are short (a CAN FD frame with its trailer stays below 1 KiB);
// past this a line is cut, so that a file without line ends cannot take all memory.
constexpr size_t kCanAscMaxLine = 65536;

bool canAscIsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::vector<std::string_view> canAscTokens(std::string_view line)
{
    std::vector<std::string_view> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && canAscIsBlank(line[i]))
            ++i;
        size_t start = i;
        while (i < line.size() && !canAscIsBlank(line[i]))
            ++i;
        if (i > start)
            tokens.push_back(line.substr(start, i - start));
    }
    return tokens;
}

int canAscHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The value of the digits at the token's start; nothing when there are none.
// Digits past the width wrap, as the field keeps only its low bits anyway.
std::optional<uint64_t> canAscNumber(std::string_view token, int base, size_t* taken = nullptr)
{
    uint64_t value = 0;
    size_t i = 0;
    for (; i < token.size(); ++i) {
        int digit = canAscHexDigit(token[i]);
        if (digit < 0 || digit >= base)
            break;
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    if (taken != nullptr)
        *taken = i;
    if (i == 0)
        return std::nullopt;
    return value;
}

// Seconds with an optional fraction, in microseconds: digits past the sixth
// are dropped, fewer are padded.
std::optional<uint64_t> canAscTimestamp(std::string_view token)
{
    size_t taken = 0;
    std::optional<uint64_t> seconds = canAscNumber(token, 10, &taken);
    if (!seconds)
        return std::nullopt;
    uint64_t micro = *seconds * 1000000u;
    if (taken < token.size() && token[taken] == '.') {
        std::string_view fraction = token.substr(taken + 1);
        size_t digits = 0;
        if (!canAscNumber(fraction, 10, &digits))
            return std::nullopt;
        uint64_t part = 0;
        for (size_t i = 0; i < 6; ++i)
            part = part * 10u + (i < digits ? static_cast<uint64_t>(fraction[i] - '0') : 0u);
        micro += part;
    }
    return micro;
}

bool canAscIsDirection(std::string_view token, char first)
{
    return token.size() == 2 && (token[0] == first || token[0] == first + ('a' - 'A')) &&
           (token[1] == 'x' || token[1] == 'X');
}

std::string canAscQuoted(std::string_view token)
{
    return "'" + std::string(token) + "'";
}

// A field of one byte: refused when it does not fit.
std::optional<uint8_t> canAscByte(std::string_view token, int base)
{
    uint64_t value = 0;
    if (!parseIntToken(token, base, value, 0xFF))
        return std::nullopt;
    return static_cast<uint8_t>(value);
}

bool canAscFitsByte(std::string_view token, int base)
{
    std::optional<uint64_t> value = canAscNumber(token, base);
    return !value || *value <= 0xFF;
}

} // namespace

std::string_view splitAtAny(std::string_view& view, std::string_view delimiters)
{
    const size_t at = view.find_first_of(delimiters);
    if (at == std::string_view::npos) {
        std::string_view token = view;
        view = {};
        return token;
    }
    std::string_view token = view.substr(0, at);
    view.remove_prefix(at + 1);
    return token;
}

bool parseIntToken(std::string_view& view, int base, uint64_t& value, uint64_t maximum)
{
    std::string_view rest = view;
    const std::string_view token = splitAtAny(rest, " \t");
    if (token.empty() || token.size() > 63 || base < 2 || base > 16)
        return false;
    uint64_t result = 0;
    size_t digits = 0;
    for (const char c : token) {
        const int digit = canAscHexDigit(c);
        if (digit < 0 || digit >= base)
            break;
        const auto b = static_cast<uint64_t>(base);
        // Past 64 bits the number cannot be below any maximum.
        if (result > (UINT64_MAX - static_cast<uint64_t>(digit)) / b)
            return false;
        result = result * b + static_cast<uint64_t>(digit);
        ++digits;
    }
    if (digits == 0 || result > maximum)
        return false;
    // The rest: leading blanks gone, cut at a NUL, trailing blanks gone.
    const size_t nul = rest.find('\0');
    if (nul != std::string_view::npos)
        rest = rest.substr(0, nul);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t' || rest.front() == '\r' || rest.front() == '\n'))
        rest.remove_prefix(1);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r' || rest.back() == '\n'))
        rest.remove_suffix(1);
    value = result;
    view = rest;
    return true;
}

void parseCanAscLine(std::string_view line, uint64_t lineNumber, CanAscRecord& record)
{
    record = CanAscRecord{};
    record.lineNumber = lineNumber;
    record.text.assign(line);

    if (line.starts_with("//")) {
        record.isComment = true;
        return;
    }
    if (line.empty() || (line[0] != ' ' && line[0] != '\t'))
        return;

    const std::vector<std::string_view> tokens = canAscTokens(line);
    // Only lines shaped as frames report why they fail: event lines such as
    // "Start of measurement" or error frames are no frames and no faults.
    const bool shapedAsFrame =
        tokens.size() >= 4 && (canAscIsDirection(tokens[3], 'R') || canAscIsDirection(tokens[3], 'T'));
    auto fail = [&](std::string why) {
        const uint64_t timestamp = record.timestamp;
        std::string text = std::move(record.text);
        record = CanAscRecord{};
        record.lineNumber = lineNumber;
        record.timestamp = timestamp;
        record.text = std::move(text);
        if (shapedAsFrame)
            record.error = "Line " + std::to_string(lineNumber) + ": " + why;
    };

    if (tokens.empty())
        return;
    std::optional<uint64_t> timestamp = canAscTimestamp(tokens[0]);
    if (!timestamp) {
        fail("the time " + canAscQuoted(tokens[0]) + " is not a number of seconds");
        return;
    }
    record.timestamp = *timestamp;

    if (tokens.size() < 2)
        return fail("no channel");
    if (!canAscFitsByte(tokens[1], 10))
        return fail("the channel " + canAscQuoted(tokens[1]) + " is above 255");
    std::optional<uint8_t> channel = canAscByte(tokens[1], 10);
    if (!channel)
        return fail("the channel " + canAscQuoted(tokens[1]) + " is not a number");
    record.channel = *channel;

    if (tokens.size() < 3)
        return fail("no identifier");
    std::string_view idToken = tokens[2];
    size_t idDigits = 0;
    std::optional<uint64_t> identifier = canAscNumber(idToken, 16, &idDigits);
    if (!identifier)
        return fail("the identifier " + canAscQuoted(idToken) + " is not hexadecimal");
    // The "x" suffix marks an extended identifier whatever its length;
    // without it five characters or more make one.
    const bool suffixed = idDigits < idToken.size() && (idToken[idDigits] == 'x' || idToken[idDigits] == 'X');
    if (suffixed || idToken.size() >= 5)
        record.identifier = (static_cast<uint32_t>(*identifier) & canascid::kIdentifierMask) | canascid::kExtended;
    else
        record.identifier = static_cast<uint32_t>(*identifier) & 0x7FFu;

    if (!shapedAsFrame)
        return fail("no direction");
    record.received = canAscIsDirection(tokens[3], 'R');
    record.sent = !record.received;

    if (tokens.size() < 5)
        return fail("no frame type");
    if (tokens[4].size() != 1)
        return fail("the frame type " + canAscQuoted(tokens[4]) + " is not one character");
    record.typeCharacter = static_cast<uint8_t>(tokens[4][0]);

    // A remote frame carries no data; its length may be left out.
    const bool remote = tokens[4] == "r" || tokens[4] == "R";
    if (remote) {
        record.identifier |= canascid::kRemote;
        if (tokens.size() >= 6) {
            if (!canAscFitsByte(tokens[5], 10))
                return fail("the length " + canAscQuoted(tokens[5]) + " is above 255");
            std::optional<uint8_t> length = canAscByte(tokens[5], 10);
            if (!length)
                return fail("the length " + canAscQuoted(tokens[5]) + " is not a number");
            record.length = *length;
        }
        record.isFrame = true;
        return;
    }

    if (tokens.size() < 6)
        return fail("no length");
    if (!canAscFitsByte(tokens[5], 10))
        return fail("the length " + canAscQuoted(tokens[5]) + " is above 255");
    std::optional<uint8_t> length = canAscByte(tokens[5], 10);
    if (!length)
        return fail("the length " + canAscQuoted(tokens[5]) + " is not a number");
    record.length = *length;

    const size_t available = tokens.size() - 6;
    if (available < record.length)
        return fail(std::to_string(record.length) + " data bytes expected, " + std::to_string(available) + " found");
    record.data.reserve(record.length);
    for (size_t i = 0; i < record.length; ++i) {
        if (!canAscFitsByte(tokens[6 + i], 16))
            return fail("the data byte " + canAscQuoted(tokens[6 + i]) + " is above FF");
        std::optional<uint8_t> byte = canAscByte(tokens[6 + i], 16);
        if (!byte)
            return fail("the data byte " + canAscQuoted(tokens[6 + i]) + " is not hexadecimal");
        record.data.push_back(*byte);
    }
    record.isFrame = true;
}

void CanAscFile::open(const String& fileName)
{
    stream_.close();
    stream_.clear();
    fileName_.clear();
    nextLine_ = 0;
    std::optional<std::string> path = systemPath(fileName);
    if (path)
        stream_.open(*path, std::ios::in | std::ios::binary);
    if (!path || !stream_.is_open())
        throw Exception(String(u"Failed to open file: ") + fileName);
    fileName_ = fileName;
    nextLine_ = 1;
    badLines_ = 0;
}

void CanAscFile::rewind()
{
    stream_.clear();
    stream_.seekg(0);
    nextLine_ = 1;
}

bool CanAscFile::readRecord(CanAscRecord& record)
{
    record = CanAscRecord{};
    if (!stream_.is_open())
        return false;
    line_.clear();
    bool any = false;
    bool cut = false;
    std::streambuf* buffer = stream_.rdbuf();
    for (;;) {
        int c = buffer->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            stream_.setstate(std::ios::eofbit);
            break;
        }
        any = true;
        if (c == '\n')
            break;
        if (line_.size() < kCanAscMaxLine)
            line_.push_back(static_cast<char>(c));
        else
            cut = true;
    }
    if (!any)
        return false;
    if (!line_.empty() && line_.back() == '\r')
        line_.pop_back();
    parseCanAscLine(line_, nextLine_, record);
    if (cut && (record.isFrame || !record.error.empty() || (!line_.empty() && (line_[0] == ' ' || line_[0] == '\t')))) {
        const uint64_t number = record.lineNumber;
        std::string text = std::move(record.text);
        record = CanAscRecord{};
        record.lineNumber = number;
        record.text = std::move(text);
        record.error = "Line " + std::to_string(number) + ": longer than " + std::to_string(kCanAscMaxLine) +
                       " characters";
    }
    ++nextLine_;
    return true;
}

bool CanAscFile::readFrame(CanAscRecord& record)
{
    while (readRecord(record)) {
        if (record.isFrame)
            return true;
        if (!record.error.empty()) {
            ++badLines_;
            logging::warning(fileName_, u": ", record.error);
        }
    }
    return false;
}

} // namespace zarn
