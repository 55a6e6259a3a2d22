/*
 * Pushes the math script parser to its limits on nesting depth and script length, and checks what
 * happens at each limit and just past it. A table of generators supplies one script for each way
 * of nesting, along with a formula for where a given level opens. The nesting tests send these
 * scripts through parse() into a RecordingBuilder, then look at both the result and the recorded
 * calls. A parse that completes ends with an End call, so the nesting failures are also checked
 * for its absence.
 */
#include "qmr/grammar/MathParse.h"
#include "qmr/testing/RecordingBuilder.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace qmr {
namespace {

namespace c = testing::calls;
using testing::BuilderCall;
using testing::RecordingBuilder;

MathParseResult parse(const std::u16string& script, RecordingBuilder& builder)
{
    return parseMathScript(script.data(), script.size(), builder, nullptr, MathInfoRef(new MathInfo));
}

// A count of zero gives an empty string, which the empty argument lists need at depth 1: no outer
// f( and just f().
std::u16string repeat(std::u16string_view text, int count)
{
    std::u16string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// A script nested `depth` levels deep, and where its level `level` opens.
struct NestingKind {
    const char* name;
    std::function<std::u16string(int depth)> script;
    std::function<int32_t(int level)> opensAt;
};

std::vector<NestingKind> nestingKinds()
{
    // Each formula must agree with the text beside it; offsets count UTF-16 units from 0. A layer
    // body adds nine units per level, so level 65 opens at 9 * 64 = 576. Argument lists open at
    // the parenthesis, not at the name, hence the + 1. In the mixed kind one !( is two levels, so
    // an odd depth needs the extra ~: depth 65 is 32 pairs and then ~ at offset 64.
    return {
        {"parentheses", [](int d) { return repeat(u"(", d) + u"1" + repeat(u")", d); },
         [](int level) { return level - 1; }},
        {"argument lists", [](int d) { return repeat(u"f(", d) + u"1" + repeat(u")", d); },
         [](int level) { return 2 * (level - 1) + 1; }},
        {"empty argument lists", [](int d) { return repeat(u"f(", d - 1) + u"f()" + repeat(u")", d - 1); },
         [](int level) { return 2 * (level - 1) + 1; }},
        {"layer bodies", [](int d) { return repeat(u"layer(1) ", d) + u"1"; },
         [](int level) { return 9 * (level - 1); }},
        {"layer numbers", [](int d) { return repeat(u"layer(", d) + u"1" + repeat(u") 1", d); },
         [](int level) { return 6 * (level - 1); }},
        {"negations", [](int d) { return repeat(u"-", d) + u"x"; }, [](int level) { return level - 1; }},
        {"unary plus", [](int d) { return repeat(u"+ ", d) + u"x"; }, [](int level) { return 2 * (level - 1); }},
        {"mixed", [](int d) { return repeat(u"!(", d / 2) + (d % 2 ? u"~x" : u"x") + repeat(u")", d / 2); },
         [](int level) { return level - 1; }},
    };
}

void expectDeepestNestingParses()
{
    for (const NestingKind& kind : nestingKinds()) {
        SCOPED_TRACE(kind.name);
        RecordingBuilder builder;
        const MathParseResult result = parse(kind.script(kMathMaxNesting), builder);
        EXPECT_TRUE(result.ok) << zarn::toUtf8(result.message) << " at " << result.position;
        // Returns from this helper when nothing was recorded, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(builder.calls.empty());
        EXPECT_EQ(builder.calls.back(), c::end());
    }
}

TEST(MathGrammarLimitsTest, NestingUpToTheLimitParses)
{
    expectDeepestNestingParses();
}

TEST(MathGrammarLimitsTest, NestingBeyondTheLimitFailsWhereTheLevelOpens)
{
    for (const NestingKind& kind : nestingKinds()) {
        // The huge depth must fail at the same level as the first one, so the parser has to stop
        // descending there instead of recursing until the stack runs out.
        for (const int depth : {kMathMaxNesting + 1, 100000}) {
            SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(depth));
            RecordingBuilder builder;
            const MathParseResult result = parse(kind.script(depth), builder);
            EXPECT_FALSE(result.ok);
            EXPECT_EQ(result.position, kind.opensAt(kMathMaxNesting + 1));
            EXPECT_EQ(result.length, 1);
            EXPECT_EQ(zarn::toUtf8(result.message), "Expression nested more than 64 levels deep");
            for (const BuilderCall& call : builder.calls)
                EXPECT_NE(call, c::end());
        }
    }
}

TEST(MathGrammarLimitsTest, NestingLevelsCloseAgain)
{
    // Levels that have closed no longer count: many shallow groups in a row parse.
    RecordingBuilder builder;
    // The thousand groups open at least 2000 levels in total, far over the limit, but only a few
    // are open at once.
    const std::u16string script = repeat(u"f((-1)) + ", 1000) + u"layer(1) -(1)";
    EXPECT_TRUE(parse(script, builder).ok);
}

// The stack of a worker thread. AddressSanitizer's redzones make each level
// of the grammar's recursion over ten times larger (64 levels take up to
// 4 MiB there, under 256 KiB without it).
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kSmallStack = 8 * 1024 * 1024;
#else
constexpr size_t kSmallStack = 1024 * 1024;
#endif

TEST(MathGrammarLimitsTest, DeepestNestingParsesOnASmallStack)
{
    struct Run {
        static void* body(void*)
        {
            expectDeepestNestingParses();
            return nullptr;
        }
    };
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, kSmallStack), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, &Run::body, nullptr), 0);
    // Joining here keeps the thread's failures within this test and its stack attributes alive
    // until it is done.
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);
}

TEST(MathGrammarLimitsTest, LongestScriptParses)
{
    // Digits in the first and last unit and the operator halfway force the parser to read the full
    // length before it can send both numbers.
    std::u16string script(kMathMaxScriptLength, u' ');
    script[0] = u'1';
    script[kMathMaxScriptLength - 1] = u'2';
    script[kMathMaxScriptLength / 2] = u'+';
    RecordingBuilder builder;
    EXPECT_TRUE(parse(script, builder).ok);
    EXPECT_EQ(builder.build(),
              (std::vector<BuilderCall>{c::real(1), c::real(2), c::op(MathOp::Add), c::end()}));
}

TEST(MathGrammarLimitsTest, LongerScriptIsRefusedAfterBegin)
{
    const std::u16string script(kMathMaxScriptLength + 1, u'1');
    RecordingBuilder builder;
    const MathParseResult result = parse(script, builder);
    EXPECT_FALSE(result.ok);
    // The offset is that of the first unit past the limit, and the length of 1 covers just that
    // unit.
    EXPECT_EQ(result.position, 1048576);
    EXPECT_EQ(result.length, 1);
    EXPECT_EQ(zarn::toUtf8(result.message), "Script too long: more than 1048576 characters");
    // Compares calls and not build(), since build() leaves out the begin call that this test is
    // about.
    EXPECT_EQ(builder.calls, (std::vector<BuilderCall>{c::begin()}));
}

} // namespace
} // namespace qmr
