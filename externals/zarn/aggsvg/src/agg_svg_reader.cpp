// The SVG reader stays whole: its element handlers share the parse state and
// the attribute table, and splitting them would widen that state to a header.

#include "agg_svg_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <utility>
#include <vector>

#include "agg_rounded_rect.h"
#include "PushTokenizer.h"

namespace agg::svg {

namespace {

// One entry of the colour table below. The name field holds 21 characters and a terminator, and
// the longest keyword, lightgoldenrodyellow, has 20. parse_color takes the field's size as its
// limit, so a longer keyword needs a wider field here and nothing else.
struct named_color {
    char name[22];
    int8u r, g, b, a;
};

// The colour keywords of SVG 1.1, sorted by name for the binary search.
constexpr named_color colors[] = {
    {"aliceblue", 240, 248, 255, 255},
    {"antiquewhite", 250, 235, 215, 255},
    {"aqua", 0, 255, 255, 255},
    {"aquamarine", 127, 255, 212, 255},
    {"azure", 240, 255, 255, 255},
    {"beige", 245, 245, 220, 255},
    {"bisque", 255, 228, 196, 255},
    {"black", 0, 0, 0, 255},
    {"blanchedalmond", 255, 235, 205, 255},
    {"blue", 0, 0, 255, 255},
    {"blueviolet", 138, 43, 226, 255},
    {"brown", 165, 42, 42, 255},
    {"burlywood", 222, 184, 135, 255},
    {"cadetblue", 95, 158, 160, 255},
    {"chartreuse", 127, 255, 0, 255},
    {"chocolate", 210, 105, 30, 255},
    {"coral", 255, 127, 80, 255},
    {"cornflowerblue", 100, 149, 237, 255},
    {"cornsilk", 255, 248, 220, 255},
    {"crimson", 220, 20, 60, 255},
    {"cyan", 0, 255, 255, 255},
    {"darkblue", 0, 0, 139, 255},
    {"darkcyan", 0, 139, 139, 255},
    {"darkgoldenrod", 184, 134, 11, 255},
    {"darkgray", 169, 169, 169, 255},
    {"darkgreen", 0, 100, 0, 255},
    {"darkgrey", 169, 169, 169, 255},
    {"darkkhaki", 189, 183, 107, 255},
    {"darkmagenta", 139, 0, 139, 255},
    {"darkolivegreen", 85, 107, 47, 255},
    {"darkorange", 255, 140, 0, 255},
    {"darkorchid", 153, 50, 204, 255},
    {"darkred", 139, 0, 0, 255},
    {"darksalmon", 233, 150, 122, 255},
    {"darkseagreen", 143, 188, 143, 255},
    {"darkslateblue", 72, 61, 139, 255},
    {"darkslategray", 47, 79, 79, 255},
    {"darkslategrey", 47, 79, 79, 255},
    {"darkturquoise", 0, 206, 209, 255},
    {"darkviolet", 148, 0, 211, 255},
    {"deeppink", 255, 20, 147, 255},
    {"deepskyblue", 0, 191, 255, 255},
    {"dimgray", 105, 105, 105, 255},
    {"dimgrey", 105, 105, 105, 255},
    {"dodgerblue", 30, 144, 255, 255},
    {"firebrick", 178, 34, 34, 255},
    {"floralwhite", 255, 250, 240, 255},
    {"forestgreen", 34, 139, 34, 255},
    {"fuchsia", 255, 0, 255, 255},
    {"gainsboro", 220, 220, 220, 255},
    {"ghostwhite", 248, 248, 255, 255},
    {"gold", 255, 215, 0, 255},
    {"goldenrod", 218, 165, 32, 255},
    {"gray", 128, 128, 128, 255},
    {"green", 0, 128, 0, 255},
    {"greenyellow", 173, 255, 47, 255},
    {"grey", 128, 128, 128, 255},
    {"honeydew", 240, 255, 240, 255},
    {"hotpink", 255, 105, 180, 255},
    {"indianred", 205, 92, 92, 255},
    {"indigo", 75, 0, 130, 255},
    {"ivory", 255, 255, 240, 255},
    {"khaki", 240, 230, 140, 255},
    {"lavender", 230, 230, 250, 255},
    {"lavenderblush", 255, 240, 245, 255},
    {"lawngreen", 124, 252, 0, 255},
    {"lemonchiffon", 255, 250, 205, 255},
    {"lightblue", 173, 216, 230, 255},
    {"lightcoral", 240, 128, 128, 255},
    {"lightcyan", 224, 255, 255, 255},
    {"lightgoldenrodyellow", 250, 250, 210, 255},
    {"lightgray", 211, 211, 211, 255},
    {"lightgreen", 144, 238, 144, 255},
    {"lightgrey", 211, 211, 211, 255},
    {"lightpink", 255, 182, 193, 255},
    {"lightsalmon", 255, 160, 122, 255},
    {"lightseagreen", 32, 178, 170, 255},
    {"lightskyblue", 135, 206, 250, 255},
    {"lightslategray", 119, 136, 153, 255},
    {"lightslategrey", 119, 136, 153, 255},
    {"lightsteelblue", 176, 196, 222, 255},
    {"lightyellow", 255, 255, 224, 255},
    {"lime", 0, 255, 0, 255},
    {"limegreen", 50, 205, 50, 255},
    {"linen", 250, 240, 230, 255},
    {"magenta", 255, 0, 255, 255},
    {"maroon", 128, 0, 0, 255},
    {"mediumaquamarine", 102, 205, 170, 255},
    {"mediumblue", 0, 0, 205, 255},
    {"mediumorchid", 186, 85, 211, 255},
    {"mediumpurple", 147, 112, 219, 255},
    {"mediumseagreen", 60, 179, 113, 255},
    {"mediumslateblue", 123, 104, 238, 255},
    {"mediumspringgreen", 0, 250, 154, 255},
    {"mediumturquoise", 72, 209, 204, 255},
    {"mediumvioletred", 199, 21, 133, 255},
    {"midnightblue", 25, 25, 112, 255},
    {"mintcream", 245, 255, 250, 255},
    {"mistyrose", 255, 228, 225, 255},
    {"moccasin", 255, 228, 181, 255},
    {"navajowhite", 255, 222, 173, 255},
    {"navy", 0, 0, 128, 255},
    {"oldlace", 253, 245, 230, 255},
    {"olive", 128, 128, 0, 255},
    {"olivedrab", 107, 142, 35, 255},
    {"orange", 255, 165, 0, 255},
    {"orangered", 255, 69, 0, 255},
    {"orchid", 218, 112, 214, 255},
    {"palegoldenrod", 238, 232, 170, 255},
    {"palegreen", 152, 251, 152, 255},
    {"paleturquoise", 175, 238, 238, 255},
    {"palevioletred", 219, 112, 147, 255},
    {"papayawhip", 255, 239, 213, 255},
    {"peachpuff", 255, 218, 185, 255},
    {"peru", 205, 133, 63, 255},
    {"pink", 255, 192, 203, 255},
    {"plum", 221, 160, 221, 255},
    {"powderblue", 176, 224, 230, 255},
    {"purple", 128, 0, 128, 255},
    {"red", 255, 0, 0, 255},
    {"rosybrown", 188, 143, 143, 255},
    {"royalblue", 65, 105, 225, 255},
    {"saddlebrown", 139, 69, 19, 255},
    {"salmon", 250, 128, 114, 255},
    {"sandybrown", 244, 164, 96, 255},
    {"seagreen", 46, 139, 87, 255},
    {"seashell", 255, 245, 238, 255},
    {"sienna", 160, 82, 45, 255},
    {"silver", 192, 192, 192, 255},
    {"skyblue", 135, 206, 235, 255},
    {"slateblue", 106, 90, 205, 255},
    {"slategray", 112, 128, 144, 255},
    {"slategrey", 112, 128, 144, 255},
    {"snow", 255, 250, 250, 255},
    {"springgreen", 0, 255, 127, 255},
    {"steelblue", 70, 130, 180, 255},
    {"tan", 210, 180, 140, 255},
    {"teal", 0, 128, 128, 255},
    {"thistle", 216, 191, 216, 255},
    {"tomato", 255, 99, 71, 255},
    {"turquoise", 64, 224, 208, 255},
    {"violet", 238, 130, 238, 255},
    {"wheat", 245, 222, 179, 255},
    {"white", 255, 255, 255, 255},
    {"whitesmoke", 245, 245, 245, 255},
    {"yellow", 255, 255, 0, 255},
    {"yellowgreen", 154, 205, 50, 255},
    {"zzzzzzzzzzz", 0, 0, 0, 0},
};

// Every error of this reader leaves through here as svg_error and never comes back to the caller,
// so code after a call may rely on the checked condition. The format attribute lets the compiler
// check the arguments against the format string.
[[noreturn]] void fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

void fail(const char* format, ...)
{
    // A message longer than 511 characters is cut, and vsnprintf still terminates it.
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    throw svg_error(message);
}

// The C library reads and writes numbers in the C locale on this thread while
// one lives: the path tokenizer reads them with atof, whatever locale the
// program runs in.
class c_numbers {
public:
    // uselocale switches the calling thread alone and returns the locale that was in force, which
    // the destructor puts back. Instances may nest, as when parse holds one and parse_color makes
    // another: each restores what it found.
    c_numbers()
    {
        // Made once, on first use, and kept for the life of the process, so a guard costs no more
        // than two locale switches.
        static const locale_t c = ::newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
        // If the locale could not be made, previous_ stays zero, nothing is switched and the
        // destructor has nothing to restore.
        if (c != locale_t(0))
            previous_ = ::uselocale(c);
    }
    ~c_numbers()
    {
        if (previous_ != locale_t(0))
            ::uselocale(previous_);
    }
    // A copy would restore the previous locale a second time, possibly after another guard has
    // changed it.
    c_numbers(const c_numbers&) = delete;
    c_numbers& operator=(const c_numbers&) = delete;

private:
    locale_t previous_ = locale_t(0);
};

// Runs f, turning the path renderer's exceptions into svg_error.
template <typename F>
void renderer_call(F&& f)
{
    // Callers of the reader thus see a single error type for both bad attributes and bad paths.
    // Errors of other types pass through unchanged.
    try {
        f();
    } catch (const exception& e) {
        // The message may be null, and svg_error then gets a general text in its place.
        throw svg_error(e.msg() != nullptr ? e.msg() : "SVG path renderer error");
    }
}

// NaN and the infinities fail as well, since strtod and atof can return them for words such as
// "nan" or for huge exponents. The limit itself is still in range.
bool in_range(double v) { return std::isfinite(v) && std::fabs(v) <= svg_reader::max_magnitude; }

void check_number(double v, std::string_view text)
{
    // The text is a view without a terminator, so its length goes to the format explicitly, cut to
    // 64 bytes to keep the message short.
    if (!in_range(v))
        fail("parse_number: Number out of range '%.*s'", int(std::min<size_t>(text.size(), 64)), text.data());
}

void check_transform(const trans_affine& m)
{
    // Factors that are each in range can still have a product that is not, so the composed matrix
    // is checked, not just the numbers it came from.
    for (double v : {m.sx, m.shy, m.shx, m.sy, m.tx, m.ty})
        if (!in_range(v))
            fail("parse_transform: Transform out of range");
}

// A fixed set of characters, unlike the C library's isspace, which depends on the locale and must
// not be given a negative char.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The value of a hexadecimal digit in either case, or -1, which callers use to find the end of the
// digits.
int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Maps 0..1 to 0..255, rounding to the nearest byte: 0.5 gives 127.5 + 0.5, so 128. Values outside
// the range become 0 or 255.
int8u colour_byte(double v) { return int8u(std::floor(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5)); }

// AGG's rgba8::opacity turns a value above 1 into the byte 1, not 255: every
// opacity is clamped before it gets there.
double opacity(double v) { return std::clamp(v, 0.0, 1.0); }

// Reads count components, 3 for rgb and 4 for rgba, into the range 0..1 and turns them into bytes
// at the end. For "rgb(100%, 0, 51)" the values are 1, 0 and 51 / 255 = 0.2, which give 255, 0,
// 51. The caller has already matched the opening bracket.
rgba8 parse_functional_color(std::string_view s, unsigned count)
{
    // Components that are missing keep these values: black, and opaque for the alpha.
    double values[4] = {0, 0, 0, 1};
    // strtod needs a terminated string, which a view into the document is not.
    const std::string text(s);
    const char* p = text.c_str() + text.find('(') + 1;
    for (unsigned i = 0; i < count; ++i) {
        bool negative = false;
        // Skips brackets, commas and blanks up to the next digit. The flag is set anew for each
        // skipped character, so just the one directly before the digit counts: "-5" is negative,
        // "- 5" is not.
        while (*p != 0 && !(*p >= '0' && *p <= '9')) {
            negative = *p == '-';
            ++p;
        }
        if (*p == 0)
            break;
        char* end = nullptr;
        // A minus sign right before the digits makes the component negative,
        // which then clamps to 0 like every value out of range.
        double v = std::strtod(p, &end);
        if (negative)
            v = -v;
        p = end;
        // A percentage is scaled the same way for each component. Without the sign, colour
        // components run to 255 and are divided by it, while the fourth, the alpha, is already
        // between 0 and 1.
        if (*p == '%') {
            v *= 0.01;
            ++p;
        } else if (i < 3) {
            v /= 255.0;
        }
        values[i] = v;
    }
    return rgba8(colour_byte(values[0]), colour_byte(values[1]), colour_byte(values[2]), colour_byte(values[3]));
}

// The length of the number at data[at] by SVG's grammar: a sign, digits with
// at most one point, then an exponent with a sign of its own when digits
// follow its 'e'; 0 when no number starts there.
size_t path_number_length(std::string_view data, size_t at)
{
    // Both tests check the bounds first, so the scan may run up to the end of the data without a
    // terminator.
    const auto digit = [data](size_t k) { return k < data.size() && data[k] >= '0' && data[k] <= '9'; };
    const auto sign = [data](size_t k) { return k < data.size() && (data[k] == '+' || data[k] == '-'); };
    size_t i = at;
    if (sign(i))
        ++i;
    // Digits on both sides of the point are counted together, so ".5" and "5." are numbers while
    // "." or a sign alone gives 0.
    size_t digits = 0;
    for (; digit(i); ++i)
        ++digits;
    // One point is taken at most: in "1.5.5" the length is 3, and the next call starts at ".5".
    if (i < data.size() && data[i] == '.')
        for (++i; digit(i); ++i)
            ++digits;
    if (digits == 0)
        return 0;
    // The exponent belongs to the number if a digit follows. "2e-3" has length 4, but in "2em" the
    // length is 1 and the 'e' stays for the caller.
    if (i < data.size() && (data[i] == 'e' || data[i] == 'E')) {
        size_t k = i + 1;
        if (sign(k))
            ++k;
        if (digit(k)) {
            while (digit(k))
                ++k;
            i = k;
        }
    }
    return i - at;
}

// "(" to ")" of a transform function: the numbers between, at most max_count.
unsigned transform_arguments(std::string_view text, size_t& at, double* args, unsigned max_count)
{
    // The search starts at the function's name, where at stands on entry. On return at is on the
    // closing bracket, from which the caller goes on.
    const size_t open = text.find('(', at);
    if (open == std::string_view::npos)
        fail("parse_transform_args: Invalid syntax");
    const size_t close = text.find(')', open);
    if (close == std::string_view::npos)
        fail("parse_transform_args: Invalid syntax");
    static constexpr std::string_view numeric = "0123456789+-.eE";
    // Cut before the closing bracket but counted from the start of text, so p is a valid index in
    // both views and no number reaches past the bracket.
    const std::string_view inside = text.substr(0, close);
    unsigned count = 0;
    size_t p = open;
    while (p < close) {
        // Whatever cannot be part of a number separates numbers, including the opening bracket
        // itself, where p starts.
        if (numeric.find(text[p]) == std::string_view::npos) {
            ++p;
            continue;
        }
        // Checked before the store, since args has room for no more than the caller allowed.
        if (count >= max_count)
            fail("parse_transform_args: Too many arguments");
        // Cut by SVG's grammar: "1-5" is two numbers, "1e-5" one.
        const size_t length = path_number_length(inside, p);
        // Reached by characters that look numeric but start no number, such as a lone "-" or "e".
        // Going on would leave p in place for ever.
        if (length == 0)
            fail("parse_transform_args: Invalid number");
        const std::string number(text.substr(p, length));
        args[count] = std::strtod(number.c_str(), nullptr);
        check_number(args[count], number);
        ++count;
        p += length;
    }
    at = close;
    // Entries of args beyond the count keep what the caller put there, which parse_transform uses
    // for its defaults.
    return count;
}

// Numbers written into path data for AGG's tokenizer, which reads no
// exponent sign: plain decimals, tiny ones cut to a fixed precision.
void append_path_number(std::string& out, double v)
{
    // The first form is the shortest decimal that reads back as the same value: 1e-5 becomes
    // 0.00001. A value such as 1e-100 would need 102 characters, does not fit, and is written with
    // 40 decimals instead, here as zero.
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    if (error != std::errc())
        end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 40).ptr;
    // The blanks on both sides keep the number apart from its neighbours, as a rewritten value may
    // no longer begin with the sign that separated it.
    out += ' ';
    out.append(buffer, end);
    out += ' ';
}

// How many numbers one segment of a path command takes; 0 for Z and unknowns.
size_t path_arity(char command)
{
    // Except for H and V, the last two numbers of a segment are its end point. spell_out_path
    // relies on this to follow the current point, so a new command must keep to it or be handled
    // there.
    switch (command) {
    case 'M': case 'm': case 'L': case 'l': case 'T': case 't': return 2;
    case 'H': case 'h': case 'V': case 'v': return 1;
    case 'S': case 's': case 'Q': case 'q': return 4;
    case 'C': case 'c': return 6;
    case 'A': case 'a': return 7;
    default: return 0;
    }
}

// Rewrites path data where AGG's path parser reads it otherwise than SVG:
// - pairs after a move's first one are lines (L after M, l after m), not
//   further moves;
// - after a close the current point is the subpath's start, while AGG takes
//   a relative command there as absolute. A relative move there is written
//   absolute, and any other command gets a move to that start first.
// - an arc's flags are single characters, also when packed with what follows;
// - numbers are cut by SVG's grammar, while AGG's tokenizer takes any run of
//   signs, digits, points and 'e' as one number: "1e-5" would be 1 and -5,
//   "1.5.5" 1.5 alone. Each number is checked to be in range and written so
//   that the tokenizer reads it alike: as it stands with a blank after it,
//   or, with an exponent, as its plain decimal value.
void spell_out_path(std::string_view data, std::string& out)
{
    // Longer texts are written as their value: the tokenizer cuts at 255.
    constexpr size_t longest_plain_number = 64;
    out.clear();
    // Room for the blanks and commands that get added. It is an estimate, and the string still
    // grows when it falls short.
    out.reserve(data.size() + data.size() / 2 + 8);
    // Until a command letter is seen the arity is 0: numbers are copied but do not move the
    // current point.
    char command = 0;
    size_t numbers = 0;
    double args[7] = {};
    double x = 0, y = 0;             // current point
    double start_x = 0, start_y = 0; // start of the current subpath
    // True from a close until the next command letter, the one place where the two readings of the
    // current point differ.
    bool closed = false;
    // True while the first pair of a relative move after a close is being read, which is written
    // as an absolute move.
    bool absolute_move = false;
    size_t i = 0;
    while (i < data.size()) {
        const char c = data[i];
        // This test comes before the one for letters, so an 'e' on its own counts as a malformed
        // number and not as an unknown command.
        if (c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 'e' || c == 'E') {
            // An arc's two flags are one character each and need no separator:
            // "0110" after the radii and rotation is 0, 1 and then 10.
            const bool arc_flag = (command == 'A' || command == 'a') && (numbers % 7 == 3 || numbers % 7 == 4);
            // Counting modulo 7 finds the flags in each arc of a chain that follows one command
            // letter. A flag written as anything but 0 or 1 is cut like an ordinary number.
            const size_t length = arc_flag && (c == '0' || c == '1') ? 1 : path_number_length(data, i);
            if (length == 0)
                fail("parse_path: Invalid number");
            const std::string_view text = data.substr(i, length);
            i += length;
            const std::string number(text);
            const double value = std::strtod(number.c_str(), nullptr);
            if (!in_range(value))
                fail("parse_path: Number out of range");
            // The third number after a move begins a line: "m1 2 3 4" comes out as m 1 2 l 3 4.
            // The count restarts, and as the command is now a line this happens once for each
            // move.
            if ((command == 'M' || command == 'm') && numbers == 2) {
                command = command == 'M' ? 'L' : 'l';
                out += ' ';
                out += command;
                out += ' ';
                numbers = 0;
            }
            const size_t arity = path_arity(command);
            // The output has an M here, so the offset is added to the subpath's start. With the
            // start at 5,5, "z m2 3" becomes M 7 8. args still gets the raw 2 and 3, which the
            // relative update below turns into the same point.
            if (absolute_move && numbers < 2) {
                append_path_number(out, (numbers == 0 ? start_x : start_y) + value);
            } else if (text.size() <= longest_plain_number && text.find_first_of("eE") == std::string_view::npos) {
                // A short number without exponent is copied digit for digit, with no rounding. The
                // blank splits packed numbers: "1-5" becomes "1 -5".
                out.append(text);
                out += ' ';
            } else {
                append_path_number(out, value);
            }
            if (arity > 0) {
                args[numbers % arity] = value;
                // The current point moves when a segment is complete. Control points, radii and
                // flags pass through args without effect on it.
                if (numbers % arity == arity - 1) {
                    // Lower-case letters follow the upper-case ones in ASCII, so this one
                    // comparison tells relative commands from absolute ones.
                    const bool relative = command >= 'a';
                    const bool vertical = command == 'V' || command == 'v';
                    const bool horizontal = command == 'H' || command == 'h';
                    // H has a single number, the x, so it reads args[0], where arity - 2 would
                    // wrap below zero. V leaves x as it is: with the point at 10,4, "h5" gives
                    // 15,4 and a following "v1" gives 15,5.
                    if (!vertical)
                        x = (relative ? x : 0) + args[horizontal ? 0 : arity - 2];
                    if (!horizontal)
                        y = (relative ? y : 0) + args[arity - 1];
                    // A move's later pairs have already been renamed to lines above, so just the
                    // first pair sets the subpath's start.
                    if (command == 'M' || command == 'm') {
                        start_x = x;
                        start_y = y;
                        absolute_move = false;
                    }
                }
            }
            ++numbers;
            continue;
        }
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            // The coordinates that follow are relative in the data, so both the letter and the
            // numbers have to be changed, and the flag lets the number branch do its half.
            if (closed && c == 'm') {
                absolute_move = true;
                out += 'M';
            } else {
                // "M5 5 h3 z l1 1" gets M 5 5 before its l. An absolute move sets its own point,
                // and a repeated close has no coordinates, so neither needs this.
                if (closed && c != 'M' && c != 'Z' && c != 'z') {
                    out += 'M';
                    append_path_number(out, start_x);
                    append_path_number(out, start_y);
                }
                out += c;
            }
            command = c;
            numbers = 0;
            closed = c == 'Z' || c == 'z';
            // Closing returns to the subpath's start, from which a relative command that follows
            // is counted.
            if (closed) {
                x = start_x;
                y = start_y;
            }
            ++i;
            continue;
        }
        // Blanks, commas and other bytes are passed on as they stand.
        out += c;
        ++i;
    }
}

} // namespace

// The tokenizer's reports, passed to the reader with the place they came from.
class svg_reader::events : public zarn::xml::PushTokenizerHandler {
public:
    // The tokenizer gets a reference to this object while it is still being built and just stores
    // it; the reports begin with the first feed. The views passed to the reader point into text,
    // which must stay alive for the whole parse.
    events(svg_reader& reader, std::string_view text) : reader_(reader), text_(text), tokenizer(*this, text) {}

    void elementStart(zarn::xml::TextRange name) override
    {
        reader_.element_start(name.in(text_), tokenizer.tagStart(), tokenizer.depth());
    }
    void attribute(zarn::xml::TextRange name) override
    {
        // The name arrives before the value, so the pair is stored with an empty value that the
        // next report fills in. An attribute whose value is never reported stays empty.
        reader_.attributes_.emplace_back(name.in(text_), std::string_view());
    }
    void attributeValue(zarn::xml::TextRange value) override
    {
        if (!reader_.attributes_.empty())
            reader_.attributes_.back().second = value.in(text_);
    }
    // The text itself is not used. Its arrival shows that the start tag before it is complete.
    void text(zarn::xml::TextRange) override { reader_.process_pending(); }
    void elementEnd(zarn::xml::TextRange name) override
    {
        // Set first, so that an error while ending the element points to the end tag. If the start
        // is still pending, process_pending moves the position to the start tag.
        reader_.error_at_ = tokenizer.tagStart();
        reader_.element_end(name.in(text_), tokenizer.depth());
    }

private:
    svg_reader& reader_;
    std::string_view text_;

public:
    zarn::xml::PushTokenizer tokenizer;
};

void svg_error::locate(std::string_view document, size_t offset) noexcept
{
    if (offset > document.size())
        return;
    offset_ = offset;
    line_ = 1;
    size_t line_start = 0;
    for (size_t i = 0; i < offset; ++i)
        if (document[i] == '\n') {
            ++line_;
            line_start = i + 1;
        }
    column_ = int(offset - line_start + 1);
}

std::string_view gradient::attribute(std::string_view name) const noexcept
{
    // The first attribute of that name wins. A missing one and an empty one give the same empty
    // view.
    for (const auto& [n, value] : attributes)
        if (n == name)
            return value;
    return {};
}

const gradient* gradient_store::find(std::string_view id) const noexcept
{
    // Searched from the newest, so of several gradients with the same id the last one defined is
    // found. The store keeps ownership of the result, and null means that no gradient has this id.
    for (auto g = gradients_.rbegin(); g != gradients_.rend(); ++g)
        if ((*g)->id == id)
            return g->get();
    return nullptr;
}

// The name between "#" and ")": "url(#sky)" gives "sky". Without either character the result is
// empty, which stands for no gradient.
std::string gradient_store::reference(std::string_view url)
{
    const size_t hash = url.find('#');
    if (hash == std::string_view::npos)
        return {};
    const size_t close = url.find(')', hash);
    if (close == std::string_view::npos)
        return {};
    std::string_view name = url.substr(hash + 1, close - hash - 1);
    if (name.size() > max_reference) {
        // Cut before a UTF-8 continuation byte, never inside a character.
        size_t n = max_reference;
        // name[n] is the first byte to be cut off, and it exists because the name is longer than
        // the limit. If it continues a character, n steps back to that character's first byte and
        // the whole character is dropped.
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
            --n;
        name = name.substr(0, n);
    }
    return std::string(name);
}

// Keeps a gradient store of its own. The pointer is taken from own_gradients_, so that member has
// to be declared, and thereby initialised, before gradients_.
svg_reader::svg_reader(path_renderer& renderer)
    : renderer_(renderer), own_gradients_(std::make_unique<gradient_store>()), gradients_(own_gradients_.get())
{
    // The bottom set, which is never popped: sets_.back() is valid at any time, and each pop first
    // makes sure that more than one set is left.
    sets_.emplace_back();
}

// Uses the caller's store, which must outlive the reader. Gradients and path paints are appended
// to what it already holds.
svg_reader::svg_reader(path_renderer& renderer, gradient_store& gradients)
    : renderer_(renderer), gradients_(&gradients)
{
    sets_.emplace_back();
}

svg_reader::~svg_reader() = default;

// Feeds the document byte by byte, and the handler's reports drive the element methods. The sets
// are unwound on every way out, so groups left open by a document that ends early are closed on
// the renderer too.
void svg_reader::parse(std::string_view text)
{
    const c_numbers numbers;
    events handler(*this, text);
    try {
        renderer_call([&] {
            for (const char c : text) {
                const auto result = handler.tokenizer.feed(c);
                // This is not an error: what was drawn so far is kept, and the elements still open
                // are closed below.
                if (result == zarn::xml::PushTokenizer::Refused)
                    break;  // no longer XML: the document ends here
                if (result == zarn::xml::PushTokenizer::TooDeep) {
                    error_at_ = handler.tokenizer.tagStart();
                    fail("start_element: Elements nested too deeply");
                }
            }
        });
    } catch (svg_error& e) {
        // The renderer is brought back into balance before the error leaves. error_at_ still names
        // the element being handled, as unwinding does not change it.
        unwind();
        e.locate(text, error_at_);
        throw;
    } catch (...) {
        // Other exceptions, such as a failed allocation, carry no position in the document but
        // need the same clean-up.
        unwind();
        throw;
    }
    unwind();
    if (!svg_seen_)
        fail("SVG document has no svg element");
}

void svg_reader::unwind() noexcept
{
    // A start tag still waiting is dropped, not drawn, since its attributes may be incomplete.
    pending_ = false;
    attributes_.clear();
    current_gradient_ = nullptr;
    path_open_ = false;
    clip_open_ = false;
    try {
        // Sets come off in the reverse of the order in which they were pushed. A shape left open
        // by an error between begin_shape and end_shape has to end its path on the renderer, while
        // groups and clips just give back their attributes.
        while (sets_.size() > 1) {
            if (sets_.back().kind == attr_set::shape)
                end_shape();
            else
                pop_group();
        }
    } catch (...) {
        // The renderer refuses only an empty stack, and every set here was
        // pushed by this reader.
    }
}

// Notes the element and does no more, because its attributes are reported after its name. The work
// is done by process_pending at the next start, text or end, whichever comes first.
void svg_reader::element_start(std::string_view name, size_t at, size_t depth)
{
    // The parent or previous element has to be handled before attributes_ is cleared for this one,
    // and its group must be pushed before its children are drawn.
    process_pending();
    if (name == "svg")
        svg_seen_ = true;
    pending_ = true;
    pending_name_ = name;
    pending_at_ = at;
    pending_depth_ = depth;
    attributes_.clear();
}

// Handles the start tag last noted, now that its attributes are complete, and does nothing if that
// has been done already.
void svg_reader::process_pending()
{
    if (!pending_)
        return;
    // Once only: text split by a comment or CDATA must not push a group twice.
    pending_ = false;
    // Errors from here on point to the element's own start tag, not to the later place that
    // triggered the work.
    error_at_ = pending_at_;
    // Elements inside a clipPath are not drawn and push no sets. element_end ends this state at
    // the matching end tag.
    if (clip_open_)
        return;
    const std::string_view name = pending_name_;
    if (name == "svg") {
        // Attributes come in any order, so the size is kept until it is known whether a viewBox is
        // among them.
        std::string_view width, height;
        bool has_view_box = false;
        for (const auto& [attribute, value] : attributes_) {
            if (attribute == "viewBox") {
                parse_view_box(value);
                has_view_box = true;
            } else if (attribute == "width") {
                width = value;
            } else if (attribute == "height") {
                height = value;
            }
        }
        // Without a viewBox, user units are the viewport's pixels: the
        // picture is width x height from the origin, unscaled.
        if (!has_view_box && view_box_.width == 0 && view_box_.height == 0)
            parse_viewport_size(width, height);
    } else if (name == "g") {
        // Pushed before the attributes are read, so that they change the group's copy and vanish
        // with it.
        push_group(attr_set::group);
        for (const auto& [attribute, value] : attributes_)
            parse_attribute(attribute, value);
    } else if (name == "clipPath") {
        push_group(attr_set::clip);
        clip_open_ = true;
        // The depth identifies this clipPath's own end tag, so one nested inside it does not end
        // the clip.
        clip_depth_ = pending_depth_;
    } else if (name == "path") {
        parse_path();
    } else if (name == "rect") {
        parse_rect();
    } else if (name == "circle") {
        parse_circle();
    } else if (name == "ellipse") {
        parse_ellipse();
    } else if (name == "line") {
        parse_line();
    } else if (name == "polyline") {
        parse_poly(false);
    } else if (name == "polygon") {
        parse_poly(true);
    } else if (name == "linearGradient") {
        parse_gradient(gradient::linear);
    } else if (name == "radialGradient") {
        parse_gradient(gradient::radial);
    } else if (name == "stop") {
        parse_stop();
    }
}

// Undoes what the element's start set up. For a self-closing "<g/>" the start is still pending, so
// its set is pushed and popped within this one call.
void svg_reader::element_end(std::string_view name, size_t depth)
{
    const std::string_view pending_name = pending_name_;
    process_pending();
    // A self-closing element reports an empty name. It is the one noted last, since nothing but
    // its attributes can come between its start and its end.
    if (name.empty())
        name = pending_name;
    // An end pops only the set its own start pushed, so that stray ends
    // inside a clipPath cannot pop sets of their parents.
    const bool own_set = sets_.size() > 1 && sets_.back().depth == depth;
    if (clip_open_) {
        if (name == "clipPath" && depth == clip_depth_) {
            if (own_set && sets_.back().kind == attr_set::clip)
                pop_group();
            clip_open_ = false;
        }
    } else if (name == "g") {
        if (own_set && sets_.back().kind == attr_set::group)
            pop_group();
    } else if (name == "path") {
        path_open_ = false;
    } else if (name == "linearGradient" || name == "radialGradient") {
        current_gradient_ = nullptr;
    }
}

// Pushes one level on the renderer's attribute stack and on sets_. The two must move together,
// which is why pop_group is the one counterpart of this method.
void svg_reader::push_group(attr_set::kind_e kind)
{
    renderer_.push_attr();
    // The new set starts as a copy of its parent, which is how gradient references and the stroke
    // width are inherited.
    attr_set set = sets_.back();
    set.kind = kind;
    set.depth = pending_depth_;
    sets_.push_back(std::move(set));
}

void svg_reader::pop_group()
{
    renderer_.pop_attr();
    sets_.pop_back();
}

// Applies one presentation attribute to the renderer and the current set. The answer says whether
// the name is known, even when the value had no effect, and callers use it to tell these
// attributes from a shape's own geometry.
bool svg_reader::parse_attribute(std::string_view name, std::string_view value)
{
    if (name == "style") {
        parse_style(value);
    } else if (name == "fill") {
        // The last fill given wins: a colour or none drops an inherited
        // gradient reference, which would otherwise be drawn instead.
        if (value == "none") {
            renderer_.fill_none();
            sets_.back().fill_gradient.clear();
        } else if (value.starts_with("url")) {
            // Just the name is stored, so the gradient may be defined later in the document. The
            // renderer's plain fill is left as it was.
            sets_.back().fill_gradient = gradient_store::reference(value);
        } else {
            renderer_.fill(parse_color(value));
            sets_.back().fill_gradient.clear();
        }
    } else if (name == "fill-opacity") {
        renderer_.fill_opacity(opacity(parse_number(value)));
    } else if (name == "fill-rule") {
        // Any value other than evenodd selects the nonzero rule.
        renderer_.even_odd(value == "evenodd");
    } else if (name == "stroke") {
        if (value == "none") {
            renderer_.stroke_none();
            sets_.back().stroke_gradient.clear();
        } else if (value.starts_with("url")) {
            sets_.back().stroke_gradient = gradient_store::reference(value);
        } else {
            renderer_.stroke(parse_color(value));
            sets_.back().stroke_gradient.clear();
        }
    } else if (name == "stroke-width") {
        // Kept in the set as well as in the renderer, because end_shape needs it to work out how
        // far the stroke reaches.
        const double width = parse_number(value);
        renderer_.stroke_width(width);
        sets_.back().stroke_width = width;
    } else if (name == "stroke-miterlimit") {
        renderer_.miter_limit(parse_number(value));
    } else if (name == "stroke-opacity") {
        renderer_.stroke_opacity(opacity(parse_number(value)));
    } else if (name == "stroke-linecap") {
        // An unknown keyword is ignored and the inherited cap stays in force. Joins are treated
        // the same way.
        if (value == "butt")
            renderer_.line_cap(butt_cap);
        else if (value == "square")
            renderer_.line_cap(square_cap);
        else if (value == "round")
            renderer_.line_cap(round_cap);
    } else if (name == "stroke-linejoin") {
        if (value == "miter")
            renderer_.line_join(miter_join);
        else if (value == "round")
            renderer_.line_join(round_join);
        else if (value == "bevel")
            renderer_.line_join(bevel_join);
    } else if (name == "transform") {
        // Changes the renderer's current matrix in place. Premultiplying makes the new transform
        // act on the points first and the inherited one after it, as nesting requires.
        trans_affine& current = renderer_.transform();
        current.premultiply(parse_transform(value));
        check_transform(current);
    } else if (name == "stop-color") {
        // Held in a member, because parse_style returns nothing: parse_stop picks the colour up
        // from here.
        stop_color_ = parse_color(value);
    } else if (name == "stop-opacity") {
        stop_color_.opacity(opacity(parse_number(value)));
    } else if (name == "viewBox") {
        if (pending_name_ == "svg")
            parse_view_box(value);
    } else {
        return false;
    }
    return true;
}

// Opens a path and pushes a set for it, so that the shape's own attributes do not reach its
// siblings. Each call must be matched by end_shape; if an error comes between, unwind makes that
// call.
void svg_reader::begin_shape()
{
    renderer_.begin_path();
    attr_set set = sets_.back();
    set.kind = attr_set::shape;
    set.depth = pending_depth_;
    sets_.push_back(std::move(set));
}

void svg_reader::end_shape()
{
    // Half the width, in the units the renderer's transform maps to.
    const trans_affine& m = renderer_.transform();
    // The root of the summed squares is never less than the largest stretch of the matrix in any
    // direction, so the extent may be too large but not too small. A scale of 2 gives sqrt(8),
    // about 2.83, and a stroke of width 3 then counts as 1.5 * 2.83 = 4.24.
    const double scale = std::sqrt(m.sx * m.sx + m.shy * m.shy + m.shx * m.shx + m.sy * m.sy);
    attr_set& set = sets_.back();
    stroke_extent_ = std::max(stroke_extent_, std::fabs(set.stroke_width) / 2 * scale);
    // Each shape adds one entry, in document order, with empty names where no gradient is used.
    // The names can be moved out because the set is popped next.
    gradients_->paths().push_back(gradient_store::path_paint{std::move(set.fill_gradient), std::move(set.stroke_gradient)});
    sets_.pop_back();
    renderer_.end_path();
}

// Splits "fill : red; stroke:none" into declarations and passes each to parse_attribute, here fill
// with red and stroke with none. With stop_only set, anything but the two stop properties is
// skipped, so that a stop's style cannot change the fill or stroke of the group around it.
void svg_reader::parse_style(std::string_view style, bool stop_only)
{
    size_t at = 0;
    while (at < style.size()) {
        while (at < style.size() && is_space(style[at]))
            ++at;
        // The last declaration needs no semicolon: a failed search gives the largest size_t, which
        // min turns into the end of the style.
        const size_t end = std::min(style.find(';', at), style.size());
        std::string_view declaration = style.substr(at, end - at);
        while (!declaration.empty() && (is_space(declaration.back()) || declaration.back() == ';'))
            declaration.remove_suffix(1);
        // Without a colon the whole declaration is the name and the value is empty.
        const size_t colon = std::min(declaration.find(':'), declaration.size());
        std::string_view name = declaration.substr(0, colon);
        while (!name.empty() && (is_space(name.back()) || name.back() == ':'))
            name.remove_suffix(1);
        std::string_view value = declaration.substr(colon);
        while (!value.empty() && (value.front() == ':' || is_space(value.front())))
            value.remove_prefix(1);
        // Empty declarations come from doubled semicolons or trailing blanks.
        if (!declaration.empty() && (!stop_only || name == "stop-color" || name == "stop-opacity"))
            parse_attribute(name, value);
        at = end + 1;
    }
}

void svg_reader::parse_path_data(std::string_view data)
{
    const c_numbers numbers;
    // The renderer's own exceptions become svg_error here too, not just in parse.
    renderer_call([&] {
        // Numbers are checked here first: the renderer takes whatever it reads.
        spell_out_path(data, scratch_);
        tokenizer_.set_path_str(scratch_.c_str());
        renderer_.parse_path(tokenizer_);
    });
}

void svg_reader::parse_path()
{
    // The flag is set once a path has been drawn and cleared by its end tag, so it is still set
    // when another path starts inside it.
    if (path_open_)
        fail("start_element: Nested path");
    begin_shape();
    for (const auto& [attribute, value] : attributes_) {
        if (attribute == "d")
            parse_path_data(value);
        else
            parse_attribute(attribute, value);
    }
    // The path is complete as soon as its attributes are read; its end tag just clears path_open_.
    end_shape();
    path_open_ = true;
}

// Reads a shape's attributes in one pass: presentation attributes go to the renderer, the names
// listed by the caller are stored through their pointers, and others are ignored. A number that is
// not given keeps the caller's initial value.
void svg_reader::read_shape_numbers(std::initializer_list<number_attribute> numbers)
{
    for (const auto& [attribute, value] : attributes_) {
        if (parse_attribute(attribute, value))
            continue;
        for (const number_attribute& number : numbers)
            if (attribute == number.name) {
                *number.value = parse_number(value);
                break;
            }
    }
}

void svg_reader::parse_rect()
{
    // Returns before begin_shape, so a rect without attributes leaves no path and no paint entry.
    if (attributes_.empty())
        return;
    double x = 0, y = 0, w = 0, h = 0, rx = 0, ry = 0;
    begin_shape();
    read_shape_numbers({{"x", &x}, {"y", &y}, {"width", &w}, {"height", &h}, {"rx", &rx}, {"ry", &ry}});
    // A zero width or height draws nothing, yet the shape is still begun and ended and so leaves
    // its paint entry. A negative size is an error.
    if (w != 0 && h != 0) {
        if (w < 0)
            fail("parse_rect: Invalid width: %f", w);
        if (h < 0)
            fail("parse_rect: Invalid height: %f", h);
        if (rx > 0 || ry > 0) {
            // One radius serves both directions, the larger of the two: rx 4 with ry 2 gives
            // corners of radius 4. normalize_radius then shrinks a radius that does not fit the
            // rectangle.
            rounded_rect outline(x, y, x + w, y + h, std::max(rx, ry));
            outline.normalize_radius();
            outline.rewind(0);
            double vx = 0, vy = 0;
            for (unsigned cmd = outline.vertex(&vx, &vy); !is_stop(cmd); cmd = outline.vertex(&vx, &vy)) {
                // AGG counts a move as a vertex too, so this test has to come before is_vertex, or
                // the outline would begin with a line.
                if (is_move_to(cmd))
                    renderer_.move_to(vx, vy);
                else if (is_vertex(cmd))
                    renderer_.line_to(vx, vy);
                else if (is_end_poly(cmd))
                    renderer_.close_subpath();
            }
        } else {
            renderer_.move_to(x, y);
            renderer_.line_to(x + w, y);
            renderer_.line_to(x + w, y + h);
            renderer_.line_to(x, y + h);
            renderer_.close_subpath();
        }
    }
    end_shape();
}

void svg_reader::parse_circle()
{
    double cx = 0, cy = 0, r = 0;
    begin_shape();
    read_shape_numbers({{"cx", &cx}, {"cy", &cy}, {"r", &r}});
    // Four cubic arcs, the best fit of a quarter circle.
    const double k = r * 0.55191502449;
    // Starts at the point with the largest y and goes through cx + r, the smallest y and cx - r
    // back to the start. Each arc's control points lie k along the tangents: for r = 10 that is
    // about 5.52.
    renderer_.move_to(cx, cy + r);
    renderer_.curve4(cx + k, cy + r, cx + r, cy + k, cx + r, cy);
    renderer_.curve4(cx + r, cy - k, cx + k, cy - r, cx, cy - r);
    renderer_.curve4(cx - k, cy - r, cx - r, cy - k, cx - r, cy);
    renderer_.curve4(cx - r, cy + k, cx - k, cy + r, cx, cy + r);
    end_shape();
}

void svg_reader::parse_ellipse()
{
    if (attributes_.empty())
        return;
    double cx = 0, cy = 0, rx = 0, ry = 0;
    begin_shape();
    read_shape_numbers({{"cx", &cx}, {"cy", &cy}, {"rx", &rx}, {"ry", &ry}});
    // As with rect, a zero radius draws nothing and a negative one is an error.
    if (rx != 0 && ry != 0) {
        if (rx < 0)
            fail("parse_ellipse: Invalid x-radius: %f", rx);
        if (ry < 0)
            fail("parse_ellipse: Invalid y-radius: %f", ry);
        // Distance of the control points along the tangents, in each direction by its own radius:
        // rx 50 gives 28.
        const double kx = rx * 0.56;
        const double ky = ry * 0.56;
        renderer_.move_to(cx, cy - ry);
        renderer_.curve4(cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
        renderer_.curve4(cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
        renderer_.curve4(cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
        renderer_.curve4(cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
        renderer_.close_subpath();
    }
    end_shape();
}

void svg_reader::parse_line()
{
    // Coordinates that are not given are 0, so a line with just x2 and y2 starts at the origin.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    begin_shape();
    read_shape_numbers({{"x1", &x1}, {"y1", &y1}, {"x2", &x2}, {"y2", &y2}});
    renderer_.move_to(x1, y1);
    renderer_.line_to(x2, y2);
    end_shape();
}

void svg_reader::parse_poly(bool close)
{
    begin_shape();
    for (const auto& [attribute, value] : attributes_) {
        // parse_attribute runs first for its effect on the renderer. What it does not know is
        // dropped here, unless it is the point list.
        if (parse_attribute(attribute, value) || attribute != "points")
            continue;
        // The tokenizer wants a terminated string, so the view is copied into the buffer that path
        // data uses as well.
        scratch_.assign(value);
        tokenizer_.set_path_str(scratch_.c_str());
        // Reads one coordinate that has to be there. The text to fail with depends on whether the
        // list is too short or ends in the middle of a pair.
        const auto number = [&](const char* missing) {
            if (!tokenizer_.next())
                fail("%s", missing);
            const double v = tokenizer_.last_number();
            if (!in_range(v))
                fail("parse_poly: Number out of range");
            return v;
        };
        // At least one pair is required, so an empty list is an error.
        const double x = number("parse_poly: Too few coordinates");
        const double y = number("parse_poly: Too few coordinates");
        renderer_.move_to(x, y);
        // The end of the list is allowed before an x but not before a y: "0,0 10,0 7" draws one
        // line and then fails at the 7.
        while (tokenizer_.next()) {
            const double lx = tokenizer_.last_number();
            if (!in_range(lx))
                fail("parse_poly: Number out of range");
            const double ly = number("parse_poly: Odd number of coordinates");
            renderer_.line_to(lx, ly);
        }
    }
    if (close)
        renderer_.close_subpath();
    end_shape();
}

void svg_reader::parse_gradient(gradient::kind_e kind)
{
    std::unique_ptr<gradient> made;
    if (kind == gradient::linear)
        made = std::make_unique<linear_gradient>();
    else
        made = std::make_unique<radial_gradient>();
    // Refers to the gradient itself, not to the pointer that owns it, so it stays valid when the
    // pointer moves into the store and when the store grows.
    gradient& g = *made;
    gradients_->gradients().push_back(std::move(made));
    // The stops that follow attach to this gradient until its end tag clears the pointer.
    current_gradient_ = &g;
    for (const auto& [attribute, value] : attributes_) {
        if (attribute == "id") {
            g.id.assign(value);
        } else if (attribute == "gradientTransform") {
            g.transform.multiply(parse_transform(value));
            check_transform(g.transform);
        } else {
            // Coordinates, references and the like are kept unparsed, to be looked up later by
            // name through gradient::attribute.
            g.attributes.emplace_back(attribute, value);
        }
    }
}

void svg_reader::parse_stop()
{
    // A stop that names no colour is added as transparent black.
    rgba8 color(0, 0, 0, 0);
    double offset = 0;
    for (const auto& [attribute, value] : attributes_) {
        if (attribute == "offset") {
            offset = parse_number(value);
        } else if (attribute == "style") {
            // The declarations arrive in stop_color_ by way of parse_attribute, from where the
            // result is copied.
            parse_style(value, true);
            color = stop_color_;
        } else if (attribute == "stop-color") {
            color = parse_color(value);
        } else if (attribute == "stop-opacity") {
            color.opacity(opacity(parse_number(value)));
        }
    }
    // Reached when a stop stands outside a gradient, where the pointer is null.
    if (current_gradient_ == nullptr)
        fail("parse_gradient_stop() outside of gradient tag!\n");
    current_gradient_->add_stop(offset, color);
}

void svg_reader::parse_viewport_size(std::string_view width, std::string_view height)
{
    // Plain numbers or pixels only: percentages and other units leave the
    // size to the paths' bounds.
    const auto pixels = [](std::string_view text, double& v) {
        while (!text.empty() && is_space(text.back()))
            text.remove_suffix(1);
        if (text.ends_with("px"))
            text.remove_suffix(2);
        const std::string number(text);
        const char* p = number.c_str();
        while (is_space(*p))
            ++p;
        char* end = nullptr;
        v = std::strtod(p, &end);
        // Anything left after the number is a unit this method does not convert.
        if (end == p || *end != 0)
            return false;
        check_number(v, number);
        return v > 0;
    };
    double w = 0, h = 0;
    // Both sides are needed. Otherwise the view box stays empty.
    if (pixels(width, w) && pixels(height, h))
        view_box_ = view_box{0, 0, w, h};
}

void svg_reader::parse_view_box(std::string_view value)
{
    const std::string text(value);
    // The numbers fill these fields in the order SVG writes them.
    double* fields[] = {&view_box_.x, &view_box_.y, &view_box_.width, &view_box_.height};
    const char* p = text.c_str();
    for (double* field : fields) {
        // White space, and the commas SVG also allows, between the numbers.
        while (is_space(*p) || *p == ',')
            ++p;
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        // Reading ends at the first thing that is not a number, and the fields not reached keep
        // their values.
        if (end == p)
            break;
        check_number(v, text);
        *field = v;
        p = end;
    }
}

// Accepts "#" colours, rgb(), rgba(), none and the keywords of the table. Anything else is an
// error that quotes at most 64 bytes of the text.
rgba8 svg_reader::parse_color(std::string_view text)
{
    const c_numbers numbers;
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (text.starts_with('#')) {
        std::string_view hex = text.substr(1);
        while (!hex.empty() && is_space(hex.back()))
            hex.remove_suffix(1);
        // Three digits stand for doubled ones, and 17 times a digit doubles it: "#f80" gives 255,
        // 136, 0, the same as "#ff8800".
        if (hex.size() == 3 && std::all_of(hex.begin(), hex.end(), [](char c) { return hex_digit(c) >= 0; }))
            return rgba8(int8u(hex_digit(hex[0]) * 17), int8u(hex_digit(hex[1]) * 17), int8u(hex_digit(hex[2]) * 17),
                         255);
        // As one hexadecimal number: its low 24 bits are the colour.
        uint32_t v = 0;
        // Stops at the first character that is not a digit. "#ff8000" gives 0xff8000, so 255, 128,
        // 0; with more than eight digits the first ones are shifted out.
        for (char c : hex) {
            const int d = hex_digit(c);
            if (d < 0)
                break;
            v = (v << 4) | uint32_t(d);
        }
        return rgba8(int8u(v >> 16), int8u(v >> 8), int8u(v), 255);
    }
    if (text.starts_with("rgb("))
        return parse_functional_color(text, 3);
    if (text.starts_with("rgba("))
        return parse_functional_color(text, 4);
    // Fill and stroke treat none themselves. For other uses, such as a stop's colour, it is fully
    // transparent.
    if (text == "none")
        return rgba8(0, 0, 0, 0);
    const int shown = int(std::min<size_t>(text.size(), 64));
    // A text too long for the table's name field cannot match an entry, so it is refused without a
    // search.
    if (text.size() >= sizeof(named_color::name))
        fail("parse_color: Invalid color name '%.*s'", shown, text.data());
    // The search compares bytes, so names must be written in lower case and the table must stay
    // sorted the same way when entries are added.
    const auto found = std::lower_bound(std::begin(colors), std::end(colors), text,
                                        [](const named_color& c, std::string_view n) { return std::string_view(c.name) < n; });
    // lower_bound finds the first name not less than the text, which need not be equal: "blu"
    // lands on blue.
    if (found == std::end(colors) || std::string_view(found->name) != text)
        fail("parse_color: Invalid color name '%.*s'", shown, text.data());
    return rgba8(found->r, found->g, found->b, found->a);
}

trans_affine svg_reader::parse_transform(std::string_view text)
{
    const c_numbers numbers;
    trans_affine result;
    size_t at = 0;
    while (at < text.size()) {
        const std::string_view rest = text.substr(at);
        double args[6] = {0, 0, 0, 0, 0, 0};
        trans_affine step;
        // Each function name begins with a lower-case letter, so blanks, commas and the closing
        // bracket left by the previous function are stepped over here.
        if (!(text[at] >= 'a' && text[at] <= 'z')) {
            ++at;
            continue;
        }
        if (rest.starts_with("matrix")) {
            if (transform_arguments(text, at, args, 6) != 6)
                fail("parse_matrix: Invalid number of arguments");
            // SVG's order a b c d e f is the order in which AGG's constructor takes its six
            // numbers.
            step = trans_affine(args[0], args[1], args[2], args[3], args[4], args[5]);
        } else if (rest.starts_with("translate")) {
            // No arguments: no move.
            transform_arguments(text, at, args, 2);
            // A single argument moves along x alone, as the second is still 0.
            step = trans_affine_translation(args[0], args[1]);
        } else if (rest.starts_with("rotate")) {
            const unsigned n = transform_arguments(text, at, args, 3);
            if (n == 1) {
                step = trans_affine_rotation(deg2rad(args[0]));
            } else if (n == 3) {
                // Moves the centre to the origin, turns, and moves back, each step acting after
                // the one before. For "rotate(90 10 20)" the point 10,20 stays where it is.
                step = trans_affine_translation(-args[1], -args[2]);
                step *= trans_affine_rotation(deg2rad(args[0]));
                step *= trans_affine_translation(args[1], args[2]);
            } else {
                fail("parse_rotate: Invalid number of arguments");
            }
        } else if (rest.starts_with("scale")) {
            const unsigned n = transform_arguments(text, at, args, 2);
            // Zero, the initial value of args, would collapse the picture, so missing factors are
            // filled in: "scale(2)" becomes 2 in both directions.
            if (n == 0)
                args[0] = args[1] = 1;  // no arguments: no scaling
            else if (n == 1)
                args[1] = args[0];
            step = trans_affine_scaling(args[0], args[1]);
        } else if (rest.starts_with("skewX")) {
            transform_arguments(text, at, args, 1);
            step = trans_affine_skewing(deg2rad(args[0]), 0.0);
        } else if (rest.starts_with("skewY")) {
            transform_arguments(text, at, args, 1);
            step = trans_affine_skewing(0.0, deg2rad(args[0]));
        } else {
            // An unknown word is passed over one letter at a time.
            ++at;
            continue;
        }
        // The function written last acts on the points first: "translate(10 0) scale(2)" takes x =
        // 1 to 2 and then to 12.
        result.premultiply(step);
        // Checked after every function, so a long list fails at the step that leaves the range.
        check_transform(result);
    }
    return result;
}

double svg_reader::parse_number(std::string_view text)
{
    const c_numbers numbers;
    const std::string copy(text);
    const char* p = copy.c_str();
    while (*p == ' ')
        ++p;
    // Reads as far as the number goes and ignores the rest: "12px" gives 12, and a text without a
    // number gives 0.
    const double v = std::atof(p);
    check_number(v, text);
    return v;
}

} // namespace agg::svg
