/*
 * Checks channel definitions from creation to decoding: their defaults, copies and clones, the
 * graph they form, their archive, and the conversion of samples. A definition points weakly to its
 * source and holds its dependants strongly, so queries walk down the sources while counts, raw
 * flags and clones spread through the dependants. The two directions are linked separately, and a
 * test that needs both has to set both. Once a live channel is bound to a definition, that
 * channel's current definition answers as its source. Walks that meet a cycle throw, and the
 * helpers build straight and closed chains to show it.
 */
#include "qmr/channels/LogChannelInfo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>
#include <vector>

#include "qmr/channels/LogChannel.h"
#include "qmr/channels/LogChannelInfoModel.h"
#include "qmr/channels/RawSampleBlock.h"
#include "zarn/base/Exception.h"
#include "zarn/text/DateTime.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace qmr {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;
using zarncom::ScalarValue;
using Ptr = LogChannelInfo::Ptr;
using Flag = ChannelSettings::Flag;

// A channel without samples, there to carry a definition. Its answers are fixed to "nothing", so
// what the tests see comes from the base class and the definitions.
class TestChannel : public LogChannel {
public:
    explicit TestChannel(LogChannelInfo::Ptr info) : LogChannel(std::move(info), nullptr) {}
    ~TestChannel() override = default;

    uint64_t readBlock(RawSampleBlock&, uint64_t&) override { return 0; }
    bool indexAtTime(int64_t, uint64_t&) override { return false; }
    int64_t timeAt(uint64_t) override { return 0; }
    bool hasData() override { return false; }
    bool dependsOn(LogChannel&) override { return false; }
    int64_t duration() override { return 0; }
    bool storedLimits(double&, double&) override { return false; }
    bool isCalculated() override { return false; }
};

// A chain: each definition's source is the next one.
std::vector<Ptr> chainOf(size_t length)
{
    std::vector<Ptr> chain;
    for (size_t i = 0; i < length; ++i) {
        chain.push_back(LogChannelInfo::create());
        // The names run A, B, C from index 0, one UTF-16 unit each.
        chain.back()->name = zarn::String(std::u16string(1, char16_t(u'A' + i)));
    }
    // The links are set in a second pass because each one needs the following definition to exist.
    // They are weak, so the returned vector has to stay alive for as long as the chain is used.
    for (size_t i = 0; i + 1 < length; ++i)
        chain[i]->setSourceWeak(chain[i + 1]);
    return chain;
}

zarn::String write(const ChannelSettings& settings) { return settings.settingsText(); }

// Fills the caller's settings instead of returning new ones, so that a test can preset fields and
// see which of them the archive overwrites. It returns void also because ASSERT_TRUE needs that. A
// failed assertion leaves this function but not the calling test.
void read(ChannelSettings& settings, const std::string& xml)
{
    zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
    reader.parse(xml);
    // The settings are read from inside the root element, so it has to be entered before
    // serializeSettings runs.
    zarn::ArchiveElementScope root(reader, L"settings");
    ASSERT_TRUE(root.entered()) << xml;
    settings.serializeSettings(reader);
}

TEST(LogChannelInfoTest, NewDefinitionHasTheDefaults)
{
    // The creation time cannot be known exactly, so the clock is read on both sides and cacheTime
    // has to lie between the two readings, ends included.
    const uint64_t before = zarn::systemTimeAsFileTime();
    const Ptr info = LogChannelInfo::create();
    const uint64_t after = zarn::systemTimeAsFileTime();
    EXPECT_EQ(info->minimum, 0.0);
    EXPECT_EQ(info->maximum, 0.0);
    EXPECT_EQ(info->filterHz1, 10.0);
    EXPECT_EQ(info->filterHz2, 100.0);
    EXPECT_EQ(info->filterTaps, 51);
    EXPECT_EQ(info->declickMaxWidth, 2);
    EXPECT_EQ(info->filterKind, 0);
    EXPECT_EQ(info->declickKind, 0);
    EXPECT_EQ(info->resampleMs, 1.0);
    EXPECT_EQ(info->unitScale, 1.0);
    EXPECT_EQ(info->unitOffset, 0.0);
    EXPECT_EQ(info->rawLayout.sampleBytes, 2);
    EXPECT_EQ(info->rawLayout.storageType, 2);
    EXPECT_EQ(info->rawLayout.byteLaneMap, -1);
    EXPECT_EQ(info->idNumber, -1);
    EXPECT_EQ(info->zeroTriggerIndex, -1);
    EXPECT_EQ(info->fileChannelIndex, -1);
    EXPECT_EQ(info->channelKind, 1);
    EXPECT_EQ(info->slotB, 1);
    EXPECT_EQ(info->rangeParam2, -1.0);
    EXPECT_EQ(info->rangeParam3, -1);
    EXPECT_EQ(info->rate.kind, SampleRate::Off);
    EXPECT_EQ(info->rate.period, (Rational{1, 1}));
    // The sum is 0x03534000. Comparing the whole word also shows that no other bit is set, which
    // the hasFlag checks below cannot do. The seven bits lie inside 0x03FFFFFF, the part of the
    // flags that a copy keeps.
    EXPECT_EQ(info->flags, (1u << 14) | (1u << 16) | (1u << 17) | (1u << 20) | (1u << 22) | (1u << 24) | (1u << 25));
    EXPECT_TRUE(info->hasFlag(ChannelSettings::kEnabled));
    EXPECT_TRUE(info->hasFlag(ChannelSettings::kAutoRange));
    EXPECT_TRUE(info->hasFlag(ChannelSettings::kVisible));
    EXPECT_TRUE(info->hasFlag(ChannelSettings::kScriptActive));
    EXPECT_TRUE(info->hasFlag(ChannelSettings::kRawBitOps));
    EXPECT_FALSE(info->hasFlag(ChannelSettings::kResample));
    EXPECT_FALSE(info->hasFlag(ChannelSettings::kOwnData));
    EXPECT_FALSE(info->hasFlag(ChannelSettings::kEvaluationFlag));
    EXPECT_FALSE(zarn::uuidIsNil(info->guid));
    EXPECT_GE(info->cacheTime, before);
    EXPECT_LE(info->cacheTime, after);
    EXPECT_EQ(info->itemTid, -1);
    EXPECT_EQ(info->itemBookmark, -1);
    EXPECT_EQ(info->auxBookmark, -1);
    EXPECT_EQ(info->displayCacheIndex.load(), -1);
    EXPECT_TRUE(info->dependants.empty());
    EXPECT_FALSE(info->sensorInfo());
    EXPECT_FALSE(info->formatter);
    EXPECT_FALSE(info->source());
    EXPECT_EQ(info->offset.code(), ScalarValue::kEmpty);
}

// Copies and clones carry the guid over, so it can tell definitions apart only if each create call
// makes a fresh one.
TEST(LogChannelInfoTest, SeparatelyMadeDefinitionsHaveTheirOwnIdentity)
{
    const Ptr a = LogChannelInfo::create();
    const Ptr b = LogChannelInfo::create();
    EXPECT_NE(a->guid, b->guid);
}

// Fields that describe the channel are copied, and fields that tie this one object to its
// surroundings go back to their defaults. The bookmarks, the cache index, the dependants and the
// sensor belong to the second group, whereas the source link is kept.
TEST(LogChannelInfoTest, CopyKeepsTheSettingsAndStartsTheGraphAfresh)
{
    const Ptr source = LogChannelInfo::create();
    const Ptr info = LogChannelInfo::create();
    info->setSourceWeak(source);
    info->name = zarn::String(u"Oil");
    info->formatter = zarn::RCPtr<Formatter>(new Formatter);
    // Sets the six highest bits, 26 to 31, which the copy has to drop. The expected value below is
    // therefore masked with 0x03FFFFFF.
    info->flags |= 0xFC000000u | ChannelSettings::kListed;
    info->itemTid = 7;
    info->itemBookmark = 8;
    info->auxBookmark = 9;
    info->displayCacheIndex = 3;
    info->dependants.push_back(LogChannelInfo::create());
    info->setSensorInfo(zarn::RCPtr<LogSensorInfo>(new LogSensorInfo));

    const Ptr copy = LogChannelInfo::makeSharedCopy(*info);
    EXPECT_EQ(copy->name, info->name);
    EXPECT_EQ(copy->guid, info->guid);
    EXPECT_EQ(copy->cacheTime, info->cacheTime);
    // The formatter is shared by pointer and not duplicated.
    EXPECT_EQ(copy->formatter.get(), info->formatter.get());
    EXPECT_EQ(copy->source(), source);
    EXPECT_EQ(copy->flags, info->flags & 0x03FFFFFFu);
    EXPECT_EQ(copy->itemTid, -1);
    EXPECT_EQ(copy->itemBookmark, -1);
    EXPECT_EQ(copy->auxBookmark, -1);
    EXPECT_EQ(copy->displayCacheIndex.load(), -1);
    EXPECT_TRUE(copy->dependants.empty());
    EXPECT_FALSE(copy->sensorInfo());
    // The copy's self reference is its own.
    EXPECT_EQ(copy->shared_from_this(), copy);
}

// The three forms differ in what they bring along: clone takes the dependants and the sensor,
// cloneWithSensor the sensor alone, cloneBare neither. In each of them the guid stays and the item
// bookmarks are reset.
TEST(LogChannelInfoTest, ClonesCopyDependantsAndSensorByTheirForm)
{
    struct Case {
        const char* form;
        std::function<Ptr(const LogChannelInfo&)> clone;
        bool dependants;
        bool sensor;
    };
    const Case cases[] = {
        {"clone", [](const LogChannelInfo& i) { return i.clone(); }, true, true},
        {"cloneBare", [](const LogChannelInfo& i) { return i.cloneBare(); }, false, false},
        {"cloneWithSensor", [](const LogChannelInfo& i) { return i.cloneWithSensor(); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const Ptr a = LogChannelInfo::create();
        const Ptr b = LogChannelInfo::create();
        const Ptr d = LogChannelInfo::create();
        // The tree is a with dependant b and b's dependant d. Source links and dependant lists are
        // separate, so both are filled in here. Two levels are needed to show that clone recurses.
        b->setSourceWeak(a);
        d->setSourceWeak(b);
        a->dependants.push_back(b);
        b->dependants.push_back(d);
        a->itemTid = b->itemTid = d->itemTid = 5;
        a->itemBookmark = b->itemBookmark = 6;
        zarn::RCPtr<LogSensorInfo> sensor(new LogSensorInfo);
        sensor->name = zarn::String(u"sensor");
        a->setSensorInfo(sensor);

        const Ptr copy = c.clone(*a);
        EXPECT_NE(copy, a);
        EXPECT_EQ(copy->guid, a->guid);
        EXPECT_EQ(copy->itemTid, -1);
        EXPECT_EQ(copy->itemBookmark, -1);
        EXPECT_EQ(copy->auxBookmark, -1);
        if (c.sensor) {
            ASSERT_TRUE(copy->sensorInfo());
            // The sensor is duplicated, not shared, so a later edit to the clone's sensor leaves
            // the original's alone.
            EXPECT_NE(copy->sensorInfo().get(), sensor.get());
            EXPECT_EQ(copy->sensorInfo()->name, sensor->name);
        } else {
            EXPECT_FALSE(copy->sensorInfo());
        }
        if (!c.dependants) {
            EXPECT_TRUE(copy->dependants.empty());
            // The checks after this point index into the cloned dependants, which these forms do
            // not have.
            continue;
        }
        ASSERT_EQ(copy->dependants.size(), 1u);
        const Ptr b2 = copy->dependants[0];
        EXPECT_NE(b2, b);
        EXPECT_EQ(b2->guid, b->guid);
        // Inside the cloned tree the links lead to clones: b2 reads from copy and d2 from b2.
        // Copying b's link unchanged would leave b2 reading from the old a.
        EXPECT_EQ(b2->source(), copy);
        EXPECT_EQ(b2->itemTid, -1);
        ASSERT_EQ(b2->dependants.size(), 1u);
        const Ptr d2 = b2->dependants[0];
        EXPECT_NE(d2, d);
        EXPECT_EQ(d2->guid, d->guid);
        EXPECT_EQ(d2->source(), b2);
        // d2 -> b2 -> copy, so the root is found two steps down.
        EXPECT_EQ(d2->rootSource(), copy);
        // The original tree is untouched.
        EXPECT_EQ(d->source(), b);
        EXPECT_EQ(b->source(), a);
    }
}

// After fixupSource, b answers source() through the live channel, and that channel still holds the
// original a. A clone that kept the channel binding would therefore name a as its source, even
// with its weak link set to the copy.
TEST(LogChannelInfoTest, DeepCloneDoesNotFollowTheOldLiveSource)
{
    const Ptr a = LogChannelInfo::create();
    const Ptr b = LogChannelInfo::create();
    b->setSourceWeak(a);
    a->dependants.push_back(b);
    zarn::RCPtr<TestChannel> channel(new TestChannel(a));
    b->fixupSource(*channel);
    const Ptr copy = a->clone();
    EXPECT_EQ(copy->dependants[0]->source(), copy);
}

TEST(LogChannelInfoTest, SourceChainAnswersRootAndDependency)
{
    const std::vector<Ptr> chain = chainOf(3); // A <- B <- C read as A's source B, B's source C
    const Ptr& a = chain[0];
    const Ptr& b = chain[1];
    const Ptr& c = chain[2];
    EXPECT_EQ(a->source(), b);
    EXPECT_EQ(a->rootSource(), c);
    EXPECT_EQ(b->rootSource(), c);
    // The root has no source, so asking for its root gives null and not itself.
    EXPECT_FALSE(c->rootSource());
    EXPECT_TRUE(a->dependsOn(*c));
    EXPECT_TRUE(a->dependsOn(*b));
    EXPECT_FALSE(c->dependsOn(*a));
    // The search begins at the source, so a definition does not depend on itself.
    EXPECT_FALSE(a->dependsOn(*a));
}

// For A -> B -> C -> A the two walks behave differently. rootSource stops before it would step
// onto the start again and answers C. dependsOn has no answer for a definition outside the loop
// and throws.
TEST(LogChannelInfoTest, ACycleBackToTheStartStopsTheRootButFailsTheDependencyTest)
{
    const std::vector<Ptr> chain = chainOf(3);
    chain[2]->setSourceWeak(chain[0]);
    EXPECT_EQ(chain[0]->rootSource(), chain[2]);
    const Ptr other = LogChannelInfo::create();
    EXPECT_THAT([&] { (void)chain[0]->dependsOn(*other); },
                ThrowsMessage<zarn::InternalException>(StrEq("Cyclic channel source graph detected.")));
    // Met before the cycle closes.
    EXPECT_TRUE(chain[0]->dependsOn(*chain[2]));
}

// X's chain X -> B -> C -> B closes on B, not on X.
struct DeepCycle {
    // Initialized before the constructor body runs, so the chain already exists when its end is
    // bent back. The vector holds the strong references behind the weak links and keeps start()
    // valid.
    std::vector<Ptr> nodes = chainOf(3);
    DeepCycle() { nodes[2]->setSourceWeak(nodes[1]); }
    LogChannelInfo& start() { return *nodes[0]; }
};

// Here the start is not part of the loop, so a walk that compares with its starting point alone
// would go round B and C without end. rootSource throws as well in this shape, unlike in a cycle
// back to the start.
TEST(LogChannelInfoTest, EveryWalkDownTheChainFailsOnADeeperCycle)
{
    const auto cyclic = ThrowsMessage<zarn::InternalException>(StrEq("Cyclic channel source graph detected."));
    // Not part of the chain, so that dependsOn cannot succeed early and has to run into the cycle.
    const Ptr other = LogChannelInfo::create();
    struct Case {
        const char* operation;
        std::function<void(LogChannelInfo&)> run;
    };
    const Case cases[] = {
        {"rootSource", [](LogChannelInfo& i) { (void)i.rootSource(); }},
        {"dependsOn", [&](LogChannelInfo& i) { (void)i.dependsOn(*other); }},
        {"dataSource", [](LogChannelInfo& i) { (void)i.dataSource(); }},
        {"effectiveRate", [](LogChannelInfo& i) { (void)i.effectiveRate(); }},
        {"isConstant", [](LogChannelInfo& i) { (void)i.isConstant(); }},
        {"sampleBytes", [](LogChannelInfo& i) { (void)i.sampleBytes(); }},
        {"isCanSource", [](LogChannelInfo& i) { (void)i.isCanSource(); }},
        {"buildBitOperations",
         [](LogChannelInfo& i) {
             BitFieldMap map;
             i.buildBitOperations(map);
         }},
    };
    for (const Case& c : cases) {
        // Built anew for each operation, so one call's effects cannot carry over to the next.
        DeepCycle graph;
        EXPECT_THAT([&] { c.run(graph.start()); }, cyclic) << c.operation;
    }
}

TEST(LogChannelInfoTest, FixupBindsTheLiveChannelOfTheSource)
{
    const Ptr source = LogChannelInfo::create();
    const Ptr info = LogChannelInfo::create();
    info->setSourceWeak(source);
    zarn::RCPtr<TestChannel> channel(new TestChannel(source));
    info->fixupSource(*channel);
    EXPECT_EQ(info->sourceChannel, channel.get());
    EXPECT_EQ(info->sourceGuid(), source->guid);

    // The channel's current definition is the source from now on.
    const Ptr edited = source->cloneBare();
    edited->name = zarn::String(u"edited");
    channel->setInfo(edited);
    EXPECT_EQ(info->source(), edited);
}

// Two checks with different messages: first the weak source must still lead to a definition, then
// the channel must belong to that definition. A refused call leaves the earlier state, which is an
// empty binding for noSource and the binding to own for info.
TEST(LogChannelInfoTest, FixupRefusesAMissingSourceOrAForeignChannel)
{
    const Ptr source = LogChannelInfo::create();
    zarn::RCPtr<TestChannel> foreign(new TestChannel(LogChannelInfo::create()));
    zarn::RCPtr<TestChannel> own(new TestChannel(source));

    const Ptr noSource = LogChannelInfo::create();
    EXPECT_THAT([&] { noSource->fixupSource(*own); },
                ThrowsMessage<zarn::Exception>(StrEq("Invalid source info in channel fixup routine")));
    EXPECT_EQ(noSource->sourceChannel, nullptr);
    EXPECT_TRUE(zarn::uuidIsNil(noSource->sourceGuid()));

    // The inner block drops the last strong reference to gone, so the link was set but no longer
    // leads anywhere. This counts as a missing source, the same as one never set.
    const Ptr expired = LogChannelInfo::create();
    {
        const Ptr gone = LogChannelInfo::create();
        expired->setSourceWeak(gone);
    }
    EXPECT_THAT([&] { expired->fixupSource(*own); },
                ThrowsMessage<zarn::Exception>(StrEq("Invalid source info in channel fixup routine")));

    const Ptr info = LogChannelInfo::create();
    info->setSourceWeak(source);
    info->fixupSource(*own);
    // The source is valid this time, so it is the channel that gets refused.
    EXPECT_THAT([&] { info->fixupSource(*foreign); },
                ThrowsMessage<zarn::Exception>(StrEq("Invalid source channel fixup")));
    EXPECT_EQ(info->sourceChannel, own.get());
}

TEST(LogChannelInfoTest, ASurvivingDependantHasNoSource)
{
    Ptr a = LogChannelInfo::create();
    const Ptr b = LogChannelInfo::create();
    // Built on an unrelated definition, because a channel holding a would keep a alive past the
    // reset below. fixupSource would refuse such a channel, so the pointer is assigned directly.
    zarn::RCPtr<TestChannel> channel(new TestChannel(LogChannelInfo::create()));
    b->setSourceWeak(a);
    b->sourceChannel = channel.get();
    a->dependants.push_back(b);
    // Drops the last reference to a. b survives because the test holds it, and it must not keep a
    // channel pointer for a source that is gone.
    a.reset();
    EXPECT_FALSE(b->source());
    EXPECT_EQ(b->sourceChannel, nullptr);
}

// Dependants are held strongly and sources weakly. If both were strong, a and its dependant would
// keep each other alive and neither would ever be freed.
TEST(LogChannelInfoTest, DroppingADefinitionDropsTheDependantsNothingElseHolds)
{
    Ptr a = LogChannelInfo::create();
    // The lambda confines the strong pointer, so after it returns a->dependants holds the only
    // strong reference. The weak_ptr watches the object without prolonging its life.
    const std::weak_ptr<LogChannelInfo> b = [&] {
        const Ptr held = LogChannelInfo::create();
        held->setSourceWeak(a);
        a->dependants.push_back(held);
        return std::weak_ptr<LogChannelInfo>(held);
    }();
    EXPECT_FALSE(b.expired());
    a.reset();
    EXPECT_TRUE(b.expired());
}

// Taking a source from one's own dependants would close a cycle. setSourceInfo guards against that
// by looking through the dependants, at any depth: c is refused although it is a dependant of b
// and not directly of a. A refusal is silent and leaves the source unset.
TEST(LogChannelInfoTest, SettingASourceRefusesItselfAndItsDependants)
{
    const Ptr a = LogChannelInfo::create();
    const Ptr b = LogChannelInfo::create();
    const Ptr c = LogChannelInfo::create();
    a->dependants.push_back(b);
    b->dependants.push_back(c);
    a->setSourceInfo(a);
    EXPECT_FALSE(a->source());
    a->setSourceInfo(c);
    EXPECT_FALSE(a->source());
    EXPECT_TRUE(a->hasDependant(*c));
    EXPECT_FALSE(c->hasDependant(*a));

    // An accepted source also passes on its sample count, sample size and storage type, so the
    // reader's layout fits the data it will get.
    const Ptr s = LogChannelInfo::create();
    s->sampleCount = 42;
    s->rawLayout.sampleBytes = 4;
    s->rawLayout.storageType = 0x84;
    a->setSourceInfo(s);
    EXPECT_EQ(a->source(), s);
    EXPECT_EQ(a->sampleCount, 42u);
    EXPECT_EQ(a->rawLayout.sampleBytes, 4);
    EXPECT_EQ(a->rawLayout.storageType, 0x84);
    // Null is a valid argument and removes the source.
    a->setSourceInfo(nullptr);
    EXPECT_FALSE(a->source());
}

// The search starts at the source and not at the definition itself. chain[2] has own data and
// still answers chain[3], and chain[3], having no source, finds nothing.
TEST(LogChannelInfoTest, DataSourceIsTheNearestWithOwnData)
{
    const std::vector<Ptr> chain = chainOf(4);
    EXPECT_FALSE(chain[0]->hasDataSource());
    chain[2]->setFlag(ChannelSettings::kOwnData, true);
    chain[3]->setFlag(ChannelSettings::kOwnData, true);
    EXPECT_EQ(chain[0]->dataSource(), chain[2]);
    EXPECT_EQ(chain[1]->dataSource(), chain[2]);
    EXPECT_EQ(chain[2]->dataSource(), chain[3]);
    EXPECT_FALSE(chain[3]->hasDataSource());
}

// Unlike dataSource, this search begins with the definition itself. The nearest one with own data
// supplies the rate, and if there is none the root does.
TEST(LogChannelInfoTest, EffectiveRateComesFromTheDefinitionWithOwnData)
{
    const std::vector<Ptr> chain = chainOf(3);
    chain[0]->rate = SampleRate::fromMilliseconds(1);
    chain[1]->rate = SampleRate::fromMilliseconds(10);
    chain[2]->rate = SampleRate::fromMilliseconds(100);
    struct Case {
        uint32_t ownData; // bit i: chain[i] has own data
        int rateOfIndex;
    };
    // Read the first number as bits: 6 is binary 110, so chain[1] and chain[2] have own data and
    // the nearer one, index 1, wins. With 0 no bit is set and the rate comes from the root, index
    // 2.
    const Case cases[] = {{0, 2}, {1, 0}, {2, 1}, {4, 2}, {6, 1}, {7, 0}};
    for (const Case& c : cases) {
        for (size_t i = 0; i < chain.size(); ++i)
            chain[i]->setFlag(ChannelSettings::kOwnData, (c.ownData >> i) & 1);
        EXPECT_TRUE(chain[0]->effectiveRate().equals(chain[size_t(c.rateOfIndex)]->rate)) << c.ownData;
    }
}

// Constant and Off count as constant whatever the sample count, and Variable never does, even with
// 0 or 1 samples. Fixed depends on the count: one sample is constant, two are not. A single-sample
// fixed channel is thus both constant and of fixed rate.
TEST(LogChannelInfoTest, ConstancyFollowsTheEffectiveRateAndCount)
{
    struct Case {
        int8_t kind;
        uint64_t count;
        bool constant;
        bool fixed;
        bool variable;
    };
    const Case cases[] = {
        {SampleRate::Constant, 1000, true, false, false}, {SampleRate::Variable, 0, false, false, true},
        {SampleRate::Variable, 1, false, false, true},    {SampleRate::Fixed, 1, true, true, false},
        {SampleRate::Fixed, 2, false, true, false},       {SampleRate::Off, 0, true, false, false},
    };
    for (const Case& c : cases) {
        const std::vector<Ptr> chain = chainOf(2);
        // The two inputs are put on different definitions: the rate comes from the root, since
        // chain[0] has no own data, but the count is chain[0]'s own.
        chain[1]->rate = SampleRate(c.kind, Rational{1, 100});
        chain[0]->sampleCount = c.count;
        EXPECT_EQ(chain[0]->isConstant(), c.constant) << int(c.kind) << " " << c.count;
        EXPECT_EQ(chain[0]->hasFixedRate(), c.fixed) << int(c.kind);
        EXPECT_EQ(chain[0]->hasVariableRate(), c.variable) << int(c.kind);
    }
}

TEST(LogChannelInfoTest, SampleCountReachesEveryDependant)
{
    const Ptr a = LogChannelInfo::create();
    const Ptr b = LogChannelInfo::create();
    const Ptr c = LogChannelInfo::create();
    const Ptr unrelated = LogChannelInfo::create();
    // The count travels along the dependant lists, so no source links are needed here. c is
    // reached through b.
    a->dependants.push_back(b);
    b->dependants.push_back(c);
    a->setSampleCount(1000);
    EXPECT_EQ(a->sampleCount, 1000u);
    EXPECT_EQ(b->sampleCount, 1000u);
    EXPECT_EQ(c->sampleCount, 1000u);
    EXPECT_EQ(unrelated->sampleCount, 0u);
}

// The order of preference is the definition's own sensor, then the root's sensor, then the root's
// layout. The sample size in the definition's own layout, 1 here, is not used while it has a
// source.
TEST(LogChannelInfoTest, SampleBytesComeFromTheSensorOrTheRoot)
{
    const std::vector<Ptr> chain = chainOf(3);
    chain[0]->rawLayout.sampleBytes = 1;
    chain[1]->rawLayout.sampleBytes = 2;
    chain[2]->rawLayout.sampleBytes = 4;
    EXPECT_EQ(chain[0]->sampleBytes(), 4);
    EXPECT_EQ(chain[2]->sampleBytes(), 4);

    zarn::RCPtr<LogSensorInfo> rootSensor(new LogSensorInfo);
    rootSensor->sampleBytes = 8;
    chain[2]->setSensorInfo(rootSensor);
    EXPECT_EQ(chain[0]->sampleBytes(), 8);

    zarn::RCPtr<LogSensorInfo> own(new LogSensorInfo);
    own->sampleBytes = 3;
    chain[0]->setSensorInfo(own);
    EXPECT_EQ(chain[0]->sampleBytes(), 3);
    // The sensor is shared by pointer, so this edit takes effect without setting it again. A size
    // of 0 means the sensor does not state one, and the answer falls back to the root sensor's 8.
    own->sampleBytes = 0;
    EXPECT_EQ(chain[0]->sampleBytes(), 8);
}

// In these cases a definition is raw when its source is raw and it has neither a sensor nor data
// of its own, because either of those ends the raw stretch.
TEST(LogChannelInfoTest, RawFlagFollowsTheSource)
{
    struct Case {
        bool sourceRaw;
        bool sensor;
        bool ownData;
        bool raw;
    };
    const Case cases[] = {
        {false, false, false, false}, {true, false, false, true}, {true, true, false, false},
        {true, false, true, false},   {false, true, true, false},
    };
    for (const Case& c : cases) {
        const std::vector<Ptr> chain = chainOf(2);
        chain[1]->setFlag(ChannelSettings::kRaw, c.sourceRaw);
        // Preset to the opposite of the expected result, so that an update that does nothing fails
        // the case. Own data is set afterwards but before the update that reads it.
        chain[0]->setFlag(ChannelSettings::kRaw, !c.raw);
        chain[0]->setFlag(ChannelSettings::kOwnData, c.ownData);
        // setSensorInfo runs the update by itself, so an explicit call is needed only when no
        // sensor is set.
        if (c.sensor)
            chain[0]->setSensorInfo(zarn::RCPtr<LogSensorInfo>(new LogSensorInfo));
        else
            chain[0]->updateRawFlag();
        EXPECT_EQ(chain[0]->hasFlag(ChannelSettings::kRaw), c.raw)
            << c.sourceRaw << c.sensor << c.ownData;
    }
    // Without a source nothing changes.
    const Ptr alone = LogChannelInfo::create();
    alone->setFlag(ChannelSettings::kRaw, true);
    alone->updateRawFlag();
    EXPECT_TRUE(alone->hasFlag(ChannelSettings::kRaw));
}

TEST(LogChannelInfoTest, ASensorChangeUpdatesTheDirectDependants)
{
    const Ptr a = LogChannelInfo::create();
    const Ptr b = LogChannelInfo::create();
    a->setFlag(ChannelSettings::kRaw, true);
    b->setSourceWeak(a);
    a->dependants.push_back(b);
    // Setting null still triggers the update, and b takes over a's raw flag. a has no source, so
    // its own flag stays as the test set it.
    a->setSensorInfo(nullptr);
    EXPECT_TRUE(b->hasFlag(ChannelSettings::kRaw));
    a->setFlag(ChannelSettings::kRaw, false);
    a->setSensorInfo(zarn::RCPtr<LogSensorInfo>(new LogSensorInfo));
    EXPECT_FALSE(b->hasFlag(ChannelSettings::kRaw));
}

TEST(LogChannelInfoTest, SensorHelpersCreateAndTakeTheRange)
{
    const Ptr info = LogChannelInfo::create();
    // Without a sensor the call leaves the range alone.
    info->rangeFromSensor();
    EXPECT_EQ(info->minimum, 0.0);
    info->ensureSensorInfo();
    ASSERT_TRUE(info->sensorInfo());
    LogSensorInfo* sensor = info->sensorInfo().get();
    // A second call must keep the existing sensor, because replacing it would lose its settings.
    info->ensureSensorInfo();
    EXPECT_EQ(info->sensorInfo().get(), sensor);
    // The sensor's range is given upside down, 50 to -5. It is put in order on the way, so minimum
    // never ends up above maximum here.
    sensor->rangeLow = 50.0;
    sensor->rangeHigh = -5.0;
    info->rangeFromSensor();
    EXPECT_EQ(info->minimum, -5.0);
    EXPECT_EQ(info->maximum, 50.0);
}

// The return value tells the caller whether anything changed. An override hides the source units
// but does not replace them: effectiveUnits answers rpm while the source units remain kph.
TEST(LogChannelInfoTest, UnitsAreSetOnlyWhenTheyChange)
{
    const zarn::units::UnitID kph(zarn::String(u"speed:kph"));
    const zarn::units::UnitID rpm(zarn::String(u"frequency:rpm"));
    const zarn::units::UnitID unitless(zarn::String(u"unitless:"));
    const Ptr info = LogChannelInfo::create();
    EXPECT_TRUE(info->setUnits(kph));
    EXPECT_EQ(info->sourceUnits, kph);
    EXPECT_FALSE(info->setUnits(kph));
    EXPECT_EQ(info->effectiveUnits(), kph);

    EXPECT_TRUE(info->setUnitsOverride(rpm));
    EXPECT_FALSE(info->setUnitsOverride(rpm));
    EXPECT_EQ(info->effectiveUnits(), rpm);
    EXPECT_EQ(info->sourceUnitsRef(), kph);
    // Setting the units drops the override, even with the same units.
    EXPECT_TRUE(info->setUnits(kph));
    EXPECT_TRUE(info->unitsOverride.mainPart.empty());
    EXPECT_EQ(info->effectiveUnits(), kph);

    // Unitless is stored as empty units and not under its own identifier. The stored value
    // therefore differs from the one passed in, and setting unitless again still reports a change.
    EXPECT_TRUE(info->setUnits(unitless));
    EXPECT_TRUE(info->sourceUnits.mainPart.empty());
    EXPECT_TRUE(info->sourceUnits.prefix.empty());
    EXPECT_TRUE(info->setUnits(unitless));
}

// Whether an input is analog depends on logger type and input type together: input type 1 is
// analog for 25, 28 and 31 but not for 21 or 10, while input type 4 is analog for 10 but not for
// 21 or 30.
TEST(LogChannelInfoTest, LoggerQueriesAskTheRoot)
{
    struct Case {
        int32_t loggerType;
        int32_t inputType;
        bool analog;
    };
    const Case cases[] = {{25, 1, true}, {28, 1, true}, {30, 4, false}, {31, 1, true}, {21, 1, false},
                          {21, 4, false}, {10, 4, true}, {10, 5, true},  {10, 1, false}};
    for (const Case& c : cases) {
        const std::vector<Ptr> chain = chainOf(2);
        // A value that must not be used: the answer has to come from the root's input type, so
        // both definitions give the same result.
        chain[0]->inputType = 99;
        chain[1]->inputType = c.inputType;
        EXPECT_EQ(chain[0]->isAnalogInput(c.loggerType), c.analog) << c.loggerType << " " << c.inputType;
        EXPECT_EQ(chain[1]->isAnalogInput(c.loggerType), c.analog) << c.loggerType << " " << c.inputType;
    }
    const std::vector<Ptr> chain = chainOf(2);
    chain[1]->setFlag(ChannelSettings::kCanSource, true);
    chain[1]->canCode = 0x123;
    chain[1]->ecuMemory.valueId = 17;
    // Set on the definition and not on the root, so the query below must still answer false.
    chain[0]->setFlag(ChannelSettings::kXcpSource, true);
    EXPECT_TRUE(chain[0]->isCanSource());
    EXPECT_FALSE(chain[0]->isXcpSource());
    EXPECT_FALSE(chain[0]->isCcpSource());
    EXPECT_EQ(chain[0]->canCodeValue(), 0x123);
    EXPECT_EQ(chain[0]->ecuValueId(), 17);
}

// The names are the text written to archives, so their spelling is part of the format. "Guassian"
// has to stay as it is, or settings already stored under that name would read back as None.
TEST(LogChannelInfoTest, FilterAndDeclickNameTables)
{
    const std::vector<std::pair<FilterKind, const char16_t*>> filters = {
        {FilterKind::None, u"None"},         {FilterKind::Average, u"Average"},   {FilterKind::Lowpass, u"Lowpass"},
        {FilterKind::Highpass, u"Highpass"}, {FilterKind::Bandpass, u"Bandpass"}, {FilterKind::Bandstop, u"Bandstop"},
        {FilterKind::Guassian, u"Guassian"},
    };
    ASSERT_EQ(filterKindNames().entries().size(), filters.size());
    for (size_t i = 0; i < filters.size(); ++i) {
        EXPECT_EQ(filterKindNames().entries()[i].first, zarn::String(filters[i].second));
        EXPECT_EQ(filterKindNames().entries()[i].second, filters[i].first);
    }
    EXPECT_EQ(filterKindNames().valueOf(zarn::String(u"Guassian")), FilterKind::Guassian);
    // Lookup needs the exact name; anything not in the table, the empty string included, gives
    // None.
    EXPECT_EQ(filterKindNames().valueOf(zarn::String(u"Gaussian")), FilterKind::None);
    EXPECT_EQ(filterKindNames().valueOf(zarn::String()), FilterKind::None);
    // The kinds end at 6, so 7 has no name and gives an empty string.
    EXPECT_EQ(filterKindNames().textOf(static_cast<FilterKind>(7)), zarn::String());
    ASSERT_EQ(declickKindNames().entries().size(), 2u);
    EXPECT_EQ(declickKindNames().textOf(DeclickKind::Declick), zarn::String(u"Declick"));
    EXPECT_EQ(&filterKindNames(), &zarn::EnumNameMap<FilterKind>::instance());
}

// A kind is archived by name and not by number. Numbers without a name, such as 7 and -1, are
// written as empty text and so come back as 0; they do not survive the trip.
TEST(LogChannelInfoTest, KindsTravelAsTheirNames)
{
    struct Case {
        int32_t filter;
        std::string text;
        int32_t readBack;
    };
    const Case cases[] = {{6, "Guassian", 6}, {1, "Average", 1}, {7, "", 0}, {-1, "", 0}};
    for (const Case& c : cases) {
        zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
        // Keeps the element on one line, so that "<k>Average</k>" can be searched for as a single
        // piece.
        writer.setPrettyPrint(false);
        int32_t kind = c.filter;
        {
            zarn::ArchiveElementScope root(writer, L"k");
            serializeFilterKind(writer, kind);
        }
        std::string xml;
        writer.toString(xml);
        if (!c.text.empty())
            EXPECT_NE(xml.find("<k>" + c.text + "</k>"), std::string::npos) << xml;
        else
            EXPECT_EQ(xml.find("<k>N"), std::string::npos) << xml;
        zarn::ArchiveXmlDoc reader(zarn::archiveflags::kRead);
        reader.parse(xml);
        zarn::ArchiveElementScope root(reader, L"k");
        // Starts at a valid kind other than the expected ones, so that a result of 0 shows the
        // reader wrote it.
        int32_t back = 3;
        serializeFilterKind(reader, back);
        EXPECT_EQ(back, c.readBack) << xml;
    }
}

// Gives the archived fields values other than the defaults, so that a field lost on the way shows
// up as a difference. Examples are 11 filter taps against 51 and a resample time of 20 against 1.
// A new archived field should be added here and in expectSameArchivedSettings.
ChannelSettings adjustedSettings()
{
    ChannelSettings s;
    s.setFlag(ChannelSettings::kEnabled, false);
    s.setFlag(ChannelSettings::kAutoRange, false);
    s.setFlag(ChannelSettings::kResample, true);
    // Needed for the filter, declick and base fields to be archived, as they are written for
    // adjustments only.
    s.setFlag(ChannelSettings::kIsAdjustment, true);
    s.minimum = -3.5;
    s.maximum = 250.0;
    s.resampleMs = 20.0;
    s.cacheTime = 133000000000000000ull;
    // Contains quotes, an ampersand and a less-than sign, which XML has to escape, so the round
    // trip also covers escaping.
    s.script = zarn::String(u"'Engine' * 2 < 3 & \"x\"");
    s.canSpec = zarn::String(u"id=0x123");
    s.comment = zarn::String(u"a comment");
    s.base = zarn::String(u"Oil Pressure");
    s.filterKind = static_cast<int32_t>(FilterKind::Bandstop);
    s.declickKind = static_cast<int32_t>(DeclickKind::Declick);
    s.offset = ScalarValue::fromDouble(1.25);
    s.filterHz1 = 3.0;
    s.filterHz2 = 30.0;
    s.filterTaps = 11;
    s.declickThreshold = ScalarValue::fromSigned(-4, ScalarValue::kS32);
    s.declickMaxWidth = 5;
    return s;
}

void expectSameArchivedSettings(const ChannelSettings& a, const ChannelSettings& b)
{
    // The mask 0x00310004 picks bits 2, 16, 20 and 21. The other flags are not compared, since two
    // settings may differ there and still have the same archive.
    EXPECT_EQ(a.flags & 0x00310004u, b.flags & 0x00310004u);
    EXPECT_EQ(a.minimum, b.minimum);
    EXPECT_EQ(a.maximum, b.maximum);
    EXPECT_EQ(a.resampleMs, b.resampleMs);
    EXPECT_EQ(a.cacheTime, b.cacheTime);
    EXPECT_EQ(a.script, b.script);
    EXPECT_EQ(a.canSpec, b.canSpec);
    EXPECT_EQ(a.comment, b.comment);
    EXPECT_EQ(a.base, b.base);
    EXPECT_EQ(a.filterKind, b.filterKind);
    EXPECT_EQ(a.declickKind, b.declickKind);
    // Code and payload are compared separately so that the type has to survive too; an integer -4
    // returned as a double would fail.
    EXPECT_EQ(a.offset.code(), b.offset.code());
    EXPECT_EQ(a.offset.payload(), b.offset.payload());
    EXPECT_EQ(a.filterHz1, b.filterHz1);
    EXPECT_EQ(a.filterHz2, b.filterHz2);
    EXPECT_EQ(a.filterTaps, b.filterTaps);
    EXPECT_EQ(a.declickThreshold.code(), b.declickThreshold.code());
    EXPECT_EQ(a.declickThreshold.payload(), b.declickThreshold.payload());
    EXPECT_EQ(a.declickMaxWidth, b.declickMaxWidth);
}

// The text is checked as well as the values, because a name misspelled the same way in writing and
// reading would still round trip. Writing the result again must give identical text, which the
// digest relies on.
TEST(LogChannelInfoTest, SettingsArchiveRoundTrips)
{
    const ChannelSettings written = adjustedSettings();
    const std::string xml = zarn::toUtf8(write(written));
    EXPECT_NE(xml.find("canspec=\"id=0x123\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("base=\"Oil Pressure\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("filter=\"Bandstop\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("declick=\"Declick\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("cache_time=\"133000000000000000\""), std::string::npos) << xml;
    ChannelSettings back;
    read(back, xml);
    expectSameArchivedSettings(written, back);
    EXPECT_EQ(zarn::toUtf8(write(back)), xml);
}

// The writer puts canspec and base into attributes, but the reader also accepts script, canspec,
// comment and base as child elements.
TEST(LogChannelInfoTest, SettingsArchiveReadsTheElementForm)
{
    const std::string xml = "<settings enabled=\"0\" auto_range=\"1\" minimum=\"1\" maximum=\"9\" resample=\"1\" "
                            "resample_ms=\"5\" cache_time=\"42\"><script>a+b</script><canspec>can text</canspec>"
                            "<comment>c</comment><adjustment filter=\"Lowpass\" declick=\"None\" filter_hz1=\"2\" "
                            "filter_hz2=\"4\" filter_taps=\"7\" declick_max_width=\"3\"><base>Speed</base>"
                            "</adjustment></settings>";
    ChannelSettings s;
    // is_adjustment is missing: the flag keeps its value, here set.
    s.setFlag(ChannelSettings::kIsAdjustment, true);
    read(s, xml);
    EXPECT_FALSE(s.hasFlag(ChannelSettings::kEnabled));
    EXPECT_TRUE(s.hasFlag(ChannelSettings::kResample));
    EXPECT_EQ(s.cacheTime, 42u);
    EXPECT_EQ(s.resampleMs, 5.0);
    EXPECT_EQ(s.script, zarn::String(u"a+b"));
    EXPECT_EQ(s.canSpec, zarn::String(u"can text"));
    EXPECT_EQ(s.comment, zarn::String(u"c"));
    EXPECT_EQ(s.base, zarn::String(u"Speed"));
    EXPECT_EQ(s.filterKind, static_cast<int32_t>(FilterKind::Lowpass));
    EXPECT_EQ(s.filterTaps, 7);
    EXPECT_EQ(s.declickMaxWidth, 3);
}

// Each case reads one short archive into settings whose filter and declick kinds are already
// non-zero, and then checks what was replaced and what was left.
TEST(LogChannelInfoTest, SettingsArchiveCasesOfRangeKindsAndAdjustment)
{
    struct Case {
        const char* what;
        std::string xml;
        std::function<void(const ChannelSettings&)> check;
    };
    const Case cases[] = {
        {"range put in order", "<settings minimum=\"10\" maximum=\"2\"/>",
         [](const ChannelSettings& s) {
             // The archive gives 10 to 2, and reading swaps the ends.
             EXPECT_EQ(s.minimum, 2.0);
             EXPECT_EQ(s.maximum, 10.0);
         }},
        {"an unknown filter reads as none",
         "<settings is_adjustment=\"1\"><adjustment filter=\"Median\" declick=\"\"/></settings>",
         [](const ChannelSettings& s) {
             // The settings start with kinds 4 and 1, so 0 here means that an unknown or empty
             // name is actively read as None and does not leave the old kind in place.
             EXPECT_EQ(s.filterKind, 0);
             EXPECT_EQ(s.declickKind, 0);
         }},
        {"no adjustment read unless it is one",
         "<settings is_adjustment=\"0\"><adjustment base=\"X\" filter_taps=\"3\"/></settings>",
         [](const ChannelSettings& s) {
             // The element is present with base "X" and 3 taps, but is_adjustment is 0, so the
             // defaults stay.
             EXPECT_TRUE(s.base.empty());
             EXPECT_EQ(s.filterTaps, 51);
         }},
        {"an empty archive keeps the defaults", "<settings/>",
         [](const ChannelSettings& s) {
             EXPECT_TRUE(s.hasFlag(ChannelSettings::kEnabled));
             EXPECT_TRUE(s.hasFlag(ChannelSettings::kAutoRange));
             EXPECT_EQ(s.resampleMs, 1.0);
             EXPECT_EQ(s.minimum, 0.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChannelSettings s;
        s.filterKind = 4;
        s.declickKind = 1;
        read(s, c.xml);
        c.check(s);
    }
    // The adjustment fields are still filled in; clearing the flag alone must keep the element out
    // of the text.
    ChannelSettings plain = adjustedSettings();
    plain.setFlag(ChannelSettings::kIsAdjustment, false);
    EXPECT_EQ(zarn::toUtf8(write(plain)).find("<adjustment"), std::string::npos) << zarn::toUtf8(write(plain));
}

TEST(LogChannelInfoTest, DigestIsKeptByCopiesUntilASettingChanges)
{
    const Ptr info = LogChannelInfo::create();
    const zarn::String digest = info->settingsDigest();
    // Seven spaces separate eight groups.
    EXPECT_EQ(std::count(digest.begin(), digest.end(), u' '), 7) << zarn::toUtf8(digest);
    EXPECT_EQ(info->settingsDigest(), digest);

    const Ptr copy = info->cloneBare();
    EXPECT_EQ(copy->settingsDigest(), digest);
    // The copy arrives with the same digest, and the field is then assigned directly. The next
    // call has to notice the change and must not repeat a remembered digest.
    copy->comment = zarn::String(u"changed");
    EXPECT_NE(copy->settingsDigest(), digest);
    // Settings outside the archive do not count.
    const Ptr renamed = info->clone();
    renamed->name = zarn::String(u"renamed");
    EXPECT_EQ(renamed->settingsDigest(), digest);

    const Ptr other = LogChannelInfo::create();
    // Two definitions made in quick succession could have the same time, so the difference is
    // forced. With equal times the digests agree although the guids differ, because the guid is
    // not among the archived settings.
    other->cacheTime = info->cacheTime + 1;
    EXPECT_NE(other->settingsDigest(), digest);
    other->cacheTime = info->cacheTime;
    EXPECT_EQ(other->settingsDigest(), digest);
}

// The result is in * scale + offset, and it is a double whatever the input type: 2.5 * 2 + 1 = 6.
// The first two rows need the right signedness: 2^63 would come out negative if read as signed,
// and the 16-bit -1 would become a large positive number if read as unsigned.
TEST(LogChannelInfoTest, ApplyScaleReadsEachTypeCode)
{
    struct Case {
        ScalarValue in;
        double scale, offset, out;
    };
    const Case cases[] = {
        {ScalarValue::fromUnsigned(uint64_t(1) << 63), 1.0, 0.0, 9223372036854775808.0},
        {ScalarValue::fromSigned(-1, ScalarValue::kS16), 1.0, 0.0, -1.0},
        {ScalarValue::fromDouble(2.5), 2.0, 1.0, 6.0},
        {ScalarValue::fromFloat(0.5f), 4.0, -1.0, 1.0},
        {ScalarValue(7, ScalarValue::kU8), 0.5, 0.0, 3.5},
    };
    for (const Case& c : cases) {
        ChannelSettings s;
        s.unitScale = c.scale;
        s.unitOffset = c.offset;
        const ScalarValue out = s.applyScale(c.in);
        EXPECT_EQ(out.code(), ScalarValue::kDouble);
        EXPECT_EQ(std::bit_cast<double>(out.payload()), c.out) << c.in.code();
    }
}

TEST(LogChannelInfoTest, EnsureFormatterClearsForAnEmptyFormat)
{
    const Ptr info = LogChannelInfo::create();
    // Put in place by hand, so the check below shows that the call removed it and not merely that
    // none was there.
    info->formatter = zarn::RCPtr<Formatter>(new Formatter);
    info->ensureFormatter();
    EXPECT_FALSE(info->formatter);
}

// An edit is made on a clone and then handed over whole. A reader that took the definition earlier
// keeps a consistent old version, while the channel's identifier stays the same because the clone
// has the same guid.
TEST(LogChannelTest, KeepsTheDefinitionsIdentityAndReplacesItWhole)
{
    const Ptr info = LogChannelInfo::create();
    zarn::RCPtr<TestChannel> channel(new TestChannel(info));
    EXPECT_EQ(channel->identifier(), info->guid);
    const Ptr taken = channel->getInfo();
    EXPECT_EQ(taken, info);
    EXPECT_EQ(channel->changeCounter(), 0u);

    const Ptr edited = info->cloneBare();
    edited->comment = zarn::String(u"edited");
    channel->setInfo(edited);
    // The counter starts at 0 and one replacement makes it 1; getInfo does not count.
    EXPECT_EQ(channel->changeCounter(), 1u);
    EXPECT_EQ(channel->getInfo(), edited);
    EXPECT_EQ(channel->identifier(), info->guid);
    // The reader's copy is the definition it took, unchanged.
    EXPECT_TRUE(taken->comment.empty());
}

TEST(LogChannelInfoModelTest, ShowsTheNameForTheDisplayRoleOnly)
{
    LogChannelInfoModel model;
    const Ptr info = LogChannelInfo::create();
    info->name = zarn::String(u"Oil Temp");
    model.rows().push_back(info);
    const zarn::ModelIndex index(0, 0);
    EXPECT_EQ(model.columnCount(zarn::ModelIndex::invalid()), 1);
    EXPECT_EQ(model.text(index, zarn::kDisplayRole), zarn::String(u"Oil Temp"));
    // Role 0 is among those that give empty text, so it is not the display role in this library.
    for (int role : {0, int(zarn::kToolTipRole), 7, 12})
        EXPECT_TRUE(model.text(index, role).empty()) << role;
}

TEST(LogChannelInfoModelTest, SensorInfosShowTheirNameForTheDisplayRoleOnly)
{
    LogSensorInfoModel model;
    zarn::RCPtr<LogSensorInfo> sensor(new LogSensorInfo);
    sensor->name = zarn::String(u"Oil Temp Sender");
    model.rows().push_back(sensor);
    // A row may hold a null sensor. The display role then has to give empty text without reading a
    // name through the pointer.
    model.rows().push_back({});
    EXPECT_EQ(model.columnCount(zarn::ModelIndex::invalid()), 1);
    EXPECT_EQ(model.text(zarn::ModelIndex(0, 0), zarn::kDisplayRole), zarn::String(u"Oil Temp Sender"));
    EXPECT_TRUE(model.text(zarn::ModelIndex(1, 0), zarn::kDisplayRole).empty());
    for (int role : {0, int(zarn::kToolTipRole), 7, 12})
        EXPECT_TRUE(model.text(zarn::ModelIndex(0, 0), role).empty()) << role;
}

// Two-byte unsigned samples as a cursor sets them up.
RawSampleBlock blockOfWords(const std::vector<uint16_t>& words)
{
    // Sets by hand what decoding needs: the storage type, the matching reader, the distance of two
    // bytes between samples, and the range of samples.
    RawSampleBlock block;
    block.fieldMap.storageType = 2;
    block.fetchRaw = RawSampleBlock::readerFor(2);
    block.rawStride = 2;
    block.start = 0;
    block.count = words.size();
    block.rawBytes.resize(words.size() * 2);
    for (size_t i = 0; i < words.size(); ++i) {
        // Low byte first, so 0x1234 becomes 0x34, 0x12.
        block.rawBytes.data()[2 * i] = uint8_t(words[i]);
        block.rawBytes.data()[2 * i + 1] = uint8_t(words[i] >> 8);
    }
    // One output slot per sample has to exist before the block is converted.
    block.values.resizeDiscard(words.size());
    return block;
}

// Covers the decoding calls for both a cycle further down and a cycle through the start. Unlike
// rootSource, these calls treat the return to the start as an error too.
TEST(LogChannelInfoDecodeTest, DecodingFailsOnADeeperCycle)
{
    const auto cyclic = ThrowsMessage<zarn::InternalException>(StrEq("Cyclic channel source graph detected."));
    struct Case {
        const char* operation;
        // Sensors on the cycle's members keep the value decoder walking.
        bool sensorsOnCycle;
        std::function<void(const LogChannelInfo&)> run;
    };
    const Case cases[] = {
        {"convertBlock", false,
         [](const LogChannelInfo& i) {
             RawSampleBlock block = blockOfWords({1, 2});
             i.convertBlock(block);
         }},
        {"decodeValue", true, [](const LogChannelInfo& i) { (void)i.decodeValue(ScalarValue::fromDouble(1.0)); }},
        {"toRawValue", false, [](const LogChannelInfo& i) { (void)i.toRawValue(ScalarValue::fromDouble(1.0)); }},
    };
    for (const Case& c : cases) {
        const std::vector<Ptr> chain = chainOf(3);
        chain[2]->setSourceWeak(chain[1]);
        // The sensors have to be in place before the call, as decodeValue follows the chain only
        // while the sources have sensors. Without them it would end early and meet no cycle.
        if (c.sensorsOnCycle) {
            chain[1]->setSensorInfo(zarn::RCPtr<LogSensorInfo>(new LogSensorInfo));
            chain[2]->setSensorInfo(zarn::RCPtr<LogSensorInfo>(new LogSensorInfo));
        }
        EXPECT_THAT([&] { c.run(*chain[0]); }, cyclic) << c.operation;
        // Closing on the start is a cycle too.
        const std::vector<Ptr> loop = chainOf(2);
        loop[1]->setSourceWeak(loop[0]);
        if (c.sensorsOnCycle) {
            loop[0]->setSensorInfo(zarn::RCPtr<LogSensorInfo>(new LogSensorInfo));
            loop[1]->setSensorInfo(zarn::RCPtr<LogSensorInfo>(new LogSensorInfo));
        }
        EXPECT_THAT([&] { c.run(*loop[0]); }, cyclic) << c.operation << " back to the start";
    }
}

TEST(LogChannelInfoDecodeTest, WithoutSensorsValuesPassUnchanged)
{
    const std::vector<Ptr> chain = chainOf(3);
    const ScalarValue values[] = {ScalarValue::fromDouble(2.5), ScalarValue::fromSigned(-7, ScalarValue::kS32),
                                  ScalarValue(300, ScalarValue::kU16)};
    // Each value is tried from each position, so the length of the remaining chain must not
    // matter. Comparing code and payload rules out a detour through another type.
    for (const ScalarValue& v : values) {
        for (const Ptr& info : chain) {
            const ScalarValue decoded = info->decodeValue(v);
            EXPECT_EQ(decoded.code(), v.code());
            EXPECT_EQ(decoded.payload(), v.payload());
            const ScalarValue raw = info->toRawValue(v);
            EXPECT_EQ(raw.code(), v.code());
            EXPECT_EQ(raw.payload(), v.payload());
        }
    }
}

// With no sensor on the chain, the result must equal the block's own decode, wherever own data or
// a raw flag sits.
TEST(LogChannelInfoDecodeTest, WithoutSensorsTheBlockUnpacksItself)
{
    struct Case {
        const char* what;
        size_t length;
        int ownDataAt; // -1: none
        int rawAt;     // -1: none
    };
    const Case cases[] = {
        {"alone", 1, -1, -1},
        {"own data", 2, 0, -1},
        {"down a chain", 3, -1, -1},
        {"raw source", 3, -1, 1},
    };
    for (const Case& c : cases) {
        const std::vector<Ptr> chain = chainOf(c.length);
        if (c.ownDataAt >= 0)
            chain[size_t(c.ownDataAt)]->setFlag(ChannelSettings::kOwnData, true);
        if (c.rawAt >= 0)
            chain[size_t(c.rawAt)]->setFlag(ChannelSettings::kRaw, true);
        RawSampleBlock block = blockOfWords({7, 65535});
        // A separate block with the same words is needed, because decode and convertBlock both
        // fill the block they are called on.
        RawSampleBlock expected = blockOfWords({7, 65535});
        expected.decode();
        chain[0]->convertBlock(block);
        for (uint64_t i = 0; i < block.count; ++i) {
            EXPECT_EQ(block.values.data()[i].typeCode(), expected.values.data()[i].typeCode()) << c.what;
            EXPECT_EQ(block.values.data()[i].payload(), expected.values.data()[i].payload()) << c.what;
        }
    }
}

// The field sits inside the root's four-byte sample, and its mask 0xFF00 selects bits 8 to 15. The
// map therefore reports 8 bits in 1 byte and holds a single operation, the field's own.
TEST(LogChannelInfoDecodeTest, BitOperationsRunFromTheRoot)
{
    const std::vector<Ptr> chain = chainOf(2);
    RawSampleLayout& root = chain[1]->rawLayout;
    root.storageType = 4;
    root.sampleBytes = 4;
    // A reference into the definition: the change to dbcStartBit further down acts on this same
    // layout.
    RawSampleLayout& field = chain[0]->rawLayout;
    field.bitMask = 0xFF00;
    field.sampleBytes = 2;
    field.dbcStartBit = 8;
    field.dbcLength = 8;
    field.valueKind = RawSampleLayout::kSigned;

    BitFieldMap map;
    chain[0]->buildBitOperations(map);
    EXPECT_FALSE(map.errorFlag);
    EXPECT_EQ(map.bitWidth, 8);
    EXPECT_EQ(map.valueKind, RawSampleLayout::kSigned);
    EXPECT_EQ(map.resultType, int32_t(ScalarValue::kDouble));
    EXPECT_EQ(map.storageType, field.storageType);
    EXPECT_EQ(map.byteLength, 1);
    ASSERT_EQ(map.operations.size(), 1u);
    EXPECT_EQ(map.operations[0], BitOperation::fromLayout(field, 4));

    // Without raw bit operations the layout's type is the result.
    chain[0]->setFlag(ChannelSettings::kRawBitOps, false);
    // A new map for each call, so that operations and marks from the call before cannot show up in
    // the result.
    BitFieldMap typed;
    chain[0]->buildBitOperations(typed);
    EXPECT_EQ(typed.storageType, 0);
    EXPECT_EQ(typed.resultType, field.storageType);

    // A signed field with no bits left marks the map.
    chain[0]->rawLayout.dbcStartBit = 0;
    BitFieldMap marked;
    chain[0]->buildBitOperations(marked);
    EXPECT_TRUE(marked.errorFlag);

    // A root alone: the width is its sample size.
    BitFieldMap alone;
    chain[1]->buildBitOperations(alone);
    // 4 sample bytes * 8 = 32 bits.
    EXPECT_EQ(alone.bitWidth, 32);
    EXPECT_TRUE(alone.operations.empty());
}

} // namespace
} // namespace qmr

namespace qmr {
namespace {

// The conversion runs from raw to engineering values when decoding and the other way when
// encoding. Callers here give either a gain with offset 0 or an offset with gain 1, so the order
// of the two steps does not affect their numbers.
zarn::RCPtr<LogSensorInfo> linearSensor(double gain, double offset)
{
    zarn::RCPtr<LogSensorInfo> sensor(new LogSensorInfo);
    sensor->conversion =
        zarncom::RationalFunction::makeLinear(ScalarValue::fromDouble(gain), ScalarValue::fromDouble(offset));
    return sensor;
}

double realAt(const RawSampleBlock& block, size_t i)
{
    const ScalarValue v(block.values.data()[i].payload(), block.values.data()[i].typeCode());
    return v.toDouble();
}

// The raw block is decoded by the deepest definition's sensor, then each
// sensor above it converts the typed samples, deepest first.
TEST(LogChannelInfoDecodeTest, SensorsConvertTheBlockFromTheRootUp)
{
    const std::vector<Ptr> chain = chainOf(3);
    chain[2]->setSensorInfo(linearSensor(2, 0));   // reads the raw words
    chain[1]->setSensorInfo(linearSensor(1, 1));   // then + 1
    chain[0]->setSensorInfo(linearSensor(10, 0));  // then * 10
    RawSampleBlock block = blockOfWords({3, 10, 0});
    chain[0]->convertBlock(block);
    // For the word 3: 3 * 2 = 6, 6 + 1 = 7, 7 * 10 = 70. The word 10 gives 20, 21, 210, and 0
    // gives 0, 1, 10. Running the sensors top first would turn 3 into 62.
    const double expected[] = {70, 210, 10};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(realAt(block, i), expected[i]) << i;

    // Read from the middle, the top sensor plays no part.
    RawSampleBlock middle = blockOfWords({3});
    chain[1]->convertBlock(middle);
    EXPECT_DOUBLE_EQ(realAt(middle, 0), 7);
}

// A single value is answered by the deepest of the run of sources with a
// sensor, as a signed 64-bit integer.
TEST(LogChannelInfoDecodeTest, ValuesAreDecodedByTheDeepestSensorOfTheRun)
{
    // chain[0] gets no sensor and still has its value decoded, by the sensors of its sources.
    const std::vector<Ptr> chain = chainOf(3);
    zarn::RCPtr<LogSensorInfo> windowed(new LogSensorInfo);
    windowed->byteSelect = 9;  // the high byte of a 16-bit word
    chain[1]->setSensorInfo(windowed);
    chain[2]->setSensorInfo(zarn::RCPtr<LogSensorInfo>(new LogSensorInfo));

    const ScalarValue decoded = chain[0]->decodeValue(ScalarValue(0x1234, ScalarValue::kU16));
    // The input is an unsigned 16-bit value, so the type shows that a sensor answered; without any
    // sensor it would have come back as kU16.
    EXPECT_EQ(decoded.code(), uint32_t(ScalarValue::kS64));
    // The deepest sensor has no window: the word comes back whole.
    EXPECT_EQ(int64_t(decoded.payload()), 0x1234);

    // Without the deepest sensor the run ends at the window.
    chain[2]->setSensorInfo({});
    EXPECT_EQ(int64_t(chain[0]->decodeValue(ScalarValue(0x1234, ScalarValue::kU16)).payload()), 0x12);
}

// Encoding runs at every level, this definition first.
TEST(LogChannelInfoDecodeTest, RawValuesAreEncodedAtEveryLevel)
{
    const std::vector<Ptr> chain = chainOf(2);
    const ScalarValue engineering = ScalarValue::fromDouble(21);
    // Identity sensors leave the value as it is.
    chain[0]->setSensorInfo(zarn::RCPtr<LogSensorInfo>(new LogSensorInfo));
    chain[1]->setSensorInfo(zarn::RCPtr<LogSensorInfo>(new LogSensorInfo));
    EXPECT_DOUBLE_EQ(chain[0]->toRawValue(engineering).toDouble(), 21);

    // x * 10 at the top, then + 1 below: 21 -> 2.1 -> 1.1.
    chain[0]->setSensorInfo(linearSensor(10, 0));
    chain[1]->setSensorInfo(linearSensor(1, 1));
    // Encoding undoes the sensors in the opposite order to decoding: 21 / 10 = 2.1, then 2.1 - 1 =
    // 1.1. Starting at the root would give (21 - 1) / 10 = 2. The tolerance is there because 2.1
    // and 1.1 have no exact binary form.
    EXPECT_NEAR(chain[0]->toRawValue(engineering).toDouble(), 1.1, 1e-12);
}

} // namespace
} // namespace qmr
