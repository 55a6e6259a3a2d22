// Preview rows over a real setup: rows mirror the page ids, change reports
// come at once and coalesced from the event loop, thumbnails per height.
#include "ScreenTestDocument.h"

#include <screens/pages/ScreenPreviewModel.h>

#include "zarn/thread/MessageDelegateServer.h"

#include <vector>

using namespace screentest;

namespace {

class ScreenPreviewModelTest : public ScreenDocumentTest {
protected:
    void SetUp() override
    {
        ScreenDocumentTest::SetUp();
        // The delegate server is one shared instance, so reports left pending by another test
        // would otherwise be counted by pump().
        zarn::MessageDelegateServer::instance().clearPending();
    }
    void TearDown() override
    {
        // previews outlives this method as a member of the fixture, so it lets go of the setup
        // before the base class closes it; what is still pending is dropped after that.
        previews.setSetup(nullptr);
        zarn::MessageDelegateServer::instance().clearPending();
        ScreenDocumentTest::TearDown();
    }
    std::vector<uint16_t> rowIds() const
    {
        std::vector<uint16_t> ids;
        for (int row = 0; row < previews.rowCount(); ++row)
            ids.push_back(previews.item(row)->pageId);
        return ids;
    }
    void rename(uint16_t id, const char16_t* name)
    {
        SetupUndoScope scope(*model, u"Rename");
        page(id).setName(name);
    }
    static size_t pump() { return zarn::MessageDelegateServer::instance().manualDispatcher().pump(); }

    ScreenPreviewModel previews;
};

TEST_F(ScreenPreviewModelTest, RowsFollowThePageIdsWithTheirTitles)
{
    open(8);
    previews.setSetup(model);
    EXPECT_EQ(rowIds(), screen->pageIds());
    // Row 4 is page 5, because page 0 has no row and the rows start at page 1; in the same way
    // page 253 follows page 6 as row 6.
    EXPECT_EQ(zarn::toUtf8(previews.title(*previews.item(4))), "Alarm Screen");
    EXPECT_EQ(zarn::toUtf8(previews.text(previews.index(0, 0, zarn::ModelIndex::invalid()), zarn::kDisplayRole)),
              "Screen 1");
    EXPECT_EQ(previews.rowOfPage(253), 6u);
    EXPECT_EQ(previews.rowOfPage(0), ScreenPreviewModel::kNoRow);
    previews.setSetup(nullptr);
    EXPECT_EQ(previews.rowCount(), 0);
}

TEST_F(ScreenPreviewModelTest, APageAtTheEndAddsOneRowAndOneInTheMiddleRebuildsThem)
{
    open(8);
    previews.setSetup(model);
    const ScreenPreviewPtr first = previews.item(0);
    // Id 300 sorts after 253, so one row is added and the first row object stays. Id 7 falls
    // between 6 and 253, and then the rows are made anew, which the changed first row shows.
    screen->createPage(300);
    EXPECT_EQ(rowIds().back(), 300);
    EXPECT_EQ(previews.item(0), first);
    screen->createPage(7);
    EXPECT_EQ(rowIds(), screen->pageIds());
    EXPECT_NE(previews.item(0), first);
}

// The rows of pages removed at the end of the list stayed.
TEST_F(ScreenPreviewModelTest, RowsOfPagesRemovedAtTheEndGo)
{
    open(8);
    previews.setSetup(model);
    screen->createPage(300);
    screen->createPage(301);
    ASSERT_EQ(rowIds().back(), 301);
    // One undo per created page, the newer 301 first.
    history.undo();
    history.undo();
    EXPECT_EQ(rowIds(), screen->pageIds());
    EXPECT_EQ(previews.rowOfPage(301), ScreenPreviewModel::kNoRow);
}

TEST_F(ScreenPreviewModelTest, TwoChangesBeforeTheEventLoopGiveOneDeferredReport)
{
    open(2);
    previews.setSetup(model);
    std::vector<int> reports;
    previews.rowChanged.connect([&](int row) { reports.push_back(row); });
    rename(3, u"A");
    rename(3, u"B");
    rename(5, u"C");
    EXPECT_EQ(reports, (std::vector<int>{2, 2, 4}));
    // The three changes wait in one delegate, which reports rows 2 and 4 once each although row 2
    // changed twice.
    EXPECT_EQ(pump(), 1u);
    EXPECT_EQ(reports, (std::vector<int>{2, 2, 4, 2, 4}));
    EXPECT_EQ(pump(), 0u);
}

TEST_F(ScreenPreviewModelTest, AThumbnailIsMadeAgainOnlyForANewRevisionOrHeight)
{
    open(8);
    previews.setSetup(model);
    ScreenPreview& preview = *previews.item(2);
    previews.updatePicture(preview, 71);
    ASSERT_EQ(preview.picture.height(), 71);
    // 800 by 480 keeps its shape.
    EXPECT_EQ(preview.picture.width(), 118);
    EXPECT_EQ(preview.revision, page(3).revision());
    // The address of the pixels serves as a mark: if it stays the same, the second call reused the
    // picture.
    const uint8_t* made = preview.picture.pixels();
    previews.updatePicture(preview, 71);
    EXPECT_EQ(preview.picture.pixels(), made);

    {
        SetupUndoScope scope(*model, u"Colour");
        page(3).setScreenColour(zarn::Rgba{0, 0, 255, 255});
    }
    previews.updatePicture(preview, 71);
    EXPECT_EQ(preview.revision, page(3).revision());
    EXPECT_EQ(preview.picture.pixel(1, 1), (zarn::Rgba{0, 0, 255, 255}));
    previews.updatePicture(preview, 40);
    EXPECT_EQ(preview.picture.height(), 40);
    EXPECT_EQ(preview.picture.width(), 67);
}

} // namespace
