#include <can/dbc/DbcReader.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <memory>
#include <string_view>
#include <system_error>

#include <boost/unordered/unordered_flat_map.hpp>

#include "zarn/base/String.h"
#include "zarn/base/Unicode.h"

namespace sdb::dbc {

namespace {

// The C locale's classes, whatever the process locale is.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alnum(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_punct(char c) { return c > 0x20 && c < 0x7F && !is_alnum(c); }
bool is_name_char(char c) { return !is_space(c) && (c == '_' || !is_punct(c)); }
bool is_real_char(char c) { return is_digit(c) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e'; }

// A position in the current line (or a comment's joined lines); reads never
// go past the end.
struct cursor {
    std::string_view text;
    std::size_t pos = 0;

    bool at_end() const { return pos >= text.size(); }
    char peek() const { return at_end() ? '\0' : text[pos]; }
    bool is(char c) const { return !at_end() && text[pos] == c; }
    bool literal(char c)
    {
        if (!is(c))
            return false;
        ++pos;
        return true;
    }
    bool literal(std::string_view word)
    {
        if (text.substr(pos, word.size()) != word)
            return false;
        pos += word.size();
        return true;
    }
};

// The cursor past a keyword that may end its line.
cursor after_keyword(std::string_view text, std::size_t length) { return {text, std::min(length, text.size())}; }

void skip(cursor& c)
{
    while (!c.at_end() && is_space(c.text[c.pos]))
        ++c.pos;
}

std::string read_name(cursor& c)
{
    const std::size_t start = c.pos;
    while (!c.at_end() && is_name_char(c.text[c.pos]))
        ++c.pos;
    return std::string(c.text.substr(start, c.pos - start));
}

// Decimal digits at the cursor, saturated rather than wrapped, so that a huge
// number never reads as a small one.
bool read_digits(cursor& c, uint64_t& value)
{
    if (c.at_end() || !is_digit(c.peek()))
        return false;
    uint64_t v = 0;
    constexpr uint64_t limit = std::numeric_limits<uint64_t>::max();
    while (!c.at_end() && is_digit(c.peek())) {
        const unsigned d = static_cast<unsigned>(c.peek() - '0');
        v = v > (limit - d) / 10 ? limit : v * 10 + d;
        ++c.pos;
    }
    value = v;
    return true;
}

// An optional sign and digits at the cursor, saturated to 64 signed bits.
bool read_signed_digits(cursor& c, int64_t& value)
{
    const std::size_t start = c.pos;
    const bool negative = c.is('-');
    if (c.is('-') || c.is('+'))
        ++c.pos;
    uint64_t magnitude = 0;
    if (!read_digits(c, magnitude)) {
        c.pos = start;
        return false;
    }
    constexpr uint64_t max = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (negative)
        value = magnitude > max ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
    else
        value = magnitude > max ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(magnitude);
    return true;
}

bool read_integer(cursor& c, int64_t& value)
{
    skip(c);
    return read_signed_digits(c, value);
}

// True when the decimal number (no sign) that from_chars found out of range
// is too large rather than too small.
bool overflows(std::string_view number)
{
    const std::size_t e = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, e);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string_view::npos)
        return false;
    int64_t magnitude = first < point ? static_cast<int64_t>(point - first - 1) : -static_cast<int64_t>(first - point);
    if (e != std::string_view::npos) {
        cursor exponent{number, e + 1};
        int64_t x = 0;
        if (read_signed_digits(exponent, x))
            magnitude = x > 0 && magnitude > std::numeric_limits<int64_t>::max() - x ? std::numeric_limits<int64_t>::max()
                        : x < 0 && magnitude < std::numeric_limits<int64_t>::min() - x
                            ? std::numeric_limits<int64_t>::min()
                            : magnitude + x;
    }
    return magnitude > 0;
}

// strtod's reading of the longest number at the start of the run, in the C
// locale: 0 when no number is there, infinity or 0 past the double's range.
double to_double(std::string_view run)
{
    bool negative = false;
    if (!run.empty() && (run[0] == '+' || run[0] == '-')) {
        negative = run[0] == '-';
        run.remove_prefix(1);
    }
    // from_chars takes a '-' of its own; strtod takes one sign only.
    if (run.empty() || run[0] == '+' || run[0] == '-')
        return 0.0;
    double d = 0.0;
    const auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), d, std::chars_format::general);
    if (ec == std::errc::invalid_argument)
        return 0.0;
    if (ec == std::errc::result_out_of_range)
        d = overflows(run.substr(0, static_cast<std::size_t>(end - run.data())))
                ? std::numeric_limits<double>::infinity()
                : 0.0;
    return negative ? -d : d;
}

// The cursor goes past the whole run, whatever part of it makes the number.
bool read_real(cursor& c, double& value)
{
    skip(c);
    const std::size_t start = c.pos;
    while (!c.at_end() && is_real_char(c.peek()))
        ++c.pos;
    if (c.pos == start)
        return false;
    value = to_double(c.text.substr(start, c.pos - start));
    return true;
}

// Blanks inside a line: whitespace other than the line feed.
bool is_blank(char c) { return c != '\n' && is_space(c); }

// Whether a statement ends at the position: blanks, ';', and nothing but
// blanks to the end of the line.
bool ends_statement_at(std::string_view text, std::size_t at)
{
    while (at < text.size() && is_blank(text[at]))
        ++at;
    if (at >= text.size() || text[at] != ';')
        return false;
    ++at;
    while (at < text.size() && is_blank(text[at]))
        ++at;
    return at == text.size() || text[at] == '\n';
}

// The quote that closes a quoted text, from a position inside it (past its
// opening quote), or npos. Backslashes are the text's own, as the writers
// put them there: a quote after one is a quote in the text ("say \"hi\""),
// unless it ends the statement, where the backslash ends the text
// ("C:\dbc\";).
std::size_t closing_quote(std::string_view text, std::size_t from)
{
    for (std::size_t at = text.find('"', from); at != std::string_view::npos; at = text.find('"', at + 1))
        if (text[at - 1] != '\\' || ends_statement_at(text, at + 1))
            return at;
    return std::string_view::npos;
}

// A quoted text's characters: a quote written after a backslash is a quote,
// every other character stays as written.
std::string unquote(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    for (std::size_t at = 0;;) {
        const std::size_t escaped = raw.find("\\\"", at);
        if (escaped == std::string_view::npos) {
            out.append(raw.substr(at));
            return out;
        }
        out.append(raw.substr(at, escaped - at));
        out += '"';
        at = escaped + 2;
    }
}

// False without an opening quote, or when the text ends before the closing
// one (the target then holds the text after the opening quote).
bool read_quoted(cursor& c, std::string& out)
{
    out.clear();
    skip(c);
    if (!c.literal('"'))
        return false;
    const std::size_t start = c.pos;
    const std::size_t close = closing_quote(c.text, start);
    const bool closed = close != std::string_view::npos;
    const std::size_t end = closed ? close : c.text.size();
    out = unquote(c.text.substr(start, end - start));
    c.pos = closed ? close + 1 : end;
    return closed;
}

// A number past a double's range that is the largest double as writers
// spell it with 15 digits (1.79769313486232E+308, just past it).
bool spells_largest_double(std::string_view run)
{
    if (!run.empty() && (run[0] == '+' || run[0] == '-'))
        run.remove_prefix(1);
    long double v = 0;
    const auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), v, std::chars_format::general);
    return ec == std::errc() && v <= static_cast<long double>(std::numeric_limits<double>::max()) * (1 + 1e-14L);
}

// A list of names, separated by ',' (a blank alone ends it).
std::vector<std::string> read_list(cursor& c)
{
    std::vector<std::string> names;
    for (;;) {
        std::string name = read_name(c);
        if (name.empty())
            break;
        names.push_back(std::move(name));
        skip(c);
        if (!c.literal(','))
            break;
        skip(c);
    }
    return names;
}

// The keyword at the start of the line (blanks before it allowed when
// indented is true), followed by whitespace, ':' or the line end.
bool starts_with_keyword(std::string_view line, std::string_view keyword, bool indented)
{
    std::size_t at = 0;
    if (indented)
        while (at < line.size() && is_space(line[at]))
            ++at;
    if (line.substr(at, keyword.size()) != keyword)
        return false;
    at += keyword.size();
    return at == line.size() || is_space(line[at]) || line[at] == ':';
}

// The DBC section keywords: a comment that lacks its ';' ends before a line
// that starts with one.
constexpr std::string_view kSectionKeywords[] = {
    "VERSION",     "NS_",          "NS_DESC_",        "BS_",          "BU_",            "BO_",
    "SG_",         "CM_",          "BA_DEF_",         "BA_DEF_DEF_",  "BA_",            "VAL_",
    "VAL_TABLE_",  "SIG_VALTYPE_", "BO_TX_BU_",       "EV_",          "EV_DATA_",       "ENVVAR_DATA_",
    "SGTYPE_",     "SGTYPE_VAL_",  "BA_DEF_SGTYPE_",  "BA_SGTYPE_",   "SIG_TYPE_REF_",  "SIG_GROUP_",
    "SG_MUL_VAL_", "BA_DEF_REL_",  "BA_DEF_DEF_REL_", "BA_REL_",      "CAT_DEF_",       "CAT_",
    "FILTER",      "SIGTYPE_VALTYPE_", "BU_SG_REL_",  "BU_EV_REL_",   "BU_BO_REL_",
};

bool starts_section(std::string_view line)
{
    for (std::string_view keyword : kSectionKeywords)
        if (starts_with_keyword(line, keyword, true))
            return true;
    return false;
}

enum : int32_t { kind_none = 0, kind_database = 1, kind_signal = 2, kind_frame = 3, kind_node = 4 };

// The statements read to their ';', by what each needs before it.
enum class statement_kind { comment, value_table, attribute_value, attribute_default, attribute_definition, list };

// The first words of a statement from the position on, at most most of
// them: a quoted text is one word, ',' parts words, ';' ends them.
std::vector<std::string_view> leading_words(std::string_view text, std::size_t at, std::size_t most)
{
    std::vector<std::string_view> words;
    while (words.size() < most) {
        while (at < text.size() && (is_space(text[at]) || text[at] == ','))
            ++at;
        if (at >= text.size() || text[at] == ';')
            break;
        std::size_t end = at + 1;
        if (text[at] == '"') {
            const std::size_t close = closing_quote(text, end);
            end = close == std::string_view::npos ? text.size() : close + 1;
        } else {
            while (end < text.size() && !is_space(text[end]) && text[end] != '"' && text[end] != ';' &&
                   text[end] != ',')
                ++end;
        }
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

bool is_object_keyword(std::string_view word) { return word == "BO_" || word == "SG_" || word == "BU_" || word == "EV_"; }

// Whether a statement that has not reached its ';' holds every part its
// keyword needs: a line after it that starts with a keyword is then a
// statement of its own, not the rest of this one.
bool is_whole(statement_kind kind, std::string_view text)
{
    switch (kind) {
    case statement_kind::comment: return text.find('"') != std::string_view::npos;
    case statement_kind::attribute_value: {
        // The name, the object (BO_ id, SG_ id name, BU_ or EV_ name) and the value.
        const std::vector<std::string_view> w = leading_words(text, 3, 5);
        std::size_t need = 2;
        if (w.size() >= 2 && is_object_keyword(w[1]))
            need = w[1] == "SG_" ? 5 : 4;
        return w.size() >= need;
    }
    case statement_kind::attribute_default: return leading_words(text, 11, 2).size() >= 2;
    case statement_kind::attribute_definition: {
        // The object, the name, the type and an INT, HEX or FLOAT range.
        const std::vector<std::string_view> w = leading_words(text, 7, 5);
        const std::size_t type = !w.empty() && is_object_keyword(w[0]) ? 2 : 1;
        if (w.size() <= type)
            return false;
        const bool ranged = w[type] == "INT" || w[type] == "HEX" || w[type] == "FLOAT";
        return w.size() >= type + (ranged ? 3 : 1);
    }
    case statement_kind::value_table:
    case statement_kind::list: break;
    }
    // Their continued lines hold numbers and quoted texts only.
    return true;
}

// A line of the text as the reader takes it: a text that is not UTF-8 was
// written in Windows-1252, as Windows DBC editors write it.
void decode_line(std::string& line)
{
    if (std::all_of(line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; }) ||
        zarn::utf8::isValid(line))
        return;
    const std::u16string wide = zarn::multiByteToWideN(zarn::kCodePageWindows1252, line.data(), line.size());
    line.clear();
    zarn::utf8::appendUtf8(line, wide);
}

// The message a DBC editor writes to hold the signals of no message.
constexpr std::string_view kIndependentSignalsName = "VECTOR__INDEPENDENT_SIG_MSG";

// The UTF-8 byte-order mark some editors write at the start of a file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";


} // namespace

// The state of one read.
class reader {
public:
    reader(database& db, std::istream& in, std::vector<warning>* warnings) : db_(db), in_(in), warnings_(warnings) {}

    void run()
    {
        std::string line;
        uint32_t number = 0;
        while (next_line(line, number))
            dispatch(line, number);
        apply_deferred();
    }

private:
    struct frame_record {
        std::string name;
        uint32_t id = 0;
        uint16_t dlc = 0;
        std::string transmitter;
    };
    struct value_type_record {
        std::string signal;
        uint32_t frame_id = 0;
        uint8_t type = 0;
    };
    struct value_table_record {
        std::string signal;
        uint32_t frame_id = 0;
        std::vector<value_description> values;
    };
    struct comment_record {
        int32_t kind = kind_none;
        int64_t frame_id = -1;
        std::string name;
        std::string text;
    };
    struct attribute_record {
        int32_t kind = kind_none;
        int64_t frame_id = -1;
        std::string name;
        std::string value;
        std::string node;
        std::string signal;
    };
    struct held_line {
        std::string text;
        uint32_t number = 0;
    };

    bool next_line(std::string& line, uint32_t& number)
    {
        if (!pending_.empty()) {
            line = std::move(pending_.front().text);
            number = pending_.front().number;
            pending_.pop_front();
            return true;
        }
        if (!std::getline(in_, line))
            return false;
        number = ++line_count_;
        if (number == 1 && line.starts_with(kByteOrderMark))
            line.erase(0, kByteOrderMark.size());
        decode_line(line);
        return true;
    }

    void warn(uint32_t line, std::string text)
    {
        if (warnings_)
            warnings_->push_back({line, std::move(text)});
    }

    void dispatch(const std::string& line, uint32_t number)
    {
        line_ = number;
        if (opens_statement(line, "CM_", false))
            return read_comment(statement(line, number, statement_kind::comment, "the comment"));
        if (line.starts_with("BU_:"))
            return node_list(line);
        if (line.starts_with("BS_:"))
            return; // the bus speed has no effect
        std::size_t indent = 0;
        while (indent < line.size() && is_space(line[indent]))
            ++indent;
        // Indented frame lines occur in real files; ignoring them would file
        // their signals under the frame before.
        if (followed_by(line, indent, "BO_", true))
            return frame_line(line, indent + 3);
        if (followed_by(line, indent, "SG_", true))
            return signal_line(line, indent + 4);
        if (followed_by(line, 0, "SIG_VALTYPE_", false) && signal_value_type(line))
            return;
        if (opens_statement(line, "VAL_", false))
            return value_table(statement(line, number, statement_kind::value_table, "the value table"));
        if (opens_statement(line, "BA_", true)) {
            attribute_value(statement(line, number, statement_kind::attribute_value, "the attribute value"));
            return;
        }
        if (opens_statement(line, "BA_DEF_DEF_", false)) {
            attribute_default(statement(line, number, statement_kind::attribute_default, "the attribute default"));
            return;
        }
        if (opens_statement(line, "BA_DEF_", false)) {
            attribute_definition_line(
                statement(line, number, statement_kind::attribute_definition, "the attribute definition"));
            return;
        }
        // Not read, but taken to their ';' all the same, so that no line of
        // their lists is read as a statement of its own.
        if (opens_statement(line, "VAL_TABLE_", false) || opens_statement(line, "SG_MUL_VAL_", false))
            statement(line, number, statement_kind::list, nullptr);
    }

    // A keyword of a statement read to its ';' at the line's start, then
    // whitespace (or ':' when allowed) or the line's end: the rest of the
    // statement may follow on the next lines.
    static bool opens_statement(std::string_view line, std::string_view keyword, bool colon)
    {
        return line == keyword || followed_by(line, 0, keyword, colon);
    }

    // The keyword at the position, then whitespace (or ':' when allowed).
    static bool followed_by(std::string_view line, std::size_t at, std::string_view keyword, bool colon)
    {
        if (line.substr(at, keyword.size()) != keyword || at + keyword.size() >= line.size())
            return false;
        const char next = line[at + keyword.size()];
        return is_space(next) || (colon && next == ':');
    }

    network& current_network()
    {
        if (!network_)
            network_ = db_.add_network();
        return *network_;
    }

    // A number that does not fit where the file puts it is refused with its
    // line: read as the nearest one that fits, it would be another number.
    [[noreturn]] void refuse(const cursor& c, std::size_t start, const char* what, const char* reason) const
    {
        throw narrow_cast_error("line " + std::to_string(line_) + ": " + what + " " +
                                    std::string(c.text.substr(start, std::min<std::size_t>(c.pos - start, 40))) + " " +
                                    reason,
                                line_);
    }

    // Decimal digits of at most bits bits; the fallback without a digit.
    uint64_t read_bounded(cursor& c, uint64_t fallback, unsigned bits, const char* what)
    {
        skip(c);
        const std::size_t start = c.pos;
        uint64_t v = 0;
        if (!read_digits(c, v))
            return fallback;
        if (v >> bits)
            refuse(c, start, what, bits == 16 ? "does not fit in 16 bits" : "does not fit in 32 bits");
        return v;
    }

    uint16_t read_u16(cursor& c, uint16_t fallback, const char* what)
    {
        return static_cast<uint16_t>(read_bounded(c, fallback, 16, what));
    }

    uint32_t read_u32(cursor& c, uint32_t fallback, const char* what)
    {
        return static_cast<uint32_t>(read_bounded(c, fallback, 32, what));
    }

    // A frame id where a sign may stand (comments, attribute values): a
    // negative one names no frame, one past 32 bits is refused.
    bool read_frame_id(cursor& c, int64_t& id)
    {
        skip(c);
        const std::size_t start = c.pos;
        if (!read_signed_digits(c, id))
            return false;
        if (id > static_cast<int64_t>(std::numeric_limits<uint32_t>::max()))
            refuse(c, start, "frame identifier", "does not fit in 32 bits");
        return true;
    }

    // A factor or offset past the range of a double would scale every value
    // to infinity.
    void read_finite(cursor& c, double& value, const char* what)
    {
        skip(c);
        const std::size_t start = c.pos;
        if (read_real(c, value) && std::isinf(value))
            refuse(c, start, what, "is out of the range of a number");
    }

    // A range limit past a double's range, as infinity, would give the
    // signal's range no end. The writers' spelling of the largest double is
    // that; a limit further past is taken as the largest double too, since
    // no value lies beyond it, and told of. A failed number keeps its value.
    void read_limit(cursor& c, double& value, const std::string& signal, const char* what)
    {
        skip(c);
        const std::size_t start = c.pos;
        if (!read_real(c, value) || !std::isinf(value))
            return;
        const std::string_view run = c.text.substr(start, c.pos - start);
        value = std::copysign(std::numeric_limits<double>::max(), value);
        if (spells_largest_double(run))
            return;
        char taken[32];
        std::snprintf(taken, sizeof taken, "%.17g", value);
        warn(line_, "signal " + signal + ": " + what + " " + std::string(run.substr(0, 40)) +
                        " is out of the range of a number; " + taken + " is taken");
    }

    // --- statements ---

    // How far the scan of a statement's text has come.
    struct scan_state {
        std::size_t at = 0;
        bool in_quotes = false;
    };
    enum class scan_end { more, semicolon, misplaced_close };

    // Scans on to a ';' outside quotes or the end of the text. checked: the
    // open quote took in a line that starts a section, so its close must be
    // followed by the statement's ';'; a quote followed by anything else is
    // one of those lines' own, and the text was never closed.
    static scan_end scan(std::string_view text, scan_state& s, bool checked)
    {
        while (s.at < text.size()) {
            if (s.in_quotes) {
                const std::size_t close = closing_quote(text, s.at);
                if (close == std::string_view::npos) {
                    s.at = text.size();
                    return scan_end::more;
                }
                s.in_quotes = false;
                s.at = close + 1;
                if (checked) {
                    std::size_t after = s.at;
                    while (after < text.size() && is_blank(text[after]))
                        ++after;
                    if (after >= text.size() || text[after] != ';')
                        return scan_end::misplaced_close;
                    checked = false;
                }
                continue;
            }
            // A loop of its own: find_first_of asks memchr once a character.
            std::size_t at = s.at;
            while (at < text.size() && text[at] != '"' && text[at] != ';')
                ++at;
            if (at == text.size()) {
                s.at = at;
                return scan_end::more;
            }
            s.at = at + 1;
            if (text[at] == ';')
                return scan_end::semicolon;
            s.in_quotes = true;
        }
        return scan_end::more;
    }

    // A statement runs to its ';' outside quotes, over as many lines as it
    // takes: writers wrap a long value table or comment. Inside quotes no
    // line is a keyword. Outside them, a line that starts with a keyword
    // goes on with the statement only while the statement lacks a part and
    // ends at a ';' before the next such line. One that lacks its ';', or
    // whose quote is never closed, ends before the first line after it that
    // starts a section: taken in, that line and all behind it up to the next
    // ';' would be lost. What is told of such an end names the statement
    // (what); a statement the reader skips anyway (null) ends without a word.
    std::string_view statement(const std::string& first, uint32_t number, statement_kind kind, const char* what)
    {
        scan_state s;
        // Most statements end on their line: no copy of it is taken.
        if (scan(first, s, false) == scan_end::semicolon)
            return first;
        std::string& text = joined_;
        text = first;
        taken_.clear();
        constexpr std::size_t none = std::numeric_limits<std::size_t>::max();
        // The first line that starts a section taken in while the statement
        // lacked a part, and the first one taken into the open quote.
        std::size_t tentative = none;
        std::size_t crossed = none;
        for (;;) {
            held_line next;
            if (!next_line(next.text, next.number)) {
                if (tentative != none || !s.in_quotes)
                    return end_early(number, what, "has no ';'", tentative, nullptr);
                return end_early(number, what, "has no closing quote", crossed, nullptr);
            }
            const bool section = starts_section(next.text);
            if (section && s.in_quotes && crossed == none)
                crossed = taken_.size();
            if (section && !s.in_quotes) {
                if (tentative != none || is_whole(kind, text))
                    return end_early(number, what, "has no ';'", tentative, &next);
                tentative = taken_.size();
            }
            taken_.push_back({text.size(), next.number});
            text += '\n';
            text += next.text;
            switch (scan(text, s, crossed != none)) {
            case scan_end::semicolon: return text;
            case scan_end::misplaced_close:
                if (tentative != none)
                    return end_early(number, what, "has no ';'", tentative, nullptr);
                return end_early(number, what, "has no closing quote", crossed, nullptr);
            case scan_end::more: break;
            }
        }
    }

    // The statement ends before its taken line cut (none: after the last
    // one), without the blank lines before it; those lines, and then the
    // line read after them (if any), are read again as lines of their own.
    std::string_view end_early(uint32_t number, const char* what, const char* missing, std::size_t cut,
                               held_line* after)
    {
        std::string& text = joined_;
        cut = std::min(cut, taken_.size());
        const auto line_end = [&](std::size_t i) { return i + 1 < taken_.size() ? taken_[i + 1].at : text.size(); };
        const uint32_t before = cut < taken_.size() ? taken_[cut].number : after ? after->number : 0;
        if (after)
            pending_.push_front(std::move(*after));
        for (std::size_t i = taken_.size(); i-- > cut;)
            pending_.push_front({text.substr(taken_[i].at + 1, line_end(i) - taken_[i].at - 1), taken_[i].number});
        std::size_t kept = cut;
        while (kept > 0 && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(taken_[kept - 1].at),
                                       text.begin() + static_cast<std::ptrdiff_t>(line_end(kept - 1)), is_space))
            --kept;
        text.resize(kept < taken_.size() ? taken_[kept].at : text.size());
        if (what)
            warn(number, std::string(what) + " " + missing +
                             (before ? "; it ends before line " + std::to_string(before) : " before the end of the text"));
        return text;
    }

    void read_comment(std::string_view text)
    {
        cursor c = after_keyword(text, 3);
        comment_record record;
        skip(c);
        const std::string word = read_name(c);
        if (word.empty()) {
            record.kind = kind_database;
        } else if (word == "SG_") {
            record.kind = kind_signal;
            read_frame_id(c, record.frame_id);
            skip(c);
            record.name = read_name(c);
        } else if (word == "BO_") {
            record.kind = kind_frame;
            read_frame_id(c, record.frame_id);
        } else if (word == "BU_") {
            record.kind = kind_node;
            skip(c);
            record.name = read_name(c);
        }
        skip(c);
        read_quoted(c, record.text);
        comments_.push_back(std::move(record));
    }

    // --- nodes, frames, signals ---

    void node_list(std::string_view line)
    {
        cursor c = after_keyword(line, 4);
        skip(c);
        current_network().set_node_names(read_list(c));
    }

    void frame_line(std::string_view line, std::size_t start)
    {
        cursor c{line, start};
        frame_record record;
        record.id = read_u32(c, 0, "frame identifier");
        skip(c);
        record.name = read_name(c);
        // "Msg : 8" loses its DLC and sender without this.
        skip(c);
        c.literal(':');
        record.dlc = read_u16(c, 0, "DLC");
        skip(c);
        record.transmitter = read_name(c);

        current_network();
        frame_ = nullptr;
        skipping_frame_ = true;
        // A DBC editor keeps the signals that belong to no message in a
        // message of this name: no one sends it, and read as a frame its
        // identifier (3221225472, past 29 bits) would be extended identifier 0
        // and push a real message of that identifier out.
        if (record.name == kIndependentSignalsName)
            return;
        // A second definition would be imported as a message of its own, and
        // every comment, value table and attribute of the identifier would go
        // to the first.
        const auto [first, added] = frame_lines_.try_emplace(bus_identity(record.id), line_);
        if (!added) {
            warn(line_, "message " + record.name + ": identifier " + std::to_string(record.id) +
                            " is defined again (first on line " + std::to_string(first->second) +
                            "); this definition and its signals are skipped");
            return;
        }
        // The bits past 29 are dropped from the identifier the message is
        // received by: say which one that is.
        if ((record.id & 0x7FFFFFFFu) > 0x1FFFFFFFu) {
            char taken[16];
            const bool extended = frame::is_extended(record.id);
            std::snprintf(taken, sizeof taken, extended ? "0x%08X" : "0x%03X", frame::identifier(record.id));
            warn(line_, "message " + record.name + ": identifier " + std::to_string(record.id) +
                            ((record.id & 0x80000000u) != 0 ? " does not fit in 29 bits after its extended flag (bit 31)"
                                                           : " does not fit in 29 bits") +
                            "; it is taken as the " + (extended ? "extended" : "standard") + " identifier " + taken);
        }
        skipping_frame_ = false;
        frame_ = network_->add_frame();
        frame_->set_name(record.name);
        frame_->set_id(record.id);
        frame_->set_dlc(record.dlc);
        frame_->set_transmitter(record.transmitter);
    }

    // The message an identifier names on the bus: an extended identifier may
    // be written with bit 31 or, past 11 bits, without it.
    static uint64_t bus_identity(uint32_t id)
    {
        return (frame::is_extended(id) ? uint64_t{1} << 32 : 0) | frame::identifier(id);
    }

    void signal_line(std::string_view line, std::size_t start)
    {
        if (!frame_) {
            // A skipped message's signals were told of with it.
            if (!skipping_frame_)
                warn(line_, "signal before any frame skipped");
            return;
        }
        cursor c{line, start};
        signal_info info;
        skip(c);
        info.name = read_name(c);
        skip(c);
        if (c.literal('M')) {
            info.multiplexer = true;
            skip(c);
        } else if (c.literal('m')) {
            info.multiplexed = true;
            info.multiplex_value = read_u32(c, info.multiplex_value, "multiplex value");
            // "m3M": multiplexed by one switch and itself a switch for others.
            if (c.literal('M'))
                info.multiplexer = true;
            skip(c);
        }
        c.literal(':');
        info.start_bit = read_u16(c, info.start_bit, "start bit");
        if (c.literal('|'))
            info.length = read_u16(c, info.length, "signal length");
        skip(c);
        if (c.literal('@')) {
            skip(c);
            uint64_t order = 0;
            read_digits(c, order);
            const char sign = c.peek();
            if (!c.at_end())
                ++c.pos;
            info.big_endian = order == 0;
            info.is_signed = sign == '-';
        }
        skip(c);
        if (c.literal('(')) {
            read_finite(c, info.factor, "factor");
            skip(c);
            c.literal(',');
            read_finite(c, info.offset, "offset");
            skip(c);
            c.literal(')');
            skip(c);
        }
        if (c.literal('[')) {
            read_limit(c, info.minimum, info.name, "minimum");
            skip(c);
            c.literal('|');
            read_limit(c, info.maximum, info.name, "maximum");
            skip(c);
            c.literal(']');
            skip(c);
        }
        read_quoted(c, info.unit);
        skip(c);
        info.receivers = read_list(c);
        frame_->add_signal()->set_info(std::move(info));
    }

    // --- deferred records ---

    // The frame id (0 when absent) and the signal name that start a line.
    void read_signal_key(cursor& c, uint32_t& frame_id, std::string& signal)
    {
        frame_id = read_u32(c, frame_id, "frame identifier");
        skip(c);
        signal = read_name(c);
        skip(c);
    }

    bool signal_value_type(std::string_view line)
    {
        cursor c = after_keyword(line, 12);
        value_type_record record;
        read_signal_key(c, record.frame_id, record.signal);
        if (!c.literal(':'))
            return false;
        skip(c);
        uint64_t n = 0;
        read_digits(c, n);
        record.type = n == 1 || n == 2 ? static_cast<uint8_t>(n) : 0;
        value_types_.push_back(std::move(record));
        return true;
    }

    void value_table(std::string_view line)
    {
        cursor c = after_keyword(line, 4);
        value_table_record record;
        read_signal_key(c, record.frame_id, record.signal);
        for (;;) {
            skip(c);
            int64_t v = 0;
            // A sign is read: a negative value would end the table.
            if (c.at_end() || !read_signed_digits(c, v))
                break;
            skip(c);
            if (!c.is('"'))
                break;
            std::string text;
            if (!read_quoted(c, text))
                break;
            record.values.push_back({static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))),
                                     std::move(text)});
            if (c.literal(';'))
                break;
        }
        value_tables_.push_back(std::move(record));
    }

    bool attribute_value(std::string_view line)
    {
        cursor c = after_keyword(line, 4);
        attribute_record record;
        if (!read_quoted(c, record.name))
            record.name.clear();
        skip(c);
        if (c.literal("BO_")) {
            record.kind = kind_frame;
            if (!read_frame_id(c, record.frame_id))
                return false;
            skip(c);
        } else if (c.literal("SG_")) {
            record.kind = kind_signal;
            if (!read_frame_id(c, record.frame_id)) {
                skip(c);
                record.node = read_name(c);
            }
            skip(c);
            record.signal = read_name(c);
            skip(c);
        } else if (c.literal("BU_")) {
            record.kind = kind_node;
            skip(c);
            record.node = read_name(c);
            if (record.node.empty())
                return false;
            skip(c);
        }
        if (c.is('"')) {
            read_quoted(c, record.value);
        } else {
            skip(c);
            const std::size_t start = c.pos;
            while (!c.at_end() && !is_space(c.peek()) && c.peek() != ';')
                ++c.pos;
            record.value = std::string(c.text.substr(start, c.pos - start));
        }
        if (!c.literal(';'))
            return false;
        if (record.name == "DBName")
            db_name_ = record.value;
        attributes_.push_back(std::move(record));
        return true;
    }

    bool attribute_default(std::string_view line)
    {
        cursor c = after_keyword(line, 11);
        std::string name;
        if (!read_quoted(c, name))
            return false;
        attribute_definition* definition = db_.find_attribute_definition(name);
        if (!definition)
            return false;
        value v;
        switch (definition->default_value.type) {
        case value_type::integer: {
            int64_t n = 0;
            if (!read_integer(c, n))
                return false;
            v = value::make_integer(n);
            break;
        }
        case value_type::floating: {
            double d = 0.0;
            if (!read_real(c, d))
                return false;
            v = value::make_floating(d);
            break;
        }
        case value_type::string: {
            std::string text;
            if (!read_quoted(c, text))
                return false;
            v = value::make_string(std::move(text));
            break;
        }
        case value_type::enumeration: {
            skip(c);
            std::string label = read_name(c);
            if (label.empty())
                return false;
            v = value::make_string(std::move(label));
            break;
        }
        }
        definition->default_value = std::move(v);
        return true;
    }

    bool attribute_definition_line(std::string_view line)
    {
        cursor c = after_keyword(line, 7);
        auto definition = std::make_unique<attribute_definition>();
        skip(c);
        if (c.literal("BO_"))
            definition->object_type = object_type::frame;
        else if (c.literal("SG_"))
            definition->object_type = object_type::signal;
        else if (c.literal("BU_"))
            definition->object_type = object_type::node;
        skip(c);
        if (!read_quoted(c, definition->name))
            return false;
        skip(c);
        const std::string type = read_name(c);
        if (type == "INT") {
            int64_t minimum = 0;
            int64_t maximum = 0;
            if (!read_integer(c, minimum) || !read_integer(c, maximum))
                return false;
            definition->default_value = value::make_integer(0);
            definition->range = {0, minimum, maximum};
        } else if (type == "FLOAT") {
            double minimum = 0.0;
            double maximum = 0.0;
            if (!read_real(c, minimum) || !read_real(c, maximum))
                return false;
            definition->default_value = value::make_floating(0.0);
            definition->range = {1, std::bit_cast<int64_t>(minimum), std::bit_cast<int64_t>(maximum)};
        } else if (type == "STRING") {
            definition->default_value = value::make_string({});
        } else if (type == "ENUM") {
            std::string label;
            while (read_quoted(c, label)) {
                definition->labels.push_back(label);
                if (!c.literal(','))
                    break;
            }
            definition->default_value = value::make_enumeration({}, 0);
        } else {
            return false;
        }
        db_.add_attribute_definition(std::move(definition));
        return true;
    }

    // --- after the last line ---

    static value convert(const attribute_definition& definition, const std::string& text)
    {
        cursor c{text, 0};
        switch (definition.default_value.type) {
        case value_type::floating: {
            double d = 0.0;
            read_real(c, d);
            return value::make_floating(d);
        }
        case value_type::enumeration: {
            int64_t index = -1;
            if (read_integer(c, index) && index >= 0 && index < static_cast<int64_t>(definition.labels.size()) &&
                index <= std::numeric_limits<int32_t>::max())
                return value::make_enumeration(definition.labels[static_cast<std::size_t>(index)], index);
            return value::make_string(text);
        }
        case value_type::string: return value::make_string(text);
        case value_type::integer: break;
        }
        int64_t n = 0;
        read_integer(c, n);
        return value::make_integer(n);
    }

    void apply_deferred()
    {
        if (network_)
            network_->set_name(db_name_);
        for (const value_type_record& r : value_types_)
            db_.set_signal_value_type(r.frame_id, r.signal, r.type);
        if (!network_)
            return;
        for (value_table_record& r : value_tables_)
            if (frame* f = network_->find_frame(r.frame_id))
                if (signal* s = f->find_signal(r.signal))
                    s->set_value_descriptions(std::move(r.values));
        for (const attribute_record& r : attributes_)
            apply_attribute(r);
        for (comment_record& r : comments_) {
            if (r.kind == kind_database) {
                db_.set_comment(std::move(r.text));
                continue;
            }
            if (r.kind == kind_node || r.frame_id < 0)
                continue;
            frame* f = network_->find_frame(static_cast<uint32_t>(r.frame_id));
            if (!f)
                continue;
            if (r.kind == kind_frame)
                f->set_comment(std::move(r.text));
            else if (r.kind == kind_signal)
                if (signal* s = f->find_signal(r.name))
                    s->set_comment(std::move(r.text));
        }
        take_long_names();
    }

    // A DBC name has at most 32 characters; writers keep a longer one in
    // these attributes and put a cut, numbered stand-in on the line. Last,
    // since every other record finds its object by the line's name.
    void take_long_names()
    {
        // Without their definitions no object holds such an attribute: the
        // walk over every frame and signal is spared.
        if (!db_.find_attribute_definition("SystemNodeLongSymbol") &&
            !db_.find_attribute_definition("SystemMessageLongSymbol") &&
            !db_.find_attribute_definition("SystemSignalLongSymbol"))
            return;
        const auto long_name = [](const AttributeValues& attributes, std::string_view attribute) -> const std::string* {
            const value* v = attributes.find(attribute);
            return v && v->type == value_type::string && !v->text.empty() ? &v->text : nullptr;
        };
        for (std::size_t n = 0; n < network_->node_count(); ++n)
            if (const std::string* name = long_name(network_->node_at(n)->attributes(), "SystemNodeLongSymbol"))
                network_->node_at(n)->set_name(*name);
        for (std::size_t i = 0; i < network_->frame_count(); ++i) {
            frame& f = *network_->frame_at(i);
            if (const std::string* name = long_name(f.attributes(), "SystemMessageLongSymbol"))
                f.set_name(*name);
            for (std::size_t k = 0; k < f.signal_count(); ++k)
                if (const std::string* name = long_name(f.signal_at(k)->attributes(), "SystemSignalLongSymbol"))
                    f.signal_at(k)->set_name(*name);
        }
    }

    void apply_attribute(const attribute_record& r)
    {
        const attribute_definition* definition = db_.find_attribute_definition(r.name);
        if (!definition)
            return;
        const value v = convert(*definition, r.value);
        const int32_t kind = r.kind != kind_none ? r.kind : static_cast<int32_t>(definition->object_type);
        frame* f = r.frame_id >= 0 ? network_->find_frame(static_cast<uint32_t>(r.frame_id)) : nullptr;
        switch (kind) {
        case kind_frame:
            if (f)
                f->attributes().set(definition, v);
            break;
        case kind_node:
            if (node* n = network_->find_node(r.node))
                n->attributes().set(definition, v);
            break;
        case kind_signal:
            if (signal* s = f ? f->find_signal(r.signal) : network_->find_signal(r.signal))
                s->attributes().set(definition, v);
            break;
        case kind_none: db_.attributes().set(definition, v); break;
        default: break;
        }
    }

    database& db_;
    std::istream& in_;
    std::vector<warning>* warnings_;
    network* network_ = nullptr;
    frame* frame_ = nullptr;
    // The latest frame line was skipped: its signal lines go with it.
    bool skipping_frame_ = false;
    // The line of each message's definition, by the message's identity on
    // the bus.
    boost::unordered_flat_map<uint64_t, uint32_t> frame_lines_;
    std::string db_name_;
    uint32_t line_count_ = 0;
    uint32_t line_ = 0;
    // The lines of the statement being read, when it takes more than one,
    // and where each line after its first begins (at its '\n').
    std::string joined_;
    struct taken_line {
        std::size_t at = 0;
        uint32_t number = 0;
    };
    std::vector<taken_line> taken_;
    // The lines a statement that ended early read ahead, to be read again.
    std::deque<held_line> pending_;
    // In blocks: a list that grows never moves the records it holds.
    std::deque<value_type_record> value_types_;
    std::deque<value_table_record> value_tables_;
    std::deque<comment_record> comments_;
    std::deque<attribute_record> attributes_;
};

bool parse(database& db, std::istream& in, std::vector<warning>* warnings)
{
    if (in.fail())
        return false;
    reader(db, in, warnings).run();
    return true;
}

bool parse(database& db, const char* bytes, uint32_t size, std::vector<warning>* warnings)
{
    imemstream in(bytes, size);
    return parse(db, in, warnings);
}

uint32_t foreign_line(const char* bytes, std::size_t size)
{
    std::string_view text(bytes, size);
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    uint32_t first = 0;
    uint32_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string_view line = text.substr(at, end - at);
        ++number;
        if (starts_section(line))
            return 0;
        if (first == 0 && std::any_of(line.begin(), line.end(), [](char c) { return !is_space(c); }))
            first = number;
        at = end + 1;
    }
    return first;
}

} // namespace sdb::dbc
