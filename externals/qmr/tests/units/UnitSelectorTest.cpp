#include <gtest/gtest.h>

#include <vector>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include "qmr/units/UnitSelector.h"
#include "vantic/resources/FileResources.h"
#include "vantic/resources/iconResources.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/resource/ResourceIndex.h"
#include "qmr/units/UnitSelectorDialog.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::units;
using qmr::UnitSelector;
using qmr::UnitSelectorDialog;
using zarn::gui::wx::TextEdit;

namespace {

void fillTable(UnitsModel& table)
{
    table.clear();
    UnitQuantity& speed = table.addQuantity(u"speed", u"Speed");
    speed.addUnit(Unit(u"Kilometres per hour", u"km/h", u"kph", 1, 0));
    speed.addUnit(Unit(u"Miles per hour", u"mph", u"mph", 0.621371, 0));
    UnitQuantity& special = table.addQuantity(u"special", u"Special");
    special.addUnit(Unit(u"Percent", u"%", u"pct", 1, 0));
    UnitQuantity& length = table.addQuantity(u"length", u"Length");
    length.addUnit(Unit(u"Metre", u"m", u"m", 1, 0));
    length.addUnit(Unit(u"Speedy metre", u"sm", u"sm", 1, 0));
}

class UnitSelectorTest : public test::WxAppTest<> {
protected:
    // Windows of this fixture stand in the input area: no other test may
    // cover them while it runs.
    ::zarn::test::UiInputLock inputAreaLock_;
protected:
    // The program's icons, for the dialog's information button.
    static void SetUpTestSuite()
    {
        WxAppTest::SetUpTestSuite();
        wxInitAllImageHandlers();
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        vantic::resources::fileResources(gui::wx::App::instance()->resourceProvider(), {vantic::resources::iconResources()});
    }
    void SetUp() override
    {
        fillTable(system_.active());
        frame_ = new wxFrame(nullptr, wxID_ANY, "unit selector", test::kInputArea, wxSize(360, 160));
        // Navigation goes through the parent, as in the editor pages.
        auto* panel = new wxPanel(frame_);
        before_ = new wxButton(panel, wxID_ANY, "before");
        selector_ = new UnitSelector(panel, 0, UnitID());
        after_ = new wxButton(panel, wxID_ANY, "after");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(before_, 0, wxALL, 4);
        sizer->Add(selector_, 0, wxEXPAND | wxALL, 4);
        sizer->Add(after_, 0, wxALL, 4);
        panel->SetSizer(sizer);
        frame_->Layout();
        selector_->setUnits(system_);
        selector_->unitsChanged.connect([this](const UnitID& id) { changes_.push_back(id.toString()); });
    }
    void TearDown() override
    {
        frame_->Destroy();
        test::drainEvents();
        EXPECT_EQ(asserts_.count(), 0);
    }
    // Commits text as if the user had typed it.
    void typeAndCommit(const String& text)
    {
        TextEdit& edit = selector_->edit();
        if (!edit.IsEmpty())
            edit.Remove(0, edit.GetLastPosition());
        edit.WriteText(gui::wx::toWx(text));
        edit.TransferDataFromWindow();
    }
    wxString tip() const
    {
        const wxToolTip* t = selector_->edit().GetToolTip();
        return t != nullptr ? t->GetTip() : wxString();
    }
    std::vector<String> rowTexts(const std::vector<int>& rows) const
    {
        std::vector<String> out;
        for (const int row : rows)
            out.push_back(UnitSelector::unitText(selector_->suggestions().item(row).unit));
        return out;
    }

    test::WxAssertCounter asserts_;
    UnitSystem system_;
    wxFrame* frame_ = nullptr;
    wxButton* before_ = nullptr;
    UnitSelector* selector_ = nullptr;
    wxButton* after_ = nullptr;
    std::vector<String> changes_;
};

TEST_F(UnitSelectorTest, ShowsTheSelectionAsTextAndToolTip)
{
    EXPECT_TRUE(selector_->edit().GetValue().empty());
    EXPECT_EQ(tip(), wxS("No Selection"));
    EXPECT_EQ(selector_->GetMinSize().x, gui::wx::scaleByDpi(selector_, 200));

    // The table resolves symbols to its own key.
    selector_->showUnits(UnitID(u"km/h", u"speed"));
    EXPECT_EQ(selector_->selection(), UnitID(u"kph", u"speed"));
    EXPECT_EQ(selector_->edit().GetValue(), wxS("Kilometres per hour [km/h]"));
    EXPECT_EQ(tip(), wxS("speed:kph [km/h, Kilometres per hour]"));

    selector_->showUnits(UnitID(u"furlong", u"length"));
    EXPECT_EQ(selector_->edit().GetValue(), wxS("length:furlong"));
    EXPECT_TRUE(tip().empty());
    EXPECT_TRUE(changes_.empty());
}

TEST_F(UnitSelectorTest, SuggestionsFollowTheFilterAndTheEmptyEntry)
{
    const auto& model = selector_->suggestions();
    ASSERT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.item(0).unit, nullptr);

    std::vector<int> matched;
    for (int row = -1; row <= model.rowCount(); ++row)
        if (model.matches(row, u"SPE"))
            matched.push_back(row);
    // The empty entry, both speed units (quantity key), the special quantity, and a name.
    EXPECT_EQ(rowTexts(matched), (std::vector<String>{u"", u"speed:kph [km/h, Kilometres per hour]",
                                                      u"speed:mph [mph, Miles per hour]",
                                                      u"special:pct [%, Percent]", u"length:sm [sm, Speedy metre]"}));
    EXPECT_TRUE(model.matches(3, u""));
    EXPECT_FALSE(model.matches(6, u""));

    selector_->setQuantityFilter(u"length");
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(UnitSelector::unitText(model.item(1).unit), String(u"length:m [m, Metre]"));
    selector_->setOfferEmptyEntry(false);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_NE(model.item(0).unit, nullptr);
}

TEST_F(UnitSelectorTest, ChoosingASuggestionSignalsOnlyChanges)
{
    selector_->chooseSuggestion(1);
    EXPECT_EQ(changes_, (std::vector<String>{u"speed:kph"}));
    selector_->chooseSuggestion(1);
    EXPECT_EQ(changes_.size(), 1u);
    selector_->chooseSuggestion(0);
    EXPECT_EQ(changes_, (std::vector<String>{u"speed:kph", u""}));
    EXPECT_TRUE(selector_->selection().empty());
    EXPECT_EQ(tip(), wxS("No Selection"));
    selector_->chooseSuggestion(42);
    EXPECT_EQ(changes_.size(), 2u);
}

TEST_F(UnitSelectorTest, TypedUnits)
{
    struct Case {
        const char16_t* typed;
        bool accept;
        const char16_t* selection;
        const char16_t* shown;
    };
    const Case cases[] = {
        {u"speed:mph", false, u"speed:mph", u"Miles per hour [mph]"},
        {u"length:furlong", false, u"speed:mph", u"Miles per hour [mph]"},
        {u"length:furlong", true, u"length:furlong", u"length:furlong"},
        {u"", false, u"", u""},
        {u"speed:mph", false, u"speed:mph", u"Miles per hour [mph]"},
        // A symbol is taken as the table resolves it.
        {u"speed:km/h", false, u"speed:kph", u"Kilometres per hour [km/h]"},
        {u"speed:mph", false, u"speed:mph", u"Miles per hour [mph]"},
        // A key alone finds its quantity.
        {u"kph", false, u"speed:kph", u"Kilometres per hour [km/h]"},
    };
    for (const Case& c : cases) {
        selector_->setAcceptUnitsNotInTable(c.accept);
        typeAndCommit(c.typed);
        const std::string label = toUtf8(String(c.typed));
        EXPECT_EQ(selector_->selection().toString(), String(c.selection)) << label;
        EXPECT_EQ(selector_->edit().GetValue(), gui::wx::toWx(c.shown)) << label;
    }
    EXPECT_EQ(changes_, (std::vector<String>{u"speed:mph", u"length:furlong", u"", u"speed:mph", u"speed:kph",
                                             u"speed:mph", u"speed:kph"}));
}

TEST_F(UnitSelectorTest, TypingShowsSuggestionsAndTabMovesOn)
{
    test::UiInputLock lock;
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(selector_->edit()));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, 'm'));
    ASSERT_TRUE(test::waitUntil([&] { return selector_->suggestionsShown(); }));
    EXPECT_EQ(rowTexts(selector_->shownSuggestions()),
              (std::vector<String>{u"", u"speed:mph [mph, Miles per hour]", u"length:m [m, Metre]"}));
    EXPECT_TRUE(test::saveControlPng(*selector_, wxS("UnitSelector")));

    ASSERT_TRUE(arrivals.type(sim, WXK_TAB));
    ASSERT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == after_; }));
    EXPECT_FALSE(selector_->suggestionsShown());

    ASSERT_TRUE(test::focus(selector_->edit()));
    ASSERT_TRUE(arrivals.type(sim, WXK_TAB, wxMOD_SHIFT));
    EXPECT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == before_; }));
}

TEST_F(UnitSelectorTest, ReturnInThePopupChoosesTheSuggestion)
{
    test::UiInputLock lock;
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(selector_->edit()));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, 'p'));
    ASSERT_TRUE(test::waitUntil([&] { return selector_->suggestionsShown(); }));
    ASSERT_TRUE(arrivals.type(sim, WXK_DOWN));
    ASSERT_TRUE(arrivals.type(sim, WXK_DOWN));
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    EXPECT_EQ(changes_, (std::vector<String>{u"special:pct"}));
    EXPECT_EQ(selector_->edit().GetValue(), wxS("Percent [%]"));
    // Leaving the field commits nothing more.
    after_->SetFocus();
    test::drainEvents();
    EXPECT_EQ(changes_.size(), 1u);
}

TEST_F(UnitSelectorTest, DialogWithBothLists)
{
    UnitSelectorDialog dialog(selector_, u"Select Units", selector_->table(), u"");
    ASSERT_NE(dialog.quantitiesList(), nullptr);
    EXPECT_EQ(dialog.GetName(), wxS("UnitSelectorDialog"));
    EXPECT_EQ(dialog.quantitiesList()->GetCount(), 3u);

    dialog.setSelection(UnitID(u"mph", u"speed"));
    EXPECT_EQ(dialog.quantitiesList()->GetSelection(), 0);
    EXPECT_EQ(dialog.unitsList()->GetSelection(), 1);
    EXPECT_EQ(dialog.chosenUnit(), UnitID(u"mph", u"speed"));

    // A quantity alone starts on its first unit.
    dialog.setSelection(UnitID(u"", u"length"));
    EXPECT_EQ(dialog.quantitiesList()->GetSelection(), 2);
    EXPECT_EQ(dialog.chosenUnit(), UnitID(u"m", u"length"));

    // An unknown quantity: the first rows.
    dialog.setSelection(UnitID(u"x", u"nothing"));
    EXPECT_EQ(dialog.quantitiesList()->GetSelection(), 0);
    EXPECT_EQ(dialog.unitsList()->GetSelection(), 0);
    EXPECT_EQ(dialog.chosenUnit(), UnitID(u"kph", u"speed"));

    dialog.Show();
    test::drainEvents();
    EXPECT_TRUE(test::saveControlPng(dialog, wxS("UnitSelectorDialog")));

    wxFrame* info = dialog.showUnitInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetTitle(), wxS("Unit Info - ") + wxTheApp->GetAppDisplayName());
    auto* html = dynamic_cast<wxHtmlWindow*>(info->GetChildren().GetFirst()->GetData());
    ASSERT_NE(html, nullptr);
    EXPECT_NE(html->ToText().Find(wxS("Kilometres per hour")), wxNOT_FOUND);
    dialog.Hide();
}

TEST_F(UnitSelectorTest, FilteredDialogShowsTheUnitsAlone)
{
    UnitSelectorDialog dialog(selector_, u"Select Units", selector_->table(), u"length");
    EXPECT_EQ(dialog.quantitiesList(), nullptr);
    dialog.setSelection(UnitID(u"mph", u"speed"));
    EXPECT_EQ(dialog.unitsList()->GetCount(), 2u);
    EXPECT_EQ(dialog.unitsList()->GetSelection(), 0);
    EXPECT_EQ(dialog.chosenUnit(), UnitID(u"m", u"length"));
    dialog.setSelection(UnitID(u"sm", u"length"));
    EXPECT_EQ(dialog.chosenUnit(), UnitID(u"sm", u"length"));
}

TEST_F(UnitSelectorTest, TheButtonOpensTheDialogOnTheDefaultQuantity)
{
    selector_->setDefaultQuantity(u"length");
    // The dialog is answered OK as soon as it shows, with the unit it started on.
    bool shown = false;
    auto answer = [&](wxWindow* window) {
        if (auto* dialog = dynamic_cast<UnitSelectorDialog*>(window)) {
            shown = true;
            EXPECT_EQ(dialog->chosenUnit(), UnitID(u"m", u"length"));
            dialog->endDialog(wxID_OK);
        }
    };
    frame_->CallAfter([&] {
        for (wxWindow* window : selector_->GetChildren())
            answer(window);
    });
    selector_->chooseInDialog();
    EXPECT_TRUE(shown);
    EXPECT_EQ(changes_, (std::vector<String>{u"length:m"}));
}

} // namespace

namespace {

TEST_F(UnitSelectorTest, TheDialogKeepsItsGeometryInTheSettings)
{
    MemorySettings settings;
    setAppUserSettingsSource([&] { return &settings; });
    {
        UnitSelectorDialog dialog(selector_, u"Select Units", selector_->table(), u"");
        dialog.SetSize(wxRect(120, 130, 600, 420));
    }
    ASSERT_TRUE(settings.contains(u"UnitSelectorDialog/geometry"));
    {
        UnitSelectorDialog dialog(selector_, u"Select Units", selector_->table(), u"");
        EXPECT_EQ(dialog.GetSize(), wxSize(600, 420));
    }
    setAppUserSettingsSource({});
}

} // namespace
