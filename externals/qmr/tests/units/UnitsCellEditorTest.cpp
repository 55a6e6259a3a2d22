// The unit selector as a grid cell's editor: it shows the cell's unit by the
// tables' name, and a picked unit is written, announced and ends the edit,
// with the column table busy while it writes.

#include "qmr/units/UnitsCellEditor.h"

#include <gtest/gtest.h>

#include <wx/frame.h>

#include "zarn/model/Model.h"
#include "zarn/model/ModelEditorFactory.h"
#include "zarn/model/ModelEditorHost.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <string>
#include <vector>

// Named: the unity build puts this file beside others with helpers of their own.
namespace unitscelltest {

using zarn::units::UnitID;
using Log = std::vector<std::string>;

struct Row {
    UnitID units;
};

class LogModel : public zarn::Model, public zarn::ModelEditorFactory {
public:
    explicit LogModel(Log& log) : log_(log)
    {
        selectionChanged.connect(this,
                                 [this](const zarn::ModelSelection&, const zarn::Model*) { log_.push_back("cell"); });
    }
    int rowCount(const zarn::ModelIndex&) const override { return 1; }
    int columnCount(const zarn::ModelIndex&) const override { return 1; }
    wxWindow* createEditor(wxWindow*, zarn::Model&, const zarn::ModelIndex&, const zarn::Variant&,
                           zarn::ModelEditorHost*) override
    {
        return nullptr;
    }

private:
    Log& log_;
};

class LogHost : public zarn::ModelEditorHost {
public:
    explicit LogHost(Log& log) : log_(log) {}
    void closeEditor(zarn::CloseEditorAction action) override
    {
        log_.push_back(action == zarn::CloseEditorAction::Commit ? "end commit" : "end cancel");
    }

private:
    Log& log_;
};

class UnitsCellEditorTest : public zarn::test::WxAppTest<> {
public:
    void SetUp() override { frame_ = new wxFrame(nullptr, wxID_ANY, "units cell"); }
    void TearDown() override
    {
        frame_->Destroy();
        zarn::test::drainEvents();
    }

    Log log_;
    LogModel model_{log_};
    LogHost host_{log_};
    zarn::ModelTraitsEditors<Row> traits_;
    zarn::units::UnitSystem units_;
    wxFrame* frame_ = nullptr;
};

TEST_F(UnitsCellEditorTest, APickedUnitIsWrittenAnnouncedAndEndsTheEdit)
{
    zarn::FieldTraitsEditorParams params;
    params.factory = &model_;
    params.parent = frame_;
    params.index = model_.index(0, 0, zarn::ModelIndex());
    params.host = &host_;
    Row row{UnitID(u"kph")};
    qmr::UnitSelector* selector =
        qmr::createUnitsEdit(traits_, params, row.units, units_, row, [this](Row& target, const UnitID& unit) {
            log_.push_back(zarn::toUtf8(unit.toString()) + (traits_.inUpdate ? " busy" : " idle"));
            target.units = unit;
        });
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->GetMinSize().x, 24);
    // Found in the tables, and named as they name it.
    EXPECT_EQ(zarn::toUtf8(selector->selection().mainPart), "km/h");
    EXPECT_NE(selector->edit().GetValue().Find(wxS("[km/h]")), wxNOT_FOUND) << selector->edit().GetValue();
    EXPECT_TRUE(log_.empty());

    selector->changeUnits(UnitID(u"mph"));
    const std::string picked = zarn::toUtf8(selector->selection().toString());
    EXPECT_EQ(log_, (Log{picked + " busy", "cell", "end commit"}));
    EXPECT_FALSE(traits_.inUpdate);
    EXPECT_EQ(row.units, UnitID(u"kph")) << "the editor writes through its own copy";
}

} // namespace unitscelltest
