/*
 * Tests ComboBox from its signals to its pixels. The first tests change the selection from code
 * and compare what a Reports object recorded; later ones use the real keyboard, pointer and wheel,
 * open the drop-down list and measure it. The painter tests draw into a bitmap or capture the
 * control and compare single pixels with ComboColours. Real input needs a fixed order: activate
 * the frame, focus the combo or place the pointer, then type or click and wait for the result.
 * Theme and system colours belong to the whole program, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#if defined(ZARN_TEST_HAVE_GTK)
#include <gtk/gtk.h>
#endif

#include <cmath>
#include <memory>
#include <utility>
#include <set>
#include <vector>

#include <wx/accel.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/renderer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/combo/ComboColours.h"
#include "zarn/gui/wx/combo/ComboPainter.h"
#include "zarn/gui/wx/combo/ListViewComboPopup.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"

#include "zarn/testing/GtkCriticalCounter.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/ToolkitPlacement.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
// Xlib defines these as macros.
#undef Status
#undef None
#undef Bool
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using namespace zarn::gui::wx;

namespace {

std::vector<String> items(std::initializer_list<const char16_t*> texts)
{
    std::vector<String> out;
    for (const char16_t* t : texts)
        out.emplace_back(t);
    return out;
}

// Everything a combo reported, in order.
struct Reports {
    std::vector<int> indexes;
    std::vector<String> texts;
    std::vector<String> selectedTexts;
    std::vector<wxClientData*> selectedObjects;
    int activations = 0;

    // The slots keep a pointer to this object, so it has to stay in place for as long as the combo
    // may still report.
    template <typename Combo>
    void watch(Combo& combo)
    {
        combo.indexChanged().connect([this](int i) { indexes.push_back(i); });
        combo.textChanged().connect([this](const String& t) { texts.push_back(t); });
        combo.selected().connect([this](const String& t, wxClientData* d) {
            selectedTexts.push_back(t);
            selectedObjects.push_back(d);
        });
    }
    // Empties the records only. The connections stay, and so does the activation count.
    void clear()
    {
        indexes.clear();
        texts.clear();
        selectedTexts.clear();
        selectedObjects.clear();
    }
};

class ComboBoxTest : public test::WxAppTest<> {
protected:
    // Windows of this fixture stand in the input area: no other test may
    // cover them while it runs.
    ::zarn::test::UiInputLock inputAreaLock_;
protected:
    void SetUp() override
    {
        // The theme belongs to the application and outlasts a test, so it is set back both here
        // and in TearDown.
        App::instance()->setDarkTheme(0);
        frame_ = new wxFrame(nullptr, wxID_ANY, "combos", test::inputAreaFor(wxSize(420, 240)), wxSize(420, 240));
        panel_ = new wxPanel(frame_);
    }
    void TearDown() override
    {
        frame_->Destroy();
        App::instance()->setDarkTheme(0);
        wxTheApp->ProcessIdle();
    }

    // The panel owns the combo and deletes it together with the frame. A test destroys one itself
    // only when it needs a fresh one in the same place.
    ComboBox* make(long style, std::initializer_list<const char16_t*> texts = {u"Alpha", u"Beta", u"Apple"})
    {
        auto* combo = new ComboBox(panel_, style);
        combo->appendItems(items(texts));
        combo->SetSize(wxRect(10, 10, 200, -1));
        return combo;
    }
    // The combo's list opened and laid out; null when it never showed. GTK
    // allocates the list on its frame clock: once it shows the list where the
    // program put it, a layout pass after that has sized the bar.
    ListViewComboPopup* openList(ComboBox& combo)
    {
        if (!test::activate(*frame_))
            return nullptr;
        combo.Popup();
        ListViewComboPopup& list = combo.popupList();
        // The order of the waits matters: only a list that is shown can be laid out, and only a
        // list that is laid out has a final place for the toolkit to confirm. The first wait that
        // fails ends the chain.
        if (!test::waitUntil([&] { return combo.IsPopupShown(); }) ||
            !test::waitUntil([&] { return test::isLaidOut(list); }) || !test::waitForToolkitLayout(list))
            return nullptr;
        return &list;
    }
    // Shows the frame and puts the keyboard into the combo.
    void showFocused(ComboBox& combo)
    {
        ASSERT_TRUE(test::activate(*frame_));
        focusCombo(combo);
    }
    // The text field has the keyboard when there is one; the toolkit reports
    // the focus on the combo either way.
    static void focusCombo(ComboBox& combo)
    {
        wxWindow* target = combo.GetTextCtrl() != nullptr ? static_cast<wxWindow*>(combo.GetTextCtrl()) : &combo;
        target->SetFocus();
        ASSERT_TRUE(test::waitUntil([&] {
            const wxWindow* focus = wxWindow::FindFocus();
            return focus == &combo || focus == target;
        }));
    }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
};

// The parameter is the window style, so each TEST_P below runs once for a read-only combo and once
// for an editable one.
class ComboBoxStyleTest : public ComboBoxTest, public ::testing::WithParamInterface<long> {};

TEST_P(ComboBoxStyleTest, SetSelectionReportsOnceAndOnlyOnAChange)
{
    ComboBox* combo = make(GetParam());
    Reports reports;
    reports.watch(*combo);

    combo->setSelection(1);
    EXPECT_EQ(reports.indexes, std::vector<int>{1});
    EXPECT_EQ(reports.texts, items({u"Beta"}));
    EXPECT_EQ(reports.selectedTexts, items({u"Beta"}));
    EXPECT_EQ(combo->text(), u"Beta");
    EXPECT_EQ(combo->selection(), 1);

    combo->setSelection(1);
    // The items have indexes 0 to 2, so 3 is the first one past the end.
    combo->setSelection(3);
    EXPECT_EQ(reports.indexes.size(), 1u) << "same or out-of-range index: nothing";
    EXPECT_EQ(combo->selection(), 1);

    // -1 takes the selection away. That is a change like any other: it is reported, with an empty
    // text.
    combo->setSelection(-1);
    EXPECT_EQ(reports.indexes, (std::vector<int>{1, -1}));
    EXPECT_EQ(reports.texts.back(), u"");
    EXPECT_EQ(combo->text(), u"");
    // Lets queued toolkit events through, since a second report of the same change could still
    // arrive that way.
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(reports.indexes.size(), 2u);
}

TEST_P(ComboBoxStyleTest, SetTextSelectsTheNamedItemAndReportsOnce)
{
    ComboBox* combo = make(GetParam());
    Reports reports;
    reports.watch(*combo);
    // The text names item 2, so the selection follows it; setting it again changes nothing and
    // stays silent.
    combo->setText(u"Apple");
    EXPECT_EQ(combo->selection(), 2);
    EXPECT_EQ(reports.indexes, std::vector<int>{2});
    combo->setText(u"Apple");
    EXPECT_EQ(reports.indexes.size(), 1u);
    // Emptying the list also ends the selection of item 2, which is reported as -1.
    combo->clear();
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(combo->text(), u"");
    EXPECT_EQ(reports.indexes, (std::vector<int>{2, -1}));
}

INSTANTIATE_TEST_SUITE_P(Styles, ComboBoxStyleTest, ::testing::Values(long(wxCB_READONLY), 0L),
                         [](const auto& info) { return info.param == wxCB_READONLY ? "ReadOnly" : "Editable"; });

TEST_F(ComboBoxTest, FreeTextInAnEditableComboReportsNoItem)
{
    ComboBox* combo = make(0);
    combo->setSelection(0);
    Reports reports;
    reports.watch(*combo);
    // No item has this text. The selection goes from 0 to -1, yet the text stays and is reported
    // as it was set.
    combo->setText(u"Gamma");
    EXPECT_EQ(combo->text(), u"Gamma");
    EXPECT_EQ(reports.indexes, std::vector<int>{-1});
    EXPECT_EQ(reports.texts, items({u"Gamma"}));
}

TEST_F(ComboBoxTest, ConstructorWithItemsShowsTheText)
{
    auto* combo = new ComboBox(panel_, u"Beta", items({u"Alpha", u"Beta"}), wxCB_READONLY);
    EXPECT_EQ(combo->selection(), 1);
    EXPECT_EQ(combo->text(), u"Beta");
    EXPECT_EQ(combo->GetName(), "comboBox");
    EXPECT_EQ(combo->itemText(1), u"Beta");
    EXPECT_EQ(combo->itemText(2), u"");
    EXPECT_EQ(combo->clientObject(0), nullptr);
}

TEST_F(ComboBoxTest, SelectedCarriesTheItemsClientObject)
{
    auto* combo = new ComboBox(panel_, wxCB_READONLY);
    // Kept so that the test can compare addresses: the signal has to carry this very object, not
    // one with the same content.
    auto* data = new wxStringClientData("payload");
    combo->appendItem(u"One", new wxStringClientData("one"));
    combo->appendItem(u"Two", data);
    Reports reports;
    reports.watch(*combo);
    combo->setSelection(1);
    ASSERT_EQ(reports.selectedObjects.size(), 1u);
    EXPECT_EQ(reports.selectedObjects[0], data);
    EXPECT_EQ(combo->clientObject(1), data);
    // Indexes on either side of the two items give null.
    EXPECT_EQ(combo->clientObject(2), nullptr);
    EXPECT_EQ(combo->clientObject(-1), nullptr);
}

TEST_F(ComboBoxTest, ASlotThatDestroysTheComboEndsTheReport)
{
    ComboBox* combo = make(wxCB_READONLY);
    int texts = 0;
    int selections = 0;
    // The first slot deletes the combo in the middle of its own report. The report has to notice
    // this and stop, or it would go on to use a deleted object. The counts also fix the order: had
    // textChanged or selected fired before indexChanged, they would not be zero. The pointer is
    // captured by reference, so its null value proves that the slot ran.
    combo->indexChanged().connect([&combo](int) {
        delete combo;
        combo = nullptr;
    });
    combo->textChanged().connect([&texts](const String&) { ++texts; });
    combo->selected().connect([&selections](const String&, wxClientData*) { ++selections; });
    combo->setSelection(0);
    EXPECT_EQ(combo, nullptr);
    EXPECT_EQ(texts, 0);
    EXPECT_EQ(selections, 0);
}

TEST_F(ComboBoxTest, WheelStepsByWholeNotchesAwayFromTheUserUp)
{
    ComboBox* combo = make(wxCB_READONLY, {u"A", u"B", u"C", u"D"});
    // Rotation is negative towards the user, which moves down the list. With a delta of 120, a
    // rotation of -240 is two notches.
    const auto wheel = [combo](int rotation) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        event.SetEventObject(combo);
        combo->GetEventHandler()->ProcessEvent(event);
    };
    wheel(-120);
    EXPECT_EQ(combo->selection(), 0) << "from no selection down to the first";
    wheel(-240);
    EXPECT_EQ(combo->selection(), 2);
    wheel(-60);
    EXPECT_EQ(combo->selection(), 2) << "half a notch waits";
    // Together with the half notch kept from before, this makes a full one: -60 - 60 = -120, from
    // item 2 to item 3.
    wheel(-60);
    EXPECT_EQ(combo->selection(), 3);
    wheel(-120);
    EXPECT_EQ(combo->selection(), 3) << "stays on the last";
    wheel(120);
    EXPECT_EQ(combo->selection(), 2);
}

TEST_F(ComboBoxTest, BestSizeFitsTheWidestItem)
{
    ComboBox* combo = make(wxCB_READONLY, {u"A", u"A much longer item text"});
    const wxSize best = combo->bestComboSize();
    EXPECT_GT(best.x, combo->GetTextExtent("A much longer item text").x + 8);
    combo->fitMinSize();
    EXPECT_EQ(combo->GetMinSize(), best);
    // An editable one's entry shows the widest text whole at that size, inside
    // the theme's own padding.
    ComboBox* editable = make(0, {u"A", u"A much longer item text"});
    ASSERT_NE(editable->GetTextCtrl(), nullptr);
    editable->SetSize(editable->bestComboSize());
    editable->Show();
    test::drainEvents();
    // GetSizeFromTextSize adds the entry's own borders to the width of the text, so the comparison
    // covers the whole field and not only the letters.
    EXPECT_GE(editable->GetTextCtrl()->GetSize().x,
              editable->GetTextCtrl()->GetSizeFromTextSize(editable->GetTextExtent("A much longer item text").x).x);
}

struct TypeCase {
    const char* name;
    int selectedBefore;
    int key;
    int selectedAfter;
};

TEST_F(ComboBoxTest, ReadOnlyComboSelectsByTypedFirstLetter)
{
    test::UiInputLock lock;
    test::WxAssertCounter asserts;
    ComboBox* combo = make(wxCB_READONLY);
    showFocused(*combo);
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    // The items are Alpha, Beta and Apple. No item starts with z, and turning z into Beta takes
    // four edits against five for the other two, so item 1 is chosen.
    const TypeCase cases[] = {
        {"after the current, wrapping", 0, 'a', 2},
        {"wraps to the first", 2, 'a', 0},
        {"no item starts with it: closest by edit distance", 0, 'z', 1},
        {"down from no selection", -1, WXK_DOWN, 0},
        {"down", 0, WXK_DOWN, 1},
        {"down stays on the last", 2, WXK_DOWN, 2},
        {"up stays on the first", 0, WXK_UP, 0},
        {"up", 2, WXK_UP, 1},
    };
    Reports reports;
    reports.watch(*combo);
    for (const TypeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // This reports a change too, so the records are cleared after it and before the key is
        // typed.
        combo->setSelection(c.selectedBefore);
        reports.clear();
        ASSERT_TRUE(arrivals.type(sim, c.key));
        test::drainEvents();
        EXPECT_EQ(combo->selection(), c.selectedAfter);
        // One report for a key that moves the selection, none for a key that leaves it where it
        // was.
        EXPECT_EQ(reports.indexes.size(), c.selectedAfter == c.selectedBefore ? 0u : 1u);
    }
    EXPECT_EQ(asserts.count(), 0);
}

#if defined(ZARN_TEST_HAVE_GTK)
// A short list opens tall enough for its rows as GTK draws them, without a
// bar, which GTK would refuse shorter than its least length; a list too long
// for its room shows ten rows and its bar to scroll with.
TEST_F(ComboBoxTest, AShortListShowsEveryRowWithoutABarAndALongOneScrolls)
{
    std::vector<String> names;
    for (int i = 1; i <= 80; ++i)
        names.push_back(String(u"Item ") + String(std::to_string(i)));
    for (const bool longList : {false, true}) {
        SCOPED_TRACE(longList ? "long" : "short");
        // Starts counting before the list opens and is read after it has closed, so GTK's
        // complaints about sizes in between are caught.
        const test::GtkCriticalCounter criticals;
        ComboBox* combo = make(wxCB_READONLY);
        if (longList)
            combo->appendItems(names);
        ListViewComboPopup* opened = openList(*combo);
        ASSERT_NE(opened, nullptr);
        ListViewComboPopup& list = *opened;
        // A scrolled window has its bar object even while none is shown. Whether the bar appears
        // is therefore read from its visible and mapped state, not from the pointer.
        GtkWidget* bar = gtk_scrolled_window_get_vscrollbar(GTK_SCROLLED_WINDOW(list.GetHandle()));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(gtk_widget_get_child_visible(bar) && gtk_widget_get_mapped(bar), longList);
        EXPECT_GE(list.GetSize().y, list.GetBestSize().y);
        combo->Dismiss();
        ASSERT_TRUE(test::waitUntil([&] { return !combo->IsPopupShown(); }));
        EXPECT_EQ(criticals.count(), 0u) << criticals.text();
        // Both rounds place their combo at the same spot, so the first has to be gone before the
        // second is made.
        combo->Destroy();
        test::drainEvents();
    }
}

// A list asked to show all its rows (a short fixed list of choices) opens
// with the last of thirteen in view; otherwise about ten show.
TEST_F(ComboBoxTest, AListAskedToShowItsRowsOpensWithTheLastInView)
{
    std::vector<String> names;
    for (int i = 1; i <= 13; ++i)
        names.push_back(String(u"Choice ") + String(std::to_string(i)));
    // 0 leaves the number of rows at its default, 13 asks for every row.
    for (const int shown : {0, 13}) {
        SCOPED_TRACE(shown);
        ComboBox* combo = make(wxCB_READONLY, {});
        combo->appendItems(names);
        if (shown > 0)
            combo->setShownRows(shown);
        ListViewComboPopup* opened = openList(*combo);
        ASSERT_NE(opened, nullptr);
        ListViewComboPopup& list = *opened;
        int lowest = wxNOT_FOUND;
        // Walks up from the bottom edge, along the middle of the list, until a point hits a row.
        // That row is the lowest one in view: index 12 if the last of the thirteen shows.
        for (int y = list.GetClientSize().y - 1; y >= 0 && lowest == wxNOT_FOUND; --y)
            lowest = list.HitTest(wxPoint(list.GetClientSize().x / 2, y));
        if (shown > 0) {
            EXPECT_EQ(lowest, 12);
        } else {
            EXPECT_LT(lowest, 12) << "ten rows show and the list scrolls to the rest";
        }
        combo->Dismiss();
        ASSERT_TRUE(test::waitUntil([&] { return !combo->IsPopupShown(); }));
        combo->Destroy();
        test::drainEvents();
    }
}

// A list of one or two choices opens as tall as those rows: no blank room
// below them, as if a third row were missing.
TEST_F(ComboBoxTest, AListOfOneOrTwoRowsOpensNoTallerThanItsRows)
{
    for (const auto& texts : {std::initializer_list<const char16_t*>{u"Setup Files (*.zvs)"},
                              std::initializer_list<const char16_t*>{u"Setup Files", u"All Files"}}) {
        ComboBox* combo = make(wxCB_READONLY, texts);
        SCOPED_TRACE(std::to_string(texts.size()) + " rows");
        ASSERT_TRUE(test::activate(*frame_));
        combo->Popup();
        ASSERT_TRUE(test::waitUntil([&] { return combo->IsPopupShown(); }));
        ListViewComboPopup& list = combo->popupList();
        // The list's native widget is a scrolled window, and the tree view with the rows is its
        // single child.
        auto* tree = GTK_TREE_VIEW(gtk_bin_get_child(GTK_BIN(list.GetHandle())));
        // The rows as GTK lays them out in the open list.
        GdkRectangle last{};
        // The row's area stays empty until GTK has measured it, so the test asks again until it
        // has a height. The path is made and freed in each attempt because GTK leaves it with the
        // caller.
        ASSERT_TRUE(test::waitUntil([&] {
            GtkTreePath* path = gtk_tree_path_new_from_indices(int(texts.size()) - 1, -1);
            gtk_tree_view_get_background_area(tree, path, nullptr, &last);
            gtk_tree_path_free(path);
            return last.height > 0;
        }));
        const int rowsEnd = last.y + last.height;
        GtkAllocation view{};
        gtk_widget_get_allocation(GTK_WIDGET(tree), &view);
        EXPECT_GE(view.height, rowsEnd);
        // Half a row of slack allows for borders but not for a blank row. With rows of 24 px, two
        // rows end at 48 and the view may be up to 59 px tall; room for a third would make it 72.
        EXPECT_LT(view.height, rowsEnd + last.height / 2)
            << "the list is " << view.height << " px tall for rows ending at " << rowsEnd << " px";
        combo->Dismiss();
        ASSERT_TRUE(test::waitUntil([&] { return !combo->IsPopupShown(); }));
        combo->Destroy();
        test::drainEvents();
    }
}
#endif

TEST_F(ComboBoxTest, AltDownOpensTheListAndEnterThereOnlyConfirmsIt)
{
    test::UiInputLock lock;
    test::WxAssertCounter asserts;
    ComboBox* combo = make(wxCB_READONLY);
    combo->setSelection(0);
    int activations = 0;
    combo->activated().connect([&activations] { ++activations; });
    showFocused(*combo);
    Reports reports;
    reports.watch(*combo);
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;

    // Alt with Down opens the list and leaves the selection alone, unlike Down by itself, which
    // steps to the next item.
    ASSERT_TRUE(arrivals.type(sim, WXK_DOWN, wxMOD_ALT));
    ASSERT_TRUE(test::waitUntil([&] { return combo->IsPopupShown(); }));
    EXPECT_EQ(combo->selection(), 0);
    EXPECT_TRUE(reports.indexes.empty());

    // Moves the mark in the open list from Alpha to Beta. The combo keeps its selection until
    // Return confirms the mark.
    ASSERT_TRUE(arrivals.type(sim, WXK_DOWN));
    // The list closes on the press: its release goes elsewhere.
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(test::waitUntil([&] { return !combo->IsPopupShown(); }));
    EXPECT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == combo; })) << "the keyboard comes back";
    test::drainEvents();
    EXPECT_EQ(combo->selection(), 1);
    EXPECT_EQ(combo->text(), u"Beta");
    EXPECT_EQ(reports.indexes, std::vector<int>{1});
    EXPECT_EQ(activations, 0) << "Enter in the open list only confirms";

    // The same key on the closed combo activates it. The selection doesn't change, so the number
    // of index reports stays at one.
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    test::drainEvents();
    EXPECT_EQ(activations, 1) << "Enter on the closed combo";
    EXPECT_EQ(reports.indexes.size(), 1u);
    EXPECT_EQ(asserts.count(), 0);
}

// Escape in the open list closes it and does nothing else, though the frame
// has an accelerator on Escape (wxGTK asks accelerators before the list
// sees the key); on the closed combo Escape is the frame's again.
TEST_P(ComboBoxStyleTest, EscapeClosesTheOpenListBeforeTheFramesAcceleratorTakesIt)
{
    test::UiInputLock lock;
    ComboBox* combo = make(GetParam());
    combo->setSelection(1);
    int accelerated = 0;
    // The accelerator turns Escape into a menu event with this id, so the counter shows whether
    // the frame received the key.
    const int escapeId = wxWindow::NewControlId();
    wxAcceleratorEntry escape(wxACCEL_NORMAL, WXK_ESCAPE, escapeId);
    frame_->SetAcceleratorTable(wxAcceleratorTable(1, &escape));
    frame_->Bind(wxEVT_MENU, [&accelerated](wxCommandEvent&) { ++accelerated; }, escapeId);
    showFocused(*combo);
    Reports reports;
    reports.watch(*combo);
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    ASSERT_TRUE(arrivals.type(sim, WXK_DOWN, wxMOD_ALT));
    ASSERT_TRUE(test::waitUntil([&] { return combo->IsPopupShown(); }));
    test::drainEvents();
    // The list closes on the press: its release goes elsewhere.
    sim.Char(WXK_ESCAPE);
    EXPECT_TRUE(test::waitUntil([&] { return !combo->IsPopupShown(); })) << "Escape closes the list";
    test::drainEvents();
    EXPECT_EQ(accelerated, 0) << "the frame's Escape stays unused";
    EXPECT_EQ(combo->selection(), 1);
    EXPECT_EQ(combo->text(), u"Beta");
    EXPECT_TRUE(reports.indexes.empty());
    // An editable combo may have the focus in its text field, a read-only one has it on itself;
    // both count as the keyboard having come back.
    EXPECT_TRUE(test::waitUntil([&] {
        const wxWindow* focus = wxWindow::FindFocus();
        return focus == combo || focus == combo->GetTextCtrl();
    })) << "the keyboard comes back";

    ASSERT_TRUE(arrivals.type(sim, WXK_ESCAPE));
    test::drainEvents();
    EXPECT_EQ(accelerated, 1) << "Escape on the closed combo is the frame's";
    // The bound handler counts in a local variable of this test, so the accelerator is taken away
    // before that variable ends.
    frame_->SetAcceleratorTable(wxNullAcceleratorTable);
}

TEST_P(ComboBoxStyleTest, AClickInTheOpenListChoosesTheItemUnderThePointerOnce)
{
    test::UiInputLock lock;
    test::WxAssertCounter asserts;
    ComboBox* combo = make(GetParam());
    combo->setSelection(0);
    showFocused(*combo);
    Reports reports;
    reports.watch(*combo);
    wxUIActionSimulator sim;

    const wxRect face = combo->GetScreenRect();
    // Five pixels from the right edge is over the drop-down button, which opens the list in both
    // styles. In an editable combo the rest of the face is the text field.
    ASSERT_TRUE(test::movePointer(sim, wxPoint(face.GetRight() - 5, face.y + face.height / 2)));
    // The list opens on the press and takes the release.
    sim.MouseDown();
    ASSERT_TRUE(test::waitUntil([&] { return combo->IsPopupShown(); }));
    sim.MouseUp();
    test::drainEvents();
    ListViewComboPopup& list = combo->popupList();
    ASSERT_TRUE(test::waitUntil([&] { return list.IsShownOnScreen(); }));

    // The pointer over the third item selects it before any click.
    const wxRect third = list.GetScreenRect();
    int itemHeight = 0;
    ASSERT_TRUE(test::waitUntil([&] {
        // The height of one item is the list's best height divided by the number of items. With 72
        // px for three items it is 24, which puts the middle of the third item 60 px below the
        // top: two items of 24 and half of another. The lower limit of 1 avoids a division by
        // zero.
        itemHeight = list.GetBestSize().y / std::max(1, combo->count());
        return itemHeight > 0;
    }));
    const wxPoint onThird(third.x + 10, third.y + itemHeight * 2 + itemHeight / 2);
    // Moving twice within the item makes sure the list sees a motion over it and not only the
    // pointer's arrival.
    ASSERT_TRUE(test::movePointer(sim, onThird + wxPoint(0, -2)));
    ASSERT_TRUE(test::movePointer(sim, onThird));
    ASSERT_TRUE(test::waitUntil([&] { return list.hoverItem() == 2; }));
    EXPECT_TRUE(reports.indexes.empty()) << "hovering is not choosing";

    sim.MouseClick();
    ASSERT_TRUE(test::waitUntil([&] { return !combo->IsPopupShown(); }));
    test::drainEvents();
    EXPECT_EQ(combo->selection(), 2);
    EXPECT_EQ(combo->text(), u"Apple");
    EXPECT_EQ(reports.indexes, std::vector<int>{2});
    EXPECT_EQ(reports.selectedTexts, items({u"Apple"}));
    EXPECT_EQ(asserts.count(), 0);
    // Takes the pointer away so that it doesn't rest over the windows of the next test.
    test::parkPointer();
}

TEST_P(ComboBoxStyleTest, OneWheelNotchOverTheFaceStepsOneItem)
{
    test::UiInputLock lock;
    ComboBox* combo = make(GetParam());
    combo->setSelection(0);
    ASSERT_TRUE(test::activate(*frame_));
    Reports reports;
    reports.watch(*combo);
    wxUIActionSimulator sim;
    // Over the text (the text field, when there is one).
    ASSERT_TRUE(test::movePointer(sim, combo->GetScreenRect().GetPosition() + wxPoint(20, combo->GetSize().y / 2)));
    // wxUIActionSimulator has no wheel: X button 5 is one notch down.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XTestFakeButtonEvent(display, 5, True, CurrentTime);
    XTestFakeButtonEvent(display, 5, False, CurrentTime);
    XFlush(display);
    XCloseDisplay(display);
    EXPECT_TRUE(test::waitUntil([&] { return combo->selection() == 1; }));
    // The wait above ends as soon as item 1 is selected. Handling the remaining events first lets
    // a second step, to item 2, show itself before the final check.
    test::drainEvents();
    EXPECT_EQ(combo->selection(), 1);
    EXPECT_EQ(reports.indexes, std::vector<int>{1});
    test::parkPointer();
}

TEST_F(ComboBoxTest, EnterRightAfterOpeningTheListKeepsTheChoice)
{
    test::UiInputLock lock;
    ComboBox* combo = make(wxCB_READONLY);
    combo->setSelection(1);
    showFocused(*combo);
    Reports reports;
    reports.watch(*combo);
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    // The list opens with the current item marked. Confirming it at once chooses the same item
    // again, which is no change and so reports nothing.
    ASSERT_TRUE(arrivals.type(sim, WXK_DOWN, wxMOD_ALT));
    ASSERT_TRUE(test::waitUntil([&] { return combo->IsPopupShown(); }));
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(test::waitUntil([&] { return !combo->IsPopupShown(); }));
    test::drainEvents();
    EXPECT_EQ(combo->selection(), 1);
    EXPECT_EQ(combo->text(), u"Beta");
    EXPECT_TRUE(reports.indexes.empty());
}

TEST_F(ComboBoxTest, EnterInTheTextFieldActivatesOrMovesTheFocusOn)
{
    test::UiInputLock lock;
    ComboBox* combo = make(0);
    // Made after the combo and therefore the next field in tab order, where the focus should go.
    auto* next = new wxTextCtrl(panel_, wxID_ANY, "", wxPoint(10, 80), wxSize(100, -1));
    showFocused(*combo);
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;

    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    EXPECT_TRUE(test::waitUntil([&] { return wxWindow::FindFocus() == next; })) << "nobody listens: focus moves on";

    int activations = 0;
    // With a listener connected, the same key has to activate the combo and leave the focus where
    // it is.
    combo->activated().connect([&activations] { ++activations; });
    focusCombo(*combo);
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    EXPECT_TRUE(test::waitUntil([&] { return activations == 1; }));
    test::drainEvents();
    EXPECT_EQ(activations, 1);
    EXPECT_NE(wxWindow::FindFocus(), next);
}

TEST_F(ComboBoxTest, TypingInTheTextFieldEditsIt)
{
    test::UiInputLock lock;
    ComboBox* combo = make(0);
    showFocused(*combo);
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    // Beta starts with this letter, so type-ahead would have selected item 1. The selection of -1
    // below shows that the letters went only into the text.
    ASSERT_TRUE(arrivals.type(sim, 'b'));
    ASSERT_TRUE(arrivals.type(sim, 'e'));
    test::drainEvents();
    EXPECT_EQ(combo->text(), u"be");
    EXPECT_EQ(combo->selection(), -1) << "an editable combo has no type-ahead";
}

TEST_F(ComboBoxTest, DoubleClickOnTheLastItemCyclesToTheFirst)
{
    test::UiInputLock lock;
    ComboBox* combo = make(0);
    combo->enableDoubleClickCycling();
    // The repeated call is part of the test. If it bound a second handler, one double click would
    // step twice, from item 2 to 0 and on to 1.
    combo->enableDoubleClickCycling();
    combo->setSelection(2);
    showFocused(*combo);
    Reports reports;
    reports.watch(*combo);
    wxUIActionSimulator sim;
    wxTextCtrl* entry = combo->GetTextCtrl();
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(test::movePointer(sim, entry->GetScreenRect().GetPosition() + wxPoint(5, 5)));
    sim.MouseDblClick();
    EXPECT_TRUE(test::waitUntil([&] { return combo->selection() == 0; }));
    test::drainEvents();
    EXPECT_EQ(reports.indexes, std::vector<int>{0}) << "one binding, one step";

    // The same step called from code: from item 0 to item 1, with no wrap needed.
    combo->selectNextWrapping();
    EXPECT_EQ(combo->selection(), 1);
}

TEST_F(ComboBoxTest, SelectNextWrappingFromNothingAndOnAnEmptyList)
{
    ComboBox* combo = make(wxCB_READONLY);
    combo->selectNextWrapping();
    EXPECT_EQ(combo->selection(), 0);
    // With no items there is nothing to wrap to, so the next step leaves the selection at -1 and
    // doesn't fall back to 0.
    combo->clear();
    combo->selectNextWrapping();
    EXPECT_EQ(combo->selection(), -1);
}

// The painter, on a bitmap of the combo's client size.
class ComboPainterTest : public ComboBoxTest {
protected:
    static wxColour at(const wxImage& image, const wxPoint& p)
    {
        return wxColour(image.GetRed(p.x, p.y), image.GetGreen(p.x, p.y), image.GetBlue(p.x, p.y));
    }
    wxImage paint(wxWindow& window, const String& text, unsigned flags, int buttonWidth, const String& hint,
                  bool border)
    {
        const wxSize size = window.GetClientSize();
        wxBitmap bitmap(size, 24);
        {
            // The drawing context has a scope of its own because it must let go of the bitmap
            // before the bitmap is converted to an image.
            wxMemoryDC dc(bitmap);
            paintCombo(dc, window, text, flags, buttonWidth, hint, border);
        }
        return bitmap.ConvertToImage();
    }
};

TEST_F(ComboPainterTest, EachStateDrawsFaceButtonBorderAndArrowInItsColours)
{
    auto* window = new wxPanel(panel_, wxID_ANY, wxPoint(10, 10), wxSize(160, 28));
    window->SetBackgroundColour(wxColour(30, 30, 30));
    window->SetForegroundColour(wxColour(230, 230, 230));
    const int buttonWidth = 24;
    // The points belong to a window of 160 by 28 with a 24 px button on the right, which begins at
    // x 136. The arrow is a quarter of the button's width, 6 px, in height and starts at (28 - 6)
    // / 2 = 11, so the probe at (148, 12) lies just below its top edge.
    const wxPoint inFace(40, 2);
    const wxPoint inButton(160 - buttonWidth + 1, 2);
    const wxPoint onBorder(0, 14);
    const wxPoint arrowCentre(160 - buttonWidth + 12, (28 - 6) / 2 + 1);
    for (const unsigned flags : {0u, unsigned(wxCONTROL_CURRENT), unsigned(wxCONTROL_PRESSED),
                                 unsigned(wxCONTROL_FOCUSED), unsigned(wxCONTROL_FOCUSED | wxCONTROL_CURRENT)}) {
        SCOPED_TRACE(flags);
        // The expected colours come from the same flags as the painting. The test therefore
        // settles where each colour is drawn, not which shade a state has.
        const ComboColours colours(*window, flags);
        const wxImage image = paint(*window, u"", flags, buttonWidth, u"", true);
        EXPECT_EQ(at(image, inFace), colours.face);
        EXPECT_EQ(at(image, inButton), colours.markFace);
        EXPECT_EQ(at(image, onBorder), colours.edge);
        EXPECT_EQ(at(image, arrowCentre), colours.mark);
        // Without a border the outermost pixel belongs to the face.
        const wxImage borderless = paint(*window, u"", flags, buttonWidth, u"", false);
        EXPECT_EQ(at(borderless, onBorder), colours.face);
    }
}

TEST_F(ComboPainterTest, EmptyTextShowsTheHintInGreyText)
{
    auto* window = new wxPanel(panel_, wxID_ANY, wxPoint(10, 10), wxSize(160, 28));
    window->SetBackgroundColour(*wxBLACK);
    window->SetForegroundColour(*wxWHITE);
    // Collects every colour in the text area. Columns 2 to 99 leave out the left edge and end well
    // before the button, which begins at 160 - 20 = 140.
    const auto colours = [&](const wxImage& image) {
        std::set<unsigned long> seen;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 2; x < 100; ++x)
                seen.insert(at(image, {x, y}).GetRGB());
        return seen;
    };
    const auto hinted = colours(paint(*window, u"", 0, 20, u"Choose", false));
    const auto texted = colours(paint(*window, u"Value", 0, 20, u"Choose", false));
    // Smoothed letters blend into the background at their edges, so the test looks for the pure
    // text colour anywhere and not at one chosen pixel. White must be missing with the hint, which
    // shows that it isn't drawn in the normal text colour.
    EXPECT_TRUE(hinted.contains(systemColour(SystemColour::GreyText).GetRGB()));
    EXPECT_FALSE(hinted.contains(wxWHITE->GetRGB()));
    EXPECT_TRUE(texted.contains(wxWHITE->GetRGB()));
}

// The system colours a dark desktop gives (window, window text, highlight,
// highlight text, button shadow, grey text).
const std::pair<SystemColour, Rgba> kDarkColours[] = {
    {SystemColour::Window, {32, 32, 32, 255}},       {SystemColour::WindowText, {230, 230, 230, 255}},
    {SystemColour::Highlight, {0, 120, 215, 255}},   {SystemColour::HighlightText, {255, 255, 255, 255}},
    {SystemColour::ButtonShadow, {70, 70, 70, 255}}, {SystemColour::GreyText, {130, 130, 130, 255}}};

TEST_F(ComboPainterTest, PicturesInBothThemes)
{
    for (const bool dark : {false, true}) {
        App::instance()->setDarkTheme(dark ? 1 : 0);
        // Set before the combos are made, so they are created under the theme being tested. In the
        // light round the all-zero colour takes the place of the dark one, as in the clean-up at
        // the end.
        for (const auto& [index, colour] : kDarkColours)
            setSystemColourOverride(index, dark ? colour : Rgba{0, 0, 0, 0});
        auto* readOnly = new ComboBox(panel_, u"Oil Pressure", items({u"Oil Pressure", u"Fuel Pressure"}),
                                      wxCB_READONLY);
        readOnly->SetSize(wxRect(10, 10, 200, -1));
        auto* hinted = new ComboBox(panel_, wxCB_READONLY);
        hinted->setHint(u"Choose a channel");
        hinted->SetSize(wxRect(10, 60, 200, -1));
        EXPECT_EQ(hinted->hint(), u"Choose a channel");
        ASSERT_TRUE(test::activate(*frame_));
        test::drainEvents();
        const wxString theme = dark ? "dark" : "light";
        // Paints through the callback with flags chosen here, so the picture doesn't depend on the
        // focus or the pointer. The hinted combo is drawn as if the pointer were over it.
        EXPECT_TRUE(test::saveControlPng(*readOnly, "ComboBox-" + theme, [&](wxDC& dc) {
            paintCombo(dc, *readOnly, readOnly->text(), 0, readOnly->GetButtonSize().x, readOnly->hint(), true);
        }));
        EXPECT_TRUE(test::saveControlPng(*hinted, "ComboBox-hint-" + theme, [&](wxDC& dc) {
            paintCombo(dc, *hinted, hinted->text(), wxCONTROL_CURRENT, hinted->GetButtonSize().x,
                       hinted->hint(), true);
        }));
        // The drop-down arrow stands out from its button in both themes.
        {
            const int buttonWidth = readOnly->GetButtonSize().x;
            const wxImage painted = paint(*readOnly, readOnly->text(), 0, buttonWidth, readOnly->hint(), true);
            // The arrow's size is a quarter of the button's width. For a 24 px button j is 6, so
            // the probe lies 12 px into the button, at its middle, and 2 px below the top of the
            // arrow.
            const int j = buttonWidth / 4;
            const int buttonX = painted.GetWidth() - buttonWidth;
            // Weighs the channels by how bright they look to the eye, giving 0 for black and 255
            // for white. The gap of 64 required below is about a quarter of that range.
            const auto brightness = [](const wxColour& c) {
                return 0.299 * c.Red() + 0.587 * c.Green() + 0.114 * c.Blue();
            };
            const wxColour arrow = at(painted, {buttonX + 2 * j, (painted.GetHeight() - j) / 2 + j / 3});
            const wxColour button = at(painted, {buttonX + 2, 3});
            EXPECT_GE(std::abs(brightness(arrow) - brightness(button)), 64.0)
                << "arrow " << arrow.GetAsString(wxC2S_HTML_SYNTAX) << " on " << button.GetAsString(wxC2S_HTML_SYNTAX);
        }
        // As the control paints itself on screen.
        EXPECT_TRUE(test::saveControlPng(*readOnly, "ComboBox-screen-" + theme));
        if (dark) {
            EXPECT_EQ(readOnly->GetForegroundColour(), systemColour(SystemColour::WindowText));
            // The dark face is the control's own painting.
            const wxImage screen = test::controlBitmap(*readOnly).ConvertToImage();
            ASSERT_TRUE(screen.IsOk());
            // The control may have the focus or the pointer at this moment, so the expected colour
            // is worked out from the state it reports itself.
            const ComboColours colours(*readOnly, readOnly->paintStateFlags());
            EXPECT_EQ(at(screen, {screen.GetWidth() / 2, 2}), colours.face);
            EXPECT_EQ(readOnly->GetBackgroundColour(), systemColour(SystemColour::Window));
        }
        readOnly->Destroy();
        hinted->Destroy();
        // The next round shows the frame again through activate, with new combos in it.
        frame_->Hide();
    }
    // The overrides would outlast this test and colour the ones after it.
    for (const auto& [index, colour] : kDarkColours)
        setSystemColourOverride(index, Rgba{0, 0, 0, 0});
}

TEST_F(ComboPainterTest, DarkFaceShowsThePointerOverIt)
{
    test::UiInputLock lock;
    App::instance()->setDarkTheme(1);
    for (const auto& [index, colour] : kDarkColours)
        setSystemColourOverride(index, colour);
    auto* combo = new ComboBox(panel_, u"Oil Pressure", items({u"Oil Pressure"}), wxCB_READONLY);
    combo->SetSize(wxRect(10, 10, 200, -1));
    // Gives the focus a place outside the combo, so the pointer is the only thing that changes the
    // combo's state.
    auto* other = new wxPanel(panel_, wxID_ANY, wxPoint(10, 100), wxSize(100, 40));
    ASSERT_TRUE(test::activate(*frame_));
    other->SetFocus();
    wxUIActionSimulator sim;
    // Captures the control anew on each call. The pixel is half way across and two rows down,
    // above the text and clear of the button.
    const auto faceNow = [&] {
        const wxImage screen = test::controlBitmap(*combo).ConvertToImage();
        return at(screen, {screen.GetWidth() / 2, 2});
    };
    const wxColour plain = ComboColours(*combo, 0).face;
    const wxColour hovered = ComboColours(*combo, wxCONTROL_CURRENT).face;
    // If both states had the same face, the waits below would succeed without any repainting.
    ASSERT_NE(plain, hovered);
    ASSERT_TRUE(test::movePointer(sim, combo->GetScreenRect().GetPosition() + wxPoint(20, combo->GetSize().y / 2)));
    EXPECT_TRUE(test::waitUntil([&] { return faceNow() == hovered; }));
    // Leaving has to repaint as well, or the face would keep the colour it had under the pointer.
    ASSERT_TRUE(test::movePointer(sim, zarn::test::parkingPoint()));
    EXPECT_TRUE(test::waitUntil([&] { return faceNow() == plain; }));
    for (const auto& [index, colour] : kDarkColours)
        setSystemColourOverride(index, Rgba{0, 0, 0, 0});
}

// The list pop-up on its own.
TEST_F(ComboBoxTest, ListPopupKeysClampAndModifiedKeysPassThrough)
{
    ComboBox* combo = make(wxCB_READONLY);
    ListViewComboPopup& list = combo->popupList();
    EXPECT_EQ(list.GetName(), "listBox");
    EXPECT_EQ(list.GetId(), ListViewComboPopup::kListId);
    // Returns whether the list took the key; false means that it was passed on.
    const auto key = [&list](int code, bool control = false) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.m_controlDown = control;
        event.SetEventObject(&list);
        return list.GetEventHandler()->ProcessEvent(event);
    };
    list.setValue(2);
    // Down is taken even on the last item, where it moves nothing, so it doesn't go on to another
    // window.
    EXPECT_TRUE(key(WXK_DOWN));
    EXPECT_EQ(list.GetSelection(), 2) << "Down on the last keeps it";
    EXPECT_EQ(list.hoverItem(), 2);
    EXPECT_FALSE(key(WXK_UP, true)) << "modified keys go on";
    EXPECT_EQ(list.GetSelection(), 2);
    EXPECT_TRUE(key(WXK_UP));
    EXPECT_EQ(list.GetSelection(), 1);
    // The list keeps two things apart: the selection is the mark that keys move, the value is the
    // chosen item. After Up the mark is on item 1, while the value is still 2, and the string
    // value follows the value.
    EXPECT_EQ(list.value(), 2) << "moving is not choosing";
    EXPECT_EQ(list.GetStringValue(), "Apple");

    list.SetStringValue("Beta");
    EXPECT_EQ(list.value(), 1);
    // A text that no item has leaves nothing chosen, and the string value is then empty.
    list.SetStringValue("none");
    EXPECT_EQ(list.value(), -1);
    EXPECT_EQ(list.GetStringValue(), "");

    // At least as wide as the combo, and tall enough for the rows as the
    // toolkit draws them (no shorter than the list's own count of them).
    const wxSize best = list.GetBestSize();
    // The arguments are the least width, the preferred height and the greatest height. A least
    // width of 5 is below the list's own best width, so the best width is used.
    const wxSize adjusted = list.GetAdjustedSize(5, 10, 1000);
    EXPECT_EQ(adjusted.x, best.x);
    EXPECT_GE(adjusted.y, best.y);
    // A wider combo widens the list to match, and the greatest height holds even when it is
    // smaller than a single row.
    EXPECT_EQ(list.GetAdjustedSize(best.x + 50, 10, 3), wxSize(best.x + 50, 3));
}

} // namespace
