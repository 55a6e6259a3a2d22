/*
 * Exercises how a LogDataSource builds its channels, orders them, finds them by name or
 * identifier, and swaps one maths layer for another. A test fills a MemorySource with definitions
 * and hands it a limits queue, then calls open(), which turns the definitions into channels; maths
 * layers are set on the open source. Results are read from snapshot(), and a state taken earlier
 * stays comparable with a later one, so many checks compare channel pointers rather than contents.
 * The limits queue is declared ahead of the source in each test, so it is destroyed after it.
 */
#include "qmr/sources/LogDataSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qmr/channels/NullChannel.h"
#include "qmr/channels/RawSampleBlock.h"
#include "qmr/grammar/ConstMathFunctionModel.h"
#include "qmr/grammar/MathInfo.h"
#include "qmr/limits/LimitsQueue.h"
#include "qmr/program/MathChannel.h"
#include "qmr/program/MathLibrary.h"
#include "qmr/sources/LogChannelProxy.h"
#include "qmr/sources/LogDataChannel.h"
#include "qmr/testing/MemorySource.h"
#include "qmr/testing/RecordingHost.h"

namespace qmr {
namespace {

using qmr::testing::MemorySource;
using qmr::testing::RecordingHost;

// One millisecond in nanoseconds. 10 * kLayerMs is therefore 10,000,000 ns, the 10 ms spacing that
// fileDefinition() gives as its rate and that the stored sample times in the tests follow.
constexpr int64_t kLayerMs = 1000000;

const MathInfoRef& layerContext()
{
    // Built on the first call and shared by every layer set through setLayer(). The function model
    // is filled in before the object is wrapped in the reference.
    static const MathInfoRef info = [] {
        auto* made = new MathInfo;
        made->functions = allMathFunctionsModel();
        return MathInfoRef(made);
    }();
    return info;
}

// Makes a plain file definition: no script, no flags, no zero trigger and no source. Open turns it
// into a data channel; a test that wants another kind sets the deciding field before open. The
// sample count matters too, because a zero-triggered definition with 0 samples gets no proxy.
LogChannelInfo::Ptr fileDefinition(const char16_t* name, uint64_t samples = 10)
{
    LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->name = name;
    info->rate = SampleRate::fromNanoseconds(10 * kLayerMs);
    info->sampleCount = samples;
    return info;
}

// The default script is the constant 1, which names no other channel, so layers made of such
// definitions do not depend on what else the source holds. Two calls with the same name give
// definitions with different identifiers; the edit table relies on this to replace "One" by
// another "One".
LogChannelInfo::Ptr mathsDefinition(const char16_t* name, const char16_t* script = u"1")
{
    LogChannelInfo::Ptr info = LogChannelInfo::create();
    info->name = name;
    info->script = script;
    return info;
}

// Keeps the order of the list, and the layer built from the library has its channels in that
// order. Disabled definitions go in as well; it is the source that passes over them when it makes
// channels.
MathLibrary libraryOf(const std::vector<LogChannelInfo::Ptr>& definitions)
{
    MathLibrary library;
    for (const LogChannelInfo::Ptr& definition : definitions)
        library.addChannelInfo(definition);
    return library;
}

// Gives back the setter's own result, which is true when the layer changed and false when the
// source kept its state. A false is thus an expected outcome in some tables, not an error. Any
// number other than 1 or 2 selects layer 3.
bool setLayer(LogDataSource& source, int layer, const MathLibrary& library)
{
    switch (layer) {
    case 1:
        return source.setMathsLayer1(library, layerContext());
    case 2:
        return source.setMathsLayer2(library, layerContext());
    default:
        return source.setMathsLayer3(library, layerContext());
    }
}

// Reads the state current at the time of the call, not one the test saved earlier, and lists the
// names in layer order.
std::vector<std::u16string> layerNames(const LogDataSource& source, int layer)
{
    std::vector<std::u16string> names;
    for (const LogChannel::Ptr& channel : source.snapshot()->mathsLayer(layer))
        names.emplace_back(channel->getName());
    return names;
}

// --- name resolution across the kinds of channels ---

// Each name is carried by two kinds of channel; the label says which.
//   "Zero": a zero-triggered data channel and its proxy;
//   "A": layer 3 and layer 2; "B": layer 2 and a data channel;
//   "C": a data channel and layer 1; "D": layer 1 and a user channel;
//   "E": layer 3 and a file maths channel.
class ChannelsStateLayerResolution : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only this definition has a zero trigger, and it has samples, so the state gets exactly
        // one proxy. The data channels come out as "Zero", "B", "C" at positions 0, 1 and 2.
        LogChannelInfo::Ptr zero = fileDefinition(u"Zero");
        zero->zeroTriggerIndex = 0;
        LogChannelInfo::Ptr fileMaths = fileDefinition(u"E");
        // This flag takes "E" out of the data channels and makes it a file maths channel, which is
        // why "C" is at position 2 and not followed by a fourth data channel.
        fileMaths->setFlag(ChannelSettings::kOwnData, true);
        source->definitions = {zero, fileDefinition(u"B"), fileDefinition(u"C"), fileMaths};
        source->setLimitsQueue(&queue);
        ASSERT_TRUE(source->open(u"layers.mem", nullptr));
        ASSERT_TRUE(setLayer(*source, 3, libraryOf({mathsDefinition(u"A"), mathsDefinition(u"E")})));
        ASSERT_TRUE(setLayer(*source, 2, libraryOf({mathsDefinition(u"A"), mathsDefinition(u"B")})));
        ASSERT_TRUE(setLayer(*source, 1, libraryOf({mathsDefinition(u"C"), mathsDefinition(u"D")})));
        user = LogChannel::Ptr(new NullChannel(fileDefinition(u"D")));
        source->addUserChannel(user);
    }

    // Turns a label into the channel at a fixed position of the state that SetUp() built, so
    // changing the order of definitions there means changing the positions here. at() throws when
    // a list is shorter than expected, and an unknown label gives a null pointer, which the table
    // test rejects before comparing.
    LogChannel::Ptr labelled(const std::string& label) const
    {
        const LogDataSource::StatePtr state = source->snapshot();
        if (label == "proxy")
            return state->proxies().at(0);
        if (label == "layer 3 A")
            return state->mathsLayer(3).at(0);
        if (label == "layer 3 E")
            return state->mathsLayer(3).at(1);
        if (label == "layer 2 B")
            return state->mathsLayer(2).at(1);
        if (label == "data C")
            return state->dataChannels().at(2);
        if (label == "layer 1 D")
            return state->mathsLayer(1).at(1);
        return {};
    }

    // Members are destroyed in reverse order, so the source goes before the queue it was given.
    // The callback does nothing: no limits are computed in these tests.
    LimitsQueue queue{1, [](LimitsThread&, LimitThreadTask&) {}};
    zarn::RCPtr<MemorySource> source{new MemorySource};
    LogChannel::Ptr user;
};

struct LayerResolutionCase {
    const char16_t* name;
    // A label for labelled() instead of a channel, because the table is shared by all rows while
    // the channels are made anew in SetUp() for each test.
    const char* expected;
};

class ChannelsStateLayerResolutionTable : public ChannelsStateLayerResolution,
                                          public ::testing::WithParamInterface<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<LayerResolutionCase>& cases();
    static const LayerResolutionCase& row() { return cases()[GetParam()]; }
};

TEST_P(ChannelsStateLayerResolutionTable, FindChannelByName)
{
    // The name check guards the table itself: it fails if a label leads to a channel that does not
    // carry the row's name. The lookup is then compared by pointer, since two channels answer to
    // the name and only their identity tells them apart.
    const LayerResolutionCase& c = row();
    const LogChannel::Ptr expected = labelled(c.expected);
    ASSERT_TRUE(expected) << c.expected;
    EXPECT_EQ(std::u16string(expected->getName()), std::u16string(c.name));
    EXPECT_EQ(source->findChannelByName(c.name), expected) << c.expected;
}

const std::vector<LayerResolutionCase>& ChannelsStateLayerResolutionTable::cases()
{
    // Together the rows fix the precedence of names: the first match in the all-channel list wins.
    // "B" is in layer 2 and in the file, and layer 2 wins; "C" is in the file and in layer 1, and
    // the file wins. So layers 3 and 2 hide the file's channels, while layer 1 only fills names
    // the file leaves free.
    static const std::vector<LayerResolutionCase> cases{
        LayerResolutionCase{u"Zero", "proxy"},
        LayerResolutionCase{u"A", "layer 3 A"},
        LayerResolutionCase{u"E", "layer 3 E"},
        LayerResolutionCase{u"B", "layer 2 B"},
        LayerResolutionCase{u"C", "data C"},
        LayerResolutionCase{u"D", "layer 1 D"}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelsStateLayerResolutionTable,
                         ::testing::Range<std::size_t>(0, ChannelsStateLayerResolutionTable::cases().size()));

TEST_F(ChannelsStateLayerResolution, TheAllChannelListRunsFromProxiesToUserChannels)
{
    const LogDataSource::StatePtr state = source->snapshot();
    std::vector<LogChannel::Ptr> expected;
    // The pointers refer to lists inside the state, which the local pointer keeps alive. The order
    // written here is the search order for names, so moving a list in the source changes which
    // channel a shared name finds.
    for (const auto* list : {&state->proxies(), &state->mathsLayer(3), &state->mathsLayer(2),
                             &state->internalChannels(), &state->dataChannels(), &state->fileMathsChannels(),
                             &state->derivedMathsChannels(), &state->mathsLayer(1), &state->userChannels()})
        expected.insert(expected.end(), list->begin(), list->end());
    EXPECT_EQ(state->allChannels(), expected);
    // The counts follow the order of the lists above and add up to 15. The 3 internal channels
    // come from no definition in SetUp(); the source adds them itself. The 0 is the derived maths
    // list, as no definition here has a source.
    EXPECT_EQ(state->allChannels().size(), 1u + 2u + 2u + 3u + 3u + 1u + 0u + 2u + 1u);
}

TEST_F(ChannelsStateLayerResolution, TheProxysIdentifierFindsItsDataChannel)
{
    const LogDataSource::StatePtr state = source->snapshot();
    const LogChannel::Ptr& proxy = state->proxies().at(0);
    const LogChannel::Ptr& data = state->dataChannels().at(0);
    // A proxy shares its target's identifier as well as its name, but the two lookups settle the
    // tie in opposite ways: the name "Zero" finds the proxy, the identifier finds the data channel
    // behind it.
    EXPECT_EQ(proxy->identifier(), data->identifier());
    // The later channel of the list keeps the identifier and its key.
    EXPECT_EQ(source->findByGuid(data->identifier()), data);
    EXPECT_EQ(source->findChannelByName(data->identifierKey()), data);
}

// --- replacing a layer ---

// A source with layer 2 made of "One", "Two" and the disabled "Off".
class ChannelsStateLayerReplace : public ::testing::Test {
protected:
    void SetUp() override
    {
        source->definitions = {fileDefinition(u"Data")};
        // Two entries with a marker byte in the second let the test tell the source's own entries
        // from default ones: both the size and the 7 have to arrive in the maths channels.
        source->sharedEntries.resize(2);
        source->sharedEntries[1].bytes[0] = 7;
        source->setLimitsQueue(&queue);
        ASSERT_TRUE(source->open(u"replace.mem", nullptr));
        definitions = {mathsDefinition(u"One"), mathsDefinition(u"Two"), mathsDefinition(u"Off")};
        definitions[2]->setFlag(ChannelSettings::kEnabled, false);
        ASSERT_TRUE(setLayer(*source, 2, libraryOf(definitions)));
        // Taken once layer 2 is in place, so it holds the channels of "One" and "Two". It keeps
        // them alive after a later replacement, which lets tests ask the old channels whether they
        // were detached.
        before = source->snapshot();
    }

    LimitsQueue queue{1, [](LimitsThread&, LimitThreadTask&) {}};
    zarn::RCPtr<MemorySource> source{new MemorySource};
    std::vector<LogChannelInfo::Ptr> definitions;
    LogDataSource::StatePtr before;
};

TEST_F(ChannelsStateLayerReplace, EnabledDefinitionsGetMathsChannelsWithTheStatesSharedEntries)
{
    EXPECT_EQ(layerNames(*source, 2), (std::vector<std::u16string>{u"One", u"Two"}));
    for (const LogChannel::Ptr& channel : before->mathsLayer(2)) {
        const auto* maths = dynamic_cast<const MathChannel*>(channel.get());
        ASSERT_NE(maths, nullptr);
        EXPECT_EQ(maths->dataSource(), source.get());
        ASSERT_EQ(maths->sharedEntries().size(), 2u);
        EXPECT_EQ(maths->sharedEntries()[1].bytes[0], 7);
        // The channel records the generation of the state it was built for, here the very state
        // that holds it.
        EXPECT_EQ(maths->sharedGeneration(), before->generation);
    }
    // The channel takes over the definition's identifier. This is what lets a later replacement
    // match a definition with an existing channel.
    EXPECT_EQ(before->mathsLayer(2).at(0)->identifier(), definitions[0]->guid);
    EXPECT_FALSE(source->findChannelByName(u"Off"));
}

// A source whose maths channels read it through their layer must still go
// when the last pointer to it goes, closed or not: a channel counting its
// own source would keep both alive for ever.
TEST(ChannelsStateLayerRelease, ASourceWithMathsChannelsIsFreedWithItsLastPointer)
{
    struct CountedSource : MemorySource {
        // Holds a reference, not a copy, so the flag must outlive the source. It is declared
        // outside the block in which the source lives, and the destructor sets it at the end of
        // that block.
        explicit CountedSource(bool& gone) : gone_(gone) {}
        ~CountedSource() override { gone_ = true; }
        bool& gone_;
    };
    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed first" : "released open");
        LimitsQueue queue{1, [](LimitsThread&, LimitThreadTask&) {}};
        bool gone = false;
        // Declared outside the inner block so that the channel outlives its source. If the channel
        // counted the source, the source would survive the block and the flag would stay false.
        LogChannel::Ptr kept;
        {
            zarn::RCPtr<CountedSource> source{new CountedSource(gone)};
            source->definitions = {fileDefinition(u"Data", 4)};
            source->stored[0].values = {1.0, 2.0, 3.0, 4.0};
            source->stored[0].times = {0, 10 * kLayerMs, 20 * kLayerMs, 30 * kLayerMs};
            source->setLimitsQueue(&queue);
            ASSERT_TRUE(source->open(u"release.mem", nullptr));
            ASSERT_TRUE(setLayer(*source, 2, libraryOf({mathsDefinition(u"Twice", u"'Data' * 2")})));
            kept = source->findChannelByName(u"Twice");
            ASSERT_TRUE(kept);
            // Compiling binds the script to the layer of its own source.
            kept->status();
            RawSampleBlock first;
            first.resizeFor(4, true);
            first.start = 0;
            first.count = 4;
            uint64_t read = 0;
            // Shows that the channel really reads through its source while that exists: "Data" has
            // 4 samples, so 4 come back. Without this, the 0 read after the release would prove
            // nothing.
            EXPECT_EQ(kept->readBlock(first, read), 4u);
            if (closed)
                source->close();
        }
        EXPECT_TRUE(gone);
        // The channel a viewer still holds reads nothing once its source is gone.
        RawSampleBlock block;
        block.resizeFor(4, true);
        block.start = 0;
        block.count = 4;
        uint64_t next = 0;
        EXPECT_EQ(kept->readBlock(block, next), 0u);
    }
}

struct LayerEditCase {
    const char* description;
    // Changes a list that holds clones of "One", "Two" and the disabled "Off", at positions 0, 1
    // and 2.
    std::function<void(std::vector<LogChannelInfo::Ptr>&)> edit;
    // The expected result of setting the layer. It can be true with nothing dropped, as when a
    // channel is kept and only takes a new script or name.
    bool changed;
    std::vector<std::u16string> names;
    // Of "One" and "Two": which the new layer no longer holds.
    std::vector<std::u16string> dropped;
};

class ChannelsStateLayerEdit : public ChannelsStateLayerReplace,
                               public ::testing::WithParamInterface<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<LayerEditCase>& cases();
    static const LayerEditCase& row() { return cases()[GetParam()]; }
};

TEST_P(ChannelsStateLayerEdit, ReplacesOnlyWhatChanged)
{
    const LayerEditCase& c = row();
    std::vector<LogChannelInfo::Ptr> edited;
    // Clones keep their identifiers, so an unedited clone still matches its channel and counts as
    // no change. The edit works on the clones and leaves the fixture's definitions as SetUp() gave
    // them to the source.
    for (const LogChannelInfo::Ptr& definition : definitions)
        edited.push_back(definition->clone());
    c.edit(edited);
    EXPECT_EQ(setLayer(*source, 2, libraryOf(edited)), c.changed) << c.description;
    const LogDataSource::StatePtr after = source->snapshot();
    if (!c.changed) {
        // Compares the state pointers: an unchanged layer must leave the same state object in
        // place, not publish an equal copy.
        EXPECT_EQ(after, before) << c.description << ": nothing is published";
    }
    EXPECT_EQ(layerNames(*source, 2), c.names) << c.description;
    const std::vector<LogChannel::Ptr> queued = queue.queuedChannels();
    // Walks the old channels, not the new layer, and looks for the same object. In the row with a
    // new identifier, the new layer again has a channel named "One", yet the old "One" must be
    // gone from it and detached.
    for (const LogChannel::Ptr& old : before->mathsLayer(2)) {
        const zarn::String name = old->getName();
        const bool dropped = std::find(c.dropped.begin(), c.dropped.end(), std::u16string(name)) != c.dropped.end();
        const auto& layer = after->mathsLayer(2);
        EXPECT_EQ(std::find(layer.begin(), layer.end(), old) != layer.end(), !dropped) << c.description;
        EXPECT_EQ(old->isDetached(), dropped) << c.description;
        // No limits scan of a dropped channel may outlive the source.
        EXPECT_EQ(old->dataSource() == nullptr, dropped) << c.description;
        if (dropped) {
            EXPECT_EQ(std::find(queued.begin(), queued.end(), old), queued.end()) << c.description;
        }
    }
}

const std::vector<LayerEditCase>& ChannelsStateLayerEdit::cases()
{
    // Identity goes by identifier, not by name or script. With "renamed", list[0] keeps its
    // identifier, so the channel stays, takes the name "First" and nothing is dropped. With a
    // fresh definition also named "One", the names stay the same but the old channel is dropped
    // and another takes its place.
    static const std::vector<LayerEditCase> cases{
        LayerEditCase{"the same definitions", [](auto&) {}, false, {u"One", u"Two"}, {}},
        LayerEditCase{"one disabled",
            [](auto& list) { list[0]->setFlag(ChannelSettings::kEnabled, false); },
            true,
            {u"Two"},
            {u"One"}},
        LayerEditCase{"one left out", [](auto& list) { list.erase(list.begin() + 1); }, true, {u"One"}, {u"Two"}},
        LayerEditCase{"a new definition",
            [](auto& list) { list.push_back(mathsDefinition(u"Three")); },
            true,
            {u"One", u"Two", u"Three"},
            {}},
        LayerEditCase{"the disabled one enabled",
            [](auto& list) { list[2]->setFlag(ChannelSettings::kEnabled, true); },
            true,
            {u"One", u"Two", u"Off"},
            {}},
        LayerEditCase{"a new script", [](auto& list) { list[1]->script = u"2"; }, true, {u"One", u"Two"}, {}},
        LayerEditCase{"renamed", [](auto& list) { list[0]->name = u"First"; }, true, {u"First", u"Two"}, {}},
        LayerEditCase{"a new identifier for the same name",
            [](auto& list) { list[0] = mathsDefinition(u"One"); },
            true,
            {u"One", u"Two"},
            {u"One"}},
        LayerEditCase{"an empty library", [](auto& list) { list.clear(); }, true, {}, {u"One", u"Two"}},
        LayerEditCase{"a disabled new definition",
            [](auto& list) {
            // A definition added while disabled gets no channel, so the layer's channels are the
            // same as before and the setter reports no change.
            list.push_back(mathsDefinition(u"Later"));
            list.back()->setFlag(ChannelSettings::kEnabled, false);
            },
            false,
            {u"One", u"Two"},
            {}}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelsStateLayerEdit,
                         ::testing::Range<std::size_t>(0, ChannelsStateLayerEdit::cases().size()));

TEST_F(ChannelsStateLayerReplace, AReplacedLayerLeavesTheOtherLayersAndTheFile)
{
    ASSERT_TRUE(setLayer(*source, 1, libraryOf({mathsDefinition(u"Low")})));
    ASSERT_TRUE(setLayer(*source, 2, libraryOf({})));
    const LogDataSource::StatePtr after = source->snapshot();
    EXPECT_EQ(layerNames(*source, 1), std::vector<std::u16string>{u"Low"});
    // Compares lists of pointers: the later states carry on the same channel objects for the file,
    // through the setting of layer 1 and the emptying of layer 2, instead of building them again.
    EXPECT_EQ(after->dataChannels(), before->dataChannels());
    EXPECT_EQ(after->internalChannels(), before->internalChannels());
    EXPECT_TRUE(source->findChannelByName(u"Data"));
    EXPECT_FALSE(source->findChannelByName(u"One"));
}

// --- which definitions a source takes ---

struct GlobalCase {
    const char* description;
    bool globalSource;
    const char16_t* script;
    // True when the setter reports a change and the name can be found afterwards; a refused
    // definition leaves the layer empty as it was.
    bool kept;
};

class ChannelsStateLayerGlobal : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<GlobalCase>& cases();
    static const GlobalCase& row() { return cases()[GetParam()]; }
};

TEST_P(ChannelsStateLayerGlobal, LayerStatementsMarkADefinitionForTheGlobalSource)
{
    const GlobalCase& c = row();
    LimitsQueue queue{1, [](LimitsThread&, LimitThreadTask&) {}};
    zarn::RCPtr<MemorySource> source(new MemorySource);
    source->setLimitsQueue(&queue);
    // Set before the source opens and before it gets its layer, as this flag decides which
    // definitions the layer takes.
    source->setGlobal(c.globalSource);
    ASSERT_TRUE(source->open(u"global.mem", nullptr));
    EXPECT_EQ(setLayer(*source, 1, libraryOf({mathsDefinition(u"Subject", c.script)})), c.kept) << c.description;
    EXPECT_EQ(static_cast<bool>(source->findChannelByName(u"Subject")), c.kept) << c.description;
}

const std::vector<GlobalCase>& ChannelsStateLayerGlobal::cases()
{
    // A definition is kept when the script's use of a layer statement agrees with the source being
    // global. "layer(2)(5) + 3" goes to the global source alone and "1 + 2" to a log source alone.
    // A script that does not parse, such as "1 +", counts as having no layer statement, so a log
    // source still gets a channel for it.
    static const std::vector<GlobalCase> cases{
        GlobalCase{"plain script, log source", false, u"1 + 2", true},
        GlobalCase{"layer script, log source", false, u"layer(2)(5) + 3", false},
        GlobalCase{"broken script, log source", false, u"1 +", true},
        GlobalCase{"empty script, log source", false, u"", true},
        GlobalCase{"plain script, global source", true, u"1 + 2", false},
        GlobalCase{"layer script, global source", true, u"layer(2)(5) + 3", true},
        GlobalCase{"broken script, global source", true, u"1 +", false}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelsStateLayerGlobal,
                         ::testing::Range<std::size_t>(0, ChannelsStateLayerGlobal::cases().size()));

// --- channels built from the file ---

TEST(ChannelsStateBuildMaths, StoredMathsDefinitionsFollowTheFilesOwnDataChannels)
{
    LimitsQueue queue{1, [](LimitsThread&, LimitThreadTask&) {}};
    zarn::RCPtr<MemorySource> source(new MemorySource);
    source->setLimitsQueue(&queue);
    LogChannelInfo::Ptr own = fileDefinition(u"Own");
    own->setFlag(ChannelSettings::kOwnData, true);
    LogChannelInfo::Ptr derived = fileDefinition(u"Derived");
    // The source has data of its own set by the flag above, which makes this one a derived maths
    // channel. With a plain source it would be a data channel, as "Child" is in the link tests.
    derived->setSourceInfo(own);
    source->definitions = {own, derived, fileDefinition(u"Data")};
    source->mathsDefinitions = {mathsDefinition(u"Stored1"), mathsDefinition(u"Stored2")};
    ASSERT_TRUE(source->open(u"maths.mem", nullptr));
    const LogDataSource::StatePtr state = source->snapshot();
    std::vector<std::u16string> names;
    for (const LogChannel::Ptr& channel : state->fileMathsChannels()) {
        EXPECT_NE(dynamic_cast<const MathChannel*>(channel.get()), nullptr);
        names.emplace_back(channel->getName());
    }
    // "Own" comes from the channel definitions and the other two from the maths definitions, which
    // are appended after it. That fixes "Stored2" at position 2.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Own", u"Stored1", u"Stored2"}));
    ASSERT_EQ(state->derivedMathsChannels().size(), 1u);
    // The cast to a reference throws if the channel is of another type, so the test cannot go on
    // with a wrong one.
    const auto& served = dynamic_cast<const DerivedMathChannel&>(*state->derivedMathsChannels()[0]);
    EXPECT_EQ(served.servedId(), own->guid);
    ASSERT_EQ(state->dataChannels().size(), 1u);
    EXPECT_EQ(source->findChannelByName(u"Stored2"), state->fileMathsChannels()[2]);
    EXPECT_EQ(source->findByGuid(derived->guid), state->derivedMathsChannels()[0]);
}

struct ProxyCase {
    const char* description;
    // -1 stands for no zero trigger and 0 is a valid index, so a check for a proxy must ask for 0
    // or more, not for a non-zero value.
    int16_t zeroTriggerIndex;
    uint64_t samples;
    bool proxy;
};

class ChannelsStateBuildProxy : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<ProxyCase>& cases();
    static const ProxyCase& row() { return cases()[GetParam()]; }
};

TEST_P(ChannelsStateBuildProxy, ZeroTriggeredDataChannelsGetAProxy)
{
    const ProxyCase& c = row();
    LimitsQueue queue{1, [](LimitsThread&, LimitThreadTask&) {}};
    zarn::RCPtr<MemorySource> source(new MemorySource);
    source->setLimitsQueue(&queue);
    LogChannelInfo::Ptr definition = fileDefinition(u"Speed", c.samples);
    definition->zeroTriggerIndex = c.zeroTriggerIndex;
    source->definitions = {definition};
    ASSERT_TRUE(source->open(u"proxy.mem", nullptr));
    const LogDataSource::StatePtr state = source->snapshot();
    ASSERT_EQ(state->proxies().size(), c.proxy ? 1u : 0u) << c.description;
    // The checks below need a proxy; for the other rows the empty list is the whole result.
    if (!c.proxy)
        return;
    const auto* proxy = dynamic_cast<const LogChannelProxy*>(state->proxies()[0].get());
    ASSERT_NE(proxy, nullptr);
    ASSERT_EQ(state->dataChannels().size(), 1u);
    // The proxy stands in front of the data channel and does not replace it: the data channel
    // stays in its own list and the proxy points to it.
    EXPECT_EQ(proxy->target(), state->dataChannels()[0]);
    EXPECT_EQ(std::u16string(proxy->getName()), u"Speed");
    EXPECT_EQ(proxy->identifier(), definition->guid);
    EXPECT_EQ(proxy->dataSource(), source.get());
    // The proxy's own definition, marked as a proxy's.
    EXPECT_NE(proxy->getInfo(), state->dataChannels()[0]->getInfo());
    // Masks the single bit 3, value 8, so other flags in the proxy's definition do not affect the
    // check. The mark sits on a separate definition object, and the data channel's definition is
    // another one.
    EXPECT_TRUE((proxy->getInfo()->flags & (1u << 3)) != 0);
    EXPECT_EQ(source->findChannelByName(u"Speed"), state->proxies()[0]);
}

const std::vector<ProxyCase>& ChannelsStateBuildProxy::cases()
{
    static const std::vector<ProxyCase> cases{
        ProxyCase{"not zero-triggered", -1, 10, false},
        ProxyCase{"index 0", 0, 10, true},
        ProxyCase{"index 3", 3, 10, true},
        ProxyCase{"no samples", 0, 0, false}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelsStateBuildProxy,
                         ::testing::Range<std::size_t>(0, ChannelsStateBuildProxy::cases().size()));

// --- what open does after building ---

struct LinkCase {
    const char* description;
    // The root definition has a proxy.
    bool rootProxied;
    // The child's source is a definition of the file.
    bool rootInFile;
};

class ChannelsStateLinkSources : public ::testing::TestWithParam<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<LinkCase>& cases();
    static const LinkCase& row() { return cases()[GetParam()]; }
};

TEST_P(ChannelsStateLinkSources, OpenBindsADefinitionToItsSourcesChannel)
{
    // Binding has to wait until all channels exist. "Child" comes first in the definitions, so at
    // the time its own channel is made, "Root" has none yet.
    const LinkCase& c = row();
    LimitsQueue queue{1, [](LimitsThread&, LimitThreadTask&) {}};
    zarn::RCPtr<MemorySource> source(new MemorySource);
    source->setLimitsQueue(&queue);
    LogChannelInfo::Ptr root = fileDefinition(u"Root");
    if (c.rootProxied)
        root->zeroTriggerIndex = 0;
    LogChannelInfo::Ptr child = fileDefinition(u"Child");
    child->setSourceInfo(root);
    source->definitions = {child};
    if (c.rootInFile)
        source->definitions.push_back(root);
    ASSERT_TRUE(source->open(u"link.mem", nullptr));
    const LogDataSource::StatePtr state = source->snapshot();
    const LogChannel::Ptr& childChannel = state->dataChannels().at(0);
    ASSERT_EQ(std::u16string(childChannel->getName()), u"Child");
    LogChannel* expected = nullptr;
    // "Child" is data channel 0 and "Root" data channel 1. When "Root" also has a proxy, both
    // carry its identifier and the proxy is taken, unlike findByGuid(), which gives the data
    // channel. With "Root" not among the definitions the expected pointer stays null.
    if (c.rootInFile)
        expected = c.rootProxied ? state->proxies().at(0).get() : state->dataChannels().at(1).get();
    EXPECT_EQ(childChannel->getInfo()->sourceChannel, expected) << c.description;
    if (expected != nullptr) {
        // Once bound, the source definition is the one of the bound channel. In the proxied row
        // that is the proxy's own definition, a different object from the one handed to
        // setSourceInfo().
        EXPECT_EQ(childChannel->getInfo()->source(), expected->getInfo()) << c.description;
    }
}

const std::vector<LinkCase>& ChannelsStateLinkSources::cases()
{
    static const std::vector<LinkCase> cases{
        LinkCase{"source in the file", false, true},
        LinkCase{"source with a proxy: the first in the list", true, true},
        LinkCase{"source not in the file", false, false}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelsStateLinkSources,
                         ::testing::Range<std::size_t>(0, ChannelsStateLinkSources::cases().size()));

TEST(ChannelsStateResetProxies, OpenResetsEveryProxy)
{
    RecordingHost host;
    LimitsQueue queue{1, [](LimitsThread&, LimitThreadTask&) {}};
    zarn::RCPtr<MemorySource> source(new MemorySource(&host));
    source->setLimitsQueue(&queue);
    LogChannelInfo::Ptr first = fileDefinition(u"First");
    first->zeroTriggerIndex = 0;
    LogChannelInfo::Ptr second = fileDefinition(u"Second");
    second->zeroTriggerIndex = 1;
    // The channel without a trigger sits between the two others, so a reset that reached it would
    // show as a third call.
    source->definitions = {first, fileDefinition(u"Plain"), second};
    ASSERT_TRUE(source->open(u"reset.mem", nullptr));
    const LogDataSource::StatePtr state = source->snapshot();
    ASSERT_EQ(state->proxies().size(), 2u);
    // Each proxy's data reset reaches the host, in list order.
    EXPECT_EQ(host.count("channelReset"), 2u);
    EXPECT_EQ(host.lastChannel, state->proxies()[1].get());
    // Empties the record so that the next count covers the explicit call alone: 2 again, where the
    // calls of both rounds would make 4.
    host.calls.clear();
    source->resetProxies();
    EXPECT_EQ(host.count("channelReset"), 2u);
    EXPECT_EQ(host.lastChannel, state->proxies()[1].get());
}

} // namespace
} // namespace qmr

namespace qmr {
namespace {

// One zero-triggered channel with samples 1, 2 and 3 at 0, 10 and 20 ms, together with its proxy.
// Tests reach the proxy and its target directly and can change one to see what the other does.
class ChannelsStateProxyChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        LogChannelInfo::Ptr speed = fileDefinition(u"Speed", 3);
        speed->zeroTriggerIndex = 0;
        source->definitions = {speed};
        source->stored[0].values = {1.0, 2.0, 3.0};
        source->stored[0].times = {0, 10 * kLayerMs, 20 * kLayerMs};
        source->setLimitsQueue(&queue);
        ASSERT_TRUE(source->open(u"proxy.mem", nullptr));
        proxy = source->snapshot()->proxies().at(0);
        data = source->snapshot()->dataChannels().at(0);
    }

    LimitsQueue queue{1, [](LimitsThread&, LimitThreadTask&) {}};
    zarn::RCPtr<MemorySource> source{new MemorySource};
    LogChannel::Ptr proxy;
    LogChannel::Ptr data;
};

TEST_F(ChannelsStateProxyChannel, ATargetChangeRefreshesTheProxysDefinitionAndQueuesItsLimits)
{
    LogChannelInfo::Ptr ranged = proxy->getInfo()->clone();
    // Gives the proxy limits that differ from 0, so that the later zeros can only come from the
    // refresh.
    ranged->minimum = -5.0;
    ranged->maximum = 5.0;
    proxy->setInfo(ranged);
    LogChannelInfo::Ptr changed = data->getInfo()->clone();
    changed->sampleCount = 25;
    changed->rawLayout.storageType = 4;
    data->setInfo(changed);
    // Counted after both definitions are set, so the one extra call is due to dependsOn(). That
    // call is more than a question: asked about its target, the proxy takes over the target's
    // sample count and raw layout, clears its old limits, keeps its name and has the limits queued
    // anew.
    const int queued = source->queueLimitsCalls;
    EXPECT_TRUE(proxy->dependsOn(*data));
    const LogChannelInfo::Ptr refreshed = proxy->getInfo();
    EXPECT_EQ(refreshed->sampleCount, 25u);
    EXPECT_EQ(refreshed->rawLayout.storageType, 4);
    EXPECT_EQ(refreshed->minimum, 0.0);
    EXPECT_EQ(refreshed->maximum, 0.0);
    EXPECT_EQ(std::u16string(refreshed->name), u"Speed");
    EXPECT_EQ(source->queueLimitsCalls, queued + 1);
}

TEST_F(ChannelsStateProxyChannel, AnUnrelatedChannelOrItselfChangesNothing)
{
    const LogChannelInfo::Ptr before = proxy->getInfo();
    const int queued = source->queueLimitsCalls;
    // The answer is true for an unrelated channel too, so it does not tell whether the proxy was
    // refreshed. The pointer comparison below shows that the definition was not even replaced by
    // an equal one.
    EXPECT_TRUE(proxy->dependsOn(*source->snapshot()->internalChannels().at(0)));
    EXPECT_FALSE(proxy->dependsOn(*proxy));
    EXPECT_EQ(proxy->getInfo(), before);
    EXPECT_EQ(source->queueLimitsCalls, queued);
}

struct ProxyReadCase {
    const char* description;
    // Added to the target's storage type for the block.
    int32_t storageOffset;
    // Both the number of samples read and the position that the read reports as next, since
    // reading starts at 0.
    uint64_t samples;
};

class ChannelsStateProxyRead : public ChannelsStateProxyChannel,
                               public ::testing::WithParamInterface<std::size_t> {
public:
    // The parameter is the row's index: one parameter type for every table.
    static const std::vector<ProxyReadCase>& cases();
    static const ProxyReadCase& row() { return cases()[GetParam()]; }
};

TEST_P(ChannelsStateProxyRead, ReadsTheTargetOnlyInItsStorageType)
{
    const ProxyReadCase& c = row();
    RawSampleBlock block;
    block.resizeFor(3, true);
    block.start = 0;
    block.count = 3;
    // The block asks for a storage type, and the proxy delivers only if it is the target's. With
    // offset 0 all 3 samples come and next is 3; with offset 1 nothing is read and next stays 0.
    block.fieldMap.storageType = data->getInfo()->rawLayout.storageType + c.storageOffset;
    uint64_t next = 0;
    EXPECT_EQ(proxy->readBlock(block, next), c.samples) << c.description;
    EXPECT_EQ(next, c.samples) << c.description;
    uint64_t index = 0;
    // Time lookups do not depend on the block's storage type, so they hold in both rows. 15 ms
    // lies between sample 1 at 10 ms and sample 2 at 20 ms, and the earlier one is given.
    EXPECT_TRUE(proxy->indexAtTime(15 * kLayerMs, index));
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(proxy->timeAt(2), 20 * kLayerMs);
}

const std::vector<ProxyReadCase>& ChannelsStateProxyRead::cases()
{
    static const std::vector<ProxyReadCase> cases{
        ProxyReadCase{"the target's storage type", 0, 3},
        ProxyReadCase{"another storage type", 1, 0}};
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelsStateProxyRead,
                         ::testing::Range<std::size_t>(0, ChannelsStateProxyRead::cases().size()));

} // namespace
} // namespace qmr
