// New channel items: unique names, the automatic mark and each kind's
// starting values; fixes that checks make with them are one undo step.

#include "SetupTestDocument.h"

#include <setup/channels/ChannelTypeInfo.h>
#include <setup/checks/SetupCheckAlgorithm.h>
#include <setup/checks/SetupCheckModel.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>
#include <opalite/Session.h>

#include <opalite5/Identifiers.h>

#include "zarn/command/CommandHistory.h"
#include "zarn/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zarn::RCPtr;

namespace {

using setuptest::kSetupTid;

class ChannelItemTest : public zarn::test::TempDirTest {
protected:
    ChannelItemTest() : TempDirTest("channel-items") {}

    void SetUp() override
    {
        {
            Opalite5::LegacySession session;
            ASSERT_EQ(OP5_appendItems(session.root(), kSetupTid, 1), 0u);
            ASSERT_EQ(session.saveToFile(at("channels.vx24.zvs")), 0u);
        }
        model = SetupModel::create(at("channels.vx24.zvs"));
        setup = model->rootItem();
        ASSERT_TRUE(setup);
        model->setUndoHandler(&history);
    }
    void TearDown() override
    {
        if (model)
            model->setUndoHandler(nullptr);
    }

    static std::string name(const SetupItem& item)
    {
        std::string text;
        item.getUtf8(VID_NAME, text);
        return text;
    }
    static double real(const SetupItem& item, uint16_t vid)
    {
        double value = -1;
        EXPECT_TRUE(item.getValue(vid, &value, sizeof value)) << vid;
        return value;
    }

    std::shared_ptr<SetupModel> model;
    RCPtr<SetupItem> setup;
    zarn::CommandHistory history;
};

TEST_F(ChannelItemTest, NamesAreMadeUniqueAmongTheKindsItems)
{
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i)
        names.push_back(name(*createChannelItem(*setup, u"Speed", TID_SCALAR)));
    EXPECT_EQ(names, (std::vector<std::string>{"Speed", "Speed0", "Speed1"}));
    // Another kind has names of its own.
    EXPECT_EQ(name(*createChannelItem(*setup, u"Speed", TID_FUNCTION)), "Speed");
    EXPECT_EQ(setup->itemCount(TID_SCALAR), 3);
}

TEST_F(ChannelItemTest, EachKindStartsWithItsValues)
{
    const RCPtr<SetupItem> scalar = createChannelItem(*setup, u"Oil", TID_SCALAR);
    EXPECT_TRUE(scalar->hasValue(VID_AUTO));
    EXPECT_EQ(real(*scalar, VID_MULTIPLIER), 1.0);
    EXPECT_EQ(real(*scalar, VID_OFFSET), 0.0);

    const RCPtr<SetupItem> maths = createChannelItem(*setup, u"Sum", TID_MATHS);
    EXPECT_FALSE(maths->hasValue(VID_AUTO));

    const RCPtr<SetupItem> table = createChannelItem(*setup, u"Fuel", TID_FUNCTION);
    ASSERT_EQ(table->itemCount(TID_FT_IOPAIR), 2);
    EXPECT_EQ(real(*table->item(TID_FT_IOPAIR, 1), VID_FTI_DOUBLE), 100.0);
    EXPECT_EQ(real(*table->item(TID_FT_IOPAIR, 1), VID_FTO_DOUBLE), 100.0);

    const RCPtr<SetupItem> palette = createChannelItem(*setup, u"Heat", TID_INDEXED_COLOUR_LUT);
    uint8_t interpolate = 9;
    EXPECT_TRUE(palette->getValue(VID_INTERPOLATE, &interpolate, 1));
    EXPECT_EQ(interpolate, 0);
    ASSERT_EQ(palette->itemCount(TID_FT_IOPAIR), 2);
    EXPECT_EQ(real(*palette->item(TID_FT_IOPAIR, 1), VID_FTO_DOUBLE), 1.0);

    const RCPtr<SetupItem> selector = createChannelItem(*setup, u"Flag", TID_BITMAP_SEL);
    ASSERT_EQ(selector->itemCount(TID_GROUP), 2);
    EXPECT_EQ(real(*selector->item(TID_GROUP, 1), VID_DOUBLE), 1.0);
    EXPECT_EQ(real(*selector->item(TID_GROUP, 1), VID_OFF_TIME), 0.0);
    EXPECT_TRUE(isTextChannel(selector.get()));
    EXPECT_FALSE(isTextChannel(table.get()));
    EXPECT_FALSE(isTextChannel(nullptr));

    // A kind without a row still makes an item, without starting values.
    const RCPtr<SetupItem> plain = createChannelItem(*setup, u"X", 108);
    EXPECT_EQ(name(*plain), "X");
    EXPECT_TRUE(plain->hasValue(VID_AUTO));
}

// A check that repairs the setup with two new channels.
class TwoFixes : public SetupCheckAlgorithm {
public:
    explicit TwoFixes(SetupCheckModel& model) : model_(model) {}
    void run() override
    {
        const RCPtr<SetupItem> root = model_.setup()->rootItem();
        createChannelItem(*root, u"A", TID_SCALAR);
        createChannelItem(*root, u"B", TID_SCALAR);
    }

private:
    SetupCheckModel& model_;
};

TEST_F(ChannelItemTest, FixesOfARecheckAreOneUndoStep)
{
    SetupCheckModel::registerCheck<TwoFixes>(SetupCheck::Logic);
    struct Unregister {
        ~Unregister() { SetupCheckModel::unregisterCheck(SetupCheck::Logic); }
    } unregister;
    // Only the recheck below repairs: the setup's own checks after the edit
    // would run the same check.
    model->setupCheckModel().setEnabled(false);
    SetupCheckModel checks(model.get());
    {
        SetupUndoScope edit(*model, zarn::String(u"Add Channel"));
        createChannelItem(*setup, u"User", TID_SCALAR);
    }
    ASSERT_EQ(history.position(), 1);
    // The fixes continue the newest step: one Undo takes back the edit and
    // every fix it caused.
    checks.recheck();
    EXPECT_EQ(setup->itemCount(TID_SCALAR), 3);
    EXPECT_EQ(history.position(), 1);
    history.undo();
    EXPECT_EQ(setup->itemCount(TID_SCALAR), 0);
}

} // namespace
