#include "zarn/model/StandardItemModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zarn::ModelIndex;
using zarn::String;

namespace {

class TracedItem : public zarn::StandardModelItem {
public:
    TracedItem(std::vector<std::string>* log, std::string name)
        : StandardModelItem(zarn::String(name)), log_(log), name_(std::move(name))
    {
    }
    ~TracedItem() override { log_->push_back(name_); }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

} // namespace

TEST(StandardItemModelTest, ClearReleasesFromTheBack)
{
    std::vector<std::string> destroyed;
    zarn::StandardItemModel model;
    std::vector<std::pair<int, int>> removed;
    int rowsAtSignal = -1;
    model.rowsRemoved.connect([&](const ModelIndex& parent, int first, int last) {
        EXPECT_TRUE(parent.isRoot());
        removed.push_back({first, last});
        rowsAtSignal = model.rowCount();
    });

    model.clear();
    EXPECT_TRUE(removed.empty());

    zarn::RCPtr<zarn::StandardModelItem> kept(new TracedItem(&destroyed, "b"));
    model.appendRow(zarn::RCPtr<zarn::StandardModelItem>(new TracedItem(&destroyed, "a")));
    model.appendRow(kept);
    model.appendRow(zarn::RCPtr<zarn::StandardModelItem>(new TracedItem(&destroyed, "c")));
    EXPECT_EQ(model.text(ModelIndex(1, 0), 5), u"b");

    model.clear();
    // "b" is still held elsewhere and survives.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(removed, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(rowsAtSignal, 0);
    EXPECT_EQ(kept->referenceCount(), 1);
}
