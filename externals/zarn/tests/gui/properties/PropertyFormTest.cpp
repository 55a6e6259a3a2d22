#include "zarn/gui/wx/properties/PropertyForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include "PropertyEditorTestSupport.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/bars/IconLabel.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/core/SystemColour.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/testing/LoggerTestSupport.h"
#include "zarn/testing/SaveControlPng.h"
#include "zarn/testing/UiInputLock.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxTestApp.h"

namespace zarn {
namespace {

namespace gw = gui::wx;
using namespace proptest;

class PropertyFormTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "property form", wxDefaultPosition, wxSize(420, 360));
        form_ = new gw::PropertyForm(frame_);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(form_, 1, wxEXPAND);
        frame_->SetSizer(sizer);
    }
    void TearDown() override
    {
        form_->setModel(nullptr);
        frame_->Destroy();
    }

    template <typename Base, typename Value>
    PropertyPtr make(Value& stored, const char* key, typename Base::PolicyType policy)
    {
        return over<Base, Value>(stored, info(key), policy);
    }
    // Two undoable text rows over the strings, the form shown and active.
    void showTwoTextRows(PropertyModel& model, String& first, String& second)
    {
        using TextBase = EditedBase<zarn::StringPropertyPolicy, String>;
        model.addProperty(make<TextBase>(first, "first", undoable(zarn::StringPropertyPolicy{}, &host_)));
        model.addProperty(make<TextBase>(second, "name", undoable(zarn::StringPropertyPolicy{}, &host_)));
        form_->setModel(&model);
        frame_->Show();
        ASSERT_TRUE(test::activate(*frame_));
    }
    std::vector<String> titles() const
    {
        std::vector<String> result;
        for (const auto& group : form_->groups())
            result.push_back(gw::fromWx(group->title->GetLabel()));
        return result;
    }

    wxFrame* frame_ = nullptr;
    gw::PropertyForm* form_ = nullptr;
    StepCountingHost host_;
};

TEST_F(PropertyFormTest, EmptyModelShowsOnlyThePlaceholderInBold)
{
    PropertyModel model;
    form_->setModel(&model);
    EXPECT_TRUE(form_->groups().empty());
    ASSERT_NE(form_->placeholder(), nullptr);
    EXPECT_TRUE(form_->placeholder()->IsShown());
    EXPECT_EQ(form_->placeholder()->label()->GetLabel(), gw::toWx(translate(u"No properties").str()));
    EXPECT_EQ(form_->placeholder()->GetFont().GetNumericWeight(), 700);
    form_->setModel(nullptr);
    EXPECT_TRUE(form_->placeholder()->IsShown()) << "no model: the placeholder too";
}

// The root's plain properties form "General"; categories follow in model order;
// a category of categories keeps its title with no rows; nested categories are
// not shown; a model of categories only has no "General".
TEST_F(PropertyFormTest, GroupsFollowTheTopLevelCategories)
{
    double gain = 1.0, offset = 0.0;
    unsigned short count = 3;
    PropertyModel model;
    model.addProperty(make<RealEditedBase>(gain, "gain", undoable(RealPropertyPolicy{}, &host_)));
    PropertyCategory* limits = model.category(u"limits", u"Limits");
    model.addProperty(make<UShortEditedBase>(count, "count", undoable(UnsignedIntPolicy{}, &host_)), limits);
    PropertyCategory* outer = model.category(u"outer", u"Outer");
    PropertyPtr inner(new PropertyCategory(u"inner", u"Inner"));
    model.addProperty(inner, outer);
    model.addProperty(make<RealEditedBase>(offset, "offset", undoable(RealPropertyPolicy{}, &host_)), inner.get());
    model.category(u"empty", u"Empty");
    form_->setModel(&model);

    EXPECT_EQ(titles(), (std::vector<String>{u"General", u"Limits", u"Outer"}));
    ASSERT_EQ(form_->groups().size(), 3u);
    EXPECT_EQ(form_->groups()[0]->rows.size(), 1u);
    EXPECT_EQ(form_->groups()[1]->rows.size(), 1u);
    EXPECT_TRUE(form_->groups()[2]->rows.empty());
    EXPECT_FALSE(form_->placeholder()->IsShown());
    const auto& row = *form_->groups()[0]->rows.front();
    ASSERT_TRUE(row.label);
    EXPECT_EQ(row.label->GetLabel(), "gain");
    EXPECT_EQ(row.label->GetToolTipText(), "About gain");
    ASSERT_TRUE(row.editor);
    EXPECT_EQ(row.editor->GetMinSize().x, 100);

    const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, form_);
    EXPECT_GE(form_->GetMinSize().x, gw::scaleByDpi(form_, gw::PropertyForm::kMinimumWidth) + scrollBar);

    frame_->Show();
    frame_->Layout();
    ASSERT_TRUE(test::waitUntil([this] { return form_->IsShownOnScreen(); }));
    test::drainEvents();
    EXPECT_TRUE(test::saveControlPng(*form_, "property-form"));

    PropertyModel categoriesOnly;
    categoriesOnly.addProperty(make<RealEditedBase>(gain, "gain", undoable(RealPropertyPolicy{}, &host_)),
                               categoriesOnly.category(u"c", u"Only"));
    form_->setModel(&categoriesOnly);
    EXPECT_EQ(titles(), (std::vector<String>{u"Only"}));
}

// A check box shows its own text: its row's label is a blank.
TEST_F(PropertyFormTest, CheckBoxRowsHaveABlankLabel)
{
    bool shown = true;
    PropertyModel model;
    model.addProperty(make<SwitchBase>(shown, "frame", SwitchPolicy{}));
    form_->setModel(&model);
    ASSERT_EQ(form_->groups().size(), 1u);
    const auto& row = *form_->groups()[0]->rows.front();
    ASSERT_TRUE(row.label);
    EXPECT_EQ(row.label->GetLabel(), " ");
    EXPECT_NE(dynamic_cast<gw::CheckBox*>(row.editor.get()), nullptr);
}

// A check box with a long text of its own, as the bar gauges' separators.
struct LongSwitchPolicy : SwitchPolicy {
    template <typename P>
    wxWindow* createEditor(Model*, P*, wxWindow* parent, const bool&, long) const
    {
        return new gw::CheckBox(parent, u"Separators Between Bars of every one of the segments");
    }
};
using LongSwitchBase = PropertyBase2<IntToType<1>, bool, LongSwitchPolicy>;

// Beside a pane that takes the spare width, the form gets the room its check
// box needs for its whole text once the model is shown.
TEST_F(PropertyFormTest, ACheckBoxKeepsTheWidthOfItsText)
{
    // As in a page: the form and the pane in a panel of the frame.
    frame_->GetSizer()->Detach(form_);
    auto* page = new wxPanel(frame_);
    form_->Reparent(page);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxPanel(page), 1, wxEXPAND);
    row->Add(form_, 0, wxEXPAND);
    page->SetSizer(row);
    frame_->GetSizer()->Add(page, 1, wxEXPAND);
    frame_->SetClientSize(wxSize(800, 300));
    frame_->Show();
    frame_->Layout();
    test::drainEvents();
    bool separators = true;
    double gain = 1.0;
    PropertyModel model;
    model.addProperty(make<RealEditedBase>(gain, "gain", undoable(RealPropertyPolicy{}, &host_)));
    model.addProperty(make<LongSwitchBase>(separators, "separators", LongSwitchPolicy{}));
    form_->setModel(&model);
    test::drainEvents();
    ASSERT_EQ(form_->groups().size(), 1u);
    const wxWindow* box = form_->groups()[0]->rows.back()->editor.get();
    ASSERT_NE(dynamic_cast<const gw::CheckBox*>(box), nullptr);
    EXPECT_GE(box->GetSize().x, box->GetBestSize().x);
    const wxWindow* field = form_->groups()[0]->rows.front()->editor.get();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetMinSize().x, 100) << "other editors keep their least width";
}

// A property whose condition turns false greys its label and editor and
// disables the editor at the next update pass; the row stays.
TEST_F(PropertyFormTest, DisabledPropertiesAreGreyedNotRemoved)
{
    double gain = 1.0;
    bool enabled = true;
    PropertyModel model;
    PropertyPtr property = make<RealEditedBase>(gain, "gain", undoable(RealPropertyPolicy{}, &host_));
    property->setEnabledCondition([&enabled] { return enabled; });
    model.addProperty(property);
    form_->setModel(&model);
    const auto& row = *form_->groups()[0]->rows.front();
    const wxColour labelColour = row.label->GetForegroundColour();
    EXPECT_TRUE(row.editor->IsEnabled());

    enabled = false;
    property->updateEnabled();
    form_->refreshRows();
    EXPECT_TRUE(row.labelGreyed);
    EXPECT_TRUE(row.valueGreyed);
    EXPECT_EQ(row.label->GetForegroundColour(), gw::systemColour(gw::SystemColour::GreyText));
    EXPECT_FALSE(row.editor->IsEnabled());
    EXPECT_EQ(form_->groups()[0]->rows.size(), 1u);

    enabled = true;
    property->updateEnabled();
    form_->refreshRows();
    EXPECT_EQ(row.label->GetForegroundColour(), labelColour);
    EXPECT_TRUE(row.editor->IsEnabled());
}

// A model with the same properties, set again, announcing a change or given
// in place of the last, keeps the rows and their editors, which then show and
// write the new properties; other properties build the form anew. An edit
// made in the form is one undo step.
TEST_F(PropertyFormTest, TheSamePropertiesKeepTheRowsAndOthersRebuild)
{
    double gain = 1.0;
    PropertyModel model;
    model.addProperty(make<RealEditedBase>(gain, "gain", undoable(RealPropertyPolicy{}, &host_)));
    form_->setModel(&model);
    wxWeakRef<gw::Label> label(form_->groups()[0]->rows.front()->label.get());
    wxWeakRef<wxWindow> editor(form_->groups()[0]->rows.front()->editor.get());
    ASSERT_TRUE(label && editor);
    form_->setModel(&model);
    model.changed.emit();
    test::drainEvents();
    EXPECT_TRUE(label && editor);

    // Another object's properties of the same kinds.
    double otherGain = 7.0;
    PropertyModel other;
    other.addProperty(make<RealEditedBase>(otherGain, "gain", undoable(RealPropertyPolicy{}, &host_)));
    form_->setModel(&other);
    test::drainEvents();
    ASSERT_TRUE(label && editor);
    EXPECT_EQ(form_->groups()[0]->rows.front()->editor.get(), editor.get());
    auto* edit = dynamic_cast<gw::DoubleEdit*>(editor.get());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), u"7");
    edit->valueChanged.emit(2.0);
    EXPECT_DOUBLE_EQ(otherGain, 2.0);
    EXPECT_DOUBLE_EQ(gain, 1.0);
    EXPECT_EQ(host_.steps, (std::vector<std::string>{"Set gain to 2"}));
    // The first object's value no longer reaches the editor.
    form_->setModel(&model);
    EXPECT_EQ(edit->text(), u"1");
    edit->valueChanged.emit(3.0);
    EXPECT_DOUBLE_EQ(gain, 3.0);
    EXPECT_DOUBLE_EQ(otherGain, 2.0);

    // Another name, another form.
    PropertyModel renamed;
    renamed.addProperty(make<RealEditedBase>(gain, "offset", undoable(RealPropertyPolicy{}, &host_)));
    form_->setModel(&renamed);
    test::drainEvents();
    EXPECT_FALSE(label);
    EXPECT_FALSE(editor);
    EXPECT_TRUE(form_->groups()[0]->rows.front()->editor);
}

// The first live, editable editor takes the focus; read-only ones are passed over.
TEST_F(PropertyFormTest, FocusGoesToTheFirstEditableEditor)
{
    double gain = 1.0;
    int fixed = 3;
    PropertyModel model;
    using ReadOnlyBase = zarn::PropertyBase2<zarn::IntToType<0>, int, Undoable<zarn::SignedIntPolicy>>;
    model.addProperty(make<ReadOnlyBase>(fixed, "fixed", undoable(zarn::SignedIntPolicy{}, &host_)));
    model.addProperty(make<RealEditedBase>(gain, "gain", undoable(RealPropertyPolicy{}, &host_)));
    form_->setModel(&model);
    frame_->Show();
    ASSERT_TRUE(test::waitUntil([this] { return form_->IsShownOnScreen(); }));
    ASSERT_TRUE(test::activate(*frame_));
    form_->focusFirstEditor();
    test::drainEvents();
    ASSERT_EQ(form_->groups()[0]->rows.size(), 2u);
    EXPECT_EQ(wxWindow::FindFocus(), form_->groups()[0]->rows[1]->editor.get());
}

// Keys typed into a field: Escape brings the stored text back and writes
// nothing, even where the frame takes Escape for a command that moves the
// focus (the main frame's Select None); Enter writes once and gives the focus
// up.
TEST_F(PropertyFormTest, EscapeRestoresTheFieldAndEnterCommitsAndLetsTheFocusGo)
{
    String first = u"first";
    String name = u"abc";
    PropertyModel model;
    test::UiInputLock lock;
    showTwoTextRows(model, first, name);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(form_->groups().size(), 1u);
    ASSERT_EQ(form_->groups()[0]->rows.size(), 2u);
    auto* edit = dynamic_cast<gw::TextEdit*>(form_->groups()[0]->rows[1]->editor.get());
    ASSERT_NE(edit, nullptr);
    wxWindow* firstEditor = form_->groups()[0]->rows[0]->editor.get();
    int frameEscapes = 0;
    frame_->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_ESCAPE) {
            event.Skip();
            return;
        }
        ++frameEscapes;
        firstEditor->SetFocus();
    });
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;

    ASSERT_TRUE(test::focus(*edit));
    edit->SetInsertionPointEnd();
    ASSERT_TRUE(arrivals.type(sim, 'x'));
    ASSERT_EQ(edit->GetValue(), wxS("abcx"));
    ASSERT_TRUE(arrivals.type(sim, WXK_ESCAPE));
    test::drainEvents();
    EXPECT_EQ(edit->GetValue(), wxS("abc"));
    EXPECT_EQ(frameEscapes, 0);
    firstEditor->SetFocus();
    test::drainEvents();
    EXPECT_EQ(name, u"abc");
    EXPECT_TRUE(host_.steps.empty());
    // With nothing typed, Escape is the frame's again.
    ASSERT_TRUE(test::focus(*edit));
    ASSERT_TRUE(arrivals.type(sim, WXK_ESCAPE));
    test::drainEvents();
    EXPECT_EQ(frameEscapes, 1);

    ASSERT_TRUE(test::focus(*edit));
    edit->SetInsertionPointEnd();
    ASSERT_TRUE(arrivals.type(sim, 'y'));
    ASSERT_TRUE(arrivals.type(sim, WXK_RETURN));
    test::drainEvents();
    EXPECT_EQ(name, u"abcy");
    EXPECT_EQ(host_.steps, (std::vector<std::string>{"Set name to abcy"}));
    EXPECT_NE(wxWindow::FindFocus(), edit);
}

// A press on a row's label or on the form's background ends the typing in a
// field of the form as Tab does: what was typed is stored as one step, where
// GTK would leave the field typing on with nothing stored.
TEST_F(PropertyFormTest, APressBesideTheFieldsCommitsWhatWasTyped)
{
    String first = u"first";
    String name = u"abc";
    PropertyModel model;
    test::UiInputLock lock;
    showTwoTextRows(model, first, name);
    ASSERT_FALSE(HasFatalFailure());
    gw::PropertyForm::PropertyRow& row = *form_->groups()[0]->rows[1];
    auto* edit = dynamic_cast<gw::TextEdit*>(row.editor.get());
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(row.label.ifMade(), nullptr);
    wxUIActionSimulator sim;
    test::InputArrivals arrivals;
    const auto pressAt = [&](wxWindow& window, const wxPoint& at) {
        ASSERT_TRUE(test::movePointer(sim, window.ClientToScreen(at)));
        sim.MouseDown();
        ASSERT_TRUE(arrivals.release(sim));
        test::drainEvents();
    };
    struct Where {
        const char* what;
        wxWindow* window;
        wxPoint at;
    };
    const wxSize form = form_->GetClientSize();
    const Where places[] = {
        {"label", row.label.ifMade(), wxPoint(2, row.label.ifMade()->GetClientSize().y / 2)},
        {"background", form_, wxPoint(form.x / 2, form.y - 8)},
    };
    std::string typed = "abc";
    for (const Where& where : places) {
        SCOPED_TRACE(where.what);
        ASSERT_TRUE(test::focus(*edit));
        edit->SetInsertionPointEnd();
        ASSERT_TRUE(arrivals.type(sim, 'z'));
        typed += "z";
        pressAt(*where.window, where.at);
        EXPECT_NE(wxWindow::FindFocus(), edit);
        EXPECT_EQ(toUtf8(name), typed);
        ASSERT_FALSE(host_.steps.empty());
        EXPECT_EQ(host_.steps.back(), "Set name to " + typed);
    }
    EXPECT_EQ(host_.steps.size(), 2u);
    // With the keyboard outside the form, a press there takes nothing.
    frame_->SetFocus();
    test::drainEvents();
    wxWindow* before = wxWindow::FindFocus();
    pressAt(*row.label.ifMade(), wxPoint(2, 2));
    EXPECT_EQ(wxWindow::FindFocus(), before);
}

// Many rows in three categories, every fourth one a check box with its own
// text, under labels of growing length.
class PropertyFormLongModel {
public:
    explicit PropertyFormLongModel(StepCountingHost& host, int count = 60) : values_(size_t(count), 1.5)
    {
        const char* const titles[] = {"First", "Second", "Third"};
        for (int i = 0; i < count; ++i) {
            PropertyCategory* category = model.category(fromUtf8("c" + std::to_string(i * 3 / count)),
                                                        fromUtf8(titles[i * 3 / count]));
            const std::string key = "value " + std::string(size_t(i % 17), 'w') + std::to_string(i);
            if (i % 4 == 3)
                model.addProperty(over<SwitchBase, bool>(switches_[size_t(i)], info(key.c_str()), SwitchPolicy{}),
                                  category);
            else
                model.addProperty(over<RealEditedBase, double>(values_[size_t(i)], info(key.c_str()),
                                                              undoable(RealPropertyPolicy{}, &host)),
                                  category);
        }
    }
    PropertyModel model;

private:
    std::vector<double> values_;
    bool switches_[200] = {};
};

std::vector<gw::PropertyForm::PropertyRow*> propertyFormRows(const gw::PropertyForm& form)
{
    std::vector<gw::PropertyForm::PropertyRow*> rows;
    for (const auto& group : form.groups())
        for (const auto& row : group->rows)
            rows.push_back(row.get());
    return rows;
}

// Rows are made as they come into view, the ones beside the view first
// not at all; scrolled to the end, the last rows are made and in view.
TEST_F(PropertyFormTest, RowsAreMadeWhenTheyComeIntoView)
{
    PropertyFormLongModel many(host_);
    frame_->Show();
    ASSERT_TRUE(test::waitUntil([this] { return form_->IsShownOnScreen(); }));
    form_->setModel(&many.model);
    test::drainEvents();
    const std::vector<gw::PropertyForm::PropertyRow*> rows = propertyFormRows(*form_);
    ASSERT_EQ(rows.size(), 60u);
    const size_t first = form_->madeRows();
    EXPECT_GT(first, 3u);
    EXPECT_LT(first, 30u);
    const int view = form_->GetClientSize().y;
    // The rows from the top, down to the first that reaches past the view.
    for (size_t i = 0; i < first; ++i)
        ASSERT_TRUE(rows[i]->made) << i;
    const wxWindow* lowest = rows[first - 1]->editor.ifMade();
    ASSERT_NE(lowest, nullptr);
    EXPECT_GE(lowest->GetRect().GetBottom(), view - lowest->GetSize().y - gw::scaleByDpi(form_, 5));
    EXPECT_FALSE(rows.back()->made);
    form_->Scroll(0, 10000);
    test::drainEvents();
    ASSERT_TRUE(rows.back()->made);
    const wxRect last = rows.back()->editor.ifMade()->GetRect();
    EXPECT_GT(last.GetBottom(), 0);
    EXPECT_LE(last.GetBottom(), view);
    EXPECT_LT(form_->madeRows(), rows.size()) << "the rows scrolled past are made only when shown";
}

// However the rows come to be made (scrolled through, or asked for all at
// once), they end up placed alike, the form as wide and as tall, and the
// keyboard visits the editors in the rows' order.
TEST_F(PropertyFormTest, RowsMadeInAnyOrderArePlacedAsIfMadeAtOnce)
{
    PropertyFormLongModel many(host_);
    auto* other = new wxFrame(nullptr, wxID_ANY, "all at once", wxDefaultPosition, wxSize(420, 360));
    auto* whole = new gw::PropertyForm(other);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(whole, 1, wxEXPAND);
    other->SetSizer(sizer);
    frame_->Show();
    other->Show();
    ASSERT_TRUE(test::waitUntil([&] { return form_->IsShownOnScreen() && whole->IsShownOnScreen(); }));
    form_->setModel(&many.model);
    whole->setModel(&many.model);
    for (auto* row : propertyFormRows(*whole))
        ASSERT_TRUE(row->editor || row->label);
    // The end first, then back up a page at a time.
    form_->Scroll(0, 10000);
    for (int page = 0; page < 40 && form_->madeRows() < 60; ++page) {
        form_->Scroll(0, std::max(0, form_->GetViewStart().y - 4));
        test::drainEvents();
    }
    form_->Scroll(0, 0);
    whole->Scroll(0, 0);
    test::drainEvents();
    ASSERT_EQ(form_->madeRows(), 60u);
    EXPECT_EQ(form_->GetMinSize(), whole->GetMinSize());
    EXPECT_EQ(form_->GetVirtualSize(), whole->GetVirtualSize());
    const auto rowsA = propertyFormRows(*form_);
    const auto rowsB = propertyFormRows(*whole);
    ASSERT_EQ(rowsA.size(), rowsB.size());
    const auto placed = [](const gw::PropertyForm& form, const wxWindow* window) {
        return window != nullptr ? form.CalcUnscrolledPosition(window->GetPosition()) : wxPoint(-1, -1);
    };
    for (size_t i = 0; i < rowsA.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(placed(*form_, rowsA[i]->editor.ifMade()), placed(*whole, rowsB[i]->editor.ifMade()));
        EXPECT_EQ(placed(*form_, rowsA[i]->label.ifMade()), placed(*whole, rowsB[i]->label.ifMade()));
        if (rowsA[i]->editor.ifMade() != nullptr && rowsB[i]->editor.ifMade() != nullptr) {
            EXPECT_EQ(rowsA[i]->editor.ifMade()->GetSize(), rowsB[i]->editor.ifMade()->GetSize());
        }
    }
    // The children's order, which the keyboard follows.
    const auto order = [](const gw::PropertyForm& form, const std::vector<gw::PropertyForm::PropertyRow*>& rows) {
        std::vector<size_t> seen;
        for (const wxWindow* child : form.GetChildren())
            for (size_t i = 0; i < rows.size(); ++i)
                if (rows[i]->editor.ifMade() == child)
                    seen.push_back(i);
        return seen;
    };
    const std::vector<size_t> expected = order(*whole, rowsB);
    EXPECT_EQ(order(*form_, rowsA), expected);
    EXPECT_TRUE(std::is_sorted(expected.begin(), expected.end()));
    whole->setModel(nullptr);
    other->Destroy();
}

// The keyboard moves on from the last editor in view to the next row's,
// which is made for it.
TEST_F(PropertyFormTest, KeysMoveOnToTheRowsBelowTheView)
{
    PropertyFormLongModel many(host_);
    frame_->Show();
    ASSERT_TRUE(test::waitUntil([this] { return form_->IsShownOnScreen(); }));
    ASSERT_TRUE(test::activate(*frame_));
    form_->setModel(&many.model);
    test::drainEvents();
    const auto rows = propertyFormRows(*form_);
    size_t last = 0;
    while (last + 1 < rows.size() && rows[last + 1]->made)
        ++last;
    ASSERT_LT(last + 1, rows.size());
    ASSERT_TRUE(test::focus(*rows[last]->editor.ifMade()));
    test::drainEvents();
    ASSERT_TRUE(rows[last + 1]->made) << "the row after the focused one is made";
    rows[last]->editor.ifMade()->Navigate(wxNavigationKeyEvent::IsForward);
    test::drainEvents();
    EXPECT_EQ(wxWindow::FindFocus(), rows[last + 1]->editor.ifMade());
}

// An editor whose making calls back into the form.
struct ReentrantPolicy : zarn::PropertyPolicyBase {
    static inline std::function<void()> hook;
    String text(bool value) const { return value ? u"1" : u"0"; }
    bool parse(const String&, bool&) const { return false; }
    template <typename P>
    wxWindow* createEditor(zarn::Model*, P*, wxWindow*, const bool&, long) const
    {
        if (hook)
            hook();
        return nullptr;
    }
};

// Old editors go when the form rebuilds, also where no event loop takes
// deferred destruction.
TEST_F(PropertyFormTest, RebuildReleasesTheOldEditors)
{
    double gain = 1.0;
    PropertyModel model;
    model.addProperty(make<RealEditedBase>(gain, "gain", undoable(RealPropertyPolicy{}, &host_)));
    form_->setModel(&model);
    wxWeakRef<wxWindow> editor(form_->groups()[0]->rows.front()->editor.get());
    ASSERT_TRUE(editor);
    form_->setModel(nullptr);
    test::drainEvents();
    EXPECT_FALSE(editor);
}

// A change signal keeps the rows; a row whose editor went with wxWidgets
// first is made again without touching it, the others stay as they were,
// and a second change leaves as many windows.
TEST_F(PropertyFormTest, AChangeRemakesOnlyARowWhoseEditorWent)
{
    double gain = 1.0;
    double bias = 2.0;
    PropertyModel model;
    model.addProperty(make<RealEditedBase>(gain, "gain", undoable(RealPropertyPolicy{}, &host_)));
    model.addProperty(make<RealEditedBase>(bias, "bias", undoable(RealPropertyPolicy{}, &host_)));
    form_->setModel(&model);
    ASSERT_EQ(form_->groups().size(), 1u);
    wxWeakRef<wxWindow> goneLabel(form_->groups()[0]->rows.front()->label.get());
    wxWeakRef<wxWindow> keptLabel(form_->groups()[0]->rows.back()->label.get());
    wxWeakRef<wxWindow> keptEditor(form_->groups()[0]->rows.back()->editor.get());
    wxWindow* gone = form_->groups()[0]->rows.front()->editor.get();
    ASSERT_NE(gone, nullptr);
    delete gone;
    EXPECT_FALSE(form_->groups()[0]->rows.front()->editor.ifMade()) << "the row notices";

    model.changed.emit();
    test::drainEvents();
    EXPECT_FALSE(goneLabel) << "the row is made again";
    EXPECT_TRUE(keptLabel && keptEditor) << "the other row stays";
    const size_t children = form_->GetChildren().GetCount();
    model.changed.emit();
    test::drainEvents();
    EXPECT_EQ(form_->GetChildren().GetCount(), children);
    EXPECT_EQ(titles(), (std::vector<String>{u"General"}));
    ASSERT_EQ(form_->groups()[0]->rows.size(), 2u);
    for (const auto& row : form_->groups()[0]->rows)
        EXPECT_TRUE(row->editor && row->label);
}

// Re-entering the build or the teardown while building is refused with the
// guard texts; the form builds normally afterwards.
TEST_F(PropertyFormTest, ReentrantBuildIsRefused)
{
    bool flag = false;
    PropertyModel model;
    model.addProperty(make<zarn::PropertyBase2<zarn::IntToType<1>, bool, ReentrantPolicy>>(flag, "flag", {}));
    std::vector<String> messages;
    gw::PropertyForm* form = form_;
    ReentrantPolicy::hook = [&messages, form] {
        for (auto call : {&gw::PropertyForm::buildControls, &gw::PropertyForm::destroyControls}) {
            try {
                (form->*call)();
            } catch (const InternalException& e) {
                messages.push_back(e.message());
            }
        }
    };
    form_->setModel(&model);
    ReentrantPolicy::hook = nullptr;
    EXPECT_EQ(messages, (std::vector<String>{u"PropertyForm::buildControls() guard",
                                             u"PropertyForm::destroyControls() guard"}));
    ASSERT_EQ(form_->groups().size(), 1u);
    EXPECT_EQ(form_->groups()[0]->rows.size(), 1u);
}

class BrokenLayoutForm : public gw::PropertyForm {
public:
    using PropertyForm::PropertyForm;

protected:
    void layoutGroups() override { throw std::runtime_error("no room for the editors"); }
};

// A broken layout leaves an empty form and says so in the log.
TEST_F(PropertyFormTest, LayoutErrorsAreLogged)
{
    test::ScopedMemoryLogger logger;
    auto* form = new BrokenLayoutForm(frame_);
    double gain = 1.0;
    PropertyModel model;
    model.addProperty(make<RealEditedBase>(gain, "gain", undoable(RealPropertyPolicy{}, &host_)));
    form->setModel(&model);
    EXPECT_TRUE(form->groups().empty());
    bool logged = false;
    for (const std::string& line : logger.lines())
        logged = logged || line.find("no room for the editors") != std::string::npos;
    EXPECT_TRUE(logged);
    form->setModel(nullptr);
    form->Destroy();
}

} // namespace
} // namespace zarn
