/*
 * Exercises the unit selector and its dialog: shown text and tool tip, suggestions, typed text,
 * keyboard use, the modal chooser, colours and stored window size. The fixture puts a selector
 * between two buttons, gives it a small unit table and records each change signal as text, so
 * tests can check both the selection and how often it was announced. Keyboard tests send real key
 * input and therefore need an active window and the right focus first. Tests of the modal chooser
 * queue their answer before they open it, because the opening call returns only when the dialog
 * has ended.
 */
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
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/SystemColour.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/text/ColourText.h"
#include "zarn/settings/ISettings.h"
#include "zarn/testing/MemorySettings.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/GridInput.h"
#include "zarn/testing/MessageBoxAnswers.h"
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

// The order of the rows matters, since tests address them by index. After the empty entry the
// suggestions are 1 kph, 2 mph, 3 pct, 4 m and 5 sm. "Special" and "Speedy metre" share their
// first letters with "Speed" so that a filter can hit a quantity key, a quantity of one unit and a
// unit name.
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

// Builds a fresh frame, table and selector for each test, and counts toolkit asserts over the
// test's whole life.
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
        // The suite's setup can run more than once in a process, for instance when the tests are
        // repeated, but the icons are to be registered with the application's provider only once.
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        vantic::resources::fileResources(gui::wx::App::instance()->resourceProvider(), {vantic::resources::iconResources()});
    }
    void SetUp() override
    {
        // The table is filled before setUnits hands the system to the selector below.
        fillTable(system_.active());
        frame_ = new wxFrame(nullptr, wxID_ANY, "unit selector", test::inputAreaFor(wxSize(360, 160)), wxSize(360, 160));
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
        // The recorder is connected last, so a signal sent while the selector is being set up
        // would not count as a change in a test.
        selector_->unitsChanged.connect([this](const UnitID& id) { changes_.push_back(id.toString()); });
    }
    void TearDown() override
    {
        // A frame's Destroy only marks it for deletion. The events are drained and the assert
        // count is read last, so that asserts raised while the windows go away are counted too.
        frame_->Destroy();
        test::drainEvents();
        EXPECT_EQ(asserts_.count(), 0);
    }
    // Commits text as if the user had typed it.
    void typeAndCommit(const String& text)
    {
        // Replaces the text through the edit's own editing calls and then commits with
        // TransferDataFromWindow, so no focus or key input is needed. An empty edit has nothing to
        // remove.
        TextEdit& edit = selector_->edit();
        if (!edit.IsEmpty())
            edit.Remove(0, edit.GetLastPosition());
        edit.WriteText(gui::wx::toWx(text));
        edit.TransferDataFromWindow();
    }
    // A missing tool tip and an empty one both come back as an empty string, so tests can't tell
    // them apart here.
    wxString tip() const
    {
        const wxToolTip* t = selector_->edit().GetToolTip();
        return t != nullptr ? t->GetTip() : wxString();
    }
    // Turns suggestion rows into texts. The unit of the empty entry is null, and the expected
    // lists rely on unitText giving an empty string for it.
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
    // One entry per signal, in order. A cleared selection is recorded as an empty string.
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

    // The table has no such unit, so the field falls back to the plain quantity:key text and there
    // is no tool tip. showUnits sets the selection without a signal, so the change list stays
    // empty.
    selector_->showUnits(UnitID(u"furlong", u"length"));
    EXPECT_EQ(selector_->edit().GetValue(), wxS("length:furlong"));
    EXPECT_TRUE(tip().empty());
    EXPECT_TRUE(changes_.empty());
}

TEST_F(UnitSelectorTest, SuggestionsFollowTheFilterAndTheEmptyEntry)
{
    const auto& model = selector_->suggestions();
    // Five units and the empty entry, which stands in row 0 with a null unit.
    ASSERT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.item(0).unit, nullptr);

    std::vector<int> matched;
    // The loop runs one row past each end on purpose. matches must say no for -1 and for
    // rowCount(), or those rows would turn up in the list.
    for (int row = -1; row <= model.rowCount(); ++row)
        if (model.matches(row, u"SPE"))
            matched.push_back(row);
    // The empty entry, both speed units (quantity key), the special quantity, and a name.
    EXPECT_EQ(rowTexts(matched), (std::vector<String>{u"", u"speed:kph [km/h, Kilometres per hour]",
                                                      u"speed:mph [mph, Miles per hour]",
                                                      u"special:pct [%, Percent]", u"length:sm [sm, Speedy metre]"}));
    // An empty filter matches every real row, but row 6 is past the end and still doesn't match.
    EXPECT_TRUE(model.matches(3, u""));
    EXPECT_FALSE(model.matches(6, u""));

    selector_->setQuantityFilter(u"length");
    // The model is held by reference, so it shows the new filter at once: the empty entry and two
    // lengths make 3 rows, and 2 remain when the empty entry is switched off.
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(UnitSelector::unitText(model.item(1).unit), String(u"length:m [m, Metre]"));
    selector_->setOfferEmptyEntry(false);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_NE(model.item(0).unit, nullptr);
}

TEST_F(UnitSelectorTest, ChoosingASuggestionSignalsOnlyChanges)
{
    // Row 1 is kph. Choosing it twice signals once, row 0 clears the selection and signals an
    // empty unit, and row 42 doesn't exist and changes nothing.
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
    // The one text no unit has is refused with a word.
    test::MessageBoxAnswers answers({wxID_OK});
    // The rows build on each other, because each starts from the selection the row before it left.
    // The refused furlong therefore keeps mph, and the same text is taken once units outside the
    // table are accepted.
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
        // The field's own text, as an untouched field commits it.
        {u"Kilometres per hour [km/h]", false, u"speed:kph", u"Kilometres per hour [km/h]"},
    };
    for (const Case& c : cases) {
        selector_->setAcceptUnitsNotInTable(c.accept);
        typeAndCommit(c.typed);
        const std::string label = toUtf8(String(c.typed));
        EXPECT_EQ(selector_->selection().toString(), String(c.selection)) << label;
        EXPECT_EQ(selector_->edit().GetValue(), gui::wx::toWx(c.shown)) << label;
        test::drainEvents();
    }
    // Nine commits give seven signals: the refused furlong changes nothing, and the last row names
    // the unit that is already selected.
    EXPECT_EQ(changes_, (std::vector<String>{u"speed:mph", u"length:furlong", u"", u"speed:mph", u"speed:kph",
                                             u"speed:mph", u"speed:kph"}));
    EXPECT_EQ(answers.texts, (std::vector<std::string>{"\"length:furlong\" names no unit this program knows. The "
                                                        "unit stays Miles per hour [mph]."}));
}

// Limited to one quantity, a typed text is a unit of that quantity or none:
// "bar" in a gauge pressure is the gauge's bar, not the absolute one the
// whole table would find first. What names none is refused with a word,
// and the field shows the unit it holds.
TEST_F(UnitSelectorTest, ATextTypedWhereOneQuantityIsOfferedTakesAUnitOfIt)
{
    // The small table is replaced by the built-in one, and setUnits is called again so that the
    // selector works on the new content.
    system_.active().assign(UnitsModel::builtIn());
    selector_->setUnits(system_);
    selector_->setQuantityFilter(u"pressure_gauge");
    selector_->showUnits(UnitID(u"kPa(g)", u"pressure_gauge"));
    struct Case {
        const char16_t* typed;
        // The key taken in the gauge pressure; null: refused.
        const char16_t* key;
    };
    // A unit may be typed as its plain symbol, in other letter case, by name, as the field shows
    // it, or with the quantity in front: "pressure_gauge:atm" gives atm(g). The last three rows
    // name units of other quantities and must be refused, even though "pressure:bar" is close to
    // an offered one.
    const Case cases[] = {
        {u"bar", u"bar(g)"},
        {u"psi", u"psi(g)"},
        {u"PSI", u"psi(g)"},
        {u"Bar", u"bar(g)"},
        {u"kpa", u"kPa(g)"},
        {u"bar(g)", u"bar(g)"},
        {u"Bar (gauge)", u"bar(g)"},
        {u"Millibar (gauge) [mbar(g)]", u"mbar(g)"},
        {u"pressure_gauge:atm", u"atm(g)"},
        {u"inhg", u"inHg(g)"},
        {u"km/h", nullptr},
        {u"pressure:bar", nullptr},
        {u"speed:kph", nullptr},
    };
    // One answer for each of the three refused rows.
    test::MessageBoxAnswers answers({wxID_OK, wxID_OK, wxID_OK});
    // The unit the selector should hold. A refused row leaves it as it was, so after "inhg" it
    // remains pressure_gauge:inHg(g) to the end, which the tool tip check below depends on.
    String held = u"pressure_gauge:kPa(g)";
    std::vector<std::string> refusals;
    for (const Case& c : cases) {
        const std::string label = toUtf8(String(c.typed));
        typeAndCommit(c.typed);
        test::drainEvents();
        if (c.key != nullptr)
            held = String(u"pressure_gauge:") + c.key;
        else
            refusals.push_back("\"" + label + "\" names no unit of Pressure (Gauge). The unit stays " +
                               toUtf8(UnitSelector::shownText(selector_->table().findUnit(UnitID(held)))) + ".");
        EXPECT_EQ(selector_->selection().toString(), held) << label;
        EXPECT_EQ(gui::wx::fromWx(selector_->edit().GetValue()),
                  UnitSelector::shownText(selector_->table().findUnit(UnitID(held))))
            << label;
    }
    // Comparing the whole list also proves that accepted texts brought up no message.
    EXPECT_EQ(answers.texts, refusals);
    for (const String& change : changes_)
        EXPECT_TRUE(zarn::startsWith(change, u"pressure_gauge:")) << toUtf8(change);

    // The list and the tip give the units' names, as the field does.
    EXPECT_EQ(gui::wx::fromWx(tip()), String(u"Inches of Mercury (gauge) [inHg(g)]"));
    // Row 0 is the empty entry, so the first real unit is in row 1.
    ASSERT_GE(selector_->suggestions().rowCount(), 2);
    EXPECT_EQ(selector_->offeredText(selector_->suggestions().item(1).unit), String(u"Pascal (gauge) [Pa(g)]"));
}

TEST_F(UnitSelectorTest, TypingShowsSuggestionsAndTabMovesOn)
{
    test::UiInputLock lock;
    // Simulated keys go to whichever window has the focus, so activation and focus are asserted
    // before the first key is sent.
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(selector_->edit()));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, 'm'));
    ASSERT_TRUE(test::waitUntil([&] { return selector_->suggestionsShown(); }));
    // Texts match from their beginning. "Kilometres" and "Speedy metre" contain an m further in
    // and are not offered, while mph and m start with it. The empty entry stays in the list.
    EXPECT_EQ(rowTexts(selector_->shownSuggestions()),
              (std::vector<String>{u"", u"speed:mph [mph, Miles per hour]", u"length:m [m, Metre]"}));
    EXPECT_TRUE(test::saveControlPng(*selector_, wxS("UnitSelector")));

    // The "..." button is the next stop: its chooser is reached without a mouse.
    ASSERT_TRUE(arrivals.type(sim, WXK_TAB));
    ASSERT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == &selector_->button(); }));
    EXPECT_FALSE(selector_->suggestionsShown());
    ASSERT_TRUE(arrivals.type(sim, WXK_TAB));
    ASSERT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == after_; }));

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
    // The popup for "p" holds the empty entry and then Percent, so the second Down reaches
    // Percent.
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
    // The dialog's lists have no empty entry: three quantities, with units counted from 0, so mph
    // is row 1 of Speed.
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
    // The check expects the HTML view to be the first child of the information frame.
    auto* html = dynamic_cast<wxHtmlWindow*>(info->GetChildren().GetFirst()->GetData());
    ASSERT_NE(html, nullptr);
    EXPECT_NE(html->ToText().Find(wxS("Kilometres per hour")), wxNOT_FOUND);
    info->Show();
    test::drainEvents();
    EXPECT_TRUE(test::saveControlPng(*info, wxS("UnitInfo")));
    dialog.Hide();
}

// In the dialog's lists, a name's first letters typed through the X server
// select it, as a click on it would: the quantity shows its units, the unit
// becomes the choice.
TEST_F(UnitSelectorTest, TypingInTheDialogsListsSelectsByTheFirstLetters)
{
    UnitSelectorDialog dialog(selector_, u"Select Units", selector_->table(), u"");
    dialog.setSelection(UnitID(u"kph", u"speed"));
    ASSERT_TRUE(test::activate(dialog));
    ASSERT_TRUE(test::focus(*dialog.quantitiesList()));
    // The lower-case "le" must find "Length" in row 2, past "Speed" and "Special". The unit list
    // then refills, and its first unit becomes the choice without a key typed there.
    test::typeKeys("le");
    EXPECT_EQ(dialog.quantitiesList()->GetSelection(), 2) << "Length";
    EXPECT_EQ(dialog.unitsList()->GetString(0), wxS("Metre [m]"));
    EXPECT_EQ(dialog.chosenUnit(), UnitID(u"m", u"length"));
    ASSERT_TRUE(test::focus(*dialog.unitsList()));
    // The whole word is typed into the unit list, where "Metre [m]" is row 0 and "Speedy metre" is
    // row 1.
    test::typeKeys("Speedy");
    EXPECT_EQ(dialog.unitsList()->GetSelection(), 1);
    EXPECT_EQ(dialog.chosenUnit(), UnitID(u"sm", u"length"));
    dialog.Hide();
}

TEST_F(UnitSelectorTest, DialogAndUnitInfoInTheDarkTheme)
{
    // Declared before the dialog, so the dialog is built under the dark theme and is destroyed
    // before the theme is put back.
    const test::ScopedTheme dark(true);
    UnitSelectorDialog dialog(selector_, u"Select Units", selector_->table(), u"");
    dialog.setSelection(UnitID(u"mph", u"speed"));
    dialog.Show();
    test::drainEvents();
    EXPECT_TRUE(test::saveControlPng(dialog, wxS("UnitSelectorDialog-dark")));
    wxFrame* info = dialog.showUnitInfo();
    ASSERT_NE(info, nullptr);
    info->Show();
    test::drainEvents();
    EXPECT_TRUE(test::saveControlPng(*info, wxS("UnitInfo-dark")));
    dialog.Hide();
}

TEST_F(UnitSelectorTest, FilteredDialogShowsTheUnitsAlone)
{
    // With a quantity filter there is no list of quantities. A unit of another quantity, such as
    // mph here, can't be shown, so the selection falls back to the first length.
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
    // Nothing is selected yet, so the default quantity decides where the dialog opens: on m, the
    // first length, and not on kph, the first unit of the table.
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
    // Queued before chooseInDialog, which blocks in the dialog's modal loop. That loop runs the
    // queued call, and the call finds the dialog among the selector's children. The captured
    // locals are still alive then, as chooseInDialog has not returned.
    frame_->CallAfter([&] {
        for (wxWindow* window : selector_->GetChildren())
            answer(window);
    });
    selector_->chooseInDialog();
    EXPECT_TRUE(shown);
    EXPECT_EQ(changes_, (std::vector<String>{u"length:m"}));
}

TEST_F(UnitSelectorTest, ActivatingAUnitRowAnswersAsOk)
{
    struct Case {
        const char16_t* start;
        int row;
        const char16_t* taken;
    };
    // The activated row decides, not the unit the dialog opened on: mph with row 0 activated gives
    // kph. The last row activates the unit already selected, which must close the dialog as well.
    const Case cases[] = {
        {u"length:m", 1, u"length:sm"},
        {u"speed:mph", 0, u"speed:kph"},
        {u"special:pct", 0, u"special:pct"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(gui::wx::toWx(String(c.start)).ToStdString());
        selector_->showUnits(UnitID(String(c.start)));
        changes_.clear();
        bool shown = false;
        frame_->CallAfter([&] {
            for (wxWindow* window : selector_->GetChildren()) {
                auto* dialog = dynamic_cast<UnitSelectorDialog*>(window);
                // Other children of the selector, and dialogs that are not running modally, must
                // not receive the event.
                if (dialog == nullptr || !dialog->IsModal())
                    continue;
                shown = true;
                wxListBox* units = dialog->unitsList();
                units->SetSelection(c.row);
                // Setting the selection from code sends no event in wxWidgets, so the double click
                // is built by hand. Nothing here ends the dialog directly: if the activation
                // didn't do so, chooseInDialog would not return.
                wxCommandEvent activated(wxEVT_LISTBOX_DCLICK, units->GetId());
                activated.SetEventObject(units);
                activated.SetInt(c.row);
                units->GetEventHandler()->ProcessEvent(activated);
            }
        });
        selector_->chooseInDialog();
        EXPECT_TRUE(shown);
        EXPECT_EQ(selector_->selection().toString(), String(c.taken));
        test::drainEvents();
    }
}

TEST_F(UnitSelectorTest, TheDialogIsDestroyedOnEveryWayOut)
{
    // A destroyed dialog can remain a child of the selector until the toolkit deletes it, so
    // windows in wxPendingDelete are not counted as live.
    auto liveDialogs = [&] {
        int count = 0;
        for (wxWindow* window : selector_->GetChildren())
            if (dynamic_cast<UnitSelectorDialog*>(window) != nullptr && !wxPendingDelete.Member(window))
                ++count;
        return count;
    };
    enum class Way { Ok, Cancel, Throw };
    for (const Way way : {Way::Ok, Way::Cancel, Way::Throw}) {
        SCOPED_TRACE(static_cast<int>(way));
        // Each round starts with no selection, so OK is a real change and sends the signal.
        // Without a signal the slot below would have no chance to throw.
        selector_->showUnits(UnitID());
        auto thrower = selector_->unitsChanged.connect([way](const UnitID&) {
            if (way == Way::Throw)
                throw Exception(String(u"slot failed"));
        });
        frame_->CallAfter([&] {
            for (wxWindow* window : selector_->GetChildren())
                if (auto* dialog = dynamic_cast<UnitSelectorDialog*>(window); dialog != nullptr && dialog->IsModal())
                    dialog->endDialog(way == Way::Cancel ? wxID_CANCEL : wxID_OK);
        });
        // The slot's exception must pass through chooseInDialog to the caller, and the dialog must
        // be gone even then.
        if (way == Way::Throw)
            EXPECT_THROW(selector_->chooseInDialog(), Exception);
        else
            EXPECT_NO_THROW(selector_->chooseInDialog());
        selector_->unitsChanged.disconnect(thrower);
        // Counted twice: right after the call returns, and again when the queued events have run.
        EXPECT_EQ(liveDialogs(), 0);
        test::drainEvents();
        EXPECT_EQ(liveDialogs(), 0);
        // With no unit selected the dialog opens on the first unit of the table.
        EXPECT_EQ(selector_->selection().toString(), way == Way::Cancel ? String() : String(u"speed:kph"));
    }
}

// The overview page on screen takes the current system colours, a dark
// theme's as much as a light one's.
TEST_F(UnitSelectorTest, OverviewScreenColoursFollowTheSystemColours)
{
    using gui::wx::SystemColour;
    using gui::wx::setSystemColourOverride;
    struct Case {
        const char* name;
        Rgba window, text, shadow, highlight;
        const char16_t* windowHex;
        const char16_t* textHex;
    };
    const Case cases[] = {
        {"light", {255, 255, 255, 255}, {0, 0, 0, 255}, {0xA0, 0xA0, 0xA0, 255}, {0x33, 0x99, 0xFF, 255},
         u"#ffffff", u"#000000"},
        {"dark", {0x1E, 0x1E, 0x1E, 255}, {0xE0, 0xE0, 0xE0, 255}, {0x40, 0x40, 0x40, 255}, {0x26, 0x4F, 0x78, 255},
         u"#1e1e1e", u"#e0e0e0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The overrides apply beyond this object, so each round sets all four colours and replaces
        // those of the round before.
        setSystemColourOverride(SystemColour::Window, c.window);
        setSystemColourOverride(SystemColour::WindowText, c.text);
        setSystemColourOverride(SystemColour::ButtonShadow, c.shadow);
        setSystemColourOverride(SystemColour::Highlight, c.highlight);
        const qmr::UnitsOverviewColours colours = qmr::unitsOverviewScreenColours();
        EXPECT_EQ(colours.background, c.window);
        EXPECT_EQ(colours.text, c.text);
        EXPECT_EQ(colours.border, c.shadow);
        EXPECT_EQ(colours.link, c.highlight);
        // One string serves both conversions, so each call has to replace its content. Letter case
        // is evened out before comparing.
        String hex;
        rgbaToHexText(colours.background, hex);
        EXPECT_EQ(toLower(hex), String(c.windowHex));
        rgbaToHexText(colours.text, hex);
        EXPECT_EQ(toLower(hex), String(c.textHex));
    }
    // A fully zero colour takes an override away, as the comparison with the toolkit's window
    // colour below expects. Overrides left in place would reach later tests in the same process.
    for (const SystemColour colour :
         {SystemColour::Window, SystemColour::WindowText, SystemColour::ButtonShadow, SystemColour::Highlight})
        setSystemColourOverride(colour, Rgba{0, 0, 0, 0});
    // Without overrides: the toolkit's own colours.
    const wxColour window = gui::wx::systemColour(SystemColour::Window);
    EXPECT_EQ(qmr::unitsOverviewScreenColours().background,
              (Rgba{window.Red(), window.Green(), window.Blue(), window.Alpha()}));
}

} // namespace

namespace {

TEST_F(UnitSelectorTest, TheDialogKeepsItsGeometryInTheSettings)
{
    MemorySettings settings;
    // The source hands out the address of a local object, so it is cleared at the end of the test,
    // before that object goes.
    setAppUserSettingsSource([&] { return &settings; });
    {
        UnitSelectorDialog dialog(selector_, u"Select Units", selector_->table(), u"");
        // The dialog is never shown. Leaving the block destroys it, and by then its geometry must
        // be in the settings, where the second dialog finds it. The size must come back as 600 by
        // 420; the position is not compared.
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
