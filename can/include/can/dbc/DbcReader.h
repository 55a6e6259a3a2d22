#pragma once
// The DBC reader: a DBC text (from a stream or from bytes in memory) into an
// sdb::database. Lenient: it reads the subset of DBC the program uses, skips
// every other line and reads a malformed line as far as it goes. Numbers are
// read in the C locale whatever the process locale is.

#include <can/dbc/Database.h>

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace sdb {

// A number that does not fit where the file puts it (a start bit, a signal
// length or a DLC of 65536 or more). The text names the line and the value.
class narrow_cast_error : public std::runtime_error {
public:
    explicit narrow_cast_error(const std::string& text, uint32_t line = 0) : std::runtime_error(text), line_(line) {}
    // 1-based; 0 when not known.
    uint32_t line() const noexcept { return line_; }

private:
    uint32_t line_;
};

namespace dbc {

// A get area over the caller's bytes; nothing is copied, so the bytes must
// outlive the read.
class membuf : public std::basic_streambuf<char> {
public:
    membuf(const char* begin, std::size_t size)
    {
        char* first = const_cast<char*>(begin);
        setg(first, first, first + size);
    }
};

// The buffer is a base before the stream, so it exists when the stream is made.
class imemstream : private membuf, public std::basic_istream<char> {
public:
    imemstream(const char* begin, std::size_t size)
        : membuf(begin, size), std::basic_istream<char>(static_cast<std::basic_streambuf<char>*>(this))
    {
    }
};

// Something the reader mended or skipped on a line, for the log.
struct warning {
    uint32_t line = 0;
    std::string text;
};

// Texts come out in UTF-8: a line that is not UTF-8 is read as Windows-1252,
// and a UTF-8 byte-order mark before the first line is skipped. Inside
// quotes backslashes are the text's own; a quote after one is a quote of the
// text unless it ends the statement. The message that DBC editors keep the
// signals of no message in (VECTOR__INDEPENDENT_SIG_MSG) is left out.
//
// False when the stream is already failed (the database untouched). Throws
// narrow_cast_error for a number that does not fit (a frame identifier or a
// multiplex value past 32 bits, a start bit, length or DLC past 16, a factor
// or offset past a double's range); the database then keeps what the earlier
// lines built. A fresh database is expected. A statement that ends with ';'
// runs to it over as many lines as it takes (a line that starts with a
// keyword goes on with it while inside quotes, or while the statement lacks
// a part and reaches its ';' before the next such line); warnings, when
// given, collect what was mended or skipped, by line: a statement without
// its ';' or its closing quote ends before the next line that starts a
// section (or at the end of the text); a signal line before any frame line
// is skipped; a second message of an identifier is skipped with its
// signals; an identifier past 29 bits and a range limit past a double's
// range are kept as what they are taken as. Frames, signals and nodes with a
// long-name attribute take that name.
bool parse(database& db, std::istream& in, std::vector<warning>* warnings = nullptr);
bool parse(database& db, const char* bytes, uint32_t size, std::vector<warning>* warnings = nullptr);

// For a text that is no DBC text (no line starts a DBC section): the number
// of its first line that is not blank. 0 when a line starts a section or
// every line is blank.
uint32_t foreign_line(const char* bytes, std::size_t size);

} // namespace dbc
} // namespace sdb
