#include "zarn/property/Properties.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PropertyTestSupport.h"
#include "zarn/property/PropertyPolicies.h"
#include "zarn/testing/ModelSignalRecorder.h"

namespace {

using Events = std::vector<std::string>;
using proptest::CountingListener;
using proptest::info;
using proptest::over;
using zarn::ModelIndex;
using zarn::Properties;
using zarn::PropertyPtr;
using zarn::String;
using zarn::test::ModelSignalRecorder;

TEST(PropertiesTest, CategoriesInOrderOfFirstUseAndTheFlatListInRegistrationOrder)
{
    Properties set;
    int v = 0;
    struct Row {
        const char* key;
        const char* category;
        const char16_t* label;
    } rows[] = {
        {"colour", "appearance", u"Appearance"},
        {"channel", "input", u"Input"},
        {"font", "appearance", u"Looks"},  // same key, other label: the first label stays
        {"alpha", "behaviour", u"Behaviour"},
    };
    ModelSignalRecorder flatEvents(set.flatList());
    std::vector<PropertyPtr> made;
    for (const Row& row : rows) {
        const auto description = info(row.key, row.category, row.label);
        made.push_back(over(v, description));
        EXPECT_EQ(set.addProperty(made.back(), description).get(), made.back().get());
    }
    EXPECT_EQ(flatEvents.take(), (Events{"inserted(root,0,0)", "selection()", "inserted(root,1,1)", "selection()",
                                         "inserted(root,2,2)", "selection()", "inserted(root,3,3)", "selection()"}));

    zarn::PropertyModel& tree = set.tree();
    ASSERT_EQ(tree.rowCount(ModelIndex::invalid()), 3);
    const char16_t* labels[] = {u"Appearance", u"Input", u"Behaviour"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tree.text(tree.index(i, 0, ModelIndex::invalid()), zarn::kDisplayRole), labels[i]);
    const ModelIndex appearance = tree.index(0, 0, ModelIndex::invalid());
    ASSERT_EQ(tree.rowCount(appearance), 2);
    EXPECT_EQ(tree.propertyAt(tree.index(1, 0, appearance))->key(), u"font");

    ASSERT_EQ(set.flatList().rows().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(set.flatList().rows()[i]->property.get(), made[i].get());
    EXPECT_EQ(set.editorStyle(), 0x10000000u);
    EXPECT_EQ(set.setup(), nullptr);
}

TEST(PropertiesTest, RegisteringTwiceGivesTwoRowsAndOneListener)
{
    Properties set;
    int v = 0;
    const auto description = info("n");
    PropertyPtr property = over(v, description);
    set.addProperty(property, description);
    set.addProperty(property, description);
    EXPECT_EQ(set.flatList().rows().size(), 2u);
    EXPECT_EQ(set.tree().rowCount(set.tree().index(0, 0, ModelIndex::invalid())), 2);
    EXPECT_EQ(property->listenerNodeCount(), 1u);
}

TEST(PropertiesTest, RefreshResetsBothSelectionsThenRereadsEveryProperty)
{
    Properties set;
    ModelSignalRecorder treeEvents(set.tree()), flatEvents(set.flatList());
    set.refresh();
    EXPECT_EQ(treeEvents.take(), (Events{"selection()"}));
    EXPECT_EQ(flatEvents.take(), (Events{"selection()"}));

    int a = 1, b = 2;
    const auto da = info("a"), db = info("b");
    set.addProperty(over(a, da), da);
    set.addProperty(over(b, db), db);
    treeEvents.take();
    flatEvents.take();
    std::vector<String> reread;
    set.tree().propertyChangedSignal.connect([&](zarn::Property* p) { reread.push_back(p->valueText()); });
    a = 10;
    b = 20;
    set.refresh();
    EXPECT_EQ(reread, (std::vector<String>{u"10", u"20"}));
}

TEST(PropertiesTest, APropertyOutlivingItsSetIsExpired)
{
    int v = 5;
    PropertyPtr kept;
    {
        Properties set;
        const auto description = info("n");
        kept = set.addProperty(over(v, description), description);
        EXPECT_FALSE(kept->isExpired());
    }
    EXPECT_TRUE(kept->isExpired());
    EXPECT_THROW(dynamic_cast<proptest::IntBase*>(kept.get())->value(), zarn::ObjectExpiredException);
    EXPECT_EQ(kept->listenerNodeCount(), 0u);
}

// A set that only notes its shape files nothing, keeps what was added in
// order, and expires it with itself like a set that files.
TEST(PropertiesTest, ASetThatNotesItsShapeFilesNothing)
{
    int v = 0;
    PropertyPtr first, second;
    {
        Properties set;
        set.noteShapeOnly();
        first = set.addProperty(over(v, info("colour", "appearance", u"Appearance")), info("colour"));
        second = set.addAccessorProperty([&v] { return v; }, [&v](const int& n) { v = n; }, zarn::SignedIntPolicy{},
                                         info("left", "layout", u"Layout"));
        EXPECT_TRUE(set.flatList().rows().empty());
        EXPECT_EQ(set.tree().rowCount(ModelIndex::invalid()), 0);
        ASSERT_EQ(set.notedShape().size(), 2u);
        EXPECT_EQ(set.notedShape()[0].property.get(), first.get());
        EXPECT_EQ(set.notedShape()[1].description->key, u"left");
        EXPECT_EQ(set.notedShape()[1].property.get(), second.get());
        EXPECT_FALSE(second->isExpired());
    }
    EXPECT_TRUE(first->isExpired());
    EXPECT_TRUE(second->isExpired());
}

} // namespace
