// The channel picker as an editor: of channel input properties (it shows the
// input, offers the policy's channels without the edited one, and a pick is
// written as one undo step) and of the channel lists' channel cells.

#include "PickerTestSupport.h"

#include <channels/model/CellEditorHooks.h>
#include <channels/model/ChannelFilterModel.h>
#include <channels/pickers/ChannelColumnEditors.h>
#include <channels/pickers/ChannelPicker.h>
#include <channels/pickers/ChannelPropertyEditors.h>

#include <setup/channels/ChannelPolicies.h>
#include <setup/channels/SetupChannel.h>

#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/property/PropInfo.h"
#include "zarn/property/PropertyBase2.h"
#include "zarn/property/PropertyEditorRegistry.h"
#include "zarn/property/UndoPropertyPolicy.h"

#include <memory>
#include <typeinfo>

using zarn::GuardedPtr;
using zarn::String;

namespace {

using InputChannelProperty =
    zarn::PropertyBase2<zarn::IntToType<1>, GuardedPtr<SetupChannel>, zarn::UndoPropertyPolicy<InputChannelPolicy>>;

// Both property tests edit a property built by hand here. Reads and writes go straight to the
// setup item through a getter and a setter, while the undo policy is given the model, so a test
// can check the stored input and the history separately.
class ChannelPropertyEditorsTest : public pickertest::PickerWindowTest {
protected:
    // The input of "water", chosen among the numeric outputs; water itself is
    // the channel the editor leaves out.
    zarn::PropertyPtr inputOfWater()
    {
        // The policy decides what the picker offers: the setup, the type mask and the one channel
        // to leave out. The column editor test below asks for the same 0x400 and leaves out the
        // same channel, and expects the same list.
        InputChannelPolicy policy;
        policy.setup = model.get();
        policy.channelType = 0x400;
        policy.channelFilter = GuardedPtr<zarn::GuardedObject>(&unified(u"water"));
        // Both lambdas capture the counted pointer by value, because the property outlives this
        // function; a reference to the local would dangle.
        const zarn::RCPtr<SetupItem> item = setupChannel(u"water")->item();
        auto getter = [item] { return SetupChannel::sourceChannelOf(item); };
        auto setter = [item](const GuardedPtr<SetupChannel>& channel) {
            SetupChannel::setSourceChannelOf(item, GuardedPtr<Channel>(channel.get()));
        };
        using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
        // Each lambda has its own unnamed type, so the accessor type has to be spelled with
        // decltype of the named variables.
        return zarn::PropertyPtr(new zarn::Property2<InputChannelProperty, Accessor>(
            std::make_shared<zarn::PropInfo>("input", String(u"Input"), String(), String(u"General"), String(u"general")),
            zarn::UndoPropertyPolicy<InputChannelPolicy>(policy, model.get()), Accessor{getter, setter}));
    }
};

TEST_F(ChannelPropertyEditorsTest, ThePickerEditsTheInputAsOneStep)
{
    // Registration has to come before the lookup. The key is the type of InputChannelProperty, the
    // base class, and not that of the Property2 object which inputOfWater creates.
    channels::registerChannelPropertyEditors();
    zarn::PropertyPtr input = inputOfWater();
    const zarn::PropertyEditorBuilder build = zarn::findPropertyEditor(typeid(InputChannelProperty));
    ASSERT_TRUE(build);
    wxWindow* editor = build(nullptr, *input, frame_, 0);
    auto* picker = dynamic_cast<channels::ChannelPicker*>(editor);
    ASSERT_TRUE(picker);
    EXPECT_FALSE(picker->getChannel().get());
    // The first entry is the empty choice. "water" is missing while "WATER2" stays, so the channel
    // is left out by identity and not by a name prefix.
    EXPECT_EQ(texts(picker->hidingProxy()), (std::vector<std::string>{"", "Boost", "Oil", "WATER2"}));
    // Steps are counted relative to this position, so whatever the history already holds does not
    // matter.
    const int steps = history.position();

    // The pick is a unified channel, yet the property must then hold the setup's own "Oil"
    // channel.
    picker->setChannel(GuardedPtr<Channel>(&unified(u"Oil")));
    auto& typed = static_cast<InputChannelProperty&>(*input);
    EXPECT_EQ(typed.value().get(), setupChannel(u"Oil"));
    EXPECT_EQ(history.position(), steps + 1);
    // The same pick writes nothing.
    picker->setChannel(GuardedPtr<Channel>(setupChannel(u"Oil")));
    // The second pick passed the setup channel instead of the unified one; both stand for the same
    // input, so the count stays at one.
    EXPECT_EQ(history.position(), steps + 1);
    // Clearing the pick clears the input.
    picker->clearChannel();
    EXPECT_FALSE(typed.value().get());
    EXPECT_EQ(history.position(), steps + 2);
    editor->Destroy();
}

TEST_F(ChannelPropertyEditorsTest, TheEditorOpensOnTheCurrentInput)
{
    channels::registerChannelPropertyEditors();
    // The input is set before the position is read, so this change cannot count as a step made by
    // the editor.
    SetupChannel::setSourceChannelOf(setupChannel(u"water")->item(), GuardedPtr<Channel>(setupChannel(u"Boost")));
    zarn::PropertyPtr input = inputOfWater();
    const int steps = history.position();
    wxWindow* editor = zarn::findPropertyEditor(typeid(InputChannelProperty))(nullptr, *input, frame_, 0);
    auto* picker = dynamic_cast<channels::ChannelPicker*>(editor);
    ASSERT_TRUE(picker);
    // The input was stored as a setup channel, but the picker reports its unified counterpart.
    EXPECT_EQ(picker->getChannel().get(), &unified(u"Boost"));
    EXPECT_EQ(picker->textEdit()->GetValue(), "Boost");
    // Showing the input wrote nothing back.
    EXPECT_EQ(history.position(), steps);
    editor->Destroy();
}

} // namespace

namespace {

using ChannelColumnEditorsTest = pickertest::PickerWindowTest;

TEST_F(ChannelColumnEditorsTest, TheListsChannelCellsOpenAPickerThatReportsEachPickOnce)
{
    channels::installChannelColumnEditors();
    ASSERT_TRUE(channels::channelPickerEditor());
    // The request takes only a raw pointer to this model, so the local must stay alive as long as
    // the editor uses it.
    const auto offered = channels->getFilterModel(0x400);
    std::vector<Channel*> picks;
    channels::ChannelPickerRequest request;
    request.parent = frame_;
    request.channels = offered.get();
    request.current = GuardedPtr<Channel>(&unified(u"Oil"));
    request.leftOut = GuardedPtr<Channel>(&unified(u"water"));
    request.style = channels::kBorderlessEditorStyle;
    request.picked = [&](const GuardedPtr<Channel>& channel) { picks.push_back(channel.get()); };
    wxWindow* editor = channels::channelPickerEditor()(request);
    auto* picker = dynamic_cast<channels::ChannelPicker*>(editor);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->getChannel().get(), &unified(u"Oil"));
    // Opening on "Oil" is not a pick, so the callback has not run yet.
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(texts(picker->hidingProxy()), (std::vector<std::string>{"", "Boost", "Oil", "WATER2"}));
    picker->setChannel(GuardedPtr<Channel>(&unified(u"Boost")));
    picker->setChannel(GuardedPtr<Channel>(&unified(u"Boost")));
    picker->clearChannel();
    // Three calls give two reports: "Boost" once, its repeat dropped, then null for the clearing.
    EXPECT_EQ(picks, (std::vector<Channel*>{&unified(u"Boost"), nullptr}));
    editor->Destroy();
    // The hook is shared beyond this test, so it is emptied again for the tests that follow.
    channels::setChannelPickerEditor({});
}

} // namespace
