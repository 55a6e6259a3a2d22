// The undo steps of a rename and of a primary-source change: the channel
// list refreshes once after all of a step's children ran, either way, and a
// step that outlives its document does nothing at all.

#include "ChannelDocument.h"

#include <opalite5/Identifiers.h>

#include "zarn/base/Exception.h"

#include <string>
#include <vector>

using zarn::ModelIndex;
using zarn::String;

namespace {

using channeltest::ChannelDocumentTest;
using channeltest::FileBuilder;

// Gear is a text channel with a raw twin, so its rename and its source
// change each write several items.
void undoMacroDocument(FileBuilder& f)
{
    f.append(f.setupItem, TID_SOURCE, "AN1");
    f.append(f.setupItem, TID_SOURCE, "AN2");
    f.output("Speed");
    f.link("Speed", 1, "AN1");
    f.append(f.setupItem, TID_BIT_STRING, "gear text");
    f.output("Gear");
    f.set("Gear", VID_OUTPUT_TYPE, uint16_t{2});
    f.link("Gear", 65, "gear text");
    f.link("Gear", 1, "AN2");
}

class UnifiedChannelUndoMacroTest : public ChannelDocumentTest {
protected:
    void count()
    {
        // A reset, or the changed rows alone: either refreshes the list.
        connection = channels->reset.connect([this] { ++resets; });
        rowsConnection =
            channels->selectionChanged.connect([this](const zarn::ModelSelection& rows, const zarn::Model*) {
                // A reset tells an empty selection after it: counted with the reset.
                if (!rows.isEmpty())
                    ++resets;
            });
    }
    int take() { return std::exchange(resets, 0); }

    int resets = 0;
    zarn::SignalConnection connection;
    zarn::SignalConnection rowsConnection;
};

TEST_F(UnifiedChannelUndoMacroTest, EachUndoAndRedoRefreshesTheListOnce)
{
    struct Case {
        const char* what;
        std::function<void()> edit;
        const char* label;
        std::function<std::string()> state;
    };
    const std::vector<Case> cases{
        {"rename",
         [this] {
             channels->renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(&unified(u"Gear")),
                                       String(u"Gang"));
         },
         "Rename channel 'Gear' to 'Gang'",
         [this] {
             const channels::UnifiedChannel& gear = *channels->at(3);
             return zarn::toUtf8(gear.name()) + "/" + nameOf(gear.rawChannel().get());
         }},
        {"primary source",
         [this] {
             channels->setPrimarySource(zarn::GuardedPtr<Channel>(&unified(u"Gear")),
                                          zarn::GuardedPtr<Channel>(&unified(u"AN1")));
         },
         "Set primary source on channel 'Gear'",
         [this] {
             const channels::UnifiedChannel& gear = *channels->at(3);
             return nameOf(gear.source(1).get()) + "/" + nameOf(gear.rawChannel()->source(1).get());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(undoMacroDocument);
        count();
        const std::string before = c.state();
        c.edit();
        ASSERT_EQ(lastStep(), c.label);
        const std::string after = c.state();
        ASSERT_NE(after, before);
        EXPECT_EQ(take(), 1);
        history.undo();
        EXPECT_EQ(c.state(), before);
        EXPECT_EQ(take(), 1);
        history.redo();
        EXPECT_EQ(c.state(), after);
        EXPECT_EQ(take(), 1);
        TearDown();
        SetUp();
    }
}

// The steps hold their model guarded: once the document is gone they refuse,
// before any child looks for the store, and the history keeps its place.
TEST_F(UnifiedChannelUndoMacroTest, AStepThatOutlivesItsDocumentRefuses)
{
    struct Case {
        const char* what;
        std::function<void()> edit;
        const char* message;
    };
    const std::vector<Case> cases{
        {"rename",
         [this] {
             channels->renameChannel(zarn::GuardedPtr<channels::UnifiedChannel>(&unified(u"Gear")),
                                     String(u"Gang"));
         },
         "The setup of \"Rename channel 'Gear' to 'Gang'\" has been closed"},
        {"primary source",
         [this] {
             channels->setPrimarySource(zarn::GuardedPtr<Channel>(&unified(u"Speed")),
                                        zarn::GuardedPtr<Channel>(&unified(u"AN2")));
         },
         "The setup of \"Set primary source on channel 'Speed'\" has been closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zarn::CommandHistory kept;
        open(undoMacroDocument);
        model->setUndoHandler(&kept);
        c.edit();
        ASSERT_EQ(kept.position(), 1);
        TearDown();
        channels = nullptr;
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                kept.undo();
                ADD_FAILURE() << "undone";
            } catch (const zarn::Exception& e) {
                EXPECT_EQ(zarn::toUtf8(e.message()), c.message);
            }
            EXPECT_EQ(kept.position(), 1);
        }
        SetUp();
    }
}

TEST_F(UnifiedChannelUndoMacroTest, TheNameColumn)
{
    open(undoMacroDocument);
    EXPECT_EQ(channels->columnHeaderText(0, ModelIndex::invalid()), u"Channel");
    for (const int role : {zarn::kDisplayRole, zarn::kToolTipRole, zarn::kKeyRole})
        EXPECT_EQ(channels->text(ModelIndex(3, 0), role), u"Gear") << role;
}

} // namespace
