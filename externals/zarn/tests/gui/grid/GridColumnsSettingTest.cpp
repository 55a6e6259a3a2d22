// A grid's column widths as a settings text: pixels and DIP, across screen
// scales, older texts without DIP widths, and damaged texts.
#include "zarn/gui/wx/grid/GridColumnsSetting.h"

#include <gtest/gtest.h>

#include <string>

#include <wx/frame.h>

#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/model/GridAxisVariable.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/TableModel.h"
#include "zarn/testing/WxTestApp.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/value/ArchiveXmlDoc.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

class GridColumnsSettingTest : public test::WxAppTest<> {
protected:
    // The frame owns the grid, and three columns are the default for each test. Clearing the
    // dispatcher goes with the manual pump in TearDown.
    void SetUp() override
    {
        zarn::MessageDelegateServer::instance().setDispatcher(nullptr);
        frame_ = new wxFrame(nullptr, wxID_ANY, "columns", wxDefaultPosition, wxSize(640, 200));
        grid_ = new ModelGrid(frame_);
        grid_->SetSize(0, 0, 600, 160);
        setColumns(3);
    }
    void TearDown() override
    {
        // Destroy only schedules the frame's deletion, so wxYield lets it happen before the
        // remaining messages are pumped. The table is a fixture member and is still alive while
        // the grid goes.
        frame_->Destroy();
        wxYield();
        zarn::MessageDelegateServer::instance().manualDispatcher().pump();
    }

    void setColumns(int count)
    {
        // The table has one row with an entry for each column. The fixture keeps it alive, as the
        // grid gets only a plain pointer.
        table_ = std::make_unique<test::TableModel>(count, std::vector<test::TableModel::Row>{
                                                               test::TableModel::Row(static_cast<std::size_t>(count), 1)});
        grid_->setModel(table_.get());
    }

    // The section as written at a scale.
    String write(int scale)
    {
        // The scale is passed in as a percentage, so tests can imitate other screens. The same
        // function writes or reads depending on the archive's mode.
        ArchiveXmlDoc archive(archiveflags::kWrite);
        serializeGridColumns(L"cols", *grid_, archive, scale);
        return archive.toString();
    }
    void read(const String& text, int scale)
    {
        ArchiveXmlDoc archive(archiveflags::kRead);
        archive.parse(toUtf8(text));
        serializeGridColumns(L"cols", *grid_, archive, scale);
    }
    std::vector<float> widths() const
    {
        std::vector<float> out;
        for (int i = 0; i < grid_->columnAxis().count(); ++i)
            out.push_back(grid_->columnAxis().itemSize(i));
        return out;
    }
    // Sizes go to the columns from the first on; columns beyond the list keep theirs.
    void setWidths(std::initializer_list<float> sizes)
    {
        int i = 0;
        for (float size : sizes)
            grid_->columnAxis().setItemSize(i++, size);
    }

    wxFrame* frame_ = nullptr;
    ModelGrid* grid_ = nullptr;
    std::unique_ptr<test::TableModel> table_;
};

} // namespace

TEST_F(GridColumnsSettingTest, WritesPixelsAndDipAtTheScreenScale)
{
    setWidths({120, 80, 200});
    const std::string text = toUtf8(write(150));
    // DIP widths are pixels divided by the scale: 120 / 1.5 = 80 and 400 / 1.5 = 266.667. The
    // search text also fixes the order of the attributes.
    EXPECT_NE(text.find("<cols total=\"400\" total_dp=\"266.667\" widths=\"120;80;200\" "
                        "widths_dp=\"80;53.3333;133.333\""),
              std::string::npos)
        << text;
}

TEST_F(GridColumnsSettingTest, WidthsComeBackAtAnotherScale)
{
    setWidths({120, 80, 200});
    const String saved = write(100);
    // Other widths are set in between, so the read has to restore them. At 150 percent the saved
    // 120 DIP become 180 pixels, and at 100 percent they are 120 again.
    setWidths({50, 50, 50});
    read(saved, 150);
    EXPECT_EQ(widths(), (std::vector<float>{180, 120, 300}));
    read(saved, 100);
    EXPECT_EQ(widths(), (std::vector<float>{120, 80, 200}));
}

TEST_F(GridColumnsSettingTest, ReadCases)
{
    // DIP widths win over pixels when both are present, so the extra widths case gives 61 and not
    // 1. Dropping an empty piece moves later ones forward: 130 lands in the second column and the
    // third keeps 50. One bad number, even in the total, leaves all columns alone. The DIP cases
    // expect the stored numbers unchanged, which holds at 100 percent.
    const struct {
        const char* name;
        const char16_t* text;
        std::vector<float> expected;
    } cases[] = {
        {"older text: pixels only", u"<cols total=\"300\" widths=\"100;90;110\"/>", {100, 90, 110}},
        {"empty pieces are dropped", u"<cols total_dp=\"300\" widths_dp=\"70;;130\"/>", {70, 130, 50}},
        {"a piece that is no number applies nothing", u"<cols widths_dp=\"70;wide;130\"/>", {50, 50, 50}},
        {"extra widths are ignored", u"<cols widths=\"1;2;3;4;5\" widths_dp=\"61;62;63;64;65\"/>", {61, 62, 63}},
        {"no section", u"<other widths=\"1;2;3\"/>", {50, 50, 50}},
        {"not XML", u"<cols widths=", {50, 50, 50}},
        {"a bad DIP total", u"<cols total_dp=\"many\" widths_dp=\"70;80;90\"/>", {50, 50, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting each case from 50 shows which columns the text left untouched.
        setWidths({50, 50, 50});
        applyGridColumnsText(*grid_, String(c.text));
        EXPECT_EQ(widths(), c.expected);
    }
}

TEST_F(GridColumnsSettingTest, NoColumnsRoundTrip)
{
    setColumns(0);
    // Without columns the lists are written empty and the totals as 0, and reading that back must
    // not fail or add columns.
    const std::string text = toUtf8(gridColumnsToText(*grid_));
    EXPECT_NE(text.find("total=\"0\" total_dp=\"0\" widths=\"\" widths_dp=\"\""), std::string::npos) << text;
    applyGridColumnsText(*grid_, String(text));
    EXPECT_TRUE(widths().empty());
}

// A fixed column keeps its stored width all the same.
class FixedAxis : public gui::GridAxisVariable {
public:
    // One flag serves all columns; the index is ignored.
    bool isResizable(int) const override { return resizable_; }
    void setResizable(int, bool on) override { resizable_ = on; }
    bool setItemSize(int i, float size) override
    {
        // A size is refused while the flag is off, so stored widths can only arrive if the flag is
        // switched on first.
        return resizable_ && GridAxisVariable::setItemSize(i, size);
    }

private:
    bool resizable_ = false;
};

TEST_F(GridColumnsSettingTest, ColumnsThatAreNotResizableStillGetTheirWidths)
{
    auto* grid = new ModelGrid(frame_, new FixedAxis(), nullptr);
    grid->setModel(table_.get());
    auto setting = GridColumnsSetting(grid, u"cols");
    EXPECT_EQ(setting->key(), String(u"cols"));
    setting->apply(Variant(String(u"<cols widths_dp=\"40;60;80\"/>")));
    // The stored 60 DIP are scaled to the real screen, giving 90 pixels at 150 percent. The flag
    // must be off again afterwards, or the user could resize a fixed column.
    EXPECT_FLOAT_EQ(grid->columnAxis().itemSize(1), 60.0f * dpiPercent(grid) / 100.0f);
    EXPECT_FALSE(grid->columnAxis().isResizable(1));
    const std::string text = toUtf8(setting->currentValue().toString());
    EXPECT_NE(text.find("widths=\""), std::string::npos);
    EXPECT_TRUE(test::saveControlPng(*grid, "grid-columns-setting"));
}
