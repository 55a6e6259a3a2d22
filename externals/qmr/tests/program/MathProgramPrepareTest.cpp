/*
 * Feeds builder calls straight into a program, prepares it over in-memory logs and checks what
 * prepare left behind; no test runs the instructions. Each test adds channels to a log, opens it,
 * replays calls in postfix order ending in End, and then prepares with one layer record per log.
 * The program and the replay share one function table, whose flags decide what prepare turns on.
 * Instructions, cursors, conversions and argument ranges refer to each other by address, so the
 * clone tests check that a copy points into its own storage. The script texts in the case tables
 * only label a case, and the calls beside them are what gets built.
 */
#include "qmr/program/MathProgram.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MathProgramCalls.h"
#include "qmr/grammar/ConstMathFunctionModel.h"
#include "qmr/grammar/MathVMException.h"
#include "qmr/limits/LimitsQueue.h"
#include "qmr/program/MathVM.h"
#include "qmr/testing/MemoryChannel.h"
#include "qmr/testing/MemorySource.h"
#include "zarn/units/UnitID.h"

namespace qmr::prepare_test {

using namespace qmr::program_calls;
using qmr::testing::MemoryChannel;
using qmr::testing::MemorySource;
using zarncom::ScalarValue;

// A channel that reports itself stale on demand.
class StaleChannel : public MemoryChannel {
public:
    using MemoryChannel::MemoryChannel;
    // Read afresh on each call, so a test can change the answer between two questions to a program
    // that is already prepared.
    bool isOutOfDate() override { return stale; }
    // Tests reach this by a static_cast from LogChannel. The cast is valid because TestLog::add
    // makes every channel a StaleChannel.
    bool stale = false;
};

// One open in-memory log over the channels a test adds.
class TestLog {
public:
    // The source keeps the bare address of the queue, which is a member of this object. The queue
    // is declared first, so it already exists when this line runs.
    TestLog() { source->setLimitsQueue(&queue); }
    ~TestLog()
    {
        // The source is reference counted and a layer record may hold it longer than this object
        // lives. It is closed while the queue still exists, and then the address is taken away.
        source->close();
        source->setLimitsQueue(nullptr);
    }

    // n samples at the rate; units when given.
    LogChannel::Ptr add(const char16_t* name, const SampleRate& rate, size_t n, const char16_t* units = nullptr,
                        std::vector<int64_t> times = {})
    {
        LogChannelInfo::Ptr info = MemoryChannel::typedDefinition(name, rate);
        // Without units the definition is left as it is, and the conversion tests rely on such a
        // channel giving prepare nothing to convert.
        if (units != nullptr)
            info->setUnits(zarn::units::UnitID(units));
        // Sample i holds the value i, whatever the rate. The tests here look at counts, rates and
        // names and not at these values.
        zarn::RCPtr<StaleChannel> channel(new StaleChannel(info, source.get()));
        std::vector<ScalarValue> values;
        for (size_t i = 0; i < n; ++i)
            values.push_back(ScalarValue::fromDouble(double(i)));
        channel->setTypedSamples(std::move(values), std::move(times));
        source->channels.push_back(LogChannel::Ptr(channel.get()));
        return LogChannel::Ptr(channel.get());
    }
    LogChannel::Ptr addConstant(const char16_t* name) { return add(name, SampleRate(SampleRate::Constant), 1); }

    // A failing ASSERT leaves only this function, not the test that called it, so a log that does
    // not open is reported here and the test goes on.
    void open() { ASSERT_TRUE(source->open(u"x.mem", nullptr)); }
    MathProgram::LayerInfo layer() const { return MathProgram::LayerInfo(source); }

    // Members are destroyed in reverse order, so the source below gives up its reference before
    // the queue goes. The callback does nothing with the tasks it is given.
    LimitsQueue queue{1, [](LimitsThread&, LimitThreadTask&) {}};
    zarn::RCPtr<MemorySource> source{new MemorySource};
};

// Records that link: a callback of the VM stands for the one each has.
zarn::RCPtrConst<MathFunction> linkedFunction(const char16_t* name, int32_t count, uint32_t flags)
{
    // The callback is what lets a call link. A record without one makes prepare throw, as
    // 'unbuilt' shows.
    return zarn::RCPtrConst<MathFunction>(
        new MathFunction(name, count, zarn::String(name) + u"(x)", {}, flags, &MathVM::handleUnhandled));
}

MathInfoRef linkingInfo()
{
    // A new table is built on every call, unlike a shared static one, so each test keeps the
    // result in a variable and passes the same one to the program and to replay.
    zarn::RCPtr<MathInfo> info(new MathInfo());
    zarn::RCPtr<ConstMathFunctionModel> model(new ConstMathFunctionModel());
    model->append(linkedFunction(u"plain", 1, 0));
    model->append(linkedFunction(u"seq", 1, MathFunction::Sequential));
    model->append(linkedFunction(u"laps", 1, MathFunction::Laps));
    model->append(linkedFunction(u"dist", 1, MathFunction::Distance));
    model->append(linkedFunction(u"filt", 1, MathFunction::Filter));
    model->append(linkedFunction(u"base", 1, MathFunction::TimeBase));
    // The records above carry at most one flag each, so an effect can be traced to its flag. This
    // one comes from makeFunction and stays without a callback, to make linking fail.
    model->append(makeFunction(u"unbuilt", 1));
    info->functions = model;
    return info;
}

MathInfoRef libraryInfo()
{
    zarn::RCPtr<MathInfo> info(new MathInfo());
    info->functions = allMathFunctionsModel();
    return info;
}

std::vector<MathOp> kindsOf(const MathProgram& program)
{
    std::vector<MathOp> kinds;
    for (const MathInstruction& instruction : program.instructions())
        kinds.push_back(instruction.kind);
    return kinds;
}

const ChannelCursor* cursorOf(const MathInstruction& instruction)
{
    // The operand is a cursor only after prepare has bound the name, and only when the instruction
    // stayed a Channel. In layer mode it is a ChannelByName, which this check would report.
    EXPECT_EQ(instruction.kind, MathOp::Channel);
    return instruction.pointerOperand<const ChannelCursor>();
}

zarn::String channelName(const ChannelCursor* cursor)
{
    return cursor != nullptr && cursor->channel() ? cursor->channel()->getName() : zarn::String(u"<none>");
}

// The message prepare throws, UTF-8; none when it prepares.
std::optional<std::string> prepareError(MathProgram& program, const std::vector<MathProgram::LayerInfo>& layers,
                                        LogChannel* owner = nullptr)
{
    try {
        // A false result without an exception is reported here and cannot pass for a program that
        // prepared. That leaves an empty return value to mean success.
        EXPECT_TRUE(program.prepare(owner, layers, 0));
    } catch (const MathVMException& e) {
        return zarn::toUtf8(e.message());
    }
    return std::nullopt;
}

TEST(MathProgramPrepareTest, ChannelTimesConstantPrepares)
{
    TestLog log;
    const LogChannel::Ptr speed = log.add(u"speed", SampleRate::fromMilliseconds(10), 100);
    log.open();
    const MathInfoRef info = linkingInfo();
    MathProgram program(info);
    // Postfix order: both operands come first, then the operation that takes them.
    replay(program, info, {channel(u"speed"), real(3.6), op(MathOp::Multiply), op(MathOp::End)});
    ASSERT_TRUE(program.prepare(nullptr, {log.layer()}, 0));

    // The optimiser fuses the constant into the multiplication.
    const std::vector<MathOp> expected = {MathOp::Channel, MathOp::MultiplyConstant, MathOp::End};
    EXPECT_EQ(kindsOf(program), expected);
    const auto& list = program.instructions();
    ASSERT_EQ(list.size(), expected.size());
    // The four calls have become three instructions, and the factor 3.6 has moved from the Real
    // into the multiplication. Indexes into the list after prepare therefore need not match the
    // order of the calls.
    EXPECT_EQ(list[1].realOperand(), 3.6);
    const ChannelCursor* cursor = cursorOf(list[0]);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->channel().get(), speed.get());
    for (const MathInstruction& instruction : list)
        EXPECT_NE(instruction.handler, nullptr);

    // The range stored under the first instruction covers the whole expression. Both ends are
    // inclusive and End is left out, so with three instructions the last one is list[1], found at
    // size - 2.
    const MathProgram::ArgumentRange whole = program.argumentRange(&list.front());
    EXPECT_EQ(whole.first, &list.front());
    EXPECT_EQ(whole.second, &list[list.size() - 2]);

    std::set<zarn::String> referenced;
    program.copyReferencedChannels(referenced);
    EXPECT_EQ(referenced, (std::set<zarn::String>{u"speed"}));
    EXPECT_EQ(program.timeBase(), cursor);
    EXPECT_DOUBLE_EQ(program.timeBaseRateHz(), 100.0);
    EXPECT_EQ(program.sampleCount(), 100);
    EXPECT_FALSE(program.sequential());
    EXPECT_EQ(program.currentLayerIndex(), 0);
    ASSERT_EQ(program.layerCount(), 1u);
    // A layer has one cursor slot per channel name of the program, so the index of a name also
    // finds its slot.
    EXPECT_EQ(program.layerAt(0).cursorsByName.size(), program.channelNames().size());
    // Asking twice for the same instruction must give the same record, or a function would lose
    // the state it keeps between samples.
    EXPECT_EQ(&program.contextFor(&list[1]), &program.contextFor(&list[1]));
}

TEST(MathProgramPrepareTest, EmptyProgramPrepares)
{
    TestLog log;
    log.open();
    const MathInfoRef info = linkingInfo();
    MathProgram program(info);
    // A lone End is the smallest program. It has no operands, no channels and no time base, but it
    // still has to be linked.
    replay(program, info, {op(MathOp::End)});
    ASSERT_TRUE(program.prepare(nullptr, {log.layer()}, 0));
    ASSERT_EQ(kindsOf(program), std::vector<MathOp>{MathOp::End});
    EXPECT_NE(program.instructions().front().handler, nullptr);
    // No range was recorded: asking inserts the empty one.
    const MathProgram::ArgumentRange range = program.argumentRange(&program.instructions().front());
    // Both ends are null, so code that walks a range has to expect this pair for an instruction
    // without one.
    EXPECT_EQ(range.first, nullptr);
    EXPECT_EQ(range.second, nullptr);
    EXPECT_EQ(program.timeBase(), nullptr);
    // -1 stands for no rate. It is compared exactly because it is a fixed marker and not a
    // computed value.
    EXPECT_EQ(program.timeBaseRateHz(), -1.0);
    EXPECT_EQ(program.sampleCount(), 1);
    EXPECT_FALSE(program.seekTimeBase(0));
}

TEST(MathProgramPrepareTest, ReadingItsOwnChannelIsRecursive)
{
    TestLog log;
    const LogChannel::Ptr speed = log.add(u"speed", SampleRate::fromMilliseconds(10), 10);
    log.open();
    const MathInfoRef info = linkingInfo();
    MathProgram program(info);
    replay(program, info, {real(1), channel(u"speed"), op(MathOp::Add), op(MathOp::End)});
    // The owner passed in is the channel object the script finds by name, which would make the
    // owner's values depend on themselves. The literal in front of it makes no difference.
    EXPECT_EQ(prepareError(program, {log.layer()}, speed.get()), "Recursive channel reference [speed]");
}

TEST(MathProgramPrepareTest, TimeBaseChoice)
{
    struct Case {
        const char* script;
        std::vector<const char16_t*> names;
        const char16_t* timeBase;  // null: none
        // -1 covers two cases: no time base at all, and a time base of variable rate such as
        // 'longer'. The name above has to be checked too to tell them apart.
        double rateHz;
    };
    const std::vector<Case> cases = {
        {"'fast' + 'slow'", {u"fast", u"slow"}, u"fast", 100.0},
        {"'slow' + 'fast'", {u"slow", u"fast"}, u"fast", 100.0},
        {"'constant' + 'slow'", {u"constant", u"slow"}, u"slow", 10.0},
        {"'constant'", {u"constant"}, nullptr, -1.0},
        // Equal counts: the shorter fixed period wins, in either order.
        {"'ten' + 'half'", {u"ten", u"half"}, u"half", 200.0},
        {"'half' + 'ten'", {u"half", u"ten"}, u"half", 200.0},
        // Equal counts: a fixed rate wins over a variable one, in either order.
        {"'variable' + 'ten'", {u"variable", u"ten"}, u"ten", 100.0},
        {"'ten' + 'variable'", {u"ten", u"variable"}, u"ten", 100.0},
        // More samples win whatever the rate.
        {"'ten' + 'longer'", {u"ten", u"longer"}, u"longer", -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // Every case gets the whole set of channels, although it reads only one or two. A channel
        // the script does not name must not be chosen.
        TestLog log;
        log.add(u"fast", SampleRate::fromMilliseconds(10), 100);
        log.add(u"slow", SampleRate::fromMilliseconds(100), 10);
        log.addConstant(u"constant");
        log.add(u"ten", SampleRate::fromMilliseconds(10), 10);
        log.add(u"half", SampleRate::fromMilliseconds(5), 10);
        std::vector<int64_t> times;
        // Ten times, 7 ms apart, from 0 to 63 ms. 'variable' thus has as many samples as 'ten',
        // and only the kind of rate can decide between them.
        for (int64_t i = 0; i < 10; ++i)
            times.push_back(i * 7000000);
        log.add(u"variable", SampleRate(SampleRate::Variable), 10, nullptr, times);
        // One more time at 70 ms gives 'longer' 11 samples. The list can be extended because add
        // took its own copy for 'variable'.
        times.push_back(70000000);
        log.add(u"longer", SampleRate(SampleRate::Variable), 11, nullptr, times);
        log.open();

        const MathInfoRef info = linkingInfo();
        MathProgram program(info);
        // The first channel stands alone and each further one is followed by an Add, so n names
        // give n - 1 additions and one value is left at End.
        BuilderCalls calls = {channel(c.names[0])};
        for (size_t i = 1; i < c.names.size(); ++i) {
            calls.push_back(channel(c.names[i]));
            calls.push_back(op(MathOp::Add));
        }
        calls.push_back(op(MathOp::End));
        replay(program, info, calls);
        ASSERT_TRUE(program.prepare(nullptr, {log.layer()}, 0));
        if (c.timeBase == nullptr)
            EXPECT_EQ(program.timeBase(), nullptr);
        else
            EXPECT_EQ(channelName(program.timeBase()), zarn::String(c.timeBase));
        EXPECT_DOUBLE_EQ(program.timeBaseRateHz(), c.rateHz);
    }
}

TEST(MathProgramPrepareTest, LayerFailures)
{
    TestLog log;
    log.add(u"a", SampleRate::fromMilliseconds(10), 10);
    log.open();
    // This log has 'b' but not 'a', which is what makes it fail as the second layer.
    TestLog other;
    other.add(u"b", SampleRate::fromMilliseconds(10), 10);
    other.open();

    struct Case {
        const char* script;
        BuilderCalls calls;
        std::vector<MathProgram::LayerInfo> layers;
        const char* message;
    };
    // All messages count layers from 1. In the last case the script picks only the first layer,
    // which does have 'a', and still fails, because the units of the name are looked up on both
    // layers.
    const std::vector<Case> cases = {
        {"'missing'", {channel(u"missing"), op(MathOp::End)}, {log.layer()},
         "Layer '1' does not have a channel named 'missing'"},
        {"'a' without a source", {channel(u"a"), op(MathOp::End)}, {MathProgram::LayerInfo()},
         "Layer '1' has no source"},
        // Binding starts on layer 0, which must exist even for a program without channels.
        {"'a' without layers", {channel(u"a"), op(MathOp::End)}, {}, "Invalid layer: '1'"},
        {"3 without layers", {real(3), op(MathOp::End)}, {}, "Invalid layer: '1'"},
        // The unit pass of a layer expression looks the name up on every layer.
        {"layer(1) 'a' over two logs",
         {real(1), op(MathOp::LayerBegin), channel(u"a"), op(MathOp::LayerEnd), op(MathOp::End)},
         {log.layer(), other.layer()},
         "Layer '2' does not have a channel named 'a'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const MathInfoRef info = linkingInfo();
        MathProgram program(info);
        // Building the program succeeds in every case. The errors depend on the layers, so they
        // come up only in prepare.
        replay(program, info, c.calls);
        EXPECT_EQ(prepareError(program, c.layers), std::optional<std::string>(c.message));
    }
}

TEST(MathProgramPrepareTest, ChannelUnitsConvert)
{
    TestLog log;
    log.add(u"speed", SampleRate::fromMilliseconds(10), 10, u"m/s");
    log.add(u"kph", SampleRate::fromMilliseconds(10), 10, u"km/h");
    log.add(u"bare", SampleRate::fromMilliseconds(10), 10);
    log.open();
    struct Case {
        const char16_t* name;
        std::optional<double> scale;  // none: nothing to convert
    };
    // 1 m/s is 3.6 km/h, so 5 in the log would become 18. Equal units still count as a conversion,
    // with scale 1, and only a channel without units has none.
    const Case cases[] = {{u"speed", 3.6}, {u"kph", 1.0}, {u"bare", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(zarn::toUtf8(zarn::String(c.name)));
        const MathInfoRef info = linkingInfo();
        MathProgram program(info);
        replay(program, info, {channel(c.name), units(u"km/h"), op(MathOp::End)});
        ASSERT_TRUE(program.prepare(nullptr, {log.layer()}, 0));
        const auto& list = program.instructions();
        EXPECT_EQ(list[0].kind, MathOp::Channel);
        // The absence of a scale is a different outcome from a scale of 1: for 'bare' the
        // instruction is gone, while for 'kph' it stays in the list.
        if (!c.scale) {
            // Nothing to convert: the optimiser drops the conversion.
            EXPECT_EQ(kindsOf(program), (std::vector<MathOp>{MathOp::Channel, MathOp::End}));
            continue;
        }
        ASSERT_EQ(list.size(), 3u);
        ASSERT_EQ(list[1].kind, MathOp::ConvertUnits);
        const auto* conversion = list[1].pointerOperand<const MathProgram::UnitConversion>();
        ASSERT_NE(conversion, nullptr);
        // The instruction points into the program's own table of conversions, so entries of that
        // table must not move once the instructions are bound.
        EXPECT_EQ(conversion, &program.conversions().front());
        // The scale is computed from the two units and may be off in the last digits. The offset
        // is exactly 0, as both units start at the same zero.
        EXPECT_NEAR(conversion->scale, *c.scale, 1e-12);
        EXPECT_EQ(conversion->offset, 0.0);
    }
}

TEST(MathProgramPrepareTest, LayerExpressionsConvertPerLayer)
{
    TestLog first;
    first.add(u"speed", SampleRate::fromMilliseconds(10), 10, u"m/s");
    first.open();
    TestLog second;
    second.add(u"speed", SampleRate::fromMilliseconds(10), 10, u"km/h");
    second.open();
    TestLog third;
    third.add(u"speed", SampleRate::fromMilliseconds(10), 10);
    third.open();
    const MathInfoRef info = linkingInfo();

    MathProgram program(info);
    // The literal 1 selects the layer, and everything between LayerBegin and LayerEnd is evaluated
    // there. The selector is known only when the program runs, so each layer needs its own
    // conversion.
    replay(program, info,
           {real(1), op(MathOp::LayerBegin), channel(u"speed"), units(u"km/h"), op(MathOp::LayerEnd),
            op(MathOp::End)});
    ASSERT_TRUE(program.prepare(nullptr, {first.layer(), second.layer(), third.layer()}, 0));
    EXPECT_TRUE(program.layerMode());
    const auto& list = program.instructions();
    ASSERT_EQ(list.size(), 6u);
    // Names stay names in layer mode: the VM resolves them per layer.
    EXPECT_EQ(list[2].kind, MathOp::ChannelByName);
    ASSERT_EQ(list[3].kind, MathOp::ConvertUnitsPerLayer);
    const auto* perLayer = list[3].pointerOperand<const MathProgram::UnitConversion>();
    ASSERT_NE(perLayer, nullptr);
    // The operand is the start of an array with one entry per layer, indexed from 0: m/s needs 3.6
    // and km/h needs 1.
    EXPECT_NEAR(perLayer[0].scale, 3.6, 1e-12);
    EXPECT_NEAR(perLayer[1].scale, 1.0, 1e-12);
    // A layer whose channel has no unit keeps the identity.
    EXPECT_EQ(perLayer[2].scale, 1.0);
    EXPECT_EQ(perLayer[2].offset, 0.0);
    // Working out the units visits all three layers in turn, and the program must be back on the
    // first one afterwards.
    EXPECT_EQ(program.currentLayerIndex(), 0);

    // A clone converts with arrays of its own.
    const std::unique_ptr<MathProgram> copy = program.clone();
    ASSERT_EQ(copy->instructions()[3].kind, MathOp::ConvertUnitsPerLayer);
    const auto* copied = copy->instructions()[3].pointerOperand<const MathProgram::UnitConversion>();
    ASSERT_NE(copied, nullptr);
    // If the copy kept the original's array, it would be left pointing at freed memory once the
    // original is destroyed.
    EXPECT_NE(copied, perLayer);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(copied[i].scale, perLayer[i].scale);
        EXPECT_EQ(copied[i].offset, perLayer[i].offset);
    }
    EXPECT_EQ(copy->layerCount(), 3u);
    EXPECT_TRUE(copy->layerMode());

    // A variable has no unit on any layer: nothing to convert.
    MathProgram unitless(info);
    // The five remaining instructions show that the conversion is dropped inside a layer
    // expression as well, when no layer has a unit to convert from.
    replay(unitless, info,
           {real(1), op(MathOp::LayerBegin), variable(u"$v"), units(u"km/h"), op(MathOp::LayerEnd), op(MathOp::End)});
    ASSERT_TRUE(unitless.prepare(nullptr, {first.layer(), second.layer()}, 0));
    EXPECT_EQ(kindsOf(unitless), (std::vector<MathOp>{MathOp::Real, MathOp::LayerBegin, MathOp::Variable,
                                                      MathOp::LayerEnd, MathOp::End}));
}

TEST(MathProgramPrepareTest, UnresolvedFunctionCallCarriesItsSpan)
{
    TestLog log;
    log.add(u"speed", SampleRate::fromMilliseconds(10), 10);
    log.open();
    struct Case {
        const char* script;
        MathInfoRef info;
        BuilderCalls calls;
        int32_t position;
        int32_t length;
    };
    // Positions count from 0 in the script text. plain( takes six characters, so the first 'speed'
    // stands at 6; unbuilt starts at 17 and its argument at 25. The error has to cover the name
    // alone, seven characters, and skip the first call, which does link.
    const std::vector<Case> cases = {
        {"plain('speed') + unbuilt('speed')", linkingInfo(),
         {channel(u"speed", 6), call(u"plain", 1, 0), channel(u"speed", 25), call(u"unbuilt", 1, 17),
          op(MathOp::Add), op(MathOp::End)},
         17, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        MathProgram program(c.info);
        replay(program, c.info, c.calls);
        try {
            program.prepare(nullptr, {log.layer()}, 0);
            // Without this line a prepare that returns normally would let the test pass with
            // nothing checked.
            ADD_FAILURE() << "no exception";
        } catch (const MathVMException& e) {
            EXPECT_EQ(e.message(), zarn::String(u"Unresolved function call"));
            // The position and length are optionals in the exception, so comparing with a filled
            // optional also fails when the error carries no span.
            EXPECT_EQ(e.position(), std::optional<int32_t>(c.position));
            EXPECT_EQ(e.length(), std::optional<int32_t>(c.length));
        }
    }
}

TEST(MathProgramPrepareTest, FlagsFromCallsAndLayers)
{
    struct Case {
        const char* script;
        BuilderCalls calls;
        // True for a Sequential call, but also for laps, distance, layer expressions and long
        // programs, so it may be set when no function asked for it.
        bool sequential;
        bool laps;
        bool distance;
        bool filters;
        bool layerMode;
    };
    BuilderCalls longProgram = {channel(u"a")};
    // One channel and then 16 pairs of channel and Add make 33 calls before End is appended. No
    // call in it has a flag, so the length alone has to make it sequential.
    for (int i = 0; i < 16; ++i) {
        longProgram.push_back(channel(u"a"));
        longProgram.push_back(op(MathOp::Add));
    }
    // laps and dist come out sequential although their records do not carry that flag, while filt
    // does not. A layer expression turns on distance too, because layers may be aligned by it.
    const std::vector<Case> cases = {
        {"plain('a')", {channel(u"a"), call(u"plain", 1)}, false, false, false, false, false},
        {"base('a')", {channel(u"a"), call(u"base", 1)}, false, false, false, false, false},
        {"seq('a')", {channel(u"a"), call(u"seq", 1)}, true, false, false, false, false},
        {"laps('a')", {channel(u"a"), call(u"laps", 1)}, true, true, false, false, false},
        {"dist('a')", {channel(u"a"), call(u"dist", 1)}, true, false, true, false, false},
        {"filt('a')", {channel(u"a"), call(u"filt", 1)}, false, false, false, true, false},
        {"layer(1) 'a'", {real(1), op(MathOp::LayerBegin), channel(u"a"), op(MathOp::LayerEnd)}, true, false, true,
         false, true},
        // 33 instructions with End.
        {"'a' + 'a' ... (16 times)", longProgram, true, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TestLog log;
        log.add(u"a", SampleRate::fromMilliseconds(10), 10);
        log.open();
        const MathInfoRef info = linkingInfo();
        MathProgram program(info);
        // The table is const and its programs lack End, so a copy is taken and finished here.
        BuilderCalls calls = c.calls;
        calls.push_back(op(MathOp::End));
        replay(program, info, calls);
        ASSERT_TRUE(program.prepare(nullptr, {log.layer()}, 0));
        EXPECT_EQ(program.sequential(), c.sequential);
        EXPECT_EQ(program.usesLaps(), c.laps);
        EXPECT_EQ(program.usesDistance(), c.distance);
        EXPECT_EQ(program.usesFilters(), c.filters);
        EXPECT_EQ(program.layerMode(), c.layerMode);
    }
}

TEST(MathProgramPrepareTest, NamesDifferingInCaseShareACursor)
{
    TestLog log;
    log.add(u"speed", SampleRate::fromMilliseconds(10), 10);
    log.open();
    const MathInfoRef info = linkingInfo();
    MathProgram program(info);
    // The log finds names exactly; the program reuses the cursor of a name that matches ignoring case.
    replay(program, info, {channel(u"speed"), channel(u"Speed"), op(MathOp::Add), op(MathOp::End)});
    // 'speed' has to be read first: its cursor is the one 'Speed' reuses. The log itself has no
    // channel spelled 'Speed', so a search there would fail.
    ASSERT_TRUE(program.prepare(nullptr, {log.layer()}, 0));
    const auto& list = program.instructions();
    EXPECT_EQ(cursorOf(list[0]), cursorOf(list[1]));
    std::vector<LogChannel::Ptr> inputs;
    program.inputChannels(inputs);
    EXPECT_EQ(inputs.size(), 1u);
    // Both spellings stay in the name table, since they are different strings, although they lead
    // to one cursor and one input.
    EXPECT_EQ(program.channelNames().size(), 2u);
}

TEST(MathProgramPrepareTest, CloneHasItsOwnCursorsAndConversions)
{
    TestLog log;
    log.add(u"speed", SampleRate::fromMilliseconds(10), 100, u"m/s");
    log.add(u"rpm", SampleRate::fromMilliseconds(100), 10);
    log.open();
    const MathInfoRef info = linkingInfo();
    MathProgram program(info);
    // After prepare the list is 0 speed, 1 conversion, 2 rpm, 3 seq, 4 Add, 5 End. The checks
    // further down use these indexes.
    replay(program, info,
           {channel(u"speed"), units(u"km/h"), channel(u"rpm"), call(u"seq", 1), op(MathOp::Add), op(MathOp::End)});
    ASSERT_TRUE(program.prepare(nullptr, {log.layer()}, 0));
    const std::unique_ptr<MathProgram> copy = program.clone();

    const auto& original = program.instructions();
    const auto& copied = copy->instructions();
    ASSERT_EQ(copied.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copied[i].kind, original[i].kind);
        EXPECT_EQ(copied[i].extra, original[i].extra);
        EXPECT_EQ(copied[i].handler, original[i].handler);
        // Operands that point into the program have to be replaced in a copy. The channel behind
        // the cursor is shared, but the cursor is not, because it holds a reading position.
        if (original[i].kind == MathOp::Channel) {
            const ChannelCursor* mine = cursorOf(copied[i]);
            const ChannelCursor* theirs = cursorOf(original[i]);
            ASSERT_NE(mine, nullptr);
            EXPECT_NE(mine, theirs);
            EXPECT_EQ(mine->channel().get(), theirs->channel().get());
            EXPECT_EQ(mine->blockSize(), theirs->blockSize());
        } else if (original[i].kind == MathOp::ConvertUnits) {
            const auto* mine = copied[i].pointerOperand<const MathProgram::UnitConversion>();
            ASSERT_NE(mine, nullptr);
            EXPECT_NE(mine, original[i].pointerOperand<const MathProgram::UnitConversion>());
            EXPECT_EQ(mine, &copy->conversions().front());
            EXPECT_NEAR(mine->scale, 3.6, 1e-12);
        } else {
            // Any other operand holds no address inside the program, so the copy takes it over
            // unchanged.
            EXPECT_EQ(copied[i].operand, original[i].operand);
        }
    }

    ASSERT_NE(copy->timeBase(), nullptr);
    EXPECT_NE(copy->timeBase(), program.timeBase());
    // 'speed' has 100 samples against 10 for 'rpm', so it is the time base. The copy's time base
    // must be the same cursor that its own first instruction reads.
    EXPECT_EQ(copy->timeBase(), cursorOf(copied[0]));
    EXPECT_EQ(copy->timeBaseRateHz(), program.timeBaseRateHz());
    EXPECT_EQ(copy->sequential(), program.sequential());
    EXPECT_EQ(copy->currentLayerIndex(), 0);
    EXPECT_EQ(copy->currentLayer(), &copy->layerAt(0));
    // The slots exist, one per name, but start out empty. A pointer taken over from the original
    // would make the copy read through the original's cursors.
    for (const ChannelCursor* cursor : copy->layerAt(0).cursorsByName)
        EXPECT_EQ(cursor, nullptr);
    EXPECT_EQ(copy->layerAt(0).cursorsByName.size(), copy->channelNames().size());

    std::vector<LogChannel::Ptr> mine;
    std::vector<LogChannel::Ptr> theirs;
    copy->inputChannels(mine);
    program.inputChannels(theirs);
    // The two programs list the same channel objects in the same order, so cloning shares the
    // inputs and opens no others.
    EXPECT_EQ(mine, theirs);

    // The argument ranges point into the copy's own list.
    const MathInstruction* call = &copied[3];
    // seq has a single argument, the 'rpm' channel just before it. Both ends are inclusive, so a
    // range of one instruction has equal ends.
    const MathProgram::ArgumentRange range = copy->argumentRange(call);
    EXPECT_EQ(range.first, &copied[2]);
    EXPECT_EQ(range.second, &copied[2]);
    const MathProgram::ArgumentRange whole = copy->argumentRange(&copied.front());
    EXPECT_EQ(whole.first, &copied.front());
    // The whole expression again runs from the first instruction to the one before End, here index
    // 4, and is looked up by an address in the copy's list.
    EXPECT_EQ(whole.second, &copied[copied.size() - 2]);
}

TEST(MathProgramPrepareTest, InputsInCursorOrder)
{
    TestLog log;
    const LogChannel::Ptr a = log.add(u"a", SampleRate::fromMilliseconds(10), 10);
    const LogChannel::Ptr b = log.add(u"b", SampleRate::fromMilliseconds(10), 10);
    const LogChannel::Ptr unused = log.add(u"c", SampleRate::fromMilliseconds(10), 10);
    log.open();
    const MathInfoRef info = linkingInfo();
    MathProgram program(info);
    // 'b' is read first and then again at the end. The order must be that of first use, and the
    // second reading must not add another entry.
    replay(program, info,
           {channel(u"b"), channel(u"a"), op(MathOp::Add), channel(u"b"), op(MathOp::Add), op(MathOp::End)});
    ASSERT_TRUE(program.prepare(nullptr, {log.layer()}, 0));

    // Appended after what the list already holds.
    std::vector<LogChannel::Ptr> inputs = {unused};
    program.inputChannels(inputs);
    // The channel put in beforehand stays at the front, so one list can collect the inputs of
    // several programs.
    EXPECT_EQ(inputs, (std::vector<LogChannel::Ptr>{unused, b, a}));

    EXPECT_TRUE(program.readsChannel(*a));
    EXPECT_TRUE(program.readsChannel(*b));
    EXPECT_FALSE(program.readsChannel(*unused));

    EXPECT_TRUE(program.inputsUpToDate());
    // The program must ask its channels on each call and not keep the first answer, as the same
    // prepared program is expected to change its mind twice.
    static_cast<StaleChannel&>(*a).stale = true;
    EXPECT_FALSE(program.inputsUpToDate());
    static_cast<StaleChannel&>(*a).stale = false;
    // A channel the program does not read does not matter.
    static_cast<StaleChannel&>(*unused).stale = true;
    EXPECT_TRUE(program.inputsUpToDate());
}

TEST(MathProgramPrepareTest, ResetContextsForgetsPositions)
{
    TestLog log;
    log.add(u"a", SampleRate::fromMilliseconds(10), 10);
    log.open();
    const MathInfoRef info = linkingInfo();
    MathProgram program(info);
    replay(program, info, {channel(u"a"), op(MathOp::End)});
    ASSERT_TRUE(program.prepare(nullptr, {log.layer()}, 0));
    ASSERT_NE(program.timeBase(), nullptr);
    ASSERT_TRUE(program.seekTimeBase(5));
    EXPECT_EQ(program.timeBase()->position(), 5u);
    // Creates a context, so that the reset below has a record to deal with as well as a cursor
    // position.
    program.contextFor(&program.instructions().front());

    program.resetContexts();
    // The cursor stays the time base and keeps its channel. Only its position is lost, so it must
    // be moved to a sample before it is read again.
    EXPECT_EQ(program.timeBase()->position(), ChannelCursor::kNoIndex);
    EXPECT_FALSE(program.timeBase()->isValid());
    // The cursor reads again after the reset.
    EXPECT_TRUE(program.seekTimeBase(3));
    // Sample 3 at a period of 10 ms lies at 30 ms, given in ns.
    EXPECT_EQ(program.timeBaseTimeAt(3), 30000000);
}

} // namespace qmr::prepare_test
