/*
 * Checks a model-backed combo box: its current row and text, the signals it sends, stepping by key
 * and wheel, and the popup grid. A small model of names feeds it, and a recorder connected to its
 * three signals shows how often each one fires. Events are sent to the combo's handler by hand,
 * except where hovering and clicking in the open list need the real pointer. The last test saves
 * pictures of the light and dark look, which changes theme state shared by the whole application,
 * so that state is put back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/combo/ModelComboBox.h"
#include "zarn/gui/wx/combo/ModelGridComboPopup.h"
#include "zarn/gui/wx/combo/ModelGridComboPopupSupport.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/model/ModelProxySort.h"

#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

// One column of names; the edit role gives the name in capitals.
class NamesModel : public Model {
public:
    explicit NamesModel(std::vector<std::string> names) : names_(std::move(names)) {}

    using Model::rowCount;
    // Only the root has rows, so the model is a flat list and no name has children.
    int rowCount(const ModelIndex& parent) const override
    {
        return parent.isRoot() ? static_cast<int>(names_.size()) : 0;
    }
    int columnCount(const ModelIndex&) const override { return 1; }
    // A row outside the list gives an empty string. The sort role answers with the display name so
    // that a sorting proxy has something to compare, and the edit role answers only while editRole
    // is set.
    String text(const ModelIndex& index, int role) const override
    {
        if (index.row() < 0 || index.row() >= static_cast<int>(names_.size()))
            return String();
        std::string name = names_[static_cast<std::size_t>(index.row())];
        if (role == kEditRole && editRole) {
            for (char& c : name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return String(name);
        }
        return role == kDisplayRole || role == kSortRole ? String(name) : String();
    }
    Variant value(const ModelIndex& index, int role) const override
    {
        if (role != kDisplayRole && role != kSortRole)
            return Variant::null();
        return Variant(text(index, kDisplayRole));
    }
    // rename() changes a name silently. A combo that shows it learns of the change when this is
    // called.
    void announce() { notifySelectionReset(); }
    // The row is not checked and has to exist.
    void rename(int row, std::string name) { names_[static_cast<std::size_t>(row)] = std::move(name); }

    // While this is off the edit role gives nothing, and the combo then reports the display name.
    bool editRole = false;

private:
    std::vector<std::string> names_;
};

// Records what a combo emits, with an invalid index logged as -1. The connected lambdas hold this
// object's address, so it has to stay in place after watch() for as long as the combo may emit.
struct Reports {
    std::vector<int> rows;
    std::vector<String> texts;
    int activations = 0;
    void watch(ModelComboBoxBase& combo)
    {
        combo.currentChanged().connect([this](ModelIndex index) { rows.push_back(index.isValid() ? index.row() : -1); });
        combo.textChanged().connect([this](const String& text) { texts.push_back(text); });
        combo.activated().connect([this] { ++activations; });
    }
};

class ModelComboBoxTest : public zarn::test::WxAppTest<> {
protected:
    // Windows of this fixture stand in the input area.
    ::zarn::test::UiInputLock inputAreaLock_;

    // The theme belongs to the application and not to the fixture, so it is set here as well as in
    // TearDown. A test then starts from the same look whatever ran before it.
    void SetUp() override
    {
        App::instance()->setDarkTheme(0);
        frame_ = new wxFrame(nullptr, wxID_ANY, "model combos", zarn::test::inputAreaFor(wxSize(420, 300)), wxSize(420, 300));
        panel_ = new wxPanel(frame_);
    }
    void TearDown() override
    {
        frame_->Destroy();
        App::instance()->setDarkTheme(0);
        // Destroy only queues the frame for deletion. Yielding lets that and other pending events
        // run while model_ still exists.
        for (int i = 0; i < 5; ++i)
            wxYield();
    }
    // The panel owns the combo, so the tests never delete it. The default style is read-only, and
    // passing 0 gives a combo whose text can be edited.
    ModelComboBox* make(long style = wxCB_READONLY)
    {
        auto* combo = new ModelComboBox(panel_, style);
        combo->SetSize(wxRect(10, 10, 200, -1));
        combo->setModel(&model_);
        return combo;
    }
    // Sent as a char hook event, not as a plain key-down, directly to the combo and without the
    // need for focus.
    static void key(ModelComboBoxBase& combo, int code)
    {
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = code;
        event.SetEventObject(&combo);
        combo.GetEventHandler()->ProcessEvent(event);
    }
    static void wheel(ModelComboBoxBase& combo, int rotation)
    {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        event.SetEventObject(&combo);
        combo.GetEventHandler()->ProcessEvent(event);
    }

    NamesModel model_{{"Alpha", "Beta", "Gamma", "Delta"}};
    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
};

} // namespace

// The first half has no edit text and expects the display name. The second switches editRole on,
// so that choosing row 1 carries "BETA" instead of "Beta".
TEST_F(ModelComboBoxTest, StartsEmptyAndReportsEachNewCurrentRowOnce)
{
    ModelComboBox* combo = make();
    Reports reports;
    reports.watch(*combo);
    EXPECT_EQ(combo->GetName(), "comboBox");
    EXPECT_FALSE(combo->currentIndex().isValid());
    EXPECT_EQ(combo->GetValue(), "");
    EXPECT_EQ(combo->currentText(), u"");
    EXPECT_EQ(combo->model(), &model_);

    combo->setCurrentIndex(ModelIndex(2, 0));
    EXPECT_EQ(reports.rows, std::vector<int>{2});
    EXPECT_EQ(reports.texts, std::vector<String>{u"Gamma"});
    EXPECT_EQ(combo->GetValue(), "Gamma");
    combo->setCurrentIndex(ModelIndex(2, 0));
    EXPECT_EQ(reports.rows.size(), 1u) << "the current index again: nothing";
    combo->setCurrentIndex(ModelIndex::invalid());
    EXPECT_EQ(reports.rows, (std::vector<int>{2, -1}));
    EXPECT_EQ(combo->GetValue(), "");

    // The edit text is what the signal carries when the model has one.
    model_.editRole = true;
    combo->setCurrentIndex(ModelIndex(1, 0));
    EXPECT_EQ(reports.texts.back(), u"BETA");
    // A report that was posted for later would turn up here. The count stays at three, for rows 2,
    // none and 1.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(reports.rows.size(), 3u);
}

TEST_F(ModelComboBoxTest, SetValueFindsTheRowThroughAProxyWhateverTheCase)
{
    ModelProxySort sorted;
    sorted.setSource(&model_);
    ModelComboBox* combo = make(0);
    combo->setModel(&sorted);
    Reports reports;
    reports.watch(*combo);
    combo->setValue(u"delta");
    ASSERT_TRUE(combo->currentIndex().isValid());
    // The row is mapped back to the source, so the check does not depend on where the proxy sorted
    // Delta to.
    EXPECT_EQ(sorted.mapToSource(combo->currentIndex()).row(), 3);
    EXPECT_EQ(reports.rows.size(), 1u);
    EXPECT_EQ(combo->GetValue(), "delta") << "an editable combo shows the typed text";
    combo->setValue(u"nothing like it");
    EXPECT_EQ(reports.rows.size(), 1u) << "no such row: the current one stays";
}

TEST_F(ModelComboBoxTest, ReplacingTheModelLeavesTheOldOnesSignalsWithoutEffect)
{
    ModelComboBox* combo = make();
    // The first model has been in real use with a current row before it is replaced, so the combo
    // has had reason to listen to it.
    combo->setCurrentIndex(ModelIndex(0, 0));
    NamesModel other({"One", "Two"});
    combo->setModel(&other);
    combo->setCurrentIndex(ModelIndex(1, 0));
    EXPECT_EQ(combo->GetValue(), "Two");
    // Row 1 is also the current row in the new model, so a signal from the old one would concern
    // the very row on show.
    model_.rename(1, "Renamed");
    model_.announce();
    EXPECT_EQ(combo->GetValue(), "Two");
    other.rename(1, "Second");
    other.announce();
    EXPECT_EQ(combo->GetValue(), "Second") << "the model in use still refreshes the text";
}

// Stepping covers three edges: from no row at all, at the first row and at the last. A step that
// is stopped at an end sends no signal, and half notches are added up before a row is moved.
TEST_F(ModelComboBoxTest, ArrowsAndTheWheelStepAndStopAtTheEnds)
{
    ModelComboBox* combo = make();
    Reports reports;
    reports.watch(*combo);
    key(*combo, WXK_DOWN);
    EXPECT_EQ(combo->currentIndex().row(), 0) << "Down from nothing takes the first row";
    key(*combo, WXK_UP);
    EXPECT_EQ(combo->currentIndex().row(), 0);
    combo->setCurrentIndex(ModelIndex(3, 0));
    key(*combo, WXK_DOWN);
    EXPECT_EQ(combo->currentIndex().row(), 3);
    EXPECT_EQ(reports.rows, (std::vector<int>{0, 3})) << "steps that change nothing report nothing";

    wheel(*combo, 120);
    EXPECT_EQ(combo->currentIndex().row(), 2) << "a notch up is a row up";
    wheel(*combo, 60);
    EXPECT_EQ(combo->currentIndex().row(), 2) << "half a notch waits";
    wheel(*combo, 60);
    EXPECT_EQ(combo->currentIndex().row(), 1);
    // Three notches down from row 1 would pass the end, so the combo stops at row 3.
    wheel(*combo, -360);
    EXPECT_EQ(combo->currentIndex().row(), 3);
}

// Return on a closed combo chooses the current row once more. The activation signal fires, while
// the signals for a changed row stay silent because row 1 was current already.
TEST_F(ModelComboBoxTest, EnterOnTheClosedComboRechoosesAndActivatesOrMovesOn)
{
    ModelComboBox* combo = make();
    combo->setCurrentIndex(ModelIndex(1, 0));
    Reports reports;
    reports.watch(*combo);
    key(*combo, WXK_RETURN);
    EXPECT_EQ(reports.activations, 1);
    EXPECT_TRUE(reports.rows.empty()) << "choosing the current row again is no change";
    EXPECT_EQ(combo->currentIndex().row(), 1);
}

// The height is the grid's best height plus 16 scaled pixels, held within a limit. The limit is
// the maximum of 300 when the preferred height is 10, and the preferred height itself when it is
// 40. The width is never less than the 50 asked for.
TEST_F(ModelComboBoxTest, PopupSizeAndStringValue)
{
    ModelComboBox* combo = make();
    ModelGridComboPopup& popup = combo->popup();
    EXPECT_EQ(popup.GetStringValue(), "");
    // The row is found without regard to case, and the answer comes back in the model's spelling.
    popup.SetStringValue("BETA");
    EXPECT_EQ(popup.GetStringValue(), "Beta");
    // The expected sizes are built from the grid's own best size, so they hold whatever font and
    // scaling the display uses.
    const wxSize best = popup.grid()->GetBestSize();
    const wxSize size = popup.GetAdjustedSize(50, 10, 300);
    EXPECT_EQ(size.x, std::max(50, best.x + 2));
    EXPECT_EQ(size.y, std::min(best.y + popup.grid()->FromDIP(16), 300)) << "a preferred height below 16 is ignored";
    EXPECT_EQ(popup.GetAdjustedSize(50, 40, 300).y, std::min(best.y + popup.grid()->FromDIP(16), 40));
}

// Hovering, clicking and closing are kept apart: the pointer only marks a row, the click makes it
// current, and closing without a click drops the marked row.
TEST_F(ModelComboBoxTest, AClickInTheOpenListChoosesTheRowOnceAndClosingOtherwiseKeepsTheOldOne)
{
    zarn::test::WxAssertCounter asserts;
    ModelComboBox* combo = make();
    combo->setCurrentIndex(ModelIndex(0, 0));
    ASSERT_TRUE(zarn::test::activate(*frame_));
    Reports reports;
    reports.watch(*combo);
    combo->ShowPopup();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return combo->IsPopupShown(); }));
    AbstractModelGrid& grid = *combo->popup().grid();
    // The popup can count as shown before its grid is on screen, and the pointer needs real screen
    // positions, so both are waited for.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid.viewport()->IsShownOnScreen(); }));

    wxUIActionSimulator sim;
    const wxRect row2 = grid.cellRect(2, 0);
    // Cell rectangles are relative to the viewport and have to be turned into screen coordinates
    // for the pointer.
    const wxPoint at = grid.viewport()->ClientToScreen(row2.GetPosition() + wxPoint(10, row2.height / 2));
    ASSERT_TRUE(zarn::test::movePointer(sim, at));
    // The click chooses by the pointer's place, so the hover has to have arrived at row 2 before
    // the button goes down.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return combo->popup().hoverIndex().row() == 2; }));
    EXPECT_TRUE(reports.rows.empty()) << "hovering is no choice";
    sim.MouseClick();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !combo->IsPopupShown(); }));
    // Handling the remaining events first makes sure that a second report for the same click would
    // be counted.
    zarn::test::drainEvents();
    EXPECT_EQ(reports.rows, std::vector<int>{2});
    EXPECT_EQ(combo->GetValue(), "Gamma");

    // Opened and closed without a click: the row stays.
    combo->ShowPopup();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return combo->IsPopupShown(); }));
    const wxRect row3 = grid.cellRect(3, 0);
    ASSERT_TRUE(zarn::test::movePointer(sim, grid.viewport()->ClientToScreen(row3.GetPosition() + wxPoint(10, 5))));
    ASSERT_TRUE(zarn::test::waitUntil([&] { return combo->popup().hoverIndex().row() == 3; }));
    // Row 3 is the hovered row at this moment. The current row must still be 2, with the single
    // report from the click.
    combo->HidePopup();
    zarn::test::drainEvents();
    EXPECT_EQ(combo->currentIndex().row(), 2);
    EXPECT_EQ(reports.rows.size(), 1u);
    ASSERT_TRUE(zarn::test::movePointer(sim, zarn::test::parkingPoint()));
}

TEST_F(ModelComboBoxTest, PictureOfTheOpenModelCombo)
{
    ModelComboBox* combo = make();
    combo->setCurrentIndex(ModelIndex(1, 0));
    ASSERT_TRUE(zarn::test::activate(*frame_));
    combo->ShowPopup();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return combo->IsPopupShown(); }));
    AbstractModelGrid& grid = *combo->popup().grid();
    ASSERT_TRUE(zarn::test::waitUntil([&] { return grid.viewport()->IsShownOnScreen(); }));
    grid.Update();
    // The picture is taken from a finished grid, so outstanding painting has to be done first.
    ASSERT_TRUE(zarn::test::waitUntil([&] { return !grid.isDirty(); }));
    EXPECT_TRUE(zarn::test::saveControlPng(combo->popup(), "model-combo-open"));
    EXPECT_TRUE(zarn::test::saveControlPng(*combo, "model-combo-closed-light"));
    combo->HidePopup();

    const std::pair<SystemColour, Rgba> darkColours[] = {
        {SystemColour::Window, {32, 32, 32, 255}},       {SystemColour::WindowText, {230, 230, 230, 255}},
        {SystemColour::Highlight, {0, 120, 215, 255}},   {SystemColour::HighlightText, {255, 255, 255, 255}},
        {SystemColour::ButtonShadow, {70, 70, 70, 255}}, {SystemColour::GreyText, {130, 130, 130, 255}}};
    // Theme and colour overrides come before the dark combo is created, so it sees them from its
    // first moment.
    App::instance()->setDarkTheme(1);
    for (const auto& [index, colour] : darkColours)
        setSystemColourOverride(index, colour);
    auto* dark = new ModelComboBox(panel_, wxCB_READONLY);
    dark->SetSize(wxRect(10, 60, 200, -1));
    dark->setModel(&model_);
    // The reference-counted pointer takes over the new renderer, so nothing here deletes it.
    dark->setCellRenderer(RCPtr<GridCellRenderer>(new DefaultGridCellRenderer));
    EXPECT_TRUE(dark->rendererSet());
    dark->setCurrentIndex(ModelIndex(2, 0));
    // The face is painted straight into a bitmap, so the result does not depend on the combo being
    // visible or uncovered on screen.
    const wxBitmap face = zarn::test::controlBitmap(*dark, [dark](wxDC& dc) { dark->paintFace(dc); });
    EXPECT_TRUE(zarn::test::saveBitmapPng(face, "model-combo-closed-dark"));
    const wxImage image = face.ConvertToImage();
    // Half way across and two pixels down, the sample misses both the short text at the side and
    // the border. It has to be the Window colour set above, (32, 32, 32).
    const int x = image.GetWidth() / 2;
    EXPECT_EQ(wxColour(image.GetRed(x, 2), image.GetGreen(x, 2), image.GetBlue(x, 2)), wxColour(32, 32, 32))
        << "the dark face";
    // The overrides are set through a free function and are not part of the fixture. TearDown
    // resets the theme alone, so the six colours are overwritten here.
    for (const auto& [index, colour] : darkColours)
        setSystemColourOverride(index, Rgba{0, 0, 0, 0});
}
