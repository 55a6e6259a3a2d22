#pragma once
// Reader of ASCII CAN log files (".asc"): one record per line, frame lines
// turned into identifier, direction, length and data.

#include <cstdint>
#include <fstream>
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

// Reads one line (without its line end) into a record; the record is cleared
// first and given the line number.
void parseCanAscLine(std::string_view line, uint64_t lineNumber, CanAscRecord& record);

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
    // read is logged as a warning with its line number and counted. False at
    // the end of the file.
    bool readFrame(CanAscRecord& record);

    const String& fileName() const noexcept { return fileName_; }
    uint64_t nextLineNumber() const noexcept { return nextLine_; }
    uint64_t badLineCount() const noexcept { return badLines_; }

private:
    String fileName_;
    std::ifstream stream_;
    std::string line_;
    uint64_t nextLine_ = 0;
    uint64_t badLines_ = 0;
};

} // namespace zarn
