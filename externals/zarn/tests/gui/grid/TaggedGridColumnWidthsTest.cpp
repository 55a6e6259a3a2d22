/*
 * Checks that column widths are saved under each column's tag and come back to the column with
 * that tag, wherever it now stands. TaggedTable hands out the tags through its header values, a
 * ModelGrid shows the table and holds the widths, and the settings text carries them from one
 * table to the next. The model is set before widths are set or applied, since both work on its
 * columns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/frame.h>

#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/grid/TaggedGridColumnWidths.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/value/ArchiveXmlDoc.h"

#include "zarn/testing/TableModel.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// Columns tagged by the list given; -1 leaves a column untagged.
class TaggedTable : public test::TableModel {
public:
    // One row of zeros, as wide as the tag list. The base is initialised before tags_, so the size
    // is read before the list is moved away.
    explicit TaggedTable(std::vector<int> tags)
        : TableModel(static_cast<int>(tags.size()), {Row(tags.size(), 0)}), tags_(std::move(tags))
    {
    }
    Variant columnHeaderValue(const ModelIndex& index, int role) const override
    {
        const int column = index.signedColumn();
        // The tag travels under the alignment role. The range is tested before tags_ is indexed,
        // and a null value means untagged.
        if (role != kAlignmentRole || column < 0 || column >= static_cast<int>(tags_.size()) || tags_[column] < 0)
            return Variant::null();
        return Variant(tags_[static_cast<std::size_t>(column)]);
    }

private:
    std::vector<int> tags_;
};

class TaggedGridColumnWidthsTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        MessageDelegateServer::instance().setDispatcher(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "widths");
        grid_ = new ModelGrid(frame_);
        grid_->SetSize(0, 0, 600, 200);
    }
    void TearDown() override
    {
        frame_->Destroy();
        wxYield();
        MessageDelegateServer::instance().manualDispatcher().pump();
    }
    static String emptyDocument()
    {
        ArchiveXmlDoc archive(archiveflags::kWrite);
        return archive.toString();
    }

    wxFrame* frame_ = nullptr;
    ModelGrid* grid_ = nullptr;
};

} // namespace

TEST_F(TaggedGridColumnWidthsTest, UntaggedColumnsWriteNoSection)
{
    TaggedTable table({-1, -1});
    grid_->setModel(&table);
    EXPECT_EQ(TaggedGridColumnWidths::settingsText(*grid_), emptyDocument());
}

TEST_F(TaggedGridColumnWidthsTest, WidthsFollowTheirTagsAcrossReorderedColumns)
{
    // Entries are sorted by tag, so 3:80 comes before 7:120; the untagged third column and its 60
    // are left out.
    TaggedTable before({7, 3, -1});
    grid_->setModel(&before);
    grid_->setColWidth(0, 120);
    grid_->setColWidth(1, 80);
    grid_->setColWidth(2, 60);
    auto setting = TaggedGridColumnWidths::settings(u"grid", *grid_);
    const String text = setting->currentValue().toString();
    EXPECT_NE(toUtf8(text).find("<w>3:80,7:120</w>"), std::string::npos) << toUtf8(text);

    // The next version shows the columns the other way round, one more in front.
    TaggedTable after({5, 3, 7});
    grid_->setModel(&after);
    for (int i = 0; i < 3; ++i)
        grid_->setColWidth(i, 100);
    // The same setting object works on the grid as it is now: tag 3 is in column 1 and gets 80,
    // tag 7 is in column 2 and gets 120.
    setting->apply(Variant(text));
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(0), 100.0f) << "no width kept for tag 5";
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(1), 80.0f);
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(2), 120.0f);
}

TEST_F(TaggedGridColumnWidthsTest, BadEntriesAreSkippedAndTheMinimumHolds)
{
    TaggedTable table({1, 2, 3});
    grid_->setModel(&table);
    for (int i = 0; i < 3; ++i)
        grid_->setColWidth(i, 100);
    // Tag 1 has no width, 3 is below the minimum for tag 2, tag 9 has no column and x is no
    // number. Only 3:150.5 is an ordinary entry.
    const String text = u"<?xml version=\"1.0\"?><tagged_cols><total>300</total>"
                        u"<w>1,2:3,3:150.5,9:40,x:50</w></tagged_cols>";
    TaggedGridColumnWidths::applySettingsText(*grid_, text);
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(0), 100.0f) << "an entry without ':' is skipped";
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(1), grid_->columnAxis().minSize()) << "below the minimum";
    EXPECT_NEAR(grid_->columnAxis().itemSize(2), 150.5f, 0.5f);
    const float kept = grid_->columnAxis().itemSize(2);

    TaggedGridColumnWidths::applySettingsText(*grid_, u"<not xml");
    EXPECT_FLOAT_EQ(grid_->columnAxis().itemSize(2), kept) << "a damaged text changes nothing";
}
