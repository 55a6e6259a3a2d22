// The list of places a font is used: title, size and margin, rows with their
// texts, activation of live, gone and foreign rows, and pictures in both themes.
#include <gtest/gtest.h>

#include <opalite5/Identifiers.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include <wx/frame.h>
#include <wx/sizer.h>

#include <memory>
#include <string>
#include <vector>

#include "fonts/FontLocationDialog.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/WxTestApp.h"

namespace {

using vantic::fonts::FontLocation;
using vantic::fonts::FontLocationDialog;
using vantic::fonts::FontLocationModel;
namespace gw = zarn::gui::wx;

constexpr uint16_t kDisplay = 12;

// Fixture with a three-row list over a fresh setup and a dialog on it. The dialog's show callback
// appends to `shown_`, so a test reads off which place an activation would have led to.
class FontLocationDialogTest : public zarn::test::WxAppTest<> {
protected:
    void SetUp() override
    {
        setup_ = SetupModel::createNew(kDisplay);
        root_ = setup_->rootItem();
        gauge_ = root_->insertItem(TID_OUTPUT, -1);
        screen_ = root_->insertItem(TID_OUTPUT, -1);
        ASSERT_TRUE(gauge_ && screen_);
        model_ = std::make_shared<FontLocationModel>();
        add(u"Gauge: Speed", SetupLocation(gauge_));
        add(u"Screen: Main", SetupLocation(screen_));
        // A default-built location stands for a font used nowhere that can be shown. It has to
        // stay row 2, because the "no place" case below activates that number.
        add(u"Gauge: nowhere", SetupLocation());
        frame_ = new wxFrame(nullptr, wxID_ANY, "fonts", wxDefaultPosition, wxSize(300, 200));
        frame_->Show();
        dialog_ = new FontLocationDialog(frame_, zarn::String(u"Associated Gauges / Screens"), model_);
        dialog_->setShowLocation([this](const SetupLocation& at) { shown_.push_back(at); });
    }
    void TearDown() override
    {
        // Null means the test has already destroyed the dialog itself. wx deletes top-level
        // windows in idle time, so the closing ProcessIdle is what really frees dialog and frame
        // before the next test.
        if (dialog_ != nullptr)
            dialog_->Destroy();
        frame_->Destroy();
        wxTheApp->ProcessIdle();
    }
    void add(const char16_t* text, SetupLocation at)
    {
        model_->rows().emplace_back(zarn::String(text), std::move(at));
        // The row number is taken after the append: the first call leaves one row and reports row
        // 0. One row is added per call, so first and last in the notice are the same.
        const int row = static_cast<int>(model_->rows().size()) - 1;
        model_->notifyRowsInserted(zarn::ModelIndex::invalid(), row, row);
    }
    void showAndSettle()
    {
        dialog_->Show();
        // Bounded wait, so a window that never gets on screen fails the test instead of hanging
        // it. The later yields let the layout and paint events run.
        for (int i = 0; i < 20 && !dialog_->IsShownOnScreen(); ++i)
            wxYield();
        dialog_->Layout();
        dialog_->Refresh();
        for (int i = 0; i < 10; ++i)
            wxYield();
    }

    std::shared_ptr<SetupModel> setup_;
    zarn::RCPtr<SetupItem> root_;
    zarn::RCPtr<SetupItem> gauge_;
    zarn::RCPtr<SetupItem> screen_;
    std::shared_ptr<FontLocationModel> model_;
    wxFrame* frame_ = nullptr;
    FontLocationDialog* dialog_ = nullptr;
    std::vector<SetupLocation> shown_;
};

TEST_F(FontLocationDialogTest, OpensResizableWithItsTitleNameAndTheSharedList)
{
    EXPECT_EQ(gw::fromWx(dialog_->GetTitle()), zarn::String(u"Associated Gauges / Screens"));
    EXPECT_EQ(dialog_->GetName(), "FontLocationDialog");
    EXPECT_TRUE(dialog_->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(dialog_->HasFlag(wxCAPTION));
    EXPECT_TRUE(dialog_->HasFlag(wxCLOSE_BOX));
    EXPECT_EQ(dialog_->model(), model_);
    // One reference is the fixture's, the other the dialog's. A further owner, or a dialog that
    // copied the list, would change the count.
    EXPECT_EQ(model_.use_count(), 2) << "the dialog shares the list";
    EXPECT_EQ(dialog_->GetSize(), wxSize(gw::scaleByDpi(dialog_, 400), gw::scaleByDpi(dialog_, 600)));
    ASSERT_EQ(dialog_->grid()->GetParent(), dialog_);

    // One column without a header; rows show their texts.
    EXPECT_EQ(model_->columnCount(zarn::ModelIndex::invalid()), 1);
    const std::vector<const char16_t*> texts = {u"Gauge: Speed", u"Screen: Main", u"Gauge: nowhere"};
    for (size_t r = 0; r < texts.size(); ++r) {
        const zarn::ModelIndex at = model_->index(static_cast<int>(r), 0, zarn::ModelIndex::invalid());
        EXPECT_EQ(model_->text(at, zarn::kDisplayRole), zarn::String(texts[r]));
        EXPECT_EQ(model_->text(at, zarn::kToolTipRole), zarn::String(texts[r]));
    }

    dialog_->Destroy();
    // Cleared so that TearDown doesn't destroy the dialog a second time. The count below can only
    // drop once the idle pass has deleted the window.
    dialog_ = nullptr;
    wxTheApp->ProcessIdle();
    EXPECT_EQ(model_.use_count(), 1) << "its share goes with it";
}

TEST_F(FontLocationDialogTest, TheGridFollowsTheDialogWithAFivePixelMargin)
{
    showAndSettle();
    const int margin = gw::scaleByDpi(dialog_, 5);
    for (const wxSize size : {wxSize(420, 640), wxSize(300, 250)}) {
        SCOPED_TRACE(size.x);
        dialog_->SetSize(size);
        dialog_->Layout();
        // The margin is measured from the client area, which leaves out title bar and border. With
        // a margin of 5 and a client area of 300 by 200, the grid is 290 by 190 at (5, 5).
        const wxSize client = dialog_->GetClientSize();
        const wxRect grid = dialog_->grid()->GetRect();
        EXPECT_EQ(grid.GetPosition(), wxPoint(margin, margin));
        EXPECT_EQ(grid.GetSize(), wxSize(client.x - 2 * margin, client.y - 2 * margin));
    }
}

// Only a row of the list whose place is still there is shown; the list stays open.
TEST_F(FontLocationDialogTest, ActivatingARowShowsItsPlaceOnlyWhileItLives)
{
    // Rows -1 and 3 lie just outside the valid 0 to 2. The deletion has to come last, since it
    // removes the place of row 1 for good and the "screen" case needs it alive.
    const struct {
        const char* name;
        int row;
        bool removeScreen;
        bool shown;
    } cases[] = {
        {"gauge", 0, false, true},       {"screen", 1, false, true},  {"no place", 2, false, false},
        {"below the list", -1, false, false}, {"past the list", 3, false, false},
        {"place deleted", 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        shown_.clear();
        if (c.removeScreen) {
            // Removal goes by position, so this first makes sure that the last output item really
            // is the one row 1 points to.
            ASSERT_EQ(root_->item(TID_OUTPUT, root_->itemCount(TID_OUTPUT) - 1), screen_);
            root_->removeItem(TID_OUTPUT, root_->itemCount(TID_OUTPUT) - 1);
        }
        // The index is built by hand, which lets rows outside the list reach the handler too.
        dialog_->onItemActivated(zarn::ModelIndex(c.row, 0));
        // Fatal on a mismatch, because front() on an empty vector below would be undefined.
        ASSERT_EQ(shown_.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(shown_.front(), model_->rows()[static_cast<size_t>(c.row)].second);
        }
        EXPECT_FALSE(dialog_->hasEnded()) << "the dialog stays open";
    }
}

// The grid's own activation reaches the dialog.
TEST_F(FontLocationDialogTest, TheGridsActivationShowsThePlace)
{
    showAndSettle();
    const zarn::ModelIndex first = model_->index(0, 0, zarn::ModelIndex::invalid());
    // Goes through the grid's signal instead of calling the handler, so it also covers the
    // connection the dialog makes.
    dialog_->grid()->activated().emit(first);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_.front(), SetupLocation(gauge_));
}

// Without a main window (no setup open) an activation does nothing.
TEST_F(FontLocationDialogTest, WithoutAMainWindowNothingHappens)
{
    // No show callback is set here. Row 0 has a live place, so the missing callback is the one
    // thing that can keep the activation from leading anywhere.
    auto* plain = new FontLocationDialog(frame_, zarn::String(u"Associated Gauges / Screens"), model_);
    plain->onItemActivated(zarn::ModelIndex(0, 0));
    EXPECT_FALSE(plain->hasEnded());
    plain->Destroy();
}

TEST_F(FontLocationDialogTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        zarn::test::ScopedTheme theme(dark);
        // The dialog from SetUp was built before the theme was switched, so each round builds a
        // new one under its own theme. TearDown destroys the last.
        dialog_->Destroy();
        dialog_ = new FontLocationDialog(frame_, zarn::String(u"Associated Gauges / Screens"), model_);
        dialog_->SetSize(wxSize(320, 240));
        showAndSettle();
        EXPECT_TRUE(zarn::test::showsText(*dialog_->grid()));
        EXPECT_TRUE(zarn::test::saveControlPng(*dialog_, dark ? "FontLocationDialog-dark" : "FontLocationDialog"));
    }
}

} // namespace
