// Items new to a batch: what happens below them is told by their insertion,
// unless someone listens on the way; once the batch's events went out they are
// items like any other.

#include "SetupTestDocument.h"

#include <setup/document/SetupModel.h>
#include <setup/document/SetupUndoScope.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace setuptest;
using zarn::RCPtr;

namespace {

using HeardLines = std::vector<std::string>;

class SetupNewItemsTest : public zarn::test::TempDirTest {
protected:
    SetupNewItemsTest() : TempDirTest("setup-new-items") {}

    void SetUp() override
    {
        model = SetupModel::create(writeSetupFile(*this));
        setup = model->rootItem();
        ASSERT_TRUE(setup);
        model->setUndoHandler(&history);
        setup->addListener(&onSetup);
    }
    void TearDown() override
    {
        setup->removeListener(&onSetup);
        model->setUndoHandler(nullptr);
    }

    // A note "m" with a gauge "n" below it holding a number: items nothing
    // of the document listens to by itself (a channel gets a listener of its own).
    RCPtr<SetupItem> addTop()
    {
        const RCPtr<SetupItem> m = setup->insertItem(kNoteTid, -1);
        EXPECT_TRUE(m->setUtf8(kNameVid, "m"));
        return m;
    }
    static RCPtr<SetupItem> addNote(const RCPtr<SetupItem>& m)
    {
        const RCPtr<SetupItem> note = m->insertItem(kGaugeTid, -1);
        EXPECT_TRUE(note->setUtf8(kNameVid, "n"));
        EXPECT_TRUE(note->insertValueT<uint32_t>(kLongVid, 7));
        return note;
    }

    std::shared_ptr<SetupModel> model;
    RCPtr<SetupItem> setup;
    zarn::CommandHistory history;
    EventLog onSetup;
};

} // namespace

// The channel's insertion and name reach the setup; the note below it is
// told by them. Without the scope every node is told, as always.
TEST_F(SetupNewItemsTest, WhatIsBelowANewItemIsToldByItsInsertion)
{
    const struct {
        bool scoped;
        HeardLines heard;
    } cases[] = {
        {true, {"group 138:5", "m:34"}},
        {false, {"group 138:5", "m:34", "group 109:5", "n:34"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scoped);
        onSetup.lines.clear();
        {
            SetupUndoScope step(*model, zarn::String(u"Add"));
            std::optional<SetupModel::NewItemsScope> newItems;
            if (c.scoped)
                newItems.emplace(*model);
            addNote(addTop());
        }
        EXPECT_EQ(onSetup.lines, c.heard);
        const RCPtr<SetupItem> m = setup->item(kNoteTid, setup->itemCount(kNoteTid) - 1);
        ASSERT_EQ(m->itemCount(kGaugeTid), 1);
        EXPECT_EQ(utf8(*m->item(kGaugeTid, 0)), "n");
        EXPECT_TRUE(mirrorsStore(*model->storeRootItem()));
    }
}

// A listener on a new item, or below it, hears what happens below it, and so
// does everyone above.
TEST_F(SetupNewItemsTest, AListenerOnTheWayHearsEverything)
{
    EventLog onTop;
    RCPtr<SetupItem> m;
    {
        SetupUndoScope step(*model, zarn::String(u"Add"));
        SetupModel::NewItemsScope newItems(*model);
        m = addTop();
        m->addListener(&onTop);
        addNote(m);
    }
    EXPECT_EQ(onTop.lines, (HeardLines{"m:34", "group 109:5", "n:34"}));
    EXPECT_EQ(onSetup.lines, (HeardLines{"group 138:5", "m:34", "group 109:5", "n:34"}));
    m->removeListener(&onTop);
}

// The batch's events went out in the middle of the step: the channel is
// told, so what comes below it afterwards is told on its own.
TEST_F(SetupNewItemsTest, OnceItsInsertionIsToldAnItemIsNewNoLonger)
{
    SetupUndoScope step(*model, zarn::String(u"Add"));
    SetupModel::NewItemsScope newItems(*model);
    const RCPtr<SetupItem> m = addTop();
    model->flushNodeNotifications();
    EXPECT_EQ(onSetup.lines, (HeardLines{"group 138:5", "m:34"}));
    onSetup.lines.clear();
    addNote(m);
    model->flushNodeNotifications();
    EXPECT_EQ(onSetup.lines, (HeardLines{"group 109:5", "n:34"}));
}

// An item removed below a new item still tells its own listeners it went.
TEST_F(SetupNewItemsTest, ARemovalBelowANewItemIsStillTold)
{
    EventLog onNote;
    RCPtr<SetupItem> note;
    {
        SetupUndoScope step(*model, zarn::String(u"Add"));
        SetupModel::NewItemsScope newItems(*model);
        note = addNote(addTop());
        note->addListener(&onNote);
        note->remove();
    }
    EXPECT_EQ(onNote.lines, HeardLines{"item:10"});
    note->removeListener(&onNote);
}

// Undo takes the new items back whole, and redo brings them again, told as
// any undo or redo tells them.
TEST_F(SetupNewItemsTest, UndoAndRedoOfNewItemsTellTheirGroup)
{
    {
        SetupUndoScope step(*model, zarn::String(u"Add"));
        SetupModel::NewItemsScope newItems(*model);
        addNote(addTop());
    }
    const int count = setup->itemCount(kNoteTid);
    onSetup.lines.clear();
    history.undo();
    EXPECT_EQ(setup->itemCount(kNoteTid), count - 1);
    EXPECT_FALSE(onSetup.lines.empty());
    onSetup.lines.clear();
    history.redo();
    ASSERT_EQ(setup->itemCount(kNoteTid), count);
    EXPECT_EQ(onSetup.lines, HeardLines{"group 138:5"});
    const RCPtr<SetupItem> m = setup->item(kNoteTid, count - 1);
    ASSERT_EQ(m->itemCount(kGaugeTid), 1);
    uint32_t number = 0;
    EXPECT_TRUE(m->item(kGaugeTid, 0)->getValueTP(kLongVid, &number));
    EXPECT_EQ(number, 7u);
    EXPECT_TRUE(mirrorsStore(*model->storeRootItem()));
}
