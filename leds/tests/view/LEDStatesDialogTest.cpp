// The LED pattern editor and the pattern's drawing: one form for one or
// several selected LEDs, the row header following the grid, the picker that
// opens the editor, and the preview's squares by their pixels.
#include "../model/LedSetups.h"
#include "HelpIndex.h"

#include <leds/rules/LEDRuleConditionsModel.h>
#include <leds/rules/LEDStatesModel.h>
#include <leds/view/LEDStatesDialog.h>
#include <leds/view/LEDStatesModelRenderer.h>
#include <leds/view/LEDStatesPicker.h>
#include <leds/view/LEDSwatches.h>

#include <channels/pickers/ChannelColumnEditors.h>
#include <channels/pickers/ChannelPropertyEditors.h>

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/menu/HelpIdRegistry.h"
#include "zarn/gui/wx/properties/PolicyEditors.h"
#include "zarn/gui/wx/properties/PropertyForm.h"
#include "zarn/property/PropertyModel.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/GridTextCheck.h"
#include "zarn/testing/LayoutCheck.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ledstest {
namespace {

using zarn::ModelIndex;
using zarn::RCPtr;

// Rows L1, L2, L3 with fixed colours, then S1 to S15, then R1 to R3.
constexpr uint16_t kSideLedDisplay = 23;
// The Colour Channel column: a click there selects, it opens no list.
constexpr int kClickColumn = leds::LEDStatesModel::kColourColumn + 1;

class LEDStatesDialogTest : public zarn::test::WxAppTest<LedSetupTest> {
protected:
    ::zarn::test::UiInputLock inputAreaLock_;

    void SetUp() override
    {
        LedSetupTest::SetUp();
        loadHelpIndex();
        leds::installLEDModelEditors();
        channels::installChannelColumnEditors();
        make(kSideLedDisplay);
        addChannel(u"Speed");
        RCPtr<SetupItem> group = setup->rootItem()->insertItem(TID_LED_GROUP, -1);
        rule = group->insertItem(TID_LED_RULE, -1);
        condition = rule->insertItem(TID_CONDITION, -1);
        history.clear();
        frame_ = new wxFrame(nullptr, wxID_ANY, "leds", zarn::test::inputAreaFor(wxSize(300, 200)), wxSize(300, 200));
        frame_->Show();
    }
    void TearDown() override
    {
        frame_->Destroy();
        zarn::test::drainEvents();
        leds::LEDRuleConditionsModel::setStatesPickerMaker({});
        leds::setLEDColourEditor({});
        leds::setLEDSwatchPainter({});
        LedSetupTest::TearDown();
    }
    leds::LEDStatesDialog* openDialog()
    {
        leds::LEDStatesDialog* dialog = leds::makeLEDPatternEditor(frame_, condition);
        dialog->Show();
        EXPECT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*dialog->grid()); }));
        zarn::test::drainEvents();
        return dialog;
    }
    static zarn::ModelSelection rows(const zarn::Model& model, std::initializer_list<int> list)
    {
        zarn::ModelSelection selection;
        for (const int row : list)
            for (int column = 0; column < model.columnCount(ModelIndex::invalid()); ++column)
                selection.add(model.index(row, column, ModelIndex::invalid()));
        return selection;
    }
    uint16_t stored(uint16_t led, uint16_t vid) const
    {
        const RCPtr<SetupItem> state = condition->findLocalUInt16(TID_STATE, VID_IDNUM, led);
        uint16_t value = 0xABCD;
        if (state)
            state->getValue(vid, &value, sizeof value);
        return value;
    }
    void defineState(uint16_t led, uint16_t colour, uint16_t flash, uint16_t period)
    {
        RCPtr<SetupItem> state = condition->insertItem(TID_STATE, -1);
        state->setValue(VID_IDNUM, &led, sizeof led);
        state->setValue(VID_FILL_COLOUR, &colour, sizeof colour);
        state->setValue(VID_FLASH_COLOUR, &flash, sizeof flash);
        state->setValue(VID_MILLISECS, &period, sizeof period);
    }

    RCPtr<SetupItem> rule;
    RCPtr<SetupItem> condition;
    wxFrame* frame_ = nullptr;
};

TEST_F(LEDStatesDialogTest, OneFormForOneOrSeveralLeds)
{
    leds::LEDStatesDialog* dialog = openDialog();
    EXPECT_EQ(dialog->GetTitle(), "LED Pattern Editor");
    EXPECT_EQ(dialog->GetName(), "LEDStatesDialog");
    ASSERT_TRUE(dialog->rowHeader());
    leds::LEDStatesModel& model = dialog->model();
    EXPECT_EQ(dialog->grid()->model(), &model);
    EXPECT_EQ(dialog->form()->model(), nullptr);

    dialog->grid()->select(rows(model, {4}));
    zarn::test::drainEvents();
    EXPECT_EQ(dialog->form()->model(), model.propertyModelForRow(4));
    EXPECT_EQ(dialog->rowHeader()->selectionIn(dialog->rowHeader()->model()).uniqueRows(), std::vector<int>{4});

    // Two LEDs: each property of the merged form sets both, in one step.
    dialog->grid()->select(rows(model, {4, 6}));
    zarn::test::drainEvents();
    zarn::PropertyModel* merged = dialog->form()->model();
    ASSERT_TRUE(merged);
    EXPECT_NE(merged, model.propertyModelForRow(4));
    zarn::Property* colour = merged->findByKey(u"colour");
    ASSERT_TRUE(colour);
    EXPECT_TRUE(colour->isMulti());
    const size_t steps = history.entryCount();
    colour->setValueText(u"Magenta");
    setup->flushNodeNotifications();
    EXPECT_EQ(stored(1, VID_FILL_COLOUR), 5);
    EXPECT_EQ(stored(3, VID_FILL_COLOUR), 5);
    EXPECT_EQ(history.entryCount(), steps + 1);
    history.undo();
    setup->flushNodeNotifications();
    EXPECT_EQ(condition->itemCount(TID_STATE), 0);

    // The row header selects whole rows in the grid.
    dialog->rowHeader()->select(rows(*dialog->rowHeader()->model(), {2}));
    zarn::test::drainEvents();
    EXPECT_EQ(dialog->grid()->selectionIn(&model).uniqueRows(), std::vector<int>{2});
    EXPECT_EQ(dialog->form()->model(), model.propertyModelForRow(2));

    dialog->grid()->select(zarn::ModelSelection());
    zarn::test::drainEvents();
    EXPECT_EQ(dialog->form()->model(), nullptr);
    dialog->Destroy();
    zarn::test::drainEvents();
}

// The LEDs chosen as a person chooses several at once: Shift+click for a
// run, Ctrl+click for one more, a drag over the rows; the form then sets
// every chosen LED.
TEST_F(LEDStatesDialogTest, ShiftCtrlClicksAndADragChooseSeveralLeds)
{
    enum Gesture { ShiftClick, CtrlClick, Drag };
    const struct {
        Gesture gesture;
        int from;
        int to;
        std::vector<int> chosen;
    } cases[] = {
        {ShiftClick, 3, 6, {3, 4, 5, 6}},
        {CtrlClick, 3, 6, {3, 6}},
        {Drag, 3, 5, {3, 4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gesture);
        leds::LEDStatesDialog* dialog = openDialog();
        const auto selectedRows = [&] { return dialog->grid()->selectionIn(&dialog->model()).uniqueRows(); };
        zarn::gui::wx::ModelGrid& grid = *dialog->grid();
        wxUIActionSimulator sim;
        const wxPoint to = zarn::test::cellOnScreen(grid, c.to, kClickColumn);
        if (c.gesture == Drag) {
            // Pressed on an LED not chosen yet: a press on a chosen one would
            // open its cell.
            const wxPoint from = zarn::test::cellOnScreen(grid, c.from, kClickColumn);
            ASSERT_TRUE(zarn::test::movePointer(sim, from));
            zarn::test::InputArrivals arrivals;
            ASSERT_TRUE(arrivals.press(sim));
            for (int step = 1; step <= 4; ++step)
                ASSERT_TRUE(zarn::test::movePointer(sim, from + (to - from) * step / 4));
            ASSERT_TRUE(arrivals.release(sim));
        } else {
            zarn::test::clickCell(grid, c.from, kClickColumn);
            ASSERT_EQ(selectedRows(), std::vector<int>{c.from});
            const int key = c.gesture == ShiftClick ? WXK_SHIFT : WXK_CONTROL;
            sim.KeyDown(key);
            zarn::test::clickCell(grid, c.to, kClickColumn);
            sim.KeyUp(key);
        }
        zarn::test::drainEvents();
        EXPECT_EQ(selectedRows(), c.chosen);

        // One form for the chosen LEDs: a colour picked there sets each.
        zarn::PropertyModel* shown = dialog->form()->model();
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(shown, dialog->model().propertyModelForRow(c.from)) << "the form of all chosen LEDs";
        zarn::Property* colour = shown->findByKey(u"colour");
        ASSERT_NE(colour, nullptr);
        colour->setValueText(u"Magenta");
        setup->flushNodeNotifications();
        for (const int row : c.chosen)
            EXPECT_EQ(zarn::toUtf8(dialog->model().displayText(dialog->model().index(row, 0, zarn::ModelIndex::invalid()))),
                      "Magenta")
                << row;
        history.undo();
        setup->flushNodeNotifications();
        dialog->Destroy();
        zarn::test::drainEvents();
    }
}

// The Colour cells edit in place with the colour combo; a fixed-colour LED
// offers its two colours.
TEST_F(LEDStatesDialogTest, ColourCellsEditWithTheColourCombo)
{
    leds::LEDStatesDialog* dialog = openDialog();
    leds::LEDStatesModel& model = dialog->model();
    const struct {
        int row;
        int column;
        int entries;
        int pick;
        uint16_t led;
        uint16_t vid;
        uint16_t stored;
    } cases[] = {
        {3, leds::LEDStatesModel::kColourColumn, 11, 4, 0, VID_FILL_COLOUR, 4},
        {3, leds::LEDStatesModel::kFlashColourColumn, 11, 7, 0, VID_FLASH_COLOUR, 7},
        {1, leds::LEDStatesModel::kColourColumn, 2, 1, 17, VID_FILL_COLOUR, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row * 10 + c.column);
        auto* combo = dynamic_cast<zarn::gui::wx::ModelComboBox*>(dialog->grid()->editCell(c.row, c.column, true));
        ASSERT_TRUE(combo);
        ASSERT_TRUE(combo->model());
        EXPECT_EQ(combo->model()->rowCount(ModelIndex::invalid()), c.entries);
        const size_t steps = history.entryCount();
        combo->setCurrentIndex(combo->model()->index(c.pick, 0, ModelIndex::invalid()));
        setup->flushNodeNotifications();
        EXPECT_EQ(stored(c.led, c.vid), c.stored);
        EXPECT_EQ(history.entryCount(), steps + 1);
        dialog->grid()->closeEditor(zarn::CloseEditorAction::Cancel);
        zarn::test::drainEvents();
    }
    EXPECT_EQ(zarn::toUtf8(model.displayText(model.index(3, 0, ModelIndex::invalid()))), "Orange");
    dialog->Destroy();
    zarn::test::drainEvents();
}

TEST_F(LEDStatesDialogTest, PicturesInBothThemes)
{
    // The form's editors, as the program registers them at start-up.
    zarn::gui::wx::registerCorePolicyEditors();
    channels::registerChannelPropertyEditors();
    defineState(15, 6, 0, 0);
    defineState(0, 1, 0, 0);
    defineState(1, 9, 3, 250);
    defineState(2, 2, 7, 500);
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        leds::LEDStatesDialog* dialog = openDialog();
        dialog->grid()->select(rows(dialog->model(), {3, 4}));
        EXPECT_TRUE(zarn::test::waitUntil([&] { return dialog->form()->madeRows() == 4; }));
        dialog->Refresh();
        zarn::test::drainEvents();
        EXPECT_TRUE(zarn::test::saveControlPng(*dialog, dark ? "LEDStatesDialog-dark" : "LEDStatesDialog-light"));
        dialog->Destroy();
        zarn::test::drainEvents();
    }
}


// At its first size the dialog gives the grid the room its columns take:
// every title ("Flash Rate [ms]" the last) shows whole with no scrolling
// sideways, beside the form, in both themes.
TEST_F(LEDStatesDialogTest, TheGridShowsEveryColumnWholeAtTheFirstSize)
{
    zarn::gui::wx::registerCorePolicyEditors();
    channels::registerChannelPropertyEditors();
    defineState(1, 9, 3, 250);
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        leds::LEDStatesDialog* dialog = openDialog();
        dialog->grid()->select(rows(dialog->model(), {3}));
        EXPECT_TRUE(zarn::test::waitUntil([&] { return dialog->form()->madeRows() == 4; }));
        zarn::test::drainEvents();
        std::vector<std::string> faults = zarn::test::cutGridTexts(*dialog);
        // The row titles' grid is wider than its place by design: its bars fall outside.
        zarn::test::collectCutControls(*dialog, faults, [&](const wxWindow& window) {
            return &window == dialog->rowHeader();
        });
        zarn::gui::wx::ModelGrid& grid = *dialog->grid();
        const int columns = int(grid.columnAxis().totalSize());
        const int shown = grid.viewport()->GetClientSize().x;
        if (shown < columns)
            faults.push_back("the grid shows " + std::to_string(shown) + " of its columns' " + std::to_string(columns));
        EXPECT_EQ(faults, std::vector<std::string>{}) << (dark ? "dark" : "light");
        EXPECT_TRUE(zarn::test::saveControlPng(*dialog, dark ? "LEDStatesDialog-first-size-dark"
                                                             : "LEDStatesDialog-first-size-light"));
        dialog->Destroy();
        zarn::test::drainEvents();
    }
}

// The preview's pixels: each LED's square by its number, black without a
// state, its colour, and the flash colour in the lower-right triangle.
TEST_F(LEDStatesDialogTest, ThePreviewDrawsEachLedsSquare)
{
    defineState(0, 1, 0, 0);    // red
    defineState(1, 1, 3, 250);  // red flashing blue
    defineState(2, 9, 0, 0);    // driven by a channel
    defineState(3, 2, 3, 0);    // green; no period, so no flash
    const std::shared_ptr<const LEDLayout> layout = setup->displayTypeInfo().leds;
    ASSERT_TRUE(layout);
    leds::LEDColourModel colours;
    colours.setSetup(setup);
    const int n = int(layout->leds.size());
    wxBitmap bitmap(24 * (n + 1), 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    leds::drawLEDPattern(dc, wxRect(0, 0, bitmap.GetWidth(), bitmap.GetHeight()), *condition, *layout, colours);
    dc.SelectObject(wxNullBitmap);
    const wxImage image = bitmap.ConvertToImage();
    // s = 4/5 of 24 = 19 fits the room of 24 - 2 per LED.
    const int gap = 2 * std::max(1, wxScreenDC().GetPPI().x * 100 / 96) / 100;
    const int s = 19;
    const int y = (24 - s) / 2;
    const auto pixel = [&](int led, int dx, int dy) {
        const int x = gap + led * (s + gap) + dx;
        return std::vector<int>{image.GetRed(x, y + dy), image.GetGreen(x, y + dy), image.GetBlue(x, y + dy)};
    };
    const std::vector<int> red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0}, black{0, 0, 0};
    EXPECT_EQ(pixel(0, s / 2, s / 2), red);
    EXPECT_EQ(pixel(1, 3, 3), red);
    EXPECT_EQ(pixel(1, s - 3, s - 3), blue);
    EXPECT_EQ(pixel(3, s - 3, s - 3), green);
    EXPECT_EQ(pixel(4, s / 2, s / 2), black);
    // The grey outline, blended with the fill by the toolkit's smoothing.
    const std::vector<int> edge = pixel(0, 0, s / 2);
    EXPECT_NE(edge, red);
    EXPECT_NEAR(edge[1], 127, 20);
    // The channel's gradient runs from the list's first colour to its last.
    EXPECT_NE(pixel(2, 2, s / 2), pixel(2, s - 3, s / 2));
}

// The conditions grid draws each condition's pattern in its State cells only.
TEST_F(LEDStatesDialogTest, TheConditionsGridShowsEachPatternInBothThemes)
{
    defineState(0, 1, 0, 0);
    defineState(1, 2, 3, 250);
    defineState(15, 6, 0, 0);
    RCPtr<SetupItem> second = rule->insertItem(TID_CONDITION, -1);
    leds::LEDRuleConditionsModel conditions(rule);
    for (const bool dark : {false, true}) {
        const zarn::test::ScopedTheme theme(dark);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "conditions", zarn::test::inputAreaFor(wxSize(620, 120)), wxSize(620, 120));
        auto* grid = new zarn::gui::wx::ModelGrid(frame);
        grid->setModel(&conditions);
        grid->setCellRenderer(zarn::RCPtr<zarn::gui::wx::GridCellRenderer>(new leds::LEDRuleConditionsModelRenderer(&conditions)));
        const int widths[] = {160, 440};
        grid->columnAxis().setItemSizes(widths);
        grid->relayout();
        frame->Show();
        ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*grid); }));
        zarn::test::drainEvents();
        const wxImage image = zarn::test::controlBitmap(*grid).ConvertToImage();
        const wxRect state = grid->cellRect(0, 1);
        // The first condition's LED 0 is red; its Condition cell has no squares.
        int reds = 0, redsLeft = 0;
        for (int x = 0; x < image.GetWidth(); ++x) {
            const int y = state.y + state.height / 2;
            if (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0 && image.GetBlue(x, y) == 0)
                ++(x < state.x ? redsLeft : reds);
        }
        EXPECT_GT(reds, 0);
        EXPECT_EQ(redsLeft, 0);
        EXPECT_TRUE(zarn::test::saveControlPng(*grid, dark ? "LEDRuleConditionsGrid-dark" : "LEDRuleConditionsGrid-light"));
        grid->setModel(nullptr);
        frame->Destroy();
        zarn::test::drainEvents();
    }
}

TEST_F(LEDStatesDialogTest, ThePickerOpensThePatternEditor)
{
    // Start-up's editors bring the picker.
    leds::LEDRuleConditionsModel conditions(rule);
    auto* host = new wxFrame(nullptr, wxID_ANY, "picker", zarn::test::inputAreaFor(wxSize(360, 60)), wxSize(360, 60));
    wxWindow* made = conditions.createStatesPicker(host, condition);
    auto* picker = dynamic_cast<leds::LEDStatesPicker*>(made);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->GetName(), "LEDStatesPicker");
    EXPECT_TRUE(picker->HasFlag(leds::LEDRuleConditionsModel::kStatesPickerStyle));
    // The "LEDs" property's editor is the same picker.
    zarn::Property* states = conditions.propertiesFor(condition).findByKey(u"leds");
    ASSERT_TRUE(states);
    wxWindow* fromProperty = states->createEditor(nullptr, host);
    EXPECT_TRUE(dynamic_cast<leds::LEDStatesPicker*>(fromProperty));
    if (fromProperty)
        fromProperty->Destroy();
    defineState(0, 1, 0, 0);
    host->Show();
    picker->SetSize(host->GetClientSize());
    ASSERT_TRUE(zarn::test::waitUntil([&] { return zarn::test::isPaintedOnScreen(*picker); }));
    zarn::test::drainEvents();
    EXPECT_TRUE(zarn::test::saveControlPng(*picker, "LEDStatesPicker-light"));

    // A click on "..." opens the rule dialog's editor, when it set one.
    std::vector<SetupItem*> asked;
    conditions.statesEditor = [&](wxWindow* parent, const RCPtr<SetupItem>& c) -> wxWindow* {
        asked.push_back(c.get());
        return leds::makeLEDPatternEditor(parent, c);
    };
    wxUIActionSimulator sim;
    zarn::gui::wx::Button* button = picker->button();
    ASSERT_TRUE(zarn::test::movePointer(sim, button->ClientToScreen(wxPoint(button->GetSize().x / 2, button->GetSize().y / 2))));
    sim.MouseClick();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !asked.empty(); }));
    EXPECT_EQ(asked, std::vector<SetupItem*>{condition.get()});
    auto* opened = dynamic_cast<leds::LEDStatesDialog*>(wxWindow::FindWindowByName("LEDStatesDialog"));
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->IsShown());
    EXPECT_FALSE(opened->IsModal());
    opened->Destroy();
    zarn::test::drainEvents();

    // Without one the picker opens the pattern editor itself.
    conditions.statesEditor = nullptr;
    wxWindow* own = picker->openEditor();
    ASSERT_TRUE(dynamic_cast<leds::LEDStatesDialog*>(own));
    EXPECT_EQ(own->GetLabel(), "LED Pattern Editor");
    own->Destroy();
    host->Destroy();
    zarn::test::drainEvents();
}

} // namespace
} // namespace ledstest
