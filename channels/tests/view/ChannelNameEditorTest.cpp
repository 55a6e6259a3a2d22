// The name cell editor of channel lists on a real document: a committed text
// renames (one undo step), a refused one is shown and changes nothing, and a
// grid over a filter model edits the same channels.

#include "../model/ChannelDocument.h"

#include <channels/model/ChannelFilterModel.h>
#include <channels/view/ChannelNameEditor.h>

#include <wx/frame.h>
#include <wx/settings.h>

#include <opalite5/Identifiers.h>

#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

using zarn::String;

namespace {

using channeltest::FileBuilder;

// Renames channels through the cell editor that installChannelNameEditor registers, and checks the
// document, the undo history and the reported errors after a commit. The same editor is opened
// from a grid over the unified model, from a grid over a filter model, and directly through
// createEditor. A second group reads the text colour that predefined channels get once
// installChannelViews has run. Both registrations are static and outlive a test, so the fixtures
// clear them in TearDown. The document built here has two outputs, which gives a rename a second
// name to collide with.
void twoOutputs(FileBuilder& f)
{
    f.output("Oil");
    f.output("Water");
}

// Gives a test a document with two outputs, the registered editor and a shown frame with an empty
// grid. The tests set the model and the editor factory themselves, since these differ between
// them.
class ChannelNameEditorTest : public zarn::test::WxAppTest<channeltest::ChannelDocumentTest> {
protected:
    ::zarn::test::UiInputLock inputAreaLock_;

    void SetUp() override
    {
        ChannelDocumentTest::SetUp();
        channels::installChannelNameEditor();
        open(twoOutputs);
        frame_ = new wxFrame(nullptr, wxID_ANY, "channels", zarn::test::inputAreaFor(wxSize(240, 200)), wxSize(240, 200));
        // The frame is the grid's parent and deletes it, so TearDown destroys just the frame.
        grid_ = new zarn::gui::wx::AbstractModelGrid(frame_);
        frame_->Show();
    }
    void TearDown() override
    {
        // Destroy on a frame puts off the deletion until events are handled. Draining them here
        // lets the grid go while the channel model it shows still exists.
        frame_->Destroy();
        zarn::test::drainEvents();
        channels::UnifiedChannelModel::setNameEditor({});
        ChannelDocumentTest::TearDown();
    }
    // As the user types the text over the name and presses Enter.
    static void typeAndCommit(zarn::gui::wx::TextEdit& edit, const char* text)
    {
        // Emptying the field first makes the typed text replace the name instead of being inserted
        // into it.
        edit.Remove(0, edit.GetLastPosition());
        edit.WriteText(wxString::FromUTF8(text));
        // This call is the commit: it hands the text to the model, which renames or refuses.
        edit.TransferDataFromWindow();
    }
    int rowOf(const char16_t* name) const { return channels->rowOf(unified(name)); }

    wxFrame* frame_ = nullptr;
    zarn::gui::wx::AbstractModelGrid* grid_ = nullptr;
};

TEST_F(ChannelNameEditorTest, ACommittedNameRenamesAndARefusedOneChangesNothing)
{
    grid_->setModel(channels);
    // The model supplies the cells and the factory supplies the editors. They are set separately,
    // and a filtered grid uses two different objects.
    grid_->setEditorFactory(channels);
    auto* edit = dynamic_cast<zarn::gui::wx::TextEdit*>(grid_->editCell(rowOf(u"Oil"), 0, true));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->GetValue(), "Oil");
    zarn::test::drainEvents();
    zarn::test::saveControlPng(*grid_, "ChannelNameEditor");

    // Taken before the commit, so the rename has to add exactly one step to it.
    const int position = history.position();
    typeAndCommit(*edit, "Fuel");
    EXPECT_TRUE(channels->findByName(String(u"Fuel")));
    EXPECT_EQ(history.position(), position + 1);
    EXPECT_EQ(lastStep(), "Rename channel 'Oil' to 'Fuel'");
    EXPECT_TRUE(errors.empty());

    // Closes the first editor so that the next one opens afresh. The row is looked up again by the
    // new name, as the old name no longer finds the channel.
    grid_->closeEditor(zarn::CloseEditorAction::Cancel);
    edit = dynamic_cast<zarn::gui::wx::TextEdit*>(grid_->editCell(rowOf(u"Fuel"), 0, true));
    ASSERT_TRUE(edit);
    typeAndCommit(*edit, "Water");
    // "Water" belongs to the other output. The refusal is reported once, the channel stays "Fuel",
    // and the history is still one step past the start.
    EXPECT_EQ(errors, std::vector<std::string>{"A channel already exists called \"Water\""});
    EXPECT_TRUE(channels->findByName(String(u"Fuel")));
    EXPECT_EQ(history.position(), position + 1);

    // One undo brings back "Oil", so the refused attempt left no step of its own in between.
    history.undo();
    EXPECT_TRUE(channels->findByName(String(u"Oil")));
}

TEST_F(ChannelNameEditorTest, ARenamePointsTheViewsAtTheEditedCellAndInvalidRowsGetNoEditor)
{
    // Collects the first row of each selection the model announces, skipping empty ones, so the
    // last entry is where the views were sent.
    std::vector<int> selected;
    channels->selectionChanged.connect([&](const zarn::ModelSelection& selection, const zarn::Model*) {
        if (!selection.isEmpty())
            selected.push_back(selection.first().row());
    });
    const int row = rowOf(u"Oil");
    // The editor is made without a grid, with the frame as its parent. No grid closes it, so the
    // test destroys it further down.
    zarn::gui::wx::TextEdit* edit = dynamic_cast<zarn::gui::wx::TextEdit*>(
        channels->createEditor(frame_, *channels, channels->index(row, 0, zarn::ModelIndex::invalid()),
                               zarn::Variant(), nullptr));
    ASSERT_TRUE(edit);
    typeAndCommit(*edit, "Fuel");
    ASSERT_FALSE(selected.empty());
    EXPECT_EQ(selected.back(), rowOf(u"Fuel"));
    edit->Destroy();
    const int rows = channels->rowCount(zarn::ModelIndex::invalid());
    // With n rows the valid ones are 0 to n - 1, so n is the first row past the end.
    for (const int outside : {rows, rows + 1, -1})
        EXPECT_EQ(channels->createEditor(frame_, *channels, zarn::ModelIndex(outside, 0), zarn::Variant(), nullptr),
                  nullptr)
            << outside;
}

TEST_F(ChannelNameEditorTest, AGridOverAFilterModelEditsTheSameChannel)
{
    // The grid shows the filter model while the unfiltered model makes the editors. The index
    // handed to createEditor therefore belongs to the filter and has to be led back to the channel
    // behind it.
    const auto numeric = channels->getFilterModel(0x1);
    grid_->setModel(numeric.get());
    grid_->setEditorFactory(channels);
    // Asked of the filter model, because a row there need not equal the channel's row in the
    // unified model.
    const int row = numeric->indexOf(zarn::GuardedPtr<Channel>(&unified(u"Water"))).row();
    ASSERT_GE(row, 0);
    auto* edit = dynamic_cast<zarn::gui::wx::TextEdit*>(grid_->editCell(row, 0, true));
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->GetValue(), "Water");
    typeAndCommit(*edit, "Coolant");
    EXPECT_TRUE(channels->findByName(String(u"Coolant")));
    EXPECT_FALSE(channels->findByName(String(u"Water")));
}

TEST_F(ChannelNameEditorTest, WithoutTheWindowLayerThereIsNoEditor)
{
    // Takes back what SetUp registered. Row 0 exists, so the null editor comes from the missing
    // registration.
    channels::UnifiedChannelModel::setNameEditor({});
    EXPECT_EQ(channels->createEditor(frame_, *channels, zarn::ModelIndex(0, 0), zarn::Variant(), nullptr), nullptr);
    // A model that is neither this one nor a filter over it gets none either.
    channels::ChannelFilterModel orphan(0x1);
    // Registered again before the orphan is tried, so that null is due to the foreign model and
    // not to an absent editor.
    channels::installChannelNameEditor();
    EXPECT_EQ(channels->createEditor(frame_, orphan, zarn::ModelIndex(0, 0), zarn::Variant(), nullptr), nullptr);
}

// Two outputs that differ in the predefined mark, so one list shows a tinted row and a plain one.
void withPredefined(FileBuilder& f)
{
    f.output("Oil");
    f.output("Fixed");
    f.set("Fixed", VID_PREDEFINED, uint8_t{1});
}

// Registers nothing in SetUp, because the test first looks at the rows without the window layer.
// TearDown clears both the colour and the name editor, as installChannelViews sets the two
// together.
class PredefinedChannelColourTest : public zarn::test::WxAppTest<channeltest::ChannelDocumentTest> {
protected:
    void TearDown() override
    {
        channels::ChannelFilterModel::setPredefinedColour({});
        channels::UnifiedChannelModel::setNameEditor({});
        ChannelDocumentTest::TearDown();
    }
};

TEST_F(PredefinedChannelColourTest, PredefinedRowsAreDrawnInTheBlueTintedWindowText)
{
    open(withPredefined);
    const auto numeric = channels->getFilterModel(0x400);
    const int fixed = numeric->indexOf(zarn::GuardedPtr<Channel>(&unified(u"Fixed"))).row();
    const int oil = numeric->indexOf(zarn::GuardedPtr<Channel>(&unified(u"Oil"))).row();
    ASSERT_GE(fixed, 0);
    ASSERT_GE(oil, 0);
    // A null value tells the grid to draw with its own colour. Checked before the installation, it
    // shows that the tint comes from there.
    EXPECT_TRUE(numeric->value(zarn::ModelIndex(fixed, 0), zarn::kTextColourRole).isNull())
        << "without the window layer the grid's own colour is used";

    channels::installChannelViews();
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    // The window text tinted towards blue (how far: PredefinedChannelThemeTest).
    const wxColour expected = channels::predefinedChannelColour();
    const wxColour got =
        zarn::gui::wx::toColour(numeric->value(zarn::ModelIndex(fixed, 0), zarn::kTextColourRole));
    ASSERT_TRUE(got.IsOk());
    // The colour is read back out of a Variant. A component may be off by one, while the alpha has
    // to equal that of the window text.
    EXPECT_NEAR(got.Red(), expected.Red(), 1);
    EXPECT_NEAR(got.Green(), expected.Green(), 1);
    EXPECT_NEAR(got.Blue(), expected.Blue(), 1);
    EXPECT_EQ(got.Alpha(), text.Alpha());
    // The unmarked channel gets no colour even now, so the tint depends on the mark and not on the
    // installation alone.
    EXPECT_TRUE(numeric->value(zarn::ModelIndex(oil, 0), zarn::kTextColourRole).isNull());

    auto* frame = new wxFrame(nullptr, wxID_ANY, "predefined", wxDefaultPosition, wxSize(240, 120));
    // The editor made here is not kept: it is a child of the frame and goes with it.
    EXPECT_NE(channels->createEditor(frame, *channels, zarn::ModelIndex(0, 0), zarn::Variant(), nullptr), nullptr)
        << "the name editor comes with it";
    auto* grid = new zarn::gui::wx::AbstractModelGrid(frame);
    grid->SetSize(0, 0, 220, 90);
    grid->setModel(numeric.get());
    frame->Show();
    zarn::test::drainEvents();
    zarn::test::saveControlPng(*grid, "PredefinedChannelColour");
    frame->Destroy();
    zarn::test::drainEvents();
}

// Predefined channels are told from the user's own by their text colour, in
// both themes: far enough from the theme's text colour to be seen.
class PredefinedChannelThemeTest : public zarn::test::WxAppTest<> {};

TEST_F(PredefinedChannelThemeTest, DiffersFromTheTextColourInBothThemes)
{
    for (const bool dark : {false, true}) {
        // The theme is switched before either colour is read, and the scope ends it before the
        // next pass.
        zarn::test::ScopedTheme theme(dark);
        const wxColour text = zarn::gui::wx::systemColour(zarn::gui::wx::SystemColour::WindowText);
        const wxColour predefined = channels::predefinedChannelColour();
        // Adds up the differences of the three components. Black against (0, 0, 90) gives 90 and
        // just passes, while (20, 20, 40) gives 80 and fails.
        const int distance = std::abs(text.Red() - predefined.Red()) + std::abs(text.Green() - predefined.Green()) +
                             std::abs(text.Blue() - predefined.Blue());
        EXPECT_GE(distance, 90) << (dark ? "dark" : "light") << ": " << predefined.GetAsString().utf8_string()
                                 << " against " << text.GetAsString().utf8_string();
    }
}

} // namespace
