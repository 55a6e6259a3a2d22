// The two CAN import trees side by side: one untitled column each, the icon
// of every row kind (the DBC kinds numbered one higher), and the OBD-II tree
// open at every row.
#include <can/import/ImportDbcModel.h>
#include <can/import/ImportObdiiModel.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using zarn::ModelIndex;
using zarn::String;

TEST(ImportTreeColumnsTest, EachKindHasItsIcon)
{
    struct Case {
        const char* tree;
        std::function<String(int)> iconName;
        std::vector<const char16_t*> byKind;
    };
    const std::vector<Case> cases{
        {"OBD-II", &can::ImportObdiiModelTraits::iconName,
         {u"", u"can-bus.png", u"can-node.png", u"can-message.png", u"can-signal.png", u""}},
        {"DBC", &can::ImportDbcModelTraits::iconName,
         {u"", u"", u"can-bus.png", u"can-node.png", u"can-message.png", u"can-signal.png", u""}},
    };
    for (const Case& c : cases) {
        for (int kind = 0; kind < static_cast<int>(c.byKind.size()); ++kind)
            EXPECT_EQ(c.iconName(kind), String(c.byKind[static_cast<std::size_t>(kind)])) << c.tree << " " << kind;
        EXPECT_EQ(c.iconName(-1), String()) << c.tree;
    }
}

TEST(ImportTreeColumnsTest, OneUntitledColumnEach)
{
    can::ImportObdiiModel obdii;
    can::ImportDbcModel dbc;
    for (const zarn::Model* model : {static_cast<const zarn::Model*>(&obdii), static_cast<const zarn::Model*>(&dbc)}) {
        EXPECT_EQ(model->columnCount(ModelIndex::invalid()), 1);
        EXPECT_EQ(model->columnHeaderText(0, ModelIndex::invalid()), String());
    }
    // The OBD-II tree never folds a row away.
    EXPECT_TRUE(obdii.isExpanded(ModelIndex::invalid()));
    EXPECT_TRUE(obdii.isExpanded(ModelIndex(0, 0)));
}

} // namespace
