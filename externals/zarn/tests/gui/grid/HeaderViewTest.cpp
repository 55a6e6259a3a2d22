/*
 * Checks HeaderView alone, without a grid: how its items follow a model, how clicks change the
 * sort mark, and how widths are set and stretched. The fixture connects four signals to one log of
 * short texts, so tests can compare which signals came and in what order. Columns come from the
 * model through names(), clicks are events made by hand, and take() empties the log between steps.
 */
#include "zarn/gui/wx/grid/HeaderView.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <wx/frame.h>
#include <wx/panel.h>

#include "zarn/model/StandardItemModel.h"
#include "zarn/testing/UiWait.h"
#include "zarn/testing/WxAssertCounter.h"
#include "zarn/testing/WxTestApp.h"

using namespace zarn;
using zarn::gui::wx::HeaderView;

namespace {

// Given to connect() as the receiver of the signals. A single list for all of them keeps their
// relative order, which separate lists would lose.
struct HeaderReceiver : GuardedObject {
    std::vector<std::string> seen;
};

class HeaderViewTest : public test::WxAppTest<> {
protected:
    void SetUp() override
    {
        frame_ = new wxFrame(nullptr, wxID_ANY, "header view", wxDefaultPosition, wxSize(500, 120));
        auto* panel = new wxPanel(frame_);
        view_ = new HeaderView(panel, 0, 0);
        view_->SetSize(0, 0, 400, 24);
        view_->columnClicked.connect(&log_, [this](int c) { log_.seen.push_back("clicked " + std::to_string(c)); });
        view_->sortChanged.connect(&log_, [this](int c, ZarnWxHeaderSort s) {
            log_.seen.push_back("sort " + std::to_string(c) + " " + std::to_string(int(s)));
        });
        view_->sortModeChanged.connect(&log_, [this](int c, ModelSortMode m) {
            log_.seen.push_back("mode " + std::to_string(c) + " " + std::to_string(int(m)));
        });
        view_->columnResized.connect(&log_, [this](int c, int w) {
            log_.seen.push_back("resized " + std::to_string(c) + " " + std::to_string(w));
        });
    }
    void TearDown() override { frame_->Destroy(); }

    void names(std::initializer_list<const char16_t*> list)
    {
        std::vector<String> texts;
        for (const char16_t* text : list)
            texts.emplace_back(text);
        model_.setColumnNames(texts);
    }
    // Reads the texts back from the control's items and not from the model, so a header that
    // failed to follow a change is noticed.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < view_->GetItemCount(); ++i) {
            ZarnWxHeaderItem item;
            item.mask = ZARNWX_HEADER_MASK_TEXT;
            view_->GetItem(i, item);
            out.push_back(wxString(item.text).ToStdString());
        }
        return out;
    }
    void click(int column)
    {
        // The event is processed before the call returns, so the signals it causes are already in
        // the log. No pointer or visible window is needed.
        ZarnWxHeaderEvent event(zarnwxEVT_HEADER_CLICK, view_->GetId());
        event.SetEventObject(view_);
        event.column = column;
        view_->GetEventHandler()->ProcessEvent(event);
    }
    // Returns the log and leaves it empty, so each check covers only what happened since the last
    // one.
    std::vector<std::string> take() { return std::exchange(log_.seen, {}); }

    wxFrame* frame_ = nullptr;
    HeaderView* view_ = nullptr;
    StandardItemModel model_;
    HeaderReceiver log_;
};

} // namespace

TEST_F(HeaderViewTest, ItemsFollowTheModelsColumns)
{
    EXPECT_FALSE(view_->AcceptsFocus());
    EXPECT_FALSE(view_->AcceptsFocusFromKeyboard());
    EXPECT_EQ(view_->GetName(), "headerCtrl");
    names({u"A", u"B"});
    view_->setModel(&model_);
    EXPECT_EQ(texts(), (std::vector<std::string>{"A", "B"}));

    // A selection reset (as after a reset) rebuilds the items.
    names({u"X", u"Y", u"Z"});
    EXPECT_EQ(texts(), (std::vector<std::string>{"X", "Y", "Z"}));
    // Fewer columns take the extra items away: none stands over nothing.
    names({u"Q"});
    EXPECT_EQ(texts(), (std::vector<std::string>{"Q"}));

    // A second model replaces the first: the first no longer reaches the view.
    StandardItemModel other;
    other.setColumnNames({String(u"O1"), String(u"O2"), String(u"O3")});
    view_->setModel(&other);
    EXPECT_EQ(texts(), (std::vector<std::string>{"O1", "O2", "O3"}));
    // The fixture's model still changes here, but the header now belongs to the other model and
    // must keep O1 to O3.
    names({u"gone"});
    EXPECT_EQ(texts(), (std::vector<std::string>{"O1", "O2", "O3"}));

    view_->setModel(nullptr);
    EXPECT_EQ(view_->GetItemCount(), 0);
}

TEST_F(HeaderViewTest, ADeadModelCountsAsNone)
{
    {
        // The model dies at the end of the block while still set on the view. From then on model()
        // has to give null and not a dangling pointer.
        StandardItemModel brief;
        brief.setColumnNames({String(u"a")});
        view_->setModel(&brief);
        EXPECT_EQ(view_->GetItemCount(), 1);
    }
    view_->Refresh();
    EXPECT_EQ(view_->model(), nullptr);
    view_->setModel(view_->model());
    EXPECT_EQ(view_->GetItemCount(), 0);
}

TEST_F(HeaderViewTest, ClicksCycleTheSortMark)
{
    names({u"A", u"B", u"C"});
    view_->setModel(&model_);
    click(0);
    EXPECT_EQ(take(), (std::vector<std::string>{"clicked 0"})) << "click sorting is off by default";

    view_->enableClickSorting();
    view_->setInitialSortOrder(2, ModelSortMode::Descending);
    EXPECT_EQ(view_->initialSortOrder(2), ModelSortMode::Descending);
    EXPECT_EQ(view_->initialSortOrder(1), ModelSortMode::None);

    struct Case {
        int column;
        int mark;
    };
    // Column 0 goes through ascending 1, descending 2 and none 0. Column 2 starts at descending,
    // so its cycle is just 2, 0, 2. Column 1 has no initial order of its own and starts at
    // ascending, taking the mark away from column 2.
    const Case cases[] = {{0, 1}, {0, 2}, {0, 0}, {2, 2}, {2, 0}, {2, 2}, {1, 1}};
    for (const Case& c : cases) {
        click(c.column);
        const std::string at = std::to_string(c.column);
        const std::string mark = std::to_string(c.mark);
        // The order matters: both sort signals come before the click signal, so a listener to
        // columnClicked finds the new mark already in place.
        EXPECT_EQ(take(), (std::vector<std::string>{"sort " + at + " " + mark, "mode " + at + " " + mark, "clicked " + at}));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(view_->GetSortIndicator(i), i == c.column ? c.mark : 0) << i;
    }

    // Restricts click sorting to column 1. A click on column 0 is still announced, but the mark
    // that column 1 got from the last case stays.
    view_->sortableColumn = 1;
    click(0);
    EXPECT_EQ(take(), (std::vector<std::string>{"clicked 0"}));
    EXPECT_EQ(view_->GetSortIndicator(1), ZARNWX_HEADER_SORT_ASCENDING);
}

TEST_F(HeaderViewTest, SetSortIndicatorAnnouncesOnlyChanges)
{
    names({u"A", u"B", u"C", u"D"});
    view_->setModel(&model_);
    view_->setSortIndicator(1, ModelSortMode::Ascending);
    EXPECT_EQ(take(), (std::vector<std::string>{"sort 1 1", "mode 1 1"}));
    // Column 3 had no mark, so clearing it changes nothing: no signal is sent, and the mark on
    // column 1 is kept.
    view_->setSortIndicator(3, ZARNWX_HEADER_SORT_NONE);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(view_->GetSortIndicator(1), ZARNWX_HEADER_SORT_ASCENDING);
}

TEST_F(HeaderViewTest, WidthsAndTheStretchedLastColumn)
{
    // Counts wxWidgets assertions during the test, so an invalid width passed on to the control
    // would show even if the final widths looked right.
    test::WxAssertCounter asserts;
    names({u"A", u"B", u"C"});
    view_->setModel(&model_);
    view_->setColumnWidth(0, 50);
    // Setting the same width again must stay silent, which is why only one resize is logged.
    view_->setColumnWidth(0, 50);
    EXPECT_EQ(take(), (std::vector<std::string>{"resized 0 50"}));

    view_->stretchLastColumn = true;
    view_->SetSize(0, 0, 400, 24);
    view_->fitLastColumn();
    // The last column gets what the others leave: 400 - 50 - 80 = 270, where 80 is the untouched
    // width of column 1.
    EXPECT_EQ(view_->GetItemWidth(2), 400 - 50 - 80);
    EXPECT_EQ(take().back(), "resized 2 270");
    view_->SetSize(0, 0, 100, 24);
    test::drainEvents();
    view_->fitLastColumn();
    // Here the remainder would be 100 - 50 - 80 = -30, so the width is held at 1 and the other
    // columns keep theirs.
    EXPECT_EQ(view_->GetItemWidth(2), 1) << "never narrower than one pixel";
    EXPECT_EQ(view_->GetItemWidth(0), 50);
    EXPECT_EQ(view_->GetItemWidth(1), 80);
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(HeaderViewTest, AModelOutlivingTheViewCallsNothing)
{
    // Destroying the view before its model leaves the model's signal harmless.
    names({u"A"});
    view_->setModel(&model_);
    view_->Destroy();
    view_ = nullptr;
    // Lets any outstanding work from the destruction finish, so that the change of names below
    // meets a view that is really gone. The test passes if nothing crashes.
    test::drainEvents();
    names({u"B"});
    SUCCEED();
}
