#include <can/dbc/DbcReader.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include <boost/unordered/unordered_flat_map.hpp>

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

std::string unescape(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        if (++i >= raw.size())
            break;
        switch (raw[i]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        default: break; // dropped with its backslash
        }
    }
    return out;
}

// Escapes are translated only when the text holds an escaped quote;
// otherwise it is taken byte for byte.
bool read_quoted(cursor& c, std::string& out)
{
    out.clear();
    skip(c);
    if (!c.literal('"'))
        return false;
    const std::size_t start = c.pos;
    const std::size_t size = c.text.size();
    bool escaped_quote = false;
    std::size_t i = start;
    while (i < size && c.text[i] != '"') {
        if (c.text[i] == '\\') {
            escaped_quote = escaped_quote || (i + 1 < size && c.text[i + 1] == '"');
            i += 2;
        } else {
            ++i;
        }
    }
    const bool closed = i < size;
    const std::string_view raw = c.text.substr(start, std::min(i, size) - start);
    out = escaped_quote ? unescape(raw) : std::string(raw);
    c.pos = closed ? i + 1 : size;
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

// The message a DBC editor writes to hold the signals of no message.
constexpr std::string_view kIndependentSignalsName = "VECTOR__INDEPENDENT_SIG_MSG";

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
        if (pending_) {
            line = std::move(pending_->text);
            number = pending_->number;
            pending_.reset();
            return true;
        }
        if (!std::getline(in_, line))
            return false;
        number = ++line_count_;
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
        if (followed_by(line, 0, "CM_", false))
            return read_comment(statement(line, number, "the comment"));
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
        if (followed_by(line, 0, "VAL_", false))
            return value_table(statement(line, number, "the value table"));
        if (followed_by(line, 0, "BA_", true)) {
            attribute_value(statement(line, number, "the attribute value"));
            return;
        }
        if (followed_by(line, 0, "BA_DEF_DEF_", false)) {
            attribute_default(statement(line, number, "the attribute default"));
            return;
        }
        if (followed_by(line, 0, "BA_DEF_", false)) {
            attribute_definition_line(statement(line, number, "the attribute definition"));
            return;
        }
        // Not read, but taken to their ';' all the same, so that no line of
        // their lists is read as a statement of its own.
        if (followed_by(line, 0, "VAL_TABLE_", false) || followed_by(line, 0, "SG_MUL_VAL_", false))
            statement(line, number, nullptr);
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

    // Whether the text holds a ';' outside quotes from scan on; the scan and
    // the quote state carry over to the text's next line.
    static bool ends_at_semicolon(std::string_view text, std::size_t& scan, bool& in_quotes)
    {
        for (; scan < text.size(); ++scan) {
            const char c = text[scan];
            if (c == '"')
                in_quotes = !in_quotes;
            else if (in_quotes && c == '\\')
                ++scan;
            else if (!in_quotes && c == ';')
                return true;
        }
        return false;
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

    // A statement runs to its ';' outside quotes, over as many lines as it
    // takes: writers wrap a long value table or comment. One that lacks it,
    // or whose quote is never closed, ends before the next line that starts a
    // section: taken in, that line and all behind it up to the next ';' would
    // be lost. What is told of such an end names the statement (what); a
    // statement the reader skips anyway (null) is ended without a word.
    std::string_view statement(const std::string& first, uint32_t number, const char* what)
    {
        bool in_quotes = false;
        std::size_t scan = 0;
        // Most statements end on their line: no copy of it is taken.
        if (ends_at_semicolon(first, scan, in_quotes))
            return first;
        std::string& text = joined_;
        text = first;
        // Blank lines before the line it ends at are not the statement's.
        std::size_t kept = text.size();
        for (;;) {
            if (ends_at_semicolon(text, scan, in_quotes))
                return text;
            const char* missing = in_quotes ? "has no closing quote" : "has no ';'";
            std::string next;
            uint32_t next_number = 0;
            if (!next_line(next, next_number)) {
                if (what)
                    warn(number, std::string(what) + " " + missing + " before the end of the text");
                text.resize(kept);
                return text;
            }
            if (starts_section(next)) {
                if (what)
                    warn(number, std::string(what) + " " + missing + "; it ends before line " +
                                     std::to_string(next_number));
                pending_ = held_line{std::move(next), next_number};
                text.resize(kept);
                return text;
            }
            text += '\n';
            text += next;
            if (std::any_of(next.begin(), next.end(), [](char c) { return !is_space(c); }))
                kept = text.size();
        }
    }

    void read_comment(std::string_view text)
    {
        cursor c{text, 3};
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
        cursor c{line, 4};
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
        frame_->add_signal()->set_info(info);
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
        cursor c{line, 12};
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
        cursor c{line, 4};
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
        cursor c{line, 4};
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
        cursor c{line, 11};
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
        cursor c{line, 7};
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
    // The lines of the statement being read, when it takes more than one.
    std::string joined_;
    // The line a comment that ended early read ahead, to be read again.
    std::optional<held_line> pending_;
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
    const std::string_view text(bytes, size);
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
