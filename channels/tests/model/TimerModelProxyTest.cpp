// The one-column channel lists of the timers and notifications tabs: a
// filtered channel list shown under a heading of their own.

#include "ChannelDocument.h"

#include <channels/model/ChannelFilterModel.h>
#include <channels/model/NotificationsModelProxy.h>
#include <channels/model/TimerModelProxy.h>

#include <opalite5/Identifiers.h>

#include "zarn/testing/ModelSignalRecorder.h"

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

using zarn::ModelIndex;
using zarn::String;
using Events = std::vector<std::string>;

namespace {

using channeltest::ChannelDocumentTest;
using channeltest::FileBuilder;

// Neither channel gets a sensor, a source or an output type. The order they are made in is the row
// order the tests rely on: Lap in row 0, Stint in row 1.
void timers(FileBuilder& f)
{
    f.output("Lap");
    f.output("Stint");
}

// Reads through the base class, so one helper serves both proxies. Only column 0 is read, which is
// all a one-column list has; a model without rows gives an empty vector.
std::vector<String> shown(const zarn::Model& model)
{
    std::vector<String> out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.push_back(model.text(ModelIndex(row, 0), zarn::kDisplayRole));
    return out;
}

using TimerModelProxyTest = ChannelDocumentTest;

TEST_F(TimerModelProxyTest, HeadingsAndNamesOverAFilteredList)
{
    open(timers);
    const auto filtered = channels->getFilterModel(0x400);
    channels::TimerModelProxy timerList;
    channels::NotificationsModelProxy notificationList;
    // Without a source only the column is there.
    EXPECT_EQ(timerList.rowCount(), 0);
    EXPECT_EQ(timerList.columnCount(ModelIndex::invalid()), 1);
    EXPECT_EQ(timerList.columnHeaderText(0, ModelIndex::invalid()), u"Timer Channel");
    EXPECT_EQ(notificationList.columnHeaderText(0, ModelIndex::invalid()), u"Notification Channel");
    EXPECT_EQ(timerList.text(ModelIndex(0, 0), zarn::kDisplayRole), u"");

    // The recorder is set up before the source, so it catches everything that setting the source
    // sends.
    zarn::test::ModelSignalRecorder events(timerList);
    timerList.setSource(filtered.get());
    notificationList.setSource(filtered.get());
    // Both rows come as one insertion of rows 0 to 1, after the source change is told and before
    // the selection notice. take() hands over the events gathered so far.
    EXPECT_EQ(events.take(), (Events{"sourceChanged(source)", "inserted(root,0,1)", "selection()"}));
    EXPECT_EQ(shown(timerList), (std::vector<String>{u"Lap", u"Stint"}));
    EXPECT_EQ(shown(notificationList), (std::vector<String>{u"Lap", u"Stint"}));
    EXPECT_EQ(timerList.rowHeaderText(1, ModelIndex::invalid()), u"");
    // Column 1 and, below, row 2 lie just past the end of a list of two rows and one column. They
    // are answered with no flags and empty text, not with an exception.
    EXPECT_EQ(timerList.flags(ModelIndex(0, 1)), 0u);
    EXPECT_EQ(timerList.text(ModelIndex(2, 0), zarn::kDisplayRole), u"");

    // The rows follow the source.
    channels->renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(&unified(u"Lap")), String(u"Lap Time"));
    EXPECT_EQ(shown(timerList), (std::vector<String>{u"Lap Time", u"Stint"}));
}

// A predefined channel's name is the display's fixed output name: the one-
// column lists and the filtered list under them offer no editor for it.
TEST_F(TimerModelProxyTest, APredefinedChannelsNameIsNotEditable)
{
    // Lap in row 0 is an ordinary output and CDTimer in row 1 is predefined, so each check below
    // has a counterpart that must come out the other way.
    open([](FileBuilder& f) {
        f.output("Lap");
        f.output("CDTimer");
        f.set("CDTimer", VID_PREDEFINED, uint8_t{1});
    });
    const auto filtered = channels->getFilterModel(0x400);
    channels::TimerModelProxy timerList;
    channels::NotificationsModelProxy notificationList;
    timerList.setSource(filtered.get());
    notificationList.setSource(filtered.get());
    ASSERT_EQ(shown(timerList), (std::vector<String>{u"Lap", u"CDTimer"}));
    // The casts give the three pointers one type, without which the braced list could not be
    // looped over. The two proxies must pass on the flags of the filtered list unchanged.
    for (const zarn::Model* model : {static_cast<const zarn::Model*>(filtered.get()),
                                     static_cast<const zarn::Model*>(&timerList),
                                     static_cast<const zarn::Model*>(&notificationList)}) {
        EXPECT_TRUE(model->flags(ModelIndex(0, 0)).testFlag(zarn::ModelFlag::Editable));
        EXPECT_FALSE(model->flags(ModelIndex(1, 0)).testFlag(zarn::ModelFlag::Editable));
        // Only editing is withheld: the predefined row can still be selected.
        EXPECT_TRUE(model->flags(ModelIndex(1, 0)).testFlag(zarn::ModelFlag::Selectable));
    }
    // Whichever list asks, the unified model makes no editor for it.
    std::vector<String> edited;
    // The editor hook is static, not part of one model. This one notes the name it is asked to
    // edit and returns no window, so the test needs no real control.
    channels::UnifiedChannelModel::setNameEditor(
        [&edited](wxWindow*, const String& name, std::function<void(const String&)>, std::function<void()>) {
            edited.push_back(name);
            return static_cast<wxWindow*>(nullptr);
        });
    // The index belongs to the filtered list passed with it, not to the unified model, which has
    // to find the channel behind that row itself.
    channels->createEditor(nullptr, *filtered, ModelIndex(0, 0), zarn::Variant(), nullptr);
    channels->createEditor(nullptr, *filtered, ModelIndex(1, 0), zarn::Variant(), nullptr);
    // The hook holds a reference to the local vector, so it is taken out again before the test
    // ends.
    channels::UnifiedChannelModel::setNameEditor({});
    EXPECT_EQ(edited, std::vector<String>{u"Lap"});
}

TEST_F(TimerModelProxyTest, AModelOfAnotherClassIsRefused)
{
    open(timers);
    channels::TimerModelProxy timerList;
    timerList.setSource(channels->getFilterModel(0x400).get());
    // The unified model is a zarn model too, so only the check at run time can refuse it. The
    // proxy ends up with no source and no rows; it does not go on showing the list set before.
    EXPECT_THROW(timerList.setSource(channels), std::bad_cast);
    EXPECT_EQ(timerList.typedSource(), nullptr);
    EXPECT_EQ(timerList.rowCount(), 0);
}

} // namespace
