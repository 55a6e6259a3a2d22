#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/BrowseHistory.h"
#include "zarn/testing/TestSupport.h"

using vantic::files::BrowseHistory;
using zarn::ShellPath;

namespace {

class BrowseHistoryTest : public ::testing::Test {
protected:
    BrowseHistoryTest()
    {
        for (const char* name : {"a", "b", "c", "d"})
            folder_.put(std::string(name) + "/x");
    }
    ShellPath at(const char* name) const { return ShellPath(folder_.at(name)); }
    // The entries' folder names, the current one in brackets.
    static std::string shape(const BrowseHistory& history)
    {
        std::string text;
        for (size_t i = 0; i < history.entries().size(); ++i) {
            const std::string name = zarn::toUtf8(history.entries()[i].displayName());
            text += static_cast<int>(i) == history.index() ? "[" + name + "]" : name;
        }
        return text;
    }

    zarn::test::TempDir folder_{"vantic-history"};
};

TEST_F(BrowseHistoryTest, PushesBacksAndForwards)
{
    // Each step: an operation on the history, the name it returned ("" for
    // an empty path), and the history's shape after it.
    enum Op { Push, Back, Forward };
    const struct {
        Op op;
        const char* folder;
        const char* returned;
        const char* shape;
        bool canGoForward;
    } steps[] = {
        {Back, nullptr, "", "", false},       // empty: nothing to go back to
        {Forward, nullptr, "", "", false},
        {Push, nullptr, "", "", false},       // an empty path is ignored
        {Push, "a", "", "[a]", false},
        {Push, "a", "", "[a]", false},        // the folder shown already
        {Back, nullptr, "", "[a]", false},    // at the start
        {Push, "b", "", "a[b]", false},
        {Push, "c", "", "ab[c]", false},
        {Forward, nullptr, "", "ab[c]", false},  // at the end
        {Back, nullptr, "b", "a[b]c", true},
        {Back, nullptr, "a", "[a]bc", true},
        {Push, "a", "", "[a]bc", true},       // going back pushes it again: no change
        {Forward, nullptr, "b", "a[b]c", true},
        {Push, nullptr, "", "a[b]c", true},
        {Push, "d", "", "ab[d]", false},      // somewhere new drops the forward part
        {Back, nullptr, "b", "a[b]d", true},
    };
    BrowseHistory history;
    int i = 0;
    for (const auto& step : steps) {
        ShellPath returned;
        switch (step.op) {
        case Push:
            history.push(step.folder != nullptr ? at(step.folder) : ShellPath());
            break;
        case Back:
            returned = history.back();
            break;
        case Forward:
            returned = history.forward();
            break;
        }
        EXPECT_EQ(returned.isEmpty(), std::string(step.returned).empty()) << "step " << i;
        if (!returned.isEmpty()) {
            EXPECT_EQ(zarn::toUtf8(returned.displayName()), step.returned) << "step " << i;
        }
        EXPECT_EQ(shape(history), step.shape) << "step " << i;
        EXPECT_EQ(history.canGoForward(), step.canGoForward) << "step " << i;
        EXPECT_EQ(history.canGoBack(), history.index() > 0) << "step " << i;
        ++i;
    }
}

TEST_F(BrowseHistoryTest, AnEmptyHistoryHasNoPlace)
{
    BrowseHistory history;
    EXPECT_EQ(history.index(), -1);
    EXPECT_FALSE(history.canGoBack());
    EXPECT_FALSE(history.canGoForward());
    history.push(at("a"));
    EXPECT_EQ(history.index(), 0);
    EXPECT_FALSE(history.canGoForward());
}

} // namespace
