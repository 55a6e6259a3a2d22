/*
 * Drives a colour picker field and its dialog as a user would, by applied colours, committed
 * texts, simulated keys and button clicks. Whatever the way in, the result is read from the
 * picker's colour, the text it shows and the list of change signals the fixture records. Tests
 * that type or click hold an input lock, since the keyboard and pointer are shared by the whole
 * display. Dialog tests register an answer before opening the modal dialog, and that answer has to
 * end it. Recent colours and the remembered dialog size are process-wide, so both are reset around
 * each test.
 */
#include "zarn/gui/wx/colours/ColourPicker.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "ColourTestSupport.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/colours/ColourModelAutoComplete.h"
#include "zarn/gui/wx/colours/ColourPickerDialog.h"
#include "zarn/gui/wx/colours/ColourSwatchModel.h"
#include "zarn/gui/wx/colours/RecentColours.h"
#include "zarn/gui/wx/combo/AutoCompleteHandler.h"
#include "zarn/gui/wx/core/ColourGroup.h"
#include "zarn/gui/wx/core/ColourSource.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"
#include "zarn/gui/wx/popup/TransientWindow.h"
#include "zarn/gui/wx/tabs/TabControl.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/DarkTheme.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

SmartColour pickerNamed(const char16_t* name)
{
    return SmartColour(findByName(ColourGroupStatic::named(), name));
}

class ColourPickerTest : public test::ColourFrameTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the picker is made as a child of its frame.
        ColourFrameTest::SetUp();
        RecentColours::instance().clear();
        // A size of (-1, -1) means that none is remembered.
        setColourPickerDialogSize(wxSize(-1, -1));
        picker_ = new ColourPicker(frame_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(picker_, 0, wxEXPAND | wxALL, 8);
        frame_->SetSizer(sizer);
        frame_->Layout();
        picker_->colourChanged().connect([this](const SmartColour& c) { changes_.push_back(c); });
    }
    void TearDown() override
    {
        RecentColours::instance().clear();
        setColourPickerDialogSize(wxSize(-1, -1));
        ColourFrameTest::TearDown();
    }
    String shownText() const { return fromWx(picker_->textEdit()->GetValue()); }

    ColourPicker* picker_ = nullptr;
    // Collects each colour the picker reports. Tests empty it after their preparation, so that the
    // later counts cover just the action under test.
    std::vector<SmartColour> changes_;
};

TEST_F(ColourPickerTest, ApplyingTheColourItHasReportsNothingAndRecordsNothing)
{
    picker_->applyColour(pickerNamed(u"Red"));
    ASSERT_EQ(changes_.size(), 1u);
    EXPECT_EQ(RecentColours::instance().size(), 1u);
    picker_->applyColour(pickerNamed(u"Red"));
    // These bytes are those of the named Red. The picker takes them as that colour, finds it
    // already has it, and so neither signals nor adds a recent colour.
    picker_->applyColour(SmartColour(Rgba{255, 0, 0, 255}));
    EXPECT_EQ(changes_.size(), 1u) << "the same source, or bytes of the named colour it follows";
    EXPECT_EQ(RecentColours::instance().size(), 1u);
    EXPECT_EQ(shownText(), u"Red");
}

TEST_F(ColourPickerTest, FixedBytesOfANamedColourFollowItAndOtherBytesShowTheirHexText)
{
    picker_->applyColour(SmartColour(Rgba{0, 0, 128, 255}));
    EXPECT_EQ(picker_->colour().source(), findByName(ColourGroupStatic::named(), u"Navy"));
    EXPECT_EQ(shownText(), u"Navy");
    picker_->applyColour(SmartColour(Rgba{1, 2, 3, 255}));
    EXPECT_EQ(picker_->colour().source(), nullptr);
    EXPECT_EQ(shownText(), u"#010203");
    // Alpha goes first in the text: 128 is 80 in hexadecimal, giving #80010203. The opaque colour
    // before it is written without alpha.
    picker_->applyColour(SmartColour(Rgba{1, 2, 3, 128}));
    EXPECT_EQ(shownText(), u"#80010203");
    picker_->applyColour(pickerNamed(u"Navy"));
    picker_->setShowHex();
    EXPECT_EQ(shownText(), u"#000080");
    // One change for each of the four applied colours; switching to the hexadecimal text alters
    // what is shown, not the colour, and adds none.
    EXPECT_EQ(changes_.size(), 4u);
}

// A colour set from outside selects the text only in a field that has the
// focus; a form full of pickers shows no highlighted field.
TEST_F(ColourPickerTest, SettingAColourSelectsTheTextOnlyWithTheFocus)
{
    auto* other = new wxTextCtrl(frame_, wxID_ANY);
    frame_->GetSizer()->Add(other);
    frame_->Layout();
    // Gives the focus to a second field, so that the picker surely lacks it in the first half of
    // the test.
    other->SetFocus();
    test::drainEvents();
    picker_->setColour(pickerNamed(u"Red"));
    long from = -1, to = -1;
    picker_->textEdit()->GetSelection(&from, &to);
    EXPECT_EQ(from, to) << "no selection without the focus";

    picker_->textEdit()->SetFocus();
    test::drainEvents();
    picker_->setColour(pickerNamed(u"Navy"));
    picker_->textEdit()->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    // The selection covers the whole new text, the four letters of Navy.
    EXPECT_EQ(to, 4);
}

TEST_F(ColourPickerTest, CommittedTextsResolveAsTheDialogDoes)
{
    // An extra group holding a name the Named group also has, and one of its own.
    ColourGroupCustomBase extra(String(u"Extra"));
    extra.add(std::make_unique<ColourSourcePreference>(u"Gold", nullptr));
    extra.add(std::make_unique<ColourSourcePreference>(u"Signal", nullptr));
    // The registry gets the address of a local group, so it has to be removed again before this
    // test returns. The checks in between are EXPECTs, which do not leave the function early.
    addExtraColourGroup(&extra);

    // One committed text and its outcome. With fixed set, the colour must have no source and
    // exactly these bytes; otherwise its source must be the given one, which for a refused text is
    // the Black it started from.
    struct Case {
        const char16_t* text;
        IColourSource* source;
        bool fixed;
        Rgba value;
        // What the refusal says; null when the text is taken.
        const char* told = nullptr;
    };
    IColourSource* black = findByName(ColourGroupStatic::named(), u"Black");
    // A bare name goes to the Named group before the extra one, so Gold needs the prefix Extra/ to
    // reach the other, while Signal is found without a prefix. In hexadecimal, #102030 reads as
    // 16, 32, 48.
    const Case cases[] = {
        {u"Gold", findByName(ColourGroupStatic::named(), u"Gold"), false, {}},
        {u"Extra/Gold", extra.at(0), false, {}},
        {u"Signal", extra.at(1), false, {}},
        {u"Window", findByName(ColourGroupSystem::instance(), u"Window"), false, {}},
        {u"#102030", nullptr, true, {16, 32, 48, 255}},
        {u"1, 2, 3", nullptr, true, {1, 2, 3, 255}},
        {u" 1, 2, 3 ", nullptr, true, {1, 2, 3, 255}},
        {u"1, 2, 3, 128", nullptr, true, {1, 2, 3, 128}},
        // Anything else is refused with the reason, and the colour stays.
        {u"Named/NoSuchColour", black, false, {}, "a colour name, \"#RRGGBB\""},
        {u"no colour", black, false, {}, "a colour name, \"#RRGGBB\""},
        {u"300, 0, 0", black, false, {}, "\"300\" is not a whole number from 0 to 255"},
        {u"#00FF00zz", black, false, {}, "\"#\" and 6 or 8 hexadecimal digits are expected"},
        {u"1, 2", black, false, {}, "3 or 4 numbers separated by commas"},
        {u"1, 2, 3, 4, 5", black, false, {}, "3 or 4 numbers separated by commas"},
    };
    // While the count is raised, a refusal is kept as a text the test can read and no message box
    // waits for an answer. It is lowered again after the loop so that later tests are unaffected.
    ++messageBoxSuppressCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(toUtf8(String(c.text)));
        // Each case starts from Black, which makes a refused text visible as an unchanged colour.
        // The change this step itself reports is cleared right after.
        picker_->applyColour(pickerNamed(u"Black"));
        changes_.clear();
        msgbox::clearAutomationLastError();
        // Emits the field's signal directly, which stands in for a user finishing the edit and
        // needs no keyboard.
        picker_->textEdit()->editingFinished.emit(String(c.text));
        test::drainEvents();
        const SmartColour colour = picker_->colour();
        if (c.fixed) {
            EXPECT_EQ(colour.source(), nullptr);
            EXPECT_EQ(colour.rgba(), c.value);
        } else {
            EXPECT_EQ(colour.source(), c.source);
        }
        if (c.told != nullptr) {
            EXPECT_TRUE(changes_.empty());
            EXPECT_EQ(shownText(), u"Black");
            const std::string told = toUtf8(msgbox::automationLastError());
            // The refusal quotes the text as typed apart from surrounding blanks, hence the trim.
            EXPECT_NE(told.find(toUtf8(trim(String(c.text)))), std::string::npos) << told;
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
        } else {
            EXPECT_EQ(changes_.size(), 1u);
            EXPECT_TRUE(msgbox::automationLastError().empty());
        }
    }
    --messageBoxSuppressCount();
    // An emptied field leaves no colour.
    picker_->textEdit()->editingFinished.emit(String());
    EXPECT_FALSE(isColourSet(picker_->colour()));
    EXPECT_EQ(shownText(), u"");
    removeExtraColourGroup(&extra);
}

TEST_F(ColourPickerTest, CommittingTheTextItShowsKeepsAColourWhoseNameDoesNotReadBack)
{
    // A tint's name is no colour text: read back it would unset the picker.
    const SmartColour tint = highlightTint(0.5f);
    picker_->setColour(tint);
    changes_.clear();
    String name;
    tint.name(name);
    // Commits exactly the name of the present colour, as leaving the field untouched would.
    picker_->textEdit()->editingFinished.emit(name);
    EXPECT_TRUE(changes_.empty());
    EXPECT_EQ(picker_->colour(), tint);
}

TEST_F(ColourPickerTest, TypingANameAndEnterPicksItAndEscapeRestoresTheText)
{
    // Held for the whole test, because simulated keys go to whatever window has the keyboard at
    // that moment.
    const test::UiInputLock lock;
    picker_->setColour(pickerNamed(u"Red"));
    changes_.clear();
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*picker_->textEdit()));
    // With all of the text selected, the first key replaces Red instead of adding to it.
    picker_->textEdit()->SelectAll();
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    for (const char c : std::string("Teal"))
        ASSERT_TRUE(arrivals.type(sim, c, c >= 'A' && c <= 'Z' ? wxMOD_SHIFT : wxMOD_NONE));
    EXPECT_EQ(shownText(), u"Teal");
    // Closes the suggestions first, so that Enter commits the typed text and does not choose a row
    // of the list.
    picker_->suggestions().hidePopup();
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    ASSERT_TRUE(test::waitUntil([&] { return !changes_.empty(); }));
    EXPECT_EQ(picker_->colour(), pickerNamed(u"Teal"));
    EXPECT_EQ(changes_.size(), 1u);

    ASSERT_TRUE(test::focus(*picker_->textEdit()));
    picker_->textEdit()->SelectAll();
    ASSERT_TRUE(arrivals.type(sim, 'x'));
    EXPECT_EQ(shownText(), u"x");
    ASSERT_TRUE(arrivals.type(sim, WXK_ESCAPE));
    // Escape drops the uncommitted x and brings back the text of the present colour; the count of
    // changes stays at one.
    EXPECT_EQ(shownText(), u"Teal");
    EXPECT_EQ(picker_->colour(), pickerNamed(u"Teal"));
    EXPECT_EQ(changes_.size(), 1u);
    EXPECT_TRUE(test::saveControlPng(*picker_, wxS("colour-picker")));
}

// Typed key by key and Enter: text that is no colour is refused and the
// colour stays; a colour is taken. Either way the keyboard leaves the text for
// the picker, so the next keys do not go on into the field.
TEST_F(ColourPickerTest, TypedTextIsReadStrictlyAndEnterGivesThePickerTheKeyboard)
{
    const test::UiInputLock lock;
    picker_->setColour(pickerNamed(u"Red"));
    changes_.clear();
    ASSERT_TRUE(test::activate(*frame_));
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    // An ASSERT in a lambda leaves just the lambda, not the test, so after a failed key the checks
    // following the call still run.
    const auto typeAndEnter = [&](const std::string& text) {
        ASSERT_TRUE(test::focus(*picker_->textEdit()));
        picker_->textEdit()->SelectAll();
        for (const char c : text) {
            // The # is sent as a shifted key, as on a US keyboard layout.
            const bool shift = (c >= 'A' && c <= 'Z') || c == '#';
            ASSERT_TRUE(arrivals.type(sim, c, shift ? wxMOD_SHIFT : wxMOD_NONE));
        }
        // Confirms that every key arrived before Enter commits the text; a lost key would
        // otherwise look like a parsing error.
        ASSERT_EQ(toUtf8(shownText()), text);
        picker_->suggestions().hidePopup();
        ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
        test::drainEvents();
    };
    ++messageBoxSuppressCount();
    for (const char* refused : {"300, 0, 0", "#00FF00zz"}) {
        SCOPED_TRACE(refused);
        msgbox::clearAutomationLastError();
        typeAndEnter(refused);
        EXPECT_EQ(picker_->colour(), pickerNamed(u"Red"));
        EXPECT_TRUE(changes_.empty());
        EXPECT_EQ(shownText(), u"Red");
        EXPECT_NE(toUtf8(msgbox::automationLastError()).find(refused), std::string::npos)
            << toUtf8(msgbox::automationLastError());
        EXPECT_EQ(wxWindow::FindFocus(), picker_);
    }
    --messageBoxSuppressCount();
    typeAndEnter("#00FF00");
    // The bytes 0, 255, 0 belong to a named colour, so the picker follows Lime instead of keeping
    // a fixed value.
    EXPECT_EQ(picker_->colour(), pickerNamed(u"Lime"));
    EXPECT_EQ(changes_.size(), 1u);
    EXPECT_EQ(wxWindow::FindFocus(), picker_);
    // The keyboard now belongs to the picker itself, so a further key must not change the text in
    // the field.
    ASSERT_TRUE(arrivals.type(sim, 'q'));
    EXPECT_EQ(shownText(), u"Lime");
    // The picker holding the keyboard, as it looks in both themes.
    for (const bool dark : {false, true}) {
        test::ScopedTheme theme(dark);
        frame_->Refresh();
        test::drainEvents();
        EXPECT_TRUE(test::saveControlPng(*picker_, dark ? wxS("colour-picker-entered-dark") : wxS("colour-picker-entered")));
    }
}

TEST_F(ColourPickerTest, SuggestionsListTheMatchingColoursWithSwatchesAndPickTheChosenOne)
{
    const test::UiInputLock lock;
    // Puts Gold among the recent colours. Red is recorded after it but does not match the typed
    // letters, so Gold should lead the list.
    addRecentColour(pickerNamed(u"Gold"));
    picker_->applyColour(pickerNamed(u"Red"));
    ASSERT_TRUE(test::activate(*frame_));
    ASSERT_TRUE(test::focus(*picker_->textEdit()));
    picker_->textEdit()->SelectAll();
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, 'G', wxMOD_SHIFT));
    ASSERT_TRUE(arrivals.type(sim, 'o'));
    ASSERT_TRUE(arrivals.type(sim, 'l'));
    ASSERT_TRUE(test::waitUntil([&] { return picker_->suggestions().isPopupShown(); }));
    const std::vector<ModelIndex>& matches = picker_->suggestions().matches();
    ASSERT_FALSE(matches.empty());
    std::vector<String> names;
    for (const ModelIndex& index : matches)
        names.push_back(picker_->suggestionModel().text(index, kDisplayRole));
    EXPECT_EQ(names.front(), u"Gold") << "the recent colours come first";
    // Looks for "ol" without the first letter, so the check does not depend on the case of the g
    // in a longer name.
    for (const String& name : names)
        EXPECT_NE(toUtf8(name).find("ol"), std::string::npos) << toUtf8(name);
    EXPECT_EQ(shownText(), u"Gol") << "the field keeps the typing";
    test::drainEvents();
    // The picture is taken only if the popup has a window at this point; the checks of the matches
    // do not need it.
    if (picker_->suggestions().popupWindow() != nullptr) {
        EXPECT_TRUE(test::saveControlPng(*picker_->suggestions().grid(), wxS("colour-picker-suggestions")));
    }

    changes_.clear();
    // The popup is still open here, so Enter takes a suggestion. "Gol" alone names no colour; the
    // test accepts any pick that contains the typed letters.
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    ASSERT_TRUE(test::waitUntil([&] { return !changes_.empty(); }));
    EXPECT_TRUE(isColourSet(picker_->colour()));
    String picked;
    picker_->colour().name(picked);
    EXPECT_NE(toUtf8(picked).find("ol"), std::string::npos) << toUtf8(picked);
}

TEST_F(ColourPickerTest, TheSwatchOfNoColourIsAnEmptyOutlinedSquare)
{
    frame_->Show();
    picker_->applyColour(pickerNamed(u"Red"));
    test::drainEvents();
    wxBitmap red = test::controlBitmap(*picker_->swatch());
    picker_->applyColour(SmartColour());
    test::drainEvents();
    wxBitmap empty = test::controlBitmap(*picker_->swatch());
    ASSERT_TRUE(red.IsOk() && empty.IsOk());
    EXPECT_TRUE(test::saveBitmapPng(empty, wxS("colour-picker-unset-swatch")));
    const wxImage redImage = red.ConvertToImage();
    const wxImage emptyImage = empty.ConvertToImage();
    // The centre is worked out from the red picture and used for both, which show the same swatch
    // at the same size.
    const int cx = redImage.GetWidth() / 2;
    const int cy = redImage.GetHeight() / 2;
    EXPECT_EQ(wxColour(redImage.GetRed(cx, cy), redImage.GetGreen(cx, cy), redImage.GetBlue(cx, cy)), *wxRED);
    EXPECT_NE(wxColour(emptyImage.GetRed(cx, cy), emptyImage.GetGreen(cx, cy), emptyImage.GetBlue(cx, cy)), *wxRED);
    // The pixel at x = 0, halfway down, lies on the outline, which must be drawn even when there
    // is no colour inside it.
    EXPECT_EQ(wxColour(emptyImage.GetRed(0, cy), emptyImage.GetGreen(0, cy), emptyImage.GetBlue(0, cy)), *wxBLACK);
}

// --- the dialog ---

class ColourPickerDialogTest : public ColourPickerTest {
protected:
    // Shows the picker's dialog and answers it with the call, made once it is up.
    void showAnswered(std::function<void(ColourPickerDialog&)> answer)
    {
        // A modal dialog may take the display's keyboard from a test that types.
        const test::UiInputLock lock;
        // The answer has to be registered before showDialog(), which blocks until the dialog has
        // ended. An answer that never ends the dialog would therefore hang the test, and what it
        // captures by reference stays valid throughout.
        test::ModalGuard guard;
        test::answerWhenShown<ColourPickerDialog>(std::move(answer));
        picker_->showDialog();
    }
};

TEST_F(ColourPickerDialogTest, CancelChangesNothingAndRemembersNoSize)
{
    picker_->setColour(pickerNamed(u"Red"));
    changes_.clear();
    wxString title;
    showAnswered([&](ColourPickerDialog& dialog) {
        title = dialog.GetTitle();
        test::clickButton(dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(title, wxS("Pick Colour"));
    EXPECT_EQ(changes_.size(), 0u);
    EXPECT_EQ(picker_->colour(), pickerNamed(u"Red"));
    EXPECT_EQ(colourPickerDialogSize(), wxSize(-1, -1));
}

// On a small screen, or with a size remembered from a larger one, the
// dialog still opens wholly inside the work area, its buttons reachable.
TEST_F(ColourPickerDialogTest, OpensInsideTheWorkAreaOfItsScreen)
{
    const wxRect area = wxDisplay(0u).GetClientArea();
    // The second size exceeds the work area by 300 by 400 pixels, so the dialog must shrink what
    // it remembers before it opens.
    for (const wxSize remembered : {wxSize(-1, -1), wxSize(area.width + 300, area.height + 400)}) {
        setColourPickerDialogSize(remembered);
        wxRect shown;
        wxRect ok;
        showAnswered([&](ColourPickerDialog& dialog) {
            // The rectangles are taken while the dialog is up and compared after it has closed.
            shown = dialog.GetScreenRect();
            ok = dialog.FindWindow(wxID_OK)->GetScreenRect();
            test::clickButton(dialog.FindWindow(wxID_CANCEL));
        });
        EXPECT_TRUE(area.Contains(shown)) << "remembered " << remembered.x << "x" << remembered.y << ": dialog at "
                                          << shown.x << "," << shown.y << " " << shown.width << "x" << shown.height;
        EXPECT_TRUE(area.Contains(ok)) << "remembered " << remembered.x << "x" << remembered.y;
    }
    setColourPickerDialogSize(wxSize(-1, -1));
}

TEST_F(ColourPickerDialogTest, EveryActionEndsTheDialogWithOk)
{
    // An action must end the dialog by itself, since nothing else in the loop closes it; the check
    // then looks at the colour the picker was left with.
    struct Case {
        const char* name;
        std::function<void(ColourPickerDialog&)> act;
        std::function<void(const SmartColour&)> check;
    };
    const Case cases[] = {
        {"Unset", [](ColourPickerDialog& d) { test::clickButton(d.unsetButton()); },
         [](const SmartColour& c) { EXPECT_FALSE(isColourSet(c)); }},
        {"Reset to Default", [](ColourPickerDialog& d) { test::clickButton(d.defaultButton()); },
         [](const SmartColour& c) { EXPECT_EQ(c, pickerNamed(u"Navy")); }},
        {"Custom",
         [](ColourPickerDialog& d) {
             // The system dialog opens inside the click below and blocks there, so its answer has
             // to be waiting beforehand.
             test::answerSystemColourDialog(true, wxColour(12, 34, 56));
             test::clickButton(d.customButton());
         },
         [](const SmartColour& c) {
             EXPECT_EQ(c.source(), nullptr);
             EXPECT_EQ(c.rgba(), (Rgba{12, 34, 56, 255}));
         }},
        {"swatch",
         [](ColourPickerDialog& d) {
             const ModelIndex cell = d.swatchModel().indexOfColour(pickerNamed(u"Orange"));
             d.onSwatchActivated(cell);
         },
         [](const SmartColour& c) { EXPECT_EQ(c, pickerNamed(u"Orange")); }},
        {"row",
         [](ColourPickerDialog& d) {
             ModelGridAuto* grid = d.pageGrid(2);
             d.tabs()->setSelection(2);
             const ModelIndex source = d.pageModel(2).indexOfColour(pickerNamed(u"Plum"));
             // The page's index belongs to the source model, while the grid shows its own model on
             // top of it; the index must be mapped before it can be selected or activated.
             const ModelIndex view = grid->model()->mapFromSource(source);
             grid->select(ModelSelection(view));
             grid->activated().emit(view);
         },
         [](const SmartColour& c) { EXPECT_EQ(c, pickerNamed(u"Plum")); }},
    };
    for (const Case& c : cases) {
        // Setting the colour also makes Navy the default, whereas applying Red leaves that default
        // alone. Reset to Default thus has a visible effect, from Red back to Navy.
        picker_->setColour(pickerNamed(u"Navy"));
        picker_->applyColour(pickerNamed(u"Red"));
        changes_.clear();
        showAnswered(c.act);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(changes_.size(), 1u);
        c.check(picker_->colour());
        EXPECT_NE(colourPickerDialogSize(), wxSize(-1, -1));
        // Forgets the size this case stored, so that the next one has to store its own to pass.
        setColourPickerDialogSize(wxSize(-1, -1));
    }
}

TEST_F(ColourPickerDialogTest, CancellingTheSystemColourDialogKeepsThePickerDialogOpen)
{
    picker_->setColour(pickerNamed(u"Red"));
    changes_.clear();
    bool stillOpen = false;
    showAnswered([&](ColourPickerDialog& dialog) {
        test::answerSystemColourDialog(false);
        test::clickButton(dialog.customButton());
        // Reached once the cancelled system dialog has returned: the picker's dialog must still be
        // running modally and must not have been given a result.
        stillOpen = dialog.IsModal() && !dialog.hasEnded();
        test::clickButton(dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(changes_.empty());
}

TEST_F(ColourPickerDialogTest, ANamedColourOpensOnItsTabWithItsRowSelected)
{
    picker_->setColour(pickerNamed(u"Tomato"));
    // Adds a second recent colour. Tomato is among them as well, since setting a colour records
    // it, yet the dialog should prefer the tab of the group it comes from.
    addRecentColour(SmartColour(Rgba{1, 2, 3, 255}));
    int namedTab = -1;
    String selected;
    showAnswered([&](ColourPickerDialog& dialog) {
        namedTab = dialog.tabs()->selection();
        const ModelSelection& selection = dialog.pageGrid(namedTab)->selection();
        // Leaves the text empty when nothing is selected, so the comparison with Tomato fails
        // cleanly instead of asking an empty selection for its first index.
        if (!selection.isEmpty())
            selected = dialog.pageGrid(namedTab)->model()->text(selection.first(), kDisplayRole);
        dialog.SetSize(wxSize(520, 640));
        test::drainEvents();
        EXPECT_TRUE(test::saveControlPng(dialog, wxS("colour-picker-dialog")));
        test::clickButton(dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(namedTab, 2);
    EXPECT_EQ(selected, u"Tomato");
}

TEST_F(ColourPickerDialogTest, AColourOnlyTheRecentColoursHoldLeavesTheFirstTabWithoutSelection)
{
    picker_->setColour(SmartColour(Rgba{1, 2, 3, 255}));
    ASSERT_EQ(RecentColours::instance().size(), 1u);
    int tab = -1;
    // Starts as true so that the test fails if the answer never runs.
    bool anySelected = true;
    showAnswered([&](ColourPickerDialog& dialog) {
        tab = dialog.tabs()->selection();
        anySelected = false;
        // Looks at the pages one by one, the recent colours included: even the page that holds
        // this colour must not mark it.
        for (int page = 0; page < dialog.pageCount(); ++page)
            anySelected = anySelected || !dialog.pageGrid(page)->selection().isEmpty();
        test::clickButton(dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(tab, 0);
    EXPECT_FALSE(anySelected);
}

TEST_F(ColourPickerDialogTest, TheSizeOfADialogEndedWithOkIsTakenNextTimeCentred)
{
    picker_->setColour(pickerNamed(u"Red"));
    showAnswered([&](ColourPickerDialog& dialog) {
        // Ending with OK stores the size the dialog has at that moment, here 500 by 610; the
        // second opening must use it.
        dialog.SetSize(wxSize(500, 610));
        test::clickButton(dialog.FindWindow(wxID_OK));
    });
    EXPECT_EQ(colourPickerDialogSize(), wxSize(500, 610));
    wxSize opened;
    wxPoint centre;
    showAnswered([&](ColourPickerDialog& dialog) {
        opened = dialog.GetSize();
        centre = dialog.GetPosition() + wxPoint(opened.x / 2, opened.y / 2);
        test::clickButton(dialog.FindWindow(wxID_CANCEL));
    });
    EXPECT_EQ(opened, wxSize(500, 610));
    const wxSize screen = wxGetDisplaySize();
    // Allows two pixels for halving whole numbers. Just the horizontal centre is compared.
    EXPECT_NEAR(centre.x, screen.x / 2, 2);
}

TEST_F(ColourPickerDialogTest, ClickingASwatchChoosesItAndOkAppliesIt)
{
    // showAnswered() takes this lock again while it is held here, so the lock has to allow
    // nesting.
    const test::UiInputLock lock;
    picker_->setColour(pickerNamed(u"Red"));
    changes_.clear();
    bool clicked = false;
    showAnswered([&](ColourPickerDialog& dialog) {
        ModelGridAuto* grid = dialog.swatchGrid();
        const ModelIndex cell = dialog.swatchModel().indexOfColour(pickerNamed(u"Gold"));
        // Scrolls the cell into view before its rectangle is read; a cell out of sight would give
        // a point where the click misses it.
        grid->ensureCellVisible(cell.row(), cell.column());
        grid->Update();
        const wxRect rect = grid->cellRect(cell.row(), cell.column());
        // The rectangle is relative to the grid's viewport, while the simulator needs screen
        // coordinates; the point is the middle of the cell.
        const wxPoint at = grid->viewport()->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2));
        wxUIActionSimulator sim;
        test::InputArrivals arrivals;
        test::movePointer(sim, at);
        sim.MouseClick();
        // A single click chooses the colour and leaves the dialog open; the picker gets it with
        // OK. If the wait fails, the test still goes on to that button, so the modal dialog ends
        // in any case.
        clicked = test::waitUntil([&] { return dialog.colour() == pickerNamed(u"Gold"); });
        EXPECT_EQ(dialog.tabs()->selection(), 2) << "the Named tab shows the swatch's colour";
        test::clickButton(dialog.FindWindow(wxID_OK));
    });
    EXPECT_TRUE(clicked);
    ASSERT_EQ(changes_.size(), 1u);
    EXPECT_EQ(picker_->colour(), pickerNamed(u"Gold"));
}

} // namespace
