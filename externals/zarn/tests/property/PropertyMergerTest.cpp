/*
 * Checks that several property models merge into one, where a key met in more than one model
 * becomes a single property that writes to each source. A RowForm supplies a source model over its
 * own numbers, PropertyMerger collects the models through add, and writeTo fills a target that
 * rowsOf flattens into strings. The tests then edit the target and look at the sources' numbers to
 * see which rows were reached.
 */
#include "zarn/property/PropertyMerger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PropertyTestSupport.h"
#include "zarn/property/PropertyModel.h"

namespace {

using proptest::info;
using proptest::over;
using zarn::ModelIndex;
using zarn::Property;
using zarn::PropertyMerger;
using zarn::PropertyModel;
using zarn::String;

// "category/key=value" for each property row of the model, in order; a
// top-level property is written without category.
std::vector<std::string> rowsOf(const PropertyModel& model)
{
    std::vector<std::string> rows;
    const int top = model.rowCount(ModelIndex::invalid());
    for (int row = 0; row < top; ++row) {
        const ModelIndex index = model.index(row, 0, ModelIndex::invalid());
        Property* property = model.propertyAt(index);
        // One level of categories is walked. A category adds its children but no row of its own,
        // so an empty one would leave no trace in the result.
        if (!property->isCategory()) {
            rows.push_back(zarn::toUtf8(property->key()) + "=" + zarn::toUtf8(property->valueText()));
            continue;
        }
        for (int child = 0; child < model.rowCount(index); ++child) {
            Property* inner = model.propertyAt(model.index(child, 0, index));
            // The multi mark is added under a category only, which is why a merged top-level entry
            // still reads as plain "name=10".
            rows.push_back(zarn::toUtf8(property->key()) + "/" + zarn::toUtf8(inner->key()) + "="
                           + zarn::toUtf8(inner->valueText()) + (inner->isMulti() ? " (multi)" : ""));
        }
    }
    return rows;
}

// One row's form: a top-level "name" and the properties of `keys` under the
// category "colours", each over the row's own stored number.
struct RowForm {
    RowForm(int base, const std::vector<const char*>& keys)
    {
        // Sized once, before any property is laid over an element. Growing the vector later could
        // move the numbers away from the properties that refer to them.
        values.resize(keys.size() + 1, base);
        model.addProperty(over(values[0], info("name")));
        zarn::PropertyCategory* colours = model.category(u"colours", u"Colours");
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // With base 10 and two keys the name holds 10 and the keys hold 11 and 12.
            values[i + 1] = base + static_cast<int>(i) + 1;
            model.addProperty(over(values[i + 1], info(keys[i])), colours);
        }
    }
    // Declared before the model so that it is destroyed after it.
    std::vector<int> values;
    PropertyModel model;
};

TEST(PropertyMergerTest, SharedKeysMergeAndSingleKeysStayInFirstMetOrder)
{
    // The shared key sits at values[1] here and at values[2] in the second form, so merging has to
    // go by key and not by position.
    RowForm first(10, {"colour", "flash_colour"});
    RowForm second(20, {"flash_rate", "colour"});
    PropertyMerger merger;
    merger.add(first.model);
    merger.add(second.model);
    PropertyModel merged;
    // The two colours hold 11 and 22 at this point; the merged row is expected to show the first
    // form's 11.
    merger.writeTo(merged);

    // The uncategorised entry comes first; keys keep the order they were first met.
    EXPECT_EQ(rowsOf(merged), (std::vector<std::string>{"name=10", "colours/colour=11 (multi)",
                                                         "colours/flash_colour=12", "colours/flash_rate=21"}));

    // One edit of a merged property changes both rows; a single one only its row.
    Property* colour = merged.findByKey(u"colour");
    ASSERT_NE(colour, nullptr);
    colour->setValueText(u"7");
    EXPECT_EQ(first.values[1], 7);
    EXPECT_EQ(second.values[2], 7);
    merged.findByKey(u"flash_rate")->setValueText(u"99");
    EXPECT_EQ(second.values[1], 99);
    EXPECT_EQ(first.values[2], 12);
    merged.findByKey(u"name")->setValueText(u"3");
    EXPECT_EQ(first.values[0], 3);
    EXPECT_EQ(second.values[0], 3);
}

TEST(PropertyMergerTest, OneFormIsCopiedAndNoFormGivesAnEmptyModel)
{
    PropertyMerger empty;
    PropertyModel none;
    empty.writeTo(none);
    EXPECT_EQ(none.rowCount(ModelIndex::invalid()), 0);

    RowForm only(1, {"colour"});
    PropertyMerger merger;
    merger.add(only.model);
    PropertyModel copy;
    merger.writeTo(copy);
    EXPECT_EQ(rowsOf(copy), (std::vector<std::string>{"name=1", "colours/colour=2"}));
    // The same object is expected, not an equal one: a property met once is shared with the source
    // model.
    EXPECT_EQ(copy.findByKey(u"colour"), only.model.findByKey(u"colour"));
}

TEST(PropertyMergerTest, PropertiesThatCannotCombineAreLeftOut)
{
    int number = 1;
    String text = u"t";
    PropertyModel a, b;
    // The same key over an int here and over a String in the other model. Neither survives the
    // merge, not even the one added first.
    a.addProperty(over(number, info("value")));
    b.addProperty(over<proptest::TextBase, String>(text, info("value")));
    PropertyMerger merger;
    merger.add(a);
    merger.add(b);
    PropertyModel merged;
    merger.writeTo(merged);
    EXPECT_EQ(merged.rowCount(ModelIndex::invalid()), 0);
}

} // namespace
