// The filter kinds of a display, how a filter is recognised and described,
// and how each kind loads, shows and writes its parameters.

#include "../model/ChannelDocument.h"

#include <channels/filters/ChannelFilterParams.h>
#include <channels/filters/ChannelFilterTypeModel.h>

#include <setup/channels/InputModifierChain.h>

#include <setup/channels/ChannelPolicies.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/property/Properties.h"

#include <string>
#include <vector>

using zarn::RCPtr;
using zarn::String;

namespace {

using channeltest::ChannelDocumentTest;
using channeltest::FileBuilder;

// Gives the filter a sensor item of its own and an output that points at it through reference 65.
// filter(f, "Low", TID_MIN) makes the item "Low sensor" and the output "Low", so a value set on
// "Low sensor" belongs to that one filter.
void filter(FileBuilder& f, const char* name, uint16_t tid)
{
    const std::string sensor = std::string(name) + " sensor";
    f.append(f.setupItem, tid, sensor.c_str());
    f.output(name);
    f.link(name, 65, sensor.c_str());
}

// The timeout filters share the display's one instance and keep their
// values on their own items.
void timeoutFilter(FileBuilder& f, const char* name)
{
    // The link finds its target by the name "Timeout", so the document needs an item of that name;
    // filtersDocument appends it before the first call.
    f.output(name);
    f.link(name, 65, "Timeout");
}

// The document most tests open, with an output for each way a filter can be recognised or missed.
// The tests compare against the exact names and numbers set here, so a change to one shows up in
// their expected texts.
void filtersDocument(FileBuilder& f)
{
    f.append(f.setupItem, TID_TIMEOUT_SSR, "Timeout");
    // Differs from the value of every timeout output below, so a test can tell whether the shared
    // instance was read or overwritten by mistake.
    f.set("Timeout", VID_MILLISECS, uint16_t{9999});
    f.append(f.setupItem, TID_VALUE_OUT_OF_RANGE, "Out of range");
    filter(f, "Low", TID_MIN);
    timeoutFilter(f, "Hold");
    f.set("Hold", VID_MILLISECS, uint16_t{500});
    f.set("Hold", VID_DOUBLE, 1.5);
    timeoutFilter(f, "Fallback");
    f.set("Fallback", VID_MILLISECS, uint16_t{2000});
    f.set("Fallback", VID_DOUBLE, 0.0);
    filter(f, "Smooth", TID_TIME_FILTER_SSR);
    // The three time filters have the same type id and differ only in this modifier: 2 is expected
    // to read as Rolling Average and 3 as Sample and Hold. "Peak" stores none, so it loads the
    // default 0 and reads as Rolling Maximum.
    f.set("Smooth sensor", VID_ROLLING_MODIFIER, uint16_t{2});
    filter(f, "Sampled", TID_TIME_FILTER_SSR);
    f.set("Sampled sensor", VID_ROLLING_MODIFIER, uint16_t{3});
    filter(f, "Peak", TID_TIME_FILTER_SSR);
    // A rolling modifier no kind has, and a sensor that is no filter.
    filter(f, "Odd", TID_TIME_FILTER_SSR);
    f.set("Odd sensor", VID_ROLLING_MODIFIER, uint16_t{7});
    // The configuring test starts from this output, because its sensor matches no filter kind, and
    // expects undo to bring this type back.
    filter(f, "Plain", TID_SCALAR);
    // A timeout stored in another width reads as absent.
    timeoutFilter(f, "Wide");
    // 70000 does not fit the sixteen bits the timeout is read in. Cutting it down would give 4464,
    // so the 2000 the tests expect can only be the default.
    f.set("Wide", VID_MILLISECS, uint32_t{70000});
    // An output with no sensor, used as the channel that reset and error sources point to.
    f.output("Reset");
}

// Keeps the row order, so comparing the result checks the order of the kinds as well as which ones
// are there.
std::vector<std::string> names(const ChannelFilter::TypeModel& model)
{
    std::vector<std::string> list;
    for (const auto& type : model.rows())
        list.push_back(zarn::toUtf8(type->name));
    return list;
}

class ChannelFilterTypeModelTest : public ChannelDocumentTest {
protected:
    RCPtr<SetupItem> item(const char* name) const { return model->findOutputNamed(name); }
    // Follows the output's reference 65 without checking the output first, so the name must exist
    // in the open document.
    RCPtr<SetupItem> sensor(const char* name) const { return item(name)->getReference(65); }
};

TEST_F(ChannelFilterTypeModelTest, RowsFollowTheDisplay)
{
    struct Case {
        const char* file;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases{
        {"doc.vx24.zvs",
         {"Minimum Since Reset", "Maximum Since Reset", "Average Since Reset", "Value Reject", "Rate Reject",
          "Rolling Minimum", "Rolling Maximum", "Rolling Average", "Sample and Hold", "Input Timeout Fallback",
          "Error Text"}},
        // No rolling kinds, no extremes: the rest keep their order.
        {"doc.twb700.zvs", {"Value Reject", "Input Timeout Fallback"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        open(filtersDocument, c.file);
        // A new model for each display: it has no rows until updateForDisplay is called, and rows
        // from the first case cannot leak into the second.
        ChannelFilter::TypeModel types;
        EXPECT_EQ(types.rowCount(zarn::ModelIndex::invalid()), 0);
        int inserted = 0;
        // Counts signals and ignores the row range they carry. Matching the count to the number of
        // rows therefore requires one signal per row, 11 for the first display and 2 for the
        // second.
        const zarn::SignalConnection counting =
            types.rowsInserted.connect([&](const zarn::ModelIndex&, int, int) { ++inserted; });
        types.updateForDisplay(*model);
        EXPECT_EQ(names(types), c.rows);
        EXPECT_EQ(inserted, static_cast<int>(c.rows.size()));
        EXPECT_EQ(types.columnHeaderText(0, zarn::ModelIndex::invalid()), u"Type");
        // The same display again: no row is touched.
        types.updateForDisplay(*model);
        EXPECT_EQ(inserted, static_cast<int>(c.rows.size()));
        EXPECT_EQ(types.containsKind(TID_TIMEOUT_SSR), true);
        // Eleven rows occur only in the first case, so this expects the time filter on that
        // display and its absence on the one without rolling kinds.
        EXPECT_EQ(types.containsKind(TID_TIME_FILTER_SSR), c.rows.size() == 11);
        EXPECT_FALSE(types.containsKind(TID_SCALAR));
    }
}

TEST_F(ChannelFilterTypeModelTest, FiltersAreMatchedAndDescribed)
{
    open(filtersDocument);
    ChannelFilter::TypeModel types;
    types.updateForDisplay(*model);
    struct Case {
        const char* filter;
        const char16_t* text;
        const char16_t* tip;  // null: the description
    };
    // A timeout is described by its values, the other kinds by their type name. "Hold" stores 500
    // and 1.5 and gives "Timeout: 500ms => 1.5"; "Wide" has no readable timeout and no fallback
    // value, so both defaults appear, 2000 and 0.
    const std::vector<Case> cases{
        {"Low", u"Minimum Since Reset",
         u"A filter that outputs the minimum channel value seen since the last memory reset."},
        {"Hold", u"Timeout: 500ms => 1.5", nullptr},
        {"Fallback", u"Timeout: 2000ms => 0", nullptr},
        {"Smooth", u"Rolling Average", u"A filter that outputs the average channel value seen over a rolling timeframe."},
        {"Sampled", u"Sample and Hold", nullptr},
        {"Peak", u"Rolling Maximum", nullptr},
        {"Wide", u"Timeout: 2000ms => 0", nullptr},
        // Of no known kind: named after the entry's channel, the tip too.
        {"Odd", u"Odd", u"Odd"},
        {"Plain", u"Plain", u"Plain"},
    };
    for (const Case& c : cases) {
        const ChannelFilter::Params params = ChannelFilter::Params::of(item(c.filter));
        EXPECT_EQ(types.describe(params), c.text) << c.filter;
        // Cases without a tip only need some help text; its wording is not pinned down.
        if (c.tip)
            EXPECT_EQ(types.helpText(params), c.tip) << c.filter;
        else
            EXPECT_FALSE(types.helpText(params).empty()) << c.filter;
    }
    // Parameters without an item have no channel to be named after, unlike "Odd" and "Plain", so a
    // fixed word is used and no row matches.
    EXPECT_EQ(types.describe(ChannelFilter::Params()), u"Unknown");
    EXPECT_EQ(types.find(ChannelFilter::Params()), -1);

    // A filter whose channel was deleted.
    const RCPtr<SetupItem> low = item("Low");
    {
        // The pointer is fetched before the removal and used after it, so the description is asked
        // for a removed item and not for null. The inner block ends the undo scope before that
        // happens.
        SetupUndoScope scope(low, String(u"Delete"));
        low->remove();
    }
    EXPECT_EQ(types.describe(ChannelFilter::Params::of(low)), u"Unknown");
}

TEST_F(ChannelFilterTypeModelTest, TheSharedModelIsFilledForTheFilterFirst)
{
    open(filtersDocument);
    // Nothing else fills the process-wide model: describing a filter does.
    EXPECT_EQ(ChannelFilter::describeFilter(item("Smooth")), u"Rolling Average");
    EXPECT_EQ(ChannelFilter::filterHelpText(item("Low")),
              u"A filter that outputs the minimum channel value seen since the last memory reset.");
    // Neither call above concerns this kind, so finding it shows that the whole list of the
    // display was loaded, not just the kinds asked for.
    EXPECT_TRUE(ChannelFilter::TypeModel::instance().containsKind(TID_VALUE_OUT_OF_RANGE));
    EXPECT_EQ(ChannelFilter::describeFilter(nullptr), u"Unknown");
}

// A modifier chain with one filter names it by the registry once the
// channel layer installs it: its type name, or in full.
TEST_F(ChannelFilterTypeModelTest, ModifierChainsNameTheirFilterByTheRegistry)
{
    open([](FileBuilder& f) {
        // Has to come first: the values and links added below refer to "Hold", "Smooth" and
        // "Reset" by name.
        filtersDocument(f);
        for (const char* name : {"Hold", "Smooth"}) {
            f.set(name, VID_AUTO, uint8_t{1});
            f.set(name, VID_HX_MOD_TYPE, uint8_t{1});
        }
        f.output("Oil");
        // Each owner gets one filter through reference 1, the same number the chain is built with
        // below, hence the expected size of 1.
        f.link("Reset", 1, "Hold");
        f.link("Oil", 1, "Smooth");
    });
    ChannelFilter::installFilterNames();
    // Summary and details differ only where the description carries values: the timeout shows
    // 500ms and 1.5 in its details, while a rolling average reads the same in both.
    const struct Case {
        const char* owner;
        const char16_t* summary;
        const char16_t* details;
    } cases[] = {
        {"Reset", u"Input Timeout Fallback", u"Timeout: 500ms => 1.5"},
        {"Oil", u"Rolling Average", u"Rolling Average"},
    };
    for (const Case& c : cases) {
        const InputModifierChain chain(item(c.owner), 1);
        ASSERT_EQ(chain.filters().size(), 1u) << c.owner;
        EXPECT_EQ(chain.filterSummary(), String(c.summary)) << c.owner;
        EXPECT_EQ(chain.filterDetails(), String(c.details)) << c.owner;
    }
    // The namer is set on the class and not on one chain, so it would stay in force for tests that
    // run later in the same process. An empty one takes it out again.
    InputModifierChain::setFilterNamer({});
}

TEST_F(ChannelFilterTypeModelTest, DefaultsAndWhatIsLoaded)
{
    open(filtersDocument);
    // Built without an item, so these are the plain defaults; a value that is absent from a loaded
    // filter falls back to them.
    const ChannelFilter::Params fresh;
    EXPECT_EQ(fresh.valueLimitMin.value, 0.0);
    EXPECT_EQ(fresh.valueLimitMax.value, 100.0);
    EXPECT_EQ(fresh.rateLimitRate.value, 500.0);
    EXPECT_EQ(fresh.updatePeriodMs.value, 10);
    EXPECT_EQ(fresh.rollingPeriodMs.value, 100);
    EXPECT_EQ(fresh.rollingModifier.value, 0);
    EXPECT_EQ(fresh.resetTrigger.value, zarn::FilterResetTrigger::RisingEdge);
    EXPECT_EQ(fresh.timeoutValue.value, 0.0);
    EXPECT_EQ(fresh.timeoutMillisec.value, 2000);
    EXPECT_EQ(fresh.comparisonValue.value, 0.0);
    EXPECT_EQ(static_cast<int>(fresh.comparator.value), 2);
    EXPECT_TRUE(fresh.errorText.value.empty());

    const ChannelFilter::Params hold = ChannelFilter::Params::of(item("Hold"));
    EXPECT_EQ(hold.timeoutMillisec.value, 500);
    EXPECT_EQ(hold.timeoutValue.value, 1.5);
    EXPECT_EQ(hold.updatePeriodMs.value, 10) << "absent values keep their defaults";
    EXPECT_EQ(ChannelFilter::Params::of(item("Wide")).timeoutMillisec.value, 2000);
    // No item: only the item is taken.
    ChannelFilter::Params kept = hold;
    // Loading null clears the item and leaves the values alone: the timeout stays at the 500
    // copied from "Hold" and does not go back to the default 2000.
    kept.load(nullptr);
    EXPECT_FALSE(kept.item);
    EXPECT_EQ(kept.timeoutMillisec.value, 500);
}

TEST_F(ChannelFilterTypeModelTest, EachKindShowsItsParameters)
{
    // The row numbers index the eleven-row list spelled out in RowsFollowTheDisplay: 0 is Minimum
    // Since Reset, 7 Rolling Average, 10 Error Text. Adding or moving a kind shifts them here and
    // in the tests below.
    struct Case {
        size_t row;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases{
        {0, {"filter/filterResetTrigger", "filter/filterResetSource"}},
        {3, {"filter/valueLimitMin", "filter/valueLimitMax"}},
        {4, {"filter/rateLimitRate"}},
        {7, {"filter/timeUpdatePeriodMs", "filter/timeRollingPeriodMs"}},
        {8, {"filter/timeUpdatePeriodMs"}},
        {9, {"filter/filterTimeoutValue", "filter/filterTimeoutMillisec"}},
        {10, {"filter/filterComparisonValue", "filter/filterComparator", "filter/filterErrorText",
              "filter/filterErrorSource"}},
    };
    open(filtersDocument);
    ChannelFilter::TypeModel types;
    types.updateForDisplay(*model);
    for (const Case& c : cases) {
        ChannelFilter::Params params;
        zarn::Properties properties;
        types.rows()[c.row]->defineProperties(properties, params);
        std::vector<std::string> keys;
        for (size_t i = 0; i < properties.flatList().rows().size(); ++i) {
            const auto& entry = properties.flatList().rows()[i];
            keys.push_back(zarn::toUtf8(entry->description->key));
            // The cast is unchecked and relies on every description in these lists being a
            // PropInfo.
            EXPECT_EQ(std::static_pointer_cast<const zarn::PropInfo>(entry->description)->categoryKey, u"parameters");
        }
        // Compares whole lists, so an extra, missing or reordered parameter fails, not just a
        // wrong key.
        EXPECT_EQ(keys, c.keys) << c.row;
    }
}

TEST_F(ChannelFilterTypeModelTest, EditsAreClampedIntoTheCells)
{
    struct Case {
        size_t row;
        const char* key;
        const char16_t* entered;
        const char* kept;
    };
    // 5001 tests the step just past the limit. 65000 would still fit into sixteen bits, so the
    // 60000 that is kept comes from the row's own limit and not from the width of the number.
    // Values inside the range, fractions and negative limits included, stay as entered.
    const std::vector<Case> cases{
        {7, "filter/timeRollingPeriodMs", u"6000", "5000"},
        {8, "filter/timeUpdatePeriodMs", u"5001", "5000"},
        {9, "filter/filterTimeoutMillisec", u"65000", "60000"},
        {9, "filter/filterTimeoutMillisec", u"1500", "1500"},
        {3, "filter/valueLimitMax", u"-2.5", "-2.5"},
    };
    open(filtersDocument);
    ChannelFilter::TypeModel types;
    types.updateForDisplay(*model);
    for (const Case& c : cases) {
        ChannelFilter::Params params;
        zarn::Properties properties(model.get());
        types.rows()[c.row]->defineProperties(properties, params);
        // Without this flag a renamed key would match no row, and the case would pass without
        // checking anything.
        bool found = false;
        for (size_t i = 0; i < properties.flatList().rows().size(); ++i) {
            const auto& entry = properties.flatList().rows()[i];
            if (zarn::toUtf8(entry->description->key) != c.key)
                continue;
            found = true;
            entry->property->setStringValue(c.entered);
            EXPECT_EQ(zarn::toUtf8(entry->property->stringValue()), c.kept) << c.key;
        }
        EXPECT_TRUE(found) << c.key;
    }
}

TEST_F(ChannelFilterTypeModelTest, ConfiguringWritesTheKindAndItsValuesInOneStep)
{
    struct Case {
        size_t row;
        uint16_t tid;
        // Plain function pointers, so the lambdas in the table cannot capture; all they need must
        // come in through the parameter.
        void (*edit)(ChannelFilter::Params&);
        void (*check)(const SetupItem& sensor);
    };
    const std::vector<Case> cases{
        {4, TID_RATE_FILTER, [](ChannelFilter::Params& p) { p.rateLimitRate.value = 42.0; },
         [](const SetupItem& s) {
             double rate = 0;
             EXPECT_TRUE(s.getValueTP<double>(VID_FILTER_RATE, &rate));
             EXPECT_EQ(rate, 42.0);
         }},
        {3, TID_LIMIT_FILTER, [](ChannelFilter::Params& p) { p.valueLimitMin.value = -1.0; },
         [](const SetupItem& s) {
             // Only the lower limit is edited, yet both are expected in the document: the upper
             // one is written with its default of 100.
             double low = 0, high = 0;
             EXPECT_TRUE(s.getValueTP<double>(VID_MIN, &low));
             EXPECT_TRUE(s.getValueTP<double>(VID_MAX, &high));
             EXPECT_EQ(low, -1.0);
             EXPECT_EQ(high, 100.0);
         }},
        // Sample and hold writes its modifier, the update period and the rolling period.
        {8, TID_TIME_FILTER_SSR, [](ChannelFilter::Params&) {},
         [](const SetupItem& s) {
             uint16_t modifier = 0, update = 0, rolling = 0;
             EXPECT_TRUE(s.getValueTP<uint16_t>(VID_ROLLING_MODIFIER, &modifier));
             EXPECT_TRUE(s.getValueTP<uint16_t>(VID_UPDATE_PERIOD, &update));
             EXPECT_TRUE(s.getValueTP<uint16_t>(VID_ROLLING_PERIOD, &rolling));
             // The edit changes nothing and the parameters start with modifier 0, so the 3 must
             // come from the chosen type itself.
             EXPECT_EQ(modifier, 3);
             EXPECT_EQ(update, 10);
             EXPECT_EQ(rolling, 100);
         }},
        {9, TID_TIMEOUT_SSR, [](ChannelFilter::Params& p) { p.timeoutMillisec.value = 750; },
         [](const SetupItem& s) {
             uint16_t ms = 0;
             EXPECT_TRUE(s.getValueTP<uint16_t>(VID_MILLISECS, &ms));
             EXPECT_EQ(ms, 750);
         }},
        {10, TID_VALUE_OUT_OF_RANGE, [](ChannelFilter::Params& p) { p.errorText.value = String(u"HOT"); },
         [](const SetupItem& s) {
             uint8_t comparator = 0;
             EXPECT_TRUE(s.getValueTP<uint8_t>(VID_COMPARATOR, &comparator));
             EXPECT_EQ(comparator, 2) << "\">\"";
             std::u16string text;
             EXPECT_TRUE(s.getUtf16(VID_VARSTR, text));
             EXPECT_EQ(text, u"HOT");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Reopened for each case, so that every kind is configured on a "Plain" that still has its
        // scalar sensor.
        open(filtersDocument);
        ChannelFilter::TypeModel types;
        types.updateForDisplay(*model);
        const ChannelFilter::Type& type = *types.rows()[c.row];
        ChannelFilter::Params params = ChannelFilter::Params::of(item("Plain"));
        c.edit(params);
        // Taken after the document is open, so the difference counts only what configure adds.
        // Changing the type and writing its values must together make one step.
        const int start = history.position();
        type.configure(params);
        EXPECT_EQ(history.position(), start + 1);
        const String label = setupChannel(u"Plain")->label();
        // The step text names the channel by its label, which is fetched separately and need not
        // equal the item name.
        EXPECT_EQ(lastStep(), "Configure \"" + zarn::toUtf8(type.name) + "\" filter on channel \"" +
                                  zarn::toUtf8(label) + "\"");
        EXPECT_EQ(item("Plain")->referenceVidRef(65), c.tid);
        c.check(*ChannelFilter::Params::of(item("Plain")).sensor());
        // The display's shared timeout instance keeps its own values.
        uint16_t shared = 0;
        EXPECT_TRUE(model->findItemNamed(TID_TIMEOUT_SSR, std::string("Timeout"))->getValueTP<uint16_t>(VID_MILLISECS, &shared));
        // The new filter holds 750 while the display's own item still has its 9999, so configuring
        // one channel leaves the other timeout users alone.
        EXPECT_EQ(shared, 9999);
        EXPECT_EQ(types.find(ChannelFilter::Params::of(item("Plain"))), static_cast<int>(c.row));
        // Configuring again with the same values writes nothing.
        ChannelFilter::Params again = ChannelFilter::Params::of(item("Plain"));
        type.write(again);
        EXPECT_EQ(history.position(), start + 1);
        // A single undo has to bring back the scalar sensor, which shows that the change of type
        // belongs to the same step as the values.
        history.undo();
        EXPECT_EQ(item("Plain")->referenceVidRef(65), TID_SCALAR);
    }
}

TEST_F(ChannelFilterTypeModelTest, SourcesAreReferencesOfTheFilter)
{
    open(filtersDocument);
    ChannelFilter::TypeModel types;
    types.updateForDisplay(*model);
    const ChannelFilter::Type& minimum = *types.rows()[0];
    ChannelFilter::Params params = ChannelFilter::Params::of(item("Low"));
    params.resetSource = item("Reset");
    minimum.configure(params);
    // The source is stored as reference 67 on the output itself, beside the sensor in reference
    // 65.
    EXPECT_EQ(item("Low")->getReference(67), item("Reset"));
    // Taken after the first configure. From here on only clearing the source may add a step: the
    // repeated write adds none and neither does the call without a channel, which is why the last
    // check expects start + 1.
    const int start = history.position();
    // The channel referenced already: nothing changes.
    ChannelFilter::Params same = ChannelFilter::Params::of(item("Low"));
    EXPECT_EQ(same.resetSource, item("Reset"));
    minimum.write(same);
    EXPECT_EQ(history.position(), start);
    // Clearing the source removes the reference.
    same.resetSource = nullptr;
    minimum.configure(same);
    EXPECT_FALSE(item("Low")->hasReference(67));
    // No live channel: nothing happens.
    ChannelFilter::Params none;
    // These parameters have no item, so there is nothing to write to and no undo step may appear.
    minimum.configure(none);
    EXPECT_EQ(history.position(), start + 1);
}

// The reset and error sources as the form edits them: a channel by name,
// and no channel clears the stored source.
TEST_F(ChannelFilterTypeModelTest, SourceRowsChooseAndClearTheirChannel)
{
    open(filtersDocument);
    ChannelFilter::TypeModel types;
    types.updateForDisplay(*model);
    struct Case {
        size_t row;
        const char* key;
        const char* title;
        // A pointer to member lets one loop check both sources, each against its own field.
        zarn::RCPtr<SetupItem> ChannelFilter::Params::*source;
    };
    const Case cases[] = {
        {0, "filter/filterResetSource", "Reset Source", &ChannelFilter::Params::resetSource},
        {10, "filter/filterErrorSource", "Error Input", &ChannelFilter::Params::errorSource},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Declared before the properties, and so destroyed after them, because editing a row
        // writes straight into this object. "Low" serves the error row as well: the rows shown
        // depend on the type they are asked from, not on the filter's current kind.
        ChannelFilter::Params params = ChannelFilter::Params::of(item("Low"));
        // Set before the rows are defined, so that the row has a channel name to show and to
        // restore later.
        params.*c.source = item("Reset");
        zarn::Properties properties(model.get());
        types.rows()[c.row]->defineProperties(properties, params);
        zarn::PropertyPtr row;
        for (const auto& entry : properties.flatList().rows())
            if (zarn::toUtf8(entry->description->key) == c.key)
                row = entry->property;
        ASSERT_TRUE(row);
        EXPECT_EQ(zarn::toUtf8(row->label()), c.title);
        const auto* policy = dynamic_cast<const InputChannelPolicy*>(row.get());
        ASSERT_NE(policy, nullptr);
        EXPECT_EQ(policy->saveMode, 1);
        // The name is read from the row and entered again below, so the test shows that the text a
        // row displays is also one it accepts, without fixing its format.
        const String name = row->valueText();
        ASSERT_FALSE(name.empty());
        // Empty text means no channel: the field becomes null at once, without a configure call.
        row->setValueText(String());
        EXPECT_FALSE(params.*c.source);
        row->setValueText(name);
        EXPECT_EQ(params.*c.source, item("Reset"));
    }
}

} // namespace
