// The maths language's grammar and its parse driver. Compiled on its own:
// the Spirit templates make this the slowest file of the library to build.

#include <boost/spirit/include/qi.hpp>

#include <charconv>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qmr/grammar/MathParse.h"
#include "zarn/base/Format.h"

namespace qmr {
namespace {

namespace qi = boost::spirit::qi;
namespace ascii = boost::spirit::ascii;

// The grammar reads a copy of the script with one byte per code unit; every
// code unit from 128 up becomes 0xFF, which nothing the grammar accepts
// contains, so offsets and accepted texts stay those of the script.
using Iterator = const char*;
using Range = boost::iterator_range<Iterator>;

constexpr char kNonAscii = '\xFF';

// Thrown by the actions that open a nested level; the driver turns it into
// the parse's error.
struct NestingTooDeep {
    int32_t position;
};

template <typename It>
struct white_space : qi::grammar<It> {
    white_space() : white_space::base_type(skip)
    {
        // The line break after a comment is left unread here and taken as a space on the skipper's
        // next round, so a comment needs no closing mark.
        skip = ascii::space | (qi::lit('#') >> *(ascii::char_ - qi::lit('\r') - qi::lit('\n')));
    }
    qi::rule<It> skip;
};

// One name whose end is not yet known. Calls nest, so these form a stack: in "max(abs(x), 2)" max
// waits at the bottom while abs and then x are pushed and popped above it, and max then counts its
// second argument.
template <typename It>
struct PendingIdentifier {
    It nameBegin;
    It nameEnd;
    int32_t argumentCount = 0;
    // Tells "lap()" from a bare name such as "PI": both have an argumentCount of 0.
    bool hasArguments = false;
};

// The parse context every action reaches.
template <typename It>
struct MathProgramBuilder {
    std::vector<PendingIdentifier<It>> pendingIdentifiers;
    IMathProgramBuilder* builder = nullptr;
    MathParseResult* errorResult = nullptr;
    It textBegin{};
    It textEnd{};
    std::vector<MathSourceSpan>* spans = nullptr;
    MathInfoRef info;
    zarn::String name;
    const white_space<It>* skipper = nullptr;
    // Raised by enter() and lowered by the closing action of the same level. A failed parse ends
    // at once, so the levels left open need no unwinding.
    int depth = 0;

    int32_t offset(It it) const { return static_cast<int32_t>(it - textBegin); }

    // Accepted texts are ASCII, so widening each byte is the conversion.
    static zarn::String text(It begin, It end) { return zarn::String(begin, end); }

    // Calls are recorded once their arguments are done, so spans are not sorted by position:
    // "abs(x)" gives x first and then abs. The end offset is exclusive.
    void addSpan(It begin, It end, const zarn::String& spanText, MathOp kind, int32_t argumentCount = 0)
    {
        if (spans)
            spans->push_back(MathSourceSpan{offset(begin), offset(end), spanText, toInt(kind), argumentCount});
    }

    // Rules call each other recursively, so this also bounds the stack the parse uses. Exactly
    // kMathMaxNesting levels are accepted, and the next one throws. Returning a plain failure
    // instead would let Spirit go on and try other alternatives.
    void enter(It at)
    {
        if (++depth > kMathMaxNesting)
            throw NestingTooDeep{offset(at)};
    }
};

using Context = MathProgramBuilder<Iterator>;

// Runs after the right operand has been parsed, so the builder gets its calls in postfix order: "1
// + 2 * 3" arrives as 1, 2, 3, Multiply, Add. MathOp::None closes a level without passing an
// operator on, as for brackets and unary plus.
struct on_operator_impl {
    Context* ctx;
    MathOp op;
    bool closesLevel = false;
    template <typename A, typename C>
    void operator()(const A&, C&, bool&) const
    {
        if (closesLevel)
            --ctx->depth;
        if (op != MathOp::None)
            ctx->builder->addOperator(op);
    }
};

// The token that opens a nested level; an argument list also marks its call.
struct on_open_impl {
    Context* ctx;
    bool argumentList = false;
    void operator()(const Range& token, qi::unused_type, bool&) const
    {
        ctx->enter(token.begin());
        if (argumentList)
            ctx->pendingIdentifiers.back().hasArguments = true;
    }
};

struct on_identifier_impl {
    Context* ctx;
    void operator()(const Range& identifier, qi::unused_type, bool&) const
    {
        ctx->pendingIdentifiers.push_back({identifier.begin(), identifier.end(), 0, false});
    }
};

struct on_func_arg_impl {
    Context* ctx;
    template <typename A, typename C>
    void operator()(const A&, C&, bool&) const
    {
        // Runs when the whole argument has been read. Calls inside it have been popped by then, so
        // the top of the stack is the enclosing call again.
        ++ctx->pendingIdentifiers.back().argumentCount;
    }
};

struct on_end_identifier_or_function_impl {
    Context* ctx;
    template <typename A, typename C>
    void operator()(const A&, C&, bool&) const
    {
        // A copy, since pop_back destroys the element. The pop balances the push made for the
        // name: once a name is read, its rule either reaches this action or aborts the parse.
        const PendingIdentifier<Iterator> top = ctx->pendingIdentifiers.back();
        ctx->pendingIdentifiers.pop_back();
        const int32_t position = ctx->offset(top.nameBegin);
        ctx->name = Context::text(top.nameBegin, top.nameEnd);
        if (top.hasArguments) {
            ctx->addSpan(top.nameBegin, top.nameEnd, ctx->name, MathOp::FunctionCall, top.argumentCount);
            ctx->builder->addFunction(ctx->name, static_cast<uint32_t>(top.argumentCount), position, ctx->info);
            return;
        }
        // A bare letter from W to Z in either case is a variable, but "x(1)" has left above as a
        // call. Capitals are folded, 'X' 88 - 65 + 97 = 120 'x', so both spellings reach the
        // builder as one name. Other letters, such as "E", go on as constants.
        const bool singleLetterVariable =
            ctx->name.size() == 1 && std::u16string_view(u"WXYZwxyz").find(ctx->name[0]) != std::u16string_view::npos;
        if (singleLetterVariable) {
            if (ctx->name[0] < u'a')
                ctx->name[0] = static_cast<char16_t>(ctx->name[0] - u'A' + u'a');
            ctx->addSpan(top.nameBegin, top.nameEnd, ctx->name, MathOp::Variable);
            ctx->builder->addVariable(ctx->name, position, ctx->info);
            return;
        }
        ctx->addSpan(top.nameBegin, top.nameEnd, ctx->name, MathOp::Real);
        ctx->builder->addConstant(ctx->name, position, ctx->info);
    }
};

struct on_hex_int_impl {
    Context* ctx;
    void operator()(uint32_t value, qi::unused_type, bool&) const
    {
        // Widened from unsigned, so 0xFFFFFFFF arrives as 4294967295 and not as -1.
        ctx->builder->addInteger(static_cast<int64_t>(value));
    }
};

// Spirit's own value of a number: its digits are summed in doubles, which can
// end an ulp or two off; kept only for the texts std::from_chars refuses.
struct on_real_value_impl {
    double* value;
    void operator()(double read, qi::unused_type, bool&) const { *value = read; }
};

// The text Spirit accepted as a number, read correctly rounded, so that a
// constant written as its shortest text reads back as the same double.
struct on_real_impl {
    Context* ctx;
    const double* spiritValue;
    void operator()(const Range& text, qi::unused_type, bool&) const
    {
        const char* first = text.begin();
        const char* last = text.end();
        // Spirit accepts a leading plus sign, std::from_chars does not.
        if (first != last && *first == '+')
            ++first;
        double value = 0.0;
        const std::from_chars_result read = std::from_chars(first, last, value);
        // Out of range (1e-614, 1000e306) or a NaN's payload from_chars does
        // not take: Spirit's 0, infinity or NaN.
        if (read.ec != std::errc() || read.ptr != last)
            value = *spiritValue;
        ctx->builder->addReal(value);
    }
};

// A name or text taken as written: its span, then the builder's call at its
// first code unit.
template <void (IMathProgramBuilder::*add)(const zarn::String&, int32_t, const MathInfoRef&), MathOp kind>
struct on_reference_impl {
    Context* ctx;
    void operator()(const Range& reference, qi::unused_type, bool&) const
    {
        const zarn::String text = Context::text(reference.begin(), reference.end());
        ctx->addSpan(reference.begin(), reference.end(), text, kind);
        (ctx->builder->*add)(text, ctx->offset(reference.begin()), ctx->info);
    }
};

using on_variable_impl = on_reference_impl<&IMathProgramBuilder::addVariable, MathOp::Variable>;
using on_units_reference_impl = on_reference_impl<&IMathProgramBuilder::addUnits, MathOp::Units>;
using on_channel_reference_impl = on_reference_impl<&IMathProgramBuilder::addChannel, MathOp::ChannelByName>;

// Rule names in angle brackets, literals in double quotes, sequences and
// choices by their tag before their elements; wrappers give what they hold.
void describe(const boost::spirit::info& what, std::string& out);

// Walks Spirit's description tree together with describe(). A closing bracket followed by optional
// units is a list tagged "sequence" holding a literal and a wrapper around the units rule, which
// gives <sequence>")"<units>.
struct DescribeVisitor {
    using result_type = void;
    const std::string& tag;
    std::string& out;

    void operator()(const boost::spirit::info::nil_&) const { out += '<' + tag + '>'; }
    void operator()(const boost::spirit::utf8_string& literal) const { out += '"' + literal + '"'; }
    void operator()(const boost::spirit::info& child) const { describe(child, out); }
    void operator()(const std::pair<boost::spirit::info, boost::spirit::info>& children) const
    {
        describe(children.first, out);
        describe(children.second, out);
    }
    void operator()(const std::list<boost::spirit::info>& children) const
    {
        out += '<' + tag + '>';
        for (const boost::spirit::info& child : children)
            describe(child, out);
    }
};

void describe(const boost::spirit::info& what, std::string& out)
{
    boost::apply_visitor(DescribeVisitor{what.tag, out}, what.value);
}

// The required element in the words of the person typing: the grammar's
// description of a rule reads as a dump of the grammar. Anything the table
// lacks keeps that description.
zarn::String expectedInWords(const std::string& description)
{
    // The keys are the exact output of describe(), so they depend on rule names and on how the
    // grammar groups its elements. Renaming a rule or adding an element to a sequence makes its
    // key miss without an error, and the person typing then sees the raw description.
    static const std::pair<std::string_view, const char16_t*> kWords[] = {
        {"<factor>", u"a number, a channel, a function or \"(\""},
        {"<term>", u"a number, a channel, a function or \"(\""},
        {"<expression>", u"an expression"},
        {"<sequence>\")\"<units>", u"\")\" to close the \"(\""},
        {"\"(\"", u"\"(\" after \"layer\""},
        {"<sequence>\")\"<expression>", u"\")\" and then an expression after \"layer(\""},
        {"\")\"", u"\")\" to close the function's arguments"},
        {"<unsigned-integer>", u"hexadecimal digits after \"0x\", for a value up to 0xFFFFFFFF"},
        {"\"'\"", u"\"'\" to close the channel name, which holds only ASCII characters"},
        {"\"]\"", u"\"]\" to close the units, which hold only ASCII characters"},
        {"<alternative><sequence><alternative><alpha>\"_\"<alternative><alnum>\"_\"<sequence><digit><digit>",
         u"a name or a number after \"$\""},
    };
    for (const auto& [key, words] : kWords)
        if (description == key)
            return zarn::translate(words);
    return zarn::fromUtf8(description);
}

struct on_error_impl {
    Context* ctx;
    template <typename Params>
    void operator()(Params& params, qi::unused_type, qi::error_handler_result&) const
    {
        // Spirit passes the start, the end, the place of the failure and the description of what
        // was expected, in that order.
        Iterator where = boost::fusion::at_c<2>(params);
        const boost::spirit::info& what = boost::fusion::at_c<3>(params);
        // A missing operand is reported where the next token stands.
        if (what.tag == "factor")
            qi::skip_over(where, ctx->textEnd, *ctx->skipper);
        std::string description;
        describe(what, description);
        ctx->errorResult->ok = false;
        ctx->errorResult->position = ctx->offset(where);
        ctx->errorResult->length = 1;
        // What was wanted and where, in one line; nothing but blanks and
        // comments after the place is the text's end to the person typing.
        const zarn::String wanted = expectedInWords(description);
        // A copy, so that looking ahead for the end of the text does not move the reported
        // position.
        Iterator rest = where;
        qi::skip_over(rest, ctx->textEnd, *ctx->skipper);
        // The message counts characters from 1, the result's position from 0: for "2 * )" the
        // position is 4 and the message says character 5.
        ctx->errorResult->message =
            rest == ctx->textEnd
                ? zarn::translate(u"Expected: %0 at the end of the text").arg(wanted).str()
                : zarn::translate(u"Expected: %0 at character %1").arg(wanted).arg(ctx->offset(where) + 1).str();
    }
};

template <typename It>
struct MathGrammar : qi::grammar<It, white_space<It>> {
    using Skipper = white_space<It>;
    using Rule = qi::rule<It, Skipper>;
    using Token = qi::rule<It>;

    explicit MathGrammar(Context& c) : MathGrammar::base_type(script), ctx(&c)
    {
        using qi::lexeme;
        using qi::lit;
        using qi::raw;
        const auto op = [this](MathOp kind) { return on_operator_impl{ctx, kind}; };
        const auto close = [this](MathOp kind) { return on_operator_impl{ctx, kind, true}; };
        const on_open_impl open{ctx};

        script = statements >> qi::eoi;
        // The separator is joined with >> and not with >, so that a final ';' is allowed: in "1;
        // 2;" the loop finds no statement after the last one, steps back and leaves it to the
        // optional ';'. No builder call is made for a separator.
        statements = statement >> *(lit(';') >> statement) >> -lit(';');
        // An alias refers to the other rule, which has no definition yet at this point. Plain
        // assignment would copy it while still empty.
        statement = assignment.alias();
        expression = assignment.alias();

        // From here down each level binds tighter than the one before. After an operator, > makes
        // the operand compulsory, so a missing one is reported at its place instead of being
        // retried as something else.
        assignment = logical_or
            >> *((lexeme[lit('=') >> !lit('=')] > logical_or)[op(MathOp::Assign)]
                 | (lit("+=") > logical_or)[op(MathOp::AddAssign)]
                 | (lit("-=") > logical_or)[op(MathOp::SubtractAssign)]
                 | (lit("*=") > logical_or)[op(MathOp::MultiplyAssign)]
                 | (lit("/=") > logical_or)[op(MathOp::DivideAssign)]
                 | (lit("%=") > logical_or)[op(MathOp::ModuloAssign)]
                 | (lit("<<=") > logical_or)[op(MathOp::ShiftLeftAssign)]
                 | (lit(">>=") > logical_or)[op(MathOp::ShiftRightAssign)]
                 | (lit("&=") > logical_or)[op(MathOp::BitAndAssign)]
                 | (lit("^=") > logical_or)[op(MathOp::BitXorAssign)]
                 | (lit("|=") > logical_or)[op(MathOp::BitOrAssign)]);
        logical_or = logical_and >> *((lit("||") > logical_and)[op(MathOp::LogicalOr)]);
        logical_and = bit_or >> *((lit("&&") > bit_or)[op(MathOp::LogicalAnd)]);
        // Tighter levels see the text first, so this one must refuse "||" and "|=". Without the
        // lookahead it would take the first '|' and then fail for good on the missing operand.
        bit_or = bit_xor >> *((lexeme[lit('|') >> !(lit('|') | '=')] > bit_xor)[op(MathOp::BitOr)]);
        bit_xor = bit_and >> *((lexeme[lit('^') >> !lit('=')] > bit_and)[op(MathOp::BitXor)]);
        bit_and = equality >> *((lexeme[lit('&') >> !(lit('&') | '=')] > equality)[op(MathOp::BitAnd)]);
        equality = relational
            >> *((lit("==") > relational)[op(MathOp::Equal)] | (lit("!=") > relational)[op(MathOp::NotEqual)]);
        // In "x <<= 2" the shift level refuses "<<" because of the '=', and '<' here must refuse
        // it because of the second '<'. The text then reaches the assignment level whole. "<=" is
        // tried before '<' for a similar reason.
        relational = shift
            >> *((lit("<=") > shift)[op(MathOp::LessEqual)]
                 | (lit(">=") > shift)[op(MathOp::GreaterEqual)]
                 | (lexeme[lit('<') >> !lit('<')] > shift)[op(MathOp::Less)]
                 | (lexeme[lit('>') >> !lit('>')] > shift)[op(MathOp::Greater)]);
        shift = additive
            >> *((lexeme[lit("<<") >> !lit('=')] > additive)[op(MathOp::ShiftLeft)]
                 | (lexeme[lit(">>") >> !lit('=')] > additive)[op(MathOp::ShiftRight)]);
        additive = term
            >> *((lexeme[lit('+') >> !lit('=')] > term)[op(MathOp::Add)]
                 | (lexeme[lit('-') >> !lit('=')] > term)[op(MathOp::Subtract)]);
        // "**" has to come before '*'. Power shares this level with the other three and groups
        // from the left, so "2 * 3 ** 2" emits 2, 3, Multiply, 2, Power.
        term = factor
            >> *((lit("**") > factor)[op(MathOp::Power)]
                 | (lexeme[lit('*') >> !lit('=')] > factor)[op(MathOp::Multiply)]
                 | (lexeme[lit('/') >> !lit('=')] > factor)[op(MathOp::Divide)]
                 | (lexeme[lit('%') >> !lit('=')] > factor)[op(MathOp::Modulo)]);

        // The order of the alternatives matters. "layer" would also match as an identifier, and a
        // real number would take just the 0 of "0x1F". Numbers take their own sign, so "-5" is one
        // constant, while "-$a" becomes a Negate. Unary operators open a level as brackets do,
        // because a run of them recurses too.
        factor = (layer_expression >> *units)
            | (hex_number >> *units)
            | (raw[qi::real_parser<double>()[on_real_value_impl{&spiritReal}]][on_real_impl{ctx, &spiritReal}]
               >> *units)
            | (channel >> *units)
            | (variable >> *units)
            | (identifier_or_function >> *units)
            | (raw[lit('(')][open] > expression > (lit(')') >> *units))[close(MathOp::None)]
            | (raw[lit('!')][open] > factor)[close(MathOp::LogicalNot)]
            | (raw[lit('~')][open] > factor)[close(MathOp::BitNot)]
            | (raw[lit('-')][open] > factor)[close(MathOp::Negate)]
            | (raw[lit('+')][open] > factor)[close(MathOp::None)];

        // The lookahead keeps names such as "layer_seconds" as identifiers. It works because this
        // rule skips no blanks inside.
        layer_keyword = lit("layer") >> !(ascii::alnum | '_');
        // "layer(2) $a" emits 2, LayerBegin, $a, LayerEnd. A full expression follows the bracket,
        // so in "layer(2) $a + 1" the addition belongs to the layer.
        layer_expression = (raw[layer_keyword][open] > lit('(') > expression[op(MathOp::LayerBegin)]
                            > (lit(')') >> expression))[close(MathOp::LayerEnd)];

        hex_number = lit("0x") > qi::uint_parser<uint32_t, 16, 1, -1>()[on_hex_int_impl{ctx}];
        // The reported text and position leave out the quotes: 'Speed' at offset 0 is reported at
        // 1. An empty name is accepted and passed on.
        channel = (lit('\'') > raw[*(ascii::char_ - '\'')] > lit('\''))[on_channel_reference_impl{ctx}];
        // Skipped through the bracket on a copy of the position, so that trying
        // for units after an operand leaves the blanks after it unread.
        units = (lit('[') > qi::no_skip[raw[*(ascii::char_ - ']')] > lit(']')])[on_units_reference_impl{ctx}];
        // The '$' stays part of the name, unlike the quotes of a channel. After it come either a
        // name or digits alone.
        variable = raw[lit('$') > (((ascii::alpha | '_') >> *(ascii::alnum | '_'))
                                   | (ascii::digit >> *ascii::digit))][on_variable_impl{ctx}];

        identifier = -lit('@') >> (ascii::alpha | '_') >> *(ascii::alnum | '_');
        identifier_or_function = (raw[identifier][on_identifier_impl{ctx}] >> -function_arguments)
            [on_end_identifier_or_function_impl{ctx}];
        // The list is optional, so "lap()" is a call with no arguments. Blanks may stand between
        // the name and the bracket.
        function_arguments = (raw[lit('(')][on_open_impl{ctx, true}]
                              >> -(expression[on_func_arg_impl{ctx}] % ',') > lit(')'))[close(MathOp::None)];

        script.name("script");
        statements.name("statements");
        statement.name("statement");
        // These levels share one name, so a missing operand on them reads as "an expression". Term
        // and factor keep their own names, and on_error_impl tests for "factor".
        for (Rule* level : {&expression, &assignment, &logical_or, &logical_and, &bit_or, &bit_xor, &bit_and,
                            &equality, &relational, &shift, &additive})
            level->name("expression");
        term.name("term");
        factor.name("factor");
        layer_expression.name("layer_expression");
        layer_keyword.name("layer");
        hex_number.name("hex_number");
        channel.name("channel");
        units.name("units");
        variable.name("variable");
        identifier.name("identifier");
        identifier_or_function.name("identifier_or_function");
        function_arguments.name("function_arguments");

        // Installed on the outermost rule, which expectation failures thrown in nested rules
        // reach. It wraps the rule's present definition, so it must come after the assignment to
        // script.
        qi::on_error<qi::fail>(script, on_error_impl{ctx});
    }

    Context* ctx;
    // Filled by the inner number action just before the outer one reads it. The parse uses a const
    // grammar, and mutable makes that write valid.
    mutable double spiritReal = 0.0;
    Rule script, statements, statement, expression, assignment, logical_or, logical_and, bit_or, bit_xor, bit_and,
        equality, relational, shift, additive, term, factor, layer_expression, identifier_or_function,
        function_arguments, units;
    // Rules without a skipper: blanks may come before them but not inside, so "$ a" and "0x 1F"
    // are errors.
    Token layer_keyword, hex_number, channel, variable, identifier;
};

MathParseResult failure(int32_t position, zarn::String message)
{
    MathParseResult result;
    result.ok = false;
    result.position = position;
    result.length = 1;
    result.message = std::move(message);
    return result;
}

} // namespace

MathParseResult parseMathScriptString(const zarn::String& script, IMathProgramBuilder& builder,
                                      std::vector<MathSourceSpan>* spans, const MathInfoRef& info)
{
    builder.setSource(script);
    return parseMathScript(script.data(), script.size(), builder, spans, info);
}

MathParseResult parseMathScript(const char16_t* text, size_t length, IMathProgramBuilder& builder,
                                std::vector<MathSourceSpan>* spans, const MathInfoRef& info)
{
    // Called before the length check, so the builder is started afresh even for a script that is
    // refused.
    builder.begin();
    if (length > kMathMaxScriptLength)
        return failure(static_cast<int32_t>(kMathMaxScriptLength),
                       zarn::translate(u"Script too long: more than %0 characters").arg(kMathMaxScriptLength).str());

    // One byte for each UTF-16 code unit, not for each character: U+00E9 becomes one 0xFF and a
    // surrogate pair two, which keeps offsets equal to those of the script.
    std::string bytes(length, kNonAscii);
    for (size_t i = 0; i < length; ++i)
        if (text[i] < 128)
            bytes[i] = static_cast<char>(text[i]);

    MathParseResult errorResult;
    const white_space<Iterator> skipper;
    Context context;
    context.builder = &builder;
    context.errorResult = &errorResult;
    context.textBegin = bytes.data();
    context.textEnd = bytes.data() + bytes.size();
    context.spans = spans;
    context.info = info;
    context.skipper = &skipper;
    const MathGrammar<Iterator> grammar(context);

    Iterator first = context.textBegin;
    bool parsed = false;
    try {
        parsed = qi::phrase_parse(first, context.textEnd, grammar, skipper);
    } catch (const NestingTooDeep& tooDeep) {
        // Not an expectation failure, so it passes the grammar's own error handler and lands here.
        return failure(tooDeep.position,
                       zarn::translate(u"Expression nested more than %0 levels deep").arg(kMathMaxNesting).str());
    }
    if (parsed) {
        // End marks a complete program. After a failure the builder still holds the calls made
        // before the error, but has had no End.
        builder.addOperator(MathOp::End);
        return MathParseResult{};
    }
    if (!errorResult.ok)
        return failure(errorResult.position, errorResult.message);
    // Reached when no compulsory element was missing, as with an empty script or the leftover
    // second number in "1 2". No place is known, so the position is 0.
    return failure(0, zarn::String(u"Parse failure"));
}

} // namespace qmr
