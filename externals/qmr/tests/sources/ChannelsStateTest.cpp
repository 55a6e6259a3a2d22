/*
 * Checks the channel lists, indexes and derived values that a LogDataSource publishes as its
 * state, and the lookups that go through them. Some tests fill a State by hand with addChannel and
 * must call rebuildIndex before a lookup or the base rate means anything. The others open a
 * MemorySource, which builds the state from definitions and ready-made channels, and read it
 * through snapshot(). Adding or removing a registered user channel publishes a new state, so a
 * snapshot taken earlier keeps its old contents, and several tests compare the two. Table-driven
 * suites pass a row index as their parameter and fetch the row from a static table.
 */
#include "qmr/sources/LogDataSource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "qmr/channels/NullChannel.h"
#include "qmr/sources/InternalChannels.h"
#include "qmr/sources/LogDataChannel.h"
#include "qmr/limits/LimitsQueue.h"
#include "qmr/program/MathChannel.h"
#include "qmr/testing/MemorySource.h"
#include "qmr/testing/RecordingHost.h"
#include "zarn/base/Exception.h"
#include "zarn/crypto/Uuid.h"

namespace qmr {
namespace {

using qmr::testing::MemorySource;
using qmr::testing::RecordingHost;
using State = LogDataSource::ChannelsStateImpl;

// Nanoseconds in a millisecond. Periods and durations here are written as multiples of it, so 10 *
// kMs is 10 000 000 ns.
constexpr int64_t kMs = 1000000;

// The identifier is left as create() gives it, and the tests count on it being usable as a lookup
// key. The default of 10 samples matters to tests that open a source: a plain definition with no
// samples gets no channel at all.
LogChannelInfo::Ptr stateDefinition(const char16_t* name, const SampleRate& rate, uint64_t samples = 10)
{
    LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->name = name;
    info->rate = rate;
    info->sampleCount = samples;
    return info;
}

// Null channels take any rate but a variable one.
LogChannel::Ptr stateChannel(const char16_t* name, const SampleRate& rate = SampleRate(SampleRate::Constant))
{
    // Each call makes a fresh definition and a fresh channel, so two channels of the same name are
    // still different objects and the pointer comparisons in the tests can tell them apart.
    return LogChannel::Ptr(new NullChannel(stateDefinition(name, rate)));
}

// A channel with the nil identifier: it has no identifier key.
LogChannel::Ptr unkeyedChannel(const char16_t* name)
{
    LogChannelInfo::Ptr info = stateDefinition(name, SampleRate(SampleRate::Constant));
    // Replaces the identifier from create(). With a usable one the channel would have a second
    // entry in the name index, under its identifier key, and the exact name lists expected by the
    // tests would not hold.
    info->guid = zarn::uuidNil();
    return LogChannel::Ptr(new NullChannel(info));
}

// Lets two channels share one identifier, which the tests need to see which of them a lookup by
// identifier or by key returns.
LogChannel::Ptr channelWithGuid(const char16_t* name, const zarn::Uuid& guid)
{
    LogChannelInfo::Ptr info = stateDefinition(name, SampleRate(SampleRate::Constant));
    info->guid = guid;
    return LogChannel::Ptr(new NullChannel(info));
}

// Converts to a standard string type so that a whole list can be compared at once with names
// written as literals.
std::vector<std::u16string> namesOf(const std::vector<zarn::String>& names)
{
    std::vector<std::u16string> out;
    for (const zarn::String& name : names)
        out.emplace_back(name);
    return out;
}

// --- name resolution over a source with internal, data and user channels ---

// A source opened from two definitions and one extra data channel, with user
// channels registered after the open:
//   data "Speed" (fixed, identifier G), data "RPM", data "Extra";
//   user "Speed" (another identifier), user "Twin" (identifier G), user ":Time".
class ChannelsStateResolution : public ::testing::Test {
protected:
    // The definitions, the extra channel, the duration and the queue have to be in place before
    // open(), which builds the state from them. The user channels are added afterwards, in a fixed
    // order.
    void SetUp() override
    {
        LogChannelInfo::Ptr speed = stateDefinition(u"Speed", SampleRate::fromNanoseconds(10 * kMs));
        // Kept so that the user channel "Twin" can be given the identifier of the data channel
        // "Speed" further down.
        guid = speed->guid;
        source->definitions = {speed, stateDefinition(u"RPM", SampleRate(SampleRate::Variable))};
        source->channels = {stateChannel(u"Extra")};
        source->durationNs = 100 * kMs;
        // No background scan may install new definitions while a test compares them.
        source->setLimitsQueue(&queue);
        ASSERT_TRUE(source->open(u"resolution.mem", nullptr));
        userSpeed = stateChannel(u"Speed");
        twin = channelWithGuid(u"Twin", guid);
        userTime = stateChannel(u":Time");
        // The order decides a result: "Twin" is registered after the data channel with the same
        // identifier was built, so it is the last holder of G and wins lookups by identifier.
        for (const LogChannel::Ptr& channel : {userSpeed, twin, userTime})
            source->addUserChannel(channel);
    }

    // Turns a label from the tables into the channel it means. Data channels are taken by
    // position: the two definitions come first at 0 and 1, the extra channel follows at 2. A list
    // that is too short makes at() throw, which fails the test instead of reading past the end.
    LogChannel::Ptr named(const std::string& label) const
    {
        const LogDataSource::StatePtr state = source->snapshot();
        if (label == "data Speed")
            return state->dataChannels().at(0);
        if (label == "data RPM")
            return state->dataChannels().at(1);
        if (label == "data Extra")
            return state->dataChannels().at(2);
        if (label == "internal :Time")
            return state->internalChannels().at(0);
        if (label == "user Speed")
            return userSpeed;
        if (label == "user Twin")
            return twin;
        // Any other label, such as "none", gives a null pointer. That equals the result of a
        // lookup that finds nothing, so the table needs no separate flag for a miss.
        return {};
    }

    // Declared before the source, which waits for its jobs when it goes.
    LimitsQueue queue{1, [](LimitsThread&, LimitThreadTask&) {}};
    zarn::RCPtr<MemorySource> source{new MemorySource};
    // The identifier called G above, shared by the data channel "Speed" and the user channel
    // "Twin".
    zarn::Uuid guid;
    LogChannel::Ptr userSpeed;
    LogChannel::Ptr twin;
    LogChannel::Ptr userTime;
};

// Three channels of each sort make nine in the full list, so the first data channel sits at index
// 3 and the first user channel at index 6. A change in the order of the sorts or in the number of
// internal channels shows up here.
TEST_F(ChannelsStateResolution, ListsHoldTheirChannels)
{
    const LogDataSource::StatePtr state = source->snapshot();
    ASSERT_EQ(state->dataChannels().size(), 3u);
    ASSERT_EQ(state->internalChannels().size(), 3u);
    ASSERT_EQ(state->userChannels().size(), 3u);
    // Internal, data, then user channels.
    ASSERT_EQ(state->allChannels().size(), 9u);
    EXPECT_EQ(state->allChannels()[0], state->internalChannels()[0]);
    EXPECT_EQ(state->allChannels()[3], state->dataChannels()[0]);
    EXPECT_EQ(state->allChannels()[6], userSpeed);
}

// One lookup and its result. The text must be plain ASCII because the test widens it character by
// character, and the expected label must be one that named() knows, or a miss is expected.
struct ResolutionCase {
    const char* text;
    // "key" stands for the identifier key of G.
    const char* expected;
};

class ChannelsStateResolutionTable : public ChannelsStateResolution,
                                     public ::testing::WithParamInterface<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<ResolutionCase>& cases();
    // Depends on GetParam(), so it can be called only while a parameterised test is running.
    // cases() has no such limit, and the suite's range uses it to get the number of rows.
    static const ResolutionCase& row() { return cases()[GetParam()]; }
};

TEST_P(ChannelsStateResolutionTable, FindChannelByName)
{
    const ResolutionCase& c = row();
    // The identifier of "Speed" is made anew for each fixture, so its key can't be written in the
    // table. The word "key" is swapped here for the real key of that data channel.
    const zarn::String text = std::string(c.text) == "key" ? named("data Speed")->identifierKey()
                                                           : zarn::String(std::u16string(c.text, c.text + std::strlen(c.text)));
    EXPECT_EQ(source->findChannelByName(text), named(c.expected)) << c.text;
}

const std::vector<ResolutionCase>& ChannelsStateResolutionTable::cases()
{
    // The user channel "Speed" can't be reached by name, since the data channel holds that entry.
    // The key of G goes the other way and gives "Twin", although the data channel was indexed
    // first: names keep the first holder, identifiers the last.
    static const std::vector<ResolutionCase> cases{
        // The file's channels come before the user channels.
        ResolutionCase{"Speed", "data Speed"},
        ResolutionCase{"RPM", "data RPM"},
        ResolutionCase{"Extra", "data Extra"},
        // Internal channels come before the user channels too.
        ResolutionCase{":Time", "internal :Time"},
        // An identifier key resolves to the last channel with that identifier.
        ResolutionCase{"key", "user Twin"},
        ResolutionCase{"Twin", "user Twin"},
        // Exact case only.
        ResolutionCase{"speed", "none"},
        ResolutionCase{"SPEED", "none"},
        ResolutionCase{":time", "none"},
        ResolutionCase{"Nothing", "none"}};
    return cases;
}

// The range leaves out its end, so ten rows give the indexes 0 to 9. As its length comes from the
// table, a new row needs no change here.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelsStateResolutionTable,
                         ::testing::Range<std::size_t>(0, ChannelsStateResolutionTable::cases().size()));

// G belongs to a data channel and to a user channel, and the later one is returned. An identifier
// held by one channel gives that channel, and a newly made one that no channel has gives null.
TEST_F(ChannelsStateResolution, FindByGuidGivesTheLastChannelWithTheIdentifier)
{
    EXPECT_EQ(source->findByGuid(guid), twin);
    EXPECT_EQ(source->findByGuid(named("data RPM")->identifier()), named("data RPM"));
    EXPECT_FALSE(source->findByGuid(zarn::uuidNew(1)));
}

// A channel can be listed more than once, because its name and its identifier key are separate
// entries in the name index. The order is that of the index, which the loop walks side by side
// with both results.
TEST_F(ChannelsStateResolution, ChannelsListsEveryNameIndexEntry)
{
    // MemorySource has a data member called channels, which hides the method of the same name.
    // Calling through the base class reaches the method.
    const LogDataSource& base = *source;
    // The element already in the vector shows that channels() appends: entry i of the index is
    // expected at i + 1, and the total is one more than the index size.
    std::vector<LogChannel::Ptr> channels{stateChannel(u"kept")};
    base.channels(channels);
    std::vector<LogChannelInfo::Ptr> definitions;
    base.channelDefinitions(definitions);
    const LogDataSource::StatePtr state = source->snapshot();
    ASSERT_EQ(channels.size(), state->nameIndex().size() + 1);
    ASSERT_EQ(definitions.size(), state->nameIndex().size());
    size_t i = 0;
    for (const auto& [key, channel] : state->nameIndex()) {
        // The index holds plain pointers, not counted references, hence the get() on the other
        // side.
        EXPECT_EQ(channels[i + 1].get(), channel) << std::string(key.begin(), key.end());
        EXPECT_EQ(definitions[i], channel->getInfo());
        ++i;
    }
    // Unlike channels(), channelNames() replaces what the vector held: "old" must be gone for the
    // result to equal the sorted names.
    std::vector<zarn::String> names{u"old"};
    base.channelNames(names);
    EXPECT_EQ(names, state->sortedNames());
}

// --- sorted names and firstExistingName ---

TEST(ChannelsStateSortedNames, KeysSortedIgnoringCase)
{
    State state;
    // Added out of order and in mixed case. Sorted by character code, "Alpha2" and "B" would both
    // come before "alpha". "B" and "b" are equal when case is ignored, yet both must stay in the
    // list.
    for (const char16_t* name : {u"zeta", u"B", u":Time", u"alpha", u"b", u"Alpha2"})
        state.addChannel(unkeyedChannel(name));
    const zarn::Uuid guid = zarn::uuidNew(1);
    LogChannel::Ptr keyed = channelWithGuid(u"Gamma", guid);
    // Adds two names to the result, "Gamma" and its identifier key, while each unkeyed channel
    // adds one. Seven channels therefore give eight names.
    state.addChannel(keyed);
    state.rebuildIndex();
    const std::u16string key(keyed->identifierKey());
    const std::vector<std::u16string> expected{u":Time", u"alpha", u"Alpha2", u"B", u"b", u"Gamma", u"zeta", key};
    EXPECT_EQ(namesOf(state.sortedNames()), expected);
}

// The channels of a source, the names asked for in order of preference, and the name to be found.
// An empty expected name means that nothing matches.
struct FirstNameCase {
    std::vector<std::u16string> present;
    std::vector<std::u16string> asked;
    std::u16string expected;
};

class ChannelsStateFirstName : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<FirstNameCase>& cases();
    static const FirstNameCase& row() { return cases()[GetParam()]; }
};

TEST_P(ChannelsStateFirstName, FirstOfTheListIgnoringCaseInTheChannelsCase)
{
    const FirstNameCase& c = row();
    zarn::RCPtr<MemorySource> source(new MemorySource);
    // Unkeyed channels keep identifier keys out of the search, so only the names in the row can
    // match.
    for (const std::u16string& name : c.present)
        source->channels.push_back(unkeyedChannel(name.c_str()));
    ASSERT_TRUE(source->open(u"names.mem", nullptr));
    std::vector<zarn::String> asked(c.asked.begin(), c.asked.end());
    // The result is spelled as the channel spells it, not as it was asked for: asking for "speed"
    // with a channel "SPEED" gives "SPEED".
    EXPECT_EQ(std::u16string(source->firstExistingName(asked)), c.expected);
    // findFirstChannel has to agree with firstExistingName. The exact-case lookup below works only
    // because the expected name already has the channel's own spelling.
    const LogChannel::Ptr first = source->findFirstChannel(asked);
    if (c.expected.empty())
        EXPECT_FALSE(first);
    else
        EXPECT_EQ(first, source->findChannelByName(zarn::String(c.expected)));
}

const std::vector<FirstNameCase>& ChannelsStateFirstName::cases()
{
    // In the third row both names exist, and "SPEED" is the first channel, but "Ground Speed" is
    // asked for first, so "ground speed" is the answer. In the fourth row "nothing" has no channel
    // and is passed over, so "Speed" finds "SPEED". An empty list of names or of channels gives an
    // empty name.
    static const std::vector<FirstNameCase> cases{
        FirstNameCase{{u"SPEED"}, {u"speed", u"Ground Speed"}, u"SPEED"},
        FirstNameCase{{u"RPM"}, {u"speed", u"Ground Speed"}, u""},
        // List order decides, not the channels' order.
        FirstNameCase{{u"SPEED", u"ground speed"}, {u"Ground Speed", u"speed"}, u"ground speed"},
        FirstNameCase{{u"SPEED", u"ground speed"}, {u"nothing", u"Speed"}, u"SPEED"},
        FirstNameCase{{u"SPEED"}, {}, u""},
        FirstNameCase{{}, {u"speed"}, u""},
        // A prefix is no match.
        FirstNameCase{{u"Speedo"}, {u"speed"}, u""}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelsStateFirstName,
                         ::testing::Range<std::size_t>(0, ChannelsStateFirstName::cases().size()));

// --- base rate ---

struct BaseRateChannel {
    const char16_t* name;
    SampleRate rate;
    bool enabled = true;
    bool detached = false;
};

struct BaseRateCase {
    const char* description;
    std::vector<BaseRateChannel> channels;
    // In nanoseconds. When no channel qualifies, this is the default of 1 ms, the same value that
    // a real 1 ms channel gives.
    int64_t basePeriod;
    // Null for no base-rate channel.
    const char16_t* baseRateName;
};

class ChannelsStateBaseRate : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<BaseRateCase>& cases();
    static const BaseRateCase& row() { return cases()[GetParam()]; }
};

TEST_P(ChannelsStateBaseRate, FastestEnabledFixedRateChannel)
{
    const BaseRateCase& c = row();
    State state;
    for (const BaseRateChannel& spec : c.channels) {
        LogChannelInfo::Ptr info = stateDefinition(spec.name, spec.rate);
        // Set on the definition before the channel is made from it, and before rebuildIndex()
        // picks the base rate.
        info->setFlag(ChannelSettings::kEnabled, spec.enabled);
        LogChannel::Ptr channel(new NullChannel(info));
        if (spec.detached)
            channel->setDetached();
        state.addChannel(channel);
    }
    // Adding channels doesn't change the base period. It stays at the default until rebuildIndex()
    // looks through them.
    EXPECT_EQ(state.basePeriod(), State::kDefaultBasePeriod);
    state.rebuildIndex();
    EXPECT_EQ(state.basePeriod(), c.basePeriod) << c.description;
    // The period alone can't tell "fast" at 1 ms from the default of 1 ms, so the channel itself
    // is checked too, by its absence or by its name.
    if (c.baseRateName == nullptr) {
        EXPECT_FALSE(state.baseRateChannel()) << c.description;
    } else {
        ASSERT_TRUE(state.baseRateChannel()) << c.description;
        EXPECT_EQ(std::u16string(state.baseRateChannel()->getName()), c.baseRateName) << c.description;
    }
}

const SampleRate kRate10ms = SampleRate::fromNanoseconds(10 * kMs);
const SampleRate kRate1ms = SampleRate::fromNanoseconds(kMs);
const SampleRate kRate5ms = SampleRate::fromNanoseconds(5 * kMs);

const std::vector<BaseRateCase>& ChannelsStateBaseRate::cases()
{
    // With "slow" at 10 ms and "fast" at 1 ms, the shorter period wins and the base period is 1
    // 000 000 ns. Once "fast" is disabled or detached it is passed over, and "slow" gives 10 000
    // 000 ns. In the row with equal periods "b" is added first, but "a" comes first in key order
    // and is kept.
    static const std::vector<BaseRateCase> cases{
        BaseRateCase{"no channels", {}, kMs, nullptr},
        BaseRateCase{"constant only", {{u"c", SampleRate(SampleRate::Constant)}}, kMs, nullptr},
        BaseRateCase{"10 ms and 1 ms", {{u"slow", kRate10ms}, {u"fast", kRate1ms}}, kMs, u"fast"},
        BaseRateCase{"1 ms disabled", {{u"slow", kRate10ms}, {u"fast", kRate1ms, false}}, 10 * kMs, u"slow"},
        BaseRateCase{"1 ms detached", {{u"slow", kRate10ms}, {u"fast", kRate1ms, true, true}}, 10 * kMs, u"slow"},
        BaseRateCase{"only disabled", {{u"fast", kRate1ms, false}}, kMs, nullptr},
        BaseRateCase{"10 ms alone", {{u"slow", kRate10ms}}, 10 * kMs, u"slow"},
        // Equal periods: the first in key order keeps it.
        BaseRateCase{"equal periods", {{u"b", kRate5ms}, {u"a", kRate5ms}}, 5 * kMs, u"a"},
        // Only the fixed kind counts, even with a shorter period.
        BaseRateCase{"periodic and burst", {{u"p", SampleRate(SampleRate::Periodic, Rational{1, 1000})},
            {u"q", SampleRate(SampleRate::Burst, Rational{1, 1000})},
            {u"slow", kRate10ms}},
            10 * kMs, u"slow"}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelsStateBaseRate,
                         ::testing::Range<std::size_t>(0, ChannelsStateBaseRate::cases().size()));

// --- buildChannels ---

enum class BuiltKind { FixedRate, Variable, FileMaths, DerivedMaths, None };

// One definition and the sort of channel that opening a source must build from it.
struct BuildCase {
    const char* description;
    SampleRate rate;
    uint64_t samples;
    // 0 plain, 1 own data, 2 calculated from a definition with own data.
    int data;
    // Variable stands for a data channel of any sort but the fixed-rate class, so the constant,
    // periodic and burst rows expect it as well.
    BuiltKind expected;
};

class ChannelsStateBuild : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<BuildCase>& cases();
    static const BuildCase& row() { return cases()[GetParam()]; }
};

// Opens a source holding the row's definition and checks that the built channel is in exactly the
// list that fits, that name and identifier both find it, and that the other lists stay empty. Each
// of the three outcomes has its own block.
TEST_P(ChannelsStateBuild, DataOrMathsChannelByDefinition)
{
    const BuildCase& c = row();
    zarn::RCPtr<MemorySource> source(new MemorySource);
    // The origin is not among the source's definitions. It is known only through the subject's
    // source info, so no channel of its own may appear in the lists.
    LogChannelInfo::Ptr origin = stateDefinition(u"origin", kRate10ms);
    origin->setFlag(ChannelSettings::kOwnData, true);
    LogChannelInfo::Ptr definition = stateDefinition(u"subject", c.rate, c.samples);
    if (c.data == 1)
        definition->setFlag(ChannelSettings::kOwnData, true);
    if (c.data == 2) {
        definition->setSourceInfo(origin);
        // Rate and sample count are set again after setSourceInfo(), so the row's values apply
        // whatever that call leaves in the definition.
        definition->rate = c.rate;
        definition->sampleCount = c.samples;
    }
    // A leading channel without data: the built channel keeps index 1.
    source->definitions = {stateDefinition(u"off", SampleRate(SampleRate::Off)), definition};
    ASSERT_TRUE(source->open(u"build.mem", nullptr));
    const LogDataSource::StatePtr state = source->snapshot();
    // A definition without a channel is not an error: the source opens, but the subject is in none
    // of the lists and can't be found by name.
    if (c.expected == BuiltKind::None) {
        EXPECT_TRUE(state->dataChannels().empty()) << c.description;
        EXPECT_TRUE(state->fileMathsChannels().empty()) << c.description;
        EXPECT_TRUE(state->derivedMathsChannels().empty()) << c.description;
        EXPECT_FALSE(source->findChannelByName(u"subject")) << c.description;
        return;
    }
    if (c.expected == BuiltKind::FileMaths || c.expected == BuiltKind::DerivedMaths) {
        const bool file = c.expected == BuiltKind::FileMaths;
        EXPECT_TRUE(state->dataChannels().empty()) << c.description;
        const auto& list = file ? state->fileMathsChannels() : state->derivedMathsChannels();
        ASSERT_EQ(list.size(), 1u) << c.description;
        EXPECT_EQ((file ? state->derivedMathsChannels() : state->fileMathsChannels()).size(), 0u);
        if (file) {
            EXPECT_NE(dynamic_cast<const MathChannel*>(list[0].get()), nullptr);
        } else {
            // A derived channel serves the identifier of the definition it was calculated from,
            // not its own. The cast to a reference throws if the channel has another type, so a
            // wrong type fails the test too.
            EXPECT_EQ(dynamic_cast<const DerivedMathChannel&>(*list[0]).servedId(), origin->guid);
        }
        EXPECT_EQ(source->findChannelByName(u"subject"), list[0]);
        EXPECT_EQ(source->findByGuid(definition->guid), list[0]);
        // A maths channel has to refer back to the source that built it.
        EXPECT_EQ(list[0]->dataSource(), source.get());
        return;
    }
    ASSERT_EQ(state->dataChannels().size(), 1u) << c.description;
    const LogChannel::Ptr& channel = state->dataChannels()[0];
    const auto* data = dynamic_cast<const LogDataChannel*>(channel.get());
    ASSERT_NE(data, nullptr) << c.description;
    // The index counts definitions, not built channels. The leading one is left out for its rate,
    // yet the subject keeps 1 although it is the first and only entry in the list.
    EXPECT_EQ(data->channelIndex(), 1u);
    // Compares two truth values, so it fails both when a fixed rate gets the general class and
    // when another rate gets the fixed-rate class.
    EXPECT_EQ(dynamic_cast<const LogDataChannelFixedRate*>(data) != nullptr, c.expected == BuiltKind::FixedRate)
        << c.description;
    EXPECT_EQ(source->findChannelByName(u"subject"), channel);
    EXPECT_EQ(source->findByGuid(definition->guid), channel);
}

const std::vector<BuildCase>& ChannelsStateBuild::cases()
{
    // The plain rows show two reasons for no channel: a rate that is off, undefined or of an
    // unknown kind, and a fixed rate with no samples. The last four rows repeat such values with
    // own or derived data, where they no longer matter.
    static const std::vector<BuildCase> cases{
        BuildCase{"fixed", kRate10ms, 10, 0, BuiltKind::FixedRate},
        BuildCase{"variable", SampleRate(SampleRate::Variable), 10, 0, BuiltKind::Variable},
        BuildCase{"constant", SampleRate(SampleRate::Constant), 1, 0, BuiltKind::Variable},
        BuildCase{"periodic", SampleRate(SampleRate::Periodic, Rational{1, 100}), 10, 0, BuiltKind::Variable},
        BuildCase{"burst", SampleRate(SampleRate::Burst, Rational{1, 100}), 10, 0, BuiltKind::Variable},
        BuildCase{"off", SampleRate(SampleRate::Off), 10, 0, BuiltKind::None},
        BuildCase{"undefined", SampleRate(SampleRate::Undefined), 10, 0, BuiltKind::None},
        BuildCase{"invalid kind", SampleRate(int8_t(7)), 10, 0, BuiltKind::None},
        BuildCase{"no samples", kRate10ms, 0, 0, BuiltKind::None},
        // Maths channels whatever their samples or rate.
        BuildCase{"own data", kRate10ms, 10, 1, BuiltKind::FileMaths},
        BuildCase{"own data, no samples", SampleRate(SampleRate::Off), 0, 1, BuiltKind::FileMaths},
        BuildCase{"derived", kRate10ms, 10, 2, BuiltKind::DerivedMaths},
        BuildCase{"derived, no samples", SampleRate(SampleRate::Off), 0, 2, BuiltKind::DerivedMaths}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelsStateBuild,
                         ::testing::Range<std::size_t>(0, ChannelsStateBuild::cases().size()));

// The internal channels run at the default period of 1 ms even though the only data channel runs
// at 10 ms. The source lasts 50 ms, so each of them has 50 000 000 / 1 000 000 = 50 samples.
TEST(ChannelsStateBuildInternal, TimeLapTimeAndLapAtTheBasePeriod)
{
    zarn::RCPtr<MemorySource> source(new MemorySource);
    source->definitions = {stateDefinition(u"Speed", kRate10ms)};
    source->durationNs = 50 * kMs;
    ASSERT_TRUE(source->open(u"internal.mem", nullptr));
    const LogDataSource::StatePtr state = source->snapshot();
    ASSERT_EQ(state->internalChannels().size(), 3u);
    // The order is part of what is checked: ":Time" has to be first, and other tests take it by
    // position 0.
    const std::vector<std::u16string> names{u":Time", u":LapTime", u":Lap"};
    for (size_t i = 0; i < names.size(); ++i) {
        const LogChannel::Ptr& channel = state->internalChannels()[i];
        EXPECT_EQ(std::u16string(channel->getName()), names[i]);
        const auto* internal = dynamic_cast<const InternalChannelFixedRate*>(channel.get());
        ASSERT_NE(internal, nullptr) << i;
        EXPECT_EQ(internal->periodNs(), State::kDefaultBasePeriod);
        EXPECT_EQ(internal->sampleCount(), 50u);
        EXPECT_EQ(source->findChannelByName(zarn::String(names[i])), channel);
    }
}

TEST(ChannelsStateBuildInternal, ARebuildReplacesTheBuiltChannelsAndKeepsUserChannels)
{
    // Idle: this looks at the state, not at limits.
    LimitsQueue queue{1, [](LimitsThread&, LimitThreadTask&) {}};
    zarn::RCPtr<MemorySource> source(new MemorySource);
    source->setLimitsQueue(&queue);
    source->definitions = {stateDefinition(u"Speed", kRate10ms)};
    ASSERT_TRUE(source->open(u"first.mem", nullptr));
    const LogChannel::Ptr user = stateChannel(u"User");
    source->addUserChannel(user);
    // Besides giving the old channel for comparison, this snapshot keeps it alive. Its address
    // can't be reused by the second open, so different pointers really mean different channels.
    const LogDataSource::StatePtr first = source->snapshot();
    source->close();
    ASSERT_TRUE(source->open(u"second.mem", nullptr));
    const LogDataSource::StatePtr second = source->snapshot();
    EXPECT_EQ(second->internalChannels().size(), 3u);
    ASSERT_EQ(second->dataChannels().size(), 1u);
    EXPECT_NE(second->dataChannels()[0], first->dataChannels()[0]);
    // The user channel is the same object after close() and a second open(), without being added
    // again.
    EXPECT_EQ(second->userChannels(), std::vector<LogChannel::Ptr>{user});
    // Three internal channels, one data channel and one user channel. Anything left over from the
    // first open would make the count higher.
    EXPECT_EQ(second->allChannels().size(), 5u);
}

// --- user channels ---

TEST(ChannelsStateUserChannels, AddPublishesANewStateAndLeavesTheOldSnapshot)
{
    RecordingHost host;
    zarn::RCPtr<MemorySource> source(new MemorySource(&host));
    source->channels = {stateChannel(u"Data")};
    ASSERT_TRUE(source->open(u"user.mem", nullptr));
    // Taken before the channel is added, to show later that publishing leaves an existing snapshot
    // alone.
    const LogDataSource::StatePtr before = source->snapshot();
    const LogChannel::Ptr user = stateChannel(u"Adjust");
    source->addUserChannel(user);
    const LogDataSource::StatePtr after = source->snapshot();
    EXPECT_NE(after.get(), before.get());
    EXPECT_EQ(after->userChannels(), std::vector<LogChannel::Ptr>{user});
    EXPECT_EQ(after->allChannels().back(), user);
    EXPECT_EQ(source->findChannelByName(u"Adjust"), user);
    EXPECT_EQ(source->findChannelByName(user->identifierKey()), user);
    EXPECT_TRUE(before->userChannels().empty());
    EXPECT_FALSE(before->findChannel(u"Adjust"));
    // This source has no definitions, and its state holds just the one channel it was given, with
    // no internal channels beside it.
    EXPECT_EQ(before->allChannels().size(), 1u);
    // Adding the channel is the single notification. The open before it must not count as a change
    // of the channel list.
    EXPECT_EQ(host.count("channelListChanged"), 1u);
}

TEST(ChannelsStateUserChannels, AddingTwicePublishesNothingButTellsTheHost)
{
    RecordingHost host;
    zarn::RCPtr<MemorySource> source(new MemorySource(&host));
    const LogChannel::Ptr user = stateChannel(u"Adjust");
    source->addUserChannel(user);
    const LogDataSource::StatePtr once = source->snapshot();
    source->addUserChannel(user);
    // The same pointer means that no new state was published, which is stronger than finding equal
    // contents.
    EXPECT_EQ(source->snapshot().get(), once.get());
    EXPECT_EQ(once->userChannels().size(), 1u);
    source->addUserChannel(LogChannel::Ptr());
    EXPECT_EQ(source->snapshot().get(), once.get());
    // One call for each of the three addUserChannel() calls: the first, the repeated one and the
    // one with a null channel. The host is told even when nothing has changed.
    EXPECT_EQ(host.count("channelListChanged"), 3u);
}

TEST(ChannelsStateUserChannels, RemoveDetachesPublishesAndLeavesTheOldSnapshot)
{
    RecordingHost host;
    zarn::RCPtr<MemorySource> source(new MemorySource(&host));
    const LogChannel::Ptr kept = stateChannel(u"Kept");
    const LogChannel::Ptr removed = stateChannel(u"Removed");
    source->addUserChannel(kept);
    source->addUserChannel(removed);
    const LogDataSource::StatePtr before = source->snapshot();
    source->removeUserChannel(removed);
    // Detaching acts on the channel object itself, so holders of an older snapshot see it too,
    // although their lists still contain the channel.
    EXPECT_TRUE(removed->isDetached());
    EXPECT_FALSE(kept->isDetached());
    const LogDataSource::StatePtr after = source->snapshot();
    EXPECT_EQ(after->userChannels(), std::vector<LogChannel::Ptr>{kept});
    EXPECT_FALSE(source->findChannelByName(u"Removed"));
    EXPECT_FALSE(source->findByGuid(removed->identifier()));
    EXPECT_EQ(before->userChannels().size(), 2u);
    EXPECT_EQ(before->findChannel(u"Removed"), removed);
    // Not registered: detached all the same, nothing published, host told.
    const LogChannel::Ptr stranger = stateChannel(u"Stranger");
    source->removeUserChannel(stranger);
    EXPECT_TRUE(stranger->isDetached());
    EXPECT_EQ(source->snapshot().get(), after.get());
    // Two additions and two removals. The removal of a channel that was never registered is
    // counted as well.
    EXPECT_EQ(host.count("channelListChanged"), 4u);
}

// --- identifiers ---

TEST(ChannelsStateIdentifiers, NilIdentifiersHaveNoKeyAndShareTheZeroEntry)
{
    State state;
    const LogChannel::Ptr first = unkeyedChannel(u"first");
    const LogChannel::Ptr second = unkeyedChannel(u"second");
    state.addChannel(first);
    state.addChannel(second);
    state.rebuildIndex();
    // Two entries for two channels, so neither has a key entry beside its name. In the identifier
    // index both fall on the nil identifier, and the second one added takes the place of the
    // first.
    EXPECT_EQ(state.nameIndex().size(), 2u);
    ASSERT_EQ(state.identifierIndex().size(), 1u);
    EXPECT_EQ(state.findByGuid(zarn::uuidNil()), second);
}

// Both channels have the same name and the same identifier, so the two rules meet in one state:
// the name gives the first, while the key and the identifier give the second.
TEST(ChannelsStateIdentifiers, FirstNameWinsAndTheLastIdentifierWins)
{
    State state;
    const zarn::Uuid guid = zarn::uuidNew(1);
    const LogChannel::Ptr first = channelWithGuid(u"same", guid);
    const LogChannel::Ptr second = channelWithGuid(u"same", guid);
    state.addChannel(first);
    state.addChannel(second);
    state.rebuildIndex();
    EXPECT_EQ(state.findChannel(u"same"), first);
    EXPECT_EQ(state.findChannel(first->identifierKey()), second);
    EXPECT_EQ(state.findByGuid(guid), second);
}

// --- copies ---

TEST(ChannelsStateClone, SharesTheChannelsAndCopiesTheRest)
{
    zarn::RCPtr<MemorySource> source(new MemorySource);
    source->definitions = {stateDefinition(u"Speed", kRate10ms)};
    source->distance = stateChannel(u"Distance");
    source->sharedEntries.resize(2);
    // A non-zero byte in the second entry makes the comparison below cover the contents, not just
    // the number of entries.
    source->sharedEntries[1].bytes[5] = 7;
    ASSERT_TRUE(source->open(u"clone.mem", nullptr));
    const LogChannel::Ptr user = stateChannel(u"User");
    source->addUserChannel(user);
    const LogDataSource::StatePtr current = source->snapshot();
    const State copy(*current);
    EXPECT_EQ(copy.allChannels(), current->allChannels());
    EXPECT_EQ(copy.internalChannels(), current->internalChannels());
    EXPECT_EQ(copy.dataChannels(), current->dataChannels());
    EXPECT_EQ(copy.userChannels(), current->userChannels());
    EXPECT_EQ(copy.nameIndex(), current->nameIndex());
    EXPECT_EQ(copy.identifierIndex(), current->identifierIndex());
    EXPECT_EQ(copy.sortedNames(), current->sortedNames());
    EXPECT_EQ(copy.distanceChannel(), current->distanceChannel());
    EXPECT_EQ(copy.baseRateChannel(), current->baseRateChannel());
    EXPECT_EQ(copy.basePeriod(), current->basePeriod());
    EXPECT_EQ(copy.generation, current->generation);
    ASSERT_EQ(copy.sharedEntries.size(), 2u);
    EXPECT_EQ(copy.sharedEntries[1].bytes, current->sharedEntries[1].bytes);
    // Valid layers are 1 to 3. These lists are checked in the copy alone, not against the state it
    // was made from.
    for (int layer = 1; layer <= 3; ++layer)
        EXPECT_TRUE(copy.mathsLayer(layer).empty());
    EXPECT_TRUE(copy.proxies().empty());
    EXPECT_TRUE(copy.fileMathsChannels().empty());
    EXPECT_TRUE(copy.derivedMathsChannels().empty());
    // The very channels, not copies: counted once more by each list that
    // holds them (the user channels and the all-channel list).
    const int32_t before = user->referenceCount();
    {
        const State another(*current);
        // The channel is also in the name and identifier indexes, but those add nothing to the
        // count. They depend on the lists to keep the channel alive, so a list must not drop a
        // channel that an index still names.
        EXPECT_EQ(user->referenceCount(), before + 2);
    }
    EXPECT_EQ(user->referenceCount(), before);
}

TEST(ChannelsStateClone, ANewStateIsEmptyWithTheDefaultBasePeriod)
{
    const State state;
    EXPECT_TRUE(state.allChannels().empty());
    EXPECT_TRUE(state.sortedNames().empty());
    EXPECT_FALSE(state.baseRateChannel());
    // Written as a number to pin the default itself. The other tests compare with the named
    // constant and would follow a change to it unnoticed.
    EXPECT_EQ(state.basePeriod(), 1000000);
    EXPECT_EQ(state.generation, 0);
    // One past the last valid layer: an invalid number throws and doesn't give an empty layer.
    EXPECT_THROW(state.mathsLayer(4), zarn::Exception);
}

} // namespace
} // namespace qmr
