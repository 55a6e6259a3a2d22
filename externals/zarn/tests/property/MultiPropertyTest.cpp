/*
 * Checks the row that stands for the same property of several selected objects: how it is
 * combined, read, written and undone. Each source is a property over a Cell, whose setter hands an
 * undo to an UndoJournal, and combine() joins the sources into one row. An edit of the row opens a
 * scope on the journal, writes the sources that differ and closes the scope, which files the
 * recorded undos as one step. Properties refer to their cells and journal by address, so these
 * must live as long as the properties are used. Failures reported during an edit are collected by
 * ReportedErrors.
 */
#include "zarn/property/PropertyBase2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PropertyTestSupport.h"
#include "zarn/base/Exception.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/property/UndoPropertyPolicy.h"

namespace {

using proptest::info;
using zarn::Property;
using zarn::PropertyPtr;
using zarn::String;

// Reads as an empty text where the policy allows that. It is unequal even to itself, so the tests
// compare through same().
const double kNoValue = std::numeric_limits<double>::quiet_NaN();

// A document that records each change made while a scope is open and takes
// the outermost scope back as one step.
class UndoJournal : public zarn::PropertyUndoHost {
public:
    // One undoable edit; the undos are kept in the order of the writes.
    struct Step {
        std::string name;
        std::vector<std::function<void()>> undos;
    };
    void openPropertyUndoScope(const String&) override { ++depth_; }
    void closePropertyUndoScope(const String& name) override
    {
        // Only the outermost close files a step: with two scopes open the first close takes the
        // depth from 2 to 1 and returns, the second reaches 0 and goes on. The name given to that
        // last close becomes the step's name.
        if (--depth_ > 0)
            return;
        // A scope in which nothing was recorded leaves no step, so an edit without effect adds
        // nothing to take back.
        if (!open_.empty())
            steps.push_back({zarn::toUtf8(name), std::move(open_)});
        // A moved-from vector is valid but its content is unspecified, so it is emptied before the
        // next scope uses it.
        open_.clear();
    }
    void record(std::function<void()> undo)
    {
        // Outside a scope the undo is dropped, although the write itself still takes place.
        if (depth_ > 0)
            open_.push_back(std::move(undo));
    }
    void undo()
    {
        ASSERT_FALSE(steps.empty());
        const Step step = steps.back();
        steps.pop_back();
        // Runs backwards, so that a cell written twice in one step ends with its oldest value.
        for (auto it = step.undos.rbegin(); it != step.undos.rend(); ++it)
            (*it)();
    }
    int depth() const noexcept { return depth_; }
    std::vector<Step> steps;

private:
    int depth_ = 0;
    std::vector<std::function<void()>> open_;
};

using MultiUndoReal = zarn::UndoPropertyPolicy<zarn::RealPropertyPolicy>;
using MultiUndoRealBase = zarn::PropertyBase2<zarn::IntToType<1>, double, MultiUndoReal>;
using MultiPlainRealBase = zarn::PropertyBase2<zarn::IntToType<1>, double, zarn::RealPropertyPolicy>;
using MultiUndoRealRow = zarn::MultiProperty<MultiUndoRealBase>;

// One gauge's value: it counts its writes and fails on demand.
struct Cell {
    double value = 0.0;
    // Counts writes through the property; an undo sets the value directly and is not counted.
    int writes = 0;
    bool refuse = false;
};

// Builds one source over a cell. A null journal makes a property without a document, and order, if
// given, collects the cells as they are written. The lambdas keep the addresses of all three, so
// none of them may move or die while the property is in use.
PropertyPtr cellProperty(Cell& cell, UndoJournal* journal, std::vector<Cell*>* order = nullptr,
                         zarn::RealPropertyPolicy policy = {}, const char* key = "n")
{
    auto getter = [&cell] { return cell.value; };
    auto setter = [&cell, journal, order](const double& v) {
        // Throws before the journal or the cell is touched, so a refused write leaves no undo and
        // no count.
        if (cell.refuse)
            throw std::runtime_error("The value is refused.");
        // The undo holds its own copy of the value from before this write. It puts that back
        // without going through the setter, so undoing records nothing new.
        const double old = cell.value;
        if (journal)
            journal->record([&cell, old] { cell.value = old; });
        cell.value = v;
        ++cell.writes;
        if (order)
            order->push_back(&cell);
    };
    using Accessor = zarn::PropertyAccessor<decltype(getter), decltype(setter)>;
    return PropertyPtr(
        new zarn::Property2<MultiUndoRealBase, Accessor>(info(key), MultiUndoReal(policy, journal), Accessor{getter, setter}));
}

// The first property makes the row from the whole list, itself included, so the list must not be
// empty. The result is null when the properties do not combine. The raw pointers serve the call
// alone; the row then holds its sources itself.
PropertyPtr combine(const std::vector<PropertyPtr>& properties)
{
    std::vector<Property*> list;
    for (const PropertyPtr& p : properties)
        list.push_back(p.get());
    return list.front()->createMulti(list.data(), list.size());
}

// Gives access to assign(), sources() and policy() of the concrete row type. The row must come
// from combine() over properties made by cellProperty().
MultiUndoRealRow& multiOf(const PropertyPtr& row)
{
    auto* multi = dynamic_cast<MultiUndoRealRow*>(row.get());
    EXPECT_NE(multi, nullptr);
    return *multi;
}

// Counts the failures reported while it lives.
class ReportedErrors {
public:
    // The handler keeps a pointer to this object, so the object must stay in place while
    // installed. The handler found before is put back at the end; nested instances therefore have
    // to end in reverse order.
    ReportedErrors()
        : previous_(zarn::setExceptionMessageHandler([this](const String& text) { texts.push_back(zarn::toUtf8(text)); }))
    {
    }
    ~ReportedErrors() { zarn::setExceptionMessageHandler(previous_); }
    std::vector<std::string> texts;

private:
    zarn::ExceptionMessageHandler previous_;
};

bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

TEST(MultiPropertyTest, SourcesThatDisagreeShowTheFirstValueAsMultiple)
{
    // The row shows the first source's value whether or not the others agree: {10, 10, 20} shows
    // 10 but is not single. Two NaNs count as disagreeing because a NaN differs from itself, while
    // one NaN alone has nothing to disagree with.
    const struct {
        std::vector<double> values;
        bool single;
        const char* text;
    } cases[] = {
        {{10, 20}, false, "10"}, {{10, 10}, true, "10"},         {{10, 10, 20}, false, "10"},
        {{kNoValue, kNoValue}, false, ""}, {{kNoValue}, true, ""},            {{20, 10, 10}, false, "20"},
    };
    for (const auto& c : cases) {
        UndoJournal journal;
        // Sized once and never grown, since the properties keep references to its elements.
        std::vector<Cell> cells(c.values.size());
        std::vector<PropertyPtr> sources;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            cells[i].value = c.values[i];
            sources.push_back(cellProperty(cells[i], &journal, nullptr, [] {
                zarn::RealPropertyPolicy p;
                p.allowEmpty = true;
                return p;
            }()));
        }
        PropertyPtr row = combine(sources);
        ASSERT_TRUE(row);
        EXPECT_TRUE(row->isMulti());
        EXPECT_EQ(row->hasSingleValue(), c.single) << c.values.size();
        EXPECT_EQ(zarn::toUtf8(row->stringValue()), c.text);
        EXPECT_TRUE(same(multiOf(row).getValue(), c.values.front()));
    }
}

// What one edit writes: each source that does not hold the value yet, as
// one step; the first source's value still reaches the others.
TEST(MultiPropertyTest, AnEditWritesEachSourceThatDiffersAsOneStep)
{
    // In the second case 20 goes over {10, 20, 20}: the first cell alone differs, so the counts
    // are 1, 0, 0 and there is still one step. In the fourth case nothing differs, so nothing is
    // written and no step appears.
    const struct {
        std::vector<double> before;
        double written;
        std::vector<double> after;
        std::vector<int> writes;
        bool step;
    } cases[] = {
        {{10, 20}, 30, {30, 30}, {1, 1}, true},
        {{10, 20, 20}, 20, {20, 20, 20}, {1, 0, 0}, true},
        {{10, 20}, 10, {10, 10}, {0, 1}, true},  // the first one's value over sources that disagree
        {{10, 10}, 10, {10, 10}, {0, 0}, false},
        {{kNoValue, kNoValue}, kNoValue, {kNoValue, kNoValue}, {1, 1}, true},  // a NaN equals nothing
        {{5, kNoValue}, 5, {5, 5}, {0, 1}, true},
    };
    for (const auto& c : cases) {
        UndoJournal journal;
        std::vector<Cell> cells(c.before.size());
        std::vector<PropertyPtr> sources;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            cells[i].value = c.before[i];
            sources.push_back(cellProperty(cells[i], &journal));
        }
        PropertyPtr row = combine(sources);
        ASSERT_TRUE(row);
        multiOf(row).assign(c.written);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_TRUE(same(cells[i].value, c.after[i])) << i << ": " << cells[i].value;
            EXPECT_EQ(cells[i].writes, c.writes[i]) << i;
        }
        ASSERT_EQ(journal.steps.size(), c.step ? 1u : 0u) << c.written;
        // Without a step there is nothing to take back, and undo() fails on an empty journal.
        if (!c.step)
            continue;
        // A single undo must restore the whole selection; cells that were not written still hold
        // their old value.
        journal.undo();
        for (std::size_t i = 0; i < cells.size(); ++i)
            EXPECT_TRUE(same(cells[i].value, c.before[i])) << "undone " << i;
    }
}

TEST(MultiPropertyTest, TypingThirtyOverTenAndTwentyIsOneNamedStepThatUndoTakesBack)
{
    UndoJournal journal;
    Cell a{10}, b{20};
    PropertyPtr row = combine({cellProperty(a, &journal), cellProperty(b, &journal)});
    ASSERT_TRUE(row);
    proptest::CountingListener heard;
    row->addListener(&heard);
    // Goes the way of typed text: the 30 is parsed, and the step's name is made from the
    // property's name n and the new text.
    row->setStringValue(u"30");
    EXPECT_EQ(a.value, 30);
    EXPECT_EQ(b.value, 30);
    ASSERT_EQ(journal.steps.size(), 1u);
    EXPECT_EQ(journal.steps.front().name, "Set n to 30");
    EXPECT_EQ(journal.steps.front().undos.size(), 2u);
    // Each opened scope has been closed again; one left open would keep later edits from becoming
    // steps of their own.
    EXPECT_EQ(journal.depth(), 0);
    EXPECT_EQ(heard.seen.size(), 1u);  // the row's editor is told once
    EXPECT_EQ(zarn::toUtf8(row->stringValue()), "30");
    EXPECT_TRUE(row->hasSingleValue());
    journal.undo();
    EXPECT_EQ(a.value, 10);
    EXPECT_EQ(b.value, 20);
    // The undo changed the cells without telling the row. The row reads its sources afresh, so
    // their disagreement shows again.
    EXPECT_FALSE(row->hasSingleValue());
    // The listener is declared after the row and so destroyed before it; it has to be removed
    // while both exist.
    row->removeListener(&heard);
}

TEST(MultiPropertyTest, SourcesAreWrittenInSelectionOrder)
{
    // Justifications Left, Left, Right (0, 0, 2): Centre writes all three in
    // order, Left only the third.
    const struct {
        double written;
        // Indices into cells, in the order in which they are written.
        std::vector<int> order;
    } cases[] = {{1, {0, 1, 2}}, {0, {2}}};
    for (const auto& c : cases) {
        UndoJournal journal;
        std::vector<Cell> cells{{0}, {0}, {2}};
        std::vector<Cell*> order;
        PropertyPtr row = combine({cellProperty(cells[0], &journal, &order), cellProperty(cells[1], &journal, &order),
                                   cellProperty(cells[2], &journal, &order)});
        EXPECT_FALSE(row->hasSingleValue());
        multiOf(row).assign(c.written);
        std::vector<int> seen;
        // The cells lie in one vector, so the distance from its start is the index.
        for (Cell* cell : order)
            seen.push_back(static_cast<int>(cell - cells.data()));
        EXPECT_EQ(seen, c.order) << c.written;
    }
}

TEST(MultiPropertyTest, OnlyPropertiesOfOneInstanceCombine)
{
    UndoJournal journal;
    Cell a{1}, b{2};
    double plain = 3;
    PropertyPtr pa = cellProperty(a, &journal), pb = cellProperty(b, &journal);
    // The same value type and key, but without the undo wrapper around the policy. That makes it
    // another property type, which combines with the wrapped one in neither order.
    PropertyPtr other = proptest::over<MultiPlainRealBase, double>(plain, info("n"));
    PropertyPtr excluded = cellProperty(a, &journal);
    {
        // The flag is set on a copy of the description, so that one property alone is excluded.
        auto description = std::make_shared<zarn::PropInfo>(*info("n"));
        description->flags |= zarn::PropertyDescription::kNoMulti;
        excluded = PropertyPtr(new zarn::Property2<MultiUndoRealBase, zarn::PropertyAccessorValueReadOnly<double>>(
            description, MultiUndoReal({}, &journal), {1.0}));
    }
    const struct {
        const char* name;
        std::vector<Property*> list;
        bool made;
    } cases[] = {
        {"alike", {pa.get(), pb.get()}, true},
        {"undo-wrapped and plain", {pa.get(), other.get()}, false},
        {"plain and undo-wrapped", {other.get(), pa.get()}, false},
        {"a null member", {pa.get(), nullptr}, false},
        {"excluded from several objects", {excluded.get(), pb.get()}, false},
        {"one", {pa.get()}, true},
    };
    for (const auto& c : cases) {
        Property* const* list = c.list.data();
        // An empty pointer means that the row was refused. The call is made on the first entry, so
        // the null member can only be tested in a later place.
        EXPECT_EQ(static_cast<bool>(c.list.front()->createMultiProperty(list, c.list.size())), c.made) << c.name;
    }
    EXPECT_FALSE(pa->createMulti(nullptr, 0));
}

TEST(MultiPropertyTest, AMultiPropertyAmongTheSourcesGivesItsOwnSourcesInPlace)
{
    UndoJournal journal;
    Cell a{1}, b{2}, c{3}, d{4};
    PropertyPtr pa = cellProperty(a, &journal), pb = cellProperty(b, &journal), pc = cellProperty(c, &journal),
                pd = cellProperty(d, &journal);
    PropertyPtr inner = combine({pb, pc});
    // The inner row is taken apart: pa, (pb, pc), pd become four sources in that order, and the
    // inner row is not among them.
    PropertyPtr row = combine({pa, inner, pd});
    ASSERT_TRUE(row);
    const auto& sources = multiOf(row).sources();
    ASSERT_EQ(sources.size(), 4u);
    EXPECT_EQ(sources[0].get(), pa.get());
    EXPECT_EQ(sources[1].get(), pb.get());
    EXPECT_EQ(sources[2].get(), pc.get());
    EXPECT_EQ(sources[3].get(), pd.get());
    // The same address: both functions give one list, not two with equal content.
    EXPECT_EQ(&multiOf(row).targets(), &sources);

    // Given twice, held twice: both entries are written as the loop meets them.
    PropertyPtr twice = combine({pa, pa});
    EXPECT_EQ(multiOf(twice).sources().size(), 2u);
    // Both entries lead to cell a. The first writes 9; the second then finds 9 already there and
    // is skipped, so the count is 1.
    multiOf(twice).assign(9);
    EXPECT_EQ(a.writes, 1);
}

TEST(MultiPropertyTest, TheRowIsEnabledOnlyWhileEverySourceIs)
{
    UndoJournal journal;
    Cell a{1}, b{2};
    PropertyPtr pa = cellProperty(a, &journal), pb = cellProperty(b, &journal);
    PropertyPtr row = combine({pa, pb});
    EXPECT_TRUE(row->isEnabled());
    pb->setEnabled(false);
    // The row's own setter changes nothing here: its state follows the sources, so one disabled
    // source keeps it off, and disabling the row does not turn off enabled sources.
    row->setEnabled(true);
    EXPECT_FALSE(row->isEnabled());
    pb->setEnabled(true);
    row->setEnabled(false);
    EXPECT_TRUE(row->isEnabled());
}

TEST(MultiPropertyTest, ExpiredSourcesKeepTheirValueAndAnExpiredRowWritesNothing)
{
    UndoJournal journal;
    Cell a{1}, b{2}, c{3};
    PropertyPtr pa = cellProperty(a, &journal), pb = cellProperty(b, &journal), pc = cellProperty(c, &journal);
    PropertyPtr row = combine({pa, pb, pc});
    // The property is gone while its cell still exists, so the test can see that the edit passed
    // over it.
    pb->expire();
    multiOf(row).assign(7);
    EXPECT_EQ(a.value, 7);
    EXPECT_EQ(b.value, 2);
    EXPECT_EQ(c.value, 7);
    EXPECT_TRUE(row->hasSingleValue());  // the gone one does not count

    // The first gauge gone: the row goes on with the next one.
    pa->expire();
    EXPECT_FALSE(row->isExpired());
    // Two of the three sources are gone, so the text comes from c, which got its 7 from the
    // earlier edit.
    EXPECT_EQ(zarn::toUtf8(row->stringValue()), "7");
    multiOf(row).assign(8);
    EXPECT_EQ(c.value, 8);
    EXPECT_EQ(a.value, 7);

    row->expire();
    // Both ways of writing are tried: an expired row ignores setValue() as well as assign(),
    // although c could still be written.
    multiOf(row).setValue(9);
    multiOf(row).assign(9);
    EXPECT_EQ(c.value, 8);
    EXPECT_EQ(multiOf(row).getValue(), 8);  // reads still reach the sources
    pc->expire();
    EXPECT_TRUE(row->isExpired());  // nothing left to stand for
}

TEST(MultiPropertyTest, ReadOnlySourcesAreSkippedAndAReadOnlyRowWritesNothing)
{
    UndoJournal journal;
    Cell a{1}, b{2}, c{3};
    PropertyPtr pa = cellProperty(a, &journal), pb = cellProperty(b, &journal), pc = cellProperty(c, &journal);
    PropertyPtr row = combine({pa, pb, pc});
    // Locks one source and not the row: the edit goes on to the others and still makes one step.
    dynamic_cast<MultiUndoRealBase&>(*pb).setReadOnly(true);
    EXPECT_TRUE(pb->isReadOnly());
    multiOf(row).assign(5);
    EXPECT_EQ(a.value, 5);
    EXPECT_EQ(b.value, 2);
    EXPECT_EQ(c.value, 5);
    EXPECT_EQ(journal.steps.size(), 1u);

    // Now the row itself is locked. Typed text and setValue() are both ignored, and the journal
    // keeps the one step it had.
    multiOf(row).setReadOnly(true);
    EXPECT_TRUE(row->isReadOnly());
    EXPECT_FALSE(row->isEditable());
    row->setStringValue(u"6");
    multiOf(row).setValue(6);
    EXPECT_EQ(a.value, 5);
    EXPECT_EQ(c.value, 5);
    EXPECT_EQ(journal.steps.size(), 1u);
}

TEST(MultiPropertyTest, ASourceThatRefusesIsReportedOnceAndTheOthersAreWritten)
{
    UndoJournal journal;
    Cell a{1}, b{2}, c{3};
    b.refuse = true;
    PropertyPtr row = combine({cellProperty(a, &journal), cellProperty(b, &journal), cellProperty(c, &journal)});
    ReportedErrors errors;
    // The exception from b must not end the edit: it is reported, c is still written, and the
    // scope is closed so that the two completed writes can be undone together.
    row->setStringValue(u"4");
    EXPECT_EQ(a.value, 4);
    EXPECT_EQ(b.value, 2);
    EXPECT_EQ(c.value, 4);
    EXPECT_EQ(errors.texts, std::vector<std::string>{"The value is refused."});
    ASSERT_EQ(journal.steps.size(), 1u);
    // a and c recorded one undo each; b threw before it reached the journal.
    EXPECT_EQ(journal.steps.front().undos.size(), 2u);
    journal.undo();
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(c.value, 3);
}

// A later source without a document would stop the write half way: the row
// refuses before it writes any.
TEST(MultiPropertyTest, ASourceWithoutADocumentStopsTheWriteBeforeAnythingIsWritten)
{
    UndoJournal journal;
    Cell a{1}, b{2}, c{3};
    // The source without a journal is the second, so a row that checked each one just before
    // writing it would already have changed a.
    PropertyPtr row = combine({cellProperty(a, &journal), cellProperty(b, nullptr), cellProperty(c, &journal)});
    ReportedErrors errors;
    row->setStringValue(u"4");
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(b.value, 2);
    EXPECT_EQ(c.value, 3);
    EXPECT_EQ(errors.texts, std::vector<std::string>{"No setup object for undo scope."});
    EXPECT_TRUE(journal.steps.empty());
    // No scope may stay open after the refusal, or the next edit would never be filed as a step.
    EXPECT_EQ(journal.depth(), 0);

    // The row's own document is missing: refused before anything, too.
    Cell d{1}, e{2};
    PropertyPtr orphan = combine({cellProperty(d, nullptr), cellProperty(e, &journal)});
    // Now the first source lacks the journal, and the row takes its own from there. This error
    // reaches the caller as an exception instead of going to the message handler.
    EXPECT_THROW(orphan->setStringValue(u"4"), zarn::InternalException);
    EXPECT_EQ(d.value, 1);
    EXPECT_EQ(e.value, 2);
}

TEST(MultiPropertyTest, LabelBoundsAndDecimalsAreTheFirstSources)
{
    UndoJournal journal;
    // The two policies would round 3.456 differently, to 3.46 and to 3. Both cells end at 3.46, so
    // the first policy is applied to each.
    zarn::RealPropertyPolicy two, none;
    two.maxDecimals = 2;
    none.maxDecimals = 0;
    Cell a{1.5}, b{2.5};
    PropertyPtr first = cellProperty(a, &journal, nullptr, two, "first");
    PropertyPtr second = cellProperty(b, &journal, nullptr, none, "second");
    PropertyPtr row = combine({first, second});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name(), u"first");
    EXPECT_EQ(row->label(), u"first");
    EXPECT_EQ(multiOf(row).policy().maxDecimals, 2);
    row->setStringValue(u"3.456");  // rounded with the first one's decimals
    EXPECT_DOUBLE_EQ(a.value, 3.46);
    EXPECT_DOUBLE_EQ(b.value, 3.46);
    EXPECT_EQ(zarn::toUtf8(row->stringValue()), "3.46");
}

TEST(MultiPropertyTest, EqualsComparesTheFirstSourcesValue)
{
    UndoJournal journal;
    Cell a{4}, b{5}, c{4};
    PropertyPtr row = combine({cellProperty(a, &journal), cellProperty(b, &journal)});
    PropertyPtr alike = cellProperty(c, &journal);
    // The row's sources hold 4 and 5, yet it equals a property holding 4, from either side.
    EXPECT_TRUE(row->hasSameValue(*alike));
    EXPECT_TRUE(alike->hasSameValue(*row));
    // 5 is the second source's value, which does not count in the comparison.
    c.value = 5;
    EXPECT_FALSE(row->hasSameValue(*alike));
}

TEST(MultiPropertyTest, AnArchiveHoldsTheFirstValueAndReadingOneWritesEverySource)
{
    UndoJournal journal;
    Cell a{10}, b{20}, c{30};
    PropertyPtr row = combine({cellProperty(a, &journal), cellProperty(b, &journal)});
    const std::string written = proptest::archivedProperty(*row);
    EXPECT_NE(written.find("10"), std::string::npos) << written;
    // The second source's value must be absent: an archive has room for one value, not for the
    // disagreement.
    EXPECT_EQ(written.find("20"), std::string::npos) << written;

    PropertyPtr thirty = cellProperty(c, &journal);
    // Reading acts like an edit of the row: each differing source gets the 30, and the journal
    // gets a single step.
    ASSERT_TRUE(proptest::readArchivedProperty(*row, proptest::archivedProperty(*thirty)));
    EXPECT_EQ(a.value, 30);
    EXPECT_EQ(b.value, 30);
    EXPECT_EQ(journal.steps.size(), 1u);
}

// Policies whose data give a value its meaning combine only when they agree.
struct KindPolicy : proptest::IntPolicy {
    unsigned kind = 1024;
    // Looks at the kind alone, and gives the same answer whichever policy is asked.
    bool combinesWith(const KindPolicy& other) const { return kind == other.kind; }
};
using KindBase = zarn::PropertyBase2<zarn::IntToType<1>, int, KindPolicy>;

TEST(MultiPropertyTest, PoliciesThatDisagreeOnTheKindDoNotCombine)
{
    int a = 1, b = 2, c = 3;
    KindPolicy numeric, text;
    text.kind = 2048;
    // Type and description are alike in all three, so the refusals below come from the kind, 1024
    // against 2048.
    PropertyPtr pa = proptest::over<KindBase, int>(a, info("gauge/input"), numeric);
    PropertyPtr pb = proptest::over<KindBase, int>(b, info("gauge/input"), numeric);
    PropertyPtr pc = proptest::over<KindBase, int>(c, info("gauge/input"), text);
    EXPECT_TRUE(combine({pa, pb}));
    EXPECT_FALSE(combine({pa, pc}));
    EXPECT_FALSE(combine({pc, pa}));
}

TEST(MultiPropertyTest, DestroyingTheRowReleasesEverySourceOnce)
{
    UndoJournal journal;
    Cell a{1};
    PropertyPtr pa = cellProperty(a, &journal);
    // Watches without owning: it turns null when the property is destroyed and does not keep it
    // alive.
    zarn::GuardedPtr<Property> watch(pa.get());
    {
        PropertyPtr row = combine({pa, pa});
        // Gives up the test's own reference, which leaves the row as the only owner.
        pa.reset();
        EXPECT_TRUE(watch);  // the row holds it, twice
    }
    // Both entries have been released with the row; a reference left over would keep the property
    // alive and the watch set.
    EXPECT_FALSE(watch);
}

} // namespace
