#include "qmr/grammar/MathConstant.h"
#include "qmr/grammar/MathFunctionTable.h"

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace qmr {
namespace {

TEST(MathFunctionTableTest, EveryCallGivesTheSameList)
{
    const MathFunctionList* first = &mathFunctionTable();
    EXPECT_EQ(&mathFunctionTable(), first);
    // No function is registered yet.
    EXPECT_TRUE(first->empty());
}

TEST(MathFunctionTableTest, TwoThreadsAtOnceGetTheSameList)
{
    const MathFunctionList* seen[2] = {};
    std::latch start(2);
    std::thread a([&] {
        start.arrive_and_wait();
        seen[0] = &mathFunctionTable();
    });
    std::thread b([&] {
        start.arrive_and_wait();
        seen[1] = &mathFunctionTable();
    });
    a.join();
    b.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0], &mathFunctionTable());
}

std::atomic<int> tableBuilds{0};
std::latch* tableBuildEntered = nullptr;
std::latch* tableBuildRelease = nullptr;

void countingTableBuilder(MathFunctionList& list)
{
    ++tableBuilds;
    tableBuildEntered->count_down();
    tableBuildRelease->wait();
    list.push_back(zarn::RCPtrConst<MathFunction>(new MathFunction(u"f", 1, u"f(x)", {}, 0)));
}

TEST(MathFunctionTableTest, ACallerDuringTheBuildWaitsForItAndItIsBuiltOnce)
{
    tableBuilds = 0;
    std::latch entered(1);
    std::latch release(1);
    tableBuildEntered = &entered;
    tableBuildRelease = &release;
    OnceBuiltFunctionList table(&countingTableBuilder);

    const MathFunctionList* seen[2] = {};
    std::thread builder([&] { seen[0] = &table.get(); });
    entered.wait();
    std::thread waiter([&] {
        seen[1] = &table.get();
        // Whenever it got in, it returns only once the build is done.
        EXPECT_EQ(seen[1]->size(), 1u);
    });
    release.count_down();
    builder.join();
    waiter.join();

    EXPECT_EQ(tableBuilds.load(), 1);
    EXPECT_EQ(seen[0], seen[1]);
    ASSERT_EQ(seen[0]->size(), 1u);
    EXPECT_EQ((*seen[0])[0]->name, zarn::String(u"f"));
    EXPECT_EQ(&table.get(), seen[0]);
    EXPECT_EQ(tableBuilds.load(), 1);
}

int failingBuilds = 0;

void failingOnceTableBuilder(MathFunctionList& list)
{
    list.push_back(zarn::RCPtrConst<MathFunction>(new MathFunction(u"g", 0, u"g()", {}, 0)));
    if (++failingBuilds == 1)
        throw std::runtime_error("no memory");
}

TEST(MathFunctionTableTest, ABuildThatThrowsIsTriedAgain)
{
    failingBuilds = 0;
    OnceBuiltFunctionList table(&failingOnceTableBuilder);
    EXPECT_THROW(table.get(), std::runtime_error);
    const MathFunctionList& list = table.get();
    EXPECT_EQ(failingBuilds, 2);
    // Nothing of the failed build is kept.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(&table.get(), &list);
    EXPECT_EQ(failingBuilds, 2);
}

TEST(MathConstantTableTest, NamesMatchWholeAndTheFirstOfTwoWins)
{
    const auto constants = OpaliteMath::builtinConstants();
    ASSERT_EQ(constants.size(), 5u);
    const char16_t* names[] = {u"PI", u"PHI", u"E", u"true", u"false"};
    for (size_t n = 0; n < constants.size(); ++n) {
        EXPECT_EQ(constants[n].name, zarn::String(names[n]));
        EXPECT_TRUE(constants[n].text.empty());
    }
    EXPECT_EQ(constants[1].kind, MathOp::Real);
    EXPECT_DOUBLE_EQ(constants[1].realValue(), 1.618033988749895);
    EXPECT_DOUBLE_EQ(constants[2].realValue(), 2.718281828459045);
    EXPECT_EQ(constants[4].kind, MathOp::Integer);
    EXPECT_EQ(constants[4].intValue(), 0);

    for (const char16_t* name : {u"P", u"PIE", u"Pi", u"e", u"True", u" PI"})
        EXPECT_EQ(OpaliteMath::findBuiltinConstant(name), nullptr) << zarn::toUtf8(zarn::String(name));
    EXPECT_EQ(OpaliteMath::findBuiltinConstant(u"E"), &constants[2]);

    const MathConstant list[] = {MathConstant::integer(u"k", 1), MathConstant::integer(u"k", 2)};
    EXPECT_EQ(OpaliteMath::findConstant(list, list + 2, u"k"), &list[0]);
    EXPECT_EQ(OpaliteMath::findConstant(list, list, u"k"), nullptr);

    zarn::String text(u"x ");
    OpaliteMath::constantNamesText(list, list + 2, text);
    EXPECT_EQ(text, zarn::String(u"x k k "));
    OpaliteMath::constantNamesText(list, list, text);
    EXPECT_EQ(text, zarn::String(u"x k k "));

    std::vector<MathConstant> empty;
    OpaliteMath::fillSetupConstants(empty);
    ASSERT_EQ(empty.size(), 5u);
    EXPECT_EQ(empty[0].name, zarn::String(u"PI"));
    EXPECT_EQ(empty[4].intValue(), 0);
}

} // namespace
} // namespace qmr
