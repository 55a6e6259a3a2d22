// The LED colours drawn and edited: swatches as gradients, the LED grid with
// its swatch cells, and the colour combo of a Colour cell writing the LED's
// colour in one step.
#include "../model/LedSetups.h"

#include <leds/model/LEDModel.h>
#include <leds/view/LEDSwatches.h>

#include <wx/frame.h>

#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace ledstest {
namespace {

class LEDSwatchesTest : public zarn::test::WxAppTest<LedSetupTest> {
protected:
    void SetUp() override
    {
        LedSetupTest::SetUp();
        leds::installLEDModelEditors();
        frame_ = new wxFrame(nullptr, wxID_ANY, "leds", zarn::test::kInputArea, wxSize(420, 320));
        grid_ = new zarn::gui::wx::AbstractModelGrid(frame_);
        frame_->Show();
    }
    void TearDown() override
    {
        frame_->Destroy();
        zarn::test::drainEvents();
        leds::setLEDColourEditor({});
        leds::setLEDSwatchPainter({});
        LedSetupTest::TearDown();
    }

    wxFrame* frame_ = nullptr;
    zarn::gui::wx::AbstractModelGrid* grid_ = nullptr;
};

TEST_F(LEDSwatchesTest, SwatchesAreGradients)
{
    make(21);
    leds::LEDColourModel colours;
    colours.setSetup(setup);
    zarn::gui::wx::Gradient gradient;
    ASSERT_TRUE(leds::paintSwatch(colours, 1, gradient));
    ASSERT_EQ(gradient.stopCount(), 2u);
    EXPECT_EQ(gradient.colourAt(0.0), (zarn::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(gradient.colourAt(1.0), (zarn::Rgba{255, 0, 0, 255}));
    // The channel colour: red to green at the middle to blue.
    ASSERT_TRUE(leds::paintSwatch(colours, 9, gradient));
    ASSERT_EQ(gradient.stopCount(), 3u);
    EXPECT_EQ(gradient.colourAt(0.0), (zarn::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(gradient.colourAt(0.5), (zarn::Rgba{0, 255, 0, 255}));
    EXPECT_EQ(gradient.colourAt(1.0), (zarn::Rgba{0, 0, 255, 255}));
    // Outside the list the gradient is left alone.
    EXPECT_FALSE(leds::paintSwatch(colours, 11, gradient));
    EXPECT_FALSE(leds::paintSwatch(colours, -1, gradient));
    EXPECT_EQ(gradient.stopCount(), 3u);
}

TEST_F(LEDSwatchesTest, TheColourComboWritesTheLedsColour)
{
    make(21);
    leds::LEDModel model(setup);
    const uint16_t shown[] = {1, 4, 2, 7, 9, 10};
    for (int r = 0; r < 6; ++r)
        model.setColour(model.item(r), shown[r]);
    auto renderer = model.createRenderer();
    grid_->setModel(&model);
    grid_->setEditorFactory(&model);
    grid_->setCellRenderer(renderer);
    zarn::test::drainEvents();
    ASSERT_TRUE(zarn::test::saveControlPng(*grid_, "LEDModelGrid"));

    const int colourColumn = 3;
    auto* combo = dynamic_cast<zarn::gui::wx::ModelComboBox*>(grid_->editCell(0, colourColumn, true));
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->currentIndex().row(), 1) << "S1 is red";
    const int steps = history.position();
    combo->setCurrentIndex(model.colourModel()->index(4, 0, zarn::ModelIndex::invalid()));
    EXPECT_EQ(model.colour(model.item(0)), 4);
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(lastStep(), "Set LED S1 colour");
    grid_->closeEditor(zarn::CloseEditorAction::Cancel);
    zarn::test::drainEvents();
}

} // namespace
} // namespace ledstest
