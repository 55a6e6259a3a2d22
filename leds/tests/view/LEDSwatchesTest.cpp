// The LED colours drawn and edited: swatches as gradients, the LED grid with
// its swatch cells, and the colour combo of a Colour cell writing the LED's
// colour in one step.
#include "../model/LedSetups.h"

#include <leds/model/LEDModel.h>
#include <leds/view/LEDSwatches.h>

#include <channels/model/CellEditorHooks.h>
#include <channels/pickers/ChannelColumnEditors.h>
#include <channels/pickers/ChannelPicker.h>

#include <wx/frame.h>

#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace ledstest {
namespace {

// Each test gets a visible frame with a grid in it and the cell-editor hooks installed. The hooks
// are set through free functions rather than held by the fixture, so they would outlive a test if
// TearDown did not clear them.
class LEDSwatchesTest : public zarn::test::WxAppTest<LedSetupTest> {
protected:
    void SetUp() override
    {
        LedSetupTest::SetUp();
        leds::installLEDModelEditors();
        channels::installChannelColumnEditors();
        channels::installNumberColumnEditor();
        frame_ = new wxFrame(nullptr, wxID_ANY, "leds", zarn::test::inputAreaFor(wxSize(420, 320)), wxSize(420, 320));
        grid_ = new zarn::gui::wx::AbstractModelGrid(frame_);
        frame_->Show();
    }
    void TearDown() override
    {
        // Destroy on a top-level window only queues the deletion. The events are drained next so
        // that the frame and its grid go while the setup and the hooks are still there; the base
        // TearDown therefore comes last.
        frame_->Destroy();
        zarn::test::drainEvents();
        // Empty values replace what SetUp installed, so the next test does not inherit an editor
        // or painter from this one.
        leds::setLEDColourEditor({});
        leds::setLEDSwatchPainter({});
        channels::setChannelPickerEditor({});
        channels::setChoiceCellEditor({});
        channels::setNumberCellEditor({});
        LedSetupTest::TearDown();
    }

    wxFrame* frame_ = nullptr;
    // A child of frame_, which deletes it; it must not be deleted on its own.
    zarn::gui::wx::AbstractModelGrid* grid_ = nullptr;
};

TEST_F(LEDSwatchesTest, SwatchesAreGradients)
{
    make(21);
    leds::LEDColourModel colours;
    colours.setSetup(setup);
    zarn::gui::wx::Gradient gradient;
    ASSERT_TRUE(leds::paintSwatch(colours, 1, gradient));
    // A plain colour is expected as a gradient too: two stops of the same red, not one.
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
    // The three stops are those of row 9. This holds only because the refused calls got the same
    // gradient object; a fresh one could not show that they left it untouched.
    EXPECT_EQ(gradient.stopCount(), 3u);
}

TEST_F(LEDSwatchesTest, NamesStayReadableOnEverySwatch)
{
    make(21);
    leds::LEDColourModel colours;
    colours.setSetup(setup);
    struct Case {
        int row;
        // The stretch of the swatch that lies under the name, as fractions of its width. Row 9
        // gives two answers: from 0 to 1 the name crosses red, green and blue and needs outlined
        // white text, while from 0.45 to 0.55 it stays near the green stop and needs neither white
        // nor an outline.
        double from;
        double to;
        bool lightText;
        bool outlined;
    };
    const zarn::Rgba white{255, 255, 255, 255};
    const Case cases[] = {
        {0, 0.0, 1.0, true, false},   // OFF: black
        {1, 0.0, 1.0, true, false},   // red
        {8, 0.0, 1.0, false, false},  // white
        {9, 0.0, 1.0, true, true},    // red to green to blue under the whole name
        {9, 0.45, 0.55, false, false}, // only the green middle
        {10, 0.0, 0.8, true, true},
    };
    for (const Case& c : cases) {
        zarn::gui::wx::Gradient gradient;
        ASSERT_TRUE(leds::paintSwatch(colours, c.row, gradient)) << c.row;
        const leds::SwatchText how = leds::swatchText(gradient, c.from, c.to);
        EXPECT_EQ(how.text == white, c.lightText) << c.row << " " << c.from;
        EXPECT_EQ(how.outlined, c.outlined) << c.row << " " << c.from;
        if (how.outlined) {
            // An outline in the text's own colour would add no contrast, so the two must differ
            // whenever one is asked for.
            EXPECT_FALSE(how.outline == how.text) << c.row;
        }
    }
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

    const int colourColumn = 3;
    auto* combo = dynamic_cast<zarn::gui::wx::ModelComboBox*>(grid_->editCell(0, colourColumn, true));
    ASSERT_TRUE(combo);
    // The colour number doubles as the row in the colour list: shown[0] is 1, so the combo must
    // open on row 1.
    EXPECT_EQ(combo->currentIndex().row(), 1) << "S1 is red";
    // Taken after the six colours are set and the editor is open, so that only the choice below
    // counts towards the difference.
    const int steps = history.position();
    // Choosing the row is enough to write the colour: the checks follow at once, before the editor
    // is closed.
    combo->setCurrentIndex(model.colourModel()->index(4, 0, zarn::ModelIndex::invalid()));
    EXPECT_EQ(model.colour(model.item(0)), 4);
    EXPECT_EQ(history.position(), steps + 1);
    EXPECT_EQ(lastStep(), "Set LED S1 colour");
    grid_->closeEditor(zarn::CloseEditorAction::Cancel);
    zarn::test::drainEvents();
}

TEST_F(LEDSwatchesTest, PicturesInBothThemes)
{
    make(21);
    leds::LEDModel model(setup);
    const uint16_t shown[] = {0, 1, 4, 2, 7, 9, 10, 8};
    for (int r = 0; r < 8; ++r)
        model.setColour(model.item(r), shown[r]);
    for (const bool dark : {false, true}) {
        // Made under the theme, as the program makes its windows.
        const zarn::test::ScopedTheme theme(dark);
        // The fixture's frame_ was made in SetUp, before the theme was set, so each pass builds
        // its own window.
        auto* frame = new wxFrame(nullptr, wxID_ANY, "leds", wxDefaultPosition, wxSize(420, 320));
        auto* grid = new zarn::gui::wx::AbstractModelGrid(frame);
        grid->setModel(&model);
        grid->setCellRenderer(model.createRenderer());
        const int widths[] = {90, 90, 110, 120};
        grid->setColumnWidths(widths);
        frame->Show();
        // Show returns before the grid has been painted; a picture saved without this wait could
        // miss its content.
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*grid); }));
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*grid, dark ? "LEDModelGrid-dark" : "LEDModelGrid-light"));
        // The model serves both passes and outlives this grid, which lets go of it before its
        // deferred deletion.
        grid->setModel(nullptr);
        frame->Destroy();
        zarn::test::drainEvents();
    }
}

TEST_F(LEDSwatchesTest, ChannelAndLimitCellsOpenTheirEditors)
{
    // Flash channels only where an LED takes one.
    make(22);
    const std::shared_ptr<setupparts::Channel> oil = setup->addChannelWithTID(TID_SCALAR, zarn::String(u"Oil")).lock();
    ASSERT_TRUE(oil);
    {
        leds::LEDModel model(setup);
        grid_->setModel(&model);
        grid_->setEditorFactory(&model);
        const int flashColumn = 2;
        int flashless = -1;
        for (int r = 0; r < model.rowCount(zarn::ModelIndex::invalid()); ++r)
            if ((model.item(r).flags & 1u) == 0)
                flashless = r;
        ASSERT_GE(flashless, 0);
        EXPECT_EQ(grid_->editCell(flashless, flashColumn, true), nullptr);
        auto* picker = dynamic_cast<channels::ChannelPicker*>(grid_->editCell(0, flashColumn, true));
        ASSERT_TRUE(picker);
        grid_->closeEditor(zarn::CloseEditorAction::Cancel);
        picker = dynamic_cast<channels::ChannelPicker*>(grid_->editCell(0, 1, true));
        ASSERT_TRUE(picker);
        grid_->closeEditor(zarn::CloseEditorAction::Cancel);
        // The grid is used again in the second half, but this model ends with the block, so both
        // pointers to it are cleared first.
        grid_->setModel(nullptr);
        grid_->setEditorFactory(nullptr);
        zarn::test::drainEvents();
    }

    // An LED without a limit shows none, and its editor starts at 0.
    make(20);
    leds::LEDModel model(setup);
    grid_->setModel(&model);
    grid_->setEditorFactory(&model);
    // Here leds is a variable; in leds::LEDModel it is the namespace, because lookup before ::
    // ignores variables.
    const LEDLayout& layout = leds->description();
    int row = -1;
    for (int r = 0; r < model.rowCount(zarn::ModelIndex::invalid()); ++r)
        if (model.item(r).index == layout.shiftLights[0])
            row = r;
    ASSERT_GE(row, 0);
    // The columns depend on the setup: number 2 was the flash channel after make(22) and is the
    // limit after make(20).
    const int limitColumn = 2;
    EXPECT_TRUE(model.text(model.index(row, limitColumn, zarn::ModelIndex::invalid()), zarn::kDisplayRole).empty());
    auto* edit = dynamic_cast<zarn::gui::wx::DoubleEdit*>(grid_->editCell(row, limitColumn, true));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->getValue(), 0.0);
    grid_->closeEditor(zarn::CloseEditorAction::Cancel);
    grid_->setModel(nullptr);
    grid_->setEditorFactory(nullptr);
    zarn::test::drainEvents();
}

} // namespace
} // namespace ledstest
