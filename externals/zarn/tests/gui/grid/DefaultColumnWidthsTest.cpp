// First column widths from column declarations: samples measured with four
// spaces, fixed widths, and a column with neither refused before anything is
// applied.
#include "zarn/gui/wx/grid/DefaultColumnWidths.h"

#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/frame.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/model/VectorModel.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

struct Item {
    String text;
};
using Traits = ModelTraits<Item>;
using Column = FieldTraitsColumn<Item>;

// An empty sample leaves the width to decide, and -1 stands for no fixed width, so column(u"", -1)
// is the declaration with neither.
Column column(const char16_t* sample, int width)
{
    Column c(u"Header");
    c.widthSample = String(sample);
    c.defaultWidth = width;
    return c;
}

class DefaultColumnWidthsTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        // No dispatcher is installed, so TearDown pumps the manual dispatcher itself.
        zarn::MessageDelegateServer::instance().setDispatcher(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "widths");
        grid_ = new ModelGrid(frame_);
    }
    void TearDown() override
    {
        // Destroy only schedules a top-level frame for deletion. The yield lets pending events run
        // first, and the pump then delivers messages still queued.
        frame_->Destroy();
        wxYield();
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    }

    // Measures with the grid's own font, so expected widths come from the same source as the real
    // ones and hold on platforms whose fonts differ.
    int textWidth(const String& text) const
    {
        wxClientDC dc(grid_);
        dc.SetFont(grid_->GetFont());
        return dc.GetTextExtent(toWx(text)).GetWidth();
    }
    std::vector<float> widths(int count) const
    {
        std::vector<float> out;
        for (int i = 0; i < count; ++i)
            out.push_back(grid_->columnAxis().itemSize(i));
        return out;
    }

    wxFrame* frame_ = nullptr;
    ModelGrid* grid_ = nullptr;
};

} // namespace

TEST_F(DefaultColumnWidthsTest, AColumnFromAHeaderTextStartsEmpty)
{
    const Column c(u"Name");
    EXPECT_EQ(c.headerText, String(u"Name"));
    EXPECT_TRUE(c.headerToolTip.empty());
    EXPECT_TRUE(c.widthSample.empty());
    EXPECT_EQ(c.defaultWidth, -1);
    EXPECT_EQ(c.columnId, -1);
    EXPECT_EQ(c.extraFlags, 0u);
    EXPECT_EQ(c.editorKind, -1);
    EXPECT_FALSE(c.hasIcon);
    EXPECT_FALSE(c.textFn);
    EXPECT_FALSE(c.editorFn);
    EXPECT_TRUE(c.roleValueFns.empty());
}

TEST_F(DefaultColumnWidthsTest, SamplesAreMeasuredWithFourSpacesAndWinOverFixedWidths)
{
    VectorModel<Item, Traits> model;
    Traits& traits = model.traits();
    // One column for each rule: a sample alone, a fixed 0, a fixed 75, and a sample that must beat
    // the fixed 300.
    traits.columns = {column(u"Longish Channel Name", -1), column(u"", 0), column(u"", 75),
                      column(u"9999 Hz", 300)};
    grid_->setModel(&model);
    traits.setDefaultColumnWidths(*grid_);
    const float sample = static_cast<float>(textWidth(u"Longish Channel Name    "));
    // Shows that trailing spaces count in the text extent here. Otherwise the comparison below
    // would also pass without the four spaces.
    EXPECT_GT(sample, static_cast<float>(textWidth(u"Longish Channel Name")));
    EXPECT_EQ(widths(4), (std::vector<float>{sample, 0.0f, 75.0f,
                                             static_cast<float>(textWidth(u"9999 Hz    "))}));
}

TEST_F(DefaultColumnWidthsTest, ZeroWidthIsAWidth)
{
    ColumnWidthMeasure measure(*grid_);
    EXPECT_EQ(measure.width(String(), 0), 0);
    EXPECT_EQ(measure.width(String(), 42), 42);
    // The two calls above had empty samples, so the drawing context is made only when a text has
    // to be measured. The two sample calls below then share one.
    EXPECT_EQ(measure.contextsMade(), 0) << "no sample, no drawing context";
    EXPECT_GT(measure.width(u"a", -1), 0);
    EXPECT_GT(measure.width(u"bb", -1), 0);
    EXPECT_EQ(measure.contextsMade(), 1) << "one context per call";
}

TEST_F(DefaultColumnWidthsTest, AColumnWithoutSampleOrWidthIsRefusedAndNothingIsApplied)
{
    VectorModel<Item, Traits> model;
    Traits& traits = model.traits();
    traits.columns = {column(u"", 30), column(u"", 40)};
    grid_->setModel(&model);
    traits.setDefaultColumnWidths(*grid_);
    EXPECT_EQ(widths(2), (std::vector<float>{30, 40}));
    // The valid 90 comes before the faulty column on purpose. Were widths applied while they are
    // being worked out, column 0 would already be 90 when the exception leaves, and not the 30
    // expected below.
    traits.columns = {column(u"", 90), column(u"", -1)};
    try {
        traits.setDefaultColumnWidths(*grid_);
        FAIL() << "no exception";
    } catch (const InternalException& e) {
        EXPECT_STREQ(e.what(), "Default col width not specified");
    }
    EXPECT_EQ(widths(2), (std::vector<float>{30, 40}));
}

TEST_F(DefaultColumnWidthsTest, NoColumnsHandsAnEmptyList)
{
    // These traits stand apart from the model's own; both have no columns, so the grid's axis
    // stays at count 0.
    Traits traits;
    VectorModel<Item, Traits> model;
    grid_->setModel(&model);
    EXPECT_NO_THROW(traits.setDefaultColumnWidths(*grid_));
    EXPECT_EQ(grid_->columnAxis().count(), 0);
}
