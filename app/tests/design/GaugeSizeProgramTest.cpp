// Gauges resized on the Design page as a person resizes them, then saved and
// opened again: a needle or arc with Auto-size ticked follows its new box at
// once (X and Y Centre and the length in the form are those the reopened
// setup shows), and a warning light's typed Width makes it that size, square.

#include "DesignTestSupport.h"
#include "GaugePanelsTestSupport.h"
#include "../setuptab/MainFrameProgramTest.h"

#include <filesystem>
#include <map>
#include <string>

#include <screens/gauges/GaugeModel.h>
#include <screens/gauges/NeedleGauge.h>
#include <screens/gauges/WarningGauge.h>

#include "design/ScreenPanel.h"
#include "design/ScreensTabPanel.h"
#include "files/SetupFileCommands.h"
#include "frame/AppMainFrame.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/testing/TestSupport.h"

namespace designtest {
namespace {

namespace fs = std::filesystem;
using vantic::design::ResizeHandle;
using vantic::design::ScreensTabPanel;

// A display whose screens take needles and arcs.
constexpr uint16_t kArcDisplay = 21;

// Both tests work on one setup file: openNewSetup fills path_, and saveAndReopen opens that same
// path again, so openNewSetup has to run first. After each reopening, callers must use the panel
// it returns and look their gauges up again.
class GaugeSizeProgramTest : public setuptab_test::SettingsProgramTest {
protected:
    // Set in the constructor because GoogleTest runs it before SetUp, so the size is in place for
    // whatever SetUp builds.
    GaugeSizeProgramTest() { frameSize_ = wxSize(1280, 900); }

    // A new setup saved to disk and opened on the Design page.
    ScreensTabPanel& openNewSetup()
    {
        // This model serves only to write the file. The Design page is opened from path_, so the
        // tests work on a setup that has been read from disk.
        const std::shared_ptr<SetupModel> created = SetupModel::createNew(kArcDisplay);
        path_ = dir_.at("sizes." + zarn::toUtf8(created->displayExtension()));
        // An ASSERT_ macro returns without a value, so it cannot stand in a function that returns
        // a reference. A failed save is recorded and the function goes on.
        EXPECT_TRUE(created->saveAs(path_));
        return *openOnDesignPage(*mainFrame_, path_);
    }
    // The text the form's field shows in each row under the keys, for the
    // selected gauge.
    static std::map<std::string, std::string> formValues(ScreensTabPanel& tab, const std::vector<std::string>& keys)
    {
        std::map<std::string, std::string> values;
        for (const std::string& key : keys) {
            // A missing row, a row with no editor and an editor of another type all end as "<no
            // field>", since dynamic_cast of null gives null. Every key asked for is therefore in
            // the map, and at() on it cannot throw.
            const gw::PropertyForm::PropertyRow* row = formRowOf(*tab.propertyForm(), key.c_str());
            wxWindow* editor = row != nullptr ? row->editor.get() : nullptr;
            if (const auto* spin = dynamic_cast<const gw::SpinBox*>(editor))
                values[key] = std::to_string(spin->value());
            else if (const auto* field = dynamic_cast<const gw::TextEdit*>(editor))
                values[key] = zarn::toUtf8(field->text());
            else
                values[key] = "<no field>";
        }
        return values;
    }
    static std::shared_ptr<Gauge> gaugeNamed(ScreensTabPanel& tab, const zarn::String& name)
    {
        // The search goes by name because a reopened setup holds new gauge objects, so pointers
        // from before the close do not match. The first gauge with the name wins, and null means
        // none has it.
        for (const auto& gauge : tab.screenPanel()->page()->gaugeModel().gauges())
            if (gauge->name() == name)
                return gauge;
        return nullptr;
    }
    // The field of the form's row, given the keyboard.
    static gw::TextEdit* fieldOf(ScreensTabPanel& tab, const char* key)
    {
        const gw::PropertyForm::PropertyRow* row = formRowOf(*tab.propertyForm(), key);
        // Null when the row is missing or its editor is not a TextEdit, so callers assert the
        // result before typing.
        return row != nullptr ? dynamic_cast<gw::TextEdit*>(row->editor.get()) : nullptr;
    }
    // Saved in place, closed and opened again on the Design page.
    ScreensTabPanel& saveAndReopen()
    {
        EXPECT_TRUE(trigger("actions/fileSave"));
        // Read between the save and the close, while the saved setup is still the frame's own.
        // Whatever is shown after the reopening has come from the file.
        EXPECT_FALSE(mainFrame_->setup()->isModified());
        EXPECT_TRUE(mainFrame_->fileCommands().closeSetup());
        return *openOnDesignPage(*mainFrame_, path_);
    }

    zarn::test::TempDir dir_{"gauge-size-program"};
    zarn::String path_;
};

// The rounds share one setup: the second dial is added to the setup that the first round saved and
// reopened. That is why tab is a pointer, replaced at the end of each round.
TEST_F(GaugeSizeProgramTest, AnAutoSizedDialFollowsItsNewBoxAtOnce)
{
    enum class Way { TypedWidth, DraggedEdge };
    const struct {
        uint16_t kind;
        Way way;
        // The first two keys must be X Centre and Y Centre, in that order, because the checks
        // below index keys[0] and keys[1]. Further keys are lengths, compared only as part of the
        // whole map.
        std::vector<std::string> keys;
    } cases[] = {
        {NeedleGauge::kNeedleCode, Way::TypedWidth, {"gauge/Needle/centreX", "gauge/Needle/centreY", "gauge/Needle/needleLength"}},
        {NeedleGauge::kArcCode, Way::DraggedEdge, {"gauge/Arc/centreX", "gauge/Arc/centreY", "gauge/Arc/outerRadius", "gauge/Arc/innerRadius"}},
    };
    ScreensTabPanel* tab = &openNewSetup();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        vantic::design::ScreenPanel& canvas = *tab->screenPanel();
        const std::shared_ptr<Gauge> added = canvas.addGauge(c.kind, {40, 40, 60, 60});
        ASSERT_TRUE(added);
        auto* dial = dynamic_cast<NeedleGauge*>(added.get());
        ASSERT_NE(dial, nullptr);
        ASSERT_TRUE(dial->autoSize()) << "a new dial sizes itself";
        // Kept to find the dial again after the reopening, when added still points to the old
        // object.
        const zarn::String name = added->name();
        // Added, the dial is the one selected, its form shown.
        ASSERT_EQ(canvas.selection().current(), added.get());
        zarn::test::drainEvents();
        const std::map<std::string, std::string> before = formValues(*tab, c.keys);
        // Half the width of the box just added: 60 / 2 = 30.
        EXPECT_EQ(before.at(c.keys[0]), "30");
        // The history is one shared instance that already holds earlier steps, so the test counts
        // from here and not from zero.
        const int steps = zarn::CommandHistory::instance().position();

        if (c.way == Way::TypedWidth) {
            gw::TextEdit* width = fieldOf(*tab, "gauge/width");
            ASSERT_NE(width, nullptr);
            typeIntoControl(*width, "120");
        } else {
            // With snapping on, the edge could settle away from the point where the pointer lets
            // go.
            canvas.selection().setSnapEnabled(false);
            wxPoint grip;
            // The whole mask is compared, so a handle that also moves another edge is passed over.
            // If none matches, grip stays at wxPoint(), which the assertion below catches.
            for (const ResizeHandle& handle : canvas.handles().handles)
                if (handle.mask == vantic::design::kEdgeRight)
                    grip = handle.rect.GetPosition() + wxPoint(handle.rect.width / 2, handle.rect.height / 2);
            ASSERT_NE(grip, wxPoint());
            // Gives the length of 60 page units in window pixels. The pointer then travels one box
            // width at any zoom, taking the dial from 60 to about 120 wide.
            const wxRect page = canvas.view().pageToWindow(wxRect(0, 0, 60, 60));
            wxUIActionSimulator sim;
            ASSERT_TRUE(dragPointer(sim, canvas.ClientToScreen(grip),
                                    canvas.ClientToScreen(grip + wxPoint(page.width, 0))));
        }
        zarn::test::drainEvents();
        const GaugeRect box = added->rect();
        // A lower bound and not 120, because a drag passes through pixel rounding. The checks
        // below use the width actually reached.
        ASSERT_GT(box.width, 100) << "the gauge was made wider";
        const std::map<std::string, std::string> resized = formValues(*tab, c.keys);
        // Whole-number division, as in the form: a box 120 wide gives 60, and one 121 wide gives
        // 60 too.
        EXPECT_EQ(resized.at(c.keys[0]), std::to_string(box.width / 2)) << "X Centre follows the box";
        EXPECT_EQ(resized.at(c.keys[1]), std::to_string(box.height / 2)) << "Y Centre follows the box";
        // One step: undone, the box and its centre go back together.
        EXPECT_EQ(zarn::CommandHistory::instance().position(), steps + 1);
        EXPECT_TRUE(trigger("actions/undo"));
        zarn::test::drainEvents();
        // Comparing whole maps covers the lengths too, so undo must bring back every listed field
        // and not just the centre.
        EXPECT_EQ(formValues(*tab, c.keys), before);
        EXPECT_TRUE(trigger("actions/redo"));
        zarn::test::drainEvents();
        EXPECT_EQ(formValues(*tab, c.keys), resized);

        // The setup opened again shows what the form showed.
        tab = &saveAndReopen();
        const std::shared_ptr<Gauge> reopened = gaugeNamed(*tab, name);
        ASSERT_TRUE(reopened);
        EXPECT_EQ(reopened->rect(), box);
        // Cleared first so that the reopened dial is the only gauge selected and the form shows
        // its values alone.
        tab->screenPanel()->selection().clear();
        tab->screenPanel()->selection().add(reopened);
        zarn::test::drainEvents();
        EXPECT_EQ(formValues(*tab, c.keys), resized) << "the editor and the reopened setup agree";
        // Checked after the dial was selected and its form read, so neither loading nor showing an
        // auto-sized dial may write to the setup.
        EXPECT_FALSE(mainFrame_->setup()->isModified()) << "opening it changed nothing";
    }
}

TEST_F(GaugeSizeProgramTest, AWarningLightTakesTheTypedWidthAsItsSize)
{
    ScreensTabPanel& tab = openNewSetup();
    vantic::design::ScreenPanel& canvas = *tab.screenPanel();
    const std::shared_ptr<Gauge> light = canvas.addGauge(WarningGauge::kTypeCode, {40, 40, 60, 60});
    ASSERT_TRUE(light);
    const zarn::String name = light->name();
    // Added, the light is the one selected, its form shown.
    ASSERT_EQ(canvas.selection().current(), light.get());
    const std::vector<std::string> keys{"gauge/width", "gauge/height"};
    // Read from the light and not assumed to be the 60 passed to addGauge. The test needs only
    // that the light starts square.
    const std::string side = std::to_string(light->size().height);
    ASSERT_EQ(formValues(tab, keys), (std::map<std::string, std::string>{{"gauge/width", side}, {"gauge/height", side}}));

    gw::TextEdit* width = fieldOf(tab, "gauge/width");
    ASSERT_NE(width, nullptr);
    typeIntoControl(*width, "70");
    const std::map<std::string, std::string> square{{"gauge/width", "70"}, {"gauge/height", "70"}};
    EXPECT_EQ(formValues(tab, keys), square) << "the light stays square at the typed width";
    // width is still the pointer taken before the typing, so this line relies on the form keeping
    // the row's editor through the edit.
    EXPECT_EQ(width->text(), zarn::String(u"70"));
    // Only the width was typed; the model's height must have followed, not just the form's text.
    EXPECT_EQ(light->size(), (GaugeSize{70, 70}));

    ScreensTabPanel& again = saveAndReopen();
    const std::shared_ptr<Gauge> reopened = gaugeNamed(again, name);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->size(), (GaugeSize{70, 70}));
    again.screenPanel()->selection().clear();
    again.screenPanel()->selection().add(reopened);
    zarn::test::drainEvents();
    EXPECT_EQ(formValues(again, keys), square);
}

} // namespace
} // namespace designtest
