// The colour map dialogs on a real setup: the breakpoint editor's table,
// range and preview; "Configure Colour Map" with its styles, shared presets
// and their undo steps, Cancel's roll-back; pictures in both themes.
#include <screens/colours/ColourMapEditorDialog.h>
#include <screens/colours/ColourMapPickerDialog.h>
#include <screens/colours/ColourMapPreviewPanel.h>
#include <screens/colours/GaugeColourMap.h>

#include <setup/channels/InputModifierChain.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/command/CommandHistory.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/gui/wx/values/CheckBox.h"
#include "zarn/gui/wx/colours/ColourPicker.h"
#include "zarn/testing/ControlEvents.h"
#include "zarn/value/EnumNameMap.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <algorithm>
#include <memory>
#include <vector>

using zarn::ModelIndex;
using zarn::RCPtr;
using zarn::Rgba;

namespace {

namespace test = zarn::test;

// The reference by which a gauge names its input. addGauge uses it for setReference and for bind,
// and deleteFirstPreset looks up the modifier chain with it; all of them must agree for the map to
// be found.
constexpr uint16_t kMapInput = 66;

ColourMap threePoints()
{
    ColourMap map;
    map.insertBreakpoint(Rgba{255, 0, 0, 255}, 0.0);
    map.insertBreakpoint(Rgba{0, 255, 0, 255}, 0.5);
    map.insertBreakpoint(Rgba{0, 0, 255, 255}, 1.0);
    map.start = 0;
    map.end = 200;
    return map;
}

// Makes a built-in map from its style number. The number is also the row in the dialog's preset
// list: style 6 is "Deep Sea" in row 6.
ColourMap styled(ColourMapStyle style)
{
    ColourMap map;
    map.setStyle(style);
    map.applyStyle();
    return map;
}

// Names a preset without carrying any breakpoints; the dialog fetches those from the setup. With
// presetRange the preset's own start and end are to be used instead of the map's.
ColourMap shared(const char16_t* name, bool presetRange = false)
{
    ColourMap map;
    map.style = colourmapstyle::SharedPreset;
    map.preset = zarn::String(name);
    map.usePresetMinMax = presetRange;
    return map;
}

// Sends the button's event straight to its handlers, with no mouse and no need for a visible
// window. The handlers have run when this returns.
void click(wxWindow& button)
{
    wxCommandEvent event(wxEVT_BUTTON, button.GetId());
    event.SetEventObject(&button);
    button.ProcessWindowEvent(event);
}

// The position counts the steps that are done, so the last one is entry position - 1: at position
// 2 it is entry 1. After an undo this names the step that still holds, not the undone one. With no
// step done the result is empty.
zarn::String lastStepName(const zarn::CommandHistory& history)
{
    if (history.position() == 0)
        return {};
    const zarn::Command* command = history.entryCommand(static_cast<std::size_t>(history.position() - 1));
    return command ? command->text() : zarn::String();
}

// Gives each test a new setup with at least two shared presets, an empty history and a parent
// frame. Questions the dialog would put to the user are answered from answerText_ and answer_ and
// are recorded, so tests run without modal windows and can check the wording.
class ColourMapDialogsTest : public test::WxAppTest<::testing::Test> {
protected:
    // The buttons' pictures, as start-up hands them to the resource index.
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        // Remembers the toolkit start for which the pictures were registered. The same start is
        // not registered twice, while a later start of the toolkit needs them again.
        static int registeredAt = 0;
        if (wxTheApp == nullptr || registeredAt == test::toolkitStarts())
            return;
        registeredAt = test::toolkitStarts();
        vantic::resources::fileResources(zarn::gui::wx::App::instance()->resourceProvider(),
                                         {vantic::resources::iconResources()});
    }
    void SetUp() override
    {
        ASSERT_NE(wxTheApp, nullptr) << "the toolkit did not start";
        frame_ = new wxFrame(nullptr, wxID_ANY, wxS("colour maps"), wxPoint(40, 40), wxSize(300, 200));
        frame_->Show();
        setup_ = SetupModel::createNew(1);
        // Connected before the presets are made, because tests rely on the history from their
        // first line.
        setup_->setUndoHandler(&history_);
        root_ = setup_->rootItem();
        ASSERT_TRUE(root_);
        {
            SetupUndoScope scope(*setup_, zarn::String(u"Prepare"));
            // Makes sure some preset comes before "Track". In a setup with one such preset "Track"
            // has index 1 and, after the 14 styles, row 15 of the dialog's list.
            if (!root_->childItem(TID_COLOUR_GRADIENT, 0))
                root_->insertItem(TID_COLOUR_GRADIENT, -1)->setUtf8(VID_NAME, "Default Gradient");
            track_ = root_->insertItem(TID_COLOUR_GRADIENT, -1);
            track_->setUtf8(VID_NAME, "Track");
            ColourMap preset = threePoints();
            // This range differs from the 0 to 200 of threePoints, so a test can tell that a value
            // came from the stored preset.
            preset.start = 10;
            preset.end = 90;
            preset.savePreset(*track_);
        }
        // Has to follow the scope's end, so that the preparation is dropped as well and tests
        // start at position 0.
        history_.clear();
    }
    void TearDown() override
    {
        // The maps are bound to gauge items of the setup, so they let go of them while the setup
        // is still whole.
        for (auto& map : maps_)
            map->unbind();
        maps_.clear();
        // history_ is declared after setup_ and is therefore destroyed first; without this the
        // setup would keep a pointer to a history that is gone.
        setup_->setUndoHandler(nullptr);
        frame_->Destroy();
        // The toolkit deletes a top-level window later, not inside Destroy, so pending events are
        // worked off before the next test.
        test::drainEvents();
    }

    // A gauge whose input's chain carries the map.
    GaugeColourMap& addGauge(const char* name, const ColourMap& map)
    {
        RCPtr<SetupItem> gauge;
        {
            SetupUndoScope scope(*setup_, zarn::String(u"Gauge"));
            // The source gets the gauge's name with " In" added, for example "Oil In".
            const RCPtr<SetupItem> source = setup_->createOutput(zarn::fromUtf8(name) + u" In", 0);
            gauge = root_->insertItem(TID_GAUGE, -1);
            gauge->setUtf8(VID_NAME, name);
            EXPECT_TRUE(gauge->setReference(kMapInput, VID_NAME, source));
        }
        maps_.push_back(std::make_unique<GaugeColourMap>());
        // Binding comes after the scope has closed and the reference is set, since the map is
        // stored in the chain of that input.
        maps_.back()->bind(gauge, kMapInput);
        maps_.back()->setValue(map);
        // Drops the steps made here, so tests count just those of the dialog.
        history_.clear();
        // The maps are held by pointer, so this reference stays valid when a second gauge makes
        // the vector grow.
        return *maps_.back();
    }

    // Opens the dialog on a map with both questions replaced. The caller owns it, and it must go
    // before TearDown destroys frame_, its parent, which would delete it as a child.
    std::unique_ptr<ColourMapPickerDialog> dialog(const ColourMap& map)
    {
        auto d = std::make_unique<ColourMapPickerDialog>(frame_, setup_);
        d->askText = [this](const zarn::String& prompt, const zarn::String& initial) {
            prompts_.push_back(prompt);
            initials_.push_back(initial);
            return answerText_;
        };
        d->ask = [this](const zarn::String& question) {
            questions_.push_back(question);
            return answer_;
        };
        d->setValue(map);
        return d;
    }

    int presetCount() const { return root_->itemCount(TID_COLOUR_GRADIENT); }
    void deleteFirstPreset(bool othersStay);

    wxFrame* frame_ = nullptr;
    std::shared_ptr<SetupModel> setup_;
    zarn::CommandHistory history_;
    RCPtr<SetupItem> root_;
    RCPtr<SetupItem> track_;
    std::vector<std::unique_ptr<GaugeColourMap>> maps_;
    zarn::String answerText_;
    // Questions are answered with Yes unless a test says otherwise.
    int answer_ = wxID_YES;
    std::vector<zarn::String> prompts_;
    std::vector<zarn::String> initials_;
    std::vector<zarn::String> questions_;
};

// --- the breakpoint editor ---

TEST_F(ColourMapDialogsTest, TheEditorShowsValuesAndBuildsTheMapBackFromTheTable)
{
    ColourMapEditorDialog editor(frame_);
    EXPECT_EQ(editor.GetTitle(), wxS("Edit Colour Map"));
    editor.setColourMap(threePoints());
    ASSERT_EQ(editor.model().rowCount(), 3);
    // The table shows values, not fractions: 0.0, 0.5 and 1.0 over 0 to 200 become 0, 100 and 200.
    EXPECT_EQ(editor.model().text(ModelIndex(0, 0), zarn::kDisplayRole), u"0");
    EXPECT_EQ(editor.model().text(ModelIndex(1, 0), zarn::kDisplayRole), u"100");
    EXPECT_EQ(editor.model().text(ModelIndex(2, 0), zarn::kDisplayRole), u"200");
    EXPECT_EQ(editor.endEdit()->getValue(), 200.0);

    // The last value from 200 to 150: the map ends at 150, the edit keeps 200.
    editor.model().setValue(ModelIndex(2, 0), zarn::kEditRole, zarn::Variant(150.0));
    EXPECT_EQ(editor.value().end, 150.0);
    ASSERT_EQ(editor.value().breakpoints.size(), 3u);
    // The middle row still reads 100, so its fraction is worked out anew against the shorter
    // range: 100 / 150, about 0.667.
    EXPECT_DOUBLE_EQ(editor.value().breakpoints[1].position, 100.0 / 150.0);
    EXPECT_EQ(editor.endEdit()->getValue(), 200.0);
    EXPECT_EQ(editor.gradient()->colourMap(), editor.value());

    // Add with no row chosen appends a copy of the last row.
    click(*editor.table().button(zarn::gui::wx::GenericModelEditor::Add));
    ASSERT_EQ(editor.model().rowCount(), 4);
    EXPECT_EQ(editor.model().breakpointAt(3), editor.model().breakpointAt(2));

    // The range edits stretch the same positions over the new range.
    editor.startEdit()->setValue(-50.0);
    // The signal is emitted by hand to stand for the user's change, which is what the dialog
    // listens to.
    editor.startEdit()->valueChanged.emit(-50.0);
    EXPECT_EQ(editor.value().start, -50.0);
    EXPECT_EQ(editor.value().breakpoints.size(), 4u);

    // Apply hands its map to whoever is connected; one click must give one call, with the same map
    // that value() returns.
    std::vector<ColourMap> applied;
    editor.applied.connect([&](const ColourMap& map) { applied.push_back(map); });
    click(*editor.applyButton());
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0], editor.value());
}

TEST_F(ColourMapDialogsTest, ThePreviewDrawsFlatBandsAndRebuildsItsStripOncePerWidth)
{
    const wxImage strip = ColourMapPreviewPanel::buildStrip(styled(11), 400).ConvertToImage();
    ASSERT_EQ(strip.GetWidth(), 400);
    // Runs of one colour; a step of 0.001 leaves at most one pixel between bands.
    std::vector<std::pair<unsigned, int>> runs;
    for (int x = 0; x < 400; ++x) {
        // Packs the pixel as 0xRRGGBB. Each byte is widened before the shift.
        const unsigned colour = unsigned{strip.GetRed(x, 0)} << 16 | unsigned{strip.GetGreen(x, 0)} << 8 |
                                strip.GetBlue(x, 0);
        // A new run begins at the first pixel and at each change of colour; otherwise the current
        // run grows by one.
        if (runs.empty() || runs.back().first != colour)
            runs.emplace_back(colour, 0);
        ++runs.back().second;
    }
    std::vector<unsigned> bands;
    // Runs of one pixel are the transitions between bands and are left out, so the list holds just
    // the flat colours.
    for (const auto& [colour, length] : runs) {
        if (length > 1)
            bands.push_back(colour);
        else
            EXPECT_NE(length, 0);
    }
    EXPECT_EQ(bands, (std::vector<unsigned>{0x000059, 0x00FF00, 0xFFF200, 0xFF0000}));
    // Four bands with at most one pixel between neighbours: 4 + 3 = 7.
    EXPECT_LE(runs.size(), 7u);

    // A map without breakpoints still gives a strip of the asked width, with red in it rather than
    // undefined pixels.
    const wxImage empty = ColourMapPreviewPanel::buildStrip(ColourMap{}, 10).ConvertToImage();
    EXPECT_EQ(empty.GetRed(5, 0), 255);
    EXPECT_EQ(empty.GetGreen(5, 0), 0);
    // The narrowest strip, one pixel wide, must still get its colour.
    const wxImage narrow = ColourMapPreviewPanel::buildStrip(styled(4), 1).ConvertToImage();
    EXPECT_EQ(narrow.GetBlue(0, 0), 255);

    auto* panel = new ColourMapPreviewPanel(frame_);
    panel->SetSize(200, 30);
    panel->setColourMap(styled(1));
    panel->Refresh();
    panel->Update();
    ASSERT_TRUE(test::waitUntil([&] { return panel->stripBuilds() >= 1; }));
    // The first paint may build the strip more than once, so the count reached here is the
    // baseline, not 1.
    const int before = panel->stripBuilds();
    panel->Refresh();
    panel->Update();
    // Pending paints are worked off first; a rebuild at an unchanged width would then already be
    // counted.
    test::drainEvents();
    EXPECT_EQ(panel->stripBuilds(), before);
    panel->SetSize(260, 30);
    panel->Refresh();
    panel->Update();
    ASSERT_TRUE(test::waitUntil([&] { return panel->stripBuilds() == before + 1; }));
    // The strip fits the client area, which can be narrower than the window when there is a
    // border.
    EXPECT_EQ(panel->strip().GetWidth(), panel->GetClientSize().x);
    panel->Destroy();
}

// --- "Configure Colour Map" ---

// The preset list on its own: rows outside refused, the row being added has
// no editor, names sort either way round, removals go highest first.
TEST(ColourMapPresetModelTest, RowsAsTheListTemplatesKeepThem)
{
    ColourMapPresetModel presets;
    // The rows hold "Deep Sea", "5 Colour", "Custom" and "{None}", deliberately not in name order.
    for (const ColourMapStyle style : {6, 1, 13, 0})
        presets.append(ColourMapPreset{style, {}});
    ASSERT_EQ(presets.rowCount(), 4);
    EXPECT_EQ(presets.columnHeaderText(0, ModelIndex::invalid()), u"Preset");
    // Row 4 equals the row count and is the row being added, 7 lies beyond it and -1 before the
    // first. None of them may write or append anything.
    for (const int row : {4, 7, -1})
        EXPECT_FALSE(presets.setValue(ModelIndex(row, 0), zarn::kEditRole, zarn::Variant(zarn::String(u"x")))) << row;
    EXPECT_EQ(presets.rowCount(), 4);
    EXPECT_EQ(presets.createEditor(nullptr, presets, ModelIndex(4, 0), zarn::Variant(), nullptr), nullptr);

    const auto textOf = [&presets](int row) { return zarn::toUtf8(presets.text(ModelIndex(row, 0), zarn::kDisplayRole)); };
    std::deque<int> ascending{0, 1, 2, 3};
    // Sorting rearranges the row numbers in the deque and leaves the model's rows where they are.
    presets.sort(&presets, ascending, 0, zarn::ModelSortMode::Ascending);
    for (size_t i = 1; i < ascending.size(); ++i)
        EXPECT_LE(zarn::compareNamesNoCase(presets.text(ModelIndex(ascending[i - 1], 0), zarn::kDisplayRole),
                                           presets.text(ModelIndex(ascending[i], 0), zarn::kDisplayRole)),
                  0)
            << textOf(ascending[i - 1]) << " before " << textOf(ascending[i]);
    EXPECT_EQ(ascending, (std::deque<int>{1, 2, 0, 3})) << "5 Colour, Custom, Deep Sea, {None}";
    std::deque<int> descending{0, 1, 2, 3};
    presets.sort(&presets, descending, 0, zarn::ModelSortMode::Descending);
    // Descending is the exact reverse of ascending, here 3, 0, 2, 1.
    EXPECT_EQ(std::vector<int>(descending.rbegin(), descending.rend()),
              std::vector<int>(ascending.begin(), ascending.end()));
    std::deque<int> untouched{0, 1, 2, 3};
    presets.sort(&presets, untouched, 0, zarn::ModelSortMode::None);
    EXPECT_EQ(untouched, (std::deque<int>{0, 1, 2, 3}));

    // Row 3 is added twice but may be removed just once. Removing row 1 first would shift row 3 to
    // index 2, so the order of the removals matters. Rows 0 and 2 stay, with styles 6 and 13.
    zarn::ModelSelection selection;
    for (const int row : {1, 3, 3})
        selection.add(ModelIndex(row, 0));
    std::vector<int> removed;
    presets.rowsRemoved.connect([&](const ModelIndex&, int first, int) { removed.push_back(first); });
    EXPECT_TRUE(presets.removeRows(selection));
    EXPECT_EQ(removed, (std::vector<int>{3, 1}));
    ASSERT_EQ(presets.rowCount(), 2);
    EXPECT_EQ(presets.item(0).style, 6);
    EXPECT_EQ(presets.item(1).style, 13);
}

TEST_F(ColourMapDialogsTest, TheListHoldsTheStylesThenTheSharedPresets)
{
    auto d = dialog(styled(6));
    EXPECT_EQ(d->GetTitle(), wxS("Configure Colour Map"));
    // Rows 0 to 13 are the styles and the shared presets follow in the setup's order, so preset n
    // is in row 14 + n.
    ASSERT_EQ(d->presets().rowCount(), 14 + presetCount());
    EXPECT_EQ(d->presets().text(ModelIndex(0, 0), zarn::kDisplayRole), u"{None}");
    EXPECT_EQ(d->presets().text(ModelIndex(6, 0), zarn::kDisplayRole), u"Deep Sea");
    EXPECT_EQ(d->presets().text(ModelIndex(13, 0), zarn::kDisplayRole), u"Custom");
    EXPECT_EQ(d->presets().text(ModelIndex(15, 0), zarn::kDisplayRole), u"Track");
    EXPECT_EQ(d->presetList()->currentIndex().row(), 6);
    // A built-in style has no range of its own that could be taken over.
    EXPECT_FALSE(d->rangeCheckBox()->IsEnabled());

    // A preset that is gone selects "{None}".
    d->setValue(shared(u"Gone"));
    EXPECT_EQ(d->presetList()->currentIndex().row(), 0);
}

TEST_F(ColourMapDialogsTest, ChoosingRowsSetsStyleRangeAndTheRangeBox)
{
    auto d = dialog(shared(u"Track", true));
    // The preset's own range in disabled edits.
    EXPECT_EQ(d->presetList()->currentIndex().row(), 15);
    EXPECT_TRUE(d->rangeCheckBox()->IsEnabled());
    EXPECT_TRUE(d->rangeCheckBox()->GetValue());
    EXPECT_FALSE(d->startEdit()->IsEnabled());
    // 10 and 90 come from the stored preset; the map handed in set no range.
    EXPECT_EQ(d->startEdit()->getValue(), 10.0);
    EXPECT_EQ(d->endEdit()->getValue(), 90.0);
    EXPECT_EQ(d->value().breakpoints.size(), 3u);

    // Monochrome: the box unchecked and disabled, the edits enabled.
    d->presetList()->setCurrentIndex(ModelIndex(3, 0));
    EXPECT_EQ(d->value().style, 3);
    EXPECT_FALSE(d->value().usePresetMinMax);
    EXPECT_FALSE(d->rangeCheckBox()->GetValue());
    EXPECT_FALSE(d->rangeCheckBox()->IsEnabled());
    EXPECT_TRUE(d->startEdit()->IsEnabled());
    EXPECT_TRUE(d->endEdit()->IsEnabled());

    // Custom keeps the breakpoints shown before.
    d->presetList()->setCurrentIndex(ModelIndex(6, 0));
    // Kept to show that "Custom" takes over the breakpoints on display instead of clearing them.
    const auto deepSea = d->value().breakpoints;
    d->presetList()->setCurrentIndex(ModelIndex(13, 0));
    EXPECT_EQ(d->value().style, colourmapstyle::Custom);
    EXPECT_TRUE(d->value().preset.empty());
    EXPECT_EQ(d->value().breakpoints, deepSea);

    // The range edits change the value's range.
    d->endEdit()->setValue(300.0);
    // Again the signal stands for the user's input; the value and the preview both have to follow
    // it.
    d->endEdit()->valueChanged.emit(300.0);
    EXPECT_EQ(d->value().end, 300.0);
    EXPECT_EQ(d->gradient()->colourMap().end, 300.0);

    // "{None}" greys the preview out.
    d->presetList()->setCurrentIndex(ModelIndex(0, 0));
    EXPECT_FALSE(d->gradient()->IsEnabled());
}

TEST_F(ColourMapDialogsTest, PresetMenuOffersRenameAndDeleteOnlyForASharedPreset)
{
    struct Case {
        ColourMap map;
        bool shared;
    } cases[] = {{styled(2), false}, {shared(u"Track"), true}};
    // The menu has the same three entries in either case. Rename and delete need a shared preset
    // to work on, so for a built-in style they are just greyed out.
    for (const Case& c : cases) {
        auto d = dialog(c.map);
        const std::unique_ptr<wxMenu> menu = d->presetMenu();
        ASSERT_EQ(menu->GetMenuItemCount(), 3u);
        EXPECT_EQ(menu->FindItemByPosition(0)->GetItemLabelText(), wxS("New Preset"));
        EXPECT_TRUE(menu->FindItemByPosition(0)->IsEnabled());
        EXPECT_EQ(menu->FindItemByPosition(1)->GetItemLabelText(), wxS("Delete Preset"));
        EXPECT_EQ(menu->FindItemByPosition(1)->IsEnabled(), c.shared);
        EXPECT_EQ(menu->FindItemByPosition(2)->GetItemLabelText(), wxS("Rename Preset"));
        EXPECT_EQ(menu->FindItemByPosition(2)->IsEnabled(), c.shared);
    }
}

TEST_F(ColourMapDialogsTest, ANewPresetCopiesTheShownMapInOneNamedStep)
{
    auto d = dialog(styled(6));
    answerText_ = u"Sea";
    d->newPreset();
    ASSERT_EQ(prompts_.size(), 1u);
    EXPECT_EQ(prompts_[0], u"Enter Preset Name");
    EXPECT_EQ(history_.position(), 1);
    EXPECT_EQ(lastStepName(history_), u"New Colour Gradient Preset (Sea)");
    const RCPtr<SetupItem> sea = root_->findShallowUtf16(TID_COLOUR_GRADIENT, VID_NAME, u"Sea");
    ASSERT_TRUE(sea);
    // Read back from the new item itself, which shows that the breakpoints were stored and are not
    // merely on display in the dialog.
    ColourMap stored;
    stored.loadPreset(*sea);
    EXPECT_EQ(stored.breakpoints, styled(6).breakpoints);
    EXPECT_EQ(d->presets().text(ModelIndex(d->presets().rowCount() - 1, 0), zarn::kDisplayRole), u"Sea");
    EXPECT_EQ(d->value().style, colourmapstyle::SharedPreset);
    EXPECT_EQ(d->value().preset, u"Sea");
    // The new preset is appended at the end of the list and becomes the current row, so the
    // dialog's map now refers to it by name.
    EXPECT_EQ(d->presetList()->currentIndex().row(), d->presets().rowCount() - 1);
    // This flag belongs to the question that Cancel asks before it discards preset changes.
    EXPECT_TRUE(d->presetsModified());

    // Empty answers and taken names change nothing.
    answerText_ = u"";
    d->newPreset();
    answerText_ = u"Track";
    // While the count is above zero the message is not shown, but its text can still be read
    // below. It is raised just around the one call that is expected to complain.
    ++zarn::gui::wx::messageBoxSuppressCount();
    d->newPreset();
    --zarn::gui::wx::messageBoxSuppressCount();
    EXPECT_EQ(zarn::gui::wx::msgbox::automationLastError(), u"A preset named \"Track\" already exists");
    // Still the single step of "Sea": neither the empty answer nor the taken name wrote anything.
    EXPECT_EQ(history_.position(), 1);
}

TEST_F(ColourMapDialogsTest, RenamingNamesTheOldNameAndFollowsTheReferences)
{
    // A gauge outside the dialog uses the preset, to show that a rename reaches more than the
    // dialog's own map.
    GaugeColourMap& user = addGauge("Oil", shared(u"Track"));
    auto d = dialog(shared(u"Track"));
    const int rows = d->presets().rowCount();

    struct Case {
        const char16_t* answer;
        int steps;
    } unchanged[] = {{u"", 0}, {u"Track", 0}};
    // An empty answer and the unchanged name both end quietly, without a message and without a
    // step.
    for (const Case& c : unchanged) {
        answerText_ = c.answer;
        d->renamePreset();
        EXPECT_EQ(history_.position(), c.steps);
    }
    // The name of another preset is refused, since two presets of one name could not be told apart
    // by their users.
    answerText_ = u"Default Gradient";
    ++zarn::gui::wx::messageBoxSuppressCount();
    d->renamePreset();
    --zarn::gui::wx::messageBoxSuppressCount();
    EXPECT_EQ(history_.position(), 0);

    answerText_ = u"Circuit";
    d->renamePreset();
    EXPECT_EQ(initials_.back(), u"Track");
    EXPECT_EQ(prompts_.back(), u"Enter New Preset Name");
    EXPECT_EQ(lastStepName(history_), u"Rename Colour Gradient Preset (Track)");
    // Renaming changes the row in place; it neither adds nor drops one.
    EXPECT_EQ(d->presets().rowCount(), rows);
    EXPECT_EQ(d->value().preset, u"Circuit");
    // The gauge was not touched by the test, yet reads the new name and still counts as using a
    // shared preset.
    EXPECT_EQ(user.value().preset, u"Circuit");
    EXPECT_EQ(user.value().style, colourmapstyle::SharedPreset);
}

TEST_F(ColourMapDialogsTest, APresetUsedTwiceIsKeptAndItsUsersListed)
{
    addGauge("Oil", shared(u"Track"));
    addGauge("Water", shared(u"Track"));
    auto d = dialog(shared(u"Track"));
    ++zarn::gui::wx::messageBoxSuppressCount();
    d->deletePreset();
    --zarn::gui::wx::messageBoxSuppressCount();
    const zarn::String text = zarn::gui::wx::msgbox::automationLastError();
    const zarn::String head(u"Cannot Delete Preset\n\n\"Track\" it is in use by multiple items:\n\n");
    ASSERT_EQ(text.substr(0, head.size()), head);
    size_t lines = 0;
    // Each user is listed on a line ending in a newline, so the newlines after the heading give
    // the number of users.
    for (char16_t c : text.substr(head.size()))
        lines += c == u'\n';
    EXPECT_EQ(lines, 2u);
    // The refusal comes before the question, so the user is not asked about a deletion that cannot
    // happen.
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(history_.position(), 0);
    EXPECT_TRUE(root_->findShallowUtf16(TID_COLOUR_GRADIENT, VID_NAME, u"Track"));
}

TEST_F(ColourMapDialogsTest, DeletingAPresetOfOneUserLeavesItACustomCopy)
{
    GaugeColourMap& user = addGauge("Oil", shared(u"Track"));
    auto d = dialog(shared(u"Track"));

    answer_ = wxID_NO;
    // With No the preset, its user and the history stay as they are.
    d->deletePreset();
    EXPECT_EQ(questions_.back(), u"Delete Preset \"Track\"?");
    EXPECT_EQ(history_.position(), 0);

    answer_ = wxID_YES;
    d->deletePreset();
    EXPECT_EQ(lastStepName(history_), u"Delete Colour Gradient Preset (Track)");
    EXPECT_FALSE(root_->findShallowUtf16(TID_COLOUR_GRADIENT, VID_NAME, u"Track"));
    // Both the dialog's map and the gauge's map keep the preset's three breakpoints as their own
    // copy, so the colours survive the deletion. Removing the preset and converting its user share
    // the one step named above.
    EXPECT_EQ(d->value().style, colourmapstyle::Custom);
    EXPECT_EQ(d->value().breakpoints.size(), 3u);
    EXPECT_EQ(user.value().style, colourmapstyle::Custom);
    EXPECT_EQ(user.value().breakpoints, threePoints().breakpoints);
    EXPECT_EQ(d->presets().rowCount(), 14 + presetCount());
}

// A deleted first preset must not stay its user's reference: the user names
// the first preset that stays, or none when none does.
void ColourMapDialogsTest::deleteFirstPreset(bool othersStay)
{
    const RCPtr<SetupItem> first = root_->childItem(TID_COLOUR_GRADIENT, 0);
    ASSERT_TRUE(first);
    std::u16string name;
    first->getUtf16(VID_NAME, name);
    if (!othersStay) {
        SetupUndoScope scope(*setup_, zarn::String(u"Trim"));
        // Removes index 1 until a single preset is left, so the first one is the one that stays.
        while (root_->itemCount(TID_COLOUR_GRADIENT) > 1)
            root_->removeItem(TID_COLOUR_GRADIENT, 1);
        history_.clear();
    }
    // The gauge is added after the trimming, with the first preset as its reference.
    GaugeColourMap& user = addGauge("Oil", shared(name.c_str()));
    ASSERT_EQ(user.value().style, colourmapstyle::SharedPreset);
    auto d = dialog(shared(name.c_str()));
    d->deletePreset();
    // One step holds both the deletion and the change to the user, which is why the single undo at
    // the end can restore both.
    ASSERT_EQ(history_.position(), 1);
    // Nothing names the deleted preset any more.
    EXPECT_FALSE(root_->findShallowUtf16(TID_COLOUR_GRADIENT, VID_NAME, name.c_str()));
    if (othersStay) {
        EXPECT_EQ(user.value().style, colourmapstyle::Custom);
        const RCPtr<SetupItem> node = InputModifierChain(user.gauge(), kMapInput).colourGradientModifier();
        ASSERT_TRUE(node);
        // Compares the items themselves, not their names: the reference must lead to the preset
        // that has moved up to index 0, for example "Track" once the preset before it is gone.
        EXPECT_EQ(node->getReference(65).get(), root_->childItem(TID_COLOUR_GRADIENT, 0).get());
    } else {
        // Without any gradient item the node keeps no reference at all, and
        // the chain no longer counts it as a colour map.
        EXPECT_EQ(root_->itemCount(TID_COLOUR_GRADIENT), 0);
        EXPECT_FALSE(InputModifierChain(user.gauge(), kMapInput).colourGradientModifier());
    }

    // Undo has to bring back the preset and the gauge's link to it, whichever branch was taken
    // above.
    history_.undo();
    EXPECT_TRUE(root_->findShallowUtf16(TID_COLOUR_GRADIENT, VID_NAME, name.c_str()));
    EXPECT_EQ(user.value().style, colourmapstyle::SharedPreset);
}

TEST_F(ColourMapDialogsTest, TheUserOfADeletedFirstPresetNamesTheNextPreset)
{
    deleteFirstPreset(true);
}

TEST_F(ColourMapDialogsTest, TheUserOfTheOnlyPresetNamesNoneOnceItIsDeleted)
{
    deleteFirstPreset(false);
}

TEST_F(ColourMapDialogsTest, CancelAsksOnlyAfterPresetChangesAndYesUndoesThem)
{
    {
        // Nothing was changed here, so leaving ends the dialog without a question. The block lets
        // this dialog go before the next one is made.
        auto d = dialog(styled(2));
        d->onEscape();
        EXPECT_TRUE(questions_.empty());
        EXPECT_TRUE(d->hasEnded());
    }
    const int before = presetCount();
    auto d = dialog(styled(6));
    answerText_ = u"Sea";
    d->newPreset();
    answerText_ = u"Ocean";
    d->renamePreset();
    // Creating and renaming are two steps, and both have to be rolled back by the one Yes below.
    EXPECT_EQ(history_.position(), 2);

    answer_ = wxID_NO;
    click(*d->cancelButton());
    EXPECT_EQ(questions_.size(), 1u);
    // No returns to the dialog with the presets as they are, so Cancel can be pressed again.
    EXPECT_FALSE(d->hasEnded());
    EXPECT_TRUE(root_->findShallowUtf16(TID_COLOUR_GRADIENT, VID_NAME, u"Ocean"));

    answer_ = wxID_YES;
    click(*d->cancelButton());
    EXPECT_EQ(questions_.back(),
              u"Discard Preset Changes?\n\nCancelling this dialog will discard changes made to presets.\n\nContinue?");
    EXPECT_TRUE(d->hasEnded());
    EXPECT_EQ(history_.position(), 0);
    EXPECT_EQ(presetCount(), before);
    EXPECT_FALSE(root_->findShallowUtf16(TID_COLOUR_GRADIENT, VID_NAME, u"Ocean"));
}

// Cancel with Yes to the real question discards a new preset for good: the
// history ends where the dialog opened, and what the frame's Redo reads when
// it hears of the history says there is nothing to redo.
TEST_F(ColourMapDialogsTest, CancelYesDiscardsANewPresetSoThatNoRedoBringsItBack)
{
    const int before = presetCount();
    // Made without the helper, so that ask stays unset and Cancel brings up the real message
    // dialog.
    auto d = std::make_unique<ColourMapPickerDialog>(frame_, setup_);
    d->askText = [](const zarn::String&, const zarn::String&) { return zarn::String(u"Sea"); };
    d->setValue(styled(6));
    d->newPreset();
    ASSERT_EQ(presetCount(), before + 1);
    ASSERT_EQ(history_.position(), 1);

    // Shared with the slot: the connection outlives this test's body, and
    // the history still speaks when the fixture ends.
    const auto redoShown = std::make_shared<std::vector<bool>>();
    // Records at each change of the history whether a redo is possible. A frame that updates its
    // Redo entry from this signal would show the last recorded value, so that one has to be false.
    zarn::SignalConnection heard = history_.positionChanged.connect(
        [redoShown, this](const zarn::ModelSelection&) { redoShown->push_back(history_.canRedo()); });
    // The macro answers the modal dialog with Yes while the click runs, and the test fails if no
    // such dialog appears.
    wxTEST_DIALOG(click(*d->cancelButton()), wxExpectModal<wxMessageDialog>(wxYES));
    heard.disconnect();
    EXPECT_TRUE(d->hasEnded());
    EXPECT_EQ(presetCount(), before);
    EXPECT_EQ(history_.position(), 0);
    EXPECT_FALSE(history_.canRedo());
    ASSERT_FALSE(redoShown->empty());
    EXPECT_FALSE(redoShown->back());

    // With nothing to redo the call must leave the setup alone.
    history_.redo();
    EXPECT_EQ(presetCount(), before);
    EXPECT_FALSE(root_->findShallowUtf16(TID_COLOUR_GRADIENT, VID_NAME, u"Sea"));
}

TEST_F(ColourMapDialogsTest, EditingASharedPresetSavesItAsAStep)
{
    auto d = dialog(shared(u"Track"));
    click(*d->editButton());
    ColourMapEditorDialog* editor = d->editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->IsShown());
    EXPECT_EQ(editor->model().rowCount(), 3);
    // The preset runs from 10 to 90, so its middle point shows 10 + 0.5 * 80 = 50.
    EXPECT_EQ(editor->model().text(ModelIndex(1, 0), zarn::kDisplayRole), u"50");
    // A second click while the editor is open keeps that editor and does not open another.
    click(*d->editButton());
    EXPECT_EQ(d->editor(), editor);

    editor->model().setValue(ModelIndex(1, 1), zarn::kEditRole, zarn::Variant::colour(1, 2, 3));
    click(*editor->applyButton());
    EXPECT_EQ(lastStepName(history_), u"Modified Colour Gradient Preset (Track)");
    ColourMap stored;
    // Read from the preset's own item: Apply writes to the setup at once, without waiting for the
    // dialog's OK.
    stored.loadPreset(*track_);
    ASSERT_EQ(stored.breakpoints.size(), 3u);
    EXPECT_EQ(stored.breakpoints[1].colour, (Rgba{1, 2, 3, 255}));
    // The map still refers to the preset after the edit; it does not turn into a custom copy as a
    // built-in map does.
    EXPECT_EQ(d->value().style, colourmapstyle::SharedPreset);
    EXPECT_EQ(d->value().breakpoints[1].colour, (Rgba{1, 2, 3, 255}));

    click(*editor->okButton());
    // The editor goes away through the event loop, so the pointer is waited for rather than
    // checked right after the click.
    ASSERT_TRUE(test::waitUntil([&] { return d->editor() == nullptr; }));
}

TEST_F(ColourMapDialogsTest, EditingABuiltInMapMakesItCustom)
{
    auto d = dialog(styled(4));
    d->editMap();
    ASSERT_NE(d->editor(), nullptr);
    // One more row on top of the two breakpoints of style 4 gives the three expected below.
    d->editor()->model().insertRow(0);
    click(*d->editor()->applyButton());
    EXPECT_EQ(d->value().style, colourmapstyle::Custom);
    EXPECT_EQ(d->value().breakpoints.size(), 3u);
    EXPECT_EQ(d->presetList()->currentIndex().row(), 13);
    // The change lives in the dialog's value alone. No preset was written, so there is no step.
    EXPECT_EQ(history_.position(), 0);
}

// The "Preset" button shows its picture and opens the menu at its lower
// left corner; each entry runs its action as one named step.
TEST_F(ColourMapDialogsTest, ThePresetButtonsMenuRunsEachActionAsOneNamedStep)
{
    EXPECT_TRUE(dialog(styled(2))->presetMenuButton()->GetBitmap().IsOk());
    struct Case {
        const char* entry;
        ColourMap map;
        const char16_t* answer;
        const char16_t* step;
        int presets;
        // The question expected before the action, or null when none is to be checked.
        const char16_t* question;
    };
    const int before = presetCount();
    const Case cases[] = {
        {"New Preset", styled(6), u"Sea", u"New Colour Gradient Preset (Sea)", before + 1, nullptr},
        {"Rename Preset", shared(u"Track"), u"Circuit", u"Rename Colour Gradient Preset (Track)", before, nullptr},
        // A preset no item uses: asked, then gone.
        {"Delete Preset", shared(u"Track"), u"", u"Delete Colour Gradient Preset (Track)", before - 1,
         u"Delete Preset \"Track\"?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        questions_.clear();
        auto d = dialog(c.map);
        d->Show();
        answerText_ = c.answer;
        answer_ = wxID_YES;
        wxPoint shownAt;
        // Takes the place of the popup menu: it gets the built menu and its position and returns
        // the id of the chosen entry, found by its label.
        d->choosePresetMenuItem = [&](wxMenu& menu, const wxPoint& at) {
            shownAt = at;
            const int id = menu.FindItem(wxString::FromUTF8(c.entry));
            EXPECT_NE(id, wxNOT_FOUND);
            EXPECT_TRUE(menu.IsEnabled(id));
            return id;
        };
        test::press(*d->presetMenuButton());
        const wxRect button = d->presetMenuButton()->GetRect();
        // Both points are in the coordinates of the button's parent. GetBottom is the last row of
        // pixels inside the button, not the one below it.
        EXPECT_EQ(shownAt, wxPoint(button.x, button.GetBottom()));
        EXPECT_EQ(history_.position(), 1);
        EXPECT_EQ(lastStepName(history_), zarn::String(c.step));
        EXPECT_EQ(presetCount(), c.presets);
        if (c.question != nullptr) {
            ASSERT_EQ(questions_.size(), 1u);
            EXPECT_EQ(questions_[0], zarn::String(c.question));
        }
        // Each case starts from the same presets: without the undo, "Track" would be missing or
        // renamed for the next one.
        history_.undo();
        EXPECT_EQ(presetCount(), before);
        EXPECT_TRUE(root_->findShallowUtf16(TID_COLOUR_GRADIENT, VID_NAME, u"Track"));
        // Drops the undone step too, so the next case is again expected at position 1.
        history_.clear();
        d->Hide();
    }
}

// A preset that three gauges use is kept; the report names each user on a
// line of its own.
TEST_F(ColourMapDialogsTest, APresetUsedByThreeGaugesListsThemAll)
{
    const char* const users[] = {"Oil", "Water", "Fuel"};
    for (const char* user : users)
        addGauge(user, shared(u"Track"));
    auto d = dialog(shared(u"Track"));
    ++zarn::gui::wx::messageBoxSuppressCount();
    d->deletePreset();
    --zarn::gui::wx::messageBoxSuppressCount();
    const std::string text = zarn::toUtf8(zarn::gui::wx::msgbox::automationLastError());
    // The heading ends with a newline. The search below begins with one, so even the first user is
    // matched as a whole line such as "Oil:Modifier.1".
    const std::string head = "Cannot Delete Preset\n\n\"Track\" it is in use by multiple items:\n\n";
    ASSERT_EQ(text.substr(0, head.size()), head);
    // Each line names the item that holds the reference: the gauge's modifier.
    for (const char* user : users)
        EXPECT_NE(text.find(std::string("\n") + user + ":Modifier.1\n"), std::string::npos) << user << text;
    // Three lines and no more: each user is listed once.
    EXPECT_EQ(std::count(text.begin() + head.size(), text.end(), '\n'), 3);
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(history_.position(), 0);
    EXPECT_EQ(d->value().style, colourmapstyle::SharedPreset);
}

// The table's editors write what the user enters into their row at once.
TEST_F(ColourMapDialogsTest, TheTablesEditorsWriteTheirRow)
{
    ColourMapEditorDialog editor(frame_);
    editor.setColourMap(threePoints());
    ColourMapCellEditors editors(editor.model());
    zarn::Model& model = editor.model();

    auto* value = dynamic_cast<zarn::gui::wx::DoubleEdit*>(
        editors.createEditor(&editor, model, ModelIndex(1, ColourMapModel::kValueColumn), {}, nullptr));
    ASSERT_NE(value, nullptr);
    // Row 1 is the middle point, 0.5 of 200.
    EXPECT_EQ(value->getValue(), 100.0);
    value->valueChanged.emit(120.0);
    // The table's model keeps positions as values, here 120, while the map from value() keeps them
    // as fractions of the range.
    EXPECT_EQ(editor.model().breakpointAt(1).position, 120.0);
    EXPECT_EQ(editor.model().text(ModelIndex(1, 0), zarn::kDisplayRole), u"120");

    auto* colour = dynamic_cast<zarn::gui::wx::ColourPicker*>(
        editors.createEditor(&editor, model, ModelIndex(2, ColourMapModel::kColourColumn), {}, nullptr));
    ASSERT_NE(colour, nullptr);
    colour->colourChanged().emit(zarn::gui::wx::SmartColour(Rgba{9, 8, 7, 255}));
    EXPECT_EQ(editor.model().breakpointAt(2).colour, (Rgba{9, 8, 7, 255}));
    // The colour reaches the map as well, without Apply being pressed.
    EXPECT_EQ(editor.value().breakpoints[2].colour, (Rgba{9, 8, 7, 255}));

    // Outside the rows there is nothing to edit.
    EXPECT_EQ(editors.createEditor(&editor, model, ModelIndex(7, 0), {}, nullptr), nullptr);
    value->Destroy();
    colour->Destroy();
}

TEST_F(ColourMapDialogsTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // Created before the dialog and released after it, so the dialog is built, painted and
        // destroyed under one theme.
        const test::ScopedTheme theme(dark);
        auto d = dialog(shared(u"Track", true));
        d->Show();
        // A picture taken before the first paint would be empty or incomplete, so the test waits
        // for it; the same goes for the editor below.
        ASSERT_TRUE(test::waitUntil([&] { return test::isPaintedOnScreen(*d); }));
        EXPECT_TRUE(test::saveControlPng(*d, wxString::Format("ColourMapPickerDialog-%s", dark ? "dark" : "light")));
        d->editMap();
        ColourMapEditorDialog* editor = d->editor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(test::waitUntil([&] { return test::isPaintedOnScreen(*editor); }));
        EXPECT_TRUE(
            test::saveControlPng(*editor, wxString::Format("ColourMapEditorDialog-%s", dark ? "dark" : "light")));
        d->Hide();
    }
}

} // namespace
