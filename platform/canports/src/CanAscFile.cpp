#include "platform/canports/CanAscFile.h"

#include <algorithm>
#include <array>
#include <cctype>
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

bool canAscIsAnyDirection(std::string_view token)
{
    return canAscIsDirection(token, 'R') || canAscIsDirection(token, 'T');
}

bool canAscEqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// A token as a reason quotes it: a long one is cut, so that a line of
// thousands of characters does not become a message as long.
std::string canAscQuoted(std::string_view token)
{
    constexpr size_t kShown = 40;
    if (token.size() > kShown)
        return "'" + std::string(token.substr(0, kShown)) + "...'";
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

const char* canAscBaseName(int base)
{
    return base == 16 ? "hexadecimal" : "a decimal number";
}

// The data length code: one character is a hexadecimal digit in any base, as
// every writer puts 0 to F there; a longer token is read in the file's base.
std::optional<uint64_t> canAscDlc(std::string_view token, int base)
{
    if (token.size() == 1)
        return canAscNumber(token, 16);
    return canAscNumber(token, base);
}

// The identifier token: an "x" suffix marks an extended identifier; without
// it a hexadecimal token of five characters or more is one, and so is a
// decimal value that 11 bits cannot hold.
std::optional<uint32_t> canAscIdentifier(std::string_view token, int base)
{
    size_t digits = 0;
    std::optional<uint64_t> value = canAscNumber(token, base, &digits);
    if (!value)
        return std::nullopt;
    const bool suffixed = digits < token.size() && (token[digits] == 'x' || token[digits] == 'X');
    const bool extended = suffixed || (base == 16 ? token.size() >= 5 : *value > 0x7FFu);
    if (extended)
        return (static_cast<uint32_t>(*value) & canascid::kIdentifierMask) | canascid::kExtended;
    return static_cast<uint32_t>(*value) & 0x7FFu;
}

class CanAscLineParser {
public:
    CanAscLineParser(std::string_view line, uint64_t lineNumber, CanAscRecord& record, const CanAscFormat& format)
        : lineNumber_(lineNumber), record_(record), base_(format.base == 10 ? 10 : 16), tokens_(canAscTokens(line))
    {
    }

    void parse();

private:
    void classic();
    void canFd();
    bool data(size_t first, size_t count);
    bool channel(std::string_view token);
    bool identifier(std::string_view token);
    // Clears what the line gave but its time and, for a line shaped as a
    // frame, says why it is none.
    void fail(const std::string& why);

    uint64_t lineNumber_;
    CanAscRecord& record_;
    int base_;
    std::vector<std::string_view> tokens_;
    bool shapedAsFrame_ = false;
};

void CanAscLineParser::fail(const std::string& why)
{
    const uint64_t timestamp = record_.timestamp;
    const bool timed = record_.timed;
    std::string text = std::move(record_.text);
    record_ = CanAscRecord{};
    record_.lineNumber = lineNumber_;
    record_.timestamp = timestamp;
    record_.timed = timed;
    record_.text = std::move(text);
    if (shapedAsFrame_)
        record_.error = "Line " + std::to_string(lineNumber_) + ": " + why;
}

void CanAscLineParser::parse()
{
    if (tokens_.empty())
        return;
    // Every event line starts with its time, right-aligned in its column: from
    // 1000 s on no blank stands before it. Header lines start with a word.
    const bool fd = tokens_.size() >= 2 && canAscEqualNoCase(tokens_[1], "CANFD");
    const bool xl = tokens_.size() >= 2 && canAscEqualNoCase(tokens_[1], "CANXL");
    if (fd || xl)
        shapedAsFrame_ = tokens_.size() >= 5 && canAscIsAnyDirection(tokens_[3]) &&
                         !canAscEqualNoCase(tokens_[4], "ErrorFrame");
    else
        // Error frames, statistics, chip states, J1939 transport messages and
        // other events are no frames and no faults.
        shapedAsFrame_ = tokens_.size() >= 4 && canAscIsAnyDirection(tokens_[3]) &&
                         !tokens_[2].starts_with("J1939");

    std::optional<uint64_t> timestamp = canAscTimestamp(tokens_[0]);
    if (!timestamp) {
        fail("the time " + canAscQuoted(tokens_[0]) + " is not a number of seconds");
        return;
    }
    record_.timestamp = *timestamp;
    record_.timed = true;
    if (!shapedAsFrame_)
        return;
    if (xl)
        return fail("a CAN XL frame cannot be sent on a CAN port");
    if (fd)
        return canFd();
    classic();
}

bool CanAscLineParser::channel(std::string_view token)
{
    if (!canAscFitsByte(token, 10)) {
        fail("the channel " + canAscQuoted(token) + " is above 255");
        return false;
    }
    std::optional<uint8_t> value = canAscByte(token, 10);
    if (!value) {
        fail("the channel " + canAscQuoted(token) + " is not a number");
        return false;
    }
    record_.channel = *value;
    return true;
}

bool CanAscLineParser::identifier(std::string_view token)
{
    std::optional<uint32_t> value = canAscIdentifier(token, base_);
    if (!value) {
        fail("the identifier " + canAscQuoted(token) + " is not " + canAscBaseName(base_));
        return false;
    }
    record_.identifier = *value;
    return true;
}

bool CanAscLineParser::data(size_t first, size_t count)
{
    const size_t available = tokens_.size() > first ? tokens_.size() - first : 0;
    if (available < count) {
        fail(std::to_string(count) + " data bytes expected, " + std::to_string(available) + " found");
        return false;
    }
    record_.data.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const std::string_view token = tokens_[first + i];
        if (!canAscFitsByte(token, base_)) {
            fail("the data byte " + canAscQuoted(token) + (base_ == 16 ? " is above FF" : " is above 255"));
            return false;
        }
        std::optional<uint8_t> byte = canAscByte(token, base_);
        if (!byte) {
            fail("the data byte " + canAscQuoted(token) + " is not " + canAscBaseName(base_));
            return false;
        }
        record_.data.push_back(*byte);
    }
    return true;
}

// <time> <channel> <id> <Rx|Tx> d <dlc> <bytes...> [trailer], or "r [dlc]".
void CanAscLineParser::classic()
{
    if (!channel(tokens_[1]) || !identifier(tokens_[2]))
        return;
    record_.received = canAscIsDirection(tokens_[3], 'R');
    record_.sent = !record_.received;

    if (tokens_.size() < 5)
        return fail("no frame type");
    if (tokens_[4].size() != 1)
        return fail("the frame type " + canAscQuoted(tokens_[4]) + " is not one character");
    record_.typeCharacter = static_cast<uint8_t>(tokens_[4][0]);

    // A remote frame carries no data; its length may be left out.
    const bool remote = tokens_[4] == "r" || tokens_[4] == "R";
    if (remote)
        record_.identifier |= canascid::kRemote;
    if (tokens_.size() < 6) {
        if (!remote)
            return fail("no length");
        record_.isFrame = true;
        return;
    }
    const std::string_view lengthToken = tokens_[5];
    std::optional<uint64_t> dlc = canAscDlc(lengthToken, base_);
    // Writers before remote codes put the trailer ("Length = ...") right after the "r".
    if (remote && !dlc && !std::isdigit(static_cast<unsigned char>(lengthToken[0]))) {
        record_.isFrame = true;
        return;
    }
    if (!dlc)
        return fail("the length " + canAscQuoted(lengthToken) + " is not a number");
    size_t length = 0;
    if (*dlc <= 8) {
        length = static_cast<size_t>(*dlc);
    } else if (*dlc <= 15) {
        // A classic frame's code above 8 still carries 8 bytes.
        length = 8;
    } else {
        // Older writers put the byte count of a long frame here, in decimal.
        std::optional<uint64_t> count = canAscNumber(lengthToken, 10);
        if (remote || !count || *count > 64 || lengthToken.size() > 2)
            return fail("the length " + canAscQuoted(lengthToken) + " is neither a data length code nor a count of 64 bytes or fewer");
        length = static_cast<size_t>(*count);
    }
    record_.length = static_cast<uint8_t>(length);
    if (!remote && !data(6, length))
        return;
    record_.isFrame = true;
}

bool canAscIsBit(std::string_view token)
{
    return token == "0" || token == "1";
}

// <time> CANFD <channel> <Rx|Tx> <id> [<name>] <brs> <esi> <dlc> <length>
// <bytes...> <duration> <bit count> <flags> <crc> ...
void CanAscLineParser::canFd()
{
    if (!channel(tokens_[2]))
        return;
    record_.received = canAscIsDirection(tokens_[3], 'R');
    record_.sent = !record_.received;
    if (!identifier(tokens_[4]))
        return;
    // The symbolic name may be left out; the two flags that follow it are 0 or 1.
    size_t at = 5;
    if (tokens_.size() > at + 1 && !(canAscIsBit(tokens_[at]) && canAscIsBit(tokens_[at + 1])))
        ++at;
    if (tokens_.size() < at + 4)
        return fail("no data length");
    if (!canAscIsBit(tokens_[at]) || !canAscIsBit(tokens_[at + 1]))
        return fail("the bit rate switch and error state " + canAscQuoted(tokens_[at]) + " " +
                    canAscQuoted(tokens_[at + 1]) + " are not 0 or 1");
    std::optional<uint64_t> dlc = canAscDlc(tokens_[at + 2], base_);
    if (!dlc || *dlc > 15)
        return fail("the data length code " + canAscQuoted(tokens_[at + 2]) + " is not 0 to F");
    uint64_t length = 0;
    if (!parseIntToken(tokens_[at + 3], 10, length, 64) || tokens_[at + 3].find_first_not_of("0123456789") !=
                                                                  std::string_view::npos)
        return fail("the data length " + canAscQuoted(tokens_[at + 3]) + " is not a count of 64 bytes or fewer");
    const size_t first = at + 4;
    // A classic remote frame written in this form has no data and the remote
    // flag (0x10) without the FD flag (0x1000) among its flags, two tokens
    // after the data; without flags, no data under a code above 0 is one.
    bool remote = length == 0 && *dlc != 0;
    const size_t flagsAt = first + static_cast<size_t>(length) + 2;
    if (flagsAt < tokens_.size()) {
        std::optional<uint64_t> flags = canAscNumber(tokens_[flagsAt], 16);
        if (flags)
            remote = length == 0 && (*flags & 0x10u) != 0 && (*flags & 0x1000u) == 0;
    }
    record_.typeCharacter = remote ? 'r' : 'd';
    if (remote) {
        record_.identifier |= canascid::kRemote;
        record_.length = static_cast<uint8_t>(std::min<uint64_t>(*dlc, 8));
        record_.isFrame = true;
        return;
    }
    record_.length = static_cast<uint8_t>(length);
    if (!data(first, static_cast<size_t>(length)))
        return;
    record_.isFrame = true;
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

bool parseCanAscHeader(std::string_view line, CanAscFormat& format)
{
    const std::vector<std::string_view> tokens = canAscTokens(line);
    if (tokens.size() < 2 || !canAscEqualNoCase(tokens[0], "base"))
        return false;
    CanAscFormat read = format;
    if (canAscEqualNoCase(tokens[1], "hex"))
        read.base = 16;
    else if (canAscEqualNoCase(tokens[1], "dec"))
        read.base = 10;
    else
        return false;
    read.relativeTimes = false;
    if (tokens.size() >= 4 && canAscEqualNoCase(tokens[2], "timestamps"))
        read.relativeTimes = canAscEqualNoCase(tokens[3], "relative");
    format = read;
    return true;
}

void parseCanAscLine(std::string_view line, uint64_t lineNumber, CanAscRecord& record, const CanAscFormat& format)
{
    record = CanAscRecord{};
    record.lineNumber = lineNumber;
    record.text.assign(line);

    if (line.starts_with("//")) {
        record.isComment = true;
        return;
    }
    CanAscLineParser(line, lineNumber, record, format).parse();
}

void CanAscLineReader::read(std::string_view line, uint64_t lineNumber, CanAscRecord& record)
{
    if (parseCanAscHeader(line, format_)) {
        parseCanAscLine(line, lineNumber, record, format_);
        return;
    }
    parseCanAscLine(line, lineNumber, record, format_);
    if (format_.relativeTimes && record.timed) {
        record.timestamp += lastTime_;
        lastTime_ = record.timestamp;
    }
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
    warnedThrough_ = 0;
    reader_.reset();
    clearBadLines();
}

void CanAscFile::rewind()
{
    stream_.clear();
    stream_.seekg(0);
    nextLine_ = 1;
    reader_.reset();
    clearBadLines();
}

void CanAscFile::clearBadLines()
{
    std::lock_guard lock(firstBadMutex_);
    badLines_.store(0);
    firstBad_.clear();
}

std::string CanAscFile::firstBadLine() const
{
    std::lock_guard lock(firstBadMutex_);
    return firstBad_;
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
    reader_.read(line_, nextLine_, record);
    if (cut && (record.isFrame || !record.error.empty() || record.timed)) {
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
            {
                std::lock_guard lock(firstBadMutex_);
                if (badLines_.load() == 0)
                    firstBad_ = record.error;
                badLines_.fetch_add(1);
            }
            if (record.lineNumber > warnedThrough_) {
                warnedThrough_ = record.lineNumber;
                logging::warning(fileName_, u": ", record.error);
            }
        }
    }
    return false;
}

} // namespace zarn
