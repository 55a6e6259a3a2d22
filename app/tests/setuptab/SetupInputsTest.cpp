// The input setter of the night mode and page select pages: a channel is
// kept by name, the same channel again writes nothing, and clearing the page
// select input takes its mirror along only when both named the same channel.

#include <gtest/gtest.h>

#include <opalite5/Identifiers.h>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupParts.h>
#include <setup/document/SetupUndoScope.h>

#include "document/DocumentParts.h"

#include "setuptab/SetupInputs.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using vantic::setuptab::kPageSelectInput;
using vantic::setuptab::kPageSelectMirrorInput;
using vantic::setuptab::setSetupInput;

// Runs setSetupInput against the event manager output of a newly created setup and judges it by
// the reference left on that item and by the setup's change counter. SetUp finds the item and two
// further named outputs to serve as channels, set() makes a change inside an undo scope, and
// target() reads back where an input points. The checks compare plain pointers, so the fixture
// holds the channels for as long as a test runs.
class SetupInputSetterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program's parts give a new setup its event manager and outputs.
        setupparts::SetupPartsFactory::install(&parts_);
        setup_ = SetupModel::createNew(8);
        item_ = setup_->findEventManagerOutput();
        ASSERT_TRUE(item_);
        // Two outputs of the new setup other than the event manager.
        const zarn::RCPtr<SetupItem> display = setup_->displayItem();
        // Fills first_ with the first match and second_ with the next, then stops. An output
        // without a VID_NAME value is passed over, because the tests expect the reference to be
        // held through that value.
        for (int i = 0; i < display->itemCount(TID_OUTPUT) && !second_; ++i) {
            const zarn::RCPtr<SetupItem> output = display->item(TID_OUTPUT, i);
            if (output.get() == item_.get() || !output->hasValue(VID_NAME))
                continue;
            (first_ ? second_ : first_) = output;
        }
        ASSERT_TRUE(first_ && second_);
    }

    // One labelled edit, as the pages make them.
    void set(uint16_t input, const zarn::RCPtr<SetupItem>& channel)
    {
        // The scope has to be a named local: it stays open until set() returns, so the write below
        // falls inside it.
        const SetupUndoScope scope(*setup_, zarn::String(u"Change"));
        setSetupInput(*item_, input, channel);
    }
    void TearDown() override
    {
        first_.reset();
        second_.reset();
        item_.reset();
        // The items are released before their setup, and the factory is uninstalled last, while
        // parts_, whose address it was given, still exists.
        setup_.reset();
        setupparts::SetupPartsFactory::install(nullptr);
    }
    const SetupItem* target(uint16_t input) const { return item_->getReference(input).get(); }

    ProgramDocumentParts parts_;
    std::shared_ptr<SetupModel> setup_;
    zarn::RCPtr<SetupItem> item_;
    zarn::RCPtr<SetupItem> first_;
    zarn::RCPtr<SetupItem> second_;
};

TEST_F(SetupInputSetterTest, AChannelIsKeptByNameAndTheSameOneAgainWritesNothing)
{
    // The braced list needs one element type, so the literals are spelled as uint16_t to match
    // kPageSelectInput.
    for (const uint16_t input : {uint16_t{1}, uint16_t{3}, kPageSelectInput}) {
        SCOPED_TRACE(input);
        set(input, first_);
        EXPECT_EQ(target(input), first_.get());
        EXPECT_EQ(item_->getReferenceVid(input), VID_NAME);
        // Taken after the first write. The later EXPECT_GT shows that the counter does move on a
        // real change, which gives the equality check its meaning.
        const uint64_t changes = setup_->changeCount();
        set(input, first_);
        EXPECT_EQ(setup_->changeCount(), changes);
        set(input, second_);
        EXPECT_EQ(target(input), second_.get());
        EXPECT_GT(setup_->changeCount(), changes);
    }
}

TEST_F(SetupInputSetterTest, ClearingTakesTheMirrorAlongOnlyForThePageSelectInputAndTheSameChannel)
{
    struct Case {
        const char* what;
        uint16_t cleared;
        bool mirrorSame;
        bool mirrorKept;
    };
    const Case cases[] = {
        {"page select input, mirror names the same channel", kPageSelectInput, true, false},
        {"page select input, mirror names another channel", kPageSelectInput, false, true},
        {"another input, mirror names the same channel", 3, true, true},
        {"another input, mirror names another channel", 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(c.cleared, first_);
        set(kPageSelectMirrorInput, c.mirrorSame ? first_ : second_);
        // Read before the clearing, since afterwards it could no longer tell a kept mirror from a
        // lost one. In the second row it is second_ and must still be there; in the first it is
        // first_ and must be gone.
        const SetupItem* mirror = target(kPageSelectMirrorInput);
        set(c.cleared, nullptr);
        EXPECT_EQ(target(c.cleared), nullptr);
        EXPECT_EQ(item_->getReferenceVid(c.cleared), 0u);
        EXPECT_EQ(target(kPageSelectMirrorInput), c.mirrorKept ? mirror : nullptr);
        set(kPageSelectMirrorInput, nullptr);
    }
}

TEST_F(SetupInputSetterTest, ClearingWhatIsNotThereWritesNothing)
{
    // Relies on both inputs being empty in a new setup. set() still opens its undo scope here, so
    // an empty scope must not move the counter either.
    const uint64_t changes = setup_->changeCount();
    set(kPageSelectInput, nullptr);
    set(3, nullptr);
    EXPECT_EQ(setup_->changeCount(), changes);
}

} // namespace
