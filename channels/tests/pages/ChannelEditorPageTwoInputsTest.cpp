// The If and ETA pages: the pickers show inputs 1 and 2, a choice writes its
// own input as one step of the page's label, a refused choice changes
// nothing, and a channel without inputs shows two empty pickers.

#include "ValuePageTestSupport.h"

#include <channels/model/UnifiedChannel.h>
#include <channels/pages/ChannelEditorPageTwoInputs.h>
#include <channels/pickers/ChannelPicker.h>

#include <setup/channels/SetupChannel.h>

#include <memory>

namespace twoinputs_test {

using channeltest::FileBuilder;
using valuepage_test::ValuePageTest;

// Three numeric channels and one channel of each two-input kind: the If
// reads Oil Pressure while Engine Running allows it, the ETA Distance To Go
// over Ground Speed; Spare feeds neither; Unwired has no inputs.
void twoInputChannels(FileBuilder& f)
{
    f.append(f.setupItem, TID_SOURCE, "AN1");
    f.append(f.setupItem, TID_SOURCE, "AN2");
    f.identityChannel("Oil Pressure", "AN1");
    f.identityChannel("Engine Running", "AN2");
    f.identityChannel("Distance To Go", "AN1");
    f.identityChannel("Ground Speed", "AN2");
    f.identityChannel("Spare", "AN2");
    f.append(f.setupItem, TID_IF_SENSOR, "gate if");
    f.output("Gated Oil");
    f.link("Gated Oil", 65, "gate if");
    // Input 1 of the If is the value and input 2 the condition, as the step labels in kKinds say.
    // Swapping these links would swap what the pickers are expected to show.
    f.link("Gated Oil", 1, "Oil Pressure");
    f.link("Gated Oil", 2, "Engine Running");
    f.append(f.setupItem, TID_ETA_SSR, "arrival eta");
    f.output("Arrival");
    f.link("Arrival", 65, "arrival eta");
    f.link("Arrival", 1, "Distance To Go");
    f.link("Arrival", 2, "Ground Speed");
    f.append(f.setupItem, TID_IF_SENSOR, "unwired if");
    f.output("Unwired");
    // Just the sensor is linked. Slots 1 and 2 are left out, so both pickers have nothing to show.
    f.link("Unwired", 65, "unwired if");
}

// One row for each page, so the same tests run for both. The two arrays start at 0 while inputs
// count from 1, hence the input - 1 wherever they are read.
struct Kind {
    const char* name;
    // The page belongs to the parent window, so the tests do not delete it.
    std::function<channels::ChannelEditorPageTwoInputs*(wxWindow*)> make;
    const char16_t* channel;
    const char* inputs[2];
    const char* labels[2];
    // Fed by the channel: as its input it would close a circle.
    const char16_t* loop;
};

const Kind kKinds[] = {
    {"If", [](wxWindow* parent) { return new channels::ChannelEditorPageIf(parent); }, u"Gated Oil",
     {"Oil Pressure", "Engine Running"},
     {"Change value input on Gated Oil", "Change condition input on Gated Oil"}, u"Gate Loop"},
    {"ETA", [](wxWindow* parent) { return new channels::ChannelEditorPageETA(parent); }, u"Arrival",
     {"Distance To Go", "Ground Speed"},
     {"Change distance input on Arrival", "Change speed input on Arrival"}, u"Arrival Loop"},
};

// pickOf reads what the page shows and inputOf what the document holds. The tests compare both,
// because a picker can show a choice that was not written.
class TwoInputPageTest : public ValuePageTest, public ::testing::WithParamInterface<Kind> {
protected:
    std::string pickOf(channels::ChannelEditorPageTwoInputs& page, int input) const
    {
        // A picker without a channel gives an empty string, which no channel of this setup is
        // named.
        const zarn::GuardedPtr<Channel> picked = page.picker(input)->getChannel();
        return picked ? zarn::toUtf8(picked->name()) : std::string();
    }
    std::string inputOf(const char16_t* name, uint16_t input) const { return nameOf(unified(name).source(input).get()); }
};

TEST_P(TwoInputPageTest, PickersShowTheInputsAndAChoiceWritesItsOwnInputInOneStep)
{
    const Kind& kind = GetParam();
    open(twoInputChannels);
    channels::ChannelEditorPageTwoInputs* page = kind.make(frame_);
    const int position = history.position();
    page->setChannel(channel(kind.channel));
    EXPECT_EQ(history.position(), position) << "showing the page writes nothing";
    EXPECT_EQ(pickOf(*page, 1), kind.inputs[0]);
    EXPECT_EQ(pickOf(*page, 2), kind.inputs[1]);
    ASSERT_TRUE(page->picker(1)->channelModel());
    // Compared by address: the picker has to use the very list the channel model hands out for
    // these flags, not an equal copy.
    EXPECT_EQ(page->picker(1)->channelModel().get(), channels->getFilterModel(0x400).get());

    for (const uint16_t input : {1, 2}) {
        SCOPED_TRACE(input);
        const uint16_t other = input == 1 ? 2 : 1;
        // The other input is remembered in each round, so a page that wrote to the wrong slot, or
        // to both, would be caught.
        const std::string otherBefore = inputOf(kind.channel, other);
        const int before = history.position();
        // As the user's pick in the list reports it.
        page->picker(input)->setChannel(channel(u"Spare"));
        // Setting the picker's channel is enough to make the page write, and the whole write is
        // one step.
        EXPECT_EQ(history.position(), before + 1);
        EXPECT_EQ(lastStep(), kind.labels[input - 1]);
        EXPECT_EQ(inputOf(kind.channel, input), "Spare");
        EXPECT_EQ(inputOf(kind.channel, other), otherBefore) << "the other input stays";
        history.undo();
        EXPECT_EQ(inputOf(kind.channel, input), kind.inputs[input - 1]);
        // The document has been checked after the undo; now the page is told to read it again, and
        // the picker must follow.
        page->update();
        EXPECT_EQ(pickOf(*page, input), kind.inputs[input - 1]);
    }
}

TEST_P(TwoInputPageTest, AChoiceThatWouldCloseACircleChangesNothing)
{
    const Kind& kind = GetParam();
    open([](FileBuilder& f) {
        // The usual channels plus one reader for each tested channel. Gate Loop reads Gated Oil,
        // so making it an input of Gated Oil would lead from Gated Oil to Gate Loop and back.
        twoInputChannels(f);
        f.identityChannel("Gate Loop", "Gated Oil");
        f.identityChannel("Arrival Loop", "Arrival");
    });
    channels::ChannelEditorPageTwoInputs* page = kind.make(frame_);
    page->setChannel(channel(kind.channel));
    const int before = history.position();
    page->picker(1)->setChannel(channel(kind.loop));
    EXPECT_EQ(history.position(), before);
    EXPECT_EQ(inputOf(kind.channel, 1), kind.inputs[0]);
    EXPECT_EQ(pickOf(*page, 1), kind.inputs[0]) << "the picker goes back";
    // Exactly one message: putting the picker back must not count as a second choice that is
    // refused again.
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0], "Can't set a source channel that would cause a circular reference");
}

INSTANTIATE_TEST_SUITE_P(Kinds, TwoInputPageTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) { return info.param.name; });

TEST_F(ValuePageTest, AChannelWithoutInputsShowsTwoEmptyPickersAndAnUnboundPageOffersNothing)
{
    open(twoInputChannels);
    auto* page = new channels::ChannelEditorPageIf(frame_);
    // A channel with both inputs comes first, so the pickers are filled and binding Unwired has to
    // clear them. Starting with Unwired would pass even if nothing were cleared.
    page->setChannel(channel(u"Gated Oil"));
    page->setChannel(channel(u"Unwired"));
    for (const int input : {1, 2}) {
        EXPECT_FALSE(page->picker(input)->getChannel()) << input;
        // The list of channels stays, because an input can still be chosen for Unwired. Without a
        // channel on the page the list goes too, as the second loop checks.
        EXPECT_TRUE(page->picker(input)->channelModel()) << input;
    }
    page->setChannel({});
    for (const int input : {1, 2}) {
        EXPECT_FALSE(page->picker(input)->getChannel()) << input;
        EXPECT_FALSE(page->picker(input)->channelModel()) << input;
    }
}

TEST_F(ValuePageTest, AConvertedChannelBecomesAnEtaChannelInOneStep)
{
    open(twoInputChannels);
    auto* page = new channels::ChannelEditorPageETA(frame_);
    const int before = history.position();
    page->setChannel(channel(u"Oil Pressure"));
    // Oil Pressure does not have an ETA sensor, so binding it converts it. Position before + 1
    // shows that the new sensor is a single step.
    EXPECT_EQ(history.position(), before + 1);
    ASSERT_TRUE(unified(u"Oil Pressure").sensor());
    EXPECT_EQ(unified(u"Oil Pressure").sensor()->tid(), TID_ETA_SSR);
    ASSERT_TRUE(page->picker(1)->getChannel());
    // The conversion keeps the input the channel had: AN1 stays at input 1.
    EXPECT_EQ(page->picker(1)->getChannel()->name(), zarn::String(u"AN1"));
}

TEST_F(ValuePageTest, TwoInputPagePictures)
{
    open(twoInputChannels);
    pictures("ChannelEditorPageIf", wxSize(420, 160), [this](wxWindow* parent) {
        auto* page = new channels::ChannelEditorPageIf(parent);
        // Bound inside the callback, so each page that is made for a picture shows its channel.
        page->setChannel(channel(u"Gated Oil"));
        return page;
    });
    pictures("ChannelEditorPageETA", wxSize(420, 160), [this](wxWindow* parent) {
        auto* page = new channels::ChannelEditorPageETA(parent);
        page->setChannel(channel(u"Arrival"));
        return page;
    });
}

} // namespace twoinputs_test
