// The library model: rows of its source, duplicates of a page picture and the
// folding of change notifications while the cache delivers a batch.
#include <screens/library/ScreenLibraryModel.h>

#include "FakeLibrarySource.h"
#include "zarn/testing/ModelSignalRecorder.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ScreenLibraryModelTest : public zarn::test::WxAppTest<> {};

// With the default null context the source belongs to no cache context, so its signals are never
// folded into batches. Tests about batches pass a FakeCacheContext and drive it with deliver().
std::shared_ptr<FakeLibrarySource> sourceOf(int count, zarn::gui::wx::CacheContext* context = nullptr)
{
    return numberedLibrarySource(count, context);
}

TEST_F(ScreenLibraryModelTest, WithoutSourceHasNoRowsOneColumnAndTheScreenHeader)
{
    ScreenLibraryModel model;
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(zarn::ModelIndex::invalid()), 1);
    EXPECT_EQ(model.columnHeaderText(0, zarn::ModelIndex::invalid()), u"Screen");
    EXPECT_FALSE(model.item(0));
    EXPECT_EQ(model.pageEntry(0), ScreenLibraryPageEntry());
    wxBitmap bitmap;
    EXPECT_FALSE(model.thumbnail(0, bitmap, wxSize(10, 10)));

    // An empty pointer stands for no source too.
    model.setSource(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    // The model still has a source object after being given an empty pointer, so callers can use
    // source() without a null check.
    ASSERT_TRUE(model.source());
}

TEST_F(ScreenLibraryModelTest, TextsByRoleAndColumn)
{
    ScreenLibraryModel model(sourceOf(2));
    struct Case {
        int row, column, role;
        const char16_t* text;
    };
    // The source holds two items. Display text exists in column 0 only, while the tooltip belongs
    // to the row and is the same in column 1. An unhandled role and the out-of-range rows 2 and -1
    // give an empty text.
    const Case cases[] = {
        {0, 0, zarn::kDisplayRole, u"Page 1"},   {1, 0, zarn::kDisplayRole, u"Page 2"},
        {1, 0, zarn::kToolTipRole, u"tip of Page 2"}, {0, 1, zarn::kToolTipRole, u"tip of Page 1"},
        {0, 1, zarn::kDisplayRole, u""},         {0, 0, zarn::kEditRole, u""},
        {2, 0, zarn::kDisplayRole, u""},         {-1, 0, zarn::kToolTipRole, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model.text(zarn::ModelIndex(c.row, c.column), c.role), zarn::String(c.text))
            << c.row << "," << c.column << " role " << c.role;
    EXPECT_FALSE(model.setValue(zarn::ModelIndex(0, 0), zarn::kDisplayRole, zarn::Variant()));
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(ScreenLibraryModelTest, SetSourceResetsAndFollowsTheNewSourceOnly)
{
    auto first = sourceOf(3);
    auto second = sourceOf(1);
    ScreenLibraryModel model(first);
    zarn::test::ModelSignalRecorder recorder(model);
    model.setSource(second);
    // take() also empties the record, so each later check sees only what was emitted since the
    // previous one.
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"aboutToReset", "reset", "selection()"}));
    EXPECT_EQ(model.rowCount(), 1);

    // The test still holds the old source, so its signals stay live. Unless setSource()
    // disconnects from it, a late change there would be reported against the rows of the new
    // source.
    first->rowChanged.emit(0);
    first->reset.emit();
    EXPECT_TRUE(recorder.take().empty());
    second->rowChanged.emit(0);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"selection(0:0)"}));
}

TEST_F(ScreenLibraryModelTest, DuplicatesAreOwnedByTheLowerRowUntilItLeaves)
{
    auto source = sourceOf(3);
    source->items[0]->entry.image_hash = "same";
    source->items[2]->entry.image_hash = "same";
    ScreenLibraryModel model(source);
    // Rows are registered from the top, so row 0 claims "same" first and row 2 finds the hash
    // taken.
    model.registerAllImageHashes();
    EXPECT_FALSE(model.isDuplicate(*source->items[0]));
    EXPECT_FALSE(model.isDuplicate(*source->items[1])) << "no hash, never a duplicate";
    EXPECT_TRUE(model.isDuplicate(*source->items[2]));

    // The owner leaves a reloaded source: the other picture becomes the owner,
    // also while the item that left lives on elsewhere (a selection holds it).
    const auto left = source->items.front();
    source->items.erase(source->items.begin());
    source->load();
    EXPECT_FALSE(model.isDuplicate(*source->items[1]));
    // The test's own pointer keeps the departed item alive. Ownership must therefore depend on the
    // item still being in the source, not merely on its being alive.
    EXPECT_TRUE(model.isDuplicate(*left));
    model.registerAllImageHashes();
    EXPECT_FALSE(model.isDuplicate(*source->items[1]));
}

TEST_F(ScreenLibraryModelTest, AnUnregisteredHashRegistersItsFirstAsker)
{
    auto source = sourceOf(2);
    source->items[0]->entry.image_hash = "h";
    source->items[1]->entry.image_hash = "h";
    ScreenLibraryModel model(source);
    // Asking has a side effect: nobody owns "h" yet, so row 1 becomes its owner and is told it is
    // no duplicate.
    EXPECT_FALSE(model.isDuplicate(*source->items[1]));
    model.registerAllImageHashes();
    EXPECT_FALSE(model.isDuplicate(*source->items[1])) << "a live owner is never replaced";
    EXPECT_TRUE(model.isDuplicate(*source->items[0]));
}

TEST_F(ScreenLibraryModelTest, ChangesDuringABatchAreFolded)
{
    struct Case {
        const char* name;
        std::vector<int> rows;
        bool reset;
        std::vector<std::string> expected;
    };
    // The expected signals are those sent when the batch ends. Rows 5, 2, 5 become 2 then 5, each
    // once, and a reset makes the row signals needless because it covers every row.
    const Case cases[] = {
        {"repeats folded, ascending", {5, 2, 5}, false, {"selection(2:0)", "selection(5:0)"}},
        {"a reset replaces the rows", {5, 2}, true, {"aboutToReset", "reset", "selection()"}},
        {"only a reset", {}, true, {"aboutToReset", "reset", "selection()"}},
        {"nothing", {}, false, {}},
    };
    for (const Case& c : cases) {
        FakeCacheContext context;
        auto source = sourceOf(6, &context);
        ScreenLibraryModel model(source);
        zarn::test::ModelSignalRecorder recorder(model);
        std::vector<std::string> during;
        context.deliver([&] {
            for (int row : c.rows)
                source->rowChanged.emit(row);
            if (c.reset)
                source->reset.emit();
            // Taken while the batch still runs, so a signal that slips out early lands here and
            // not among those of the batch end.
            during = recorder.take();
        });
        EXPECT_TRUE(during.empty()) << c.name;
        EXPECT_EQ(recorder.take(), c.expected) << c.name;
        // Outside a batch every change goes out at once.
        source->rowChanged.emit(3);
        EXPECT_EQ(recorder.take(), (std::vector<std::string>{"selection(3:0)"})) << c.name;
    }
}

TEST_F(ScreenLibraryModelTest, ABatchEndRegistersThePictures)
{
    FakeCacheContext context;
    auto source = sourceOf(2, &context);
    source->items[0]->entry.image_hash = "p";
    source->items[1]->entry.image_hash = "p";
    ScreenLibraryModel model(source);
    // An empty batch is enough, because the end of it registers the hashes in row order. Without
    // that, the question below would make row 1 the owner of "p" and the answer would be false.
    context.deliver([] {});
    EXPECT_TRUE(model.isDuplicate(*source->items[1]));
}

TEST_F(ScreenLibraryModelTest, LeavesTheCacheContextWhenTheSourceChangesOrTheModelDies)
{
    FakeCacheContext context;
    auto source = sourceOf(2, &context);
    {
        // This model dies before the batch is delivered. A context that still listed it would call
        // into a destroyed object.
        ScreenLibraryModel dying(source);
    }
    ScreenLibraryModel model(source);
    model.setSource(sourceOf(1));
    // Attached after setSource(), so the reset of the source change is not recorded and the record
    // stays empty unless the old batch gets through.
    zarn::test::ModelSignalRecorder recorder(model);
    // Neither the dead model nor the one that moved on hears the batch.
    context.deliver([&] { source->rowChanged.emit(1); });
    EXPECT_TRUE(recorder.take().empty());
}

TEST_F(ScreenLibraryModelTest, ThumbnailAsksTheRowsItemAtTheSize)
{
    auto source = sourceOf(2);
    source->items[1]->ready = false;
    ScreenLibraryModel model(source);
    wxBitmap bitmap;
    EXPECT_TRUE(model.thumbnail(0, bitmap, wxSize(30, 20)));
    EXPECT_EQ(bitmap.GetSize(), wxSize(30, 20));
    // An item that is not ready yields no bitmap, yet it still receives the requested size, as the
    // next check shows.
    EXPECT_FALSE(model.thumbnail(1, bitmap, wxSize(30, 20)));
    EXPECT_EQ(source->items[1]->lastThumbnailSize, wxSize(30, 20));
}

} // namespace
