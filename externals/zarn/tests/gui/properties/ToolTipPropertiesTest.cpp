// The tool-tip times as preference properties: their category, keys and
// texts, the times as stored, and the archive that always holds both.
#include <gtest/gtest.h>

#include <stdexcept>

#include "zarn/gui/wx/popup/ToolTipService.h"
#include "zarn/gui/wx/properties/ToolTipProperties.h"
#include "zarn/property/PropertyModel.h"

namespace {

using zarn::gui::wx::ToolTipService;

// The tool-tip service is one shared instance, so its times are reset before and after each test;
// otherwise a time typed in one test would show up in the next.
class ToolTipPropertiesTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetTimes();
        zarn::gui::wx::defineToolTipProperties(model_);
    }
    void TearDown() override { resetTimes(); }

    static void resetTimes()
    {
        ToolTipService::instance().setDwellTime(ToolTipService::kDefaultDwellTime);
        ToolTipService::instance().setShowTime(ToolTipService::kDefaultShowTime);
    }

    // Throws for an unknown key, so a misspelt or missing property fails the test with a message
    // instead of dereferencing null.
    zarn::Property& property(const char16_t* key)
    {
        zarn::Property* found = model_.findByKey(key);
        if (found == nullptr)
            throw std::runtime_error("no such property");
        return *found;
    }

    zarn::PropertyModel model_;
};

TEST_F(ToolTipPropertiesTest, OneCategoryWithTheTwoTimesInOrder)
{
    // The root's children are categories and theirs the properties, in the order they were added.
    zarn::PropertyNode* root = model_.root();
    ASSERT_EQ(root->children.size(), 1u);
    zarn::PropertyNode* category = root->children[0].get();
    EXPECT_EQ(category->property->key(), u"tooltips");
    EXPECT_EQ(category->property->label(), u"Tooltips");
    ASSERT_EQ(category->children.size(), 2u);
    EXPECT_EQ(category->children[0]->property->key(), u"tooltip_dwell");
    EXPECT_EQ(category->children[0]->property->label(), u"Tooltip Dwell Time [s]");
    EXPECT_EQ(category->children[0]->property->description(),
              u"The time in seconds that the mouse must dwell over a control before the tooltip is displayed.");
    EXPECT_EQ(category->children[1]->property->key(), u"tooltip_show");
    EXPECT_EQ(category->children[1]->property->label(), u"Tooltip Show Time [s]");
    EXPECT_EQ(category->children[1]->property->description(),
              u"The time in seconds that the tooltips are shown for.  Set to 0 to disable tooltips.");
}

TEST_F(ToolTipPropertiesTest, ShowsTheServiceTimesAndAlwaysKeepsThem)
{
    // The default times as text, without trailing zeros: 0.5 and 5.
    EXPECT_EQ(property(u"tooltip_dwell").valueText(), u"0.5");
    EXPECT_EQ(property(u"tooltip_show").valueText(), u"5");
    // Persistent even though both times are at their defaults here, so the stored settings hold
    // them regardless.
    EXPECT_TRUE(property(u"tooltip_dwell").isPersistent());
    EXPECT_TRUE(property(u"tooltip_show").isPersistent());
}

// One typed text, the time the service should then hold, and whether tips appear with it.
struct TypedTime {
    const char16_t* text;
    double stored;
    bool showsTips;
};

class ToolTipShowTimeTest : public ToolTipPropertiesTest, public testing::WithParamInterface<TypedTime> {};

// Any number typed is stored, with no bound; 0 or less shows no tips.
TEST_P(ToolTipShowTimeTest, TheTypedNumberIsStoredAsTyped)
{
    // The text passes through the property to the service, which is then asked directly.
    property(u"tooltip_show").setValueText(GetParam().text);
    EXPECT_DOUBLE_EQ(ToolTipService::instance().showTime(), GetParam().stored);
    EXPECT_EQ(ToolTipService::instance().showsTips(), GetParam().showsTips);
}

// "-2" is kept as -2 rather than raised to 0, yet shows no tips. "soon" is not a number, so the
// time stays at the 5 seconds set by resetTimes and tips still show.
INSTANTIATE_TEST_SUITE_P(Times, ToolTipShowTimeTest,
                         testing::Values(TypedTime{u"0", 0.0, false}, TypedTime{u"-2", -2.0, false},
                                         TypedTime{u"12.25", 12.25, true}, TypedTime{u"100000", 100000.0, true},
                                         TypedTime{u"soon", 5.0, true}));

TEST_F(ToolTipPropertiesTest, TheDwellTimeGoesToTheService)
{
    property(u"tooltip_dwell").setValueText(u"1.75");
    EXPECT_DOUBLE_EQ(ToolTipService::instance().dwellTime(), 1.75);
}

TEST_F(ToolTipPropertiesTest, ASecondDefinitionReusesTheCategory)
{
    // SetUp has already defined them once. The category is found again, but its two properties are
    // added a second time, which makes 2 + 2 = 4 children.
    zarn::gui::wx::defineToolTipProperties(model_);
    ASSERT_EQ(model_.root()->children.size(), 1u);
    EXPECT_EQ(model_.root()->children[0]->children.size(), 4u);
}

} // namespace
