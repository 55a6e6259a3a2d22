// Channels and sources added through the document, one undo step each, and
// the texts that name the sensor behind an input.

#include "SetupFileBuilder.h"

#include <setup/channels/MasterChannelModel.h>
#include <setup/channels/SetupChannel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>
#include <opalite/Session.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

using zarn::RCPtr;
using zarn::String;

namespace {

using setuptest::FileBuilder;

// Gives nullopt when getValueTP reports failure, so a missing value compares unequal to a stored
// zero. The caller's T has to match the width the value was stored with: read<uint16_t>(item,
// VID_CAN_OUTPUT) == 0 passes for a stored 0 and fails for an absent value.
template <class T>
std::optional<T> read(const SetupItem& item, uint16_t vid)
{
    T value{};
    return item.getValueTP(vid, &value) ? std::optional<T>(value) : std::nullopt;
}

// The result of getUtf8 is dropped, so an empty string does not tell a missing text from a stored
// empty one. Tests that need the difference ask hasValue as well.
std::string textOf(const SetupItem& item, uint16_t vid = VID_NAME)
{
    std::string text;
    item.getUtf8(vid, text);
    return text;
}

// The document: equipment items (EQUIP_QL97) under the store root, the
// setup's colour gradient and a channel "Taken".
struct Options {
    // One CAN port per equipment item: kind 2 puts its source under the first, kind 3 under the
    // second, so a test with one item makes kind 3 fail.
    int equipment = 2;
    // Kind 11 refers to a gradient that already exists in the setup; without it the kind is
    // refused.
    bool gradient = true;
};

// Each test calls open() first: it builds a setup with FileBuilder, saves it to the temporary
// directory and loads it again as a SetupModel that reports its undo steps to history. Tests then
// add channels through add() and compare the store, the history position and the step's label.
// refusal() wraps edits that are expected to throw.
class SetupAddChannelTest : public zarn::test::TempDirTest {
protected:
    SetupAddChannelTest() : TempDirTest("setup-add-channel") {}

    // extra runs after the standard items exist and before the file is saved, so it can link to
    // them and its items are loaded like the others.
    void open(Options options = {}, const std::function<void(FileBuilder&)>& extra = {})
    {
        {
            // The builder lives in this block alone, so its session is gone before the model opens
            // the saved file.
            FileBuilder f;
            for (int i = 0; i < options.equipment; ++i)
                f.append(f.session.root(), EQUIP_QL97, nullptr);
            if (options.gradient)
                f.append(f.setupItem, TID_COLOUR_GRADIENT, "Gradient");
            f.append(f.setupItem, TID_OUTPUT, "Taken");
            if (extra)
                extra(f);
            // A failed ASSERT returns from open() and not from the test, which is one reason why
            // TearDown has to accept a null model.
            ASSERT_EQ(f.session.saveToFile(at("add.vx24.zvs")), 0u);
        }
        model = SetupModel::create(at("add.vx24.zvs"));
        ASSERT_TRUE(model);
        setup = model->rootItem();
        // Attached after loading, so the history stands at 0 when the test makes its first edit.
        model->setUndoHandler(&history);
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order, history before model, so the model must let go
        // of the handler here or it would hold a pointer to a dead object.
        if (model)
            model->setUndoHandler(nullptr);
    }

    RCPtr<SetupItem> add(int kind, const char16_t* name)
    {
        // The model hands out a weak pointer. The lock keeps the channel alive just long enough to
        // fetch its item; the returned RCPtr then stands on its own, and an expired channel gives
        // null.
        const std::shared_ptr<setupparts::Channel> channel = model->addChannel(kind, String(name)).lock();
        return channel ? channel->item() : nullptr;
    }
    String lastLabel() const
    {
        // position() counts the steps done, so the last one sits at index position - 1: after one
        // edit the position is 1 and the label is read from entry 0. With nothing done the label
        // is empty.
        return history.position() > 0 ? history.entryCommand(static_cast<size_t>(history.position()) - 1)->text()
                                      : String();
    }
    // The failure's text; the store, the history and the modified state
    // must be as they were.
    std::string refusal(const std::function<void()>& edit)
    {
        // All three states are taken before the edit runs, since the comparison below is between
        // before and after.
        const uint64_t revision = model->proxy().revision();
        const int position = history.position();
        const bool modified = model->isModified();
        std::string text;
        try {
            // An edit that throws nothing leaves text empty, so the caller's comparison with the
            // expected message fails. Exceptions of other types pass through to the test
            // framework.
            edit();
        } catch (const zarn::Exception& e) {
            text = zarn::toUtf8(std::u16string_view(e.message()));
        }
        EXPECT_EQ(model->proxy().revision(), revision) << text;
        EXPECT_EQ(history.position(), position) << text;
        EXPECT_EQ(model->isModified(), modified) << text;
        return text;
    }

    std::shared_ptr<SetupModel> model;
    RCPtr<SetupItem> setup;
    zarn::CommandHistory history;
};

} // namespace

TEST_F(SetupAddChannelTest, EachSensorKindMakesItsChannelInOneStep)
{
    open();
    // The kind passed to addChannel, the type expected behind the Sensor reference and the
    // expected VID_OUTPUT_TYPE.
    struct Case {
        int kind;
        uint16_t sensor;
        uint16_t outputType;
    };
    // Kinds 6 and 16 both get a scalar sensor; they are told apart by VID_HX_MOD_TYPE, checked in
    // the loop. Kinds 5, 9 and 10 expect output type 2, the rest 1.
    const Case cases[] = {
        {5, TID_BIT_STRING, 2},   {6, TID_SCALAR, 1},          {7, TID_FUNCTION, 1},      {8, TID_ALARM, 1},
        {9, TID_ERROR_STRING, 2}, {10, TID_BITMAP_SEL, 2},     {11, TID_COLOUR_GRADIENT, 1}, {12, TID_RATE_FILTER, 1},
        {13, TID_STOPWATCH, 1},   {14, TID_PERFORMANCE_TIMER, 1}, {15, TID_ON_CHANGE, 1}, {16, TID_SCALAR, 1},
        {17, TID_PDU_CONTROL, 1},
    };
    for (const Case& c : cases) {
        // Held in a variable because add() takes a bare pointer into it and the checks below
        // compare with it again.
        const String name = String(u"Kind ") + String::number(c.kind);
        const int before = history.position();
        const RCPtr<SetupItem> item = add(c.kind, name.c_str());
        ASSERT_TRUE(item) << c.kind;
        EXPECT_EQ(item->tid(), TID_OUTPUT);
        EXPECT_EQ(item->parentItem().get(), setup.get());
        // New outputs go to the end: "Taken" has index 0, so the first added channel gets index 1
        // of 2, the next 2 of 3.
        EXPECT_EQ(item->index(), setup->itemCount(TID_OUTPUT) - 1);
        EXPECT_EQ(textOf(*item), zarn::toUtf8(std::u16string_view(name)));
        EXPECT_EQ(read<uint16_t>(*item, VID_OUTPUT_TYPE), c.outputType) << c.kind;
        const RCPtr<SetupItem> sensor = item->getReference(ChannelRid::Sensor);
        ASSERT_TRUE(sensor) << c.kind;
        EXPECT_EQ(sensor->tid(), c.sensor) << c.kind;
        // For kinds other than 16 the value has to be absent, not zero, hence the comparison with
        // nullopt.
        EXPECT_EQ(read<uint8_t>(*item, VID_HX_MOD_TYPE), c.kind == 16 ? std::optional<uint8_t>(156) : std::nullopt);
        // The output, its sensor and the reference between them are several writes, yet they have
        // to land in the history as a single step.
        EXPECT_EQ(history.position(), before + 1) << c.kind;
        EXPECT_EQ(lastLabel(), String(u"Add Channel ") + name);
    }
    // The gradient is the setup's own, not a new one.
    EXPECT_EQ(setup->itemCount(TID_COLOUR_GRADIENT), 1);
}

TEST_F(SetupAddChannelTest, SharedKindsShareOneSensorOthersGetTheirOwn)
{
    open();
    const RCPtr<SetupItem> lap1 = add(13, u"Lap 1");
    const RCPtr<SetupItem> lap2 = add(13, u"Lap 2");
    // Compared as pointers: both channels must refer to the very same item, not to two equal
    // stopwatches.
    EXPECT_EQ(lap1->getReference(ChannelRid::Sensor).get(), lap2->getReference(ChannelRid::Sensor).get());
    EXPECT_EQ(setup->itemCount(TID_STOPWATCH), 1);
    const RCPtr<SetupItem> oil = add(6, u"Oil");
    const RCPtr<SetupItem> water = add(6, u"Water");
    EXPECT_NE(oil->getReference(ChannelRid::Sensor).get(), water->getReference(ChannelRid::Sensor).get());
    // The built file holds no scalar, so a count of 2 means exactly one new sensor for each of the
    // two channels.
    EXPECT_EQ(setup->itemCount(TID_SCALAR), 2);
}

TEST_F(SetupAddChannelTest, AnAlarmGetsOneConditionAndANotificationItsFirstString)
{
    open();
    const RCPtr<SetupItem> alarm = add(8, u"Alarm")->getReference(ChannelRid::Sensor);
    ASSERT_EQ(alarm->itemCount(TID_GROUP), 1);
    const RCPtr<SetupItem> condition = alarm->item(TID_GROUP, 0);
    // The new condition reads "input compared by 1 with 0.0", with 0 as its logic since no further
    // row follows it.
    EXPECT_EQ(read<double>(*condition, VID_DOUBLE), 0.0);
    EXPECT_EQ(read<uint8_t>(*condition, VID_COMPARATOR), 1);
    EXPECT_EQ(read<uint8_t>(*condition, VID_LOGIC), 0);

    const RCPtr<SetupItem> channel = add(9, u"Note");
    const RCPtr<SetupItem> strings = channel->getReference(ChannelRid::Sensor);
    ASSERT_EQ(strings->itemCount(TID_GROUP), 1);
    const RCPtr<SetupItem> entry = strings->item(TID_GROUP, 0);
    // hasValue comes first because textOf gives "" for a missing text too; the entry must store an
    // empty string.
    EXPECT_TRUE(entry->hasValue(VID_VARSTR));
    EXPECT_EQ(textOf(*entry, VID_VARSTR), "");
    EXPECT_TRUE(entry->hasValue(VID_FORMAT));
    EXPECT_EQ(textOf(*entry, VID_FORMAT), "");
    ASSERT_EQ(channel->itemCount(TID_GROUP), 1);
    // Besides the string entry on the sensor, the channel carries a row of its own, numbered 0
    // like that first entry.
    EXPECT_EQ(read<uint16_t>(*channel->item(TID_GROUP, 0), VID_IDNUM), 0);

    // One step takes all of it back.
    history.undo();
    // Delivers the pending node notifications before the handles are looked at. The handles
    // outlive their items, and isValid() tells that the item is gone.
    model->flushNodeNotifications();
    EXPECT_FALSE(channel->isValid());
    EXPECT_FALSE(strings->isValid());
}

TEST_F(SetupAddChannelTest, SourcesGoToTheSetupOrTheirEquipment)
{
    open();
    // A name outside ASCII, so the way from UTF-16 into the store and back out as UTF-8 is covered
    // as well.
    const RCPtr<SetupItem> plain = add(1, u"Ölstand");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->tid(), TID_SOURCE);
    EXPECT_EQ(plain->parentItem().get(), setup.get());
    EXPECT_EQ(textOf(*plain), "Ölstand");
    EXPECT_EQ(lastLabel(), String(u"Add Channel Ölstand"));

    // The port is kind - 2: kind 2 goes to equipment item 0, kind 3 to item 1, and canPortOfSource
    // reads the same number back from the source's place.
    for (const int kind : {2, 3}) {
        const String name = String(u"CAN ") + String::number(kind);
        const RCPtr<SetupItem> source = add(kind, name.c_str());
        ASSERT_TRUE(source) << kind;
        EXPECT_EQ(source->tid(), TID_SOURCE);
        EXPECT_EQ(source->parentItem().get(), model->externalEquipmentItem(kind - 2).get());
        EXPECT_EQ(model->canPortOfSource(source), kind - 2);
        EXPECT_EQ(textOf(*source), zarn::toUtf8(std::u16string_view(name)));
        EXPECT_EQ(read<uint16_t>(*source, VID_CAN_OUTPUT), 0);
        EXPECT_EQ(lastLabel(), String(u"Add Channel ") + name);
    }
    // Below a macro already open, a source joins it.
    const RCPtr<SetupItem> direct = [&] {
        // The scope ends when the lambda returns, so the macro is closed before the label is read.
        // The step carries the macro's label, not "Add Channel Direct".
        SetupUndoScope scope(*model, String(u"Import"));
        return model->addCanSource(String(u"Direct"), 1);
    }();
    // Port 1 already holds "CAN 3" at index 0 from the loop above.
    EXPECT_EQ(direct->index(), 1);
    EXPECT_EQ(lastLabel(), String(u"Import"));
}

TEST_F(SetupAddChannelTest, RefusalsWriteNothing)
{
    // One equipment item leaves port 1 without a home, and the missing gradient makes kind 11
    // fail, so one document serves all the refusals.
    open({.equipment = 1, .gradient = false});
    struct Case {
        std::function<void()> edit;
        std::string text;
    };
    // Valid kinds run from 1 to 17, so 0, 18 and -1 lie just outside. The name "Taken" is refused
    // for an output (6) and for kind 4 alike, and addChannelWithTID is held to the same messages
    // as addChannel.
    const std::vector<Case> cases{
        {[&] { add(11, u"Colour"); }, "Default colour gradient sensor not found"},
        {[&] { model->addChannelWithTID(TID_COLOUR_GRADIENT, String(u"Colour")); },
         "Default colour gradient sensor not found"},
        {[&] { add(6, u"Taken"); }, "Duplicate channel name: Taken"},
        {[&] { add(4, u"Taken"); }, "Duplicate channel name: Taken"},
        {[&] { model->addChannelWithTID(TID_SCALAR, String(u"Taken")); }, "Duplicate channel name: Taken"},
        {[&] { add(3, u"Second port"); }, "addCanSource: Invalid source external equipment index"},
        {[&] { model->addCanSource(String(u"x"), -1); }, "addCanSource: Invalid source external equipment index"},
        {[&] { add(0, u"x"); }, "SetupModel::addChannel: Unhandled channel type"},
        {[&] { add(18, u"x"); }, "SetupModel::addChannel: Unhandled channel type"},
        {[&] { add(-1, u"x"); }, "SetupModel::addChannel: Unhandled channel type"},
        {[&] { model->addChannelWithTID(TID_GROUP, String(u"x")); },
         "SetupModel::addChannelWithTID: Invalid sensor type"},
        {[&] { model->addChannelWithTID(TID_EVENT_MGR, String(u"x")); },
         "SetupModel::addChannelWithTID: sensor output type not handled"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal(c.edit), c.text);
    // The one output is "Taken" from the built file; no refused call left an item behind.
    EXPECT_EQ(setup->itemCount(TID_OUTPUT), 1);
    EXPECT_EQ(setup->itemCount(TID_COLOUR_GRADIENT), 0);
    // The port that exists still takes a source.
    EXPECT_TRUE(add(2, u"First port"));
}

TEST_F(SetupAddChannelTest, AddedChannelsJoinTheChannelList)
{
    open();
    // findByName and indexOf belong to the concrete list, not to the interface that channelModel()
    // returns.
    auto* channels = dynamic_cast<MasterChannelModel*>(&model->channelModel());
    ASSERT_TRUE(channels);
    // Inside an open batch the node events wait; the channel is there at once.
    model->beginInsert();
    // Locked before the batch ends, which shows that the channel exists without waiting for the
    // batch's events.
    const std::shared_ptr<setupparts::Channel> made = model->addChannel(2, String(u"Early")).lock();
    model->endInsert();
    ASSERT_TRUE(made);
    EXPECT_EQ(channels->findByName(String(u"Early")), made.get());
    EXPECT_EQ(made->canPort(), 0);
    EXPECT_EQ(model->channelByName(String(u"Early")).lock(), made);
}

// --- descriptions ---

TEST_F(SetupAddChannelTest, DescriptionsNameTheSensorBehindTheInput)
{
    // A gauge per case: "G <name>" refers (66) to the output "<name>", whose
    // sensor (65) is the item of the case.
    struct Case {
        // The key of the whole case: the sensor is named "S <name>", the output "<name>" and the
        // gauge "G <name>".
        const char* name;
        // Runs while the file is being built and returns the item that becomes the output's
        // sensor.
        std::function<OP5_ITEM(FileBuilder&)> sensor;
        const char* text;
    };
    const auto plain = [](uint16_t tid) {
        // Captured by value, because the returned lambda is stored in the case table and runs
        // after this call is over.
        return [tid](FileBuilder& f) { return f.append(f.setupItem, tid, nullptr); };
    };
    const auto flags = [](std::optional<uint16_t> value) {
        return [value](FileBuilder& f) {
            OP5_ITEM item = f.append(f.setupItem, TID_FLAGS, nullptr);
            // No value and the value 0 are different cases: 0 describes "CAN 1 OK", while a
            // missing flag is an error in the input.
            if (value)
                f.set<uint16_t>(item, VID_STATUS_FLAGS, *value);
            return item;
        };
    };
    // Entries by text; null for an entry without one.
    const auto entries = [](uint16_t tid, std::vector<const char*> texts) {
        return [tid, texts](FileBuilder& f) {
            OP5_ITEM item = f.append(f.setupItem, tid, nullptr);
            for (const char* text : texts) {
                OP5_ITEM entry = f.append(item, TID_GROUP, nullptr);
                // A null text leaves the entry without VID_VARSTR, whereas "" stores an empty one;
                // BitsEmpty has one of each.
                if (text) {
                    EXPECT_EQ(OP5_setUtf8(entry, VID_VARSTR, text), 0u);
                }
            }
            return item;
        };
    };
    // String sensors are described by their longest entry, and the first one wins a tie. In Bits
    // the lengths are 2, 3, 7 and 4, so "abcdefg" is shown; in BitsTie both texts have 5
    // characters and "first" stays; in Notes "Oil high" beats "Oil low" by 8 to 7.
    const std::vector<Case> cases{
        {"ErrorStr", plain(TID_OUTPUT_ERROR_STR), "ErrorStr"},
        {"ComStr", plain(TID_COMSTR), "ECUString"},
        {"History", plain(TID_HISTORY_STRING), "History string"},
        {"Message", plain(TID_TXT_MSG_SSR), "Last Text Message"},
        {"Scalar", plain(TID_SCALAR), "Error in Input"},
        {"Flag0", flags(0), "CAN 1 OK"},
        {"Flag1", flags(1), "CAN 2 OK"},
        {"Flag2", flags(2), "Serial"},
        {"Flag3", flags(3), "Log Status"},
        {"Flag4", flags(4), "Ethernet Status"},
        {"Flag5", flags(5), "Unknown Flag"},
        {"FlagNone", flags(std::nullopt), "Error in Input"},
        // Lengths are counted in characters, not in bytes.
        {"Bits", entries(TID_BIT_STRING, {"ab", "äöü", "abcdefg", "abcd"}), "abcdefg"},
        {"BitsTie", entries(TID_BIT_STRING, {"first", "secnd", nullptr}), "first"},
        {"BitsWide", entries(TID_BIT_STRING, {"ab", "äöü"}), "äöü"},
        {"BitsEmpty", entries(TID_BIT_STRING, {nullptr, ""}), "Error in Input"},
        {"Notes", entries(TID_ERROR_STRING, {nullptr, "Oil low", "Oil high"}), "Oil high"},
        {"NotesNone", entries(TID_ERROR_STRING, {}), "Error in Input"},
    };
    open({}, [&](FileBuilder& f) {
        OP5_ITEM page = f.append(f.setupItem, TID_SCREEN_PAGES, nullptr);
        for (const Case& c : cases) {
            OP5_ITEM sensor = c.sensor(f);
            f.set<uint8_t>(sensor, VID_AUTO, 1);
            EXPECT_EQ(OP5_setUtf8(sensor, VID_NAME, (std::string("S ") + c.name).c_str()), 0u);
            // The sensor was appended without a name, so it is entered by hand under the name that
            // link() is given in the next line.
            f.items[std::string("S ") + c.name] = sensor;
            f.link(f.append(f.setupItem, TID_OUTPUT, c.name), ChannelRid::Sensor, (std::string("S ") + c.name).c_str());
            f.link(f.append(page, TID_GAUGE, (std::string("G ") + c.name).c_str()), ChannelRid::GaugeSource, c.name);
        }
        // Two gauges stop short of a sensor: "G Bare" reaches an output that has none, and "G
        // Unlinked" has no input reference at all. The two have different texts.
        f.append(f.setupItem, TID_OUTPUT, "Bare");
        f.link(f.append(page, TID_GAUGE, "G Bare"), ChannelRid::GaugeSource, "Bare");
        f.append(page, TID_GAUGE, "G Unlinked");
    });
    const RCPtr<SetupItem> page = setup->item(TID_SCREEN_PAGES, 0);
    const auto gauge = [&](const std::string& name) {
        return page->findShallowUtf8(TID_GAUGE, VID_NAME, ("G " + name).c_str());
    };
    // Taken before the first query, since the descriptions are to be pure reads.
    const uint64_t revision = model->proxy().revision();
    const bool modified = model->isModified();
    for (const Case& c : cases) {
        EXPECT_EQ(zarn::toUtf8(std::u16string_view(model->inputSensorDescription(gauge(c.name)))), c.text) << c.name;
    }
    EXPECT_EQ(model->inputSensorDescription(gauge("Bare")), String(u"No sensor"));
    EXPECT_EQ(model->inputSensorDescription(gauge("Unlinked")), String(u"No input"));
    EXPECT_EQ(model->inputSensorDescription(nullptr), String(u"No input"));
    // Asking changes nothing, not even entries that lack their text.
    EXPECT_EQ(model->proxy().revision(), revision);
    EXPECT_EQ(model->isModified(), modified);
    // The first entry was built without a text; a query that created missing values while reading
    // would show up here.
    EXPECT_FALSE(setup->findShallowUtf8(TID_BIT_STRING, VID_NAME, "S BitsEmpty")->item(TID_GROUP, 0)->hasValue(VID_VARSTR));
}

TEST_F(SetupAddChannelTest, SourcesBelowEquipmentAddedAfterOpeningJoinTheList)
{
    open({.equipment = 1, .gradient = false});
    // Becomes the second equipment item. Before this insertion kind 3 would be refused, as
    // RefusalsWriteNothing shows for a document with one item.
    const RCPtr<SetupItem> equipment = model->storeRootItem()->insertItem(EQUIP_QL97, -1);
    ASSERT_TRUE(equipment);
    const RCPtr<SetupItem> source = add(3, u"Late port");
    ASSERT_TRUE(source);
    // The port number is resolved against the equipment present now, not against a list made when
    // the file was opened.
    EXPECT_EQ(source->parentItem().get(), equipment.get());
    auto* channels = dynamic_cast<MasterChannelModel*>(&model->channelModel());
    ASSERT_TRUE(channels);
    SetupChannel* found = channels->findByName(String(u"Late port"));
    ASSERT_TRUE(found);
    // Equipment sources come before the setup's own channels of the same TID.
    EXPECT_LT(channels->indexOf(found), channels->indexOf(channels->findByName(String(u"Taken"))));
}
