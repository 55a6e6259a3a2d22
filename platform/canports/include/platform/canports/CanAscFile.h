#pragma once
// Reader of ASCII CAN log files (".asc"): one record per line, frame lines
// turned into identifier, direction, length and data.

#include <atomic>
#include <cstdint>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "zarn/base/String.h"

namespace zarn {

// Identifier bits beside the 29 identifier bits of a record.
namespace canascid {
inline constexpr uint32_t kExtended = 1u << 29;
inline constexpr uint32_t kRemote = 1u << 30;
inline constexpr uint32_t kIdentifierMask = 0x1FFFFFFFu;
} // namespace canascid

struct CanAscRecord {
    uint64_t timestamp = 0;   // microseconds
    uint64_t lineNumber = 0;  // counted from 1
    uint8_t channel = 0;
    // 11 bits, or 29 bits with kExtended set; kRemote marks a remote frame.
    uint32_t identifier = 0;
    std::vector<uint8_t> data;
    uint8_t typeCharacter = 0;
    uint8_t length = 0;
    bool received = false;
    bool sent = false;
    bool isFrame = false;
    bool isComment = false;
    // The line starts with a time: a frame or another event of the log.
    bool timed = false;
    std::string text;
    // Why a line shaped as a frame ("... Rx ..." or "... Tx ...") could not be
    // read, with its line number; empty for every other line.
    std::string error;
};

// The text before the first of the delimiter bytes; the view goes on after
// it. Without a delimiter the whole view is the token and the view ends empty.
std::string_view splitAtAny(std::string_view& view, std::string_view delimiters);

// The token before the next space or tab read as an unsigned number in the
// base (at most 63 characters, at least one digit). A value above the maximum
// is refused rather than cut to its low bits. On success the view moves past
// the token and its blanks; on failure it stays where it was.
bool parseIntToken(std::string_view& view, int base, uint64_t& value, uint64_t maximum = UINT64_MAX);

// What a file's header says about the lines after it.
struct CanAscFormat {
    // "base hex" or "base dec": the base of identifiers, lengths and data bytes.
    int base = 16;
    // "timestamps relative": each time counts from the event before it.
    bool relativeTimes = false;
};

// A header line ("base dec  timestamps absolute") read into the format; any
// other line leaves it as it was and gives false.
bool parseCanAscHeader(std::string_view line, CanAscFormat& format);

// Reads one line (without its line end) into a record; the record is cleared
// first and given the line number. Times are taken as written.
void parseCanAscLine(std::string_view line, uint64_t lineNumber, CanAscRecord& record,
                     const CanAscFormat& format = {});

// The lines of one file in order: a header line sets the format of the lines
// after it, and relative times are added up to times from the start.
class CanAscLineReader {
public:
    void read(std::string_view line, uint64_t lineNumber, CanAscRecord& record);
    void reset() { *this = CanAscLineReader(); }
    const CanAscFormat& format() const noexcept { return format_; }

private:
    CanAscFormat format_;
    uint64_t lastTime_ = 0;
};

class CanAscFile {
public:
    CanAscFile() = default;
    CanAscFile(const CanAscFile&) = delete;
    CanAscFile& operator=(const CanAscFile&) = delete;

    // Throws Exception "Failed to open file: <name>".
    void open(const String& fileName);
    void rewind();
    // False at the end of the file.
    bool readRecord(CanAscRecord& record);
    // Skips lines until a frame line; a line shaped as a frame that does not
    // read is counted and, the first time it is met, logged as a warning with
    // its line number. False at the end of the file.
    bool readFrame(CanAscRecord& record);

    const String& fileName() const noexcept { return fileName_; }
    uint64_t nextLineNumber() const noexcept { return nextLine_; }
    // The lines shaped as frames that did not read since the file was opened
    // or rewound, and why the first of them did not ("Line 10: ..."). Safe to
    // ask from another thread than the one reading.
    uint64_t badLineCount() const noexcept { return badLines_.load(); }
    std::string firstBadLine() const;

private:
    void clearBadLines();

    String fileName_;
    std::ifstream stream_;
    std::string line_;
    CanAscLineReader reader_;
    uint64_t nextLine_ = 0;
    // Lines up to this one have been warned of: a rewound file is not told twice.
    uint64_t warnedThrough_ = 0;
    std::atomic<uint64_t> badLines_{0};
    mutable std::mutex firstBadMutex_;
    std::string firstBad_;
};

} // namespace zarn
