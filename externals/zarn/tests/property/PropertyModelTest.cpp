/*
 * Exercises the property model as the tree of rows that views see: categories and cells, flags,
 * colours, change signals, archive forms and node search. Tests lay properties over local
 * variables, then edit a property, a variable or an archive and compare what the model answers and
 * which signals it sent. ModelSignalRecorder turns the view signals into strings, and its take
 * call is read after each step. Several tests fix lifetime rules: a property may sit in two models
 * at once, and a slot may destroy the model in the middle of a notification.
 */
#include "zarn/property/PropertyModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PropertyTestSupport.h"
#include "zarn/testing/ModelSignalRecorder.h"

namespace {

using Events = std::vector<std::string>;
using proptest::CountingListener;
using proptest::info;
using proptest::IntPolicy;
using proptest::over;
using zarn::ModelIndex;
using zarn::Property;
using zarn::PropertyCategory;
using zarn::PropertyModel;
using zarn::PropertyPtr;
using zarn::String;
using zarn::test::ModelSignalRecorder;

TEST(PropertyModelTest, CategoryIsMadeOnceAndRowsAnswerTheirRoles)
{
    PropertyModel model;
    int width = 5;
    PropertyCategory* display = model.category(u"display", u"Display");
    // The key alone decides. A second call with a known key returns the existing category, and its
    // label stays "Display", as the role check further down shows.
    EXPECT_EQ(model.category(u"display", u"Other label"), display);
    EXPECT_EQ(model.rowCount(ModelIndex::invalid()), 1);
    PropertyPtr property = over(width, info("width"));
    model.addProperty(property, display);

    const ModelIndex categoryRow = model.index(0, 0, ModelIndex::invalid());
    // A child's index is built from its category's index as the parent. Column 0 is the name cell
    // and column 1 the value cell.
    const ModelIndex nameCell = model.index(0, 0, categoryRow);
    const ModelIndex valueCell = model.index(0, 1, categoryRow);
    EXPECT_EQ(model.columnCount(ModelIndex::invalid()), 2);
    EXPECT_EQ(model.rowCount(categoryRow), 1);
    EXPECT_TRUE(model.hasChildren(categoryRow));
    EXPECT_EQ(model.propertyAt(nameCell), property.get());
    EXPECT_EQ(model.text(categoryRow, zarn::kDisplayRole), u"Display");
    EXPECT_EQ(model.text(nameCell, zarn::kDisplayRole), u"width");
    EXPECT_EQ(model.text(valueCell, zarn::kDisplayRole), u"5");
    // Column 2 here and row 3 below do not exist. Asking about them must give an empty text or
    // zero rows, not a failure.
    EXPECT_EQ(model.text(model.index(0, 2, categoryRow), zarn::kDisplayRole), u"");
    EXPECT_EQ(model.text(nameCell, zarn::kDescriptionRole), u"About width");
    EXPECT_EQ(model.text(nameCell, zarn::kKeyRole), u"width");
    // The property has a description, yet the tooltip stays empty; the two roles do not stand in
    // for each other.
    EXPECT_EQ(model.text(nameCell, zarn::kToolTipRole), u"");
    EXPECT_EQ(model.text(model.index(3, 0, ModelIndex::invalid()), zarn::kDisplayRole), u"");
    EXPECT_EQ(model.rowCount(model.index(3, 0, ModelIndex::invalid())), 0);

    EXPECT_EQ(ModelSignalRecorder::describe(model.parent(nameCell)), "0:0");
    EXPECT_TRUE(model.parent(categoryRow).isRoot());
    EXPECT_EQ(model.indexForProperty(property.get()).row(), 0);
    EXPECT_EQ(model.findByKey(u"width"), property.get());
    EXPECT_EQ(model.findByKey(u"display"), display);
    EXPECT_EQ(model.findByKey(u"none"), nullptr);
}

TEST(PropertyModelTest, FlagsSpansAndColours)
{
    PropertyModel model;
    int value = 0;
    IntPolicy policy;
    // The value starts equal to this default, which matters for the flags below.
    policy.defaultNumber = 0;
    PropertyCategory* category = model.category(u"c", u"C");
    PropertyPtr property = over(value, info("n"), policy);
    model.addProperty(property, category);
    const ModelIndex categoryRow = model.index(0, 0, ModelIndex::invalid());
    const ModelIndex name = model.index(0, 0, categoryRow);
    const ModelIndex valueCell = model.index(0, 1, categoryRow);

    // A category row carries 0x10 and lacks 0x2, while a property's name cell has 0x2 and lacks
    // 0x10.
    EXPECT_EQ(model.flags(categoryRow).bits(), 0x1u | 0x4u | 0x8u | 0x10u);
    EXPECT_EQ(model.flags(name).bits(), 0x1u | 0x2u | 0x4u | 0x8u);
    // Changes the variable without telling the model. The next call must already drop 0x8, so
    // flags have to be worked out from the current value and not remembered.
    value = 3;
    EXPECT_EQ(model.flags(name).bits(), 0x1u | 0x2u | 0x4u);
    EXPECT_EQ(model.flags(model.index(9, 0, ModelIndex::invalid())).bits(), 0u);

    // The category's first cell covers both columns, so its second cell spans 0 and the row still
    // adds up to two.
    EXPECT_EQ(model.columnSpan(categoryRow), 2);
    EXPECT_EQ(model.columnSpan(model.index(0, 1, ModelIndex::invalid())), 0);
    EXPECT_EQ(model.columnSpan(name), 1);

    zarn::Variant colour;
    EXPECT_TRUE(model.roleData(categoryRow, zarn::kBackgroundColourRole, &colour));
    EXPECT_EQ(colour, zarn::systemColourValue(15));
    // The result tells whether this cell has a colour for the role. The variant may still hold a
    // colour from an earlier call, so it means something only after a true result.
    EXPECT_FALSE(model.roleData(name, zarn::kBackgroundColourRole, &colour));
    EXPECT_FALSE(model.roleData(name, zarn::kTextColourRole, &colour));
    property->setEnabled(false);
    EXPECT_TRUE(model.roleData(name, zarn::kTextColourRole, &colour));
    EXPECT_EQ(colour, zarn::systemColourValue(17));
    EXPECT_EQ(model.value(name, zarn::kTextColourRole), zarn::systemColourValue(17));
    // Disabling the property colours its name cell and not its value cell.
    EXPECT_FALSE(model.roleData(valueCell, zarn::kTextColourRole, &colour));
}

TEST(PropertyModelTest, AChangeReEvaluatesEveryEnabledConditionAndRefreshesViews)
{
    PropertyModel model;
    int master = 1, dependent = 0;
    PropertyPtr masterProperty = over(master, info("master"));
    PropertyPtr dependentProperty = over(dependent, info("dependent"));
    // The condition reads the other property's variable, and nothing else ties the two together.
    // The model therefore has to run the conditions again after a change to any property.
    dependentProperty->setEnabledCondition([&] { return master != 0; });
    model.addProperty(masterProperty);
    model.addProperty(dependentProperty);
    ModelSignalRecorder events(model);
    std::vector<Property*> announced;
    model.propertyChangedSignal.connect([&](Property* p) { announced.push_back(p); });

    // Goes through the property, because a plain assignment to the variable would notify nobody.
    masterProperty->setValueText(u"0");
    EXPECT_FALSE(dependentProperty->isEnabled());
    zarn::Variant colour;
    EXPECT_TRUE(model.roleData(model.index(1, 0, ModelIndex::invalid()), zarn::kTextColourRole, &colour));
    // The dependent property changed its enabled state but not its value, so it is not announced.
    EXPECT_EQ(announced, (std::vector<Property*>{masterProperty.get()}));
    EXPECT_EQ(events.take(), (Events{"selection()"}));
}

TEST(PropertyModelTest, ClearEmitsOnceAndNothingWhenEmpty)
{
    PropertyModel model;
    ModelSignalRecorder events(model);
    model.clear();
    EXPECT_TRUE(events.take().empty());
    int a = 0;
    // Three properties may share one variable here, since the test is about rows and not values.
    PropertyPtr p1 = over(a, info("a")), p2 = over(a, info("b")), p3 = over(a, info("c"));
    model.addProperty(p1);
    model.addProperty(p2);
    model.addProperty(p3);
    EXPECT_TRUE(events.take().empty());  // filling tells nobody
    model.clear();
    // The three rows go as one range, first row 0 and last row 2 under the root, and not as three
    // separate removals.
    EXPECT_EQ(events.take(), (Events{"removed(root,0,2)", "selection()"}));
    EXPECT_EQ(model.rowCount(ModelIndex::invalid()), 0);
    // The handles still keep the properties alive, so clear must also detach the model as a
    // listener.
    EXPECT_EQ(p1->listenerNodeCount(), 0u);
}

TEST(PropertyModelTest, APropertyInTwoModelsNotifiesBothUntilOneGoes)
{
    int value = 0;
    PropertyPtr property = over(value, info("n"));
    // Held by pointer so that this model can be destroyed in mid-test while the second one lives
    // on.
    auto first = std::make_unique<PropertyModel>();
    PropertyModel second;
    first->addProperty(property);
    second.addProperty(property);
    int firstCount = 0, secondCount = 0;
    first->propertyChangedSignal.connect([&](Property*) { ++firstCount; });
    second.propertyChangedSignal.connect([&](Property*) { ++secondCount; });
    property->setValueText(u"1");
    EXPECT_EQ(firstCount, 1);
    EXPECT_EQ(secondCount, 1);
    first.reset();
    property->setValueText(u"2");
    EXPECT_EQ(secondCount, 2);
    // One node is left, for the surviving model; the destroyed one has taken its own away.
    EXPECT_EQ(property->listenerNodeCount(), 1u);
}

TEST(PropertyModelTest, ASlotMayDestroyTheModel)
{
    int value = 0;
    PropertyPtr property = over(value, info("n"));
    auto model = std::make_unique<PropertyModel>();
    model->addProperty(property);
    // Destroys the model, and with it the signal being emitted, while the notification is still on
    // the call stack. After the emission the model must not touch its own members. The property
    // survives through the handle held outside.
    model->propertyChangedSignal.connect([&](Property*) { model.reset(); });
    property->setValueText(u"4");
    EXPECT_FALSE(model);
    EXPECT_EQ(property->listenerNodeCount(), 0u);
}

// The example model: a category "display" holding a persistent "width" and a
// "height" saved only when not default, then a top-level "name".
struct Example {
    // These values are declared before the model and the handles, so they are destroyed last. The
    // properties refer to these very members, so an Example must not be copied or moved.
    int width = 640;
    int height = 0;
    String name = u"Main";
    PropertyModel model;
    PropertyPtr widthProperty, heightProperty, nameProperty;

    Example()
    {
        IntPolicy onlyChanged;
        // Together with the start value 0 this keeps height out of a written archive. A test that
        // wants the entry has to change the value first, as the 480 below does.
        onlyChanged.saveMode = 2;
        PropertyCategory* display = model.category(u"display", u"Display");
        widthProperty = over(width, info("width"));
        heightProperty = over(height, info("height"), onlyChanged);
        nameProperty = over<proptest::TextBase, String>(name, info("name"));
        model.addProperty(widthProperty, display);
        model.addProperty(heightProperty, display);
        model.addProperty(nameProperty);
    }
};

// Writes the example in one of two forms. The full form nests properties inside their category's
// element, while the plain form puts them all at the level of the list.
std::string written(Example& example, bool all)
{
    zarn::ArchiveXmlDoc writer(zarn::archiveflags::kWrite);
    {
        // The inner block closes the root element before the document is turned into text.
        zarn::ArchiveElementScope scope(writer, L"properties");
        if (all)
            example.model.serializeAll(writer);
        else
            example.model.serialize(writer);
    }
    return proptest::documentText(writer);
}

TEST(PropertyModelTest, BothArchiveFormsWriteWhatTheyShould)
{
    Example example;
    const std::string plain = written(example, false);
    EXPECT_NE(plain.find("<width value=\"640\""), std::string::npos) << plain;
    EXPECT_NE(plain.find("<name value=\"Main\""), std::string::npos) << plain;
    // Searching for the bare word catches the entry in whatever shape it might be written. The
    // same goes for the category, which must not appear in the plain form.
    EXPECT_EQ(plain.find("height"), std::string::npos) << plain;
    EXPECT_EQ(plain.find("display"), std::string::npos) << plain;

    const std::string all = written(example, true);
    EXPECT_NE(all.find("<display value=\"\""), std::string::npos) << all;
    EXPECT_NE(all.find("<width value=\"640\""), std::string::npos) << all;
    EXPECT_EQ(all.find("height"), std::string::npos) << all;
}

TEST(PropertyModelTest, ASavedListReadsBackEqualAndMissingEntriesLeaveValues)
{
    for (bool all : {false, true}) {
        SCOPED_TRACE(all);
        Example saved;
        // Not the default any more, so both forms have to save it.
        saved.height = 480;
        const std::string text = written(saved, all);

        Example loaded;
        // All three start values differ from the saved ones, so each match below must have come
        // from the archive.
        loaded.width = 1;
        loaded.height = 2;
        loaded.name = u"Other";
        auto doc = proptest::reader(text);
        {
            zarn::ArchiveElementScope scope(*doc, L"properties");
            ASSERT_TRUE(scope);
            // The same two methods read and write, depending on how the archive was opened. The
            // form used for reading has to match the one used for writing.
            if (all)
                loaded.model.serializeAll(*doc);
            else
                loaded.model.serialize(*doc);
        }
        EXPECT_EQ(loaded.width, 640);
        EXPECT_EQ(loaded.height, 480);
        EXPECT_EQ(loaded.name, u"Main");
    }

    Example partial;
    partial.width = 800;
    partial.name = u"Kept";
    // Holds height alone, so width and name must keep the values set above instead of falling back
    // to a default.
    auto doc = proptest::reader("<properties><display><height value=\"9\"/></display></properties>");
    zarn::ArchiveElementScope scope(*doc, L"properties");
    partial.model.serializeAll(*doc);
    EXPECT_EQ(partial.width, 800);
    EXPECT_EQ(partial.height, 9);
    EXPECT_EQ(partial.name, u"Kept");
}

TEST(PropertyModelTest, ReadingAListRefreshesEnabledStatesAndViewsOnceAtTheEnd)
{
    Example example;
    // True at first, because width starts at 640. Reading 0 into width must turn height off, and
    // reading 5 later must turn it on again.
    example.heightProperty->setEnabledCondition([&] { return example.width > 0; });
    ModelSignalRecorder events(example.model);
    std::vector<Property*> announced;
    example.model.propertyChangedSignal.connect([&](Property* p) { announced.push_back(p); });
    // The flat form reads a category's properties at the list's own level.
    auto doc = proptest::reader("<properties><width value=\"0\"/><name value=\"New\"/></properties>");
    {
        zarn::ArchiveElementScope scope(*doc, L"properties");
        example.model.serialize(*doc);
    }
    // Both changed properties are announced, in model order, but the views hear a single refresh
    // for the whole list.
    EXPECT_EQ(announced, (std::vector<Property*>{example.widthProperty.get(), example.nameProperty.get()}));
    EXPECT_FALSE(example.heightProperty->isEnabled());
    EXPECT_EQ(events.take(), (Events{"selection()"}));

    announced.clear();
    auto all = proptest::reader("<properties><display><width value=\"5\"/></display><name value=\"New\"/></properties>");
    {
        zarn::ArchiveElementScope scope(*all, L"properties");
        example.model.serializeAll(*all);
    }
    EXPECT_EQ(announced, (std::vector<Property*>{example.widthProperty.get()}));  // name already held it
    EXPECT_TRUE(example.heightProperty->isEnabled());
    EXPECT_EQ(events.take(), (Events{"selection()"}));

    // Repeats a value the model already holds, which must not cause even a refresh.
    auto same = proptest::reader("<properties><name value=\"New\"/></properties>");
    zarn::ArchiveElementScope scope(*same, L"properties");
    example.model.serializeAll(*same);
    EXPECT_TRUE(events.take().empty());  // nothing changed, nothing refreshed
}

TEST(PropertyModelTest, ASlotMayDestroyTheModelWhileAListIsRead)
{
    auto example = std::make_unique<Example>();
    // The first announcement destroys the whole example, while the model is still walking its rows
    // to read the list. The reading code must notice this and stop without using the model again.
    example->model.propertyChangedSignal.connect([&](Property*) { example.reset(); });
    // Keeps the property object alive past the example, but not the variable beneath it, so the
    // property's value must not be read afterwards.
    PropertyPtr keepWidth = example->widthProperty;
    auto doc = proptest::reader("<properties><display><width value=\"1\"/><height value=\"2\"/></display></properties>");
    zarn::ArchiveElementScope scope(*doc, L"properties");
    example->model.serializeAll(*doc);
    EXPECT_FALSE(example);
}

TEST(PropertyModelTest, AddingUnderAPropertyOfAnotherModelIsRefused)
{
    PropertyModel model;
    int a = 0;
    PropertyPtr stranger = over(a, info("stranger"));
    PropertyPtr property = over(a, info("p"));
    // The parent must already belong to this model. The refusal has to come before any change: no
    // row is added, and the model is not left behind as a listener.
    EXPECT_THROW(model.addProperty(property, stranger.get()), zarn::InternalException);
    EXPECT_EQ(model.rowCount(ModelIndex::invalid()), 0);
    EXPECT_EQ(property->listenerNodeCount(), 0u);
}

TEST(PropertyModelTest, NodeSearchPrefersDirectChildrenThenChildOrder)
{
    PropertyModel model;
    int a = 0;
    PropertyPtr shared = over(a, info("shared"));
    PropertyPtr deep = over(a, info("deep"));
    PropertyCategory* first = model.category(u"first", u"First");
    PropertyCategory* second = model.category(u"second", u"Second");
    model.addProperty(shared, first);
    model.addProperty(deep, second);
    // The property now sits both under the first category and as the root's third child. A plain
    // depth-first walk would meet the nested one first, but the direct child is expected to win.
    model.addProperty(shared);  // also a direct child of the root
    EXPECT_EQ(model.root()->find(shared.get()), model.root()->children[2].get());
    EXPECT_EQ(model.root()->find(deep.get()), model.root()->children[1]->children[0].get());
    // Two places in one model still make a single listener node, so a change is not delivered
    // twice.
    EXPECT_EQ(shared->listenerNodeCount(), 1u);

    // The first child's whole subtree comes before the second child, even
    // where the second holds the property nearer the top.
    PropertyModel nested;
    PropertyPtr parent = over(a, info("parent"));
    PropertyPtr wanted = over(a, info("wanted"));
    PropertyCategory* left = nested.category(u"left", u"Left");
    PropertyCategory* right = nested.category(u"right", u"Right");
    nested.addProperty(parent, left);
    // An ordinary property can be a parent too, not just a category.
    nested.addProperty(wanted, parent.get());
    nested.addProperty(wanted, right);
    // The property sits three levels deep on the left and two on the right. The left subtree is
    // searched to its end first, so the deeper node is found.
    EXPECT_EQ(nested.root()->find(wanted.get()), nested.root()->children[0]->children[0]->children[0].get());
    // The index lookup must pick the same node as the search, or the parent would be the right
    // category instead.
    EXPECT_EQ(nested.parent(nested.indexForProperty(wanted.get())), nested.indexForProperty(parent.get()));
}

} // namespace
