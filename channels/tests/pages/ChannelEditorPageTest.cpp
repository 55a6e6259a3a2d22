// The page contract: binding, converting the channel to the page's sensor
// type, following the document's notifications and the channel's removal,
// the updating guard; and unsharing a logic page's sensor.

#include "../model/ChannelDocument.h"
#include "PageTestSupport.h"

#include <channels/pages/LogicEditorPage.h>

#include <setup/document/SetupNode.h>

#include <opalite5/Identifiers.h>

#include <wx/frame.h>

#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <string>
#include <vector>

namespace {

using channeltest::FileBuilder;
using channeltest::RecordingPage;
using zarn::RCPtr;
using zarn::String;

std::string textOf(const SetupItem& item, uint16_t vid)
{
    // The result of getUtf8 is not checked. The text starts out empty, so a missing value reads
    // the same as an empty one.
    std::string text;
    item.getUtf8(vid, text);
    return text;
}

// The fixture joins a running wxWidgets application with a channel document and gives the pages a
// visible frame as parent. Pages count their refreshes, writes and seen sensor types, and the
// tests compare those counts before and after a change to the document.
class ChannelEditorPageTest : public zarn::test::WxAppTest<channeltest::ChannelDocumentTest> {
protected:
    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        frame_ = new wxFrame(nullptr, wxID_ANY, "page", wxDefaultPosition, wxSize(300, 200));
        frame_->Show();
    }
    void TearDown() override
    {
        // The frame takes its pages with it, and they may still be bound to channels and sensors.
        // The deletion of a top-level window is delayed, so the events are drained before the
        // document goes.
        frame_->Destroy();
        zarn::test::drainEvents();
        ChannelDocumentTest::TearDown();
    }

    // The page fills the frame, as the editor lays out the page it shows: at
    // its first size its field was squeezed below what GTK draws.
    RecordingPage* makePage(uint16_t tid)
    {
        auto* page = new RecordingPage(frame_, tid);
        page->SetSize(frame_->GetClientSize());
        return page;
    }
    // The two-channel setup with a page of the TID bound to Oil.
    RecordingPage* bindOil(uint16_t tid)
    {
        // Oil's sensor is already a scalar, so a page of TID_SCALAR binds without an undo step;
        // another type would convert the channel here.
        open(channeltest::twoChannels);
        RecordingPage* page = makePage(tid);
        page->setChannel(channel(u"Oil"));
        return page;
    }
    zarn::GuardedPtr<Channel> channel(const char16_t* name) const { return zarn::GuardedPtr<Channel>(&unified(name)); }
    // Changes the item as another view would, as one undo step.
    void touch(const RCPtr<SetupItem>& item, const char* text) const
    {
        // The scope must be open while the value is set and closes at the end of the function.
        // Each call is therefore one step that a single undo takes back.
        SetupUndoScope scope(item, String(u"Change comment"));
        item->setUtf8(VID_COMMENT, text);
    }

    wxFrame* frame_ = nullptr;
};

TEST_F(ChannelEditorPageTest, AnUnboundPageAnswersEmptyAndAsksForNumericInputs)
{
    // A document is open although nothing is bound, so the empty answers come from the missing
    // channel and not from a missing document.
    open(channeltest::twoChannels);
    RecordingPage* page = makePage(TID_SCALAR);
    EXPECT_FALSE(page->channel());
    EXPECT_FALSE(page->sensorItem());
    EXPECT_FALSE(page->updating());
    EXPECT_EQ(page->inputFilterFlags(), 0x400u);
    EXPECT_TRUE(page->getChannelName().empty());
    EXPECT_TRUE(page->getSourceLabel().empty());
    EXPECT_FALSE(page->getSetupChannel());
    EXPECT_FALSE(page->getSetupChannelItem());
    EXPECT_FALSE(page->getPrimarySource());

    page->setChannel(channel(u"Oil"));
    EXPECT_EQ(page->getChannelName(), String(u"Oil"));
    EXPECT_EQ(page->getSourceLabel(), unified(u"Oil").sourceLabel());
    EXPECT_EQ(page->getSetupChannel().get(), unified(u"Oil").primaryChannel().get());
    EXPECT_EQ(page->getSetupChannelItem(), unified(u"Oil").primaryChannel()->item());
    EXPECT_EQ(nameOf(page->getPrimarySource()->setupChannel()), "AN1");
    // Binding uses the sensor the document already has; no copy is made for the page.
    EXPECT_EQ(page->sensorItem(), model->findItemNamed(TID_SCALAR, String(u"oil scalar")));
    // An empty channel is the way to unbind, and the sensor is let go along with it.
    page->setChannel({});
    EXPECT_FALSE(page->channel());
    EXPECT_FALSE(page->sensorItem());
}

TEST_F(ChannelEditorPageTest, BindingTheSameChannelTwiceRegistersOnceAndConvertsOnce)
{
    RecordingPage* page = bindOil(TID_SCALAR);
    const RCPtr<SetupItem> sensor = page->sensorItem();
    ASSERT_TRUE(sensor);
    const int position = history.position();
    // The count is kept apart from the undo position because a second binding does one thing and
    // not the other: it refreshes the page but writes nothing.
    const int updates = page->updates;
    page->setChannel(channel(u"Oil"));
    EXPECT_EQ(page->updates, updates + 1) << "binding refreshes";
    EXPECT_EQ(history.position(), position) << "the sensor type is not changed again";
    EXPECT_EQ(page->sensorItem(), sensor);

    // One registration: one change of the sensor, one refresh.
    const int before = page->updates;
    // If the second binding had registered again, this single change would refresh the page twice
    // and give before + 2.
    touch(sensor, "changed");
    EXPECT_EQ(page->updates, before + 1);
}

TEST_F(ChannelEditorPageTest, APageOfAnotherTypeConvertsTheChannelInOneStep)
{
    open(channeltest::twoChannels);
    // The old sensor is kept to show below that undo brings back this very item, not a new one
    // with the same contents.
    const RCPtr<SetupItem> scalar = model->findItemNamed(TID_SCALAR, String(u"oil scalar"));
    RecordingPage* page = makePage(TID_MATHS);
    const int position = history.position();
    page->setChannel(channel(u"Oil"));
    EXPECT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep(), "Change sensor type on channel Oil");
    const RCPtr<SetupItem> maths = page->sensorItem();
    ASSERT_TRUE(maths);
    EXPECT_EQ(maths->tid(), TID_MATHS);
    EXPECT_EQ(unified(u"Oil").sensor(), maths);
    // The page shows the converted channel: its refreshes all saw the new sensor.
    EXPECT_EQ(page->seenTids.back(), TID_MATHS);

    const int updates = page->updates;
    // The undo reaches the page through its registrations alone; nobody binds it again.
    history.undo();
    EXPECT_EQ(unified(u"Oil").sensor()->tid(), TID_SCALAR);
    EXPECT_EQ(unified(u"Oil").sensor(), scalar);
    // The maths sensor left the document: the page dropped it and refreshed.
    EXPECT_FALSE(maths->isValid());
    // The page stays bound to Oil but does not take up the restored scalar by itself. It holds no
    // sensor until the next binding, and the 0 seen by its last refresh stands for that state.
    EXPECT_FALSE(page->sensorItem());
    EXPECT_GT(page->updates, updates);
    EXPECT_EQ(page->seenTids.back(), 0);
    EXPECT_EQ(page->channel().get(), &unified(u"Oil"));
}

// A host that only shows the channel (the editor showing its own conversion)
// changes nothing: the page shows the sensor the channel has.
TEST_F(ChannelEditorPageTest, ShowingAChannelOfAnotherTypeChangesNothing)
{
    open(channeltest::twoChannels);
    const RCPtr<SetupItem> scalar = model->findItemNamed(TID_SCALAR, String(u"oil scalar"));
    RecordingPage* page = makePage(TID_MATHS);
    const int position = history.position();
    // The change counter is checked as well as the undo position, so a write that went past the
    // undo history would also be noticed.
    const uint64_t changes = model->changeCount();
    page->showChannel(channel(u"Oil"));
    EXPECT_EQ(history.position(), position);
    EXPECT_EQ(model->changeCount(), changes);
    EXPECT_EQ(unified(u"Oil").sensor(), scalar);
    // A maths page can therefore hold a scalar sensor. Code in a page must not assume that its
    // sensor has the page's own type.
    EXPECT_EQ(page->sensorItem(), scalar);
    EXPECT_EQ(page->channel().get(), &unified(u"Oil"));
}

// Oil's own sensor goes with it; a sensor shared with Water stays.
class ChannelRemovalTest : public ChannelEditorPageTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ChannelRemovalTest, ARemovedChannelUnbindsThePageAndLaterChangesDoNotReachIt)
{
    const bool shared = GetParam();
    // In the shared case Water's sensor reference is pointed at Oil's scalar, so that sensor still
    // has a user when Oil is removed.
    open([shared](FileBuilder& f) {
        channeltest::twoChannels(f);
        if (shared)
            f.link("Water", 65, "oil scalar");
    });
    RecordingPage* page = makePage(TID_SCALAR);
    page->setChannel(channel(u"Oil"));
    // The counted pointer keeps the item alive after the removal, so that its validity can be
    // asked for.
    const RCPtr<SetupItem> sensor = page->sensorItem();
    ASSERT_TRUE(sensor);
    ASSERT_TRUE(channels->removeRows(zarn::ModelSelection(zarn::ModelIndex(channels->rowOf(unified(u"Oil")), 0))));
    EXPECT_FALSE(page->channel());
    EXPECT_FALSE(page->sensorItem());
    EXPECT_EQ(page->seenTids.back(), 0) << "the last refresh showed the empty state";
    // Alone, the sensor leaves the document with Oil and becomes invalid; shared, it stays valid
    // for Water.
    EXPECT_EQ(sensor->isValid(), shared);

    const int updates = page->updates;
    if (shared) {
        // A sensor that left the document cannot be edited, so this part runs for the shared one
        // only. Its own undo is needed so that the next undo meets the removal of the channel.
        touch(sensor, "after");
        history.undo();
    }
    history.undo();
    // The channel is back, but the page stays unbound: neither changes to Oil's sensor nor to
    // Water's table may refresh it.
    ASSERT_TRUE(channels->findByName(String(u"Oil")));
    touch(unified(u"Oil").sensor(), "after");
    touch(model->findItemNamed(TID_FUNCTION, String(u"water table")), "after");
    EXPECT_EQ(page->updates, updates);
}

INSTANTIATE_TEST_SUITE_P(Sensors, ChannelRemovalTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "shared" : "own"; });

TEST_F(ChannelEditorPageTest, OnlyTheDeletionOfTheSensorItemDropsIt)
{
    RecordingPage* page = bindOil(TID_SCALAR);
    const RCPtr<SetupItem> sensor = page->sensorItem();
    const RCPtr<SetupItem> other = model->findItemNamed(TID_FUNCTION, String(u"water table"));
    ASSERT_TRUE(sensor && other);
    struct Case {
        const char* what;
        RCPtr<SetupItem> item;
        uint32_t flags;
        bool drops;
    };
    // The order matters: the case that drops the sensor comes last, because the check after the
    // loop needs a page that has let it go.
    const Case cases[] = {
        {"another item deleted", other, SetupNodeEvent::Removed, false},
        {"the sensor's value changed", sensor, SetupNodeEvent::ValueChanged, false},
        {"a child of the sensor inserted", sensor, SetupNodeEvent::Inserted, false},
        {"the sensor deleted", sensor, SetupNodeEvent::Removed, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with a fresh binding. The count is read after it, since binding
        // refreshes too.
        page->setChannel(channel(u"Oil"));
        const int updates = page->updates;
        // The event is handed straight to the page and the document itself is not changed. The
        // sensor that was reported as deleted is thus still there and can be edited after the
        // loop.
        page->onNodeChanged(SetupNodeEvent(c.item, c.flags));
        EXPECT_EQ(page->updates, updates + 1) << "every notification refreshes";
        EXPECT_EQ(page->sensorItem() == nullptr, c.drops);
    }
    // A dropped item no longer calls the page.
    const int updates = page->updates;
    // This is a real change of the item, so a registration left over from the binding would raise
    // the count.
    touch(sensor, "after");
    EXPECT_EQ(page->updates, updates);
}

TEST_F(ChannelEditorPageTest, NothingIsWrittenWhileThePageLoadsItsControls)
{
    open(channeltest::twoChannels);
    RecordingPage* page = makePage(TID_SCALAR);
    const int position = history.position();
    page->setChannel(channel(u"Oil"));
    // Without this check the test could pass for the wrong reason: zero writes prove the guard
    // only if loading the control really raised an event.
    EXPECT_GT(page->loadsIgnored, 0) << "loading the control raised its event";
    EXPECT_EQ(page->writes, 0);
    EXPECT_EQ(history.position(), position);

    // A user's edit is one step; the refresh its notification brings writes nothing back.
    page->typeByUser("12.5");
    // The edit changes the sensor, which notifies the page, which loads the control again. Without
    // the guard that load would count as a second write.
    EXPECT_EQ(page->writes, 1);
    EXPECT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep(), "Change test value on Oil");
    EXPECT_EQ(textOf(*page->sensorItem(), VID_COMMENT), "12.5");
    EXPECT_EQ(page->shownText(), "12.5");

    // The undo empties the field through the same path, again without a write; a write here would
    // add a step and spoil the history.
    history.undo();
    EXPECT_EQ(page->shownText(), "");
    EXPECT_EQ(page->writes, 1);
    EXPECT_EQ(history.position(), position);
}

TEST_F(ChannelEditorPageTest, APageDestroyedWhileBoundLeavesItsSensorItem)
{
    RecordingPage* page = bindOil(TID_SCALAR);
    const RCPtr<SetupItem> sensor = page->sensorItem();
    // The page is destroyed without being unbound first, so its destruction has to end the
    // registrations.
    page->Destroy();
    zarn::test::drainEvents();
    // A registration left behind would call into the deleted page here.
    touch(sensor, "after");
    // Removing the channel tests the other link in the same way, the one that tells a page that
    // its channel has gone.
    ASSERT_TRUE(channels->removeRows([&] {
        zarn::ModelSelection selection;
        selection.add(zarn::ModelIndex(channels->rowOf(unified(u"Oil")), 0));
        return selection;
    }()));
}

// --- unsharing ---

class TestLogicPage final : public channels::LogicEditorPage {
public:
    // The smallest page that can be created, used to reach unshareSensor. Its update is empty
    // because these tests read the document and show no controls.
    explicit TestLogicPage(wxWindow* parent) : LogicEditorPage(parent) {}
    void setChannel(const zarn::GuardedPtr<Channel>& channel) override
    {
        // The tests build their sensors as scalars, so this type binds them as they are. Any other
        // would convert Oil and replace the shared sensor before the test starts.
        setChannelWithSensorType(channel, TID_SCALAR);
    }
    void update() override {}
};

// Each case describes a scalar sensor named "shared", who refers to it, and what unsharing must
// do. Oil has to be among the referrers, as it is the channel the page is bound to.
struct UnshareCase {
    const char* what;
    // The channels that refer to the sensor.
    std::vector<const char*> referrers;
    bool automatic;
    // Other scalar sensors under the setup item.
    std::vector<const char*> takenNames;
    bool unshares;
    // Read only when the case unshares, so the others leave it empty.
    const char* copyName;
};

class UnshareSensorTest : public ChannelEditorPageTest, public ::testing::WithParamInterface<UnshareCase> {};

TEST_P(UnshareSensorTest, TheChannelGetsAnAutomaticCopyNamedAfterIt)
{
    const UnshareCase& c = GetParam();
    open([&](FileBuilder& f) {
        OP5_ITEM shared = f.append(f.setupItem, TID_SCALAR, "shared");
        if (c.automatic)
            f.set(shared, VID_AUTO, uint8_t{1});
        // These sensors belong to no channel; they are there to occupy names the copy would
        // otherwise get.
        for (const char* name : c.takenNames)
            f.append(f.setupItem, TID_SCALAR, name);
        for (const char* name : c.referrers) {
            f.output(name);
            f.link(name, 65, "shared");
        }
    });
    const RCPtr<SetupItem> shared = model->findItemNamed(TID_SCALAR, String(u"shared"));
    auto* page = new TestLogicPage(frame_);
    page->setChannel(channel(u"Oil"));
    // Binding must leave the shared sensor in place, or the call below would be tested on
    // something else.
    ASSERT_EQ(page->sensorItem(), shared);
    const int position = history.position();

    // The result tells whether a copy was made. When it was not, neither the history nor the
    // channel's reference may have changed.
    ASSERT_EQ(page->unshareSensor(page->getSetupChannelItem()), c.unshares);
    // The reference is read from the channel item, not from the page, because the page is bound
    // again further down.
    const RCPtr<SetupItem> now = page->getSetupChannelItem()->getReference(65);
    if (!c.unshares) {
        EXPECT_EQ(history.position(), position);
        EXPECT_EQ(now, shared);
        return;
    }
    EXPECT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep(), "Unshare channel sensor (Oil)");
    ASSERT_TRUE(now);
    EXPECT_NE(now, shared);
    EXPECT_EQ(now->parentGroup(), shared->parentGroup());
    // Appending leaves the positions of the existing sensors as they were.
    EXPECT_EQ(now->index(), now->parentGroup()->size() - 1) << "appended at the end of the group";
    EXPECT_EQ(textOf(*now, VID_NAME), c.copyName);
    uint8_t automatic = 0;
    EXPECT_TRUE(now->getValueTP(VID_AUTO, &automatic));
    EXPECT_EQ(automatic, 1);
    // The other channels keep the original; a copy taken over by Water as well would only move the
    // sharing to a new item.
    for (const char* name : c.referrers) {
        if (std::string(name) != "Oil") {
            EXPECT_EQ(setupChannel(String(name).c_str())->item()->getReference(65), shared) << name;
        }
    }

    // The copy is the channel's own, and automatic: a second call copies nothing.
    page->setChannel(channel(u"Oil"));
    EXPECT_EQ(page->sensorItem(), now);
    EXPECT_FALSE(page->unshareSensor(page->getSetupChannelItem()));
    EXPECT_EQ(history.position(), position + 1);

    // The copy and the changed reference are one step, so a single undo puts Oil back on the
    // shared sensor.
    history.undo();
    EXPECT_EQ(page->getSetupChannelItem()->getReference(65), shared);
}

// A copy is made when the sensor has more than one referrer and is not automatic. It takes the
// channel's name, or the first free one with a number counted from 0: with "Oil" taken it is
// "Oil0", with "Oil" and "Oil0" taken it is "Oil1".
INSTANTIATE_TEST_SUITE_P(
    Cases, UnshareSensorTest,
    ::testing::Values(UnshareCase{"one referrer", {"Oil"}, false, {}, false, ""},
                      UnshareCase{"automatic and shared", {"Oil", "Water"}, true, {}, false, ""},
                      UnshareCase{"shared", {"Oil", "Water"}, false, {}, true, "Oil"},
                      UnshareCase{"the name taken", {"Oil", "Water"}, false, {"Oil"}, true, "Oil0"},
                      UnshareCase{"two names taken", {"Oil", "Water", "Fuel"}, false, {"Oil", "Oil0"}, true, "Oil1"}),
    [](const ::testing::TestParamInfo<UnshareCase>& info) {
        // Test names may not contain spaces, so "one referrer" becomes "one_referrer". The cast is
        // needed because isalnum is undefined for negative char values.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(ChannelEditorPageTest, UnsharingWithoutASensorDoesNothing)
{
    open(channeltest::twoChannels);
    auto* page = new TestLogicPage(frame_);
    // A null channel item is answered with false, both on an unbound page and, below, on one bound
    // to Oil.
    EXPECT_FALSE(page->unshareSensor(nullptr));
    page->setChannel(channel(u"Oil"));
    EXPECT_FALSE(page->unshareSensor(nullptr));
}

} // namespace
